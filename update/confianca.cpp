/*
 * Fetches signed manifests and the files they list from the server, each under a temporary name,
 * and checks it before it replaces the local copy. BaixaManifesto downloads the manifest and its
 * signature and parses them with TManifesto::DeBytes. It refuses a sequence lower than the one
 * saved in settings for that root, then renames both files into place. TBaixaConferida wraps a
 * plain download function and keeps its state in one shared TEstado, so the copy that Funcao()
 * captures adds refusals to the list that Recusas() reads. ScriptConferido checks a zip against
 * the release manifest and its signature, unpacks only the named script and compares its CRC;
 * ScriptAindaConfere repeats that CRC check on demand.
 */
#include "update/confianca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "common/assinatura.h"
#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "diagnosis/flx.h"
#include "update/filecrc.h"

namespace tovra {

namespace {

// A file keeps this suffix while it is fetched and checked, and takes its final name only after it
// passes.
constexpr const char* kSufixoBaixando = ".baixando";

// The settings key of the last release sequence accepted from a root: one per
// published folder ("SEQ_MANIFESTO_FILES", "SEQ_MANIFESTO_EXE", ...).
QString ChaveSequencia(const QString& raiz) {
  QString r = raiz;
  while (r.endsWith('/')) r.chop(1);
  QString nome = r.mid(r.lastIndexOf('/') + 1).toUpper();
  for (QChar& c : nome)
    if (!c.isLetterOrNumber()) c = '_';
  return "SEQ_MANIFESTO_" + nome;
}

void Remove(const QString& a) {
  if (QFile::exists(a)) QFile::remove(a);
}

}  // namespace

QString TextoArquivoRecusado(const QString& arquivo, const QString& motivo) {
  return Tx("O servidor enviou um arquivo que não foi aceito: %1 (%2).").arg(arquivo, motivo);
}

QString TextoArquivosRecusados(const QStringList& recusas) {
  // An empty list gives empty text, so callers can treat an empty result as no refusals.
  if (recusas.isEmpty()) return QString();
  const QString primeira = recusas.first();
  // Splits the first entry at its first ": ", the format Baixa stores: "a.bin: nome recusado"
  // gives file "a.bin" and reason "nome recusado". Without the separator the whole entry is the
  // file name and the reason is empty.
  const qsizetype dois = primeira.indexOf(": ");
  QString t = TextoArquivoRecusado(dois < 0 ? primeira : primeira.left(dois), dois < 0 ? QString() : primeira.mid(dois + 2));
  // Three refusals, for example, add " E mais 2 arquivo(s).".
  if (recusas.size() > 1) t += Tx(" E mais %1 arquivo(s).").arg(recusas.size() - 1);
  return t + Tx(" Nada do que foi recusado foi usado; o que já funcionava continua como estava.");
}

QString BaixaManifesto(const TBaixaArquivo& baixa, const QString& raiz, const QString& pastaLocal) {
  QDir().mkpath(pastaLocal);
  const QString nome = kManifesto;
  const QString sig = nome + kExtensaoAssinatura;
  const QString novo = nome + kSufixoBaixando;
  const QString novoSig = sig + kSufixoBaixando;
  // Leftovers from an interrupted earlier fetch are deleted, so a stale file cannot pass as the
  // new download.
  Remove(pastaLocal + novo);
  Remove(pastaLocal + novoSig);
  // Every exit goes through fim. It deletes both temporary names and logs a non-empty refusal;
  // after a successful rename those names no longer exist.
  auto fim = [&](const QString& erro) {
    Remove(pastaLocal + novo);
    Remove(pastaLocal + novoSig);
    if (!erro.isEmpty()) TDebug::Linha("Manifesto recusado: " + raiz + " - " + erro);
    return erro;
  };
  if (!baixa || !baixa(raiz, pastaLocal, nome, novo) || !QFile::exists(pastaLocal + novo))
    return fim(TextoArquivoRecusado(nome, Tx("o manifesto assinado não pôde ser obtido")));
  // The result of the signature fetch is not tested: a missing signature leaves assinatura empty,
  // and DeBytes decides.
  baixa(raiz, pastaLocal, sig, novoSig);
  QByteArray dados, assinatura;
  {
    QFile d(pastaLocal + novo);
    // The size is tested before readAll, so a manifest larger than kMaiorManifesto is never
    // loaded.
    if (!d.open(QIODevice::ReadOnly) || d.size() > kMaiorManifesto)
      return fim(TextoArquivoRecusado(nome, Tx("manifesto ilegível ou grande demais")));
    dados = d.readAll();
    QFile s(pastaLocal + novoSig);
    if (s.open(QIODevice::ReadOnly)) assinatura = s.read(4096);
  }
  QString erro;
  const auto m = TManifesto::DeBytes(dados, assinatura, erro);
  if (!m) return fim(TextoArquivoRecusado(nome, Tx(erro)));
  // An older release than one already accepted from this root is a rollback.
  const QString chave = ChaveSequencia(raiz);
  bool ok = false;
  // A missing key reads as "0", so the first manifest from a root passes at any sequence of 0 or
  // more. An unparseable value leaves ok false and skips the rollback test.
  const qint64 aceita = LeConfString(conf::kAtualizacao, chave, "0").toLongLong(&ok);
  // An equal sequence passes, so the same release can be fetched again: with 12 stored, 11 is
  // refused and 12 or 13 pass.
  if (ok && m->Sequencia() < aceita)
    return fim(TextoArquivoRecusado(
        nome, Tx("release %1 mais antiga que a %2 já instalada").arg(m->Sequencia()).arg(aceita)));
  // The old signature goes first because QFile::rename does not overwrite an existing file.
  Remove(pastaLocal + sig);
  if (!QFile::rename(pastaLocal + novoSig, pastaLocal + sig) ||
      std::rename(QFile::encodeName(pastaLocal + novo).constData(), QFile::encodeName(pastaLocal + nome).constData()) != 0)
    return fim(TextoArquivoRecusado(nome, Tx("não foi possível gravá-lo")));
  // The sequence is saved only after both files are in place, and only when it grows.
  if (m->Sequencia() > aceita) EscreveConfString(conf::kAtualizacao, chave, QString::number(m->Sequencia()));
  return fim(QString());
}

std::shared_ptr<const TManifesto> ManifestoLocal(const QString& pastaLocal, QString* _Erro) {
  QString erro;
  // The kept manifest is read and checked again on every call; nothing is cached.
  auto m = TManifesto::LeArquivo(pastaLocal + kManifesto, erro);
  if (!m) {
    if (_Erro) *_Erro = erro;
    return nullptr;
  }
  return std::make_shared<const TManifesto>(std::move(*m));
}

std::shared_ptr<const TManifesto> ManifestoRelease(QString* _Erro) { return ManifestoLocal(Pastas::Files(), _Erro); }
std::shared_ptr<const TManifesto> ManifestoPrograma(QString* _Erro) {
  return ManifestoLocal(Pastas::AutoUpdate(), _Erro);
}

std::optional<QString> CaminhoNaRaiz(const QString& raiz, const QString& pastaServidor, const QString& nome) {
  if (!pastaServidor.startsWith(raiz)) return std::nullopt;
  QString c = pastaServidor.mid(raiz.size()) + nome;
  // Folder names on the server may come percent-encoded.
  c = QUrl::fromPercentEncoding(c.toUtf8());
  if (!CaminhoRelativoSeguro(c)) return std::nullopt;
  return c;
}

TBaixaConferida::TBaixaConferida(TBaixaArquivo base, QString raiz, std::shared_ptr<const TManifesto> manifesto)
    : FEstado(std::make_shared<TEstado>()) {
  FEstado->FBase = std::move(base);
  FEstado->FRaiz = std::move(raiz);
  FEstado->FManifesto = std::move(manifesto);
}

TBaixaArquivo TBaixaConferida::Funcao() {
  // The lambda captures a copy, but copies share FEstado, so refusals met through Funcao() reach
  // this object's Recusas(). It is mutable because Baixa is not const.
  TBaixaConferida eu = *this;
  return [eu](const QString& ps, const QString& pd, const QString& ns, const QString& nl) mutable {
    return eu.Baixa(ps, pd, ns, nl).isEmpty();
  };
}

QString TBaixaConferida::Baixa(const QString& pastaServidor, const QString& pastaDestino, const QString& nomeServidor,
                               const QString& nomeLocal) {
  TEstado& e = *FEstado;
  const QString nome = nomeLocal.isEmpty() ? nomeServidor : nomeLocal;
  // The log keeps the Portuguese reason; the user reads it in the run's language.
  auto recusa = [&](const QString& pt) {
    TDebug::Linha("Arquivo recusado: " + nomeServidor + " - " + pt);
    const QString motivo = Tx(pt);
    e.FRecusas << nomeServidor + ": " + motivo;
    return motivo;
  };
  // No manifest, a path outside the root and an unlisted file are all refused before anything is
  // downloaded.
  if (!e.FManifesto) return recusa("sem manifesto assinado");
  const auto caminho = CaminhoNaRaiz(e.FRaiz, pastaServidor, nomeServidor);
  if (!caminho) return recusa("fora da pasta publicada");
  if (!e.FManifesto->Entrada(*caminho)) return recusa("o arquivo não consta do manifesto assinado");
  // The local name must pass both as a bare file name and as a relative path.
  if (!NomeArquivoSeguro(QFileInfo(nome).fileName()) || !CaminhoRelativoSeguro(nome))
    return recusa("nome recusado");
  const QString temporario = nome + kSufixoBaixando;
  Remove(pastaDestino + temporario);
  // A download that fails is no refusal: the server did not answer.
  if (!e.FBase || !e.FBase(pastaServidor, pastaDestino, nomeServidor, temporario) ||
      !QFile::exists(pastaDestino + temporario)) {
    Remove(pastaDestino + temporario);
    return QString::fromUtf8("falha ao baixar");
  }
  // The temporary file is compared with the manifest entry for its path below the root; any reason
  // deletes it and counts as a refusal.
  const QString motivo = e.FManifesto->ConfereArquivo(*caminho, pastaDestino + temporario);
  if (!motivo.isEmpty()) {
    Remove(pastaDestino + temporario);
    return recusa(motivo);
  }
  // The checked file takes the old one's name in one step.
  if (std::rename(QFile::encodeName(pastaDestino + temporario).constData(),
                  QFile::encodeName(pastaDestino + nome).constData()) != 0) {
    Remove(pastaDestino + temporario);
    return QString::fromUtf8("falha ao gravar");
  }
  return QString();
}

std::optional<QString> ScriptConferido(const QString& arquivoScript, QString& _Erro) {
  if (!NomeArquivoSeguro(arquivoScript)) {
    _Erro = "nome de script recusado: " + arquivoScript;
    return std::nullopt;
  }
  // Whatever an earlier check unpacked goes first: only what passes now stays.
  const QString pasta = Pastas::Zips() + "conferidos/" + arquivoScript + "/";
  // Earlier unpacked output is removed before any check, so a refused run leaves nothing behind.
  QDir(pasta).removeRecursively();
  QString erro;
  const auto m = ManifestoRelease(&erro);
  if (!m) {
    _Erro = "sem manifesto assinado (" + erro + ")";
    return std::nullopt;
  }
  const TEntradaManifesto* e = m->EntradaDoScript(arquivoScript);
  // An entry without a CRC counts as unlisted, because the final test needs one.
  if (!e || e->FCrc.isEmpty()) {
    _Erro = QString::fromUtf8("o script não consta do manifesto assinado: ") + arquivoScript;
    return std::nullopt;
  }
  // The package is looked up in the zips folder by the entry's file name only, whatever folders
  // its manifest path names.
  const QString zip = Pastas::Zips() + QFileInfo(e->FCaminho).fileName();
  if (const QString motivo = m->ConfereArquivo(e->FCaminho, zip); !motivo.isEmpty()) {
    _Erro = "pacote " + QFileInfo(zip).fileName() + ": " + motivo;
    return std::nullopt;
  }
  // Matching the manifest is not enough: the signature beside the zip must verify too.
  if (const TResultadoAssinatura a = VerificaAssinaturaArquivo(zip); a != TResultadoAssinatura::raValida) {
    _Erro = "pacote " + QFileInfo(zip).fileName() + ": " + TextoResultadoAssinatura(a);
    return std::nullopt;
  }
  QDir().mkpath(pasta);
  try {
    // The filter lets out only the entry whose name equals the script, ignoring case.
    ExtraiZip(zip, pasta, false, kLimiteExtracaoZip,
              [&](const QString& nome) { return nome.compare(arquivoScript, Qt::CaseInsensitive) == 0; });
  } catch (const std::exception& ex) {
    QDir(pasta).removeRecursively();
    _Erro = "pacote " + QFileInfo(zip).fileName() + ": " + QString::fromUtf8(ex.what());
    return std::nullopt;
  }
  QString script;
  // The search ignores case, like the filter; if several names match, the last one listed wins.
  for (const QString& n : QDir(pasta).entryList(QDir::Files))
    if (n.compare(arquivoScript, Qt::CaseInsensitive) == 0) script = pasta + n;
  if (script.isEmpty() || CrcArquivo(script) != e->FCrc) {
    QDir(pasta).removeRecursively();
    _Erro = QString::fromUtf8("o script do pacote não tem o CRC assinado: ") + arquivoScript;
    return std::nullopt;
  }
  return script;
}

bool ScriptAindaConfere(const QString& arquivoScript, const QString& caminho) {
  // The manifest is read again here, so a manifest replaced since ScriptConferido is the one that
  // counts.
  const auto m = ManifestoRelease();
  const TEntradaManifesto* e = m ? m->EntradaDoScript(arquivoScript) : nullptr;
  // False when there is no manifest, no entry for the script or an empty CRC.
  return e && !e->FCrc.isEmpty() && CrcArquivo(caminho) == e->FCrc;
}

}  // namespace tovra
