/*
 * Tests the catalogue and package update against the local test server. Each test publishes a
 * release (conf.json, zipped table SQL files with their CRC list, and script packages with
 * theirs), signs it, starts the program through Inicia, and then checks the database, the local
 * folders and the requests the server received. FTabelas, FOrdem and FPacotes remember what has
 * been published so that PublicaLista and PublicaPacotes can rewrite the lists after a test
 * changes a table or a package. These list writers must run after the Tabela or Pacote calls they
 * reflect and before Inicia, which signs and fetches.
 */
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/texto.h"
#include "sim/simproprio.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/release_assinada.h"
#include "update/atualizacao_fluxo.h"

namespace tovra {
namespace {

// The catalogue layout the data module is opened with: four tables and their fields, in the JSON
// shape of the served conf.json.
const char* kConf = R"({"listaDeTabelas":{"ownsObjects":true,"listHelper":[4],"items":[
 {"tableName":"MONTADORAS","fieldList":{"ownsObjects":true,"listHelper":[2],"items":[
   {"nomeField":"ID","tipoDados":"ftInteger","size":0,"isAutoIncremento":false,"isPK":true,"notNull":true},
   {"nomeField":"NOME","tipoDados":"ftString","size":60,"isAutoIncremento":false,"isPK":false,"notNull":false}]},"tipoDTB":""},
 {"tableName":"MODELOS","fieldList":{"ownsObjects":true,"listHelper":[3],"items":[
   {"nomeField":"ID","tipoDados":"ftInteger","size":0,"isAutoIncremento":false,"isPK":true,"notNull":true},
   {"nomeField":"ID_MONTADORA","tipoDados":"ftInteger","size":0,"isAutoIncremento":false,"isPK":false,"notNull":false},
   {"nomeField":"NOME","tipoDados":"ftString","size":60,"isAutoIncremento":false,"isPK":false,"notNull":false}]},"tipoDTB":""},
 {"tableName":"ASSOCIACAO_MODELO_SISTEMA","fieldList":{"ownsObjects":true,"listHelper":[2],"items":[
   {"nomeField":"ID","tipoDados":"ftInteger","size":0,"isAutoIncremento":false,"isPK":true,"notNull":true},
   {"nomeField":"LOCAL_CONECT","tipoDados":"ftString","size":10,"isAutoIncremento":false,"isPK":false,"notNull":false}]},"tipoDTB":""},
 {"tableName":"ADAPTADORES","fieldList":{"ownsObjects":true,"listHelper":[2],"items":[
   {"nomeField":"ID","tipoDados":"ftInteger","size":0,"isAutoIncremento":false,"isPK":true,"notNull":true},
   {"nomeField":"ARQUIVO_ADAPTADOR_V3","tipoDados":"ftString","size":60,"isAutoIncremento":false,"isPK":false,"notNull":false}]},"tipoDTB":""}
]}})";

// SQL lines inserting n rows into MODELOS from a starting id.
QByteArray Modelos(int desde, int n, const QString& marca = "Modelo") {
  // Each row is named marca plus its id; for example, Modelos(1001, 2) yields 'Modelo 1001' and
  // 'Modelo 1002'. The lines end in CRLF and are encoded in Windows-1252.
  QString s;
  for (int i = 0; i < n; ++i)
    s += QString("INSERT INTO MODELOS (ID, ID_MONTADORA, NOME) VALUES (%1, 1, '%2 %1');\r\n").arg(desde + i).arg(marca);
  return *EncodeWin1252(s);
}

class AtualizacaoTest : public test::ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    TDialogos::Reinicia();
    Publica("files/conf.json", kConf);
    Publica("files/v3/00700_app.zip", Zip({{"00700.app", "app"}}));
    // An accented name and a doubled quote check that decoding and SQL quoting carry through to
    // the database.
    Tabela("MONTADORAS", {{"montadoras_01.sql",
                           *EncodeWin1252(QString::fromUtf8("INSERT INTO MONTADORAS VALUES (1, 'São Bento D''Oeste');\r\n"
                                                            "INSERT INTO MONTADORAS VALUES (2, 'Citroën');\r\n"))}});
    // 150 + 250 + 3 = 403 rows, the MODELOS count the tests expect after a full update.
    Tabela("MODELOS", {{"modelos_01.sql", Modelos(1, 150)}, {"modelos_02.sql", Modelos(1001, 250)},
                       {"modelos_03.sql", Modelos(2001, 3)}});
    // Only A7 gets a picture published below, and the first test expects no LOC_GEN_+.png.
    Tabela("ASSOCIACAO_MODELO_SISTEMA",
           {{"associacao_01.sql", "INSERT INTO ASSOCIACAO_MODELO_SISTEMA VALUES (1, 'A7');\n"
                                  "INSERT INTO ASSOCIACAO_MODELO_SISTEMA VALUES (2, '+');\n"
                                  "INSERT INTO ASSOCIACAO_MODELO_SISTEMA VALUES (3, '0');\n"}});
    Tabela("ADAPTADORES", {{"adaptadores_01.sql", "INSERT INTO ADAPTADORES VALUES (1, 'ADP_12.png');\n"}});
    PublicaLista();
    Publica("files/localizacao/LOC_GEN_A7.png", "png-a7");
    Publica("files/adaptadores/ADP_12.png", "png-12");
    Publica("files/adaptadores/OBD.png", "png-obd");
    Pacote("00123.flx", "script 123");
    Pacote("00124.v4", "script 124");
    PublicaPacotes();
  }
  void TearDown() override {
    // The engine goes first because it holds FDm.get(); the data module is closed before it is
    // freed.
    FAtualizacao.reset();
    if (FDm) FDm->EncerraDataModule();
    FDm.reset();
    DefineConfLocal(nullptr);
    DefineGanchoAntesRenomear(nullptr);
    TDialogos::DefineApresentador(nullptr);
    ServidorFixture::TearDown();
  }

  // guarda keeps each entry's bytes alive until zip_close, because zip_source_buffer with freep 0
  // only refers to the buffer and libzip reads it when the archive is written.
  static QByteArray Zip(const std::vector<std::pair<std::string, QByteArray>>& entradas) {
    QTemporaryDir d;
    const QString p = d.path() + "/z.zip";
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    std::vector<QByteArray> guarda;
    for (const auto& [nome, conteudo] : entradas) {
      guarda.push_back(conteudo);
      zip_source_t* s = zip_source_buffer(z, guarda.back().constData(), static_cast<zip_uint64_t>(conteudo.size()), 0);
      zip_file_add(z, nome.c_str(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    // The archive is read back while the QTemporaryDir still exists; it is removed on return.
    return ReadAll(p);
  }
  // The server's CRC texts, computed by the simulator's own CRC-64/WE, not the program's.
  static QString Crc(const QByteArray& b) { return b.isEmpty() ? QString() : QString::number(sim::Crc64WeBits(b)); }
  // Publishes a table's SQL files (zip per file) and remembers them for the list.
  void Tabela(const QString& nome, const std::vector<std::pair<QString, QByteArray>>& arquivos) {
    // Publishing a table again replaces its file list, and FOrdem keeps the order in which tables
    // were first published.
    auto& t = FTabelas[nome];
    t.clear();
    for (const auto& [arquivo, sql] : arquivos) {
      TClassFileCRC f;
      f.FFileName = arquivo;
      f.FFileCRC = Crc(sql);
      Publica("files/" + f.ZipName(), Zip({{f.SqlName().toStdString(), sql}}));
      t.push_back(f);
    }
    if (!FOrdem.contains(nome)) FOrdem << nome;
  }
  void PublicaLista() {
    TListaArquivosPorTabela l;
    for (const QString& nome : FOrdem) {
      auto& t = l.AddNew();
      t.FNomeTabela = nome;
      // Only the name and CRC are copied, so every other field of the list entry starts at its
      // default.
      for (const TClassFileCRC& f : FTabelas[nome]) t.FListaFiles.Add(TClassFileCRC{f.FFileName, f.FFileCRC});
    }
    WriteAll(Servido() + "files/tovra_lista_filecrc.json",
             QByteArray::fromStdString(ListaParaJson<TClassArquivosPorTabela>(l).dump()));
  }
  void Pacote(const QString& arquivo, const QByteArray& conteudo) {
    TClass_ZipInfo z;
    z.Farquivo = arquivo;
    z.Fcrc = Crc(conteudo);
    Publica("files/zips/" + z.ZipName(), Zip({{arquivo.toStdString(), conteudo}}));
    // A package published again is removed and appended, so FPacotes.back() is always the package
    // published last.
    FPacotes.erase(std::remove_if(FPacotes.begin(), FPacotes.end(), [&](auto& p) { return p.first == arquivo; }),
                   FPacotes.end());
    FPacotes.push_back({arquivo, z.Fcrc});
  }
  void PublicaPacotes() {
    TLista_ZipInfo l;
    // The two middle fields are left empty; the firmware list below is published with no items.
    for (const auto& [a, c] : FPacotes) l.Add(TClass_ZipInfo{a, "", "", c});
    WriteAll(Servido() + "files/zips/zinfocrc.json", QByteArray::fromStdString(ListaParaJson<TClass_ZipInfo>(l).dump()));
    WriteAll(Servido() + "files/zips/zfirmwarecrc.json", R"({"ownsObjects":true,"listHelper":[0],"items":[]})");
  }

  // The maker publishes the served release as it stands: signed, a newer sequence.
  void AssinaRelease() { test::AssinaReleaseServida(Servido(), ++FSequencia); }
  // A start of the program: the lists fetched, the catalogue opened, a fresh engine.
  // The release is signed first unless the test tampers with it after signing.
  TClassAtualizacao& Inicia(bool assina = true) {
    // Each signing raises the sequence, so every start sees a newer signed release than the last.
    if (assina) AssinaRelease();
    FAtualizacao.reset();
    if (FDm) FDm->EncerraDataModule();
    FDm = std::make_unique<TDmTovra>();
    PromoveListasPacotes();
    // An empty string means the lists were fetched without error.
    EXPECT_EQ(BaixaListasCatalogo(BaixaPorHttp(&FHttp), TServicos::ReleaseServidor()), "");
    EXPECT_TRUE(FDm->IniciaDataModule(Pastas::Files(), "conf.json"));
    FAtualizacao = std::make_unique<TClassAtualizacao>(&FHttp, FDm.get(), TServicos::ReleaseServidor());
    return *FAtualizacao;
  }
  QStringList Coluna(const QString& sql) {
    QStringList r;
    TQueryRef q = FDm->Search(sql);
    // Only the first column of each row is collected, as text.
    for (q->First(); !q->Eof(); q->Next()) r << q->Field(0).AsString();
    return r;
  }
  qint64 Conta(const QString& tabela) { return Coluna("SELECT COUNT(*) FROM " + tabela).value(0).toLongLong(); }
  int Baixados(const std::string& prefixo) {
    int n = 0;
    // rfind(prefixo, 0) == 0 is a starts-with test; only GET requests since the last LimpaPedidos
    // are counted.
    for (const auto& p : Servidor().Pedidos())
      if (p.FMetodo == "GET" && p.FAlvo.rfind(prefixo, 0) == 0) ++n;
    return n;
  }
  // The whole update as the selection screen applies it.
  bool AtualizaTudo() {
    TClassAtualizacao& a = Inicia();
    a.TemArquivoNovo();
    // Returns true when there is nothing to apply, without running the flow.
    if (!FluxoTemAtualizacao(a)) return true;
    return FluxoAtualiza(a);
  }

  qint64 FSequencia = 0;
  std::map<QString, std::vector<TClassFileCRC>> FTabelas;
  QStringList FOrdem;
  std::vector<std::pair<QString, QString>> FPacotes;
  TClassHttpLib FHttp;
  std::unique_ptr<TDmTovra> FDm;
  std::unique_ptr<TClassAtualizacao> FAtualizacao;
};

TEST_F(AtualizacaoTest, AFirstStartFillsEveryTableAndFetchesPackagesAndPictures) {
  TClassAtualizacao& a = Inicia();
  EXPECT_TRUE(a.TemArquivoNovo());
  ASSERT_TRUE(FluxoTemAtualizacao(a));
  ASSERT_TRUE(FluxoAtualiza(a));

  EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS ORDER BY ID"), (QStringList{"São Bento D'Oeste", "Citroën"}));
  // The three MODELOS files give 150 + 250 + 3 rows.
  EXPECT_EQ(Conta("MODELOS"), 403);
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00123.flx"), "script 123");
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00124.v4"), "script 124");
  EXPECT_TRUE(QFile::exists(Pastas::Zips() + "zinfocrc.json"));
  EXPECT_FALSE(QFile::exists(Pastas::Zips() + "zinfocrc_new.json"));
  EXPECT_EQ(ReadAll(Pastas::Localizacao() + "LOC_GEN_A7.png"), "png-a7");
  EXPECT_FALSE(QFile::exists(Pastas::Localizacao() + "LOC_GEN_+.png"));
  EXPECT_EQ(ReadAll(Pastas::Adaptadores() + "ADP_12.png"), "png-12");
  EXPECT_EQ(ReadAll(Pastas::Adaptadores() + "OBD.png"), "png-obd");
  // After a full update, OK_UPDATE reads false even though the default asked for is true.
  EXPECT_FALSE(LeConfBoolean(conf::kAtualizacao, conf::kOkUpdate, true));

  // Every file of the current list is marked inserted.
  auto atual = TListaArquivosPorTabela::LerArquivo(Pastas::Files() + "tovra_lista_filecrc_atual.json");
  for (const auto& t : *atual)
    for (const auto& f : t.FListaFiles) EXPECT_TRUE(f.FInserido) << f.FFileName.toStdString();

  // The next start finds every package in place, remembers the package list's
  // checksum and offers nothing; it downloads nothing but the lists.
  Servidor().LimpaPedidos();
  TClassAtualizacao& b = Inicia();
  EXPECT_FALSE(FluxoTemAtualizacao(b));
  // The stored checksum is the CRC of the newly fetched package list.
  EXPECT_EQ(LeConfString(conf::kAtualizacao, conf::kCrcFlx), Crc(ReadAll(Pastas::Zips() + "zinfocrc_new.json")));
  EXPECT_EQ(Baixados("/files/zips/0"), 0);
  EXPECT_EQ(Baixados("/files/modelos"), 0);
  // From then on the quick check answers at once.
  EXPECT_FALSE(Inicia().TemArquivoNovo());
}

TEST_F(AtualizacaoTest, AChangedFileRefillsItsWholeTableOnly) {
  ASSERT_TRUE(AtualizaTudo());
  Tabela("MODELOS", {{"modelos_01.sql", Modelos(1, 150)}, {"modelos_02.sql", Modelos(1001, 10, "Novo")},
                     {"modelos_03.sql", Modelos(2001, 3)}});
  PublicaLista();
  Servidor().LimpaPedidos();
  TClassAtualizacao& a = Inicia();
  EXPECT_TRUE(a.TemArquivoNovo());
  ASSERT_TRUE(FluxoTemAtualizacao(a));
  ASSERT_TRUE(FluxoAtualiza(a));
  // The whole table is refilled: 150 + 10 + 3 = 163, and none of the old 250 rows of the second
  // file remain.
  EXPECT_EQ(Conta("MODELOS"), 163);
  // ID 1005 = 1001 + 4, inside the ten new rows.
  EXPECT_EQ(Coluna("SELECT NOME FROM MODELOS WHERE ID = 1005"), QStringList{"Novo 1005"});
  // Only the changed file is fetched; the unchanged zips already on disk are reused.
  EXPECT_EQ(Baixados("/files/modelos_02.zip"), 1);
  EXPECT_EQ(Baixados("/files/modelos_01.zip"), 0);
  EXPECT_EQ(Baixados("/files/montadoras"), 0);
  EXPECT_EQ(Conta("MONTADORAS"), 2);
}

TEST_F(AtualizacaoTest, AnEmptyTableOrAMissingZipMakesItsTableStale) {
  ASSERT_TRUE(AtualizaTudo());
  // An empty table and a missing local zip are each enough to mark the update as needed, as the
  // log lines show.
  FDm->Exec("DELETE FROM MONTADORAS");
  QFile::remove(Pastas::Files() + "modelos_03.zip");
  TDebug::DefineAtivo(true);
  TClassAtualizacao& a = Inicia();
  EXPECT_FALSE(a.TabelasAtualizadas());
  const QString log = TDebug::Linhas().join("\n");
  EXPECT_TRUE(log.contains("Tabela vazia: MONTADORAS"));
  EXPECT_TRUE(log.contains("Zip não existe: modelos_03.zip"));
  QString erro;
  // The refill restores both tables and fetches the missing zip again.
  ASSERT_TRUE(a.AtualizaTabelas(erro));
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Conta("MONTADORAS"), 2);
  EXPECT_EQ(Conta("MODELOS"), 403);
  EXPECT_TRUE(QFile::exists(Pastas::Files() + "modelos_03.zip"));
}

TEST_F(AtualizacaoTest, ABatchThatFailsRollsBackOnlyItsTable) {
  ASSERT_TRUE(AtualizaTudo());
  const QString sqlIndices = "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name";
  FDm->Exec("CREATE INDEX IF NOT EXISTS TESTE_MODELOS_NOME ON MODELOS (NOME)");
  FDm->Exec("CREATE INDEX IF NOT EXISTS TESTE_MONTADORAS_NOME ON MONTADORAS (NOME)");
  const QStringList indices = Coluna(sqlIndices);
  // The second of three files breaks at line 151 (its second batch of 100).
  QByteArray ruim = Modelos(1001, 150) + "INSERT INTO MODELOS VALUES (sintaxe errada;\r\n" + Modelos(1200, 5);
  Tabela("MODELOS", {{"modelos_01.sql", Modelos(1, 150, "Outro")}, {"modelos_02.sql", ruim},
                     {"modelos_03.sql", Modelos(2001, 3)}});
  Tabela("MONTADORAS", {{"montadoras_01.sql", "INSERT INTO MONTADORAS VALUES (9, 'Nova');\n"}});
  PublicaLista();
  TClassAtualizacao& a = Inicia();
  ASSERT_FALSE(a.TabelasAtualizadas());
  QString erro;
  EXPECT_TRUE(a.AtualizaTabelas(erro));
  EXPECT_TRUE(erro.contains("modelos_02.sql")) << erro.toStdString();
  // The failing batch is reported by its file, not as a table that could not be written.
  EXPECT_FALSE(erro.contains("MODELOS\n"));
  // MODELOS is as it was before the DELETE; MONTADORAS took its new content.
  EXPECT_EQ(Conta("MODELOS"), 403);
  EXPECT_EQ(Coluna("SELECT NOME FROM MODELOS WHERE ID = 1"), QStringList{"Modelo 1"});
  EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS"), QStringList{"Nova"});
  // The failing file's zip is not left in the files folder.
  EXPECT_FALSE(QFile::exists(Pastas::Files() + "modelos_02.zip"));
  // The indexes dropped for the refill are back, in the refilled table and in the rolled-back one.
  EXPECT_EQ(Coluna(sqlIndices), indices);
  // The failing file is not inserted, so the next check marks it again.
  TDebug::DefineAtivo(true);
  TClassAtualizacao& b = Inicia();
  EXPECT_FALSE(b.TabelasAtualizadas());
  EXPECT_TRUE(TDebug::Linhas().join("\n").contains("Arquivo não inserido: modelos_02.sql"));
}

TEST_F(AtualizacaoTest, ADownloadFailureTouchesNeitherTheDatabaseNorTheLists) {
  ASSERT_TRUE(AtualizaTudo());
  const QByteArray antes = ReadAll(Pastas::Files() + "tovra_lista_filecrc_atual.json");
  Tabela("MODELOS", {{"modelos_01.sql", Modelos(1, 5, "X")}, {"modelos_02.sql", Modelos(1001, 250)},
                     {"modelos_03.sql", Modelos(2001, 3)}});
  PublicaLista();
  // The server lost a file its signed release lists.
  AssinaRelease();
  // Removed after signing, so the signed list still names a file the server can no longer send;
  // Inicia(false) keeps that signature.
  QFile::remove(Servido() + "files/modelos_01.zip");
  TClassAtualizacao& a = Inicia(false);
  a.TabelasAtualizadas();
  QString erro;
  EXPECT_FALSE(a.AtualizaTabelas(erro));
  // The error is exactly the name of the zip that could not be fetched.
  EXPECT_EQ(erro, "modelos_01.zip");
  EXPECT_EQ(Conta("MODELOS"), 403);
  // Neither the rows nor the current list changed.
  EXPECT_EQ(ReadAll(Pastas::Files() + "tovra_lista_filecrc_atual.json"), antes);

  // Through the flow: the user is told, the package lists still move into place.
  test::TGravadorDialogos g;
  TDialogos::DefineApresentador(&g);
  TClassAtualizacao& b = Inicia(false);
  b.TabelasAtualizadas();
  EXPECT_FALSE(FluxoAtualiza(b));
  ASSERT_EQ(g.mensagens.size(), 1);
  EXPECT_TRUE(g.mensagens[0].startsWith("FALHA|FalhaAtualizarDTB")) << g.mensagens[0].toStdString();
  EXPECT_FALSE(QFile::exists(Pastas::Zips() + "zinfocrc_new.json"));
  EXPECT_TRUE(QFile::exists(Pastas::Zips() + "zinfocrc.json"));
}

TEST_F(AtualizacaoTest, ADamagedPackageIsRestoredFromItsZipBeforeAnyDownload) {
  ASSERT_TRUE(AtualizaTudo());
  WriteAll(Pastas::Zips() + "00123.flx", "estragado");
  Servidor().LimpaPedidos();
  TClassAtualizacao& a = Inicia();
  // The damaged script is rebuilt from its zip on disk, so no package request reaches the server.
  a.CarregarListasNew();
  EXPECT_TRUE(a.ZipsBaixados());
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00123.flx"), "script 123");
  EXPECT_EQ(Baixados("/files/zips/00123"), 0);

  // Zip damaged too: marked, then downloaded.
  WriteAll(Pastas::Zips() + "00123.flx", "estragado");
  // The zip name is built from the CRC of 00123.flx, the first package published in SetUp.
  WriteAll(Pastas::Zips() + "00123_flx_" + FPacotes[0].second + ".zip", "nao e zip");
  a.CarregarListasNew();
  EXPECT_FALSE(a.ZipsBaixados());
  // Only the package whose script and zip are both damaged is marked for download.
  EXPECT_TRUE(a.ListaZips()->GetInfoBySistemaID(123)->Fbaixar);
  EXPECT_FALSE(a.ListaZips()->GetInfoBySistemaID(124)->Fbaixar);
  EXPECT_TRUE(a.BaixarZips());
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00123.flx"), "script 123");
  EXPECT_EQ(Baixados("/files/zips/00123"), 2);  // the zip and its signature
}

TEST_F(AtualizacaoTest, APackageThatCannotBeFetchedFailsTheDownload) {
  ASSERT_TRUE(AtualizaTudo());
  Pacote("00125.flx", "script 125");
  PublicaPacotes();
  // The package is listed and signed, but its zip is gone from the server.
  QDir(Servido() + "files/zips").remove("00125_flx_" + FPacotes.back().second + ".zip");
  TClassAtualizacao& a = Inicia();
  EXPECT_TRUE(a.TemArquivoNovo());
  a.CarregarListasNew();
  EXPECT_FALSE(a.ZipsBaixados());
  EXPECT_FALSE(a.BaixarZips());
  EXPECT_TRUE(a.ListaZips()->GetInfoBySistemaID(125)->FErro);
}

TEST_F(AtualizacaoTest, ATableZipWhoseEntryLeavesItsFolderIsRefused) {
  TClassFileCRC f{"montadoras_01.sql", "1"};
  // An entry whose path climbs out of the folder is refused: nothing is written above Files, and
  // the table stays empty.
  Publica("files/montadoras_01.zip", Zip({{"../../montadoras_01.sql", "INSERT INTO MONTADORAS VALUES (1,'x');"}}));
  FTabelas["MONTADORAS"] = {f};
  PublicaLista();
  TClassAtualizacao& a = Inicia();
  a.TabelasAtualizadas();
  QString erro;
  EXPECT_FALSE(a.AtualizaTabelas(erro));
  EXPECT_EQ(erro, "montadoras_01.zip");
  EXPECT_FALSE(QFile::exists(Pastas::Base() + "montadoras_01.sql"));
  EXPECT_FALSE(QFile::exists(Pastas::Files() + "montadoras_01.sql"));
  EXPECT_EQ(Conta("MONTADORAS"), 0);
}

TEST_F(AtualizacaoTest, ZipsMadeByAnotherToolAreRead) {
  // Made by Python's zipfile with deflate, holding a Windows-1252 SQL file.
  FTabelas["MONTADORAS"] = {TClassFileCRC{"montadoras_01.sql", "1"}};
  // The fixture zip is published as it is, next to a list entry written by hand.
  Publica("files/montadoras_01.zip", ReadAll(test::SourceDir() + "/tests/update/fixtures/montadoras_01.zip"));
  PublicaLista();
  ASSERT_TRUE(AtualizaTudo());
  EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS ORDER BY ID"), (QStringList{"Volkswagen Caminhões", "Citroën"}));
}

TEST_F(AtualizacaoTest, ACrashWhileSavingTheListLeavesTheOldOne) {
  ASSERT_TRUE(AtualizaTudo());
  const QByteArray antes = ReadAll(Pastas::Files() + "tovra_lista_filecrc_atual.json");
  Tabela("MONTADORAS", {{"montadoras_01.sql", "INSERT INTO MONTADORAS VALUES (9, 'Nova');\n"}});
  PublicaLista();
  TClassAtualizacao& a = Inicia();
  a.TabelasAtualizadas();
  // The hook runs just before the list file would be renamed into place; throwing there stands for
  // the process stopping in the middle of the save.
  DefineGanchoAntesRenomear([](const QString& arq) {
    if (arq.endsWith("tovra_lista_filecrc_atual.json")) throw std::runtime_error("queda de energia");
  });
  QString erro;
  EXPECT_THROW(a.AtualizaTabelas(erro), std::runtime_error);
  DefineGanchoAntesRenomear(nullptr);
  // The earlier list is still there byte for byte.
  EXPECT_EQ(ReadAll(Pastas::Files() + "tovra_lista_filecrc_atual.json"), antes);
}

TEST_F(AtualizacaoTest, TheSelectionScreenAsksBeforeApplying) {
  test::TGravadorDialogos r;
  TDialogos::DefineApresentador(&r);
  // -1 shows that the callback was never called; afterwards it holds 0 or 1 from the bool.
  int fim = -1;
  VerificaAtualizacaoSelecao(Inicia(), [&](bool aplicou) { fim = aplicou; });
  ASSERT_EQ(r.mensagens, QStringList{"INFORMACAO|ExisteAtualizacao"});
  TDialogos::PressionaCancel();
  EXPECT_EQ(fim, 0);
  // Cancel applies nothing, so the catalogue from this first start stays empty.
  EXPECT_EQ(Conta("MODELOS"), 0);

  VerificaAtualizacaoSelecao(Inicia(), [&](bool aplicou) { fim = aplicou; });
  TDialogos::PressionaOk();
  EXPECT_EQ(fim, 1);
  EXPECT_EQ(Conta("MODELOS"), 403);

  // With "OK_UPDATE" on, an update runs without asking.
  Tabela("MONTADORAS", {{"montadoras_01.sql", "INSERT INTO MONTADORAS VALUES (9, 'Nova');\n"}});
  PublicaLista();
  // With the flag on, the next check applies without showing any message.
  EscreveConfBoolean(conf::kAtualizacao, conf::kOkUpdate, true);
  r.mensagens.clear();
  VerificaAtualizacaoSelecao(Inicia(), [&](bool aplicou) { fim = aplicou; });
  EXPECT_TRUE(r.mensagens.isEmpty());
  EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS"), QStringList{"Nova"});
  EXPECT_FALSE(LeConfBoolean(conf::kAtualizacao, conf::kOkUpdate, true));
}

// "OK_UPDATE" with nothing stale: the update still runs, so the new package lists
// move into place and the flag goes back to false (no later start takes the slow path).
TEST_F(AtualizacaoTest, OkUpdateWithCurrentListsMovesTheListsAndClearsTheFlag) {
  ASSERT_TRUE(AtualizaTudo());
  EscreveConfBoolean(conf::kAtualizacao, conf::kOkUpdate, true);
  TClassAtualizacao& a = Inicia();
  // The start has fetched new package lists beside the current ones.
  ASSERT_TRUE(QFile::exists(Pastas::Zips() + "zinfocrc_new.json"));
  const QByteArray nova = ReadAll(Pastas::Zips() + "zinfocrc_new.json");
  int fim = -1;
  VerificaAtualizacaoSelecao(a, [&](bool aplicou) { fim = aplicou; });
  EXPECT_EQ(fim, 1);
  EXPECT_FALSE(LeConfBoolean(conf::kAtualizacao, conf::kOkUpdate, true));
  EXPECT_FALSE(QFile::exists(Pastas::Zips() + "zinfocrc_new.json"));
  // The new list has replaced the current one.
  EXPECT_EQ(ReadAll(Pastas::Zips() + "zinfocrc.json"), nova);
  EXPECT_FALSE(QFile::exists(Pastas::Zips() + "zfirmwarecrc_new.json"));
  EXPECT_TRUE(QFile::exists(Pastas::Zips() + "zfirmwarecrc.json"));
}

// A table file may only insert into its own table. Each statement below fails its
// file as a bad batch does: the table is rolled back to before its DELETE, every
// other table stays as it was, and the file is marked again at the next check.
TEST_F(AtualizacaoTest, ATableFileMayOnlyInsertIntoItsOwnTable) {
  // A file outside the catalogue that the attach case would create; it must never come to exist.
  const QString fora = Documents() + "fora.db";
  struct Caso { const char* nome; QString sql; };
  const Caso casos[] = {
      {"attach", "ATTACH DATABASE '" + fora + "' AS fora;"},
      {"drop", "DROP TABLE MODELOS;"},
      {"commit", "COMMIT;"},
      {"pragma", "PRAGMA user_version = 7;"},
      {"begin", "ROLLBACK; BEGIN;"},
      {"outra tabela", "INSERT INTO MODELOS (ID, ID_MONTADORA, NOME) VALUES (9999, 1, 'intruso');"},
      {"delete", "DELETE FROM MODELOS;"},
      {"update", "UPDATE MONTADORAS SET NOME = 'x';"},
      {"ler outra", "INSERT INTO MONTADORAS SELECT ID + 100, NOME FROM MODELOS;"},
      {"schema", "CREATE TABLE NOVA (X);"},
  };
  ASSERT_TRUE(AtualizaTudo());
  const QStringList montadoras = Coluna("SELECT NOME FROM MONTADORAS ORDER BY ID");
  const QStringList tabelas = Coluna("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  int versao = 0;
  for (const Caso& c : casos) {
    // A new file for MONTADORAS: a good line (the first batch, run alone), then the bad one.
    Tabela("MONTADORAS", {{"montadoras_01.sql", QByteArray("INSERT INTO MONTADORAS VALUES (9, 'Nova ") +
                                                    QByteArray::number(++versao) + "');\n" + c.sql.toUtf8() + "\n"}});
    PublicaLista();
    TClassAtualizacao& a = Inicia();
    ASSERT_FALSE(a.TabelasAtualizadas()) << c.nome;
    QString erro;
    EXPECT_TRUE(a.AtualizaTabelas(erro)) << c.nome;
    EXPECT_TRUE(erro.contains("montadoras_01.sql")) << c.nome << ": " << erro.toStdString();
    // The good first line was undone along with the bad one.
    EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS ORDER BY ID"), montadoras) << c.nome;
    EXPECT_EQ(Conta("MODELOS"), 403) << c.nome;
    EXPECT_EQ(Coluna("SELECT NOME FROM MODELOS WHERE ID = 1"), QStringList{"Modelo 1"}) << c.nome;
    EXPECT_EQ(Coluna("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), tabelas) << c.nome;
    // The guard also keeps the database header, the attached databases and the transaction state
    // unchanged.
    EXPECT_EQ(Coluna("PRAGMA user_version"), QStringList{"0"}) << c.nome;
    EXPECT_TRUE(Coluna("SELECT name FROM pragma_database_list WHERE name = 'fora'").isEmpty()) << c.nome;
    EXPECT_FALSE(QFile::exists(fora)) << c.nome;
    EXPECT_FALSE(FDm->InTransaction()) << c.nome;
    TDebug::DefineAtivo(true);
    TClassAtualizacao& b = Inicia();
    EXPECT_FALSE(b.TabelasAtualizadas()) << c.nome;
    EXPECT_TRUE(TDebug::Linhas().join("\n").contains("Arquivo não inserido: montadoras_01.sql")) << c.nome;
    TDebug::DefineAtivo(false);
  }
  // A file that only inserts into its own table still goes in, through the same guard.
  Tabela("MONTADORAS", {{"montadoras_01.sql", "INSERT INTO MONTADORAS VALUES (9, 'Nova');\n"
                                              "INSERT INTO MONTADORAS (ID, NOME) VALUES (10, upper('nova 2'));\n"}});
  PublicaLista();
  ASSERT_TRUE(AtualizaTudo());
  EXPECT_EQ(Coluna("SELECT NOME FROM MONTADORAS ORDER BY ID"), (QStringList{"Nova", "NOVA 2"}));
}

// A COMMIT that fails (here a second connection keeps reading past the busy
// time-out, so the write cannot finish) leaves the table as it was, its files not
// inserted, and tells the user.
TEST_F(AtualizacaoTest, AFailingCommitLeavesTheTableOldAndItsFilesUnmarked) {
  ASSERT_TRUE(AtualizaTudo());
  const QStringList modelos = Coluna("SELECT NOME FROM MODELOS ORDER BY ID");
  Tabela("MODELOS", {{"modelos_01.sql", Modelos(1, 150, "Outro")}, {"modelos_02.sql", Modelos(1001, 250)},
                     {"modelos_03.sql", Modelos(2001, 3)}});
  PublicaLista();
  TClassAtualizacao& a = Inicia();
  // A short busy time-out makes the blocked commit fail quickly instead of waiting.
  sqlite3_busy_timeout(FDm->Handle(), 50);
  sqlite3* outra = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Pastas::Files() + "Tovra.s3db").constData(), &outra,
                            SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  // BEGIN followed by a read gives the second connection a read transaction, which stays open
  // until the COMMIT below.
  ASSERT_EQ(sqlite3_exec(outra, "BEGIN; SELECT COUNT(*) FROM MODELOS;", nullptr, nullptr, nullptr), SQLITE_OK);
  test::TGravadorDialogos g;
  TDialogos::DefineApresentador(&g);
  // A one-entry dictionary supplies the message text, so the test can see the table list
  // substituted for %s.
  WriteAll(Documents() + "dic.ini", "[_conf_idiomas]\nPT=Portugues\n\n[FalhaAtualizarDTB]\n"
                                    "PT=Falha ao atualizar as tabelas:\\n%s\n");
  TDicionario::Inicializa(Documents() + "dic.ini", "PT");
  a.TemAtualizacao();
  FluxoAtualiza(a);
  TDicionario::Limpa();
  sqlite3_exec(outra, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(outra);
  // The table that could not be written is reported as "MODELOS\n".
  EXPECT_EQ(a.TabelasNaoGravadas(), "MODELOS\n");
  ASSERT_EQ(g.mensagens.size(), 1);
  EXPECT_TRUE(g.mensagens[0].startsWith("FALHA|Falha ao atualizar as tabelas:")) << g.mensagens[0].toStdString();
  EXPECT_TRUE(g.mensagens[0].contains("MODELOS")) << g.mensagens[0].toStdString();
  EXPECT_FALSE(FDm->InTransaction());
  EXPECT_EQ(Coluna("SELECT NOME FROM MODELOS ORDER BY ID"), modelos);
  auto atual = TListaArquivosPorTabela::LerArquivo(Pastas::Files() + "tovra_lista_filecrc_atual.json");
  for (const auto& t : *atual)
    for (const auto& f : t.FListaFiles)
      EXPECT_EQ(f.FInserido, t.FNomeTabela != "MODELOS") << f.FFileName.toStdString();
  // Nothing holds the file any more: the next update writes the table.
  g.mensagens.clear();
  ASSERT_TRUE(AtualizaTudo());
  EXPECT_TRUE(g.mensagens.isEmpty());
  EXPECT_EQ(Coluna("SELECT NOME FROM MODELOS WHERE ID = 1"), QStringList{"Outro 1"});
}

// A script package is unpacked only with the maker's signature beside it: one whose
// signature is missing, unreadable or made for other bytes (changed on the server
// after signing) is refused with a message, deleted, and nothing of it is unpacked.
TEST_F(AtualizacaoTest, AScriptPackageWithoutAValidSignatureIsRefused) {
  ASSERT_TRUE(AtualizaTudo());
  struct Caso { const char* nome; std::function<void(const QString& zip)> prepara; };
  const Caso casos[] = {
      {"alterado depois de assinado", [&](const QString& zip) {
         Publica("files/zips/" + zip, Zip({{"00125.flx", "script 125 trocado"}}));
       }},
      {"sem assinatura", [&](const QString& zip) {
         // The signature route answers 404 while the zip is still served.
         Servidor().DefineFalha("/files/zips/" + zip.toStdString() + ".sig", devserver::TFalhaRota{404});
       }},
      {"assinatura ilegivel", [&](const QString& zip) { Publica("files/zips/" + zip + ".sig", "nada disso"); }},
      {"outra chave", [&](const QString& zip) {
         // A valid signature made with a fresh key pair that the program does not trust.
         const TParChaves outra = GeraParChaves();
         Publica("files/zips/" + zip + ".sig",
                 TextoAssinatura(AssinaDados(ReadAll(Servido() + "files/zips/" + zip), outra.FSecreta)));
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Pacote("00125.flx", "script 125");
    PublicaPacotes();
    // The zip name carries the package CRC, which Pacote has just recomputed.
    const QString zip = "00125_flx_" + FPacotes.back().second + ".zip";
    // Signing comes before prepara, so every change a case makes happens after signing;
    // Inicia(false) keeps that signature.
    AssinaRelease();
    c.prepara(zip);
    test::TGravadorDialogos g;
    TDialogos::DefineApresentador(&g);
    TClassAtualizacao& a = Inicia(false);
    a.TemAtualizacao();
    EXPECT_FALSE(FluxoAtualiza(a));
    EXPECT_FALSE(QFile::exists(Pastas::Zips() + "00125.flx"));
    EXPECT_FALSE(QFile::exists(Pastas::Zips() + zip));
    EXPECT_FALSE(QFile::exists(Pastas::Zips() + zip + ".sig"));
    // The user reads which package was refused, and why.
    ASSERT_EQ(g.mensagens.size(), 1);
    EXPECT_TRUE(g.mensagens[0].startsWith("FALHA|")) << g.mensagens[0].toStdString();
    EXPECT_TRUE(g.mensagens[0].contains(zip)) << g.mensagens[0].toStdString();
    EXPECT_TRUE(g.mensagens[0].contains("assinatura") || g.mensagens[0].contains("SHA-256") ||
                g.mensagens[0].contains("tamanho"))
        << g.mensagens[0].toStdString();
    TDialogos::DefineApresentador(nullptr);
    // Back to a sound server for the next case.
    Servidor().LimpaFalhas();
    // A signature file published by a case does not carry over to the next case.
    QFile::remove(Servido() + "files/zips/" + zip + ".sig");
  }
  // Signed as it is: fetched, checked and unpacked.
  Pacote("00125.flx", "script 125");
  PublicaPacotes();
  ASSERT_TRUE(AtualizaTudo());
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00125.flx"), "script 125");
}

// The device application fetched at every start is a script package too: without
// a valid signature the start's fetch fails with the reason and the zip does not stay.
TEST_F(AtualizacaoTest, TheDeviceApplicationNeedsItsSignatureToo) {
  AssinaRelease();
  // Replaced after signing, so the signature no longer matches the application zip.
  Publica("files/v3/00700_app.zip", Zip({{"00700.app", "app trocado"}}));
  PromoveListasPacotes();
  bool recusado = false;
  const QString erro = BaixaListasCatalogo(BaixaPorHttp(&FHttp), TServicos::ReleaseServidor(), &recusado);
  EXPECT_TRUE(recusado);
  EXPECT_TRUE(erro.startsWith(QString::fromUtf8("O servidor enviou um arquivo que não foi aceito: 00700_app.zip")))
      << erro.toStdString();
  EXPECT_FALSE(QFile::exists(Pastas::Zips() + "00700_app.zip"));
  // The refused fetch keeps no part of the start-up files, not even conf.json.
  EXPECT_FALSE(QFile::exists(Pastas::Files() + "conf.json")) << "nothing of a refused start-up fetch is kept";
  // Signing again makes the replaced zip valid, and the fetch succeeds.
  AssinaRelease();
  EXPECT_EQ(BaixaListasCatalogo(BaixaPorHttp(&FHttp), TServicos::ReleaseServidor()), "");
  EXPECT_TRUE(QFile::exists(Pastas::Zips() + "00700_app.zip"));
  EXPECT_TRUE(QFile::exists(Pastas::Zips() + "00700_app.zip.sig"));
}

// A package zip already on disk is unpacked again only when the signature beside
// it verifies; otherwise it is fetched anew.
TEST_F(AtualizacaoTest, AZipOnDiskWithoutAValidSignatureIsFetchedAgain) {
  ASSERT_TRUE(AtualizaTudo());
  const QString zip = "00123_flx_" + FPacotes[0].second + ".zip";
  // An update leaves each package's signature on disk next to its zip.
  ASSERT_TRUE(QFile::exists(Pastas::Zips() + zip + ".sig"));
  WriteAll(Pastas::Zips() + "00123.flx", "estragado");
  WriteAll(Pastas::Zips() + zip + ".sig", "nada disso");
  Servidor().LimpaPedidos();
  TClassAtualizacao& a = Inicia();
  a.CarregarListasNew();
  EXPECT_FALSE(a.ZipsBaixados());
  EXPECT_TRUE(a.ListaZips()->GetInfoBySistemaID(123)->Fbaixar);
  EXPECT_NE(ReadAll(Pastas::Zips() + "00123.flx"), "script 123") << "not unpacked from an unsigned zip";
  EXPECT_TRUE(a.BaixarZips());
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00123.flx"), "script 123");
  // Two requests: the zip and its .sig.
  EXPECT_EQ(Baixados("/files/zips/00123"), 2);  // the zip and its signature
}

TEST(LotesSql, FirstLineAloneThenHundreds) {
  const std::pair<int, std::vector<int>> casos[] = {
      {1, {1}}, {2, {1, 1}}, {101, {1, 100}}, {102, {1, 100, 1}}, {250, {1, 100, 100, 49}}};
  for (const auto& [n, tamanhos] : casos) {
    QStringList linhas;
    for (int i = 0; i < n; ++i) linhas << "x";
    const QStringList lotes = LotesSql(linhas);
    std::vector<int> obtidos;
    // Every line is one character and a batch holds its lines with nothing between them, so the
    // size of each batch equals its line count.
    for (const QString& l : lotes) obtidos.push_back(static_cast<int>(l.size()));
    EXPECT_EQ(obtidos, tamanhos) << n;
  }
  // Two lines give two batches of one line each, left unchanged.
  EXPECT_EQ(LotesSql({"a;", "b;"}).join("|"), "a;|b;");
}

}  // namespace
}  // namespace tovra
