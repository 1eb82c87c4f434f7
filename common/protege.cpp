/*
 * Runs handler bodies so that no exception escapes. Protege catches anything fn throws, logs its
 * text, saves a dump and, when a message text is given, shows it in a dialog.
 */
#include "common/protege.h"

#include <exception>

#include "common/debug.h"
#include "common/dialogos.h"

namespace tovra {

QString TextoExcecaoAtual() {
  try {
    // Rethrows the exception in flight to read its text; outside a catch block there is none, and
    // the bare throw calls std::terminate.
    throw;
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Exceção desconhecida");
  }
}

bool Protege(const QString& rotuloDump, const std::function<void()>& fn, const QString& tituloMensagem,
             const QString& textoMensagem) {
  try {
    fn();
    return true;
  } catch (...) {
    const QString texto = TextoExcecaoAtual();
    TDebug::Linha(rotuloDump + ": " + texto);
    TDebug::SalvaDump(rotuloDump);
    if (!textoMensagem.isEmpty()) {
      try {
        TDialogos::MensagemShow(tituloMensagem.isEmpty() ? QStringLiteral("Falha") : tituloMensagem, textoMensagem);
      } catch (...) {
      }
    }
    return false;
  }
}

}  // namespace tovra
