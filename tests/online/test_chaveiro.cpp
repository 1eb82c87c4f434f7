// The desktop keyring for real, once: gnome-keyring's Secret Service on a private
// D-Bus session that this test starts and ends. Where the daemons are missing or
// cannot start, the test is skipped and says why.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_validacao.h"
#include "devserver/banco_dev.h"
#include "online/chaveiro.h"
#include "tests/online/servidor_fixture.h"

namespace tovra::test {
namespace {

class ChaveiroDesktopTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    for (const char* nome : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"})
      FAmbiente.push_back({nome, qgetenv(nome)});
  }
  void TearDown() override {
    DefineChaveiro(nullptr);
    DefineConfLocal(nullptr);
    BrevantaController().Limpa();
    for (QProcess* p : {&FChaveiro, &FBarramento}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    for (const auto& [nome, valor] : FAmbiente) {
      if (valor.isNull()) qunsetenv(nome);
      else qputenv(nome, valor);
    }
    ServidorFixture::TearDown();
  }

  // Starts the private session bus and the keyring on it; the reason when it could not.
  QString IniciaDaemons() {
    const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
    const QString gk = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (dbus.isEmpty()) return "dbus-daemon não encontrado";
    if (gk.isEmpty()) return "gnome-keyring-daemon não encontrado";
    if (!FCasa.isValid()) return "pasta temporária indisponível";
    const QString run = FCasa.path() + "/run";
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FBarramento.start(dbus, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!FBarramento.waitForStarted(5000)) return "dbus-daemon não iniciou";
    QByteArray endereco;
    QElapsedTimer t;
    t.start();
    while (!endereco.contains('\n') && t.elapsed() < 10000) {
      FBarramento.waitForReadyRead(200);
      endereco += FBarramento.readAllStandardOutput();
    }
    endereco = endereco.trimmed();
    if (endereco.isEmpty()) return "dbus-daemon não informou o endereço";
    qputenv("DBUS_SESSION_BUS_ADDRESS", endereco);
    qputenv("XDG_RUNTIME_DIR", run.toUtf8());
    qputenv("XDG_DATA_HOME", (FCasa.path() + "/data").toUtf8());
    qputenv("HOME", FCasa.path().toUtf8());
    FChaveiro.setProcessChannelMode(QProcess::MergedChannels);
    FChaveiro.start(gk, {"--foreground", "--unlock", "--components=secrets"});
    if (!FChaveiro.waitForStarted(5000)) return "gnome-keyring-daemon não iniciou";
    // The login keyring is created (and unlocked) with this password.
    FChaveiro.write("senha-do-teste");
    FChaveiro.waitForBytesWritten(5000);
    FChaveiro.closeWriteChannel();
    // Ready when it owns the Secret Service's name on the bus (asked with dbus-send,
    // so nothing in this process touches the bus before the keyring is there).
    const QString dbusSend = QStandardPaths::findExecutable("dbus-send");
    if (dbusSend.isEmpty()) return "dbus-send não encontrado";
    t.restart();
    QByteArray resposta;
    while (t.elapsed() < 10000 && FChaveiro.state() == QProcess::Running) {
      QProcess pergunta;
      pergunta.setProcessChannelMode(QProcess::MergedChannels);
      pergunta.start(dbusSend, {"--session", "--dest=org.freedesktop.DBus", "--print-reply", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
      pergunta.waitForFinished(3000);
      resposta = pergunta.readAll();
      if (resposta.contains("boolean true")) return QString();
      QThread::msleep(100);
    }
    return QStringLiteral("gnome-keyring-daemon não ficou pronto (%1, saída %2): ")
               .arg(FChaveiro.state() == QProcess::Running ? "rodando" : "terminou")
               .arg(FChaveiro.exitCode()) +
           QString::fromUtf8(FChaveiro.readAll().left(300)) + " / " + QString::fromUtf8(resposta.left(300));
  }

  QTemporaryDir FCasa;
  QProcess FBarramento, FChaveiro;
  std::vector<std::pair<const char*, QByteArray>> FAmbiente;
};

TEST_F(ChaveiroDesktopTest, OSecretServiceGuardaLeEApagaASenhaDoLogin) {
  const QString motivo = IniciaDaemons();
  if (!motivo.isEmpty()) GTEST_SKIP() << "chaveiro real indisponível: " << motivo.toStdString();

  auto desktop = CriaChaveiroDesktop("br.com.norvik.tovra.teste");
  ASSERT_TRUE(desktop->Grava("entrada", "valor-1")) << "the Secret Service took no secret";
  EXPECT_EQ(desktop->Le("entrada"), QString("valor-1"));
  EXPECT_TRUE(desktop->Grava("entrada", "valor-2"));
  EXPECT_EQ(desktop->Le("entrada"), QString("valor-2"));
  EXPECT_TRUE(desktop->Apaga("entrada"));
  EXPECT_EQ(desktop->Le("entrada"), std::nullopt);
  EXPECT_TRUE(desktop->Apaga("entrada")) << "erasing what is not there is no failure";

  // The login kept for the next start, through the program's own keyring.
  const int id = Servidor().CriaConta("ana@oficina.com", "segredo1", "OFICINA TESTE");
  Servidor().ComBanco([&](devserver::TDevBanco& b) {
    b.Executa("UPDATE clientes SET ativo = 1 WHERE email = ?", {std::string("ana@oficina.com")});
    b.Executa("INSERT INTO scanners(serie, empresa_id, mac, ativo) VALUES(?,?,?,'S')",
              {5000001LL, (long long)id, std::string("00:11:22:33:44:55")});
  });
  DefineConfLocal(std::make_unique<TClass_JsonIni>());
  QDir().mkpath(Pastas::Base());
  DefineChaveiro(CriaChaveiroDesktop());
  BrevantaController().Limpa();
  ASSERT_EQ(BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", true, 5000001, "00:11:22:33:44:55"),
            TClassBrevantaController::TResultadoEntrar::Logado);
  auto outro = CriaChaveiroDesktop();
  EXPECT_EQ(outro->Le(TClassBrevantaController::ChaveSenha()), ParaBase64("segredo1"));
  const QByteArray arquivo = ReadAll(Pastas::Base() + "conf_locais.jsn");
  EXPECT_TRUE(arquivo.contains(TClassBrevantaController::kMarcaSenhaNoChaveiro));
  EXPECT_FALSE(arquivo.contains(ParaBase64("segredo1").toUtf8()));
  BrevantaController().Limpa();
  ASSERT_TRUE(BrevantaController().LoginSalvo());
  BrevantaController().Logout();
  EXPECT_EQ(outro->Le(TClassBrevantaController::ChaveSenha()), std::nullopt);
}

}  // namespace
}  // namespace tovra::test
