// The graph's series store: the newest points as added, older ones thinned, none
// older than thirty minutes before the newest.
#include <gtest/gtest.h>

#include <cmath>

#include "fluxos/valores/serie_grafico.h"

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

// The value axis a mechanic reads: round steps, the values in the middle, a small
// ripple kept small. Each case is what one would draw by hand.
TEST(EscalaEixo, RoundStepsTheValuesInTheMiddleAndASmallRippleStaysSmall) {
  struct Caso {
    double lo, hi, min, max, passo;
    int decimais;
  };
  const Caso casos[] = {
      {780, 820, 600, 1100, 100, 0},     // engine speed at idle
      {88, 92, 70, 120, 10, 0},          // coolant temperature
      {13.5, 14.1, 10, 20, 2, 0},        // 0.6 V of ripple on the battery
      {0.1, 0.9, 0, 1, 0.2, 1},          // a lambda sensor swinging
      {0, 11, 0, 12.5, 2.5, 1},          // a step of 2.5
      {-3, 5, -4, 6, 2, 0},              // across zero
      {-40, -10, -50, 0, 10, 0},         // below zero: the axis stops at zero
      {0, 0, 0, 1, 0.2, 1},              // a line at zero
      {30, 100, 20, 120, 20, 0},         // manifold pressure
  };
  for (const Caso& c : casos) {
    const TEscalaEixo e = EscalaEixo(c.lo, c.hi);
    EXPECT_NEAR(e.min, c.min, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(e.max, c.max, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(e.passo, c.passo, 1e-12) << c.lo << ".." << c.hi;
    EXPECT_EQ(e.decimais, c.decimais) << c.lo << ".." << c.hi;
  }
}

TEST(EscalaEixo, AnyRangeGetsFiveRoundStepsThatHoldItWithoutCrossingZero) {
  uint32_t semente = 12345;
  auto aleatorio = [&] {
    semente = semente * 1103515245u + 12345u;
    return double((semente >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < 2000; ++i) {
    const double escala = std::pow(10.0, std::floor(aleatorio() * 10) - 4);  // 1e-4 .. 1e5
    const double a = (aleatorio() * 2 - 0.5) * escala, b = a + aleatorio() * escala;
    const TEscalaEixo e = EscalaEixo(a, b);
    ASSERT_LE(e.min, a + 1e-12 * escala) << a << ".." << b;
    ASSERT_GE(e.max, b - 1e-12 * escala) << a << ".." << b;
    ASSERT_NEAR((e.max - e.min) / e.passo, 5, 1e-6) << a << ".." << b;
    ASSERT_NEAR(e.min / e.passo, std::round(e.min / e.passo), 1e-6) << a << ".." << b;
    const double mantissa = e.passo / std::pow(10.0, std::floor(std::log10(e.passo) + 1e-12));
    ASSERT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                std::fabs(mantissa - 2.5) < 1e-6 || std::fabs(mantissa - 5) < 1e-6)
        << e.passo;
    if (a >= 0) ASSERT_GE(e.min, 0) << a << ".." << b;
    if (b <= 0 && a < 0) ASSERT_LE(e.max, 0) << a << ".." << b;
    // A ripple never fills more than the axis' height.
    ASSERT_GE(e.max - e.min, std::fabs(a + b) / 4 * (1 - 1e-9)) << a << ".." << b;
  }
}

TEST(EscalaEixo, StepsAndDecimalsForTheTimeAxis) {
  EXPECT_DOUBLE_EQ(PassoRedondo(20, 10), 2);    // the 20 s window: a tick every 2 s
  EXPECT_DOUBLE_EQ(PassoRedondo(3, 10), 0.5);   // zoomed into 3 s
  EXPECT_DOUBLE_EQ(PassoRedondo(100, 10), 10);
  EXPECT_EQ(DecimaisDoPasso(2), 0);
  EXPECT_EQ(DecimaisDoPasso(0.5), 1);
  EXPECT_EQ(DecimaisDoPasso(0.25), 2);
  EXPECT_EQ(DecimaisDoPasso(25), 0);
}

}  // namespace tovra
