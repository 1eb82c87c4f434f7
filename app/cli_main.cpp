// tovra-cli: the command-line front end over the program's core classes.
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/cli.h"
#include "common/debug.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"

namespace tovra::cli {

namespace {
struct Comando {
  QString ajuda;
  TCliComando fn;
};
std::map<QString, Comando>& Registro() {
  static std::map<QString, Comando> r;
  return r;
}
}  // namespace

TArgs::TArgs(QStringList args) : FTodos(std::move(args)) {
  for (qsizetype i = 0; i < FTodos.size(); ++i) {
    const QString& a = FTodos[i];
    if (a.startsWith("--")) {
      const QString nome = a.mid(2);
      const qsizetype eq = nome.indexOf('=');
      if (eq >= 0) {
        FOpcoes[nome.left(eq)] = nome.mid(eq + 1);
      } else if (i + 1 < FTodos.size() && !FTodos[i + 1].startsWith("--")) {
        FOpcoes[nome] = FTodos[++i];
      } else {
        FOpcoes[nome] = QString();
      }
    } else {
      FPosicionais << a;
    }
  }
}

QString TArgs::Opcao(const QString& nome, const QString& padrao) const {
  auto it = FOpcoes.find(nome);
  return it == FOpcoes.end() ? padrao : it->second;
}
bool TArgs::TemOpcao(const QString& nome) const { return FOpcoes.count(nome) > 0; }

TCliRegistro::TCliRegistro(const char* nome, const char* ajuda, TCliComando comando) {
  Registro()[QString::fromUtf8(nome)] = Comando{QString::fromUtf8(ajuda), std::move(comando)};
}

void Out(const QString& texto) {
  std::fputs((texto + "\n").toUtf8().constData(), stdout);
  std::fflush(stdout);
}
void Err(const QString& texto) {
  std::fputs((texto + "\n").toUtf8().constData(), stderr);
  std::fflush(stderr);
}

void CarregaDicionario() {
  // The language the mechanic chose in the program is kept in the settings: read
  // them when the command has not (only read: a settings file that does not parse is
  // left as it is).
  if (!ConfLocal() && QFile::exists(Pastas::ConfLocais())) {
    try {
      if (auto s = TClass_JsonIni::LoadFromFile(Pastas::ConfLocais())) DefineConfLocal(std::move(s));
    } catch (const std::exception&) {
    }
  }
  QString dic = Pastas::Base() + nomes::kDicMsgs;
  if (!QFile::exists(dic) && !Pastas::DicionariosDoPrograma().isEmpty())
    dic = Pastas::DicionariosDoPrograma() + nomes::kDicMsgs;
  TDicionario::Inicializa(dic, kIdiomaPadrao);
  TIdioma::Inicializa();
}

TColunas::TColunas(std::initializer_list<const char*> rotulos) {
  for (const char* r : rotulos) FLargura = std::max(FLargura, int(Tx(r).size()) + 2);
}
QString TColunas::Linha(const char* rotulo, const QString& valor) const {
  return (Tx(rotulo) + ":").leftJustified(FLargura) + valor;
}

namespace {
int Versao(const TArgs&) {
  Out(QString("tovra-cli %1").arg(TOVRA_VERSION_TEXT));
  return 0;
}
int Folders(const TArgs&) {
  // The folders by the names the program gives them, the same in every language.
  Out("base: " + Pastas::Base());
  Out("logs: " + Pastas::Logs());
  Out("files: " + Pastas::Files());
  Out("zips: " + Pastas::Zips());
  Out(Tx("modo de teste: %1").arg(Pastas::ModoTeste() ? Tx("sim") : Tx("não")));
  return 0;
}
TCliRegistro rVersao{"version", "mostra a versão do programa", &Versao};
TCliRegistro rFolders{"folders", "mostra a pasta base e as pastas que o programa usa", &Folders};

void Uso() {
  const QString uso = Tx("uso") + ": ";
  Err(uso + "tovra-cli " + Tx("<comando> [opções]"));
  Err(QString(uso.size(), ' ') + "tovra-cli --version");
  Err(Tx("comandos:"));
  for (const auto& [nome, c] : Registro()) Err("  " + nome.leftJustified(12) + " " + Tx(c.ajuda));
}
}  // namespace

}  // namespace tovra::cli

int main(int argc, char** argv) {
  using namespace tovra;
  using namespace tovra::cli;
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  Pastas::Inicializa();
  // Every command, and the help, speaks the run's language (TOVRA_IDIOMA, the
  // settings, the desktop): loaded here once for all of them.
  CarregaDicionario();
  if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    Uso();
    return args.isEmpty() ? 2 : 0;
  }
  if (args[0] == "--version") args[0] = "version";
  const QString nome = args.takeFirst();
  auto it = Registro().find(nome);
  if (it == Registro().end()) {
    Err(Tx("tovra-cli: comando desconhecido '%1'").arg(nome));
    Uso();
    return 2;
  }
  try {
    return it->second.fn(TArgs(args));
  } catch (const std::exception& e) {
    Err("tovra-cli: " + QString::fromUtf8(e.what()));
    return 1;
  }
}
