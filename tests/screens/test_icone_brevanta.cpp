// The Brevanta icon of the selection screen's title bar: it follows the account's
// login within a second of the clock, on its own timer.
#include <QFile>

#include "catalogue/dmtovra.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/selecao/frmselecao.h"
#include "screens/conta/icone_brevanta.h"
#include "screens/navegador.h"
#include "screens/base/imagens.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

class IconeBrevantaSelecao : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    ASSERT_TRUE(test::InstalaSelecaoDemo());
    Navegador().TrocaContaLogada = [this] { return logado; };
  }
  void TearDown() override {
    delete tela;
    TelasFixture::TearDown();
  }
  void AbreSelecao() {
    tela = test::AbreSelecao(Navegador(), Janela());
    Processa();
  }
  // The picture the icon shows, compared with the store's pictures.
  QString Mostrada() const {
    const QImage atual = tela->imgBrevanta->pixmap().toImage();
    const QSize lado = tela->imgBrevanta->pixmap().deviceIndependentSize().toSize();
    for (const char* n : {"brevanta_logado", "brevanta_deslogado"})
      if (TImagens::Imagem(n, lado).toImage() == atual) return n;
    return "?";
  }

  TfrmSelecao* tela = nullptr;
  bool logado = false;
};

TEST_F(IconeBrevantaSelecao, NaBarraDeTituloSegueLoginELogoutEmUmSegundo) {
  AbreSelecao();
  ASSERT_TRUE(tela->imgBrevanta->isVisible());
  EXPECT_EQ(tela->imgBrevanta->parentWidget(), tela->recTitulo);
  EXPECT_EQ(Mostrada(), "brevanta_deslogado");
  logado = true;
  Avanca(1000);
  EXPECT_EQ(Mostrada(), "brevanta_logado");
  // No change, no new picture: the same one stays.
  const qint64 chave = tela->imgBrevanta->pixmap().cacheKey();
  Avanca(3000);
  EXPECT_EQ(tela->imgBrevanta->pixmap().cacheKey(), chave);
  logado = false;
  Avanca(1000);
  EXPECT_EQ(Mostrada(), "brevanta_deslogado");
}

TEST_F(IconeBrevantaSelecao, UmaContaJaLogadaApareceLogoNaAbertura) {
  logado = true;
  AbreSelecao();
  EXPECT_EQ(Mostrada(), "brevanta_logado");
}

}  // namespace
