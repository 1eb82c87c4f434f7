#pragma once
// "Parâmetros": the supported PIDs to choose from, searchable; "Ver valores" opens the
// live values of the chosen ones.
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoParametros : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoParametros(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  void Retraduz() override;
  // The chosen PIDs, in the list's order.
  QList<quint8> Escolhidos() const;
  std::function<void(const QList<quint8>&)> AoVerValores;
  QLineEdit* edtBusca = nullptr;
  QListWidget* lstPids = nullptr;
  QPushButton* btnVerValores = nullptr;

 private:
  void Filtra();
  QList<TPidSuportado> FPids;
  QList<quint8> FEscolhidos;
};

}  // namespace tovra
