// Where the services live: defaults, settings file, environment.
#include <QDir>
#include <gtest/gtest.h>

#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/http_transporte.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "tests/support/servidor_mudo.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

// The environment variables that can move a service root. SetUp clears every one, so each test
// sees only what it sets itself, and TearDown puts each one back.
const char* const kVariaveis[] = {"TOVRA_SERVICOS",          "TOVRA_URL_BASE",        "TOVRA_URL_PORTAL",
                                  "TOVRA_URL_BREVANTA_CORE", "TOVRA_URL_BREVANTA_METODO", "TOVRA_URL_BREVANTA_SYNC",
                                  "TOVRA_URL_ARQUIVOS",      "TOVRA_URL_PROGRAMA",    "TOVRA_URL_CEP",
                                  "TOVRA_URL_INTERNET",      "TOVRA_URL_BUSCA"};

// FGuardadas holds the values saved in SetUp in the same order as kVariaveis, and TearDown pairs
// them by that index.
class ConfigTest : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    for (const char* v : kVariaveis) {
      FGuardadas.push_back(qgetenv(v));
      qunsetenv(v);
    }
  }
  void TearDown() override {
    int i = 0;
    for (const char* v : kVariaveis) {
      const QByteArray& antes = FGuardadas[i++];
      // A null QByteArray from qgetenv means the variable was unset before the test, so it is
      // unset again rather than set to an empty value.
      if (antes.isNull()) qunsetenv(v);
      else qputenv(v, antes);
    }
    // Reloads after the environment is restored, so the configuration no longer carries this
    // test's variables or files.
    TServicos::Recarrega();
    DocumentsFixture::TearDown();
  }
  std::vector<QByteArray> FGuardadas;
};

TEST_F(ConfigTest, PadroesTerminamEmBarra) {
  // With all the variables cleared, this reload yields the defaults.
  TServicos::Recarrega();
  const TClassServicosConfig& c = TServicos::Config();
  for (const QString* raiz : {&c.FPortalCore, &c.FBrevantaCore, &c.FBrevantaMetodo, &c.FBrevantaSync,
                              &c.FServidorArquivos, &c.FArquivosPrograma, &c.FCep}) {
    EXPECT_TRUE(raiz->startsWith("https://")) << raiz->toStdString();
    EXPECT_TRUE(raiz->endsWith("/")) << raiz->toStdString();
  }
  // The program-file root is the file server root plus "files/exe/", and the release root is the
  // same server plus "files/".
  EXPECT_EQ(c.FArquivosPrograma, c.FServidorArquivos + "files/exe/");
  EXPECT_EQ(TServicos::ReleaseServidor(), c.FServidorArquivos + "files/");
}

// The addresses saved on the settings page sit between the settings file and the
// environment; they are read from "conf_locais.jsn" even before the settings are
// loaded (the start's internet check comes first).
TEST_F(ConfigTest, TheSettingsPageAddressesComeAfterTheFileAndBeforeTheEnvironment) {
  Pastas::Inicializa();
  QDir().mkpath(Pastas::Base());
  WriteAll(Pastas::Base() + "servicos.json", R"({"servidorArquivos":"https://arquivo.local/tovra/","cep":"https://arquivo.local/cep/"})");
  TClass_JsonIni ini;
  ini.AddString("CONFIGURACOES", "URL_ARQUIVOS", "https://oficina.local/tovra");
  ini.AddString("CONFIGURACOES", "URL_PORTAL", "http://127.0.0.1:8080/portal/");
  ini.SaveToFile(Pastas::Base() + "conf_locais.jsn");
  qputenv("TOVRA_URL_PORTAL", "https://ambiente.local/portal");
  // The local settings are not loaded yet, so the page addresses must come from reading the file
  // directly.
  ASSERT_EQ(ConfLocal(), nullptr);
  TServicos::Recarrega();
  const TClassServicosConfig& c = TServicos::Config();
  EXPECT_EQ(c.FServidorArquivos, "https://oficina.local/tovra/");
  EXPECT_EQ(c.FArquivosPrograma, "https://oficina.local/tovra/files/exe/");  // follows the moved server
  EXPECT_EQ(c.FCep, "https://arquivo.local/cep/");
  EXPECT_EQ(c.FPortalCore, "https://ambiente.local/portal/");
}

TEST_F(ConfigTest, ArquivoDepoisAmbiente) {
  const QString arquivo = Documents() + "servicos.json";
  WriteAll(arquivo, R"({"brevantaCore":"http://arquivo.local/core","servidorArquivos":"http://arquivo.local/tovra/",)"
                    R"("cep":"http://arquivo.local/cep/"})");
  // TOVRA_SERVICOS points the loader at a settings file outside the default place.
  qputenv("TOVRA_SERVICOS", arquivo.toUtf8());
  qputenv("TOVRA_URL_CEP", "http://ambiente.local/cep");
  TServicos::Recarrega();
  EXPECT_EQ(TServicos::BrevantaCore(), "http://arquivo.local/core/");
  EXPECT_EQ(TServicos::ServidorArquivos(), "http://arquivo.local/tovra/");
  // The program file root follows a moved file server.
  EXPECT_EQ(TServicos::ArquivosPrograma(), "http://arquivo.local/tovra/files/exe/");
  EXPECT_EQ(TServicos::Cep(), "http://ambiente.local/cep/");
  // A root that neither the file nor the environment names keeps its default.
  EXPECT_EQ(TServicos::PortalCore(), TClassServicosConfig::Padrao().FPortalCore);
}

// Plain http to this machine never goes through the proxy of the environment, in
// whatever spelling the variable has.
TEST(Transporte, HttpLocalSemProxy) {
  // Each spelling is tried on its own with fresh servers, one posing as the proxy and one as the
  // target. An empty no_proxy leaves nothing that exempts this machine.
  for (const char* var : {"http_proxy", "HTTP_PROXY", "all_proxy"}) {
    test::TServidorMudo proxy, destino;
    const QByteArray antes = qgetenv(var);
    qputenv(var, proxy.Url().toUtf8());
    qputenv("no_proxy", "");
    TPedidoHttp p;
    p.FUrl = destino.Url() + "files/conf.json";
    p.FTimeoutConexaoMs = 2000;
    // Only the connection counts matter here, so the read timeout is short.
    p.FTimeoutLeituraMs = 300;
    ExecutaHttp(p);
    // The environment is restored before the checks, so a failed check cannot leave the proxy
    // variable set for later tests.
    if (antes.isNull()) qunsetenv(var);
    else qputenv(var, antes);
    qunsetenv("no_proxy");
    EXPECT_EQ(proxy.Conexoes(), 0) << var;
    EXPECT_EQ(destino.Conexoes(), 1) << var;
  }
}

// Plain http only to this machine: an address elsewhere is refused, whatever set it.
TEST(Transporte, HttpSoParaEstaMaquina) {
  struct Caso { const char* url; bool aceita; };
  const Caso casos[] = {
      {"https://brevanta.norvik.com.br/core/x", true},
      {"https://10.0.0.1/x", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.9.8.7/x", true},
      {"http://localhost:5000/x", true},
      {"http://LOCALHOST/x", true},
      {"http://[::1]:8080/x", true},
      {"http://10.0.0.1/x", false},
      {"http://192.168.0.10/files/", false},
      {"http://128.0.0.1/x", false},
      {"http://127.0.0.1.evil.example/x", false},
      {"http://localhost.evil.example/x", false},
      {"http://localhost./x", false},  // the resolver would answer for it
      {"http://[::2]/x", false},
      {"http://arquivo.local/tovra/", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"gopher://127.0.0.1/x", false},
      {"semesquema", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(MotivoUrlRecusada(c.url).isEmpty(), c.aceita) << c.url;

  // Refused before any connection, with the reason as the failure.
  TPedidoHttp p;
  p.FUrl = "http://10.0.0.1/metodos/LoginCliente/x";
  // A long connection timeout would hold the test up if a connection were tried. The zero status
  // and the failed transport show the refusal came first.
  p.FTimeoutConexaoMs = 60000;
  const TRespostaHttp r = ExecutaHttp(p);
  EXPECT_FALSE(r.FTransporteOk);
  EXPECT_EQ(r.FStatus, 0);
  EXPECT_TRUE(r.FErro.startsWith(QString::fromUtf8("Endereço recusado: "))) << r.FErro.toStdString();
  EXPECT_TRUE(r.FErro.contains("10.0.0.1")) << r.FErro.toStdString();
}

// A settings file that turns a root into plain http elsewhere is said in the log at
// once; every call to that root then fails with the reason.
TEST_F(ConfigTest, RaizHttpForaDaMaquinaEhRecusadaComMotivo) {
  const QString arquivo = Documents() + "servicos.json";
  WriteAll(arquivo, R"({"brevantaMetodo":"http://10.0.0.1/metodos/"})");
  qputenv("TOVRA_SERVICOS", arquivo.toUtf8());
  // Logging is switched on before the reload, because the refusal is written while the file is
  // loaded.
  TDebug::DefineAtivo(true);
  TServicos::Recarrega();
  EXPECT_TRUE(TDebug::Linhas().join("\n").contains(QString::fromUtf8("Serviço brevanta metodo recusado")))
      << TDebug::Linhas().join("\n").toStdString();
  // A call to the refused root gives "ERRO" instead of a body.
  EXPECT_EQ(TClass_RestLib::GetInstance().GetResponseAsString(TServicos::BrevantaMetodo(), "ReverseString/", "x"),
            "ERRO");
  EXPECT_TRUE(TDebug::Linhas().join("\n").contains(QString::fromUtf8("Endereço recusado")));
  // Logging is finished and switched off so it does not run on into other tests.
  TDebug::Finaliza();
  TDebug::DefineAtivo(false);
}

TEST_F(ConfigTest, BaseDoServidorLocalEDepoisOsDetalhes) {
  // One base address builds every root as base plus "portal/", "core/", "metodo/" and so on. A
  // specific variable such as the sync one overrides its own root. The internet and search pages
  // get no trailing slash.
  qputenv("TOVRA_URL_BASE", "http://127.0.0.1:8765");
  qputenv("TOVRA_URL_BREVANTA_SYNC", "http://127.0.0.1:9999/sync/");
  TServicos::Recarrega();
  EXPECT_EQ(TServicos::PortalCore(), "http://127.0.0.1:8765/portal/");
  EXPECT_EQ(TServicos::BrevantaCore(), "http://127.0.0.1:8765/core/");
  EXPECT_EQ(TServicos::BrevantaMetodo(), "http://127.0.0.1:8765/metodo/");
  EXPECT_EQ(TServicos::BrevantaSync(), "http://127.0.0.1:9999/sync/");
  EXPECT_EQ(TServicos::ServidorArquivos(), "http://127.0.0.1:8765/");
  EXPECT_EQ(TServicos::ArquivosPrograma(), "http://127.0.0.1:8765/files/exe/");
  EXPECT_EQ(TServicos::Cep(), "http://127.0.0.1:8765/cep/");
  EXPECT_EQ(TServicos::PaginaInternet(), "http://127.0.0.1:8765/internet");
  EXPECT_EQ(TServicos::BuscaFalhas(), "http://127.0.0.1:8765/busca");
}

TEST_F(ConfigTest, ArquivoInvalidoMantemOsPadroes) {
  // Content that is not valid JSON is ignored, and every root keeps its default.
  WriteAll(Base() + "servicos.json", "isto não é JSON");
  TServicos::Recarrega();
  EXPECT_EQ(TServicos::BrevantaMetodo(), TClassServicosConfig::Padrao().FBrevantaMetodo);
}

TEST_F(ConfigTest, ModoTesteUsaHomolog) {
  qputenv("TOVRA_URL_ARQUIVOS", "http://127.0.0.1:8765/");
  ASSERT_TRUE(QDir().mkpath(Base() + "homolog"));
  Pastas::Inicializa();
  TServicos::Recarrega();
  EXPECT_EQ(TServicos::ReleaseServidor(), "http://127.0.0.1:8765/homolog/");
  EXPECT_EQ(TServicos::ArquivosPrograma(), "http://127.0.0.1:8765/files/exe/");
}

}  // namespace
}  // namespace tovra::test
