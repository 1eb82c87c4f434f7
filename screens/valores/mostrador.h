#pragma once
// The gauge look of a values card: a dial over the parameter's scale (the
// catalogue's limits, else the range seen so far), the needle, the value's digits
// and the unit, drawn by us.
#include <QWidget>

#include "fluxos/valores/fonte_valores.h"

namespace tovra {

// A number at an end of the dial's scale, as short as it reads, in the run's
// language: no decimals from 100 up or for a whole number, else one.
QString TextoEscalaMostrador(double v);

class TMostrador : public QWidget {
 public:
  explicit TMostrador(QWidget* pai);
  // What the card reads now and the value as the card writes it.
  void DefineLeitura(const TLeituraCartao& leitura, const QString& textoValor);
  // The needle's angle now (degrees clockwise from straight up).
  double Angulo() const { return FAngulo; }
  double Minimo() const { return FMinimo; }
  double Maximo() const { return FMaximo; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString FTexto, FUnidade;
  double FAngulo = -135;
  double FMinimo = 0, FMaximo = 0;
  bool FTemEscala = false;
  bool FAlerta = false;
};

}  // namespace tovra
