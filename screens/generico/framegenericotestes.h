#pragma once
// "Testes de monitores": each monitor's tests with value, limits, unit and verdict.
#include "screens/generico/framegenerico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {

class TframeGenericoTestes : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoTestes(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  void Retraduz() override;
  QTreeWidget* lstTestes = nullptr;
  QPushButton* btnLer = nullptr;

 private:
  static QStringList Cabecalhos();
  void Desenha();
  QList<TLinhaTesteMonitor> FLinhas;
};

}  // namespace tovra
