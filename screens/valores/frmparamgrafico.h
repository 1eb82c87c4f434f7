#pragma once
// The graph screen: up to four parameters against time on QtCharts, together or
// split, with pause (zoom and move allowed), restart, the PNG picture and the CSV
// recording.
#include <QPointer>

#include "screens/base/tela.h"

class QPushButton;
class QLabel;

namespace tovra {

class TNavegacao;

class IFonteGrafico;
class TPainelGraficos;

class TfrmParamGrafico : public TTela {
  Q_OBJECT
 public:
  // The workflow belongs to the values screen, which frees it when the graph ends.
  explicit TfrmParamGrafico(TNavegacao& navegador, IFonteGrafico& fluxo, QWidget* pai = nullptr);
  ~TfrmParamGrafico() override;

  QString PaginaAtual() const override;
  // The workflow is going away: forget it (the screen closes next).
  void Desliga();
  TPainelGraficos* Painel() const { return FPainel; }
  // Draws the charts from the workflow's series now.
  void Redesenha();
  // Saves the charts in view as a PNG picture; false when it cannot be written.
  bool SalvaPng(const QString& arquivo);

  QPushButton *btnVoltar, *btnParar, *btnIniciar, *btnSeparar, *btnZoomReset, *btnPng, *btnGravar;
  QPushButton *btnRecuar, *btnAvancar;  // paused: move through time
  QLabel* lblZoom;

 protected:
  void FormClose() override;

 private:
  void AtualizaEstado();
  void acnSalvarPngExecute();
  void acnGravarExecute();
  IFonteGrafico* FFluxo;
  TPainelGraficos* FPainel;
  QWidget* FLinhaMover;
  qint64 FUltimoDesenho = -1000000;
};

}  // namespace tovra
