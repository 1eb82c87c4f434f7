// The program as the system ends it: `tovra --demo` asked to end by SIGTERM, SIGINT
// or SIGHUP runs its finish and exits 0; its stand-ins (tovra-devserver,
// tovra-devicesim, tovra-elm327sim) never outlive it, not even when it is killed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace tovra {
namespace {

struct TFilho {
  qint64 pid;
  QString nome;
};

// "pid (comm) state ppid ..." of /proc/PID/stat.
bool LeStat(qint64 pid, QString& nome, QChar& estado, qint64& pai) {
  QFile f(QString("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QString t = QString::fromLatin1(f.readAll());
  const qsizetype a = t.indexOf('('), b = t.lastIndexOf(')');
  if (a < 0 || b < a) return false;
  nome = t.mid(a + 1, b - a - 1);
  const QStringList resto = t.mid(b + 2).split(' ');
  if (resto.size() < 2) return false;
  estado = resto[0].isEmpty() ? QChar() : resto[0][0];
  pai = resto[1].toLongLong();
  return true;
}

QList<TFilho> Filhos(qint64 pai) {
  QList<TFilho> r;
  for (const QString& d : QDir("/proc").entryList(QDir::Dirs)) {
    bool ok = false;
    const qint64 pid = d.toLongLong(&ok);
    if (!ok) continue;
    QString nome;
    QChar estado;
    qint64 ppid = 0;
    if (LeStat(pid, nome, estado, ppid) && ppid == pai && estado != 'Z') r << TFilho{pid, nome};
  }
  return r;
}

// Running: it exists and is not a zombie waiting for its new parent to reap it.
bool Vivo(qint64 pid) {
  QString nome;
  QChar estado;
  qint64 pai = 0;
  return LeStat(pid, nome, estado, pai) && estado != 'Z';
}

class FimDoPrograma : public test::DocumentsFixture {
 protected:
  // Starts the demo and waits until its stand-ins run (the server, the Vexlin's
  // device, the ELM327 adapter); answers them.
  QList<TFilho> Inicia() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(test::BinaryDir() + "/app/tovra", {"--demo"});
    EXPECT_TRUE(p.waitForStarted(10000));
    QList<TFilho> filhos;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && p.state() == QProcess::Running) {
      filhos = Filhos(p.processId());
      QStringList nomes;
      for (const TFilho& f : filhos) nomes << f.nome;
      if (nomes.contains("tovra-devserver") && nomes.contains("tovra-devicesim") && nomes.contains("tovra-elm327sim"))
        break;
      p.waitForReadyRead(100);
    }
    // the main window a moment to start up
    p.waitForFinished(3000);
    return filhos;
  }
  bool FilhosTerminam(const QList<TFilho>& filhos, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      bool algum = false;
      for (const TFilho& f : filhos) algum |= Vivo(f.pid);
      if (!algum) return true;
      if (t.elapsed() > ms) return false;
      QThread::msleep(50);
    }
  }
  void TearDown() override {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
    DocumentsFixture::TearDown();
  }
  QProcess p;
};

TEST_F(FimDoPrograma, EndsCleanlyOnEachSignalAndTakesItsStandInsAlong) {
  for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sinal);
    const QList<TFilho> filhos = Inicia();
    ASSERT_EQ(p.state(), QProcess::Running) << QString::fromUtf8(p.readAll()).toStdString();
    ASSERT_EQ(filhos.size(), 3) << QString::fromUtf8(p.readAll()).toStdString();
    // the settings on disk go; the finish writes them again (with the demo's port)
    const QString conf = Base() + "conf_locais.jsn";
    QFile::remove(conf);
    ::kill(pid_t(p.processId()), sinal);
    ASSERT_TRUE(p.waitForFinished(5000)) << "still running 5 s after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << QString::fromUtf8(p.readAll()).toStdString();
    EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAll()).toStdString();
    EXPECT_TRUE(FilhosTerminam(filhos, 3000));
    EXPECT_TRUE(ReadAll(conf).contains("PORTA_USB")) << "the finish saves the settings";
  }
}

TEST_F(FimDoPrograma, KilledTheStandInsGoToo) {
  const QList<TFilho> filhos = Inicia();
  ASSERT_EQ(filhos.size(), 3) << QString::fromUtf8(p.readAll()).toStdString();
  ::kill(pid_t(p.processId()), SIGKILL);
  ASSERT_TRUE(p.waitForFinished(5000));
  EXPECT_TRUE(FilhosTerminam(filhos, 5000)) << "a stand-in outlived the killed program";
}

}  // namespace
}  // namespace tovra
