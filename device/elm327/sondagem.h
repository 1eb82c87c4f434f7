#pragma once
// What sits on a serial port: a Vexlin (probe 80h, answer 55 80, at 57600 baud)
// is tried first, then an ELM327 (ATZ and its banner, at the adapter's speed).
#include <QString>
#include <functional>
#include <memory>

#include "device/transporte.h"

namespace tovra::elm327 {

enum class TAdaptadorPorta { Nenhum, Vexlin, Elm327 };
// The command line may force one kind and skip the other's probe.
enum class TEscolhaAdaptador { Automatica, Vexlin, Elm327 };

struct TResultadoSondagem {
  TAdaptadorPorta tipo = TAdaptadorPorta::Nenhum;
  QString versao;  // the ELM327 banner
  QString texto;   // what to tell the user
};

// The transport for each probe of a port (elm: the ELM327's, else the Vexlin's).
using TFabricaTransporte = std::function<std::unique_ptr<ITransporteVexlin>(const QString& porta, bool elm)>;
// Serial links: the Vexlin's at 57600, the ELM327's at baudElm.
TFabricaTransporte FabricaSerial(qint32 baudElm);

TResultadoSondagem SondaPorta(const QString& porta, TEscolhaAdaptador escolha, const TFabricaTransporte& fabrica);

// The ports in order (the serial link's port list: USB adapters, CDC-ACM devices and
// Bluetooth serial ports); the first that holds the kind wanted wins (with
// Automatica: an ELM327, the Vexlin having its own connection). Its name goes to
// portaAchada; with none the answer says how many ports were tried.
TResultadoSondagem SondaPortas(const QStringList& portas, TEscolhaAdaptador escolha,
                               const TFabricaTransporte& fabrica, QString& portaAchada);

QString NomeAdaptador(TAdaptadorPorta t);

}  // namespace tovra::elm327
