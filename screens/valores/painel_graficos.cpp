#include "screens/valores/painel_graficos.h"

#include <QChart>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>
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
#include <optional>

#include "common/idioma.h"
#include "common/textos.h"
#include "common/protege.h"
#include "fluxos/valores/serie_grafico.h"
#include "screens/base/tema.h"

namespace tovra {

QList<QPointF> DecimaPontos(const QList<QPointF>& pontos, double x0, double x1, int colunas) {
  if (colunas <= 0 || pontos.size() <= 2 * colunas || x1 <= x0) return pontos;
  QList<QPointF> r;
  r.reserve(2 * colunas + 4);
  const double largura = (x1 - x0) / colunas;
  long long balde = std::numeric_limits<long long>::min();
  QPointF min, max;
  bool aberto = false;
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
    if (p.x() < x0 || p.x() > x1) {
      fecha();
      r.append(p);
      continue;
    }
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
const QColor& CorSerie(int i) {
  static const QColor cores[] = {tema::kLaranja, tema::kAzul, tema::kVerde, tema::kVermelho};
  return cores[std::clamp(i, 0, 3)];
}

constexpr int kIntervalosValor = 5;   // a value axis: five steps, so the grids of two axes agree
constexpr int kIntervalosTempo = 10;  // the time axis: 2 s steps over the 20 s window
// A range that shrank this much (the values settled) is drawn again on a new scale;
// anything less keeps the axis still while the window moves.
constexpr double kEncolhe = 0.4;

// Round ticks for whatever range the axis holds (zoomed or not): a step of 1, 2,
// 2.5 or 5 times a power of ten, labels with just the decimals the step needs.
void TicksRedondos(QValueAxis* a, int intervalos, double faixa) {
  const double passo = PassoRedondo(faixa, intervalos);
  if (a->tickType() == QValueAxis::TicksDynamic && a->tickInterval() == passo) return;
  a->setTickType(QValueAxis::TicksDynamic);
  a->setTickAnchor(0);
  a->setTickInterval(passo);
  a->setLabelFormat(QString("%.%1f").arg(DecimaisDoPasso(passo)));
}

// The axis' name as it fits along the axis: whole, or the parameter's name cut
// short and its unit kept ("Temperatura do líquido… (°C)").
QString TituloQueCabe(const TDescricaoSerie& d, const QFontMetrics& fm, int largura) {
  if (largura <= 0 || fm.horizontalAdvance(d.titulo) <= largura) return d.titulo;
  const QString sufixo = d.unidade.isEmpty() ? QString() : " (" + d.unidade + ")";
  const QString nome = !sufixo.isEmpty() && d.titulo.endsWith(sufixo) ? d.titulo.chopped(sufixo.size()) : d.titulo;
  return fm.elidedText(nome, Qt::ElideRight, std::max(0, largura - fm.horizontalAdvance(sufixo))) + sufixo;
}

// The charts write their axes' numbers as the run's language writes them: a
// decimal comma in Portuguese and Spanish, a point in English, never a thousands
// separator ("1500", not "1.500", which reads as one and a half).
QLocale LocalNumeros() {
  QLocale l = TFormatoLocal::SeparadorDecimal() == ',' ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                        : QLocale(QLocale::English, QLocale::UnitedStates);
  l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::OmitLeadingZeroInExponent);
  return l;
}

void SegueRange(QValueAxis* a, int intervalos) {
  TicksRedondos(a, intervalos, a->max() - a->min());
  QObject::connect(a, &QValueAxis::rangeChanged, a,
                   [a, intervalos](double min, double max) { TicksRedondos(a, intervalos, max - min); });
}

// A new range with its ticks chosen first: the chart lays the axis out as soon as
// the range changes, and the old step over a range a thousand times wider would
// make it build thousands of labels to throw away.
void DefineFaixa(QValueAxis* a, double min, double max, int intervalos) {
  if (a->min() == min && a->max() == max) return;
  TicksRedondos(a, intervalos, max - min);
  a->setRange(min, max);
}

// A chart view that, once zoom is allowed, also zooms the time axis with the wheel
// and moves the view by a drag with the right (or middle) button or by the arrow
// keys; a right click without a drag steps the zoom back, "0" shows everything again.
class TVistaGrafico : public QChartView {
 public:
  explicit TVistaGrafico(QChart* c) : QChartView(c) { setFocusPolicy(Qt::ClickFocus); }
  void PermiteZoom(bool p) {
    FZoom = p;
    FArrastando = false;
    setRubberBand(p ? QChartView::RectangleRubberBand : QChartView::NoRubberBand);
    setCursor(p ? Qt::CrossCursor : Qt::ArrowCursor);
  }
  bool ZoomPermitido() const { return FZoom; }

 protected:
  void wheelEvent(QWheelEvent* e) override {
    if (!FZoom || e->angleDelta().y() == 0) return QChartView::wheelEvent(e);
    const QRectF area = chart()->plotArea();
    const double fator = e->angleDelta().y() > 0 ? 0.8 : 1.25;
    const double cx = std::clamp(chart()->mapFromScene(mapToScene(e->position().toPoint())).x(), area.left(),
                                 area.right());
    chart()->zoomIn(QRectF(cx - (cx - area.left()) * fator, area.top(), area.width() * fator, area.height()));
    e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (FZoom && (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton)) {
      FArrastando = true;
      FMoveu = false;
      FUltimo = e->position();
      setCursor(Qt::ClosedHandCursor);
      e->accept();
      return;
    }
    QChartView::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (FArrastando) {
      const QPointF d = e->position() - FUltimo;
      if (std::abs(d.x()) + std::abs(d.y()) >= 1) {
        FMoveu = true;
        chart()->scroll(-d.x(), d.y());
        FUltimo = e->position();
      }
      e->accept();
      return;
    }
    QChartView::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (FArrastando && (e->button() == Qt::RightButton || e->button() == Qt::MiddleButton)) {
      FArrastando = false;
      setCursor(Qt::CrossCursor);
      if (!FMoveu && e->button() == Qt::RightButton) chart()->zoomOut();
      e->accept();
      return;
    }
    QChartView::mouseReleaseEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!FZoom) return QChartView::keyPressEvent(e);
    const QRectF area = chart()->plotArea();
    switch (e->key()) {
      case Qt::Key_Left: chart()->scroll(-area.width() / 10, 0); break;
      case Qt::Key_Right: chart()->scroll(area.width() / 10, 0); break;
      case Qt::Key_Up: chart()->scroll(0, area.height() / 10); break;
      case Qt::Key_Down: chart()->scroll(0, -area.height() / 10); break;
      case Qt::Key_Plus: chart()->zoomIn(); break;
      case Qt::Key_Minus: chart()->zoomOut(); break;
      case Qt::Key_0: chart()->zoomReset(); break;
      default: return QChartView::keyPressEvent(e);
    }
    e->accept();
  }

 private:
  bool FZoom = false;
  bool FArrastando = false;
  bool FMoveu = false;
  QPointF FUltimo;
};
}  // namespace

struct TPainelGraficos::TImpl {
  QStackedLayout* pilha = nullptr;
  TVistaGrafico* views[kGraficos] = {};
  QValueAxis* tempo[kGraficos] = {};
  QWidget* grade = nullptr;
  std::vector<std::vector<QLineSeries*>> series = std::vector<std::vector<QLineSeries*>>(kGraficos);
  // Each series' value axis and the scale it was given.
  std::vector<std::vector<QValueAxis*>> eixos = std::vector<std::vector<QValueAxis*>>(kGraficos);
  std::vector<std::vector<std::optional<TEscalaEixo>>> escalas =
      std::vector<std::vector<std::optional<TEscalaEixo>>>(kGraficos);
  // The store's series each chart shows.
  std::vector<std::vector<int>> indices = std::vector<std::vector<int>>(kGraficos);
  std::vector<TDescricaoSerie> descricoes;
  // The chart's axes were set since it came into view: a paused chart keeps them
  // (the user's zoom) from then on.
  bool enquadrado[kGraficos] = {};
  bool zoom = false;
};

TPainelGraficos::TPainelGraficos(QWidget* pai) : QWidget(pai), F(new TImpl) {
  F->pilha = new QStackedLayout(this);
  for (int i = 0; i < kGraficos; ++i) {
    auto* chart = new QChart();
    chart->setLocalizeNumbers(true);
    chart->setLocale(LocalNumeros());
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* eixoX = new QValueAxis(chart);
    eixoX->setRange(0, 20);
    eixoX->setTitleText(Tx("Tempo (s)"));
    QFont f = eixoX->titleFont();
    f.setPointSize(9);
    eixoX->setTitleFont(f);
    SegueRange(eixoX, kIntervalosTempo);
    chart->addAxis(eixoX, Qt::AlignBottom);
    F->tempo[i] = eixoX;
    // The axes' names follow the room the chart gives them.
    QObject::connect(chart, &QChart::plotAreaChanged, this, [this, i] { AjustaTitulos(i); });
    F->views[i] = new TVistaGrafico(chart);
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
  for (int i = 0; i < 4; ++i) g->addWidget(F->views[3 + i], i / 2, i % 2);
  F->pilha->addWidget(F->grade);
  connect(&TIdioma::Aviso(), &TIdioma::IdiomaMudou, this,
          [this] { Protege("PainelGraficosIdioma", [this] { AplicaIdioma(); }); });
}

void TPainelGraficos::AplicaIdioma() {
  if (!F) return;
  for (int i = 0; i < kGraficos; ++i) {
    F->views[i]->chart()->setLocale(LocalNumeros());
    F->tempo[i]->setTitleText(Tx("Tempo (s)"));
  }
}

TPainelGraficos::~TPainelGraficos() {
  delete F;
  F = nullptr;  // the charts die after this: what they signal then finds nothing
}

QWidget* TPainelGraficos::Grafico(int i) const { return i >= 0 && i < kGraficos ? F->views[i] : nullptr; }

void TPainelGraficos::Prepara(const std::vector<TDescricaoSerie>& descricoes) {
  F->descricoes.assign(descricoes.begin(), descricoes.begin() + std::min<size_t>(descricoes.size(), 4));
  FQtd = int(F->descricoes.size());
  for (int i = 0; i < kGraficos; ++i) {
    QChart* c = F->views[i]->chart();
    c->removeAllSeries();
    for (QValueAxis* a : F->eixos[size_t(i)]) {
      c->removeAxis(a);
      delete a;
    }
    F->series[size_t(i)].clear();
    F->eixos[size_t(i)].clear();
    F->escalas[size_t(i)].clear();
    F->indices[size_t(i)].clear();
    F->enquadrado[i] = false;
    std::vector<int> quais;
    if (i == 0) {
      for (int k = 0; k < FQtd; ++k) quais.push_back(k);
    } else if (i <= 2) {
      if (FQtd == 2) quais.push_back(i - 1);
    } else if (FQtd >= 3 && i - 3 < FQtd) {
      quais.push_back(i - 3);
    }
    for (int k : quais) {
      const TDescricaoSerie& d = F->descricoes[size_t(k)];
      const QColor cor = CorSerie(k);
      auto* s = new QLineSeries(c);
      s->setName(d.legenda);
      QPen pen(cor);
      pen.setWidth(1);
      s->setPen(pen);
      s->setPointsVisible(false);
      c->addSeries(s);
      // The series' own axis, in its colour and named with the parameter and its
      // unit; on the single chart the axes alternate left and right.
      auto* eixo = new QValueAxis(c);
      eixo->setTitleText(d.titulo);
      QFont f = eixo->titleFont();
      f.setPointSize(9);
      f.setBold(true);
      eixo->setTitleFont(f);
      const QColor texto = cor.darker(125);
      eixo->setTitleBrush(texto);
      eixo->setLabelsColor(texto);
      eixo->setLinePenColor(cor);
      eixo->setGridLineVisible(F->eixos[size_t(i)].empty());
      eixo->setRange(0, 1);
      SegueRange(eixo, kIntervalosValor);
      const int posicao = int(F->eixos[size_t(i)].size());
      c->addAxis(eixo, posicao % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
      s->attachAxis(F->tempo[i]);
      s->attachAxis(eixo);
      F->series[size_t(i)].push_back(s);
      F->eixos[size_t(i)].push_back(eixo);
      F->escalas[size_t(i)].push_back(std::nullopt);
      F->indices[size_t(i)].push_back(k);
      for (QLegendMarker* m : c->legend()->markers(s)) {
        const int grafico = i == 0 ? 0 : k + 1;
        QObject::connect(m, &QLegendMarker::clicked, this, [this, grafico] {
          if (AoClicarLegenda) AoClicarLegenda(grafico);
        });
        // A legend cut short says its whole name under the pointer.
        const QString nome = d.titulo;
        QPointer<QChartView> vista = F->views[i];
        QObject::connect(m, &QLegendMarker::hovered, this, [nome, vista](bool dentro) {
          if (dentro && vista)
            QToolTip::showText(QCursor::pos(), nome, vista);
          else
            QToolTip::hideText();
        });
      }
    }
    DefineFaixa(F->tempo[i], 0, 20, kIntervalosTempo);
  }
  F->views[6]->setVisible(FQtd != 3);
  FSeparado = false;
  Reorganiza();
  for (int i = 0; i < kGraficos; ++i) AjustaTitulos(i);
}

void TPainelGraficos::AjustaTitulos(int i) {
  if (!F || i < 0 || i >= kGraficos || !F->views[i]) return;
  const int largura = int(F->views[i]->chart()->plotArea().height()) - 4;
  const auto& eixos = F->eixos[size_t(i)];
  for (size_t k = 0; k < eixos.size() && k < F->indices[size_t(i)].size(); ++k) {
    const TDescricaoSerie& d = F->descricoes[size_t(F->indices[size_t(i)][k])];
    const QString t = TituloQueCabe(d, QFontMetrics(eixos[k]->titleFont()), largura);
    if (eixos[k]->titleText() != t) eixos[k]->setTitleText(t);
  }
}

void TPainelGraficos::DefineSeparado(bool separado) {
  FSeparado = separado && FQtd > 1;
  Reorganiza();
}

void TPainelGraficos::Reorganiza() {
  if (!FSeparado) {
    F->pilha->setCurrentIndex(0);
  } else {
    F->pilha->setCurrentIndex(FQtd == 2 ? 1 : 2);
    F->views[6]->setVisible(FQtd == 4);
  }
  // The charts that come into view are framed on their next drawing, paused or not.
  for (bool& e : F->enquadrado) e = false;
}

void TPainelGraficos::DefineZoom(bool permitido) {
  if (permitido == F->zoom) return;
  F->zoom = permitido;
  for (TVistaGrafico* v : F->views) v->PermiteZoom(permitido);
  if (!permitido) {
    for (TVistaGrafico* v : F->views) v->chart()->zoomReset();
    for (bool& e : F->enquadrado) e = false;
  }
}

void TPainelGraficos::DesfazZoom() {
  for (TVistaGrafico* v : F->views) v->chart()->zoomReset();
  for (bool& e : F->enquadrado) e = false;
}

void TPainelGraficos::Move(double fracao) {
  if (!F->zoom) return;
  for (QWidget* w : GraficosVisiveis()) {
    QChart* c = static_cast<QChartView*>(w)->chart();
    c->scroll(c->plotArea().width() * fracao, 0);
  }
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
  const QList<QWidget*> emVista = GraficosVisiveis();
  for (int i = 0; i < kGraficos; ++i) {
    if (!emVista.contains(F->views[i])) continue;
    Enquadra(i, series, eixoMin, eixoMax, tudo, tudo && F->enquadrado[i]);
  }
}

void TPainelGraficos::Enquadra(int i, const std::vector<TSerieGrafico>& series, double eixoMin, double eixoMax,
                               bool tudo, bool manter) {
  QChartView* v = F->views[i];
  // One point in, one point out per two pixels is all a line can show.
  const int colunas = std::max(50, v->width() / 2);
  for (size_t k = 0; k < F->series[size_t(i)].size(); ++k) {
    const int qual = F->indices[size_t(i)][k];
    if (qual >= int(series.size())) continue;
    const TSerieGrafico& s = series[size_t(qual)];
    QList<QPointF> janela;
    if (!tudo || !manter) janela = s.PontosEntre(eixoMin, eixoMax);
    F->series[size_t(i)][k]->replace(tudo ? DecimaPontos(s.Pontos(), s.PrimeiroX(), s.UltimoX(), colunas * 4)
                                          : DecimaPontos(janela, eixoMin, eixoMax, colunas));
    if (manter) continue;
    // The value axis holds what the window shows.
    double yMin = std::numeric_limits<double>::max(), yMax = std::numeric_limits<double>::lowest();
    for (const QPointF& q : janela) {
      if (q.x() < eixoMin || q.x() > eixoMax) continue;
      yMin = std::min(yMin, q.y());
      yMax = std::max(yMax, q.y());
    }
    if (yMin > yMax) continue;  // nothing in the window yet
    std::optional<TEscalaEixo>& atual = F->escalas[size_t(i)][k];
    const TEscalaEixo nova = EscalaEixo(yMin, yMax, kIntervalosValor);
    if (!atual || yMin < atual->min || yMax > atual->max ||
        nova.max - nova.min < (atual->max - atual->min) * kEncolhe)
      atual = nova;
    DefineFaixa(F->eixos[size_t(i)][k], atual->min, atual->max, kIntervalosValor);
  }
  if (manter) return;
  DefineFaixa(F->tempo[i], eixoMin, eixoMax, kIntervalosTempo);
  F->enquadrado[i] = true;
}

double TPainelGraficos::EixoMin(int i) const { return F->tempo[i]->min(); }
double TPainelGraficos::EixoMax(int i) const { return F->tempo[i]->max(); }

int TPainelGraficos::PontosNaSerie(int grafico, int serie) const {
  const auto& l = F->series[size_t(grafico)];
  return serie < int(l.size()) ? int(l[size_t(serie)]->count()) : 0;
}

QStringList TPainelGraficos::Legendas(int grafico) const {
  QStringList r;
  for (QLineSeries* s : F->series[size_t(grafico)]) r << s->name();
  return r;
}

QStringList TPainelGraficos::TitulosEixos(int grafico) const {
  QStringList r;
  for (QValueAxis* a : F->eixos[size_t(grafico)]) r << a->titleText();
  return r;
}

TEscalaEixo TPainelGraficos::EscalaValor(int grafico, int serie) const {
  const auto& l = F->eixos[size_t(grafico)];
  if (serie < 0 || serie >= int(l.size())) return {};
  QValueAxis* a = l[size_t(serie)];
  TEscalaEixo e;
  e.min = a->min();
  e.max = a->max();
  e.passo = a->tickInterval();
  e.decimais = DecimaisDoPasso(e.passo);
  return e;
}

double TPainelGraficos::PassoTempo(int grafico) const { return F->tempo[grafico]->tickInterval(); }

QString TPainelGraficos::NomeCompletoLegenda(int grafico, int serie) const {
  const auto& l = F->indices[size_t(grafico)];
  if (serie < 0 || serie >= int(l.size())) return {};
  return F->descricoes[size_t(l[size_t(serie)])].titulo;
}

}  // namespace tovra
