// The demo vehicle's scenario file, the motion of live values, the device's test
// dialogue, the recent-systems file the device keeps from the program's log
// records, and the store that keeps the device's files between runs.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/texto.h"
#include "device/hexa.h"
#include "sim/cenario.h"
#include "sim/demo.h"
#include "sim/simproprio.h"
#include "sim/simvexlin.h"
#include "tests/support/testsupport.h"

using namespace tovra;
using namespace tovra::sim;

namespace {

QString CenarioDaConstrucao() { return test::BinaryDir() + "/data/demo/veiculo_demo.json"; }

QByteArray W(int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); }
// A 0x64 record with one text: kind, the text in Windows-1252, 00.
QByteArray RegistroTexto(int tipo, const QString& texto) {
  return QByteArray(1, char(tipo)) + *EncodeWin1252(texto) + '\0';
}

// The frames the device sent since the last call, as "opcode data" texts.
QStringList Enviados(TClassSimVexlin& s) {
  QStringList r;
  QByteArray b = s.RetiraSaida(1 << 20);
  while (b.size() >= 4) {
    const int n = quint8(b[0]);
    r << FromBytes(b.mid(1, n));
    b.remove(0, n + 3);
  }
  return r;
}

TEST(CenarioDemo, TheBuiltFileLoadsWithTheDemoVehicle) {
  QString erro;
  auto c = LeCenarioArquivo(CenarioDaConstrucao(), erro);
  ASSERT_TRUE(c) << erro.toStdString();
  EXPECT_GE(c->dispositivo.servicePack, 83) << "generic OBD and V4 scripts need service pack 83";
  EXPECT_EQ(c->identidade.tipoModelo, 10);  // a V5: the program asks it about Zintra
  EXPECT_EQ(c->dispositivo.zintraSistemas, QList<int>{102});
  // The folder of factory files is taken beside the scenario file.
  EXPECT_TRUE(QFile::exists(c->dispositivo.arquivos + "/00700.app")) << c->dispositivo.arquivos.toStdString();
  for (int id : {1001, 1002, 1005, 1010}) EXPECT_TRUE(c->movimentos.contains(id)) << id;
  const auto ult = nlohmann::json::parse(c->ultimosSistemas.toStdString());
  ASSERT_GE(ult.size(), 4u);
  // The same lookup the demo uses finds it from the program's folder.
  EXPECT_EQ(QFileInfo(CenarioDemo(test::BinaryDir() + "/app")).canonicalFilePath(),
            QFileInfo(CenarioDaConstrucao()).canonicalFilePath());
  EXPECT_TRUE(CenarioDemo(QDir::tempPath() + "/sem-demo-aqui").isEmpty());
}

TEST(CenarioDemo, MotionOfLiveValues) {
  struct Caso {
    const char* json;
    qint64 t;
    double esperado;
  };
  const Caso casos[] = {
      {R"({"tipo": "oscila", "centro": 850, "amplitude": 25, "periodoMs": 4000})", 0, 850},
      {R"({"tipo": "oscila", "centro": 850, "amplitude": 25, "periodoMs": 4000})", 1000, 875},
      {R"({"tipo": "oscila", "centro": 850, "amplitude": 25, "periodoMs": 4000})", 3000, 825},
      {R"({"tipo": "aquece", "de": 35, "ate": 92, "duracaoMs": 60000})", 0, 35},
      {R"({"tipo": "aquece", "de": 35, "ate": 92, "duracaoMs": 60000})", 30000, 63.5},
      {R"({"tipo": "aquece", "de": 35, "ate": 92, "duracaoMs": 60000})", 600000, 92},
      {R"({"tipo": "alterna", "baixo": 0.1, "alto": 0.8, "periodoMs": 1000})", 100, 0.1},
      {R"({"tipo": "alterna", "baixo": 0.1, "alto": 0.8, "periodoMs": 1000})", 600, 0.8},
      {R"({"tipo": "alterna", "baixo": 0.1, "alto": 0.8, "periodoMs": 1000})", 1100, 0.1},
      {R"({"tipo": "conta", "de": 3725})", 61500, 3786},
  };
  for (const Caso& k : casos) {
    QString erro;
    auto c = LeCenario(QByteArray("{\"movimento\": {\"7\": ") + k.json + "}}", erro);
    ASSERT_TRUE(c) << erro.toStdString();
    EXPECT_NEAR(c->movimentos[7].Valor(k.t), k.esperado, 1e-6) << k.json << " t=" << k.t;
  }
  for (const char* ruim : {R"({"movimento": {"x": {}}})", R"({"movimento": {"7": {"tipo": "salta"}}})",
                           R"({"movimento": {"7": {"tipo": "oscila", "periodoMs": 0}}})",
                           R"({"testes": {"ajuste": {"caracteres": 0}}})", R"({"ultimosSistemas": {}})"}) {
    QString erro;
    EXPECT_FALSE(LeCenario(ruim, erro)) << ruim;
    EXPECT_FALSE(erro.isEmpty()) << ruim;
  }
}

// The recent-systems file is what the program told the device: the six texts, the
// end record with model and system, then the faults it read.
TEST(CenarioDemo, RecentSystemsComeFromTheProgramsLogRecords) {
  TSimCenario c;
  QString erro;
  auto lido = LeCenario(R"({"ultimosSistemas": [{"sistema_id": 101, "modelo_id": 1002, "str_modelo": "GOL G6 1.6 MSI"},
                                                 {"sistema_id": 102, "modelo_id": 2001, "str_modelo": "PALIO"}]})",
                        erro);
  ASSERT_TRUE(lido) << erro.toStdString();
  TClassSimVexlin s(*lido);
  s.AoConectar();
  const QStringList textos{"13/12/26 08:15", "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJ. MAGNETI MARELLI IAW 4SF",
                           "(05~16)"};
  for (int i = 0; i < 6; ++i) s.Recebe(FrameSim(0x64, RegistroTexto(i, textos[i])));
  s.Recebe(FrameSim(0x64, QByteArray(1, 6) + W(2001) + W(102) + '\0'));
  s.Recebe(FrameSim(0x64, QByteArray::fromHex("070201") + "P0105" + '\0' + *EncodeWin1252("Sensor MAP - circuito (versão anterior)") +
                              '\0' + "Falha presente" + '\0'));
  s.Recebe(FrameSim(0x64, QByteArray::fromHex("070202") + "P0120" + '\0' + "Borboleta" + '\0' + "Falha memorizada" + '\0'));
  const QStringList acks = Enviados(s);
  EXPECT_EQ(acks.count("55 64"), 9) << acks.join(" | ").toStdString();
  const QByteArray* inf = s.Dispositivo().Arquivo("LSYSLOAD.INF");
  ASSERT_NE(inf, nullptr);
  ASSERT_TRUE(inf->startsWith("LS\x01[\n\t{"));
  // The program drops the header, the tabs and the line ends.
  QByteArray limpo = inf->mid(3);
  limpo.replace('\t', "").replace('\n', "");
  const auto j = nlohmann::json::parse(DecodeWin1252(limpo).toStdString());
  ASSERT_EQ(j.size(), 2u);  // the same model and system is kept once, newest first
  EXPECT_EQ(j[0]["sistema_id"], 102);
  EXPECT_EQ(j[0]["modelo_id"], 2001);
  EXPECT_EQ(j[0]["str_data"], "13/12/26 08:15");
  EXPECT_EQ(j[0]["str_montadora"], "FIAT");
  EXPECT_EQ(j[0]["str_ano"], "(05~16)");
  ASSERT_EQ(j[0]["lista_dtc"].size(), 2u);
  EXPECT_EQ(j[0]["lista_dtc"][0]["codigo"], "P0105");
  EXPECT_EQ(j[0]["lista_dtc"][0]["descricao"], "Sensor MAP - circuito (versão anterior)");
  EXPECT_EQ(j[0]["lista_dtc"][1]["status"], "Falha memorizada");
  EXPECT_TRUE(j[0]["zintra"].contains("lista_pids"));
  EXPECT_EQ(j[1]["sistema_id"], 101);
}

TEST(CenarioDemo, TheStoreKeepsTheDevicesFilesAcrossARestart) {
  QTemporaryDir pasta;
  const QString armazem = pasta.path() + "/vexlin";
  const QByteArray script = "{\"formato\": \"tovra-flx-json\", \"sistemaID\": 512}";
  quint64 crc = 0;
  {
    TClassSimVexlin s;
    QString erro;
    ASSERT_TRUE(s.UsaArmazem(armazem, erro)) << erro.toStdString();
    s.AoConectar();
    // the program writes a script: 00 00, the size (low byte first), the name; then the bytes
    QByteArray d = QByteArray(2, '\0');
    for (int i = 0; i < 4; ++i) d += char((script.size() >> (8 * i)) & 0xFF);
    s.Recebe(FrameSim(0xB0, d + "00512.flx"));
    s.Recebe(script);
    // and a name that would leave the store is kept in memory only
    s.Recebe(FrameSim(0xB0, QByteArray(2, '\0') + QByteArray::fromHex("01000000") + "../fora"));
    s.Recebe("x");
    s.Recebe(FrameSim(0x64, RegistroTexto(1, "FIAT")));
    s.Recebe(FrameSim(0x64, QByteArray(1, 6) + W(2001) + W(102) + '\0'));
    crc = Crc64WeBits(script);
    EXPECT_NE(s.Dispositivo().Arquivo("../fora"), nullptr);
  }
  EXPECT_FALSE(QFile::exists(pasta.path() + "/fora"));
  EXPECT_EQ(QDir(armazem).entryList(QDir::Files), (QStringList{"00512.flx", "LSYSLOAD.INF"}));
  // A new run of the device, with the demo's own recent systems in its scenario.
  QString erro;
  auto c = LeCenario(R"({"ultimosSistemas": [{"sistema_id": 101, "modelo_id": 1002}]})", erro);
  ASSERT_TRUE(c);
  TClassSimVexlin s(*c);
  ASSERT_TRUE(s.UsaArmazem(armazem, erro));
  s.AoConectar();
  Enviados(s);
  s.Recebe(FrameSim(0xB2, QByteArray(2, '\0') + "00512.FLX" + '\0'));
  QByteArray esperado;
  for (int i = 7; i >= 0; --i) esperado += char((crc >> (8 * i)) & 0xFF);
  EXPECT_EQ(Enviados(s), QStringList{"B2 " + FromBytes(esperado)});
  const QByteArray* inf = s.Dispositivo().Arquivo("LSYSLOAD.INF");
  ASSERT_NE(inf, nullptr);
  EXPECT_TRUE(inf->contains("\"sistema_id\":102")) << "what the device filed wins over the scenario's records";
  EXPECT_FALSE(inf->contains("\"sistema_id\":101"));
  EXPECT_EQ(s.Dispositivo().Arquivo("../fora"), nullptr);
}

// Scripted test dialogue: the message ids the scenario names, an actuator that ends
// on its own after its time, and a stop answered with the end.
TEST(CenarioDemo, ActuatorsEndAndAdjustmentsAskWithTheScenariosMessages) {
  QString erro;
  auto c = LeCenario(R"({"testes": {"atuador": {"status": 20, "sinal": 21, "duracaoMs": 3000, "fimAoParar": true},
                                    "ajuste": {"pergunta": 24, "botoes": [10, 11], "entrada": 25, "caracteres": 4,
                                               "concluido": 6, "fimAoParar": true}}})",
                     erro);
  ASSERT_TRUE(c) << erro.toStdString();
  qint64 agora = 0;
  TClassSimVexlin s(*c);
  s.Relogio = [&] { return agora; };
  TSimScript script;
  script.sistemaID = 102;
  script.atuadores << TSimTesteScript{6, {}};
  script.ajustes << TSimTesteScript{4, {}};
  s.Dispositivo().script = script;
  s.Dispositivo().modelo = W(7);
  s.AoConectar();
  Enviados(s);
  s.Recebe(FrameSim(0x20, QByteArray::fromHex("00070006")));
  s.Recebe(FrameSim(0x21, QByteArray::fromHex("00070006")));
  EXPECT_EQ(Enviados(s), (QStringList{"02 00 07 00 06", "55 21", "4A 01", "46 00 07 00 00 00 14", "4F 00 07 00 15"}));
  agora = 2999;
  s.Tick();
  EXPECT_TRUE(Enviados(s).isEmpty());
  agora = 3000;
  s.Tick();
  EXPECT_EQ(Enviados(s), (QStringList{"4A 00", "43 00 07"}));
  // stopped before its time: the end follows the stop
  s.Recebe(FrameSim(0x20, QByteArray::fromHex("00070006")));
  s.Recebe(FrameSim(0x21, QByteArray::fromHex("00070006")));
  Enviados(s);
  s.Recebe(FrameSim(0x24, QByteArray::fromHex("00070006")));
  agora += 20;
  s.Tick();
  EXPECT_EQ(Enviados(s), (QStringList{"55 24", "4A 00", "43 00 07"}));
  agora += 5000;
  s.Tick();
  EXPECT_TRUE(Enviados(s).isEmpty()) << "the stopped test does not end twice";
  // the adjustment: question with its two buttons, data entry of four characters, stored, end
  s.Recebe(FrameSim(0x27, QByteArray::fromHex("00070004")));
  s.Recebe(FrameSim(0x28, QByteArray::fromHex("00070004")));
  EXPECT_EQ(Enviados(s), (QStringList{"06 00 07 00 04", "55 28", "52 00 07 00 18 00 0A 00 0B"}));
  s.Recebe(FrameSim(0x50, QByteArray::fromHex("0A")));
  EXPECT_EQ(Enviados(s), (QStringList{"55 50", "54", "56 00 07 00 19 04"}));
  s.Recebe(FrameSim(0x56, "0900"));
  agora += 20;
  s.Tick();
  EXPECT_EQ(Enviados(s), (QStringList{"55 56", "53 00 07 00 06 00 03", "45"}));
}

// Zintra's fault statistics come right after the program asks whether the system
// has Zintra, before it loads the system's script: they are that system's faults,
// read from its file, whatever script the device held before.
TEST(CenarioDemo, ZintraStatisticsAreOfTheSystemAskedAboutBeforeItsScriptIsLoaded) {
  QString erro;
  auto c = LeCenario(R"({"dispositivo": {"zintra": true, "zintraSistemas": [102]}})", erro);
  ASSERT_TRUE(c) << erro.toStdString();
  TClassSimVexlin s(*c);
  s.Dispositivo().GravaArquivo("00102.flx", R"({"formato": "tovra-flx-json", "sistemaID": 102, "falhas": [
      {"grupoID": 102, "codHexa": "105", "falhaPC": "P0105", "presente": true},
      {"grupoID": 102, "codHexa": "120", "falhaPC": "P0120"}]})");
  TSimScript anterior;  // the system diagnosed before
  anterior.sistemaID = 301;
  anterior.falhas << TSimFalhaScript{301, 0, "4561", "C0561", true, 0};
  s.Dispositivo().script = anterior;
  s.AoConectar();
  Enviados(s);
  // Zintra for model 2, system 102, then its statistics.
  s.Recebe(FrameSim(0x66, QByteArray::fromHex("00") + W(2) + W(102)));
  EXPECT_EQ(Enviados(s), QStringList{"66 00 01"});
  s.Recebe(FrameSim(0x66, QByteArray::fromHex("01")));
  const QStringList r = Enviados(s);
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r.last(), "66 01 FF");
  const QStringList falhas = r.filter(QRegularExpression("^66 01 00 "));
  ASSERT_EQ(falhas.size(), 2) << r.join(" / ").toStdString();
  EXPECT_TRUE(falhas[0].startsWith("66 01 00 02 01")) << falhas[0].toStdString();
  EXPECT_TRUE(falhas[0].contains(TextoToHexa("P0105"))) << falhas[0].toStdString();
  EXPECT_TRUE(falhas[1].contains(TextoToHexa("P0120"))) << falhas[1].toStdString();
  EXPECT_FALSE(r.join(' ').contains(TextoToHexa("C0561")));
}

}  // namespace
