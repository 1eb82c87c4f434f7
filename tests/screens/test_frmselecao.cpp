// The selection screen over the demo catalogue: the pages from the vehicle class
// to the chosen system, the search on the pages, the reload rule, the system page
// with its connector, adapters and lists, and Escape.
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/inicio/frminicial.h"
#include "screens/selecao/frmselecao.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class SelecaoTela : public test::TelasFixture {
 protected:
  using P = TfrmSelecao::TPagina;
  void SetUp() override {
    TelasFixture::SetUp();
    ASSERT_TRUE(test::InstalaSelecaoDemo());
    tela = test::AbreSelecao(Navegador(), Janela());
    Processa();
  }
  void TearDown() override {
    delete tela;
    TelasFixture::TearDown();
  }
  QStringList Titulos(P p) {
    QStringList r;
    for (int i = 0; i < tela->Modelo(p).Quantidade(); ++i) r << tela->Modelo(p).Linha(i).titulo;
    return r;
  }
  int Linha(P p, const QString& titulo) {
    for (int i = 0; i < tela->Modelo(p).Quantidade(); ++i)
      if (tela->Modelo(p).Linha(i).titulo == titulo) return i;
    ADD_FAILURE() << "no row " << titulo.toStdString();
    return -1;
  }
  void Escolhe(P p, const QString& titulo) { tela->ClicaLinha(p, Linha(p, titulo)); }
  int LinhaSistema(qint64 id) {
    for (int i = 0; i < tela->Modelo(P::Sistema).Quantidade(); ++i)
      if (tela->Modelo(P::Sistema).Linha(i).tag == id) return i;
    ADD_FAILURE() << "no system " << id;
    return -1;
  }
  void Busca(const QString& texto) {
    tela->edtBusca->clear();
    bool ascii = true;
    for (QChar ch : texto) ascii = ascii && ch.unicode() < 128;
    if (ascii)
      Digita(tela->edtBusca, texto);
    else
      tela->edtBusca->setText(texto);  // the key simulation types ASCII only
    Clica(tela->btnBusca);
    Processa();
  }
  // From the start page to a model's categories.
  void AteCategorias(const char* classe, const QString& montadora, const QString& grupo, const QString& modelo) {
    tela->ClicaModalidade(classe);
    Escolhe(P::Montadora, montadora);
    Escolhe(P::Grupo, grupo);
    Escolhe(P::Modelo, modelo);
  }
  QString Mensagem() const { return TDialogos::MensagemAtual().FTexto; }

  TfrmSelecao* tela = nullptr;
};

TEST_F(SelecaoTela, LightVehiclesDownToAChosenSystem) {
  tela->ltvModalidadesItemClick(tela->ltvModalidades->item(0));
  EXPECT_EQ(tela->PaginaAtual(), "tbiMontadora");
  EXPECT_EQ(Titulos(P::Montadora), QStringList({"CHEVROLET", "FIAT", "FORD", "HONDA", "RENAULT", U("SAE GENÉRICO"),
                                                "TOYOTA", "VOLKSWAGEN"}));
  EXPECT_EQ(tela->QtdTotal(P::Montadora), 8);
  EXPECT_EQ(tela->Inicio().Selecao().Classe, "icon_auto");
  Escolhe(P::Montadora, "VOLKSWAGEN");
  EXPECT_EQ(tela->PaginaAtual(), "tbiGrupo");
  EXPECT_EQ(Titulos(P::Grupo), QStringList({"AMAROK", "GOL", "POLO"}));
  EXPECT_EQ(tela->lblCaminho->text(), "VW");
  Escolhe(P::Grupo, "GOL");
  Escolhe(P::Modelo, "GOL G5 1.0 TOTAL FLEX");
  EXPECT_EQ(tela->PaginaAtual(), "tbiCategoria");
  const QStringList categorias = Titulos(P::Categoria);
  // Several systems of this model take the plain OBD cable: the automatic search is offered first.
  ASSERT_FALSE(categorias.isEmpty());
  EXPECT_TRUE(tela->Modelo(P::Categoria).Linha(0).negrito);
  EXPECT_EQ(tela->Modelo(P::Categoria).Linha(0).tagString, "BuscaAutomatica");
  EXPECT_TRUE(categorias.contains(U("INJEÇÃO ELETRÔNICA")));
  Escolhe(P::Categoria, U("INJEÇÃO ELETRÔNICA"));
  EXPECT_EQ(tela->PaginaAtual(), "tbiSistema");
  EXPECT_EQ(tela->lblCaminho->text(), "VW > GOL > GOL G5 1.0 TOTAL FLEX > INJ");
  const int i = LinhaSistema(101);
  const TLinhaSelecao linha = tela->Modelo(P::Sistema).Linha(i);
  EXPECT_EQ(linha.titulo, "VOLKSWAGEN");
  EXPECT_EQ(linha.linhas, QStringList({"GOL G5 1.0 TOTAL FLEX", U("INJEÇÃO ELETRÔNICA"), "BOSCH ME7.5.10 (08 > 12)"}));
  EXPECT_EQ(linha.figura, "icon_diag");
  tela->ClicaLinha(P::Sistema, i);
  EXPECT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  const TSelecaoAtual& s = tela->Inicio().Selecao();
  EXPECT_EQ(s.MontadoraID, 1);
  EXPECT_EQ(s.GrupoID, 101);
  EXPECT_EQ(s.ModeloID, 1001);
  EXPECT_EQ(s.SiglaID, "IJ");
  EXPECT_EQ(s.SistemaID, 101);
  EXPECT_EQ(s.SistemaTexto, "BOSCH ME7.5.10 (08 > 12)");
  EXPECT_EQ(s.AnoDe, "08");
  EXPECT_EQ(s.GrupoFalhas, 101);
  EXPECT_EQ(s.ModeloCF, 31);
  // One adapter: its tab is "Adaptador", the second is hidden; the location tab is shown.
  EXPECT_TRUE(tela->tbcSistema->isTabVisible(0));
  EXPECT_EQ(tela->tbcSistema->currentWidget(), tela->tbiLocalizacao);
  EXPECT_EQ(tela->tbcSistema->tabText(1), "Adaptador");
  EXPECT_FALSE(tela->tbcSistema->isTabVisible(2));
  EXPECT_EQ(tela->lblAdaptador1->text(), "OBD");
  EXPECT_TRUE(tela->btnFalhas->isEnabled());
}

TEST_F(SelecaoTela, AnAdapterGroupShowsTwoAdapterTabs) {
  AteCategorias("icon_diesel", "SCANIA (PESADOS)", U("SÉRIE R"), "R 450 A6X4");
  ASSERT_EQ(tela->PaginaAtual(), "tbiCategoria");
  Escolhe(P::Categoria, U("INJEÇÃO DIESEL"));
  tela->ClicaLinha(P::Sistema, LinhaSistema(203));
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  EXPECT_EQ(tela->tbcSistema->tabText(1), "Adaptador 1");
  EXPECT_EQ(tela->tbcSistema->tabText(2), "Adaptador 2");
  EXPECT_TRUE(tela->tbcSistema->isTabVisible(2));
  EXPECT_EQ(tela->lblAdaptador1->text(), "SCANIA 16 PINOS");
  EXPECT_EQ(tela->lblAdaptador2->text(), "CABO Y AUXILIAR");
  ASSERT_EQ(tela->AdaptadoresSistema().size(), 2u);
  EXPECT_EQ(tela->AdaptadoresSistema()[1].id, 8);
  // An empty connector code still shows the tab (only a missing one hides it).
  EXPECT_TRUE(tela->tbcSistema->isTabVisible(0));
  // "--": the location depends on the body.
  AteCategorias("icon_diesel", "SCANIA (PESADOS)", U("SÉRIE R"), "R 440 HIGHLINE");
  Escolhe(P::Categoria, U("TRANSMISSÃO AUTOMÁTICA"));
  tela->ClicaLinha(P::Sistema, LinhaSistema(525));
  EXPECT_EQ(tela->lblLocalizacao->text(), U("A localização do conector depende da carroceria."));
}

TEST_F(SelecaoTela, GoingBackReloadsOnlyAFilteredList) {
  tela->ClicaModalidade("icon_auto");
  Busca("ol");
  EXPECT_EQ(Titulos(P::Montadora), QStringList({"CHEVROLET", "VOLKSWAGEN"}));
  EXPECT_EQ(tela->QtdTotal(P::Montadora), 8);
  Escolhe(P::Montadora, "VOLKSWAGEN");
  EXPECT_EQ(tela->edtBusca->text(), "");
  // A manufacturer added now shows up only when the list is loaded again.
  TDmTovra::Instancia()->Exec(
      "INSERT INTO MONTADORAS (ID_MONTADORA, NOME_MONTADORA_PT, ICONE, LIBERADO) VALUES (20, 'AAA NOVA', 0, 1)");
  TDmTovra::Instancia()->Exec("UPDATE GRUPO_MODELOS SET ID_MONTADORA = 20 WHERE ID_GRUPO_MODELO = 103");
  Clica(tela->imgVoltar);
  EXPECT_EQ(tela->PaginaAtual(), "tbiMontadora");
  EXPECT_EQ(tela->Modelo(P::Montadora).Quantidade(), 9);  // filtered before: loaded again in full
  Escolhe(P::Montadora, "FIAT");
  TDmTovra::Instancia()->Exec("DELETE FROM MONTADORAS WHERE ID_MONTADORA = 20");
  Clica(tela->imgVoltar);
  EXPECT_EQ(tela->Modelo(P::Montadora).Quantidade(), 9);  // full before: kept as it was
}

TEST_F(SelecaoTela, ASearchThatFindsOneManufacturerChoosesIt) {
  tela->ClicaModalidade("icon_auto");
  Busca("volks");
  EXPECT_EQ(tela->PaginaAtual(), "tbiGrupo");
  EXPECT_EQ(tela->Inicio().Selecao().MontadoraID, 1);
}

TEST_F(SelecaoTela, ModelSearchFindsGroupAndModelRows) {
  AteCategorias("icon_auto", "VOLKSWAGEN", "GOL", "GOL G5 1.0 TOTAL FLEX");
  Clica(tela->imgVoltar);
  ASSERT_EQ(tela->PaginaAtual(), "tbiModelo");
  Busca("gol 1.0");
  ASSERT_EQ(tela->PaginaAtual(), "tbiGrupoComModelo");
  EXPECT_EQ(Titulos(P::GrupoComModelo), QStringList({"GOL G5 1.0 TOTAL FLEX", "GOL G7 1.0 TEC"}));
  tela->ClicaLinha(P::GrupoComModelo, 1);
  EXPECT_EQ(tela->PaginaAtual(), "tbiCategoria");
  EXPECT_EQ(tela->Inicio().Selecao().ModeloID, 1003);
  EXPECT_EQ(tela->Inicio().Selecao().MontadoraNome, "VOLKSWAGEN");
  Clica(tela->imgVoltar);
  EXPECT_EQ(tela->PaginaAtual(), "tbiGrupoComModelo");
}

TEST_F(SelecaoTela, ASearchNoModelHoldsFindsSystemsWithTheirWholePath) {
  AteCategorias("icon_auto", "VOLKSWAGEN", "GOL", "GOL G5 1.0 TOTAL FLEX");
  Clica(tela->imgVoltar);
  ASSERT_EQ(tela->PaginaAtual(), "tbiModelo");
  // No model is called so; the systems of VW GOL are searched with the text after the names.
  Busca(U("gol injeção"));
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistema");
  ASSERT_GT(tela->Modelo(P::Sistema).Quantidade(), 0);
  for (int i = 0; i < tela->Modelo(P::Sistema).Quantidade(); ++i) {
    const auto& l = tela->Modelo(P::Sistema).Linha(i);
    EXPECT_EQ(l.titulo, "VOLKSWAGEN");
    // Group and model, the group once.
    EXPECT_TRUE(l.linhas.value(0).startsWith("GOL G") && !l.linhas.value(0).contains("GOL GOL"))
        << l.linhas.value(0).toStdString();
    EXPECT_EQ(l.linhas.value(1), U("INJEÇÃO ELETRÔNICA"));
  }
  tela->Inicio().Selecao() = TSelecaoAtual{};  // the row alone fills the path
  tela->ClicaLinha(P::Sistema, 0);
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  const TSelecaoAtual& s = tela->Inicio().Selecao();
  EXPECT_EQ(s.MontadoraID, 1);
  EXPECT_EQ(s.GrupoID, 101);
  EXPECT_GT(s.ModeloID, 0);
  EXPECT_EQ(s.SiglaID, "IJ");
  EXPECT_EQ(s.SiglaNome, U("INJEÇÃO ELETRÔNICA"));
  EXPECT_GT(s.SistemaID, 0);
  EXPECT_FALSE(s.AnoDe.isEmpty());
}

// A catalogue whose model names leave the engine out and whose system names carry
// it: "gol 1.0" then names no model, and no group-and-model pair either.
TEST_F(SelecaoTela, GolOneLitreOnTheModelPageSearchesTheSystemsAfterTheManufacturerAndGroup) {
  TDmTovra& dm = *TDmTovra::Instancia();
  dm.Exec("UPDATE MODELOS SET NOME_MODELO_PT = REPLACE(NOME_MODELO_PT, ' 1.0', '')");
  dm.Exec(U("UPDATE SISTEMAS SET NOME_SISTEMA_PT = 'INJEÇÃO ELETRÔNICA BOSCH ME7.5.10 1.0 8V' WHERE ID_SISTEMA = 101"));
  // Another maker's system that holds GOL and 1.0 too, in its own path.
  dm.Exec("UPDATE SISTEMAS SET NOME_SISTEMA_PT = 'INJ. MAGNETI MARELLI IAW 4SF GOL 1.0' WHERE ID_SISTEMA = 102");
  AteCategorias("icon_auto", "VOLKSWAGEN", "GOL", "GOL G5 TOTAL FLEX");
  Clica(tela->imgVoltar);
  ASSERT_EQ(tela->PaginaAtual(), "tbiModelo");
  Busca("gol 1.0");
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistema");
  // VOLKSWAGEN, then GOL, then GOL%1.0: system 101 of the three GOL models, and not the FIAT one.
  QStringList caminhos;
  for (int i = 0; i < tela->Modelo(P::Sistema).Quantidade(); ++i) {
    const auto& l = tela->Modelo(P::Sistema).Linha(i);
    caminhos << l.titulo + " | " + l.linhas.value(0) + " | " + QString::number(l.tag);
  }
  EXPECT_EQ(caminhos, QStringList({"VOLKSWAGEN | GOL G5 TOTAL FLEX | 101", "VOLKSWAGEN | GOL G6 1.6 MSI | 101",
                                   "VOLKSWAGEN | GOL G7 TEC | 101"}));
  // From the manufacturer page the same text has no names before it: the FIAT system is found too.
  tela->ClicaModalidade("icon_auto");
  Busca("gol 1.0");
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistema");
  QStringList montadoras;
  for (int i = 0; i < tela->Modelo(P::Sistema).Quantidade(); ++i) montadoras << tela->Modelo(P::Sistema).Linha(i).titulo;
  EXPECT_TRUE(montadoras.contains("FIAT"));
  EXPECT_EQ(montadoras.count("VOLKSWAGEN"), 3);
}

// Each option button is a quarter of the screen's width over the display scale, in
// the scaled units the screen is laid out in: a quarter of the screen in pixels
// whatever the scale; within the page's margins the four share the bar equally.
TEST_F(SelecaoTela, TheFourOptionButtonsShareTheWidthAtEveryDisplayScale) {
  const QList<QPushButton*> botoes = {tela->btnFalhas, tela->btnAtuadores, tela->btnAjustes, tela->btnParametros};
  for (float escala : {0.8f, 1.0f, 1.4f, 1.65f}) {
    DefineEscalaTela(escala);
    tela->ShowModalidades();
    AteCategorias("icon_auto", "VOLKSWAGEN", "GOL", "GOL G5 1.0 TOTAL FLEX");
    Escolhe(P::Categoria, U("INJEÇÃO ELETRÔNICA"));
    tela->ClicaLinha(P::Sistema, LinhaSistema(101));
    Processa();
    EXPECT_EQ(tela->LarguraOpcao(), 320) << escala;  // 1280 / 4
    const int barra = tela->layOpcoes->width();
    for (QPushButton* b : botoes) {
      EXPECT_EQ(b->width(), botoes[0]->width()) << escala;
      EXPECT_GT(b->width() * 4, barra - 40) << escala;  // nothing left over but the spacing
    }
  }
  DefineEscalaTela(1.0f);
}

TEST_F(SelecaoTela, HostileSearchTextsFindNothing) {
  tela->ClicaModalidade("icon_auto");
  for (const QString& t : {QString("'"), QString("%"), QString("_"), QString("'; DROP TABLE MONTADORAS; --")}) {
    Busca(t);
    EXPECT_EQ(tela->PaginaAtual(), "tbiMontadora") << t.toStdString();
    ASSERT_TRUE(TDialogos::MensagemVisivel()) << t.toStdString();
    EXPECT_EQ(Mensagem(), TDialogos::TextoMensagem("NenhumRegistroEncontrado"));
    TDialogos::PressionaOk();
  }
  EXPECT_EQ(TDmTovra::Instancia()->Search("SELECT COUNT(*) FROM MONTADORAS")->Field(0).AsInteger(), 13);
}

TEST_F(SelecaoTela, SystemPageListsAndTheFaultCodeSearch) {
  AteCategorias("icon_auto", "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX");
  Escolhe(P::Categoria, U("INJEÇÃO ELETRÔNICA"));
  tela->ClicaLinha(P::Sistema, LinhaSistema(102));
  ASSERT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  Clica(tela->btnFalhas);
  EXPECT_EQ(tela->PaginaAtual(), "tbiInfoSistema");
  // Group 102 has rows in the twin table: those are listed.
  EXPECT_EQ(tela->Modelo(P::Info).Quantidade(), 3);
  EXPECT_EQ(tela->lblContagem->text(), "TotalFalhas 3");
  EXPECT_EQ(tela->Modelo(P::Info).Linha(0).titulo, U("SENSOR MAP - CIRCUITO (VERSÃO ANTERIOR)"));
  EXPECT_TRUE(tela->edtBusca->isVisible());
  Busca("120");
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(Mensagem(), U("P0120 - Sensor de posição da borboleta - circuito (versão anterior)"));
  TDialogos::PressionaOk();
  Busca("FFFF");
  EXPECT_EQ(Mensagem(), TDialogos::TextoMensagem("NenhumaFalhaEncontrada"));
  TDialogos::PressionaOk();
  Clica(tela->imgVoltar);
  EXPECT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  Clica(tela->btnParametros);
  EXPECT_GT(tela->Modelo(P::Info).Quantidade(), 0);
  EXPECT_FALSE(tela->edtBusca->isVisible());
}

TEST_F(SelecaoTela, EscapeGoesOnePageBack) {
  AteCategorias("icon_auto", "VOLKSWAGEN", "GOL", "GOL G5 1.0 TOTAL FLEX");
  Tecla(tela, Qt::Key_Escape);
  EXPECT_EQ(tela->PaginaAtual(), "tbiModelo");
  Tecla(tela, Qt::Key_Escape);
  EXPECT_EQ(tela->PaginaAtual(), "tbiGrupo");
  Tecla(tela, Qt::Key_Escape);
  EXPECT_EQ(tela->PaginaAtual(), "tbiMontadora");
  Tecla(tela, Qt::Key_Escape);
  EXPECT_EQ(tela->PaginaAtual(), "tbiModalidades");
  Tecla(tela, Qt::Key_Escape);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(Mensagem(), TDialogos::TextoMensagem("ConfirmaFecharSW"));
}

}  // namespace
