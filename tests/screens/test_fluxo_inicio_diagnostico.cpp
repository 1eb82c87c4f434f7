// The selection screen starting a diagnosis against the in-process device simulator
// (the serial loopback behind the connection manager) and the demo catalogue; and
// the small screens. The diagnosis start itself is tested without a window
// (tests/fluxos).
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QThread>

#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/manifesto.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include <QImage>
#include <QTemporaryDir>
#include <zip.h>

#include "devserver/devserver.h"
#include "devserver/oficina_demo.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_validacao.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/framefloatbutton.h"
#include "screens/inicio/frminicial.h"
#include "screens/ajustes/frmmeuvexlin.h"
#include "screens/diagnostico/frmpopupinfosistema.h"
#include "screens/selecao/frmselecao.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/selecao/frmultacessados.h"
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"
#include "screens/navegador.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/dispositivo_simulado.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

// The selection screen itself over the simulated device behind the connection
// manager; the diagnosis it opens is noted instead of shown.
class SelecaoDiag : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    Pastas::Inicializa();
    Pastas::CriaPastas();
    sim = std::make_shared<sim::TClassSimVexlin>(sim::TSimCenario{});
    test::LigaDispositivoSimulado(sim);
    TDebug::DefineAtivo(true);
    ASSERT_TRUE(test::InstalaCatalogoDemo());
    Navegador().TrocaAbreDiagnostico = [this](const TSistemaDiagnostico& sis, std::function<void()>,
                                              std::function<void(const QString&)>) {
      abertos << sis.AdaptadorProgramacao;
    };
    tela = test::AbreSelecao(Navegador(), Janela());
    Processa();
  }
  void TearDown() override {
    delete tela;
    TelasFixture::TearDown();  // frees the session, whose link ends in the simulator
    sim.reset();
  }
  // Runs events on the wall clock (the manager's own timer) and the virtual clock
  // 5 ms a pass (the manager's step timer runs on it) until p holds.
  template <typename F>
  bool Ate(F p, int ms = 8000) {
    return test::AteQue(p, [this] {
      QCoreApplication::processEvents();
      Avanca(5);
      QThread::msleep(1);
    }, ms);
  }
  int Recebidos(quint8 op) const { return test::RecebidosPeloSimulador(*sim, op); }
  TSelecaoAtual& Sel() { return tela->Inicio().Selecao(); }

  std::shared_ptr<sim::TClassSimVexlin> sim;
  QStringList abertos;
  TfrmSelecao* tela = nullptr;
};

TEST_F(SelecaoDiag, ARecentSystemTileStartsItsDiagnosis) {
  test::GravaUltAcessados(*sim, test::RegistroGolBosch());
  tela->ClicaModalidade("icon_testados");
  ASSERT_TRUE(Ate([&] { return Navegador().UltAcessados() != nullptr; }))
      << TClassTovraConexao::GetInstance().LastError().toStdString();
  TfrmUltAcessados* u = Navegador().UltAcessados();
  ASSERT_EQ(u->QtdTiles(), 1);
  u->show();
  Processa();
  const int resets = Recebidos(0x74);
  tela->Inicio().Selecao() = TSelecaoAtual{};
  Clica(u->Tile(0)->imgDownload);
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  ASSERT_EQ(abertos, QStringList({"06 01 10 0E 07 01"}));
  EXPECT_EQ(tela->Inicio().Origem(), TOrigemConexao::ocUltSistemas);
  EXPECT_GT(Recebidos(0x74), resets);  // the device was reset for the system
  Processa();
  EXPECT_EQ(Navegador().UltAcessados(), nullptr);  // the recent-systems screen closed
  // The current selection comes from the record and the catalogue (association 1).
  const TSelecaoAtual& s = Sel();
  EXPECT_EQ(s.MontadoraID, 1);
  EXPECT_EQ(s.GrupoID, 101);
  EXPECT_EQ(s.ModeloID, 1001);
  EXPECT_EQ(s.SiglaID, "IJ");
  EXPECT_EQ(s.SistemaID, 101);
  EXPECT_EQ(s.AnoDe, "08");
  EXPECT_EQ(s.AnoAte, "12");
  EXPECT_EQ(s.AdaptadorID, 12);
  EXPECT_EQ(s.ModeloFlx, 1);
  EXPECT_EQ(s.ModeloCF, 31);
  EXPECT_EQ(s.AssociacaoID, 1);
  EXPECT_EQ(s.GrupoFalhas, 101);
  EXPECT_EQ(s.GrupoFalhasGen, 9001);
}

TEST_F(SelecaoDiag, TheMenusBrevantaEntryConnectsTheDeviceAndOpensTheAccountFromTheStartPage) {
  int aberturas = 0;
  Navegador().TrocaAbreBrevanta = [&] { ++aberturas; };
  Navegador().TrocaContaLogada = [] { return false; };
  tela->ClicaModalidade("icon_auto");
  tela->MostraMenu(true);
  Processa();
  Clica(tela->btnBrevanta);
  EXPECT_FALSE(tela->MenuVisivel());
  ASSERT_TRUE(Ate([&] { return aberturas == 1; })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_EQ(tela->Inicio().Origem(), TOrigemConexao::ocBrevanta);
  EXPECT_EQ(tela->PaginaAtual(), "tbiModalidades");
  EXPECT_NE(DiagVexlin(), nullptr);
}

// ---- the small screens ------------------------------------------------------------

class TelasPequenas : public test::TelasFixture {};

TEST_F(TelasPequenas, RecentSystemsGridIsAsHighAsItsTiles) {
  auto* t = new TfrmUltAcessados(Navegador());
  t->setParent(Janela());
  t->setGeometry(0, 0, 1280, 800);
  t->PrepareView(Json::array());
  EXPECT_EQ(t->QtdTiles(), 0);
  EXPECT_EQ(t->AlturaGrade(), 0.0);
  Json l = Json::array();
  for (int i = 0; i < 4; ++i) {
    Json e = Json::object();
    e["str_data"] = "1" + std::to_string(i) + "/12/2026";
    e["str_montadora"] = "Fiat";
    e["str_grupo_modelo"] = "Palio";
    e["str_modelo"] = "Fire";
    e["str_sistema"] = "IAW";
    e["str_ano"] = "(05>16)";
    e["sistema_id"] = 102;
    e["modelo_id"] = 2001;
    e["lista_dtc"] = Json::array({Json{{"codigo", "P0120"}}, Json{{"codigo", "P0130"}}});
    l.push_back(e);
  }
  t->PrepareView(l);
  ASSERT_EQ(t->QtdTiles(), 4);
  EXPECT_GT(t->AlturaTile(), 0);
  EXPECT_DOUBLE_EQ(t->AlturaGrade(), 4.0 / 3.0 * t->AlturaTile());
  EXPECT_EQ(t->Tile(0)->Linhas(), QStringList({"10/12/2026", "FIAT - PALIO FIRE", "IAW (05>16)", "QTD. FALHAS: 2"}));
  QList<int> clicados;
  t->FEventItemClicked = [&](const TClassJsonUltAcessado& r) { clicados << r.SistemaId; };
  t->show();
  Processa();
  Clica(t->Tile(3)->imgDownload);
  EXPECT_EQ(clicados, QList<int>({102}));
  delete t;
}

TEST_F(TelasPequenas, ASecondTutorialRequestIsIgnored) {
  int fechou = 0;
  Navegador().AbreTutorialListaFalhas(56, [&] { ++fechou; });
  TfrmTutorial* t = Navegador().Tutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "tbiAberturaInfoFalha");
  Navegador().AbreTutorialDicas({}, {});
  EXPECT_EQ(Navegador().Tutorial(), t);
  EXPECT_EQ(t->PaginaAtual(), "tbiAberturaInfoFalha");
  for (const char* p : {"tbiOqueEDica", "tbiInfoFalha", "tbiCliqueFalha"}) {
    EXPECT_FALSE(t->UltimaPagina());
    t->Proxima();
    EXPECT_EQ(t->PaginaAtual(), p);
  }
  EXPECT_TRUE(t->UltimaPagina());
  EXPECT_FALSE(t->rorNaoMostrar->isVisibleTo(t));  // only the tips tutorial offers it
  t->acnFecharExecute();
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(Navegador().Tutorial(), nullptr);
  Processa();
  // The tips tutorial: its last page offers "Não mostrar mais".
  int naoMostrar = 0;
  Navegador().AbreTutorialDicas([&] { ++naoMostrar; }, {});
  t = Navegador().Tutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "tbiAddDicas");
  for (int i = 0; i < 3; ++i) t->Proxima();
  EXPECT_EQ(t->PaginaAtual(), "tbiCompartilhar");
  EXPECT_TRUE(t->rorNaoMostrar->isVisibleTo(t));
  t->rorNaoMostrarClick();
  EXPECT_EQ(naoMostrar, 1);
  t->acnFecharExecute();
  Processa();
}

// Three tiles to a row and five rows to the screen, and the device information's
// left column half the screen, whatever the display scale.
TEST_F(TelasPequenas, RecentTilesAndTheDeviceColumnFollowTheScreenAtEveryScale) {
  for (float escala : {0.8f, 1.0f, 1.4f, 1.65f}) {
    DefineEscalaTela(escala);
    auto* t = new TfrmUltAcessados(Navegador());
    t->setParent(Janela());
    t->setGeometry(0, 0, 1280, 800);
    t->PrepareView(Json::array());
    EXPECT_LE(3 * t->LarguraTile(), 1280) << escala;
    EXPECT_GE(3 * t->LarguraTile(), 1280 - 30 * escala - 6) << escala;
    EXPECT_LE(5 * t->AlturaTile(), 800 - 64) << escala;
    EXPECT_GE(5 * t->AlturaTile(), 800 - 64 - 10 * escala - 6) << escala;
    delete t;
    auto* m = new TfrmMeuVexlin(Navegador());
    m->setParent(Janela());
    m->setGeometry(0, 0, 1280, 800);
    m->show();
    Processa();
    EXPECT_NEAR(m->layInfoEsq->width(), 640, 1) << escala;
    delete m;
  }
  DefineEscalaTela(1.0f);
}

// The floating Next button and the "Não mostrar mais" switch stay in the screen's
// bottom corners at every display scale.
TEST_F(TelasPequenas, TheTutorialsButtonsStayInTheBottomCornersAtEveryScale) {
  for (float escala : {0.8f, 1.0f, 1.4f, 1.65f}) {
    DefineEscalaTela(escala);
    Navegador().AbreTutorialDicas({}, {});
    TfrmTutorial* t = Navegador().Tutorial();
    ASSERT_NE(t, nullptr);
    t->setGeometry(0, 0, 1280, 800);
    for (int i = 0; i < 3; ++i) t->Proxima();  // the last page: Close and the switch
    Processa();
    const QRect tela(0, 0, 1280, 800);
    const QRect fechar = t->FCircClose->geometry();
    const QRect chave = t->rorNaoMostrar->geometry();
    EXPECT_TRUE(tela.contains(fechar)) << escala;
    EXPECT_GT(fechar.left(), 1280 * 3 / 4) << escala;
    EXPECT_GT(fechar.top(), 800 * 3 / 4) << escala;
    EXPECT_TRUE(tela.contains(chave)) << escala;
    EXPECT_LT(chave.left(), 1280 / 4) << escala;
    EXPECT_GT(chave.top(), 800 * 3 / 4) << escala;
    t->acnFecharExecute();
    Processa();
  }
  DefineEscalaTela(1.0f);
}

// The tutorial and the system-information popup are laid over the screen in front:
// the picture shows that screen darkened through the veil.
TEST_F(TelasPequenas, TheTutorialAndThePopupShowTheScreenBelowThroughTheirVeil) {
  auto c = TClassServicosConfig::DoServidorLocal("http://127.0.0.1:9/");
  c.FPaginaInternet = "http://127.0.0.1:9/";
  TServicos::Define(c);
  EsqueceVerificacaoInternet();
  DefineTimeoutsVerificaInternet(300, 300);
  Pastas::Inicializa();
  QDir().mkpath(Pastas::Base());
  WriteAll(Pastas::Base() + "dic_tovra_msgs.ini", "[Falha]\nPT=Falha\n");
  TfrmInicial inicial(Navegador());
  inicial.resize(1280, 800);
  inicial.show();
  Processa();
  // A screen in front painted in the theme's orange.
  auto* baixo = new TTela("TfrmTesteFundo", Navegador());
  baixo->setStyleSheet("QWidget#TfrmTesteFundo { background: #F9963B; }");
  baixo->Mostra();
  Processa();
  auto cor = [&] {
    const QImage img = inicial.grab().toImage();
    return img.pixelColor(6, img.height() / 2);
  };
  ASSERT_EQ(cor(), QColor(0xF9, 0x96, 0x3B));

  Navegador().AbreTutorialListaFalhas(56, {});
  Processa();
  ASSERT_NE(Navegador().Tutorial(), nullptr);
  EXPECT_EQ(inicial.TelaNaFrente(), Navegador().Tutorial());
  EXPECT_TRUE(baixo->isVisible());
  QColor v = cor();
  // Orange under a dark veil: dark, and still warmer than grey.
  EXPECT_LT(v.red(), 90);
  EXPECT_GT(v.red(), v.blue() + 10);
  Navegador().Tutorial()->acnFecharExecute();
  Processa();
  EXPECT_EQ(inicial.TelaNaFrente(), baixo);
  EXPECT_EQ(cor(), QColor(0xF9, 0x96, 0x3B));

  Navegador().AbrePopupInfoSistema("VOLKSWAGEN GOL", "OBD", "FLX 00101", "ECU", 600, 400, {});
  Processa();
  EXPECT_EQ(inicial.TelaNaFrente(), Navegador().PopupInfoSistema());
  v = cor();
  EXPECT_LT(v.red(), 200);
  EXPECT_GT(v.red(), 100);
  EXPECT_GT(v.red(), v.blue() + 60);
  Navegador().PopupInfoSistema()->acnFecharExecute();
  Processa();
  EXPECT_EQ(inicial.TelaNaFrente(), baixo);
}

}  // namespace
