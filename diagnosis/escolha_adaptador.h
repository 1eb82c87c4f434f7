#pragma once
// Which adapter the program talks to: the Vexlin, an ELM327-compatible adapter, or
// whichever answers (the Vexlin is probed first, then the ELM327), on which port and,
// for the ELM327, at which speed. The settings page keeps the choice; a run may
// override it from its command line (--port, --device).
#include <QString>
#include <optional>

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

}  // namespace tovra
