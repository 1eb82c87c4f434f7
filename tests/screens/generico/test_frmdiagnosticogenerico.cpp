// The generic diagnosis' screen on the demo ELM327 vehicle (data/elm327/
// veiculo_demo.json): the monitor tests' verdict column, the parameter choice that
// survives a search, the values button only with a choice.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "common/idioma.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/generico/framegenericoparametros.h"
#include "screens/generico/frmdiagnosticogenerico.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/telas_teste.h"

namespace tovra {
namespace {

class TelaGenerico : public test::TelasFixture {
 protected:
  // The demo scenario feeds an ELM327 simulator reached through a loopback transport; a failed
  // ASSERT returns before the screen is built, leaving tela null.
  void SetUp() override {
    TelasFixture::SetUp();
    QString erro;
    auto c = sim::LeCenarioElmArquivo(test::SourceDir() + "/data/elm327/veiculo_demo.json", erro);
    ASSERT_TRUE(c) << erro.toStdString();
    FSim = std::make_unique<sim::TClassSimElm327>(*c);
    auto sessao = std::make_unique<TSessaoObd>();
    ASSERT_TRUE(sessao->AbreTransporte(std::make_unique<sim::TClassLoopbackElm>(*FSim), "/dev/pts/3", erro))
        << erro.toStdString();
    tela = new TfrmDiagnosticoGenerico(Navegador(), std::move(sessao), Janela());
    tela->resize(1280, 800);
    tela->show();
  }
  void TearDown() override {
    // The language is reset first so one set by a test cannot carry into the next; the screen,
    // handed the session built on the simulator, is deleted before the simulator is released.
    TIdioma::Limpa();
    delete tela;
    FSim.reset();
    TelasFixture::TearDown();
  }
  template <typename T>
  T* Filho(const char* nome) {
    // The search is by object name among all descendants; it yields nullptr when the name is
    // absent, hence the ASSERTs before use.
    return tela->findChild<T*>(nome);
  }
  TfrmDiagnosticoGenerico* tela = nullptr;

 private:
  std::unique_ptr<sim::TClassSimElm327> FSim;
};

TEST_F(TelaGenerico, MonitorTestsShowLimitsAndTheFailingVerdict) {
  Clica(Filho<QPushButton>("btnVisaoTestes"));
  auto* t = Filho<QTreeWidget>("lstTestes");
  ASSERT_NE(t, nullptr);
  // Five monitor rows, each read as its cells joined with '|' in Portuguese decimal notation.
  ASSERT_EQ(t->topLevelItemCount(), 5);
  auto linha = [&](int i) {
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c) r << t->topLevelItem(i)->text(c);
    return r.join('|');
  };
  EXPECT_EQ(linha(0), QString::fromUtf8("Sonda lambda B1S1|Tensão limite rico para pobre|0,450|0,400|0,500|V|Aprovado"));
  // The value 0,781 lies above the maximum 0,625, so the verdict is Reprovado; this test has no
  // unit, so that column is empty.
  EXPECT_EQ(linha(2), QString::fromUtf8("Catalisador banco 1|Teste 0x80|0,781|0,000|0,625||Reprovado"));
  EXPECT_EQ(tela->lblTitulo->text(), "TESTES DE MONITORES");
}

TEST_F(TelaGenerico, AChoiceSurvivesTheSearchAndEnablesTheValues) {
  Clica(Filho<QPushButton>("btnVisaoParametros"));
  auto* lista = Filho<QListWidget>("lstPids");
  auto* busca = Filho<QLineEdit>("edtBuscaPid");
  auto* ver = Filho<QPushButton>("btnVerValores");
  ASSERT_TRUE(lista && busca && ver);
  // Thirteen parameters and no choice, so the values button starts disabled.
  EXPECT_EQ(lista->count(), 13);
  EXPECT_FALSE(ver->isEnabled());
  // "rotacao" without accents still finds "Rotação", so the search ignores accents.
  Digita(busca, "rotacao");
  ASSERT_EQ(lista->count(), 1);
  EXPECT_EQ(lista->item(0)->text(), QString::fromUtf8("Rotação do motor (rpm)"));
  lista->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(ver->isEnabled());
  // Clearing the search brings back all 13 rows with the choice made while filtered still ticked,
  // and Escolhidos gives only that parameter's code.
  busca->clear();
  ASSERT_EQ(lista->count(), 13);
  int marcados = 0;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->checkState() == Qt::Checked) {
      ++marcados;
      EXPECT_EQ(lista->item(i)->text(), QString::fromUtf8("Rotação do motor (rpm)"));
    }
  EXPECT_EQ(marcados, 1);
  EXPECT_EQ(tela->FframeParametros->Escolhidos(), QList<quint8>{0x0C});
  Digita(busca, "rotacao");
  // Unticking the only choice disables the button again.
  lista->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(ver->isEnabled());
}

TEST_F(TelaGenerico, EachViewIsReadOnceUntilItsOwnButton) {
  Clica(Filho<QPushButton>("btnVisaoFalhas"));
  auto* falhas = Filho<QTreeWidget>("lstFalhas");
  ASSERT_NE(falhas, nullptr);
  const int linhas = falhas->topLevelItemCount();
  // A second visit to the faults view must show the same eight rows, neither read again nor
  // appended.
  EXPECT_EQ(linhas, 8);  // two unit rows, four codes of the engine unit, two of the transmission's
  Clica(Filho<QPushButton>("btnVisaoVeiculo"));
  Clica(Filho<QPushButton>("btnVisaoFalhas"));
  EXPECT_EQ(falhas->topLevelItemCount(), linhas);
  // The view buttons behave as one exclusive group: the clicked one is checked and the others are
  // not.
  EXPECT_TRUE(Filho<QPushButton>("btnVisaoFalhas")->isChecked());
  EXPECT_FALSE(Filho<QPushButton>("btnVisaoVeiculo")->isChecked());
}

// The language chosen while the screen is on view: the views already read are drawn
// again in it (names, verdicts, numbers), the captions and headers follow, and a
// search finds the parameters by their names in that language.
TEST_F(TelaGenerico, TheViewsOnScreenFollowTheLanguageJustChosen) {
  // All three views are read before any language change, with the parameters view last, so it is
  // the one on view and gives the title checked below.
  Clica(Filho<QPushButton>("btnVisaoTestes"));
  Clica(Filho<QPushButton>("btnVisaoVeiculo"));
  Clica(Filho<QPushButton>("btnVisaoParametros"));
  auto* t = Filho<QTreeWidget>("lstTestes");
  auto* veiculo = Filho<QListWidget>("lstVeiculo");
  auto* pids = Filho<QListWidget>("lstPids");
  ASSERT_TRUE(t && veiculo && pids);
  auto linha = [&](int i) {
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c) r << t->topLevelItem(i)->text(c);
    return r.join('|');
  };
  auto cabecalho = [&] {
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c) r << t->headerItem()->text(c);
    return r.join('|');
  };
  auto itens = [](QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
  };
  struct Caso {
    const char* idioma;
    // What each language must produce: the title, the faults caption, the test header and rows,
    // two vehicle lines, and a search text with the one parameter it must find.
    const char *titulo, *botaoFalhas, *cabecalho, *linha0, *linha2, *origem, *bateria, *busca, *achado;
  };
  const Caso casos[] = {
      {"EN", "PARAMETERS", "Faults", "Monitor|Test|Value|Minimum|Maximum|Unit|Result",
       "Oxygen sensor B1S1|Rich to lean threshold voltage|0.450|0.400|0.500|V|Passed",
       "Catalyst bank 1|Test 0x80|0.781|0.000|0.625||Failed", "Origin and year: South America (Brazil), model year 2014",
       "Battery: 12.6 V", "engine speed", "Engine speed (rpm)"},
      {"ES", "PARÁMETROS", "Fallas", "Monitor|Prueba|Valor|Mínimo|Máximo|Unidad|Resultado",
       "Sonda lambda B1S1|Tensión umbral de rico a pobre|0,450|0,400|0,500|V|Aprobado",
       "Catalizador banco 1|Prueba 0x80|0,781|0,000|0,625||Reprobado",
       "Origen y año: América del Sur (Brasil), año modelo 2014", "Batería: 12,6 V", "regimen", "Régimen del motor (rpm)"},
      {"PT", "PARÂMETROS", "Falhas", "Monitor|Teste|Valor|Mínimo|Máximo|Unidade|Resultado",
       "Sonda lambda B1S1|Tensão limite rico para pobre|0,450|0,400|0,500|V|Aprovado",
       "Catalisador banco 1|Teste 0x80|0,781|0,000|0,625||Reprovado",
       "Origem e ano: América do Sul (Brasil), ano-modelo 2014", "Bateria: 12,6 V", "rotacao", "Rotação do motor (rpm)"},
  };
  for (const Caso& c : casos) {
    // No view is clicked again after the change, so these checks show the views already read being
    // drawn anew; English uses a decimal point, the others a comma.
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    EXPECT_EQ(tela->lblTitulo->text().toStdString(), c.titulo);
    EXPECT_EQ(Filho<QPushButton>("btnVisaoFalhas")->text().toStdString(), c.botaoFalhas);
    ASSERT_EQ(t->topLevelItemCount(), 5) << c.idioma;
    EXPECT_EQ(cabecalho().toStdString(), c.cabecalho);
    EXPECT_EQ(linha(0).toStdString(), c.linha0);
    EXPECT_EQ(linha(2).toStdString(), c.linha2);
    EXPECT_TRUE(itens(veiculo).contains(QString::fromUtf8(c.origem))) << itens(veiculo).join('\n').toStdString();
    EXPECT_TRUE(itens(veiculo).contains(QString::fromUtf8(c.bateria))) << itens(veiculo).join('\n').toStdString();
    Digita(Filho<QLineEdit>("edtBuscaPid"), c.busca);
    EXPECT_EQ(itens(pids), QStringList{QString::fromUtf8(c.achado)}) << c.idioma;
    // Clearing the search restores the full list before the next language's checks.
    Filho<QLineEdit>("edtBuscaPid")->clear();
  }
}

}  // namespace
}  // namespace tovra
