/*
 * Draws up to four recorded series on Qt charts in one of three layouts held in a QStackedLayout:
 * every series together on chart 0, two series split over charts 1 and 2, or three or four series
 * one per cell of a two-by-two grid on charts 3 to 6. Prepara must run first. It builds each
 * chart's line series from the legends and records which store series feeds each one.
 * DefineSeparado and Reorganiza pick the page in front. Atualiza copies the store's points into
 * the charts on view, thinned by DecimaPontos to what each chart's width can show.
 */
#include "screens/painelgraficos.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "screens/seriegrafico.h"
#include "screens/tema.h"

namespace tovra {

// Thins a curve by cutting [x0, x1] into colunas equal buckets. For each run of consecutive points
// in one bucket it keeps only the lowest and the highest point, in x order, so peaks survive. The
// input comes back whole when colunas is not positive, when there are at most 2 * colunas points,
// or when x1 <= x0. Example: x0 = 0, x1 = 10, colunas = 1 and the points (0,1), (1,5), (2,3) all
// fall in bucket 0 and give (0,1), (1,5).
QList<QPointF> DecimaPontos(const QList<QPointF>& pontos, double x0, double x1, int colunas) {
  if (colunas <= 0 || pontos.size() <= 2 * colunas || x1 <= x0) return pontos;
  QList<QPointF> r;
  r.reserve(2 * colunas + 4);
  const double largura = (x1 - x0) / colunas;
  // balde is the index of the open bucket; aberto, not this starting value, tells whether a bucket
  // is open.
  long long balde = std::numeric_limits<long long>::min();
  QPointF min, max;
  bool aberto = false;
  // Writes out the open bucket: one point when min and max are the same point, otherwise both, the
  // one with the smaller x first so the line keeps its left-to-right order.
  auto fecha = [&] {
    if (!aberto) return;
    if (min == max) {
      r.append(min);
    } else if (min.x() <= max.x()) {
      r.append(min);
      r.append(max);
    } else {
      r.append(max);
      r.append(min);
    }
    aberto = false;
  };
  for (const QPointF& p : pontos) {
    // A point outside the range closes the open bucket and passes through unchanged.
    if (p.x() < x0 || p.x() > x1) {
      fecha();
      r.append(p);
      continue;
    }
    // A point at exactly x1 gets bucket colunas, one past the last, and so forms a bucket of its
    // own.
    const long long b = (long long)std::floor((p.x() - x0) / largura);
    if (!aberto || b != balde) {
      fecha();
      balde = b;
      min = max = p;
      aberto = true;
    } else {
      if (p.y() < min.y()) min = p;
      if (p.y() > max.y()) max = p;
    }
  }
  fecha();
  return r;
}

namespace {
// Series k takes the k-th of four theme colours; an index above 3 takes the last one and an index
// below 0 the first.
const QColor& CorSerie(int i) {
  static const QColor cores[] = {tema::kLaranja, tema::kAzul, tema::kVerde, tema::kVermelho};
  return cores[std::clamp(i, 0, 3)];
}
}  // namespace

// views holds the charts by index. series[i] are chart i's line series, and indices[i][k] is the
// store series that series[i][k] draws.
struct TPainelGraficos::TImpl {
  QStackedLayout* pilha = nullptr;
  QChartView* views[kGraficos] = {};
  QWidget* grade = nullptr;
  std::vector<std::vector<QLineSeries*>> series = std::vector<std::vector<QLineSeries*>>(kGraficos);
  // The store's series each chart shows.
  std::vector<std::vector<int>> indices = std::vector<std::vector<int>>(kGraficos);
};

// Each chart gets an X axis fixed at 0 to 20 seconds and a free Y axis. The three stack pages are
// added in the order that Reorganiza's indices 0, 1 and 2 rely on.
TPainelGraficos::TPainelGraficos(QWidget* pai) : QWidget(pai), F(new TImpl) {
  F->pilha = new QStackedLayout(this);
  for (int i = 0; i < kGraficos; ++i) {
    auto* chart = new QChart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* eixoX = new QValueAxis(chart);
    eixoX->setRange(0, 20);
    eixoX->setLabelFormat("%.0f s");
    auto* eixoY = new QValueAxis(chart);
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    F->views[i] = new QChartView(chart);
    F->views[i]->setRenderHint(QPainter::Antialiasing, false);
    F->views[i]->setObjectName(QString("chtParam%1").arg(i));
  }
  F->pilha->addWidget(F->views[0]);
  auto* par = new QWidget;
  auto* v = new QVBoxLayout(par);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(4);
  v->addWidget(F->views[1]);
  v->addWidget(F->views[2]);
  F->pilha->addWidget(par);
  F->grade = new QWidget;
  auto* g = new QGridLayout(F->grade);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(4);
  // Charts 3 to 6 fill the grid row by row: 3 and 4 on top, 5 and 6 below.
  for (int i = 0; i < 4; ++i) g->addWidget(F->views[3 + i], i / 2, i % 2);
  F->pilha->addWidget(F->grade);
}

TPainelGraficos::~TPainelGraficos() { delete F; }

QWidget* TPainelGraficos::Grafico(int i) const { return i >= 0 && i < kGraficos ? F->views[i] : nullptr; }

void TPainelGraficos::Prepara(const QStringList& legendas) {
  // At most four series are drawn. With 2 legends, chart 0 gets series 0 and 1, chart 1 series 0
  // and chart 2 series 1. With 3, chart 0 gets all three, charts 3, 4 and 5 one each, and chart 6
  // none.
  FQtd = std::min<int>(int(legendas.size()), 4);
  for (int i = 0; i < kGraficos; ++i) {
    QChart* c = F->views[i]->chart();
    c->removeAllSeries();
    F->series[size_t(i)].clear();
    F->indices[size_t(i)].clear();
    std::vector<int> quais;
    if (i == 0) {
      for (int k = 0; k < FQtd; ++k) quais.push_back(k);
    } else if (i <= 2) {
      if (FQtd == 2) quais.push_back(i - 1);
    } else if (FQtd >= 3 && i - 3 < FQtd) {
      quais.push_back(i - 3);
    }
    for (int k : quais) {
      auto* s = new QLineSeries(c);
      s->setName(legendas[k]);
      QPen pen(CorSerie(k));
      pen.setWidth(1);
      s->setPen(pen);
      s->setPointsVisible(false);
      c->addSeries(s);
      for (QAbstractAxis* a : c->axes()) s->attachAxis(a);
      F->series[size_t(i)].push_back(s);
      F->indices[size_t(i)].push_back(k);
      for (QLegendMarker* m : c->legend()->markers(s)) {
        // A legend click reports 0 from the combined chart and the series number plus one from a
        // split chart.
        const int grafico = i == 0 ? 0 : k + 1;
        QObject::connect(m, &QLegendMarker::clicked, this, [this, grafico] {
          if (AoClicarLegenda) AoClicarLegenda(grafico);
        });
      }
    }
    for (QAbstractAxis* a : c->axes(Qt::Horizontal)) a->setRange(0, 20);
  }
  // With three series the grid's fourth cell is hidden, and every call returns to the combined
  // chart.
  F->views[6]->setVisible(FQtd != 3);
  FSeparado = false;
  Reorganiza();
}

void TPainelGraficos::DefineSeparado(bool separado) {
  // Splitting needs more than one series; with one the panel stays on the combined chart.
  FSeparado = separado && FQtd > 1;
  Reorganiza();
}

void TPainelGraficos::Reorganiza() {
  if (!FSeparado) {
    F->pilha->setCurrentIndex(0);
  } else {
    // Two series use the vertical pair (page 1); three or four use the grid (page 2).
    F->pilha->setCurrentIndex(FQtd == 2 ? 1 : 2);
    F->views[6]->setVisible(FQtd == 4);
  }
}

void TPainelGraficos::DefineZoom(bool permitido) {
  // Turning zoom off also resets any zoom already made on each chart.
  for (QChartView* v : F->views) v->setRubberBand(permitido ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
  if (!permitido)
    for (QChartView* v : F->views) v->chart()->zoomReset();
}

QList<QWidget*> TPainelGraficos::GraficosVisiveis() const {
  QList<QWidget*> r;
  if (!FSeparado) {
    r << F->views[0];
  } else if (FQtd == 2) {
    r << F->views[1] << F->views[2];
  } else {
    for (int i = 3; i < 3 + FQtd; ++i) r << F->views[i];
  }
  return r;
}

void TPainelGraficos::Atualiza(const std::vector<TSerieGrafico>& series, double eixoMin, double eixoMax, bool tudo) {
  for (int i = 0; i < kGraficos; ++i) {
    QChartView* v = F->views[i];
    // Charts not on view keep their old points. Only the combined chart, or the split charts in
    // front, are refilled.
    const bool emVista = (i == 0 && !FSeparado) || (FSeparado && GraficosVisiveis().contains(v));
    if (!emVista) continue;
    // One point in, one point out per two pixels is all a line can show.
    const int colunas = std::max(50, v->width() / 2);
    double yMin = std::numeric_limits<double>::max(), yMax = std::numeric_limits<double>::lowest();
    for (size_t k = 0; k < F->series[size_t(i)].size(); ++k) {
      const int qual = F->indices[size_t(i)][k];
      // A chart series whose store index lies past the end of the store keeps the points it has.
      if (qual >= int(series.size())) continue;
      const TSerieGrafico& s = series[size_t(qual)];
      QList<QPointF> p;
      // With tudo the whole series is thinned to four times as many buckets and the axes are left
      // alone. Otherwise only the points between eixoMin and eixoMax are thinned, and the axes
      // follow that window.
      if (tudo) {
        p = DecimaPontos(s.Pontos(), s.PrimeiroX(), s.UltimoX(), colunas * 4);
      } else {
        p = DecimaPontos(s.PontosEntre(eixoMin, eixoMax), eixoMin, eixoMax, colunas);
      }
      for (const QPointF& q : p) {
        yMin = std::min(yMin, q.y());
        yMax = std::max(yMax, q.y());
      }
      F->series[size_t(i)][k]->replace(p);
    }
    QChart* c = v->chart();
    if (!tudo) {
      for (QAbstractAxis* a : c->axes(Qt::Horizontal)) a->setRange(eixoMin, eixoMax);
      if (yMin <= yMax) {
        // Y gets a tenth of its span on each side, at least 1e-3. Values 10 to 20 give 9 to 21,
        // and a flat line at 5 gives 4.999 to 5.001. With no points at all yMin stays above yMax
        // and the Y axis is kept as it was.
        const double margem = std::max(1e-3, (yMax - yMin) * 0.1);
        for (QAbstractAxis* a : c->axes(Qt::Vertical)) a->setRange(yMin - margem, yMax + margem);
      }
    }
  }
}

// The first value axis on the horizontal side gives the limit; the result is 0 when the chart has
// none.
double TPainelGraficos::EixoMin(int i) const {
  for (QAbstractAxis* a : F->views[i]->chart()->axes(Qt::Horizontal))
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v->min();
  return 0;
}
double TPainelGraficos::EixoMax(int i) const {
  for (QAbstractAxis* a : F->views[i]->chart()->axes(Qt::Horizontal))
    if (auto* v = qobject_cast<QValueAxis*>(a)) return v->max();
  return 0;
}

// Returns 0 for a series number past the end of the chart's series.
int TPainelGraficos::PontosNaSerie(int grafico, int serie) const {
  const auto& l = F->series[size_t(grafico)];
  return serie < int(l.size()) ? int(l[size_t(serie)]->count()) : 0;
}

QStringList TPainelGraficos::Legendas(int grafico) const {
  QStringList r;
  for (QLineSeries* s : F->series[size_t(grafico)]) r << s->name();
  return r;
}

}  // namespace tovra
