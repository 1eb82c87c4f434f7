// The release tree the demo builder publishes: every listed file is there, each
// CRC matches its content, and the scripts' ids are the catalogue's ids.
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "catalogue/dmtovra.h"
#include "common/jsonobj.h"
#include "common/texto.h"
#include "tests/catalogue/catalogo_teste.h"
#include "tests/support/testsupport.h"
#include "tools/ferramentas.h"

namespace tovra::test {
namespace {

// Reads every entry of a zip into memory, keyed by entry name. An archive that cannot be opened
// gives an empty map, so callers see a missing entry as a count of 0, and entries whose stat fails
// are left out.
std::map<QString, QByteArray> LeZip(const QString& caminho) {
  std::map<QString, QByteArray> r;
  int erro = 0;
  zip_t* z = zip_open(caminho.toUtf8().constData(), ZIP_RDONLY, &erro);
  if (!z) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    // The buffer is sized from the entry's uncompressed size in the stat, so a single zip_fread
    // fills it.
    QByteArray b(static_cast<qsizetype>(st.size), '\0');
    zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    r[QString::fromUtf8(st.name)] = b;
  }
  zip_close(z);
  return r;
}

// When LoadFileToJson gives nothing, a default Json is returned instead of stopping the test here.
Json LeJson(const QString& caminho) {
  auto j = TJsonLib::LoadFileToJson(caminho);
  return j ? *j : Json();
}

class ReleaseTest : public ::testing::Test {
 protected:
  // The builder runs once for the whole suite, into one temporary directory that every test reads.
  // When the tool was not built, sDir stays null and each test's SetUp fails with a message naming
  // it.
  static void SetUpTestSuite() {
    QString bin = BinaryDir();
    // An empty BinaryDir falls back to the directory fixed when the tests were built.
    if (bin.isEmpty()) bin = QString::fromUtf8(TOVRA_TEST_BINARY_DIR);
    const QString ferramenta = bin + "/tools/tovra-monta_catalogo";
    if (!QFile::exists(ferramenta)) return;
    sDir = new QTemporaryDir();
    QProcess p;
    p.start(ferramenta, {"--dados", FonteDados() + "/data/demo/", "--saida", sDir->path()});
    // The builder gets two minutes. A timeout or a non-zero exit leaves sOk false, and its stderr
    // is printed so the reason reaches the log.
    sOk = p.waitForFinished(120000) && p.exitCode() == 0;
    if (!sOk) std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
  }
  // Deleting the QTemporaryDir removes the built tree along with it.
  static void TearDownTestSuite() {
    delete sDir;
    sDir = nullptr;
  }
  // These assertions end every test before its body when the build did not run or failed.
  void SetUp() override {
    ASSERT_NE(sDir, nullptr) << "tovra-monta_catalogo not built (build the tools with the tests)";
    ASSERT_TRUE(sOk);
    // FFiles is the published files tree that most checks below read.
    FFiles = sDir->path() + "/release/files/";
  }
  static inline QTemporaryDir* sDir = nullptr;
  static inline bool sOk = false;
  QString FFiles;
};

TEST_F(ReleaseTest, TableListNamesEveryZipWithTheCrcOfItsSqlFile) {
  const Json lista = LeJson(FFiles + "tovra_lista_filecrc.json");
  const Json conf = LeJson(FFiles + "conf.json");
  // The CRC list has one entry per table in conf.json's listaDeTabelas, and listHelper[0] carries
  // that same count.
  ASSERT_EQ(lista["items"].size(), conf["listaDeTabelas"]["items"].size());
  EXPECT_EQ(lista["listHelper"][0], lista["items"].size());
  int arquivos = 0;
  for (const Json& t : lista["items"]) {
    ASSERT_FALSE(t["listaFiles"]["items"].empty()) << t["nomeTabela"];
    for (const Json& f : t["listaFiles"]["items"]) {
      const QString nome = QString::fromStdString(f["fileName"].get<std::string>());
      // Each SQL file ships inside a zip of the same base name: the file name minus its last four
      // characters, plus ".zip" (e.g. "t.sql" is looked for in "t.zip").
      const auto zip = LeZip(FFiles + nome.chopped(4) + ".zip");
      ASSERT_EQ(zip.count(nome), 1u) << nome.toStdString();
      // The listed CRC must be CrcTexto of the entry's bytes, and every entry is published with
      // inserido false.
      EXPECT_EQ(ferramentas::CrcTexto(zip.at(nome)).toStdString(), f["fileCRC"].get<std::string>());
      EXPECT_FALSE(f["inserido"].get<bool>());
      ++arquivos;
    }
  }
  // A floor on the count, so an almost empty list cannot pass.
  EXPECT_GT(arquivos, 35);
  for (const char* n : {"conf.json", "dicionarios.zip", "v3/00700_app.zip", "zips/zfirmwarecrc.json",
                        "exe/update_tovra.json", "adaptadores/OBD.png", "localizacao/LOC_GEN_A1.png"})
    EXPECT_TRUE(QFile::exists(FFiles + n)) << n;
  // The release/homolog tree carries its own CRC list too.
  EXPECT_TRUE(QFile::exists(sDir->path() + "/release/homolog/tovra_lista_filecrc.json"));
  const auto dic = LeZip(FFiles + "dicionarios.zip");
  ASSERT_EQ(dic.count("dic_tovra_msgs.ini"), 1u);
  // The dictionary entry is decoded as Windows-1252 before its Portuguese text is looked for.
  EXPECT_TRUE(DecodeWin1252(dic.at("dic_tovra_msgs.ini")).contains("PT=Código reservado"));
}

// The width and height a PNG file declares (its IHDR), or an empty size when the
// file is not a PNG.
QSize TamanhoPng(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.read(24);
  // The first 24 bytes hold the 8-byte signature, the first chunk's length (8–11) and type
  // (12–15), then width (16–19) and height (20–23). A short read, another signature or a first
  // chunk other than IHDR gives an empty QSize.
  if (b.size() < 24 || !b.startsWith("\x89PNG\r\n\x1a\n") || b.mid(12, 4) != "IHDR") return {};
  // PNG stores these numbers big-endian. Each byte is cast to uint8_t first so a byte of 0x80 or
  // more is not sign-extended before the shift.
  auto be32 = [&](int i) {
    return (static_cast<uint8_t>(b[i]) << 24) | (static_cast<uint8_t>(b[i + 1]) << 16) |
           (static_cast<uint8_t>(b[i + 2]) << 8) | static_cast<uint8_t>(b[i + 3]);
  };
  return QSize(static_cast<int>(be32(16)), static_cast<int>(be32(20)));
}

// Every connector location and every adapter picture the demo catalogue names, and
// the default cable, is in both release trees as a drawing 1280 pixels wide: the
// places 1280 x 800, the cables 1280 x 640.
TEST_F(ReleaseTest, APictureForEveryConnectorLocationAndAdapterTheCatalogueNames) {
  TDmTovra dm;
  // The built database is opened read-only, so this test cannot change what the other tests read.
  ASSERT_TRUE(dm.AbreSomenteLeitura(sDir->path() + "/Tovra.s3db"));
  QStringList esperadas;
  auto loc = dm.Search("SELECT DISTINCT LOCAL_CONECT FROM ASSOCIACAO_MODELO_SISTEMA");
  for (loc->First(); !loc->Eof(); loc->Next()) {
    const QString v = loc->Field(0).AsString();
    // "0", "+", "--" and empty name no picture.
    if (!v.isEmpty() && v != "0" && v != "+" && v != "--") esperadas << "localizacao/LOC_GEN_" + v + ".png";
  }
  // Every distinct non-empty adapter file is expected under adaptadores/. OBD.png is added as the
  // default cable, and removeDuplicates drops the second copy when an adapter already names it.
  auto ad = dm.Search("SELECT DISTINCT ARQUIVO_ADAPTADOR_V3 FROM ADAPTADORES");
  for (ad->First(); !ad->Eof(); ad->Next())
    if (!ad->Field(0).AsString().isEmpty()) esperadas << "adaptadores/" + ad->Field(0).AsString();
  esperadas << "adaptadores/OBD.png";
  esperadas.removeDuplicates();
  // The demo names five places and eight cables; a smaller list means the query missed them.
  EXPECT_GE(esperadas.size(), 13);
  // Both trees are checked against the same list, and the expected height comes from the folder:
  // 800 for localizacao/ and 640 for everything else.
  for (const QString& raiz : {FFiles, sDir->path() + "/release/homolog/"})
    for (const QString& n : esperadas)
      EXPECT_EQ(TamanhoPng(raiz + n), QSize(1280, n.startsWith("localizacao/") ? 800 : 640)) << (raiz + n).toStdString();
  // Each drawing is its own: no two pictures are the same file.
  QSet<QByteArray> conteudos;
  // Only the files tree is read. Identical contents collapse into one set element, so a set
  // smaller than the list means two pictures share their bytes.
  for (const QString& n : esperadas) {
    QFile f(FFiles + n);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    conteudos.insert(f.readAll());
  }
  EXPECT_EQ(conteudos.size(), esperadas.size());
}

// A picture the catalogue names but nobody drew stops the build with its name,
// instead of a release that goes out without it.
TEST_F(ReleaseTest, AMissingDrawingStopsTheBuildAndNamesIt) {
  // The demo data is copied so one drawing can be removed without touching the source the suite's
  // own build used.
  QTemporaryDir dados;
  ASSERT_TRUE(dados.isValid());
  const QString fonte = FonteDados() + "/data/demo/";
  QProcess copia;
  // Copying "source/." puts the folder's contents, hidden files included, into the existing
  // temporary directory.
  copia.start("cp", {"-r", fonte + ".", dados.path()});
  ASSERT_TRUE(copia.waitForFinished(60000) && copia.exitCode() == 0);
  // The source drawing of adaptadores/cabo_y is removed, so the picture it feeds cannot be
  // produced.
  ASSERT_TRUE(QFile::remove(dados.path() + "/figuras/adaptadores/cabo_y.svg"));
  QTemporaryDir saida;
  QString bin = BinaryDir();
  if (bin.isEmpty()) bin = QString::fromUtf8(TOVRA_TEST_BINARY_DIR);
  QProcess p;
  p.start(bin + "/tools/tovra-monta_catalogo", {"--dados", dados.path() + "/", "--saida", saida.path()});
  ASSERT_TRUE(p.waitForFinished(120000));
  // Only a non-zero exit and the picture's name in stderr are required. Whatever the builder left
  // in saida goes away with the temporary directory.
  EXPECT_NE(p.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("adaptadores/cabo_y"));
}

TEST_F(ReleaseTest, ScriptsCarryTheCatalogueIds) {
  TDmTovra dm;
  ASSERT_TRUE(dm.AbreSomenteLeitura(sDir->path() + "/Tovra.s3db"));
  // Each entry names a package zip built from its own fields as base_extension_crc.zip: base
  // "m000", extension "mnu" and CRC C give "m000_mnu_C.zip".
  const Json pacotes = LeJson(FFiles + "zips/zinfocrc.json");
  ASSERT_GT(pacotes["items"].size(), 30u);
  int falhas = 0;
  for (const Json& e : pacotes["items"]) {
    const QString arquivo = QString::fromStdString(e["arquivo"].get<std::string>());
    const QString crc = QString::fromStdString(e["crc"].get<std::string>());
    const QString zipNome = QString::fromStdString(e["arquivoSemExtensao"].get<std::string>()) + "_" +
                            QString::fromStdString(e["extensao"].get<std::string>()) + "_" + crc + ".zip";
    const auto zip = LeZip(FFiles + "zips/" + zipNome);
    ASSERT_EQ(zip.count(arquivo), 1u) << zipNome.toStdString();
    EXPECT_EQ(ferramentas::CrcTexto(zip.at(arquivo)), crc);
    // The menu file is not parsed; its entry only has to carry system id 0.
    if (arquivo == "m000.mnu") {
      EXPECT_EQ(e["sistemaID"], 0);
      continue;
    }
    // Every other script is parsed as JSON and must carry the same sistemaID as its list entry.
    const Json s = Json::parse(zip.at(arquivo).toStdString());
    EXPECT_EQ(s["sistemaID"], e["sistemaID"]);
    for (const Json& f : s["falhas"]) {
      // A fault counts as existing when its group, scanner and code match a row in FALHAS or in
      // FALHAS_OLD. ?1, ?2 and ?3 reuse the three bound values in the second select.
      const bool existe =
          !dm.Search("SELECT 1 FROM FALHAS WHERE ID_GRUPO_FALHAS = ? AND ID_SCANNER = ? AND FALHA_PC = ? UNION ALL "
                     "SELECT 1 FROM FALHAS_OLD WHERE ID_GRUPO_FALHAS = ?1 AND ID_SCANNER = ?2 AND FALHA_PC = ?3",
                     {qint64(f["grupoID"]), qint64(f["scannerID"]), QString::fromStdString(f["falhaPC"])})
               ->IsEmpty();
      EXPECT_TRUE(existe) << f.dump();
      ++falhas;
    }
    for (const Json& p : s["parametros"])
      EXPECT_FALSE(dm.Search("SELECT 1 FROM PARAMETROS WHERE ID_PARAMETRO = ?", {qint64(p["id"])})->IsEmpty());
    for (const Json& a : s["atuadores"])
      EXPECT_FALSE(dm.Search("SELECT 1 FROM ATUADORES WHERE ID_ATUADOR = ?", {qint64(a["id"])})->IsEmpty());
  }
  // The fault count guards against scripts that list no faults at all passing the loop.
  EXPECT_GT(falhas, 300);
  const auto app = LeZip(FFiles + "v3/00700_app.zip");
  ASSERT_EQ(app.count("00700.app"), 1u);
  // The app package is not in zinfocrc.json, so its system id is checked on its own.
  EXPECT_EQ(Json::parse(app.at("00700.app").toStdString())["sistemaID"], 700);
}

}  // namespace
}  // namespace tovra::test
