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
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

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
#include "screens/frminicial.h"
#include "screens/tema.h"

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

int main(int argc, char** argv) {
  QElapsedTimer relogioProcesso;
  relogioProcesso.start();
  MarcaFaseInicio("processo");
  bool tour = false;
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--tour") tour = true;
  if (tour && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  TAplicacao app(argc, argv);
  MarcaFaseInicio("aplicacao Qt");
  app.setApplicationName("Tovra");
  app.setApplicationVersion(TOVRA_VERSION_TEXT);
  app.setDesktopFileName("br.com.norvik.tovra");  // matches the installed desktop entry
  app.setStyle("Fusion");
  app.setStyleSheet(tema::FolhaDeEstilo());

  QCommandLineParser p;
  p.setApplicationDescription("Tovra - diagnóstico automotivo");
  p.addHelpOption();
  p.addVersionOption();
  p.addOption({"demo", "Runs against the stand-in server and the device simulator."});
  p.addOption({"exit-when-ready", "Ends once the start page is shown and prints how long it took."});
  p.addOption({"tour", "Walks the demo offscreen from the start page, photographing each state into DIR.", "DIR"});
  p.process(app);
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
    opcoes.Demo = p.isSet("demo") || p.isSet("tour");
    opcoes.Tempo = tempoTour.get();
    opcoes.DispositivoNoProcesso = p.isSet("tour");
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
      return 2;
    }
    TerminaComSinais(programa.Inicial());
    if (p.isSet("tour")) {
      codigo = ExecutaTour(programa, *tempoTour, p.value("tour"));
    } else {
      programa.Inicial().showMaximized();
      programa.Inicia();
      codigo = app.exec();
    }
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("CreatesErro");
    codigo = 1;
  }
  return codigo;
}
