/*
 * A round floating button, 60 by 60 at the given position over its parent, filled with its colour,
 * with a 36-pixel icon chosen by its type and a soft drop shadow. A release on the icon runs the
 * click handler through Protege.
 */
#include "screens/base/framefloatbutton.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

#include "common/protege.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

TClassFloatButton::TClassFloatButton(QWidget* pai, QColor cor, TIconType icone, int esquerda, int topo)
    : QWidget(pai), FCor(cor), FIcone(icone) {
  setObjectName("TClassFloatButton");
  // The size is fixed, so painting and the click area use fixed offsets.
  setGeometry(esquerda, topo, 60, 60);
  setCursor(Qt::PointingHandCursor);
  // What the icon says, for screen readers and UI automation; an opener that means
  // more ("Parar a busca") says so over it.
  QString descricao;
  switch (icone) {
    case TIconType::itNext: descricao = Tx("Próximo"); break;
    case TIconType::itClose: descricao = Tx("Fechar"); break;
    case TIconType::itBack: descricao = Tx("Voltar"); break;
    case TIconType::itCheck: descricao = Tx("Concluir"); break;
  }
  tema::DescreveIcone(this, descricao);
  auto* s = new QGraphicsDropShadowEffect(this);
  s->setBlurRadius(16);
  s->setOffset(0, 3);
  s->setColor(QColor(0, 0, 0, 100));
  setGraphicsEffect(s);
  // Raised at once, so it floats above the siblings made before it; siblings made later can still
  // cover it.
  show();
  raise();
}

QString TClassFloatButton::NomeIcone() const {
  switch (FIcone) {
    case TIconType::itNext: return "next_black";
    case TIconType::itClose: return "close_black";
    case TIconType::itBack: return "back_black";
    case TIconType::itCheck: return "check_black";
  }
  return {};
}

void TClassFloatButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(FCor);
  // Inset by one pixel so the antialiased edge is not clipped at the widget's bounds.
  p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  p.drawPixmap(12, 12, TImagens::Imagem(NomeIcone(), QSize(36, 36)));
}

// A release at (5,5), inside the circle but outside the icon, does nothing, and neither does any
// release while FEventClick is empty.
void TClassFloatButton::mouseReleaseEvent(QMouseEvent* e) {
  // The icon inset by 12 on each side takes the click.
  if (QRect(12, 12, 36, 36).contains(e->position().toPoint()) && FEventClick)
    Protege("FloatButtonClickErro", FEventClick);
}

}  // namespace tovra
