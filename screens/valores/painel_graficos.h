#pragma once
// The charts of the graph screen: one chart with every series, two stacked for the
// split of two series, a two-by-two grid for the split of three or four (the fourth
// hidden with three). Each shows the series' points inside its time axis, thinned to
// what its width can draw, so a long session costs no more to paint than a short one.
// Every series has a value axis of its own in the series' colour, named with the
// parameter and its unit, with round ticks; the time axis is in seconds. Paused, a
// chart is zoomed by dragging a rectangle or turning the wheel and moved by dragging
// with the right button or with the arrow keys.
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QStackedLayout;

namespace tovra {

class TSerieGrafico;
struct TDescricaoSerie;
struct TEscalaEixo;

// Points between x0 and x1 reduced to at most two per pixel column (the lowest and
// the highest of each), in time order, the neighbours outside kept.
QList<QPointF> DecimaPontos(const QList<QPointF>& pontos, double x0, double x1, int colunas);

class TPainelGraficos : public QWidget {
 public:
  static constexpr int kGraficos = 7;

  explicit TPainelGraficos(QWidget* pai = nullptr);
  ~TPainelGraficos() override;

  // Every chart emptied, a series and its value axis per description (at most
  // four), time axis 0 to 20.
  void Prepara(const std::vector<TDescricaoSerie>& series);
  // The charts in view show the points of their series inside [eixoMin, eixoMax];
  // with tudo (paused, zoom allowed) every point kept.
  void Atualiza(const std::vector<TSerieGrafico>& series, double eixoMin, double eixoMax, bool tudo);
  // Together (1 chart) or split (2 stacked, or the grid).
  void DefineSeparado(bool separado);
  void DefineZoom(bool permitido);
  // The charts in view go back to the window they showed when paused.
  void DesfazZoom();
  // The charts in view move along the time axis by this part of its width
  // (negative: back in time); only while zoom is allowed.
  void Move(double fracao);
  bool Separado() const { return FSeparado; }
  // The charts in view, in order (tests, the tour).
  QList<QWidget*> GraficosVisiveis() const;
  QWidget* Grafico(int i) const;
  double EixoMin(int i) const;
  double EixoMax(int i) const;
  int PontosNaSerie(int grafico, int serie) const;
  QStringList Legendas(int grafico) const;
  // The names of chart i's value axes, one per series in order (the unit in each).
  QStringList TitulosEixos(int grafico) const;
  // The range and ticks of the value axis of chart i's series k.
  TEscalaEixo EscalaValor(int grafico, int serie) const;
  // The step between the time axis' ticks of chart i.
  double PassoTempo(int grafico) const;
  // The full name under a legend entry (its tooltip), empty when none.
  QString NomeCompletoLegenda(int grafico, int serie) const;

  // A legend was clicked: 0 the single chart, 1.. the split chart holding series i-1.
  std::function<void(int grafico)> AoClicarLegenda;

 private:
  struct TImpl;
  void Reorganiza();
  // The language changed: the time axis' name and the numbers' separator.
  void AplicaIdioma();
  void AjustaTitulos(int grafico);
  void Enquadra(int grafico, const std::vector<TSerieGrafico>& series, double eixoMin, double eixoMax, bool tudo,
                bool manter);
  TImpl* F;
  bool FSeparado = false;
  int FQtd = 0;
};

}  // namespace tovra
