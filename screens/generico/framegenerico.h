#pragma once
// The views of the generic diagnosis (TfrmDiagnosticoGenerico): one frame each,
// drawing what its workflow read. A frame reads when it is first shown and again
// on its own button; the reads are the workflow's (fluxos/generico).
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
  bool Lida() const { return FLida; }
  QLabel* lblEstado = nullptr;

 protected:
  // After a read: the workflow's failure text, or the given text when all went well.
  void MostraEstado(const QString& seBem = {});
  TFluxoDiagnosticoGenerico& FFluxo;
  bool FLida = false;
};

class TframeGenericoVeiculo : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoVeiculo(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  QListWidget* lstVeiculo = nullptr;
};

class TframeGenericoProntidao : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoProntidao(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  QLabel* lblResumo = nullptr;
  QLabel* lblMil = nullptr;
  QTreeWidget* lstMonitores = nullptr;
  QPushButton* btnLer = nullptr;
};

class TframeGenericoFalhas : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoFalhas(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  QTreeWidget* lstFalhas = nullptr;
  QTreeWidget* lstCongelado = nullptr;
  QPushButton* btnLer = nullptr;
  QPushButton* btnApagar = nullptr;
};

class TframeGenericoParametros : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoParametros(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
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

class TframeGenericoTestes : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoTestes(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override;
  QTreeWidget* lstTestes = nullptr;
  QPushButton* btnLer = nullptr;
};

class TframeGenericoRelatorio : public TframeGenerico {
  Q_OBJECT
 public:
  TframeGenericoRelatorio(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai = nullptr);
  void Le() override {}
  QLineEdit* edtCliente = nullptr;
  QLineEdit* edtPlaca = nullptr;
  QPushButton* btnGerar = nullptr;
  QPlainTextEdit* txtRelatorio = nullptr;
};

}  // namespace tovra
