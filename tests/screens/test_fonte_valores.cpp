// The values and graph screens over a source of values other than the Vexlin's: a
// small stand-in that makes its cards through the page area, as a new source does
// (fluxos/valores/fonte_valores.h). What it reads is set by the test.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "common/idioma.h"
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

// The values and graph screens on view when another language is chosen: their
// buttons, names and notes in that language at once.
TEST_F(TelaOutraFonte, TheValuesAndGraphScreensOnViewTakeTheChosenLanguage) {
  struct VoltaAoPortugues {
    ~VoltaAoPortugues() { TIdioma::Define("PT"); }
  } volta;
  auto fonte = std::make_unique<TFonteTeste>();
  TFonteTeste& f = *fonte;
  QPointer<TfrmParamVersao2> tela =
      qobject_cast<TfrmParamVersao2*>(Navegador().AbreValores(std::move(fonte), [] {}, [] {}));
  ASSERT_NE(tela, nullptr);
  tela->resize(Janela()->size());
  Processa();
  const auto celulas = tela->FArea->Celulas();
  ASSERT_EQ(celulas.size(), 2u);
  Clica(tela->btnGrafico);
  Processa();
  TfrmParamGrafico* g = Navegador().Grafico();
  ASSERT_NE(g, nullptr);
  struct Caso {
    const char *idioma, *finalizar, *grafico, *gravar, *mostrador, *parar, *salvar, *recuar, *zoom;
  };
  const Caso casos[] = {
      {"EN", "Finish", "Graph", "Record CSV", "Show as a gauge", "Stop", "Save picture", "Back in time",
       "Drag over the graph to zoom into an area;"},
      {"ES", "Finalizar", "Gráfico", "Grabar CSV", "Mostrar como indicador", "Detener", "Guardar imagen",
       "Retroceder en el tiempo", "Arrastre sobre el gráfico para ampliar un área;"},
      {"PT", "Finalizar", "Gráfico", "Gravar CSV", "Mostrar como mostrador", "Parar", "Salvar imagem",
       "Recuar no tempo", "Arraste sobre o gráfico para ampliar uma área;"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    Processa();
    EXPECT_EQ(tela->btnFinalizar->text(), QString::fromUtf8(c.finalizar));
    EXPECT_EQ(tela->btnGrafico->text(), QString::fromUtf8(c.grafico));
    EXPECT_EQ(tela->btnGravar->text(), QString::fromUtf8(c.gravar));
    EXPECT_EQ(celulas[0]->BotaoMostrador()->toolTip(), QString::fromUtf8(c.mostrador));
    EXPECT_EQ(celulas[0]->BotaoMostrador()->accessibleName(), QString::fromUtf8(c.mostrador));
    EXPECT_EQ(g->btnParar->text(), QString::fromUtf8(c.parar));
    EXPECT_EQ(g->btnPng->text(), QString::fromUtf8(c.salvar));
    EXPECT_EQ(g->btnRecuar->accessibleName(), QString::fromUtf8(c.recuar));
    EXPECT_TRUE(g->lblZoom->text().startsWith(QString::fromUtf8(c.zoom))) << g->lblZoom->text().toStdString();
  }
  Navegador().FechaGrafico();
  if (tela) tela->Fecha();
  Processa();
  (void)f;
}

// The ends of a gauge's scale as the language writes them: no decimals from 100 up
// or for a whole number, else one; a value that rounds to zero has no sign.
TEST(EscalaMostrador, TheEndsOfTheScaleInEachLanguage) {
  struct Caso {
    double v;
    const char *pt, *en;
  };
  const Caso casos[] = {{8000, "8000", "8000"},  {0.5, "0,5", "0.5"},     {-40, "-40", "-40"},
                        {12.34, "12,3", "12.3"}, {150.6, "151", "151"},   {-0.04, "0,0", "0.0"},
                        {-2.5e-7, "0,0", "0.0"}, {99.96, "100,0", "100.0"}};
  for (const char* idioma : {"PT", "ES", "EN"}) {
    ASSERT_TRUE(TIdioma::Define(idioma));
    for (const Caso& c : casos)
      EXPECT_EQ(TextoEscalaMostrador(c.v).toStdString(), QString(idioma) == "EN" ? c.en : c.pt)
          << idioma << " " << c.v;
  }
  TIdioma::Define("PT");
  TIdioma::Limpa();
}

}  // namespace
}  // namespace tovra
