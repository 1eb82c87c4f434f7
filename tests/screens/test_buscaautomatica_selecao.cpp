// The automatic search as the mechanic reaches it: the program started offline
// with the demo catalogue on disk, the start page, the manufacturer, group and
// model GOL G6 1.6 MSI, the "BuscaAutomatica" row of its categories; the device is
// the simulated demo vehicle (data/demo/busca_automatica.json) behind the
// connection manager. Then a system of the result diagnosed and closed again, the
// saved result through the start page's last-search entry, and a search that ends
// on a lost link.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "screens/base/framefloatbutton.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/diagnostico/frmdiagnostico.h"
#include "screens/inicio/frminicial.h"
#include "screens/selecao/frmselecao.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "screens/base/dialogos_widgets.h"
#include "tests/support/busca_demo.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

using P = TfrmSelecao::TPagina;

class BuscaDaSelecao : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    // Offline: the internet check's page is a port nobody listens on.
    auto servicos = TClassServicosConfig::DoServidorLocal("http://127.0.0.1:9/");
    servicos.FPaginaInternet = "http://127.0.0.1:9/";
    TServicos::Define(servicos);
    EsqueceVerificacaoInternet();
    DefineTimeoutsVerificaInternet(500, 500);
    Pastas::Inicializa();
    Pastas::CriaPastas();
    WriteAll(Pastas::Base() + "dic_tovra_msgs.ini", "[Falha]\nPT=Falha\n\n[Atencao]\nPT=Atenção\n");
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db"));
    ASSERT_TRUE(QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json"));
    QFile::copy(demo + "release/files/zips/zinfocrc.json", Pastas::Zips() + "zinfocrc.json");
    // The device holds the scripts of the release.
    test::InstalaScriptsDemo(Documents() + "scripts/");
    QString erro;
    auto c = sim::LeCenarioArquivo(test::SourceDir() + "/data/demo/busca_automatica.json", erro);
    ASSERT_TRUE(c) << erro.toStdString();
    cenario = *c;
  }
  void TearDown() override {
    inicial.reset();
    TelasFixture::TearDown();  // frees the session, whose link ends in the simulator
    simv.reset();
  }

  // The device behind the connection manager, then the program up to its start page.
  void Inicia() {
    simv = std::make_shared<sim::TClassSimVexlin>(cenario);
    simv->Relogio = [] { return Tempo().Agora(); };
    ASSERT_GT(simv->CarregaPasta(Documents() + "scripts/"), 8);
    TClassTovraConexao& c = TClassTovraConexao::GetInstance();
    c.AguardaMs = [](int) {};
    c.DefineFabricaDiag([this](const QString& path) {
      ++sessoesCriadas;
      auto lb = std::make_unique<sim::TClassLoopbackSim>(*simv);
      lb->Portas = {"/dev/ttyUSB0"};
      return std::make_unique<TClassDiagVexlin>(path, std::move(lb));
    });
    TOpcoesInicio opcoes;
    opcoes.VersaoAtual = "0.1.0.0";
    opcoes.Termina = [](int) {};
    inicial = std::make_unique<TfrmInicial>(Navegador(), opcoes);
    inicial->resize(1280, 800);
    inicial->show();
    inicial->Inicia();
    for (int i = 0; i < 100 && !inicial->Pronto(); ++i) Avanca(100);
    ASSERT_TRUE(inicial->Pronto()) << TDialogos::MensagemAtual().FTexto.toStdString();
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "/dev/ttyUSB0");
    selecao = inicial->Selecao();
    ASSERT_TRUE(selecao);
    Avanca(1500);  // the selection screen's first tick (login, update offer) has run
  }

  // A real click on a row of a list page.
  void ClicaLinha(QListView* v, int linha) {
    const QModelIndex i = v->model()->index(linha, 0);
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
    Processa();
  }
  int LinhaDe(P p, const QString& titulo) {
    for (int i = 0; i < selecao->Modelo(p).Quantidade(); ++i)
      if (selecao->Modelo(p).Linha(i).titulo == titulo) return i;
    ADD_FAILURE() << "no row " << titulo.toStdString();
    return 0;
  }
  void ClicaEntradaInicio(const QString& tag) {
    QListWidget* l = selecao->ltvModalidades;
    for (int i = 0; i < l->count(); ++i) {
      if (l->item(i)->data(Qt::UserRole).toString() != tag) continue;
      l->scrollToItem(l->item(i));
      QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(i)).center());
      Processa();
      return;
    }
    ADD_FAILURE() << "no start entry " << tag.toStdString();
  }
  // From the start page to the categories of the demo vehicle.
  void AteCategorias() {
    ClicaEntradaInicio("icon_auto");
    ASSERT_EQ(selecao->PaginaAtual(), "tbiMontadora");
    ClicaLinha(selecao->ltvMont, LinhaDe(P::Montadora, "VOLKSWAGEN"));
    ClicaLinha(selecao->ltvGRModelos, LinhaDe(P::Grupo, "GOL"));
    ClicaLinha(selecao->ltvModelos, LinhaDe(P::Modelo, "GOL G6 1.6 MSI"));
    ASSERT_EQ(selecao->PaginaAtual(), "tbiCategoria");
  }
  // Runs the clock until the search has ended (or the limit of virtual time).
  void RodaBusca(qint64 limiteMs = 20 * 60 * 1000) {
    const qint64 fim = Tempo().Agora() + limiteMs;
    while (Tempo().Agora() < fim) {
      TfrmBuscaAutomatica* t = Navegador().BuscaAutomatica();
      if (t && !t->Busca().Buscando() && t->Busca().Terminou()) break;
      if (!t && Tempo().Agora() > inicioBusca + 5000) break;
      Avanca(500);
    }
    Processa();
  }
  // Starts the search from the categories page's first row.
  void IniciaBusca() {
    AteCategorias();
    const TLinhaSelecao r = selecao->Modelo(P::Categoria).Linha(0);
    ASSERT_EQ(r.tagString, "BuscaAutomatica");
    inicioBusca = Tempo().Agora();
    ClicaLinha(selecao->ltvCategorias, 0);
    for (int i = 0; i < 200 && !Navegador().BuscaAutomatica(); ++i) Avanca(25);
  }
  // The rows as the screen lists them: "system id:icon", the footer as its text.
  static QStringList Rotulos(TfrmBuscaAutomatica* t) {
    QStringList r;
    for (int i = 0; i < t->ltvSistemas->count(); ++i) {
      QListWidgetItem* it = t->ltvSistemas->item(i);
      r << (it->data(Qt::UserRole + 3).toBool() ? it->text()
                                                 : it->data(Qt::UserRole + 2).toString() + ":" + it->text().section('\n', 0, 0));
    }
    return r;
  }
  int Recebidos(quint8 op) const {
    int n = 0;
    for (const QByteArray& f : simv->FramesRecebidos) n += f.size() > 1 && quint8(f[1]) == op;
    return n;
  }

  sim::TSimCenario cenario;
  std::shared_ptr<sim::TClassSimVexlin> simv;
  std::unique_ptr<TfrmInicial> inicial;
  TfrmSelecao* selecao = nullptr;
  int sessoesCriadas = 0;
  qint64 inicioBusca = 0;
};

// The systems of the demo vehicle that answer, in the order of their categories
// (ABS, AC/AQUECIMENTO, CONTROLE DE CARROCERIA, IMOBILIZADOR, INJEÇÃO ELETRÔNICA):
// 104 never activates its protocol, 401 fails its load with two 5A and 651 stops
// the keep-alive; the device holds no script of the generic system 700.
const QStringList kResultado = {
    QString::fromUtf8("301:ABS – BOSCH 8.1 (13 > 16)"),
    QString::fromUtf8("671:AC/AQUECIMENTO – VALEO CLIMATRONIC (13 > 16)"),
    QString::fromUtf8("681:CONTROLE DE CARROCERIA – BSI (13 > 16)"),
    QString::fromUtf8("601:IMOBILIZADOR – DELPHI (13 > 16)"),
    QString::fromUtf8("101:INJEÇÃO ELETRÔNICA – BOSCH ME7.5.10 (13 > 16)"),
    "FimBuscaAutomatica"};

TEST_F(BuscaDaSelecao, TheBuscaAutomaticaRowSearchesTheVehicleAndTheLastSearchShowsItAgain) {
  Inicia();
  IniciaBusca();
  TfrmBuscaAutomatica* t = Navegador().BuscaAutomatica();
  ASSERT_TRUE(t) << TDialogos::MensagemAtual().FTexto.toStdString();
  EXPECT_EQ(inicial->TelaNaFrente(), t);
  EXPECT_EQ(sessoesCriadas, 1);  // the row connected the device first
  EXPECT_EQ(t->lblMontadora->text(), "VOLKSWAGEN");
  EXPECT_EQ(t->lblModelo->text(), "GOL G6 1.6 MSI");
  EXPECT_TRUE(t->FBotaoParar && t->FBotaoParar->isVisible());
  EXPECT_FALSE(t->ltvSistemas->isEnabled());

  RodaBusca();
  ASSERT_EQ(Navegador().BuscaAutomatica(), t) << TDialogos::MensagemAtual().FTexto.toStdString();
  ASSERT_TRUE(t->Busca().Terminou());
  EXPECT_EQ(Rotulos(t), kResultado);
  EXPECT_TRUE(t->ltvSistemas->isEnabled());
  EXPECT_FALSE(t->FBotaoParar);
  EXPECT_EQ(inicial->TelaNaFrente(), t);
  // The eight systems with a script were prepared (the adapter programmed; 301
  // twice). The generic system 700 restarted the device, whose session was made
  // again through the connection manager; the device holds no script of it, so it
  // was not prepared. The device was released at the end. (A freed session
  // hard-resets the device too: twice for 700, twice at the end.)
  EXPECT_EQ(Recebidos(0x61), 8 + 1);
  EXPECT_EQ(sessoesCriadas, 2);
  EXPECT_EQ(simv->HardResets, 4);
  EXPECT_EQ(DiagVexlin(), nullptr);
  ASSERT_TRUE(QFile::exists(Pastas::Files() + "busca_automatica.json"));

  // Back to the selection; the start page's last-search entry shows the same list
  // without touching the device.
  Clica(t->imgVoltar);
  Processa();
  EXPECT_EQ(Navegador().BuscaAutomatica(), nullptr);
  EXPECT_EQ(inicial->TelaNaFrente(), selecao);
  Clica(selecao->imgHome);
  ASSERT_EQ(selecao->PaginaAtual(), "tbiModalidades");
  const int frames = int(simv->FramesRecebidos.size());
  ClicaEntradaInicio("icon_last_buscaautom");
  TfrmBuscaAutomatica* u = Navegador().BuscaAutomatica();
  ASSERT_TRUE(u) << TDialogos::MensagemAtual().FTexto.toStdString();
  EXPECT_EQ(inicial->TelaNaFrente(), u);
  EXPECT_EQ(Rotulos(u), kResultado);
  EXPECT_EQ(u->lblMontadora->text(), "VOLKSWAGEN");
  EXPECT_TRUE(u->ltvSistemas->isEnabled());
  EXPECT_FALSE(u->FBotaoParar);
  Avanca(3000);
  EXPECT_EQ(int(simv->FramesRecebidos.size()), frames);
  EXPECT_EQ(sessoesCriadas, 2);
}

TEST_F(BuscaDaSelecao, AChosenSystemIsDiagnosedAndClosingItReturnsToTheSearch) {
  Inicia();
  IniciaBusca();
  RodaBusca();
  TfrmBuscaAutomatica* t = Navegador().BuscaAutomatica();
  ASSERT_TRUE(t && t->Busca().Terminou());
  const QStringList antes = Rotulos(t);
  ASSERT_EQ(antes, kResultado);
  const int sessoes = sessoesCriadas;

  // The injection row: its diagnosis opens over the device connected again.
  QListWidget* l = t->ltvSistemas;
  l->scrollToItem(l->item(4));
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(4)).center());
  for (int i = 0; i < 400 && !Navegador().Diagnostico(); ++i) Avanca(25);
  TfrmDiagnostico* d = Navegador().Diagnostico();
  ASSERT_TRUE(d) << TDialogos::MensagemAtual().FTexto.toStdString();
  EXPECT_EQ(inicial->TelaNaFrente(), d);
  EXPECT_EQ(sessoesCriadas, sessoes + 1);
  EXPECT_EQ(Navegador().Selecao()->Inicio().Selecao().SistemaID, 101);
  EXPECT_EQ(Navegador().Selecao()->Inicio().Selecao().ModeloID, 1002);
  EXPECT_EQ(Navegador().Selecao()->Inicio().Selecao().AdaptadorProgramacao, "06 01 10 0E 07 01");
  EXPECT_GT(Navegador().Selecao()->Inicio().Selecao().GrupoFalhas, 0);  // the association's groups were loaded
  EXPECT_EQ(Navegador().BuscaAutomatica(), t);  // the search stays behind
  Avanca(3000);

  // Closing the diagnosis brings the search back with its list as it was.
  Clica(d->btnFechar);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::PressionaOk();
  Processa();
  Avanca(500);
  EXPECT_EQ(Navegador().Diagnostico(), nullptr);
  ASSERT_EQ(Navegador().BuscaAutomatica(), t);
  EXPECT_EQ(inicial->TelaNaFrente(), t);
  EXPECT_EQ(Rotulos(t), antes);
  EXPECT_TRUE(t->ltvSistemas->isEnabled());
  // the device side ended: the reminder to unplug the device
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto, TDialogos::TextoMensagem("NaoEsquecaScanner"));
}

TEST_F(BuscaDaSelecao, ALinkLostDuringTheSearchReturnsToTheSelectionWithTheMessage) {
  cenario.falhas.fecharNoComando = "13";  // the cable goes when the faults are asked
  Inicia();
  IniciaBusca();
  ASSERT_TRUE(Navegador().BuscaAutomatica());
  RodaBusca(180000);
  EXPECT_EQ(Navegador().BuscaAutomatica(), nullptr);
  EXPECT_EQ(inicial->TelaNaFrente(), selecao);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto, TDialogos::TextoMensagem("PerdaDeComunicacao"));
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("Atencao"));
}

}  // namespace
