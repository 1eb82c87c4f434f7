/*
 * Signs files and checks their signatures with libsodium's detached Ed25519 signatures
 * (crypto_sign). A signature is stored as base64 text ending in a newline, in a file named after
 * the signed file with kExtensaoAssinatura appended. Verification reads that text and the file,
 * then tries each key from TChavesConfiaveis::Lista in turn. That list holds the built-in
 * manufacturer key, plus the demo key once ConfiaChaveDemo has been called, unless Define has
 * replaced it until Restaura. The key state is a single function-local static shared by all of
 * these calls.
 */
#include "common/assinatura.h"

#include <QFile>
#include <sodium.h>


#ifndef TOVRA_CHAVE_FABRICANTE
// The build can supply the manufacturer's public key here as base64 text, which ChaveFabricante
// decodes.
#define TOVRA_CHAVE_FABRICANTE ""
#endif
#ifndef TOVRA_CHAVE_DEMO
#define TOVRA_CHAVE_DEMO ""
#endif

namespace tovra {

namespace {

void GaranteSodium() {
  // The static runs sodium_init once per process and caches the outcome, so after a failed start
  // every later call throws again instead of retrying.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium não iniciou");
}

// Packages are small (scripts, the updater); a "package" beyond this is refused
// rather than read into memory.
constexpr qint64 kMaiorPacote = qint64(512) << 20;

std::optional<QByteArray> LeArquivo(const QString& arquivo, qint64 limite) {
  QFile f(arquivo);
  // Both an open failure and a file larger than limite give nullopt, so callers cannot tell the
  // two cases apart.
  if (!f.open(QIODevice::ReadOnly) || f.size() > limite) return std::nullopt;
  return f.readAll();
}

// With definido set, chaves replaces the built-in keys entirely and the demo flag is ignored. The
// demo flag only matters for the built-in list.
struct TEstadoChaves {
  bool definido = false;
  QList<QByteArray> chaves;
  bool demo = false;
};
TEstadoChaves& Estado() {
  static TEstadoChaves e;
  return e;
}

}  // namespace

TParChaves GeraParChaves() {
  GaranteSodium();
  TParChaves p;
  p.FPublica.resize(crypto_sign_PUBLICKEYBYTES);
  p.FSecreta.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(p.FPublica.data()),
                      reinterpret_cast<unsigned char*>(p.FSecreta.data()));
  return p;
}

QByteArray AssinaDados(const QByteArray& dados, const QByteArray& secreta) {
  GaranteSodium();
  // A secret key of the wrong size yields an empty signature, which AssinaArquivo reports as an
  // invalid key.
  if (secreta.size() != crypto_sign_SECRETKEYBYTES) return {};
  QByteArray sig(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(dados.constData()), static_cast<size_t>(dados.size()),
                       reinterpret_cast<const unsigned char*>(secreta.constData()));
  return sig;
}

bool ConfereAssinatura(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& publica) {
  GaranteSodium();
  // The size checks come first so libsodium never reads a short buffer as a full signature or key.
  if (assinatura.size() != crypto_sign_BYTES || publica.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(assinatura.constData()),
                                     reinterpret_cast<const unsigned char*>(dados.constData()),
                                     static_cast<size_t>(dados.size()),
                                     reinterpret_cast<const unsigned char*>(publica.constData())) == 0;
}

QByteArray TextoAssinatura(const QByteArray& assinatura) { return assinatura.toBase64() + "\n"; }

std::optional<QByteArray> AssinaturaDeTexto(const QByteArray& texto) {
  // Trimming removes the newline that TextoAssinatura appends; any other non-base64 character
  // aborts decoding.
  auto r = QByteArray::fromBase64Encoding(texto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.size() != crypto_sign_BYTES) return std::nullopt;
  return r.decoded;
}

std::optional<QByteArray> ChaveDeTexto(const QByteArray& texto, int tamanho) {
  auto r = QByteArray::fromBase64Encoding(texto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.size() != tamanho) return std::nullopt;
  return r.decoded;
}

QByteArray TextoChave(const QByteArray& chave) { return chave.toBase64() + "\n"; }

bool AssinaArquivo(const QString& arquivo, const QByteArray& secreta, QString& _Erro) {
  const auto dados = LeArquivo(arquivo, kMaiorPacote);
  if (!dados) {
    _Erro = "não foi possível ler " + arquivo;
    return false;
  }
  const QByteArray sig = AssinaDados(*dados, secreta);
  if (sig.isEmpty()) {
    _Erro = "chave secreta inválida";
    return false;
  }
  // Truncate makes sure no stale, longer signature text remains after the new one.
  QFile f(arquivo + kExtensaoAssinatura);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(TextoAssinatura(sig)) < 0) {
    _Erro = "não foi possível gravar " + f.fileName();
    return false;
  }
  return true;
}

TResultadoAssinatura VerificaAssinaturaArquivo(const QString& arquivo, const QString& arquivoAssinatura) {
  const QString nomeSig = arquivoAssinatura.isEmpty() ? arquivo + kExtensaoAssinatura : arquivoAssinatura;
  // A signature is 64 bytes, which is 88 base64 characters plus a newline, so 4096 is ample.
  const auto texto = LeArquivo(nomeSig, 4096);
  // Only a sidecar that cannot be read counts as absent. A malformed sidecar or an unreadable data
  // file counts as invalid.
  if (!texto) return TResultadoAssinatura::raAusente;
  const auto sig = AssinaturaDeTexto(*texto);
  const auto dados = LeArquivo(arquivo, kMaiorPacote);
  if (!sig || !dados) return TResultadoAssinatura::raInvalida;
  // The first key that verifies wins, and an empty key list always ends in raInvalida.
  for (const QByteArray& chave : TChavesConfiaveis::Lista())
    if (ConfereAssinatura(*dados, *sig, chave)) return TResultadoAssinatura::raValida;
  return TResultadoAssinatura::raInvalida;
}

QString TextoResultadoAssinatura(TResultadoAssinatura r) {
  switch (r) {
    case TResultadoAssinatura::raValida: return QStringLiteral("assinatura válida");
    case TResultadoAssinatura::raAusente: return QStringLiteral("assinatura ausente");
    case TResultadoAssinatura::raInvalida: return QStringLiteral("assinatura inválida");
  }
  // This is reached only for a value outside the three enumerators.
  return QString();
}

QByteArray TChavesConfiaveis::ChaveFabricante() {
  return ChaveDeTexto(TOVRA_CHAVE_FABRICANTE, crypto_sign_PUBLICKEYBYTES).value_or(QByteArray());
}

QByteArray TChavesConfiaveis::ChaveDemo() {
  return ChaveDeTexto(TOVRA_CHAVE_DEMO, crypto_sign_PUBLICKEYBYTES).value_or(QByteArray());
}

QList<QByteArray> TChavesConfiaveis::Lista() {
  const TEstadoChaves& e = Estado();
  if (e.definido) return e.chaves;
  QList<QByteArray> l;
  // The key is decoded from the build text on every call rather than cached.
  if (!ChaveFabricante().isEmpty()) l << ChaveFabricante();
  if (e.demo && !ChaveDemo().isEmpty()) l << ChaveDemo();
  return l;
}

void TChavesConfiaveis::ConfiaChaveDemo() { Estado().demo = true; }

// Define neither sets nor clears the demo flag, so after Restaura the demo key is trusted again if
// it was before.
void TChavesConfiaveis::Define(const QList<QByteArray>& chaves) {
  Estado().definido = true;
  Estado().chaves = chaves;
}

void TChavesConfiaveis::Restaura() {
  Estado().definido = false;
  Estado().chaves.clear();
}

}  // namespace tovra
