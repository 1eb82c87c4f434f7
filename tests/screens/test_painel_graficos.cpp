// The graph screen's charts: an axis per series named with its unit, round ticks,
// the time in seconds, and a paused chart that can be zoomed and moved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QValueAxis>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "common/idioma.h"
#include "screens/valores/painel_graficos.h"
#include "fluxos/valores/serie_grafico.h"

namespace tovra {
namespace {

// Engine speed, coolant temperature, manifold pressure and battery voltage: four
// magnitudes a mechanic watches together, sampled every 25 ms for 30 s.
std::vector<TSerieGrafico> QuatroSeries(double ate = 30) {
  std::vector<TSerieGrafico> s(4);
  for (double x = 0; x <= ate + 1e-9; x += 0.025) {
    s[0].Adiciona(x, 800 + 25 * std::sin(x * 3));
    s[1].Adiciona(x, 88 + x / 15);
    s[2].Adiciona(x, 35 + 3 * std::sin(x));
    s[3].Adiciona(x, 13.8 + 0.3 * std::sin(x * 40));  // 0.6 V of ripple
  }
  return s;
}

std::vector<TDescricaoSerie> Descricoes() {
  return {{"Rotação do motor", "Rotação do motor (rpm)", "rpm"},
          {"Temperatura do líquido d...", "Temperatura do líquido de arrefecimento (°C)", "°C"},
          {"Pressão do coletor", "Pressão do coletor (kPa)", "kPa"},
          {"Tensão da bateria", "Tensão da bateria (V)", "V"}};
}

bool Redondo(double passo) {
  const double m = passo / std::pow(10.0, std::floor(std::log10(passo) + 1e-12));
  for (double r : {1.0, 2.0, 2.5, 5.0})
    if (std::fabs(m - r) < 1e-6) return true;
  return false;
}

class PainelGraficos : public ::testing::Test {
 protected:
  void SetUp() override {
    p.resize(1000, 600);
    p.Prepara(Descricoes());
    p.show();
    QApplication::processEvents();
  }
  TPainelGraficos p;
};

TEST_F(PainelGraficos, FourSeriesOfDifferentMagnitudesEachGetTheirOwnAxisWithAUnitInItsTitle) {
  const auto series = QuatroSeries();
  p.Atualiza(series, 10, 30, false);
  EXPECT_EQ(p.TitulosEixos(0), (QStringList{QString::fromUtf8("Rotação do motor (rpm)"),
                                            QString::fromUtf8("Temperatura do líquido de arrefecimento (°C)"),
                                            QString::fromUtf8("Pressão do coletor (kPa)"),
                                            QString::fromUtf8("Tensão da bateria (V)")}));
  struct Faixa {
    double lo, hi;
  };
  const Faixa dados[] = {{775, 825}, {88.6, 90}, {32, 38}, {13.5, 14.1}};
  for (int k = 0; k < 4; ++k) {
    const TEscalaEixo e = p.EscalaValor(0, k);
    // Each axis holds its own series, and only about its size: the battery's axis
    // does not run up to the engine speed.
    EXPECT_LE(e.min, dados[k].lo) << k;
    EXPECT_GE(e.max, dados[k].hi) << k;
    EXPECT_LT(e.max - e.min, 4 * std::max(dados[k].hi - dados[k].lo, (dados[k].hi + dados[k].lo) / 2)) << k;
    EXPECT_TRUE(Redondo(e.passo)) << k << ": " << e.passo;
    EXPECT_NEAR(e.min / e.passo, std::round(e.min / e.passo), 1e-6) << k;
  }
  EXPECT_LT(p.EscalaValor(0, 3).max, 50);
  // The battery's 0.6 V ripple stays a ripple: under a tenth of its axis.
  const TEscalaEixo bateria = p.EscalaValor(0, 3);
  EXPECT_LT(0.6 / (bateria.max - bateria.min), 0.1);
  // The time axis: the last 20 s, a tick every 2 s.
  EXPECT_NEAR(p.EixoMin(0), 10, 1e-9);
  EXPECT_NEAR(p.EixoMax(0), 30, 1e-9);
  EXPECT_DOUBLE_EQ(p.PassoTempo(0), 2);

  // Split, each chart has its one series on its one axis, with the same name.
  p.DefineSeparado(true);
  p.Atualiza(series, 10, 30, false);
  QApplication::processEvents();
  const QString unidades[] = {"(rpm)", QString::fromUtf8("(°C)"), "(kPa)", "(V)"};
  for (int k = 0; k < 4; ++k) {
    // The same name; where the shorter axis cuts it, the unit stays.
    ASSERT_EQ(p.TitulosEixos(3 + k).size(), 1) << k;
    const QString t = p.TitulosEixos(3 + k)[0];
    EXPECT_TRUE(t.endsWith(" " + unidades[k])) << t.toStdString();
    EXPECT_TRUE(t == p.TitulosEixos(0)[k] || t.contains(QChar(0x2026))) << t.toStdString();
    EXPECT_EQ(t.left(8), p.TitulosEixos(0)[k].left(8)) << t.toStdString();
    const TEscalaEixo e = p.EscalaValor(3 + k, 0);
    EXPECT_LE(e.min, dados[k].lo) << k;
    EXPECT_GE(e.max, dados[k].hi) << k;
  }
  EXPECT_LT(0.6 / (p.EscalaValor(6, 0).max - p.EscalaValor(6, 0).min), 0.1);
  // A legend cut short gives its whole name under the pointer.
  EXPECT_EQ(p.Legendas(4), QStringList{QString::fromUtf8("Temperatura do líquido d...")});
  EXPECT_EQ(p.NomeCompletoLegenda(4, 0), QString::fromUtf8("Temperatura do líquido de arrefecimento (°C)"));
  auto* vista = static_cast<QChartView*>(p.Grafico(0));
  const QList<QLegendMarker*> marcas = vista->chart()->legend()->markers();
  ASSERT_EQ(marcas.size(), 4);
  emit marcas[1]->hovered(true);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Temperatura do líquido de arrefecimento (°C)"));
  emit marcas[1]->hovered(false);
}

// The numbers the chart draws (its scene's texts that are a number).
QSet<QString> NumerosDesenhados(QWidget* grafico) {
  static const QRegularExpression numero("^-?[0-9]+([.,][0-9]+)?$");
  QSet<QString> r;
  for (QGraphicsItem* item : static_cast<QChartView*>(grafico)->scene()->items())
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && numero.match(t->toPlainText()).hasMatch())
      r << t->toPlainText();
  return r;
}

// The axes' numbers and the time axis' name in the language chosen, also when it
// is chosen with the chart on view: the battery's 2 s (a tick every 0.2 s) and its
// volts around 13.8.
TEST(PainelGraficosIdioma, TheAxesNumbersAndNamesFollowTheLanguage) {
  TPainelGraficos p;
  p.resize(1000, 600);
  p.Prepara({{"Tensão da bateria", "Tensão da bateria (V)", "V"}});
  p.show();
  std::vector<TSerieGrafico> s(1);
  for (double x = 0; x <= 2 + 1e-9; x += 0.025) s[0].Adiciona(x, 13.8 + 0.3 * std::sin(x * 40));
  struct Caso {
    const char *idioma, *tempo, *outro;
    QStringList marcas;
  };
  const Caso casos[] = {
      {"EN", "Time (s)", ",", {"0.2", "0.4", "1.0", "1.4", "2.0"}},
      {"ES", "Tiempo (s)", ".", {"0,2", "0,4", "1,0", "1,4", "2,0"}},
      {"PT", "Tempo (s)", ".", {"0,2", "0,4", "1,0", "1,4", "2,0"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    p.Atualiza(s, 0, 2, false);
    QApplication::processEvents();
    auto* vista = static_cast<QChartView*>(p.Grafico(0));
    const QList<QAbstractAxis*> horizontais = vista->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(horizontais.size(), 1);
    EXPECT_EQ(horizontais[0]->titleText().toStdString(), c.tempo);
    const QSet<QString> numeros = NumerosDesenhados(p.Grafico(0));
    for (const QString& m : c.marcas) EXPECT_TRUE(numeros.contains(m)) << m.toStdString();
    for (const QString& n : numeros) EXPECT_FALSE(n.contains(c.outro)) << n.toStdString();
  }
  TIdioma::Define("PT");
  TIdioma::Limpa();
}

TEST_F(PainelGraficos, TheAxesStayStillWhileTheWindowMovesOverSteadyValues) {
  auto series = QuatroSeries(30);
  p.Atualiza(series, 10, 30, false);
  const TEscalaEixo antes = p.EscalaValor(0, 0);
  for (double x = 30.025; x < 40; x += 0.025) series[0].Adiciona(x, 800 + 25 * std::sin(x * 3));
  p.Atualiza(series, 20, 40, false);
  EXPECT_EQ(p.EscalaValor(0, 0), antes);
  // The engine revs: the axis follows.
  for (double x = 40.025; x < 41; x += 0.025) series[0].Adiciona(x, 3000);
  p.Atualiza(series, 21, 41, false);
  EXPECT_GE(p.EscalaValor(0, 0).max, 3000);
}

TEST_F(PainelGraficos, APausedChartIsZoomedMovedAndShownWholeAgain) {
  const auto series = QuatroSeries();
  p.Atualiza(series, 10, 30, false);
  p.DefineZoom(true);
  p.Atualiza(series, 10, 30, true);
  EXPECT_NEAR(p.EixoMin(0), 10, 1e-9);  // pausing keeps the window in view
  auto* vista = static_cast<QChartView*>(p.Grafico(0));
  // The wheel zooms in on the time axis...
  const QPointF meio = vista->rect().center();
  QWheelEvent roda(meio, vista->mapToGlobal(meio), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(vista->viewport(), &roda);
  const double largura = p.EixoMax(0) - p.EixoMin(0);
  EXPECT_LT(largura, 19);
  EXPECT_GT(p.EixoMin(0), 10);
  EXPECT_LT(p.EixoMax(0), 30);
  // ...with ticks still round for the narrower range.
  EXPECT_TRUE(Redondo(p.PassoTempo(0))) << p.PassoTempo(0);
  EXPECT_LE(p.PassoTempo(0), 2);
  // A redraw while paused keeps the zoom.
  p.Atualiza(series, 10, 30, true);
  EXPECT_NEAR(p.EixoMax(0) - p.EixoMin(0), largura, 1e-6);
  // The arrow keys move back in time, the width kept.
  const double inicio = p.EixoMin(0);
  QKeyEvent esquerda(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(vista, &esquerda);
  EXPECT_LT(p.EixoMin(0), inicio);
  EXPECT_NEAR(p.EixoMax(0) - p.EixoMin(0), largura, 1e-6);
  // A drag with the right button moves too.
  const double antesArrasto = p.EixoMin(0);
  const QPointF a = meio, b = meio + QPointF(100, 0);
  QMouseEvent press(QEvent::MouseButtonPress, a, vista->mapToGlobal(a), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, b, vista->mapToGlobal(b), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, b, vista->mapToGlobal(b), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(vista->viewport(), &press);
  QApplication::sendEvent(vista->viewport(), &move);
  QApplication::sendEvent(vista->viewport(), &release);
  EXPECT_LT(p.EixoMin(0), antesArrasto);  // dragged right: earlier points come into view
  EXPECT_NEAR(p.EixoMax(0) - p.EixoMin(0), largura, 1e-6);
  // Undoing the zoom shows the paused window again.
  p.DesfazZoom();
  p.Atualiza(series, 10, 30, true);
  EXPECT_NEAR(p.EixoMin(0), 10, 1e-9);
  EXPECT_NEAR(p.EixoMax(0), 30, 1e-9);
  // Running again, nothing zooms.
  p.DefineZoom(false);
  QApplication::sendEvent(vista->viewport(), &roda);
  p.Atualiza(series, 10, 30, false);
  EXPECT_NEAR(p.EixoMax(0) - p.EixoMin(0), 20, 1e-9);
}

// Split after pausing: the charts that come into view show the paused window, not
// the empty 0 to 20 s they were prepared with.
TEST_F(PainelGraficos, ChartsSplitWhilePausedShowThePausedWindow) {
  const auto series = QuatroSeries(60);
  p.Atualiza(series, 40, 60, false);
  p.DefineZoom(true);
  p.Atualiza(series, 40, 60, true);
  p.DefineSeparado(true);
  p.Atualiza(series, 40, 60, true);
  for (int i = 3; i < 7; ++i) {
    EXPECT_NEAR(p.EixoMin(i), 40, 1e-9) << i;
    EXPECT_NEAR(p.EixoMax(i), 60, 1e-9) << i;
    const TEscalaEixo e = p.EscalaValor(i, 0);
    EXPECT_LT(e.min, e.max) << i;
    EXPECT_GT(p.PontosNaSerie(i, 0), 0) << i;
  }
  EXPECT_LE(p.EscalaValor(3, 0).min, 775);
  EXPECT_GE(p.EscalaValor(3, 0).max, 825);
}

}  // namespace
}  // namespace tovra
