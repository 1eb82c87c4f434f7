/*
 * Keeps a chart series at two resolutions. Points within kJanelaCheiaS of the newest x stay whole
 * in FRecentes. Older points go through Envelhece into one bucket per kBaldeS of x, which keeps
 * only its lowest and highest y and is flushed into FAntigos when a point of another bucket
 * arrives. Readers join FAntigos, the open bucket and FRecentes in that order, so they rely on x
 * arriving in increasing order.
 */
#include "screens/seriegrafico.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovra {

void TSerieGrafico::TBalde::Poe(const QPointF& p) {
  // Extremes are judged by y only; on a tie the earlier point stays, since both tests are strict.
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
  // A bucket whose extremes coincide yields one point; otherwise both points go out in x order, so
  // the joined series stays sorted by x.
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
  while (!FRecentes.empty() && FRecentes.front().x() < x - kJanelaCheiaS) {
    Envelhece(FRecentes.front());
    FRecentes.pop_front();
  }
  Descarta(x - kRetencaoS);
}

void TSerieGrafico::Envelhece(const QPointF& p) {
  // floor keeps negative x in the lower bucket: x / kBaldeS = -0.3 gives index -1, not 0.
  const long long indice = (long long)std::floor(p.x() / kBaldeS);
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
    // The last point before x0 is kept in antes, and the first point past x1 is appended before
    // stopping, so the drawn line reaches both edges of the range.
    auto it = std::lower_bound(inicio, final, x0, [](const QPointF& p, double x) { return p.x() < x; });
    if (it != inicio) antes = *(it - 1);
    for (; it != final; ++it) {
      r.append(*it);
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
  if (antes) r.prepend(*antes);
  return r;
}

double TSerieGrafico::PrimeiroX() const {
  if (!FAntigos.empty()) return FAntigos.front().x();
  if (FBalde) return std::min(FBalde->min.x(), FBalde->max.x());
  return FRecentes.empty() ? 0 : FRecentes.front().x();
}

double TSerieGrafico::UltimoX() const { return FRecentes.empty() ? 0 : FRecentes.back().x(); }

}  // namespace tovra
