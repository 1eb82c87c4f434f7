#include "screens/valores/mostrador.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "common/idioma.h"
#include "fluxos/valores/cartoes.h"
#include "screens/base/tema.h"

namespace tovra {

// A number of the scale as short as it reads, as the run's language writes it:
// "8000", "0,5" ("0.5" in English), "-40".
QString TextoEscalaMostrador(double v) {
  return TFormatoLocal::Numero(v, std::fabs(v) >= 100 || v == std::floor(v) ? 0 : 1);
}

namespace {

// The point at `raio` from the centre for an angle clockwise from straight up.
QPointF Ponto(const QPointF& centro, double raio, double graus) {
  const double r = graus * M_PI / 180.0;
  return {centro.x() + raio * std::sin(r), centro.y() - raio * std::cos(r)};
}

}  // namespace

TMostrador::TMostrador(QWidget* pai) : QWidget(pai) {
  setObjectName("mostrador");
  setMinimumSize(60, 60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
}

void TMostrador::DefineLeitura(const TLeituraCartao& c, const QString& textoValor) {
  const TEscalaMostrador e = EscalaMostrador(c);
  const bool temEscala = std::isfinite(e.minimo) && std::isfinite(e.maximo);
  const double angulo = AnguloPonteiro(c.temValor ? c.valor : TLeituraCartao::kNada, e.minimo, e.maximo);
  const bool alerta = e.doCatalogo && c.temValor && (c.valor < e.minimo || c.valor > e.maximo);
  if (textoValor == FTexto && c.unidade == FUnidade && angulo == FAngulo && temEscala == FTemEscala &&
      (!temEscala || (e.minimo == FMinimo && e.maximo == FMaximo)) && alerta == FAlerta)
    return;
  FTexto = textoValor;
  FUnidade = c.unidade;
  FAngulo = angulo;
  FTemEscala = temEscala;
  FMinimo = temEscala ? e.minimo : 0;
  FMaximo = temEscala ? e.maximo : 0;
  FAlerta = alerta;
  update();
}

void TMostrador::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The dial's circle: as wide as the widget allows; its open bottom holds the digits.
  const double lado = std::max(20.0, std::min(double(width()), height() * 1.05) - 8);
  const double raio = lado / 2;
  const QPointF centro(width() / 2.0, 4 + raio);
  const double traco = std::max(4.0, lado * 0.045);
  const QRectF arco(centro.x() - raio + traco, centro.y() - raio + traco, 2 * (raio - traco), 2 * (raio - traco));
  // Qt counts degrees counter-clockwise from three o'clock; the scale starts at
  // 225 (bottom left) and runs 270 clockwise.
  p.setPen(QPen(tema::kLinha, traco, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(arco, 225 * 16, -270 * 16);
  const QColor cor = FAlerta ? tema::kVermelho : tema::kLaranja;
  p.setPen(QPen(cor, traco, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(arco, 225 * 16, int(-(FAngulo - kAnguloMinimo) * 16));
  // Ticks every tenth of the scale.
  p.setPen(QPen(tema::kTextoSecundario, std::max(1.5, traco / 3)));
  for (int i = 0; i <= 10; ++i) {
    const double a = kAnguloMinimo + 27.0 * i;
    p.drawLine(Ponto(centro, raio - 2 * traco, a), Ponto(centro, raio - 2 * traco - (i % 5 ? traco : 2 * traco), a));
  }
  // The ends of the scale.
  QFont f = font();
  f.setBold(false);
  f.setPixelSize(std::max(10, int(lado * 0.06)));
  p.setFont(f);
  p.setPen(tema::kTextoSecundario);
  if (FTemEscala) {
    const QPointF ini = Ponto(centro, raio - traco, kAnguloMinimo), fim = Ponto(centro, raio - traco, kAnguloMaximo);
    const double h = f.pixelSize() * 1.4;
    p.drawText(QRectF(ini.x() - lado * 0.2, ini.y(), lado * 0.4, h), Qt::AlignCenter, TextoEscalaMostrador(FMinimo));
    p.drawText(QRectF(fim.x() - lado * 0.2, fim.y(), lado * 0.4, h), Qt::AlignCenter, TextoEscalaMostrador(FMaximo));
  }
  // The needle and its hub.
  p.setPen(QPen(tema::kTexto, std::max(2.0, traco * 0.6), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centro, Ponto(centro, raio - 3 * traco, FAngulo));
  p.setBrush(tema::kTexto);
  p.setPen(Qt::NoPen);
  p.drawEllipse(centro, traco * 1.2, traco * 1.2);
  // The digits under the hub, the unit below them.
  QFont d = font();
  d.setBold(true);
  int px = std::max(12, int(lado * 0.17));
  d.setPixelSize(px);
  while (px > 10 && QFontMetrics(d).horizontalAdvance(FTexto) > lado * 0.7) d.setPixelSize(--px);
  p.setFont(d);
  p.setPen(FAlerta ? tema::kVermelho : tema::kTexto);
  const QRectF digitos(centro.x() - lado / 2, centro.y() + raio * 0.26, lado, px * 1.3);
  p.drawText(digitos, Qt::AlignCenter, FTexto);
  if (!FUnidade.isEmpty()) {
    p.setFont(f);
    p.setPen(tema::kTextoSecundario);
    p.drawText(QRectF(centro.x() - lado / 2, digitos.bottom(), lado, f.pixelSize() * 1.5), Qt::AlignCenter, FUnidade);
  }
}

}  // namespace tovra
