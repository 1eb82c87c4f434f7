// The on-board monitor tests (mode 06), the CVNs, the coded PIDs' texts and what
// a VIN says, from bytes worked out by hand; then the same read from the stand-in
// through the adapter session.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/tempo.h"
#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "device/elm327/obd.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/testsupport.h"

namespace tovra::obd {
namespace {

struct CasoEscala {
  quint8 id;
  quint16 bruto;
  double esperado;
  const char* unidade;
};

// Each line: the raw word, and the value as the scaling id's factor, offset and sign give it.
TEST(EscalaTeste, PublishedScalingIdsGiveTheHandWorkedValues) {
  const CasoEscala casos[] = {
      {0x01, 0xFFF6, 65526, ""},      // unsigned: the same bits as the signed case below
      {0x81, 0xFFF6, -10, ""},        // two's complement
      {0x07, 0x1AF8, 1726, "rpm"},    // 6904 x 0.25
      {0x0A, 0x0D1C, 409.432, "mV"},  // 3356 x 0.122
      {0x0B, 0x01C2, 0.450, "V"},     // 450 x 0.001
      {0x0C, 0x04B0, 12.00, "V"},     // 1200 x 0.01
      {0x8C, 0xFF38, -2.00, "V"},     // -200 x 0.01
      {0x10, 0x01F4, 500, "ms"},
      {0x16, 0x0BB8, 260.0, "°C"},    // 3000 x 0.1 - 40
      {0x96, 0xFF9C, -10.0, "°C"},    // -100 x 0.1, no offset on the signed one
      {0x24, 0x0005, 5, "contagens"},
      {0x2F, 0x2710, 100.00, "%"},    // 10000 x 0.01
      {0xFE, 0xFFFC, -1.00, "Pa"},    // -4 x 0.25
      {0x7A, 0x04D2, 1234, ""},       // an id the table lacks: the raw word
  };
  for (const CasoEscala& c : casos) {
    EXPECT_NEAR(EscalaValor(c.id, c.bruto), c.esperado, 1e-6) << std::hex << int(c.id);
    const TEscalaTeste* e = EscalaTeste(c.id);
    EXPECT_EQ(e ? QString::fromUtf8(e->unidade) : QString(), QString::fromUtf8(c.unidade)) << std::hex << int(c.id);
  }
}

TEST(TestesMonitor, OneAnswerCarriesSeveralTestsWithLimitsAndVerdict) {
  // 46, then MID 01 TID 01 id 0B: 450 / 400 / 500 (V x 0.001); MID 01 TID 05 id 10:
  // 72 ms within 0..100; MID 21 TID 80 id 20: 200 x 0.0039062 above 160 x 0.0039062;
  // MID 31 TID 81 id 96: -100 / -400 / 400 (°C x 0.1, signed); then a record cut short.
  const QByteArray m = QByteArray::fromHex(
      "46"
      "01010B01C2019001F4"
      "0105100048000000 64"
      "218020 00C8 0000 00A0"
      "318196FF9CFE700190"
      "A20B2400");
  const QList<TResultadoTeste> t = TestesMonitor(m);
  ASSERT_EQ(t.size(), 4);
  EXPECT_EQ(t[0].mid, 0x01);
  EXPECT_EQ(t[0].tid, 0x01);
  EXPECT_NEAR(t[0].valor, 0.450, 1e-9);
  EXPECT_NEAR(t[0].minimo, 0.400, 1e-9);
  EXPECT_NEAR(t[0].maximo, 0.500, 1e-9);
  EXPECT_EQ(t[0].unidade, "V");
  EXPECT_TRUE(t[0].aprovado);
  EXPECT_EQ(t[1].tid, 0x05);
  EXPECT_NEAR(t[1].valor, 72, 1e-9);
  EXPECT_EQ(t[1].unidade, "ms");
  EXPECT_TRUE(t[1].aprovado);
  EXPECT_EQ(t[2].mid, 0x21);
  EXPECT_NEAR(t[2].valor, 0.78124, 1e-6);
  EXPECT_NEAR(t[2].maximo, 0.624992, 1e-6);
  EXPECT_FALSE(t[2].aprovado);
  EXPECT_NEAR(t[3].valor, -10.0, 1e-9);
  EXPECT_NEAR(t[3].minimo, -40.0, 1e-9);
  EXPECT_NEAR(t[3].maximo, 40.0, 1e-9);
  EXPECT_TRUE(t[3].aprovado);
  EXPECT_EQ(FormataTeste(t[3].valor, t[3].casas), "-10,0");
  EXPECT_EQ(FormataTeste(t[0].maximo, 3), "0,500");
}

TEST(TestesMonitor, AValueOnItsLimitPassesAndOneStepBeyondFails) {
  // value 500 with max 500 passes; 501 fails; 399 under min 400 fails
  EXPECT_TRUE(TestesMonitor(QByteArray::fromHex("46 01010B 01F4 0190 01F4")).value(0).aprovado);
  EXPECT_FALSE(TestesMonitor(QByteArray::fromHex("46 01010B 01F5 0190 01F4")).value(0).aprovado);
  EXPECT_FALSE(TestesMonitor(QByteArray::fromHex("46 01010B 018F 0190 01F4")).value(0).aprovado);
  // signed limits compare as signed: -1 lies between -2 and 0
  EXPECT_TRUE(TestesMonitor(QByteArray::fromHex("46 010181 FFFF FFFE 0000")).value(0).aprovado);
}

TEST(TestesMonitor, NamesOfMonitorsAndTests) {
  EXPECT_EQ(NomeMonitor(0x01), "Sonda lambda B1S1");
  EXPECT_EQ(NomeMonitor(0x06), "Sonda lambda B2S2");
  EXPECT_EQ(NomeMonitor(0x21), "Catalisador banco 1");
  EXPECT_EQ(NomeMonitor(0x42), "Aquecedor da sonda lambda B1S2");
  EXPECT_EQ(NomeMonitor(0xA4), QString::fromUtf8("Falha de combustão cilindro 3"));
  EXPECT_EQ(NomeMonitor(0xEE), "Monitor 0xEE");
  EXPECT_EQ(NomeTeste(0x01, 0x05), QString::fromUtf8("Tempo de comutação rico para pobre"));
  EXPECT_EQ(NomeTeste(0x21, 0x80), "Teste 0x80");
}

TEST(Modo09, CvnsAreFourBytesEachInEitherLayout) {
  // CAN: one message with the count; the others: one message per CVN with a sequence number
  EXPECT_EQ(Cvns({QByteArray::fromHex("4906021A2B3C4D00C0FFEE")}), (QStringList{"1A2B3C4D", "00C0FFEE"}));
  EXPECT_EQ(Cvns({QByteArray::fromHex("49060200C0FFEE"), QByteArray::fromHex("4906011A2B3C4D")}),
            (QStringList{"1A2B3C4D", "00C0FFEE"}));
}

TEST(TextosPid, StandardAndFuelTexts) {
  EXPECT_EQ(TextoNormaObd(0x1D), "OBDBr-2 (Brasil)");
  EXPECT_EQ(TextoNormaObd(0x06), "EOBD (Europa)");
  EXPECT_EQ(TextoNormaObd(0xFA), QString::fromUtf8("Código FA"));
  EXPECT_EQ(TextoCombustivel(0x01), "Gasolina");
  EXPECT_EQ(TextoCombustivel(0x04), "Diesel");
  EXPECT_EQ(TextoCombustivel(0x0B), QString::fromUtf8("Bicombustível: etanol"));
  EXPECT_EQ(TextoCombustivel(0x30), QString::fromUtf8("Código 30"));
}

struct CasoVin {
  const char* vin;
  bool valido;
  const char* regiao;
  const char* pais;
  int ano;
};

TEST(InfoVin, RegionCountryAndModelYear) {
  const CasoVin casos[] = {
      {"9BWAB45U0ET123456", true, "América do Sul", "Brasil", 2014},       // E: 1984 or 2014; 2014 is not past 2027
      {"WVWZZZ1JZXW000001", true, "Europa", "Alemanha", 1999},             // X: 2029 is past 2027
      {"JT2AE09W0P0123456", true, "Ásia", "Japão", 2023},                  // P: 1993 or 2023
      {"1HGCM82633A004352", true, "América do Norte", "Estados Unidos", 2003},  // digit in the 7th: 1980-2009
      {"5YJ3E1EA7KF317000", true, "América do Norte", "Estados Unidos", 2019},  // letter in the 7th: K = 2019
      {"9BWAB45U0ET12345", false, "América do Sul", "Brasil", 2014},       // 16 characters
      {"9BWAB45U0OT123456", false, "América do Sul", "Brasil", 0},         // O is no VIN character nor year
  };
  for (const CasoVin& c : casos) {
    const TInfoVin i = InfoVin(c.vin, 2026);
    EXPECT_EQ(i.valido, c.valido) << c.vin;
    EXPECT_EQ(i.regiao, QString::fromUtf8(c.regiao)) << c.vin;
    EXPECT_EQ(i.pais, QString::fromUtf8(c.pais)) << c.vin;
    EXPECT_EQ(i.anoModelo, c.ano) << c.vin;
    EXPECT_EQ(i.fabricante, QString(c.vin).left(3));
  }
}

}  // namespace
}  // namespace tovra::obd

namespace tovra::elm327 {
namespace {

class Modo06Simulador : public test::TempoVirtualFixture {
 protected:
  void TearDown() override {
    elm.reset();
    FSim.reset();
    TempoVirtualFixture::TearDown();
  }
  void Abre(sim::TSimCenarioElm c) {
    FSim = std::make_unique<sim::TClassSimElm327>(std::move(c));
    elm = std::make_unique<TClassElm327>(std::make_unique<sim::TClassLoopbackElm>(*FSim));
    QString erro;
    ASSERT_TRUE(elm->Abre("/dev/ttyUSB0", erro));
    ASSERT_TRUE(elm->Inicializa(erro)) << erro.toStdString();
  }
  std::unique_ptr<TClassElm327> elm;

 private:
  std::unique_ptr<sim::TClassSimElm327> FSim;
};

TEST_F(Modo06Simulador, TheDemoVehicleAnswersItsTestsCvnsAndMovingValues) {
  QString erro;
  auto c = sim::LeCenarioElmArquivo(test::SourceDir() + "/data/elm327/veiculo_demo.json", erro);
  ASSERT_TRUE(c) << erro.toStdString();
  Abre(*c);
  TClassObdGenerico obd(*elm);
  TFalhaObd f;

  // five tests of the engine unit, MIDs in order; the catalyst's fails
  const QList<TTestesEcu> t = obd.TestesMonitores(f);
  ASSERT_FALSE(f.Houve()) << f.texto.toStdString();
  ASSERT_EQ(t.size(), 1);
  EXPECT_EQ(t[0].emissor, "7E8");
  ASSERT_EQ(t[0].testes.size(), 5);
  QList<int> mids;
  for (const auto& x : t[0].testes) mids << x.mid;
  EXPECT_EQ(mids, (QList<int>{0x01, 0x01, 0x21, 0x31, 0xA2}));  // A2 lies past the 20, 40, ... A0 maps
  EXPECT_FALSE(t[0].testes[2].aprovado);
  EXPECT_NEAR(t[0].testes[3].valor, -10.0, 1e-9);
  EXPECT_TRUE(t[0].testes[4].aprovado);

  // the CVNs beside the calibration ids, per unit
  const QList<TInfoEcu> info = obd.InfoVeiculo(f);
  ASSERT_EQ(info.size(), 2);
  EXPECT_EQ(info[0].vin, "9BWAB45U0ET123456");
  EXPECT_EQ(info[0].cvns, QStringList{"1A2B3C4D"});
  EXPECT_EQ(info[1].calibracoes, QStringList{"TCM*0451-B"});
  EXPECT_EQ(info[1].cvns, QStringList{"00C0FFEE"});

  // the engine speed walks from 800 rpm (0C80 / 4) towards 3000 rpm (2EE0 / 4) in 880
  // readings: 800, then 10 raw (2.5 rpm) more each reading
  QList<double> rpm;
  for (int i = 0; i < 3; ++i) {
    const QList<TValoresEcu> v = obd.Valores({0x0C}, f);
    ASSERT_EQ(v.size(), 1);
    rpm << v[0].valores.value(0).valor;
  }
  EXPECT_EQ(rpm, (QList<double>{800, 802.5, 805}));

  // the coded PIDs and the drive cycle's readiness are among the supported ones
  const auto suportados = obd.PidsSuportados(f);
  EXPECT_TRUE(suportados.value("7E8").contains(0x1C));
  EXPECT_TRUE(suportados.value("7E8").contains(0x51));
  EXPECT_TRUE(suportados.value("7E8").contains(0x41));
  EXPECT_TRUE(suportados.value("7E8").contains(0x0C));
}

TEST_F(Modo06Simulador, AVehicleWithoutTestsSaysNoData) {
  sim::TSimCenarioElm c;
  c.ecus << sim::TSimEcuObd{};
  Abre(c);
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  EXPECT_TRUE(obd.TestesMonitores(f).isEmpty());
  EXPECT_EQ(f.tipo, TTipoResposta::SemDados);
}

}  // namespace
}  // namespace tovra::elm327
