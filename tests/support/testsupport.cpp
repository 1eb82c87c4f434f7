/*
 * Provides the per-test documents folder, the virtual-clock fixture and the lookups of the source
 * and build trees. DocumentsFixture points TOVRA_DOCUMENTS at a fresh temporary folder and calls
 * Pastas::Inicializa again so the program's folders follow it. TempoVirtualFixture adds a clock
 * that never waits in real time and removes it before the folder goes.
 */
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include "common/debug.h"
#include "common/pastas.h"

namespace tovra::test {

void DocumentsFixture::SetUp() {
  FDir = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(FDir->isValid());
  // The environment variable is set before Pastas::Inicializa, which runs right after it.
  qputenv("TOVRA_DOCUMENTS", FDir->path().toUtf8());
  Pastas::Inicializa();
}

void DocumentsFixture::TearDown() {
  // The debug log is finished and switched off before the temporary folder is removed.
  TDebug::Finaliza();
  TDebug::DefineAtivo(false);
  FDir.reset();
}

void TempoVirtualFixture::SetUp() {
  DocumentsFixture::SetUp();
  FTempo = std::make_unique<TTempoVirtual>();
  FTempo->DefineEsperaReal(false);
  DefineTempo(FTempo.get());
}

void TempoVirtualFixture::TearDown() {
  DefineTempo(nullptr);
  FTempo.reset();
  DocumentsFixture::TearDown();
}

QString DocumentsFixture::Documents() const { return FDir->path() + "/"; }
QString DocumentsFixture::Base() const { return Pastas::Base(); }

// Returns an empty array when the file cannot be opened, which looks the same as an empty file.
QByteArray DocumentsFixture::ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void DocumentsFixture::WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

QString SourceDir() {
  // An environment variable overrides the path compiled into the tests.
  const QString e = QString::fromUtf8(qgetenv("TOVRA_SOURCE_DIR"));
  return e.isEmpty() ? QStringLiteral(TOVRA_TEST_SOURCE_DIR) : e;
}
QString BinaryDir() {
  const QString e = QString::fromUtf8(qgetenv("TOVRA_BINARY_DIR"));
  return e.isEmpty() ? QStringLiteral(TOVRA_TEST_BINARY_DIR) : e;
}

}  // namespace tovra::test
