#include "app/gui_demo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/servicos_config.h"

namespace tovra {

TDemo::TDemo() = default;

TDemo::~TDemo() {
  for (auto* p : {FSimulador.get(), FServidor.get()}) {
    if (!p) continue;
    p->terminate();
    if (!p->waitForFinished(2000)) p->kill();
    p->waitForFinished(1000);
  }
}

QString TDemo::Programa(const QString& relativo) const {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../" + relativo);
}

bool TDemo::Inicia() {
  const QString bin = QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
  // The demo never touches a real user's folder.
  if (qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) qputenv("TOVRA_DOCUMENTS", (bin + "/demo-documents").toUtf8());
  FDocs = QString::fromUtf8(qgetenv("TOVRA_DOCUMENTS"));
  QDir().mkpath(FDocs);
  FRelease = bin + "/data/demo/release";
  if (!QDir(FRelease).exists()) {
    FErro = "demo release not found: " + FRelease;
    return false;
  }

  // The maker's server.
  FServidor = std::make_unique<QProcess>();
  FServidor->setProcessChannelMode(QProcess::MergedChannels);
  FServidor->start(Programa("devserver/tovra-devserver"),
                   {"--port", "0", "--root", FRelease, "--db", FDocs + "/devserver.s3db"});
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
  QFile::remove(FPorta);
  FSimulador = std::make_unique<QProcess>();
  FSimulador->setProcessChannelMode(QProcess::MergedChannels);
  FSimulador->start(Programa("sim/tovra-devicesim"), {"--link", FPorta});
  if (!FSimulador->waitForStarted(5000)) {
    FErro = "tovra-devicesim did not start";
    return false;
  }
  for (int i = 0; i < 100 && !QFileInfo::exists(FPorta); ++i) QThread::msleep(20);
  if (!QFileInfo::exists(FPorta)) {
    FErro = "tovra-devicesim made no serial port";
    return false;
  }

  // A workshop that installed the program has its catalogue: the demo's is copied
  // in on the first run, and the start-up update brings it up to date.
  Pastas::Inicializa();
  Pastas::CriaPastas();
  const QString banco = Pastas::Files() + "Tovra.s3db";
  if (!QFile::exists(banco)) QFile::copy(bin + "/data/demo/Tovra.s3db", banco);
  return true;
}

void TDemo::ConfiguraPrograma() {
  if (FPorta.isEmpty()) return;
  EscreveConfString("EQUIPAMENTO", "PORTA_USB", FPorta);
  EscreveConfString("EQUIPAMENTO", "TIPO_CONEXAO", "USB");
}

}  // namespace tovra
