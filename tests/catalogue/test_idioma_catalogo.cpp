// The catalogue's texts in the run's language: the language's column where it has
// a text, the Portuguese one where it is empty or null, Portuguese altogether when
// the catalogue has no columns for the language.
#include <gtest/gtest.h>

#include "catalogue/colunas_idioma.h"
#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "catalogue/selecao.h"
#include "common/idioma.h"
#include "tests/catalogue/catalogo_teste.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

class IdiomaCatalogoTest : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    // The run's language is cleared before the catalogue opens so nothing set by an earlier test's
    // TIdioma::Define carries over. TearDown clears it again for the same reason.
    TIdioma::Limpa();
    const QString pasta = Documents() + "files/";
    CopiaCatalogoDemo(pasta);
    // A fatal failure here keeps gtest from running the test body against a catalogue that did not
    // open.
    ASSERT_TRUE(FDm.IniciaDataModule(pasta, "conf.json"));
  }
  void TearDown() override {
    TIdioma::Limpa();
    DocumentsFixture::TearDown();
  }
  // Keeps only the shown names, in the order the query returned them, so the comparisons below
  // also check order.
  static QStringList Nomes(const std::vector<TItemLista>& v) {
    QStringList r;
    for (const auto& i : v) r << i.nome;
    return r;
  }
  TDmTovra FDm;
};

// ColunaIdioma(prefix, stem, language) names the Portuguese column directly for "PT" or an empty
// language. Any other language is upper-cased and wrapped so that an empty or null text falls back
// to the Portuguese column: "es" on "U." and "TITULO_" gives COALESCE(NULLIF(U.TITULO_ES, ''),
// U.TITULO_PT).
TEST(ColunaIdioma, PortugueseIsTheColumnItselfOtherLanguagesFallBackToIt) {
  EXPECT_EQ(ColunaIdioma("TF.", "TITULO_", "PT"), "TF.TITULO_PT");
  EXPECT_EQ(ColunaIdioma("", "NOME_MODELO_", ""), "NOME_MODELO_PT");
  EXPECT_EQ(ColunaIdioma("U.", "TITULO_", "es"), "COALESCE(NULLIF(U.TITULO_ES, ''), U.TITULO_PT)");
}

TEST_F(IdiomaCatalogoTest, ACatalogueWithoutTheLanguagesColumnsIsReadInPortuguese) {
  // A catalogue of the maker's that has only the Portuguese columns.
  for (const char* t : {"STATUS_FALHA", "UNIDADES"}) {
    // Both twins are dropped from these two tables, leaving only TITULO_PT, which is enough for
    // CatalogoTemIdioma to answer false for ES.
    FDm.Exec(QString("ALTER TABLE %1 DROP COLUMN TITULO_ES").arg(t));
    FDm.Exec(QString("ALTER TABLE %1 DROP COLUMN TITULO_EN").arg(t));
  }
  const bool temEs = CatalogoTemIdioma(FDm, "ES");
  EXPECT_FALSE(temEs);
  TCatalogo cat(FDm);
  cat.DefineIdioma("ES");
  const QString status = cat.StatusFalha(0);
  EXPECT_FALSE(status.isEmpty());
  // With the ES columns gone, the text must be the TITULO_PT one. The guard keeps a failed drop
  // from also showing up as a second mismatch here.
  if (!temEs) EXPECT_EQ(status, "Falha presente");
  // IdiomaDasColunas answers the language whose columns the queries should use: the requested one
  // when the catalogue has it, otherwise PT.
  EXPECT_EQ(IdiomaDasColunas(FDm, "ES"), temEs ? "ES" : "PT");
  // An unknown language has no columns, while PT is still reported present with only the
  // Portuguese columns left.
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "XX"));
  EXPECT_TRUE(CatalogoTemIdioma(FDm, "PT"));
}

TEST_F(IdiomaCatalogoTest, OnlyACatalogueWithEveryTablesTwinColumnsCountsAsHavingTheLanguage) {
  ASSERT_TRUE(CatalogoTemIdioma(FDm, "EN"));  // the demo catalogue carries every twin
  // One table without its EN twin: the whole catalogue reads in Portuguese.
  FDm.Exec("CREATE TABLE EXTRA_TEXTOS (ID INTEGER, TITULO_PT VARCHAR(50))");
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "EN"));
  EXPECT_EQ(IdiomaDasColunas(FDm, "EN"), "PT");
  TCatalogo cat(FDm);
  cat.DefineIdioma("EN");
  // Status 1 comes out in Portuguese even though STATUS_FALHA itself still carries its TITULO_EN
  // column.
  EXPECT_EQ(cat.StatusFalha(1).toStdString(), "Falha memorizada");
  // Once the twin is added, the same cat object answers in English. So neither CatalogoTemIdioma
  // nor the object keeps the answer it gave before the schema changed.
  FDm.Exec("ALTER TABLE EXTRA_TEXTOS ADD COLUMN TITULO_EN VARCHAR(50)");
  EXPECT_TRUE(CatalogoTemIdioma(FDm, "EN"));
  // ES is still missing, from EXTRA_TEXTOS at least.
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "ES"));
  EXPECT_EQ(IdiomaDasColunas(FDm, "EN"), "EN");  // the schema changed: asked again
  EXPECT_EQ(cat.StatusFalha(1).toStdString(), "Stored fault");
}

TEST_F(IdiomaCatalogoTest, TextsInTheLanguageWithThePortugueseOneWhereItIsEmptyOrNull) {
  // Row 0 gets texts in both languages. Row 1 gets an empty ES and a null EN, the two cases that
  // must fall back to Portuguese.
  FDm.Exec("UPDATE STATUS_FALHA SET TITULO_ES = 'Falla presente', TITULO_EN = 'Present fault' WHERE ID_STATUS_FALHA = 0");
  FDm.Exec("UPDATE STATUS_FALHA SET TITULO_ES = '', TITULO_EN = NULL WHERE ID_STATUS_FALHA = 1");
  // Manufacturer 1 gets a Spanish name and manufacturer 2 an empty one, which must show as its
  // Portuguese name.
  FDm.Exec("UPDATE MONTADORAS SET NOME_MONTADORA_ES = 'VOLKSWAGEN ES' WHERE ID_MONTADORA = 1");
  FDm.Exec("UPDATE MONTADORAS SET NOME_MONTADORA_ES = '' WHERE ID_MONTADORA = 2");

  const struct { const char* idioma; const char* s0; const char* s1; } casos[] = {
      {"PT", "Falha presente", "Falha memorizada"},
      {"ES", "Falla presente", "Falha memorizada"},
      {"EN", "Present fault", "Falha memorizada"},
  };
  for (const auto& c : casos) {
    // A new TCatalogo for each language, so every case starts from an object on which no earlier
    // DefineIdioma was called.
    TCatalogo cat(FDm);
    cat.DefineIdioma(c.idioma);
    EXPECT_EQ(cat.StatusFalha(0), QString::fromUtf8(c.s0)) << c.idioma;
    EXPECT_EQ(cat.StatusFalha(1), QString::fromUtf8(c.s1)) << c.idioma;
  }

  // The selection follows the run's language when none is given, and its search
  // matches the names as they are shown.
  TConsultasSelecao sel(FDm);
  // No language is passed to sel, so switching the run's language through TIdioma switches the
  // names this same object lists.
  ASSERT_TRUE(TIdioma::Define("ES"));
  const QStringList es = Nomes(sel.Montadoras({"icon_auto"}, ""));
  EXPECT_TRUE(es.contains("VOLKSWAGEN ES")) << es.join(", ").toStdString();
  EXPECT_TRUE(es.contains("FIAT")) << es.join(", ").toStdString();
  EXPECT_FALSE(es.contains("VOLKSWAGEN"));
  // The search text is matched against the translated name, so "WAGEN ES" finds only manufacturer
  // 1's Spanish text.
  EXPECT_EQ(Nomes(sel.Montadoras({"icon_auto"}, "WAGEN ES")), QStringList{"VOLKSWAGEN ES"});
  ASSERT_TRUE(TIdioma::Define("PT"));
  EXPECT_TRUE(Nomes(sel.Montadoras({"icon_auto"}, "")).contains("VOLKSWAGEN"));
}

TEST_F(IdiomaCatalogoTest, TheDemoCatalogueCarriesSpanishAndEnglishTextsBesideThePortugueseOnes) {
  ASSERT_TRUE(CatalogoTemIdioma(FDm, "ES"));
  ASSERT_TRUE(CatalogoTemIdioma(FDm, "EN"));
  // LinhasSemTextoPt lists rows whose Portuguese texts are missing. The demo must have none, and
  // the list is printed when it does.
  EXPECT_TRUE(LinhasSemTextoPt(FDm).isEmpty()) << LinhasSemTextoPt(FDm).join("\n").toStdString();
  TCatalogo cat(FDm);
  const struct { const char* idioma; const char* status; const char* unidade11; const char* sigla; } casos[] = {
      {"PT", "Falha memorizada", "mg/curso", "INJEÇÃO ELETRÔNICA"},
      {"ES", "Falla memorizada", "mg/carrera", "INYECCIÓN ELECTRÓNICA"},
      {"EN", "Stored fault", "mg/stroke", "ELECTRONIC INJECTION"},
  };
  for (const auto& c : casos) {
    cat.DefineIdioma(c.idioma);
    EXPECT_EQ(cat.StatusFalha(1).toStdString(), c.status) << c.idioma;
    // The column language is asked for each case so the two queries below choose their columns the
    // same way the catalogue does.
    const QString l = IdiomaDasColunas(FDm, c.idioma);
    // Unit 11 and category IJ, read through ColunaIdioma, check the demo's own translated texts
    // and not only the fallback.
    EXPECT_EQ(FDm.Search("SELECT " + ColunaIdioma("", "TITULO_", l) + " FROM UNIDADES WHERE ID_UNIDADE = 11")
                  ->Field(0).AsString().toStdString(), c.unidade11) << c.idioma;
    EXPECT_EQ(FDm.Search("SELECT " + ColunaIdioma("", "TITULO_", l) + " FROM SIGLAS_SISTEMA WHERE ID_SIGLA = 'IJ'")
                  ->Field(0).AsString().toStdString(), c.sigla) << c.idioma;
  }
}

TEST_F(IdiomaCatalogoTest, TheReleaseCheckNamesEveryRowWithoutItsPortugueseText) {
  // The table has TITULO in three languages, ABREV in PT and EN only, and CODIGO with no language
  // suffix.
  FDm.Exec("CREATE TABLE TEXTOS_TESTE (ID_TEXTO INTEGER, TITULO_PT VARCHAR(50), TITULO_ES VARCHAR(50), "
           "TITULO_EN VARCHAR(50), ABREV_PT VARCHAR(10), ABREV_EN VARCHAR(10), CODIGO VARCHAR(10))");
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (1, 'Bomba', 'Bomba', 'Pump', 'B', 'P', 'X')");  // complete
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (2, 'Sonda', NULL, '', 'S', NULL, NULL)");      // only Portuguese: fine
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (3, '', 'Válvula', NULL, 'V', NULL, NULL)");    // ES without PT
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (4, NULL, NULL, NULL, '', NULL, 'Y')");          // no text at all
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (5, 'Relé', NULL, 'Relay', NULL, 'R', NULL)");  // short EN without PT
  FDm.Exec("INSERT INTO TEXTOS_TESTE VALUES (6, NULL, NULL, 'Fan', NULL, NULL, NULL)");     // EN only
  // Rows with no Portuguese text in any column come first, then rows where a foreign column lacks
  // its Portuguese twin. An empty TITULO_PT counts as missing, like NULL (row 3). Row 6 is named
  // once, with the first message, although its TITULO_EN also lacks TITULO_PT.
  EXPECT_EQ(LinhasSemTextoPt(FDm), QStringList({"TEXTOS_TESTE ID_TEXTO=4: no Portuguese text",
                                                "TEXTOS_TESTE ID_TEXTO=6: no Portuguese text",
                                                "TEXTOS_TESTE ID_TEXTO=3: TITULO_ES without TITULO_PT",
                                                "TEXTOS_TESTE ID_TEXTO=5: ABREV_EN without ABREV_PT"}));
}

}  // namespace
}  // namespace tovra::test
