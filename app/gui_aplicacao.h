#pragma once
// What tovra and tovra-tour share around the program: the application object and
// the reading of Qt's own options on the command line.
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "diagnosis/escolha_adaptador.h"

namespace tovra {

// Exceptions never cross the event loop: anything a handler let through is logged here.
class TAplicacao : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* o, QEvent* e) override;
};

// Qt's own options, which the application object takes out of the command line
// ("-platform offscreen", "--style=Fusion").
bool OpcaoDoQt(const QByteArray& a);
// A Qt option whose value is the next argument ("-platform offscreen").
bool OpcaoDoQtComValor(const QByteArray& a);
// --help (the text ajuda on standard output) and --version ("programa VERSION"): the
// exit code, nothing for any other argument.
std::optional<int> AjudaOuVersao(const QByteArray& a, const char* ajuda, const char* programa);

// tovra's adapter options: --port PATH, --device auto|vexlin|elm327 and --baud
// 9600|38400|115200 (the ELM327's speed), each also as --name=value. Any of them
// makes the run's choice, the others taking their defaults (automatic, the automatic
// search of the ports, 38400), over the settings page's.
struct TLinhaAdaptador {
  std::optional<TEscolhaAdaptador> escolha;  // none: no adapter option was given
  QString erro;                              // a missing or bad value, in words
};
// Takes the adapter options out of args (the arguments after the program's name),
// leaving the others in their order; a mistake is told in the language given
// (empty: the run's).
TLinhaAdaptador LeOpcoesAdaptador(QList<QByteArray>& args, const QString& idioma = QString());

}  // namespace tovra
