// The session's lists filled from the demo catalogue.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/carga_sql.h"
#include "diagnosis/carga_catalogo.h"
#include "tests/support/testsupport.h"

// Makes gtest print QString values as quoted text in failure messages; it sits in the global
// namespace, where argument-dependent lookup for QString finds it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tovra::test {
namespace {

class CargaTest : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    QString fonte = SourceDir();
    // Falls back to the source folder fixed at build time when SourceDir() gives nothing.
    if (fonte.isEmpty()) fonte = QString::fromUtf8(TOVRA_TEST_SOURCE_DIR);
    const QString pasta = Documents() + "files/";
    QString erro;
    // Builds the catalogue database from the demo SQL into Documents()/files/ before the data
    // module opens it there; a failure prints the builder's error.
    ASSERT_TRUE(MontaBancoDeSql(fonte + "/data/demo/", pasta, erro)) << erro.toStdString();
    ASSERT_TRUE(FDm.IniciaDataModule(pasta, "conf.json"));
    FCat = std::make_unique<TCatalogo>(FDm);
    FCat->DefineModoTeste(false);
  }
  TDmTovra FDm;
  std::unique_ptr<TCatalogo> FCat;
};

TEST_F(CargaTest, ASystemOpensWithItsFaultsParametersAndTests) {
  // GOL G5 1.0 with the Bosch ME7.5.10 engine system.
  TGruposAssociacao g;
  ASSERT_TRUE(FCat->GruposAssociacao(1001, 101, g));
  TListaFalhasDTB falhas;
  CarregaListaFalhas(*FCat, g, falhas);
  // More than 9 faults, and the catalogue's own count agrees with the loaded list.
  ASSERT_GT(falhas.Count(), 9);
  EXPECT_EQ(FCat->QtdFalhas(1001, 101), falhas.Count());
  // Adjacent pairs: the list comes out ordered by FFalhaPC, with equal values allowed.
  for (int i = 1; i < falhas.Count(); ++i) EXPECT_LE(falhas[i - 1].FFalhaPC, falhas[i].FFalhaPC);

  TListaParametros lista;
  CarregaListaParametros(*FCat, 1001, 101, lista);
  ASSERT_FALSE(lista.IsEmpty());
  // Parameters of category VGC are kept out of the plain list.
  for (const TClassParametro& p : lista) EXPECT_NE(p.FCategoriaStr, "VGC");
  TClassParametro* ar = lista.GetParamByID(1003);
  ASSERT_NE(ar, nullptr);
  EXPECT_EQ(ar->Unidade().Titulo(), QString::fromUtf8("°C"));
  TListaParametrosVG vg;
  CarregaListaParametrosVG(*FCat, 1001, 101, vg);
  ASSERT_FALSE(vg.IsEmpty());
  EXPECT_TRUE(vg[0].FVisualGraph);
  // A parameter drawn by Visualgraph is offered once, in the graph list.
  ASSERT_NE(vg.GetParamByID(1001), nullptr);
  EXPECT_EQ(vg.GetParamByID(1001)->Unidade().Titulo(), "rpm");
  EXPECT_EQ(lista.GetParamByID(1001), nullptr);
  // Each graph parameter is absent from the plain list, so no parameter shows twice.
  for (int i = 0; i < vg.Count(); ++i) EXPECT_EQ(lista.GetParamByID(vg[i].FID), nullptr) << vg[i].FID;
  // Every row of both groups: 9 list rows, 5 graph rows of the list group, 5 Visualgraph rows.
  EXPECT_EQ(FCat->QtdParametros(1001, 101), 9 + 5 + 5);

  TListaAtuadoresAjustes atu, aju;
  CarregaListaAtuadores(*FCat, g, atu);
  CarregaListaAjustes(*FCat, g, aju);
  ASSERT_FALSE(atu.IsEmpty());
  // Actuator and adjustment lists match the catalogue's counts for the same vehicle and system.
  EXPECT_EQ(atu.Count(), FCat->QtdAtuadores(1001, 101));
  EXPECT_EQ(aju.Count(), FCat->QtdAjustes(1001, 101));
  TClassAtuadorAjuste* inj = atu.GetByID(6);
  ASSERT_NE(inj, nullptr);
  EXPECT_TRUE(inj->TemParam());
  // Actuator 6 carries its own parameters, among them 1007.
  EXPECT_NE(inj->GetParamByID(1007), nullptr);

  // A fault the vehicle reports by its catalogue number resolves to its text.
  TClassFalha f;
  f.FTipoFalha = TTipoFalha::tfOldConhecido;
  // Hex "85" is 133 in decimal, the FScannerID the resolved catalogue entry must have.
  f.FFalhaHexa = "85";
  f.FPaginaFalha = 1;
  TTextosFalha textos = TextosFalhaDoCatalogo(*FCat);
  const TFalhaResolvida r = ResolveFalha(f, falhas, textos);
  ASSERT_NE(r.catalogo, nullptr);
  EXPECT_EQ(r.catalogo->FScannerID, 133u);
  EXPECT_EQ(r.status, "Falha presente");
}

TEST_F(CargaTest, QuestionsOfSystem525) {
  TObjectList<TClassInfoAdicional> info;
  CarregaInfoAdicional(*FCat, "PT", 8001, 525, info);
  // System 525 under 8001 has exactly two questions in Portuguese; the first one's text and first
  // button are checked.
  ASSERT_EQ(info.Count(), 2);
  EXPECT_EQ(info[0].FTexto, "Quantas marchas possui a transmissão?");
  EXPECT_EQ(info[0].FBtn1Texto, "12 marchas");
}

}  // namespace
}  // namespace tovra::test
