#pragma once
// Ed25519 signatures of the maker's packages (libsodium).
//
// The maker signs every updater package and every script package of a release with
// its secret key; the signature travels beside the package as package name + ".sig"
// (the Base64 text of the 64-byte detached signature, one line). The program holds
// the maker's public key, set when it is built, and refuses a package whose
// signature is missing or does not verify. `tovra --demo` (and the tests) also trust
// the demo key, whose pair tools/ generated and the stand-in server signs with.
//
// Key files are text: the Base64 of the raw key (32 bytes public, 64 bytes secret).
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tovra {

inline constexpr const char* kExtensaoAssinatura = ".sig";

struct TParChaves {
  QByteArray FPublica;  // 32 bytes
  QByteArray FSecreta;  // 64 bytes
};

TParChaves GeraParChaves();
// The 64-byte detached signature of the data; empty when the key is not a secret key.
QByteArray AssinaDados(const QByteArray& dados, const QByteArray& secreta);
bool ConfereAssinatura(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& publica);

// A signature file's text, and back (nothing when the text is no signature).
QByteArray TextoAssinatura(const QByteArray& assinatura);
std::optional<QByteArray> AssinaturaDeTexto(const QByteArray& texto);
// A key from its file text; nothing unless it decodes to the given size.
std::optional<QByteArray> ChaveDeTexto(const QByteArray& texto, int tamanho);
QByteArray TextoChave(const QByteArray& chave);

// Writes arquivo + ".sig" signed with the secret key; false (with the reason) when
// the file cannot be read or the key is no secret key.
bool AssinaArquivo(const QString& arquivo, const QByteArray& secreta, QString& _Erro);

enum class TResultadoAssinatura { raValida, raAusente, raInvalida };
// The file against the signature file beside it (arquivo + ".sig", or the one
// given), under the keys trusted now.
TResultadoAssinatura VerificaAssinaturaArquivo(const QString& arquivo, const QString& arquivoAssinatura = QString());
// "assinatura ausente" / "assinatura inválida" for messages and the log.
QString TextoResultadoAssinatura(TResultadoAssinatura r);

// The public keys the program trusts.
class TChavesConfiaveis {
 public:
  // The maker's key set at build time (empty when the build was given none) and,
  // after ConfiaChaveDemo, the demo key.
  static QList<QByteArray> Lista();
  static void ConfiaChaveDemo();
  static QByteArray ChaveFabricante();
  static QByteArray ChaveDemo();
  // Tests: replace the list; Restaura goes back to the build's keys.
  static void Define(const QList<QByteArray>& chaves);
  static void Restaura();
};

}  // namespace tovra
