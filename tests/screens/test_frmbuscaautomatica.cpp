// The automatic-search screen against the simulated demo vehicle (GOL G6 1.6 MSI,
// data/demo/busca_automatica.json): the rows of the units that answered, the stop
// button, the saved result shown again, a link pulled in the middle. What each unit
// does on the wire is tested on the search itself, without a window (tests/fluxos).
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "catalogue/dmtovra.h"
#include "common/dicionario.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/framefloatbutton.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/navegador.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/busca_demo.h"
#include "tests/support/telas_teste.h"

using namespace tovra;
using tovra::test::TelasFixture;

namespace {

class BuscaAutomatica : public TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    Pastas::CriaPastas();
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db")) << "the build makes the demo catalogue";
    QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
    ASSERT_TRUE(dm.IniciaDataModule(Pastas::Files(), "conf.json"));
    TDmTovra::DefineInstancia(&dm);
    // The device holds the scripts of the release.
    test::InstalaScriptsDemo(Documents() + "scripts/");
    QString erro;
    auto c = sim::LeCenarioArquivo(test::SourceDir() + "/data/demo/busca_automatica.json", erro);
    ASSERT_TRUE(c) << erro.toStdString();
    cenario = *c;
  }
  void TearDown() override {
    delete Navegador().BuscaAutomatica();  // a screen left open by the test
    tela.clear();
    DefineDiagVexlin(nullptr);
    sessao.reset();
    FSim.reset();
    TDmTovra::DefineInstancia(nullptr);
    dm.EncerraDataModule();
    TelasFixture::TearDown();
  }
  void Liga() {
    FSim = std::make_unique<sim::TClassSimVexlin>(cenario);
    ASSERT_GT(FSim->CarregaPasta(Documents() + "scripts/"), 8);
    sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*FSim));
    sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    ASSERT_TRUE(sessao->Vexlin().Conectado());
    DefineDiagVexlin(sessao.get());
  }
  void MontaLista(const QString& prog = test::kProgObd) { test::ListaGolDemo(lista, test::SistemasGolDemo(), prog); }
  // Opens the screen over the list as the selection does; a search refused at once
  // closes its screen (recusada: the test expects that).
  void Abre(bool recusada = false) {
    Navegador().IniciaSistemaDaBusca = [this](const TClassDiagnostico& d) { escolhido = d.FSistemaID; };
    Navegador().AbreBuscaAutomatica(lista);
    tela = Navegador().BuscaAutomatica();
    if (recusada) return;
    ASSERT_TRUE(tela);
    tela->resize(1280, 800);
    tela->Busca().LiberaSessao = [this] {
      DefineDiagVexlin(nullptr);
      ++liberacoes;
    };
    tela->Busca().OnMudou = [this, anterior = tela->Busca().OnMudou] {
      anterior();
      for (const TLinhaBusca& l : tela->Busca().Linhas())
        if (!l.Rodape && (historico.isEmpty() || historico.last().second != l.Status || historico.last().first != l.Tag) &&
            l.Tag == UltimaTag())
          historico << qMakePair(l.Tag, l.Status), instantes << Tempo().Agora();
    };
  }
  int UltimaTag() const {
    for (auto it = tela->Busca().Linhas().rbegin(); it != tela->Busca().Linhas().rend(); ++it)
      if (!it->Rodape) return it->Tag;
    return 0;
  }
  // Runs the clock until the search is over (at most limiteMs of virtual time).
  void Roda(qint64 limiteMs = 20 * 60 * 1000) {
    const qint64 fim = Tempo().Agora() + limiteMs;
    while (tela && tela->Busca().Buscando() && Tempo().Agora() < fim) Avanca(500);
  }
  QStringList Rotulos() const {
    QStringList r;
    for (const TLinhaBusca& l : tela->Busca().Linhas()) r << (l.Rodape ? QString("rodape") : QString::number(l.Tag) + ":" + l.Icone);
    return r;
  }
  TClassDiagnostico* Entrada(int id) {
    for (int i = 0; i < lista.Count(); ++i)
      if (lista[i].FSistemaID == id) return &lista[i];
    return nullptr;
  }
  // The data of the frames of one opcode the device received.
  QStringList Recebidos(quint8 op) const {
    QStringList r;
    for (const QByteArray& f : FSim->FramesRecebidos)
      if (f.size() > 2 && quint8(f[1]) == op) r << QString(f.mid(2, quint8(f[0]) - 1).toHex(' ').toUpper());
    return r;
  }

  TDmTovra dm;
  sim::TSimCenario cenario;
  std::unique_ptr<sim::TClassSimVexlin> FSim;
  std::unique_ptr<TClassDiagVexlin> sessao;
  TListaDiagnosticos lista;
  QPointer<TfrmBuscaAutomatica> tela;
  int escolhido = 0;
  int liberacoes = 0;
  QList<QPair<int, QString>> historico;
  QList<qint64> instantes;
};

TEST_F(BuscaAutomatica, TheDemoVehicleEndsWithTheUnitsThatAnsweredAndTheFooter) {
  Liga();
  MontaLista();
  Abre();
  EXPECT_TRUE(tela->FBotaoParar && tela->FBotaoParar->isVisible());
  EXPECT_EQ(tela->lblMontadora->text(), "VOLKSWAGEN");
  EXPECT_EQ(tela->lblModelo->text(), "GOL G6 1.6 MSI");
  EXPECT_FALSE(tela->ltvSistemas->isEnabled());
  Roda();
  ASSERT_TRUE(tela);
  EXPECT_TRUE(tela->Busca().Terminou());
  // the units that answered, in the list's order, then the footer
  EXPECT_EQ(Rotulos(), QStringList({"101:icon_ok", "301:icon_ok", "681:icon_ok", "671:icon_ok", "601:icon_ok", "rodape"}));
  EXPECT_FALSE(tela->FBotaoParar);
  EXPECT_TRUE(tela->ltvSistemas->isEnabled());
  EXPECT_EQ(tela->ltvSistemas->currentRow(), tela->ltvSistemas->count() - 1);
  EXPECT_EQ(tela->ltvSistemas->item(tela->ltvSistemas->count() - 1)->text(), TDicionario::Traduz("FimBuscaAutomatica"));
  EXPECT_TRUE(tela->ltvSistemas->item(0)->text().startsWith("INJECAO BOSCH ME7.5.10 (13-16)\n"));

  struct Caso {
    int id;
    bool comunicou;
    QString status;
  };
  for (const Caso& c : {Caso{104, false, "NaoComunicou"}, Caso{401, false, "FalhaCarga"},
                        Caso{651, false, "ComunicacaoNOK"}, Caso{301, true, "ComunicacaoOK"},
                        Caso{601, true, "ComunicacaoOK"}}) {
    ASSERT_TRUE(Entrada(c.id));
    EXPECT_EQ(Entrada(c.id)->FComunicou, c.comunicou) << c.id;
    EXPECT_EQ(Entrada(c.id)->FStatus.left(c.status.size()), c.status) << c.id;
  }
  // The device released at the end: hard reset, the session freed, our events handed back.
  EXPECT_GE(FSim->HardResets, 1);
  EXPECT_EQ(liberacoes, 1);
  EXPECT_FALSE(DiagVexlin());
  EXPECT_FALSE(sessao->Vexlin().Event_PerdaComunicacao);
  EXPECT_FALSE(sessao->Vexlin().Event_StartLeitura);

  // Choosing an answered row starts its diagnosis; the footer starts nothing.
  auto clicaLinha = [&](int i) {
    tela->ltvSistemas->scrollToItem(tela->ltvSistemas->item(i));
    const QRect r = tela->ltvSistemas->visualItemRect(tela->ltvSistemas->item(i));
    QTest::mouseClick(tela->ltvSistemas->viewport(), Qt::LeftButton, {}, r.center());
  };
  clicaLinha(tela->ltvSistemas->count() - 1);  // the footer
  EXPECT_EQ(escolhido, 0);
  clicaLinha(1);
  EXPECT_EQ(escolhido, 301);
  // The back icon closes the screen and returns to the selection.
  Clica(tela->imgVoltar);
  Processa();
  EXPECT_FALSE(tela);
  EXPECT_EQ(Navegador().Voltas, QStringList({"/"}));
}

TEST_F(BuscaAutomatica, TheStopButtonEndsAtTheNextTransitionKeepingTheAnsweredUnits) {
  Liga();
  MontaLista();
  Abre();
  // wait until the second system is being tried
  const qint64 limite = Tempo().Agora() + 120000;
  while (tela && UltimaTag() != 104 && Tempo().Agora() < limite) Avanca(100);
  ASSERT_EQ(UltimaTag(), 104);
  ASSERT_TRUE(tela->FBotaoParar);
  // The stop button shows only an icon: screen readers and automation find it by its name.
  EXPECT_EQ(tela->FBotaoParar->accessibleName(), "Parar a busca");
  EXPECT_EQ(tela->FBotaoParar->toolTip(), "Parar a busca");
  Clica(tela->FBotaoParar);
  Roda(60000);
  ASSERT_TRUE(tela);
  EXPECT_TRUE(tela->Busca().Terminou());
  EXPECT_EQ(Rotulos(), QStringList({"101:icon_ok", "rodape"}));
  // nothing after 104 was loaded
  for (const QString& d : Recebidos(0xB3)) EXPECT_TRUE(d.startsWith("65 00") || d.startsWith("68 00")) << d.toStdString();
  EXPECT_TRUE(QFile::exists(Pastas::Files() + "busca_automatica.json"));
}

TEST_F(BuscaAutomatica, TheSavedResultIsShownAgainThroughTheLastSearch) {
  Liga();
  MontaLista();
  Abre();
  Roda();
  ASSERT_TRUE(tela && tela->Busca().Terminou());
  const QStringList rotulos = Rotulos();
  QStringList status;
  for (const TLinhaBusca& l : tela->Busca().Linhas()) status << l.Status;
  tela->Fecha();
  Processa();

  // the file as the selection's "UltimaBuscaAutom" entry reads it
  const QByteArray bytes = ReadAll(Pastas::Files() + "busca_automatica.json");
  ASSERT_FALSE(bytes.isEmpty());
  TListaDiagnosticos lida;
  DeJson(Json::parse(bytes.toStdString()), lida);
  ASSERT_EQ(lida.Count(), 8);
  for (int i = 0; i < lida.Count(); ++i)
    EXPECT_TRUE(lida[i].FData.endsWith("Z")) << lida[i].FData.toStdString();  // UTC, ISO 8601
  EXPECT_EQ(lida[0].FData.left(10), "2026-12-01");
  lista.Clear();
  for (int i = 0; i < lida.Count(); ++i) {
    auto d = std::make_unique<TClassDiagnostico>();
    DeJson(ParaJson(lida[i]), *d);
    lista.Add(std::move(d));
  }
  const int frames = FSim->FramesRecebidos.size();
  Navegador().ChamaUltimaBusca(lista);
  tela = Navegador().BuscaAutomatica();
  ASSERT_TRUE(tela);
  EXPECT_EQ(Rotulos(), rotulos);
  QStringList status2;
  for (const TLinhaBusca& l : tela->Busca().Linhas()) status2 << l.Status;
  EXPECT_EQ(status2, status);
  EXPECT_EQ(tela->lblMontadora->text(), "VOLKSWAGEN");
  EXPECT_TRUE(tela->ltvSistemas->isEnabled());
  EXPECT_FALSE(tela->FBotaoParar);
  Avanca(3000);
  EXPECT_EQ(FSim->FramesRecebidos.size(), frames);  // no search runs
}

TEST_F(BuscaAutomatica, ALinkPulledMidSearchEndsWithLossOfCommunication) {
  cenario.falhas.fecharNoComando = "13";  // the cable goes when the faults are asked
  Liga();
  MontaLista();
  Abre();
  Roda(120000);
  Processa();
  EXPECT_EQ(Navegador().Voltas, QStringList({"Atencao/PerdaDeComunicacao"}));
  EXPECT_FALSE(tela);
  // the device's events are ours no more
  EXPECT_FALSE(sessao->Vexlin().Event_PerdaComunicacao);
  EXPECT_FALSE(sessao->Vexlin().Event_MostraMsgUsuario);
  EXPECT_TRUE(QFile::exists(Pastas::Files() + "busca_automatica.json") == false);
}

}  // namespace
