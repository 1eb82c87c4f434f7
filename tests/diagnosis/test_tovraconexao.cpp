// The connection manager against the in-process simulator: the serial loopback in
// place of the serial port and the simulated Bluetooth adapter, whose waits run on
// a test clock. Every attempt must end in exactly one result.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "device/bluetooth.h"
#include "device/serial.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "sim/bluetooth_sim.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// Builds the QString from UTF-8 bytes, so expected texts with accents compare exactly against the
// texts the manager and the dialogs produce.
QString U(const char* s) { return QString::fromUtf8(s); }

// The device list a screen would show: records what it offers and when it closes.
class ListaTeste : public IListaDispositivosBT {
 public:
  // Holds references into the fixture's fields, so every list the factory makes writes into the
  // same listaMostrada and listasFechadas; a list must not outlive the fixture.
  ListaTeste(QStringList& mostradas, int& fechadas) : FMostradas(mostradas), FFechadas(fechadas) {}
  // Only keeps the joined names; nothing is recorded until Mostra. For devices BT-00001 and
  // BT-00002 the kept text is "BT-00001,BT-00002".
  void ListarPortas(const QList<TClass_BTVexlin>& l) override {
    QStringList n;
    for (const auto& d : l) n << d.Name;
    FNomes = n.join(",");
  }
  // Appends the names from the latest ListarPortas, so the tests count how many times the list was
  // shown and what it offered each time.
  void Mostra() override { FMostradas << FNomes; }
  void Fecha() override { ++FFechadas; }

 private:
  QStringList& FMostradas;
  int& FFechadas;
  QString FNomes;
};

class Conexao : public test::DocumentsFixture {
 protected:
  // The dialog state is reset and the recorder installed before the manager exists, so every
  // status and message of an attempt reaches dialogos.eventos.
  void SetUp() override {
    DocumentsFixture::SetUp();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    TDebug::DefineAtivo(true);
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&dialogos);
    // One simulator for the whole test: every session the factory builds gets a loopback onto this
    // same object, so scenario changes such as falhas.silencio carry over to a recreated session.
    serial = std::make_shared<sim::TClassSimVexlin>();
    c = std::make_unique<TClassTovraConexao>();
    // Waits are recorded instead of slept, so a long wait costs nothing and a test can assert the
    // exact list of waits.
    c->AguardaMs = [this](int ms) { esperas << ms; };
    c->EventConnectionFinished = [this](bool v) { resultados << v; };
    // Each call counts a session and reads portas, btLigado and dispositivosBT at that moment, so
    // a test must set them before Conecta. The Bluetooth library's clock is agora and its wait
    // advances agora, so its timeouts pass in virtual time without real sleeping.
    c->DefineFabricaDiag([this](const QString& path) {
      ++sessoesCriadas;
      auto lb = std::make_unique<sim::TClassLoopbackSim>(*serial);
      lb->Portas = portas;
      auto s = std::make_unique<TClassDiagVexlin>(path, std::move(lb));
      auto backend = std::make_unique<sim::TClassBluetoothSim>();
      // Raw pointer into the backend now owned by the library inside the session; it is valid only
      // while that session lives and is overwritten by each new session.
      bt = backend.get();
      bt->Ligado = btLigado;
      for (const auto& d : dispositivosBT) bt->Adiciona(d);
      auto lib = std::make_unique<TClass_BluetoothLib>(std::move(backend));
      lib->Relogio = [this] { return agora; };
      lib->Espera = [this](int ms) { agora += ms; };
      s->Vexlin().Conexao().TrocaBluetooth(std::move(lib));
      return s;
    });
    // Keeps the events the manager hands to the list, so a test can reload, select or close as a
    // user on that screen would.
    c->DefineFabricaListaBT([this](const TEventosListaBT& ev) {
      eventosLista = ev;
      return MakeLista();
    });
  }
  void TearDown() override {
    // The manager goes first: its session holds a loopback built from *serial, which must still
    // exist while the session is destroyed.
    c.reset();
    serial.reset();
    // The presenter is unset before the reset, so no dialog raised during teardown reaches the
    // recorder after the fixture is gone.
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    DefineConfLocal(nullptr);
    TDebug::DefineAtivo(false);
    DocumentsFixture::TearDown();
  }
  std::unique_ptr<IListaDispositivosBT> MakeLista();

  // Each device gets its own simulator answering with serial "VX-000777" and the given model type;
  // the default 5 is one EquipamentoSuportado accepts, and the "SerialPort" service is what the
  // connection looks for.
  sim::TSimDispositivoBT Disp(const QString& nome, bool pareado, int tipoModelo = 5) {
    sim::TSimDispositivoBT d;
    d.Nome = nome;
    d.Servicos = {"SerialPort"};
    d.Pareado = pareado;
    sim::TSimCenario cen;
    cen.identidade.tipoModelo = tipoModelo;
    cen.identidade.numeroSerie = "VX-000777";
    d.Modelo = std::make_shared<sim::TClassSimVexlin>(cen);
    return d;
  }
  // Writes the remembered link in the equipment section; an omitted name writes an empty one,
  // clearing any earlier device name.
  void Lembra(const QString& tipo, const QString& porta, const QString& nome = {}) {
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, tipo);
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, porta);
    EscreveConfString(conf::kEquipamento, conf::kDeviceName, nome);
  }
  static QString Conf(const char* chave) { return LeConfString(conf::kEquipamento, chave); }

  // Runs the event loop until p holds (generous bound; the loopback needs no real time).
  template <typename P>
  bool Ate(P p, int ms = 5000) {
    return test::AteQue(
        p,
        [] {
          QCoreApplication::processEvents();
          QThread::msleep(1);
        },
        ms);
  }
  // The attempt's one result; later ones would show up during the extra loop.
  bool Resultado() {
    // Waits for the first result, then keeps the loop running for four timer intervals so that a
    // second, late result would land in resultados and fail the count; if the interval were 100 ms
    // the extra loop lasts 400 ms. Returns false when no result arrived at all.
    EXPECT_TRUE(Ate([this] { return !resultados.isEmpty(); })) << "no result";
    const int extra = c->IntervaloTimerMs() * 4;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < extra) QCoreApplication::processEvents();
    EXPECT_EQ(resultados.size(), 1) << "one attempt, one result";
    EXPECT_FALSE(c->EmTentativa());
    return !resultados.isEmpty() && resultados.first();
  }
  // Ends the discovery the manager started.
  void ConcluiDescoberta() {
    // The simulated discovery stays pending until a test ends it, so the test decides when the
    // device list arrives; the wait also covers the session being created asynchronously.
    ASSERT_TRUE(Ate([this] { return bt && bt->DescobertaPendente(); }));
    bt->ConcluiDescoberta();
  }
  bool MensagemCom(const QString& texto) const {
    // The expected text is whatever TextoMensagem yields for the given argument, so tests pass
    // message keys such as "TentarBluetooth".
    return TDialogos::MensagemVisivel() && TDialogos::MensagemAtual().FTexto == TDialogos::TextoMensagem(texto);
  }
  bool Escreveu(const QString& linha) const {
    // Debug lines carry a prefix ending in ": "; only what follows the first ": " is compared.
    for (const QString& l : TDebug::Linhas())
      if (l.mid(l.indexOf(": ") + 2) == linha) return true;
    return false;
  }
  void EsperaFalhaLimpa() {
    // A failed attempt must leave no remembered link or serial number and no session, neither on
    // the manager nor in the global DiagVexlin.
    for (const char* k : {conf::kTipoConexao, conf::kPortaUsb, conf::kDeviceName, conf::kNrSerie})
      EXPECT_EQ(Conf(k), "") << k;
    EXPECT_EQ(c->Diag(), nullptr);
    EXPECT_EQ(DiagVexlin(), nullptr);
  }

  test::TGravadorDialogos dialogos;
  std::shared_ptr<sim::TClassSimVexlin> serial;
  std::unique_ptr<TClassTovraConexao> c;
  // One port by default, so a plain Conecta finds the device over the serial loopback.
  QStringList portas{"/dev/ttyUSB0"};
  QList<sim::TSimDispositivoBT> dispositivosBT;
  bool btLigado = true;
  sim::TClassBluetoothSim* bt = nullptr;
  // Virtual milliseconds of the Bluetooth library, moved only by its Espera.
  qint64 agora = 0;
  QList<int> esperas;
  QList<bool> resultados;
  // Counts factory calls; a connection that reuses its session leaves it unchanged.
  int sessoesCriadas = 0;
  TEventosListaBT eventosLista;
  QStringList listaMostrada;  // names offered each time the list was filled, joined by ","
  int listasFechadas = 0;
};

std::unique_ptr<IListaDispositivosBT> Conexao::MakeLista() {
  // A new list per request, sharing the fixture's records, so listaMostrada accumulates across
  // every list shown in a test.
  return std::make_unique<ListaTeste>(listaMostrada, listasFechadas);
}

// ------------------------------------------------------------------ serial

TEST_F(Conexao, PortaLembradaConectaGravaConfiguracaoEInformacoes) {
  // The remembered port is the loopback's only port, so no search is needed.
  Lembra("USB", "/dev/ttyUSB0");
  c->Conecta();
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_EQ(c->LastError(), "");
  EXPECT_EQ(Conf(conf::kTipoConexao), "USB");
  EXPECT_EQ(Conf(conf::kPortaUsb), "/dev/ttyUSB0");
  EXPECT_EQ(Conf(conf::kNrSerie), "5000001");  // the digits of "VX5-000001"
  EXPECT_EQ(c->InfoEquipamento().NrSerie, 5000001u);
  ASSERT_NE(c->Diag(), nullptr);
  EXPECT_EQ(DiagVexlin(), c->Diag());
  EXPECT_TRUE(c->Diag()->Vexlin().Conectado());
#ifdef NDEBUG
  const QString compilacao = U("Compilação: Release");
#else
  const QString compilacao = U("Compilação: Debug");
#endif
  // The exact lines and their order are checked; only the build line depends on NDEBUG.
  EXPECT_EQ(TDebug::Info(),
            (QStringList{"NrSerie: 5000001", "SP: 3", "Firmware: " + c->InfoEquipamento().Firmware,
                         QString("Tovra: ") + TOVRA_VERSION_TEXT, "Tipo Equip: Quadrel2", U("Tipo Conexão: tcUSB"),
                         "SO: LINUX", compilacao, U("Rodando: Versão Produção")}));
  EXPECT_FALSE(c->InfoEquipamento().Firmware.isEmpty());
  // The recorder prefixes each status text with "status:".
  EXPECT_TRUE(dialogos.eventos.contains("status:" + TDialogos::TextoMensagem("LocalizandoEquipamento")));
  EXPECT_TRUE(dialogos.eventos.contains("status:" + TDialogos::TextoMensagem("VerificandoInfo")));
  EXPECT_FALSE(TDialogos::StatusVisivel());  // closed with the result
}

TEST_F(Conexao, ModoDeTesteApareceNasInformacoes) {
  // The homolog folder under Base is only seen after Pastas::Inicializa runs again, which switches
  // on test mode and changes the last information line.
  QDir().mkpath(Base() + "homolog");
  Pastas::Inicializa();
  ASSERT_TRUE(Pastas::ModoTeste());
  c->Conecta();
  ASSERT_TRUE(Resultado());
  ASSERT_FALSE(TDebug::Info().isEmpty());
  EXPECT_EQ(TDebug::Info().last(), U("Rodando: Em Homologação"));
}

// tovra --port P (--device vexlin): the run's port comes before the settings page's
// and the remembered one; a run that names no port searches them all, even when the
// settings chose a Bluetooth device.
TEST_F(Conexao, APortaDaExecucaoVemAntesDaEscolhidaEDaLembrada) {
  // Two ports, so the chosen one is distinguishable from the remembered /dev/ttyUSB0.
  portas = {"/dev/ttyUSB0", "/dev/ttyACM7"};
  Lembra("USB", "/dev/ttyUSB0");
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, "USB");
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoPorta, "/dev/ttyUSB0");
  TEscolhaAdaptador execucao;
  execucao.tipo = TTipoAdaptador::Vexlin;
  execucao.porta = "/dev/ttyACM7";
  // The run's choice is captured by value; the manager asks for it during Conecta.
  c->EscolhaDaExecucao = [execucao] { return std::optional<TEscolhaAdaptador>(execucao); };
  c->Conecta();
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_EQ(Conf(conf::kPortaUsb), "/dev/ttyACM7");
  EXPECT_EQ(c->Diag()->Vexlin().PortaConectada(), "/dev/ttyACM7");
}

TEST_F(Conexao, UmaExecucaoParaOElm327NaoLevaOVexlinAPortaDoAdaptador) {
  portas = {"/dev/ttyUSB0", "/dev/ttyACM7"};
  Lembra("USB", "/dev/ttyUSB0");
  TEscolhaAdaptador execucao;
  // The run names the Elm327 adapter, so its port is ignored for the Vexlin and the remembered
  // /dev/ttyUSB0 is used.
  execucao.tipo = TTipoAdaptador::Elm327;
  execucao.porta = "/dev/ttyACM7";
  c->EscolhaDaExecucao = [execucao] { return std::optional<TEscolhaAdaptador>(execucao); };
  c->Conecta();
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_EQ(c->Diag()->Vexlin().PortaConectada(), "/dev/ttyUSB0");
}

TEST_F(Conexao, UmaExecucaoSemPortaProcuraNasSeriaisEmVezDoBluetoothEscolhido) {
  dispositivosBT = {Disp("BT-escolhido", true)};
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, "BLUETOOTH");
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth, "BT-escolhido");
  // A choice with no port: the serial ports are searched despite the Bluetooth device in the
  // settings, and the default /dev/ttyUSB0 answers.
  c->EscolhaDaExecucao = [] { return std::optional<TEscolhaAdaptador>(TEscolhaAdaptador{}); };
  c->Conecta();
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_EQ(Conf(conf::kTipoConexao), "USB");
  EXPECT_EQ(Conf(conf::kPortaUsb), "/dev/ttyUSB0");
}

TEST_F(Conexao, PortaLembradaSumiuProcuraNasOutras) {
  Lembra("USB", "/dev/ttyUSB0");
  // Set after Lembra but before Conecta; the factory reads portas when the session is built, so
  // only /dev/ttyACM3 exists.
  portas = {"/dev/ttyACM3"};
  c->Conecta();
  ASSERT_TRUE(Resultado());
  EXPECT_EQ(Conf(conf::kPortaUsb), "/dev/ttyACM3");
}

TEST_F(Conexao, NadaLembradoProcuraEmTodasAsPortas) {
  c->Conecta();
  ASSERT_TRUE(Resultado());
  EXPECT_EQ(Conf(conf::kTipoConexao), "USB");
  // No session existed before this first attempt, which the manager logs.
  EXPECT_TRUE(Escreveu("gDiag nulo"));
}

TEST_F(Conexao, JaConectadoRespondeSemProcurarNemTocarConfiguracao) {
  c->Conecta();
  ASSERT_TRUE(Resultado());
  resultados.clear();
  // A marker written after the first connection; it surviving shows the second Conecta rewrote no
  // setting.
  EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "marca");
  // Only frames sent after this count are inspected below.
  const int frames = serial->FramesRecebidos.size();
  c->Conecta();
  ASSERT_TRUE(Resultado());
  EXPECT_EQ(sessoesCriadas, 1);
  EXPECT_EQ(Conf(conf::kPortaUsb), "marca");
  EXPECT_TRUE(Escreveu(U("Equipamento já conectado")));
  QStringList ops;
  // The byte at index 1 of each frame is taken as the operation, as hex text.
  for (int i = frames; i < serial->FramesRecebidos.size(); ++i) ops << FromBytes(serial->FramesRecebidos[i].mid(1, 1));
  EXPECT_EQ(ops, (QStringList{"80", "74"}));  // the probe and the reset only
}

TEST_F(Conexao, ConectadoQueNaoRespondeRecriaASessao) {
  c->Conecta();
  ASSERT_TRUE(Resultado());
  resultados.clear();
  // The probe of the existing session goes unanswered, forcing a new session.
  serial->Cenario().falhas.silencio = true;  // the probe goes unanswered
  // The new session talks to the same simulator: it answers again once the old session is gone.
  c->AguardaMs = [this](int ms) {
    esperas << ms;
    serial->Cenario().falhas.silencio = false;
  };
  c->Conecta();
  ASSERT_TRUE(Resultado());
  // Exactly one wait, of 6000 ms, before reconnecting.
  EXPECT_EQ(esperas, QList<int>{6000});
  EXPECT_EQ(sessoesCriadas, 2);
  EXPECT_TRUE(Escreveu(U("Equipamento não respondeu")));
  EXPECT_TRUE(dialogos.eventos.contains("status:Reconectando. Aguarde..."));
}

TEST_F(Conexao, SemPortaPerguntaBluetoothENaoCancela) {
  // No serial port at all, so the attempt asks whether to try Bluetooth.
  portas = {};
  c->Conecta();
  ASSERT_TRUE(Ate([this] { return MensagemCom("TentarBluetooth"); }));
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("Confirmacao"));
  EXPECT_EQ(TDialogos::MensagemAtual().FModo, TModoMensagem::mmOkCancel);
  TDialogos::PressionaCancel();
  EXPECT_FALSE(Resultado());
  EXPECT_EQ(c->LastError(), U("Conexão cancelada"));
  EsperaFalhaLimpa();
}

TEST_F(Conexao, NumeroDeSerieZeroFalhaEEsqueceOLink) {
  // A zero serial must fail even though a device name and serial were remembered; both must be
  // cleared afterwards.
  serial->Cenario().identidade.numeroSerie = "VX-000000";
  Lembra("USB", "/dev/ttyUSB0", "BT-antigo");
  EscreveConfString(conf::kEquipamento, conf::kNrSerie, "123");
  c->Conecta();
  EXPECT_FALSE(Resultado());
  EXPECT_EQ(c->LastError(), U("Não foi possível obter número de série do equipamento."));
  // The buffered log went to the dump named after the failure.
  const QStringList dumps = QDir(Pastas::Logs()).entryList({"*_SalvaInfoConfLocal_NrSerie.dbg"});
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(ReadAll(Pastas::Logs() + dumps[0]).contains("NrSerie Zerado"));
  EsperaFalhaLimpa();
}

TEST_F(Conexao, ModeloIncompativelMostraODialogoEFalha) {
  // Types 3 and 6 are outside the supported set checked in ConexaoModelos; each round clears
  // resultados so Resultado counts only that round.
  for (int tipo : {3, 6}) {
    SCOPED_TRACE(tipo);
    resultados.clear();
    serial->Cenario().identidade.tipoModelo = tipo;
    c->Conecta();
    ASSERT_TRUE(Ate([this] { return MensagemCom("TipoIncompativel"); }));
    EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem("ScannerIncompativel"));
    EXPECT_TRUE(resultados.isEmpty());  // the answer ends the attempt
    TDialogos::PressionaOk();
    EXPECT_FALSE(Resultado());
    EsperaFalhaLimpa();
  }
}

TEST(ConexaoModelos, Suportados) {
  // Scanning from -1 to 13 covers both sides of every boundary of the supported set.
  const QList<int> sim{4, 5, 7, 8, 9, 10, 11};
  for (int t = -1; t <= 13; ++t) EXPECT_EQ(EquipamentoSuportado(t), sim.contains(t)) << t;
}

TEST_F(Conexao, TipoDeConexaoDesconhecidoTerminaComFalha) {
  // "SERIAL" is not a type the manager knows, and the attempt ends with a failure.
  Lembra("SERIAL", "/dev/ttyUSB0");
  c->Conecta();
  EXPECT_FALSE(Resultado());
  EsperaFalhaLimpa();
}

// ------------------------------------------------------------------ Bluetooth

TEST_F(Conexao, BluetoothLembradoConectaSemMostrarALista) {
  // Both devices are paired and the remembered one is present, so no list is shown; the log's
  // index 1 is its position in the discovered list.
  dispositivosBT = {Disp("BT-00001", true), Disp("BT-00002", true)};
  Lembra("BLUETOOTH", "", "BT-00002");
  c->Conecta();
  ConcluiDescoberta();
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_TRUE(listaMostrada.isEmpty());
  EXPECT_EQ(Conf(conf::kDeviceName), "BT-00002");
  EXPECT_EQ(Conf(conf::kTipoConexao), "BLUETOOTH");
  // The digits of "VX-000777", read as a number.
  EXPECT_EQ(Conf(conf::kNrSerie), "777");
  EXPECT_TRUE(TDebug::Info().contains(U("Tipo Conexão: tcBluetooth")));
  EXPECT_TRUE(Escreveu(U("Tentanto conexão com últ testado: BT-00002")));
  EXPECT_TRUE(Escreveu("Encontrou dispositivo. Indice: 1"));
  EXPECT_TRUE(dialogos.eventos.contains(U("status:Tentando conexão com : BT-00002")));
}

TEST_F(Conexao, BluetoothUnicoDispositivoConectaDireto) {
  dispositivosBT = {Disp("BT-00009", true)};
  // The remembered name is absent, but a single discovered device is taken without a list.
  Lembra("BLUETOOTH", "", "BT-outro");
  c->Conecta();
  ConcluiDescoberta();
  ASSERT_TRUE(Resultado());
  EXPECT_TRUE(listaMostrada.isEmpty());
  EXPECT_EQ(Conf(conf::kDeviceName), "BT-00009");
}

TEST_F(Conexao, DescobertaEEscolhaNaLista) {
  portas = {};
  // BT-00002 is not paired, so choosing it must request pairing first.
  dispositivosBT = {Disp("BT-00001", true), Disp("BT-00002", false)};
  c->Conecta();
  ASSERT_TRUE(Ate([this] { return MensagemCom("TentarBluetooth"); }));
  TDialogos::PressionaOk();
  ConcluiDescoberta();
  ASSERT_TRUE(Ate([this] { return !listaMostrada.isEmpty(); }));
  EXPECT_EQ(listaMostrada, QStringList{"BT-00001,BT-00002"});
  // Reload: a new discovery fills the same list again.
  eventosLista.FEventReload();
  ConcluiDescoberta();
  ASSERT_TRUE(Ate([this] { return listaMostrada.size() == 2; }));
  eventosLista.FEventSelected("BT-00002");  // not paired yet: pairs, then connects
  EXPECT_EQ(listasFechadas, 1);
  EXPECT_TRUE(resultados.isEmpty());  // the connect runs after the list's handler returned
  ASSERT_TRUE(Resultado()) << c->LastError().toStdString();
  EXPECT_EQ(c->DeviceSelected(), "BT-00002");
  EXPECT_EQ(Conf(conf::kDeviceName), "BT-00002");
  // The selection produced exactly one pairing request.
  EXPECT_EQ(bt->PedidosPareamento, 1);
}

TEST_F(Conexao, PareamentoQueNaoTerminaFalha) {
  // A refused pairing and an unanswered one must each end the attempt with its own error text.
  const struct {
    sim::TSimPareamento pareamento;
    const char* erro;
  } casos[] = {
      {sim::TSimPareamento::Recusa, "Ex - Ao conectar BT: O pareamento com o device BT-00005 foi recusado."},
      {sim::TSimPareamento::SemResposta, "Ex - Ao conectar BT: O pareamento com o device BT-00005 não foi concluído"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.erro);
    resultados.clear();
    auto d = Disp("BT-00005", false);
    d.Pareamento = k.pareamento;
    // Two unpaired devices and no remembered name force the list; mostradas counts lists from
    // earlier rounds because listaMostrada accumulates.
    dispositivosBT = {d, Disp("BT-00006", false)};
    Lembra("BLUETOOTH", "", "");
    const int mostradas = listaMostrada.size();
    c->Conecta();
    ConcluiDescoberta();
    ASSERT_TRUE(Ate([&] { return listaMostrada.size() == mostradas + 1; }));
    eventosLista.FEventSelected("BT-00005");
    EXPECT_FALSE(Resultado());
    EXPECT_TRUE(c->LastError().startsWith(U(k.erro))) << c->LastError().toStdString();
    EsperaFalhaLimpa();
  }
}

TEST_F(Conexao, FecharAListaCancela) {
  dispositivosBT = {Disp("BT-00001", true), Disp("BT-00002", true)};
  Lembra("BLUETOOTH", "", "");
  c->Conecta();
  ConcluiDescoberta();
  ASSERT_TRUE(Ate([this] { return !listaMostrada.isEmpty(); }));
  // Closing the list, as the user would, must end the attempt as a cancellation.
  eventosLista.FEventClose();
  EXPECT_FALSE(Resultado());
  EXPECT_EQ(c->LastError(), U("Operação cancelada"));
  EsperaFalhaLimpa();
}

TEST_F(Conexao, ConectarSemErroESemLinkFalhaUmaVez) {
  // The service read fails: the link returns quietly without a socket.
  auto d = Disp("BT-00003", true);
  // The device is paired and remembered, so the failure comes only from the service read.
  d.FalhaLeituraServicos = true;
  dispositivosBT = {d};
  Lembra("BLUETOOTH", "", "BT-00003");
  c->Conecta();
  ConcluiDescoberta();
  EXPECT_FALSE(Resultado());
  EXPECT_TRUE(c->LastError().startsWith("Ex - Ao conectar BT:")) << c->LastError().toStdString();
  EsperaFalhaLimpa();
}

TEST_F(Conexao, FalhasDoBluetoothAntesDaConexao) {
  struct Caso {
    const char* nome;
    bool ligado;
    QList<sim::TSimDispositivoBT> disps;
    const char* titulo;
    const char* texto;
  };
  // Adapter off: no discovery starts, so ConcluiDescoberta runs only when it is on. Adapter on but
  // nothing found: the "NenhumDispositivo" message.
  const QList<Caso> casos{{"desligado", false, {}, "BTDesligado",
                           "O Bluetooth deste computador está desligado ou não foi encontrado. Ligue-o nas "
                           "configurações do sistema (ou execute rfkill unblock bluetooth); sem adaptador "
                           "Bluetooth, ligue o equipamento pelo cabo USB."},
                          {"nenhum", true, {}, "Atencao", "NenhumDispositivo"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    resultados.clear();
    btLigado = k.ligado;
    dispositivosBT = k.disps;
    Lembra("BLUETOOTH", "", "BT-00001");
    c->Conecta();
    if (k.ligado) ConcluiDescoberta();
    ASSERT_TRUE(Ate([&] { return MensagemCom(U(k.texto)); }));
    EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, TDialogos::TituloMensagem(k.titulo));
    TDialogos::PressionaOk();
    EXPECT_FALSE(Resultado());
    EsperaFalhaLimpa();
  }
}

// A serial port the system refuses to open (EACCES): what fixes it is said, the
// attempt ends once, nothing stays open, no Bluetooth question follows.
class PortaRecusada : public TClass_USB {
 public:
  int aberturas = 0;
  QStringList PortasDoSistema() override { return {"/dev/ttyUSB7"}; }
  // Reports a permission error without opening the port.
  QSerialPort::SerialPortError AbreNoSistema(QSerialPort&) override {
    ++aberturas;
    return QSerialPort::PermissionError;
  }
};

TEST_F(Conexao, UmaPortaSemPermissaoDizOGrupoEOComandoETerminaUmaVez) {
  struct Caso {
    const char* nome;
    const char* tipo;
    const char* porta;
  };
  // A remembered port and an empty memory must both reach the same message, with one result and no
  // Bluetooth question.
  for (const Caso& k : {Caso{"lembrada", "USB", "/dev/ttyUSB7"}, Caso{"nada lembrado", "", ""}}) {
    SCOPED_TRACE(k.nome);
    resultados.clear();
    PortaRecusada* link = nullptr;
    // This factory builds sessions without the simulated Bluetooth library and does not count
    // sessions; link points into the last session built and is valid only while it lives.
    c->DefineFabricaDiag([&link](const QString& path) {
      auto l = std::make_unique<PortaRecusada>();
      link = l.get();
      return std::make_unique<TClassDiagVexlin>(path, std::move(l));
    });
    Lembra(k.tipo, k.porta);
    c->Conecta();
    ASSERT_TRUE(Ate([] { return TDialogos::MensagemVisivel(); })) << dialogos.eventos.join("\n").toStdString();
    const TMensagemDialogo m = TDialogos::MensagemAtual();
    EXPECT_EQ(m.FModo, TModoMensagem::mmOk);
    // The message must name the port, the group, the command to join it and the need to log out.
    for (const char* parte : {"/dev/ttyUSB7", "dialout", "sudo usermod -aG dialout $USER", "saia da sessão"})
      EXPECT_TRUE(m.FTexto.contains(U(parte))) << parte << " in " << m.FTexto.toStdString();
    ASSERT_NE(link, nullptr);
    EXPECT_GE(link->aberturas, 1);
    EXPECT_FALSE(link->Conectado());
    EXPECT_TRUE(resultados.isEmpty());  // the attempt waits for the user
    TDialogos::PressionaOk();
    EXPECT_FALSE(Resultado());
    // The failure's error is the message the user saw.
    EXPECT_EQ(c->LastError(), m.FTexto);
    EXPECT_FALSE(MensagemCom("TentarBluetooth"));
    EsperaFalhaLimpa();
  }
}

TEST_F(Conexao, PerdaDeComunicacaoDuranteATentativaFalhaUmaVez) {
  c->Conecta();
  ASSERT_TRUE(Resultado());
  resultados.clear();
  // A loss reported outside an attempt is the screens' business.
  c->Diag()->Vexlin().Event_PerdaComunicacao();
  QCoreApplication::processEvents();
  EXPECT_TRUE(resultados.isEmpty());
  // During an attempt it ends it, once, even when the device keeps failing.
  portas = {};
  Lembra("", "");
  c->DestroyDiag();
  c->Conecta();
  ASSERT_TRUE(Ate([this] { return MensagemCom("TentarBluetooth"); })) << dialogos.eventos.join("\n").toStdString() << resultados.size();
  ASSERT_TRUE(resultados.isEmpty()) << dialogos.eventos.join("\n").toStdString();
  // Two losses in a row still give a single failed result.
  c->Diag()->Vexlin().Event_PerdaComunicacao();
  c->Diag()->Vexlin().Event_PerdaComunicacao();
  EXPECT_FALSE(Resultado());
  EXPECT_EQ(c->LastError(), "Falha desconhecida");
}

}  // namespace
}  // namespace tovra
