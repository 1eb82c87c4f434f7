#pragma once
// "Veículo": the VIN and what it says, each unit with its calibration ids and CVNs,
// the OBD standard, the fuel type, the adapter, its protocol and the battery.
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoVeiculo : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoVeiculo(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  void Retraduz() override;
  QListWidget* lstVeiculo = nullptr;

 private:
  void Desenha();
  TDadosVeiculo FDados;
};

}  // namespace tovra
