#pragma once
// The diagnosis screen: one vehicle system prepared, supervised and diagnosed.
// The title bar (view caption, system information, close), the row of view
// buttons (only the views with content, equal widths) and the views: faults,
// Zintra, parameters, actuator tests and adjustments. The workflow lives in
// TFluxoDiagnostico; this screen draws it and routes the taps.
#include <QPointer>
#include <functional>
#include <memory>

#include "fluxos/diagnostico/fluxo_diagnostico.h"
#include "screens/base/tela.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace tovra {

class TNavegacao;

class TframeParamLista;
class TIconeBrevanta;

class TframeFalhas;
class TCatalogo;

class TfrmDiagnostico : public TTela {
  Q_OBJECT
 public:
  explicit TfrmDiagnostico(TNavegacao& navegador, QWidget* pai = nullptr);
  ~TfrmDiagnostico() override;

  // The one diagnosis screen, null while none is open.

  // Entry from the diagnosis start: a new diagnosis of the chosen system, on the
  // session of the run; shows the screen.
  void DownloadDoSistema(std::unique_ptr<TContextoDiagnostico> contexto, const QString& programacaoV2,
                         const QString& programacaoV3);

  QString PaginaAtual() const override;
  // The session of this diagnosis, null before it started.
  TClassDiagVexlin* Sessao() const { return FContexto ? &FContexto->Sessao() : nullptr; }
  TFluxoDiagnostico* Fluxo() { return FFluxo.get(); }
  TframeFalhas* FframeFalhas = nullptr;

  std::function<void()> FEventClose;
  std::function<void()> FEventFatalError;

  // Widgets (named as the screen's components).
  QLabel* lblTitulo = nullptr;
  TIconeBrevanta* imgBrevanta = nullptr;
  QPushButton* btnRelatorio = nullptr;  // the workshop's report of the faults read
  QPushButton* btnInfoSistema = nullptr;
  QPushButton* btnFechar = nullptr;
  QWidget* recBotoes = nullptr;
  QPushButton* btnGridZintra = nullptr;
  QPushButton* btnGridFalhas = nullptr;
  QPushButton* btnGridParam = nullptr;
  QPushButton* btnGridAtu = nullptr;
  QPushButton* btnGridAju = nullptr;
  QStackedWidget* tbcDiagnostico = nullptr;
  QListWidget* lstAtuadores = nullptr;
  QListWidget* lstAjustes = nullptr;
  QPushButton* btnIniciaAtuador = nullptr;
  QPushButton* btnIniciaAjuste = nullptr;
  QPushButton* btnIniciaParametros = nullptr;  // the parameters view's start button
  TframeParamLista* FframeParamLista = nullptr;
  QWidget* FframeZintra = nullptr;

 protected:
  void FormClose() override;
  void resizeEvent(QResizeEvent* e) override;
  bool TeclaEscape() override;

 private:
  void tbcDiagnosticoChange(TVisaoDiagnostico v);
  void DefineBotoes();
  void PosicionaBotoes();
  void acnInfoSistemaExecute();
  void SolicitaLogin(int linha);
  void acnRelatorioExecute();
  // The faults of this diagnosis arrived: this system goes into the vehicle's report.
  void RegistraFalhasLidas();
  void Encerra(bool fatal);

  // This diagnosis (session, system, state, catalogue): before the workflow and the
  // views, which use it.
  std::unique_ptr<TContextoDiagnostico> FContexto;
  std::unique_ptr<TFluxoDiagnostico> FFluxo;
  void FechaTelas();

  // The parameter and actuator screens opened from here, closed with the diagnosis.
  QPointer<TTela> FTelaParametros;
  QPointer<TTela> FTelaAtuadorAjuste;
  TVisaoDiagnostico FVisao = TVisaoDiagnostico::Falhas;
  bool FParametrosIniciados = false;
  bool FEncerrando = false;
};

}  // namespace tovra
