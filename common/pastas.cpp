/*
 * Computes the program's folder tree into one process-wide state. Each accessor goes through
 * Garante, which runs Inicializa on first use, and calling Inicializa again recomputes every path,
 * test mode included. The file also locates the dictionaries shipped with the program and provides
 * the two checks that reject names and relative paths able to leave their folder.
 */
#include "common/pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovra {

namespace {
struct Estado {
  bool inicializado = false;
  bool modoTeste = false;
  QString documentos, base, logs, files, homologFlx;
};
Estado& E() {
  static Estado e;
  return e;
}
QString ComBarra(QString p) {
  if (!p.endsWith('/')) p += '/';
  return p;
}
}  // namespace

void Pastas::Inicializa() {
  Estado& e = E();
  // The documents folder comes from TOVRA_DOCUMENTS, then the platform documents folder, then
  // home. absolutePath and ComBarra make it absolute with a trailing "/", which every derived path
  // relies on when it appends a name.
  QString docs = QString::fromUtf8(qgetenv("TOVRA_DOCUMENTS"));
  if (docs.isEmpty()) docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty()) docs = QDir::homePath();
  e.documentos = ComBarra(QDir(docs).absolutePath());
  e.base = e.documentos + nomes::kPastaBase + "/";
  e.logs = e.base + "logs/";
  // Test mode is read from disk only here, so a homolog folder created later counts only after the
  // next Inicializa. In test mode Files() points at homolog/, and every folder derived from it
  // moves too.
  e.modoTeste = QDir(e.base + "homolog").exists();
  e.files = e.modoTeste ? e.base + "homolog/" : e.base + "files/";
  e.homologFlx = e.modoTeste ? e.base + "homolog_flx/" : QString();
  e.inicializado = true;
}

void Pastas::Garante() {
  if (!E().inicializado) Inicializa();
}

void Pastas::CriaPastas() {
  Garante();
  QDir d;
  // mkpath creates any missing parents and succeeds for folders that already exist.
  for (const QString& p : {Base(), Logs(), Files(), Adaptadores(), Localizacao(), Zips(), AutoUpdate()})
    d.mkpath(p);
  if (ModoTeste()) d.mkpath(HomologFlx());
}

QString Pastas::Documentos() { Garante(); return E().documentos; }
QString Pastas::Base() { Garante(); return E().base; }
QString Pastas::Logs() { Garante(); return E().logs; }
QString Pastas::Files() { Garante(); return E().files; }
QString Pastas::Adaptadores() { return Files() + "adaptadores/"; }
QString Pastas::Localizacao() { return Files() + "localizacao/"; }
QString Pastas::Zips() { return Files() + "zips/"; }
QString Pastas::AutoUpdate() { return Files() + "autoupdate/"; }
QString Pastas::HomologFlx() { Garante(); return E().homologFlx; }
bool Pastas::ModoTeste() { Garante(); return E().modoTeste; }
QString Pastas::PastaServidor() { return ModoTeste() ? "homolog/" : "files/"; }
QString Pastas::ConfLocais() { return Base() + nomes::kConfLocais; }

QString Pastas::DicionariosDoPrograma() {
  QStringList candidatos;
  // When TOVRA_DICIONARIOS is set, only that folder is tried and the build-tree copy is skipped.
  // Otherwise the installed share folder is tried first and the build copy second.
  const QString env = QString::fromUtf8(qgetenv("TOVRA_DICIONARIOS")).trimmed();
  if (!env.isEmpty()) {
    // Given: only that folder (tests name an empty one for a program shipped without texts).
    candidatos << env;
  } else if (QCoreApplication::instance()) {
    candidatos << QCoreApplication::applicationDirPath() + "/../share/tovra/dicionarios";
  }
#ifdef TOVRA_DICIONARIOS_CONSTRUCAO
  if (env.isEmpty()) candidatos << QStringLiteral(TOVRA_DICIONARIOS_CONSTRUCAO);
#endif
  // A candidate counts only when it holds the message dictionary. cleanPath folds the
  // "bin/../share" form of the installed path before the "/" is added.
  for (const QString& c : candidatos)
    if (QFileInfo::exists(c + "/" + nomes::kDicMsgs)) return QDir::cleanPath(c) + "/";
  return QString();
}

QString Pastas::ArquivoDicionario(const QString& nome) {
  const QString baixado = Base() + nome;
  // The downloaded copy wins over the shipped one. When neither exists, the base-folder path is
  // still returned, so callers get a path that fails to open.
  if (QFileInfo::exists(baixado)) return baixado;
  const QString pasta = DicionariosDoPrograma();
  if (!pasta.isEmpty() && QFileInfo::exists(pasta + nome)) return pasta + nome;
  return baixado;
}

namespace {
// Control characters here are code units below 0x20 and DEL (0x7F).
bool TemControle(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  return false;
}
}  // namespace

bool NomeArquivoSeguro(const QString& nome) {
  return !nome.isEmpty() && !nome.contains('/') && !nome.contains('\\') && !nome.contains(':') && nome != "." &&
         nome != ".." && !TemControle(nome);
}

// Only ".." is refused among segments, so "a/./b" and "a//b" pass. Backslashes count as separators
// for this check, so "a\\..\\b" is refused like "a/../b".
bool CaminhoRelativoSeguro(const QString& caminho) {
  if (caminho.isEmpty() || caminho.startsWith('/') || caminho.startsWith('\\') || caminho.contains(':') ||
      TemControle(caminho))
    return false;
  QString c = caminho;
  c.replace('\\', '/');
  for (const QString& parte : c.split('/'))
    if (parte == "..") return false;
  return true;
}

}  // namespace tovra
