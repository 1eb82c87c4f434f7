#pragma once
// What the program takes from the maker's server, and only that: the signed
// manifest of each published folder (common/manifesto.h) is fetched first and
// kept beside what it covers; every file after it is fetched under a temporary
// name, compared with its entry (path, size, SHA-256) and only then takes its
// name. A refused file leaves the one that was there in place.
//
// Two folders are published: the release (the catalogue file root, "files/" or
// "homolog/"; its manifest is kept in the files folder) and the program file root
// ("files/exe/"; its manifest is kept in the update folder).
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/manifesto.h"
#include "update/autoupdate.h"

namespace tovra {

// The refusal texts, as the user reads them.
// "O servidor enviou um arquivo que não foi aceito: <arquivo> (<motivo>)."
QString TextoArquivoRecusado(const QString& arquivo, const QString& motivo);
// For the refusals of an update ("name: reason" each): the first one in the text,
// how many in all; nothing of them was used.
QString TextoArquivosRecusados(const QStringList& recusas);

// Fetches raiz + "tovra_manifesto.json" and its ".sig" and keeps them in
// pastaLocal when the signature verifies under the keys trusted now and the
// release is not older than the last one accepted from that root (the sequence
// is kept in the settings). Answers empty, or the refusal text; on refusal the
// manifest that was there stays.
QString BaixaManifesto(const TBaixaArquivo& baixa, const QString& raiz, const QString& pastaLocal);

// The manifest kept in pastaLocal, checked again under the keys trusted now
// (a manifest the demo key signed means nothing to a program that is not the demo).
std::shared_ptr<const TManifesto> ManifestoLocal(const QString& pastaLocal, QString* _Erro = nullptr);
// The release's manifest (files folder) and the program file root's (update folder).
std::shared_ptr<const TManifesto> ManifestoRelease(QString* _Erro = nullptr);
std::shared_ptr<const TManifesto> ManifestoPrograma(QString* _Erro = nullptr);

// A download that takes only what the manifest lists. Every file fetched through
// it must lie below raiz; it lands as nomeLocal + ".baixando", is checked, and
// takes its name only when it is the manifest's. Each refusal is added to
// Recusas() ("arquivo: motivo").
class TBaixaConferida {
 public:
  TBaixaConferida(TBaixaArquivo base, QString raiz, std::shared_ptr<const TManifesto> manifesto);
  // The download function for the start screen's steps (the same object: the
  // refusals it meets land here).
  TBaixaArquivo Funcao();
  // Fetches one file; empty when it arrived and is the manifest's, else the reason.
  QString Baixa(const QString& pastaServidor, const QString& pastaDestino, const QString& nomeServidor,
                const QString& nomeLocal);
  const QStringList& Recusas() const { return FEstado->FRecusas; }
  const TManifesto* Manifesto() const { return FEstado->FManifesto.get(); }

 private:
  struct TEstado {
    TBaixaArquivo FBase;
    QString FRaiz;
    std::shared_ptr<const TManifesto> FManifesto;
    QStringList FRecusas;
  };
  std::shared_ptr<TEstado> FEstado;
};

// The path of a server file inside the published root, or nothing when the
// folder does not lie below it.
std::optional<QString> CaminhoNaRaiz(const QString& raiz, const QString& pastaServidor, const QString& nome);

// The script of a package the release's manifest lists, unpacked into a folder
// of its own ("<zips>/conferidos/<script>/"), only when the package in the zips
// folder is the manifest's (size, SHA-256), its signature beside it verifies and
// the script's CRC is the manifest's. Answers the script's path, or nothing with
// the reason in _Erro. Nothing of a refused package is left unpacked.
std::optional<QString> ScriptConferido(const QString& arquivoScript, QString& _Erro);

// Right before a script goes to the device: the file's CRC is still the one the
// release's manifest gives for that script.
bool ScriptAindaConfere(const QString& arquivoScript, const QString& caminho);

}  // namespace tovra
