/*
 * Shows one shared progress frame (title, detail line and bar) inside a widget the caller gives,
 * then moves its bar as work advances. Every static call goes through a single function-local
 * pointer, so there is at most one frame at a time: Mostra creates it or reuses it, Atualiza and
 * Visivel do nothing or answer false while none exists, and Fecha destroys it so that the next
 * Mostra builds a new one. The bar runs over a fixed integer range, and the floating-point value
 * and maximum are mapped onto it.
 */
#include "screens/frmviewprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/debug.h"

namespace tovra {

namespace {
// A QPointer clears itself when the frame is destroyed, so a frame deleted elsewhere reads as
// absent here rather than as a dangling pointer.
QPointer<TframeViewProgress>& Atual() {
  static QPointer<TframeViewProgress> f;
  return f;
}
// Example: value 3 of maximum 8 gives 0.375, drawn as 375 of the bar's 1000 steps.
constexpr int kPassos = 1000;  // the bar's resolution over a floating-point maximum
}  // namespace

TframeViewProgress::TframeViewProgress(QWidget* pai) : QWidget(pai) {
  setObjectName("TfrmViewProgress");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("QWidget#TfrmViewProgress { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 12px; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 18, 24, 18);
  v->setSpacing(10);
  lblAtualizacao = new QLabel(this);
  lblAtualizacao->setObjectName("lblAtualizacao");
  lblAtualizacao->setProperty("papel", "titulo");
  lblAtualizacao->setAlignment(Qt::AlignCenter);
  lblAtualizacao->setWordWrap(true);
  lblInfoExtraProgress = new QLabel(this);
  lblInfoExtraProgress->setObjectName("lblInfoExtraProgress");
  lblInfoExtraProgress->setProperty("papel", "subtitulo");
  lblInfoExtraProgress->setAlignment(Qt::AlignCenter);
  lblInfoExtraProgress->setWordWrap(true);
  pgbAtualizacao = new QProgressBar(this);
  pgbAtualizacao->setObjectName("pgbAtualizacao");
  pgbAtualizacao->setRange(0, kPassos);
  pgbAtualizacao->setTextVisible(false);
  v->addStretch(1);
  v->addWidget(lblAtualizacao);
  v->addWidget(lblInfoExtraProgress);
  v->addWidget(pgbAtualizacao);
  v->addStretch(1);
}

// A frame shown earlier is moved into the new widget instead of being rebuilt. With no widget
// given, a new frame has no parent, and an existing one keeps its old parent.
void TfrmViewProgress::Mostra(QWidget* layout, const QString& titulo, const QString& detalhe, double valor,
                              double maximo) {
  auto& f = Atual();
  if (!f) {
    f = new TframeViewProgress(layout);
    TDebug::Linha("Passou pelo create do frmViewProgress");
  } else if (layout && f->parentWidget() != layout) {
    f->setParent(layout);
  }
  f->lblAtualizacao->setText(titulo);
  f->lblInfoExtraProgress->setText(detalhe);
  // Resets the stored maximum and value to their defaults, because Atualiza only moves the bar
  // when the new numbers differ from these.
  f->FMax = 10;
  f->FValor = 0;
  if (layout) {
    // Inside a layout the frame takes its place among the widget's children; otherwise it is sized
    // to cover the whole widget.
    if (auto* l = layout->layout())
      l->addWidget(f);
    else
      f->setGeometry(layout->rect());
  }
  f->show();
  f->raise();
  Atualiza(valor, maximo, titulo);
}

void TfrmViewProgress::Atualiza(double valor, double maximo, const QString& titulo) {
  auto& f = Atual();
  if (!f) return;
  bool mudou = false;
  if (maximo != f->FMax) {
    f->FMax = maximo;
    mudou = true;
  }
  if (valor != f->FValor) {
    f->FValor = valor;
    mudou = true;
  }
  if (mudou) {
    // A maximum of zero or less draws an empty bar instead of dividing by it. Values past the
    // maximum fill the bar, and negative ones empty it.
    const double frac = f->FMax > 0 ? std::clamp(f->FValor / f->FMax, 0.0, 1.0) : 0.0;
    f->pgbAtualizacao->setValue(int(frac * kPassos));
  }
  if (!titulo.isEmpty() && titulo != f->lblAtualizacao->text()) f->lblAtualizacao->setText(titulo);
  // repaint() paints immediately instead of scheduling an update.
  f->repaint();
}

bool TfrmViewProgress::Visivel() { return Atual() && Atual()->isVisible(); }

void TfrmViewProgress::Fecha() {
  auto& f = Atual();
  if (!f) return;
  f->hide();
  // Unparenting before deleteLater takes the frame out of its layout at once, and nulling the
  // pointer makes Visivel false right away.
  f->setParent(nullptr);
  f->deleteLater();
  f = nullptr;
}

TframeViewProgress* TfrmViewProgress::Frame() { return Atual(); }

}  // namespace tovra
