#include "app/gui_demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/servicos_config.h"
#include "sim/demo.h"

namespace tovra {

namespace {
// A stand-in never outlives the program, however the program ends (even killed):
// the kernel sends it SIGTERM when its parent goes. A parent that went before the
// child got that far leaves the child with another parent: it ends at once.
void MorreComOPai(QProcess& p) {
  const pid_t pai = ::getpid();
  p.setChildProcessModifier([pai] {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != pai) ::_exit(1);
  });
}
}  // namespace

TDemo::TDemo() = default;

QString TDemo::PastaPrograma() const {
  return FPastaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : FPastaPrograma;
}

TDemo::~TDemo() {
  for (auto* p : {FSimuladorElm.get(), FSimulador.get(), FServidor.get()}) {
    if (!p) continue;
    p->terminate();
    if (!p->waitForFinished(2000)) p->kill();
    p->waitForFinished(1000);
  }
}

// The stand-ins and the demo data sit beside the program in one of two layouts:
//   installed   <prefix>/bin/tovra, <prefix>/bin/tovra-devserver, <prefix>/bin/tovra-devicesim,
//               <prefix>/share/tovra/demo/{Tovra.s3db, release/}
//   build tree  <build>/app/tovra, <build>/devserver/tovra-devserver, <build>/sim/tovra-devicesim,
//               <build>/data/demo/{Tovra.s3db, release/}
QString TDemo::Programa(const QString& nome, const QString& pastaNaConstrucao) const {
  const QDir dir(PastaPrograma());
  for (const QString& c : {dir.absoluteFilePath(nome), dir.absoluteFilePath("../" + pastaNaConstrucao + "/" + nome)}) {
    const QFileInfo f(c);
    if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
  }
  return QString();
}

bool TDemo::Inicia(bool processoDispositivo) {
  const QDir dir(PastaPrograma());
  const QString instalada = QDir::cleanPath(dir.absoluteFilePath("../share/tovra/demo"));
  const QString construcao = QDir::cleanPath(dir.absoluteFilePath("../data/demo"));
  const QString dados = sim::PastaDadosDemo(dir.absolutePath());
  if (dados.isEmpty()) {
    FErro = "demo data not found (looked in " + instalada + " and " + construcao + "; install tovra-demo)";
    return false;
  }
  FDados = dados;
  const QString cenario = sim::CenarioDemo(dir.absolutePath());
  if (cenario.isEmpty()) {
    FErro = QString("the demo vehicle %1 is missing from %2").arg(sim::kCenarioDemo, dados);
    return false;
  }
  FCenario = cenario;
  // the demo ELM327 vehicle: beside the demo data in the build tree, with the
  // ELM327 scenarios once installed
  for (const QString& c : {dados + "/elm327_veiculo_demo.json",
                           QDir::cleanPath(dir.absoluteFilePath("../share/doc/tovra-demo/elm327/veiculo_demo.json"))})
    if (QFileInfo::exists(c)) {
      FCenarioElm = c;
      break;
    }
  FRelease = dados + "/release";
  // The demo never touches a real user's folder: in the build tree its documents
  // live beside the build, once installed in the program's own data folder.
  if (qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) {
    const QString docs = dados == construcao
                             ? QDir::cleanPath(dir.absoluteFilePath("../demo-documents"))
                             : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/demo-documents";
    qputenv("TOVRA_DOCUMENTS", docs.toUtf8());
  }
  FDocs = QString::fromUtf8(qgetenv("TOVRA_DOCUMENTS"));
  QDir().mkpath(FDocs);
  const QString servidor = Programa("tovra-devserver", "devserver");
  const QString simulador = Programa("tovra-devicesim", "sim");
  if (servidor.isEmpty() || simulador.isEmpty()) {
    FErro = QString("%1 not found beside %2").arg(servidor.isEmpty() ? "tovra-devserver" : "tovra-devicesim", dir.absolutePath());
    return false;
  }

  // The maker's server.
  FServidor = std::make_unique<QProcess>();
  FServidor->setProcessChannelMode(QProcess::MergedChannels);
  MorreComOPai(*FServidor);
  FServidor->start(servidor,
                   {"--port", "0", "--root", FRelease, "--db", FDocs + "/devserver.s3db", "--demo"});
  if (!FServidor->waitForStarted(5000)) {
    FErro = "tovra-devserver did not start";
    return false;
  }
  QByteArray saida;
  for (int i = 0; i < 100 && FUrl.isEmpty(); ++i) {
    FServidor->waitForReadyRead(100);
    saida += FServidor->readAll();
    const int a = saida.indexOf("http://");
    if (a >= 0) {
      const int b = saida.indexOf('/', a + 7);
      if (b > a) FUrl = QString::fromUtf8(saida.mid(a, b - a + 1));
    }
  }
  if (FUrl.isEmpty()) {
    FErro = "tovra-devserver did not say where it listens";
    return false;
  }
  qputenv("TOVRA_URL_BASE", FUrl.toUtf8());
  TServicos::Recarrega();

  // The device on a pseudo-terminal.
  FPorta = FDocs + "/vexlin0";
  if (processoDispositivo && !IniciaSimulador(simulador)) return false;
  // The simulator's pseudo-terminal is no port the system announces: the program
  // offers it among the serial ports (the settings page, the automatic search).
  if (processoDispositivo) {
    // the demo ELM327 vehicle too, when its stand-in is installed (without it the
    // demo has only the Vexlin's vehicle)
    IniciaAdaptadorElm();
    QStringList extras = QString::fromUtf8(qgetenv("TOVRA_PORTAS")).split(':', Qt::SkipEmptyParts);
    for (const QString& p : {FPorta, FPortaElm})
      if (!p.isEmpty() && !extras.contains(p)) extras << p;
    qputenv("TOVRA_PORTAS", extras.join(':').toUtf8());
  }

  // A workshop that installed the program has its catalogue: the demo's is copied
  // in on the first run, and the start-up update brings it up to date.
  Pastas::Inicializa();
  Pastas::CriaPastas();
  const QString banco = Pastas::Files() + "Tovra.s3db";
  if (!QFile::exists(banco)) {
    // The installed copy is read-only; the program writes to its catalogue.
    if (!QFile::copy(dados + "/Tovra.s3db", banco)) {
      FErro = "could not copy the demo catalogue to " + banco;
      return false;
    }
    QFile::setPermissions(banco, QFile::permissions(banco) | QFile::WriteOwner | QFile::ReadOwner);
  }
  return true;
}

void TDemo::IniciaAdaptadorElm() {
  const QString programa = Programa("tovra-elm327sim", "sim/elm327");
  if (programa.isEmpty() || FCenarioElm.isEmpty()) return;
  const QString porta = FDocs + "/elm327-0";
  QFile::remove(porta);
  FSimuladorElm = std::make_unique<QProcess>();
  FSimuladorElm->setProcessChannelMode(QProcess::MergedChannels);
  MorreComOPai(*FSimuladorElm);
  FSimuladorElm->start(programa, {"--link", porta, "--scenario", FCenarioElm});
  if (!FSimuladorElm->waitForStarted(5000)) {
    FSimuladorElm.reset();
    return;
  }
  for (int i = 0; i < 100 && !QFileInfo::exists(porta); ++i) QThread::msleep(20);
  if (QFileInfo::exists(porta)) FPortaElm = porta;
}

bool TDemo::IniciaSimulador(const QString& simulador) {
  QFile::remove(FPorta);
  FSimulador = std::make_unique<QProcess>();
  FSimulador->setProcessChannelMode(QProcess::MergedChannels);
  MorreComOPai(*FSimulador);
  // The demo vehicle; the device keeps its scripts and its recent systems between runs.
  FSimulador->start(simulador, {"--link", FPorta, "--scenario", FCenario, "--store", sim::ArmazemDemo(FDocs)});
  if (!FSimulador->waitForStarted(5000)) {
    FErro = "tovra-devicesim did not start";
    return false;
  }
  for (int i = 0; i < 100 && !QFileInfo::exists(FPorta); ++i) QThread::msleep(20);
  if (!QFileInfo::exists(FPorta)) {
    FErro = "tovra-devicesim made no serial port";
    return false;
  }
  return true;
}

void TDemo::ConfiguraPrograma() {
  if (FPorta.isEmpty()) return;
  EscreveConfString("EQUIPAMENTO", "PORTA_USB", FPorta);
  EscreveConfString("EQUIPAMENTO", "TIPO_CONEXAO", "USB");
}

}  // namespace tovra
