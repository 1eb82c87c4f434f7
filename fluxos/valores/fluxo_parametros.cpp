/*
 * Runs the live-values screen as a chain of timers and session callbacks. AoMostrar arms
 * tmrInicia, which builds the grid once and asks the session to stream the ids of the page in
 * front. Each link read lands in AposLeitura, which checks the silence, pauses the read and
 * schedules tmrAtualizaObj. That timer refreshes the grid, may append a CSV row and re-arms the
 * read. Ending the stream goes EncerraContinuo, tmrEncerraContinuoTimer, then
 * tmrFinalizaContinuoTimer, which polls until the stream has stopped and then opens the graph or
 * closes. FFechado, set by FormClose, is checked by Liga and Vigia so nothing is armed after the
 * close.
 */
#include "fluxos/valores/fluxo_parametros.h"

#include <cmath>
#include <stdexcept>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/dominio_hexa.h"
#include "diagnosis/parametros.h"
#include "diagnosis/objparametros.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/base/mensagens_usuario.h"

namespace tovra {

TFluxoParametros::TFluxoParametros(TClassDiagVexlin& sessao, TCatalogo* catalogo)
    : FSessao(sessao), FCatalogo(catalogo) {
  // Each handler is wrapped by Vigia, so a close raised while it runs still leaves every timer
  // off; Protege gets the handler's name for its report.
  tmrInicia.OnTimer = Vigia([this] { Protege("tmrIniciaTimer", [this] { tmrIniciaTimer(); }); });
  tmrAtualizaObj.OnTimer = Vigia([this] { Protege("tmrAtualizaObjTimer", [this] { tmrAtualizaObjTimer(); }); });
  // tmrEncerraContinuoTimer catches std::exception itself, so only Vigia wraps it.
  tmrEncerraContinuo.OnTimer = Vigia([this] { tmrEncerraContinuoTimer(); });
  tmrFinalizaContinuo.OnTimer =
      Vigia([this] { Protege("tmrFinalizaContinuoTimer", [this] { tmrFinalizaContinuoTimer(); }); });
  tmrTimeout.OnTimer = Vigia([this] { Protege("tmrTimeoutTimer", [this] { tmrTimeoutTimer(); }); });
}

// FormClose can run twice: the second call finds the subscriptions, grid, graph and file already
// gone.
TFluxoParametros::~TFluxoParametros() { FormClose(); }

// A handler that saw the screen closed under it (an event raised while the link was
// read) leaves nothing armed when it returns.
std::function<void()> TFluxoParametros::Vigia(std::function<void()> fn) {
  // FFechado is checked after fn, so anything fn armed before it closed the screen, the link read
  // included, is switched off again.
  return [this, fn = std::move(fn)] {
    fn();
    if (FFechado) ParaTimers();
  };
}

void TFluxoParametros::ParaTimers() {
  tmrInicia.SetEnabled(false);
  tmrAtualizaObj.SetEnabled(false);
  tmrEncerraContinuo.SetEnabled(false);
  tmrFinalizaContinuo.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  // The subscription is already null after FormClose, hence the check.
  if (FLeitura) FLeitura->Liga(false);
}

void TFluxoParametros::FormClose() {
  // Set first: from here on Liga refuses every timer, and Vigia stops whatever a running handler
  // armed.
  FFechado = true;
  ParaTimers();
  if (FGrafico) {
    TDebug::Linha("TfrmParamVersao2.FormClose - frmParamGrafico");
    // This may run inside the graph's own handler (the link read by the graph
    // raised the event that closes this screen): the graph goes after it returns.
    LiberaGrafico();
  }
  // Once these are reset, Lendo and StopKeepAlive report false.
  FConversa.reset();
  FLeitura.reset();
  FCsv.Fecha();
  FGrid.reset();
}

bool TFluxoParametros::VisualVisivel() const {
  // Both lists need a selection, since acnComVisualExecute and acnSemVisualExecute each switch
  // only to a non-empty list.
  return FSessao.ParametrosCVG().TemParamSelecionado() && FSessao.ParametrosSVG().TemParamSelecionado();
}

// Until tmrInicia has built the grid, these report false or zero, so the screen can ask at any
// time.
bool TFluxoParametros::VisualGraph() const { return FGrid && FGrid->VisualGraph(); }
int TFluxoParametros::Pagina() const { return FGrid ? FGrid->TabIndex() : 0; }
int TFluxoParametros::QtdPaginas() const { return FGrid ? FGrid->TabCount() : 0; }
int TFluxoParametros::QtdSelecionados() const { return FGrid ? FGrid->QtdParamSelecionado() : 0; }
int TFluxoParametros::QtdCartoes() const { return FGrid ? int(FGrid->ListaObjParam().size()) : 0; }

TLeituraCartao TFluxoParametros::Cartao(int i) const {
  TLeituraCartao r;
  // No grid or an index out of range gives the default card: empty name, not numeric, NaN limits.
  if (!FGrid || i < 0 || i >= QtdCartoes()) return r;
  const TClassParametro& p = FGrid->ListaObjParam()[size_t(i)]->Param();
  r.nome = p.FTitulo;
  if (p.FUnidade) r.unidade = p.FUnidade->Titulo();
  r.numerico = p.ParamNumerico();
  if (!r.numerico) return r;
  // The value bytes are read as a little-endian float; an empty value, a decoding exception or a
  // NaN leaves temValor false and valor 0.
  if (!p.Value().isEmpty()) {
    try {
      const float f = dominio::SingleLE(p.Value());
      if (!std::isnan(f)) {
        r.valor = f;
        r.temValor = true;
      }
    } catch (const std::exception&) {
    }
  }
  // The lowest/highest start out of reach until a value widens them.
  if (p.MenorValor() <= p.MaiorValor()) {
    r.menorVisto = p.MenorValor();
    r.maiorVisto = p.MaiorValor();
  }
  // A graph parameter's limits come from the catalogue; equal limits say nothing.
  if (auto* vg = dynamic_cast<const TClassParametroVG*>(&p); vg && vg->FLimiteSuperior > vg->FLimiteInferior) {
    r.minimo = vg->FLimiteInferior;
    r.maximo = vg->FLimiteSuperior;
  }
  return r;
}

void TFluxoParametros::Habilita(bool h) {
  FHabilitados = h;
  // The screen is told on every call, even when the state is unchanged.
  if (AoMudarBotoes) AoMudarBotoes();
}

// Restarting goes through Liga, so after FormClose the timer stays off whatever ms is.
void TFluxoParametros::Agenda(TTimer& t, int ms) {
  t.SetEnabled(false);
  t.SetInterval(ms);
  Liga(t);
}

void TFluxoParametros::Liga(TTimer& t) {
  // The only place this class switches a timer on; after the close it does nothing.
  if (!FFechado) t.SetEnabled(true);
}

void TFluxoParametros::AssumeEventos() {
  TConversaDispositivo::TOuvinte o;
  // The device confirmed the stream: the page-switch pause ends, the first read is asked 1 ms
  // later and the buttons come back.
  o.EmContinuo = [this] {
    FPausaContinuo = false;
    if (FLeitura && !FFechado) FLeitura->Agenda(1);
    Habilita(true);
  };
  OuveMensagensDispositivo(o, FSessao.Conversa(), FCatalogo, "RespostaMsgUsuarioParamErro");
  o.KeepAliveParado = [] { TDebug::Linha("TfrmParamVersao2.OnStopKeepAlive"); };
  o.KeepAliveRetomado = [] { TDebug::Linha("TfrmParamVersao2.OnStartKeepAlive"); };
  FConversa = FSessao.Conversa().Assina(std::move(o));
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = kIntervaloLeituraMs;
  // The session reads every kIntervaloLeituraMs (25 ms); Lido is wrapped like the timer handlers,
  // so a close raised by the read disarms everything.
  l.Lido = Vigia([this] { Protege("tmrContinuoTimer", [this] { AposLeitura(); }); });
  l.LigacaoPerdida = [this](const QString& erro) {
    TDebug::Linha("tmrContinuoTimer: " + erro);
    PerdaComunicacao();
  };
  FLeitura = FSessao.Leitura().Assina(std::move(l));
}

bool TFluxoParametros::IniciarParam() {
  try {
    // Flags and timers are cleared and the old subscriptions destroyed before AssumeEventos makes
    // new ones, so a repeated call never leaves two.
    FIniciarGrafico = FFinalizarContinuo = FPausaContinuo = false;
    tmrAtualizaObj.SetEnabled(false);
    tmrEncerraContinuo.SetEnabled(false);
    tmrFinalizaContinuo.SetEnabled(false);
    tmrTimeout.SetEnabled(false);
    Habilita(false);
    FConversa.reset();
    FLeitura.reset();
    AssumeEventos();
    return true;
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "IniciarParamErro");
    return false;
  }
}

void TFluxoParametros::AoMostrar() {
  TDialogos::StatusShow("Aguarde");
  Liga(tmrInicia);
}

void TFluxoParametros::tmrIniciaTimer() {
  // One-shot: it is only armed again by AoMostrar.
  tmrInicia.SetEnabled(false);
  try {
    if (!FGrid) {
      TAreaPagina a;
      if (AreaPagina) a = AreaPagina();
      // With no handler or no container, this is caught below, which only hides the status.
      if (!a.container) throw std::runtime_error("sem área de página");
      FLarguraTab = a.largura;
      FAlturaTab = a.altura;
      FGrid = std::make_unique<TClassGridParametros>(FSessao, *a.container, FAlturaTab, FLarguraTab, StatusParametro);
      FGrid->EventShowMessage = [](const QString& texto) { TDialogos::MensagemShow("Atencao", texto); };
      FGrid->EventExcessoParam = [this] { PerguntaLimite(); };
      if (AoMudarPagina) AoMudarPagina();
    }
    // With no tab there is nothing to stream, so the reading never starts.
    if (FGrid->TabCount() > 0) {
      FGrid->LimpaSelecaoGrafico();
      FSessao.SetGraficoUnchecked();
      IniciaLeitura();
    } else {
      TDialogos::StatusHide();
      TDialogos::MensagemShow("Falha", "NenhumParamSelecionado");
    }
  } catch (const std::exception& e) {
    TDebug::Linha("Falha ao iniciar Continuo: " + QString::fromUtf8(e.what()));
    TDialogos::StatusHide();
  }
}

void TFluxoParametros::IniciaLeitura() {
  TDialogos::StatusShow("Aguarde");
  // No grid gives an empty id list.
  std::vector<int> ids = FGrid ? FGrid->IdsDaPagina() : std::vector<int>{};
  if (FSessao.IniciarContinuoVisible(ids)) {
    // tmrTimeout watches the silence for as long as the stream runs.
    Liga(tmrTimeout);
  } else {
    TDebug::Linha("Falha ao iniciar continuo");
    TDialogos::StatusHide();
    // A refused start closes the screen.
    if (FEventClose) FEventClose();
    return;
  }
  TDialogos::StatusHide();
}

void TFluxoParametros::PerdaComunicacao() {
  // tmrEncerraContinuo and tmrFinalizaContinuo are left as they are; the screen handles the loss.
  if (FLeitura) FLeitura->Liga(false);
  tmrAtualizaObj.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  TDebug::Linha("Erro FazerLeitura - TfrmParamValues");
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

// After each read of the link: the silence is judged (the frames that were waiting
// on the link, the device's answer to it, are in), then the grid shows the values
// a moment later; the next read comes after that.
void TFluxoParametros::AposLeitura() {
  if (FFechado) return;
  // The session judges the silence against kSilencioMaximoS (5 s), with the keep-alive pause
  // state.
  if (FSessao.Leitura().EmSilencio(kSilencioMaximoS, StopKeepAlive())) {
    TDebug::Linha(QString::fromUtf8("tmrContinuoTimer - mto tempo sem resposta - finalizando diagnóstico"));
    PerdaComunicacao();
    return;
  }
  // The read stays off until the refresh has run, so reads and refreshes alternate;
  // tmrAtualizaObjTimer switches it back on.
  FLeitura->Liga(false);
  Agenda(tmrAtualizaObj, 1);
}

void TFluxoParametros::tmrAtualizaObjTimer() {
  tmrAtualizaObj.SetEnabled(false);
  // During a page switch the grid is not touched; the check repeats every 25 ms until EmContinuo
  // clears the pause.
  if (FPausaContinuo) {
    Agenda(tmrAtualizaObj, kIntervaloLeituraMs);
    return;
  }
  // Returning without re-arming the read breaks the read/refresh cycle.
  if (!FSessao.ValoresAoVivo().EmContinuo()) return;  // the stream ended: so does the reading
  // A row is written only when AtualizaValores reports a change; it holds every card's text in the
  // grid's order.
  if (FGrid && FGrid->AtualizaValores() && FCsv.Gravando()) {
    QStringList valores;
    for (const auto& o : FGrid->ListaObjParam()) valores << o->TextoValor();
    FCsv.Linha(Tempo().Agora(), valores);
  }
  if (AoAtualizarValores) AoAtualizarValores();
  // The next read, 25 ms after this refresh.
  if (FLeitura && !FFechado) FLeitura->Agenda(kIntervaloLeituraMs);
}

// The graph or the way back was asked: the reading stops and the stream ends.
void TFluxoParametros::EncerraContinuo() {
  if (FLeitura) FLeitura->Liga(false);
  tmrAtualizaObj.SetEnabled(false);
  Agenda(tmrEncerraContinuo, 1);
}

void TFluxoParametros::tmrEncerraContinuoTimer() {
  tmrEncerraContinuo.SetEnabled(false);
  try {
    TDialogos::StatusShow("Aguarde");
    // Runs before the FFechado check, since ending the stream can raise the event that closes the
    // screen.
    FSessao.FinalizaContinuo();
    if (FFechado) return;
    // Only the way back clears the graph selection; the graph path keeps it to plot.
    if (FFinalizarContinuo) {
      FSessao.SetGraficoUnchecked();
      if (FGrid) FGrid->LimpaSelecaoGrafico();
    }
    // tmrFinalizaContinuo then polls every 500 ms for the stream's end.
    Liga(tmrFinalizaContinuo);
  } catch (const std::exception& e) {
    TDebug::Linha("tmrContinuoTimer: " + QString::fromUtf8(e.what()));
    // A failed end counts as a lost link.
    PerdaComunicacao();
  }
}

// Runs every second for as long as it is enabled. Over 5 s of silence, a keep-alive pause restarts
// the count; otherwise "Aguarde" is shown unless a message is up. Under 5 s it hides a visible
// "Aguarde".
void TFluxoParametros::tmrTimeoutTimer() {
  TLeituraLigacao& leitura = FSessao.Leitura();
  if (leitura.SegundosEmSilencio() > kSilencioMaximoS) {
    if (StopKeepAlive()) {
      leitura.RenovaSilencio();
    } else if (!TDialogos::MensagemVisivel()) {
      TDebug::Linha("Continuo - tmrTimeout - Show Aguarde");
      TDialogos::StatusShow("Aguarde");
    }
  } else if (TDialogos::StatusVisivel()) {
    TDebug::Linha("Continuo - tmrTimeout - Hide Aguarde");
    TDialogos::StatusHide();
  }
}

void TFluxoParametros::PerguntaLimite() {
  // The question is answered later; only OK clears the graph selection in the session and the
  // grid.
  TDialogos::PerguntaShow("Atencao", "LimiteGrafSelecionado", [this](int r) {
    if (r != kResultadoOk) return;
    FSessao.SetGraficoUnchecked();
    if (FGrid) FGrid->LimpaSelecaoGrafico();
  });
}

void TFluxoParametros::acnIniciaGraficoExecute() {
  // From 1 to 4 selected graph parameters the graph starts; 0 gets a message, 5 or more the limit
  // question.
  const int n = FSessao.GetQtdParamGrafSelecionados();
  if (n == 0) {
    TDialogos::MensagemShow("Atencao", "NenhumParamSelecionadoGraf");
  } else if (n < 5) {
    Habilita(false);
    tmrTimeout.SetEnabled(false);
    FIniciarGrafico = true;
    // FIniciarGrafico is what tmrFinalizaContinuoTimer acts on once the stream is over.
    if (Lendo()) EncerraContinuo();
  } else {
    PerguntaLimite();
  }
}

void TFluxoParametros::acnFinalizarContinuoExecute() {
  Habilita(false);
  // tmrFinalizaContinuoTimer reads this flag to close the screen after the stream ends.
  FFinalizarContinuo = true;
  // Also when the stream never started: the way back goes through its end.
  if (!tmrFinalizaContinuo.Enabled()) EncerraContinuo();
}

bool TFluxoParametros::IniciaGravacao(const QString& arquivo, QString* erro) {
  // Without a grid it fails without setting erro.
  if (!FGrid) return false;
  QStringList colunas, valores;
  for (const auto& o : FGrid->ListaObjParam()) {
    colunas << o->Titulo();
    valores << o->TextoValor();
  }
  if (!FCsv.Inicia(arquivo, colunas, Tempo().Agora(), erro)) return false;
  // The current values form the first row, at time 0.000.
  FCsv.Linha(Tempo().Agora(), valores);
  return true;
}

void TFluxoParametros::TrocaPagina(const std::function<void()>& move) {
  if (!FGrid) return;
  // The order matters: the recording ends because the columns change, and the pause keeps a
  // pending refresh from touching the grid. The stream then ends, the page moves and the stream
  // restarts for the new page's ids.
  FCsv.Fecha();
  FPausaContinuo = true;
  Habilita(false);
  TDialogos::StatusShow("Aguarde");
  FSessao.FinalizaContinuo();
  move();
  if (AoMudarPagina) AoMudarPagina();
  IniciaLeitura();
  TDialogos::StatusHide();
}

void TFluxoParametros::acnNextParamExecute() {
  // Only with more than one page.
  if (PaginasVisivel()) TrocaPagina([this] { FGrid->Next(); });
}
void TFluxoParametros::acnPriorParamExecute() {
  if (PaginasVisivel()) TrocaPagina([this] { FGrid->Prior(); });
}
void TFluxoParametros::acnComVisualExecute() {
  if (FSessao.ParametrosCVG().TemParamSelecionado()) TrocaPagina([this] { FGrid->SetVisualGraph(true); });
}
void TFluxoParametros::acnSemVisualExecute() {
  if (FSessao.ParametrosSVG().TemParamSelecionado()) TrocaPagina([this] { FGrid->SetVisualGraph(false); });
}

void TFluxoParametros::tmrFinalizaContinuoTimer() {
  // It keeps polling while the session still streams, and while the link has been silent for 1 s
  // or less; so it finishes only once the link has gone quiet.
  if (FSessao.ValoresAoVivo().EmContinuo()) return;
  if (FSessao.Leitura().SegundosEmSilencio() <= 1) {
    TDialogos::StatusShow("Aguarde");
    return;
  }
  tmrFinalizaContinuo.SetEnabled(false);
  TDialogos::StatusHide();
  if (FIniciarGrafico) {
    FIniciarGrafico = false;
    // Any earlier graph is freed before the new one is built and wired.
    LiberaGrafico();
    FGrafico = std::make_unique<TFluxoGrafico>(FSessao, FCatalogo);
    FGrafico->FEvent_FimGrafico = [this] { FimGrafico(); };
    FGrafico->FEventPerdaComunicacao = [this] { PerdaComunicacaoGrafico(); };
    if (AoAbrirGrafico) AoAbrirGrafico(*FGrafico);
    if (AoAbrirFonteGrafico) AoAbrirFonteGrafico(*FGrafico);
    FGrafico->IniciarGraf();
  } else if (FFinalizarContinuo) {
    // The way back closes the screen only after the stream has ended.
    if (FEventClose) FEventClose();
  }
}

// The graph asked to be freed from inside its own handler: it is freed once that
// handler has returned.
void TFluxoParametros::LiberaGrafico() {
  if (!FGrafico) return;
  // The handlers are cleared so the closing graph cannot call back here; deleteLater deletes it
  // once control returns to Qt's event loop.
  if (AoFecharGrafico) AoFecharGrafico();
  FGrafico->FormClose();
  FGrafico->FEvent_FimGrafico = nullptr;
  FGrafico->FEventPerdaComunicacao = nullptr;
  FGrafico.release()->deleteLater();
}

void TFluxoParametros::FimGrafico() {
  // The stream restarts for the page in front.
  LiberaGrafico();  // its events come back to this screen
  TDialogos::StatusShow("Aguarde");
  IniciaLeitura();
}

void TFluxoParametros::PerdaComunicacaoGrafico() {
  // Everything is stopped before the loss is reported to the screen.
  TDialogos::StatusShow("Aguarde");
  LiberaGrafico();
  tmrAtualizaObj.SetEnabled(false);
  tmrEncerraContinuo.SetEnabled(false);
  tmrFinalizaContinuo.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  if (FLeitura) FLeitura->Liga(false);
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

}  // namespace tovra
