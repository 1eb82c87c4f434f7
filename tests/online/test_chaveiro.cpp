// The desktop keyring for real: gnome-keyring's Secret Service on a private D-Bus
// session that the test starts and ends (unlocked, or locked with nobody to answer
// its prompt), and a session bus with no keyring at all. Where the daemons are
// missing or cannot start, the test is skipped and says why.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_validacao.h"
#include "devserver/banco_dev.h"
#include "online/chaveiro.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"

namespace tovra::test {
namespace {

class ChaveiroDesktopTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    for (const char* nome :
         {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME", "DISPLAY", "WAYLAND_DISPLAY"})
      FAmbiente.push_back({nome, qgetenv(nome)});
    // No display for the daemons started here: a keyring prompt can never reach a
    // person and is dismissed at once.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&FDialogos);
  }
  void TearDown() override {
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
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

  // Starts a private session bus; the reason when it could not. Without services
  // nothing can be started on it by name (no keyring either).
  QString IniciaBarramento(bool comServicos) {
    const QString dbus = QStandardPaths::findExecutable("dbus-daemon");
    if (dbus.isEmpty()) return "dbus-daemon não encontrado";
    if (!FCasa.isValid()) return "pasta temporária indisponível";
    const QString run = FCasa.path() + "/run";
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList args{"--nofork", "--nopidfile", "--print-address=1"};
    if (comServicos) {
      args.prepend("--session");
    } else {
      const QString conf = FCasa.path() + "/barramento.conf";
      QFile f(conf);
      if (!f.open(QIODevice::WriteOnly)) return "configuração do barramento não gravada";
      f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                  .arg(run)
                  .toUtf8());
      f.close();
      args.prepend("--config-file=" + conf);
    }
    FBarramento.start(dbus, args);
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
    return QString();
  }

  // Starts the private session bus and the keyring on it (its login keyring made
  // and unlocked); the reason when it could not.
  QString IniciaDaemons() {
    const QString gk = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (gk.isEmpty()) return "gnome-keyring-daemon não encontrado";
    if (const QString motivo = IniciaBarramento(true); !motivo.isEmpty()) return motivo;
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
    QElapsedTimer t;
    t.start();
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

  // Locks the login keyring (unlocking it again needs the user); the reason when it could not.
  static QString TrancaChaveiro() {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable("dbus-send"),
            {"--session", "--dest=org.freedesktop.secrets", "--print-reply", "/org/freedesktop/secrets",
             "org.freedesktop.Secret.Service.Lock", "array:objpath:/org/freedesktop/secrets/collection/login"});
    p.waitForFinished(5000);
    const QByteArray saida = p.readAll();
    return p.exitCode() == 0 && saida.contains("collection/login") ? QString() : "chaveiro não trancou: " + saida;
  }

  // The workshop's account on the stand-in server and the program's own keyring
  // installed, then "Entrar no Sistema" with "Manter conectado".
  void EntraMantendo() {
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
    ASSERT_EQ(
        BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", true, 5000001, "00:11:22:33:44:55"),
        TClassBrevantaController::TResultadoEntrar::Logado);
  }

  TGravadorDialogos FDialogos;
  QTemporaryDir FCasa;
  QProcess FBarramento, FChaveiro;
  std::vector<std::pair<const char*, QByteArray>> FAmbiente;
};

// The keyring's answer to one request, the event loop running meanwhile; the
// answer must not come inside the request (the caller goes on first).
TRespostaChaveiro Espera(const std::function<void(TAoResponderChaveiro)>& pedido) {
  auto resposta = std::make_shared<std::optional<TRespostaChaveiro>>();
  pedido([resposta](const TRespostaChaveiro& r) { *resposta = r; });
  EXPECT_FALSE(resposta->has_value()) << "the keyring answered inside the request";
  QElapsedTimer t;
  t.start();
  while (!resposta->has_value() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (resposta->has_value()) return **resposta;
  TRespostaChaveiro semResposta;
  semResposta.FErro = "sem resposta em 20 s";
  return semResposta;
}

// Lets the event loop run until cond holds (or 20 s went by).
bool EsperaAte(const std::function<bool()>& cond) {
  QElapsedTimer t;
  t.start();
  while (!cond() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return cond();
}

QString PwNoArquivo() {
  auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
  return salvo ? salvo->ReadString("BREVANTA", "PW", "") : QString();
}

TEST_F(ChaveiroDesktopTest, OSecretServiceGuardaLeEApagaASenhaDoLogin) {
  const QString motivo = IniciaDaemons();
  if (!motivo.isEmpty()) GTEST_SKIP() << "chaveiro real indisponível: " << motivo.toStdString();
  using R = TResultadoChaveiro;

  auto desktop = CriaChaveiroDesktop("br.com.norvik.tovra.teste");
  auto grava = [&](const QString& v) { return Espera([&](auto cb) { desktop->Grava("entrada", v, cb); }); };
  auto le = [&] { return Espera([&](auto cb) { desktop->Le("entrada", cb); }); };
  auto apaga = [&] { return Espera([&](auto cb) { desktop->Apaga("entrada", cb); }); };
  const TRespostaChaveiro gravou = grava("valor-1");
  ASSERT_EQ(gravou.FResultado, R::Ok) << "the Secret Service took no secret: " << gravou.FErro.toStdString();
  EXPECT_EQ(le().FValor, "valor-1");
  EXPECT_EQ(grava("valor-2").FResultado, R::Ok);
  EXPECT_EQ(le().FValor, "valor-2");
  EXPECT_EQ(apaga().FResultado, R::Ok);
  EXPECT_EQ(le().FResultado, R::Ausente);
  EXPECT_EQ(apaga().FResultado, R::Ok) << "erasing what is not there is no failure";

  // The login kept for the next start, through the program's own keyring.
  ASSERT_NO_FATAL_FAILURE(EntraMantendo());
  auto outro = CriaChaveiroDesktop();
  const QString chave = TClassBrevantaController::ChaveSenha();
  ASSERT_TRUE(EsperaAte([&] { return Espera([&](auto cb) { outro->Le(chave, cb); }).FResultado == R::Ok; }));
  EXPECT_EQ(Espera([&](auto cb) { outro->Le(chave, cb); }).FValor, ParaBase64("segredo1"));
  const QByteArray arquivo = ReadAll(Pastas::Base() + "conf_locais.jsn");
  EXPECT_TRUE(arquivo.contains(TClassBrevantaController::kMarcaSenhaNoChaveiro));
  EXPECT_FALSE(arquivo.contains(ParaBase64("segredo1").toUtf8()));
  BrevantaController().Limpa();
  std::optional<bool> logado;
  BrevantaController().LoginSalvo([&](bool l) { logado = l; });
  ASSERT_TRUE(EsperaAte([&] { return logado.has_value(); }));
  EXPECT_EQ(logado, true);
  BrevantaController().Logout();
  EXPECT_TRUE(EsperaAte([&] { return PwNoArquivo().isEmpty(); }));
  EXPECT_EQ(Espera([&](auto cb) { outro->Le(chave, cb); }).FResultado, R::Ausente);
}

// A session bus on which no keyring runs nor can be started: the keyring answers
// that there is none, so the login keeps the password in the settings file.
TEST_F(ChaveiroDesktopTest, SemChaveiroNoBarramentoASenhaFicaNoArquivo) {
  const QString motivo = IniciaBarramento(false);
  if (!motivo.isEmpty()) GTEST_SKIP() << "barramento indisponível: " << motivo.toStdString();

  auto desktop = CriaChaveiroDesktop("br.com.norvik.tovra.teste");
  EXPECT_EQ(Espera([&](auto cb) { desktop->Grava("entrada", "valor", cb); }).FResultado,
            TResultadoChaveiro::SemServico);

  ASSERT_NO_FATAL_FAILURE(EntraMantendo());
  EXPECT_TRUE(EsperaAte([&] { return PwNoArquivo() == ParaBase64("segredo1"); })) << PwNoArquivo().toStdString();
}

// A keyring that is there but locked, its unlock prompt answered by nobody: the
// login goes on, the password is kept nowhere (neither in the keyring nor in the
// settings file) and the user is told once.
TEST_F(ChaveiroDesktopTest, ChaveiroTrancadoNaoGuardaASenhaEmLugarNenhum) {
  QString motivo = IniciaDaemons();
  if (motivo.isEmpty()) motivo = TrancaChaveiro();
  if (!motivo.isEmpty()) GTEST_SKIP() << "chaveiro real indisponível: " << motivo.toStdString();

  ASSERT_NO_FATAL_FAILURE(EntraMantendo());
  ASSERT_TRUE(EsperaAte([&] { return !FDialogos.mensagens.isEmpty(); })) << "the user was never told";
  EXPECT_TRUE(BrevantaController().Logado());
  ASSERT_EQ(FDialogos.mensagens.size(), 1) << FDialogos.mensagens.join('\n').toStdString();
  EXPECT_TRUE(FDialogos.mensagens[0].startsWith("ATENCAO|A senha não foi guardada: "))
      << FDialogos.mensagens[0].toStdString();
  EXPECT_EQ(PwNoArquivo(), "");
  EXPECT_FALSE(ReadAll(Pastas::Base() + "conf_locais.jsn").contains(ParaBase64("segredo1").toUtf8()));
  auto outro = CriaChaveiroDesktop();
  EXPECT_NE(Espera([&](auto cb) { outro->Le(TClassBrevantaController::ChaveSenha(), cb); }).FResultado,
            TResultadoChaveiro::Ok);
}

}  // namespace
}  // namespace tovra::test
