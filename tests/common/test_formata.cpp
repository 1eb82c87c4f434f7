#include <gtest/gtest.h>

#include "common/formata.h"

namespace tovra {
namespace {

QString Espacos(int n) { return QString(n, ' '); }
QString Zeros(int n) { return QString(n, '0'); }

// The patterns a dictionary carries, and what a hostile one may ask for: widths
// and precisions are cut to 1000 characters, whatever their digits say.
TEST(FormataTexto, PatternsGiveTheirTextWithWidthsAndPrecisionsBounded) {
  struct Caso {
    const char* padrao;
    QStringList args;
    QString esperado;
  };
  const Caso casos[] = {
      // the dictionaries' own patterns
      {"%d falhas em %s", {"3", "ABS"}, "3 falhas em ABS"},
      {"[%5d]", {"42"}, "[   42]"},
      {"[%-5s]", {"ab"}, "[ab   ]"},
      {"%.2f", {"3.14159"}, "3.14"},
      {"%.3d", {"7"}, "007"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%x", {"255"}, "FF"},
      {"%1:s-%0:s-%s", {"a", "b"}, "b-a-b"},
      {"100%%", {}, "100%"},
      // at the bound and just over it
      {"%1000s", {"a"}, Espacos(999) + "a"},
      {"%1001s", {"a"}, Espacos(999) + "a"},
      // huge widths, also digits that overflow any integer (2^32 + 1 wraps to 1)
      {"%2000000000s", {"a"}, Espacos(999) + "a"},
      {"%99999999999999999999d", {"5"}, Espacos(999) + "5"},
      {"[%-4294967297s]", {"x"}, "[x" + Espacos(999) + "]"},
      // huge precisions
      {"%.2000000000d", {"7"}, Zeros(999) + "7"},
      {"%.99999999999999999999d", {"12"}, Zeros(998) + "12"},
      {"%.3000000000s", {"abc"}, "abc"},
      {"%.4294967296f", {"1.5"}, "1.5" + Zeros(999)},
      // the following text is untouched after a huge width
      {"%3000000000s fim", {"a"}, Espacos(999) + "a fim"},
  };
  for (const Caso& c : casos) {
    const QString r = FormataTexto(c.padrao, c.args);
    EXPECT_EQ(r.size(), c.esperado.size()) << c.padrao;
    EXPECT_EQ(r, c.esperado) << c.padrao;
  }
}

TEST(FormataTexto, MalformedPatternsAndMissingArgumentsAreRefused) {
  struct Caso {
    const char* padrao;
    QStringList args;
  };
  const Caso casos[] = {
      {"%", {"a"}},
      {"%5", {"a"}},
      {"%q", {"a"}},
      {"%s %s", {"a"}},
      {"%d", {"doze"}},
      // an index beyond every list never wraps round to a small one
      {"%99999999999999999999:s", {"a"}},
      {"%4294967296:s", {"a"}},
      {"%2147483648:s", {"a"}},
      // a width or precision from the argument list is not supported
      {"%*d", {"5", "1"}},
      {"%.*f", {"2", "1.5"}},
  };
  for (const Caso& c : casos) EXPECT_THROW(FormataTexto(c.padrao, c.args), std::invalid_argument) << c.padrao;
}

}  // namespace
}  // namespace tovra
