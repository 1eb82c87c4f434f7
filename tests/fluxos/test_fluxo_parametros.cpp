// The values and graph screens' workflows against the in-process simulator on the
// virtual clock: what goes over the wire, what the grid and the graph show.
#include <gtest/gtest.h>

#include <QPointer>

#include "common/idioma.h"

#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "tests/fluxos/sessao_simulada.h"

namespace tovra {
namespace {

using test::ContainerTeste;

QStringList Configura(int de, int ate) {
  QStringList r;
  for (int id = de; id <= ate; ++id) r << QString("30:%1").arg(id, 4, 16, QChar('0')).toUpper();
  return r;
}

class FluxoParam : public test::SessaoSimulada {
 protected:
  void Abre() {
    f = std::make_unique<TFluxoParametros>(*s);
    f->AreaPagina = [this] { return TFluxoParametros::TAreaPagina{&cont, 700, 500}; };
    f->FEventClose = [this] { ++fechou; };
    f->FEventPerdaComunicacao = [this] { ++perda; };
    ASSERT_TRUE(f->IniciarParam());
    f->AoMostrar();
    Avanca(1000);
  }
  void TearDown() override {
    f.reset();
    SessaoSimulada::TearDown();
  }
  // A card's value as a number (written with the decimal comma of Portuguese).
  double Valor(int celula) const { return QString(cont.celulas[size_t(celula)]->valor).replace(',', '.').toDouble(); }
  std::unique_ptr<TFluxoParametros> f;
  ContainerTeste cont;
  int fechou = 0, perda = 0;
};

TEST_F(FluxoParam, StreamsThePageInFrontAndRestartsForTheNext) {
  Seleciona(1, 20);
  Abre();
  EXPECT_EQ(Comandos(), (QStringList{"32", "36"} + Configura(1, 16) + QStringList{"31"}));
  EXPECT_TRUE(f->BotoesHabilitados());
  EXPECT_TRUE(f->PaginasVisivel());
  EXPECT_FALSE(f->VisualVisivel());  // the graph list has nothing selected
  Avanca(300);
  ASSERT_EQ(cont.celulas.size(), 16u);
  EXPECT_NEAR(Valor(0), 10, 0.3);
  EXPECT_NEAR(Valor(15), 160, 3.3);
  EXPECT_EQ(cont.celulas[0]->minimo.left(5), QString::fromUtf8("Mín: "));
  EXPECT_TRUE(s->GetParam(17)->Value().isEmpty());  // off the page: not stored

  f->acnNextParamExecute();
  EXPECT_EQ(Comandos(), (QStringList{"32", "36", "32", "36"} + Configura(17, 20) + QStringList{"31"}));
  Avanca(300);
  ASSERT_EQ(cont.celulas.size(), 4u);
  EXPECT_NEAR(Valor(0), 170, 3.5);
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoParam, CellsAreRedrawnOnlyWhenTheirTextChanges) {
  s->ParametrosSVG()[0].FSelecionado = true;
  sim->Dispositivo().script->parametros[0].valor = test::SingleLEBytes(0);  // the stream keeps sending 0
  Abre();
  Avanca(2000);  // some 40 frames
  EXPECT_EQ(cont.celulas[0]->valor, "0,0");
  EXPECT_EQ(cont.celulas[0]->escritas, 1);
}

TEST_F(FluxoParam, ListSwitchAndNoSelection) {
  Seleciona(1, 2);
  Seleciona(101, 102);
  Abre();
  EXPECT_TRUE(f->Grid()->VisualGraph());
  EXPECT_TRUE(f->VisualVisivel());
  EXPECT_FALSE(f->PaginasVisivel());
  EXPECT_EQ(Comandos(), (QStringList{"32", "36"} + Configura(0x65, 0x66) + QStringList{"31"}));
  f->acnSemVisualExecute();
  EXPECT_FALSE(f->Grid()->VisualGraph());
  EXPECT_EQ(Comandos(), (QStringList{"32", "36", "32", "36"} + Configura(1, 2) + QStringList{"31"}));
}

TEST_F(FluxoParam, NothingSelectedIsAFailure) {
  Abre();
  EXPECT_EQ(dialogos.mensagens.value(0), "FALHA|NenhumParamSelecionado");
  EXPECT_TRUE(Comandos().isEmpty());
}

TEST_F(FluxoParam, FinishEndsTheStreamThenCloses) {
  Seleciona(1, 3);
  Abre();
  Avanca(200);
  Comandos();
  f->acnFinalizarContinuoExecute();
  EXPECT_FALSE(f->BotoesHabilitados());
  Avanca(100);
  EXPECT_EQ(Comandos(), (QStringList{"32", "36"}));
  EXPECT_EQ(fechou, 0);  // waits for the line to fall quiet
  Avanca(3000);
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoParam, SilenceEndsWithLinkLossUnlessAKeepAlivePauseWasAsked) {
  Seleciona(1, 3);
  Abre();
  Avanca(500);
  sim->Cenario().falhas.silencio = true;
  Avanca(5500);
  EXPECT_EQ(perda, 0);
  Avanca(1200);
  EXPECT_EQ(perda, 1);
}

TEST_F(FluxoParam, KeepAlivePauseHoldsTheLinkThroughSilence) {
  Seleciona(1, 3);
  Abre();
  Avanca(200);
  Comandos();
  sim->EnviaTexto("4A 00");  // the device asks for a pause
  Avanca(200);
  EXPECT_TRUE(f->StopKeepAlive());
  EXPECT_TRUE(Comandos(true).contains("55"));  // acknowledged
  sim->Cenario().falhas.silencio = true;
  Avanca(15000);
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoParam, FiveForTheGraphAskTheLimitQuestion) {
  Seleciona(1, 10);
  Abre();
  MarcaGrafico({1, 2, 3, 4, 5});
  dialogos.respostas = {kResultadoOk};
  f->acnIniciaGraficoExecute();
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|LimiteGrafSelecionado");
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 0);
  EXPECT_TRUE(f->BotoesHabilitados());
  f->acnIniciaGraficoExecute();
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|NenhumParamSelecionadoGraf");
}

TEST_F(FluxoParam, TappingAFifthCellAsksTheLimitQuestionAndATextCellIsRefused) {
  Seleciona(1, 5);
  Seleciona(50, 50);
  Abre();
  Avanca(300);  // the stream tells the formats
  for (int i = 0; i < 4; ++i) cont.celulas[size_t(i)]->AoTocar();
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 4);
  cont.celulas[4]->AoTocar();
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|LimiteGrafSelecionado");
  EXPECT_EQ(s->GetQtdParamGrafSelecionados(), 4);  // not answered: nothing changes
  TDialogos::PressionaCancel();
  cont.celulas[5]->AoTocar();
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|SelecioneSomenteNumericos");
}

TEST_F(FluxoParam, GraphOfFourSplitsTwoByTwoFollowsTheNewestPointAndComesBack) {
  Seleciona(101, 106);
  Abre();
  Avanca(200);
  MarcaGrafico({101, 102, 103, 104});
  TFluxoGrafico* aberto = nullptr;
  f->AoAbrirGrafico = [&](TFluxoGrafico& g) { aberto = &g; };
  Comandos();
  f->acnIniciaGraficoExecute();
  Avanca(3000);
  ASSERT_NE(f->Grafico(), nullptr);
  EXPECT_EQ(aberto, f->Grafico());
  TFluxoGrafico& g = *f->Grafico();
  EXPECT_EQ(Comandos(), (QStringList{"32", "36", "32", "36"} + Configura(0x65, 0x68) + QStringList{"31"}));
  EXPECT_EQ(g.QtdParam(), 4);
  EXPECT_EQ(g.Legendas()[0], "Grafico 101 com um titulo...");
  EXPECT_EQ(g.Titulos()[0], "Grafico 101 com um titulo bem comprido");
  EXPECT_TRUE(g.SepararVisivel());
  EXPECT_EQ(g.GraficosVisiveis(), 1);
  g.acnSepararExecute();
  EXPECT_EQ(g.GraficosVisiveis(), 4);
  EXPECT_EQ(g.TextoSeparar(), "Unir");
  EXPECT_TRUE(g.VoltarHabilitado());
  EXPECT_TRUE(g.PararHabilitado());
  EXPECT_FALSE(g.IniciarHabilitado());

  Avanca(25000);
  EXPECT_GT(g.EixoMax(), 24.5);
  EXPECT_DOUBLE_EQ(g.EixoMax() - g.EixoMin(), 20.0);
  EXPECT_NEAR(g.Series()[0].UltimoX(), g.EixoMax(), 0.05);
  EXPECT_NEAR(g.Series()[0].Pontos().last().y(), 101, 2.1);
  EXPECT_LT(g.Series()[0].PrimeiroX(), 1.0);  // points that left the window stay

  g.acnPausarGraficoExecute();
  EXPECT_TRUE(g.ZoomPermitido());
  const int pontos = g.Series()[0].Quantos();
  Avanca(8000);  // a long pause to zoom is no lost link
  EXPECT_EQ(g.Series()[0].Quantos(), pontos);
  EXPECT_EQ(perda, 0);
  g.acnReiniciarGraficoExecute();
  EXPECT_EQ(g.EixoMin(), 0);
  EXPECT_EQ(g.EixoMax(), 20);
  Avanca(1000);
  EXPECT_LT(g.Series()[0].PrimeiroX(), 0.1);
  EXPECT_LT(g.Series()[0].UltimoX(), 1.1);
  EXPECT_FALSE(g.ZoomPermitido());

  Comandos();
  g.acnFinalizaGraficoExecute();
  Avanca(4000);
  EXPECT_EQ(f->Grafico(), nullptr);
  // Back to the values of the page in front.
  EXPECT_EQ(Comandos(), (QStringList{"32", "36", "32", "36"} + Configura(0x65, 0x6A) + QStringList{"31"}));
  Avanca(300);
  EXPECT_NEAR(Valor(0), 101, 2.1);
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoParam, ThreeSeriesSplitInThreeAndJoinAgain) {
  Seleciona(1, 3);
  Abre();
  MarcaGrafico({1, 2, 3});
  f->acnIniciaGraficoExecute();
  Avanca(3000);
  ASSERT_NE(f->Grafico(), nullptr);
  TFluxoGrafico& g = *f->Grafico();
  g.acnSepararExecute();
  EXPECT_EQ(g.GraficosVisiveis(), 3);
  g.acnSepararExecute();
  EXPECT_EQ(g.GraficosVisiveis(), 1);
  EXPECT_EQ(g.TextoSeparar(), "Separar");
  g.chtParamClickLegend(0);
  EXPECT_EQ(dialogos.mensagens.last(), "INFORMACAO|Parametro 1\nParametro 2\nParametro 3");
}

TEST_F(FluxoParam, GraphSilenceIsLinkLossForTheValuesScreen) {
  Seleciona(1, 3);
  Abre();
  MarcaGrafico({1});
  f->acnIniciaGraficoExecute();
  Avanca(3000);
  ASSERT_NE(f->Grafico(), nullptr);
  EXPECT_FALSE(f->Grafico()->SepararVisivel());
  sim->Cenario().falhas.silencio = true;
  Avanca(7000);
  EXPECT_EQ(perda, 1);
  EXPECT_EQ(f->Grafico(), nullptr);
}

// The device reports the protocol inactive while the graph reads its frames: the
// diagnosis screen closes the values screen (and the graph with it) from inside the
// graph's own timer. The graph is freed once that handler has returned, and nothing
// of it or of the values screen stays armed.
TEST_F(FluxoParam, ClosedFromInsideTheGraphsOwnReadTheGraphGoesAfterItsHandler) {
  Seleciona(1, 3);
  Abre();
  MarcaGrafico({1, 2});
  f->acnIniciaGraficoExecute();
  Avanca(3000);
  ASSERT_NE(f->Grafico(), nullptr);
  Avanca(500);
  ASSERT_GT(f->Grafico()->Series()[0].Quantos(), 0) << "the graph is plotting";
  QPointer<TFluxoGrafico> grafico(f->Grafico());
  int inativos = 0;
  s->Vexlin().Event_ProtocoloInativo = [&] {
    ++inativos;
    f->FormClose();
  };
  sim->EnviaTexto("41");
  Avanca(100);
  EXPECT_EQ(inativos, 1);
  EXPECT_EQ(f->Grafico(), nullptr);
  EXPECT_TRUE(grafico.isNull()) << "freed after its handler";
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  Avanca(5000);
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  EXPECT_EQ(perda, 0);
  EXPECT_EQ(fechou, 0);
}

// The same from inside the values screen's own read: its loop does not re-arm.
TEST_F(FluxoParam, ClosedFromInsideItsOwnReadTheValuesLoopStaysStopped) {
  Seleciona(1, 3);
  Abre();
  Avanca(300);
  ASSERT_FALSE(cont.celulas.empty());
  s->Vexlin().Event_ProtocoloInativo = [&] { f->FormClose(); };
  sim->EnviaTexto("41");
  Avanca(100);
  EXPECT_FALSE(f->Lendo());
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  Avanca(2000);
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  EXPECT_EQ(perda, 0);
}

// The program was held up for six and a half seconds (no timer ran) while the
// device kept streaming: the frames waiting on the link are read before the
// silence is judged, so this is no lost link.
TEST_F(FluxoParam, FramesWaitingAfterAHoldUpAreReadBeforeTheSilenceIsJudged) {
  Seleciona(1, 3);
  Abre();
  Avanca(500);
  ASSERT_FALSE(cont.celulas.empty());
  Relogio().Dorme(6500);
  Avanca(500);
  EXPECT_EQ(perda, 0);
  EXPECT_TRUE(f->Lendo()) << "still streaming";
  EXPECT_NEAR(Valor(0), 10, 0.3);
}

// The same hold-up while the graph is shown.
TEST_F(FluxoParam, GraphReadsTheFramesWaitingAfterAHoldUpBeforeJudgingTheSilence) {
  Seleciona(1, 3);
  Abre();
  MarcaGrafico({1});
  f->acnIniciaGraficoExecute();
  Avanca(3000);
  ASSERT_NE(f->Grafico(), nullptr);
  Avanca(500);
  Relogio().Dorme(6500);
  Avanca(500);
  EXPECT_EQ(perda, 0);
  ASSERT_NE(f->Grafico(), nullptr);
  const int pontos = f->Grafico()->Series()[0].Quantos();
  Avanca(500);
  EXPECT_GT(f->Grafico()->Series()[0].Quantos(), pontos) << "still plotting";
}

}  // namespace
}  // namespace tovra

namespace tovra {
namespace {

TEST_F(FluxoParam, RecordsThePageInFrontToACsvFile) {
  Seleciona(1, 2);
  Abre();
  Avanca(300);
  const QString arquivo = Documents() + "valores.csv";
  ASSERT_TRUE(f->IniciaGravacao(arquivo));
  Avanca(1000);
  f->ParaGravacao();
  const QStringList linhas = QString::fromUtf8(ReadAll(arquivo)).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(linhas.size(), 11);  // a frame every 45 ms changes both values
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], "Tempo (s);Parametro 1 (kPa);Parametro 2 (kPa)");
  // Every number with the decimal comma, the time column too.
  auto numero = [](const QString& t) {
    bool ok = false;
    const double v = TFormatoLocal::LeNumero(t, &ok, "PT");
    EXPECT_TRUE(ok) << t.toStdString();
    return v;
  };
  double antes = -1;
  for (int i = 2; i < linhas.size(); ++i) {
    const QStringList c = linhas[i].split(';');
    ASSERT_EQ(c.size(), 3) << linhas[i].toStdString();
    EXPECT_EQ(c[0].section(',', 1).size(), 3);  // milliseconds
    EXPECT_GE(numero(c[0]), antes);
    antes = numero(c[0]);
    EXPECT_NEAR(numero(c[1]), 10, 0.3);
    EXPECT_NEAR(numero(c[2]), 20, 0.5);
  }
  EXPECT_EQ(linhas[2].section(';', 0, 0), "0,000");
  EXPECT_GT(antes, 0.8);
  EXPECT_LE(antes, 1.0);
}

TEST(GravacaoCsv, FieldsWithSeparatorsAreQuoted) {
  EXPECT_EQ(TGravacaoCsv::Campo("12,5"), "12,5");
  EXPECT_EQ(TGravacaoCsv::Campo("a;b"), "\"a;b\"");
  EXPECT_EQ(TGravacaoCsv::Campo("diz \"oi\""), "\"diz \"\"oi\"\"\"");
  // In English the separator is the comma: a field with one is quoted, a ";" is not.
  EXPECT_EQ(TGravacaoCsv::Campo("12,5", "EN"), "\"12,5\"");
  EXPECT_EQ(TGravacaoCsv::Campo("a;b", "EN"), "a;b");
}

// The first lines of a recording in each language, worked out by hand: the line
// that names the separator, the header (the time column's name in that language)
// and rows at the start, 1.5 s and 2.062 s after it, the values as the screen
// wrote them (one holds the separator of the file). The recording keeps the
// language it started in.
class GravacaoCsvIdiomas : public test::DocumentsFixture {
 protected:
  void TearDown() override {
    TIdioma::Define("PT");
    TIdioma::Limpa();
    DocumentsFixture::TearDown();
  }
};

TEST_F(GravacaoCsvIdiomas, TheFirstLinesOfARecordingInEachLanguage) {
  struct Caso {
    const char *idioma, *depois;
    const char* esperado;
  };
  const Caso casos[] = {
      {"PT", "EN", "sep=;\nTempo (s);Rotação do motor (rpm);Tensão (V)\n0,000;800;12,5\n1,500;812;\"12;6\"\n2,062;850;13\n"},
      {"ES", "EN", "sep=;\nTiempo (s);Rotação do motor (rpm);Tensão (V)\n0,000;800;12,5\n1,500;812;\"12;6\"\n2,062;850;13\n"},
      {"EN", "PT", "sep=,\nTime (s),Rotação do motor (rpm),Tensão (V)\n0.000,800,\"12,5\"\n1.500,812,12;6\n2.062,850,13\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    const QString arquivo = Documents() + "gravacao_" + c.idioma + ".csv";
    TGravacaoCsv g;
    ASSERT_TRUE(g.Inicia(arquivo, {QString::fromUtf8("Rotação do motor (rpm)"), QString::fromUtf8("Tensão (V)")}, 10000));
    g.Linha(10000, {"800", "12,5"});
    g.Linha(11500, {"812", "12;6"});
    // Another language chosen mid-way: the file stays in its own.
    ASSERT_TRUE(TIdioma::Define(c.depois));
    g.Linha(12062, {"850", "13"});
    g.Fecha();
    EXPECT_EQ(QString::fromUtf8(ReadAll(arquivo)).toStdString(), c.esperado);
    EXPECT_EQ(g.Linhas(), 3);
  }
}

}  // namespace
}  // namespace tovra
