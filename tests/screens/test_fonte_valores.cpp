// The values and graph screens over a source of values other than the Vexlin's: a
// small stand-in that makes its cards through the page area, as a new source does
// (fluxos/valores/fonte_valores.h). What it reads is set by the test.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "diagnosis/objparametros.h"
#include "screens/base/dialogos_widgets.h"
#include "fluxos/valores/fonte_valores.h"
#include "screens/navegador.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "screens/valores/mostrador.h"
#include "screens/valores/painel_graficos.h"
#include "tests/support/telas_teste.h"

namespace tovra {
namespace {

class TGraficoTeste : public IFonteGrafico {
 public:
  TGraficoTeste() {
    FDescricoes = {{"Velocidade", "Velocidade (km/h)", "km/h"}};
    FLegendas = {"Velocidade"};
    FSeries.resize(1);
  }
  void acnFinalizaGraficoExecute() override { ++voltar; }
  void acnPausarGraficoExecute() override {}
  void acnReiniciarGraficoExecute() override {}
  void acnSepararExecute() override {}
  void chtParamClickLegend(int) override {}
  const std::vector<TDescricaoSerie>& Descricoes() const override { return FDescricoes; }
  const QStringList& Legendas() const override { return FLegendas; }
  const std::vector<TSerieGrafico>& Series() const override { return FSeries; }
  double EixoMin() const override { return 0; }
  double EixoMax() const override { return 20; }
  bool Pausado() const override { return false; }
  bool Separado() const override { return false; }
  bool ZoomPermitido() const override { return false; }
  bool VoltarHabilitado() const override { return true; }
  bool PararHabilitado() const override { return true; }
  bool IniciarHabilitado() const override { return false; }
  bool SepararVisivel() const override { return false; }
  bool IniciaGravacao(const QString&, QString*) override { return false; }
  void ParaGravacao() override {}
  bool Gravando() const override { return false; }
  int voltar = 0;

 private:
  std::vector<TDescricaoSerie> FDescricoes;
  QStringList FLegendas;
  std::vector<TSerieGrafico> FSeries;
};

// Two parameters, one page: speed (limits 0 to 240) and the coolant temperature
// (no limits: its gauge takes the range seen).
class TFonteTeste : public IFonteValores {
 public:
  bool IniciarParam() override { return true; }
  void AoMostrar() override {
    const TAreaPagina a = AreaPagina();
    a.container->PaginaLimpa();
    for (int i = 0; i < 2; ++i) {
      celulas.push_back(a.container->CriaCelula(i, 0, 170, 120, false));
      celulas.back()->DefineTitulo(i == 0 ? "Velocidade (km/h)" : "Temperatura (°C)");
    }
    if (AoMudarPagina) AoMudarPagina();
    Le(60, 90);
  }
  // A reading: the cards are written, then the screen is told.
  void Le(double velocidade, double temperatura) {
    leituras[0].valor = velocidade;
    leituras[1].valor = temperatura;
    leituras[1].menorVisto = std::min(leituras[1].menorVisto, temperatura);
    leituras[1].maiorVisto = std::max(leituras[1].maiorVisto, temperatura);
    celulas[0]->DefineValor(QString::number(velocidade), 0);
    celulas[1]->DefineValor(QString::number(temperatura), 0);
    if (AoAtualizarValores) AoAtualizarValores();
  }
  void FormClose() override { celulas.clear(); }
  void acnFinalizarContinuoExecute() override {
    ++finalizar;
    if (FEventClose) FEventClose();
  }
  void acnNextParamExecute() override {}
  void acnPriorParamExecute() override {}
  void acnIniciaGraficoExecute() override {
    if (AoAbrirFonteGrafico) AoAbrirFonteGrafico(grafico);
  }
  bool BotoesHabilitados() const override { return true; }
  int Pagina() const override { return 0; }
  int QtdPaginas() const override { return 1; }
  int QtdSelecionados() const override { return 2; }
  int QtdCartoes() const override { return int(celulas.size()); }
  TLeituraCartao Cartao(int i) const override { return leituras[size_t(i)]; }
  bool IniciaGravacao(const QString&, QString*) override { return false; }
  void ParaGravacao() override {}
  bool Gravando() const override { return false; }

  std::vector<std::unique_ptr<IDesenhoCelula>> celulas;
  TLeituraCartao leituras[2] = {{"Velocidade", "km/h", true, true, 0, 0, 240},
                                {"Temperatura", "°C", true, true, 0, TLeituraCartao::kNada, TLeituraCartao::kNada,
                                 1e9, -1e9}};
  TGraficoTeste grafico;
  int finalizar = 0;
};

class TelaOutraFonte : public test::TelasFixture {};

TEST_F(TelaOutraFonte, AnotherSourcesCardsFillTheAreaTakeAGaugeAndOpenTheGraph) {
  auto fonte = std::make_unique<TFonteTeste>();
  TFonteTeste& f = *fonte;
  int fechou = 0, perdeu = 0;
  QPointer<TfrmParamVersao2> tela = qobject_cast<TfrmParamVersao2*>(
      Navegador().AbreValores(std::move(fonte), [&] { ++fechou; }, [&] { ++perdeu; }));
  ASSERT_NE(tela, nullptr);
  tela->resize(Janela()->size());
  Processa();
  // 1280 x 800: an area of 1064 x 736; two side by side are 528 x 732 (digits
  // min(366, 201.6) = 201), one over the other 1060 x 364 (min(182, 414.4) = 182).
  const auto celulas = tela->FArea->Celulas();
  ASSERT_EQ(celulas.size(), 2u);
  EXPECT_EQ(celulas[0]->geometry(), QRect(2, 2, 528, 732));
  EXPECT_EQ(celulas[1]->geometry(), QRect(534, 2, 528, 732));
  EXPECT_EQ(tela->lblPagina->text(), "1 / 1");
  EXPECT_FALSE(tela->btnProximo->isVisible());

  // Both as gauges: speed on its limits, the temperature on the range seen.
  Clica(celulas[0]->BotaoMostrador());
  Clica(celulas[1]->BotaoMostrador());
  f.Le(180, 95);
  EXPECT_DOUBLE_EQ(celulas[0]->Mostrador()->Angulo(), 67.5);  // -135 + 270 x 180 / 240
  EXPECT_DOUBLE_EQ(celulas[1]->Mostrador()->Angulo(), 135);   // 95, the highest of 90..95
  f.Le(300, 90);
  EXPECT_DOUBLE_EQ(celulas[0]->Mostrador()->Angulo(), 135);   // beyond the limit: held at the end
  EXPECT_DOUBLE_EQ(celulas[1]->Mostrador()->Angulo(), -135);  // 90, the lowest seen

  Clica(tela->btnGrafico);
  Processa();
  TfrmParamGrafico* g = Navegador().Grafico();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Painel()->Legendas(0), QStringList{"Velocidade"});
  Clica(g->btnVoltar);
  EXPECT_EQ(f.grafico.voltar, 1);
  Navegador().FechaGrafico();

  Clica(tela->btnFinalizar);
  EXPECT_EQ(f.finalizar, 1);
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(perdeu, 0);
  if (tela) tela->Fecha();
  Processa();
}

}  // namespace
}  // namespace tovra
