// tovra: the desktop program.
//
//   tovra                      the program (the documents folder of the user)
//   tovra --demo               the program against the stand-ins: the maker's server
//                              (tovra-devserver) serving the demo release and the
//                              device (tovra-devicesim) on a pseudo-terminal; the
//                              documents live under the build folder
//   tovra --exit-when-ready    ends once the start page is shown, printing the time
//   tovra --tour OUT           the demo offscreen, walked from the start page by
//                              clicks: one picture per state and OUT/tour.json
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "app/gui_demo.h"
#include "app/gui_sinais.h"
#include "app/gui_tour.h"
#include "app/programa.h"
#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "online/chaveiro.h"
#include "screens/inicio/frminicial.h"
#include "screens/base/tema.h"

using namespace tovra;

namespace {
// Exceptions never cross the event loop: anything a handler let through is logged here.
class TAplicacao : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* o, QEvent* e) override {
    try {
      return QApplication::notify(o, e);
    } catch (...) {
      TDebug::Linha("Exceção não tratada: " + TextoExcecaoAtual());
      TDebug::SalvaDump("ExcecaoNaoTratadaErro");
      return false;
    }
  }
};
}  // namespace

namespace {
const char* const kAjuda =
    "Usage: tovra [options]\n"
    "Tovra - diagnóstico automotivo: the workshop program for the Vexlin scan tool.\n"
    "\n"
    "Options:\n"
    "  --demo             Runs against the stand-in server and the device simulator\n"
    "                     (package tovra-demo).\n"
    "  --exit-when-ready  Ends once the start page is shown and prints how long it took.\n"
    "  --tour DIR         Walks the demo offscreen from the start page, photographing each state\n"
    "                     into DIR.\n"
    "  -h, --help         Shows this help.\n"
    "  -v, --version      Shows the version.\n"
    "\n"
    "Environment: TOVRA_DOCUMENTS replaces the documents folder; TOVRA_URL_BASE points\n"
    "every service at one server; TOVRA_PORTAS adds serial ports (paths separated by ':').\n"
    "The device link and the service addresses are set in Configurações (side menu).\n";

// Qt's own options the application object takes out of the command line.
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

bool QtComValor(const QByteArray& a) {
  return !a.contains('=') && OpcaoDoQt(a) && !a.endsWith("reverse") && !a.endsWith("widgetcount") &&
         !a.endsWith("nograb") && !a.endsWith("dograb") && !a.endsWith("sync");
}
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer relogioProcesso;
  relogioProcesso.start();
  MarcaFaseInicio("processo");
  // The options are read before any window system is touched: --help, --version and
  // a mistyped option answer on a machine without a display too.
  bool tour = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a == "--help" || a == "-h" || a == "-?") {
      std::fputs(kAjuda, stdout);
      return 0;
    }
    if (a == "--version" || a == "-v") {
      std::printf("tovra %s\n", TOVRA_VERSION_TEXT);
      return 0;
    }
    if (a == "--demo" || a == "--exit-when-ready") continue;
    if (a == "--tour" || a.startsWith("--tour=")) {
      tour = true;
      if (a == "--tour" && ++i >= argc) {
        std::fprintf(stderr, "tovra: --tour needs a folder (tovra --tour DIR)\nTry 'tovra --help'.\n");
        return 2;
      }
      continue;
    }
    // The tour's own first-run programs (tovra --tour DIR --tour-caso CASE).
    if (a == "--tour-caso") {
      if (++i >= argc) {
        std::fprintf(stderr, "tovra: --tour-caso needs a case\nTry 'tovra --help'.\n");
        return 2;
      }
      continue;
    }
    if (OpcaoDoQt(a)) {
      if (QtComValor(a)) ++i;
      continue;
    }
    std::fprintf(stderr, "tovra: %s '%s'\nTry 'tovra --help'.\n", a.startsWith('-') ? "unknown option" : "unexpected argument",
                 a.constData());
    return 2;
  }
  if (tour && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  TAplicacao app(argc, argv);
  MarcaFaseInicio("aplicacao Qt");
  app.setApplicationName("Tovra");
  app.setApplicationVersion(TOVRA_VERSION_TEXT);
  app.setDesktopFileName("br.com.norvik.tovra");  // matches the installed desktop entry

  QCommandLineParser p;
  p.setApplicationDescription("Tovra - diagnóstico automotivo");
  p.addOption({"demo", "Runs against the stand-in server and the device simulator."});
  p.addOption({"exit-when-ready", "Ends once the start page is shown and prints how long it took."});
  p.addOption({"tour", "Walks the demo offscreen from the start page, photographing each state into DIR.", "DIR"});
  p.addOption({"tour-caso", "A first run the tour photographs as a program of its own.", "CASE"});
  if (!p.parse(app.arguments())) {
    std::fprintf(stderr, "tovra: %s\nTry 'tovra --help'.\n", qPrintable(p.errorText()));
    return 2;
  }
  // The Brevanta password goes to the desktop keyring (the tour, offscreen, keeps
  // it in its own settings file).
  if (!p.isSet("tour")) DefineChaveiro(CriaChaveiroDesktop());

  int codigo = 0;
  try {
    std::unique_ptr<TTempoVirtual> tempoTour;
    if (p.isSet("tour")) tempoTour = std::make_unique<TTempoVirtual>(QDateTime::currentDateTimeUtc());
    // The tour walks a first start: documents of its own unless it is given some.
    std::unique_ptr<QTemporaryDir> documentosTour;
    if (p.isSet("tour") && qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) {
      documentosTour = std::make_unique<QTemporaryDir>();
      qputenv("TOVRA_DOCUMENTS", documentosTour->path().toUtf8());
    }
    const bool sair = p.isSet("exit-when-ready");
    TOpcoesPrograma opcoes;
    // A first-run case of the tour is the installed program, not the demo.
    const bool casoTour = p.isSet("tour-caso");
    opcoes.Demo = p.isSet("demo") || (p.isSet("tour") && !casoTour);
    opcoes.Tempo = tempoTour.get();
    opcoes.DispositivoNoProcesso = p.isSet("tour") && !casoTour;
    opcoes.AoFicarPronto = [&] {
      if (sair) {
        std::printf("tovra: start page shown after %lld ms\n", static_cast<long long>(relogioProcesso.elapsed()));
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
      }
    };
    TPrograma programa(opcoes);
    if (!programa.Monta()) {
      std::fprintf(stderr, "tovra: %s\n", qPrintable(programa.Erro()));
      // Started from the desktop menu ("Demonstração") nobody reads the standard
      // error: the same words in a box.
      const QString plataforma = QGuiApplication::platformName();
      if (!::isatty(STDERR_FILENO) && !sair && plataforma != "offscreen" && plataforma != "minimal")
        QMessageBox::warning(nullptr, "Tovra", QString::fromUtf8("A demonstração não pôde começar: ") + programa.Erro());
      return 2;
    }
    TerminaComSinais(programa.Inicial());
    if (p.isSet("tour")) {
      codigo = casoTour ? ExecutaTourCaso(programa, *tempoTour, p.value("tour"), p.value("tour-caso"))
                        : ExecutaTour(programa, *tempoTour, p.value("tour"));
    } else {
      MostraMaximizada(programa.Inicial());
      programa.Inicia();
      codigo = app.exec();
    }
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("CreatesErro");
    codigo = 1;
  }
  // The keyring goes while the application lives: answers still pending are dropped.
  DefineChaveiro(nullptr);
  return codigo;
}
