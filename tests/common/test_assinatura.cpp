// Package signatures: what verifies and what does not, the signature file beside a
// package, and the keys the program trusts.
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "common/assinatura.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// RFC 8032, Ed25519 test 2: secret seed, public key, message 0x72, signature.
TEST(Assinatura, TheRfcVectorVerifiesAndSigning) {
  const QByteArray seed = QByteArray::fromHex("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
  const QByteArray publica = QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  const QByteArray esperada = QByteArray::fromHex(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  const QByteArray msg = QByteArray::fromHex("72");
  EXPECT_TRUE(ConfereAssinatura(msg, esperada, publica));
  EXPECT_EQ(AssinaDados(msg, seed + publica), esperada);
  EXPECT_FALSE(ConfereAssinatura(QByteArray::fromHex("73"), esperada, publica));
  QByteArray outra = esperada;
  outra[10] = char(outra[10] ^ 1);
  EXPECT_FALSE(ConfereAssinatura(msg, outra, publica));
  EXPECT_FALSE(ConfereAssinatura(msg, esperada.left(63), publica));
  EXPECT_FALSE(ConfereAssinatura(msg, esperada, publica.left(31)));
  EXPECT_TRUE(AssinaDados(msg, publica).isEmpty()) << "a public key cannot sign";
}

class AssinaturaArquivo : public test::DocumentsFixture {
 protected:
  void TearDown() override {
    TChavesConfiaveis::Restaura();
    DocumentsFixture::TearDown();
  }
};

TEST_F(AssinaturaArquivo, TheFileBesideThePackageUnderTheTrustedKeys) {
  const TParChaves fabricante = GeraParChaves(), outra = GeraParChaves();
  TChavesConfiaveis::Define({fabricante.FPublica});
  const QString pacote = Documents() + "00123_flx_1.zip";
  WriteAll(pacote, "conteudo do pacote");
  EXPECT_EQ(VerificaAssinaturaArquivo(pacote), TResultadoAssinatura::raAusente);
  QString erro;
  ASSERT_TRUE(AssinaArquivo(pacote, fabricante.FSecreta, erro)) << erro.toStdString();
  EXPECT_EQ(VerificaAssinaturaArquivo(pacote), TResultadoAssinatura::raValida);
  // One line of Base64 holding 64 bytes.
  const QByteArray texto = ReadAll(pacote + ".sig");
  EXPECT_TRUE(texto.endsWith('\n'));
  EXPECT_EQ(QByteArray::fromBase64(texto.trimmed()).size(), 64);

  struct Caso { const char* nome; std::function<void()> faz; TResultadoAssinatura esperado; };
  const Caso casos[] = {
      {"pacote alterado", [&] { WriteAll(pacote, "conteudo trocado"); }, TResultadoAssinatura::raInvalida},
      {"outra chave", [&] { AssinaArquivo(pacote, outra.FSecreta, erro); }, TResultadoAssinatura::raInvalida},
      {"texto ilegivel", [&] { WriteAll(pacote + ".sig", "!!!"); }, TResultadoAssinatura::raInvalida},
      {"curta", [&] { WriteAll(pacote + ".sig", QByteArray(10, 'A').toBase64()); }, TResultadoAssinatura::raInvalida},
      {"sem assinatura", [&] { QFile::remove(pacote + ".sig"); }, TResultadoAssinatura::raAusente},
  };
  for (const Caso& c : casos) {
    WriteAll(pacote, "conteudo do pacote");
    ASSERT_TRUE(AssinaArquivo(pacote, fabricante.FSecreta, erro));
    c.faz();
    EXPECT_EQ(VerificaAssinaturaArquivo(pacote), c.esperado) << c.nome;
  }
  // Trusting no key refuses every package; a second trusted key is enough.
  WriteAll(pacote, "conteudo do pacote");
  ASSERT_TRUE(AssinaArquivo(pacote, outra.FSecreta, erro));
  TChavesConfiaveis::Define({});
  EXPECT_EQ(VerificaAssinaturaArquivo(pacote), TResultadoAssinatura::raInvalida);
  TChavesConfiaveis::Define({fabricante.FPublica, outra.FPublica});
  EXPECT_EQ(VerificaAssinaturaArquivo(pacote), TResultadoAssinatura::raValida);
}

TEST(ChavesConfiaveis, TheDemoKeyIsTrustedOnlyWhenAsked) {
  TChavesConfiaveis::Restaura();
  const QByteArray demo = TChavesConfiaveis::ChaveDemo();
  ASSERT_EQ(demo.size(), 32) << "the build carries the demo key of tools/chaves/demo.pub";
  QFile pub(test::SourceDir() + "/tools/chaves/demo.pub");
  ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
  EXPECT_EQ(demo, QByteArray::fromBase64(pub.readAll().trimmed()));
  // The test program, like `tovra --demo`, has asked for it at start.
  EXPECT_TRUE(TChavesConfiaveis::Lista().contains(demo));
}

}  // namespace
}  // namespace tovra
