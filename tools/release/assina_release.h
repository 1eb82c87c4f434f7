#pragma once
// Signing a release as the maker does when it is built: every zip of a published
// folder gets its detached signature (zip + ".sig") and the folder gets its
// manifest "tovra_manifesto.json" (common/manifesto.h) with its own ".sig". The
// release tools (tovra-chaves, tovra-monta_catalogo) call this; the stand-in
// server only serves what lies on disk.
#include <QByteArray>
#include <QList>
#include <QString>

#include "common/manifesto.h"

namespace tovra::release {

// The entries of a published folder as they stand on disk: every file below it
// (the packages' signatures too) except manifests and a sub-folder that is a release of its own (one
// that holds "update_tovra.json" or "autoupdate.json", the program file root).
// Table zips name their table (from "tovra_lista_filecrc.json"), script packages
// their script and its CRC (from "zips/zinfocrc.json", "zips/zfirmwarecrc.json",
// or the one script inside a zip of "v3/"), program and updater packages their
// version (from "update_tovra.json", "autoupdate.json"). Throws on a file that
// cannot be read.
QList<TEntradaManifesto> EntradasDaPasta(const QString& pasta);

// Writes the manifest of the entries and its signature into the folder.
void GravaManifesto(const QString& pasta, const QList<TEntradaManifesto>& entradas, qint64 sequencia,
                    const QByteArray& secreta);

// Signs every zip of the folder and writes its manifest (and, for a sub-folder
// that is a release of its own, the same inside it). Throws on failure.
void AssinaRelease(const QString& pasta, const QByteArray& secreta, qint64 sequencia);

// The secret key in a key file (Base64, tools/chaves/*.sec); throws when unreadable.
QByteArray LeChaveSecreta(const QString& arquivo);

}  // namespace tovra::release
