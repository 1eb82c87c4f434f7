#pragma once
// Exceptions never cross the Qt event loop: every slot and timer handler of the
// screens runs its body through Protege, which catches, writes the exception's
// text to the debug log, saves the dump under the handler's label and, when a
// message key is given, shows it through the dialog service.
#include <QString>
#include <functional>

namespace tovra {

// True when fn ran to its end.
bool Protege(const QString& rotuloDump, const std::function<void()>& fn, const QString& tituloMensagem = {},
             const QString& textoMensagem = {});

// The text of the exception being handled (inside a catch block).
QString TextoExcecaoAtual();

}  // namespace tovra
