#pragma once
// What a screen may ask of the navigator: to be shown and taken away, the screens
// it opens by what they need (never by their type), the workshop account. The
// concrete navigator (screens/navegador.h) sits above every family and builds the
// screens; a screen knows only this.
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "common/jsonobj.h"
#include "device/elm327/sondagem.h"
#include "fluxos/base/navegacao_fluxos.h"
#include "online/brevanta_relatorios.h"

class QWidget;

namespace tovra {

class TTela;
class TClassBrevantaRelatorio;
class TClassBrevantaController;
class TContextoDiagnostico;
class TClassTovraConexao;
class TDmTovra;
class TFluxoGrafico;
class IFonteGrafico;
class IFonteValores;
struct TClassJsonUltAcessado;

class TNavegacao : public INavegacaoFluxos {
 public:
  // How an ELM327's port opens at that speed: a serial port, or the demo's adapter in
  // this process for its own port.
  virtual elm327::TFabricaTransporte FabricaElm(qint32 baud) const = 0;
  // True for a port the program serves itself (the demo's adapter in this process),
  // which no device path names.
  virtual bool PortaNoPrograma(const QString& porta) const = 0;
  // ---- the main window ----
  // The main window registers itself when it is built (and leaves when it dies).
  virtual void DefineJanela(QWidget* janela) = 0;
  virtual QWidget* JanelaPrincipal() const = 0;
  // Puts a screen in front (it becomes a page of the main window first); without a
  // main window the screen is shown as a window of its own.
  virtual void Mostra(TTela& tela) = 0;
  // Takes a closing screen out of the main window (the page before it comes back).
  virtual void Retira(TTela& tela) = 0;
  // The size the screens are laid out in: the main window's screen area, or none.
  virtual QSize AreaTelas() const = 0;
  // True when the start found the internet (the main window's check); true without
  // a main window.
  virtual bool Online() const = 0;
  // The update check of the main window: false when there is none (no main window).
  virtual bool TemAtualizacao() const = 0;
  virtual void VerificaAtualizacao(QWidget* pai, std::function<void(bool)> fim) = 0;

  // ---- the selection ----
  // The selection screen, built by the main window when the start ends.
  virtual TTela* CriaSelecao() = 0;
  // Back to the selection screen (after a diagnosis or a search), showing a message
  // when one is given.
  virtual void VoltaSelecao(const QString& titulo, const QString& texto) = 0;
  // The device's recently loaded systems; aoEscolher gets the record chosen once
  // the screen has closed. Shown again over a new list when open.
  virtual void AbreUltAcessados(const Json& lista, std::function<void(const TClassJsonUltAcessado&)> aoEscolher) = 0;
  // "Meu Vexlin"; aoFechar when the user leaves it (it is closed by FechaMeuVexlin).
  virtual void AbreMeuVexlin(std::function<void()> aoFechar) = 0;
  virtual void FechaMeuVexlin() = 0;

  // ---- the diagnosis ----
  // The values screen over the session's visible parameters; aoFechar when it
  // closes, aoPerdaLigacao when it lost the link (it is closed first). The screen
  // shown, nullptr when it did not start (the caller says so).
  virtual TTela* AbreParametros(TContextoDiagnostico& diagnostico, std::function<void()> aoFechar,
                                std::function<void()> aoPerdaLigacao) = 0;
  // The same values screen over another source of values (see
  // fluxos/valores/fonte_valores.h), as AbreParametros.
  virtual TTela* AbreValores(std::unique_ptr<IFonteValores> fonte, std::function<void()> aoFechar,
                             std::function<void()> aoPerdaLigacao) = 0;
  // One actuator test (ajuste false) or adjustment (ajuste true) by catalogue id; a
  // test that does not start has said so itself.
  virtual TTela* AbreAtuadorAjuste(TContextoDiagnostico& diagnostico, int id, bool ajuste,
                                   std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao) = 0;
  // The graph of the values screen sobre (its size, over the same parent); closing
  // it stops its drawing first. A second open while one is shown does nothing.
  virtual void AbreGrafico(IFonteGrafico& grafico, QWidget& sobre) = 0;
  virtual void FechaGrafico() = 0;
  // The fault view's own screens: a new tip for the fault (aoGravar when one was
  // stored, aoFechar when the editor closes) and the web search of a fault
  // (aoFechar when the user leaves it; it is closed then).
  virtual void AbreNovaSolucao(const QString& codigo, const QString& descricao, int falhaId,
                               TListaSolucoesComEmpresa* solucoes, std::function<void()> aoGravar,
                               std::function<void()> aoFechar) = 0;
  virtual void AbreBuscaFalhaWeb(const QString& montadora, const QString& modelo, const QString& descricao,
                                 const QString& codigo, std::function<void()> aoFechar) = 0;
  virtual void FechaBuscaFalhaWeb() = 0;
  // The Zintra panel the diagnosis hosts.
  virtual QWidget* CriaFrameZintra(TContextoDiagnostico& diagnostico, QWidget* pai) = 0;
  // The tutorials of the fault views; a request while one is shown does nothing.
  virtual void AbreTutorialListaFalhas(int alturaLinhaFalha, std::function<void()> aoFechar) = 0;
  virtual void AbreTutorialDicas(std::function<void()> aoNaoMostrar, std::function<void()> aoFechar) = 0;
  // The system-information popup over the diagnosis.
  virtual void AbrePopupInfoSistema(const QString& selecao, const QString& adaptador, const QString& versaoSistema,
                                    const QString& uce, int larguraLayout, int alturaLayout,
                                    std::function<void()> aoFechar) = 0;
  // Closes what lies over a closing diagnosis (the popup, a tutorial) without
  // telling the diagnosis.
  virtual void FechaSobrepostasDiagnostico() = 0;

  // ---- the generic diagnosis through an ELM327 ----
  // Opens it on the adapter choice's port and speed, with progress while the adapter
  // opens (a failure is said in words). False when the choice leads to no ELM327 (the
  // Vexlin chosen, or automatic without an ELM327 on the port): the caller goes the
  // Vexlin's way. aoFechar when the diagnosis closes (the start page is in front again).
  virtual bool AbreDiagnosticoGenerico(std::function<void()> aoFechar) = 0;

  // ---- the settings ----
  virtual TTela* AbreConfiguracoes() = 0;

  // ---- the workshop account ----
  // The account of the run (login, company, operator, reports' owner).
  virtual TClassBrevantaController& Conta() const = 0;
  virtual QString NomeEmpresa() const = 0;
  virtual int EmpresaID() const = 0;
  // Logs in when needed (the login screen), then fim(logado).
  virtual void AbreLoginBrevanta(std::function<void(bool logado)> fim) = 0;
  // A stored report in the report screen.
  virtual TTela* AbreRelatorio(std::unique_ptr<TClassBrevantaRelatorio> relatorio) = 0;
  // The systems of this vehicle whose faults were read in this run (a diagnosis
  // records its system each time its faults arrive).
  virtual void RegistraSistemaLido(const TSistemaLido& sistema) = 0;
  virtual void NovoDiagnosticoLido(qint64 modeloId) = 0;
  virtual const std::vector<TSistemaLido>& SistemasLidos() const = 0;
  // A new report of those systems (customer, vehicle and solutions asked first).
  virtual TTela* AbreNovoRelatorio() = 0;
  // The selection screen's start check: the saved login.
  virtual void CarregaLoginSalvo() = 0;
  // Frees the account state at the finish (no call to the server).
  virtual void LiberaConta() = 0;
};

// Shows "Indisponivel"/"SolicitacaoNaoDisponivel".
void MostraIndisponivel();

}  // namespace tovra
