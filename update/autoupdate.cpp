/*
 * Fetches single files through an injected download function, reads version descriptors, and ranks
 * versions to decide whether the program or its updater is behind. VerificaVersao fetches the
 * program descriptor and compares its version with the running one. IniciaAutoUpdate reads that
 * same descriptor from the files folder, so it must already have been fetched; it then writes the
 * hand-over record, fetches the updater's descriptor, and either starts the local updater or
 * fetches, verifies and unpacks a newer package first. The updater's version is kept in a
 * "<exe>.versao" side file: it is written here after unpacking and read back on the next run.
 * Failures become a text or a false return.
 */
#include "update/autoupdate.h"

#include <QFile>
#include <QFileInfo>

#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "diagnosis/flx.h"

namespace tovra {

QString BaixaUmArquivo(const TBaixaArquivo& baixa, const QString& pastaServidor, const QString& pastaDestino,
                       const QString& nomeLocal, const QString& nomeServidor) {
  TDebug::Linha(QString(41, '*'));
  const QString local = pastaDestino + nomeLocal;
  // The old copy is removed first, so the existence check after the download proves this download
  // produced the file and not a leftover.
  if (QFile::exists(local)) QFile::remove(local);
  TDialogos::StatusShowFmt("BaixandoNomeArquivo", {nomeServidor});
  // An empty download function counts as a failed download instead of being called.
  if (!baixa || !baixa(pastaServidor, pastaDestino, nomeServidor, nomeLocal))
    return Tx("Falha ao baixar arquivo:%1").arg(nomeLocal);
  if (!QFile::exists(local)) return Tx("Falha ao baixar arquivo: %1").arg(nomeLocal);
  TDebug::Linha("Baixou com sucesso: " + local);
  return QString();
}

QString VersaoPrograma() { return QStringLiteral(TOVRA_VERSION_TEXT); }

QString VersaoArquivo(const QString& arquivo) {
  if (!QFile::exists(arquivo)) return "0";
  QFile v(arquivo + ".versao");
  if (v.open(QIODevice::ReadOnly)) {
    const QString t = QString::fromUtf8(v.readAll()).trimmed();
    if (!t.isEmpty()) return t;
  }
  return "0.0.0.0";
}

namespace {
TClassJsonApp LeDescritor(const QString& arquivo) {
  std::optional<Json> j = TJsonLib::LoadFileToJson(arquivo);
  // Bad JSON throws: VerificaVersao turns it into rvFalha, and IniciaAutoUpdate into a false
  // return.
  if (!j) throw std::runtime_error(("Arquivo inválido: " + arquivo).toStdString());
  return ObjDeJson<TClassJsonApp>(*j);
}
}  // namespace

TVerificacaoVersao VerificaVersao(const TBaixaArquivo& baixa, const QString& raizPrograma,
                                  const QString& pastaFiles, const QString& versaoAtual) {
  TVerificacaoVersao r;
  r.FErro = BaixaUmArquivo(baixa, raizPrograma, pastaFiles, nomes::kUpdateTovra, nomes::kUpdateTovra);
  if (!r.FErro.isEmpty()) return r;
  try {
    r.FDescritor = LeDescritor(pastaFiles + nomes::kUpdateTovra);
    const QString maior = MaiorVersao(r.FDescritor.FVersao, versaoAtual);
    r.FResultado = maior == r.FDescritor.FVersao && !maior.isEmpty() ? TResultadoVersao::rvNovaVersao
                                                                     : TResultadoVersao::rvAtualizado;
  } catch (const std::exception& e) {
    TDebug::Linha("****************** FALHA AO VERIFICAR ATUALIZAÇÃO WIN");
    TDebug::Linha(QString::fromUtf8(e.what()));
    r.FResultado = TResultadoVersao::rvFalha;
  }
  return r;
}

namespace {
bool Inicia(const TIniciaPrograma& inicia, const QString& exe) {
  if (!QFile::exists(exe)) return false;
  // Packages carry no permission bits; the updater must be executable to start.
  QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  TDebug::Linha("Iniciando " + exe);
  return inicia && inicia(exe);
}
}  // namespace

bool IniciaAutoUpdate(const TParametrosAutoUpdate& p, const TBaixaArquivo& baixa, const TIniciaPrograma& inicia,
                      QString* _Motivo) {
  const auto motivo = [_Motivo](const QString& m) {
    TDebug::Linha(m);
    if (_Motivo) *_Motivo = m;
  };
  // Cleared up front, so a false caused only by a failed download leaves it empty, which tells it
  // apart from a refusal.
  if (_Motivo) _Motivo->clear();
  try {
    // 1. The hand-over record.
    const TClassJsonApp programa = LeDescritor(p.FPastaFiles + nomes::kUpdateTovra);
    TClassExeAutoUpdate info;
    info.FServerZip = programa.FFileName;
    info.FVersaoNova = programa.FVersao;
    info.FServerLogo = "tovra.png";
    info.FNomeApp = "Tovra";
    info.FNomeExetutavel = p.FExecutavel;
    info.FVersaoAtual = p.FVersaoAtual;
    info.FPathServidor = p.FRaizPrograma;
    TJsonLib::TrocaCharEspecToJson(info);
    TJsonLib::SaveJsonToFile(ParaJson(info), p.FPastaAutoUpdate + nomes::kInfoAutoUpdate);

    // 2. The updater's descriptor.
    const QString erro =
        BaixaUmArquivo(baixa, p.FRaizPrograma, p.FPastaAutoUpdate, nomes::kAutoUpdateJson, nomes::kAutoUpdateJson);
    if (!erro.isEmpty()) {
      TDebug::Linha(erro);
      return false;
    }
    const TClassJsonApp atualizador = LeDescritor(p.FPastaAutoUpdate + nomes::kAutoUpdateJson);
    // The package name is joined to the update folder: it must name a file inside it.
    if (!NomeArquivoSeguro(atualizador.FFileName)) {
      motivo(Tx("Nome de pacote recusado: %1").arg(atualizador.FFileName));
      return false;
    }
    // A signature covers bytes, not names: the version a descriptor claims must be
    // the one the maker's manifest gives the package it names.
    if (p.FManifesto) {
      const TEntradaManifesto* e = p.FManifesto->Entrada(atualizador.FFileName);
      if (!e || e->FVersao != atualizador.FVersao) {
        motivo(Tx("Pacote do atualizador recusado (versão %1 não é a assinada): %2")
                   .arg(atualizador.FVersao, atualizador.FFileName));
        return false;
      }
    }
    const QString exe = p.FPastaAutoUpdate + nomes::kAutoUpdateExe;
    const QString maior = MaiorVersao(atualizador.FVersao, VersaoArquivo(exe));

    // 3. The local updater is current: start it.
    if (maior != atualizador.FVersao) return Inicia(inicia, exe);

    // 4. A newer updater: its package (fetched only when not already here), unpacked.
    const QString pacote = p.FPastaAutoUpdate + atualizador.FFileName;
    // The package is fetched only when absent, so a refused package must be deleted for the next
    // run to fetch it again.
    if (!QFile::exists(pacote)) {
      const QString e = BaixaUmArquivo(baixa, p.FRaizPrograma, p.FPastaAutoUpdate, atualizador.FFileName,
                                       atualizador.FFileName);
      if (!e.isEmpty()) {
        TDebug::Linha(e);
        return false;
      }
    }
    if (!QFile::exists(pacote)) return false;
    // The package is unpacked and started only with the maker's signature, fetched
    // fresh beside it; otherwise nothing is replaced and the updater in place stays.
    const QString sig = atualizador.FFileName + kExtensaoAssinatura;
    // The result is ignored. BaixaUmArquivo deletes any old signature first, so a failed fetch
    // leaves none and the check below fails instead of using a stale one.
    BaixaUmArquivo(baixa, p.FRaizPrograma, p.FPastaAutoUpdate, sig, sig);
    if (const TResultadoAssinatura a = VerificaAssinaturaArquivo(pacote); a != TResultadoAssinatura::raValida) {
      motivo(Tx("Pacote do atualizador recusado (%1): %2").arg(Tx(TextoResultadoAssinatura(a)), atualizador.FFileName));
      QFile::remove(pacote);
      QFile::remove(p.FPastaAutoUpdate + sig);
      return false;
    }
    ExtraiZip(pacote, p.FPastaAutoUpdate, false);
    // The version is written only after unpacking produced the executable; the next run's
    // VersaoArquivo reads it in step 3.
    if (QFile::exists(exe)) {
      QFile v(exe + ".versao");
      if (v.open(QIODevice::WriteOnly | QIODevice::Truncate)) v.write(atualizador.FVersao.toUtf8());
    }
    return Inicia(inicia, exe);
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "AutoUpdateErro");
    return false;
  }
}

}  // namespace tovra
