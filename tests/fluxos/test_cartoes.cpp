// The values cards when few parameters are shown, the gauge's needle and scale, and
// what the Vexlin's values source says of each card. The expected places, digit
// sizes and angles are worked out by hand from the rules in fluxos/valores/cartoes.h:
// a card is its place less 2 px on each side; its digits' pixel size is
// floor(min(0.5 x height, (width - 24) / 2.5)).
#include <gtest/gtest.h>

#include <cmath>

#include "fluxos/valores/cartoes.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "tests/fluxos/sessao_simulada.h"

namespace tovra {
namespace {

struct CasoGrade {
  int n, largura, altura;
  TGradeCartoes grade;
  const char* porque;
};

TEST(Cartoes, FewCardsTakeTheGridThatLeavesTheDigitsBiggest) {
  const CasoGrade casos[] = {
      {1, 800, 600, {1, 1}, "one card: the whole area"},
      // row 796x496 -> min(248, 308.8) = 248; column 1596x246 -> 123
      {2, 1600, 500, {2, 1}, "a wide area: side by side"},
      // row 396x896 -> min(448, 148.8) = 148; column 796x446 -> min(223, 308.8) = 223
      {2, 800, 900, {1, 2}, "a tall area: one over the other"},
      // row 329x796 -> 122; column 996x262 -> 131; two over one: 496x396 -> 188 (and 996x396 -> 198)
      {3, 1000, 800, {2, 2}, "three: two over one"},
      // row 198x566 -> 69; column 804x138 -> 69; 2x2 400x281 -> min(140.5, 150.4) = 140
      {4, 808, 570, {2, 2}, "four in the values area of a small window: two by two"},
      // row 471x296 -> min(148, 178.8) = 148; column 1896x71 -> 35; 2x2 946x146 -> 73
      {4, 1900, 300, {4, 1}, "four in a low wide strip: a row"},
      {5, 1900, 1000, {0, 0}, "five keep the pages"},
      {0, 1900, 1000, {0, 0}, "nothing to lay out"},
  };
  for (const CasoGrade& c : casos) EXPECT_EQ(GradeCartoes(c.n, c.largura, c.altura), c.grade) << c.porque;
}

TEST(Cartoes, PlacesLeaveTwoPixelsAndTheLastRowSharesItsWidth) {
  using R = TRetanguloCartao;
  EXPECT_EQ(DisposicaoCartoes(1, 800, 600), (std::vector<R>{{2, 2, 796, 596}}));
  EXPECT_EQ(DisposicaoCartoes(2, 1600, 500), (std::vector<R>{{2, 2, 796, 496}, {802, 2, 796, 496}}));
  EXPECT_EQ(DisposicaoCartoes(2, 800, 900), (std::vector<R>{{2, 2, 796, 446}, {2, 452, 796, 446}}));
  EXPECT_EQ(DisposicaoCartoes(3, 1000, 800),
            (std::vector<R>{{2, 2, 496, 396}, {502, 2, 496, 396}, {2, 402, 996, 396}}));
  EXPECT_TRUE(DisposicaoCartoes(12, 1900, 1000).empty());
}

TEST(Cartoes, DigitsFollowTheCardsHeightAndWidth) {
  EXPECT_EQ(PixelsDigitos(796, 596), 298);  // height: 0.5 x 596
  EXPECT_EQ(PixelsDigitos(396, 896), 148);  // width: (396 - 24) / 2.5 = 148.8
  EXPECT_EQ(PixelsDigitos(20, 500), 0);     // narrower than the margins
}

struct CasoAngulo {
  double valor, minimo, maximo, angulo;
  const char* porque;
};

TEST(Mostrador, TheNeedleSweeps270DegreesBetweenTheLimits) {
  const double nada = std::nan("");
  const CasoAngulo casos[] = {
      {-500, 0, 8000, -135, "below the minimum: held at the start"},
      {0, 0, 8000, -135, "the minimum"},
      {2000, 0, 8000, -67.5, "a quarter: -135 + 270/4"},
      {4000, 0, 8000, 0, "the middle: straight up"},
      {8000, 0, 8000, 135, "the maximum"},
      {9000, 0, 8000, 135, "above the maximum: held at the end"},
      {5, -40, 140, -67.5, "a negative minimum: 45 of 180"},
      {95, -40, 140, 67.5, "135 of 180: -135 + 202.5"},
      {50, 50, 50, 0, "no span (one value seen): straight up"},
      {nada, 0, 8000, -135, "nothing read yet: at the start"},
      {10, nada, nada, 0, "no scale at all: straight up"},
  };
  for (const CasoAngulo& c : casos) EXPECT_DOUBLE_EQ(AnguloPonteiro(c.valor, c.minimo, c.maximo), c.angulo) << c.porque;
}

TEST(Mostrador, TheScaleIsTheCataloguesLimitsElseTheRangeSeen) {
  TLeituraCartao c;
  c.menorVisto = 12.1;
  c.maiorVisto = 14.2;
  TEscalaMostrador e = EscalaMostrador(c);
  EXPECT_DOUBLE_EQ(e.minimo, 12.1);
  EXPECT_DOUBLE_EQ(e.maximo, 14.2);
  EXPECT_FALSE(e.doCatalogo);

  c.minimo = 0;
  c.maximo = 8000;
  e = EscalaMostrador(c);
  EXPECT_DOUBLE_EQ(e.minimo, 0);
  EXPECT_DOUBLE_EQ(e.maximo, 8000);
  EXPECT_TRUE(e.doCatalogo);

  // Equal limits say nothing: the range seen stands.
  c.maximo = 0;
  e = EscalaMostrador(c);
  EXPECT_DOUBLE_EQ(e.maximo, 14.2);
  EXPECT_FALSE(e.doCatalogo);

  e = EscalaMostrador(TLeituraCartao{});
  EXPECT_TRUE(std::isnan(e.minimo) && std::isnan(e.maximo));
}

// What the Vexlin's source tells of each card: the simulated unit sends parameter n
// as n x 10 and graph parameter 101 as 101 (each moving within about 2 %), the
// catalogue's limits of 101 are 0 and 200.
class FonteVexlin : public test::SessaoSimulada {
 protected:
  void TearDown() override {
    f.reset();
    SessaoSimulada::TearDown();
  }
  void Abre() {
    f = std::make_unique<TFluxoParametros>(*s);
    f->AreaPagina = [this] { return IFonteValores::TAreaPagina{&cont, 700, 500}; };
    f->AoAtualizarValores = [this] { ++atualizacoes; };
    ASSERT_TRUE(f->IniciarParam());
    f->AoMostrar();
    Avanca(1500);
  }
  std::unique_ptr<TFluxoParametros> f;
  test::ContainerTeste cont;
  int atualizacoes = 0;
};

TEST_F(FonteVexlin, AGraphParameterCarriesTheCataloguesLimits) {
  Seleciona(101, 101);
  Abre();
  IFonteValores& fonte = *f;
  ASSERT_EQ(fonte.QtdCartoes(), 1);
  EXPECT_EQ(fonte.QtdSelecionados(), 1);
  EXPECT_GT(atualizacoes, 0);
  const TLeituraCartao c = fonte.Cartao(0);
  EXPECT_EQ(c.nome, "Grafico 101 com um titulo bem comprido");
  EXPECT_TRUE(c.numerico);
  ASSERT_TRUE(c.temValor);
  EXPECT_NEAR(c.valor, 101, 2.1);
  EXPECT_DOUBLE_EQ(c.minimo, 0);
  EXPECT_DOUBLE_EQ(c.maximo, 200);
  EXPECT_NEAR(c.menorVisto, 101, 2.1);
  EXPECT_NEAR(c.maiorVisto, 101, 2.1);
  EXPECT_LE(c.menorVisto, c.valor);
  EXPECT_GE(c.maiorVisto, c.valor);
  EXPECT_FALSE(fonte.Cartao(1).temValor);  // no such card
}

TEST_F(FonteVexlin, AListParameterHasNoLimitsAndATextIsNoNumber) {
  Seleciona(3, 3);
  Seleciona(50, 50);
  Abre();
  IFonteValores& fonte = *f;
  ASSERT_EQ(fonte.QtdCartoes(), 2);
  const TLeituraCartao c = fonte.Cartao(0);
  EXPECT_EQ(c.nome, "Parametro 3");
  EXPECT_EQ(c.unidade, "kPa");
  ASSERT_TRUE(c.temValor);
  EXPECT_NEAR(c.valor, 30, 0.7);
  EXPECT_TRUE(std::isnan(c.minimo) && std::isnan(c.maximo));
  const TLeituraCartao texto = fonte.Cartao(1);
  EXPECT_EQ(texto.nome, "Estado da borboleta");
  EXPECT_FALSE(texto.numerico);
  EXPECT_FALSE(texto.temValor);
}

}  // namespace
}  // namespace tovra
