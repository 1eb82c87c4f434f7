// The device object's receive path and the handling of the frame list.
#include "common/debug.h"
#include "device/vexlin.h"

namespace tovra {

void TClass_Vexlin::RecebeBytes(const HexaString& _Chunk) { RecebeBytes(ToBytes(_Chunk)); }

void TClass_Vexlin::RecebeBytes(const QByteArray& _Chunk) {
  FNowUltComando = Agora();
  if (TDebug::Ativo() || Event_BytesRecebidos) {
    const HexaString texto = FromBytes(_Chunk);
    if (TDebug::Ativo()) {
      if (FReceptor.EmContinuo && !texto.contains(QLatin1String(kAckFimContinuoTexto)))
        TDebug::Linha("< " + texto.left(5));
      else
        TDebug::Linha("< " + texto);
    }
    Dispara(Event_BytesRecebidos, "< " + texto);
  }
  FReceptor.Recebe(_Chunk);
}

// Handles frames until the list is empty. A pass that removed nothing (a frame
// that nobody could deal with) drops the head so that no caller spins on it.
void TClass_Vexlin::ProcessaListaFrames() {
  while (!FListaFrames.Vazia()) {
    const quint64 antes = FListaFrames.Removidos();
    TrataFrameEmLista();
    if (FListaFrames.Removidos() == antes) FListaFrames.ApagarPrimeiroFrame(false);
  }
}

void TClass_Vexlin::TrataFrameEmLista() {
  if (FListaFrames.Vazia()) return;
  const TTypeFrameVexlin frame = FListaFrames.Primeiro();
  const quint64 antes = FListaFrames.Removidos();
  try {
    if (FComandoAguardado.isEmpty()) {
      TrataFrameEspecial(frame);
    } else if (frame.contains(FComandoAguardado) && EsperaRespondida()) {
      // The wait has its answer already: a second matching frame (the two late
      // acknowledgements of a log start in one read) is the dispatcher's when it
      // has a row for it; otherwise it repeats the answer and is dropped.
      if (TabelaDespacho()[size_t(Comando(frame) & 0xFF)])
        TrataFrameEspecial(frame);
      else
        FListaFrames.ApagarPrimeiroFrame(true);
    } else if (frame.contains(FComandoAguardado)) {
      FFrameConfirmado = frame;
      FListaFrames.RetiraPrimeiro();
      if (FEspera && FEspera->aguardado == FComandoAguardado) {
        FEspera->respondida = true;
        FEspera->frame = frame;
      }
      // The frames behind the answer are handled before the flag is set: a
      // handler's own exchange clears it, and the wait's record keeps the answer.
      FListaFrames.TrataProximo();
      FFrameRespondido = true;
    } else if (FComandoAguardado != QLatin1String(opcodes::kAckReset)) {
      TrataFrameEspecial(frame);
    } else {
      FListaFrames.ApagarPrimeiroFrame(true);  // waiting for the reset: dropped unhandled
    }
  } catch (const std::exception& e) {
    RegistraErro("TrataFrameEmLista - " + frame);
    if (FListaFrames.Removidos() == antes && !FListaFrames.Vazia()) FListaFrames.ApagarPrimeiroFrame(false);
  }
}

}  // namespace tovra
