#pragma once
// Recording what the live-data screens show to a CSV file: a time column, then one
// column per parameter headed with its title and unit, the values written as the
// screen shows them. Fields are separated by ";" (the decimal separator may be a
// comma) and quoted when they hold a separator, a quote or a line break.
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

  static QString Campo(const QString& texto);

 private:
  std::unique_ptr<QFile> FArquivo;
  QString FNome;
  qint64 FInicio = 0;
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
