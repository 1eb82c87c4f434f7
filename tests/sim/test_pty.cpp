// End to end: the device object on the real serial link, talking to the
// tovra-devicesim process over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/pastas.h"
#include "common/debug.h"
#include "common/jsonobj.h"
#include "device/crc.h"
#include "device/vexlin.h"
#include "sim/simproprio.h"
#include "tests/support/testsupport.h"

using namespace tovra;

namespace {

class SimuladorPty : public test::DocumentsFixture {
 protected:
  // Starts the simulator with a scenario; answers the path of its link to the slave tty.
  QString Inicia(const QByteArray& cenario) {
    const QString arq = Documents() + "cenario.json";
    WriteAll(arq, cenario);
    transcricao = Documents() + "transcricao.json";
    // The serial port's lock file is named after the port's last path element:
    // the name must be unique among everything running on this machine.
    static int n = 0;
    const QString link = Documents() + QString("ttyVEXLIN_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    // TOVRA_BINARY_DIR may be missing from the test environment: the test program
    // sits in <build>/tests/sim.
    QString raiz = test::BinaryDir();
    if (raiz.isEmpty()) raiz = QCoreApplication::applicationDirPath() + "/../..";
    programa = raiz + "/sim/tovra-devicesim";
    proc.start(programa,
               {"--scenario", arq, "--transcript", transcricao, "--link", link});
    if (!proc.waitForStarted(10000)) return {};
    QElapsedTimer t;
    t.start();
    while (!proc.canReadLine() && t.elapsed() < 10000) proc.waitForReadyRead(200);
    const QString tty = QString::fromLocal8Bit(proc.readLine()).trimmed();
    return tty.startsWith("/dev/") ? link : QString();
  }
  void Encerra() {
    if (proc.state() != QProcess::NotRunning) {
      proc.terminate();
      proc.waitForFinished(10000);
    }
  }
  void TearDown() override {
    Encerra();
    DocumentsFixture::TearDown();
  }
  QString Diagnostico() { return programa + ": " + proc.errorString() + " " + QString::fromLocal8Bit(proc.readAllStandardError()); }
  QProcess proc;
  QString transcricao;
  QString programa;
};

TEST_F(SimuladorPty, SondaMensagemEResetPelaPortaSerial) {
  const QString porta = Inicia(R"({"reacoes": [{"comando": "80", "enviar": ["52 00 00 00 07 00 08 00 09"], "vezes": 1}]})");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  {
    TClass_Vexlin vexlin(Pastas::Logs());
    QStringList mensagens;
    vexlin.Event_MostraMsgUsuario = [&](int t, int, int, const QString&) { mensagens << QString::number(t); };
    TDebug::DefineAtivo(true);
    ASSERT_TRUE(vexlin.LocalizarVexlinNaUSB(porta)) << TDebug::Linhas().join("\n").toStdString();  // ready frame, then 55 80
    EXPECT_EQ(vexlin.PortaConectada(), porta);
    // The message sent after the probe's answer is read, acknowledged and raised.
    QString erro;
    test::AteQue([&] { return !mensagens.isEmpty(); }, [&] { vexlin.FazerLeitura(erro); }, 10000);
    EXPECT_EQ(mensagens, QStringList{"7"});
    EXPECT_TRUE(vexlin.ConexaoAtiva());
    EXPECT_TRUE(vexlin.Reset());
  }  // destroying the device object hard-resets the device and closes the port
  Encerra();
  const QString tr = QString::fromUtf8(ReadAll(transcricao));
  for (const char* f : {"01 80 FF 7F", "02 55 52 FF 57", "01 74 FF 8B", "01 76 FF 89", "01 CC FF 33"})
    EXPECT_TRUE(tr.contains(f)) << f << "\n" << tr.toStdString();
}

TEST_F(SimuladorPty, LinkFechadoNoMeioDoComandoTerminaAEspera) {
  const QString porta = Inicia(R"({"falhas": {"fecharNoComando": "74"}})");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  TClass_Vexlin vexlin(Pastas::Logs());
  ASSERT_TRUE(vexlin.LocalizarVexlinNaUSB(porta));
  QElapsedTimer t;
  t.start();
  QString erro;
  EXPECT_FALSE(vexlin.EnviaAguarda("74", "", "55 74", 8000, erro));
  EXPECT_LT(t.elapsed(), 7000);
  EXPECT_EQ(erro, QString::fromUtf8("Não conectado"));
  EXPECT_FALSE(vexlin.Conectado());
}

}  // namespace

namespace {

TEST_F(SimuladorPty, ProbeDaLinhaDeComando) {
  const QString porta = Inicia("{}");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  QString raiz = test::BinaryDir();
  if (raiz.isEmpty()) raiz = QCoreApplication::applicationDirPath() + "/../..";
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TOVRA_DOCUMENTS", Documents());
  env.insert("TOVRA_IDIOMA", "EN");  // the lines below in English
  cli.setProcessEnvironment(env);
  cli.start(raiz + "/app/tovra-cli", {"probe", "--port", porta});
  ASSERT_TRUE(cli.waitForFinished(30000));
  const QString saida = QString::fromUtf8(cli.readAllStandardOutput());
  EXPECT_EQ(cli.exitCode(), 0) << saida.toStdString() << cli.readAllStandardError().toStdString();
  EXPECT_TRUE(saida.contains("ready: 01 CC FF 33")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("probe: 02 55 80 FF 29")) << saida.toStdString();

  cli.start(raiz + "/app/tovra-cli", {"probe", "--port", Documents() + "ttyNADA"});
  ASSERT_TRUE(cli.waitForFinished(30000));
  EXPECT_EQ(cli.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains("no such port"));
}

}  // namespace

namespace {

QByteArray Script200K() {
  QByteArray b;
  b.reserve(200 * 1024);
  for (int i = 0; b.size() < 200 * 1024; ++i) b += QByteArray::number(i * 2654435761u) + (i % 13 ? ' ' : '\n');
  b.truncate(200 * 1024);
  return b;
}

TEST_F(SimuladorPty, Envio200KBConfirmadoPeloCrc) {
  const QString porta = Inicia("{}");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  const QByteArray conteudo = Script200K();
  const QString origem = Documents() + "00512.flx";
  WriteAll(origem, conteudo);
  TClass_Vexlin vexlin(Pastas::Logs());
  ASSERT_TRUE(vexlin.LocalizarVexlinNaUSB(porta));
  int progresso = 0;
  vexlin.Event_StatusTemp = [&](const QString&, quint16) { ++progresso; };
  ASSERT_TRUE(vexlin.GravaArquivo(origem, "00512.flx"));
  EXPECT_EQ(progresso, 400 / 10 + 1);  // 400 packets of 512 bytes: every tenth, then the closing notice
  EXPECT_EQ(vexlin.ReadCRC("00512.FLX"), sim::Crc64WeBits(conteudo));
  EXPECT_TRUE(vexlin.ConexaoAtiva());
}

TEST_F(SimuladorPty, SimuladorSomeNoMeioDoEnvio) {
  const QString porta = Inicia("{}");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  const QString origem = Documents() + "00513.flx";
  WriteAll(origem, Script200K());
  TClass_Vexlin vexlin(Pastas::Logs());
  ASSERT_TRUE(vexlin.LocalizarVexlinNaUSB(porta));
  int progresso = 0;
  vexlin.Event_StatusTemp = [&](const QString&, quint16) {
    if (++progresso == 10) {  // a quarter of the way: the device goes away
      proc.kill();
      proc.waitForFinished(5000);
    }
  };
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(vexlin.GravaArquivo(origem, "00513.flx"));
  EXPECT_LT(t.elapsed(), 25000);  // the closing wait (20 s) at most, no hang
}

}  // namespace

namespace {

TEST_F(SimuladorPty, CargaDoScriptEInicioDaComunicacao) {
  const QString porta = Inicia("{}");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  const QString origem = Documents() + "00512.flx";
  WriteAll(origem, R"({"formato": "tovra-flx-json", "sistemaID": 512, "modelos": [{"modeloFlx": 300}],
                       "parametros": [{"id": 1001, "formato": "81", "valor": "00 80 54 44"}]})");
  TClass_Vexlin vexlin(Pastas::Logs());
  ASSERT_TRUE(vexlin.LocalizarVexlinNaUSB(porta));
  ASSERT_TRUE(vexlin.GravaArquivo(origem, "00512.flx"));
  TDebug::DefineAtivo(true);
  vexlin.IniciaNovoDiagnostico();
  ASSERT_TRUE(vexlin.Reset());
  ASSERT_TRUE(vexlin.CarregarFLX(512)) << TDebug::Linhas().join("\n").toStdString();
  vexlin.ProgramarModeloFLX(300);
  vexlin.InicioComunicacao();
  QString erro;
  test::AteQue([&] { return vexlin.ProtocoloAtivo() != TTypeStatusProtocolo::protNone; },
               [&] { vexlin.FazerLeitura(erro); }, 10000);
  EXPECT_EQ(vexlin.ProtocoloAtivo(), TTypeStatusProtocolo::protAtivo);
}

}  // namespace

namespace {

TEST_F(SimuladorPty, DiagnosticoPelaLinhaDeComando) {
  QDir().mkpath(Documents() + "flx");
  WriteAll(Documents() + "flx/00512.flx",
           R"({"formato": "tovra-flx-json", "sistemaID": 512, "modelos": [{"modeloFlx": 300}],
               "falhas": [{"scannerID": 200, "codHexa": "100", "presente": true, "status": 1}],
               "parametros": [{"id": 1001, "formato": "81", "valor": "00 80 54 44"}]})");
  const QString porta = Inicia(QString(R"({"dispositivo": {"arquivos": "%1flx"}})").arg(Documents()).toUtf8());
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  QString raiz = test::BinaryDir();
  if (raiz.isEmpty()) raiz = QCoreApplication::applicationDirPath() + "/../..";
  // idioma: the run's language (TOVRA_IDIOMA); empty keeps the suite's Portuguese.
  auto roda = [&](QStringList args, QString& saida, const QString& idioma = QString()) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    if (!idioma.isEmpty()) env.insert("TOVRA_IDIOMA", idioma);
    cli.setProcessEnvironment(env);
    args << "--port" << porta;
    cli.start(raiz + "/app/tovra-cli", args);
    EXPECT_TRUE(cli.waitForFinished(60000));
    saida = QString::fromUtf8(cli.readAllStandardOutput());
    return cli.exitCode();
  };
  const QStringList prep = {"--system", "512", "--model", "300", "--adapter", "06 01 10 0E 07 01"};
  QString s;
  EXPECT_EQ(roda({"info"}, s, "EN"), 0);
  EXPECT_TRUE(s.contains("model:         Quadrel2 (5)")) << s.toStdString();
  EXPECT_TRUE(s.contains("diagnoses:     41")) << s.toStdString();
  EXPECT_EQ(roda(QStringList{"faults"} + prep + QStringList{"--raw"}, s), 0);
  EXPECT_TRUE(s.contains(QString::fromUtf8("falhas: 1\n16  código 01 00  status 01  mensagem 00"))) << s.toStdString();
  // No catalogue in this documents folder: the fault view's text for an unknown code,
  // from the dictionary shipped with the program (never the key).
  EXPECT_EQ(roda(QStringList{"faults"} + prep, s), 0);
  EXPECT_EQ(s.toStdString(), "falhas: 1\n100 - Código reservado\n");
  EXPECT_EQ(roda(QStringList{"faults"} + prep + QStringList{"--json"}, s), 0);
  const Json j = Json::parse(s.toStdString(), nullptr, false);
  ASSERT_TRUE(j.is_array()) << s.toStdString();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["code"], "100");
  EXPECT_EQ(j[0]["description"], "Código reservado");
  EXPECT_EQ(j[0]["faultBytes"], "01 00");
  EXPECT_EQ(roda(QStringList{"live"} + prep + QStringList{"--pids", "1001", "--seconds", "1"}, s), 0);
  const QStringList linhas = s.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(linhas.size(), 4) << s.toStdString();
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], "t_ms;1001");
  const double v = linhas[2].section(';', 1).toDouble();
  EXPECT_NEAR(v, 850.0, 30.0) << s.toStdString();
  EXPECT_EQ(roda(QStringList{"clear"} + prep, s), 0);
  EXPECT_EQ(roda(QStringList{"faults"} + prep, s), 0);
  EXPECT_TRUE(s.startsWith("falhas: 0")) << s.toStdString();

  const QByteArray bytes = "conteudo de teste\n";
  WriteAll(Documents() + "t.txt", bytes);
  EXPECT_EQ(roda({"upload", Documents() + "t.txt", "--as", "T.TXT"}, s), 0);
  EXPECT_EQ(roda({"crc", "T.TXT"}, s), 0);
  EXPECT_EQ(s.trimmed(), QString::number(sim::Crc64WeBits(bytes)));
  EXPECT_EQ(roda({"read", "T.TXT"}, s), 0);
  EXPECT_EQ(s.toUtf8(), bytes);
  EXPECT_EQ(roda({"upload", Documents() + "t.txt", "--as", "NOMELONGO9.TXT"}, s), 1);
}

}  // namespace

namespace {

// The demo vehicle as a mechanic reads it: faults with the catalogue's texts, live
// values under their titles and units. The expected texts are the demo catalogue's
// rows (data/demo/sql), not something the program computes.
TEST_F(SimuladorPty, LinhaDeComandoComOsTextosDoCatalogo) {
  const QString demo = test::BinaryDir() + "/data/demo/";
  ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db")) << "the build makes the demo catalogue";
  const QStringList zips = QDir(demo + "release/files/zips").entryList({"00101_v4_*.zip"});
  ASSERT_EQ(zips.size(), 1);
  const QString porta = Inicia("{}");
  ASSERT_FALSE(porta.isEmpty()) << Diagnostico().toStdString();
  auto roda = [&](QStringList args, QString& saida, const char* idioma = "PT") {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    env.insert("TOVRA_IDIOMA", idioma);
    cli.setProcessEnvironment(env);
    args << "--port" << porta << "--system" << "101" << "--model" << "1" << "--adapter" << "06 01 10 0E 07 01"
         << "--db" << demo;
    cli.start(test::BinaryDir() + "/app/tovra-cli", args);
    EXPECT_TRUE(cli.waitForFinished(60000));
    saida = QString::fromUtf8(cli.readAllStandardOutput());
    return cli.exitCode();
  };
  QString s;
  ASSERT_EQ(roda({"faults", "--script", demo + "release/files/zips/" + zips[0]}, s), 0);
  EXPECT_EQ(s, QString::fromUtf8(
                   "falhas: 3\n"
                   "P0110 - Sensor de temperatura do ar admitido - circuito - Falha presente\n"
                   "P0115 - Sensor de temperatura do líquido de arrefecimento - circuito - Falha memorizada\n"
                   "P0100 - Sensor de fluxo de massa de ar (MAF) - circuito - Falha presente\n"));
  // The same vehicle for a mechanic who reads English or Spanish: the catalogue's
  // texts and the line around them in that language.
  ASSERT_EQ(roda({"faults"}, s, "EN"), 0);
  EXPECT_EQ(s.toStdString(),
            "faults: 3\n"
            "P0110 - Intake air temperature sensor - circuit - Present fault\n"
            "P0115 - Engine coolant temperature sensor - circuit - Stored fault\n"
            "P0100 - Mass air flow (MAF) sensor - circuit - Present fault\n");
  ASSERT_EQ(roda({"faults"}, s, "ES"), 0);
  EXPECT_EQ(s.toStdString(),
            "fallas: 3\n"
            "P0110 - Sensor de temperatura del aire de admisión - circuito - Falla presente\n"
            "P0115 - Sensor de temperatura del refrigerante - circuito - Falla memorizada\n"
            "P0100 - Sensor de flujo de masa de aire (MAF) - circuito - Falla presente\n");
  ASSERT_EQ(roda({"live", "--pids", "1001,1005,777", "--seconds", "1"}, s), 0);
  const QStringList linhas = s.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(linhas.size(), 4) << s.toStdString();
  // A Portuguese CSV: its separator named first, fields between semicolons, a
  // decimal comma. 777 is no parameter of the catalogue: its id heads the column.
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], QString::fromUtf8("t_ms;Rotação do motor (rpm);Tensão da bateria (V);777"));
  // The engine speed's format writes whole numbers, the battery's two decimals.
  EXPECT_TRUE(QRegularExpression("^\\d+;\\d+;\\d+,\\d\\d;$").match(linhas[2]).hasMatch()) << s.toStdString();
  // In English, commas between the fields and a decimal point.
  ASSERT_EQ(roda({"live", "--pids", "1001,1005", "--seconds", "1"}, s, "EN"), 0);
  const QStringList en = s.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(en.size(), 3) << s.toStdString();
  EXPECT_EQ(en[0], "sep=,");
  EXPECT_EQ(en[1], "t_ms,Engine speed (rpm),Battery voltage (V)") << s.toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d+,\\d+,\\d+\\.\\d\\d$").match(en[2]).hasMatch()) << s.toStdString();
}

}  // namespace

