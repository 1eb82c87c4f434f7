// The device object's life cycle, exchanges and waits, state commands and errors.
#include <QElapsedTimer>

#include "common/debug.h"
#include "common/tempo.h"
#include "device/hexa.h"
#include "device/vexlin.h"

namespace tovra {

// Wires the receive chain: bytes from the connection go to RecebeBytes, the receiver asks for the
// whole frame list to be drained, and the list asks for a single frame to be handled. The
// transport's ownership moves into the connection, and FNowUltComando starts now, so
// TempoUltComando counts from construction.
TClass_Vexlin::TClass_Vexlin(const QString& _Path, std::unique_ptr<ITransporteVexlin> _Transporte)
    : Relogio(&RelogioMonotonico), FPath(_Path) {
  FListaFrames.Event_TrataFrame = [this] { TrataFrameEmLista(); };
  FReceptor.Event_FramesNaLista = [this] { ProcessaListaFrames(); };
  FConexao = std::make_unique<TClass_VexlinConexao>(std::move(_Transporte));
  FConexao->Event_BytesEnviados = [this](const HexaString& f) {
    const QString t = "> " + f;
    TDebug::Linha(t);
    Dispara(Event_BytesEnviados, t);
  };
  FConexao->Event_BytesRecebidosBytes = [this](const QByteArray& b) { RecebeBytes(b); };
  FConexao->Event_Conectado = [this] { TrataConectado(); };
  FConexao->Event_Desconectado = [this] { TrataDesconectado(); };
  FConexao->Event_DebugStatus = [this](const QString& s) { Dispara(Event_DebugStatus, s); };
  FNowUltComando = Agora();
}

TClass_Vexlin::~TClass_Vexlin() {
  TDebug::Linha("TClass_Vexlin.Destroy");
  // The owner is freeing the object: the closing hard reset and disconnection
  // raise no client events (their handlers may already be gone).
  Event_BytesEnviados = nullptr;
  Event_BytesRecebidos = nullptr;
  Event_Conectado = nullptr;
  Event_Desconectado = nullptr;
  Event_DebugStatus = nullptr;
  // HardReset and Desconectar both go through FConexao. Their exceptions are only logged, so the
  // destructor itself does not throw.
  if (FConexao) {
    try {
      HardReset();
      TDebug::Linha("TClass_Vexlin.Destroy - Desconectar");
      Desconectar();
    } catch (const std::exception& e) {
      TDebug::Linha("TClass_Vexlin.Destroy: " + TextoDe(e));
    }
    // The connection, whose callbacks capture this, is freed in the body, before the members those
    // callbacks touch are destroyed.
    FConexao.reset();
  }
}

void TClass_Vexlin::Conectar(const QString& _Value, TTypeConexao _Tipo) { FConexao->Conectar(_Value, _Tipo); }

void TClass_Vexlin::Desconectar() {
  TDebug::Linha("TClass_Vexlin.Desconectar");
  FConexao->Desconectar();
}

// A new connection starts with no model and no mode flags. FModeloFLX is empty, so model-prefixed
// commands carry no model until ProgramarModeloFLX runs. FDadosUCE and FUltimaMensagem are kept
// here; only LimpaEstado clears them.
void TClass_Vexlin::TrataConectado() {
  FReceptor.EmContinuo = false;
  FEmAjuste = false;
  FEmAtuador = false;
  FDados72.clear();
  FModeloFLX.clear();
  FFrameConfirmado.clear();
  FReceptor.Limpa();
  FListaFrames.Limpa();
  Dispara(Event_Conectado);
}

void TClass_Vexlin::TrataDesconectado() {
  // Only wired for a client that listens for the disconnection.
  if (!Event_Desconectado) return;
  FReceptor.Limpa();
  FListaFrames.Limpa();
  Event_Desconectado();
}

// ---------------------------------------------------------------- exchanges

bool TClass_Vexlin::EnviaComando(const HexaString& _ComandoEnvia, const HexaString& _DadosEnvia) {
  // False for three cases: not connected, blocked by the barrier, or a send that threw. Send
  // errors never reach the caller as exceptions.
  if (!Conectado()) return false;
  if (BarreiraDeEventos()) {
    // An event that ran inside another command's wait (a screen timer during an
    // upload) must not interleave a second exchange on the line.
    ++FComandosRecusados;
    // Each refusal is counted in FComandosRecusados and logged with the refused opcode.
    TDebug::Linha(QString::fromUtf8(kTextoComandoRecusado) + " (" + _ComandoEnvia + ")");
    return false;
  }
  try {
    FConexao->EnviaFrame(MontaFrame(_ComandoEnvia, _DadosEnvia));
    return true;
  } catch (const std::exception& e) {
    TDebug::Linha("EnviaComando " + _ComandoEnvia + ": " + TextoDe(e));
    return false;
  }
}

bool TClass_Vexlin::EnviaAguarda(const HexaString& _ComandoEnvia, const HexaString& _DadosEnvia,
                                 const QString& _ComandoAguarda, int _TimeoutLeitura, QString& _Erro) {
  // _Erro is cleared first and is filled only by the wait's read error. A failed send therefore
  // answers false with an empty _Erro, which is why Reset logs "sem resposta" in that case.
  _Erro.clear();
  if (!Conectado()) return false;
  try {
    if (!EnviaComando(_ComandoEnvia, _DadosEnvia)) return false;
    return AguardaComando(_ComandoAguarda, quint16(_TimeoutLeitura), _Erro);
  } catch (const std::exception& e) {
    TDebug::Linha("EnviaAguarda " + _ComandoEnvia + ": " + TextoDe(e));
    return false;
  }
}

// The answer is not found here but in TrataFrameEmLista, which marks the TEspera installed in
// FEspera. Each pass reads one frame, then checks the answer, then the read error, FAborta and the
// limit. Example: a 3000 ms wait started at t=1000 fails on the first pass after t=4000. If a
// frame moves FDateTimeStartTimeout to 3500, the limit moves to 6500.
bool TClass_Vexlin::AguardaComando(const QString& _ComandoEsperado, quint16 _Timeout, QString& _Erro) {
  _Erro.clear();
  FFrameRespondido = false;
  FComandoAguardado = _ComandoEsperado;
  FDateTimeStartTimeout = Agora();
  FAborta = false;
  TEspera espera{_ComandoEsperado, false, {}};
  // Restores the outer wait's record on every exit, exceptions included, so a wait nested inside a
  // handler does not leave FEspera pointing at a dead local.
  struct Restaura {
    TEspera*& atual;
    TEspera* externa;
    ~Restaura() { atual = externa; }
  } restaura{FEspera, FEspera};
  FEspera = &espera;
  auto respondida = [&] {
    if (!espera.respondida) return false;
    FFrameConfirmado = espera.frame;  // a handler's exchange may have replaced it
    FFrameRespondido = true;
    FComandoAguardado.clear();
    return true;
  };

  ProcessaListaFrames();  // frames that arrived earlier are matched or dispatched first
  if (respondida()) return true;
  for (;;) {
    QString erro;
    try {
      FConexao->LerFrame(erro);
    } catch (const std::exception& e) {
      TDebug::Linha("AguardaComando - leitura: " + TextoDe(e));  // counts as a pass without an answer
    }
    if (respondida()) return true;
    if (!erro.isEmpty()) {
      _Erro = erro;
      return false;
    }
    if (FAborta) return false;
    // FDateTimeStartTimeout is read each pass: some device frames restart the limit.
    if (Agora() - FDateTimeStartTimeout > _Timeout) return false;
  }
}

bool TClass_Vexlin::AguardaCargaConcluida(qint64 _Timeout, QString& _Erro) {
  _Erro.clear();
  // With no awaited text, every frame goes to TrataFrameEspecial, which is where FCargaConcluida
  // gets set.
  FComandoAguardado.clear();
  // FAborta is not cleared: a 0x5A that came with the load's acknowledgement
  // already says the load failed.
  const qint64 inicio = Agora();
  ProcessaListaFrames();
  while (!FCargaConcluida) {
    QString erro;
    try {
      FConexao->LerFrame(erro);
    } catch (const std::exception& e) {
      TDebug::Linha("AguardaCargaConcluida - leitura: " + TextoDe(e));
    }
    // Completion is checked before the read error, so a load that finished in the same pass as a
    // failed read counts as done.
    if (FCargaConcluida) break;
    if (!erro.isEmpty()) {
      _Erro = erro;
      return false;
    }
    if (FAborta || Agora() - inicio > _Timeout) return false;
  }
  return true;
}

// Sends the acknowledgement opcode with the command as data and waits for nothing; a refused or
// failed send goes unnoticed.
void TClass_Vexlin::RespondeAck(const HexaString& _Comando) { EnviaComando(opcodes::kAck, _Comando); }

// Waits for a frame containing "CC" without sending anything first.
bool TClass_Vexlin::AguardaCC() {
  QString erro;
  const bool ok = AguardaComando("CC", tempos::kAguardaCCMs, erro);
  if (!erro.isEmpty()) TDebug::Linha("AguardaCC: " + erro);
  return ok;
}

bool TClass_Vexlin::AguardaAckComando() {
  TDebug::Linha("AguardaAckComando");
  const qint64 inicio = Agora();
  // Sleeps one step before each read. Because the flag is returned rather than the loop's exit
  // reason, a flag set during the last pass still counts as success.
  while (!FAckComandoRecebido) {
    AguardaMs(tempos::kAguardaAckPassoMs);
    QString erro;
    try {
      FConexao->LerFrame(erro);
    } catch (const std::exception& e) {
      TDebug::Linha("AguardaAckComando: " + TextoDe(e));
    }
    if (FAckComandoRecebido) break;
    if (Agora() - inicio > tempos::kAguardaAckLimiteMs) {
      TDebug::Linha("Timeout AguardaAckComando");
      break;
    }
  }
  TDebug::Linha("Fim do AguardaAckComando");
  return FAckComandoRecebido;
}

// ---------------------------------------------------------------- liveness and polling

bool TClass_Vexlin::ConexaoAtiva() {
  if (!Conectado()) return false;
  QString erro;
  bool ok = false;
  try {
    // The probe's time limit depends on the transport type; only a reply containing "55 80"
    // counts.
    const int t = TipoConexao() == TTypeConexao::tcUSB ? tempos::kProbeUsbMs : tempos::kProbeBluetoothMs;
    ok = EnviaAguarda(opcodes::kProbe, "", "55 80", t, erro);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!erro.isEmpty()) TDebug::Linha("ConexaoAtiva: " + erro);
  return ok;
}

bool TClass_Vexlin::DiagnosticoAtivo() {
  QString erro;
  // No Conectado check is needed here, because EnviaAguarda answers false when disconnected.
  const bool ok = EnviaAguarda(opcodes::kDiagnosticoAtivo, "", "55 DA", tempos::kDiagnosticoAtivoMs, erro);
  if (!erro.isEmpty()) TDebug::Linha("DiagnosticoAtivo: " + erro);
  return ok;
}

void TClass_Vexlin::FazerLeitura(QString& _Erro) {
  _Erro.clear();
  try {
    FConexao->LerFrame(_Erro);
    if (!_Erro.isEmpty()) TDebug::Linha("FazerLeitura - Erro: " + _Erro);
  } catch (const std::exception&) {
    RegistraErro("FazerLeitura");
  }
}

quint16 TClass_Vexlin::TempoUltComando() const {
  // Whole seconds since the last received bytes or reset, clamped to the quint16 range. Example:
  // 70,000,000 ms gives 70000 s, which is returned as 65535.
  const qint64 s = (Agora() - FNowUltComando) / 1000;
  return quint16(std::clamp<qint64>(s, 0, 65535));
}

void TClass_Vexlin::ResetTempoUltimoComando() { FNowUltComando = Agora(); }

// ---------------------------------------------------------------- state commands

void TClass_Vexlin::LimpaEstado() {
  // Goes further than TrataConectado: it also resets the protocol state, the last message and
  // FDadosUCE, so the next GetUCE asks the device again. FModeloFLX is kept.
  FReceptor.EmContinuo = false;
  FEmAjuste = false;
  FEmAtuador = false;
  FProtocoloAtivo = TTypeStatusProtocolo::protNone;
  FListaFrames.Limpa();
  FDados72.clear();
  FFrameConfirmado.clear();
  FReceptor.Limpa();
  FUltimaMensagem.clear();
  FDadosUCE.clear();
  FNowUltComando = Agora();
}

bool TClass_Vexlin::Reset() {
  QString erro;
  const bool ok = EnviaAguarda(opcodes::kReset, "", opcodes::kAckReset, tempos::kResetMs, erro);
  // The state is cleared whether or not the device acknowledged the reset.
  LimpaEstado();
  if (!ok || !erro.isEmpty()) TDebug::Linha("Erro Reset: " + (erro.isEmpty() ? QString("sem resposta") : erro));
  return ok;
}

void TClass_Vexlin::HardReset() {
  // Only the mode flags are cleared; the frame list and receiver keep their contents, and no reply
  // is awaited.
  FReceptor.EmContinuo = false;
  FEmAjuste = false;
  FEmAtuador = false;
  EnviaComando(opcodes::kHardReset, "");
}

void TClass_Vexlin::LimpaListaFrames() {
  TDebug::Linha("Limpa Lista Frames");
  // Clears the whole state through LimpaEstado, not just the list.
  LimpaEstado();
}

QString TClass_Vexlin::NomeLog(const char* prefixo) const {
  // The prefix followed by FSistemaID padded to five digits: "OK_" and 42 give "OK_00042".
  return QString::fromLatin1(prefixo) + QString("%1").arg(FSistemaID, 5, 10, QChar('0'));
}

void TClass_Vexlin::FinalizaDiagnostico() {
  FReceptor.EmContinuo = false;
  FEmAjuste = false;
  FEmAtuador = false;
  // A failed Reset is only logged inside Reset; the OK dump is saved regardless.
  Reset();
  try {
    TDebug::SalvaDump(NomeLog("OK_"));
  } catch (const std::exception& e) {
    TDebug::Linha("FinalizaDiagnostico: " + TextoDe(e));
  }
}

// Used from the read loops' catch blocks, so every read exception there writes an error dump and
// raises Event_PerdaComunicacao, even when the wait goes on.
void TClass_Vexlin::RegistraErro(const QString& _Texto) {
  TDebug::Linha(_Texto);
  try {
    TDebug::SalvaDump(NomeLog("Erro_"));
  } catch (const std::exception& e) {
    TDebug::Linha("RegistraErro: " + TextoDe(e));
  }
  Dispara(Event_PerdaComunicacao);
}

}  // namespace tovra
