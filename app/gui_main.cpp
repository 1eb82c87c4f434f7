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
#include "common/idioma.h"
#include "common/textos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "online/chaveiro.h"
#include "screens/inicio/frminicial.h"
#include "screens/base/tema.h"

using namespace tovra;

namespace {
// Written in Portuguese, shown in the language of the run (the table of texts
// holds its Spanish and English).
const char* const kAjuda =
    "Uso: tovra [opções]\n"
    "Tovra - diagnóstico automotivo: o programa da oficina para o scanner Vexlin.\n"
    "\n"
    "Opções:\n"
    "  --demo             Usa o servidor substituto e o simulador do equipamento\n"
    "                     (pacote tovra-demo).\n"
    "  --exit-when-ready  Termina quando a página inicial aparece e diz quanto levou.\n"
    "  --port CAMINHO     A porta serial do adaptador nesta execução (/dev/ttyUSB0,\n"
    "                     /dev/rfcomm0, um pseudoterminal); sem ela as portas são\n"
    "                     procuradas.\n"
    "  --device TIPO      O adaptador nesta execução: auto (o Vexlin, depois um ELM327;\n"
    "                     o padrão), vexlin ou elm327.\n"
    "  --baud N           A velocidade do ELM327: 38400 (o padrão), 9600 ou 115200.\n"
    "                     --port, --device e --baud substituem a escolha feita\n"
    "                     em Configurações só nesta execução.\n"
    "  -h, --help         Mostra esta ajuda.\n"
    "  -v, --version      Mostra a versão.\n"
    "\n"
    "Ambiente: TOVRA_DOCUMENTS substitui a pasta de documentos; TOVRA_URL_BASE aponta\n"
    "todos os serviços para um servidor; TOVRA_PORTAS acrescenta portas seriais (caminhos\n"
    "separados por ':'); TOVRA_IDIOMA escolhe o idioma (PT, ES ou EN) nesta execução.\n"
    "A ligação com o equipamento, o idioma e os endereços dos serviços ficam em\n"
    "Configurações (menu lateral).\n";

// The language of what tovra says before its window: TOVRA_IDIOMA, else the
// desktop's (the settings are in the documents folder, not chosen yet).
QString IdiomaDaLinha() {
  const QString a = TIdioma::DoAmbiente();
  return a.isEmpty() ? TIdioma::DoSistema() : a;
}

// "tovra: <what>" and the way to the help, on the error output.
int ErroDeLinha(const QString& oque, const QString& idioma) {
  std::fprintf(stderr, "tovra: %s\n%s\n", qPrintable(oque), qPrintable(TxEm("Veja 'tovra --help'.", idioma)));
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer relogioProcesso;
  relogioProcesso.start();
  MarcaFaseInicio("processo");
  // The options are read before any window system is touched: --help, --version and
  // a mistyped option answer on a machine without a display too.
  QList<QByteArray> args;
  for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
  const QString idioma = IdiomaDaLinha();
  const QByteArray ajuda = TxEm(QString::fromUtf8(kAjuda), idioma).toUtf8();
  for (const QByteArray& a : args)
    if (const auto fim = AjudaOuVersao(a, ajuda.constData(), "tovra")) return *fim;
  const TLinhaAdaptador adaptador = LeOpcoesAdaptador(args, idioma);
  if (!adaptador.erro.isEmpty()) return ErroDeLinha(adaptador.erro, idioma);
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QByteArray a = args[i];
    if (a == "--demo" || a == "--exit-when-ready") continue;
    if (OpcaoDoQt(a)) {
      if (OpcaoDoQtComValor(a)) ++i;
      continue;
    }
    return ErroDeLinha(TxEm(a.startsWith('-') ? "opção desconhecida '%1'" : "argumento inesperado '%1'", idioma)
                           .arg(QString::fromUtf8(a)),
                       idioma);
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
    return ErroDeLinha(p.errorText(), idioma);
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
