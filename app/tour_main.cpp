// tovra-tour: the demo walked offscreen from the start page by clicks and keys, as a
// mechanic walks it, photographing each state (package tovra-demo, beside the
// stand-ins it runs against).
//
//   tovra-tour DIR                    the tour: DIR/<state>.png and DIR/tour.json
//   tovra-tour DIR --first-run CASE   one first run on a workshop PC, which the tour
//                                     starts as a program of its own (gui_tour.h)
//   tovra-tour DIR --language ES      the demo in Spanish (or EN): start page, a fault
//                                     list and a report, which the tour also starts
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "app/gui_aplicacao.h"
#include "app/gui_sinais.h"
#include "app/gui_tour.h"
#include "app/programa.h"
#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/tempo.h"

using namespace tovra;

namespace {
const char* const kAjuda =
    "Usage: tovra-tour [options] DIR\n"
    "Walks the Tovra demo offscreen from the start page by clicks and keys, as a mechanic\n"
    "would, and photographs each state on the way into DIR (one PNG per state, listed in\n"
    "DIR/tour.json with the screen, its page, the dialog over it and every visible text).\n"
    "Ends with 0 when every leg reached its pictures, 1 otherwise.\n"
    "\n"
    "Options:\n"
    "  --first-run CASE   Only one first run on a workshop PC, the installed program with\n"
    "                     its services out of reach: sem-catalogo or offline (the tour\n"
    "                     starts these itself); its index is DIR/tour_CASE.json.\n"
    "  --language LANG    Only the demo in Spanish (ES) or English (EN), as its settings\n"
    "                     name it: the start page, a fault list and a report (the tour\n"
    "                     starts these itself); its index is DIR/tour_LANG.json.\n"
    "  -h, --help         Shows this help.\n"
    "  -v, --version      Shows the version.\n"
    "\n"
    "Environment: offscreen unless QT_QPA_PLATFORM says otherwise; documents of its own\n"
    "unless TOVRA_DOCUMENTS is set.\n";

bool CasoConhecido(const QByteArray& c) { return c == "sem-catalogo" || c == "offline"; }

int Erro(const char* texto, const QByteArray& a = {}) {
  std::fprintf(stderr, "tovra-tour: %s%s%s\nTry 'tovra-tour --help'.\n", texto, a.isEmpty() ? "" : " ",
               a.isEmpty() ? "" : ("'" + a + "'").constData());
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  // The options are read before any window system is touched.
  QByteArray pasta, caso, idioma;
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (const auto fim = AjudaOuVersao(a, kAjuda, "tovra-tour")) return *fim;
    if (a == "--first-run" || a.startsWith("--first-run=")) {
      if (a == "--first-run" && ++i >= argc) return Erro("--first-run needs a case (sem-catalogo or offline)");
      caso = a == "--first-run" ? QByteArray(argv[i]) : a.mid(int(sizeof "--first-run=") - 1);
      if (!CasoConhecido(caso)) return Erro("no first-run case", caso);
      continue;
    }
    if (a == "--language" || a.startsWith("--language=")) {
      if (a == "--language" && ++i >= argc) return Erro("--language needs a language (ES or EN)");
      idioma = (a == "--language" ? QByteArray(argv[i]) : a.mid(int(sizeof "--language=") - 1)).toUpper();
      if (idioma != "ES" && idioma != "EN") return Erro("no language", idioma);
      continue;
    }
    if (OpcaoDoQt(a)) {
      if (OpcaoDoQtComValor(a)) ++i;
      continue;
    }
    if (a.startsWith('-') && a != "-") return Erro("unknown option", a);
    if (!pasta.isEmpty()) return Erro("unexpected argument", a);
    pasta = a;
  }
  if (pasta.isEmpty()) return Erro("needs a folder for the pictures (tovra-tour DIR)");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  TAplicacao app(argc, argv);
  app.setApplicationName("Tovra");
  app.setApplicationVersion(TOVRA_VERSION_TEXT);
  app.setDesktopFileName("br.com.norvik.tovra");
  // No desktop keyring: the Brevanta password the walk types stays in the tour's own
  // settings file.

  int codigo = 0;
  try {
    TTempoVirtual tempo(QDateTime::currentDateTimeUtc());
    // The tour walks a first start: documents of its own unless it is given some.
    std::unique_ptr<QTemporaryDir> documentos;
    if (qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) {
      documentos = std::make_unique<QTemporaryDir>();
      qputenv("TOVRA_DOCUMENTS", documentos->path().toUtf8());
    }
    // The tour walks the demo with its device in this process on the tour's clock; a
    // first run is the installed program.
    const bool primeira = !caso.isEmpty();
    if (!idioma.isEmpty()) {
      // The language as a mechanic's settings file names it, written before the start.
      qunsetenv("TOVRA_IDIOMA");
      Pastas::Inicializa();
      QDir().mkpath(Pastas::Base());
      TClass_JsonIni conf;
      conf.AddString(conf::kConfiguracoes, conf::kIdioma, QString::fromLatin1(idioma));
      conf.SaveToFile(Pastas::ConfLocais());
    }
    TOpcoesPrograma opcoes;
    opcoes.Demo = !primeira;
    opcoes.Tempo = &tempo;
    opcoes.DispositivoNoProcesso = !primeira;
    TPrograma programa(opcoes);
    if (!programa.Monta()) {
      std::fprintf(stderr, "tovra-tour: %s\n", qPrintable(programa.Erro()));
      return 2;
    }
    TerminaComSinais(programa.Inicial());
    const QString saida = QString::fromLocal8Bit(pasta);
    codigo = primeira            ? ExecutaTourCaso(programa, tempo, saida, QString::fromUtf8(caso))
             : !idioma.isEmpty() ? ExecutaTourIdioma(programa, tempo, saida, QString::fromLatin1(idioma))
                                 : ExecutaTour(programa, tempo, saida);
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("CreatesErro");
    codigo = 1;
  }
  return codigo;
}
