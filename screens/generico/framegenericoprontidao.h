#pragma once
// "Prontidão": the line for the emission inspection, the warning lamp, and each
// supported monitor since the codes were cleared and in this drive cycle.
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoProntidao : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoProntidao(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  void Retraduz() override;
  QLabel* lblResumo = nullptr;
  QLabel* lblMil = nullptr;
  QTreeWidget* lstMonitores = nullptr;
  QPushButton* btnLer = nullptr;

 private:
  static QStringList Cabecalhos();
  void Desenha();
  TDadosProntidao FDados;
};

}  // namespace tovra
