// The selection queries over the demo catalogue (and over a random catalogue for
// the comparison of the searches with their one-scan form).
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "catalogue/dmtovra.h"
#include "catalogue/selecao.h"
#include "common/selecaoatual.h"
#include "tests/catalogue/catalogo_teste.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

// Each test gets a fresh copy of the demo catalogue opened through FDm, and one TConsultasSelecao
// built on it only after IniciaDataModule succeeded.
class SelecaoTest : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    const QString pasta = Documents() + "files/";
    CopiaCatalogoDemo(pasta);
    ASSERT_TRUE(FDm.IniciaDataModule(pasta, "conf.json"));
    FSel = std::make_unique<TConsultasSelecao>(FDm);
  }
  // The table name is joined into the SQL text, so only fixed table names may be passed.
  qint64 Conta(const QString& tabela) { return FDm.Search("SELECT COUNT(*) FROM " + tabela)->Field(0).AsInteger(); }
  // Manufacturers 45, 47 and 48 with a published group, model and an association
  // to a published system.
  void MontadorasReservadas() {
    // Each id builds a chain: group id*100, model id*1000, and association 9000+id to system 101
    // with adapter 12. For example, 45 gives group 4500, model 45000 and association 9045. Every
    // row is published, so only the manufacturer's id can keep these rows out.
    for (int id : {45, 47, 48}) {
      FDm.Exec("INSERT INTO MONTADORAS (ID_MONTADORA, NOME_MONTADORA_PT, ICONE, LIBERADO) VALUES (?, ?, 0, 1)", false,
               {id, QString("RESERVADA %1").arg(id)});
      FDm.Exec("INSERT INTO GRUPO_MODELOS (ID_GRUPO_MODELO, NOME_GRUPO_MODELO_PT, ID_MONTADORA, LIBERADO) VALUES "
               "(?, 'GOL', ?, 1)",
               false, {id * 100, id});
      FDm.Exec("INSERT INTO MODELOS (ID_MODELO, NOME_MODELO_PT, ID_GRUPO_MODELO, LIBERADO) VALUES (?, 'GOL 1.0 X', ?, 1)",
               false, {id * 1000, id * 100});
      FDm.Exec("INSERT INTO ASSOCIACAO_MODELO_SISTEMA (ID_ASSOCIACAO_MODELO_SISTEMA, ID_MODELO, ID_SISTEMA, ID_ADAP, "
               "ANO_DE, ANO_ATE) VALUES (?, ?, 101, 12, '09', '--')",
               false, {9000 + id, id * 1000});
    }
  }
  static QStringList Nomes(const std::vector<TItemLista>& v) {
    QStringList r;
    for (const auto& i : v) r << i.nome;
    return r;
  }

  TDmTovra FDm;
  std::unique_ptr<TConsultasSelecao> FSel;
};

TEST_F(SelecaoTest, ManufacturersFollowTheVehicleClassAndPublication) {
  // The filter's first field is the vehicle class. The light and heavy classes give disjoint
  // lists, each in name order.
  TFiltroSelecao leves{"icon_auto"};
  EXPECT_EQ(Nomes(FSel->Montadoras(leves, "")),
            QStringList({"CHEVROLET", "FIAT", "FORD", "HONDA", "RENAULT", "SAE GENÉRICO", "TOYOTA", "VOLKSWAGEN"}));
  TFiltroSelecao pesados{"icon_diesel"};
  EXPECT_EQ(Nomes(FSel->Montadoras(pesados, "")),
            QStringList({"IVECO (PESADOS)", "MERCEDES BENZ (PESADOS)", "SCANIA (PESADOS)", "VOLVO (PESADOS)"}));
  // The unpublished LAND ROVER appears only against the test server.
  EXPECT_FALSE(Nomes(FSel->Montadoras({}, "")).contains("LAND ROVER"));
  // The filter's second field marks the test server; with the third field false, the unpublished
  // manufacturer is listed.
  EXPECT_TRUE(Nomes(FSel->Montadoras({"", true, false}, "")).contains("LAND ROVER"));
}

TEST_F(SelecaoTest, ReservedManufacturersAreNeverListedNorFound) {
  MontadorasReservadas();
  // Every combination of class, test server and switch is tried. None may reveal manufacturers 45,
  // 47 or 48 through lists, searches or lookups by id.
  for (const TFiltroSelecao& f : {TFiltroSelecao{"icon_auto"}, TFiltroSelecao{}, TFiltroSelecao{"", true, false},
                                  TFiltroSelecao{"", true, true}}) {
    for (const auto& m : FSel->Montadoras(f, "")) EXPECT_FALSE(m.nome.startsWith("RESERVADA")) << m.nome.toStdString();
    // Search rows carry ids, so reserved rows are caught by a montadoraID of 45 or more; every
    // demo manufacturer the searches may return sits below 45.
    for (const auto& b : FSel->BuscaGrupoModelo(f, "GOL%1.0")) EXPECT_LT(b.montadoraID, 45) << b.composto.toStdString();
    for (const auto& b : FSel->BuscaSistemas(f, "%GOL%BOSCH%")) EXPECT_LT(b.montadoraID, 45) << b.composto.toStdString();
    // The groups of manufacturer 45 and the models of its group 4500 stay empty even when asked
    // for by id.
    EXPECT_TRUE(FSel->Grupos(f, 45, "").empty());
    EXPECT_TRUE(FSel->Modelos(f, 4500, "").empty());
  }
}

TEST_F(SelecaoTest, ListsNarrowByTheTypedTextAnywhereInTheName) {
  const TFiltroSelecao f{"icon_auto"};
  // The typed text matches in any case and anywhere in the name: "ol" finds two manufacturers.
  EXPECT_EQ(Nomes(FSel->Montadoras(f, "ol")), QStringList({"CHEVROLET", "VOLKSWAGEN"}));
  EXPECT_EQ(Nomes(FSel->Grupos(f, 1, "")), QStringList({"AMAROK", "GOL", "POLO"}));
  EXPECT_EQ(Nomes(FSel->Grupos(f, 1, "go")), QStringList({"GOL"}));
  EXPECT_EQ(Nomes(FSel->Modelos(f, 101, "g7")), QStringList({"GOL G7 1.0 TEC"}));
  // The text is taken as typed: "gol 1.0" is not a part of "GOL G5 1.0 ...".
  EXPECT_TRUE(FSel->Modelos(f, 101, "gol 1.0").empty());
  const auto siglas = FSel->Siglas(f, 1001, "");
  ASSERT_FALSE(siglas.empty());
  EXPECT_EQ(siglas.front().titulo, "ABS");  // ordered by title
  // The systems of model 1001 in category IJ, narrowed by a lower-case text, come back as two rows
  // in name order, each with its years and category title.
  const auto inj = FSel->Sistemas(f, 1001, "IJ", "bosch");
  ASSERT_EQ(inj.size(), 2u);
  EXPECT_EQ(inj[0].nome, "INJ. BOSCH MOTRONIC ME17.9.6");
  EXPECT_EQ(inj[1].nome, QString::fromUtf8("INJEÇÃO ELETRÔNICA BOSCH ME7.5.10"));
  EXPECT_EQ(inj[1].anoDe, "08");
  EXPECT_EQ(inj[1].anoAte, "12");
  EXPECT_EQ(inj[1].siglaTitulo, QString::fromUtf8("INJEÇÃO ELETRÔNICA"));
}

TEST_F(SelecaoTest, HostileSearchTextsFindNothingAndLeaveTheCatalogueIntact) {
  const qint64 antes = Conta("MONTADORAS");
  const TFiltroSelecao f{"icon_auto"};
  // Quotes, wildcards, a backslash and SQL fragments must match nothing anywhere. "%" and "_"
  // would match every name if read as LIKE wildcards, so an empty answer shows they are taken
  // literally.
  for (const QString& t : {QString("'"), QString("%"), QString("_"), QString("'; DROP TABLE MONTADORAS; --"),
                           QString("\\"), QString("%%"), QString("\" OR 1=1 --")}) {
    EXPECT_TRUE(FSel->Montadoras(f, t).empty()) << t.toStdString();
    EXPECT_TRUE(FSel->Grupos(f, 1, t).empty()) << t.toStdString();
    EXPECT_TRUE(FSel->Modelos(f, 101, t).empty()) << t.toStdString();
    EXPECT_TRUE(FSel->Siglas(f, 1001, t).empty()) << t.toStdString();
    EXPECT_TRUE(FSel->Sistemas(f, 1001, "IJ", t).empty()) << t.toStdString();
    // The pattern searches get the text after NormalizaBusca, which turns these characters into
    // "_" or "%". The patterns must still find nothing.
    const QString p = TConsultasSelecao::NormalizaBusca(t);
    EXPECT_TRUE(FSel->BuscaGrupoModelo(f, p).empty()) << t.toStdString();
    for (auto pag : {TPaginaBusca::Montadora, TPaginaBusca::Sistema})
      EXPECT_TRUE(FSel->BuscaSistemas(f, TConsultasSelecao::PadraoBuscaSistema(pag, p, "", "", "")).empty())
          << t.toStdString();
    EXPECT_FALSE(FSel->BuscaCodigoFalha(false, 102, 9001, t).achou);
  }
  // The unchanged row count and the table's presence show the DROP text had no effect.
  EXPECT_EQ(Conta("MONTADORAS"), antes);
  EXPECT_TRUE(FDm.TableExists("MONTADORAS"));
}

TEST_F(SelecaoTest, QuoteInsideANameIsFoundByTheListSearch) {
  // A quote typed in the list search matches a quote stored in the model name.
  EXPECT_EQ(Nomes(FSel->Modelos({"icon_auto"}, 501, "'stepway'")), QStringList({"SANDERO 1.6 SCE 'STEPWAY'"}));
}

struct CasoNormaliza {
  const char* entrada;
  const char* saida;
};

// Checked case by case: surrounding spaces are dropped and the rest is upper-cased. Letters,
// digits and dots stay, a space or "+" becomes "%", and any other character, accented letters
// included, becomes "_". So "  Injeção+abs " gives "INJE__O%ABS", and "" stays "".
TEST(NormalizaBusca, KeepsLettersDigitsAndDotsAndTurnsTheRestIntoWildcards) {
  const CasoNormaliza casos[] = {
      {"gol 1.0", "GOL%1.0"},
      {"  Injeção+abs ", "INJE__O%ABS"},
      {"s10 2.8", "S10%2.8"},
      {"vw/up!", "VW_UP_"},
      {"a'b\"c", "A_B_C"},
      {"100%", "100_"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(TConsultasSelecao::NormalizaBusca(QString::fromUtf8(c.entrada)), c.saida) << c.entrada;
}

// The text is wrapped in "%". Deeper pages put the names already chosen in front of it: Grupo adds
// the manufacturer, Modelo the manufacturer and group, and Categoria also the model. The other
// three pages use the text alone. A stored "_" or "%" is escaped with a backslash, so "A_B%"
// becomes "A\_B\%".
TEST(PadraoBuscaSistema, PutsTheNamesOfTheStartingPageBeforeTheText) {
  using P = TPaginaBusca;
  const QString n = "GOL%1.0";
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Montadora, n, "VOLKSWAGEN", "GOL", "X"), "%GOL%1.0%");
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Sistema, n, "VOLKSWAGEN", "GOL", "X"), "%GOL%1.0%");
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::GrupoComModelo, n, "VOLKSWAGEN", "GOL", "X"), "%GOL%1.0%");
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Grupo, n, "VOLKSWAGEN", "GOL", "X"), "%VOLKSWAGEN%GOL%1.0%");
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Modelo, n, "VOLKSWAGEN", "GOL", "X"), "%VOLKSWAGEN%GOL%GOL%1.0%");
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Categoria, n, "VOLKSWAGEN", "GOL", "GOL G5"),
            "%VOLKSWAGEN%GOL%GOL G5%GOL%1.0%");
  // A wildcard inside a stored name is matched literally.
  EXPECT_EQ(TConsultasSelecao::PadraoBuscaSistema(P::Grupo, "X", "A_B%", "", ""), "%A\\_B\\%%X%");
}

TEST_F(SelecaoTest, SystemSearchFromTheModelPageFindsTheGroupsSystems) {
  const TFiltroSelecao f{"icon_auto"};
  // From the model page, the pattern starts with the manufacturer and group, so every row must
  // belong to them and carry "1.0" in its model name.
  const QString padrao = TConsultasSelecao::PadraoBuscaSistema(
      TPaginaBusca::Modelo, TConsultasSelecao::NormalizaBusca("gol 1.0"), "VOLKSWAGEN", "GOL", "");
  const auto r = FSel->BuscaSistemas(f, padrao);
  ASSERT_FALSE(r.empty());
  for (const auto& b : r) {
    EXPECT_EQ(b.montadora, "VOLKSWAGEN");
    EXPECT_EQ(b.grupo, "GOL");
    EXPECT_TRUE(b.modelo.contains("1.0")) << b.modelo.toStdString();
    EXPECT_GT(b.sistemaID, 0);
    EXPECT_FALSE(b.siglaID.isEmpty());
  }
  // GOL G6 1.6 has no "1.0" in its path.
  for (const auto& b : r) EXPECT_NE(b.modeloID, 1002);
}

TEST_F(SelecaoTest, SystemSearchFollowsACatalogueChange) {
  const QString padrao = "%GOL%ZZTOP%";
  // No demo name matches this pattern. After model 1001 is renamed, the next search must find it,
  // so no earlier empty answer is kept.
  EXPECT_TRUE(FSel->BuscaSistemas({}, padrao).empty());
  FDm.Exec("UPDATE MODELOS SET NOME_MODELO_PT = 'GOL ZZTOP' WHERE ID_MODELO = 1001");
  const auto r = FSel->BuscaSistemas({}, padrao);
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front().modelo, "GOL ZZTOP");
  // Another search object on the same connection uses the same prepared names.
  TConsultasSelecao outra(FDm);
  EXPECT_EQ(outra.BuscaSistemas({}, padrao), r);
  // Deleting model 1001's associations empties the second object's answer as well.
  FDm.Exec("DELETE FROM ASSOCIACAO_MODELO_SISTEMA WHERE ID_MODELO = 1001");
  EXPECT_TRUE(outra.BuscaSistemas({}, padrao).empty());
}

// One row per model matching the normalized text. composto is the group name, a space, then the
// model name, even when the model name already begins with the group.
TEST_F(SelecaoTest, GroupAndModelSearchAnswersOneRowPerModel) {
  const auto r = FSel->BuscaGrupoModelo({"icon_auto"}, TConsultasSelecao::NormalizaBusca("gol 1.0"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].modelo, "GOL G5 1.0 TOTAL FLEX");
  EXPECT_EQ(r[0].composto, "GOL GOL G5 1.0 TOTAL FLEX");
  EXPECT_EQ(r[1].modelo, "GOL G7 1.0 TEC");
  EXPECT_EQ(r[1].montadoraID, 1);
  EXPECT_EQ(r[1].grupoID, 101);
  // Heavy vehicles only: nothing of VW.
  EXPECT_TRUE(FSel->BuscaGrupoModelo({"icon_diesel"}, "GOL").empty());
}

TEST_F(SelecaoTest, TestSwitchDecidesWhichStatusesAreListed) {
  // An unpublished system in state 6 and a published one in state 0, both on model 1001.
  FDm.Exec("INSERT INTO SISTEMAS (ID_SISTEMA, NOME_SISTEMA_PT, ID_SIGLA, OTTO_DIESEL, LIBERADO, STATUS) VALUES "
           "(901, 'INJ. TESTE ZERO', 'IJ', '', 1, 0)");
  FDm.Exec("INSERT INTO ASSOCIACAO_MODELO_SISTEMA (ID_ASSOCIACAO_MODELO_SISTEMA, ID_MODELO, ID_SISTEMA, ID_ADAP, ANO_DE, "
           "ANO_ATE) VALUES (9901, 1001, 699, 12, '09', '--'), (9902, 1001, 901, 12, '09', '--')");
  auto ids = [&](const TFiltroSelecao& f) {
    QList<qint64> r;
    for (const auto& s : FSel->TodosSistemas(f, 1001)) r << s.id;
    return r;
  };
  // The normal filter keeps published systems, state 0 included. The test server with its switch
  // off adds the unpublished 699. With the switch on, states 6 and 0 are dropped while system 101
  // stays.
  const auto normal = ids({"icon_auto", false, false});
  EXPECT_FALSE(normal.contains(699));  // not published
  EXPECT_TRUE(normal.contains(901));
  const auto chaveDesligada = ids({"icon_auto", true, false});
  EXPECT_TRUE(chaveDesligada.contains(699));
  EXPECT_TRUE(chaveDesligada.contains(901));
  const auto chaveLigada = ids({"icon_auto", true, true});
  EXPECT_FALSE(chaveLigada.contains(699));  // state 6
  EXPECT_FALSE(chaveLigada.contains(901));  // state 0
  EXPECT_TRUE(chaveLigada.contains(101));
  // The category of an unpublished system alone is not offered.
  QStringList siglas;
  for (const auto& s : FSel->Siglas({"icon_auto"}, 1001, "")) siglas << s.id;
  EXPECT_FALSE(siglas.contains("CV"));
  siglas.clear();
  for (const auto& s : FSel->Siglas({"icon_auto", true, false}, 1001, "")) siglas << s.id;
  EXPECT_TRUE(siglas.contains("CV"));
}

TEST_F(SelecaoTest, AdaptersOfTheAssociation) {
  // id_adap 150: the adapter group's two cables; 12: that cable alone.
  const TInfoAssociacao g = FSel->InfoAssociacao(10001, 203);
  ASSERT_TRUE(g.existe);
  EXPECT_EQ(g.idAdap, 150);
  ASSERT_EQ(g.adaptadores.size(), 2u);
  EXPECT_EQ(g.adaptadores[0].id, 9);
  EXPECT_EQ(g.adaptadores[0].nome, "SCANIA 16 PINOS");
  EXPECT_EQ(g.adaptadores[0].arquivo, "scania_16pinos.png");
  EXPECT_EQ(g.adaptadores[1].id, 8);
  EXPECT_EQ(g.adaptadores[1].nome, "CABO Y AUXILIAR");
  EXPECT_FALSE(g.localNulo);
  EXPECT_EQ(g.local, "");
  const TInfoAssociacao u = FSel->InfoAssociacao(1001, 101);
  ASSERT_EQ(u.adaptadores.size(), 1u);
  EXPECT_EQ(u.adaptadores[0].id, 12);
  EXPECT_EQ(u.adaptadores[0].nome, "OBD");
  EXPECT_EQ(u.local, "A1");
  // Adapter group 100 holds one cable.
  FDm.Exec("UPDATE ASSOCIACAO_MODELO_SISTEMA SET ID_ADAP = 100, LOCAL_CONECT = NULL WHERE ID_MODELO = 1001 AND ID_SISTEMA = 101");
  const TInfoAssociacao c = FSel->InfoAssociacao(1001, 101);
  ASSERT_EQ(c.adaptadores.size(), 1u);
  EXPECT_EQ(c.adaptadores[0].id, 12);
  EXPECT_TRUE(c.localNulo);
  // An association that does not exist answers existe false instead of raising.
  EXPECT_FALSE(FSel->InfoAssociacao(1001, 999).existe);
}

TEST_F(SelecaoTest, AdapterProgrammingIsReadUpperCaseAndAMissingAdapterRaises) {
  // The stored lower-case programming is read back upper-cased: "06 0a" gives "06 0A".
  FDm.Exec("UPDATE ADAPTADORES SET PROGRAMACAO_V3 = '06 0a' WHERE ID_ADAPTADOR = 8");
  EXPECT_EQ(FSel->ProgramacaoAdaptador(8).progV3, "06 0A");
  EXPECT_EQ(FSel->ProgramacaoAdaptador(12).progV2, "06 01 10 0E");
  // An unknown adapter raises EBancoDados with its id in the message. FAIL() fails the test if
  // nothing is thrown.
  try {
    FSel->ProgramacaoAdaptador(77);
    FAIL();
  } catch (const EBancoDados& e) {
    EXPECT_STREQ(e.what(), "Adaptador não encontrado: 77");
  }
}

TEST_F(SelecaoTest, SystemPageListsReadTheTwinTablesFirstOutsideTheTestServer) {
  // Fault group 102 has rows in FALHAS_OLD: only those are listed.
  const auto velhas = FSel->ListaInfo(TListaInfo::Falhas, false, 102, 9001, 0, 0, 0, 0);
  ASSERT_EQ(velhas.size(), 3u);
  EXPECT_EQ(velhas[0].extra, "P0105");
  EXPECT_EQ(velhas[0].titulo, QString::fromUtf8("Sensor MAP - circuito (versão anterior)"));
  // With the test server, the current table is read instead: 15 rows for the same arguments.
  const auto atuais = FSel->ListaInfo(TListaInfo::Falhas, true, 102, 9001, 0, 0, 0, 0);
  EXPECT_EQ(atuais.size(), 15u);
  // Each code once, though the system's group and the generic one are listed together.
  QStringList codigos;
  for (const auto& f : atuais) codigos << f.extra;
  // removeDuplicates returns how many entries it removed, so 0 means every code appears once.
  EXPECT_EQ(codigos.removeDuplicates(), 0) << codigos.join(' ').toStdString();
  // A group without twin rows is read from the table itself.
  EXPECT_FALSE(FSel->ListaInfo(TListaInfo::Falhas, false, 101, 9001, 0, 0, 0, 0).empty());
  // Parameters: graph and list rows together; group 104 has list rows in the twin.
  const auto p104 = FSel->ListaInfo(TListaInfo::Parametros, false, 0, 0, 0, 0, 104, 104);
  EXPECT_EQ(p104.size(), 4u);
  const auto p104t = FSel->ListaInfo(TListaInfo::Parametros, true, 0, 0, 0, 0, 104, 104);
  // With the test server, group 104 gives more than its 4 twin rows.
  EXPECT_GT(p104t.size(), 4u);
  EXPECT_EQ(FSel->ListaInfo(TListaInfo::Atuadores, false, 0, 0, 682, 0, 0, 0).size(), 2u);
  EXPECT_EQ(FSel->ListaInfo(TListaInfo::Ajustes, false, 0, 0, 0, 304, 0, 0).size(), 2u);
  // All ids zero gives an empty list, not every actuator.
  EXPECT_TRUE(FSel->ListaInfo(TListaInfo::Atuadores, false, 0, 0, 0, 0, 0, 0).empty());
}

TEST_F(SelecaoTest, FaultCodeSearchTakesTheTwinFirstAndAnyCase) {
  // Outside the test server, "120" in group 102 finds the FALHAS_OLD row with code P0120.
  const TFalhaBusca velha = FSel->BuscaCodigoFalha(false, 102, 9001, "120");
  ASSERT_TRUE(velha.achou);
  EXPECT_EQ(velha.falhaPC, "P0120");
  EXPECT_EQ(velha.titulo, QString::fromUtf8("Sensor de posição da borboleta - circuito (versão anterior)"));
  const TFalhaBusca atual = FSel->BuscaCodigoFalha(true, 102, 9001, "120");
  ASSERT_TRUE(atual.achou);
  EXPECT_FALSE(atual.titulo.contains("anterior"));
  // A hex code stored in lower case is found whichever case is typed, and a code found nowhere
  // answers achou false.
  FDm.Exec("UPDATE FALHAS SET COD_HEXA = '4a1f' WHERE ID_FALHA = 33");
  EXPECT_TRUE(FSel->BuscaCodigoFalha(true, 102, 9001, "4A1F").achou);
  EXPECT_TRUE(FSel->BuscaCodigoFalha(true, 102, 9001, "4a1f").achou);
  EXPECT_FALSE(FSel->BuscaCodigoFalha(true, 102, 9001, "9999").achou);
}

// Both searches against their one-scan form on the demo catalogue.
TEST_F(SelecaoTest, SearchesGiveTheRowsOfTheOneScanQueryOnTheDemo) {
  // The reserved manufacturers are added so the comparison also covers rows that must stay hidden.
  MontadorasReservadas();
  // The texts include an already normalized wildcard, an accented word, one-letter texts and a
  // lone dot, so both forms meet broad and narrow patterns.
  const QStringList textos = {"gol", "1.0", "gol 1.0", "bosch", "abs", "s10 2.8", "inje__o", "série", "r 4", "o", "."};
  // Every filter combination, with each text compared through the model-page and the
  // manufacturer-page patterns.
  for (const TFiltroSelecao& f : {TFiltroSelecao{"icon_auto"}, TFiltroSelecao{"icon_diesel"}, TFiltroSelecao{},
                                  TFiltroSelecao{"", true, false}, TFiltroSelecao{"", true, true}}) {
    for (const QString& t : textos) {
      const QString p = TConsultasSelecao::NormalizaBusca(t);
      EXPECT_EQ(FSel->BuscaGrupoModelo(f, p), FSel->BuscaGrupoModeloLiteral(f, p)) << t.toStdString();
      const QString ps = TConsultasSelecao::PadraoBuscaSistema(TPaginaBusca::Modelo, p, "VOLKSWAGEN", "GOL", "");
      EXPECT_EQ(FSel->BuscaSistemas(f, ps), FSel->BuscaSistemasLiteral(f, ps)) << t.toStdString();
      const QString pm = TConsultasSelecao::PadraoBuscaSistema(TPaginaBusca::Montadora, p, "", "", "");
      EXPECT_EQ(FSel->BuscaSistemas(f, pm), FSel->BuscaSistemasLiteral(f, pm)) << t.toStdString();
    }
  }
  // These guard against the comparison above only ever seeing empty answers.
  EXPECT_FALSE(FSel->BuscaGrupoModelo({}, "O").empty());
  EXPECT_FALSE(FSel->BuscaSistemas({}, "%BOSCH%").empty());
}

// A random catalogue: names from a small vocabulary (so searches hit), every
// publication flag, class and state, unpublished and reserved manufacturers, models
// without associations and associations of unpublished systems.
TEST_F(SelecaoTest, SearchesGiveTheRowsOfTheOneScanQueryOnAGeneratedCatalogue) {
  // The five vehicle and system tables are emptied before generating; other tables keep their demo
  // rows, adapter 12 among them.
  for (const char* t : {"ASSOCIACAO_MODELO_SISTEMA", "MODELOS", "GRUPO_MODELOS", "MONTADORAS", "SISTEMAS"})
    FDm.Exec(QString("DELETE FROM ") + t);
  // A fixed seed makes the generated catalogue the same on every run, so a failure can be
  // reproduced.
  QRandomGenerator rng(14);
  const QStringList palavras = {"GOL", "1.0", "FLEX", "TURBO", "ABS", "BOSCH", "2.0", "DIESEL", "SPORT", "X"};
  auto nome = [&](int n) {
    QStringList r;
    for (int i = 0; i < n; ++i) r << palavras[rng.bounded(palavras.size())];
    return r.join(' ');
  };
  // About eight rows in ten are published.
  auto lib = [&]() { return rng.bounded(10) < 8 ? 1 : 0; };
  // All 1,313 inserts run in one transaction.
  FDm.StartTransaction();
  // Manufacturers 40 to 52 include the reserved 45, 47 and 48, with icons 0 to 3.
  for (int mt = 40; mt <= 52; ++mt)
    FDm.Exec("INSERT INTO MONTADORAS (ID_MONTADORA, NOME_MONTADORA_PT, ICONE, LIBERADO) VALUES (?, ?, ?, ?)", false,
             {mt, "MARCA " + nome(1), rng.bounded(4), lib()});
  for (int g = 1; g <= 40; ++g)
    FDm.Exec("INSERT INTO GRUPO_MODELOS (ID_GRUPO_MODELO, NOME_GRUPO_MODELO_PT, ID_MONTADORA, LIBERADO) VALUES (?, ?, ?, ?)",
             false, {g, nome(1), 40 + rng.bounded(13), lib()});
  // Models get two or three words, and their groups are drawn from all 40 ids.
  for (int m = 1; m <= 300; ++m)
    FDm.Exec("INSERT INTO MODELOS (ID_MODELO, NOME_MODELO_PT, ID_GRUPO_MODELO, LIBERADO) VALUES (?, ?, ?, ?)", false,
             {m, nome(2 + rng.bounded(2)), 1 + rng.bounded(40), lib()});
  const QStringList siglas = {"IJ", "DI", "AS", "AB", "TA", "IM"};
  for (int s = 1; s <= 60; ++s)
    FDm.Exec("INSERT INTO SISTEMAS (ID_SISTEMA, NOME_SISTEMA_PT, ID_SIGLA, OTTO_DIESEL, LIBERADO, STATUS) VALUES "
             "(?, ?, ?, '', ?, ?)",
             false, {s, nome(2), siglas[rng.bounded(siglas.size())], lib(), rng.bounded(8)});
  // Associations point only at models 1 to 280, so models 281 to 300 have none. Start years run 10
  // to 19; the end year is "--" two times in three, otherwise 20 to 24.
  for (int a = 1; a <= 900; ++a)
    FDm.Exec("INSERT INTO ASSOCIACAO_MODELO_SISTEMA (ID_ASSOCIACAO_MODELO_SISTEMA, ID_MODELO, ID_SISTEMA, ID_ADAP, "
             "ANO_DE, ANO_ATE) VALUES (?, ?, ?, 12, ?, ?)",
             false, {a, 1 + rng.bounded(280), 1 + rng.bounded(60), QString::number(10 + rng.bounded(10)),
                     rng.bounded(3) ? QString("--") : QString::number(20 + rng.bounded(5))});
  FDm.Commit();

  int comLinhas = 0;
  for (const TFiltroSelecao& f : {TFiltroSelecao{"icon_auto"}, TFiltroSelecao{"icon_diesel"}, TFiltroSelecao{},
                                  TFiltroSelecao{"", true, false}, TFiltroSelecao{"icon_auto", true, true}}) {
    for (const char* t : {"gol", "gol 1.0", "turbo+flex", "1.0 2.0", "x", "bosch abs", "marca gol", "sport x"}) {
      const QString p = TConsultasSelecao::NormalizaBusca(QString::fromUtf8(t));
      const auto gm = FSel->BuscaGrupoModelo(f, p);
      EXPECT_EQ(gm, FSel->BuscaGrupoModeloLiteral(f, p)) << t;
      // Whatever the flags, rows of the reserved manufacturers never come back.
      for (const auto& b : gm) EXPECT_FALSE(b.montadoraID == 45 || b.montadoraID == 47 || b.montadoraID == 48);
      const QString ps = TConsultasSelecao::PadraoBuscaSistema(TPaginaBusca::Sistema, p, "", "", "");
      const auto ss = FSel->BuscaSistemas(f, ps);
      EXPECT_EQ(ss, FSel->BuscaSistemasLiteral(f, ps)) << t;
      for (const auto& b : ss) EXPECT_FALSE(b.montadoraID == 45 || b.montadoraID == 47 || b.montadoraID == 48);
      // Counts the answers that had at least one row.
      comLinhas += !gm.empty() + !ss.empty();
    }
  }
  EXPECT_GT(comLinhas, 30);  // the comparison saw rows, not only empty answers
}

// LimpaAposModelo keeps everything down to the model and clears category, system, adapter and
// fault group. LimpaVeiculo then clears manufacturer and group but keeps the class.
TEST(SelecaoAtual, ChoosingAgainClearsWhatFollows) {
  TSelecaoAtual s;
  s.Classe = "icon_auto";
  s.MontadoraID = 1;
  s.GrupoID = 101;
  s.ModeloID = 1001;
  s.SiglaID = "IJ";
  s.SistemaID = 101;
  s.AdaptadorID = 12;
  s.GrupoFalhas = 101;
  s.LimpaAposModelo();
  EXPECT_EQ(s.ModeloID, 1001);
  EXPECT_TRUE(s.SiglaID.isEmpty());
  EXPECT_EQ(s.SistemaID, 0);
  EXPECT_EQ(s.AdaptadorID, 0);
  EXPECT_EQ(s.GrupoFalhas, 0);
  s.LimpaVeiculo();
  EXPECT_EQ(s.MontadoraID, 0);
  EXPECT_EQ(s.GrupoID, 0);
  EXPECT_EQ(s.Classe, "icon_auto");
}

}  // namespace
}  // namespace tovra::test

namespace tovra::test {
namespace {

TEST(TagsSelecao, SystemRowsOfBothFormsFillTheSelection) {
  TItemBusca b;
  b.montadoraID = 1;
  b.montadora = "VOLKSWAGEN";
  b.grupoID = 101;
  b.grupo = "GOL";
  b.modeloID = 1001;
  b.modelo = "GOL G5 1.0 TOTAL FLEX";
  b.siglaID = "IJ";
  b.siglaTitulo = QString::fromUtf8("INJEÇÃO ELETRÔNICA");
  b.sistemaID = 101;
  b.sistema = QString::fromUtf8("INJEÇÃO ELETRÔNICA BOSCH ME7.5.10");
  b.anoDe = "08";
  b.anoAte = "12";
  // TextoSistema drops the category title from the front of the system name and appends the years
  // as "(from > to)": 08 and 12 give "(08 > 12)".
  const QString texto = TextoSistema(b.siglaTitulo, b.sistema, b.anoDe, b.anoAte);
  EXPECT_EQ(texto, "BOSCH ME7.5.10 (08 > 12)");
  // The search tag holds one "id|name;" field per level (manufacturer, group, model, category),
  // and the system as id|name|text|from|to.
  const QString tag = TagSistemaBusca(b, texto);
  EXPECT_EQ(tag, QString::fromUtf8("1|VOLKSWAGEN;101|GOL;1001|GOL G5 1.0 TOTAL FLEX;IJ|INJEÇÃO ELETRÔNICA;"
                                   "101|INJEÇÃO ELETRÔNICA BOSCH ME7.5.10|BOSCH ME7.5.10 (08 > 12)|08|12;"));
  TSelecaoAtual s;
  // The tag's own system id 101 takes the place of the 999 passed.
  LeTagSistema(tag, 999, s);
  EXPECT_EQ(s.MontadoraID, 1);
  EXPECT_EQ(s.MontadoraNome, "VOLKSWAGEN");
  EXPECT_EQ(s.GrupoID, 101);
  EXPECT_EQ(s.ModeloID, 1001);
  EXPECT_EQ(s.ModeloNome, "GOL G5 1.0 TOTAL FLEX");
  EXPECT_EQ(s.SiglaID, "IJ");
  EXPECT_EQ(s.SistemaID, 101);
  EXPECT_EQ(s.SistemaTexto, "BOSCH ME7.5.10 (08 > 12)");
  EXPECT_EQ(s.AnoDe, "08");
  EXPECT_EQ(s.AnoAte, "12");

  TSelecaoAtual c;
  c.ModeloID = 1001;
  // A category tag carries only name, text and years, so the passed id 301 becomes the system and
  // the vehicle fields stay as they were.
  LeTagSistema(TagSistemaCategoria("ABS BOSCH 8.1", "ABS BOSCH 8.1 (08 > 12)", "08", "12"), 301, c);
  EXPECT_EQ(c.SistemaID, 301);
  EXPECT_EQ(c.SistemaNome, "ABS BOSCH 8.1");
  EXPECT_EQ(c.SistemaTexto, "ABS BOSCH 8.1 (08 > 12)");
  EXPECT_EQ(c.AnoAte, "12");
  EXPECT_EQ(c.ModeloID, 1001);  // untouched

  TSelecaoAtual n;
  // A text without separators is kept whole as the text and the passed id is used. Its first 20
  // characters become the name.
  LeTagSistema("UM TEXTO SEM SEPARADOR ALGUM", 5, n);
  EXPECT_EQ(n.SistemaTexto, "UM TEXTO SEM SEPARADOR ALGUM");
  EXPECT_EQ(n.SistemaNome, "UM TEXTO SEM SEPARAD");
  EXPECT_EQ(n.SistemaID, 5);
}

// A row's group-and-model line names the group once: catalogues write most model
// names with their group in front.
TEST(TagsSelecao, GroupAndModelLineNamesTheGroupOnce) {
  const struct {
    const char *grupo, *modelo, *linha;
  } casos[] = {
      {"PALIO", "PALIO FIRE 1.0 FLEX", "PALIO FIRE 1.0 FLEX"},
      {"GOL", "G5 1.0 TOTAL FLEX", "GOL G5 1.0 TOTAL FLEX"},
      {"SÉRIE R", "R 450 A6X4", "SÉRIE R R 450 A6X4"},
      // Only a whole word: KA is not the start of KADETT.
      {"KA", "KADETT 2.0", "KA KADETT 2.0"},
      {"ACTROS", "ACTROS", "ACTROS"},
      {"", "DAILY 35S14", "DAILY 35S14"},
      {"gol", "GOL G6 1.6 MSI", "GOL G6 1.6 MSI"},
  };
  // The group is left out when the model name already begins with it as a whole word, compared
  // without case. An empty group gives the model alone.
  for (const auto& c : casos)
    EXPECT_EQ(GrupoEModelo(QString::fromUtf8(c.grupo), QString::fromUtf8(c.modelo)), QString::fromUtf8(c.linha))
        << c.grupo << " / " << c.modelo;
}

TEST(TagsSelecao, SearchResultRowAndPathLine) {
  TItemBusca b;
  b.montadoraID = 8;
  b.montadora = "MERCEDES BENZ";
  b.grupoID = 801;
  b.grupo = "ACTROS";
  b.modeloID = 8001;
  b.modelo = "ACTROS 2651 S";
  TSelecaoAtual s;
  // TagGrupoModelo's tag reads back through LeTagGrupoModelo, while a tag with a single field
  // answers false.
  ASSERT_TRUE(LeTagGrupoModelo(TagGrupoModelo(b), s));
  EXPECT_EQ(s.MontadoraID, 8);
  EXPECT_EQ(s.GrupoNome, "ACTROS");
  EXPECT_EQ(s.ModeloID, 8001);
  EXPECT_FALSE(LeTagGrupoModelo("8|X;", s));
  s.SiglaNome = QString::fromUtf8("TRANSMISSÃO AUTOMÁTICA");
  s.SistemaTexto = "ZF TRAXON (12 >)";
  // LinhaCaminho(s, n) joins the first n levels with " > ". The manufacturer is cut to its first
  // word, and level 4 shows the category as "TA" rather than its full title.
  EXPECT_EQ(LinhaCaminho(s, 1), "MERCEDES");
  EXPECT_EQ(LinhaCaminho(s, 3), "MERCEDES > ACTROS > ACTROS 2651 S");
  EXPECT_EQ(LinhaCaminho(s, 5), "MERCEDES > ACTROS > ACTROS 2651 S > TA > ZF TRAXON (12 >)");
}

}  // namespace
}  // namespace tovra::test
