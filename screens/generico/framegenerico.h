#pragma once
// The base of the generic diagnosis' views (TfrmDiagnosticoGenerico), one frame each
// in framegenerico<view>.*, drawing what its workflow read. A frame reads when it is
// first shown and again on its own button; the reads are the workflow's (fluxos/generico).
#include <QWidget>
#include <functional>

#include "fluxos/generico/fluxo_diagnostico_generico.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tovra {


// The common part: the workflow, a line for the view's state (the read's failure in
// words) and whether it was read.
class TframeGenerico : public QWidget {
  Q_OBJECT
 public:
  TframeGenerico(const QString& nome, TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  // Reads the view from the vehicle (the first show, or its button).
  virtual void Le() = 0;
  // Draws what was last read again with its texts in the run's language (the
  // language changed); the state line is the screen's to put in the new language.
  virtual void Retraduz() {}
  bool Lida() const { return FLida; }
  QLabel* lblEstado = nullptr;

 protected:
  // After a read: the workflow's failure text, or the given text when all went well.
  void MostraEstado(const QString& seBem = {});
  TFluxoDiagnosticoGenerico& FFluxo;
  bool FLida = false;
};

}  // namespace tovra
