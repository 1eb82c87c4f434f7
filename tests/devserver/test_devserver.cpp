// The stand-in server seen from a client we did not write for it (cpp-httplib's):
// path decoding, reply styles, file serving, faults, persistence.
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

#include "devserver/devserver.h"
#include "tests/support/release_assinada.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

using devserver::TDevServer;
using devserver::TFalhaRota;

// Whole file as bytes; a file that cannot be opened gives an empty array, so a comparison against
// it fails instead of throwing.
QByteArray Le(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders before opening with truncation, so nested paths need no setup;
// ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the write
// while the calling test goes on.
void Grava(const QString& caminho, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Each test gets a fresh served folder and a fresh state folder; the state database lives in
// FEstado, outside raiz/, so no served path reaches it and it outlives a server stopped and
// reopened within one test.
class DevServerTest : public ::testing::Test {
 protected:
  // The served folder is raiz/; a file beside it must stay out of reach.
  QString Raiz() const { return FPasta.path() + "/raiz"; }
  void SetUp() override {
    ASSERT_TRUE(FPasta.isValid());
    Grava(Raiz() + "/files/conf.json", "0123456789");
    Grava(Raiz() + "/homolog/conf.json", "homolog");
    Grava(Raiz() + "/files/exe/update_tovra.json", R"({"versao":"1.0"})");
    // One level above the served folder; the escape checks below look for its body "fora".
    Grava(FPasta.path() + "/segredo.txt", "fora");
    Abre();
  }
  void TearDown() override {
    if (FServidor) FServidor->Para();
  }
  void Abre() {
    FServidor = std::make_unique<TDevServer>(Raiz(), FEstado.path() + "/estado.s3db");
    // Port 0 asks for a free port, read back with Porta() for the client.
    ASSERT_TRUE(FServidor->Inicia(0));
    FCliente = std::make_unique<httplib::Client>("127.0.0.1", FServidor->Porta());
    // Sends paths exactly as written, so escapes like %2F and %2E reach the server undecoded and
    // the tests see the server's own segment decoding.
    FCliente->set_url_encode(false);
    FCliente->set_read_timeout(10, 0);
  }
  httplib::Client& C() { return *FCliente; }

  QTemporaryDir FPasta;
  QTemporaryDir FEstado;
  std::unique_ptr<TDevServer> FServidor;
  std::unique_ptr<httplib::Client> FCliente;
};

TEST_F(DevServerTest, PortaEfemeraEmLoopback) {
  EXPECT_GT(FServidor->Porta(), 0);
  EXPECT_EQ(FServidor->UrlBase(), QString("http://127.0.0.1:%1/").arg(FServidor->Porta()));
  QTemporaryDir outra;
  // A second server on another folder with ":memory:" as its state path; both ask for port 0 and
  // must get different ports.
  TDevServer segundo(outra.path(), ":memory:");
  ASSERT_TRUE(segundo.Inicia(0));
  EXPECT_NE(segundo.Porta(), FServidor->Porta());
}

TEST_F(DevServerTest, SegmentosDecodificadosUmAUm) {
  // Each segment is decoded on its own: a%2Fb%2Bc%20d becomes "a/b+c d", reversed to "d c+b/a".
  auto r = C().Get("/metodo/ReverseString/a%2Fb%2Bc%20d");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"result":["d c+b/a"]})");
  // A raw "/" is a new segment: no such method.
  r = C().Get("/metodo/ReverseString/a/b");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
  // The server keeps the last request under a prefix; its target is the path as sent.
  EXPECT_EQ(FServidor->UltimoPedido("/metodo/").FAlvo, "/metodo/ReverseString/a/b");
}

TEST_F(DevServerTest, EstilosDeResposta) {
  FServidor->CriaConta("a@b.com", "x");
  auto r = C().Get("/metodo/ClienteCadastrado/A@B.com");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"result":["S"]})");
  r = C().Get("/metodo/Empresa/ninguem@b.com");
  EXPECT_EQ(r->body, R"({"result":["VAZIO"]})");
  r = C().Get("/metodo/GETEmailPorNrSerie/55");
  EXPECT_EQ(r->body, R"({"result":[""]})");
  r = C().Get("/core/v1/TermosUso/1/DICAS/TermoAceito");
  EXPECT_EQ(r->body, "false");
  r = C().Get("/core/v1/LogAcesso/Save/1/2/3");
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "");
  r = C().Get("/portal/v1/GER_COMPACTFLASH/55/LogHabilitado");
  EXPECT_EQ(r->body, "false");
  r = C().Get("/cep/01001000/json/");
  auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["uf"], "SP");
  EXPECT_EQ(j["localidade"], "São Paulo");
  r = C().Get("/cep/12345678/json/");
  EXPECT_EQ(nlohmann::json::parse(r->body), (nlohmann::json{{"erro", true}}));
  r = C().Get("/internet");
  EXPECT_EQ(r->status, 200);
  // A wrong method on a record route.
  r = C().Get("/metodo/Scanner");
  // The Scanner route takes PUT (see EstadoSobreviveAoReinicio); a GET there is 405, not 404.
  EXPECT_EQ(r->status, 405);
}

TEST_F(DevServerTest, ArquivosComTamanhoEPastaFechada) {
  auto h = C().Head("/files/conf.json");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->status, 200);
  // HEAD reports the length of the 10-byte file written in SetUp, with no body.
  EXPECT_EQ(h->get_header_value("Content-Length"), "10");
  EXPECT_TRUE(h->body.empty());
  auto g = C().Get("/files/conf.json");
  EXPECT_EQ(g->body, "0123456789");
  EXPECT_EQ(C().Get("/homolog/conf.json")->body, "homolog");
  EXPECT_EQ(C().Get("/files/exe/update_tovra.json")->body, R"({"versao":"1.0"})");
  EXPECT_EQ(C().Get("/files/nada.json")->status, 404);
  // A folder is not listed: 404.
  EXPECT_EQ(C().Get("/files")->status, 404);
  // Four ways out of raiz/: raw "..", percent-encoded dots, percent-encoded slashes and
  // backslashes; each must give 404 and never the bytes of segredo.txt.
  for (const char* fora : {"/files/../../segredo.txt", "/%2E%2E/segredo.txt", "/files/..%2F..%2Fsegredo.txt",
                           "/files/..\\..\\segredo.txt"}) {
    auto r = C().Get(fora);
    ASSERT_TRUE(r) << fora;
    EXPECT_EQ(r->status, 404) << fora;
    EXPECT_NE(r->body, "fora") << fora;
  }
}

// Checks a signature with openssl against the demo public key of the source tree:
// a verifier that shares no code with the server. Nothing when openssl is missing.
std::optional<bool> ConfereComOpenssl(const QByteArray& dados, const QByteArray& sigBase64) {
  QTemporaryDir d;
  QFile pub(test::SourceDir() + "/tools/chaves/demo.pub");
  // Without a temporary folder or the demo key file there is nothing to check with, reported as no
  // answer.
  if (!d.isValid() || !pub.open(QIODevice::ReadOnly)) return std::nullopt;
  // The key file holds base64 text; the decoded bytes go after the fixed hex prefix to make the
  // DER file openssl reads.
  const QByteArray der = QByteArray::fromHex("302a300506032b6570032100") + QByteArray::fromBase64(pub.readAll().trimmed());
  Grava(d.path() + "/pub.der", der);
  Grava(d.path() + "/dados", dados);
  Grava(d.path() + "/sig", QByteArray::fromBase64(sigBase64.trimmed()));
  QProcess conv;
  // Converts the DER key to PEM; if openssl is absent, runs past 10 s or fails, the check returns
  // no answer rather than false.
  conv.start("openssl", {"pkey", "-pubin", "-inform", "DER", "-in", d.path() + "/pub.der", "-out", d.path() + "/pub.pem"});
  if (!conv.waitForFinished(10000) || conv.exitCode() != 0) return std::nullopt;
  QProcess v;
  // The data file is passed as raw input, not as a precomputed digest.
  v.start("openssl", {"pkeyutl", "-verify", "-pubin", "-inkey", d.path() + "/pub.pem", "-rawin", "-in",
                      d.path() + "/dados", "-sigfile", d.path() + "/sig"});
  if (!v.waitForFinished(10000)) return std::nullopt;
  // Only a normal exit with code 0 counts as a valid signature; any other finished run is false.
  return v.exitStatus() == QProcess::NormalExit && v.exitCode() == 0;
}

// The server signs nothing: it serves the signatures and the manifest the release
// tools wrote beside the files, and a zip changed on the server after the release
// was signed keeps its old signature, which then no longer matches (what a program
// must catch).
TEST_F(DevServerTest, ServesTheReleaseAsSignedOnDisk) {
  Grava(Raiz() + "/files/zips/00123_flx_1.zip", "pacote original");
  // Writes a .sig beside each zip and the signed manifest with the demo secret key while the
  // server is already running; it serves them as plain files.
  release::AssinaRelease(Raiz() + "/files", test::ChaveSecretaDemo(), 1);
  auto r = C().Get("/files/zips/00123_flx_1.zip.sig");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  const QByteArray sig = QByteArray::fromStdString(r->body);
  EXPECT_EQ(sig, Le(Raiz() + "/files/zips/00123_flx_1.zip.sig"));
  EXPECT_EQ(QByteArray::fromStdString(C().Get("/files/tovra_manifesto.json")->body),
            Le(Raiz() + "/files/tovra_manifesto.json"));
  auto h = C().Head("/files/zips/00123_flx_1.zip.sig");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->get_header_value("Content-Length"), std::to_string(sig.size()));
  const auto valida = ConfereComOpenssl("pacote original", sig);
  // The HTTP checks above run even without openssl; only the signature checks are skipped.
  if (!valida) GTEST_SKIP() << "openssl indisponível para conferir a assinatura";
  EXPECT_TRUE(*valida);
  EXPECT_EQ(ConfereComOpenssl(Le(Raiz() + "/files/tovra_manifesto.json"),
                              QByteArray::fromStdString(C().Get("/files/tovra_manifesto.json.sig")->body)),
            std::optional<bool>(true));

  // Tampered on the server: same signature, other bytes; nothing signs them again.
  Grava(Raiz() + "/files/zips/00123_flx_1.zip", "pacote trocado");
  auto t = C().Get("/files/zips/00123_flx_1.zip.sig");
  ASSERT_TRUE(t);
  // After the zip is rewritten the signature file is unchanged, and it no longer verifies against
  // the new bytes.
  EXPECT_EQ(QByteArray::fromStdString(t->body), sig);
  EXPECT_EQ(C().Get("/files/zips/00123_flx_1.zip")->body, "pacote trocado");
  EXPECT_EQ(ConfereComOpenssl("pacote trocado", sig), std::optional<bool>(false));

  // A zip published after the release was signed has no signature at all.
  Grava(Raiz() + "/files/exe/AutoUpdate_1.0.0.0.zip", "atualizador");
  // A zip written after AssinaRelease ran has no .sig, and the server makes none: 404.
  EXPECT_EQ(C().Get("/files/exe/AutoUpdate_1.0.0.0.zip.sig")->status, 404);
  EXPECT_EQ(C().Get("/files/zips/nao_existe.zip.sig")->status, 404);
  EXPECT_EQ(C().Get("/files/conf.json.sig")->status, 404);
  // An encoded traversal through a .sig path is refused like any other file path.
  EXPECT_EQ(C().Get("/files/zips/..%2F..%2Fsegredo.zip.sig")->status, 404);
}

TEST_F(DevServerTest, FalhasInjetadas) {
  // A TFalhaRota whose third value is 99 changes only the Content-Length that HEAD reports; the
  // GET body stays the real 10 bytes.
  FServidor->DefineFalha("/files/conf.json", TFalhaRota{0, 0, 99});
  EXPECT_EQ(C().Head("/files/conf.json")->get_header_value("Content-Length"), "99");
  EXPECT_EQ(C().Get("/files/conf.json")->body, "0123456789");

  // With the fourth value true the server drops the connection, so cpp-httplib returns an empty
  // result.
  FServidor->DefineFalha("/files/conf.json", TFalhaRota{0, 0, -1, true});
  EXPECT_FALSE(C().Get("/files/conf.json"));  // the connection drops

  TFalhaRota umaVez{503};
  umaVez.FVezes = 1;
  // FVezes = 1: the 503 on /files/ is served once, then requests go through, as the two calls on
  // update_tovra.json show.
  FServidor->DefineFalha("/files/", umaVez);
  FServidor->DefineFalha("/files/conf.json", TFalhaRota{});  // a longer prefix wins over /files/
  EXPECT_EQ(C().Get("/files/conf.json")->status, 200);
  // /homolog/ is outside the /files/ prefix, so no fault applies.
  EXPECT_EQ(C().Get("/homolog/conf.json")->status, 200);
  EXPECT_EQ(C().Get("/files/exe/update_tovra.json")->status, 503);
  EXPECT_EQ(C().Get("/files/exe/update_tovra.json")->status, 200);

  // The same through the admin route, for a server started from the command line.
  FServidor->LimpaFalhas();
  // The admin route takes the prefix and status as JSON, like DefineFalha; DELETE on it clears the
  // faults.
  auto r = C().Post("/_admin/falha", R"({"prefixo":"/metodo/","status":418})", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(C().Get("/metodo/ReverseString/x")->status, 418);
  EXPECT_EQ(C().Delete("/_admin/falha")->status, 200);
  EXPECT_EQ(C().Get("/metodo/ReverseString/x")->status, 200);
}

TEST_F(DevServerTest, EstadoSobreviveAoReinicio) {
  // Returns the new company's id, used in the Scanner body and the terms routes.
  int empresa = FServidor->CriaConta("oficina@x.com.br", "segredo");
  auto r = C().Put("/metodo/Scanner", R"({"serieReduzido":1234,"macAddress":"AA","empresaID":)" +
                                          std::to_string(empresa) + R"(,"ativo":"S"})",
                   "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"result":["OK"]})");
  r = C().Get("/core/v1/TermosUso/" + std::to_string(empresa) + "/DICAS/Aceitar");
  EXPECT_EQ(r->body, "true");
  // Stopped and destroyed before Abre, which opens a new server on the same state file in FEstado,
  // on a new port, with a new client.
  FServidor->Para();
  FServidor.reset();

  Abre();
  EXPECT_EQ(C().Get("/metodo/GETEmailPorNrSerie/1234")->body, R"({"result":["oficina@x.com.br"]})");
  EXPECT_EQ(C().Get("/core/v1/TermosUso/" + std::to_string(empresa) + "/DICAS/TermoAceito")->body, "true");
  auto e = nlohmann::json::parse(C().Get("/metodo/Empresa/oficina@x.com.br")->body);
  EXPECT_EQ(e["result"][0]["iD"], empresa);
}

TEST_F(DevServerTest, CorposInvalidosSaoRecusados) {
  EXPECT_EQ(C().Post("/metodo/Empresa", "não é json", "application/json")->status, 400);
  EXPECT_EQ(C().Post("/core/v1/Falhas/1/QtdSolucoes", R"({"items":[]})", "application/json")->status, 400);
  // A well-formed body for fault 1, which does not exist: 404, not 400.
  EXPECT_EQ(C().Post("/core/v1/Solucoes/1", R"({"dESCRICAO":"x","eMPRESA_ID":1})", "application/json")->status,
            404);  // no such fault
  // A non-numeric id segment is a bad request.
  EXPECT_EQ(C().Get("/core/v1/Solucoes/x/2")->status, 400);
}

}  // namespace
}  // namespace tovra::test
