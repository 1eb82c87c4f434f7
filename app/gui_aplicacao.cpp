#include "app/gui_aplicacao.h"

#include <cstdio>

#include "common/debug.h"
#include "common/protege.h"

namespace tovra {

bool TAplicacao::notify(QObject* o, QEvent* e) {
  try {
    return QApplication::notify(o, e);
  } catch (...) {
    TDebug::Linha("Exceção não tratada: " + TextoExcecaoAtual());
    TDebug::SalvaDump("ExcecaoNaoTratadaErro");
    return false;
  }
}

bool OpcaoDoQt(const QByteArray& a) {
  static const char* const nomes[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "style",
                                      "stylesheet", "session", "widgetcount", "reverse", "display", "geometry",
                                      "qwindowgeometry", "qwindowtitle", "qwindowicon", "name", "title",
                                      "qmljsdebugger", "nograb", "dograb", "sync"};
  QByteArray n = a;
  while (n.startsWith('-')) n.remove(0, 1);
  if (const int igual = n.indexOf('='); igual >= 0) n.truncate(igual);
  for (const char* q : nomes)
    if (n == q) return true;
  return false;
}

bool OpcaoDoQtComValor(const QByteArray& a) {
  return !a.contains('=') && OpcaoDoQt(a) && !a.endsWith("reverse") && !a.endsWith("widgetcount") &&
         !a.endsWith("nograb") && !a.endsWith("dograb") && !a.endsWith("sync");
}

std::optional<int> AjudaOuVersao(const QByteArray& a, const char* ajuda, const char* programa) {
  if (a == "--help" || a == "-h" || a == "-?") {
    std::fputs(ajuda, stdout);
    return 0;
  }
  if (a == "--version" || a == "-v") {
    std::printf("%s %s\n", programa, TOVRA_VERSION_TEXT);
    return 0;
  }
  return std::nullopt;
}

}  // namespace tovra
