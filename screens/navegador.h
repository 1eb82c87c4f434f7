#pragma once
// The navigator: who opens which screen, and with what. The program builds one
// (app/programa.cpp), the main window hosts the screens it opens, and every screen
// that needs another screen or the workshop account asks it through the navigation
// interface (screens/base/navegacao.h). It sits above every family of screens: it
// alone builds them, and it knows the screens that are open one at a time (the
// diagnosis, the automatic search, the workshop account, its login, a report, the
// tutorial, the system information popup), so no screen keeps a pointer to "the
// current one" of another.
//
// Without a main window (the screens' own tests) the screens it opens are shown as
// windows of their own.
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "device/elm327/sondagem.h"
#include "online/brevanta_relatorios.h"
#include "screens/ajustes/frmconfiguracoes.h"
#include "screens/base/navegacao.h"
#include "screens/conta/frmbrevantanovorelatorio.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/selecao/frmselecao.h"

class QWidget;

namespace tovra {

class TfrmInicial;
class TfrmDiagnosticoGenerico;
class TfrmDiagnostico;
class TfrmBuscaAutomatica;
class TfrmBrevanta;
class TfrmLoginBrevanta;
class TfrmTutorial;
class TfrmPopupInfoSistema;
class TfrmUltAcessados;
class TfrmMeuVexlin;
class TfrmParamGrafico;
class TfrmBrevantaSolucoes;
class TfrmBuscaFalhas;
class TListaDiagnosticos;
class TClassDiagnostico;

class TNavegador : public TNavegacao {
 public:
  TNavegador();
  ~TNavegador() override;
  TNavegador(const TNavegador&) = delete;
  TNavegador& operator=(const TNavegador&) = delete;

  TClassTovraConexao& Conexao() const override;
  TDmTovra* Catalogo() const override;
  // The run's own choice (the command line's --port/--device) holds over the settings'.
  TEscolhaAdaptador EscolhaAdaptador() const override { return FEscolhaDaExecucao.value_or(LeEscolhaAdaptador()); }
  // The connection manager takes the run's port from it too.
  void DefineEscolhaDaExecucao(std::optional<TEscolhaAdaptador> escolha);
  TClassDiagVexlin* SessaoAberta() const override;

  // ---- the main window ----
  void DefineJanela(QWidget* janela) override;
  QWidget* JanelaPrincipal() const override;
  TfrmInicial* Janela() const;
  void Mostra(TTela& tela) override;
  void Retira(TTela& tela) override;
  QSize AreaTelas() const override;
  bool Online() const override;
  bool TemAtualizacao() const override;
  void VerificaAtualizacao(QWidget* pai, std::function<void(bool)> fim) override;

  // ---- the selection screen and the diagnosis start ----
  TfrmSelecao* CriaSelecao() override;
  TfrmSelecao* Selecao() const;
  void VoltaSelecao(const QString& titulo, const QString& texto) override;
  void AbreUltAcessados(const Json& lista, std::function<void(const TClassJsonUltAcessado&)> aoEscolher) override;
  TfrmUltAcessados* UltAcessados() const;
  void AbreMeuVexlin(std::function<void()> aoFechar) override;
  void FechaMeuVexlin() override;
  TfrmMeuVexlin* MeuVexlin() const;

  // ---- the diagnosis ----
  void AbreDiagnostico(TClassDiagVexlin& sessao, const TSistemaDiagnostico& sistema, std::function<void()> aoFechar,
                       std::function<void(const QString&)> aoErroFatal) override;
  void FechaDiagnostico() override;
  TfrmDiagnostico* Diagnostico() const;
  TTela* AbreParametros(TContextoDiagnostico& diagnostico, std::function<void()> aoFechar,
                        std::function<void()> aoPerdaLigacao) override;
  TTela* AbreValores(std::unique_ptr<IFonteValores> fonte, std::function<void()> aoFechar,
                     std::function<void()> aoPerdaLigacao) override;
  TTela* AbreAtuadorAjuste(TContextoDiagnostico& diagnostico, int id, bool ajuste, std::function<void()> aoFechar,
                           std::function<void()> aoPerdaLigacao) override;
  void AbreGrafico(IFonteGrafico& grafico, QWidget& sobre) override;
  void FechaGrafico() override;
  TfrmParamGrafico* Grafico() const;
  void AbreNovaSolucao(const QString& codigo, const QString& descricao, int falhaId, TListaSolucoesComEmpresa* solucoes,
                       std::function<void()> aoGravar, std::function<void()> aoFechar) override;
  TfrmBrevantaSolucoes* NovaSolucao() const;
  void AbreBuscaFalhaWeb(const QString& montadora, const QString& modelo, const QString& descricao,
                         const QString& codigo, std::function<void()> aoFechar) override;
  void FechaBuscaFalhaWeb() override;
  TfrmBuscaFalhas* BuscaFalhaWeb() const;
  QWidget* CriaFrameZintra(TContextoDiagnostico& diagnostico, QWidget* pai) override;
  void AbreTutorialListaFalhas(int alturaLinhaFalha, std::function<void()> aoFechar) override;
  void AbreTutorialDicas(std::function<void()> aoNaoMostrar, std::function<void()> aoFechar) override;
  TfrmTutorial* Tutorial() const;
  void AbrePopupInfoSistema(const QString& selecao, const QString& adaptador, const QString& versaoSistema,
                            const QString& uce, int larguraLayout, int alturaLayout,
                            std::function<void()> aoFechar) override;
  TfrmPopupInfoSistema* PopupInfoSistema() const;
  void FechaSobrepostasDiagnostico() override;

  // ---- the automatic search ----
  // The search over the candidate list the selection built / the saved last search.
  void AbreBuscaAutomatica(TListaDiagnosticos& lista) override;
  void ChamaUltimaBusca(TListaDiagnosticos& lista) override;
  void TrazBuscaAutomatica() override;
  void FechaBuscaAutomatica() override;
  TfrmBuscaAutomatica* BuscaAutomatica() const;
  // Starts the diagnosis of a row of the search (it became the current selection).
  std::function<void(const TClassDiagnostico&)> IniciaSistemaDaBusca;

  // ---- the generic diagnosis through an ELM327 ----
  bool AbreDiagnosticoGenerico(std::function<void()> aoFechar) override;
  TfrmDiagnosticoGenerico* DiagnosticoGenerico() const;
  // How the ELM327's port is opened (the probe and the session): the serial link at
  // the chosen speed unless the program (the demo) installs its own.
  // The demo's adapter in this process: its link for its own port, null for any other
  // (those open as serial ports).
  void DefineFabricaElm(elm327::TFabricaTransporte fabrica) { FFabricaElm = std::move(fabrica); }
  elm327::TFabricaTransporte FabricaElm(qint32 baud) const override;
  bool PortaNoPrograma(const QString& porta) const override { return FFabricaElm && FFabricaElm(porta, true) != nullptr; }
  // ---- the settings ----
  // The device and service settings; the back icon closes them.
  TfrmConfiguracoes* AbreConfiguracoes() override;
  TfrmConfiguracoes* Configuracoes() const;

  // ---- the workshop account ----
  TClassBrevantaController& Conta() const override { return FConta; }
  bool ContaLogada() const override;
  QString NomeEmpresa() const override;
  int EmpresaID() const override;
  void AbreLoginBrevanta(std::function<void(bool logado)> fim) override;
  TfrmLoginBrevanta* Login() const;
  // The login screen made and shown, on no page yet (null when one is open).
  TfrmLoginBrevanta* CriaLogin();
  // A line the login page shows over its fields (the demo's account), written when
  // the page opens (in the language of that moment).
  void DefineAvisoLogin(std::function<QString()> texto) { FAvisoLogin = std::move(texto); }
  void AbreBrevanta() override;
  // The company/reports screen shown as it stands, made when not open (logged in).
  TfrmBrevanta* AbreTelaBrevanta();
  TfrmBrevanta* Brevanta() const;
  TfrmRelatorio* AbreRelatorio(std::unique_ptr<TClassBrevantaRelatorio> relatorio) override;
  TfrmRelatorio* Relatorio() const;
  void RegistraSistemaLido(const TSistemaLido& sistema) override { FSistemasLidos.Registra(sistema); }
  void NovoDiagnosticoLido(qint64 modeloId) override { FSistemasLidos.NovoDiagnostico(modeloId); }
  const std::vector<TSistemaLido>& SistemasLidos() const override { return FSistemasLidos.Lista(); }
  TfrmBrevantaNovoRelatorio* AbreNovoRelatorio() override;
  TfrmBrevantaNovoRelatorio* NovoRelatorio() const;
  void Logout() override;
  void CarregaLoginSalvo() override;
  void LiberaConta() override;
  bool EquipamentoForaListaBrevanta(quint32 nrSerie) const override;

 private:
  std::optional<TEscolhaAdaptador> FEscolhaDaExecucao;
  TfrmBuscaAutomatica* CriaBusca();

  QPointer<TfrmInicial> FJanela;
  // The account of the run: the one process-wide account, read here only.
  TClassBrevantaController& FConta;
  QPointer<TfrmSelecao> FSelecao;
  QPointer<TfrmDiagnostico> FDiagnostico;
  QPointer<TfrmDiagnosticoGenerico> FDiagnosticoGenerico;
  elm327::TFabricaTransporte FFabricaElm;
  QPointer<TfrmBuscaAutomatica> FBusca;
  QPointer<TfrmBrevanta> FBrevanta;
  QPointer<TfrmLoginBrevanta> FLogin;
  QPointer<TfrmRelatorio> FRelatorio;
  QPointer<TfrmBrevantaNovoRelatorio> FNovoRelatorio;
  TSistemasLidos FSistemasLidos;
  QPointer<TfrmTutorial> FTutorial;
  QPointer<TfrmPopupInfoSistema> FPopup;
  QPointer<TfrmConfiguracoes> FConfiguracoes;
  QPointer<TfrmUltAcessados> FUltAcessados;
  QPointer<TfrmMeuVexlin> FMeuVexlin;
  QPointer<TfrmParamGrafico> FGrafico;
  QPointer<TfrmBrevantaSolucoes> FNovaSolucao;
  QPointer<TfrmBuscaFalhas> FBuscaFalhaWeb;
  std::function<QString()> FAvisoLogin;
};

}  // namespace tovra
