#pragma once
// tovra-cli subcommands. Each cli_*.cpp registers its own with a static
// TCliRegistro, so adding a command touches no other file:
//
//   static tovra::cli::TCliRegistro r{"ports", "lists the serial ports", &Ports};
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>

namespace tovra::cli {

// Arguments after the subcommand name. Options are "--name value" or "--flag".
class TArgs {
 public:
  explicit TArgs(QStringList args);
  QString Opcao(const QString& nome, const QString& padrao = QString()) const;
  bool TemOpcao(const QString& nome) const;
  const QStringList& Posicionais() const { return FPosicionais; }
  const QStringList& Todos() const { return FTodos; }

 private:
  QStringList FTodos, FPosicionais;
  std::map<QString, QString> FOpcoes;
};

using TCliComando = std::function<int(const TArgs&)>;

// ajuda is the command's summary in Portuguese; the command list shows it in the
// run's language (through the table of texts).
struct TCliRegistro {
  TCliRegistro(const char* nome, const char* ajuda, TCliComando comando);
};

// Aligned "name:  value" lines: the labels, written in Portuguese, in the run's
// language, each padded to the longest of them plus one blank, so the values line up
// in every language ("serial number: 7", "model:         Q (5)").
class TColunas {
 public:
  TColunas(std::initializer_list<const char*> rotulos);
  QString Linha(const char* rotulo, const QString& valor) const;

 private:
  int FLargura = 0;
};

// Output helpers (UTF-8 on standard output and standard error).
void Out(const QString& texto);
void Err(const QString& texto);
// The message dictionary (the base folder's, else the one shipped with the program)
// in the run's language: TOVRA_IDIOMA, the settings (read here when the command has
// not loaded them), the desktop.
void CarregaDicionario();

}  // namespace tovra::cli
