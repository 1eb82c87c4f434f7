// The service decoders against published examples: the adapter maker's data sheet
// examples (41 05 7B is 83 °C, 41 0C 1A F8 is 1726 rpm, 43 01 33 is P0133) and the
// minimum and maximum of each formula as the public PID tables give them.
#include <gtest/gtest.h>

#include <cmath>

#include "device/elm327/obd.h"

namespace tovra::obd {
namespace {

// Turns a hex string into raw bytes. QByteArray::fromHex skips characters that are not hex digits,
// so spaces could separate bytes in these literals.
QByteArray B(const char* hex) { return QByteArray::fromHex(hex); }

// One decoding case. campo indexes the list of values Decodifica returns for the PID, and valor is
// compared within 0.001.
struct CasoPid {
  quint8 pid;
  const char* dados;
  int campo;
  double valor;
  const char* unidade;
};

// Each case gives only the data bytes after the PID. For example, PID 0C "1AF8" is 6904 / 4 = 1726
// rpm, and PID 05 "7B" is 123 - 40 = 83 °C.
TEST(ObdPids, FormulasGiveThePublishedValues) {
  const CasoPid casos[] = {
      {0x05, "7B", 0, 83, "°C"},          // data sheet example
      {0x0C, "1AF8", 0, 1726, "rpm"},     // data sheet example
      {0x04, "FF", 0, 100, "%"},
      {0x04, "00", 0, 0, "%"},
      {0x05, "00", 0, -40, "°C"},
      {0x05, "FF", 0, 215, "°C"},
      {0x06, "00", 0, -100, "%"},
      {0x06, "80", 0, 0, "%"},
      {0x06, "FF", 0, 99.21875, "%"},
      {0x0A, "FF", 0, 765, "kPa"},
      {0x0B, "FF", 0, 255, "kPa"},
      {0x0C, "FFFF", 0, 16383.75, "rpm"},
      {0x0D, "FF", 0, 255, "km/h"},
      {0x0E, "00", 0, -64, "°"},
      {0x0E, "FF", 0, 63.5, "°"},
      {0x0F, "00", 0, -40, "°C"},
      {0x10, "FFFF", 0, 655.35, "g/s"},
      {0x11, "FF", 0, 100, "%"},
      {0x14, "FF80", 0, 1.275, "V"},
      {0x14, "FF80", 1, 0, "%"},
      {0x1F, "FFFF", 0, 65535, "s"},
      {0x21, "FFFF", 0, 65535, "km"},
      {0x22, "FFFF", 0, 5177.265, "kPa"},
      {0x23, "FFFF", 0, 655350, "kPa"},
      {0x24, "8000FFFF", 0, 1, ""},
      {0x24, "0000FFFF", 1, 7.999878, "V"},
      {0x2F, "FF", 0, 100, "%"},
      {0x31, "FFFF", 0, 65535, "km"},
      {0x32, "8000", 0, -8192, "Pa"},
      {0x32, "7FFF", 0, 8191.75, "Pa"},
      {0x33, "FF", 0, 255, "kPa"},
      {0x34, "80000000", 1, -128, "mA"},
      {0x34, "8000FFFF", 1, 127.99609375, "mA"},
      {0x3C, "0000", 0, -40, "°C"},
      {0x3C, "FFFF", 0, 6513.5, "°C"},
      {0x42, "FFFF", 0, 65.535, "V"},
      {0x43, "FFFF", 0, 25700, "%"},
      {0x44, "FFFF", 0, 1.999969, ""},
      {0x46, "00", 0, -40, "°C"},
      {0x4D, "FFFF", 0, 65535, "min"},
      {0x52, "FF", 0, 100, "%"},
      {0x53, "FFFF", 0, 327.675, "kPa"},
      {0x54, "8000", 0, -32768, "Pa"},
      {0x54, "7FFF", 0, 32767, "Pa"},
      {0x59, "FFFF", 0, 655350, "kPa"},
      {0x5C, "FF", 0, 215, "°C"},
      {0x5D, "0000", 0, -210, "°"},
      {0x5D, "FFFF", 0, 301.992, "°"},
      {0x5E, "FFFF", 0, 3276.75, "L/h"},
      {0x61, "00", 0, -125, "%"},
      {0x62, "FF", 0, 130, "%"},
      {0x63, "FFFF", 0, 65535, "Nm"},
      {0xA6, "FFFFFFFF", 0, 429496729.5, "km"},
      // From 65 on: a byte of the sensors present, then the values (worked by hand from
      // the published scalings).
      {0x66, "0300640C80", 1, 3.125, "g/s"},          // 100 / 32
      {0x66, "0300640C80", 2, 100, "g/s"},            // 3200 / 32
      {0x67, "035A28", 1, 50, "°C"},
      {0x67, "035A28", 2, 0, "°C"},
      {0x69, "3FFFFF80000000", 3, 0, "%"},            // 128 * 100 / 128 - 100
      {0x6D, "0F13881388280000000000", 2, 50000, "kPa"},  // 0x1388 = 5000, times 10
      {0x70, "0F0C800C8000000000FF", 2, 100, "kPa"},     // 0x0C80 = 3200, times 1/32
      {0x74, "0327100000", 1, 100000, "rpm"},         // 10000 * 10
      {0x75, "0F5AC8123400FA", 3, 426, "°C"},          // 0x1234 = 4660 / 10 - 40
      {0x75, "0F5AC8123400FA", 4, -15, "°C"},          // 250 / 10 - 40
      {0x78, "0F123400000000FFFF", 1, 426, "°C"},
      {0x78, "0F123400000000FFFF", 4, 6513.5, "°C"},
      {0x7F, "0700000E100000038400000000", 1, 3600, "s"},
      {0x7F, "0700000E100000038400000000", 2, 900, "s"},
      {0x84, "00", 0, -40, "°C"},
      {0x8E, "7D", 0, 0, "%"},
      {0x9D, "00640032", 0, 2, "g/s"},                // 100 * 0.02
      {0x9E, "01F4", 0, 100, "kg/h"},                  // 500 * 0.2
      {0xA2, "0040", 0, 2, "mg/curso"},               // 64 / 32
      {0xA4, "01300BB8", 1, 3, ""},                    // third gear
      {0xA4, "01300BB8", 2, 3, ""},                    // ratio 3000 / 1000
  };
  // ASSERT_GT guards the v[c.campo] index. Because it is an ASSERT, the first PID that returns too
  // few fields ends the test, and the cases after it go unchecked.
  for (const CasoPid& c : casos) {
    const QList<TValor> v = Decodifica(c.pid, B(c.dados));
    ASSERT_GT(v.size(), c.campo) << std::hex << int(c.pid);
    // The 0.001 tolerance lets rounded expectations pass: PID 22 "FFFF" is 65535 x 0.079 =
    // 5177.265, and PID 24's 65535 / 8192 is 7.99987793, written here as 7.999878.
    EXPECT_NEAR(v[c.campo].valor, c.valor, 0.001) << "PID " << std::hex << int(c.pid) << " " << c.dados;
    EXPECT_EQ(v[c.campo].unidade, QString::fromUtf8(c.unidade)) << "PID " << std::hex << int(c.pid);
  }
}

// PID 0C takes two data bytes, so one byte yields no value. PID FE is not decoded at all, even
// with data present.
TEST(ObdPids, TooFewBytesOrAnUnknownPidGiveNothing) {
  EXPECT_TRUE(Decodifica(0x0C, B("1A")).isEmpty());
  EXPECT_TRUE(Decodifica(0xFE, B("1A2B")).isEmpty());
}

// Bits are read from the most significant bit down. Bit n, counting from 1, declares PID base + n.
// For example, BE = 10111110 gives 01 and 03 to 07, and 13 = 00010011 gives 1C, 1F and 20.
TEST(ObdPids, TheSupportedMapDeclaresItsPids) {
  // 41 00 BE 1F A8 13: the public tables' example
  const QList<quint8> esperado = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0C, 0x0D, 0x0E,
                                  0x0F, 0x10, 0x11, 0x13, 0x15, 0x1C, 0x1F, 0x20};
  EXPECT_EQ(PidsDoMapa(0x00, B("BE1FA813")), esperado);
  // With base 0x40, only the first and last bits are set, giving 0x41 and 0x60.
  EXPECT_EQ(PidsDoMapa(0x40, B("80000001")), (QList<quint8>{0x41, 0x60}));
}

// After the 41 reply byte, each PID is followed by as many data bytes as that PID takes. So 0C
// takes 1AF8, 0D takes 32, and 05 takes 78.
TEST(ObdPids, SeveralPidsInOneAnswerAndTheFreezeFrameNumber) {
  const QList<TDadoPid> v = SeparaPids(B("410C1AF80D320578"), 0x01);
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v[0].pid, 0x0C);
  EXPECT_EQ(v[0].dados, B("1AF8"));
  EXPECT_EQ(v[1].dados, B("32"));
  EXPECT_EQ(v[2].pid, 0x05);
  // In a mode 02 reply, the byte after the PID (00 here) is the freeze frame number and is not
  // part of the data.
  const QList<TDadoPid> f = SeparaPids(B("420C001AF8"), 0x02);
  ASSERT_EQ(f.size(), 1);
  EXPECT_EQ(f[0].dados, B("1AF8"));
  // 7F is a negative reply, so nothing is split out of it.
  EXPECT_TRUE(SeparaPids(B("7F0112"), 0x01).isEmpty());  // a refusal is no answer
}

// The top two bits of the first byte pick the letter: 00 is P, 01 is C, 10 is B and 11 is U. The
// next two bits give the first digit, and the remaining twelve bits are printed as three hex
// digits. For example, F3FF is 11 then 11 then 3FF, giving U33FF.
TEST(ObdCodigos, TwoBytesGiveLetterAndDigits) {
  const struct {
    const char* bytes;
    const char* codigo;
  } casos[] = {{"0133", "P0133"}, {"0301", "P0301"}, {"1301", "P1301"}, {"4234", "C0234"},
               {"8123", "B0123"}, {"C100", "U0100"}, {"F3FF", "U33FF"}, {"3ABC", "P3ABC"}};
  for (const auto& c : casos) {
    const QByteArray b = B(c.bytes);
    EXPECT_EQ(TextoCodigo(quint8(b[0]), quint8(b[1])), c.codigo);
  }
}

TEST(ObdCodigos, CanCountsTheCodesLegacyPadsWithZeros) {
  // With the CAN flag set, the byte after 43 is the code count. Here 02 gives two codes.
  EXPECT_EQ(Codigos({B("430201330301")}, 0x03, true), (QStringList{"P0133", "P0301"}));
  // a count of one: what follows is padding even when not zero
  EXPECT_EQ(Codigos({B("4301013355")}, 0x03, true), QStringList{"P0133"});
  // Without the CAN flag, each message holds three two-byte slots and zero pairs are dropped. So
  // the second message contributes only C100, which is U0100.
  EXPECT_EQ(Codigos({B("43013303010420"), B("43C10000000000")}, 0x03, false),
            (QStringList{"P0133", "P0301", "P0420", "U0100"}));
  EXPECT_EQ(Codigos({B("470133")}, 0x07, true), QStringList{});  // count 01 but one byte short
  // 0A is the mode here, and the reply byte is 4A. In this layout the 01 after 4A is read as the
  // first code byte, so 0101 gives P0101.
  EXPECT_EQ(Codigos({B("4A010100000000")}, 0x0A, false), QStringList{"P0101"});
}

// A's top bit is the lamp and its low seven bits are the code count, so 0x83 means lamp on with
// three codes.
TEST(ObdProntidao, LampCountAndMonitorsOfBothEngineKinds) {
  // A = 83: lamp on, 3 codes; B = 07: the three continuous monitors supported and
  // complete; C = 65, D = 04: catalyst, evaporative, O2 sensor, O2 heater supported; evaporative incomplete
  const auto p = Prontidao(B("83076504"));
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->mil);
  EXPECT_EQ(p->qtdCodigos, 3);
  EXPECT_FALSE(p->ignicaoCompressao);
  // The lambda looks up a monitor by its Portuguese name. If the name is missing, ADD_FAILURE
  // records it and a default TMonitor is returned, so the checks after it fail instead of
  // crashing.
  auto monitor = [&](const char* nome) {
    for (const TMonitor& m : p->monitores)
      if (m.nome == QString::fromUtf8(nome)) return m;
    ADD_FAILURE() << nome;
    return TMonitor{};
  };
  EXPECT_TRUE(monitor("Falha de combustão").suportado);
  EXPECT_TRUE(monitor("Falha de combustão").completo);
  EXPECT_TRUE(monitor("Catalisador").suportado);
  EXPECT_TRUE(monitor("Catalisador").completo);
  EXPECT_TRUE(monitor("Sistema evaporativo").suportado);
  EXPECT_FALSE(monitor("Sistema evaporativo").completo);
  EXPECT_FALSE(monitor("EGR").suportado);
  // B bit 3: a compression engine, whose monitors have other names
  const auto d = Prontidao(B("000F8100"));
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->ignicaoCompressao);
  bool temFiltro = false;
  for (const TMonitor& m : d->monitores)
    if (m.nome == QString::fromUtf8("Filtro de partículas")) temFiltro = true;
  EXPECT_TRUE(temFiltro);
  // With only two bytes there is no C or D byte, so the result is empty.
  EXPECT_FALSE(Prontidao(B("8307")));
}

TEST(ObdInfo, VinCalibrationAndNameFromCanAndFromLegacyMessages) {
  // The CAN layout is one message: 49 02, a count of 01, then the seventeen ASCII characters.
  EXPECT_EQ(Vin({B("490201") + QByteArray("1D4GP00R55B123456")}), "1D4GP00R55B123456");
  // legacy: five messages of four bytes, the first padded with three zeros, in any order
  const QList<QByteArray> vin5 = {B("49020100000031"), B("49020244344750"), B("49020330305235"),
                                  B("49020435423132"), B("49020533343536")};
  // Each legacy message starts with a sequence number from 01 to 05 after 4902. Ordering by that
  // number rebuilds the text whatever order the messages arrive in. Message 01 carries 00 00 00
  // 31, which is the three zero pads and then '1'.
  EXPECT_EQ(Vin({vin5[2], vin5[0], vin5[4], vin5[3], vin5[1]}), "1D4GP00R55B123456");
  // The explicit length 16 keeps the embedded zero bytes. The const char* constructor would stop
  // at the first zero byte. Each calibration id is a 16-byte field whose trailing zeros are
  // trimmed.
  EXPECT_EQ(Calibracoes({B("490402") + QByteArray("JMB*36761500\0\0\0\0", 16) + QByteArray("JMB*47872611\0\0\0\0", 16)}),
            (QStringList{"JMB*36761500", "JMB*47872611"}));
  // The name field is 20 bytes long, and every zero byte in it is removed, including the one in
  // the middle.
  EXPECT_EQ(NomeEcu({B("490A01") + QByteArray("ECM\0-EngineControl\0\0", 20)}), "ECM-EngineControl");
}

}  // namespace
}  // namespace tovra::obd
