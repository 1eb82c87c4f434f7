/*
 * Opens, tracks and closes the program's screens, keeping each kind in a QPointer member. Every
 * accessor goes through Aberta, so a screen that is deleted or already closing counts as absent,
 * and most Abre methods reuse an open screen or else build a new one. Mostra and Retira make
 * screens pages of the main window once DefineJanela has set it; without it they are plain
 * top-level windows. Callers' callbacks are stored in the screens' event members and run when
 * those screens close or fail. The connection, catalogue, session and account are reached through
 * objects shared by the whole run.
 */
#include "screens/navegador.h"

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "fluxos/diagnostico/contexto_diagnostico.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_registros.h"
#include "screens/diagnostico/framezintra.h"
#include "screens/diagnostico/frmatuadorajuste.h"
#include "screens/conta/frmbrevanta.h"
#include "screens/conta/frmbrevantanovorelatorio.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/ajustes/frmatualizacao.h"
#include "screens/ajustes/frmconfiguracoes.h"
#include "screens/diagnostico/frmdiagnostico.h"
#include "screens/generico/frmdiagnosticogenerico.h"
#include "screens/inicio/frminicial.h"
#include "screens/conta/frmloginbrevanta.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "screens/diagnostico/frmpopupinfosistema.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/selecao/frmselecao.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/ajustes/frmmeuvexlin.h"
#include "screens/conta/frmbrevantasolucoes.h"
#include "screens/diagnostico/frmbuscafalhas.h"
#include "screens/selecao/frmultacessados.h"
#include "screens/ajustes/frmlistabt.h"
#include "screens/base/tema.h"
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"

namespace tovra {

// This is the message a request gets when no screen can answer it, such as a search row that
// arrives while no selection screen exists.
void MostraIndisponivel() { TDialogos::MensagemShow("Indisponivel", "SolicitacaoNaoDisponivel"); }

namespace {
// A screen that is open and not on its way out.
template <typename T>
T* Aberta(const QPointer<T>& p) {
  // QPointer becomes null once the screen is deleted, and Fechando() also hides a screen that is
  // on its way out. A caller asking in the middle of a close therefore gets nullptr, and the Abre
  // methods build a fresh screen instead of reusing the dying one.
  return p && !p->Fechando() ? p.data() : nullptr;
}
}  // namespace

// FConta stays bound to the controller that BrevantaController returns. IniciaSistemaDaBusca is
// the handler that AbreBuscaAutomatica and ChamaUltimaBusca hand to the search screen. It ignores
// its argument, because CriaBusca's OnDefineSelecao has already made the row the selection.
TNavegador::TNavegador() : FConta(BrevantaController()) {
  // A row of the automatic search: it became the current selection, its
  // diagnosis starts as the selection's does.
  IniciaSistemaDaBusca = [this](const TClassDiagnostico&) {
    if (TfrmSelecao* s = Selecao())
      s->Inicio().IniciaSistemaBuscaAutomatica();
    else
      MostraIndisponivel();
  };
}

// The screens it opened over others go with it (without a main window they have no
// parent to take them).
TNavegador::~TNavegador() {
  // Deleting through data() is harmless for a screen that is already gone, because the QPointer is
  // then null. Only these five kinds are deleted here.
  delete FUltAcessados.data();
  delete FMeuVexlin.data();
  delete FGrafico.data();
  delete FNovaSolucao.data();
  delete FBuscaFalhaWeb.data();
}

// ---------------------------------------------------------------- the run's one of each

TClassTovraConexao& TNavegador::Conexao() const { return TClassTovraConexao::GetInstance(); }

TDmTovra* TNavegador::Catalogo() const { return TDmTovra::Instancia(); }

// A non-null session is what AbreDiagnosticoGenerico takes to mean that a Vexlin is already
// connected.
TClassDiagVexlin* TNavegador::SessaoAberta() const { return DiagVexlin(); }

void TNavegador::DefineEscolhaDaExecucao(std::optional<TEscolhaAdaptador> escolha) {
  FEscolhaDaExecucao = escolha;
  // The choice is captured by value, so the connection manager answers with this same value until
  // the next call. Passing std::nullopt makes it answer empty.
  Conexao().EscolhaDaExecucao = [escolha] { return escolha; };
}

// ---------------------------------------------------------------- the main window

// With the main window the connection manager's Bluetooth device list is the list
// screen; without it (the window gone) the manager has none.
void TNavegador::DefineJanela(QWidget* janela) {
  // qobject_cast gives null for a widget that is not a TfrmInicial, so such a widget takes the
  // same path as nullptr: no Bluetooth list factory.
  FJanela = qobject_cast<TfrmInicial*>(janela);
  if (FJanela)
    Conexao().DefineFabricaListaBT([this](const TEventosListaBT& ev) { return CriaListaBTWidgets(*this, ev); });
  else
    Conexao().DefineFabricaListaBT({});
}

QWidget* TNavegador::JanelaPrincipal() const { return FJanela.data(); }

TfrmInicial* TNavegador::Janela() const { return FJanela.data(); }

void TNavegador::Mostra(TTela& tela) {
  // With the window, the screen becomes a page and comes to the front of the stack. Without it,
  // the screen is shown and raised as its own window.
  if (FJanela) {
    FJanela->AdicionaTela(&tela);
    FJanela->TrazParaFrente(&tela);
  } else {
    tela.show();
    tela.raise();
  }
}

void TNavegador::Retira(TTela& tela) {
  // Without a main window there is nothing to do, because a standalone screen was never a page.
  if (FJanela) FJanela->RemoveTela(&tela);
}

QSize TNavegador::AreaTelas() const {
  // When there is no window or no screen area, the answer is a default QSize, which is invalid.
  if (FJanela && FJanela->AreaTelas()) return FJanela->AreaTelas()->size();
  return {};
}

// With no main window the run counts as online, so CarregaLoginSalvo still tries the saved login.
bool TNavegador::Online() const { return FJanela ? FJanela->Online() : true; }

bool TNavegador::TemAtualizacao() const { return FJanela && FJanela->Atualizacao(); }

void TNavegador::VerificaAtualizacao(QWidget* pai, std::function<void(bool)> fim) {
  // When there is no window or no update screen, nothing happens and fim is never called.
  if (TfrmAtualizacao* a = FJanela ? FJanela->Atualizacao() : nullptr) a->VerificaAtualizacao(pai, std::move(fim));
}

// ---------------------------------------------------------------- selection

TfrmSelecao* TNavegador::CriaSelecao() {
  // The screen is built only while FSelecao is null, and every later call answers that same screen
  // until it is deleted.
  if (!FSelecao) FSelecao = new TfrmSelecao(*this);
  return FSelecao;
}

TfrmSelecao* TNavegador::Selecao() const { return FSelecao.data(); }

void TNavegador::VoltaSelecao(const QString& titulo, const QString& texto) {
  if (TfrmSelecao* s = Selecao()) s->TrazSelecaoParaFrente();
  // The message is shown even when no selection screen exists. An empty text shows no message.
  if (!texto.isEmpty()) TDialogos::MensagemShow(titulo, texto);
}

void TNavegador::AbreUltAcessados(const Json& lista, std::function<void(const TClassJsonUltAcessado&)> aoEscolher) {
  TfrmUltAcessados* t = UltAcessados();
  // The close handler is set only when the screen is built. It captures a QPointer, so a close
  // event arriving after deletion does nothing.
  if (!t) {
    FUltAcessados = t = new TfrmUltAcessados(*this);
    QPointer<TfrmUltAcessados> p(t);
    t->FEventClose = [p] {
      if (p) p->Fecha();
    };
  }
  QPointer<TfrmUltAcessados> p(t);
  // The pick handler is replaced on every call, so only the latest aoEscolher runs. Fecha runs
  // before aoEscolher, which therefore sees the list already closing.
  t->FEventItemClicked = [p, aoEscolher = std::move(aoEscolher)](const TClassJsonUltAcessado& r) {
    const TClassJsonUltAcessado copia = r;  // the tile goes with its screen
    if (p) p->Fecha();
    if (aoEscolher) aoEscolher(copia);
  };
  t->PrepareView(lista);
  t->Mostra();
}

TfrmUltAcessados* TNavegador::UltAcessados() const { return Aberta(FUltAcessados); }

void TNavegador::AbreMeuVexlin(std::function<void()> aoFechar) {
  TfrmMeuVexlin* t = MeuVexlin();
  if (!t) FMeuVexlin = t = new TfrmMeuVexlin(*this);
  // A reused screen gets this aoFechar in place of the earlier one.
  t->FEvent_Close = std::move(aoFechar);
  t->Show();
}

void TNavegador::FechaMeuVexlin() {
  if (TfrmMeuVexlin* t = MeuVexlin()) t->Fecha();
  // The pointer is dropped in every case. The next AbreMeuVexlin then builds a new screen, and the
  // destructor no longer deletes this one.
  FMeuVexlin = nullptr;
}

TfrmMeuVexlin* TNavegador::MeuVexlin() const { return Aberta(FMeuVexlin); }

// ---------------------------------------------------------------- diagnosis

void TNavegador::AbreDiagnostico(TClassDiagVexlin& sessao, const TSistemaDiagnostico& sistema,
                                 std::function<void()> aoFechar, std::function<void(const QString&)> aoErroFatal) {
  // An earlier diagnosis screen is asked to close before the new one is built, and FDiagnostico
  // then follows the new screen.
  if (TfrmDiagnostico* d = Diagnostico()) d->Fecha();
  // One context for this diagnosis: the session, the chosen system, a fresh state and
  // the catalogue service over the run's data module; the screen owns it.
  std::unique_ptr<TCatalogo> catalogo;
  // Without a data module the context gets a null catalogue service.
  if (TDmTovra* dm = Catalogo()) catalogo = std::make_unique<TCatalogo>(*dm);
  auto contexto =
      std::make_unique<TContextoDiagnostico>(sessao, sistema, std::move(catalogo), &FConta.FalhasConhecidas());
  auto* f = new TfrmDiagnostico(*this);
  FDiagnostico = f;
  f->FEventClose = std::move(aoFechar);
  // Whatever the screen's fatal error is, the caller hears the single key PerdaDeComunicacao.
  f->FEventFatalError = [aoErroFatal = std::move(aoErroFatal)] {
    if (aoErroFatal) aoErroFatal("PerdaDeComunicacao");
  };
  // The context moves into the screen here, which leaves contexto empty after this line.
  f->DownloadDoSistema(std::move(contexto), QString(), sistema.AdaptadorProgramacao);
}

void TNavegador::FechaDiagnostico() {
  if (TfrmDiagnostico* d = Diagnostico()) d->Fecha();
}

TfrmDiagnostico* TNavegador::Diagnostico() const { return Aberta(FDiagnostico); }

// ---------------------------------------------------------------- generic diagnosis (ELM327)

bool TNavegador::AbreDiagnosticoGenerico(std::function<void()> aoFechar) {
  const TEscolhaAdaptador escolha = EscolhaAdaptador();
  // A false result means nothing was opened and no message was shown. A true result means the
  // request was handled, even when the open failed and the user was told.
  if (escolha.tipo == TTipoAdaptador::Vexlin || escolha.porta.isEmpty()) return false;
  // The factory is built once, so the probe and the open use the same transport source at the
  // chosen ELM baud.
  const elm327::TFabricaTransporte fabrica = FabricaElm(escolha.velocidadeElm);
  if (escolha.tipo == TTipoAdaptador::Automatico) {
    // a Vexlin already connected answers for itself: its port is not probed under it
    if (SessaoAberta()) return false;
    // automatic: the port is probed (the Vexlin first); only an ELM327 comes this way
    TDialogos::StatusShow(QString::fromUtf8("Procurando o adaptador em %1...").arg(escolha.porta));
    // Events are pumped here so the status text is drawn before the blocking probe starts.
    Tempo().ProcessaEventos();
    const elm327::TResultadoSondagem r = elm327::SondaPorta(escolha.porta, elm327::TEscolhaAdaptador::Automatica, fabrica);
    TDialogos::StatusHide();
    // Any probe result other than ELM327, including a Vexlin or nothing at all, gives false
    // without a message.
    if (r.tipo != elm327::TAdaptadorPorta::Elm327) return false;
  }
  // An older generic screen is closed only after the adapter is known to be an ELM327, so a failed
  // probe leaves it open.
  if (TfrmDiagnosticoGenerico* d = DiagnosticoGenerico()) d->Fecha();
  TDialogos::StatusShow(QString::fromUtf8("Abrindo o adaptador ELM327 em %1...").arg(escolha.porta));
  Tempo().ProcessaEventos();  // the progress is drawn before the opening holds the line
  auto sessao = std::make_unique<TSessaoObd>();
  QString erro;
  // The factory is called with true, the flag FabricaElm's wrapper passes on to both of its
  // sources. On failure, erro holds the text shown below.
  const bool ok = sessao->AbreTransporte(fabrica(escolha.porta, true), escolha.porta, erro);
  TDialogos::StatusHide();
  if (!ok) {
    TDialogos::MensagemShow("FalhaDeConexao", erro);
    // A failed open still answers true, because the user has been told and the caller must not try
    // another path.
    return true;
  }
  auto* f = new TfrmDiagnosticoGenerico(*this, std::move(sessao));
  FDiagnosticoGenerico = f;
  // The bool from the screen is ignored. In either case the selection comes forward first and
  // aoFechar runs after it.
  f->AoTerminar = [this, aoFechar = std::move(aoFechar)](bool) {
    // back to the start page (the lost adapter's message stays over it)
    if (TfrmSelecao* s = Selecao()) s->TrazSelecaoParaFrente();
    if (aoFechar) aoFechar();
  };
  Mostra(*f);
  f->MostraVisao(0);
  return true;
}

elm327::TFabricaTransporte TNavegador::FabricaElm(qint32 baud) const {
  const elm327::TFabricaTransporte serial = elm327::FabricaSerial(baud);
  // With no demo factory set, the result is the plain serial factory at this baud.
  if (!FFabricaElm) return serial;
  // For each port the demo factory is asked first, and serial is used only when it returns null.
  // For example, a demo factory that knows only one port name sends every other port to serial.
  return [demo = FFabricaElm, serial](const QString& porta, bool elm) {
    std::unique_ptr<ITransporteVexlin> t = demo(porta, elm);
    return t ? std::move(t) : serial(porta, elm);
  };
}

TfrmDiagnosticoGenerico* TNavegador::DiagnosticoGenerico() const { return Aberta(FDiagnosticoGenerico); }

namespace {
// The values and test screens close themselves before their caller hears of it.
template <typename T>
void LigaFim(T* tela, std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao) {
  // fecha closes the screen unless it is already closing and then runs the caller's handler, so
  // the caller only hears once the close is under way.
  auto fecha = [tela](const std::function<void()>& depois) {
    if (!tela->Fechando()) tela->Fecha();
    if (depois) depois();
  };
  // The close event and the lost-link event share fecha and differ only in the callback run
  // afterwards. Both capture tela as a raw pointer.
  tela->FEventClose = [fecha, aoFechar = std::move(aoFechar)] { fecha(aoFechar); };
  tela->FEventPerdaComunicacao = [fecha, aoPerda = std::move(aoPerdaLigacao)] { fecha(aoPerda); };
}
}  // namespace

namespace {
TTela* MostraValores(TfrmParamVersao2* tela, std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao) {
  LigaFim(tela, std::move(aoFechar), std::move(aoPerdaLigacao));
  // When IniciarParam fails, the unshown screen is deleted and nullptr comes back with no message;
  // the caller reports it.
  if (!tela->IniciarParam()) {
    delete tela;
    return nullptr;
  }
  tela->Mostra();
  return tela;
}
}  // namespace

TTela* TNavegador::AbreParametros(TContextoDiagnostico& diagnostico, std::function<void()> aoFechar,
                                  std::function<void()> aoPerdaLigacao) {
  return MostraValores(new TfrmParamVersao2(*this, diagnostico.Sessao(), diagnostico.Catalogo()), std::move(aoFechar),
                       std::move(aoPerdaLigacao));
}

TTela* TNavegador::AbreValores(std::unique_ptr<IFonteValores> fonte, std::function<void()> aoFechar,
                               std::function<void()> aoPerdaLigacao) {
  // The value source is moved into the screen, so the caller no longer holds it.
  return MostraValores(new TfrmParamVersao2(*this, std::move(fonte)), std::move(aoFechar), std::move(aoPerdaLigacao));
}

TTela* TNavegador::AbreAtuadorAjuste(TContextoDiagnostico& diagnostico, int id, bool ajuste,
                                     std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao) {
  auto* tela = new TfrmAtuadorAjuste(*this, diagnostico.Sessao(), diagnostico.Catalogo());
  LigaFim(tela, std::move(aoFechar), std::move(aoPerdaLigacao));
  // A failed Open deletes the screen and shows FalhaAoIniciarTeste here, unlike MostraValores,
  // which leaves the message to its caller.
  if (!tela->Open(id, ajuste ? TTipoTeste::ttAjuste : TTipoTeste::ttAtuador)) {
    delete tela;
    TDialogos::MensagemShow("Falha", "FalhaAoIniciarTeste");
    return nullptr;
  }
  tela->Mostra();
  return tela;
}

void TNavegador::AbreGrafico(IFonteGrafico& grafico, QWidget& sobre) {
  // Only one graph at a time: a request while a graph is open and not closing is ignored.
  if (Grafico()) return;
  // The graph is created under sobre's parent and given sobre's size; its position is not set
  // here.
  auto* t = new TfrmParamGrafico(*this, grafico, sobre.parentWidget());
  FGrafico = t;
  t->resize(sobre.size());
  t->Mostra();
}

void TNavegador::FechaGrafico() {
  if (TfrmParamGrafico* t = Grafico()) {
    t->Desliga();
    t->Fecha();
  }
  // FGrafico is dropped in every case, so a closing graph never blocks the next AbreGrafico.
  FGrafico = nullptr;
}

TfrmParamGrafico* TNavegador::Grafico() const { return Aberta(FGrafico); }

void TNavegador::AbreNovaSolucao(const QString& codigo, const QString& descricao, int falhaId,
                                 TListaSolucoesComEmpresa* solucoes, std::function<void()> aoGravar,
                                 std::function<void()> aoFechar) {
  // Each call builds a new solutions screen. FNovaSolucao follows only the latest one, and that is
  // the only one the destructor deletes.
  auto* t = new TfrmBrevantaSolucoes(*this);
  FNovaSolucao = t;
  // Only result 1 counts as saved and runs aoGravar; any other result runs nothing here.
  t->FEvent_Result = [aoGravar = std::move(aoGravar)](int r) {
    if (r == 1 && aoGravar) aoGravar();
  };
  t->FEvent_Close = std::move(aoFechar);
  t->AddSolucao(codigo, descricao, falhaId, solucoes);
}

TfrmBrevantaSolucoes* TNavegador::NovaSolucao() const { return Aberta(FNovaSolucao); }

void TNavegador::AbreBuscaFalhaWeb(const QString& montadora, const QString& modelo, const QString& descricao,
                                   const QString& codigo, std::function<void()> aoFechar) {
  TfrmBuscaFalhas* t = BuscaFalhaWeb();
  // The screen is reused while open. The close handler is replaced on each call, and the current
  // scale is set before every search.
  if (!t) FBuscaFalhaWeb = t = new TfrmBuscaFalhas(*this);
  QPointer<TfrmBuscaFalhas> p(t);
  t->FEventClose = [p, aoFechar = std::move(aoFechar)] {
    if (p) p->Fecha();
    if (aoFechar) aoFechar();
  };
  t->SetScale(EscalaTela());
  t->Busca(montadora, modelo, descricao, codigo);
}

void TNavegador::FechaBuscaFalhaWeb() {
  if (TfrmBuscaFalhas* t = BuscaFalhaWeb()) t->Fecha();
}

TfrmBuscaFalhas* TNavegador::BuscaFalhaWeb() const { return Aberta(FBuscaFalhaWeb); }

QWidget* TNavegador::CriaFrameZintra(TContextoDiagnostico& diagnostico, QWidget* pai) {
  TClassDiagVexlin* d = &diagnostico.Sessao();
  // The panel gets the session's Zintra object and a lookup by parameter id that captures the
  // session's address. The session therefore has to stay alive as long as the panel.
  return new TframeZintra(
      &d->Zintra(), [d](uint32_t id) -> const TClassParametro* { return d->GetParam(id); }, pai);
}

void TNavegador::AbreTutorialListaFalhas(int alturaLinhaFalha, std::function<void()> aoFechar) {
  // A request while any tutorial is open does nothing, and its aoFechar never runs.
  if (Tutorial()) return;
  auto* t = new TfrmTutorial(*this);
  FTutorial = t;
  t->FEvent_Close = std::move(aoFechar);
  t->MostraInfoFalha(alturaLinhaFalha);
}

void TNavegador::AbreTutorialDicas(std::function<void()> aoNaoMostrar, std::function<void()> aoFechar) {
  if (Tutorial()) return;
  auto* t = new TfrmTutorial(*this);
  FTutorial = t;
  t->FEvent_NaoMostrar = std::move(aoNaoMostrar);
  t->FEvent_Close = std::move(aoFechar);
  t->MostraInfoRoteiro();
}

TfrmTutorial* TNavegador::Tutorial() const { return Aberta(FTutorial); }

void TNavegador::AbrePopupInfoSistema(const QString& selecao, const QString& adaptador, const QString& versaoSistema,
                                      const QString& uce, int larguraLayout, int alturaLayout,
                                      std::function<void()> aoFechar) {
  // The popup is reused while open, but its close handler and contents are replaced on every call.
  if (!PopupInfoSistema()) FPopup = new TfrmPopupInfoSistema(*this);
  FPopup->FEventClose = std::move(aoFechar);
  FPopup->Mostra({selecao, adaptador, versaoSistema, uce}, QSize(larguraLayout, alturaLayout));
}

TfrmPopupInfoSistema* TNavegador::PopupInfoSistema() const { return Aberta(FPopup); }

void TNavegador::FechaSobrepostasDiagnostico() {
  if (TfrmPopupInfoSistema* p = PopupInfoSistema()) {
    TDebug::Linha("TfrmDiagnostico.FormClose - frmPopupInfoSistema");
    // The handlers are cleared before Fecha, so closing these together with the diagnosis runs
    // none of the callers' close callbacks.
    p->FEventClose = nullptr;
    p->Fecha();
  }
  // A fault-view tutorial does not outlive the diagnosis it explains.
  if (TfrmTutorial* t = Tutorial()) {
    t->FEvent_Close = nullptr;
    t->Fecha();
  }
}

// ---------------------------------------------------------------- automatic search

TfrmBuscaAutomatica* TNavegador::CriaBusca() {
  // A null result makes AbreBuscaAutomatica and ChamaUltimaBusca do nothing.
  if (BuscaAutomatica()) return nullptr;  // one search at a time
  auto* t = new TfrmBuscaAutomatica(*this);
  FBusca = t;
  QPointer<TfrmBuscaAutomatica> p(t);
  // volta closes the search screen if it still exists and then returns to the selection. Empty
  // texts show no message.
  auto volta = [this, p](const QString& titulo, const QString& texto) {
    if (p) p->Fecha();
    VoltaSelecao(titulo, texto);
  };
  t->Busca().FEventClose = [volta] { volta({}, {}); };
  t->Busca().FEventErroBusca = [volta](const QString& texto) { volta("Atencao", texto); };
  // A row of the search becomes the selection the diagnosis starts from.
  t->Busca().OnDefineSelecao = [this](const TClassDiagnostico& d, bool completa) {
    // With no selection screen, the chosen row is dropped.
    if (TfrmSelecao* s = Selecao()) s->Inicio().DefineSelecaoDaBusca(d, completa);
  };
  return t;
}

void TNavegador::AbreBuscaAutomatica(TListaDiagnosticos& lista) {
  if (TfrmBuscaAutomatica* t = CriaBusca()) t->AbreBuscaAutomatica(lista, IniciaSistemaDaBusca);
}

void TNavegador::ChamaUltimaBusca(TListaDiagnosticos& lista) {
  if (TfrmBuscaAutomatica* t = CriaBusca()) t->ChamaUltimaBusca(lista, IniciaSistemaDaBusca);
}

void TNavegador::TrazBuscaAutomatica() {
  if (TfrmBuscaAutomatica* t = BuscaAutomatica()) t->Mostra();
}

void TNavegador::FechaBuscaAutomatica() {
  if (TfrmBuscaAutomatica* t = BuscaAutomatica()) t->Fecha();
}

TfrmBuscaAutomatica* TNavegador::BuscaAutomatica() const { return Aberta(FBusca); }

// ---------------------------------------------------------------- settings

TfrmConfiguracoes* TNavegador::AbreConfiguracoes() {
  TfrmConfiguracoes* t = Configuracoes();
  if (!t) {
    FConfiguracoes = t = new TfrmConfiguracoes(*this);
    QPointer<TfrmConfiguracoes> p(t);
    t->FEventClose = [p] {
      // The Fechando check stops a second Fecha when the close event comes from a close that is
      // already under way.
      if (p && !p->Fechando()) p->Fecha();
    };
  }
  // Abre runs on every call, including for a screen that is being reused.
  t->Abre();
  return t;
}

TfrmConfiguracoes* TNavegador::Configuracoes() const { return Aberta(FConfiguracoes); }

// ---------------------------------------------------------------- workshop account

bool TNavegador::ContaLogada() const { return FConta.Logado(); }

QString TNavegador::NomeEmpresa() const {
  auto* e = FConta.Empresa();
  // The company name is answered even when the account is not logged in, whereas EmpresaID gives 0
  // unless ContaLogada holds.
  return e ? e->FRazao_Social : QString();
}

int TNavegador::EmpresaID() const {
  auto* e = FConta.Empresa();
  return e && ContaLogada() ? e->FID : 0;
}

TfrmLoginBrevanta* TNavegador::CriaLogin() {
  // The result is nullptr while a login screen is already open.
  if (Login()) return nullptr;
  auto* t = new TfrmLoginBrevanta(*this);
  FLogin = t;
  // When FAvisoLogin is set, it supplies the notice text; otherwise the notice is empty.
  t->DefineAviso(FAvisoLogin ? FAvisoLogin() : QString());
  t->Mostra();
  return t;
}

void TNavegador::AbreLoginBrevanta(std::function<void(bool logado)> fim) {
  // When the account is already logged in, fim(true) runs at once and no screen opens.
  if (ContaLogada()) {
    if (fim) fim(true);
    return;
  }
  // A request made while the login is open is dropped, and its fim never runs.
  if (Login()) return;  // already open
  // The device serial number comes from the connection. CriaLogin is passed as a factory, so the
  // flow decides when the screen is built.
  AbreLoginBrevantaFluxo(Conexao().InfoEquipamento().NrSerie, [this] { return CriaLogin(); }, std::move(fim));
}

TfrmLoginBrevanta* TNavegador::Login() const { return Aberta(FLogin); }

void TNavegador::AbreBrevanta() {
  AbreLoginBrevanta([this](bool logado) {
    // The reports page opens only after a successful login; a failed or cancelled login opens
    // nothing.
    if (logado) AbreTelaBrevanta()->MostraPagina(TfrmBrevanta::TPagina::Relatorios);
  });
}

TfrmBrevanta* TNavegador::AbreTelaBrevanta() {
  TfrmBrevanta* t = Brevanta();
  if (!t) FBrevanta = t = new TfrmBrevanta(*this);
  t->Mostra();
  return t;
}

TfrmBrevanta* TNavegador::Brevanta() const { return Aberta(FBrevanta); }

TfrmRelatorio* TNavegador::AbreRelatorio(std::unique_ptr<TClassBrevantaRelatorio> relatorio) {
  TfrmRelatorio* t = Relatorio();
  if (!t) FRelatorio = t = new TfrmRelatorio(*this);
  // A reused screen gets the new report, which is moved into it.
  t->DefineRelatorio(std::move(relatorio));
  t->Mostra();
  return t;
}

TfrmRelatorio* TNavegador::Relatorio() const { return Aberta(FRelatorio); }

TfrmBrevantaNovoRelatorio* TNavegador::AbreNovoRelatorio() {
  TfrmBrevantaNovoRelatorio* t = NovoRelatorio();
  if (!t) FNovoRelatorio = t = new TfrmBrevantaNovoRelatorio(*this);
  // SistemasLidos is read again on every open, so the list reflects the systems read up to that
  // point.
  t->Abre(SistemasLidos());
  t->Mostra();
  return t;
}

TfrmBrevantaNovoRelatorio* TNavegador::NovoRelatorio() const { return Aberta(FNovoRelatorio); }

void TNavegador::Logout() { FConta.Logout(); }

void TNavegador::CarregaLoginSalvo() {
  // An offline start (no internet, or the services did not answer) does not wait
  // for them again for a login nobody asked for.
  if (!Online()) return;
  FConta.LoginSalvo();
}

void TNavegador::LiberaConta() { FConta.Limpa(); }

bool TNavegador::EquipamentoForaListaBrevanta(quint32 nrSerie) const {
  const TListaBrevantaScanners* s = FConta.Scanners();
  // With no device list the answer is false; it is true only when a list exists and lacks this
  // serial number.
  return s != nullptr && !s->NrSerieNaLista(static_cast<int>(nrSerie));
}

}  // namespace tovra
