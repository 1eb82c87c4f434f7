// The generic diagnosis' screen on the demo ELM327 vehicle (data/elm327/
// veiculo_demo.json): the monitor tests' verdict column, the parameter choice that
// survives a search, the values button only with a choice.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "screens/base/dialogos_widgets.h"
#include "screens/generico/framegenericoparametros.h"
#include "screens/generico/frmdiagnosticogenerico.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/telas_teste.h"

namespace tovra {
namespace {

class TelaGenerico : public test::TelasFixture {
 protected:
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
    delete tela;
    FSim.reset();
    TelasFixture::TearDown();
  }
  template <typename T>
  T* Filho(const char* nome) {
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
  ASSERT_EQ(t->topLevelItemCount(), 5);
  auto linha = [&](int i) {
    QStringList r;
    for (int c = 0; c < t->columnCount(); ++c) r << t->topLevelItem(i)->text(c);
    return r.join('|');
  };
  EXPECT_EQ(linha(0), QString::fromUtf8("Sonda lambda B1S1|Tensão limite rico para pobre|0,450|0,400|0,500|V|Aprovado"));
  EXPECT_EQ(linha(2), QString::fromUtf8("Catalisador banco 1|Teste 0x80|0,781|0,000|0,625||Reprovado"));
  EXPECT_EQ(tela->lblTitulo->text(), "TESTES DE MONITORES");
}

TEST_F(TelaGenerico, AChoiceSurvivesTheSearchAndEnablesTheValues) {
  Clica(Filho<QPushButton>("btnVisaoParametros"));
  auto* lista = Filho<QListWidget>("lstPids");
  auto* busca = Filho<QLineEdit>("edtBuscaPid");
  auto* ver = Filho<QPushButton>("btnVerValores");
  ASSERT_TRUE(lista && busca && ver);
  EXPECT_EQ(lista->count(), 13);
  EXPECT_FALSE(ver->isEnabled());
  Digita(busca, "rotacao");
  ASSERT_EQ(lista->count(), 1);
  EXPECT_EQ(lista->item(0)->text(), QString::fromUtf8("Rotação do motor (rpm)"));
  lista->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(ver->isEnabled());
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
  lista->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(ver->isEnabled());
}

TEST_F(TelaGenerico, EachViewIsReadOnceUntilItsOwnButton) {
  Clica(Filho<QPushButton>("btnVisaoFalhas"));
  auto* falhas = Filho<QTreeWidget>("lstFalhas");
  ASSERT_NE(falhas, nullptr);
  const int linhas = falhas->topLevelItemCount();
  EXPECT_EQ(linhas, 8);  // two unit rows, four codes of the engine unit, two of the transmission's
  Clica(Filho<QPushButton>("btnVisaoVeiculo"));
  Clica(Filho<QPushButton>("btnVisaoFalhas"));
  EXPECT_EQ(falhas->topLevelItemCount(), linhas);
  EXPECT_TRUE(Filho<QPushButton>("btnVisaoFalhas")->isChecked());
  EXPECT_FALSE(Filho<QPushButton>("btnVisaoVeiculo")->isChecked());
}

}  // namespace
}  // namespace tovra
