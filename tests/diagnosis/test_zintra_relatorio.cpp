// What the Zintra panel shows of the device's records: the range rule, the order
// of the report tiles, the titles from the session's parameters and the statistics line.
#include <gtest/gtest.h>

#include <limits>

#include "diagnosis/parametros.h"
#include "diagnosis/zintra_relatorio.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// The items are joined by quote, comma, quote, so {a, b} prints as {a", "b}.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra {
namespace {

// The expected strings show the minimum choosing the form: 12.004 reads as 12.00 at two decimals,
// so both ends go whole and 15.6 rounds up to 16, while 12.5 keeps two decimals for both ends
// (15.6 becomes 15.60). The unit is appended with no space, and an empty unit adds nothing.
TEST(ZintraRelatorio, FaixaInteiraOuComDuasCasas) {
  // The C locale writes the decimal point as '.', the Brazilian Portuguese one as ',', so the same
  // numbers give "12.50" and "12,50".
  const QLocale c(QLocale::C), br(QLocale::Portuguese, QLocale::Brazil);
  struct Caso {
    double min, max;
    const char* unidade;
    QLocale local;
    const char* esperado;
  };
  const Caso casos[] = {
      {12.004, 15.6, "bar", c, "12 a 16bar"},
      {12.5, 15.6, "bar", c, "12.50 a 15.60bar"},
      {12.5, 15.6, "bar", br, "12,50 a 15,60bar"},
      {12.004, 15.6, "", br, "12 a 16"},
      {0.0, 0.0, "%", c, "0 a 0%"},
      {12.01, 1500.25, "rpm", br, "12,01 a 1500,25rpm"},
      {-12.5, -3.0, "°C", c, "-12.50 a -3.00°C"},
      {-12.004, -3.4, "°C", c, "-12 a -3°C"},
  };
  // Streaming k.min into the failure message tells which case failed.
  for (const Caso& k : casos) EXPECT_EQ(FaixaZintra(k.min, k.max, k.unidade, k.local), k.esperado) << k.min;

  // A value no whole number can hold (NaN, an infinity, beyond 64 bits) takes the
  // two-decimal form; before, it reached an integer conversion (undefined behaviour).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One non-finite end is enough to switch both ends to two decimals: {12.0, nan} gives "12.00 a
  // nanbar", although 12.0 on its own would read as a whole number.
  const double inf = std::numeric_limits<double>::infinity();
  const Caso naoFinitos[] = {
      {nan, 15.6, "bar", c, "nan a 15.60bar"},
      {12.0, nan, "bar", c, "12.00 a nanbar"},
      {inf, 15.6, "bar", c, "inf a 15.60bar"},
      {-inf, 3.0, "bar", c, "-inf a 3.00bar"},
      {12.0, inf, "bar", c, "12.00 a infbar"},
      {12.0, -inf, "bar", c, "12.00 a -infbar"},
  };
  for (const Caso& k : naoFinitos) EXPECT_EQ(FaixaZintra(k.min, k.max, k.unidade, k.local), k.esperado) << k.min;
  // For 1e300 the expected text is built with the locale's own 'f' formatting, so its many digits
  // need not be written out; the two-decimal form is used here as well.
  EXPECT_EQ(FaixaZintra(1e300, 2e300, "", c), c.toString(1e300, 'f', 2) + " a " + c.toString(2e300, 'f', 2));

  V1_ReportZintraClass r;
  r.FMinValue = 12.004;
  r.FMaxValue = 15.6;
  r.FUnidade = "V";
  // The tile text is the fixed prefix "Faixa lida no veículo: " followed by FaixaZintra of the
  // record's minimum, maximum and unit.
  EXPECT_EQ(TextoTileZintra(r, c), QStringLiteral("Faixa lida no veículo: 12 a 16V"));
}

// OrdemRelatorioZintra returns pointers into the list in four passes, one for each classification
// 3, 2, 1 and 0. Records keep their list order within a class, and any other classification is
// left out.
TEST(ZintraRelatorio, QuatroPassagensPorClassificacao) {
  TListaReportZintra lista;
  // The indexes line up with ids 100 to 107: both 3s (101, 104) come first, then the 2 (105), the
  // 1 (103) and both 0s (100, 107).
  const int classes[] = {0, 3, 4, 1, 3, 2, 0xFF, 0};
  for (int i = 0; i < 8; ++i) {
    auto r = std::make_unique<V1_ReportZintraClass>();
    r->FParamId = 100 + i;
    r->FClassification = quint8(classes[i]);
    lista.push_back(std::move(r));
  }
  std::vector<int> ids;
  for (auto* r : OrdemRelatorioZintra(lista)) ids.push_back(r->FParamId);
  EXPECT_EQ(ids, (std::vector<int>{101, 104, 105, 103, 100, 107}));  // 4 and FF get no tile
  // Each of the four shown classifications has its own colour, and 4 gets none, matching the
  // records that get no tile.
  EXPECT_EQ(CorZintra(3), TCorZintra::Vermelho);
  EXPECT_EQ(CorZintra(2), TCorZintra::Laranja);
  EXPECT_EQ(CorZintra(1), TCorZintra::Amarelo);
  EXPECT_EQ(CorZintra(0), TCorZintra::Verde);
  EXPECT_EQ(CorZintra(4), TCorZintra::Nenhuma);
}

// For each record, PreencheTitulosZintra asks the callback about its FParamId. When a parameter is
// found, its title and unit replace the record's; when none is found, both are emptied rather than
// kept as "velho".
TEST(ZintraRelatorio, TitulosDosParametrosDaSessao) {
  TClassParametro rot;
  rot.FID = 7;
  rot.FTitulo = "Rotação do motor";
  rot.AddUnidade(1, "rpm");
  TListaReportZintra lista;
  for (int id : {7, 8}) {
    auto r = std::make_unique<V1_ReportZintraClass>();
    r->FParamId = id;
    r->FTitulo = "velho";
    lista.push_back(std::move(r));
  }
  // The lookup knows only id 7, so id 8 stands for a parameter the session does not have.
  PreencheTitulosZintra(lista, [&](uint32_t id) -> const TClassParametro* { return id == 7 ? &rot : nullptr; });
  EXPECT_EQ(lista[0]->FTitulo, "Rotação do motor");
  EXPECT_EQ(lista[0]->FUnidade, "rpm");
  EXPECT_EQ(lista[1]->FTitulo, "");  // unknown to the session
  EXPECT_EQ(lista[1]->FUnidade, "");
}

TEST(ZintraRelatorio, OcorrenciaNoPadraoSemZeroInicial) {
  const QLocale c(QLocale::C), br(QLocale::Portuguese, QLocale::Brazil);
  // Two decimals in the given locale, with a leading "0" dropped: 0.5 becomes ".50", 0 becomes
  // ".00" and 12.345 rounds to "12,35" in the Brazilian locale.
  EXPECT_EQ(OcorrenciaZintra(30, c), "30.00");
  EXPECT_EQ(OcorrenciaZintra(12.345, br), "12,35");
  EXPECT_EQ(OcorrenciaZintra(0.5, c), ".50");
  EXPECT_EQ(OcorrenciaZintra(0.5, br), ",50");
  EXPECT_EQ(OcorrenciaZintra(0, c), ".00");
  V1_Dtc_ZintraClass d;
  d.FCodeDtc = "P0100";
  d.FOcurrence = 25;
  // The title is the prefix "Código de Falha: " followed by FCodeDtc.
  EXPECT_EQ(TituloDtcZintra(d), QStringLiteral("Código de Falha: P0100"));
  // The occurrence line is a fixed sentence, then OcorrenciaZintra of FOcurrence, then "%": 25
  // becomes "25.00%".
  EXPECT_EQ(LinhaOcorrenciaZintra(d, c),
            QStringLiteral("Percentual dos diagnósticos deste sistema que apresentam esta falha: 25.00%"));
}

}  // namespace
}  // namespace tovra
