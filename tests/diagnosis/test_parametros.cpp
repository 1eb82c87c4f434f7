// Parameter formats, value history and the shown value text.
#include <QLocale>
#include <gtest/gtest.h>

#include "common/idioma.h"
#include "diagnosis/parametros.h"

// Lets gtest print a QString in failure messages as quoted text; QString has no stream operator,
// so without this a mismatch would show the object's bytes instead.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tovra {
namespace {

// The desktop's locale writes a point; the run's language (Portuguese) decides.
class ParametroTest : public ::testing::Test {
 protected:
  // Setting the default locale to C keeps the desktop's locale out of every number text.
  // TIdioma::Limpa runs before each test, so whatever language an earlier test defined does not
  // carry over.
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    TIdioma::Limpa();
  }
  // Restores the system locale, then defines Portuguese before Limpa, so a test that switched to
  // Spanish or English leaves nothing behind for later tests.
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    TIdioma::Define("PT");
    TIdioma::Limpa();
  }
};

TEST_F(ParametroTest, NumberPatternOfAFormatCode) {
  // Each pair is a format code and the pattern FormatoStr must return for it. The int() casts in
  // the messages print the code as a number, since a uint8_t would print as a character.
  const std::vector<std::pair<uint8_t, QString>> casos = {{0x82, "0"}, {0x15, "0.00000"}, {0x12, "0.00"},
                                                          {0x23, "0.000"}, {0x20, "0."}, {0x81, "0"}};
  for (const auto& [f, p] : casos) {
    TClassParametro par;
    par.SetFormato(f);
    EXPECT_TRUE(par.ParamNumerico()) << int(f);
    EXPECT_EQ(par.FormatoStr(), p) << int(f);
  }
  // Codes such as text (6F), status (8F) and zero must report non-numeric and give an empty
  // pattern.
  for (uint8_t f : {uint8_t(0x10), uint8_t(0x56), uint8_t(0x6F), uint8_t(0x8A), uint8_t(0x8F), uint8_t(0x00)}) {
    TClassParametro par;
    par.SetFormato(f);
    EXPECT_FALSE(par.ParamNumerico()) << int(f);
    EXPECT_TRUE(par.FormatoStr().isEmpty()) << int(f);
  }
}

TEST_F(ParametroTest, ValueTextByFormat) {
  // The status lookup handed to TextoValorParametro for format 8F. Only 2.0 names a state, so "00
  // 00 00 40" becomes "Aberto" and any other number gets the not-found text.
  auto status = [](double v) { return v == 2.0 ? QString("Aberto") : QString("Status não localizado"); };
  struct Caso {
    const char* valor;
    uint8_t formato;
    const char* texto;
  };
  // Each case is a stored value, its format code and the expected text. A value that cannot be
  // read for its format, such as one byte for 7A or "XY" for 8F, becomes "Desc.: " followed by the
  // code. Text 6F stops at a 00 byte, so "VIN" drops the 41 after it. Each byte is read as one
  // character, so the four bytes C3 87 C3 83 give four characters.
  const Caso casos[] = {
      {"00 00 80 3F", 0x12, "1,00"},        {"00 00 61 45", 0x91, "1:00:00"},     {"00 20 2F 45", 0x91, "0:46:42"},
      {"00 00 C0 3F", 0x81, "2"},           {"41 42 00 43", 0x60, "AB"},          {"56 49 4E 00 41", 0x6F, "VIN"},
      {"A5 01", 0x8E, "A501"},              {"00 00 00 40", 0x8F, "Aberto"},      {"A5 01", 0x93, "8-1010010100000001-1"},
      {"00 00 20 41", 0x7A, "10,00"},       {"A5", 0x7A, "Desc.: 7A"},            {"XY", 0x8F, "Desc.: 8F"},
      {"C3 87 C3 83", 0x6F, "Ã‡Ãƒ"},
      // 91h: seconds beyond any 64-bit count are shown like a value that is not a number
      {"EC 78 AD 60", 0x91, "Desc.: 91"},   {"EC 78 AD E0", 0x91, "Desc.: 91"},   {"9E C9 7F 7F", 0x91, "Desc.: 91"},
      {"00 00 00 5F", 0x91, "Desc.: 91"},   {"00 00 00 DF", 0x91, "Desc.: 91"},   {"00 00 C0 7F", 0x91, "Desc.: 91"},
      {"FF FF FF 5E", 0x91, "2562047635305267:12:00"},
      {"FF FF 7F FF", 0x91, "Desc.: 91"},  // -3.4e38 seconds: no time at all
  };
  // The pattern comes from PadraoNumerico of the same code, so each case checks the pattern lookup
  // and the formatting together.
  for (const auto& c : casos)
    EXPECT_EQ(TextoValorParametro(c.valor, c.formato, PadraoNumerico(c.formato), status), QString::fromUtf8(c.texto))
        << c.valor << " / " << int(c.formato);
  // Bytes that are not hexadecimal throw, rather than giving the "Desc.:" text used for readable
  // but unusable values.
  EXPECT_THROW(TextoValorParametro("ZZ ZZ ZZ ZZ", 0x12, "0.00"), std::invalid_argument);
}

// A value, its lowest and highest and a limit as the chosen language writes them
// (whatever the desktop's locale): a decimal comma in Portuguese and Spanish, a
// point in English, no thousands separator, no "-0".
TEST_F(ParametroTest, NumbersAreWrittenAsTheChosenLanguageWritesThem) {
  // One language code followed by the six texts expected in it, in the order the loop checks them.
  struct Caso {
    const char* idioma;
    const char *valor, *menor, *maior, *limite, *negativo, *milhar;
  };
  // 0x12: two decimals; 0x11: one. 12.5 = 00 00 48 41, -0.004 rounds to zero,
  // 1234.5 = 00 50 9A 44.
  const Caso casos[] = {
      {"PT", "12,50", "2,0", "12,5", "1,100", "0,00", "1234,5"},
      {"ES", "12,50", "2,0", "12,5", "1,100", "0,00", "1234,5"},
      {"EN", "12.50", "2.0", "12.5", "1.100", "0.00", "1234.5"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    // ASSERT stops the case if the language cannot be defined; otherwise its texts would be
    // compared under the previous language.
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    EXPECT_EQ(TextoValorParametro("00 00 48 41", 0x12, PadraoNumerico(0x12)), c.valor);
    TClassParametro p;
    // Format 11 gives one decimal, so the lowest of 2.0 and 12.5 prints as "2,0" in Portuguese and
    // "2.0" in English.
    p.SetFormato(0x11);
    p.SetValue("00 00 00 40");  // 2.0
    p.SetValue("00 00 48 41");  // 12.5
    EXPECT_EQ(p.MenorValorFormatado(), c.menor);
    EXPECT_EQ(p.MaiorValorFormatado(), c.maior);
    TClassParametroVG vg;
    vg.SetFormato(0x13);
    // Format 13 shows three decimals, so a limit of 1.1 becomes "1,100" or "1.100".
    vg.FLimiteSuperior = 1.1;
    EXPECT_EQ(vg.LimSupFormatado(), c.limite);
    // -0.004 rounds to zero at two decimals and must print without the minus sign.
    EXPECT_EQ(FormataNumero(-0.004, "0.00"), c.negativo);
    // 1234.5 at one decimal must show no thousands separator in any language.
    EXPECT_EQ(TextoValorParametro("00 50 9A 44", 0x11, PadraoNumerico(0x11)), c.milhar);
  }
}

TEST_F(ParametroTest, TextArrivesInPieces) {
  TClassParametro p;
  p.SetFormato(0x6F);
  p.SetValue("41 42 43 FF");
  p.SetValue("44 00 00 00");
  EXPECT_EQ(TextoValorParametro(p.Value(), 0x6F, ""), "ABCD");
  p.SetValue("45 00 00 00");
  EXPECT_EQ(TextoValorParametro(p.Value(), 0x6F, ""), "E");
  p.SetValue("46 47 48 FF");
  EXPECT_EQ(TextoValorParametro(p.Value(), 0x6F, ""), "E");  // the shown text waits for the end piece
  p.SetValue("49 00 00 00");
  EXPECT_EQ(TextoValorParametro(p.Value(), 0x6F, ""), "FGHI");
}

TEST_F(ParametroTest, LowestAndHighestValues) {
  TClassParametro p;
  p.SetFormato(0x11);
  p.SetValue("00 00 A0 40");  // 5.0
  p.SetValue("00 00 00 40");  // 2.0
  // The readings arrive 5.0, 2.0, then NaN. The extremes skip the NaN, so they stay 2.0 and 5.0.
  p.SetValue("00 00 C0 7F");  // not a number: ignored
  EXPECT_DOUBLE_EQ(p.MenorValor(), 2.0);
  EXPECT_DOUBLE_EQ(p.MaiorValor(), 5.0);
  EXPECT_EQ(p.MenorValorFormatado(), "2,0");
  EXPECT_EQ(p.MaiorValorFormatado(), "5,0");
  // A non-numeric format keeps the raw byte text as its highest value instead of a formatted
  // number.
  TClassParametro t;
  t.SetFormato(0x8E);
  t.SetValue("A5 01");
  EXPECT_EQ(t.MaiorValorFormatado(), "A5 01");
}

TEST_F(ParametroTest, OnlyNumericParametersGoToTheGraph) {
  TClassParametro n, s;
  n.SetFormato(0x12);
  s.SetFormato(0x8F);
  // SetGraficoSelecionado keeps the mark only on a numeric format: 12 keeps it, 8F drops it.
  n.SetGraficoSelecionado(true);
  s.SetGraficoSelecionado(true);
  EXPECT_TRUE(n.GraficoSelecionado());
  EXPECT_FALSE(s.GraficoSelecionado());
  TListaParametros l;
  l.Add(std::make_unique<TClassParametro>());
  l[0].SetFormato(0x12);
  l[0].SetGraficoSelecionado(true);
  // A graph mark alone does not make TemParamSelecionado true; FSelecionado must be set.
  EXPECT_FALSE(l.TemParamSelecionado());
  l[0].FSelecionado = true;
  EXPECT_TRUE(l.TemParamSelecionado());
  l.SetGraficoUnchecked();
  EXPECT_FALSE(l[0].GraficoSelecionado());
  TClassParametroVG vg;
  // This repeats the limit from the language test without defining a language. After SetUp's Limpa
  // it still gets the decimal comma.
  vg.SetFormato(0x13);
  vg.FLimiteSuperior = 1.1;
  EXPECT_EQ(vg.LimSupFormatado(), "1,100");
}

}  // namespace
}  // namespace tovra
