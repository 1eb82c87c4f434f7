#pragma once
// "Falhas": each unit's row with its stored, pending and permanent codes and texts,
// the freeze frame of the code that stored it, "Ler falhas" and "Apagar falhas".
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoFalhas : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoFalhas(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  void Retraduz() override;
  // Each read's codes (the screen records them for the workshop's report).
  std::function<void(const QList<TFalhasEcu>&)> AoLer;
  QTreeWidget* lstFalhas = nullptr;
  QTreeWidget* lstCongelado = nullptr;
  QPushButton* btnLer = nullptr;
  QPushButton* btnApagar = nullptr;

 private:
  void Desenha();
  QList<TFalhasEcu> FFalhas;
};

}  // namespace tovra
