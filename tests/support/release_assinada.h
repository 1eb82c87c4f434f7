#pragma once
// A served release signed as the maker's release tools sign one (the zips' ".sig"
// and each folder's manifest), for tests that publish files of their own: after
// the last change to the served folder, before the program fetches it.
#include <QDir>
#include <QString>

#include "tests/support/testsupport.h"
#include "tools/release/assina_release.h"

namespace tovra::test {

inline QByteArray ChaveSecretaDemo() {
  return release::LeChaveSecreta(SourceDir() + "/tools/chaves/demo.sec");
}

// Signs "files/" and "homolog/" below the served folder (those that exist), with
// the demo key unless another secret key is given.
inline void AssinaReleaseServida(const QString& servido, qint64 sequencia = 1, const QByteArray& secreta = {}) {
  const QByteArray chave = secreta.isEmpty() ? ChaveSecretaDemo() : secreta;
  for (const char* pasta : {"files", "homolog"})
    if (QDir(servido + "/" + pasta).exists()) release::AssinaRelease(servido + "/" + pasta, chave, sequencia);
}

}  // namespace tovra::test
