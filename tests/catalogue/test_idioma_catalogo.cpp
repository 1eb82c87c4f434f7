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
    TIdioma::Limpa();
    const QString pasta = Documents() + "files/";
    CopiaCatalogoDemo(pasta);
    ASSERT_TRUE(FDm.IniciaDataModule(pasta, "conf.json"));
  }
  void TearDown() override {
    TIdioma::Limpa();
    DocumentsFixture::TearDown();
  }
  // Gives every "_PT" column of the catalogue its "_ES" and "_EN" twins (empty).
  void ColunasDosIdiomas(const QStringList& idiomas = {"ES", "EN"}) {
    TQueryRef t = FDm.Search("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    for (t->First(); !t->Eof(); t->Next()) {
      const QString tabela = t->Field(0).AsString();
      TQueryRef c = FDm.Search("SELECT name FROM pragma_table_info(?)", {tabela});
      QStringList pt;
      for (c->First(); !c->Eof(); c->Next())
        if (c->Field(0).AsString().toUpper().endsWith("_PT")) pt << c->Field(0).AsString();
      for (const QString& col : pt)
        for (const QString& l : idiomas)
          FDm.Exec("ALTER TABLE " + tabela + " ADD COLUMN " + col.left(col.size() - 2) + l + " VARCHAR(200)");
    }
  }
  static QStringList Nomes(const std::vector<TItemLista>& v) {
    QStringList r;
    for (const auto& i : v) r << i.nome;
    return r;
  }
  TDmTovra FDm;
};

TEST(ColunaIdioma, PortugueseIsTheColumnItselfOtherLanguagesFallBackToIt) {
  EXPECT_EQ(ColunaIdioma("TF.", "TITULO_", "PT"), "TF.TITULO_PT");
  EXPECT_EQ(ColunaIdioma("", "NOME_MODELO_", ""), "NOME_MODELO_PT");
  EXPECT_EQ(ColunaIdioma("U.", "TITULO_", "es"), "COALESCE(NULLIF(U.TITULO_ES, ''), U.TITULO_PT)");
}

TEST_F(IdiomaCatalogoTest, ACatalogueWithoutTheLanguagesColumnsIsReadInPortuguese) {
  // The demo catalogue of this build carries only the Portuguese columns, or its
  // release already carries the others: both must read without an SQL error.
  const bool temEs = CatalogoTemIdioma(FDm, "ES");
  TCatalogo cat(FDm);
  cat.DefineIdioma("ES");
  const QString status = cat.StatusFalha(0);
  EXPECT_FALSE(status.isEmpty());
  if (!temEs) EXPECT_EQ(status, "Falha presente");
  EXPECT_EQ(IdiomaDasColunas(FDm, "ES"), temEs ? "ES" : "PT");
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "XX"));
  EXPECT_TRUE(CatalogoTemIdioma(FDm, "PT"));
}

TEST_F(IdiomaCatalogoTest, OnlyACatalogueWithEveryTablesTwinColumnsCountsAsHavingTheLanguage) {
  if (CatalogoTemIdioma(FDm, "ES")) GTEST_SKIP() << "the demo catalogue already carries the ES columns";
  ColunasDosIdiomas({"EN"});
  EXPECT_TRUE(CatalogoTemIdioma(FDm, "EN"));
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "ES"));
  // One table without its EN twin: the whole catalogue reads in Portuguese.
  FDm.Exec("CREATE TABLE EXTRA_TEXTOS (ID INTEGER, TITULO_PT VARCHAR(50))");
  EXPECT_FALSE(CatalogoTemIdioma(FDm, "EN"));
  EXPECT_EQ(IdiomaDasColunas(FDm, "EN"), "PT");
}

TEST_F(IdiomaCatalogoTest, TextsInTheLanguageWithThePortugueseOneWhereItIsEmptyOrNull) {
  if (!CatalogoTemIdioma(FDm, "ES")) ColunasDosIdiomas();
  FDm.Exec("UPDATE STATUS_FALHA SET TITULO_ES = 'Falla presente', TITULO_EN = 'Present fault' WHERE ID_STATUS_FALHA = 0");
  FDm.Exec("UPDATE STATUS_FALHA SET TITULO_ES = '', TITULO_EN = NULL WHERE ID_STATUS_FALHA = 1");
  FDm.Exec("UPDATE MONTADORAS SET NOME_MONTADORA_ES = 'VOLKSWAGEN ES' WHERE ID_MONTADORA = 1");
  FDm.Exec("UPDATE MONTADORAS SET NOME_MONTADORA_ES = '' WHERE ID_MONTADORA = 2");

  const struct { const char* idioma; const char* s0; const char* s1; } casos[] = {
      {"PT", "Falha presente", "Falha memorizada"},
      {"ES", "Falla presente", "Falha memorizada"},
      {"EN", "Present fault", "Falha memorizada"},
  };
  for (const auto& c : casos) {
    TCatalogo cat(FDm);
    cat.DefineIdioma(c.idioma);
    EXPECT_EQ(cat.StatusFalha(0), QString::fromUtf8(c.s0)) << c.idioma;
    EXPECT_EQ(cat.StatusFalha(1), QString::fromUtf8(c.s1)) << c.idioma;
  }

  // The selection follows the run's language when none is given, and its search
  // matches the names as they are shown.
  TConsultasSelecao sel(FDm);
  ASSERT_TRUE(TIdioma::Define("ES"));
  const QStringList es = Nomes(sel.Montadoras({"icon_auto"}, ""));
  EXPECT_TRUE(es.contains("VOLKSWAGEN ES")) << es.join(", ").toStdString();
  EXPECT_TRUE(es.contains("FIAT")) << es.join(", ").toStdString();
  EXPECT_FALSE(es.contains("VOLKSWAGEN"));
  EXPECT_EQ(Nomes(sel.Montadoras({"icon_auto"}, "WAGEN ES")), QStringList{"VOLKSWAGEN ES"});
  ASSERT_TRUE(TIdioma::Define("PT"));
  EXPECT_TRUE(Nomes(sel.Montadoras({"icon_auto"}, "")).contains("VOLKSWAGEN"));
}

}  // namespace
}  // namespace tovra::test
