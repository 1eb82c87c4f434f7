#pragma once
// The navigator: who opens which screen, and with what. The program builds one
// (app/programa.cpp), the main window hosts the screens it opens, and every screen
// that needs another screen or the workshop account asks it. It knows the screens
// that are open one at a time (the diagnosis, the automatic search, the workshop
// account, its login, a report, the tutorial, the system information popup), so no
// screen keeps a pointer to "the current one" of another.
//
// Without a main window (the screens' own tests) the screens it opens are shown as
// windows of their own.
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "online/brevanta_relatorios.h"

class QWidget;

namespace tovra {

class TTela;
class TfrmInicial;
class TfrmSelecao;
class TfrmDiagnostico;
class TfrmBuscaAutomatica;
class TfrmBrevanta;
class TfrmLoginBrevanta;
class TfrmRelatorio;
class TfrmBrevantaNovoRelatorio;
class TfrmTutorial;
class TfrmPopupInfoSistema;
class TfrmConfiguracoes;
class TClassBrevantaRelatorio;
class TListaDiagnosticos;
class TClassDiagnostico;
struct TSistemaDiagnostico;

class TNavegador {
 public:
  TNavegador();
  virtual ~TNavegador();
  TNavegador(const TNavegador&) = delete;
  TNavegador& operator=(const TNavegador&) = delete;

  // ---- the main window ----
  // The main window registers itself when it is built (and leaves when it dies).
  void DefineJanela(TfrmInicial* janela);
  TfrmInicial* Janela() const { return FJanela; }
  // Puts a screen in front (it becomes a page of the main window first); without a
  // main window the screen is shown as a window of its own.
  void Mostra(TTela& tela);
  // Takes a closing screen out of the main window (the page before it comes back).
  void Retira(TTela& tela);
  // The size the screens are laid out in: the main window's screen area, or none.
  QSize AreaTelas() const;
  // True when the start found the internet (the main window's check); true without
  // a main window.
  bool Online() const;

  // ---- the selection screen and the diagnosis start ----
  // The selection screen, built by the main window when the start ends.
  TfrmSelecao* CriaSelecao();
  TfrmSelecao* Selecao() const;
  // Back to the selection screen (after a diagnosis or a search), showing a message
  // when one is given.
  virtual void VoltaSelecao(const QString& titulo, const QString& texto);

  // ---- the diagnosis ----
  // Opens the diagnosis of the chosen system (closing one still open); aoFechar runs
  // when it closes, aoErroFatal with the fatal error's text.
  virtual void AbreDiagnostico(const TSistemaDiagnostico& sistema, std::function<void()> aoFechar,
                               std::function<void(const QString&)> aoErroFatal);
  // Closes the open diagnosis (fatal error, diagnosis ended elsewhere).
  virtual void FechaDiagnostico();
  TfrmDiagnostico* Diagnostico() const;
  // The values screen over the session's visible parameters; aoFechar when it
  // closes, aoPerdaLigacao when it lost the link (it is closed first). The screen
  // shown, nullptr when it did not start (the caller says so).
  TTela* AbreParametros(std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao);
  // One actuator test (ajuste false) or adjustment (ajuste true) by catalogue id; a
  // test that does not start has said so itself.
  TTela* AbreAtuadorAjuste(int id, bool ajuste, std::function<void()> aoFechar,
                           std::function<void()> aoPerdaLigacao);
  // The Zintra panel the diagnosis hosts (nullptr without a session).
  QWidget* CriaFrameZintra(QWidget* pai);
  // The tutorials of the fault views; a request while one is shown does nothing.
  void AbreTutorialListaFalhas(int alturaLinhaFalha, std::function<void()> aoFechar);
  void AbreTutorialDicas(std::function<void()> aoNaoMostrar, std::function<void()> aoFechar);
  TfrmTutorial* Tutorial() const;
  // The system-information popup over the diagnosis.
  void AbrePopupInfoSistema(const QString& selecao, const QString& adaptador, const QString& versaoSistema,
                            const QString& uce, int larguraLayout, int alturaLayout, std::function<void()> aoFechar);
  TfrmPopupInfoSistema* PopupInfoSistema() const;

  // ---- the automatic search ----
  // The search over the candidate list the selection built / the saved last search.
  void AbreBuscaAutomatica();
  void ChamaUltimaBusca();
  // Brings the search forward (a diagnosis it started has closed).
  void TrazBuscaAutomatica();
  // Closes the search screen (a lost link in a diagnosis it started).
  void FechaBuscaAutomatica();
  TfrmBuscaAutomatica* BuscaAutomatica() const;
  // The candidate list the search runs over (the selection fills it); tests give
  // their own.
  void DefineListaBusca(TListaDiagnosticos* lista) { FListaBusca = lista; }
  // Starts the diagnosis of a row of the search (it became the current selection).
  std::function<void(const TClassDiagnostico&)> IniciaSistemaDaBusca;

  // ---- the settings ----
  // The device and service settings; the back icon closes them.
  TfrmConfiguracoes* AbreConfiguracoes();
  TfrmConfiguracoes* Configuracoes() const;

  // ---- the workshop account ----
  virtual bool ContaLogada() const;
  QString NomeEmpresa() const;
  int EmpresaID() const;
  // Logs in when needed (the login screen), then fim(logado).
  void AbreLoginBrevanta(std::function<void(bool logado)> fim);
  TfrmLoginBrevanta* Login() const;
  // The login screen made and shown, on no page yet (null when one is open).
  TfrmLoginBrevanta* CriaLogin();
  // A line the login page shows over its fields (the demo's account).
  void DefineAvisoLogin(const QString& texto) { FAvisoLogin = texto; }
  // The company/reports screen on its reports (after the login).
  virtual void AbreBrevanta();
  // The company/reports screen shown as it stands, made when not open (logged in).
  TfrmBrevanta* AbreTelaBrevanta();
  TfrmBrevanta* Brevanta() const;
  // A stored report in the report screen.
  TfrmRelatorio* AbreRelatorio(std::unique_ptr<TClassBrevantaRelatorio> relatorio);
  TfrmRelatorio* Relatorio() const;
  // The systems of this vehicle whose faults were read in this run (a diagnosis
  // records its system each time its faults arrive).
  void RegistraSistemaLido(const TSistemaLido& sistema) { FSistemasLidos.Registra(sistema); }
  void NovoDiagnosticoLido(qint64 modeloId) { FSistemasLidos.NovoDiagnostico(modeloId); }
  const std::vector<TSistemaLido>& SistemasLidos() const { return FSistemasLidos.Lista(); }
  // A new report of those systems: the customer, the vehicle and the solutions are
  // asked first; stored, it opens in the report screen.
  TfrmBrevantaNovoRelatorio* AbreNovoRelatorio();
  TfrmBrevantaNovoRelatorio* NovoRelatorio() const;
  void Logout();
  // The selection screen's start check: the saved login.
  void CarregaLoginSalvo();
  // Frees the account state at the finish (no call to the server).
  void LiberaConta();
  // True when the account holds the company's device list and this serial number
  // is not in it (the diagnosis start then logs out).
  bool EquipamentoForaListaBrevanta(quint32 nrSerie) const;

 private:
  TfrmBuscaAutomatica* CriaBusca();

  TfrmInicial* FJanela = nullptr;
  QPointer<TfrmSelecao> FSelecao;
  QPointer<TfrmDiagnostico> FDiagnostico;
  QPointer<TfrmBuscaAutomatica> FBusca;
  QPointer<TfrmBrevanta> FBrevanta;
  QPointer<TfrmLoginBrevanta> FLogin;
  QPointer<TfrmRelatorio> FRelatorio;
  QPointer<TfrmBrevantaNovoRelatorio> FNovoRelatorio;
  TSistemasLidos FSistemasLidos;
  QPointer<TfrmTutorial> FTutorial;
  QPointer<TfrmPopupInfoSistema> FPopup;
  QPointer<TfrmConfiguracoes> FConfiguracoes;
  TListaDiagnosticos* FListaBusca = nullptr;
  QString FAvisoLogin;
};

// Shows "Indisponivel"/"SolicitacaoNaoDisponivel".
void MostraIndisponivel();

}  // namespace tovra
