/*
 * Keeps at most one progress view in a static QPointer. Mostra builds it over the caller's widget,
 * or moves it there, then resets its figures, hands it to AbreNaPilha and passes value and maximum
 * to Atualiza. Atualiza maps value over maximum onto the bar's fixed integer range and repaints at
 * once. Fecha takes the view off with FechaNaPilha and schedules its deletion. The view paints a
 * veil over its parent and follows the parent's size through an event filter. Atualiza and Fecha
 * do nothing while no view exists.
 */
#include "screens/base/frmviewprogress.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/debug.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
// A function-local static is built on first use, and a QPointer reads as null once the widget is
// destroyed, whoever deletes it.
QPointer<TframeViewProgress>& Atual() {
  static QPointer<TframeViewProgress> f;
  return f;
}
constexpr int kPassos = 1000;  // the bar's resolution over a floating-point maximum
}  // namespace

TframeViewProgress::TframeViewProgress(QWidget* pai) : QWidget(pai) {
  setObjectName("TfrmViewProgress");
  // The veil over the page and a white card, as every dialog.
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(20, 20, 20, 20);
  Cartao = new QFrame(this);
  Cartao->setObjectName("rdrPopup");
  Cartao->setProperty("papel", "cartaoDialogo");
  Cartao->setAttribute(Qt::WA_StyledBackground, true);
  Cartao->setMaximumWidth(560);
  // The card's minimum width is the parent's width less 40, kept between 200 and 420, or 420 with
  // no parent: a 300-wide parent gives 260, a 1000-wide one gives 420.
  Cartao->setMinimumWidth(std::min(420, std::max(200, pai ? pai->width() - 40 : 420)));
  fora->addWidget(Cartao, 0, Qt::AlignCenter);
  auto* v = new QVBoxLayout(Cartao);
  v->setContentsMargins(0, 0, 0, 22);
  v->setSpacing(10);
  auto* barra = new QFrame(Cartao);
  barra->setObjectName("recTitulo");
  barra->setProperty("papel", "tituloDialogo");
  barra->setFixedHeight(40);
  auto* hb = new QHBoxLayout(barra);
  hb->setContentsMargins(16, 0, 16, 0);
  lblAtualizacao = new QLabel(barra);
  lblAtualizacao->setObjectName("lblAtualizacao");
  hb->addWidget(lblAtualizacao);
  lblInfoExtraProgress = new QLabel(Cartao);
  lblInfoExtraProgress->setObjectName("lblInfoExtraProgress");
  lblInfoExtraProgress->setProperty("papel", "subtitulo");
  lblInfoExtraProgress->setAlignment(Qt::AlignCenter);
  lblInfoExtraProgress->setWordWrap(true);
  lblInfoExtraProgress->setContentsMargins(20, 6, 20, 0);
  pgbAtualizacao = new QProgressBar(Cartao);
  pgbAtualizacao->setObjectName("pgbAtualizacao");
  pgbAtualizacao->setRange(0, kPassos);
  pgbAtualizacao->setTextVisible(false);
  v->addWidget(barra);
  v->addWidget(lblInfoExtraProgress);
  auto* hbar = new QHBoxLayout();
  hbar->setContentsMargins(20, 4, 20, 0);
  hbar->addWidget(pgbAtualizacao);
  v->addLayout(hbar);
  if (pai) pai->installEventFilter(this);
}

// A view deleted with its parent rather than through Fecha still calls FechaNaPilha.
TframeViewProgress::~TframeViewProgress() { FechaNaPilha(this); }

void TframeViewProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tema::kVeu);
}

bool TframeViewProgress::eventFilter(QObject* o, QEvent* e) {
  // The view covers the widget it was laid over at every size.
  if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(o, e);
}

void TfrmViewProgress::Mostra(QWidget* layout, const QString& titulo, const QString& detalhe, double valor,
                              double maximo) {
  auto& f = Atual();
  if (!f) {
    f = new TframeViewProgress(layout);
    TDebug::Linha("Passou pelo create do frmViewProgress");
  } else if (layout && f->parentWidget() != layout) {
    // The old parent's filter is removed first, so the old widget's resizes stop moving the view.
    f->parentWidget()->removeEventFilter(f);
    f->setParent(layout);
    layout->installEventFilter(f);
  }
  f->lblAtualizacao->setText(titulo);
  f->lblInfoExtraProgress->setText(detalhe);
  // The stored figures go back to their defaults before Atualiza compares the new ones against
  // them.
  f->FMax = 10;
  f->FValor = 0;
  if (layout) f->setGeometry(layout->rect());
  AbreNaPilha(f, TNivelDialogo::Progresso);
  Atualiza(valor, maximo, titulo);
}

void TfrmViewProgress::Atualiza(double valor, double maximo, const QString& titulo) {
  auto& f = Atual();
  if (!f) return;
  bool mudou = false;
  // Values are compared exactly, and the bar is recomputed only when the value or the maximum
  // differs.
  if (maximo != f->FMax) {
    f->FMax = maximo;
    mudou = true;
  }
  if (valor != f->FValor) {
    f->FValor = valor;
    mudou = true;
  }
  if (mudou) {
    // A maximum of zero or less gives an empty bar with no division, and the clamp fills the bar
    // for a value past the maximum: 3 of 8 gives 0.375, bar value 375 of 1000.
    const double frac = f->FMax > 0 ? std::clamp(f->FValor / f->FMax, 0.0, 1.0) : 0.0;
    f->pgbAtualizacao->setValue(int(frac * kPassos));
  }
  // An empty title keeps the current one.
  if (!titulo.isEmpty() && titulo != f->lblAtualizacao->text()) f->lblAtualizacao->setText(titulo);
  // repaint draws now, unlike update, which waits for the event loop.
  f->repaint();
}

bool TfrmViewProgress::Visivel() { return Atual() && AbertoNaPilha(Atual()); }

void TfrmViewProgress::Fecha() {
  auto& f = Atual();
  if (!f) return;
  FechaNaPilha(f);
  f->hide();
  f->setParent(nullptr);
  f->deleteLater();
  // Clearing the pointer at once lets the next Mostra build a new view while this one waits for
  // deletion.
  f = nullptr;
}

TframeViewProgress* TfrmViewProgress::Frame() { return Atual(); }

}  // namespace tovra
