// The graph's series store: the newest points as added, older ones thinned, none
// older than thirty minutes before the newest.
#include <gtest/gtest.h>

#include "screens/seriegrafico.h"

namespace tovra {
namespace {

TEST(SerieGrafico, AnHourAtTheScreensCycleStaysBounded) {
  TSerieGrafico s;
  const double passo = 0.002;  // a point every 2 ms, faster than the loop turns
  int maior = 0;
  for (long i = 0; i <= long(3600 / passo); ++i) {
    s.Adiciona(i * passo, (i % 1000) * 0.1);
    if (i % 100000 == 0) maior = std::max(maior, s.Quantos());
  }
  maior = std::max(maior, s.Quantos());
  // 25 s as added (12 500) and two points per 100 ms for 30 minutes (36 000).
  EXPECT_LE(maior, 12500 + 36000 + 4);
  EXPECT_NEAR(s.UltimoX(), 3600, 1e-6);
  EXPECT_GE(s.PrimeiroX(), 3600 - 1800 - 0.1);
  EXPECT_LE(s.PrimeiroX(), 3600 - 1800 + 0.2);
  // The whole is in time order.
  const QList<QPointF> p = s.Pontos();
  for (qsizetype i = 1; i < p.size(); ++i) ASSERT_LE(p[i - 1].x(), p[i].x()) << i;
}

TEST(SerieGrafico, ThinningKeepsTheSpikesOfEachSlice) {
  TSerieGrafico s;
  for (int i = 0; i <= 60000; ++i) {  // one a millisecond for a minute
    const double x = i / 1000.0;
    double y = 5;
    if (i == 10050) y = 100;  // a spike and a drop inside the same 100 ms slice
    if (i == 10070) y = -40;
    s.Adiciona(x, y);
  }
  const QList<QPointF> p = s.PontosEntre(10.0, 10.1);
  bool pico = false, queda = false;
  for (const QPointF& q : p) {
    pico |= q.y() == 100 && qFuzzyCompare(q.x(), 10.05);
    queda |= q.y() == -40 && qFuzzyCompare(q.x(), 10.07);
  }
  EXPECT_TRUE(pico);
  EXPECT_TRUE(queda);
  // The thinned part holds at most two points per slice.
  EXPECT_LE(s.PontosEntre(0, 34.9).size(), 2 * 350 + 2);
  // The newest 25 s are as added.
  EXPECT_EQ(s.PontosEntre(40.0005, 59.9995).size(), 19999 + 2);
}

TEST(SerieGrafico, WindowTakesTheNeighboursOnEachSide) {
  TSerieGrafico s;
  for (int i = 0; i <= 10; ++i) s.Adiciona(i * 2.0, i);
  const QList<QPointF> p = s.PontosEntre(5, 9);
  ASSERT_EQ(p.size(), 4);
  EXPECT_EQ(p.first(), QPointF(4, 2));
  EXPECT_EQ(p[1], QPointF(6, 3));
  EXPECT_EQ(p[2], QPointF(8, 4));
  EXPECT_EQ(p.last(), QPointF(10, 5));
  EXPECT_EQ(s.PontosEntre(30, 40), QList<QPointF>{QPointF(20, 10)});
  s.Limpa();
  EXPECT_TRUE(s.Vazia());
  EXPECT_TRUE(s.PontosEntre(0, 20).isEmpty());
}

}  // namespace
}  // namespace tovra
