// tovra-cli obd as a mechanic runs it, against tovra-elm327sim on a pseudo-terminal.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>
#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// Fixture that starts simulator processes on pseudo-terminal links inside FDir and runs tovra-cli
// obd against them; TearDown ends and frees every simulator before the base fixture cleans up
// Documents.
class CliObd : public test::DocumentsFixture {
 protected:
  void TearDown() override {
    // Each simulator gets terminate and up to 5 s to exit before its QProcess is deleted, so no
    // object is destroyed while its child still runs.
    for (QProcess* p : FSims) {
      p->terminate();
      p->waitForFinished(5000);
      delete p;
    }
    // Emptied so no deleted pointer stays in the list.
    FSims.clear();
    DocumentsFixture::TearDown();
  }
  // Starts a stand-in (the ELM327's or the Vexlin's) and answers the path of its port.
  QString Simulador(const QString& programa, const QStringList& args) {
    // Owned through FSims and freed only in TearDown, so a test may start several simulators and
    // keep them all alive.
    auto* p = new QProcess;
    FSims << p;
    // Numbered by the list size after the append: the first simulator gets /porta1, the second
    // /porta2, so two simulators in one test never share a link.
    const QString link = FDir.path() + QString("/porta%1").arg(FSims.size());
    // The caller's arguments come first, then --link, which every simulator here is given.
    p->start(test::BinaryDir() + programa, args + QStringList{"--link", link});
    // the first line (the tty path) comes once the link exists
    EXPECT_TRUE(p->waitForReadyRead(10000)) << programa.toStdString();
    return link;
  }
  // Scenarios from the source tree's data/elm327 folder.
  QString Elm(const QString& cenario) {
    return Simulador("/sim/elm327/tovra-elm327sim", {"--scenario", test::SourceDir() + "/data/elm327/" + cenario});
  }
  QString ElmDe(const QByteArray& json) {
    // A second ElmDe in the same test overwrites this same file.
    const QString arq = FDir.path() + "/cenario.json";
    WriteAll(arq, json);
    return Simulador("/sim/elm327/tovra-elm327sim", {"--scenario", arq});
  }
  // idioma: the language the mechanic's environment names (TOVRA_IDIOMA); empty keeps the suite's.
  QString Roda(const QStringList& args, int* rc, bool separaErros = false, const QString& idioma = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    // An empty idioma leaves TOVRA_IDIOMA as the test process inherited it, which is how the
    // Portuguese texts in most tests are reached.
    if (!idioma.isEmpty()) env.insert("TOVRA_IDIOMA", idioma);
    p.setProcessEnvironment(env);
    // Only standard output is read below, so with SeparateChannels the error lines are dropped and
    // JSON or CSV can be parsed alone; merged, messages written to standard error are also in the
    // returned text.
    p.setProcessChannelMode(separaErros ? QProcess::SeparateChannels : QProcess::MergedChannels);
    // Every run is an obd subcommand; callers pass only what follows it.
    p.start(test::BinaryDir() + "/app/tovra-cli", QStringList{"obd"} + args);
    // With standard input closed, any confirmation question reads end of input and gets no answer.
    p.closeWriteChannel();  // nobody answers a question
    EXPECT_TRUE(p.waitForFinished(60000));
    *rc = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  }

 private:
  // Removed with the fixture; holds the links and cenario.json.
  QTemporaryDir FDir;
  QList<QProcess*> FSims;
};

// One simulator answers both runs, so the second sees the same vehicle: two units, 7E8 with three
// stored codes and 7E9 with one, plus pending P0420.
TEST_F(CliObd, CodesOfTwoControlUnitsWithTheirTexts) {
  const QString porta = Elm("veiculo_can.json");
  int rc = -1;
  const QString s = Roda({"codes", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("unidade de controle 7E8: 3 código(s)"))) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("  P0301  Falha de combustão no cilindro 1"))) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("unidade de controle 7E9: 1 código(s)"))) << s.toStdString();
  EXPECT_TRUE(s.contains(QString::fromUtf8("  P0700  Sistema de controle da transmissão"))) << s.toStdString();
  const QString p = Roda({"pending", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(p.contains("P0420")) << p.toStdString();
}

TEST_F(CliObd, JsonCarriesTheCodeItsTextAndWhereTheTextCameFrom) {
  // One unit at address 10 with a code the shipped table describes and one it does not.
  const QString porta = ElmDe(R"({"protocolo": 3, "ecus": [{"endereco": "10", "codigos": ["P0133", "P1999"]}]})");
  int rc = -1;
  // Separate channels so standard output holds only the JSON document.
  const QString s = Roda({"codes", "--port", porta, "--device", "elm327", "--json"}, &rc, true);
  ASSERT_EQ(rc, 0) << s.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(s.toUtf8()).object();
  // Only the first control unit is looked at; the scenario has just one.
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
  // SkipEmptyParts drops the empty piece after the last newline.
  const QStringList linhas = s.split('\n', Qt::SkipEmptyParts);
  // The separator line, the header and at least two rows in one second.
  ASSERT_GE(linhas.size(), 4) << s.toStdString();
  // Portuguese: the separator is the semicolon, and the first line says so
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], QString::fromUtf8("ms;Rotação do motor (rpm);Velocidade do veículo (km/h)"));
  // The first field is the elapsed milliseconds and varies from run to run, so only the end is
  // compared.
  EXPECT_TRUE(linhas[2].endsWith(";1726;50")) << linhas[2].toStdString();
  // a PID the vehicle does not declare keeps its (empty) column
  const QString u = Roda({"live", "--port", porta, "--device", "elm327", "--pids", "0C,33", "--seconds", "0.2"}, &rc, true);
  const QStringList l3 = u.split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(l3.size(), 3) << u.toStdString();
  EXPECT_EQ(l3[1], QString::fromUtf8("ms;Rotação do motor (rpm);Pressão barométrica (kPa)"));
  EXPECT_TRUE(l3[2].endsWith(";1726;")) << l3[2].toStdString();
  // with an interval the rows come that far apart
  const QString t = Roda({"live", "--port", porta, "--device", "elm327", "--pids", "05", "--seconds", "1", "--interval", "250"},
                         &rc, true);
  const QStringList l2 = t.split('\n', Qt::SkipEmptyParts);
  // At 250 ms over 1 s roughly four rows come, plus the two heading lines; the 5 to 7 range leaves
  // room for timing.
  EXPECT_GE(l2.size(), 5) << t.toStdString();
  EXPECT_LE(l2.size(), 7) << t.toStdString();
}

TEST_F(CliObd, ClearAsksFirstAndYesClears) {
  const QString porta = Elm("veiculo_kwp.json");
  int rc = -1;
  // No --yes and no answer on input: nothing is cleared and the exit status is 1.
  QString s = Roda({"clear", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_TRUE(s.contains(QString::fromUtf8("não apagado"))) << s.toStdString();
  // Checked before the --yes run, this proves the first run left the codes in place.
  EXPECT_TRUE(Roda({"codes", "--port", porta, "--device", "elm327"}, &rc).contains("P0133"));
  s = Roda({"clear", "--port", porta, "--device", "elm327", "--yes"}, &rc);
  EXPECT_EQ(rc, 0) << s.toStdString();
  // Compared as a whole line because "não apagado" also contains "apagado".
  EXPECT_TRUE(s.split('\n').contains("apagado")) << s.toStdString();
  // The same simulator now reports no stored code.
  EXPECT_TRUE(Roda({"codes", "--port", porta, "--device", "elm327"}, &rc).contains(QString::fromUtf8("nenhum código")));
}

TEST_F(CliObd, InfoReadinessAndVinOfAnOldClone) {
  // Scenario of an old clone adapter that reports no voltage.
  const QString porta = Elm("clone_antigo.json");
  int rc = -1;
  const QString i = Roda({"info", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << i.toStdString();
  EXPECT_TRUE(i.contains("adaptador: ELM327 v2.1 (um clone")) << i.toStdString();
  EXPECT_TRUE(i.contains("protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s)")) << i.toStdString();
  EXPECT_TRUE(i.contains(QString::fromUtf8("tensão: desconhecida"))) << i.toStdString();
  const QString v = Roda({"vin", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(v.contains("VIN: 9BWZZZ377VT004251")) << v.toStdString();
  const QString r = Roda({"readiness", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_TRUE(r.contains(QString::fromUtf8("lâmpada de falha apagada, 5 código(s) gravado(s), motor a centelha")))
      << r.toStdString();
}

TEST_F(CliObd, TheProbeTellsTheVexlinFromTheElm) {
  int rc = -1;
  // No --device: the probe itself tells which kind answers.
  const QString elm = Roda({"probe", "--port", Elm("veiculo_can.json")}, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(elm.contains("dispositivo: ELM327 (ELM327 v1.5)")) << elm.toStdString();
  const QString portaVexlin = Simulador("/sim/tovra-devicesim", {});
  const QString vx = Roda({"probe", "--port", portaVexlin}, &rc);
  EXPECT_TRUE(vx.contains("dispositivo: Vexlin")) << vx.toStdString();
  // codes on the Vexlin's port fails with exit status 1.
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
  // Only this key is added to the shipped scenario before ElmDe writes it back out.
  cenario["linhaEstrita"] = true;
  const QString porta = ElmDe(QJsonDocument(cenario).toJson());
  int rc = -1;
  // Automatic detection runs first, so the forced elm327 run below meets the adapter in whatever
  // state the probe left it.
  const QString automatica = Roda({"codes", "--port", porta}, &rc);
  EXPECT_EQ(rc, 0) << automatica.toStdString();
  EXPECT_TRUE(automatica.contains("P0301")) << automatica.toStdString();
  const QString elm = Roda({"codes", "--port", porta, "--device", "elm327"}, &rc);
  EXPECT_EQ(rc, 0) << elm.toStdString();
  EXPECT_TRUE(elm.contains("P0301")) << elm.toStdString();
}

// The same run in each language the mechanic can choose: every line in that language,
// numbers with its decimal separator, the CSV with its field separator. The vehicle:
// one unit, the warning lamp on, one code the tables do not describe, a freeze frame
// of 1000 rpm (0F A0 / 4) and 12,4 V (30 70 = 12400 mV), the misfire monitor
// supported and not complete, the catalyst's supported and complete.
TEST_F(CliObd, TheSameRunInEachLanguage) {
  // 1A F8 is 6904, divided by 4 gives the 1726 rpm that ends each live row; 30 70 is 12400 mV,
  // shown as 12,4 or 12.4.
  const QString porta = ElmDe(R"({"versao": "ELM327 v1.5", "protocolo": 6, "tensao": "12.6V",
    "ecus": [{"endereco": "7E8", "pids": {"0C": "1A F8", "42": "30 70"}, "mil": true, "monitores": "11 01 00",
              "codigos": ["P1999"], "congelado": {"codigo": "P1999", "pids": {"0C": "0F A0", "42": "30 70"}}}]})");
  // Per language, the whole lines each command must print and the end of the first live row.
  struct Caso {
    const char* idioma;
    std::vector<const char*> info, codigos, congelado, prontidao, valores;
    const char* fimDaLinha;  // of the first row of values, after its time
  };
  const Caso casos[] = {
      {"PT",
       {"adaptador: ELM327 v1.5", "protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s) (achado pelo adaptador)",
        "tensão: 12,6 V", "unidade de controle 7E8: PIDs 01 0C 20 40 42"},
       {"unidade de controle 7E8: 1 código(s)", "  P1999  Código genérico sem descrição"},
       {"unidade de controle 7E8: dados congelados de P1999  Código genérico sem descrição",
        "  0C  Rotação do motor: 1000 rpm", "  42  Tensão do módulo de controle: 12,4 V"},
       {"unidade de controle 7E8: lâmpada de falha ACESA, 1 código(s) gravado(s), motor a centelha",
        "  Falha de combustão                NÃO completo", "  Sistema de combustível            não suportado",
        "  Catalisador                       completo"},
       {"sep=;", "ms;Rotação do motor (rpm);Tensão do módulo de controle (V)"},
       ";1726;12,4"},
      {"ES",
       {"adaptador: ELM327 v1.5", "protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s) (detectado por el adaptador)",
        "tensión: 12,6 V", "unidad de control 7E8: PIDs 01 0C 20 40 42"},
       {"unidad de control 7E8: 1 código(s)", "  P1999  Código genérico sin descripción"},
       {"unidad de control 7E8: datos congelados de P1999  Código genérico sin descripción",
        "  0C  Régimen del motor: 1000 rpm", "  42  Tensión del módulo de control: 12,4 V"},
       {"unidad de control 7E8: lámpara de falla ENCENDIDA, 1 código(s) almacenado(s), motor de chispa",
        "  Falla de combustión               NO completo", "  Sistema de combustible            no soportado",
        "  Catalizador                       completo",
        // a name longer than the column keeps a blank before its state
        "  Refrigerante del aire acondicionado no soportado"},
       {"sep=;", "ms;Régimen del motor (rpm);Tensión del módulo de control (V)"},
       ";1726;12,4"},
      {"EN",
       {"adapter: ELM327 v1.5", "protocol: ISO 15765-4 CAN (11 bit, 500 kbit/s) (found by the adapter)",
        "voltage: 12.6 V", "control unit 7E8: PIDs 01 0C 20 40 42"},
       {"control unit 7E8: 1 code(s)", "  P1999  Generic code without description"},
       {"control unit 7E8: freeze frame of P1999  Generic code without description", "  0C  Engine speed: 1000 rpm",
        "  42  Control module voltage: 12.4 V"},
       {"control unit 7E8: warning lamp ON, 1 stored code(s), spark engine",
        "  Misfire                           NOT complete", "  Fuel system                       not supported",
        "  Catalyst                          complete"},
       {"sep=,", "ms,Engine speed (rpm),Control module voltage (V)"},
       ",1726,12.4"},
  };
  for (const Caso& c : casos) {
    int rc = -1;
    // Appends the port and forced device, runs in the case's language, requires exit 0 and each
    // expected line as an exact line, and returns the lines.
    const auto confere = [&](const QStringList& args, const std::vector<const char*>& esperadas, bool separaErros) {
      QStringList linhas =
          Roda(args + QStringList{"--port", porta, "--device", "elm327"}, &rc, separaErros, c.idioma).split('\n');
      EXPECT_EQ(rc, 0) << c.idioma << " " << args.join(' ').toStdString();
      for (const char* e : esperadas)
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(e)))
            << c.idioma << ": no line \"" << e << "\" in\n" << linhas.join('\n').toStdString();
      return linhas;
    };
    // Merged channels for the text commands, so lines written to standard error count too.
    confere({"info"}, c.info, false);
    confere({"codes"}, c.codigos, false);
    confere({"freeze"}, c.congelado, false);
    confere({"readiness"}, c.prontidao, false);
    // Separate channels and no SkipEmptyParts: csv[0] is the sep= line, csv[1] the header, csv[2]
    // the first row.
    const QStringList csv = confere({"live", "--pids", "0C,42", "--seconds", "0.1"}, c.valores, true);
    ASSERT_GE(csv.size(), 3) << c.idioma;
    // Portuguese and Spanish use ";" between fields and "," in 12,4; English uses "," and 12.4.
    EXPECT_TRUE(csv[2].endsWith(c.fimDaLinha)) << c.idioma << ": " << csv[2].toStdString();
  }
}

}  // namespace
}  // namespace tovra
