/*
 * Checks the package helpers: zip and script naming with system ids, package list look-ups and
 * flags, version comparison, archive extraction under path, size and entry-count bounds, the
 * dictionary filter, JSON load and save of the package list, and script choice. Pure helpers are
 * tested on values in memory. FlxFiles builds real zips with libzip in the fixture's Documents
 * folder after creating the program folders, and each refusal is checked both as a thrown
 * runtime_error and as nothing written or deleted.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

#include "common/debug.h"
#include "common/pastas.h"
#include "diagnosis/flx.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

TEST(ZipInfo, NamesAndSystemIds) {
  struct Caso { const char* arquivo; const char* crc; uint32_t sistema; const char* zip; };
  // The system id comes from a numeric stem only (00123 gives 123; m000, firmware and abc give 0),
  // and the zip name joins stem, extension and CRC with underscores, so 00123.flx with 987 gives
  // 00123_flx_987.zip; a CRC at the uint64 maximum is kept as text.
  const Caso casos[] = {
      {"00123.flx", "987", 123, "00123_flx_987.zip"},
      {"00123.v4", "1", 123, "00123_v4_1.zip"},
      {"m000.mnu", "55", 0, "m000_mnu_55.zip"},
      {"firmware", "5", 0, "firmware_5.zip"},
      {"abc.flx", "9", 0, "abc_flx_9.zip"},
      {"00700.app", "18446744073709551615", 700, "00700_app_18446744073709551615.zip"},
  };
  for (const Caso& c : casos) {
    TClass_ZipInfo z;
    z.Farquivo = c.arquivo;
    z.Fcrc = c.crc;
    EXPECT_EQ(z.SistemaID(), c.sistema) << c.arquivo;
    EXPECT_EQ(z.ZipName(), c.zip) << c.arquivo;
    EXPECT_EQ(z.FlxName(), c.arquivo);
  }
  TClass_ZipInfo fw;
  fw.Farquivo = "VX3.bin";
  fw.Fcrc = "77";
  // Called for its effect: it fills FSistemaID, FExtensao and FarquivoSemExtensao, which the lines
  // below read.
  fw.SistemaID();
  // For VX3.bin no extension is split off, so the firmware zip name is the whole name plus the
  // CRC.
  EXPECT_EQ(fw.FWZipName(), "VX3.bin_77.zip");
  EXPECT_EQ(fw.FSistemaID, 0u);
  EXPECT_EQ(fw.FExtensao, "");
  EXPECT_EQ(fw.FarquivoSemExtensao, "VX3.bin");
}

TEST(ZipInfo, ListLookUpsAndFlags) {
  TLista_ZipInfo l;
  // The first value is the file name and the fourth the CRC, as the look-ups below show.
  l.Add(TClass_ZipInfo{"m000.mnu", "", "", "1"});
  l.Add(TClass_ZipInfo{"00123.flx", "", "", "987"});
  l.Add(TClass_ZipInfo{"00124.v4", "", "", "5"});
  EXPECT_EQ(l.GetInfoBySistemaID(124)->Farquivo, "00124.v4");
  EXPECT_EQ(l.GetInfoBySistemaID(999), nullptr);
  EXPECT_EQ(l.GetInfoBySistemaArquivo("00123_flx_987.zip")->Farquivo, "00123.flx");
  // Look-up by file accepts either the zip name or the plain file name.
  EXPECT_EQ(l.GetInfoBySistemaArquivo("m000.mnu")->Fcrc, "1");
  EXPECT_FALSE(l.TemArquivoPraBaixar());
  l[1].Fbaixar = true;
  l[2].FErro = true;
  // Fbaixar on one item is enough for TemArquivoPraBaixar; FErro on another sets
  // TemArquivoComErro, and neither sets TemArquivoPraAtualizar.
  EXPECT_TRUE(l.TemArquivoPraBaixar());
  EXPECT_FALSE(l.TemArquivoPraAtualizar());
  EXPECT_TRUE(l.TemArquivoComErro());
}

TEST(FlxHelpers, VersionsAndNames) {
  struct Caso { const char* a; const char* b; const char* maior; };
  const Caso casos[] = {
      {"1.2.10.0", "1.2.9.0", "1.2.10.0"}, {"1.2.9.0", "1.2.10.0", "1.2.10.0"}, {"3.0.0.1", "3.0.0.1", ""},
      {"2.0", "1.9.9.9", "2.0"},           {"1.2", "1.2.0", ""},                 {"1.2", "1.2.1", "1.2.1"},
      {"1.10", "1.9", "1.10"},
  };
  for (const Caso& c : casos) EXPECT_EQ(MaiorVersao(c.a, c.b), c.maior) << c.a << " vs " << c.b;
  EXPECT_TRUE(VersaoMaisNova("1.2.10.0", "1.2.9.0"));
  EXPECT_FALSE(VersaoMaisNova("1.2.9.0", "1.2.10.0"));
  EXPECT_FALSE(VersaoMaisNova("1.0", "1.0"));
  EXPECT_EQ(TiraZerosEsquerda("000A1"), "A1");
  EXPECT_EQ(TiraZerosEsquerda("000"), "");
  EXPECT_EQ(NumeroComZeros(7, 4), "0007");
  EXPECT_EQ(NumeroComZeros(12345, 3), "12345");
  EXPECT_EQ(NomeSemExtensao("/x/y/00123.flx"), "00123");
  EXPECT_TRUE(EhScriptV4("00123.v4", 123));
  EXPECT_TRUE(EhScriptV4("00700.app", 700));
  // .v4 and .app names count as V4 scripts; .flx does not.
  EXPECT_FALSE(EhScriptV4("00123.flx", 123));
}

class FlxFiles : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    Pastas::CriaPastas();
  }
  // Writes a zip into Documents() with libzip; the entry buffers are not copied, and libzip reads
  // them at zip_close, which runs here while the caller's strings are still alive.
  QString CriaZip(const QString& nome, const std::vector<std::pair<std::string, std::string>>& entradas,
                  bool armazenado = false) {
    const QString p = Documents() + nome;
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    EXPECT_NE(z, nullptr);
    for (const auto& [n, conteudo] : entradas) {
      zip_source_t* s = zip_source_buffer(z, conteudo.data(), conteudo.size(), 0);
      const zip_int64_t i = zip_file_add(z, n.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      EXPECT_GE(i, 0) << n;
      // Stored entries have no compression, so their sizes sit in the headers as plain bytes that
      // a test can patch.
      if (armazenado) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return p;
  }
};

TEST_F(FlxFiles, ExtractingOverwritesAndDeletesTheZipWhenAsked) {
  WriteAll(Pastas::Zips() + "00123.flx", "antigo");
  const QString zip = CriaZip("00123_flx_1.zip", {{"00123.flx", "script novo"}, {"sub/leia.txt", "ç"}});
  // true also deletes the zip; the existing 00123.flx is overwritten and the subfolder of
  // sub/leia.txt is created.
  ExtraiZip(zip, Pastas::Zips(), true);
  EXPECT_EQ(ReadAll(Pastas::Zips() + "00123.flx"), "script novo");
  EXPECT_EQ(ReadAll(Pastas::Zips() + "sub/leia.txt"), "ç");
  EXPECT_FALSE(QFile::exists(zip));

  const QString zip2 = CriaZip("keep.zip", {{"a.txt", "a"}});
  ExtraiZip(zip2, Pastas::Zips(), false);
  EXPECT_TRUE(QFile::exists(zip2));
}

TEST_F(FlxFiles, AnEntryThatWouldLeaveTheFolderRefusesTheArchive) {
  // The absolute entry points into this test's own folder: a fault writes nowhere else.
  const std::string absoluto = (Documents() + "absoluto.txt").toStdString();
  // Four escapes: a parent path, an absolute path, a parent hidden after a subfolder, and
  // backslash separators.
  for (const std::string& mau : {std::string("../fora.txt"), absoluto, std::string("sub/../../fora.txt"),
                                 std::string("..\\fora.txt")}) {
    // The good entry comes first, so finding no bom.txt after the refusal shows every name is
    // checked before anything is written.
    const QString zip = CriaZip("mau.zip", {{"bom.txt", "ok"}, {mau, "mal"}});
    const QString destino = Documents() + "destino/";
    EXPECT_THROW(ExtraiZip(zip, destino, true), std::runtime_error) << mau;
    EXPECT_FALSE(QFile::exists(Documents() + "fora.txt")) << mau;
    EXPECT_FALSE(QFile::exists(destino + "bom.txt")) << "nothing is written from a refused archive";
    EXPECT_TRUE(QFile::exists(zip)) << "a refused archive is not deleted";
  }
  EXPECT_FALSE(QFile::exists(Documents() + "absoluto.txt"));
  // A missing file and a file that is not a zip both throw runtime_error.
  EXPECT_THROW(ExtraiZip(Documents() + "nao_existe.zip", Documents(), false), std::runtime_error);
  WriteAll(Documents() + "lixo.zip", "isto nao e um zip");
  EXPECT_THROW(ExtraiZip(Documents() + "lixo.zip", Documents(), false), std::runtime_error);
}

// The sizes in an archive's headers are claims: an entry that delivers other than
// the declared count of bytes (a huge claim, or a short one) is refused and the
// file it would replace stays as it was.
TEST_F(FlxFiles, AnEntryWhoseSizeDoesNotMatchItsClaimIsRefused) {
  // The real entry has 100 bytes; one claim is far above it and one below.
  for (const quint32 declarado : {3000000000u, 10u}) {
    const QString zip = CriaZip("tamanho.zip", {{"dados.bin", std::string(100, 'x')}}, true);
    QByteArray b = ReadAll(zip);
    // stored (not deflated) so the bytes can be patched: uncompressed size in the
    // local header (offset 22) and in the central directory (offset 24)
    const auto patch = [&b](qsizetype pos, quint32 v) {
      // Writes v as four little-endian bytes, the byte order of zip headers.
      for (int k = 0; k < 4; ++k) b[pos + k] = char((v >> (8 * k)) & 0xFF);
    };
    // The first local header starts at offset 0; its bytes 8 and 9 are the compression method,
    // zero for stored.
    ASSERT_EQ(b.mid(8, 2), QByteArray("\x00\x00", 2)) << "the entry must be stored";
    patch(b.indexOf("PK\x03\x04") + 22, declarado);
    patch(b.indexOf("PK\x01\x02") + 24, declarado);
    WriteAll(zip, b);
    const QString destino = Documents() + "destino/";
    WriteAll(destino + "dados.bin", "antigo");
    EXPECT_THROW(ExtraiZip(zip, destino, false), std::runtime_error) << declarado;
    EXPECT_EQ(ReadAll(destino + "dados.bin"), "antigo") << declarado;
  }
}

// The dictionary package comes from the server and is unpacked into the base
// folder beside the settings and the service roots: only flat "dic_tovra_*.ini"
// files may come out of it.
TEST_F(FlxFiles, TheDictionaryPackageGivesOnlyItsDictionaries) {
  const QString base = Documents() + "base/";
  WriteAll(base + "servicos.json", "meu");
  WriteAll(base + "conf_locais.jsn", "minhas");
  // Only dic_tovra_msgs.ini passes: the other entries would overwrite local settings, leave the
  // folder, add a program, sit in a subfolder or are not dictionaries.
  const QString zip = CriaZip("dicionarios.zip", {{"servicos.json", "{\"base\":\"http://10.0.0.1/\"}"},
                                                   {"../x", "fora"},
                                                   {"conf_locais.jsn", "outras"},
                                                   {"files/autoupdate/AutoUpdate.exe", "programa"},
                                                   {"sub/dic_tovra_outro.ini", "em pasta"},
                                                   {"dic_tovra_msgs.ini", "[Aguarde]\nPT=Aguarde\n"},
                                                   {"leia.txt", "texto"}});
  EXPECT_EQ(ExtraiDicionarios(zip, base), QStringList{"dic_tovra_msgs.ini"});
  EXPECT_EQ(ReadAll(base + "dic_tovra_msgs.ini"), "[Aguarde]\nPT=Aguarde\n");
  EXPECT_EQ(ReadAll(base + "servicos.json"), "meu");
  EXPECT_EQ(ReadAll(base + "conf_locais.jsn"), "minhas");
  EXPECT_FALSE(QFile::exists(Documents() + "x"));
  EXPECT_FALSE(QFile::exists(base + "files"));
  EXPECT_FALSE(QFile::exists(base + "sub"));
  EXPECT_FALSE(QFile::exists(base + "leia.txt"));

  struct Caso { const char* nome; bool valido; };
  // The name check ignores letter case, needs something between dic_tovra_ and .ini, must end in
  // .ini, and takes no folder, backslash, trailing slash or drive prefix; the empty name fails.
  const Caso casos[] = {
      {"dic_tovra_msgs.ini", true},     {"dic_tovra_frmBrevanta.ini", true}, {"DIC_TOVRA_MSGS.INI", true},
      {"dic_tovra_.ini", false},        {"dic_tovra_msgs.ini.exe", false},   {"dic_outro.ini", false},
      {"sub/dic_tovra_a.ini", false},   {"..\\dic_tovra_a.ini", false},      {"dic_tovra_a.ini/", false},
      {"c:dic_tovra_a.ini", false},     {"", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(NomeDicionarioValido(c.nome), c.valido) << c.nome;
}

// An archive whose entries together would unpack to more than the bound is refused
// before anything is written (a few bytes can inflate to gigabytes).
TEST_F(FlxFiles, AnArchiveOverItsTotalBoundIsRefused) {
  const QString zip = CriaZip("grande.zip", {{"a.bin", std::string(600, 'a')}, {"b.bin", std::string(600, 'b')}});
  const QString destino = Documents() + "destino/";
  // The fourth argument is the total bound: 1000 is below the 1200 bytes of the two entries, so
  // the archive is refused before a.bin is written; at 1200 it passes, so a total equal to the
  // bound is accepted.
  EXPECT_THROW(ExtraiZip(zip, destino, false, 1000), std::runtime_error);
  EXPECT_FALSE(QFile::exists(destino + "a.bin")) << "nothing is written from a refused archive";
  ExtraiZip(zip, destino, false, 1200);
  EXPECT_EQ(ReadAll(destino + "b.bin"), QByteArray(600, 'b'));
  // The dictionary package has its own, small bound.
  EXPECT_LT(kLimiteExtracaoDicionarios, kLimiteExtracaoZip);
  // 33 << 20 bytes of spaces, which the dictionary bound refuses.
  const QString dic = CriaZip("dicionarios.zip", {{"dic_tovra_msgs.ini", std::string(33 << 20, ' ')}});
  EXPECT_THROW(ExtraiDicionarios(dic, destino), std::runtime_error);
  EXPECT_FALSE(QFile::exists(destino + "dic_tovra_msgs.ini"));
}

// So is an archive that holds more entries than its bound: a few bytes per entry
// make a directory of millions. Every entry counts, also those a filter skips.
TEST_F(FlxFiles, AnArchiveOverItsEntryBoundIsRefused) {
  // n entries: the named first one holding "conteudo", then e1.txt, e2.txt and so on, each holding
  // "x".
  const auto entradas = [](int n, const std::string& primeiro) {
    std::vector<std::pair<std::string, std::string>> e{{primeiro, "conteudo"}};
    for (int i = 1; i < n; ++i) e.push_back({"e" + std::to_string(i) + ".txt", "x"});
    return e;
  };
  const QString destino = Documents() + "destino/";
  // Keeps only primeiro.txt; the skipped entries still count toward the entry bound.
  const auto soOPrimeiro = [](const QString& nome) { return nome == "primeiro.txt"; };
  struct Caso {
    int entradas;
    bool aceito;
  };
  // One entry over the bound is refused, exactly at the bound is accepted.
  for (const Caso& c : {Caso{int(kLimiteEntradasZip) + 1, false}, Caso{int(kLimiteEntradasZip), true}}) {
    const QString zip = CriaZip("muitas.zip", entradas(c.entradas, "primeiro.txt"), true);
    if (c.aceito) {
      // Only one entry is taken, so the test does not write thousands of files.
      ExtraiZip(zip, destino, false, kLimiteExtracaoZip, soOPrimeiro);
      EXPECT_EQ(ReadAll(destino + "primeiro.txt"), "conteudo");
    } else {
      try {
        ExtraiZip(zip, destino, false, kLimiteExtracaoZip, soOPrimeiro);
        ADD_FAILURE() << "an archive of " << c.entradas << " entries was taken";
      } catch (const std::runtime_error& e) {
        // The error message names how many entries the archive has.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::number(c.entradas) + " entradas")) << e.what();
      }
      // The refusal comes before even the destination folder is made.
      EXPECT_FALSE(QDir(destino).exists()) << "nothing is written from a refused archive";
      EXPECT_TRUE(QFile::exists(zip));
    }
    QDir(destino).removeRecursively();
  }
  // A smaller bound given by the caller, with every entry taken: all of them at the
  // bound, none over it.
  const QString zip = CriaZip("cinco.zip", entradas(5, "primeiro.txt"));
  // The sixth argument is the entry bound and an empty filter takes every entry: 5 entries are
  // refused at 4 and taken at 5.
  EXPECT_THROW(ExtraiZip(zip, destino, false, kLimiteExtracaoZip, {}, 4), std::runtime_error);
  EXPECT_FALSE(QFile::exists(destino + "primeiro.txt"));
  ExtraiZip(zip, destino, false, kLimiteExtracaoZip, {}, 5);
  EXPECT_EQ(ReadAll(destino + "primeiro.txt"), "conteudo");
  EXPECT_EQ(ReadAll(destino + "e4.txt"), "x");

  // The dictionary package has its own, smaller bound.
  EXPECT_LT(kLimiteEntradasDicionarios, kLimiteEntradasZip);
  const QString base = Documents() + "base/";
  const QString demais =
      CriaZip("dicionarios.zip", entradas(int(kLimiteEntradasDicionarios) + 1, "dic_tovra_msgs.ini"), true);
  EXPECT_THROW(ExtraiDicionarios(demais, base), std::runtime_error);
  EXPECT_FALSE(QFile::exists(base + "dic_tovra_msgs.ini"));
  const QString noLimite =
      CriaZip("dicionarios.zip", entradas(int(kLimiteEntradasDicionarios), "dic_tovra_msgs.ini"), true);
  // At the dictionary bound the archive is accepted and, by the name rule, only the dictionary
  // comes out.
  EXPECT_EQ(ExtraiDicionarios(noLimite, base), QStringList{"dic_tovra_msgs.ini"});
  EXPECT_EQ(ReadAll(base + "dic_tovra_msgs.ini"), "conteudo");
}

TEST_F(FlxFiles, PackageListsLoadAndSave) {
  TDebug::DefineAtivo(true);
  // A missing file gives nullptr and, with debug on, logs "File not found:" followed by the path.
  EXPECT_EQ(CarregaListaZipInfo(Pastas::Zips() + "zinfocrc.json"), nullptr);
  EXPECT_TRUE(TDebug::Linhas().last().endsWith("File not found: " + Pastas::Zips() + "zinfocrc.json"));

  // The second item has only a file name and a CRC: absent fields are accepted on load.
  WriteAll(Pastas::Zips() + "zinfocrc.json",
           R"({"ownsObjects":true,"listHelper":[2],"items":[)"
           R"({"arquivo":"00123.flx","arquivoSemExtensao":"","extensao":"","crc":"987","sistemaID":0,)"
           R"("baixar":false,"atualizar":false,"erro":false},)"
           R"({"arquivo":"00124.v4","crc":"5"}]})");
  auto l = CarregaListaZipInfo(Pastas::Zips() + "zinfocrc.json");
  ASSERT_TRUE(l);
  ASSERT_EQ(l->Count(), 2);
  // The second item's system id comes from its name, since the file gives none.
  EXPECT_EQ(l->GetInfoBySistemaID(124)->Fcrc, "5");

  SalvaListaZipInfo(*l, Pastas::Zips() + "copia.json");
  const Json j = Json::parse(ReadAll(Pastas::Zips() + "copia.json").toStdString());
  EXPECT_EQ(j["listHelper"], Json::array({2}));
  std::vector<std::string> chaves;
  for (auto it = j["items"][0].begin(); it != j["items"][0].end(); ++it) chaves.push_back(it.key());
  EXPECT_EQ(chaves, (std::vector<std::string>{"arquivo", "arquivoSemExtensao", "extensao", "crc", "sistemaID",
                                              "baixar", "atualizar", "erro"}));
  // The saved sistemaID is 123, derived from 00123.flx, though the loaded file said 0.
  EXPECT_EQ(j["items"][0]["sistemaID"], 123);

  // A file name that is a JSON object fails the load: nullptr, and a log line naming the file.
  WriteAll(Pastas::Zips() + "ruim.json", R"({"items":[{"arquivo":{"a":1}}]})");
  EXPECT_EQ(CarregaListaZipInfo(Pastas::Zips() + "ruim.json"), nullptr);
  EXPECT_TRUE(TDebug::Linhas().last().contains("Falha ao ler json: " + Pastas::Zips() + "ruim.json - "));
}

TEST_F(FlxFiles, ChoosingTheScriptOfASystem) {
  TLista_ZipInfo l;
  l.Add(TClass_ZipInfo{"00123.flx", "", "", "987"});
  const QString flxTeste = Documents() + "homolog_flx/";
  WriteAll(flxTeste + "00200.v4", "v4");
  struct Caso { uint32_t sistema; bool teste; bool v3; const char* nome; };
  // Outside test mode only the list counts (999 gives an empty name); in test mode a script in the
  // test folder wins (00200.v4), otherwise the name ends in .flx; with v3 set, system 700 gives
  // 00700.app.
  const Caso casos[] = {
      {123, false, false, "00123.flx"}, {999, false, false, ""},         {123, true, false, "00123.flx"},
      {200, true, false, "00200.v4"},   {201, true, false, "00201.flx"}, {700, false, true, "00700.app"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EscolheScriptSistema(&l, c.sistema, c.teste, flxTeste, c.v3), c.nome) << c.sistema;
  EXPECT_EQ(EscolheScriptSistema(nullptr, 123, false, flxTeste, false), "");
}

}  // namespace
}  // namespace tovra
