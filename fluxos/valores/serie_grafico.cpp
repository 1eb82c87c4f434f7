/*
 * Computes round value-axis scales for charts and keeps a bounded history of one plotted series.
 * PassoRedondo picks a step of 1, 2, 2.5 or 5 times a power of ten, DecimaisDoPasso gives its
 * label decimals, and EscalaEixo combines both into a centred range. Each point added to
 * TSerieGrafico goes into FRecentes. Once it is more than kJanelaCheiaS older than the newest
 * point, it passes to the current TBalde, which sends its lowest and highest point to FAntigos
 * when a new slice starts. The readers join FAntigos, the slice and FRecentes in that order, so x
 * must never decrease.
 */
#include "fluxos/valores/serie_grafico.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovra {

double PassoRedondo(double faixa, int intervalos) {
  if (!(faixa > 0) || intervalos <= 0 || !std::isfinite(faixa)) return 1;
  const double bruto = faixa / intervalos;
  // base is the power of ten at or below bruto; with faixa 7 and 5 intervals, bruto is 1.4 and
  // base is 1, so 1 is too small and 2 is returned.
  double base = std::pow(10.0, std::floor(std::log10(bruto)));
  for (;;) {
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      // A hair of tolerance: 10 / 5 is a step of 2, not of 2.5.
      if (m * base >= bruto * (1 - 1e-9)) return m * base;
    }
    // No multiple fitted this decade, so the next decade's 1 is tried; base only grows, so the
    // loop ends.
    base *= 10;
  }
}

int DecimaisDoPasso(double passo) {
  if (!(passo > 0) || !std::isfinite(passo)) return 0;
  for (int d = 0; d < 9; ++d) {
    const double x = passo * std::pow(10.0, d);
    // The tolerance is relative, so 0.1 × 10 taken as 1.0000000001 still counts as whole. For 2.5,
    // d 0 gives 2.5 and fails, and d 1 gives 25, so the result is 1.
    if (std::fabs(x - std::round(x)) < 1e-6 * std::max(1.0, x)) return d;
  }
  return 9;
}

TEscalaEixo EscalaEixo(double yMin, double yMax, int intervalos) {
  if (intervalos <= 0) intervalos = 5;
  if (!std::isfinite(yMin) || !std::isfinite(yMax)) yMin = yMax = 0;
  if (yMin > yMax) std::swap(yMin, yMax);
  const double centro = (yMin + yMax) / 2;
  // With values from 13.5 to 14.1 the spread is 0.6, but half of the centre 13.8 is 6.9, so faixa
  // is 6.9 and the step becomes 2.
  double faixa = std::max(yMax - yMin, std::fabs(centro) / 2);
  if (faixa <= 0) faixa = 1;  // a line at zero
  double passo = PassoRedondo(faixa, intervalos);
  double min = 0;
  for (int tentativa = 0; tentativa < 40; ++tentativa) {
    // min is rounded down to a multiple of passo. When intervalos steps from there fall short of
    // yMax, the step grows to the next round value: 1.0001 makes PassoRedondo return one strictly
    // above passo.
    min = std::floor(yMin / passo + 1e-9) * passo;
    if (min + intervalos * passo >= yMax - 1e-9 * std::max(1.0, std::fabs(yMax))) break;
    passo = PassoRedondo(passo * intervalos * 1.0001, intervalos);
  }
  // The values in the middle of the axis, without crossing zero where they do not.
  const double folga = (min + intervalos * passo - yMax) - (yMin - min);
  int desce = int(std::floor(folga / 2 / passo + 1e-9));
  // For non-negative values, desce is capped at min / passo, so min never goes below zero.
  if (desce > 0 && yMin >= 0) desce = std::min(desce, int(std::floor(min / passo + 1e-9)));
  if (desce > 0) min -= desce * passo;
  // For values that are all negative, an axis that would reach above zero is moved to end exactly
  // at zero.
  if (yMax <= 0 && yMin < 0 && min + intervalos * passo > 0) min = -intervalos * passo;
  if (min == 0) min = 0;  // no "-0"
  TEscalaEixo e;
  e.min = min;
  e.max = min + intervalos * passo;
  e.passo = passo;
  e.decimais = DecimaisDoPasso(passo);
  return e;
}

// Ties keep the earlier point, because both tests are strict.
void TSerieGrafico::TBalde::Poe(const QPointF& p) {
  if (n == 0) {
    min = max = p;
  } else {
    if (p.y() < min.y()) min = p;
    if (p.y() > max.y()) max = p;
  }
  ++n;
}

void TSerieGrafico::TBalde::Descarrega(std::deque<QPointF>& destino) const {
  if (n == 0) return;
  // One point is given when the slice has only one, or its lowest and highest are the same point;
  // otherwise both are given in x order.
  if (n == 1 || min == max) {
    destino.push_back(min);
    return;
  }
  if (min.x() <= max.x()) {
    destino.push_back(min);
    destino.push_back(max);
  } else {
    destino.push_back(max);
    destino.push_back(min);
  }
}

void TSerieGrafico::Adiciona(double x, double y) {
  FRecentes.emplace_back(x, y);
  // The oldest points leave the full-resolution window first, which relies on x never decreasing.
  while (!FRecentes.empty() && FRecentes.front().x() < x - kJanelaCheiaS) {
    Envelhece(FRecentes.front());
    FRecentes.pop_front();
  }
  Descarta(x - kRetencaoS);
}

void TSerieGrafico::Envelhece(const QPointF& p) {
  // floor also slices negative x correctly; x 12.34 falls in slice 123.
  const long long indice = (long long)std::floor(p.x() / kBaldeS);
  // The slot holds one slice at a time, so a new index first sends the old slice to FAntigos.
  if (FBalde && FBalde->indice != indice) {
    FBalde->Descarrega(FAntigos);
    FBalde.reset();
  }
  if (!FBalde) FBalde = TBalde{indice, {}, {}, 0};
  FBalde->Poe(p);
}

void TSerieGrafico::Descarta(double limite) {
  while (!FAntigos.empty() && FAntigos.front().x() < limite) FAntigos.pop_front();
}

void TSerieGrafico::Limpa() {
  FAntigos.clear();
  FBalde.reset();
  FRecentes.clear();
}

QList<QPointF> TSerieGrafico::Pontos() const {
  QList<QPointF> r;
  // Quantos counts the open slice at its flushed size, so the reserve is exact.
  r.reserve(Quantos());
  for (const QPointF& p : FAntigos) r.append(p);
  if (FBalde) {
    std::deque<QPointF> b;
    FBalde->Descarrega(b);
    for (const QPointF& p : b) r.append(p);
  }
  for (const QPointF& p : FRecentes) r.append(p);
  return r;
}

QList<QPointF> TSerieGrafico::PontosEntre(double x0, double x1) const {
  QList<QPointF> r;
  std::optional<QPointF> antes;
  bool fim = false;
  auto percorre = [&](auto inicio, auto final) {
    if (fim) return;
    // lower_bound needs each store sorted by x. Each later store that has points before x0
    // overwrites antes with a nearer one.
    auto it = std::lower_bound(inicio, final, x0, [](const QPointF& p, double x) { return p.x() < x; });
    if (it != inicio) antes = *(it - 1);
    for (; it != final; ++it) {
      r.append(*it);
      // The first point past x1 is still appended, giving the neighbour on the right side.
      if (it->x() > x1) {
        fim = true;
        return;
      }
    }
  };
  percorre(FAntigos.begin(), FAntigos.end());
  if (FBalde) {
    std::deque<QPointF> b;
    FBalde->Descarrega(b);
    percorre(b.begin(), b.end());
  }
  percorre(FRecentes.begin(), FRecentes.end());
  // antes is added last, so it comes first.
  if (antes) r.prepend(*antes);
  return r;
}

double TSerieGrafico::PrimeiroX() const {
  if (!FAntigos.empty()) return FAntigos.front().x();
  // The slice's lowest and highest points may come in either x order, so the smaller x is taken.
  if (FBalde) return std::min(FBalde->min.x(), FBalde->max.x());
  return FRecentes.empty() ? 0 : FRecentes.front().x();
}

// An empty series gives 0.
double TSerieGrafico::UltimoX() const { return FRecentes.empty() ? 0 : FRecentes.back().x(); }

}  // namespace tovra
