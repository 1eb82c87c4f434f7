/*
 * Reads and writes the signed release manifest. LeArquivo loads the JSON and its signature file
 * and passes both to DeBytes. DeBytes parses the text only after a trusted key verifies it, then
 * validates every entry and builds two index tables into the entry list: one by path and one by
 * upper-cased script name. Entrada, EntradaDoScript and ConfereArquivo answer through those
 * tables, and ConfereArquivo compares a local file's size and SHA-256 with its entry.
 * TextoManifesto writes the same JSON shape that DeBytes reads, and both SHA-256 helpers share one
 * libcrypto digest wrapper.
 */
#include "common/manifesto.h"

#include <QFile>
#include <QSet>
#include <openssl/evp.h>

#include "common/assinatura.h"
#include "common/jsonobj.h"
#include "common/pastas.h"

namespace tovra {

namespace {

// Only lower-case digits are accepted. The 64 characters are the hex text of a 32-byte SHA-256,
// and both hash helpers produce lower-case through toHex. An upper-case hash would therefore never
// equal a computed one, so it is refused here.
bool HexaSha256(const QByteArray& h) {
  if (h.size() != 64) return false;
  for (char c : h)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A path inside the published folder: relative, "/"-separated, no "." or ".." or
// empty segment.
bool CaminhoDoManifesto(const QString& c) {
  // Backslashes are refused here, although CaminhoRelativoSeguro accepts them, so each path has
  // one spelling. The segment loop also refuses the empty and "." segments that
  // CaminhoRelativoSeguro lets through, for example "zips//a.zip" or "./conf.json".
  if (!CaminhoRelativoSeguro(c) || c.contains('\\')) return false;
  for (const QString& parte : c.split('/'))
    if (parte.isEmpty() || parte == "." || parte == "..") return false;
  return true;
}

// A missing or null field reads as empty, so optional fields may be left out. A present field of
// any other JSON type throws, and DeBytes turns that into its "manifesto ilegível" error.
QString Texto(const Json& o, const char* chave) {
  const auto it = o.find(chave);
  if (it == o.end() || it->is_null()) return QString();
  if (!it->is_string()) throw std::runtime_error(std::string("campo não é texto: ") + chave);
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

namespace {
// One SHA-256 over pieces, with libcrypto's implementation (the processor's SHA
// instructions where it has them).
class TSha256 {
 public:
  // FOk turns false at the first failed libcrypto call and stays false, so a failed allocation or
  // update makes Hexa return empty rather than a wrong digest.
  TSha256() : FCtx(EVP_MD_CTX_new()) { FOk = FCtx && EVP_DigestInit_ex(FCtx, EVP_sha256(), nullptr) == 1; }
  ~TSha256() { EVP_MD_CTX_free(FCtx); }
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;
  void Soma(const char* dados, qint64 n) { FOk = FOk && EVP_DigestUpdate(FCtx, dados, static_cast<size_t>(n)) == 1; }
  QByteArray Hexa() {
    unsigned char h[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!FOk || EVP_DigestFinal_ex(FCtx, h, &n) != 1) return {};
    // The 32 raw bytes become 64 lower-case hex characters, the form HexaSha256 demands.
    return QByteArray(reinterpret_cast<const char*>(h), static_cast<qsizetype>(n)).toHex();
  }

 private:
  EVP_MD_CTX* FCtx;
  bool FOk = false;
};
}  // namespace

QByteArray Sha256Dados(const QByteArray& dados) {
  TSha256 h;
  h.Soma(dados.constData(), dados.size());
  return h.Hexa();
}

QByteArray Sha256Arquivo(const QString& arquivo, qint64 limite) {
  QFile f(arquivo);
  // The size is checked before any reading, so a file larger than limite is not read at all. Its
  // empty result never equals a 64-digit hash.
  if (!f.open(QIODevice::ReadOnly) || f.size() > limite) return {};
  TSha256 h;
  // The file is read in 1 MiB blocks, so memory stays fixed whatever the file size. A read error
  // (n < 0) drops the partial digest and returns empty.
  QByteArray bloco(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = f.read(bloco.data(), bloco.size());
    if (n < 0) return {};
    if (n == 0) break;
    h.Soma(bloco.constData(), n);
  }
  return h.Hexa();
}

std::optional<TManifesto> TManifesto::DeBytes(const QByteArray& dados, const QByteArray& textoAssinatura,
                                              QString& _Erro) {
  const auto sig = AssinaturaDeTexto(textoAssinatura);
  if (!sig) {
    _Erro = QStringLiteral("assinatura ausente");
    return std::nullopt;
  }
  // The signature is checked against the raw bytes before any parsing, so text that no trusted key
  // verifies never reaches the JSON parser. The first key that verifies is enough.
  bool confere = false;
  for (const QByteArray& chave : TChavesConfiaveis::Lista())
    if (ConfereAssinatura(dados, *sig, chave)) {
      confere = true;
      break;
    }
  if (!confere) {
    _Erro = QStringLiteral("assinatura inválida");
    return std::nullopt;
  }
  // Signed by the maker, and still read with care: a signing mistake must not
  // become a path outside the folder.
  try {
    const Json j = Json::parse(dados.constBegin(), dados.constEnd());
    // Each check below throws, so one bad field rejects the whole manifest rather than skipping
    // that entry; the catch at the end turns the exception's text into _Erro.
    if (!j.is_object() || Texto(j, "formato") != kFormatoManifesto) throw std::runtime_error("formato desconhecido");
    if (!j.contains("versao") || !j["versao"].is_number_integer() || j["versao"].get<int>() != 1)
      throw std::runtime_error("versão de manifesto desconhecida");
    TManifesto m;
    if (!j.contains("sequencia") || !j["sequencia"].is_number_integer()) throw std::runtime_error("sem sequência");
    m.FSequencia = j["sequencia"].get<qint64>();
    if (!j.contains("arquivos") || !j["arquivos"].is_array()) throw std::runtime_error("sem lista de arquivos");
    QSet<QString> vistos;
    for (const Json& a : j["arquivos"]) {
      if (!a.is_object()) throw std::runtime_error("entrada inválida");
      TEntradaManifesto e;
      e.FCaminho = Texto(a, "caminho");
      if (!CaminhoDoManifesto(e.FCaminho)) throw std::runtime_error("caminho inválido: " + e.FCaminho.toStdString());
      // Duplicate detection is exact and case-sensitive, so "A.zip" and "a.zip" count as different
      // paths.
      if (vistos.contains(e.FCaminho)) throw std::runtime_error("caminho repetido: " + e.FCaminho.toStdString());
      vistos.insert(e.FCaminho);
      if (!a.contains("tamanho") || !a["tamanho"].is_number_integer() || a["tamanho"].get<qint64>() < 0)
        throw std::runtime_error("tamanho inválido: " + e.FCaminho.toStdString());
      e.FTamanho = a["tamanho"].get<qint64>();
      // toLatin1 leaves ASCII hex unchanged; any other character fails HexaSha256 on the next
      // line.
      e.FSha256 = Texto(a, "sha256").toLatin1();
      if (!HexaSha256(e.FSha256)) throw std::runtime_error("hash inválido: " + e.FCaminho.toStdString());
      e.FVersao = Texto(a, "versao");
      e.FTabela = Texto(a, "tabela");
      e.FArquivo = Texto(a, "arquivo");
      e.FCrc = Texto(a, "crc");
      // Both tables store the entry's index in FEntradas, taken before the append, so the first
      // entry gets 0. QHash::insert replaces an earlier value, so if two entries name the same
      // script (compared upper-cased), EntradaDoScript finds the later one.
      m.FPorCaminho.insert(e.FCaminho, m.FEntradas.size());
      if (!e.FArquivo.isEmpty()) m.FPorScript.insert(e.FArquivo.toUpper(), m.FEntradas.size());
      m.FEntradas.append(std::move(e));
    }
    return m;
  } catch (const std::exception& e) {
    _Erro = QStringLiteral("manifesto ilegível: ") + QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

std::optional<TManifesto> TManifesto::LeArquivo(const QString& arquivo, QString& _Erro) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    _Erro = QStringLiteral("manifesto ausente");
    return std::nullopt;
  }
  // The size is checked before readAll, so an oversized file is never loaded. The signature file
  // is read up to 4096 bytes, and when it is missing, empty text goes on to DeBytes.
  if (f.size() > kMaiorManifesto) {
    _Erro = QStringLiteral("manifesto grande demais");
    return std::nullopt;
  }
  const QByteArray dados = f.readAll();
  QFile s(arquivo + kExtensaoAssinatura);
  QByteArray assinatura;
  if (s.open(QIODevice::ReadOnly)) assinatura = s.read(4096);
  return DeBytes(dados, assinatura, _Erro);
}

// Returns a pointer into FEntradas that stays valid while this manifest lives unchanged, or null
// when the path is not listed. The match is exact.
const TEntradaManifesto* TManifesto::Entrada(const QString& caminho) const {
  const auto it = FPorCaminho.constFind(caminho);
  return it == FPorCaminho.constEnd() ? nullptr : &FEntradas[*it];
}

// The name is upper-cased as DeBytes stored it, so "00102.flx" and "00102.FLX" find the same
// entry.
const TEntradaManifesto* TManifesto::EntradaDoScript(const QString& arquivo) const {
  const auto it = FPorScript.constFind(arquivo.toUpper());
  return it == FPorScript.constEnd() ? nullptr : &FEntradas[*it];
}

QString TManifesto::ConfereArquivo(const QString& caminho, const QString& local) const {
  const TEntradaManifesto* e = Entrada(caminho);
  if (!e) return QStringLiteral("o arquivo não consta do manifesto assinado");
  QFile f(local);
  if (!f.exists()) return QStringLiteral("o arquivo não chegou");
  // A wrong-sized file fails here without being hashed. Because FTamanho is also the hashing
  // limit, a file that grew after this check makes Sha256Arquivo return empty, and the hash
  // comparison fails.
  if (f.size() != e->FTamanho)
    return QStringLiteral("tamanho %1 em vez de %2 bytes").arg(f.size()).arg(e->FTamanho);
  if (Sha256Arquivo(local, e->FTamanho) != e->FSha256) return QStringLiteral("conteúdo diferente do assinado (SHA-256)");
  return QString();
}

// Writes the fields DeBytes reads and omits empty optional ones, which DeBytes reads back as
// empty, so the entries round-trip. The entries are not checked here, so paths and hashes are
// written as given.
QByteArray TextoManifesto(const QList<TEntradaManifesto>& entradas, qint64 sequencia) {
  Json arquivos = Json::array();
  for (const TEntradaManifesto& e : entradas) {
    Json a = {{"caminho", e.FCaminho.toStdString()}, {"tamanho", e.FTamanho}, {"sha256", e.FSha256.toStdString()}};
    if (!e.FVersao.isEmpty()) a["versao"] = e.FVersao.toStdString();
    if (!e.FTabela.isEmpty()) a["tabela"] = e.FTabela.toStdString();
    if (!e.FArquivo.isEmpty()) a["arquivo"] = e.FArquivo.toStdString();
    if (!e.FCrc.isEmpty()) a["crc"] = e.FCrc.toStdString();
    arquivos.push_back(std::move(a));
  }
  const Json j = {{"formato", kFormatoManifesto}, {"versao", 1}, {"sequencia", sequencia}, {"arquivos", arquivos}};
  return QByteArray::fromStdString(j.dump(1)) + "\n";
}

}  // namespace tovra
