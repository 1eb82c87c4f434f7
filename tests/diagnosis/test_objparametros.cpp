/*
 * Tests the parameter grid against a recording cell container. Each test builds a fresh session,
 * adds list parameters through Lista and graph parameters through Grafico, and only then calls
 * Cria, which constructs the grid over the container. The grid obtains one CelulaGravada per cell
 * through CriaCelula, so the tests can read what the grid last wrote into each cell. The shared
 * log records only value, minimum, maximum and lower-limit writes, which lets the tests check
 * which labels were rewritten. The tests cover paging, graph mode, tap selection, value
 * formatting, bar percentages, language changes and which streamed values are stored.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>

#include "common/idioma.h"
#include "common/pastas.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/objparametros.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// A cell drawing that writes down every call.
struct CelulaGravada : IDesenhoCelula {
  // The log is held by reference and belongs to the container, so the container must outlive every
  // cell it handed out.
  explicit CelulaGravada(QStringList& log, int col, int lin, int w, int h, bool g)
      : FLog(log), coluna(col), linha(lin), largura(w), altura(h), grafico(g) {}
  void DefineTitulo(const QString& t) override { titulo = t; }
  void DefineSelecionada(bool s) override { selecionada = s; }
  // Only this setter and the minimum, maximum and lower-limit setters append to the log. The tests
  // compare slices of the log to see which labels a refresh actually rewrote.
  void DefineValor(const QString& t, int p) override {
    valor = t;
    pontos = p;
    FLog << "valor:" + t;
  }
  void DefineAlertaValor(bool a) override { alertaValor = a; }
  void MostraMinMax(bool v) override { minMax = v; }
  void DefineMinimo(const QString& t) override {
    minimo = t;
    FLog << "min:" + t;
  }
  void DefineMaximo(const QString& t) override {
    maximo = t;
    FLog << "max:" + t;
  }
  void DefineAlertaMinimo(bool a) override { alertaMin = a; }
  void DefineAlertaMaximo(bool a) override { alertaMax = a; }
  void DefineLimiteInferior(const QString& t) override {
    limInf = t;
    FLog << "liminf:" + t;
  }
  void DefineLimiteSuperior(const QString& t) override { limSup = t; }
  void DefineBarra(int p, bool a) override {
    barra = p;
    alertaBarra = a;
  }
  QStringList& FLog;
  int coluna, linha, largura, altura;
  bool grafico;
  QString titulo, valor, minimo, maximo, limInf, limSup;
  int pontos = -1, barra = -1;
  bool selecionada = false, alertaValor = false, minMax = false, alertaMin = false, alertaMax = false,
       alertaBarra = false;
};

struct ContainerGravado : IContainerCelulas {
  // Ownership passes to the grid through the returned unique_ptr, while the container keeps only a
  // raw pointer. Those pointers stay valid only while the grid keeps the cells.
  std::unique_ptr<IDesenhoCelula> CriaCelula(int c, int l, int w, int h, bool g) override {
    auto cel = std::make_unique<CelulaGravada>(log, c, l, w, h, g);
    celulas.push_back(cel.get());
    return cel;
  }
  // Clearing here keeps celulas limited to the current page, so celulas[i] is the i-th cell of the
  // page on view.
  void PaginaLimpa() override { celulas.clear(); }
  std::vector<CelulaGravada*> celulas;
  QStringList log;
};

// A float as the session stores it: little-endian bytes.
QString Single(float f) {
  // memcpy copies the float's bits into an integer without breaking aliasing rules. The bytes are
  // then printed low byte first, two uppercase hex digits each, separated by spaces.
  quint32 u;
  std::memcpy(&u, &f, 4);
  return QString("%1 %2 %3 %4")
      .arg(u & 0xFF, 2, 16, QChar('0'))
      .arg((u >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg((u >> 16) & 0xFF, 2, 16, QChar('0'))
      .arg(u >> 24, 2, 16, QChar('0'))
      .toUpper();
}

class GridTest : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    // Each test gets its own session, so parameter lists never carry over between tests.
    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs());
  }
  void TearDown() override {
    // The grid is released before the session because it was built over a reference to *s.
    grid.reset();
    s.reset();
    TIdioma::Define("PT");  // a test that changed the language leaves the next in Portuguese
    TIdioma::Limpa();
    DocumentsFixture::TearDown();
  }
  TClassParametro& Lista(uint32_t id, bool selecionado = true, uint8_t formato = 0x12) {
    TClassParametro& p = s->ParametrosSVG().AddNew();
    p.FID = id;
    p.FTitulo = QString("P%1").arg(id);
    p.FSelecionado = selecionado;
    p.SetFormato(formato);
    return p;
  }
  TClassParametroVG& Grafico(uint32_t id, double inf, double sup, bool selecionado = true) {
    TClassParametroVG& p = s->ParametrosCVG().AddNew();
    p.FID = id;
    p.FTitulo = QString("G%1").arg(id);
    p.FSelecionado = selecionado;
    p.SetFormato(0x11);
    p.FLimiteInferior = inf;
    p.FLimiteSuperior = sup;
    return p;
  }
  // The constructor takes height before width, the reverse of this helper's arguments. The layout
  // is fixed when the grid is constructed, so parameters must be added before this call.
  void Cria(float w = 700, float h = 500) { grid = std::make_unique<TClassGridParametros>(*s, cont, h, w); }
  std::vector<int> Ids() const { return grid->IdsDaPagina(); }

  std::unique_ptr<TClassDiagVexlin> s;
  ContainerGravado cont;
  std::unique_ptr<TClassGridParametros> grid;
};

TEST_F(GridTest, PagesOf700By500AndTheirWrap) {
  for (uint32_t id = 1; id <= 40; ++id) Lista(id, id <= 33);  // 33 selected, 7 not
  Cria();
  EXPECT_FALSE(grid->VisualGraph());
  EXPECT_EQ(grid->QtdColunas(), 4);
  EXPECT_EQ(grid->QtdLinhas(), 4);
  EXPECT_EQ(grid->QtdParamPorTab(), 16);
  EXPECT_EQ(grid->LarguraCelula(), 175);
  EXPECT_EQ(grid->AlturaCelula(), 125);
  EXPECT_EQ(grid->TabCount(), 3);
  ASSERT_EQ(cont.celulas.size(), 16u);
  EXPECT_EQ(cont.celulas[5]->coluna, 1);
  EXPECT_EQ(cont.celulas[5]->linha, 1);
  EXPECT_EQ(Ids().front(), 1);
  EXPECT_EQ(Ids().back(), 16);

  // Paging wraps in both directions.
  grid->Prior();  // before page 0: the last page, holding 33 alone
  EXPECT_EQ(grid->TabIndex(), 2);
  EXPECT_EQ(Ids(), std::vector<int>{33});
  grid->Next();  // after the last: page 0
  EXPECT_EQ(grid->TabIndex(), 0);
  grid->Next();
  EXPECT_EQ(Ids().front(), 17);
  EXPECT_EQ(Ids().back(), 32);
  // Only the page's parameters are visible.
  for (const TClassParametro& p : s->ParametrosSVG()) EXPECT_EQ(p.FVisible, p.FID >= 17 && p.FID <= 32) << p.FID;
}

// In graph mode the cell height is 166, that is 500 / 3 truncated, giving 3 lines of 4 cells, or
// 12 per page. The 26 graph parameters therefore need ceil(26 / 12) = 3 pages. Leaving graph mode
// returns to page 0, where the five list parameters fit on one page of 16 and the graph parameters
// are hidden.
TEST_F(GridTest, GraphModeTakesTwelveAndSwitchesBack) {
  for (uint32_t id = 1; id <= 5; ++id) Lista(id);
  for (uint32_t id = 101; id <= 126; ++id) Grafico(id, 0, 100);
  Cria();
  EXPECT_TRUE(grid->VisualGraph());  // a selected graph parameter starts in graph mode
  EXPECT_EQ(grid->QtdParamPorTab(), 12);
  EXPECT_EQ(grid->AlturaCelula(), 166);
  EXPECT_EQ(grid->TabCount(), 3);
  EXPECT_TRUE(cont.celulas[0]->grafico);
  grid->Next();
  grid->SetVisualGraph(false);
  EXPECT_EQ(grid->TabIndex(), 0);
  EXPECT_EQ(grid->QtdParamPorTab(), 16);
  EXPECT_EQ(grid->TabCount(), 1);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(cont.celulas[0]->grafico);
  EXPECT_FALSE(s->ParametrosCVG()[0].FVisible);
}

// A page never holds fewer than one parameter. With nothing selected there are zero pages, and
// paging and refreshing must leave TabIndex at 0 without touching any cell.
TEST_F(GridTest, NoSelectedParameterGivesNoPageAndPagingIsSafe) {
  Lista(1, false);
  Cria(100, 50);  // smaller than one cell: still one cell per page
  EXPECT_EQ(grid->TabCount(), 0);
  EXPECT_EQ(grid->QtdParamPorTab(), 1);
  grid->Next();
  grid->Prior();
  grid->AtualizaValores();
  EXPECT_EQ(grid->TabIndex(), 0);
  EXPECT_TRUE(grid->ListaObjParam().empty());
}

// The first parameter uses format 0x6F, which the grid refuses with the message key shown. At most
// four parameters can be on the graph. A fifth tap fires EventExcessoParam and leaves that cell
// unselected, while untapping one frees a slot for it.
TEST_F(GridTest, TapRules) {
  TClassParametro& texto = Lista(1, true, 0x6F);
  for (uint32_t id = 2; id <= 6; ++id) Lista(id);
  Cria();
  QStringList mensagens;
  int excesso = 0;
  grid->EventShowMessage = [&](const QString& k) { mensagens << k; };
  grid->EventExcessoParam = [&] { ++excesso; };

  cont.celulas[0]->AoTocar();
  EXPECT_EQ(mensagens, QStringList{"SelecioneSomenteNumericos"});
  EXPECT_FALSE(texto.GraficoSelecionado());

  for (int i = 1; i <= 4; ++i) cont.celulas[i]->AoTocar();
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 4);
  EXPECT_TRUE(cont.celulas[4]->selecionada);
  cont.celulas[5]->AoTocar();  // a fifth
  EXPECT_EQ(excesso, 1);
  EXPECT_FALSE(s->ParametrosSVG()[5].GraficoSelecionado());
  EXPECT_FALSE(cont.celulas[5]->selecionada);
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 4);

  cont.celulas[2]->AoTocar();  // off again
  EXPECT_FALSE(s->ParametrosSVG()[2].GraficoSelecionado());
  EXPECT_FALSE(cont.celulas[2]->selecionada);
  cont.celulas[5]->AoTocar();
  EXPECT_TRUE(s->ParametrosSVG()[5].GraficoSelecionado());

  grid->LimpaSelecaoGrafico();
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 0);
  for (auto* c : cont.celulas) EXPECT_FALSE(c->selecionada);
}

// A non-empty unit is appended to the title in parentheses. An empty unit leaves the title bare.
TEST_F(GridTest, CellOfAParameterOnTheGraphStartsSelected) {
  TClassParametro& p = Lista(1);
  p.SetGraficoSelecionado(true);
  p.AddUnidade(3, "rpm");
  Lista(2).AddUnidade(4, "");
  Cria();
  EXPECT_TRUE(cont.celulas[0]->selecionada);
  EXPECT_EQ(cont.celulas[0]->titulo, "P1 (rpm)");
  EXPECT_FALSE(cont.celulas[1]->selecionada);
  EXPECT_EQ(cont.celulas[1]->titulo, "P2");
}

// The default language writes a decimal comma. The lowest and highest start at the first value
// received.
TEST_F(GridTest, ValueRedrawnOnlyWhenItsTextChanges) {
  TClassParametro& p = Lista(1, true, 0x11);
  Cria();
  CelulaGravada& c = *cont.celulas[0];
  grid->AtualizaValores();
  EXPECT_TRUE(cont.log.isEmpty());  // nothing arrived yet

  p.SetValue(Single(12.5f));
  grid->AtualizaValores();
  EXPECT_EQ(c.valor, "12,5");
  EXPECT_TRUE(c.minMax);
  EXPECT_EQ(c.minimo, QString::fromUtf8("Mín: 12,5"));
  EXPECT_EQ(c.maximo, QString::fromUtf8("Máx: 12,5"));
  const int antes = cont.log.size();
  grid->AtualizaValores();  // same value
  EXPECT_EQ(cont.log.size(), antes);

  // 12.51 shows as 12.5 again with one decimal: no label is rewritten, but the
  // highest value label moves (its text changed).
  p.SetValue(Single(12.51f));
  grid->AtualizaValores();
  EXPECT_EQ(cont.log.mid(antes), QStringList{});
  // Only the value and the highest label change. The lowest stays "Mín: 12,5", so nothing is
  // logged for it.
  p.SetValue(Single(13.0f));
  grid->AtualizaValores();
  EXPECT_EQ(cont.log.mid(antes), (QStringList{"valor:13,0", QString::fromUtf8("max:Máx: 13,0")}));
}

// A value whose last byte is FF is followed by more text, and the displayed value grows across
// calls until a 00 ends it, as "ABCDEFGHIJK" shows. Ten characters keep 18 points and eleven drop
// to 13. Text cells show no lowest or highest.
TEST_F(GridTest, TextFormatsTakeThirteenPointsWhenLong) {
  TClassParametro& curto = Lista(1, true, 0x6F);
  TClassParametro& longo = Lista(2, true, 0x6F);
  Cria();
  curto.SetValue("41 42 43 00");
  longo.SetValue("41 42 43 FF");
  longo.SetValue("44 45 46 FF");
  longo.SetValue("47 48 49 FF");
  longo.SetValue("4A 4B 00 00");
  grid->AtualizaValores();
  EXPECT_EQ(cont.celulas[0]->valor, "ABC");
  EXPECT_EQ(cont.celulas[0]->pontos, 18);
  EXPECT_EQ(cont.celulas[1]->valor, "ABCDEFGHIJK");
  EXPECT_EQ(cont.celulas[1]->pontos, 13);
  EXPECT_FALSE(cont.celulas[0]->minMax);
  EXPECT_EQ(PontosDoValor(0x8F, "0123456789"), 18);
  EXPECT_EQ(PontosDoValor(0x8F, "0123456789A"), 13);
}

// Over limits 0 to 200, a value of 50 gives 25%. Values of 250 and -1 clamp to 100% and 0% with
// the alert on. A value of exactly 200 gives 100% with no alert, so the limit itself counts as
// inside the range. The lowest and highest alerts keep the extremes seen so far.
TEST_F(GridTest, BarAndAlertColoursOfAGraphCell) {
  TClassParametroVG& g = Grafico(101, 0, 200);
  Cria();
  CelulaGravada& c = *cont.celulas[0];
  struct Caso {
    float v;
    int barra;
    bool alerta;
  };
  for (const Caso& k : {Caso{50, 25, false}, Caso{250, 100, true}, Caso{-1, 0, true}, Caso{200, 100, false}}) {
    g.SetValue(Single(k.v));
    grid->AtualizaValores();
    EXPECT_EQ(c.barra, k.barra) << k.v;
    EXPECT_EQ(c.alertaBarra, k.alerta) << k.v;
    EXPECT_EQ(c.alertaValor, k.alerta) << k.v;
  }
  // Lowest -1 is below the lower limit, highest 250 above the upper.
  EXPECT_TRUE(c.alertaMin);
  EXPECT_TRUE(c.alertaMax);
  EXPECT_EQ(c.limInf, "0,0");
  EXPECT_EQ(c.limSup, "200,0");
  // A limit label is rewritten when the limit changes, value or not.
  g.FLimiteInferior = 10;
  grid->AtualizaValores();
  EXPECT_EQ(c.limInf, "10,0");
  // Two lower-limit writes were logged: the first drawing of "0,0" and the rewrite to "10,0".
  EXPECT_EQ(cont.log.filter("liminf:").size(), 2);
}

// The card in the language chosen while it is on view: on the next reading the
// value, its lowest and highest and the limits (unchanged values) are written as
// that language writes them.
TEST_F(GridTest, ACardOnViewTakesTheNewLanguagesWordsAndDecimalSeparator) {
  // A lower limit of 0.5 makes the decimal separator visible in the limit labels as well.
  TClassParametroVG& g = Grafico(101, 0.5, 200);
  Cria();
  CelulaGravada& c = *cont.celulas[0];
  g.SetValue(Single(12.5f));
  grid->AtualizaValores();
  EXPECT_EQ(c.limInf, "0,5");
  struct Caso {
    const char *idioma, *valor, *minimo, *maximo, *limInf, *limSup;
  };
  const Caso casos[] = {
      {"EN", "12.5", "Min: 12.5", "Max: 12.5", "0.5", "200.0"},
      {"ES", "12,5", "Mín: 12,5", "Máx: 12,5", "0,5", "200,0"},
      {"PT", "12,5", "Mín: 12,5", "Máx: 12,5", "0,5", "200,0"},
  };
  // No new value arrives between languages, so each refresh has to rewrite the labels only because
  // the language changed.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.idioma);
    ASSERT_TRUE(TIdioma::Define(k.idioma));
    grid->AtualizaValores();
    EXPECT_EQ(c.valor, k.valor);
    EXPECT_EQ(c.minimo, QString::fromUtf8(k.minimo));
    EXPECT_EQ(c.maximo, QString::fromUtf8(k.maximo));
    EXPECT_EQ(c.limInf, k.limInf);
    EXPECT_EQ(c.limSup, k.limSup);
  }
}

// The percentage is (v - inf) / (sup - inf) * 100, rounded half to even. For example, 5 over 0 to
// 200 gives 2.5, which rounds to 2, and -10 over -20 to 20 gives 10 / 40, which is 25. With equal
// limits, a value equal to them gives 100% with no alert, and a value below them gives 0% with an
// alert.
TEST(Barra, HalvesRoundToEven) {
  struct Caso {
    double v, inf, sup;
    int pct;
    bool alerta;
  };
  const Caso casos[] = {
      {1, 0, 200, 0, false},    // 0.5 -> 0
      {3, 0, 200, 2, false},    // 1.5 -> 2
      {5, 0, 200, 2, false},    // 2.5 -> 2
      {7, 0, 200, 4, false},    // 3.5 -> 4
      {1.2, 0, 200, 1, false},  // 0.6 -> 1
      {0, 0, 200, 0, false},
      {-10, -20, 20, 25, false},
      {5, 5, 5, 100, false},    // equal limits: no division by zero
      {4, 5, 5, 0, true},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(CalculaBarra(c.v, c.inf, c.sup).porcento, c.pct) << c.v << " " << c.inf << " " << c.sup;
    EXPECT_EQ(CalculaBarra(c.v, c.inf, c.sup).alerta, c.alerta) << c.v;
  }
}

// With 16 per page, ids 1 to 16 sit on page 0 and ids 17 and 18 on page 1. Moving to the next page
// and back leaves page 0 on view, so id 17 is stored only because it is on the graph, and id 18 is
// dropped.
TEST_F(GridTest, ValuesOffThePageAreNotStoredWhileStreaming) {
  for (uint32_t id = 1; id <= 18; ++id) Lista(id);
  TClassParametro& noGrafico = s->ParametrosSVG()[16];
  TClassParametro& fora = s->ParametrosSVG()[17];
  Cria();
  grid->Next();  // page 1: 17 and 18
  grid->Prior();
  noGrafico.SetGraficoSelecionado(true);
  // 0x12 records of ids 1, 17 and 18: most significant byte first on the wire.
  s->OnDadosPids("00 01 00 01 12 41 48 00 00 00 11 12 41 48 00 00 00 12 12 41 48 00 00");
  // The stored bytes are in the reverse order of the wire's.
  EXPECT_EQ(s->ParametrosSVG()[0].Value(), "00 00 48 41");
  EXPECT_EQ(noGrafico.Value(), "00 00 48 41");
  EXPECT_TRUE(fora.Value().isEmpty());
}

}  // namespace
}  // namespace tovra
