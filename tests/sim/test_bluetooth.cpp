// The Bluetooth link and the device list over the simulated backend, whose RFCOMM
// sockets lead to the device simulator. The link's waits run on a test clock:
// each step wait advances it, so the 10 s connect wait and the pairing bound take
// no real time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <thread>

#include "common/debug.h"
#include "common/pastas.h"
#include "device/vexlin.h"
#include "sim/bluetooth_sim.h"
#include "sim/loopback.h"
#include "tests/support/testsupport.h"
#include "tests/support/acesso_vexlin.h"

using namespace tovra;
using namespace tovra::test;

namespace {

// UTF-8 literals are converted so that accented expected texts compare equal to the program's
// QString messages.
QString U(const char* s) { return QString::fromUtf8(s); }

// Each device gets its own TClassSimVexlin model, so a test can inspect the frames that device
// received. With visivel false, a paired device is left out of discovery results.
sim::TSimDispositivoBT Disp(const QString& nome, QStringList servicos, bool pareado, bool visivel = true) {
  sim::TSimDispositivoBT d;
  d.Nome = nome;
  d.Servicos = std::move(servicos);
  d.Pareado = pareado;
  d.Visivel = visivel;
  d.Modelo = std::make_shared<sim::TClassSimVexlin>();
  return d;
}

class BluetoothSim : public DocumentsFixture {
 protected:
  // Raw pointers are taken before ownership moves: bt from the backend and lib from the link. Both
  // stay valid for as long as vexlin owns the link. Relogio and Espera replace real time. Each
  // wait is recorded in esperas and advances agora, so a 500 ms step leaves a 500 in the list and
  // adds 500 to the clock.
  void SetUp() override {
    DocumentsFixture::SetUp();
    // Debug output is switched on so that Linhas has lines to read.
    TDebug::DefineAtivo(true);
    auto backend = std::make_unique<sim::TClassBluetoothSim>();
    bt = backend.get();
    auto link = std::make_unique<TClass_BluetoothLib>(std::move(backend));
    lib = link.get();
    lib->Relogio = [this] { return agora; };
    lib->Espera = [this](int ms) {
      esperas << ms;
      agora += ms;
    };
    FSerial = std::make_unique<sim::TClassSimVexlin>();
    // The serial side runs over a loopback to its own simulated device, and only the Bluetooth
    // link is swapped in afterwards.
    vexlin = std::make_unique<TClass_Vexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*FSerial));
    vexlin->Conexao().TrocaBluetooth(std::move(link));
    vexlin->Event_Conectado = [this] { ++conectados; };
    vexlin->Event_ListaLida = [this] { ++listas; };
    vexlin->Event_DebugStatus = [this](const QString& s) { status << s; };
  }
  void TearDown() override {
    // vexlin goes first because its loopback holds a reference to *FSerial.
    vexlin.reset();
    FSerial.reset();
    DocumentsFixture::TearDown();
  }

  // Discovery to its end: the device list as "name" or "name (Pareado)".
  QStringList Descobre() {
    // LocalizarBTVexlin only starts discovery. The list is filled when ConcluiDescoberta ends it.
    vexlin->LocalizarBTVexlin();
    bt->ConcluiDescoberta();
    QStringList r;
    for (const auto& d : vexlin->BTVexlinList()) r << d.Name + (d.Pareado ? " (Pareado)" : "");
    return r;
  }
  // The debug lines written since the last call.
  QStringList Linhas() {
    // FLidas counts the lines already returned. Each new line is cut after its first ": ", which
    // removes the prefix.
    const QStringList todas = TDebug::Linhas();
    QStringList r;
    for (int i = FLidas; i < todas.size(); ++i) r << todas[i].mid(todas[i].indexOf(": ") + 2);
    FLidas = todas.size();
    return r;
  }
  // The message of a thrown std::exception is returned, or "(none)" when f returns normally, so
  // success and each failure compare as plain strings.
  QString Excecao(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return TextoDe(e);
    }
    return "(none)";
  }

  sim::TClassBluetoothSim* bt = nullptr;
  TClass_BluetoothLib* lib = nullptr;
  std::unique_ptr<TClass_Vexlin> vexlin;
  // The test clock, in milliseconds, starts at zero and moves only through Espera.
  qint64 agora = 0;
  QList<int> esperas;
  int conectados = 0;
  int listas = 0;
  QStringList status;

 private:
  std::unique_ptr<sim::TClassSimVexlin> FSerial;
  int FLidas = 0;
};

// In these cases "SerialPort" and "RNI-SPP" match without regard to case but only as the whole
// name. "ScannerV4" is accepted inside a longer name. The spaced "Serial Port", an empty name and
// "Headset" are refused.
TEST(BluetoothRegras, ServicoCompativel) {
  const struct {
    const char* nome;
    bool ok;
  } casos[] = {{"SerialPort", true},     {"serialport", true},   {"Serial Port", false},
               {"RNI-SPP", true},        {"rni-spp", true},      {"RNI-SPP 2", false},
               {"ScannerV4 SPP", true},  {"MyScannerV4", true},  {"ScannerV3", false},
               {"", false},              {"Headset", false}};
  for (const auto& c : casos) EXPECT_EQ(ServicoCompativel(c.nome), c.ok) << c.nome;
}

// Only names starting with upper-case "BT-" at their very first character pass; a bare "BT-"
// passes too.
TEST(BluetoothRegras, PrefixoDaLista) {
  const struct {
    const char* nome;
    bool ok;
  } casos[] = {{"BT-12345", true}, {"BT-", true}, {"bt-12345", false}, {"Bt-1", false},
               {" BT-1", false},   {"XBT-1", false}, {"BT12345", false}};
  for (const auto& c : casos) EXPECT_EQ(NomeVexlinBT(c.nome), c.ok) << c.nome;
}

// Devices are added in the order 2, 1, 3, but the expected list puts the paired 1 and 3 first,
// then the discovered 2. Device 1 is both paired and discovered, yet it appears once. The
// unreachable but paired device 3 is still listed.
TEST_F(BluetoothSim, ListaPareadosPrimeiroCadaUmUmaVez) {
  bt->Adiciona(Disp("BT-00002", {"SerialPort"}, false));
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));              // paired and discovered
  bt->Adiciona(Disp("BT-00003", {"SerialPort"}, true, false));       // paired, out of reach
  bt->Adiciona(Disp("bt-00004", {"SerialPort"}, false));             // lower case: not offered
  bt->Adiciona(Disp("Fone", {"Headset"}, true));
  Linhas();
  vexlin->LocalizarBTVexlin();
  // The discovery window handed to the backend is 6000 ms.
  EXPECT_EQ(bt->UltimoTimeoutDescoberta(), 6000);
  EXPECT_EQ(listas, 0);  // the list arrives when the discovery ends
  EXPECT_TRUE(vexlin->BTVexlinList().isEmpty());
  // When no link is open, discovery logs these steps in this exact order, paired list first,
  // before discovery starts.
  EXPECT_EQ(Linhas(), (QStringList{"TClass_BluetoothLib.LocalizarDevices", "BT Ativo", "Desconectado",
                                   "Obtendo lista de devices pareados", "TClass_BluetoothLib.GetPairedList",
                                   "Iniciando Discovery"}));
  bt->ConcluiDescoberta();
  EXPECT_EQ(listas, 1);
  EXPECT_EQ(Linhas().first(), "TClass_BluetoothLib.OnGetDeviceList - Fim Discovery");
  QStringList lista;
  for (const auto& d : vexlin->BTVexlinList()) lista << d.Name + (d.Pareado ? " (Pareado)" : "");
  EXPECT_EQ(lista, (QStringList{"BT-00001 (Pareado)", "BT-00003 (Pareado)", "BT-00002"}));

  // A new discovery starts from an empty list; clearing empties it too.
  vexlin->LocalizarBTVexlin();
  // A new discovery empties the list at once, before any result arrives.
  EXPECT_TRUE(vexlin->BTVexlinList().isEmpty());
  bt->ConcluiDescoberta();
  EXPECT_EQ(vexlin->BTVexlinList().size(), 3);
  EXPECT_EQ(listas, 2);
  vexlin->LimpaListaDevices();
  EXPECT_TRUE(vexlin->BTVexlinList().isEmpty());
}

TEST_F(BluetoothSim, BluetoothDesligado) {
  bt->Ligado = false;
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  EXPECT_FALSE(vexlin->BTEnabled());
  Linhas();
  EXPECT_EQ(Excecao([&] { vexlin->LocalizarBTVexlin(); }),
            U("O Bluetooth do seu dispositivo não está ativo. Verifique!"));
  EXPECT_EQ(Linhas(), (QStringList{"TClass_BluetoothLib.LocalizarDevices", "BT inativo"}));
  // The off adapter is refused before any discovery is started.
  EXPECT_EQ(bt->Descobertas, 0);
}

TEST_F(BluetoothSim, PonteAPontaPareiaConectaESonda) {
  auto& d = bt->Adiciona(Disp("BT-12345", {"Audio Source", "ScannerV4 SPP"}, false));
  // Pairing completes on the third check. The two 500 ms waits below are the pauses between checks
  // one and two and between two and three.
  d.PassosAtePareado = 3;
  auto modelo = d.Modelo;
  ASSERT_EQ(Descobre(), QStringList{"BT-12345"});
  Linhas();
  status.clear();
  vexlin->Conectar("BT-12345", TTypeConexao::tcBluetooth);
  EXPECT_EQ(bt->PedidosPareamento, 1);
  EXPECT_EQ(esperas, (QList<int>{500, 500}));  // paired on the third look
  ASSERT_TRUE(vexlin->Conectado());
  EXPECT_EQ(conectados, 1);
  EXPECT_EQ(vexlin->TipoConexao(), TTypeConexao::tcBluetooth);
  EXPECT_EQ(vexlin->NomeConexao(), "BT-12345");
  // MacAddress holds the device name, while GetAddress gives the address the simulator assigned.
  EXPECT_EQ(Ligacao(*vexlin).MacAddress(), "BT-12345");
  EXPECT_EQ(lib->GetAddress(), bt->Dispositivo("BT-12345")->Endereco);
  EXPECT_TRUE(lib->Pareado("BT-12345"));  // the paired list was refreshed
  const QStringList linhas = Linhas();
  for (const QString& l : {U("Localizando disp: BT-12345"), U("Disp localizado: BT-12345"),
                           U("Disp não pareado: BT-12345"), U("Service Encontrado: ScannerV4 SPP"),
                           U("Criando Socket com: ScannerV4 SPP")})
    EXPECT_TRUE(linhas.contains(l)) << l.toStdString() << "\n" << linhas.join("\n").toStdString();
  // The status lines name the chosen service by its UUID. "Audio Source" is listed first but
  // skipped as incompatible.
  const QString uuid = sim::kUuidSerialPort;
  EXPECT_EQ(status, (QStringList{"Socket com service " + uuid + U(" criado com sucesso. Tentando conexão!"),
                                 "Socket com service " + uuid + " conectado com sucesso!"}));

  // The device greets with its ready frame and answers the probe over the socket.
  EXPECT_TRUE(vexlin->AguardaCC());
  // After connecting, the device sends its ready frame. The probe the link sends in reply and the
  // frame it confirms are checked on both sides of the socket.
  EXPECT_TRUE(vexlin->ConexaoAtiva());
  EXPECT_EQ(vexlin->FrameConfirmado(), "02 55 80 FF 29");
  ASSERT_EQ(modelo->FramesRecebidos.size(), 1);
  EXPECT_EQ(FromBytes(modelo->FramesRecebidos[0]), "01 80 FF 7F");
  EXPECT_TRUE(Linhas().contains("> 01 80 FF 7F"));

  // A device already paired connects without pairing.
  auto& p = bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Q_UNUSED(p);
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  // The count stays at one, so the paired device caused no new pairing request.
  EXPECT_EQ(bt->PedidosPareamento, 1);
  EXPECT_TRUE(vexlin->Conectado());
  EXPECT_TRUE(Linhas().contains("Disp pareado: BT-00001"));
  EXPECT_EQ(conectados, 2);
}

TEST_F(BluetoothSim, PareamentoRecusadoOuSemRespostaTerminaNoLimite) {
  auto& r = bt->Adiciona(Disp("BT-00001", {"SerialPort"}, false));
  r.Pareamento = sim::TSimPareamento::Recusa;
  auto& s = bt->Adiciona(Disp("BT-00002", {"SerialPort"}, false));
  s.Pareamento = sim::TSimPareamento::SemResposta;
  Descobre();

  EXPECT_EQ(Excecao([&] { vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth); }),
            U("O pareamento com o device BT-00001 foi recusado."));
  // A refusal ends at once, with no waits on the clock.
  EXPECT_TRUE(esperas.isEmpty());
  EXPECT_FALSE(vexlin->Conectado());
  EXPECT_FALSE(lib->Pareado("BT-00001"));

  // Nobody confirms the pairing: the wait ends at its bound (60 s by default).
  EXPECT_EQ(Excecao([&] { vexlin->Conectar("BT-00002", TTypeConexao::tcBluetooth); }),
            U("O pareamento com o device BT-00002 não foi concluído em 60 s. Confirme o pareamento e tente de novo."));
  // 120 steps of 500 ms make the 60000 ms on the clock.
  EXPECT_EQ(esperas.size(), 120);
  EXPECT_EQ(agora, 60000);
  EXPECT_TRUE(Linhas().contains("Pareamento sem resposta: BT-00002"));

  esperas.clear();
  // Lowering the bound to 3000 ms gives 3000 / 500 = 6 waits, and the message shows the bound in
  // seconds.
  lib->LimitePareamentoMs = 3000;
  EXPECT_EQ(Excecao([&] { lib->Parear("BT-00002"); }),
            U("O pareamento com o device BT-00002 não foi concluído em 3 s. Confirme o pareamento e tente de novo."));
  EXPECT_EQ(esperas.size(), 6);
  EXPECT_EQ(conectados, 0);

  // Parear looks the name up in the device list, so an unknown name gets this text and not the
  // pairing timeout.
  EXPECT_EQ(Excecao([&] { lib->Parear("BT-99999"); }), U("Dispositivo não encontrado na lista de devices."));
}

TEST_F(BluetoothSim, EsperaDaConexaoDezSegundosEmPassosDe500) {
  auto& d = bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  d.PassosAteConectar = -1;  // never comes up
  auto& e = bt->Adiciona(Disp("BT-00002", {"SerialPort"}, true));
  e.PassosAteConectar = 4;
  Descobre();
  Linhas();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);  // logged only, no error
  // A link that never comes up costs 20 waits of 500 ms, the 10 s bound. It ends without an
  // exception, leaving only a log line.
  EXPECT_EQ(esperas, QList<int>(20, 500));
  EXPECT_FALSE(vexlin->Conectado());
  EXPECT_EQ(conectados, 0);
  EXPECT_TRUE(Linhas().contains(U("Socket não conectado: SerialPort")));

  esperas.clear();
  vexlin->Conectar("BT-00002", TTypeConexao::tcBluetooth);
  // A device that comes up after four steps stops the wait at four.
  EXPECT_EQ(esperas, QList<int>(4, 500));
  EXPECT_TRUE(vexlin->Conectado());
  EXPECT_EQ(conectados, 1);
}

TEST_F(BluetoothSim, TextosDeFalhaDoConectar) {
  bt->Adiciona(Disp("BT-SEM", {}, true));
  bt->Adiciona(Disp("BT-INCOMPAT", {"Serial Port", "Headset"}, true));
  // FalhaLeituraServicos makes the service read fail. The case table expects that to end Conectar
  // with no exception.
  bt->Adiciona(Disp("BT-LEITURA", {"SerialPort"}, true)).FalhaLeituraServicos = true;
  bt->Adiciona(Disp("BT-SOCKET", {"SerialPort"}, true)).FalhaCriarSocket = true;
  bt->Adiciona(Disp("BT-VAZIA1", {"RNI-SPP"}, true)).LeiturasServicosVazias = 1;
  Descobre();
  const struct {
    const char* nome;
    QString texto;
  } casos[] = {
      {"BT-SEM", U("Nenhum serviço encontrado no device: BT-SEM")},
      {"BT-INCOMPAT", U("Nenhum serviço compatível encontrado no device: Headset")},
      {"BT-LEITURA", "(none)"},  // a failed service read ends the call silently
      {"BT-SOCKET", U("Falha ao criar client socket para o device BT-SOCKET\rHost is down")},
      {"BT-NADA", U("Dispositivo não encontrado: BT-NADA")},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Excecao([&] { vexlin->Conectar(c.nome, TTypeConexao::tcBluetooth); }), c.texto) << c.nome;
    EXPECT_FALSE(vexlin->Conectado()) << c.nome;
  }
  EXPECT_TRUE(Linhas().contains("Falha ao criar socket"));
  // Calling the link directly checks the paired list, so its text differs from the one Conectar
  // gives for the same unknown name.
  EXPECT_EQ(Excecao([&] { lib->Conectar("BT-NADA"); }), U("Dispositivo não encontrado na lista de pareados."));

  // An empty first answer is read a second time.
  const int antes = bt->LeiturasServicos;
  vexlin->Conectar("BT-VAZIA1", TTypeConexao::tcBluetooth);
  // An empty first read is followed by one more read. The counter rises by two, and the second
  // read finds RNI-SPP.
  EXPECT_EQ(bt->LeiturasServicos - antes, 2);
  EXPECT_TRUE(vexlin->Conectado());
  EXPECT_EQ(conectados, 1);
}

TEST_F(BluetoothSim, EnvioELeitura) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  // not connected
  EXPECT_EQ(Excecao([&] { lib->EnviaFrame("01 80 FF 7F"); }), U("Dispositivo não conectado"));
  QString erro;
  // With no link, reading returns false with a message instead of throwing as sending does.
  EXPECT_FALSE(lib->LerFrame(erro));
  EXPECT_EQ(erro, "Dispositivo desconectado");

  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->Conectado());
  auto modelo = bt->Dispositivo("BT-00001")->Modelo;
  Linhas();
  EXPECT_EQ(Excecao([&] { lib->EnviaFrame(""); }), "(none)");  // an empty frame only logs
  EXPECT_EQ(Linhas(), QStringList{"TClass_BluetoothLib.EnviaFrame - frame vazio"});
  EXPECT_TRUE(modelo->FramesRecebidos.isEmpty());

  QStringList recebidos;
  lib->Event_BytesRecebidos = [&](const HexaString& h) { recebidos << h; };
  // The byte event is cleared so that only the hex-string event records what arrives.
  lib->Event_BytesRecebidosBytes = nullptr;
  EXPECT_TRUE(lib->LerFrame(erro));  // the ready frame
  EXPECT_EQ(erro, "");
  EXPECT_EQ(recebidos, QStringList{"01 CC FF 33"});
  // When nothing is pending, the read returns false with an empty erro. That is how no data is
  // told apart from a failed read.
  EXPECT_FALSE(lib->LerFrame(erro));  // nothing more
  EXPECT_EQ(erro, "");
  bt->DefineFalhaLeitura(true);  // a failing read gives its text and no event
  EXPECT_FALSE(lib->LerFrame(erro));
  EXPECT_EQ(erro, "Connection reset by peer");
  EXPECT_EQ(recebidos.size(), 1);
  bt->DefineFalhaLeitura(false);

  // A send that fails drops the link.
  int desconectados = 0;
  // Interno reaches the inner object, whose disconnect event is not part of TClass_Vexlin's own
  // surface here.
  Interno(*vexlin).Event_Desconectado() = [&] { ++desconectados; };
  bt->DefineFalhaEnvio(true);
  Linhas();
  // The failed send logs its disconnect and closes the link. A later send through Conexao then
  // throws, and the disconnect event fires once.
  EXPECT_FALSE(Interno(*vexlin).EnviaComando("80", ""));
  EXPECT_TRUE(Linhas().contains("TClass_BluetoothLib.EnviaFrame 01 80 FF 7F - Desconectar"));
  EXPECT_EQ(Excecao([&] { vexlin->Conexao().EnviaFrame("01 80 FF 7F"); }), U("Não conectado"));
  EXPECT_FALSE(vexlin->Conectado());
  EXPECT_EQ(desconectados, 1);
}

TEST_F(BluetoothSim, FalhaEnviarDadosNoLink) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->Conectado());
  bt->DefineFalhaEnvio(true);
  // A direct send on the link throws its own text and also leaves the link closed.
  EXPECT_EQ(Excecao([&] { lib->EnviaFrame("01 80 FF 7F"); }), "Falha ao enviar dados");
  EXPECT_FALSE(lib->Conectado());
}

TEST_F(BluetoothSim, DispositivoFechaOLado) {
  sim::TSimCenario c;
  // The device closes its side when it receives command "74".
  c.falhas.fecharNoComando = "74";
  auto d = Disp("BT-00001", {"SerialPort"}, true);
  d.Modelo = std::make_shared<sim::TClassSimVexlin>(c);
  bt->Adiciona(d);
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->AguardaCC());
  int desconectados = 0;
  Interno(*vexlin).Event_Desconectado() = [&] { ++desconectados; };
  QString erro;
  // The wait ends with the link's "Não conectado" instead of waiting out the 8000 ms, and the
  // disconnect event fires.
  EXPECT_FALSE(vexlin->EnviaAguarda("74", "", "55 74", 8000, erro));
  EXPECT_EQ(erro, U("Não conectado"));
  EXPECT_EQ(desconectados, 1);
  EXPECT_FALSE(vexlin->Conectado());
}

TEST_F(BluetoothSim, DeviceIsOnlineEServico) {
  bt->Adiciona(Disp("BT-00001", {"Headset", "SerialPort", "RNI-SPP"}, true));
  bt->Adiciona(Disp("BT-00002", {"SerialPort"}, false));
  bt->Adiciona(Disp("BT-00003", {"SerialPort"}, true)).FalhaLeituraServicos = true;
  // Before any list is read there is no paired list.
  EXPECT_FALSE(Interno(*vexlin).DeviceIsOnline("BT-00001"));
  // With no paired list read yet, the check stops after its first status line.
  EXPECT_EQ(status, QStringList{"Verificando Online BT-00001"});
  lib->GetPairedList();
  // A USB link is opened first so the test can see DeviceIsOnline switch the connection type to
  // Bluetooth.
  vexlin->Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
  ASSERT_EQ(vexlin->TipoConexao(), TTypeConexao::tcUSB);
  status.clear();
  EXPECT_TRUE(Interno(*vexlin).DeviceIsOnline("BT-00001"));
  EXPECT_EQ(vexlin->TipoConexao(), TTypeConexao::tcBluetooth);
  // Services are listed until the first compatible one is found. "RNI-SPP", the third, is counted
  // but never printed.
  EXPECT_EQ(status, (QStringList{"Verificando Online BT-00001", "BT-00001 encontrado na pairedlist",
                                 "qtd services: 3", "Service 0 : Headset", "Service 1 : SerialPort"}));
  EXPECT_FALSE(Interno(*vexlin).DeviceIsOnline("BT-00002"));  // not paired
  EXPECT_FALSE(Interno(*vexlin).DeviceIsOnline("BT-00003"));  // the service read fails
  // The service returned is the first compatible one, with the SerialPort UUID. Unpaired devices
  // and failed reads give an empty service.
  const TBluetoothServico s = lib->GetServiceByDeviceName("BT-00001");
  EXPECT_EQ(s.Nome, "SerialPort");
  EXPECT_EQ(s.Uuid, sim::kUuidSerialPort);
  EXPECT_TRUE(lib->GetServiceByDeviceName("BT-00002").Vazio());
  EXPECT_TRUE(lib->GetServiceByDeviceName("BT-00003").Vazio());
}

TEST_F(BluetoothSim, DescobertaDesconectaOLink) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->Conectado());
  Linhas();
  vexlin->LocalizarBTVexlin();
  const QStringList l = Linhas();
  // A discovery that starts with a link open closes the link first. The "Desconectado" status
  // line, seen when no link was open, does not appear.
  EXPECT_TRUE(l.contains("TClass_BluetoothLib.LocalizarDevices - Desconectar"));
  EXPECT_TRUE(l.contains("TClass_BluetoothLib.Desconectar"));
  EXPECT_FALSE(l.contains("Desconectado"));
  EXPECT_FALSE(vexlin->Conectado());
}

TEST_F(BluetoothSim, DescobertaSerialDesligaOBluetooth) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->Conectado());
  // No serial port is listed: the search answers false at once, the Bluetooth link is closed.
  EXPECT_FALSE(vexlin->LocalizarVexlinEmTodasPortasUSB());
  EXPECT_FALSE(lib->Conectado());
  // The closed link fires no new connect, so the count stays at one.
  EXPECT_EQ(conectados, 1);
}

TEST_F(BluetoothSim, LeituraDeOutraThreadCorreNaPrincipal) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  ASSERT_TRUE(vexlin->Conectado());
  QThread* principal = QThread::currentThread();
  bool naPrincipal = false;
  QString recebido;
  lib->Event_BytesRecebidosBytes = [&](const QByteArray& b) {
    naPrincipal = QThread::currentThread() == principal;
    recebido = FromBytes(b);
  };
  std::atomic<bool> fim = false;
  bool ok = false;
  QString erro;
  std::thread leitor([&] {
    // LerFrame runs on a worker thread but delivers its event on the main thread. The main loop
    // must therefore keep processing events, or the read cannot finish.
    ok = lib->LerFrame(erro);
    fim = true;
  });
  QElapsedTimer t;
  t.start();
  while (!fim && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(fim) << "the read did not come back within 10 s";
  while (!fim) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);  // never leave it blocked
  // The join comes only after fim is set, so it cannot wait on a read that still needs the main
  // loop.
  leitor.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(recebido, "01 CC FF 33");
  EXPECT_TRUE(naPrincipal);
}

TEST_F(BluetoothSim, DestroyDesconecta) {
  bt->Adiciona(Disp("BT-00001", {"SerialPort"}, true));
  Descobre();
  vexlin->Conectar("BT-00001", TTypeConexao::tcBluetooth);
  auto modelo = bt->Dispositivo("BT-00001")->Modelo;
  Linhas();
  // Destroying vexlin disconnects on the way out, and the closing frame is the last one the device
  // receives.
  vexlin.reset();
  const QStringList l = Linhas();
  EXPECT_TRUE(l.contains("TClass_BluetoothLib.Destroy - Desconectar"));
  // The device got the closing hard reset over the socket.
  ASSERT_FALSE(modelo->FramesRecebidos.isEmpty());
  EXPECT_EQ(FromBytes(modelo->FramesRecebidos.last()), "01 76 FF 89");
}

// A device object created the ordinary way (as the session will create it) gets
// the installed backend.
TEST(BluetoothFabrica, ObjetoDoDispositivoUsaOAdaptadorInstalado) {
  // The guard restores the default factory even when an ASSERT returns early, so later tests do
  // not get the simulated backend.
  struct Restaura {
    ~Restaura() { DefineFabricaBackendBluetooth({}); }
  } restaura;
  sim::TClassBluetoothSim* adaptador = nullptr;
  // The factory records the backend it creates. The pointer stays null until something first needs
  // Bluetooth, which here is BTEnabled.
  DefineFabricaBackendBluetooth([&]() -> std::unique_ptr<IBluetoothBackend> {
    auto b = sim::TClassBluetoothSim::Demo();
    adaptador = b.get();
    return b;
  });
  sim::TClassSimVexlin serial;
  {
    TClass_Vexlin vexlin(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(serial));
    EXPECT_EQ(adaptador, nullptr);  // created when first needed
    int listas = 0;
    vexlin.Event_ListaLida = [&] { ++listas; };
    ASSERT_TRUE(vexlin.BTEnabled());
    ASSERT_NE(adaptador, nullptr);
    vexlin.LocalizarBTVexlin();
    adaptador->ConcluiDescoberta();
    EXPECT_EQ(listas, 1);
    // The demo backend offers two devices, with the paired "BT-12345" first.
    ASSERT_EQ(vexlin.BTVexlinList().size(), 2);
    EXPECT_EQ(vexlin.BTVexlinList()[0].Name, "BT-12345");
    EXPECT_TRUE(vexlin.BTVexlinList()[0].Pareado);
    vexlin.Conectar("BT-12345", TTypeConexao::tcBluetooth);
    EXPECT_TRUE(vexlin.Conectado());
    EXPECT_TRUE(vexlin.ConexaoAtiva());
  }
}

// Without an adapter (as on the build machines) the QtBluetooth backend reads as
// off and every operation ends with the link's own texts.
TEST(BluetoothQt, SemAdaptadorTerminaComMensagem) {
  TClass_BluetoothLib lib;
  // This test is skipped when a real adapter is enabled, since the texts below assume none.
  if (lib.BTEnabled()) GTEST_SKIP() << "a Bluetooth adapter is on here";
  QString texto;
  try {
    lib.LocalizarDevices(6000);
  } catch (const std::exception& e) {
    texto = TextoDe(e);
  }
  EXPECT_EQ(texto, U("O Bluetooth do seu dispositivo não está ativo. Verifique!"));
  texto.clear();
  try {
    lib.Conectar("BT-12345");
  } catch (const std::exception& e) {
    texto = TextoDe(e);
  }
  EXPECT_EQ(texto, U("Dispositivo não encontrado na lista de pareados."));
  EXPECT_FALSE(lib.DeviceIsOnline("BT-12345"));
  QString erro;
  EXPECT_FALSE(lib.LerFrame(erro));
  EXPECT_EQ(erro, "Dispositivo desconectado");
}

class BtScanCli : public DocumentsFixture {
 protected:
  // The CLI is run from the build tree, or from two levels above the test binary when no build dir
  // is known. It gets the fixture's Documents folder. A run longer than 60 s returns -1; otherwise
  // the exit code is returned.
  int Roda(const QStringList& args, QString& saida, QString& erros) {
    QString raiz = test::BinaryDir();
    if (raiz.isEmpty()) raiz = QCoreApplication::applicationDirPath() + "/../..";
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    env.insert("TOVRA_IDIOMA", "EN");  // the program's own lines in English
    cli.setProcessEnvironment(env);
    cli.start(raiz + "/app/tovra-cli", QStringList{"bt-scan"} + args);
    if (!cli.waitForFinished(60000)) return -1;
    saida = QString::fromUtf8(cli.readAllStandardOutput());
    erros = QString::fromUtf8(cli.readAllStandardError());
    return cli.exitCode();
  }
};

TEST_F(BtScanCli, ListaESondaNoAdaptadorSimulado) {
  QString saida, erros;
  ASSERT_EQ(Roda({"--sim", "--timeout", "50"}, saida, erros), 0) << erros.toStdString();
  // The "(Paired)" marker is in English here because of TOVRA_IDIOMA.
  EXPECT_EQ(saida.split('\n', Qt::SkipEmptyParts), (QStringList{"BT-12345 (Paired)", "BT-67890"}));

  ASSERT_EQ(Roda({"--sim", "--timeout", "50", "--probe", "BT-67890"}, saida, erros), 0) << erros.toStdString();
  EXPECT_TRUE(saida.contains("connected: BT-67890")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("ready: 01 CC FF 33")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("probe: 02 55 80 FF 29")) << saida.toStdString();

  // An unknown device exits with 1. The link's own message stays in Portuguese despite the English
  // setting.
  EXPECT_EQ(Roda({"--sim", "--timeout", "50", "--probe", "BT-00000"}, saida, erros), 1);
  EXPECT_TRUE(erros.contains(U("Dispositivo não encontrado: BT-00000"))) << erros.toStdString();
}

TEST_F(BtScanCli, SemAdaptador) {
  {
    // lib exists only in this block, so it is destroyed before the CLI is started.
    TClass_BluetoothLib lib;
    if (lib.BTEnabled()) GTEST_SKIP() << "a Bluetooth adapter is on here";
  }
  QString saida, erros;
  EXPECT_EQ(Roda({}, saida, erros), 1);
  EXPECT_TRUE(erros.contains("no Bluetooth adapter")) << erros.toStdString();
}

}  // namespace
