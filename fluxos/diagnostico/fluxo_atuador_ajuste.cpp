/*
 * Runs the actuator or adjustment test screen over the session. Open selects the test, takes the
 * device's test events, messages and link reading, and builds the buttons and parameter rows.
 * AoMostrar arms tmrInicia, which prepares the test on the device and starts reading. Taps go
 * through Comando, and parameter rows refresh in turns with reading. The end runs
 * acnFecharExecute, then the device report or tmrAguardaFim, then FechaForm, tmrLimpaPids,
 * tmrFechaForm and FEventClose; FechaAposFalha is the short path. The flags FFechado, FEncerrando
 * and FPedidoFim let each end run only once.
 */
#include "fluxos/diagnostico/fluxo_atuador_ajuste.h"

#include <algorithm>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/textos.h"
#include "diagnosis/diagvexlin.h"
#include "fluxos/base/mensagens_usuario.h"

namespace tovra {

namespace {
constexpr int kMargem = 6;
constexpr int kBlinks = 10;
}  // namespace

// Each entry is {left, row, width}. For w=500 and 3 buttons, util is 488 and w is not over 600, so
// l is 244: two buttons sit at 6 and 250 on row 0, and the third spans 488 on row 1. For w=800,
// each of the 3 buttons is 262 wide, at 6, 268 and 530. A single button at w=500 is 350 wide at
// 75. Any other count gets no positions.
std::vector<TPosicaoBotao> LayoutBotoes(int quantos, int w) {
  const int util = std::max(0, w - 2 * kMargem);
  switch (quantos) {
    case 1: {
      const int l = std::min(350, util);
      return {{(w - l) / 2, 0, l}};
    }
    case 2: {
      const int l = util / 2;
      return {{kMargem, 0, l}, {kMargem + l, 0, l}};
    }
    case 3:
      if (w > 600) {
        const int l = util / 3;
        return {{kMargem, 0, l}, {kMargem + l, 0, l}, {kMargem + 2 * l, 0, l}};
      } else {
        const int l = util / 2;
        return {{kMargem, 0, l}, {kMargem + l, 0, l}, {kMargem, 1, util}};
      }
    default: return {};
  }
}

TFluxoAtuadorAjuste::TFluxoAtuadorAjuste(TClassDiagVexlin& sessao, TCatalogo* catalogo)
    : FSessao(sessao), FCatalogo(catalogo) {
  // A handler that saw the screen closed under it (an event raised while it read
  // the link) leaves nothing armed when it returns.
  auto vigia = [this](std::function<void()> fn) {
    return [this, fn = std::move(fn)] {
      fn();
      if (FFechado) ParaTimers();
    };
  };
  tmrInicia.OnTimer = vigia([this] { tmrIniciaTimer(); });
  tmrParam.OnTimer = vigia([this] { Protege("tmrParamTimer", [this] { tmrParamTimer(); }); });
  // The timer checks the clock on every tick and hides the status only after FTempoEspera ms since
  // FInicioTimer.
  tmrFechaMsg.OnTimer = [this] {
    if (Tempo().Agora() - FInicioTimer < FTempoEspera) return;
    tmrFechaMsg.SetEnabled(false);
    TDialogos::StatusHide();
  };
  tmrBlink.OnTimer = [this] { tmrBlinkTimer(); };
  tmrErro.OnTimer = vigia([this] { Protege("tmrErroTimer", [this] { tmrErroTimer(); }); });
  tmrLimpaPids.OnTimer = vigia([this] { Protege("tmrLimpaPidsTimer", [this] { tmrLimpaPidsTimer(); }); });
  tmrFechaForm.OnTimer = vigia([this] { Protege("tmrFechaFormTimer", [this] { tmrFechaFormTimer(); }); });
  tmrAguardaFim.OnTimer = vigia([this] {
    tmrAguardaFim.SetEnabled(false);
    FechaForm();
  });
}

// Stops every timer and hands back the device events and subscriptions before the members go.
TFluxoAtuadorAjuste::~TFluxoAtuadorAjuste() {
  ParaTimers();
  DevolveEventos();
}

void TFluxoAtuadorAjuste::FormClose() {
  TDebug::Linha("Fechando form de atuador / ajuste");
  // Set before the timers stop, so a handler that is still running under vigia or Lido sees the
  // screen closed when it returns.
  FFechado = true;
  ParaTimers();
  DevolveEventos();
}

// Resetting the subscriptions drops them. AssumeEventos calls this first, so a second Open never
// holds two sets of handlers.
void TFluxoAtuadorAjuste::DevolveEventos() {
  FEventos.Devolve();
  FConversa.reset();
  FLeitura.reset();
}

// Null when the session holds no test of this kind.
TClassAtuadorAjuste* TFluxoAtuadorAjuste::Teste() const {
  return Ajuste() ? FSessao.AjusteEmUso() : FSessao.AtuadorEmUso();
}

void TFluxoAtuadorAjuste::Estado() {
  if (AoMudarEstado) AoMudarEstado();
}

void TFluxoAtuadorAjuste::Habilita(bool h) {
  FHabilitados = h;
  Estado();
}

void TFluxoAtuadorAjuste::ParaTimers() {
  for (TTimer* t : {&tmrInicia, &tmrParam, &tmrFechaMsg, &tmrBlink, &tmrErro, &tmrLimpaPids, &tmrFechaForm,
                    &tmrAguardaFim})
    t->SetEnabled(false);
  if (FLeitura) FLeitura->Liga(false);
}

void TFluxoAtuadorAjuste::LeFramesACada100() {
  if (!FLeitura) return;
  FLeitura->DefineIntervalo(100);
  FLeitura->Liga(true);
}

bool TFluxoAtuadorAjuste::Open(int id, TTipoTeste tipo) {
  try {
    FTipoTeste = tipo;
    FID = id;
    // The command buttons wait for the test to be prepared on the device: a tap
    // before that would start a test the preparation then configures again.
    FHabilitados = false;
    if (Ajuste())
      FSessao.SetAjuste(id);
    else
      FSessao.SetAtuador(id);
    AssumeEventos();
    Monta();
    return true;
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "AjusteErro");
    return false;
  }
}

// Everything is cleared before the null check, so with no test the screen shows no title, buttons
// or rows. Buttons come in the order On, Off, Add, each only if its command text is not empty. A
// parameter with a unit gets a title such as "Pressure (bar)".
void TFluxoAtuadorAjuste::Monta() {
  TClassAtuadorAjuste* t = Teste();
  FTitulo = t ? t->FTitulo : QString();
  FStatus.clear();
  FBotoes.clear();
  FLinhas.clear();
  if (!t) return;
  FTemComandoOff = !t->FComandoOff.isEmpty();
  if (!t->FComandoOn.isEmpty()) FBotoes << t->FComandoOn;
  if (FTemComandoOff) FBotoes << t->FComandoOff;
  if (!t->FComandoAdd.isEmpty()) FBotoes << t->FComandoAdd;
  for (const TClassParametro& p : t->FListaParam) {
    TLinhaParam l;
    l.id = p.FID;
    l.titulo = p.FTitulo;
    if (p.FUnidade && !p.FUnidade->Titulo().isEmpty()) l.titulo += " (" + p.FUnidade->Titulo() + ")";
    FLinhas.push_back(l);
  }
  Estado();
}

void TFluxoAtuadorAjuste::AssumeEventos() {
  ITestesVexlin& v = FSessao.Testes();
  DevolveEventos();
  FEventos.Assume(v, v.Event_AtuadorAjusteFinalizado, TNotifyEvent([this] { FechaForm(); }));
  // A status that closes itself after 1000 ms. The next handler uses the time the device gives.
  FEventos.Assume(v, v.Event_MostraStatusUsuario, TEvent_MostraStatusUsuario([this](int id) {
                    TDialogos::StatusHide();
                    StatusTemporizado(TextoMsgUsuario(FCatalogo, id), 1000);
                  }));
  FEventos.Assume(v, v.Event_MostraMsgTemporizada, TEvent_MostraMsgTemporizada([this](int id, int ms) {
                    TDialogos::StatusHide();
                    StatusTemporizado(TextoMsgUsuario(FCatalogo, id), ms);
                  }));
  // A signalling message turns the commands off and restarts the blink from zero. Disabling and
  // then enabling tmrBlink restarts its interval.
  FEventos.Assume(v, v.Event_MostraStatusSinalizacao, TEvent_MostraStatusUsuario([this](int id) {
                    TDialogos::StatusHide();
                    FStatus = TextoMsgUsuario(FCatalogo, id);
                    TDebug::Linha(QString::fromUtf8("******** Msg de sinalização: ") + FStatus);
                    FBlinks = 0;
                    FStatusVisivel = true;
                    Habilita(false);
                    tmrBlink.SetEnabled(false);
                    tmrBlink.SetEnabled(true);
                  }));
  FEventos.Assume(v, v.Event_EntradaDados, TEvent_MostraEntradaDados([this](int id, int n) {
                    TDialogos::StatusHide();
                    TClassAtuadorAjuste* t = Teste();
                    const int tipo = t ? t->FEntradaDados : 0;
                    // The answer is sent with the test's FEntradaDados type. A result other than
                    // Ok sends nothing, and a failed send shows a failure and then closes.
                    TDialogos::InputDados(
                        "EntradaDados", TextoMsgUsuario(FCatalogo, id) + " (" + QString::number(n) + " chr)",
                        [this, tipo](int resultado, const QString& texto) {
                          if (resultado != kResultadoOk) return;
                          if (!Protege("EntradaDadosAjusteErro",
                                       [&] { FSessao.Testes().RespondeEntradaDados(texto, tipo); }))
                            TDialogos::MensagemShow("Falha", "FalhaAcionarTeste", [this](int) { FechaAposFalha(); });
                        },
                        n, tipo);
                  }));
  FEventos.Assume(v, v.Event_AtuadorAjusteInvalido, TNotifyEvent([this] { tmrErro.SetEnabled(true); }));
  TConversaDispositivo::TOuvinte o;
  OuveMensagensDispositivo(o, FSessao.Conversa(), FCatalogo, "RespostaMsgUsuarioAjusteErro");
  o.KeepAliveParado = [] { TDebug::Linha("TfrmAtuadorAjuste.OnStopKeepAlive"); };
  o.KeepAliveRetomado = [] { TDebug::Linha("TfrmAtuadorAjuste.OnStartKeepAlive"); };
  FConversa = FSessao.Conversa().Assina(std::move(o));
  // The link is read while the test runs, not while the user answers a message.
  TLeituraLigacao::TOuvinte l;
  // Reading pauses while a message or an input is open, so a device reply does not move the test
  // under the user.
  l.Aguarda = [] { return TDialogos::MensagemVisivel() || TDialogos::EntradaAberta(); };
  l.Lido = [this] {
    AposLeitura();
    if (FFechado) ParaTimers();
  };
  l.LigacaoPerdida = [this](const QString& erro) {
    TDebug::Linha("tmrLerFrames Erro: " + erro);
    PerdaComunicacao();
  };
  FLeitura = FSessao.Leitura().Assina(std::move(l));
}

// Disabling and then enabling restarts the timer, so a new message gets its full time even if an
// older one was still counting.
void TFluxoAtuadorAjuste::StatusTemporizado(const QString& texto, int ms) {
  TDialogos::StatusShow(texto);
  FTempoEspera = ms;
  FInicioTimer = Tempo().Agora();
  tmrFechaMsg.SetEnabled(false);
  tmrFechaMsg.SetEnabled(true);
}

void TFluxoAtuadorAjuste::AoMostrar() { tmrInicia.SetEnabled(true); }

void TFluxoAtuadorAjuste::tmrIniciaTimer() {
  tmrInicia.SetEnabled(false);
  TDialogos::StatusShow("Aguarde");
  try {
    // On success, a test with parameters is read every 25 ms and any other test every 100 ms, and
    // the commands are turned on. A refusal or an exception goes through tmrErro. The status is
    // hidden on both paths.
    const bool ok = Ajuste() ? FSessao.ComandosIniciaAjuste() : FSessao.ComandosIniciaAtuador();
    if (ok) {
      FPreparado = true;
      TClassAtuadorAjuste* t = Teste();
      FLeitura->DefineIntervalo(t && t->TemParam() ? 25 : 100);
      FLeitura->Liga(true);
      Habilita(true);
    } else {
      tmrErro.SetEnabled(true);
    }
  } catch (const std::exception& e) {
    TDebug::Linha("tmrIniciaTimer - Exception: " + QString::fromUtf8(e.what()));
    TDebug::SalvaDump("TimerAjusteErro");
    tmrErro.SetEnabled(true);
  }
  TDialogos::StatusHide();
}

void TFluxoAtuadorAjuste::tmrErroTimer() {
  // Stopping every timer first, tmrErro included, makes the failure message appear once.
  ParaTimers();
  TDialogos::MensagemShow("Falha", "FalhaAoIniciarTeste", [this](int) { FechaAposFalha(); });
}

// The first tap on a test that has not started only starts it, whatever the button. After that, 1
// raises the value, 3 steps, and 2 lowers it, or steps when the test has no Off command. The
// commands stay off while the command is sent. An exception shows a failure and closes the screen.
void TFluxoAtuadorAjuste::Comando(int botao) {
  TClassAtuadorAjuste* t = Teste();
  if (!t) return;
  const bool ok = Protege("ComandoAjusteErro", [&] {
    if (!t->FIniciado) {
      if (Ajuste())
        FSessao.IniciaAjuste();
      else
        FSessao.IniciaAtuador();
      Estado();
      return;
    }
    Habilita(false);
    ITestesVexlin& v = FSessao.Testes();
    const int id = t->FID;
    const bool passo = botao == 3 || (botao == 2 && !FTemComandoOff);
    if (botao == 1)
      Ajuste() ? v.IncAjuste(id) : v.IncAtuador(id);
    else if (passo)
      Ajuste() ? v.PassoAjuste(id) : v.PassoAtuador(id);
    else
      Ajuste() ? v.DecAjuste(id) : v.DecAtuador(id);
    Habilita(true);
  });
  if (!ok) TDialogos::MensagemShow("Falha", "FalhaAcionarTeste", [this](int) { FechaAposFalha(); });
}

void TFluxoAtuadorAjuste::acnComandoOnExecute() { Comando(1); }
void TFluxoAtuadorAjuste::acnComandoOffExecute() { Comando(2); }
void TFluxoAtuadorAjuste::acnComandoAddExecute() { Comando(3); }

// The checks run in order: ending, not yet prepared, not started, then running. AguardaDispositivo
// covers the time the commands are off, such as during a blink or while a command is sent.
TEstadoTeste TFluxoAtuadorAjuste::EstadoTeste() const {
  if (FEncerrando || FPedidoFim || FFechado) return TEstadoTeste::Encerrando;
  if (!FPreparado) return TEstadoTeste::Preparando;
  const TClassAtuadorAjuste* t = Teste();
  if (!t || !t->FIniciado) return TEstadoTeste::Pronto;
  return FHabilitados ? TEstadoTeste::EmAndamento : TEstadoTeste::AguardaDispositivo;
}

QString TFluxoAtuadorAjuste::TextoEstado() const {
  const bool ajuste = Ajuste();
  switch (EstadoTeste()) {
    case TEstadoTeste::Preparando:
      return Tx(ajuste ? "Preparando o ajuste no dispositivo…" : "Preparando o teste no dispositivo…");
    case TEstadoTeste::Pronto:
      // The ready text names the first button, which is On when the test has one.
      if (FBotoes.isEmpty()) return Tx(ajuste ? "Ajuste pronto." : "Teste pronto.");
      return Tx(ajuste ? "Ajuste pronto. Toque em “%1” para começar."
                                      : "Teste pronto. Toque em “%1” para começar.")
          .arg(FBotoes.first());
    case TEstadoTeste::EmAndamento:
      return Tx(ajuste ? "Ajuste em andamento." : "Teste em andamento.");
    case TEstadoTeste::AguardaDispositivo:
      return Tx(ajuste ? "Ajuste em andamento. Aguarde o dispositivo."
                                      : "Teste em andamento. Aguarde o dispositivo.");
    case TEstadoTeste::Encerrando:
      return Tx(ajuste ? "Encerrando o ajuste…" : "Encerrando o teste…");
  }
  return {};
}

void TFluxoAtuadorAjuste::acnFecharExecute() {
  // A second tap while the device ends the test sends nothing more.
  if (FPedidoFim || FEncerrando || FFechado) return;
  const ITestesVexlin& v = FSessao.Testes();
  if (!v.EmAtuador() && !v.EmAjuste()) {
    // The device holds no test (it refused it or ended it): nothing to end on it.
    FechaAposFalha();
    return;
  }
  // Reading continues every 100 ms so the device's end report can arrive.
  ParaTimers();
  LeFramesACada100();
  FPedidoFim = true;
  Estado();
  const bool ok = Protege("FecharAjusteErro", [&] {
    if (Ajuste())
      FSessao.FinalizaAjuste();
    else
      FSessao.FinalizaAtuador();
  });
  if (!ok) {
    FechaAposFalha();
    return;
  }
  // The device reports the end of the test it was asked to end: that report is
  // this screen's to take (FechaForm), or it would reach the next test's screen
  // and close it. A device that says nothing more is not waited for long.
  tmrAguardaFim.SetEnabled(true);
}

// Closes at once, without ending continuous reading or telling the session that the test ended.
// The FEncerrando guard keeps a second failure from closing twice.
void TFluxoAtuadorAjuste::FechaAposFalha() {
  if (FEncerrando) return;
  FEncerrando = true;
  Estado();
  ParaTimers();
  LeFramesACada100();
  TDialogos::HideMensagens();
  if (FEventClose) FEventClose();
}

// Reached from the device's end report or from the tmrAguardaFim timeout. Continuous reading is
// ended on the next tmrLimpaPids tick, before the screen closes.
void TFluxoAtuadorAjuste::FechaForm() {
  if (FEncerrando) return;
  FEncerrando = true;
  Estado();
  ParaTimers();
  TDialogos::HideMensagens();
  tmrLimpaPids.SetEnabled(true);
}

void TFluxoAtuadorAjuste::tmrLimpaPidsTimer() {
  tmrLimpaPids.SetEnabled(false);
  if (FSessao.ValoresAoVivo().EmContinuo()) FSessao.FinalizaContinuo();
  tmrFechaForm.SetEnabled(true);
}

// While continuous reading is still active, tmrFechaForm stays armed and checks again on its next
// tick. Only after that is the session told that the test ended and the screen closed.
void TFluxoAtuadorAjuste::tmrFechaFormTimer() {
  if (FLeitura) FLeitura->Liga(false);
  tmrParam.SetEnabled(false);
  if (FSessao.ValoresAoVivo().EmContinuo()) {
    LeFramesACada100();  // tmrFechaForm looks again
    return;
  }
  tmrFechaForm.SetEnabled(false);
  FSessao.AtuadorAjusteFinalizado();
  if (FEventClose) FEventClose();
}

void TFluxoAtuadorAjuste::PerdaComunicacao() {
  ParaTimers();
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

// After each read of the link: the rows of a test that watches parameters are
// refreshed 100 ms later (no read meanwhile); an ending test is read every 100 ms.
void TFluxoAtuadorAjuste::AposLeitura() {
  if (FFechado) return;
  if (FEncerrando) {
    LeFramesACada100();
    return;
  }
  TClassAtuadorAjuste* t = Teste();
  if (t && t->TemParam()) {
    FLeitura->Liga(false);
    tmrParam.SetEnabled(true);
  }
}

// Only rows whose value is not empty and has changed since the last refresh are reformatted and
// reported. A value that cannot be formatted shows "?". Reading resumes afterwards, so reading and
// refreshing take turns.
void TFluxoAtuadorAjuste::tmrParamTimer() {
  tmrParam.SetEnabled(false);
  TClassAtuadorAjuste* t = Teste();
  if (t) {
    for (size_t i = 0; i < FLinhas.size(); ++i) {
      TLinhaParam& l = FLinhas[i];
      TClassParametro* p = t->GetParamByID(l.id);
      if (!p) continue;
      const QString valor = p->Value();
      if (valor.isEmpty() || valor == l.ultimo) continue;
      try {
        l.detalhe = TextoValorParametro(valor, p->Formato(), p->FormatoStr());
      } catch (const std::exception&) {
        l.detalhe = "?";
      }
      l.ultimo = valor;
      ++FRedesenhos;
      if (AoMudarLinha) AoMudarLinha(int(i));
    }
  }
  if (FLeitura) FLeitura->Liga(true);
}

void TFluxoAtuadorAjuste::tmrBlinkTimer() {
  // Ten toggles, every 200 ms, starting and ending visible.
  ++FBlinks;
  FStatusVisivel = !FStatusVisivel;
  // On the tenth tick the status is left visible and the commands are turned back on; Habilita
  // then reports the change. Earlier ticks only report the toggle.
  if (FBlinks >= kBlinks) {
    tmrBlink.SetEnabled(false);
    FStatusVisivel = true;
    Habilita(true);
    return;
  }
  Estado();
}

}  // namespace tovra
