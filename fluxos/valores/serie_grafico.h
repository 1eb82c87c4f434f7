#pragma once
// The points of one plotted parameter over time, bounded.
//
// The graph adds a point for every plotted parameter in every cycle of its loop
// (some hundreds a second), whether a new value came or not. Points that leave the
// 20-second window stay, so the user can zoom back after "Parar", but an hour of
// plotting must not grow without end nor slow the chart down:
//   - the newest kJanelaCheiaS seconds are kept as added;
//   - older points are thinned to the lowest and the highest point of each
//     kBaldeS slice (a spike stays visible when zoomed out);
//   - points older than kRetencaoS seconds before the newest are dropped.
// So a series holds at most about kJanelaCheiaS x the cycle rate + 2 x kRetencaoS /
// kBaldeS points, whatever the length of the session.
#include <QList>
#include <QPointF>
#include <QString>
#include <deque>
#include <optional>

namespace tovra {

// One plotted parameter as the charts name it.
struct TDescricaoSerie {
  QString legenda;  // the legend: the title, cut to 25 characters
  QString titulo;   // the title and its unit, "Rotação do motor (rpm)": the value axis' name
  QString unidade;  // the unit alone, kept when a short axis cuts the name
};

// A value axis: its range, the step between its ticks (1, 2, 2.5 or 5 times a power
// of ten) and the decimals its labels need.
struct TEscalaEixo {
  double min = 0, max = 1, passo = 0.2;
  int decimais = 1;
  bool operator==(const TEscalaEixo&) const = default;
};

// The smallest round step (1, 2, 2.5 or 5 times a power of ten) that cuts faixa into
// at most `intervalos` parts.
double PassoRedondo(double faixa, int intervalos);
// The decimals a label needs to show multiples of passo exactly (0 for 5, 1 for 2.5).
int DecimaisDoPasso(double passo);
// The axis for values from yMin to yMax: `intervalos` round steps that hold them,
// the values in the middle. An axis spans at least half the size of the values it
// shows (a 0.6 V ripple on 13.8 V is a ripple, not a swing across the chart), and
// does not cross zero when the values do not.
TEscalaEixo EscalaEixo(double yMin, double yMax, int intervalos = 5);

class TSerieGrafico {
 public:
  static constexpr double kJanelaCheiaS = 25.0;  // the 20 s window and a margin
  static constexpr double kBaldeS = 0.1;
  static constexpr double kRetencaoS = 30.0 * 60.0;

  // x in seconds, never decreasing.
  void Adiciona(double x, double y);
  void Limpa();
  int Quantos() const { return int(FAntigos.size() + (FBalde ? FBalde->Quantos() : 0) + FRecentes.size()); }
  bool Vazia() const { return Quantos() == 0; }
  // Every point kept, oldest first.
  QList<QPointF> Pontos() const;
  // The points with x from x0 to x1, plus the nearest one on each side (the line
  // enters and leaves the window); oldest first.
  QList<QPointF> PontosEntre(double x0, double x1) const;
  double PrimeiroX() const;
  double UltimoX() const;

 private:
  // One thinned slice: its lowest and its highest point.
  struct TBalde {
    long long indice = 0;
    QPointF min, max;
    int n = 0;
    int Quantos() const { return n == 0 ? 0 : (n == 1 ? 1 : 2); }
    void Poe(const QPointF& p);
    void Descarrega(std::deque<QPointF>& destino) const;
  };
  void Envelhece(const QPointF& p);
  void Descarta(double limite);

  std::deque<QPointF> FAntigos;  // thinned
  std::optional<TBalde> FBalde;  // the slice being thinned
  std::deque<QPointF> FRecentes;  // as added
};

}  // namespace tovra
