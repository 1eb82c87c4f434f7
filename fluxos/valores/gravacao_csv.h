#pragma once
// Recording what the live-data screens show to a CSV file, as the language of the
// run when the recording starts writes it (the whole file in that one language):
// a first line that tells spreadsheet programs the separator ("sep=;"), the header
// (the time column, "Tempo (s)" in that language, then one column per parameter
// headed with its title and unit), and a row per reading, the time in seconds
// with three decimals and the values written as the screen shows them. Portuguese
// and Spanish write a decimal comma, so their fields are separated by ";"; English
// by ",". A field that holds the separator, a quote or a line break is quoted.
//
// The file is chosen through a save dialog; the folder last used is remembered in
// the local settings (category "LIVEDATA", key "PASTAEXPORTACAO").
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tovra {

class TGravacaoCsv {
 public:
  TGravacaoCsv() = default;
  ~TGravacaoCsv();
  TGravacaoCsv(const TGravacaoCsv&) = delete;
  TGravacaoCsv& operator=(const TGravacaoCsv&) = delete;

  // Creates the file and writes the header; false (and erro set) when it cannot be written.
  bool Inicia(const QString& arquivo, const QStringList& colunas, qint64 agoraMs, QString* erro = nullptr);
  // One row at the given time (milliseconds of the time source).
  void Linha(qint64 agoraMs, const QStringList& valores);
  void Fecha();
  bool Gravando() const { return FArquivo != nullptr; }
  QString Arquivo() const { return FNome; }
  int Linhas() const { return FLinhas; }

  // The language the file is written in (set when it starts).
  QString Idioma() const { return FIdioma; }

  // One field as the file writes it in that language (empty: the run's).
  static QString Campo(const QString& texto, const QString& idioma = QString());

 private:
  std::unique_ptr<QFile> FArquivo;
  QString FNome;
  qint64 FInicio = 0;
  QString FIdioma;
  int FLinhas = 0;
};

// The save dialog: suggested name and filter in, chosen path out (empty: cancelled).
// The screens install the window's save dialog (DefineEscolheArquivoDoPrograma);
// tests put their own answer in (DefineEscolheArquivo), which goes first. With
// neither the export is cancelled.
using TEscolheArquivo = std::function<QString(const QString& sugestao, const QString& filtro)>;
void DefineEscolheArquivo(TEscolheArquivo f);
void DefineEscolheArquivoDoPrograma(TEscolheArquivo f);
// Asks for a file to save, starting in the folder last used; remembers the folder.
QString EscolheArquivoExportacao(const QString& nomeSugerido, const QString& filtro);

}  // namespace tovra
