/*
 * Base screen behaviour. Mostra hands the screen to the navigator and gives it focus, and Fecha
 * closes it once and schedules its deletion. Escape is offered to TeclaEscape, and Traduz walks
 * the child widgets through the TComponenteWidget adapter so the dictionary can set their texts.
 */
#include "screens/tela.h"
#include "screens/tema.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "common/debug.h"
#include "common/protege.h"
#include "screens/navegador.h"

namespace tovra {

TTela::TTela(const QString& nomeClasse, TNavegador& navegador, QWidget* pai)
    : QWidget(pai), FNomeClasse(nomeClasse), FNavegador(navegador) {
  setObjectName(nomeClasse);
  setAttribute(Qt::WA_StyledBackground, true);
  setFocusPolicy(Qt::StrongFocus);
  tema::GaranteRotulosSoTexto();
}

TTela::~TTela() {
  // A screen that dies without closing still hands its events back.
  FEventos.Devolve();
}

void TTela::Mostra() {
  FNavegador.Mostra(*this);
  setFocus();
}

void TTela::Fecha() {
  // Guards against a second close, for example from FormClose or OnFechou calling Fecha again.
  if (FFechando) return;
  FFechando = true;
  Protege(FNomeClasse + "FormCloseErro", [this] { FormClose(); });
  FEventos.Devolve();
  FNavegador.Retira(*this);
  hide();
  // The callback is taken out and run last, after the screen has left the navigator, so whatever
  // it opens finds this one already gone.
  auto aoFechar = std::move(OnFechou);
  OnFechou = nullptr;
  deleteLater();
  if (aoFechar) Protege(FNomeClasse + "OnFechouErro", aoFechar);
}

void TTela::Traduz() {
  TComponenteWidget c(this);
  TDicionario::TraduzTela(c);
}

void TTela::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    bool tratado = false;
    Protege(FNomeClasse + "EscapeErro", [&] { tratado = TeclaEscape(); });
    if (tratado) {
      e->accept();
      return;
    }
  }
  // An Escape that TeclaEscape did not handle goes to QWidget's default, which ignores it so the
  // parent can see it.
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- translate walk

QString TComponenteWidget::Nome() const { return FWidget->objectName(); }

void TComponenteWidget::ParaCadaComponente(const std::function<void(IComponenteTraduzivel&)>& f) {
  const auto filhos = FWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos) {
    TComponenteWidget c(w);
    f(c);
  }
}

void TComponenteWidget::DefineTexto(const QString& texto) {
  // Line edits get the text as their placeholder, and their content is left alone; any other
  // widget type is left unchanged.
  if (auto* l = qobject_cast<QLabel*>(FWidget))
    l->setText(texto);
  else if (auto* b = qobject_cast<QAbstractButton*>(FWidget))
    b->setText(texto);
  else if (auto* e = qobject_cast<QLineEdit*>(FWidget))
    e->setPlaceholderText(texto);
  else if (auto* g = qobject_cast<QGroupBox*>(FWidget))
    g->setTitle(texto);
}

}  // namespace tovra
