// tovra: the desktop program.
//
//   tovra                      the program (the documents folder of the user)
//   tovra --demo               the program against the stand-ins: the maker's server
//                              (tovra-devserver) serving the demo release and the
//                              device (tovra-devicesim) on a pseudo-terminal; the
//                              documents live under the build folder
//   tovra --exit-when-ready    ends once the start page is shown, printing the time
//   tovra --port P --device auto|vexlin|elm327 [--baud N]
//                              this run's adapter, over the settings page's choice
//
// The tour, which walks the demo offscreen and photographs it, is a program of its
// own (tovra-tour, app/tour_main.cpp): tovra holds no test driver.
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "app/gui_aplicacao.h"
#include "app/gui_demo.h"
#include "app/gui_sinais.h"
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
const char* const kAjuda =
    "Usage: tovra [options]\n"
    "Tovra - diagnóstico automotivo: the workshop program for the Vexlin scan tool.\n"
    "\n"
    "Options:\n"
    "  --demo             Runs against the stand-in server and the device simulator\n"
    "                     (package tovra-demo).\n"
    "  --exit-when-ready  Ends once the start page is shown and prints how long it took.\n"
    "  --port PATH        The adapter's serial port for this run (/dev/ttyUSB0,\n"
    "                     /dev/rfcomm0, a pseudo-terminal); without it the ports are\n"
    "                     searched.\n"
    "  --device KIND      The adapter for this run: auto (the Vexlin, then an ELM327;\n"
    "                     the default), vexlin or elm327.\n"
    "  --baud N           The ELM327's speed: 38400 (the default), 9600 or 115200.\n"
    "                     Any of --port, --device and --baud replaces the choice made\n"
    "                     in Configurações for this run only.\n"
    "  -h, --help         Shows this help.\n"
    "  -v, --version      Shows the version.\n"
    "\n"
    "Environment: TOVRA_DOCUMENTS replaces the documents folder; TOVRA_URL_BASE points\n"
    "every service at one server; TOVRA_PORTAS adds serial ports (paths separated by ':').\n"
    "The device link and the service addresses are set in Configurações (side menu).\n";
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer relogioProcesso;
  relogioProcesso.start();
  MarcaFaseInicio("processo");
  // The options are read before any window system is touched: --help, --version and
  // a mistyped option answer on a machine without a display too.
  QList<QByteArray> args;
  for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
  for (const QByteArray& a : args)
    if (const auto fim = AjudaOuVersao(a, kAjuda, "tovra")) return *fim;
  const TLinhaAdaptador adaptador = LeOpcoesAdaptador(args);
  if (!adaptador.erro.isEmpty()) {
    std::fprintf(stderr, "tovra: %s\nTry 'tovra --help'.\n", qPrintable(adaptador.erro));
    return 2;
  }
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QByteArray a = args[i];
    if (a == "--demo" || a == "--exit-when-ready") continue;
    if (OpcaoDoQt(a)) {
      if (OpcaoDoQtComValor(a)) ++i;
      continue;
    }
    std::fprintf(stderr, "tovra: %s '%s'\nTry 'tovra --help'.\n", a.startsWith('-') ? "unknown option" : "unexpected argument",
                 a.constData());
    return 2;
  }

  TAplicacao app(argc, argv);
  MarcaFaseInicio("aplicacao Qt");
  app.setApplicationName("Tovra");
  app.setApplicationVersion(TOVRA_VERSION_TEXT);
  app.setDesktopFileName("br.com.norvik.tovra");  // matches the installed desktop entry

  QCommandLineParser p;
  p.setApplicationDescription("Tovra - diagnóstico automotivo");
  p.addOption({"demo", "Runs against the stand-in server and the device simulator."});
  p.addOption({"exit-when-ready", "Ends once the start page is shown and prints how long it took."});
  // Read above; named here so that the parser lets them pass.
  p.addOption({"port", "The adapter's serial port for this run.", "path"});
  p.addOption({"device", "The adapter for this run.", "kind"});
  p.addOption({"baud", "The ELM327's speed.", "n"});
  if (!p.parse(app.arguments())) {
    std::fprintf(stderr, "tovra: %s\nTry 'tovra --help'.\n", qPrintable(p.errorText()));
    return 2;
  }
  // The Brevanta password goes to the desktop keyring.
  DefineChaveiro(CriaChaveiroDesktop());

  int codigo = 0;
  try {
    const bool sair = p.isSet("exit-when-ready");
    TOpcoesPrograma opcoes;
    opcoes.Demo = p.isSet("demo");
    opcoes.Adaptador = adaptador.escolha;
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
    MostraMaximizada(programa.Inicial());
    programa.Inicia();
    codigo = app.exec();
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("CreatesErro");
    codigo = 1;
  }
  // The keyring goes while the application lives: answers still pending are dropped.
  DefineChaveiro(nullptr);
  return codigo;
}
