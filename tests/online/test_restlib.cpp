// The REST client's reply mappings, POST/PUT rules, file download and internet
// check, against the stand-in server on 127.0.0.1.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "online/brevanta_registros.h"
#include "online/restlib.h"
#include "tests/online/servidor_fixture.h"

namespace tovra::test {
namespace {

using devserver::TFalhaRota;

// Each byte is drawn from Qt's global generator over 0..255, so a downloaded copy matches only if
// every byte arrived in order; an n of 0 gives an empty array.
QByteArray Aleatorio(int n) {
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return b;
}

class RestLibTest : public ServidorFixture {
 protected:
  // Every test reaches the client through the instance GetInstance hands back, not a fresh object
  // per test.
  TClass_RestLib& Rest() { return TClass_RestLib::GetInstance(); }
};

// ---------------------------------------------------------------------------
// Reply mappings: each reply text is served as a file and fetched by the three GETs.

struct CasoMapa {
  // The served reply text, then what GetResponseAsString, GetResponseAsObjStr and
  // GetNETResponseAsObjStr must each return for it.
  const char* resposta;
  const char* comoString;
  const char* comoObj;
  const char* comoNet;
};

TEST_F(RestLibTest, MapeamentoDasRespostas) {
  // Read down the table: the string GET keeps the text as served except that an envelope holding
  // only upper-case OK, S, N, TRUE or FALSE becomes the bare word; the object GET unwraps the
  // single result element as JSON text and turns null, an empty result or a VAZIO into "VAZIO";
  // the NET GET keeps envelopes but maps null and sentinel words to "VAZIO" or "ERRO". For example
  // {"result":["ok"]} is lower case, so only the object GET unwraps it, giving "ok" with its
  // quotes.
  const CasoMapa casos[] = {
      {R"({"result":["OK"]})", "OK", "OK", "OK"},
      {R"({"result":["ok"]})", R"({"result":["ok"]})", R"("ok")", R"({"result":["ok"]})"},
      {R"({"result":["S"]})", "S", "S", "S"},
      {R"({"result":["N"]})", "N", "N", "N"},
      {R"({"result":["TRUE"]})", "TRUE", "TRUE", "TRUE"},
      {R"({"result":["FALSE"]})", "FALSE", "FALSE", "FALSE"},
      {R"({"result":["true"]})", R"({"result":["true"]})", R"("true")", R"({"result":["true"]})"},
      {"null", "null", "VAZIO", "VAZIO"},
      {"NuLl", "NuLl", "VAZIO", "VAZIO"},
      {"  null", "  null", "VAZIO", "  null"},
      {R"({"result":[null]})", R"({"result":[null]})", "null", R"({"result":[null]})"},
      {R"({"result":["VAZIO"]})", R"({"result":["VAZIO"]})", "VAZIO", "VAZIO"},
      {R"({"result":[]})", R"({"result":[]})", "VAZIO", R"({"result":[]})"},
      // Words inside records are data, not sentinels.
      {R"([{"dESCRICAO":"Sensor com ERRO de leitura"}])", R"([{"dESCRICAO":"Sensor com ERRO de leitura"}])",
       R"([{"dESCRICAO":"Sensor com ERRO de leitura"}])", R"([{"dESCRICAO":"Sensor com ERRO de leitura"}])"},
      {R"({"result":[{"razao_Social":"AUTO PEÇAS FERRO","obs":"VAZIO"}]})",
       R"({"result":[{"razao_Social":"AUTO PEÇAS FERRO","obs":"VAZIO"}]})",
       R"({"razao_Social":"AUTO PEÇAS FERRO","obs":"VAZIO"})",
       R"({"result":[{"razao_Social":"AUTO PEÇAS FERRO","obs":"VAZIO"}]})"},
      // Where a service puts its sentinels.
      {"Falha interna: ERRO 500", "Falha interna: ERRO 500", "ERRO", "ERRO"},
      {"<html>VAZIO</html>", "<html>VAZIO</html>", "VAZIO", "VAZIO"},
      {R"({"result":["ERRO: banco fora do ar"]})", R"({"result":["ERRO: banco fora do ar"]})", "ERRO", "ERRO"},
      {R"("ERRO")", R"("ERRO")", "ERRO", "ERRO"},
      {"NULL", "NULL", "VAZIO", "VAZIO"},
      {R"({"result":[{"iD":3,"nome":"X"}]})", R"({"result":[{"iD":3,"nome":"X"}]})", R"({"iD":3,"nome":"X"})",
       R"({"result":[{"iD":3,"nome":"X"}]})"},
      {"[1,2]", "[1,2]", "[1,2]", "[1,2]"},
      {"", "", "", ""},
  };
  int i = 0;
  for (const CasoMapa& c : casos) {
    // The counter gives each case its own path caso0, caso1 and so on, so a later case can never
    // be served an earlier reply.
    const QString nome = QString("caso%1").arg(i++);
    Publica("r/" + nome, c.resposta);
    SCOPED_TRACE(c.resposta);
    EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", nome, ""), c.comoString);
    EXPECT_EQ(Rest().GetResponseAsObjStr(Url() + "r/", nome, ""), c.comoObj);
    EXPECT_EQ(Rest().GetNETResponseAsObjStr(Url() + "r/", nome, ""), c.comoNet);
  }
}

TEST_F(RestLibTest, EnvelopeIlegivelLevantaErro) {
  // An envelope cut off inside a record: the object GET throws here instead of returning a
  // sentinel.
  Publica("r/quebrado", R"({"result":[{"iD":)");
  EXPECT_ANY_THROW(Rest().GetResponseAsObjStr(Url() + "r/", "quebrado", ""));
}

TEST_F(RestLibTest, GetQueFalhaDaErro) {
  Publica("r/ok", R"({"result":["OK"]})");
  // An error status.
  Servidor().DefineFalha("/r/ok", TFalhaRota{500});
  EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", "ok", ""), "ERRO");
  EXPECT_EQ(Rest().GetResponseAsObjStr(Url() + "r/", "ok", ""), "ERRO");
  EXPECT_EQ(Rest().GetNETResponseAsObjStr(Url() + "r/", "ok", ""), "ERRO");
  Servidor().LimpaFalhas();
  // A missing resource.
  EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", "nada", ""), "ERRO");
  // A reply slower than the read time-out.
  Rest().DefineTimeoutsGet(5000, 300);
  Servidor().DefineFalha("/r/ok", TFalhaRota{0, 4000});
  EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", "ok", ""), "ERRO");
  Servidor().LimpaFalhas();
  // With the failure cleared the same route answers "OK" again, so the earlier "ERRO" came from
  // the delay and left no lasting state in the client.
  EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", "ok", ""), "OK");
  // A reply cut off half way.
  Servidor().DefineFalha("/r/ok", TFalhaRota{0, 0, -1, true});
  EXPECT_EQ(Rest().GetResponseAsString(Url() + "r/", "ok", ""), "ERRO");
  // Nobody listening.
  const QString url = Url();
  Servidor().Para();
  EXPECT_EQ(Rest().GetResponseAsString(url + "r/", "ok", ""), "ERRO");
}

// ---------------------------------------------------------------------------
// POST and PUT

TEST_F(RestLibTest, PostComRespostaOkEOutraResposta) {
  Servidor().CriaConta("oficina@x.com.br", "segredo");
  TClassBrevantaScanner s;
  s.FSerieReduzido = 1234;
  s.FEmpresaID = 1;
  s.FAtivo = "S";
  // The reply's OK envelope comes back as "OK"; the checks below confirm the request went out as a
  // PUT with a JSON content type and a body equal to the serialized scanner.
  EXPECT_EQ(Rest().PUTObject(TServicos::BrevantaMetodo(), ParaJson(s), "/Scanner"), "OK");
  EXPECT_EQ(Servidor().UltimoPedido("/metodo/").FMetodo, "PUT");
  EXPECT_EQ(Servidor().UltimoPedido("/metodo/").FTipoConteudo, "application/json");
  EXPECT_EQ(Json::parse(Corpo("/metodo/")), ParaJson(s));
  // Another company's device: the reply's JSON text.
  s.FEmpresaID = 2;
  // Any reply other than the OK envelope is returned as its full JSON text, here the OUTRA_EMPRESA
  // envelope.
  EXPECT_EQ(Rest().PUTObject(TServicos::BrevantaMetodo(), ParaJson(s), "/Scanner"),
            R"({"result":["OUTRA_EMPRESA"]})");
  // A reply that is not JSON comes back as it is.
  EXPECT_EQ(Rest().POSTObject(TServicos::BrevantaMetodo(), Json::array(), "Empresa"), "ERRO");
}

TEST_F(RestLibTest, PostSemRespostaLevantaErro) {
  // Unlike the GETs, which return "ERRO", POST and PUT throw ERestErro when no reply comes, both
  // for a 300 ms request time-out against a 4000 ms delay and for a stopped server.
  Rest().DefineTimeoutRequest(300);
  Servidor().DefineFalha("/metodo/Empresa", TFalhaRota{0, 4000});
  EXPECT_THROW(Rest().POSTObject(TServicos::BrevantaMetodo(), Json::object(), "Empresa"), ERestErro);
  Servidor().LimpaFalhas();
  // The root is taken before Para() so both calls below aim at the stopped server's address.
  const QString raiz = TServicos::BrevantaMetodo();
  Servidor().Para();
  EXPECT_THROW(Rest().PUTObject(raiz, Json::object(), "/Scanner"), ERestErro);
  EXPECT_THROW(Rest().POSTNETObject(raiz, Json::object(), "v1/Falhas/0/QtdSolucoes"), ERestErro);
}

TEST(CorpoNETTest, ListaViraArrayNu) {
  TListaFalhasObj vazia;
  // An empty list still becomes the bare array "[]", not an object wrapping it.
  EXPECT_EQ(CorpoNET(ListaParaJson(vazia)), "[]");
  TListaFalhasObj duas;
  duas.AddNew().FFALHA_PC = "P0100";
  duas.AddNew().FFALHA_PC = "P0200";
  Json corpo = Json::parse(CorpoNET(ListaParaJson(duas)).toStdString());
  ASSERT_TRUE(corpo.is_array());
  ASSERT_EQ(corpo.size(), 2u);
  // Keys keep the casing ParaJson gives them, such as fALHA_PC.
  EXPECT_EQ(corpo[1]["fALHA_PC"], "P0200");
  // A record is sent as it is, even when a text of it mentions the list keys.
  TClassEditorSolucaoParaFalhaViewModel e;
  e.FDESCRICAO = "trocar \"items\":[ e ownsObjects";
  // A single record's body equals its plain dump, even though its text contains "items" and
  // ownsObjects.
  EXPECT_EQ(CorpoNET(ParaJson(e)), QString::fromStdString(ParaJson(e).dump()));
}

TEST_F(RestLibTest, PostNetSoAceitaStatusDeSucesso) {
  TListaFalhasObj falhas;
  auto& f = falhas.AddNew();
  f.FSISTEMA_ID = 7;
  f.FFALHA_PC = "P0100";
  // On success the reply text comes back and the server received a bare array; on a 500 from the
  // route the call returns an empty string instead of throwing.
  QString r = Rest().POSTNETObject(TServicos::BrevantaCore(), ListaParaJson(falhas), "v1/Falhas/0/QtdSolucoes");
  EXPECT_TRUE(Json::parse(r.toStdString()).is_array());
  EXPECT_TRUE(Json::parse(Corpo("/core/")).is_array());
  Servidor().DefineFalha("/core/v1/Falhas", TFalhaRota{500});
  EXPECT_EQ(Rest().POSTNETObject(TServicos::BrevantaCore(), ListaParaJson(falhas), "v1/Falhas/0/QtdSolucoes"), "");
}

// ---------------------------------------------------------------------------
// File download

class GetFileTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    // Each test writes below its own Documents() folder; the generous 10 s time-outs keep large
    // downloads clear of them, and TempoEsgotadoDaFalse lowers them.
    FDestino = Documents() + "destino/";
    FHttp.DefineTimeouts(10000, 10000);
  }
  QString Pasta() const { return Url() + "files/"; }
  QString FDestino;
  TClassHttpLib FHttp;
};

TEST_F(GetFileTest, BaixaSubstituiEApagaOTemporario) {
  // The 300 KiB payload replaces "velho", and a leftover conf_new.json from an earlier attempt
  // must be gone after a successful download.
  const QByteArray novo = Aleatorio(300 * 1024);
  Publica("files/conf.json", novo);
  WriteAll(FDestino + "conf.json", "velho");
  WriteAll(FDestino + "conf_new.json", "sobra de uma tentativa anterior");
  int inicios = 0, passos = 0;
  std::vector<int> porcentagens;
  // The start callback runs once, when the total size is already known and no byte has been
  // counted yet.
  FHttp.SetWorkStart([&] {
    ++inicios;
    EXPECT_EQ(FHttp.TotalBytes(), novo.size());
    EXPECT_EQ(FHttp.PorcentagemBaixada(), 0);
  });
  FHttp.SetOnWork([&] {
    ++passos;
    porcentagens.push_back(FHttp.PorcentagemBaixada());
  });
  EXPECT_EQ(FHttp.PorcentagemBaixada(), 0);

  ASSERT_TRUE(FHttp.GetFile(Pasta(), FDestino, "conf.json"));
  EXPECT_EQ(ReadAll(FDestino + "conf.json"), novo);
  EXPECT_FALSE(QFile::exists(FDestino + "conf_new.json"));
  EXPECT_EQ(inicios, 1);
  EXPECT_GE(passos, 1);
  EXPECT_EQ(FHttp.TotalBytes(), novo.size());
  EXPECT_EQ(FHttp.BytesBaixados(), novo.size());
  EXPECT_EQ(FHttp.PorcentagemBaixada(), 100);
  // Progress values may repeat but never go down, and the last one reported is 100.
  EXPECT_TRUE(std::is_sorted(porcentagens.begin(), porcentagens.end()));
  EXPECT_EQ(porcentagens.back(), 100);
  EXPECT_EQ(FHttp.GetFileSize(Pasta(), "conf.json"), novo.size());
  // A file the server lacks reports size 0.
  EXPECT_EQ(FHttp.GetFileSize(Pasta(), "nao_existe.json"), 0);
}

// Whatever goes wrong, the old file stays and no partial file is left behind; a
// server that sends more than it announced is cut off at the announced size.
TEST_F(GetFileTest, FalhasMantemOArquivoAntigo) {
  const QByteArray novo = Aleatorio(64 * 1024);
  Publica("files/conf.json", novo);
  struct Caso {
    const char* nome;
    TFalhaRota falha;
  };
  // Each case serves the 64 KiB file with a different fault; the third field is the announced
  // size, so the second case announces 65536 − 1000 = 64536 bytes while the server sends more.
  const Caso casos[] = {
      {"tamanho anunciado maior", TFalhaRota{0, 0, novo.size() + 5}},
      {"anuncia menos e manda mais", TFalhaRota{0, 0, novo.size() - 1000}},
      {"nenhum tamanho anunciado", TFalhaRota{0, 0, 0}},
      {"conexão cai no meio", TFalhaRota{0, 0, -1, true}},
      {"erro do servidor", TFalhaRota{503}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The old file is rewritten and the temporary file removed on every pass, so each case starts
    // from the same disk state.
    WriteAll(FDestino + "conf.json", "velho");
    QFile::remove(FDestino + "conf_new.json");
    Servidor().DefineFalha("/files/conf.json", c.falha);
    EXPECT_FALSE(FHttp.GetFile(Pasta(), FDestino, "conf.json"));
    EXPECT_EQ(ReadAll(FDestino + "conf.json"), "velho");
    EXPECT_FALSE(QFile::exists(FDestino + "conf_new.json"));
    // Only when fewer bytes are announced than exist: the count downloaded must stop at the
    // announced size, 64536 in the second case.
    if (c.falha.FTamanhoHead > 0 && c.falha.FTamanhoHead < novo.size())
      EXPECT_LE(FHttp.BytesBaixados(), c.falha.FTamanhoHead);
    Servidor().LimpaFalhas();
  }
  // A file the server does not have.
  EXPECT_FALSE(FHttp.GetFile(Pasta(), FDestino, "outro.json", "conf.json"));
  EXPECT_EQ(ReadAll(FDestino + "conf.json"), "velho");
}

TEST_F(GetFileTest, TempoEsgotadoDaFalse) {
  Publica("files/lento.bin", Aleatorio(1000));
  // A 300 ms limit against a 4000 ms delay: the download fails and nothing is created at the
  // destination.
  FHttp.DefineTimeouts(5000, 300);
  Servidor().DefineFalha("/files/lento.bin", TFalhaRota{0, 4000});
  EXPECT_FALSE(FHttp.GetFile(Pasta(), FDestino, "lento.bin"));
  EXPECT_FALSE(QFile::exists(FDestino + "lento.bin"));
}

TEST_F(GetFileTest, NomesDeDestino) {
  Publica("files/adaptadores/OBD 2.png", "png");
  Publica("files/update_tovra.json", "{}");
  // No destination name: the server's name, sub-path included.
  ASSERT_TRUE(FHttp.GetFile(Pasta(), FDestino, "adaptadores/OBD 2.png", ""));
  EXPECT_EQ(ReadAll(FDestino + "adaptadores/OBD 2.png"), "png");
  EXPECT_FALSE(QFile::exists(FDestino + "adaptadores/OBD 2_new.png"));
  // A local name of its own.
  ASSERT_TRUE(FHttp.GetFile(Pasta(), FDestino + "sub/", "update_tovra.json", "local.json"));
  EXPECT_EQ(ReadAll(FDestino + "sub/local.json"), "{}");
}

// Names come from the server's lists: one with a ".." segment or an absolute
// path is refused before any request, and nothing is written outside the folder.
TEST_F(GetFileTest, NomesQueSaemDaPastaSaoRecusados) {
  Publica("files/x", "fora");
  Publica("files/sub/x", "dentro");
  struct Caso { const char* origem; const char* destino; };
  const Caso casos[] = {
      {"../../x", ""},      {"sub/../../x", ""}, {"..\\..\\x", ""}, {"/etc/x", ""},
      {"x", "../x"},        {"x", "../../x"},    {"x", "/tmp/x"},     {"sub/x", "sub/../../x"},
      {"x", "c:\\x"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.origem) + " -> " + c.destino);
    // Requests are cleared per case, so an empty list afterwards proves the name was refused
    // before anything was sent.
    Servidor().LimpaPedidos();
    EXPECT_FALSE(FHttp.GetFile(Pasta(), FDestino + "a/b/", c.origem, c.destino));
    EXPECT_TRUE(Servidor().Pedidos().empty());
    // The destination is a/b/, so "../x" would land in a/ and "../../x" at the top folder; neither
    // file may exist.
    EXPECT_FALSE(QFile::exists(FDestino + "x"));
    EXPECT_FALSE(QFile::exists(FDestino + "a/x"));
    // Cases with no destination also check GetFileSize, which must refuse the same source names
    // with 0 and no request.
    if (!c.destino[0]) {
      EXPECT_EQ(FHttp.GetFileSize(Pasta(), c.origem), 0);
      EXPECT_TRUE(Servidor().Pedidos().empty());
    }
  }
  // A sub-path that stays below the folder is still fetched.
  ASSERT_TRUE(FHttp.GetFile(Pasta(), FDestino + "a/b/", "sub/x", ""));
  EXPECT_EQ(ReadAll(FDestino + "a/b/sub/x"), "dentro");
}

TEST(NomeTemporarioTest, Casos) {
  // "_new" goes before the file name's last extension only; dots in a folder name are ignored, and
  // a name with no dot gets the suffix at the end.
  const std::pair<const char*, const char*> casos[] = {
      {"conf.json", "conf_new.json"},
      {"adaptadores/OBD.png", "adaptadores/OBD_new.png"},
      {"LEIAME", "LEIAME_new"},
      {"pasta.v2/arquivo", "pasta.v2/arquivo_new"},
      {"dados.tar.gz", "dados.tar_new.gz"},
  };
  for (auto [de, para] : casos) EXPECT_EQ(TClassHttpLib::NomeTemporario(de), para) << de;
}

// The size check against an HTTP server we did not write.
TEST_F(GetFileTest, BaixaDeServidorPython) {
  QTemporaryDir pasta;
  const QByteArray dados = Aleatorio(200 * 1024);
  WriteAll(pasta.path() + "/files/pacote.zip", dados);
  QProcess py;
  py.setProcessChannelMode(QProcess::MergedChannels);
  // Port 0 lets the system choose a free port, and -u keeps Python's output unbuffered so the line
  // naming the port arrives while the loop below waits.
  py.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", pasta.path()});
  if (!py.waitForStarted(10000)) GTEST_SKIP() << "python3 indisponível";
  QByteArray saida;
  QRegularExpression re("port (\\d+)");
  QRegularExpressionMatch m;
  // Up to 100 reads of at most 200 ms each, stopping as soon as "port N" appears in the gathered
  // output.
  for (int i = 0; i < 100 && !(m = re.match(QString::fromUtf8(saida))).hasMatch(); ++i) {
    py.waitForReadyRead(200);
    saida += py.readAll();
  }
  ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
  const QString raiz = QString("http://127.0.0.1:%1/files/").arg(m.captured(1));

  EXPECT_TRUE(FHttp.GetFile(raiz, FDestino, "pacote.zip"));
  EXPECT_EQ(ReadAll(FDestino + "pacote.zip"), dados);
  EXPECT_EQ(FHttp.PorcentagemBaixada(), 100);
  // This server answers a missing file with an error status, which GetFile reports as false.
  EXPECT_FALSE(FHttp.GetFile(raiz, FDestino, "ausente.zip"));
  py.kill();
  py.waitForFinished(5000);
}

// ---------------------------------------------------------------------------
// Internet check

TEST_F(RestLibTest, VerificaInternetLembraOSucesso) {
  EXPECT_TRUE(VerificaInternet());
  // The check asks the server not to serve a cached answer.
  EXPECT_EQ(Servidor().UltimoPedido("/internet").FCacheControl, "no-cache");
  Servidor().Para();
  // A success is remembered, so the stopped server goes unnoticed until true forces a new check;
  // that failure replaces the remembered success, and the plain call after it returns false as
  // well.
  EXPECT_TRUE(VerificaInternet());       // remembered
  EXPECT_FALSE(VerificaInternet(true));  // asks again
  EXPECT_FALSE(VerificaInternet());
}

}  // namespace
}  // namespace tovra::test
