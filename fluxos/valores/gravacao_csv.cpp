/*
 * Writes the live-data CSV through a QFile. Inicia truncates the file, writes the separator line
 * and the header in the current language, and stores the start time. Linha then appends rows timed
 * from that start, and Fecha closes the file. It also holds two process-wide file-chooser slots,
 * the test one asked first. The chosen export folder is stored in the local settings.
 */
#include "fluxos/valores/gravacao_csv.h"

#include <QDir>
#include <QFileInfo>

#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"

#include <stdexcept>

namespace tovra {

namespace {
// A function-local static, so it exists on first use.
TEscolheArquivo& Escolhe() {
  static TEscolheArquivo f;
  return f;
}
const char* kCategoria = "LIVEDATA";
const char* kChavePasta = "PASTAEXPORTACAO";
}  // namespace

TGravacaoCsv::~TGravacaoCsv() { Fecha(); }

QString TGravacaoCsv::Campo(const QString& texto, const QString& idioma) {
  return TFormatoLocal::LinhaCsv({texto}, idioma);
}

bool TGravacaoCsv::Inicia(const QString& arquivo, const QStringList& colunas, qint64 agoraMs, QString* erro) {
  // Any earlier recording is closed first; if the open fails, Gravando is false and erro holds
  // QFile's message.
  Fecha();
  auto f = std::make_unique<QFile>(arquivo);
  if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    if (erro) *erro = f->errorString();
    return false;
  }
  const QString idioma = TIdioma::Atual();
  // For example, colunas {"RPM", "Temp"} give the header "Tempo (s)" in that language, then RPM
  // and Temp.
  const QStringList cab = QStringList{TxEm("Tempo (s)", idioma)} + colunas;
  f->write((TFormatoLocal::CabecalhoCsv(idioma) + "\n" + TFormatoLocal::LinhaCsv(cab, idioma) + "\n").toUtf8());
  FArquivo = std::move(f);
  FIdioma = idioma;
  FNome = arquivo;
  FInicio = agoraMs;
  FLinhas = 0;
  return true;
}

void TGravacaoCsv::Linha(qint64 agoraMs, const QStringList& valores) {
  // Without an open file the row is dropped.
  if (!FArquivo) return;
  // The seconds with the language's decimal separator, like the values: a comma in
  // a ";" file reads as a number in a spreadsheet of that language.
  const QStringList l = QStringList{TFormatoLocal::Numero(double(agoraMs - FInicio) / 1000.0, 3, FIdioma)} + valores;
  FArquivo->write((TFormatoLocal::LinhaCsv(l, FIdioma) + "\n").toUtf8());
  ++FLinhas;
}

void TGravacaoCsv::Fecha() {
  if (!FArquivo) return;
  FArquivo->close();
  FArquivo.reset();
}

void DefineEscolheArquivo(TEscolheArquivo f) { Escolhe() = std::move(f); }

namespace {
TEscolheArquivo& EscolhePrograma() {
  static TEscolheArquivo f;
  return f;
}
}  // namespace

void DefineEscolheArquivoDoPrograma(TEscolheArquivo f) { EscolhePrograma() = std::move(f); }

QString EscolheArquivoExportacao(const QString& nomeSugerido, const QString& filtro) {
  QString pasta = LeConfString(kCategoria, kChavePasta, QString());
  // An unset folder, or one that no longer exists, falls back to Documentos.
  if (pasta.isEmpty() || !QDir(pasta).exists()) pasta = Pastas::Documentos();
  const QString sugestao = QDir(pasta).filePath(nomeSugerido);
  QString escolhido;
  if (Escolhe())
    escolhido = Escolhe()(sugestao, filtro);
  else if (EscolhePrograma())
    escolhido = EscolhePrograma()(sugestao, filtro);
  // Only a non-empty choice stores its folder; a cancel leaves the setting as it was.
  if (!escolhido.isEmpty()) {
    EscreveConfString(kCategoria, kChavePasta, QFileInfo(escolhido).absolutePath());
    try {
      SalvaConfLocal();
    } catch (const std::exception&) {
      // The settings could not be written: the export goes on, the folder is not remembered.
    }
  }
  return escolhido;
}

}  // namespace tovra
