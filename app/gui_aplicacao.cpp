/*
 * Handles two things: the application object, whose `notify` logs and dumps any exception a
 * handler throws and reports the event as unhandled, and command-line reading. `OpcaoDoQt` and
 * `OpcaoDoQtComValor` tell which arguments belong to Qt. `AjudaOuVersao` answers help and version
 * flags. `LeOpcoesAdaptador` removes `--port`, `--device` and `--baud` from the arguments,
 * validates them and builds the run's adapter choice.
 */
#include "app/gui_aplicacao.h"

#include <cstdio>

#include "common/debug.h"
#include "common/textos.h"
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
  // Matching uses the bare name: "--style=Fusion" loses its dashes and its "=Fusion" and then
  // matches "style".
  QByteArray n = a;
  while (n.startsWith('-')) n.remove(0, 1);
  if (const int igual = n.indexOf('='); igual >= 0) n.truncate(igual);
  for (const char* q : nomes)
    if (n == q) return true;
  return false;
}

bool OpcaoDoQtComValor(const QByteArray& a) {
  // Only a Qt option without "=" and not one of the flag-like ones skips the next argument:
  // "-platform" does, while "-reverse" and "--style=Fusion" do not.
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

TLinhaAdaptador LeOpcoesAdaptador(QList<QByteArray>& args, const QString& idioma) {
  TLinhaAdaptador r;
  std::optional<QString> porta, dispositivo, baud;
  QList<QByteArray> resto;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QByteArray& a = args[i];
    QByteArray nome = a, valor;
    bool comValor = false;
    // Only "--name=value" is split; "-port=x" keeps its whole text as the name, matches nothing
    // and stays in the remaining arguments.
    if (const qsizetype igual = a.indexOf('='); a.startsWith("--") && igual > 0) {
      nome = a.left(igual);
      valor = a.mid(igual + 1);
      comValor = true;
    }
    // If an option is given twice, the later value overwrites the earlier one.
    std::optional<QString>* alvo = nome == "--port" ? &porta : nome == "--device" ? &dispositivo
                                  : nome == "--baud" ? &baud
                                                     : nullptr;
    if (!alvo) {
      resto << a;
      continue;
    }
    if (!comValor) {
      if (i + 1 >= args.size()) {
        r.erro = TxEm("a opção '%1' precisa de um valor", idioma).arg(QString::fromUtf8(nome));
        return r;
      }
      valor = args[++i];
    }
    if (valor.trimmed().isEmpty()) {
      r.erro = TxEm("a opção '%1' precisa de um valor", idioma).arg(QString::fromUtf8(nome));
      return r;
    }
    *alvo = QString::fromLocal8Bit(valor);
  }
  // Each error return above leaves `args` unchanged, because this assignment is never reached.
  args = resto;
  // With no adapter option, both `escolha` and `erro` stay empty.
  if (!porta && !dispositivo && !baud) return r;
  TEscolhaAdaptador e;
  if (porta) e.porta = *porta;
  if (dispositivo) {
    const std::optional<TTipoAdaptador> t = TipoAdaptadorDeNome(*dispositivo);
    if (!t) {
      r.erro = TxEm("--device '%1': use auto, vexlin ou elm327", idioma).arg(*dispositivo);
      return r;
    }
    e.tipo = *t;
  }
  if (baud) {
    bool ok = false;
    const int v = baud->toInt(&ok);
    if (!ok || (v != 9600 && v != 38400 && v != 115200)) {
      r.erro = TxEm("--baud '%1': um ELM327 trabalha a 9600, 38400 ou 115200", idioma).arg(*baud);
      return r;
    }
    // This check runs after `--device` was parsed, so "--baud 9600 --device vexlin" fails just as
    // the reverse order does.
    if (e.tipo == TTipoAdaptador::Vexlin) {
      r.erro = TxEm("--baud é a velocidade do ELM327; o Vexlin trabalha na sua própria", idioma);
      return r;
    }
    e.velocidadeElm = v;
  }
  r.escolha = e;
  return r;
}

}  // namespace tovra
