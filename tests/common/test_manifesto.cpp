// The release manifest as the program reads it: only with a signature the program
// trusts, and only when every entry is well formed.
#include <QFile>
#include <gtest/gtest.h>

#include "common/assinatura.h"
#include "common/manifesto.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// Published test vectors (FIPS 180-2), not computed here.
TEST(Sha256, KnownVectors) {
  // Sha256Dados returns lowercase hex. The manifest checks later depend on that case.
  EXPECT_EQ(Sha256Dados(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Dados("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Dados(QByteArray(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Each test makes a new key pair and makes its public key the only trusted one. TearDown puts the
// trusted keys back.
class ManifestoTest : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    FChaves = GeraParChaves();
    TChavesConfiaveis::Define({FChaves.FPublica});
  }
  void TearDown() override {
    TChavesConfiaveis::Restaura();
    DocumentsFixture::TearDown();
  }
  // This signs with the fixture's secret key unless another is given; signing with another key is
  // how the "outra chave" case is built.
  QByteArray Assina(const QByteArray& d, const QByteArray& secreta = {}) {
    return TextoAssinatura(AssinaDados(d, secreta.isEmpty() ? FChaves.FSecreta : secreta));
  }
  // Each entry has size 3 and the SHA-256 of "abc", so a local file holding exactly "abc" matches
  // it.
  static QByteArray Entrada(const char* caminho, const char* extra = "") {
    return QByteArray("{\"caminho\":\"") + caminho + "\",\"tamanho\":3,\"sha256\":\"" +
           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"" + extra + "}";
  }
  static QByteArray Manifesto(const QByteArray& arquivos, const char* cabeca = "\"versao\":1,\"sequencia\":4") {
    return QByteArray("{\"formato\":\"tovra-manifesto\",") + cabeca + ",\"arquivos\":[" + arquivos + "]}";
  }
  TParChaves FChaves;
};

TEST_F(ManifestoTest, ReadOnlySignedAndWellFormed) {
  const QByteArray bom = Manifesto(Entrada("conf.json") + "," + Entrada("zips/a_flx_1.zip", ",\"arquivo\":\"a.flx\",\"crc\":\"1\""));
  QString erro;
  const auto m = TManifesto::DeBytes(bom, Assina(bom), erro);
  ASSERT_TRUE(m) << erro.toStdString();
  EXPECT_EQ(m->Sequencia(), 4);
  // Script names are looked up without regard to case; "A.FLX" finds the entry written as "a.flx".
  ASSERT_TRUE(m->EntradaDoScript("A.FLX"));
  EXPECT_EQ(m->EntradaDoScript("a.flx")->FCaminho, "zips/a_flx_1.zip");
  EXPECT_EQ(m->Entrada("zips/a_flx_1.zip")->FCrc, "1");
  EXPECT_EQ(m->Entrada("nada"), nullptr);

  struct Caso { const char* nome; QByteArray dados; QByteArray assinatura; const char* motivo; };
  // The signature covers the exact bytes: one trailing blank makes it fail, just as a signature
  // from an untrusted key does.
  const Caso casos[] = {
      {"sem assinatura", bom, "", "assinatura ausente"},
      {"outra chave", bom, Assina(bom, GeraParChaves().FSecreta), "assinatura inválida"},
      {"um byte a mais", bom + " ", Assina(bom), "assinatura inválida"},
  };
  for (const Caso& c : casos) {
    erro.clear();
    EXPECT_FALSE(TManifesto::DeBytes(c.dados, c.assinatura, erro)) << c.nome;
    EXPECT_EQ(erro, QString::fromUtf8(c.motivo)) << c.nome;
  }
  // Signed, and still refused when an entry could lead astray.
  const QByteArray ruins[] = {
      Manifesto(Entrada("../fora.zip")),
      Manifesto(Entrada("/etc/passwd")),
      Manifesto(Entrada("zips//a.zip")),
      Manifesto(Entrada("./conf.json")),
      Manifesto(Entrada("conf.json") + "," + Entrada("conf.json")),
      Manifesto("{\"caminho\":\"a\",\"tamanho\":-1,\"sha256\":\"00\"}"),
      Manifesto("{\"caminho\":\"a\",\"tamanho\":3,\"sha256\":\"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\"}"),
      Manifesto(Entrada("a"), "\"versao\":2,\"sequencia\":4"),
      Manifesto(Entrada("a"), "\"versao\":1"),
      "nao e json",
  };
  for (const QByteArray& r : ruins) {
    erro.clear();
    EXPECT_FALSE(TManifesto::DeBytes(r, Assina(r), erro)) << r.toStdString();
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("manifesto ilegível"))) << erro.toStdString();
  }
}

// An empty string means the file matches. For "abcd", the size is reported rather than the hash,
// so the size is checked first.
TEST_F(ManifestoTest, AFileIsTheOneListedOrNot) {
  const QByteArray m = Manifesto(Entrada("conf.json"));
  QString erro;
  const auto man = TManifesto::DeBytes(m, Assina(m), erro);
  ASSERT_TRUE(man);
  const QString local = Documents() + "conf.json";
  WriteAll(local, "abc");
  EXPECT_EQ(man->ConfereArquivo("conf.json", local), "");
  WriteAll(local, "abd");
  EXPECT_EQ(man->ConfereArquivo("conf.json", local), QString::fromUtf8("conteúdo diferente do assinado (SHA-256)"));
  WriteAll(local, "abcd");
  EXPECT_EQ(man->ConfereArquivo("conf.json", local), "tamanho 4 em vez de 3 bytes");
  EXPECT_EQ(man->ConfereArquivo("outro.json", local), QString::fromUtf8("o arquivo não consta do manifesto assinado"));
  QFile::remove(local);
  EXPECT_EQ(man->ConfereArquivo("conf.json", local), QString::fromUtf8("o arquivo não chegou"));
}

}  // namespace
}  // namespace tovra
