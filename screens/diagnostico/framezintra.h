#pragma once
// The Zintra panel of the diagnosis screen: the start page, the run of the
// device's analysis with its progress, the report page (parameter tiles coloured
// by how far each lies from its typical range, with the legend) and the statistics
// page (frequent faults of the system with their share of diagnoses and tips).
#include <QFrame>
#include <QPointer>
#include <functional>

#include "common/posse_eventos.h"
#include "device/zintra.h"
#include "diagnosis/zintra_relatorio.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QScrollArea;

namespace tovra {

class IZintraVexlin;
class TClassParametro;

// One report tile.
class TViewZintraPid : public QFrame {
  Q_OBJECT
 public:
  TViewZintraPid(const V1_ReportZintraClass& r, QWidget* pai);
  QLabel* lblTitulo;
  QLabel* lblTexto;
  TCorZintra FCor;
};

// One statistics tile; a click hands its record back.
class TViewZintraDtc : public QFrame {
  Q_OBJECT
 public:
  TViewZintraDtc(V1_Dtc_ZintraClass& d, QWidget* pai);
  QLabel* lblTitulo;
  QLabel* lblDetalhe;
  QLabel* lblOcorrencia;
  std::function<void(V1_Dtc_ZintraClass&)> FOnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  V1_Dtc_ZintraClass& FDtc;
};

class TframeZintra : public QFrame {
  Q_OBJECT
 public:
  // zintra: the device's analysis whose records are shown; parametro finds a
  // parameter of the session by id (titles and units of the report).
  TframeZintra(IZintraVexlin* zintra, std::function<const TClassParametro*(uint32_t)> parametro,
               QWidget* pai = nullptr);
  ~TframeZintra() override;

  // Sizes the grids to the free height under the title bar and shows the start page.
  void IniciaTela(QWidget* master, int alturaTitulo);
  // Back to the start page (the diagnosis screen's views changed).
  void MostraInicio();
  // "Inicio", "Relatorio" or "Estatisticas".
  QString PaginaAtual() const;
  // The layout the panel was given and the height of what stands above it there.
  QWidget* MasterLayout() const { return FMaster; }
  int AlturaTitulo() const { return FAlturaTitulo; }

  // The system's type ("IJ": engine injection asks about the engine's state first);
  // the diagnosis screen sets it (also through the widget property "tipoSistema").
  QString FTipoSistema;

  void btnRodarZintraClick();
  void btnRelatorioClick();
  void btnEstatisticasClick();
  // The analysis itself (types 2 and 3 with the progress view); true when both answered.
  bool Executa();

  QPushButton* btnRodarZintra;
  QPushButton* btnRelatorio;
  QPushButton* btnEstatisticas;
  QStackedWidget* tbcZintra;
  QLabel* lblInicio;
  QGridLayout* grdRelatorio;
  QGridLayout* grdEstatisticas;
  QWidget* layLegenda;
  QList<TViewZintraPid*> FViewsPid;
  QList<TViewZintraDtc*> FViewsDtc;

 private:
  void MostraRelatorio();
  void MostraEstatisticas();
  void AbreSolucao(V1_Dtc_ZintraClass& d);
  QWidget* Master();
  IZintraVexlin* FZintra;
  std::function<const TClassParametro*(uint32_t)> FParametro;
  QPointer<QWidget> FMaster;
  int FAlturaTitulo = 0;
  TPosseEventos FEventos;
};

// The solutions of one Zintra fault laid over the master layout until closed.
class TfrmZintraSolucao : public QFrame {
  Q_OBJECT
 public:
  explicit TfrmZintraSolucao(QWidget* master);
  // The single view: made over the master when needed, then filled and shown.
  static TfrmZintraSolucao* CarregaInfo(QWidget* master, const V1_Dtc_ZintraClass& d);
  QLabel* lblTitulo;
  QLabel* lblCodigo;
  QLabel* lblDetalhe;
  QLabel* lblSolucoes;
  QPushButton* btnFechar;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tovra
