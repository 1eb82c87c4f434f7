/*
 * Works out which adapter answers on a serial port. For each probe it builds a transport through
 * the factory and hands it to a Vexlin object, then to an ELM327 object. Each object is built,
 * tried and dropped within one call. SondaPortas walks a port list with SondaPorta and stops at
 * the first port whose result has the kind wanted. The result carries the kind, the ELM327 banner
 * and a message for the user.
 */
#include "device/elm327/sondagem.h"

#include "common/debug.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "device/elm327/elm327.h"
#include "device/serial.h"
#include "device/vexlin.h"

namespace tovra::elm327 {

TFabricaTransporte FabricaSerial(qint32 baudElm) {
  // The lambda captures baudElm by value, so the factory stays usable after this call; it ignores
  // the port name. When elm is false the transport keeps its defaults: serial::kBaud and a 1 ms
  // read wait.
  return [baudElm](const QString&, bool elm) -> std::unique_ptr<ITransporteVexlin> {
    auto usb = std::make_unique<TClass_USB>();
    if (elm) {
      usb->DefineVelocidade(baudElm);
      usb->DefineEsperaLeitura(serial::kEsperaLeituraElmMs);
    }
    return usb;
  };
}

QString NomeAdaptador(TAdaptadorPorta t) {
  switch (t) {
    case TAdaptadorPorta::Vexlin: return "Vexlin";
    case TAdaptadorPorta::Elm327: return "ELM327";
    case TAdaptadorPorta::Nenhum: break;
  }
  return Tx("nenhum");
}

TResultadoSondagem SondaPorta(const QString& porta, TEscolhaAdaptador escolha, const TFabricaTransporte& fabrica) {
  TResultadoSondagem r;
  // With Automatica or Vexlin the Vexlin probe runs first; only a forced Elm327 skips it.
  if (escolha != TEscolhaAdaptador::Elm327) {
    TClass_Vexlin vexlin(Pastas::Logs(), fabrica(porta, false));
    if (vexlin.LocalizarVexlinNaUSB(porta)) {
      r.tipo = TAdaptadorPorta::Vexlin;
      r.texto = Tx("Vexlin em %1").arg(porta);
      // The link is closed before the Vexlin object goes out of scope.
      vexlin.Desconectar();
      return r;
    }
  }
  // Reached when the Vexlin probe was skipped or failed; with Vexlin forced, a missing Vexlin goes
  // straight to the failure message.
  if (escolha != TEscolhaAdaptador::Vexlin) {
    TClassElm327 elm(fabrica(porta, true));
    QString erro;
    // IniciaAdaptador runs only after a successful open. Either call may fill erro, which is
    // logged below when the probe fails.
    if (elm.Abre(porta, erro) && elm.IniciaAdaptador(erro)) {
      r.tipo = TAdaptadorPorta::Elm327;
      r.versao = elm.Info().versao;
      r.texto = Tx("%1 em %2").arg(elm.Info().versao, porta);
      return r;
    }
    TDebug::Linha("Sondagem ELM327 em " + porta + ": " + erro);
  }
  // Here tipo stays Nenhuma and versao stays empty; only the message depends on the choice.
  switch (escolha) {
    case TEscolhaAdaptador::Automatica:
      r.texto = Tx("A porta %1 não tem um Vexlin nem um adaptador ELM327").arg(porta);
      break;
    case TEscolhaAdaptador::Vexlin:
      r.texto = Tx("A porta %1 não tem um Vexlin").arg(porta);
      break;
    case TEscolhaAdaptador::Elm327:
      r.texto = Tx("A porta %1 não tem um adaptador ELM327").arg(porta);
      break;
  }
  return r;
}

TResultadoSondagem SondaPortas(const QStringList& portas, TEscolhaAdaptador escolha,
                               const TFabricaTransporte& fabrica, QString& portaAchada) {
  // Cleared first so it stays empty unless a port matches.
  portaAchada.clear();
  // Automatica looks for an ELM327, as Elm327 does. For example, with ports A (a Vexlin) and B (an
  // ELM327) under Automatica, A gives tipo Vexlin, which does not match, so B is probed and
  // returned.
  const TAdaptadorPorta procurado =
      escolha == TEscolhaAdaptador::Vexlin ? TAdaptadorPorta::Vexlin : TAdaptadorPorta::Elm327;
  for (const QString& p : portas) {
    const TResultadoSondagem r = SondaPorta(p, escolha, fabrica);
    if (r.tipo == procurado) {
      portaAchada = p;
      return r;
    }
  }
  TResultadoSondagem r;
  // With no match the result keeps tipo Nenhuma. The message either lists every port tried or says
  // no port exists when the list is empty.
  r.texto = portas.isEmpty() ? Tx("Nenhuma porta serial disponível")
                             : Tx("Nenhuma porta tem um adaptador %1 (portas testadas: %2)")
                                   .arg(NomeAdaptador(procurado), portas.join(", "));
  return r;
}

}  // namespace tovra::elm327
