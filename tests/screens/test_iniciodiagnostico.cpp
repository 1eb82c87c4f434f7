// The diagnosis start and end against the in-process device simulator (the serial
// loopback behind the connection manager) and the demo catalogue: the adapter
// choice, the script check in test-server mode, the device check, the session
// release after a link loss, the end of a diagnosis; and the small screens.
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
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "screens/dialogos_widgets.h"
#include "screens/frmselecao.h"
#include "screens/frmtutorial.h"
#include "screens/frmultacessados.h"
#include "screens/iniciodiagnostico.h"
#include "screens/ligacoes.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

// Fixture that is also the selection pages interface TInicioDiagnostico calls back into: each page
// request, opened diagnosis and recent-systems list is recorded in the members below, so tests
// check navigation by reading them instead of showing screens.
class InicioDiag : public test::TelasFixture, public IPaginasSelecao {
 protected:
  // InicioDiagTeste sets modoTeste before calling this, so the homolog folder exists before
  // Pastas::Inicializa runs; that is what lets Pastas::ModoTeste() hold in those tests.
  void SetUp() override {
    TelasFixture::SetUp();
    if (modoTeste) QDir().mkpath(Documents() + QString(nomes::kPastaBase) + "/homolog");
    Pastas::Inicializa();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "/dev/ttyUSB0");
    TDebug::DefineAtivo(true);
    // The demo database and conf.json are copied into the files folder before the data module
    // opens them from there.
    QFile::copy(test::BinaryDir() + "/data/demo/Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(test::BinaryDir() + "/data/demo/conf.json", Pastas::Files() + "conf.json");
    auto* dm = new TDmTovra();
    ASSERT_TRUE(dm->IniciaDataModule(Pastas::Files(), "conf.json"));
    TDmTovra::DefineInstancia(dm);
    SelecaoAtual() = TSelecaoAtual{};
    // The simulator is built from cenario here, but tests may still change sim->Cenario()
    // afterwards, as long as they do it before starting the diagnosis.
    sim = std::make_shared<sim::TClassSimVexlin>(cenario);
    TClassTovraConexao& c = TClassTovraConexao::GetInstance();
    // The manager's waits return at once, so its pauses cost no wall time.
    c.AguardaMs = [](int) {};
    // Every session the manager opens gets a new loopback onto the same shared simulator, listing
    // only the port written into the configuration above.
    c.DefineFabricaDiag([this](const QString& path) {
      auto lb = std::make_unique<sim::TClassLoopbackSim>(*sim);
      lb->Portas = {"/dev/ttyUSB0"};
      return std::make_unique<TClassDiagVexlin>(path, std::move(lb));
    });
    // Stands in for opening the diagnosis screen: it records the adapter programming it was given
    // and keeps the close and error callbacks, so a test can end the diagnosis later by calling
    // aoFechar.
    Ligacoes().AbreDiagnostico = [this](const QString& prog, std::function<void()> f, std::function<void(const QString&)> e) {
      abertos << prog;
      aoFechar = std::move(f);
      aoErro = std::move(e);
    };
    Ligacoes().FechaDiagnostico = [this] { ++fechados; };
    // Built last, once the catalogue, the connection manager and the links are set up, with the
    // fixture as its pages interface.
    inicio = std::make_unique<TInicioDiagnostico>(*this);
  }
  // inicio goes first so nothing uses the fixture while the session is freed; the simulator goes
  // after the session, because the session's link still ends in it.
  void TearDown() override {
    inicio.reset();
    TelasFixture::TearDown();  // frees the session, whose link ends in the simulator
    sim.reset();
    SelecaoAtual() = TSelecaoAtual{};
  }

  // IPaginasSelecao
  void MostraInicio() override { paginas << "inicio"; }
  void MostraSistema() override { paginas << "sistema"; }
  void MostraEscolhaAdaptador() override { paginas << "escolhaAdaptador"; }
  void TrazSelecaoParaFrente() override { paginas << "frente"; }
  std::vector<TAdaptadorSelecao> AdaptadoresSistema() const override { return adaptadores; }
  void AbreUltAcessados(const Json& l) override { ultAcessados.push_back(l); }
  void AbreMeuVexlin() override { paginas << "meuVexlin"; }
  void AbreBuscaAutomatica(TOrigemConexao) override { paginas << "buscaAutomatica"; }

  // Runs events on the wall clock (the manager's own timer) until p holds.
  template <typename F>
  bool Ate(F p, int ms = 8000) {
    QElapsedTimer t;
    t.start();
    while (!p() && t.elapsed() < ms) {
      QCoreApplication::processEvents();
      Avanca(5);  // the connection manager's step timer runs on the virtual clock
      QThread::msleep(1);
    }
    return p();
  }
  void Sistema(qint64 modelo, qint64 sistema) {
    SelecaoAtual().ModeloID = modelo;
    SelecaoAtual().SistemaID = sistema;
  }
  // Counts the frames the simulator received whose second field is op as two upper-case hex
  // digits; for op 0x74 a frame whose second byte is 74 counts, whatever its length.
  int Recebidos(quint8 op) const {
    int n = 0;
    for (const auto& r : sim->Transcricao())
      if (r.direcao == "rx" && r.frame.split(' ').value(1) == QString::asprintf("%02X", op)) ++n;
    return n;
  }
  // True only if a message is showing and its text equals the dictionary text for the key.
  bool Mensagem(const QString& texto) const {
    return TDialogos::MensagemVisivel() && TDialogos::MensagemAtual().FTexto == TDialogos::TextoMensagem(texto);
  }

  bool modoTeste = false;
  sim::TSimCenario cenario;
  std::shared_ptr<sim::TClassSimVexlin> sim;
  std::unique_ptr<TInicioDiagnostico> inicio;
  // A single adapter by default, so a system with one adapter is taken without the choice page; id
  // 12 is what OneAdapterIsTakenWithoutAsking expects.
  std::vector<TAdaptadorSelecao> adaptadores{{12, "OBD", "OBD.png"}};
  QStringList paginas;
  std::vector<Json> ultAcessados;
  QStringList abertos;
  std::function<void()> aoFechar;
  std::function<void(const QString&)> aoErro;
  int fechados = 0;
};

TEST_F(InicioDiag, AnAdapterGroupAsksAndTheSecondPictureTakesTheSecondAdapter) {
  // Stored in lower case ("0a") so the test also shows the programming coming back upper case
  // ("0A") in the selection and in what gets opened.
  TDmTovra::Instancia()->Exec("UPDATE ADAPTADORES SET PROGRAMACAO_V3 = '06 01 20 0a' WHERE ID_ADAPTADOR = 8");
  Sistema(10001, 203);
  // Two adapters make the manager stop at the choice page; EscolheAdaptador(2) below counts from 1
  // and takes the entry with id 8.
  adaptadores = {{9, "SCANIA 16 PINOS", "scania_16pinos.png"}, {8, "CABO Y AUXILIAR", "cabo_y.png"}};
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return paginas.contains("escolhaAdaptador"); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_EQ(inicio->Origem(), TOrigemConexao::ocSistema);
  EXPECT_FALSE(TDialogos::StatusVisivel());
  EXPECT_GE(Recebidos(0x74), 1);  // the device was reset before the choice
  EXPECT_TRUE(abertos.isEmpty());
  inicio->EscolheAdaptador(2);
  EXPECT_EQ(SelecaoAtual().AdaptadorID, 8);
  EXPECT_EQ(SelecaoAtual().AdaptadorNome, "CABO Y AUXILIAR");
  EXPECT_EQ(SelecaoAtual().AdaptadorProgramacao, "06 01 20 0A");
  ASSERT_EQ(abertos, QStringList({"06 01 20 0A"}));
  EXPECT_TRUE(paginas.contains("sistema"));
}

TEST_F(InicioDiag, OneAdapterIsTakenWithoutAsking) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  EXPECT_FALSE(paginas.contains("escolhaAdaptador"));
  EXPECT_EQ(abertos.first(), "06 01 10 0E 07 01");
  EXPECT_EQ(SelecaoAtual().AdaptadorID, 12);
}

TEST_F(InicioDiag, ServicePackZeroReleasesTheSessionWithTheThreePartMessage) {
  sim->Cenario().dispositivo.servicePack = 0;
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  // The session is not freed at once: the release timer is armed first, and the session still
  // exists until the clock runs.
  ASSERT_TRUE(Ate([&] { return inicio->TmrDestroygDiag().Enabled(); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_NE(DiagVexlin(), nullptr);
  // 200 ms of virtual time lets the release timer fire and free the session.
  Avanca(200);
  EXPECT_EQ(DiagVexlin(), nullptr);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto,
            TDialogos::TextoMensagem("PerdaDeComunicacao") + "\n" + TDicionario::Traduz("ReinicieTenteNovamente"));
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("FalhaDeConexao"));
  EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(InicioDiag, ServicePack82WithAV4ScriptAsksToUpdateTheDevice) {
  sim->Cenario().dispositivo.servicePack = 82;
  // DiagnosticoGenerico fills the selection itself before anything is sent, so those checks need
  // no waiting.
  inicio->DiagnosticoGenerico();  // system 700: a V4 script
  EXPECT_EQ(SelecaoAtual().SistemaID, 700);
  EXPECT_EQ(SelecaoAtual().MontadoraID, 48);
  EXPECT_EQ(SelecaoAtual().AdaptadorProgramacao, "0x0000000000");
  EXPECT_EQ(SelecaoAtual().AnoAte, "26");
  ASSERT_TRUE(Ate([&] { return Mensagem("AtualizarEquipamento"); }));
  EXPECT_TRUE(paginas.contains("inicio"));
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_EQ(Recebidos(0x74), 0);  // no reset after the refusal
}

TEST_F(InicioDiag, LinkLossDuringADiagnosisEndsInTheReleaseMessageWithNothingRunning) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  ASSERT_NE(DiagVexlin(), nullptr);
  // The link loss is raised by calling the device's event directly, without any traffic.
  DiagVexlin()->Vexlin().Event_PerdaComunicacao();
  EXPECT_EQ(fechados, 1);  // the diagnosis screen was closed
  EXPECT_TRUE(paginas.contains("frente"));
  Avanca(200);
  EXPECT_EQ(DiagVexlin(), nullptr);
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("FalhaDeConexao"));
  // Once the session is released, no timer is left running on the virtual clock.
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

TEST_F(InicioDiag, ClosingTheDiagnosisEndsTheDeviceSide) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  const int resets = Recebidos(0x74);
  // Calling the kept close callback is how the diagnosis screen ending is simulated.
  aoFechar();
  EXPECT_GT(Recebidos(0x74), resets);  // the device left the diagnosis (its reset)
  EXPECT_TRUE(paginas.contains("frente"));
  EXPECT_TRUE(Mensagem("NaoEsquecaScanner"));
  EXPECT_NE(DiagVexlin(), nullptr);  // the session stays for the next diagnosis
  EXPECT_FALSE(inicio->TmrDestroygDiag().Enabled());
}

TEST_F(InicioDiag, RecentSystemsWithNothingRecordedOpenEmpty) {
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return !ultAcessados.empty(); }));
  EXPECT_TRUE(ultAcessados.front().is_array());
  EXPECT_TRUE(ultAcessados.front().empty());
}

TEST_F(InicioDiag, RecentSystemsFileIsDecoded) {
  // The "LS" and 01 header comes before the JSON array. The second entry holds only sistema_id and
  // still counts as an entry, giving two.
  const QByteArray json =
      "LS\x01[\n\t{\"str_data\":\"10/12/2026\",\"str_montadora\":\"VOLKSWAGEN\",\"str_grupo_modelo\":\"GOL\","
      "\"str_modelo\":\"GOL G5\",\"str_sistema\":\"BOSCH\",\"str_ano\":\"(08>12)\",\"sistema_id\":101,"
      "\"modelo_id\":1001,\"lista_dtc\":[]},\n\t{\"sistema_id\":102}\n]";
  sim->Dispositivo().GravaArquivo("LSYSLOAD.INF", json);
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return !ultAcessados.empty(); }));
  ASSERT_EQ(ultAcessados.front().size(), 2u);
  EXPECT_EQ(ultAcessados.front()[0]["sistema_id"], 101);
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

TEST(DecodificaUltAcessados, DropsTheHeaderTabsAndLineEnds) {
  // "LS" 01 "[" 0A 09 "{}" 0A "]"
  const auto j = DecodificaUltAcessados("4C 53 01 5B 0A 09 7B 7D 0A 5D");
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->size(), 1u);
  // The same header followed by an unclosed object gives no value.
  EXPECT_FALSE(DecodificaUltAcessados("4C 53 01 7B").has_value());
}

class InicioDiagTeste : public InicioDiag {
 protected:
  // modoTeste must be set before the base SetUp, because the homolog folder is created there.
  void SetUp() override {
    modoTeste = true;
    InicioDiag::SetUp();
  }
};

TEST_F(InicioDiagTeste, ASystemWithoutCatalogueEntryUsesTheTestFolderAndSkipsAnEqualScript) {
  ASSERT_TRUE(Pastas::ModoTeste());
  const QByteArray script = "script de teste do sistema 123";
  // The same bytes are in the homolog folder and on the device, so the comparison finds them
  // equal.
  WriteAll(Pastas::HomologFlx() + "00123.flx", script);
  sim->Dispositivo().GravaArquivo("00123.flx", script);
  Sistema(1001, 123);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  EXPECT_EQ(inicio->NomeFlx(), "00123.flx");  // no .v4 in the test folder
  EXPECT_EQ(abertos.size(), 1);
  EXPECT_EQ(Recebidos(0xB2), 1);  // the device's checksum was read
  EXPECT_EQ(Recebidos(0xB0), 0);  // nothing written
}

TEST_F(InicioDiagTeste, ADifferentScriptIsWrittenToTheDevice) {
  // Contents that differ between the folder and the device force the write.
  WriteAll(Pastas::HomologFlx() + "00123.v4", "novo script v4");
  sim->Dispositivo().GravaArquivo("00123.v4", "script antigo");
  // With service pack 90 the V4 script goes on to a diagnosis, unlike the update request at 82
  // above.
  sim->Cenario().dispositivo.servicePack = 90;
  Sistema(1001, 123);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  EXPECT_EQ(inicio->NomeFlx(), "00123.v4");
  EXPECT_TRUE(inicio->ScriptV4());
  EXPECT_EQ(Recebidos(0xB0), 1);
  ASSERT_NE(sim->Dispositivo().Arquivo("00123.v4"), nullptr);
  EXPECT_EQ(*sim->Dispositivo().Arquivo("00123.v4"), QByteArray("novo script v4"));
  EXPECT_EQ(abertos.size(), 1);
}

TEST_F(InicioDiagTeste, NoScriptAnywhereIsReported) {
  // System 123 has no script in the homolog folder or on the device.
  Sistema(1001, 123);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return TDialogos::MensagemVisivel(); }));
  EXPECT_TRUE(Mensagem("FlxNaoEncontrado"));
  EXPECT_TRUE(abertos.isEmpty());
}

// ---- the small screens ------------------------------------------------------------

class TelasPequenas : public test::TelasFixture {};

TEST_F(TelasPequenas, RecentSystemsGridIsAsHighAsItsTiles) {
  auto* t = new TfrmUltAcessados();
  t->setParent(Janela());
  t->setGeometry(0, 0, 1280, 800);
  // An empty list gives no tiles and a grid height of zero.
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
  // With four tiles the grid is 4/3 of one tile's height.
  EXPECT_DOUBLE_EQ(t->AlturaGrade(), 4.0 / 3.0 * t->AlturaTile());
  // Maker and model group are shown in upper case, and the fault count comes from the two entries
  // in lista_dtc.
  EXPECT_EQ(t->Tile(0)->Linhas(), QStringList({"10/12/2026", "FIAT - PALIO FIRE", "IAW (05>16)", "QTD. FALHAS: 2"}));
  QList<int> clicados;
  t->FEventItemClicked = [&](const TClassJsonUltAcessado& r) { clicados << r.SistemaId; };
  t->show();
  Processa();
  // Clicking a tile's download reports that tile's record; all four share system 102.
  Clica(t->Tile(3)->imgDownload);
  EXPECT_EQ(clicados, QList<int>({102}));
  delete t;
}

TEST_F(TelasPequenas, ASecondTutorialRequestIsIgnored) {
  int fechou = 0;
  AbreTutorialListaFalhas(56, [&] { ++fechou; });
  TfrmTutorial* t = TutorialAberto();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "tbiAberturaInfoFalha");
  // A second request while a tutorial is open leaves the open one and its page as they are.
  AbreTutorialDicas({}, {});
  EXPECT_EQ(TutorialAberto(), t);
  EXPECT_EQ(t->PaginaAtual(), "tbiAberturaInfoFalha");
  for (const char* p : {"tbiOqueEDica", "tbiInfoFalha", "tbiCliqueFalha"}) {
    EXPECT_FALSE(t->UltimaPagina());
    t->Proxima();
    EXPECT_EQ(t->PaginaAtual(), p);
  }
  EXPECT_TRUE(t->UltimaPagina());
  EXPECT_FALSE(t->rorNaoMostrar->isVisibleTo(t));  // only the tips tutorial offers it
  // Closing calls the close callback once and clears TutorialAberto; Processa then lets the closed
  // window go before the tips tutorial opens.
  t->acnFecharExecute();
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(TutorialAberto(), nullptr);
  Processa();
  // The tips tutorial: its last page offers "Não mostrar mais".
  int naoMostrar = 0;
  AbreTutorialDicas([&] { ++naoMostrar; }, {});
  t = TutorialAberto();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "tbiAddDicas");
  // Three steps from tbiAddDicas reach tbiCompartilhar, its last page, the only one with the "do
  // not show again" choice.
  for (int i = 0; i < 3; ++i) t->Proxima();
  EXPECT_EQ(t->PaginaAtual(), "tbiCompartilhar");
  EXPECT_TRUE(t->rorNaoMostrar->isVisibleTo(t));
  // That click calls the first callback given to AbreTutorialDicas.
  t->rorNaoMostrarClick();
  EXPECT_EQ(naoMostrar, 1);
  t->acnFecharExecute();
  Processa();
}

}  // namespace
