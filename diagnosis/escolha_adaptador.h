#pragma once
// Which adapter the program talks to: the Vexlin, an ELM327-compatible adapter, or
// whichever answers (the Vexlin is probed first, then the ELM327), on which port and,
// for the ELM327, at which speed. The settings page keeps the choice; a run may
// override it from its command line (--port, --device).
#include <QString>
#include <optional>

#include "device/elm327/elm327.h"
#include "device/elm327/sondagem.h"

namespace tovra {

enum class TTipoAdaptador { Automatico, Vexlin, Elm327 };

struct TEscolhaAdaptador {
  TTipoAdaptador tipo = TTipoAdaptador::Automatico;
  QString porta;              // a serial port path; empty: the automatic search
  int velocidadeElm = 38400;  // 38400 (most adapters), 9600 (old ones) or 115200
};

// "auto", "vexlin", "elm327" and back; nullopt for any other word.
QString NomeTipoAdaptador(TTipoAdaptador tipo);
std::optional<TTipoAdaptador> TipoAdaptadorDeNome(const QString& nome);

// The choice kept in the local settings (category CONFIGURACOES).
TEscolhaAdaptador LeEscolhaAdaptador();
void GravaEscolhaAdaptador(const TEscolhaAdaptador& escolha);

// The voltage as the adapter prints it ("12.6V") as the user writes it in the
// language (idioma: a code, empty for the run's): "12,6 V" in Portuguese and
// Spanish, "12.6 V" in English; empty when the adapter did not tell.
QString TensaoLegivel(const QString& tensaoAdaptador, const QString& idioma = QString());

// What a test of an ELM327 found: whether an ELM327 answered on the port at all,
// and the sentence for the user. The sentence is in the run's language when the
// test ran; TextoTesteElm327 writes it again in the language of the moment (a
// page on view when the language changes).
struct TTesteElm327 {
  bool adaptador = false;  // the reset banner came
  bool veiculo = false;    // the vehicle answered too
  QString texto;
  // What the sentence is made of.
  QString porta;
  qint32 baud = 0;
  bool abriu = false;            // the port opened
  QString portaRecusada;         // the port the system refused (permission), when so
  elm327::TInfoAdaptador info;
  QString erroVeiculo;
};
QString TextoTesteElm327(const TTesteElm327& teste);

// The sentence for an ELM327 that answered on porta: "ELM327 v1.5 em /dev/ttyUSB0,
// protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,6 V"; when the vehicle
// did not answer (erroVeiculo says why) the adapter part and the reason. In the
// run's language.
QString TextoElm327(const QString& porta, const elm327::TInfoAdaptador& info, bool veiculo,
                    const QString& erroVeiculo);

// Opens the port, resets the adapter, lets it find the vehicle (up to 20 s) and
// closes the port again, whatever happened. Without an ELM327 the text says what
// to check, naming the speed tried.
TTesteElm327 TestaElm327(const QString& porta, qint32 baud, const elm327::TFabricaTransporte& fabrica);

}  // namespace tovra
