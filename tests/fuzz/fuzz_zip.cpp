// Zip extraction: any bytes as a downloaded archive (climbing names, huge
// declared sizes, truncation), extracted into a folder of a sandbox. A hostile
// archive may be refused with a std::exception; nothing may land outside the
// folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "diagnosis/flx.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

// Everything below the folder, with sizes, as "path:size" lines.
QStringList Conteudo(const QString& pasta) {
  QStringList r;
  QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    r << it.filePath() + ":" + QString::number(it.fileInfo().isDir() ? -1 : it.fileInfo().size());
  }
  r.sort();
  return r;
}

}  // namespace

int FuzzZip(const uint8_t* dados, size_t tamanho) {
  // The sandbox: caixa/pacote.zip, caixa/destino/ (the extraction folder) and a
  // file beside them that a climbing name could overwrite.
  // In memory where the system offers it: every entry is written and synced.
  static QTemporaryDir caixa((QDir("/dev/shm").exists() ? QString("/dev/shm") : QDir::tempPath()) +
                             "/tovra-fuzz-zip-XXXXXX");
  const QString raiz = caixa.path() + "/";
  const QString zip = raiz + "pacote.zip";
  const QString destino = raiz + "destino/sub/";
  // The file beside is written once and the sandbox listed once: an input that
  // touched either ends the run.
  static const QStringList base = [&raiz] {
    QFile vizinho(raiz + "vizinho.txt");
    Exige(vizinho.open(QIODevice::WriteOnly | QIODevice::Truncate), "the sandbox cannot be written");
    vizinho.write("intacto");
    vizinho.close();
    return Conteudo(raiz);
  }();
  {
    QFile f(zip);
    Exige(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the sandbox cannot be written");
    f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
  }
  QStringList antes = base;
  antes << zip + ":" + QString::number(qulonglong(tamanho));
  antes.sort();
  try {
    ExtraiZip(zip, destino, false);
  } catch (const std::exception&) {
    // a refused or damaged archive
  }
  // Only the extraction folder (and the folders leading to it) may have changed.
  const auto fora = [&](const QString& e) {
    return !e.startsWith(destino) && e != raiz + "destino:-1" && e != raiz + "destino/sub:-1";
  };
  QStringList depois = Conteudo(raiz);
  depois.removeIf([&](const QString& e) { return !fora(e); });
  Exige(depois == antes, "the extraction touched something outside its folder");
  QDir(raiz + "destino").removeRecursively();
  return 0;
}

TOVRA_ALVO_FUZZ("zip", FuzzZip)

}  // namespace tovra::fuzz
