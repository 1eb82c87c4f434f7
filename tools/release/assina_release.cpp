/*
 * Builds and signs the release manifest of a published folder. AssinaRelease first signs every zip
 * below the folder. EntradasDaPasta then walks the files on disk, hashes each one and annotates it
 * from the folder's JSON lists (tables, script CRCs, versions), and GravaManifesto writes that
 * list and signs it. Sub-folders that hold their own update descriptor are left out of the
 * parent's manifest and get a manifest of their own. Failures are raised as std::runtime_error
 * carrying a Portuguese message.
 */
#include "tools/release/assina_release.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <stdexcept>

#include "common/assinatura.h"
#include "common/jsonobj.h"
#include "diagnosis/flx.h"
#include "tools/ferramentas.h"

namespace tovra::release {

namespace {

// The QString message is carried in the exception as its std::string conversion.
std::runtime_error Erro(const QString& t) { return std::runtime_error(t.toStdString()); }

// A folder is a release of its own when either descriptor file sits directly in it; only existence
// is checked, not content.
bool ReleasePropria(const QString& pasta) {
  return QFile::exists(pasta + "/update_tovra.json") || QFile::exists(pasta + "/autoupdate.json");
}

// The only entry of a zip: its name and bytes (a zip of "v3/" holds one script).
std::pair<QString, QByteArray> EntradaUnica(const QString& caminho) {
  // The result stays empty unless the archive has exactly one entry whose stat succeeds and whose
  // bytes are read in full. An empty name at the end means one of these steps failed, and the
  // archive is already closed before the throw.
  int e = 0;
  zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &e);
  if (!z) throw Erro("zip ilegível: " + caminho);
  std::pair<QString, QByteArray> r;
  if (zip_get_num_entries(z, 0) == 1) {
    zip_stat_t st;
    if (zip_stat_index(z, 0, 0, &st) == 0) {
      zip_file_t* f = zip_fopen_index(z, 0, 0);
      if (f) {
        // The buffer is sized from the uncompressed size in the stat, and a short read leaves r
        // empty.
        QByteArray b(static_cast<qsizetype>(st.size), '\0');
        if (zip_fread(f, b.data(), st.size) == static_cast<zip_int64_t>(st.size)) r = {QString::fromUtf8(st.name), b};
        zip_fclose(f);
      }
    }
  }
  zip_close(z);
  if (r.first.isEmpty()) throw Erro("o pacote deveria ter um só arquivo: " + caminho);
  return r;
}

// Table zip name -> table, from the folder's CRC list.
QHash<QString, QString> TabelasDosZips(const QString& pasta) {
  // Returns an empty map when the list is missing, unparsable or has no items. Each file name
  // loses its last extension and gains ".zip", so "a.sql" maps "a.zip" to its table and a name
  // with no dot, "a", becomes "a.zip". A later table naming the same zip overwrites an earlier
  // one.
  QHash<QString, QString> r;
  if (!QFile::exists(pasta + "/tovra_lista_filecrc.json")) return r;
  const auto j = TJsonLib::LoadFileToJson(pasta + "/tovra_lista_filecrc.json");
  if (!j || !j->contains("items")) return r;
  for (const Json& t : (*j)["items"]) {
    const QString tabela = QString::fromStdString(t.value("nomeTabela", std::string()));
    if (!t.contains("listaFiles") || !t["listaFiles"].contains("items")) continue;
    for (const Json& f : t["listaFiles"]["items"]) {
      const QString nome = QString::fromStdString(f.value("fileName", std::string()));
      const qsizetype ponto = nome.lastIndexOf('.');
      r.insert((ponto >= 0 ? nome.left(ponto) : nome) + ".zip", tabela);
    }
  }
  return r;
}

// Version descriptors: package name -> version.
void VersaoDoDescritor(const QString& arquivo, QHash<QString, QString>& versoes) {
  // A missing or unparsable descriptor adds nothing, and missing keys insert empty strings. When
  // both descriptors name the same package, the second call overwrites the first.
  if (!QFile::exists(arquivo)) return;
  const auto j = TJsonLib::LoadFileToJson(arquivo);
  if (!j) return;
  versoes.insert(QString::fromStdString(j->value("fileName", std::string())),
                 QString::fromStdString(j->value("versao", std::string())));
}

}  // namespace

QList<TEntradaManifesto> EntradasDaPasta(const QString& pastaDada) {
  // Relative names are taken from this absolute path, so manifest paths come out the same whatever
  // form of path the caller passed.
  const QString pasta = QDir(pastaDada).absolutePath();
  const QHash<QString, QString> tabelas = TabelasDosZips(pasta);
  QHash<QString, std::pair<QString, QString>> scripts;  // "zips/<zip>" -> (script, crc)
  // Both script lists are optional: a list that is absent or fails to load is skipped, and the
  // second list wins when both name the same zip.
  for (const char* lista : {"/zips/zinfocrc.json", "/zips/zfirmwarecrc.json"})
    if (!QFile::exists(pasta + lista)) continue;
    else if (auto l = CarregaListaZipInfo(pasta + lista))
      for (const TClass_ZipInfo& z : *l) scripts.insert("zips/" + z.ZipName(), {z.Farquivo, z.Fcrc});
  QHash<QString, QString> versoes;
  VersaoDoDescritor(pasta + "/update_tovra.json", versoes);
  VersaoDoDescritor(pasta + "/autoupdate.json", versoes);

  QStringList caminhos;
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString c = QDir(pasta).relativeFilePath(it.next());
    const QString nome = QFileInfo(c).fileName();
    // The manifest and its signature are skipped at any depth, since they are written only after
    // this listing.
    if (nome == kManifesto || nome == QString(kManifesto) + kExtensaoAssinatura) continue;
    // A sub-folder with its own release is signed by itself.
    bool propria = false;
    // Checks every ancestor folder of the file up to, but not including, the root, so the root's
    // own descriptors never exclude anything; for "a/b/c.zip" it checks "a/b" and then "a".
    for (QString sub = QFileInfo(c).path(); sub != "." && !sub.isEmpty(); sub = QFileInfo(sub).path())
      if (ReleasePropria(pasta + "/" + sub)) propria = true;
    if (!propria) caminhos << c;
  }
  // Sorting makes the manifest order independent of the order the directory iterator returns files
  // in.
  caminhos.sort();

  QList<TEntradaManifesto> r;
  for (const QString& c : caminhos) {
    TEntradaManifesto e;
    e.FCaminho = c;
    const QString local = pasta + "/" + c;
    e.FTamanho = QFileInfo(local).size();
    // The largest qint64 as the limit hashes the whole file; an empty hash means the file could
    // not be read.
    e.FSha256 = Sha256Arquivo(local, std::numeric_limits<qint64>::max());
    if (e.FSha256.isEmpty()) throw Erro("não foi possível ler " + local);
    // Tables and versions apply only to files at the root, since both source lists name bare file
    // names.
    if (!c.contains('/') && tabelas.contains(c)) e.FTabela = tabelas.value(c);
    if (scripts.contains(c)) std::tie(e.FArquivo, e.FCrc) = scripts.value(c);
    // A v3 package's script and CRC come from its own single entry and override anything from the
    // script lists; a v3 zip with any other entry count makes the whole listing throw.
    if (c.startsWith("v3/") && c.endsWith(".zip")) {
      const auto [nome, dados] = EntradaUnica(local);
      e.FArquivo = nome;
      e.FCrc = ferramentas::CrcTexto(dados);
    }
    if (!c.contains('/') && versoes.contains(c)) e.FVersao = versoes.value(c);
    r.append(std::move(e));
  }
  return r;
}

void GravaManifesto(const QString& pasta, const QList<TEntradaManifesto>& entradas, qint64 sequencia,
                    const QByteArray& secreta) {
  // The manifest text is written first and then signed in place; a signing failure raises the
  // signer's error text.
  const QString arquivo = pasta + "/" + kManifesto;
  ferramentas::GravaArquivo(arquivo, TextoManifesto(entradas, sequencia));
  QString erro;
  if (!AssinaArquivo(arquivo, secreta, erro)) throw Erro(erro);
}

void AssinaRelease(const QString& pasta, const QByteArray& secreta, qint64 sequencia) {
  // Zips are signed before any manifest is built because EntradasDaPasta hashes every file,
  // signatures included. The walk is recursive, so zips of sub-releases are signed here too.
  QDirIterator it(pasta, {"*.zip"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString erro;
    if (!AssinaArquivo(it.next(), secreta, erro)) throw Erro(erro);
  }
  GravaManifesto(pasta, EntradasDaPasta(pasta), sequencia, secreta);
  // Each sub-folder at any depth that holds its own descriptor gets its own manifest with the same
  // sequence number, listing only what its nested releases do not take.
  QDirIterator sub(pasta, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (sub.hasNext()) {
    const QString s = sub.next();
    if (ReleasePropria(s)) GravaManifesto(s, EntradasDaPasta(s), sequencia, secreta);
  }
}

QByteArray LeChaveSecreta(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) throw Erro("chave secreta ilegível: " + arquivo);
  // A file that cannot be opened and key text that ChaveDeTexto rejects raise the same error.
  const auto c = ChaveDeTexto(f.readAll(), 64);
  if (!c) throw Erro("chave secreta ilegível: " + arquivo);
  return *c;
}

}  // namespace tovra::release
