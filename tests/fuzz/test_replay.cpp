// Replays the seed corpus of every fuzz target (tests/fuzz/corpus/<target>/)
// through the target's entry function in the normal build, so that every input
// that once made a reader crash keeps being run without the fuzzer.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/fuzz/fuzz.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

QString PastaCorpus() { return SourceDir() + "/tests/fuzz/corpus/"; }

std::vector<std::string> NomesAlvos() {
  std::vector<std::string> r;
  for (const fuzz::TAlvoFuzz& a : fuzz::Alvos()) r.push_back(a.nome);
  return r;
}

class Replay : public DocumentsFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(Replay, EveryCorpusFileRunsThroughItsTarget) {
  const QString nome = QString::fromStdString(GetParam());
  fuzz::TEntradaFuzz entrada = nullptr;
  for (const fuzz::TAlvoFuzz& a : fuzz::Alvos())
    if (nome == QLatin1String(a.nome)) entrada = a.entrada;
  ASSERT_NE(entrada, nullptr);
  const QDir pasta(PastaCorpus() + nome);
  const QStringList arquivos = pasta.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(arquivos.isEmpty()) << "no seed corpus in " << pasta.path().toStdString();
  for (const QString& a : arquivos) {
    SCOPED_TRACE(a.toStdString());
    QFile f(pasta.filePath(a));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_EQ(entrada(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Alvos, Replay, ::testing::ValuesIn(NomesAlvos()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// Every corpus folder belongs to a target linked here.
TEST(ReplayCorpus, EveryFolderHasItsTarget) {
  const std::vector<std::string> nomes = NomesAlvos();
  for (const QString& d : QDir(PastaCorpus()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), d.toStdString()), nomes.end()) << d.toStdString();
}

}  // namespace
}  // namespace tovra::test
