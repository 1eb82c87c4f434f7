// The diagnosis start and end without a window, against the in-process device
// simulator (the serial loopback behind the connection manager) and the demo
// catalogue: the adapter choice, the script check in test-server mode, the device
// check, the session release after a link loss, the end of a diagnosis, the
// workshop account's device check. The selection's pages and the navigator are the
// test's own.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <zip.h>

#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/manifesto.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "common/tempo.h"
#include "devserver/devserver.h"
#include "devserver/oficina_demo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_validacao.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/dispositivo_simulado.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/navegacao_fluxos_teste.h"
#include "tests/support/release_assinada.h"
#include "tests/support/testsupport.h"

using namespace tovra;

namespace {

// Fixture that stands in for the selection's pages: each page call is appended to `paginas`, and
// the navigator hooks record each opened diagnosis, so a test drives the flow and then inspects
// those lists. SetUp installs the virtual clock and the dialogue presenter before anything runs,
// creates the folders before the demo catalogue is copied in, and builds the flow last because it
// is constructed from the navigator and from this fixture. TearDown undoes this in roughly reverse
// order.
class InicioDiag : public test::DocumentsFixture, public IPaginasSelecao {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    relogio = std::make_unique<TTempoVirtual>();
    DefineTempo(relogio.get());
    TDialogos::DefineApresentador(&dialogos);
    TDialogos::Reinicia();
    // Only when a subclass sets modoTeste is the homolog folder made, and it is made before
    // Pastas::Inicializa; the InicioDiagTeste tests assert that Pastas::ModoTeste() is then true.
    if (modoTeste) QDir().mkpath(Documents() + QString(nomes::kPastaBase) + "/homolog");
    Pastas::Inicializa();
    Pastas::CriaPastas();
    // The simulator is built from `cenario` at SetUp time; the tests change the running scenario
    // through sim->Cenario(), not through this member.
    sim = std::make_shared<sim::TClassSimVexlin>(cenario);
    test::LigaDispositivoSimulado(sim);
    TDebug::DefineAtivo(true);
    const QString demo = test::BinaryDir() + "/data/demo/";
    // The demo database and conf.json must be in the files folder before IniciaDataModule reads
    // them. QFile::copy does not overwrite an existing file, so these copies expect a fresh
    // folder.
    QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
    ASSERT_TRUE(dm.IniciaDataModule(Pastas::Files(), "conf.json"));
    navegador.CatalogoTeste = &dm;
    // Instead of opening a screen, the hook records the adapter programming string and the whole
    // system, and keeps the close and error callbacks so a test can later end the diagnosis itself
    // with aoFechar().
    navegador.NoAbreDiagnostico = [this](const TSistemaDiagnostico& sis, std::function<void()> f,
                                              std::function<void(const QString&)> e) {
      abertos << sis.AdaptadorProgramacao;
      sistemas.push_back(sis);
      aoFechar = std::move(f);
      aoErro = std::move(e);
    };
    navegador.NoFechaDiagnostico = [this] { ++fechados; };
    inicio = std::make_unique<TFluxoInicioDiagnostico>(navegador, *this);
  }
  // The flow is destroyed first, while the dialogue presenter is still set. The connection
  // singleton outlives each test, so its session is destroyed here and its diagnosis factory and
  // wait hook are cleared, so nothing leaks into the next test.
  void TearDown() override {
    inicio.reset();
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(nullptr);
    TClassTovraConexao& c = TClassTovraConexao::GetInstance();
    c.DestroyDiag();  // frees the session, whose link ends in the simulator
    c.DefineFabricaDiag({});
    c.AguardaMs = nullptr;
    dm.EncerraDataModule();
    DefineConfLocal(nullptr);
    TDebug::DefineAtivo(false);
    // Runs pending deleteLater deletions now, while the virtual clock is still installed, so none
    // of them runs after DefineTempo(nullptr).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DefineTempo(nullptr);
    sim.reset();
    DocumentsFixture::TearDown();
  }
  // Moves only the virtual clock, and timers on it fire during this call. A test can therefore
  // check state just before and just after a deadline, e.g. Avanca(1990) and then Avanca(10) for a
  // two-second timer.
  void Avanca(int ms) { relogio->Avanca(ms); }
  TTempoVirtual& Relogio() { return *relogio; }

  // IPaginasSelecao
  void MostraInicio() override { paginas << "inicio"; }
  void MostraSistema() override { paginas << "sistema"; }
  void MostraEscolhaAdaptador() override { paginas << "escolhaAdaptador"; }
  void TrazSelecaoParaFrente() override { paginas << "frente"; }
  // Returns whatever adapter group the test set; the default holds one adapter, which the flow
  // takes without showing escolhaAdaptador.
  std::vector<TAdaptadorSelecao> AdaptadoresSistema() const override { return adaptadores; }
  void AbreUltAcessados(const Json& l) override { ultAcessados.push_back(l); }
  void AbreMeuVexlin() override { paginas << "meuVexlin"; }
  void AbreBuscaAutomatica(TOrigemConexao) override { paginas << "buscaAutomatica"; }

  // Runs events on the wall clock (the manager's own timer) and the virtual clock
  // 5 ms a pass (the manager's step timer runs on it) until p holds.
  template <typename F>
  bool Ate(F p, int ms = 8000) {
    // Each pass advances the virtual clock by 5 ms, so the virtual time a wait consumes grows with
    // the number of passes. A test that counts virtual milliseconds must start counting after Ate
    // returns.
    return test::AteQue(p, [this] {
      QCoreApplication::processEvents();
      Avanca(5);
      QThread::msleep(1);
    }, ms);
  }
  // A reference into the flow's own selection, so values written here are the ones
  // ExecutarDiagnostico and the other entry points read.
  TSelecaoAtual& Sel() { return inicio->Selecao(); }
  void Sistema(qint64 modelo, qint64 sistema) {
    Sel().ModeloID = modelo;
    Sel().SistemaID = sistema;
  }
  int Recebidos(quint8 op) const { return test::RecebidosPeloSimulador(*sim, op); }
  bool Mensagem(const QString& texto) const {
    // True only while a message dialogue is shown and its text equals the translated text for the
    // key, so a hidden or different message does not match.
    return TDialogos::MensagemVisivel() && TDialogos::MensagemAtual().FTexto == TDialogos::TextoMensagem(texto);
  }

  void GravaUltAcessados(const QByteArray& registros) { test::GravaUltAcessados(*sim, registros); }
  // Parses test::RegistroGolBosch() with DeJson into the record SistemaRecente takes; the
  // reconnect test expects it to yield system 101 with the years 08 to 12.
  static TClassJsonUltAcessado UltAcessadoGolBosch() {
    TClassJsonUltAcessado r;
    const QByteArray j = test::RegistroGolBosch();
    DeJson(Json::parse(j.constData(), j.constData() + j.size()), r);
    return r;
  }

  // InicioDiagTeste sets this before calling SetUp, the only place it is read.
  bool modoTeste = false;
  std::unique_ptr<TTempoVirtual> relogio;
  test::TGravadorDialogos dialogos;
  TDmTovra dm;
  test::TNavegacaoFluxosTeste navegador;
  sim::TSimCenario cenario;
  std::shared_ptr<sim::TClassSimVexlin> sim;
  std::unique_ptr<TFluxoInicioDiagnostico> inicio;
  // A single entry by default, so a test that wants the choice page must replace it, as the
  // adapter-group test does.
  std::vector<TAdaptadorSelecao> adaptadores{{12, "OBD", "OBD.png"}};
  QStringList paginas;
  std::vector<Json> ultAcessados;
  QStringList abertos;
  std::vector<TSistemaDiagnostico> sistemas;
  std::function<void()> aoFechar;
  std::function<void(const QString&)> aoErro;
  // Counts NoFechaDiagnostico calls, i.e. how many times the diagnosis screen was closed.
  int fechados = 0;
};

// With two adapters the flow resets the device and shows the choice page, without opening
// anything. EscolheAdaptador(2) takes the second entry (id 8), so the index is one-based. Adapter
// 8's programming string, stored in lowercase, reaches both the selection and the opened diagnosis
// uppercased.
TEST_F(InicioDiag, AnAdapterGroupAsksAndTheSecondPictureTakesTheSecondAdapter) {
  dm.Exec("UPDATE ADAPTADORES SET PROGRAMACAO_V3 = '06 01 20 0a' WHERE ID_ADAPTADOR = 8");
  Sistema(10001, 203);
  adaptadores = {{9, "SCANIA 16 PINOS", "scania_16pinos.png"}, {8, "CABO Y AUXILIAR", "cabo_y.png"}};
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return paginas.contains("escolhaAdaptador"); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_EQ(inicio->Origem(), TOrigemConexao::ocSistema);
  EXPECT_FALSE(TDialogos::StatusVisivel());
  EXPECT_GE(Recebidos(0x74), 1);  // the device was reset before the choice
  EXPECT_TRUE(abertos.isEmpty());
  inicio->EscolheAdaptador(2);
  EXPECT_EQ(Sel().AdaptadorID, 8);
  EXPECT_EQ(Sel().AdaptadorNome, "CABO Y AUXILIAR");
  EXPECT_EQ(Sel().AdaptadorProgramacao, "06 01 20 0A");
  ASSERT_EQ(abertos, QStringList({"06 01 20 0A"}));
  EXPECT_TRUE(paginas.contains("sistema"));
}

TEST_F(InicioDiag, OneAdapterIsTakenWithoutAsking) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  EXPECT_FALSE(paginas.contains("escolhaAdaptador"));
  // The programming string comes from the catalogue row of adapter 12; the adapters list carries
  // only its id, name and picture.
  EXPECT_EQ(abertos.first(), "06 01 10 0E 07 01");
  EXPECT_EQ(Sel().AdaptadorID, 12);
}

// Every selection field set here must arrive unchanged in the TSistemaDiagnostico passed to the
// navigator, along with the adapter the flow chose.
TEST_F(InicioDiag, TheDiagnosisIsHandedTheChosenSystemWithItsAdapterAndFlags) {
  TSelecaoAtual& sel = Sel();
  sel.MontadoraNome = "VOLKSWAGEN";
  sel.GrupoNome = "GOL";
  sel.ModeloNome = "GOL G5 1.0 TOTAL FLEX";
  sel.SiglaID = "IJ";
  sel.SistemaNome = "BOSCH ME7.5.10";
  sel.SistemaTexto = "BOSCH ME7.5.10 (08 > 12)";
  sel.AnoDe = "08";
  sel.AnoAte = "12";
  sel.ModeloFlx = 3;
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !sistemas.empty(); }));
  const TSistemaDiagnostico& d = sistemas.back();
  EXPECT_EQ(d.Montadora, "VOLKSWAGEN");
  EXPECT_EQ(d.Grupo, "GOL");
  EXPECT_EQ(d.Modelo, "GOL G5 1.0 TOTAL FLEX");
  EXPECT_EQ(d.Sistema, "BOSCH ME7.5.10");
  EXPECT_EQ(d.Sigla, "IJ");
  EXPECT_EQ(d.AnoDe, "08");
  EXPECT_EQ(d.AnoAte, "12");
  EXPECT_EQ(d.ModeloID, 1001);
  EXPECT_EQ(d.SistemaID, 101);
  EXPECT_EQ(d.ModeloFlx, 3);
  EXPECT_EQ(d.AdaptadorID, 12);
  EXPECT_EQ(d.AdaptadorProgramacao, "06 01 10 0E 07 01");
  EXPECT_FALSE(d.Diesel);
}

TEST_F(InicioDiag, ARecentSystemThroughAnotherCableIsStartedWithThatCablesCode) {
  // The heavy vehicle's association names a group of two cables; the device's
  // record of it carries no cable, so its first cable is taken.
  dm.Exec("UPDATE ADAPTADORES SET PROGRAMACAO_V3 = '06 01 30 0b' WHERE ID_ADAPTADOR = 9");
  TClassJsonUltAcessado r;
  const QByteArray j =
      "{\"str_data\":\"10/12/2026\",\"str_montadora\":\"SCANIA\",\"str_grupo_modelo\":\"SERIE 5\","
      "\"str_modelo\":\"R 440\",\"str_sistema\":\"EMS\",\"str_ano\":\"(10>16)\","
      "\"sistema_id\":203,\"modelo_id\":10001,\"lista_dtc\":[]}";
  DeJson(Json::parse(j.constData(), j.constData() + j.size()), r);
  inicio->SistemaRecente(r);
  ASSERT_TRUE(Ate([&] { return !sistemas.empty(); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_EQ(sistemas.back().AdaptadorID, 9);
  EXPECT_EQ(sistemas.back().AdaptadorNome, "SCANIA 16 PINOS");
  EXPECT_EQ(sistemas.back().AdaptadorProgramacao, "06 01 30 0B");
  EXPECT_EQ(sistemas.back().SistemaID, 203);
  // The record's "(10>16)" year text is split into AnoDe "10" and AnoAte "16".
  EXPECT_EQ(sistemas.back().AnoDe, "10");
  EXPECT_EQ(sistemas.back().AnoAte, "16");
}

// With service pack 0 the flow arms TmrDestroygDiag instead of opening the diagnosis. The message
// text is the link-loss text and the restart hint joined by a newline.
TEST_F(InicioDiag, ServicePackZeroReleasesTheSessionWithTheThreePartMessage) {
  sim->Cenario().dispositivo.servicePack = 0;
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return inicio->TmrDestroygDiag().Enabled(); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_NE(navegador.SessaoAberta(), nullptr);
  // The session still exists while the timer is armed and is gone after 200 virtual ms, so the
  // release is deferred by that timer, not done at once.
  Avanca(200);
  EXPECT_EQ(navegador.SessaoAberta(), nullptr);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto,
            TDialogos::TextoMensagem("PerdaDeComunicacao") + "\n" + TDicionario::Traduz("ReinicieTenteNovamente"));
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("FalhaDeConexao"));
  EXPECT_TRUE(abertos.isEmpty());
}

// The generic diagnosis fills the selection itself (system 700, maker 48, years up to 26), so no
// Sistema call is needed. Service pack 82 with the V4 script is refused before any device reset,
// and the start page is shown.
TEST_F(InicioDiag, ServicePack82WithAV4ScriptAsksToUpdateTheDevice) {
  sim->Cenario().dispositivo.servicePack = 82;
  inicio->DiagnosticoGenerico();  // system 700: a V4 script
  EXPECT_EQ(Sel().SistemaID, 700);
  EXPECT_EQ(Sel().MontadoraID, 48);
  EXPECT_EQ(Sel().AdaptadorProgramacao, "0x0000000000");
  EXPECT_EQ(Sel().AnoAte, "26");
  ASSERT_TRUE(Ate([&] { return Mensagem("AtualizarEquipamento"); }));
  EXPECT_TRUE(paginas.contains("inicio"));
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_EQ(Recebidos(0x74), 0);  // no reset after the refusal
}

TEST_F(InicioDiag, LinkLossDuringADiagnosisEndsInTheReleaseMessageWithNothingRunning) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  ASSERT_NE(navegador.SessaoAberta(), nullptr);
  // Fires the session's link-loss event directly; the simulator never goes silent in this test.
  navegador.SessaoAberta()->Vexlin().Event_PerdaComunicacao();
  EXPECT_EQ(fechados, 1);  // the diagnosis screen was closed
  EXPECT_TRUE(paginas.contains("frente"));
  // After the 200 ms release no timer is left running on the virtual clock and no status dialog is
  // visible, so nothing keeps working after the message.
  Avanca(200);
  EXPECT_EQ(navegador.SessaoAberta(), nullptr);
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("FalhaDeConexao"));
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

TEST_F(InicioDiag, ClosingTheDiagnosisEndsTheDeviceSide) {
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  // Resets are counted before the close, so the check below sees only what the close itself sent.
  const int resets = Recebidos(0x74);
  // aoFechar is the close callback kept by NoAbreDiagnostico; calling it stands for the diagnosis
  // screen ending.
  aoFechar();
  EXPECT_GT(Recebidos(0x74), resets);  // the device left the diagnosis (its reset)
  EXPECT_TRUE(paginas.contains("frente"));
  EXPECT_TRUE(Mensagem("NaoEsquecaScanner"));
  EXPECT_NE(navegador.SessaoAberta(), nullptr);  // the session stays for the next diagnosis
  EXPECT_FALSE(inicio->TmrDestroygDiag().Enabled());
}

// With no recent-systems file on the device, AbreUltAcessados is still called, with an empty JSON
// array rather than not at all.
TEST_F(InicioDiag, RecentSystemsWithNothingRecordedOpenEmpty) {
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return !ultAcessados.empty(); }));
  EXPECT_TRUE(ultAcessados.front().is_array());
  EXPECT_TRUE(ultAcessados.front().empty());
}

TEST_F(InicioDiag, RecentSystemsFileIsDecoded) {
  const QByteArray json =
      "LS\x01[\n\t{\"str_data\":\"10/12/2026\",\"str_montadora\":\"VOLKSWAGEN\",\"str_grupo_modelo\":\"GOL\","
      "\"str_modelo\":\"GOL G5\",\"str_sistema\":\"BOSCH\",\"str_ano\":\"(08>12)\",\"sistema_id\":101,"
      "\"modelo_id\":1001,\"lista_dtc\":[]},\n\t{\"sistema_id\":102}\n]";
  // The file starts with a header before the JSON array. The second entry carries only sistema_id
  // and is still passed on, so two entries reach AbreUltAcessados.
  sim->Dispositivo().GravaArquivo("LSYSLOAD.INF", json);
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return !ultAcessados.empty(); }));
  ASSERT_EQ(ultAcessados.front().size(), 2u);
  EXPECT_EQ(ultAcessados.front()[0]["sistema_id"], 101);
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

// A body that is not valid JSON gives the read-failure message and no AbreUltAcessados call; the
// status dialog is closed in this case as well.
TEST_F(InicioDiag, AnUnreadableRecentSystemsFileSaysSoInsteadOfDoingNothing) {
  sim->Dispositivo().GravaArquivo("LSYSLOAD.INF", "LS\x01{ not a list");
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return TDialogos::MensagemVisivel(); }));
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto, QString::fromUtf8("Não foi possível ler informações."));
  EXPECT_TRUE(ultAcessados.empty());
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

TEST(DecodificaUltAcessados, DropsTheHeaderTabsAndLineEnds) {
  // "LS" 01 "[" 0A 09 "{}" 0A "]"
  const auto j = DecodificaUltAcessados("4C 53 01 5B 0A 09 7B 7D 0A 5D");
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->size(), 1u);
  EXPECT_FALSE(DecodificaUltAcessados("4C 53 01 7B").has_value());
}

// The same fixture with the homolog folder created, so for system 123, which has no catalogue
// entry, the flow looks for its script in the test folder.
class InicioDiagTeste : public InicioDiag {
 protected:
  void SetUp() override {
    modoTeste = true;
    InicioDiag::SetUp();
  }
};

// The local and device files hold the same bytes, so the flow reads the device checksum once and
// writes nothing. It uses the .flx name because the folder has no .v4.
TEST_F(InicioDiagTeste, ASystemWithoutCatalogueEntryUsesTheTestFolderAndSkipsAnEqualScript) {
  ASSERT_TRUE(Pastas::ModoTeste());
  const QByteArray script = "script de teste do sistema 123";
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

// With a .v4 in the folder and service pack 90, the flow takes the V4 name, finds that the device
// copy differs, and writes it once, after which the device holds exactly the local bytes.
TEST_F(InicioDiagTeste, ADifferentScriptIsWrittenToTheDevice) {
  WriteAll(Pastas::HomologFlx() + "00123.v4", "novo script v4");
  sim->Dispositivo().GravaArquivo("00123.v4", "script antigo");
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

// With no 00123 script in the test folder or on the device, the flow shows FlxNaoEncontrado and
// opens no diagnosis.
TEST_F(InicioDiagTeste, NoScriptAnywhereIsReported) {
  Sistema(1001, 123);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return TDialogos::MensagemVisivel(); }));
  EXPECT_TRUE(Mensagem("FlxNaoEncontrado"));
  EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(InicioDiag, ARecentSystemOnADeviceThatStopsAnsweringReconnectsAfterTwoSeconds) {
  // A session from an earlier step, then the device falls silent.
  inicio->UltimosSistemas();
  ASSERT_TRUE(Ate([&] { return !ultAcessados.empty(); }));
  TClassDiagVexlin* antes = navegador.SessaoAberta();
  ASSERT_NE(antes, nullptr);
  // Silence is switched on after a session exists, so SistemaRecente cannot reach the device and
  // arms TmrIniciaComunicacao instead of opening the diagnosis.
  sim->Cenario().falhas.silencio = true;
  inicio->SistemaRecente(UltAcessadoGolBosch());
  EXPECT_EQ(inicio->Origem(), TOrigemConexao::ocUltSistemas);
  ASSERT_TRUE(inicio->TmrIniciaComunicacao().Enabled());
  EXPECT_TRUE(abertos.isEmpty());
  // Silence is cleared before the timer fires, so the reconnection that follows succeeds.
  sim->Cenario().falhas.silencio = false;
  Avanca(1990);
  EXPECT_EQ(navegador.SessaoAberta(), antes);  // not before its two seconds
  Avanca(10);
  EXPECT_FALSE(inicio->TmrIniciaComunicacao().Enabled());
  // The old session is gone; a new connection carries the recent system to its diagnosis.
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_NE(navegador.SessaoAberta(), nullptr);
  EXPECT_EQ(abertos, QStringList({"06 01 10 0E 07 01"}));
  EXPECT_EQ(Sel().SistemaID, 101);
  EXPECT_EQ(Sel().AnoDe, "08");
  EXPECT_EQ(Sel().AnoAte, "12");
}

// Closing a V4-script diagnosis arms TmrFinalizaDiagnosticoNovo. The session survives 190 ms and
// is gone at 200 ms, and the scanner reminder stays shown throughout.
TEST_F(InicioDiag, ClosingADiagnosisOfAV4ScriptReleasesTheUsbSessionAfter200ms) {
  sim->Cenario().dispositivo.servicePack = 90;
  inicio->DiagnosticoGenerico();  // system 700: the V4-script flag is set
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty(); }));
  aoFechar();
  EXPECT_TRUE(Mensagem("NaoEsquecaScanner"));
  ASSERT_TRUE(inicio->TmrFinalizaDiagnosticoNovo().Enabled());
  Avanca(190);
  EXPECT_NE(navegador.SessaoAberta(), nullptr);
  Avanca(10);
  EXPECT_EQ(navegador.SessaoAberta(), nullptr);  // a USB link: the session is released
  EXPECT_TRUE(Mensagem("NaoEsquecaScanner"));
  EXPECT_FALSE(TDialogos::StatusVisivel());
  EXPECT_EQ(Relogio().TimersLigados(), 0);
}

// Three cases run in order on the same session: no package, a package matching the device, and a
// device app that differs. `empacota` writes a zip holding 00700.app, signs a copy of it as a
// release, and installs the package signature and the signed manifest into the files folder.
TEST_F(InicioDiag, System700OnAVexlinV3IsCheckedAgainstThePackagedApplication) {
  sim->Cenario().identidade.tipoModelo = static_cast<int>(TType_Equipamento::VexlinV3);
  sim->Cenario().dispositivo.servicePack = 90;
  const QString zip = Pastas::Zips() + "00700_app.zip";
  const QString app = Pastas::Zips() + "00700.app";
  // An ASSERT inside this lambda returns only from the lambda, so a failed step here does not stop
  // the rest of the test by itself.
  auto empacota = [&](const std::string& conteudo) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    // With freep 0 libzip neither copies nor frees the buffer, so `conteudo` must stay alive until
    // zip_close reads it, which it does because zip_close is called inside the same lambda.
    zip_source_t* f = zip_source_buffer(z, conteudo.data(), conteudo.size(), 0);
    ASSERT_GE(zip_file_add(z, "00700.app", f, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
    // As a start leaves it: the package, its signature and the manifest of a
    // release the maker signed.
    QTemporaryDir rel;
    QDir().mkpath(rel.path() + "/files/v3");
    ASSERT_TRUE(QFile::copy(zip, rel.path() + "/files/v3/00700_app.zip"));
    test::AssinaReleaseServida(rel.path());
    // The old signature is removed first because QFile::copy does not overwrite an existing file;
    // the loop removes the manifest files for the same reason.
    QFile::remove(zip + ".sig");
    ASSERT_TRUE(QFile::copy(rel.path() + "/files/v3/00700_app.zip.sig", zip + ".sig"));
    for (const QString n : {QString(kManifesto), QString(kManifesto) + ".sig"}) {
      QFile::remove(Pastas::Files() + n);
      ASSERT_TRUE(QFile::copy(rel.path() + "/files/" + n, Pastas::Files() + n));
    }
  };
  // No package: nothing to compare with.
  inicio->DiagnosticoGenerico();
  ASSERT_TRUE(Ate([&] { return TDialogos::MensagemVisivel(); }));
  EXPECT_TRUE(Mensagem("FlxNaoEncontrado"));
  EXPECT_EQ(inicio->NomeFlx(), "00700.app");
  EXPECT_TRUE(abertos.isEmpty());
  // Dismissing the message matters because the next wait ends on MensagemVisivel, and a message
  // still shown would end it at once.
  TDialogos::PressionaOk();
  // The package's application equals the device's; a stale one in the folder is not used.
  const std::string v2 = "aplicacao OBD versao 2";
  empacota(v2);
  // A stale extracted app is placed in the Zips folder; after the check it must be gone, and the
  // app inside the package is compared instead.
  WriteAll(app, "aplicacao velha");
  sim->Dispositivo().GravaArquivo("00700.app", QByteArray::fromStdString(v2));
  inicio->DiagnosticoGenerico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  EXPECT_EQ(abertos.size(), 1);
  EXPECT_FALSE(QFile::exists(app));
  // A different application on the device: only the maker's tool updates a V3; OK goes on.
  sim->Dispositivo().GravaArquivo("00700.app", "aplicacao OBD versao 1");
  inicio->DiagnosticoGenerico();
  ASSERT_TRUE(Ate([&] { return TDialogos::MensagemVisivel(); }));
  EXPECT_TRUE(Mensagem("AtualizacaoSomenteIDE"));
  EXPECT_EQ(abertos.size(), 1);
  TDialogos::PressionaOk();
  EXPECT_EQ(abertos.size(), 2);
  EXPECT_EQ(Recebidos(0xB0), 0);  // nothing was written to the device
}

// Three calls: when logged in, the account opens at once without a session. When not logged in,
// the device is connected first and the account opens once that is done. With a session already
// open, the account opens at once.
TEST_F(InicioDiag, TheBrevantaEntryConnectsFirstOnlyWhenTheSerialNumberIsNeeded) {
  auto aberturas = [&] { return navegador.Pedidos.count("AbreBrevanta"); };
  navegador.Logada = true;
  // Logged in: the account is opened at once, no device needed.
  inicio->Brevanta();
  EXPECT_EQ(aberturas(), 1);
  EXPECT_EQ(navegador.SessaoAberta(), nullptr);
  // No account: the login looks the device up, so the device is connected first.
  navegador.Logada = false;
  inicio->Brevanta();
  EXPECT_EQ(aberturas(), 1);
  EXPECT_EQ(inicio->Origem(), TOrigemConexao::ocBrevanta);
  ASSERT_TRUE(Ate([&] { return aberturas() == 2; })) << TClassTovraConexao::GetInstance().LastError().toStdString();
  EXPECT_NE(navegador.SessaoAberta(), nullptr);
  EXPECT_TRUE(paginas.contains("inicio"));
  // Connected already: at once.
  inicio->Brevanta();
  EXPECT_EQ(aberturas(), 3);
}

// The diagnosis start with a Brevanta account logged in on the stand-in server.
class InicioDiagBrevanta : public InicioDiag {
 protected:
  // Starts the dev server with Inicia(0) over an in-memory database, points the services at its
  // base URL, creates the demo workshop and logs into it. The keep-connected flag is set to true
  // so the refusal test can see it cleared.
  void SetUp() override {
    InicioDiag::SetUp();
    FRaiz = std::make_unique<QTemporaryDir>();
    FServidor = std::make_unique<devserver::TDevServer>(FRaiz->path(), ":memory:");
    ASSERT_TRUE(FServidor->Inicia(0));
    TServicos::Define(TClassServicosConfig::DoServidorLocal(FServidor->UrlBase()));
    EsqueceVerificacaoInternet();
    BrevantaController().Limpa();
    navegador.Conta = &BrevantaController();
    FServidor->CriaOficinaDemo();
    ASSERT_TRUE(BrevantaController().FazLogin(devserver::kEmailOficinaDemo, ParaBase64(devserver::kSenhaOficinaDemo)));
    ASSERT_NE(BrevantaController().Scanners(), nullptr);
    EscreveConfBoolean("BREVANTA", "MANTER_CONECTADO", true);
  }
  // The account is cleared and the server stopped before the base TearDown, the reverse of SetUp's
  // order.
  void TearDown() override {
    BrevantaController().Limpa();
    FServidor->Para();
    EsqueceVerificacaoInternet();
    InicioDiag::TearDown();
  }
  std::unique_ptr<QTemporaryDir> FRaiz;
  std::unique_ptr<devserver::TDevServer> FServidor;
};

TEST_F(InicioDiagBrevanta, ADeviceOfTheWorkshopGoesOnToTheDiagnosis) {
  // The simulated device's serial number is the demo workshop's device.
  ASSERT_EQ(devserver::kNrSerieDemo, 5000001);
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  EXPECT_EQ(abertos.size(), 1);
  EXPECT_TRUE(BrevantaController().Logado());
}

TEST_F(InicioDiagBrevanta, ADeviceOutsideTheWorkshopsListLogsOutAndStops) {
  sim->Cenario().identidade.numeroSerie = "VX5-000777";
  Sistema(1001, 101);
  inicio->ExecutarDiagnostico();
  ASSERT_TRUE(Ate([&] { return !abertos.isEmpty() || TDialogos::MensagemVisivel(); }));
  EXPECT_TRUE(Mensagem("EquipForaListaBrevanta"));
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_FALSE(BrevantaController().Logado());
  EXPECT_EQ(BrevantaController().Scanners(), nullptr);
  // The default passed here is true, so reading false shows the flag was written false, not merely
  // removed.
  EXPECT_FALSE(LeConfBoolean("BREVANTA", "MANTER_CONECTADO", true));
  EXPECT_EQ(Recebidos(0x74), 0);  // no device check after the refusal
}

}  // namespace
