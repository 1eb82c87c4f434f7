/*
 * Runs one diagnosis on the device, from preparation to its end. Preparation is a chain of
 * one-shot timers and device events: AoMostrar → TmrIniciaDownload → RegistroSistema (or Carga at
 * once for system 700) → end-of-log event → Carga → FTmrModelo → ProgramaModelo → year input or
 * ProximaPergunta → IniciaComunicacao → TmrTimeoutComunicOK, which polls until OnProtocoloAtivo
 * arrives; then TmrGetUCE starts supervision. Supervision is a link-read subscription whose
 * Supervisiona callback judges the control unit's silence. Every timer and device-event handler
 * goes through a guard that checks the weak FVivo pointer and runs inside Protege. FEncerrado is
 * shared by all paths, and every ending goes through Encerra.
 */
#include "fluxos/diagnostico/fluxo_diagnostico.h"

#include <algorithm>

#include "catalogue/controller.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/hexa.h"
#include "device/portas.h"
#include "diagnosis/carga_catalogo.h"
#include "diagnosis/diagvexlin.h"

namespace tovra {

// Only the views whose flag is set get a button, always in the order Zintra, Falhas, Parametros,
// Atuadores, Ajustes. Each button gets an equal integer share of the row, placed left to right.
// Example: three views in a 1000-wide row get width 333 at X 0, 333 and 666, and the remaining
// pixel stays unused.
std::vector<TBotaoVisao> BotoesVisao(bool zintra, bool falhas, bool parametros, bool atuadores, bool ajustes,
                                     int larguraLinha) {
  std::vector<TBotaoVisao> r;
  const std::pair<bool, TVisaoDiagnostico> ordem[] = {{zintra, TVisaoDiagnostico::Zintra},
                                                      {falhas, TVisaoDiagnostico::Falhas},
                                                      {parametros, TVisaoDiagnostico::Parametros},
                                                      {atuadores, TVisaoDiagnostico::Atuadores},
                                                      {ajustes, TVisaoDiagnostico::Ajustes}};
  for (const auto& [presente, v] : ordem)
    if (presente) r.push_back({v, 0, 0});
  // No view present: returning here avoids dividing by zero.
  if (r.empty()) return r;
  // A negative row width counts as 0, so every button then gets X 0 and width 0.
  const int largura = std::max(0, larguraLinha) / int(r.size());
  for (size_t i = 0; i < r.size(); ++i) {
    r[i].X = int(i) * largura;
    r[i].Largura = largura;
  }
  return r;
}

// The system id is zero-padded to at least five digits, e.g. 700 gives "Cancela_00700"; longer ids
// keep all their digits.
QString RotuloCancela(qint64 sistemaId) { return QString("Cancela_%1").arg(sistemaId, 5, 10, QChar('0')); }

namespace {
// "DD/MM/YY HH:NN" of the moment the diagnosis begins, in local time.
QString DataHoraRegistro() { return Tempo().AgoraUtc().toLocalTime().toString("dd/MM/yy hh:mm"); }
}  // namespace

TFluxoDiagnostico::TFluxoDiagnostico(TContextoDiagnostico& contexto, TDiagnosticoHooks hooks)
    : FContexto(contexto),
      FSessao(contexto.Sessao()),
      FVidaSessao(FSessao.Vida()),
      FCatalogo(contexto.Catalogo()),
      FSistema(contexto.Sistema()),
      FEstado(contexto.Estado()),
      FHooks(std::move(hooks)) {
  // Wraps a handler so it does nothing once the destructor has reset FVivo, and otherwise runs
  // inside Protege under the given label. The weak pointer is copied into each wrapper, so the
  // check does not depend on this object still being alive.
  auto guarda = [this](const char* rotulo, std::function<void()> fn) {
    std::weak_ptr<bool> vivo = FVivo;
    return [vivo, rotulo, fn = std::move(fn)] {
      if (vivo.expired()) return;
      Protege(QString::fromUtf8(rotulo), fn);
    };
  };
  FTmrIniciaDownload.OnTimer = guarda("tmrIniciaDownloadTimer", [this] { TmrIniciaDownload(); });
  FTmrTimeoutComunicOK.OnTimer = guarda("tmrTimeoutComunicOKTimer", [this] { TmrTimeoutComunicOK(); });
  FTmrGetUCE.OnTimer = guarda("tmrGetUCETimer", [this] { TmrGetUCE(); });
  FTmrFechaMsg.OnTimer = guarda("tmrFechaMsgTimer", [this] { TmrFechaMsg(); });
  // Disables itself first so the inactive message is shown once per arming. The message's answer
  // cancels the diagnosis only if this object still lives; the generic flag picks the message
  // text.
  FTmrConexaoInativa.OnTimer = guarda("tmrConexaoInativaTimer", [this] {
    FTmrConexaoInativa.SetEnabled(false);
    TDialogos::MensagemShow("Informacao", FInativoGenerico ? "ProtocoloInativoGen" : "ProtocoloInativo",
                            [this, vivo = std::weak_ptr<bool>(FVivo)](int) {
                              if (!vivo.expired()) Cancela();
                            });
  });
  // One-shot re-arm of supervision after the faults view has handled received faults.
  FTmrSolicitaFalhas.OnTimer = guarda("tmrSolicitaFalhasTimer", [this] {
    FTmrSolicitaFalhas.SetEnabled(false);
    RetomaSupervisao();
  });
  // One-shot: the load runs from this timer rather than inside the device wait that raised the end
  // of the log.
  FTmrCarga.OnTimer = guarda("tmrCargaTimer", [this] {
    FTmrCarga.SetEnabled(false);
    Carga();
  });
  // One-shot: programs the model about a second after a successful load.
  FTmrModelo.OnTimer = guarda("tmrModeloTimer", [this] {
    FTmrModelo.SetEnabled(false);
    ProgramaModelo();
  });

  // The device's events belong to this screen while it lives.
  IProtocoloVexlin& protocolo = FSessao.Protocolo();
  ILigacaoVexlin& ligacao = FSessao.Ligacao();
  IArquivosVexlin& arquivos = FSessao.Arquivos();
  IZintraVexlin& zintra = FSessao.Zintra();
  // Each device event is taken through FEventos, so FEventos.Devolve in FormClose or the
  // destructor hands every event back.
  auto evento = [&](TVidaEventos& porta, TNotifyEvent& e, const char* rotulo, std::function<void()> fn) {
    FEventos.Assume(porta, e, TNotifyEvent(guarda(rotulo, std::move(fn))));
  };
  evento(protocolo, protocolo.Event_ProtocoloAtivo, "ProtocoloAtivo", [this] { OnProtocoloAtivo(); });
  evento(protocolo, protocolo.Event_ProtocoloInativo, "ProtocoloInativo", [this] { OnProtocoloInativo(false); });
  evento(protocolo, protocolo.Event_ProtocoloInativoGen, "ProtocoloInativoGen", [this] { OnProtocoloInativo(true); });
  evento(protocolo, protocolo.Event_FalhaCarga, "FalhaCarga", [this] { OnFalhaCarga(); });
  // Only stores the control unit's code; InfoSistema shows it, and it stays empty until the device
  // reports it.
  FEventos.Assume(protocolo, protocolo.Event_CodigoUCELido,
                  TEvent_ReturnString([this](const QString& s) { FCodigoUCE = s; }));
  evento(ligacao, ligacao.Event_PerdaComunicacao, "PerdaComunicacao", [this] {
    TDebug::Linha("frmDiagnostico.PerdaComunicacao");
    ErroFatal();
  });
  evento(protocolo, protocolo.Event_FalhaRecebida, "FalhaRecebida", [this] {
    // Supervision rests while the faults view lists the faults, sends them back to
    // the device and asks for their solution marks; tmrSolicitaFalhas re-arms it.
    const bool supervisionando = Supervisionando();
    ParaSupervisao();
    if (FHooks.CarregaFalhas) FHooks.CarregaFalhas();
    // Supervision is re-armed only if it was running when the faults arrived and the diagnosis has
    // not ended.
    if (supervisionando && !FEncerrado) FTmrSolicitaFalhas.SetEnabled(true);
  });
  evento(protocolo, protocolo.Event_FalhasApagadas, "FalhasApagadas", [this] { OnFalhasApagadas(); });
  evento(protocolo, protocolo.Event_StartLeitura, "StartLeitura", [this] { RetomaSupervisao(); });
  evento(protocolo, protocolo.Event_FuncaoIndisp, "FuncaoIndisp",
         [] { TDialogos::MensagemShow("Indisponivel", "SolicitacaoNaoDisponivel"); });
  evento(arquivos, arquivos.Event_EndLogV4, "EndLogV4", [this] {
    // Raised inside the wait of the log request: the load runs once that wait is over.
    if (!FEncerrado) FTmrCarga.SetEnabled(true);
  });
  FEventos.Assume(zintra, zintra.Event_ProgressZintraRuning, TEvent_Progress([this](int total, int valor) {
                    if (FHooks.ProgressoZintra) FHooks.ProgressoZintra(total, valor);
                  }));
  // The device's messages and its keep-alive pause (acknowledged by the session).
  TConversaDispositivo::TOuvinte o;
  // Goes through Protege but not through the FVivo guard.
  o.MsgUsuario = [this](int t, int b1, int b2, const QString& x) {
    Protege("MostraMsgUsuario", [&] { OnMsgUsuario(t, b1, b2, x); });
  };
  o.FechaMsg = guarda("FechaMsg", [] {
    TDialogos::HideMensagens();
    TDialogos::StatusHide();
  });
  o.KeepAliveParado = guarda("StopKeepAlive", [this] {
    FEstado.FStopKeepAlive = true;
    TDebug::Linha("TfrmDiagnostico.OnStopKeepAlive");
  });
  o.KeepAliveRetomado = guarda("StartKeepAlive", [this] {
    FEstado.FStopKeepAlive = false;
    TDebug::Linha("OnStartKeepAlive");
  });
  // The subscription lives in FConversa; resetting it, in FormClose or the destructor, ends the
  // delivery of device messages to this object.
  FConversa = FSessao.Conversa().Assina(std::move(o));
  // Supervision: the session reads the link for it every 500 ms while it runs; an
  // open message pauses it.
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = kSupervisaoMs;
  // While any message dialog is visible, the supervision read waits.
  l.Aguarda = [] { return TDialogos::MensagemVisivel(); };
  l.Lido = guarda("tmrConexaoAtivaTimer", [this] { Supervisiona(); });
  // Takes an argument, so it checks the weak pointer itself instead of using the guard.
  l.LigacaoPerdida = [this, vivo = std::weak_ptr<bool>(FVivo)](const QString& erro) {
    if (vivo.expired()) return;
    Protege("tmrConexaoAtivaTimer", [&] {
      TDebug::Linha("tmrConexaoAtiva: " + erro);
      ErroFatal();
    });
  };
  FSupervisao = FSessao.Leitura().Assina(std::move(l));
}

// FVivo is cleared first, so guarded callbacks raised while the timers stop and the events are
// returned below are ignored.
TFluxoDiagnostico::~TFluxoDiagnostico() {
  *FVivo = false;
  FVivo.reset();
  PararTimers();
  FEventos.Devolve();
  FConversa.reset();
  FSupervisao.reset();
}

// True only when none of the eight timers is enabled and supervision is not running.
bool TFluxoDiagnostico::TimersParados() const {
  for (const TTimer* t : {&FTmrIniciaDownload, &FTmrTimeoutComunicOK, &FTmrGetUCE, &FTmrFechaMsg, &FTmrConexaoInativa,
                          &FTmrSolicitaFalhas, &FTmrCarga, &FTmrModelo})
    if (t->Enabled()) return false;
  return !Supervisionando();
}

void TFluxoDiagnostico::PararTimers() {
  TDebug::Linha("PararTimers - entrou");
  for (TTimer* t : {&FTmrIniciaDownload, &FTmrTimeoutComunicOK, &FTmrGetUCE, &FTmrFechaMsg, &FTmrConexaoInativa,
                    &FTmrSolicitaFalhas, &FTmrCarga, &FTmrModelo})
    t->SetEnabled(false);
  ParaSupervisao();
  TDebug::Linha("PararTimers - saiu");
}

// ---------------------------------------------------------------- preparation

void TFluxoDiagnostico::DownloadDoSistema(const QString& programacaoV2, const QString& programacaoV3) {
  // The V2 argument is accepted but never used.
  Q_UNUSED(programacaoV2);  // only the V3 programming is kept
  FSessao.Protocolo().IniciaNovoDiagnostico();
  FProgramacaoV3 = programacaoV3;
  FContexto.ReiniciaEstado();
  // The lists load only when a catalogue exists. A missing model/system association is only logged
  // and does not stop the diagnosis.
  if (FCatalogo) {
    TDialogos::StatusShow("CarregandoFalhas");
    TDialogos::StatusShow("CarregandoParametros");
    TDialogos::StatusShow("CarregandoAtuadores");
    if (!FSessao.CarregaListas(*FCatalogo, FSistema.ModeloID, FSistema.SistemaID))
      TDebug::Linha(QString("DownloadDoSistema: sem associação para modelo %1 sistema %2")
                        .arg(FSistema.ModeloID)
                        .arg(FSistema.SistemaID));
  }
  TDialogos::StatusHide();
  FEstado.FMostraDicas = true;
}

void TFluxoDiagnostico::AoMostrar() {
  // Preparation starts on this timer, after the screen is shown, rather than inside the show
  // itself.
  FTmrIniciaDownload.SetEnabled(true);
}

// Also re-armed by Carga after a failed load, which repeats the whole preparation: extra-info
// list, reset and log record.
void TFluxoDiagnostico::TmrIniciaDownload() {
  FTmrIniciaDownload.SetEnabled(false);
  FFase = TFaseDiagnostico::Preparando;
  if (FHooks.MostraVisaoFalhas) FHooks.MostraVisaoFalhas();
  FShowing = true;
  TDialogos::StatusShow("Aguarde");
  try {
    // The current-question pointer is cleared along with the list, so ProximaPergunta never
    // compares it against a dropped element.
    FListaInfoAdicional.Clear();
    FInfoAdicionalAtual = nullptr;
    if (FCatalogo)
      CarregaInfoAdicional(*FCatalogo, FCatalogo->Idioma(), FSistema.ModeloID, FSistema.SistemaID,
                           FListaInfoAdicional);
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaListaAdicional: " + TextoDe(e));
    FalhaPreparacao("FalhaListaAdicional");
    return;
  }
  try {
    FSessao.Ligacao().Reset();
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaReset: " + TextoDe(e));
    FalhaPreparacao("FalhaReset");
    return;
  }
  // System 700 skips the log record and loads at once. TmrTimeoutComunicOK also shows no countdown
  // for it.
  if (FSistema.SistemaID == 700) {
    Carga();
    return;
  }
  RegistroSistema();
}

// Sends the six record fields with indices 0 to 5, then the end of the record, then the start of
// the log. The first exception or false result stops the chain and shows the matching failure
// message.
void TFluxoDiagnostico::RegistroSistema() {
  IArquivosVexlin& v = FSessao.Arquivos();
  // The last field joins the year range, e.g. AnoDe "2010" and AnoAte "2015" give "(2010~2015)".
  const QString registros[6] = {DataHoraRegistro(), FSistema.Montadora, FSistema.Grupo, FSistema.Modelo,
                                FSistema.Sistema, "(" + FSistema.AnoDe + "~" + FSistema.AnoAte + ")"};
  // The log keeps the Portuguese text; the user reads it in the run's language.
  const char* const falhas[6] = {"Falha ao definir data/hora do diagnóstico", "Falha ao definir montadora",
                                 "Falha ao definir grupo", "Falha ao definir modelo", "Falha ao definir sistema",
                                 "Falha ao definir ano"};
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    try {
      ok = v.RequestSetInfoLastSystem(quint8(i), registros[i]);
    } catch (const std::exception& e) {
      TDebug::Linha(QString::fromUtf8(falhas[i]) + ": " + TextoDe(e));
      FalhaPreparacao(Tx(falhas[i]));
      return;
    }
    if (!ok) {
      FalhaPreparacao(Tx(falhas[i]));
      return;
    }
  }
  bool ok = false;
  try {
    // An exception here counts the same as a refused request.
    ok = v.RequestSetInfoLastSystemEnd(int(FSistema.ModeloID), int(FSistema.SistemaID), FSistema.Diesel);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    FalhaPreparacao(Tx("Falha ao definir otto"));
    return;
  }
  try {
    ok = v.RequestStartLogV4(int(FSistema.ModeloID), int(FSistema.SistemaID), FSistema.Diesel,
                             quint8(FSistema.AdaptadorID), FProgramacaoV3);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    FalhaPreparacao(Tx("Falha ao definir log"));
    return;
  }
  // The load starts when the device reports the end of the log record. A device
  // that took the record but never reported its end would leave the preparation
  // waiting for good: the load starts all the same.
  if (!v.AckComandoRecebido() && !FTmrCarga.Enabled()) {
    TDebug::Linha("RequestStartLogV4: fim do log não informado, iniciando a carga");
    FTmrCarga.SetEnabled(true);
  }
}

void TFluxoDiagnostico::Carga() {
  if (FEncerrado) return;
  TDialogos::StatusShow("ConfigurandoAdaptador");
  try {
    FSessao.Protocolo().ProgramarAdaptador(FProgramacaoV3);
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaProgramacaoMA: " + TextoDe(e));
    FalhaPreparacao("FalhaProgramacaoMA");
    return;
  }
  TDebug::Linha("Carregando FLX");
  TDialogos::StatusShow("IniciandoCarga");
  bool ok = false;
  // Cleared before the load so that a failure the device reports during the wait (OnFalhaCarga)
  // can be seen once the call returns.
  FFalhaCargaDispositivo = false;
  try {
    ok = FSessao.Arquivos().CarregarFLX(int(FSistema.SistemaID));
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaCarga: " + TextoDe(e));
    // If the device already reported the failure, OnFalhaCarga has shown the message, so it is not
    // shown twice.
    if (!FEncerrado && !FFalhaCargaDispositivo) FalhaPreparacao("FalhaCarga");
    return;
  }
  // The device may have reported the failure itself during the wait (its second 5A).
  if (FEncerrado || FFalhaCargaDispositivo) return;
  if (ok) {
    TDialogos::StatusShow("ConfigurandoModelo");
    FTmrModelo.SetEnabled(true);  // the device needs a second before the model
    return;
  }
  // FQtdCargas counts failed loads over this object's whole life and is never reset here. Once it
  // passes kMaxFalhasCarga, the preparation fails.
  ++FQtdCargas;
  TDebug::Linha(QString("Falha na carga: %1").arg(FQtdCargas));
  if (FQtdCargas > kMaxFalhasCarga) {
    FalhaPreparacao("FalhaCarga");
    return;
  }
  TDebug::Linha("Falha na carga (5A)");
  // Preparation is retried only while the device has sent fewer than two 5A frames; otherwise
  // nothing here restarts it.
  if (FSessao.Protocolo().Qtd5ARecebidos() < 2) FTmrIniciaDownload.SetEnabled(true);
}

void TFluxoDiagnostico::ProgramaModelo() {
  if (FEncerrado) return;
  try {
    FSessao.Protocolo().ProgramarModeloFLX(FSistema.ModeloFlx);
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaConfModeloFLX: " + TextoDe(e));
    FalhaPreparacao("FalhaConfModeloFLX");
    return;
  }
  TDialogos::StatusHide();
  // Systems 525 and 107 ask for the year instead of the extra-info questions. Once the year is
  // sent, communication starts directly.
  if (FSistema.SistemaID == 525 || FSistema.SistemaID == 107) {
    std::weak_ptr<bool> vivo = FVivo;
    TDialogos::InputAno("InfoAdicional", "DigiteAno", [this, vivo](int resultado, const QString& texto) {
      if (vivo.expired()) return;
      Protege("InfoAdicionalAno", [&] {
        try {
          // A cancelled input is thrown, so it shares the failure path with a failed reply.
          if (resultado != kResultadoOk) throw std::runtime_error("cancelado");
          FSessao.Conversa().RespondeAno(texto.toInt());
        } catch (const std::exception& e) {
          TDebug::Linha("CargaCancelada: " + TextoDe(e));
          FalhaPreparacao("CargaCancelada");
          return;
        }
        IniciaComunicacao();
      });
    });
    return;
  }
  ProximaPergunta();
}

// Asks the extra-info questions one at a time, each answer triggering the next. When the list is
// empty, communication starts.
void TFluxoDiagnostico::ProximaPergunta() {
  if (FEncerrado) return;
  if (FInfoAdicionalAtual) {
    // the question answered before is always the first of the list
    if (!FListaInfoAdicional.IsEmpty() && &FListaInfoAdicional[0] == FInfoAdicionalAtual) FListaInfoAdicional.Delete(0);
    FInfoAdicionalAtual = nullptr;
  }
  if (FListaInfoAdicional.IsEmpty()) {
    IniciaComunicacao();
    return;
  }
  // The pointer into the list stays valid only while the list is unchanged; Cancela and
  // TmrIniciaDownload clear both together.
  FInfoAdicionalAtual = &FListaInfoAdicional[0];
  const TClassInfoAdicional& q = *FInfoAdicionalAtual;
  std::weak_ptr<bool> vivo = FVivo;
  TDialogos::MensagemPersonShow(
      "InfoAdicional", q.FTexto, q.FBtn1Texto, q.GetBtn1CodHex(), q.FBtn2Texto, q.GetBtn2CodHex(),
      [this, vivo](int, const QString& codigo) {
        if (vivo.expired()) return;
        Protege("RespostaInfoAdicional", [&] {
          try {
            // With no current question, -1 is passed to build the command code.
            const QString comando = CodigoRespostaInfo(FInfoAdicionalAtual ? FInfoAdicionalAtual->FCodigo : -1);
            FSessao.Protocolo().RespondeInfoAdicional(comando, codigo);
          } catch (const std::exception& e) {
            TDebug::Linha("RespostaInfoAdicional: " + TextoDe(e));
            // The exception's own text becomes the failure message.
            FalhaPreparacao(TextoDe(e));
            return;
          }
          ProximaPergunta();
        });
      });
}

void TFluxoDiagnostico::IniciaComunicacao() {
  if (FEncerrado) return;
  TDialogos::StatusShow("IniciandoComunicacao");
  try {
    FSessao.Protocolo().InicioComunicacao();
  } catch (const std::exception& e) {
    TDebug::Linha("NaoComunicou: " + TextoDe(e));
    FalhaPreparacao("NaoComunicou");
    return;
  }
  // Checked again because the start of communication may have handled events that ended the
  // diagnosis.
  if (FEncerrado) return;
  // The phase only moves forward from Preparando, never back from a later phase.
  if (FFase == TFaseDiagnostico::Preparando) FFase = TFaseDiagnostico::AguardandoProtocolo;
  // The protocol may already be active (its frame came with the answer).
  if (!FRodouProtocoloAtivo) FTmrTimeoutComunicOK.SetEnabled(true);
}

// ---------------------------------------------------------------- waiting for the control unit

void TFluxoDiagnostico::TmrTimeoutComunicOK() {
  const int t = FSessao.Leitura().SegundosEmSilencio();
  const bool mensagem = TDialogos::MensagemVisivel();
  // The countdown shows the limit minus the silent seconds, never below zero, and is hidden while
  // a message is open.
  if (!mensagem && FSistema.SistemaID != 700)
    TDialogos::StatusShowFmt("AguardandoComunicacao", {QString::number(std::max(0, kEsperaComunicacaoS - t))});
  if (t < kEsperaComunicacaoS) return;
  if (mensagem) {
    // A message is open: the limit waits for the user.
    FSessao.Leitura().RenovaSilencio();
    return;
  }
  // At the limit, a reset that answers is treated as an inactive protocol (message, then cancel).
  // A reset that fails or does not answer is fatal.
  ParaSupervisao();
  FTmrTimeoutComunicOK.SetEnabled(false);
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
  bool respondeu = false;
  try {
    respondeu = FSessao.Ligacao().Reset();
  } catch (const std::exception& e) {
    TDebug::Linha(QString::fromUtf8("Perda comunicação busca autom: ") + TextoDe(e));
    ErroFatal();
    return;
  }
  if (respondeu) {
    OnProtocoloInativo(false);
  } else {
    TDebug::Linha(QString::fromUtf8("Perda comunicação: não respondeu reset"));
    ErroFatal();
  }
}

void TFluxoDiagnostico::OnProtocoloAtivo() {
  // The wait timer stops on every activation, but the rest runs only on the first one.
  FTmrTimeoutComunicOK.SetEnabled(false);
  if (FRodouProtocoloAtivo) return;
  FRodouProtocoloAtivo = true;
  FFase = TFaseDiagnostico::Ativo;
  // In continuous mode, neither the UCE query nor the timed status is started.
  if (!FSessao.ValoresAoVivo().EmContinuo()) {
    FTmrGetUCE.SetEnabled(true);
    StatusTemporizado("ProtocoloAtivo", 1500);
  }
}

// A failed UCE query is only logged; supervision resumes either way.
void TFluxoDiagnostico::TmrGetUCE() {
  FTmrGetUCE.SetEnabled(false);
  try {
    FSessao.Protocolo().GetUCE();
  } catch (const std::exception& e) {
    TDebug::Linha("GetUCE: " + TextoDe(e));
  }
  RetomaSupervisao();
}

// FTmrFechaMsg polls and hides the status once at least ms milliseconds have passed since this
// call. Calling again restarts the time.
void TFluxoDiagnostico::StatusTemporizado(const QString& texto, int ms) {
  FInicioTimer = Tempo().Agora();
  FTempoEspera = ms;
  TDialogos::StatusShow(texto);
  FTmrFechaMsg.SetEnabled(true);
}

void TFluxoDiagnostico::TmrFechaMsg() {
  if (Tempo().Agora() - FInicioTimer < FTempoEspera) return;
  FTmrFechaMsg.SetEnabled(false);
  TDialogos::StatusHide();
  // Set only by OnFalhasApagadas, so the FalhasApagadas hook runs when that status closes, not
  // when other timed statuses close.
  if (FApagandoFalhas) {
    FApagandoFalhas = false;
    if (FHooks.FalhasApagadas) FHooks.FalhasApagadas();
  }
}

void TFluxoDiagnostico::OnFalhasApagadas() {
  FApagandoFalhas = true;
  StatusTemporizado("FalhasApagadas", 1500);
}

void TFluxoDiagnostico::OnProtocoloInativo(bool generico) {
  TDebug::Linha("frmDiagnostico.ProtocoloInativo");
  if (FEncerrado) return;
  // Only ScriptV4 systems drop the link here.
  if (FSistema.ScriptV4) FSessao.Ligacao().Desconectar();
  FTmrTimeoutComunicOK.SetEnabled(false);
  // No keep-alive query goes to a control unit that stopped answering: the
  // message and the cancel follow.
  ParaSupervisao();
  if (FHooks.FechaTelas) FHooks.FechaTelas();
  FInativoGenerico = generico;
  // The message and the cancel come from FTmrConexaoInativa, not from this handler.
  FTmrConexaoInativa.SetEnabled(true);
}

void TFluxoDiagnostico::OnFalhaCarga() {
  // Set even after the end, so a Carga still waiting on the load returns without a second message.
  FFalhaCargaDispositivo = true;
  if (FEncerrado) return;
  FTmrTimeoutComunicOK.SetEnabled(false);
  FalhaPreparacao("FalhaCarga");
}

// ---------------------------------------------------------------- supervision

// A stop while supervision waits for the device (an event handled in its wait)
// keeps it stopped.
void TFluxoDiagnostico::ParaSupervisao() {
  // Does nothing when the subscription is already gone, as after FormClose.
  if (FSupervisao) FSupervisao->Liga(false);
}

void TFluxoDiagnostico::RetomaSupervisao() {
  // Never restarts after the end or once the subscription is released.
  if (FEncerrado || !FSupervisao) return;
  FSupervisao->Liga(true);
}

// After each read of the link for supervision: the frames that came were handled
// (the faults, the device's messages); then the control unit's silence is judged
// and, past five seconds, the keep-alive query goes out unless the device paused it.
void TFluxoDiagnostico::Supervisiona() {
  // Set by PedeContinuo: the next supervision read opens the parameter screen instead of judging
  // silence.
  if (FIniciaContinuo) {
    ParaSupervisao();
    AbreParametros();
    return;
  }
  if (FEncerrado) return;
  std::weak_ptr<bool> vivo = FVivo;
  try {
    TLeituraLigacao& leitura = FSessao.Leitura();
    const ITestesVexlin& testes = FSessao.Testes();
    // Silence is judged only while the protocol is active.
    if (FSessao.Protocolo().ProtocoloAtivo() != TTypeStatusProtocolo::protAtivo) return;
    if (leitura.SegundosEmSilencio() < kSemComandoS) return;
    const bool emTeste = testes.EmAtuador() || testes.EmAjuste();
    // Continuous mode outside a test with a silent unit is fatal right away.
    if (FSessao.ValoresAoVivo().EmContinuo() && !emTeste) {
      TDebug::Linha(QString::fromUtf8("tmrConexaoAtiva: contínuo sem resposta"));
      ErroFatal();
      return;
    }
    // During an actuator or adjustment test, or while still waiting for the protocol, nothing is
    // judged here.
    if (emTeste || FTmrTimeoutComunicOK.Enabled()) return;
    // While the device has paused keep-alive, the silence count restarts instead of querying.
    if (FEstado.FStopKeepAlive) {
      if (FSistema.ScriptV4) TDebug::Linha("tmrConexaoAtiva: FStopKeepAlive = true");
      leitura.RenovaSilencio();
      return;
    }
    // The query may handle events that end or destroy this object, so the alive and ended checks
    // come after it.
    const bool ativo = FSistema.ScriptV4 ? FSessao.Ligacao().ConexaoAtiva() : FSessao.Protocolo().DiagnosticoAtivo();
    if (vivo.expired() || FEncerrado || ativo) return;
    TDebug::Linha("tmrConexaoAtiva: sem resposta do equipamento");
    ErroFatal();
  } catch (const std::exception& e) {
    if (vivo.expired()) return;
    TDebug::Linha("tmrConexaoAtiva: " + TextoDe(e));
    ErroFatal();
  }
}

// Only raises the flag; the parameter screen opens from the next supervision read.
void TFluxoDiagnostico::PedeContinuo() {
  TDialogos::StatusShow("Aguarde");
  FIniciaContinuo = true;
}

void TFluxoDiagnostico::AbreParametros() {
  FIniciaContinuo = false;
  TDialogos::StatusHide();
  std::weak_ptr<bool> vivo = FVivo;
  auto aoFechar = [this, vivo] {
    if (vivo.expired()) return;
    TDebug::Linha("OnCloseParametros - Habilitando tmrConexaoAtiva");
    RetomaSupervisao();
  };
  // Without the hook, the request is refused and supervision resumes.
  if (!FHooks.AbreParametros) {
    TDialogos::MensagemShow("Indisponivel", "SolicitacaoNaoDisponivel");
    RetomaSupervisao();
    return;
  }
  // The link lost on the parameter screen (or its graph) ends the diagnosis.
  auto aoPerda = [this, vivo] {
    if (vivo.expired()) return;
    TDebug::Linha("OnPerdaComunicacaoParametros");
    ErroFatal();
  };
  bool ok = false;
  try {
    ok = FHooks.AbreParametros(aoFechar, aoPerda);
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaIniciarContinuo: " + TextoDe(e));
  }
  // A hook that returns false or throws shows the failure and resumes supervision. On success,
  // aoFechar resumes it when the screen closes.
  if (!ok) {
    TDialogos::MensagemShow("Falha", "FalhaIniciarContinuo");
    RetomaSupervisao();
  }
}

// ---------------------------------------------------------------- device messages

void TFluxoDiagnostico::OnMsgUsuario(int textoId, int btn1, int btn2, const QString& extra) {
  // Without a catalogue, the device's messages are ignored.
  if (!FCatalogo) return;
  const TMsgUsuarioBotoes m = FCatalogo->MsgUsuarioBotoes(textoId, btn1, btn2, extra);
  // A message with no buttons is shown as a status line and gets no reply.
  if (!m.TemBotao()) {
    TDialogos::StatusShow(m.texto);
    return;
  }
  std::weak_ptr<bool> vivo = FVivo;
  TDialogos::MensagemPersonShow("Informacao", m.texto, m.btn1, m.btn1Cod, m.btn2, m.btn2Cod,
                                [this, vivo](int, const QString& codigo) {
                                  if (vivo.expired()) return;
                                  try {
                                    FSessao.Conversa().RespondeMsgUsuario(codigo);
                                  } catch (const std::exception& e) {
                                    TDebug::Linha("RespostaMsgUsuario: " + TextoDe(e));
                                    // A failed reply to the device ends the diagnosis.
                                    ErroFatal();
                                  }
                                });
}

// ---------------------------------------------------------------- views and tests

void TFluxoDiagnostico::FinalizaTestes() {
  IValoresVexlin& valores = FSessao.ValoresAoVivo();
  if (valores.EmContinuo()) valores.ComandoFinalizaContinuo();
  if (FSessao.Testes().EmAjuste()) FSessao.FinalizaAjuste();
  if (FSessao.Testes().EmAtuador()) FSessao.FinalizaAtuador();
}

// Any change of view ends running tests; errors are only logged.
void TFluxoDiagnostico::MudaVisao(TVisaoDiagnostico) {
  try {
    FinalizaTestes();
  } catch (const std::exception& e) {
    TDebug::Linha("tbcDiagnosticoChange: " + TextoDe(e));
  }
}

void TFluxoDiagnostico::IniciaAtuadorAjuste(int id, bool ajuste) {
  if (id < 0) {
    TDialogos::MensagemShow("Atencao", "SelecioneTeste");
    return;
  }
  // Supervision is paused while the test screen is open; aoFechar resumes it when that screen
  // closes.
  ParaSupervisao();
  TDialogos::HideMensagens();
  std::weak_ptr<bool> vivo = FVivo;
  auto aoFechar = [this, vivo] {
    if (vivo.expired()) return;
    TDebug::Linha("OnCloseAtuadorAjuste - Habilitando tmrConexaoAtiva");
    RetomaSupervisao();
  };
  auto aoPerda = [this, vivo] {
    if (vivo.expired()) return;
    TDebug::Linha("OnPerdaComunicacaoAtuadorAjuste");
    ErroFatal();
  };
  if (!FHooks.AbreAtuadorAjuste) {
    TDialogos::MensagemShow("Indisponivel", "SolicitacaoNaoDisponivel");
    RetomaSupervisao();
    return;
  }
  bool ok = false;
  try {
    ok = FHooks.AbreAtuadorAjuste(id, ajuste, aoFechar, aoPerda);
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaAoIniciarTeste: " + TextoDe(e));
  }
  // A test that did not start leaves nothing open: supervision goes on.
  if (!ok) RetomaSupervisao();
}

// Four lines: the system, the adapter with its programming, the FLX version (empty when the query
// fails) and the UCE code (empty until read).
QStringList TFluxoDiagnostico::InfoSistema() {
  QString versao;
  try {
    versao = FSessao.Informacoes().GetVersaoFLX();
  } catch (const std::exception& e) {
    TDebug::Linha("GetVersaoFLX: " + TextoDe(e));
  }
  return {FSistema.Montadora + " - " + FSistema.Grupo + " " + FSistema.Modelo + " - " + FSistema.Sistema,
          FSistema.AdaptadorNome + " (" + QString::number(FSistema.AdaptadorID) + ") " + FProgramacaoV3, versao,
          FCodigoUCE};
}

// ---------------------------------------------------------------- the ends

// Nothing of this diagnosis keeps running once it ended: its timers stop and the
// session reads the link for nobody any more (a values or test screen still open
// over it included).
void TFluxoDiagnostico::Encerra() {
  PararTimers();
  FEncerrado = true;
  FFase = TFaseDiagnostico::Encerrado;
  // The session's read is ended only if the session still lives, checked through its weak life
  // token.
  if (!FVidaSessao.expired()) FSessao.Leitura().Encerra();
}

// After the end, nothing is shown. Otherwise answering the failure message always leads to
// Cancela.
void TFluxoDiagnostico::FalhaPreparacao(const QString& texto) {
  if (FEncerrado) return;
  TDialogos::StatusHide();
  std::weak_ptr<bool> vivo = FVivo;
  TDialogos::MensagemShow("Falha", texto, [this, vivo](int) {
    if (!vivo.expired()) Cancela();
  });
}

void TFluxoDiagnostico::Cancela() {
  if (FEncerrado) return;
  TDebug::Linha("Mensagem Respondida");
  TDebug::Linha("frmDiagnostico.RespostaCancela");
  TDebug::Linha("fechando mensagens");
  Encerra();
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
  // The dump is saved under the system's cancel label, e.g. "Cancela_00700".
  TDebug::SalvaDump(RotuloCancela(FSistema.SistemaID));
  // The list is cleared along with the pointer into it.
  FInfoAdicionalAtual = nullptr;
  FListaInfoAdicional.Clear();
  if (FHooks.EventClose) {
    TDebug::Linha("chamando EventClose");
    FHooks.EventClose();
  } else {
    TDebug::Linha("EventClose not assigned");
  }
}

// Runs at most once, since Encerra sets FEncerrado. Child screens close before the fatal-error
// hook runs.
void TFluxoDiagnostico::ErroFatal() {
  if (FEncerrado) return;
  Encerra();
  if (FHooks.FechaTelas) FHooks.FechaTelas();
  if (FHooks.EventFatalError) FHooks.EventFatalError();
}

void TFluxoDiagnostico::Fechar() {
  std::weak_ptr<bool> vivo = FVivo;
  TDialogos::PerguntaShow("Confirmacao", "ConfirmaFecharDiag", [this, vivo](int r) {
    // Ignored when declined, or when the diagnosis ended while the question was open.
    if (vivo.expired() || r != kResultadoOk || FEncerrado) return;
    Protege("RespostaFechar", [&] {
      ParaSupervisao();
      try {
        FinalizaTestes();
      } catch (const std::exception& e) {
        TDebug::Linha("acnFecharExecute: " + TextoDe(e));
      }
      Encerra();
      if (FHooks.EventClose) FHooks.EventClose();
    });
  });
}

// After Encerra, the device events are returned and both subscriptions dropped; the destructor
// repeats these steps.
void TFluxoDiagnostico::FormClose() {
  TDebug::Linha("TfrmDiagnostico.FormClose - entrou");
  Encerra();
  TDebug::Linha("TfrmDiagnostico.FormClose - eventos");
  FEventos.Devolve();
  FConversa.reset();
  FSupervisao.reset();
}

}  // namespace tovra
