#pragma once
// The release manifest: the one list, signed by the maker, of every file a server
// folder publishes. Each entry gives the file's path inside the folder, its size
// and SHA-256 and, where it has them, its version, the one catalogue table it may
// fill, and the script it holds with that script's CRC. The program fetches the
// manifest first, checks its signature and from then on takes no file of that
// folder that the manifest does not name with the same size and hash.
//
//   "tovra_manifesto.json"      {"formato":"tovra-manifesto","versao":1,
//                                "sequencia":N,"arquivos":[{"caminho":"conf.json",
//                                "tamanho":123,"sha256":"<64 hex>"}, ...]}
//   "tovra_manifesto.json.sig"  its Ed25519 signature (common/assinatura.h)
//
// "sequencia" grows with every release the maker publishes: a manifest older than
// the one the program already accepted is refused, so a server cannot hand back
// an older signed release (older scripts, an older updater).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace tovra {

inline constexpr const char* kManifesto = "tovra_manifesto.json";
inline constexpr const char* kFormatoManifesto = "tovra-manifesto";
// The largest manifest the program reads (the full-scale release lists some
// thousands of files in well under this).
inline constexpr qint64 kMaiorManifesto = qint64(32) << 20;

struct TEntradaManifesto {
  QString FCaminho;    // inside the published folder, "/"-separated ("zips/00102_flx_1.zip")
  qint64 FTamanho = 0;
  QByteArray FSha256;  // 64 lower-case hexadecimal digits
  QString FVersao;     // program and updater packages
  QString FTabela;     // table zips: the one catalogue table the file may fill
  QString FArquivo;    // script packages: the script inside
  QString FCrc;        // and its CRC-64/WE as unsigned decimal text
};

class TManifesto {
 public:
  // A manifest from its bytes and its signature file's text; nothing, with the
  // reason in _Erro, when the signature does not verify under the keys trusted now
  // or the text is not a well-formed manifest (a path that leaves the folder, a
  // path named twice, a hash that is not 64 hex digits, a negative size).
  static std::optional<TManifesto> DeBytes(const QByteArray& dados, const QByteArray& textoAssinatura,
                                           QString& _Erro);
  // The manifest in a file, with its signature beside it (arquivo + ".sig").
  static std::optional<TManifesto> LeArquivo(const QString& arquivo, QString& _Erro);

  qint64 Sequencia() const { return FSequencia; }
  const QList<TEntradaManifesto>& Entradas() const { return FEntradas; }
  const TEntradaManifesto* Entrada(const QString& caminho) const;
  // The entry of a script package by the script it holds ("00102.flx").
  const TEntradaManifesto* EntradaDoScript(const QString& arquivo) const;

  // Empty when the local file is the one the manifest lists under caminho (same
  // size, same SHA-256); otherwise why not, as the user may read it.
  QString ConfereArquivo(const QString& caminho, const QString& local) const;

 private:
  qint64 FSequencia = 0;
  QList<TEntradaManifesto> FEntradas;
  QHash<QString, qsizetype> FPorCaminho;
  QHash<QString, qsizetype> FPorScript;  // upper-cased script name
};

// The SHA-256 of a file as 64 lower-case hexadecimal digits; empty when the file
// cannot be read or is larger than limite bytes.
QByteArray Sha256Arquivo(const QString& arquivo, qint64 limite);
QByteArray Sha256Dados(const QByteArray& dados);

// The manifest's JSON text for a list of entries (the release tools write it; the
// tests build tampered releases with it).
QByteArray TextoManifesto(const QList<TEntradaManifesto>& entradas, qint64 sequencia);

}  // namespace tovra
