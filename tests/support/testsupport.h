#pragma once
// Shared test fixtures: every test runs with its own documents folder, so nothing
// touches a real user's files.
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/tempo.h"

namespace tovra::test {

// Points TOVRA_DOCUMENTS at a fresh temporary folder for the life of the fixture
// and rebuilds the folder tree from it.
class DocumentsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString Documents() const;     // the temporary documents folder, ending in "/"
  QString Base() const;          // the program's base folder inside it, ending in "/"
  static QByteArray ReadAll(const QString& path);
  static void WriteAll(const QString& path, const QByteArray& bytes);

 private:
  std::unique_ptr<QTemporaryDir> FDir;
};

// A documents folder and the program's clock on virtual time that does not wait in
// real time (a device wait passes at once): the fixture of the tests that drive an
// adapter stand-in in the test's process.
class TempoVirtualFixture : public DocumentsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TTempoVirtual> FTempo;
};

// Runs passo (a poll of the link, a turn of the event loop) until ate holds or ms
// milliseconds of real time have passed; answers whether it holds.
template <typename Ate, typename Passo>
bool AteQue(Ate ate, Passo passo, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!ate() && t.elapsed() < ms) passo();
  return ate();
}

// The source tree (for data/ and fixtures) and the build tree.
QString SourceDir();
QString BinaryDir();

}  // namespace tovra::test
