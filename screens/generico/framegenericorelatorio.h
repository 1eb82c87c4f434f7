#pragma once
// "Relatório": customer and plate, then the report's text (VIN, readiness, codes
// with texts, freeze frame).
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoRelatorio : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoRelatorio(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override {}
  QLineEdit* edtCliente = nullptr;
  QLineEdit* edtPlaca = nullptr;
  QPushButton* btnGerar = nullptr;
  QPushButton* btnRelatorioOficina = nullptr;  // the workshop's report, as the Vexlin's diagnosis makes it
  std::function<void()> AoRelatorioOficina;
  QPlainTextEdit* txtRelatorio = nullptr;
};

}  // namespace tovra
