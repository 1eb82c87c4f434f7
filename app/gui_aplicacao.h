#pragma once
// What tovra and tovra-tour share around the program: the application object and
// the reading of Qt's own options on the command line.
#include <QApplication>
#include <QByteArray>
#include <optional>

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

}  // namespace tovra
