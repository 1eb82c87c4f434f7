// tovra-cli obd as a mechanic runs it, against tovra-elm327sim on a pseudo-terminal.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace tovra {
namespace {

class CliObd : public test::DocumentsFixture {
 protected:
  void TearDown() override {
    for (QProcess* p : FSims) {
      p->terminate();
      p->waitForFinished(5000);
      delete p;
    }
    FSims.clear();
    DocumentsFixture::TearDown();
  }
  // Starts a stand-in (the ELM327's or the Vexlin's) and answers the path of its port.
  QString Simulador(const QString& programa, const QStringList& args) {
    auto* p = new QProcess;
    FSims << p;
    const QString link = FDir.path() + QString("/porta%1").arg(FSims.size());
    p->start(test::BinaryDir() + programa, args + QStringList{"--link", link});
    // the first line (the tty path) comes once the link exists
    EXPECT_TRUE(p->waitForReadyRead(10000)) << programa.toStdString();
    return link;
  }
  QString Elm(const QString& cenario) {
    return Simulador("/sim/elm327/tovra-elm327sim", {"--scenario", test::SourceDir() + "/data/elm327/" + cenario});
  }
  QString ElmDe(const QByteArray& json) {
    const QString arq = FDir.path() + "/cenario.json";
    WriteAll(arq, json);
    return Simulador("/sim/elm327/tovra-elm327sim", {"--scenario", arq});
  }
  QString Roda(const QStringList& args, int* rc, bool separaErros = false) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(separaErros ? QProcess::SeparateChannels : QProcess::MergedChannels);
    p.start(test::BinaryDir() + "/app/tovra-cli", QStringList{"obd"} + args);
    p.closeWriteChannel();  // nobody answers a question
    EXPECT_TRUE(p.waitForFinished(60000));
    *rc = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  }

 private:
  QTemporaryDir FDir;
  QList<QProcess*> FSims;
};

TEST_F(CliObd, CodesOfTwoControlUnitsWithTheirTexts) {
  const QString porta = Elm("veiculo_can.json");
  int rc = -1;
  const QString s = Roda({"codes", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << s.toStdString();
  EXPECT_TRUE(s.contains("control unit 7E8: 3 code(s)")) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("  P0301  Falha de combustão no cilindro 1"))) << s.toStdString();
  EXPECT_TRUE(s.contains("control unit 7E9: 1 code(s)")) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("  P0700  Sistema de controle da transmissão"))) << s.toStdString();
  const QString p = Roda({"pending", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(p.contains("P0420")) << p.toStdString();
}

TEST_F(CliObd, JsonCarriesTheCodeItsTextAndWhereTheTextCameFrom) {
  const QString porta = ElmDe(R"({"protocolo": 3, "ecus": [{"endereco": "10", "codigos": ["P0133", "P1999"]}]})");
  int rc = -1;
  const QString s = Roda({"codes", "--port", porta, "--device", "elm327", "--json"}, &rc, true);
  ASSERT_EQ(rc, 0) << s.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(s.toUtf8()).object();
  const QJsonArray cs = o["controlUnits"].toArray()[0].toObject()["codes"].toArray();
  ASSERT_EQ(cs.size(), 2) << s.toStdString();
  EXPECT_EQ(cs[0].toObject()["code"].toString(), "P0133");
  EXPECT_EQ(cs[0].toObject()["source"].toString(), "table");
  EXPECT_EQ(cs[1].toObject()["text"].toString(), QString::fromUtf8("Código genérico sem descrição"));
  EXPECT_EQ(cs[1].toObject()["source"].toString(), "none");
}

TEST_F(CliObd, LiveIsCsvUnderNamesAndUnits) {
  const QString porta = Elm("veiculo_can.json");
  int rc = -1;
  const QString s = Roda({"live", "--port", porta, "--device", "elm327", "--pids", "0C,0D", "--seconds", "1"}, &rc, true);
  EXPECT_EQ(rc, 0);
  const QStringList linhas = s.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(linhas.size(), 3) << s.toStdString();
  EXPECT_EQ(linhas[0], QString::fromUtf8("ms,Rotação do motor (rpm),Velocidade do veículo (km/h)"));
  EXPECT_TRUE(linhas[1].endsWith(",1726,50")) << linhas[1].toStdString();
  // a PID the vehicle does not declare keeps its (empty) column
  const QString u = Roda({"live", "--port", porta, "--device", "elm327", "--pids", "0C,33", "--seconds", "0.2"}, &rc, true);
  const QStringList l3 = u.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(l3.size(), 2) << u.toStdString();
  EXPECT_EQ(l3[0], QString::fromUtf8("ms,Rotação do motor (rpm),Pressão barométrica (kPa)"));
  EXPECT_TRUE(l3[1].endsWith(",1726,")) << l3[1].toStdString();
  // with an interval the rows come that far apart
  const QString t = Roda({"live", "--port", porta, "--device", "elm327", "--pids", "05", "--seconds", "1", "--interval", "250"},
                         &rc, true);
  const QStringList l2 = t.split('\n', Qt::SkipEmptyParts);
  EXPECT_GE(l2.size(), 4) << t.toStdString();
  EXPECT_LE(l2.size(), 6) << t.toStdString();
}

TEST_F(CliObd, ClearAsksFirstAndYesClears) {
  const QString porta = Elm("veiculo_kwp.json");
  int rc = -1;
  QString s = Roda({"clear", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_TRUE(s.contains("not cleared")) << s.toStdString();
  EXPECT_TRUE(Roda({"codes", "--port", porta, "--device", "elm327"}, &rc).contains("P0133"));
  s = Roda({"clear", "--port", porta, "--device", "elm327", "--yes"}, &rc);
  EXPECT_EQ(rc, 0) << s.toStdString();
  EXPECT_TRUE(s.contains("cleared"));
  EXPECT_TRUE(Roda({"codes", "--port", porta, "--device", "elm327"}, &rc).contains("no codes"));
}

TEST_F(CliObd, InfoReadinessAndVinOfAnOldClone) {
  const QString porta = Elm("clone_antigo.json");
  int rc = -1;
  const QString i = Roda({"info", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << i.toStdString();
  EXPECT_TRUE(i.contains("adapter: ELM327 v2.1 (a clone")) << i.toStdString();
  EXPECT_TRUE(i.contains("protocol: ISO 15765-4 CAN (11 bit, 500 kbit/s)")) << i.toStdString();
  EXPECT_TRUE(i.contains("voltage: unknown")) << i.toStdString();
  const QString v = Roda({"vin", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(v.contains("VIN: 9BWZZZ377VT004251")) << v.toStdString();
  const QString r = Roda({"readiness", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(r.contains("warning lamp off, 5 stored code(s), spark engine")) << r.toStdString();
}

TEST_F(CliObd, TheProbeTellsTheVexlinFromTheElm) {
  int rc = -1;
  const QString elm = Roda({"probe", "--port", Elm("veiculo_can.json")}, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(elm.contains("device: ELM327 (ELM327 v1.5)")) << elm.toStdString();
  const QString portaVexlin = Simulador("/sim/tovra-devicesim", {});
  const QString vx = Roda({"probe", "--port", portaVexlin}, &rc);
  EXPECT_TRUE(vx.contains("device: Vexlin")) << vx.toStdString();
  Roda({"codes", "--port", portaVexlin}, &rc);
  EXPECT_EQ(rc, 1);
}

// An adapter whose line reader keeps unreadable bytes and stays silent on such a
// line: the automatic opening sends the Vexlin probe's bytes first, and a later
// session finds the adapter as that one left it.
TEST_F(CliObd, AnAdapterThatKeepsTheProbesBytesIsReadAndReadAgain) {
  QFile f(test::SourceDir() + "/data/elm327/veiculo_can.json");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QJsonObject cenario = QJsonDocument::fromJson(f.readAll()).object();
  cenario["linhaEstrita"] = true;
  const QString porta = ElmDe(QJsonDocument(cenario).toJson());
  int rc = -1;
  const QString automatica = Roda({"codes", "--port", porta}, &rc);
  EXPECT_EQ(rc, 0) << automatica.toStdString();
  EXPECT_TRUE(automatica.contains("P0301")) << automatica.toStdString();
  const QString elm = Roda({"codes", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << elm.toStdString();
  EXPECT_TRUE(elm.contains("P0301")) << elm.toStdString();
}

}  // namespace
}  // namespace tovra
