/*
 * Bridges the transport interface to an in-process TClassSimElm327. EnviaFrame hands the frame's
 * bytes straight to the simulator's Recebe, and LerFrame drains the simulator's output queue into
 * EntregaBytes.
 */
#include "sim/elm327/loopback_elm.h"

namespace tovra::sim {

void TClassLoopbackElm::Conectar(const QString& _Value) {
  // The port reports connected only while the simulator's link is still open.
  FConectado = !FSim.LinkFechado();
  FNome = _Value;
}

void TClassLoopbackElm::Desconectar() {
  FConectado = false;
  Dispara(Event_Desconectado);
}

void TClassLoopbackElm::EnviaFrame(const HexaString& _Frame) {
  // Writing while disconnected throws, as the serial transport does.
  if (!FConectado) throw EVexlin("EXCP_USB_W_0001");
  const QByteArray b = ToBytes(_Frame);
  FSim.Recebe(b);
  Dispara(Event_BytesEnviados, _Frame);
}

bool TClassLoopbackElm::LerFrame(QString& _Erro) {
  _Erro.clear();
  if (!FConectado) return false;
  if (!FSim.TemSaida()) {
    if (FSim.LinkFechado()) {
      // the adapter was pulled: the port fails as a serial port does
      Desconectar();
      return false;
    }
    return false;
  }
  // A DividirEm of 0 or less becomes -1, which RetiraSaida reads as "take everything queued".
  EntregaBytes(FSim.RetiraSaida(DividirEm > 0 ? DividirEm : -1));
  return true;
}

}  // namespace tovra::sim
