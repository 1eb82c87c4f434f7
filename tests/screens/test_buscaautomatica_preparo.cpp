// The device preparation of the automatic search for one system: the script check
// in normal and in test-server mode (written to the device when it lacks it or
// holds another), and the native systems (700, or a ".v4" in the test FLX folder)
// that restart the device and make the session again through the connection
// manager. The device is the in-process simulator behind the connection manager.
#include <QDir>
#include <QFile>

#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/manifesto.h"
#include "common/pastas.h"
#include "device/bluetooth.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/navegador.h"
#include "sim/bluetooth_sim.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "screens/base/dialogos_widgets.h"
#include "tests/support/busca_demo.h"
#include "tests/support/telas_teste.h"
#include "update/filecrc.h"

using namespace tovra;

namespace {


class BuscaPreparo : public test::TelasFixture {
 protected:
  // Folders (test-server mode with a "homolog" folder), settings, the demo
  // catalogue and the release's script packages in the zips folder.
  void Prepara(bool modoTeste) {
    if (modoTeste) QDir().mkpath(Documents() + QString(nomes::kPastaBase) + "/homolog");
    Pastas::Inicializa();
    Pastas::CriaPastas();
    ASSERT_EQ(Pastas::ModoTeste(), modoTeste);
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "/dev/ttyUSB0");
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(test::InstalaCatalogoDemo());
    for (const QString& z : QDir(demo + "release/files/zips").entryList({"*.zip", "*.zip.sig", "*.json"}))
      QFile::copy(demo + "release/files/zips/" + z, Pastas::Zips() + z);
    // and the release's signed manifest, as a start leaves it
    for (const QString n : {QString(kManifesto), QString(kManifesto) + ".sig"})
      QFile::copy(demo + "release/files/" + n, Pastas::Files() + n);
    // the release's scripts, as the device would hold them
    test::InstalaScriptsDemo(Documents() + "scripts/");
    simv = std::make_shared<sim::TClassSimVexlin>(sim::TSimCenario{});
    simv->Relogio = [] { return Tempo().Agora(); };
    TClassTovraConexao& c = TClassTovraConexao::GetInstance();
    c.AguardaMs = [](int) {};
    c.DefineFabricaDiag([this](const QString& path) {
      criacoes << Tempo().Agora();
      auto lb = std::make_unique<sim::TClassLoopbackSim>(*simv);
      lb->Portas = {"/dev/ttyUSB0"};
      return std::make_unique<TClassDiagVexlin>(path, std::move(lb));
    });
  }
  void TearDown() override {
    delete Navegador().BuscaAutomatica();
    TelasFixture::TearDown();
    simv.reset();
  }
  QByteArray Script(const QString& nome) const { return ReadAll(Documents() + "scripts/" + nome); }
  // The device connected through the connection manager.
  void Conecta() {
    TClassTovraConexao& c = TClassTovraConexao::GetInstance();
    c.Conecta();
    for (int i = 0; i < 400 && (c.EmTentativa() || !c.Diag()); ++i) Avanca(25);
    ASSERT_TRUE(c.Diag()) << c.LastError().toStdString();
    ASSERT_EQ(DiagVexlin(), c.Diag());
  }
  void Lista(std::initializer_list<int> ids) {
    std::vector<std::pair<int, QString>> sistemas;
    for (int id : ids) sistemas.emplace_back(id, QString("SISTEMA %1").arg(id));
    test::ListaGolDemo(lista, sistemas);
  }
  TfrmBuscaAutomatica* Abre() {
    Navegador().IniciaSistemaDaBusca = [](const TClassDiagnostico&) {};
    Navegador().AbreBuscaAutomatica(lista);
    return Navegador().BuscaAutomatica();
  }
  // Runs the clock while the search runs; each step of 100 ms calls cada.
  void Roda(const std::function<void()>& cada = {}, qint64 limiteMs = 10 * 60 * 1000) {
    const qint64 fim = Tempo().Agora() + limiteMs;
    while (Navegador().BuscaAutomatica() && Navegador().BuscaAutomatica()->Busca().Buscando() &&
           Tempo().Agora() < fim) {
      Avanca(100);
      if (cada) cada();
    }
    Processa();
  }
  // File names the device was asked for (CRC reads, 0xB2) and sent (uploads, 0xB0).
  QStringList Nomes(quint8 op) const {
    QStringList r;
    for (const QByteArray& f : simv->FramesRecebidos) {
      if (f.size() < 3 || quint8(f[1]) != op) continue;
      const QByteArray d = f.mid(2, quint8(f[0]) - 1);
      r << QString::fromLatin1(op == 0xB0 ? d.mid(6) : d).remove(QChar('\0'));
    }
    return r;
  }
  int Recebidos(quint8 op) const {
    int n = 0;
    for (const QByteArray& f : simv->FramesRecebidos) n += f.size() > 1 && quint8(f[1]) == op;
    return n;
  }
  TClassDiagnostico& Entrada(int i) { return lista[i]; }

  std::shared_ptr<sim::TClassSimVexlin> simv;
  TListaDiagnosticos lista;
  QList<qint64> criacoes;
};

// ------------------------------------------------------------------ script check

enum class TScriptNoDevice { Nenhum, Igual, Outro };

struct TCasoScript {
  const char* nome;
  bool modoTeste;
  bool arquivoNaPastaTeste;  // "00301.flx" in the test FLX folder
  TScriptNoDevice device;
  bool grava;      // the script is written to the device
  bool comunicou;  // the unit answered (the check let the system through)
};

const TCasoScript kCasosScript[] = {
    {"NormalDeviceWithoutTheScriptGetsItFromThePackage", false, false, TScriptNoDevice::Nenhum, true, true},
    {"NormalDeviceWithAnotherScriptGetsThePackagesOne", false, false, TScriptNoDevice::Outro, true, true},
    {"NormalDeviceWithThePackagesScriptWritesNothing", false, false, TScriptNoDevice::Igual, false, true},
    {"TestServerFileInTheTestFolderDiffersAndIsWritten", true, true, TScriptNoDevice::Outro, true, true},
    {"TestServerFileInTheTestFolderEqualWritesNothing", true, true, TScriptNoDevice::Igual, false, true},
    {"TestServerNoFileAndNoScriptOnTheDeviceSkipsTheSystem", true, false, TScriptNoDevice::Nenhum, false, false},
    {"TestServerNoFileButAScriptOnTheDeviceGoesOn", true, false, TScriptNoDevice::Igual, false, true},
};

class BuscaScript : public BuscaPreparo, public ::testing::WithParamInterface<TCasoScript> {};

TEST_P(BuscaScript, TheScriptCheckOfOneSystem) {
  const TCasoScript& c = GetParam();
  Prepara(c.modoTeste);
  const QByteArray bom = Script("00301.flx");
  ASSERT_FALSE(bom.isEmpty());
  if (c.arquivoNaPastaTeste) WriteAll(Pastas::HomologFlx() + "00301.flx", bom);
  if (c.device == TScriptNoDevice::Igual) simv->Dispositivo().GravaArquivo("00301.flx", bom);
  if (c.device == TScriptNoDevice::Outro) simv->Dispositivo().GravaArquivo("00301.flx", bom + QByteArray("\x01\x02", 2));
  Conecta();
  Lista({301});
  TfrmBuscaAutomatica* t = Abre();
  ASSERT_TRUE(t);
  Roda();
  // the device's checksum of the system's script was read by its name (and again
  // after a write, which the device layer checks)
  QStringList lidos = Nomes(0xB2);
  lidos.removeDuplicates();
  EXPECT_EQ(lidos, QStringList({"00301.flx"}));
  EXPECT_EQ(Nomes(0xB0), c.grava ? QStringList({"00301.flx"}) : QStringList());
  if (c.grava) {
    ASSERT_TRUE(simv->Dispositivo().Arquivo("00301.flx"));
    EXPECT_EQ(*simv->Dispositivo().Arquivo("00301.flx"), bom);
  }
  EXPECT_EQ(Entrada(0).FComunicou, c.comunicou) << Entrada(0).FStatus.toStdString();
  if (!c.comunicou) {
    EXPECT_EQ(Entrada(0).FStatus, "CRCInvalido");
    EXPECT_EQ(Recebidos(0xB3), 0);  // no load was tried
    EXPECT_EQ(Navegador().Voltas, QStringList({"Atencao/NenhumSistemaComunicou"}));
  } else {
    EXPECT_EQ(Recebidos(0xB3), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, BuscaScript, ::testing::ValuesIn(kCasosScript),
                         [](const auto& i) { return std::string(i.param.nome); });

// ------------------------------------------------------------------ native systems

struct TCasoNativo {
  const char* nome;
  int sistema;
  bool modoTeste;  // with "<id>.v4" in the test FLX folder
};

const TCasoNativo kCasosNativos[] = {
    {"GenericSystem700OverUsb", 700, false},
    {"AV4FileInTheTestFolderOverUsb", 301, true},
};

class BuscaNativo : public BuscaPreparo, public ::testing::WithParamInterface<TCasoNativo> {};

TEST_P(BuscaNativo, ANativeSystemRestartsTheDeviceBeforeItsScriptCheck) {
  const TCasoNativo& c = GetParam();
  Prepara(c.modoTeste);
  const QString nomeScript = QString("%1.%2").arg(c.sistema, 5, 10, QChar('0')).arg(c.modoTeste ? "v4" : "flx");
  // The device holds a script of the native system (the generic one is not packaged).
  const QByteArray script = Script("00301.flx");
  simv->CarregaPasta(Documents() + "scripts/");
  if (c.modoTeste)
    WriteAll(Pastas::HomologFlx() + nomeScript, script);
  else
    simv->Dispositivo().GravaArquivo(nomeScript, script);
  Conecta();
  Lista({c.sistema, 671});
  TfrmBuscaAutomatica* t = Abre();
  ASSERT_TRUE(t);
  const int criadas = int(criacoes.size());
  qint64 hardReset = -1, semSessao = -1, crcLido = -1;
  Roda([&] {
    if (hardReset < 0 && simv->HardResets > 0) hardReset = Tempo().Agora();
    if (semSessao < 0 && !DiagVexlin()) semSessao = Tempo().Agora();
    if (crcLido < 0 && Recebidos(0xB2) > 0) crcLido = Tempo().Agora();
  });
  ASSERT_TRUE(Navegador().BuscaAutomatica()) << Navegador().Voltas.join(", ").toStdString();
  EXPECT_TRUE(t->Busca().Terminou());
  ASSERT_GE(Nomes(0xB2).size(), 2);
  EXPECT_EQ(Nomes(0xB2).first(), nomeScript);
  // hard reset, the session freed, a new one after the 15 s of the device's restart
  ASSERT_GE(hardReset, 0);
  ASSERT_GE(semSessao, hardReset);
  ASSERT_EQ(int(criacoes.size()), criadas + 1);
  EXPECT_GE(criacoes.last() - hardReset, 15000);
  EXPECT_LT(criacoes.last() - hardReset, 17000);
  EXPECT_GT(crcLido, criacoes.last());  // the script check ran over the new session
  // the native system and the end of the search, each by the command and by the
  // freed session
  EXPECT_EQ(simv->HardResets, 4);
  // both systems were prepared and answered
  EXPECT_TRUE(Entrada(0).FComunicou) << Entrada(0).FStatus.toStdString();
  EXPECT_TRUE(Entrada(1).FComunicou) << Entrada(1).FStatus.toStdString();
  EXPECT_EQ(Recebidos(0xB3), 2);
}

INSTANTIATE_TEST_SUITE_P(Casos, BuscaNativo, ::testing::ValuesIn(kCasosNativos),
                         [](const auto& i) { return std::string(i.param.nome); });

// Over Bluetooth a native system is not hard-reset: a plain reset, two seconds'
// pause, then the script check over the same session.
TEST_F(BuscaPreparo, ANativeSystemOverBluetoothIsResetAndWaitsTwoSeconds) {
  Prepara(false);
  simv->CarregaPasta(Documents() + "scripts/");
  simv->Dispositivo().GravaArquivo("00700.flx", Script("00301.flx"));
  auto backend = std::make_unique<sim::TClassBluetoothSim>();
  sim::TSimDispositivoBT d;
  d.Nome = "BT-123";
  d.Servicos = {"SerialPort"};
  d.Pareado = true;
  d.Modelo = simv;
  backend->Adiciona(d);
  auto sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*simv));
  auto lib = std::make_unique<TClass_BluetoothLib>(std::move(backend));
  lib->GetPairedList();
  sessao->Vexlin().Conexao().TrocaBluetooth(std::move(lib));
  sessao->Vexlin().Conectar("BT-123", TTypeConexao::tcBluetooth);
  ASSERT_EQ(sessao->Vexlin().TipoConexao(), TTypeConexao::tcBluetooth);
  DefineDiagVexlin(sessao.get());
  Lista({700, 671});
  const qint64 inicio = simv->Ms();
  TfrmBuscaAutomatica* t = Abre();
  ASSERT_TRUE(t);
  Roda();
  ASSERT_TRUE(Navegador().BuscaAutomatica()) << Navegador().Voltas.join(", ").toStdString();
  EXPECT_TRUE(t->Busca().Terminou());
  // the first reset after the start, and the first CRC read (0xB2) of the native script
  qint64 reset = -1, crc = -1;
  for (const auto& r : simv->Transcricao()) {
    if (r.direcao != "rx" || r.ms < inicio) continue;
    const QString op = r.frame.split(' ').value(1);
    if (reset < 0 && op == "74") reset = r.ms;
    if (reset >= 0 && crc < 0 && op == "B2") crc = r.ms;
  }
  ASSERT_GE(reset, 0);
  ASSERT_GE(crc, 0);
  EXPECT_GE(crc - reset, 2000);
  EXPECT_LT(crc - reset, 2000 + 1000);
  EXPECT_EQ(Nomes(0xB2).value(0), "00700.flx");
  EXPECT_EQ(simv->HardResets, 0);  // no hard reset, on the native system nor at the end
  EXPECT_TRUE(criacoes.isEmpty());  // the same session throughout
  EXPECT_EQ(DiagVexlin(), sessao.get());
  EXPECT_TRUE(Entrada(0).FComunicou) << Entrada(0).FStatus.toStdString();
  EXPECT_TRUE(Entrada(1).FComunicou) << Entrada(1).FStatus.toStdString();
  DefineDiagVexlin(nullptr);
}

}  // namespace
