// The values and graph screens as the mechanic uses them: offscreen, virtual time,
// the in-process simulator.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QScrollBar>
#include <QToolButton>

#include "common/jsonini.h"
#include "screens/base/dialogos_widgets.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "screens/diagnostico/frameparamlista.h"
#include "screens/diagnostico/frmatuadorajuste.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "fluxos/valores/gravacao_csv.h"
#include "screens/valores/mostrador.h"
#include "screens/valores/painel_graficos.h"
#include "tests/fluxos/sessao_simulada.h"
#include "tests/support/telas_teste.h"

namespace tovra {
namespace {

bool f_grava(TfrmParamGrafico* g) { return g->btnGravar->text() == QString::fromUtf8("Parar gravação"); }

QList<TCelulaParametro*> Celulas(QWidget* area) {
  QList<TCelulaParametro*> r;
  for (QObject* o : area->children())
    if (auto* c = dynamic_cast<TCelulaParametro*>(o)) r << c;
  return r;
}

class TelaDadosAoVivo : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    Relogio().DefineEsperaReal(false);
    st = std::make_unique<test::TSessaoSimulada>();
  }
  void TearDown() override {
    if (tela) tela->Fecha();
    Processa();
    DefineEscolheArquivo({});
    st.reset();
    TelasFixture::TearDown();
  }
  void AbreValores() {
    tela = new TfrmParamVersao2(Navegador(), *st->s, nullptr, Janela());
    tela->resize(Janela()->size());
    tela->FEventClose = [this] { ++fechou; };
    ASSERT_TRUE(tela->IniciarParam());
    tela->Mostra();
    Avanca(1200);
  }
  std::unique_ptr<test::TSessaoSimulada> st;
  QPointer<TfrmParamVersao2> tela;
  int fechou = 0;
};

TEST_F(TelaDadosAoVivo, ValuesPagesTheirButtonsAndTheWayOut) {
  st->Seleciona(1, 40);
  AbreValores();
  Avanca(300);
  const int n = tela->Fluxo().Grid()->QtdParamPorTab();
  ASSERT_LT(n, 40);  // two pages at 1280 x 800
  const QStringList textos = TextosVisiveis(tela);
  EXPECT_TRUE(textos.contains("Parametro 1 (kPa)"));
  EXPECT_EQ(textos.filter(QString::fromUtf8("Mín: ")).size(), n);
  EXPECT_EQ(tela->lblPagina->text(), "1 / 2");
  EXPECT_TRUE(tela->btnProximo->isVisible());
  EXPECT_FALSE(tela->btnComVisual->isVisible());
  const auto celulas = Celulas(tela->FArea);
  ASSERT_EQ(celulas.size(), n);
  EXPECT_GE(celulas[0]->width(), 170 - 4);

  st->Comandos();
  Clica(tela->btnProximo);
  EXPECT_EQ(tela->lblPagina->text(), "2 / 2");
  EXPECT_EQ(st->Comandos().mid(4, 1), QStringList{QString("30:%1").arg(n + 1, 4, 16, QChar('0')).toUpper()});
  Avanca(300);
  EXPECT_TRUE(TextosVisiveis(tela).contains(QString("Parametro %1 (kPa)").arg(n + 1)));

  Clica(tela->btnFinalizar);
  Avanca(3000);
  EXPECT_EQ(fechou, 1);
}

TEST_F(TelaDadosAoVivo, GraphOfFourOnChartsSplitPausedSavedAndRecorded) {
  Pastas::CriaPastas();
  CarregaConfLocal();
  st->Seleciona(101, 104);
  AbreValores();
  Avanca(300);
  EXPECT_TRUE(tela->Fluxo().Grid()->VisualGraph());
  auto celulas = Celulas(tela->FArea);
  ASSERT_EQ(celulas.size(), 4);
  for (auto* c : celulas) Clica(c);  // four on the graph, by tapping
  EXPECT_EQ(st->s->GetQtdParamGrafSelecionados(), 4);
  Clica(tela->btnGrafico);
  Avanca(3000);
  TfrmParamGrafico* g = Navegador().Grafico();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->isVisible());
  Avanca(25000);
  TPainelGraficos* p = g->Painel();
  EXPECT_EQ(p->Legendas(0).value(0), "Grafico 101 com um titulo...");
  EXPECT_GT(p->EixoMax(0), 24.5);
  EXPECT_NEAR(p->EixoMax(0) - p->EixoMin(0), 20, 0.01);
  EXPECT_GT(p->PontosNaSerie(0, 3), 10);

  Clica(g->btnSeparar);
  EXPECT_EQ(p->GraficosVisiveis().size(), 4);
  EXPECT_EQ(g->btnSeparar->text(), "Unir");
  EXPECT_FALSE(g->btnRecuar->isVisible());
  Clica(g->btnParar);
  EXPECT_TRUE(g->btnIniciar->isEnabled());
  EXPECT_FALSE(g->btnParar->isEnabled());
  // Paused, the way to look closely is said and a tap moves back in time.
  EXPECT_TRUE(g->lblZoom->isVisible());
  EXPECT_TRUE(g->btnZoomReset->isVisible());
  ASSERT_TRUE(g->btnRecuar->isVisible());
  const double janela = p->EixoMax(3) - p->EixoMin(3);
  const double antes = p->EixoMin(3);
  Clica(g->btnRecuar);
  EXPECT_NEAR(p->EixoMin(3), antes - janela / 4, janela / 50);
  Clica(g->btnZoomReset);
  EXPECT_NEAR(p->EixoMin(3), antes, 1e-6);

  const QString png = Documents() + "grafico.png";
  ASSERT_TRUE(g->SalvaPng(png));
  EXPECT_FALSE(QImage(png).isNull());

  Clica(g->btnIniciar);
  Avanca(200);
  EXPECT_NEAR(p->EixoMin(3), 0, 0.01);  // the grid's first chart, in view
  EXPECT_NEAR(p->EixoMax(3), 20, 0.01);

  const QString csv = Documents() + "grafico.csv";
  DefineEscolheArquivo([&](const QString&, const QString&) { return csv; });
  Clica(g->btnGravar);
  EXPECT_TRUE(f_grava(g));
  Avanca(500);
  Clica(g->btnGravar);
  const QStringList linhas = QString::fromUtf8(test::DocumentsFixture::ReadAll(csv)).split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(linhas.size(), 5);
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_TRUE(linhas[1].startsWith("Tempo (s);Grafico 101 com um titulo bem comprido;"));
  EXPECT_EQ(linhas[2].split(';').size(), 5);
  EXPECT_EQ(LeConfString("LIVEDATA", "PASTAEXPORTACAO") + "/", Documents());  // the folder is remembered

  Clica(g->btnVoltar);
  Avanca(4000);
  EXPECT_EQ(Navegador().Grafico(), nullptr);
  EXPECT_TRUE(tela->isVisible());
}

TEST_F(TelaDadosAoVivo, ParametersViewTogglesRowsAndAsksForOne) {
  TframeParamLista frame(Janela());
  frame.resize(1000, 700);
  frame.show();
  int pedidos = 0;
  frame.Event_IniciaContinuo = [&] { ++pedidos; };
  frame.IniciaTela(*st->s);
  EXPECT_EQ(frame.ltvParamCVG->count(), 6);
  EXPECT_EQ(frame.ltvParamSVG->count(), 41);
  EXPECT_EQ(frame.ltvParamSVG->item(0)->text(), "Parametro 1 (kPa)");
  Clica(frame.btnIniciaContinuo);
  EXPECT_EQ(DialogoVisivel(), "TfrmMensagem");
  TDialogos::PressionaOk();
  frame.ltvParamCVGItemClick(frame.ltvParamSVG->item(2));
  EXPECT_TRUE(st->s->GetParamSVG(3)->FSelecionado);
  frame.ltvParamCVGItemClick(frame.ltvParamSVG->item(2));
  EXPECT_FALSE(st->s->GetParamSVG(3)->FSelecionado);
  frame.swtTodosCVG->setChecked(true);
  for (const TClassParametroVG& p : st->s->ParametrosCVG()) EXPECT_TRUE(p.FSelecionado);
  Clica(frame.btnIniciaContinuo);
  EXPECT_EQ(pedidos, 1);
}

TEST_F(TelaDadosAoVivo, ActuatorScreenCentresOneButtonAndShowsTheWatchedValue) {
  auto* a = new TfrmAtuadorAjuste(Navegador(), *st->s, nullptr, Janela());
  a->resize(Janela()->size());
  int fechouTeste = 0;
  a->FEventClose = [&] { ++fechouTeste; };
  ASSERT_TRUE(a->Open(test::TSessaoSimulada::kAtuador, TTipoTeste::ttAtuador));
  a->Mostra();
  Avanca(300);
  ASSERT_EQ(a->Botoes.size(), 1);
  QPushButton* b = a->Botoes[0];
  EXPECT_EQ(b->text(), "Acionar");
  EXPECT_NEAR(b->geometry().center().x(), b->parentWidget()->width() / 2, 3);
  EXPECT_LE(b->width(), 350);
  Clica(b);
  Avanca(60);
  EXPECT_EQ(a->lblStatus->text(), "Texto 102");
  EXPECT_FALSE(b->isEnabled());
  Avanca(2100);
  EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(a->lstParametros->item(0)->text().startsWith("Pressao (bar)\n"));
  Clica(a->btnFechar);
  // This device sends no end report of its own: the screen waits for one a moment.
  Avanca(2500);
  EXPECT_EQ(fechouTeste, 1);
  a->Fecha();
}

// Three watched values and three commands: every row is shown whole (no scroll bar
// in a card that has the room), and while the device holds the test's buttons the
// state is said and the way to stop stays offered; it ends the test.
TEST_F(TelaDadosAoVivo, ActuatorCardShowsEveryRowWholeAndTheWayToStopWhileTheButtonsWait) {
  for (TClassAtuadorAjuste& t : st->s->ListaAtuadores()) {
    if (t.FID != test::TSessaoSimulada::kAtuador) continue;
    t.FComandoOff = "Desligar";
    t.FComandoAdd = "Passo";
    for (int id : {9, 10}) {
      TClassParametro& p = t.FListaParam.AddNew();
      p.FID = uint32_t(id);
      p.FTitulo = QString("Valor %1").arg(id);
      p.AddUnidade(1, "bar");
    }
  }
  auto* a = new TfrmAtuadorAjuste(Navegador(), *st->s, nullptr, Janela());
  a->resize(Janela()->size());
  int fechouTeste = 0;
  a->FEventClose = [&] { ++fechouTeste; };
  ASSERT_TRUE(a->Open(test::TSessaoSimulada::kAtuador, TTipoTeste::ttAtuador));
  a->Mostra();
  Avanca(300);
  ASSERT_EQ(a->lstParametros->count(), 3);
  EXPECT_FALSE(a->lstParametros->verticalScrollBar()->isVisible());
  EXPECT_GE(a->lstParametros->viewport()->height(), 3 * 46);
  EXPECT_TRUE(a->btnEncerrar->isVisible());
  EXPECT_EQ(a->btnEncerrar->text(), "Encerrar teste");
  EXPECT_EQ(a->lblEstado->text(), QString::fromUtf8("Teste pronto. Toque em “Acionar” para começar."));
  Clica(a->Botoes[0]);
  Avanca(60);
  for (QPushButton* b : a->Botoes) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_EQ(a->lblEstado->text(), "Teste em andamento. Aguarde o dispositivo.");
  ASSERT_TRUE(a->btnEncerrar->isEnabled());
  // The whole card lies inside the screen, the stop button inside the card.
  EXPECT_TRUE(a->rect().contains(a->btnEncerrar->mapTo(a, a->btnEncerrar->rect().bottomRight())));
  st->Comandos();
  Clica(a->btnEncerrar);
  EXPECT_TRUE(st->Comandos().contains("24"));
  EXPECT_FALSE(a->btnEncerrar->isEnabled());
  Avanca(2500);
  EXPECT_EQ(fechouTeste, 1);
  a->Fecha();
}


// The cards fill the values area when the whole selection is one to four. The
// screen fills the window; its values area is the window less the 64 px header,
// the 200 px button column and 16 px of gaps: 808 x 576 at 1024 x 640, 1704 x 1016
// at 1920 x 1080. One card is that less 2 px a side; its digits' pixel size is
// min(0.5 x height, (width - 24) / 2.5): min(286, 312) = 286 and min(506, 670.4) = 506.
// A digit of a sans font stands at least 0.65 of its pixel size: 185 and 328 px.
struct CasoUmCartao {
  int largura, altura;
  int pixels, digito;
};

TEST_F(TelaDadosAoVivo, OneParameterFillsTheAreaWithDigitsReadableFromAcrossTheWorkshop) {
  st->Seleciona(3, 3);  // the unit sends 30
  for (const CasoUmCartao& c : {CasoUmCartao{1024, 640, 286, 185}, CasoUmCartao{1920, 1080, 506, 328}}) {
    Janela()->resize(c.largura, c.altura);
    if (!tela) AbreValores();
    tela->resize(Janela()->size());
    Avanca(300);
    ASSERT_EQ(tela->FArea->size(), QSize(c.largura - 216, c.altura - 64)) << c.largura;
    const auto celulas = tela->FArea->Celulas();
    ASSERT_EQ(celulas.size(), 1u);
    TCelulaParametro* cartao = celulas[0];
    EXPECT_TRUE(cartao->Cheia());
    EXPECT_EQ(cartao->geometry(), QRect(2, 2, c.largura - 216 - 4, c.altura - 64 - 4)) << c.largura;
    EXPECT_NEAR(QString(cartao->Valor()->text()).replace(',', '.').toDouble(), 30, 0.7);
    EXPECT_EQ(cartao->PixelsValor(), c.pixels) << c.largura;
    cartao->Valor()->ensurePolished();
    EXPECT_GE(QFontMetrics(cartao->Valor()->font()).tightBoundingRect("30").height(), c.digito) << c.largura;
    // Name and unit stay readable above the digits.
    EXPECT_TRUE(TextosVisiveis(tela).contains("Parametro 3 (kPa)"));
  }
}

TEST_F(TelaDadosAoVivo, FourParametersShareTheAreaTwoByTwoAndTwelveKeepTheGrid) {
  // 1024 x 640: four places of 404 x 288 (two by two beats a row's 198 x 566 and a
  // column's 804 x 140); cards 400 x 284, digits min(142, 150.4) = 142.
  Janela()->resize(1024, 640);
  st->Seleciona(1, 4);
  AbreValores();
  Avanca(300);
  auto celulas = tela->FArea->Celulas();
  ASSERT_EQ(celulas.size(), 4u);
  const QRect esperados[] = {{2, 2, 400, 284}, {406, 2, 400, 284}, {2, 290, 400, 284}, {406, 290, 400, 284}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(celulas[size_t(i)]->geometry(), esperados[i]) << i;
    EXPECT_EQ(celulas[size_t(i)]->PixelsValor(), 142) << i;
  }
  Clica(tela->btnFinalizar);
  Avanca(3000);
  tela->Fecha();
  Processa();

  // Twelve: the grid's pages as before, 6 x 6 places of 177 x 122 at 1280 x 800's
  // 1064 x 736, no card grown and no gauge button.
  Janela()->resize(1280, 800);
  st->Seleciona(1, 12);
  AbreValores();
  Avanca(300);
  celulas = tela->FArea->Celulas();
  ASSERT_EQ(celulas.size(), 12u);
  EXPECT_EQ(tela->Fluxo().Grid()->QtdParamPorTab(), 36);
  for (int i = 0; i < 12; ++i) {
    TCelulaParametro* c = celulas[size_t(i)];
    EXPECT_FALSE(c->Cheia()) << i;
    EXPECT_EQ(c->geometry(), QRect((i % 6) * 177 + 2, (i / 6) * 122 + 2, 173, 118)) << i;
    EXPECT_FALSE(c->BotaoMostrador()->isVisible()) << i;
  }
}

TEST_F(TelaDadosAoVivo, AGaugeChosenOnACardShowsTheLimitsAndStaysWhileTheScreenIsOpen) {
  st->Seleciona(3, 3);
  st->Seleciona(101, 101);  // the unit sends 101; the catalogue's limits are 0 and 200
  AbreValores();
  Avanca(300);
  ASSERT_TRUE(tela->Fluxo().Grid()->VisualGraph());
  TCelulaParametro* c = tela->FArea->Celulas().at(0);
  QPushButton* b = c->BotaoMostrador();
  ASSERT_TRUE(b->isVisible());
  EXPECT_EQ(b->accessibleName(), "Mostrar como mostrador");
  EXPECT_EQ(b->toolTip(), "Mostrar como mostrador");
  Clica(b);
  Avanca(300);
  EXPECT_TRUE(c->Mostrador()->isVisible());
  EXPECT_FALSE(c->Valor()->isVisible());
  EXPECT_EQ(b->accessibleName(), QString::fromUtf8("Mostrar como número"));
  // About 101 (the unit's value moves a little): -135 + 270 x 101 / 200 = 1.35
  // degrees; exactly, -135 + 270 x v / 200 for the v the card shows.
  const double v = QString(c->Valor()->text()).replace(',', '.').toDouble();
  EXPECT_NEAR(v, 101, 2.1);
  EXPECT_NEAR(c->Mostrador()->Angulo(), -135 + 270 * v / 200, 0.05);
  EXPECT_DOUBLE_EQ(c->Mostrador()->Minimo(), 0);
  EXPECT_DOUBLE_EQ(c->Mostrador()->Maximo(), 200);

  // The list page has no gauge; back on the graph page the choice is kept.
  Clica(tela->btnSemVisual);
  Avanca(1500);
  ASSERT_EQ(tela->FArea->Celulas().size(), 1u);
  EXPECT_FALSE(tela->FArea->Celulas()[0]->EmMostrador());
  Clica(tela->btnComVisual);
  Avanca(1500);
  c = tela->FArea->Celulas().at(0);
  EXPECT_TRUE(c->EmMostrador());
  EXPECT_TRUE(c->Mostrador()->isVisible());
  Clica(c->BotaoMostrador());
  EXPECT_FALSE(c->Mostrador()->isVisible());
  EXPECT_TRUE(c->Valor()->isVisible());
}

}  // namespace
}  // namespace tovra
