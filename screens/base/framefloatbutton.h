#pragma once
// The floating button: a 60 x 60 circle in a given colour with a 36 x 36 icon and
// a shadow, laid over a screen at a given place.
#include <QColor>
#include <QWidget>
#include <functional>

namespace tovra {

enum class TIconType { itNext, itClose, itBack, itCheck };

class TClassFloatButton : public QWidget {
  Q_OBJECT
 public:
  TClassFloatButton(QWidget* pai, QColor cor, TIconType icone, int esquerda, int topo);
  std::function<void()> FEventClick;
  TIconType Icone() const { return FIcone; }
  QString NomeIcone() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QColor FCor;
  TIconType FIcone;
};

}  // namespace tovra
