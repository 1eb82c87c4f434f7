// The actuator and adjustment screen's workflow against the in-process simulator
// on the virtual clock.
#include <gtest/gtest.h>

#include "fluxos/diagnostico/fluxo_atuador_ajuste.h"
#include "tests/fluxos/sessao_simulada.h"

namespace tovra {
namespace {

using test::TSessaoSimulada;

TEST(LayoutBotoes, OneCentredTwoSharedThreeInThirdsOrTwoAndOne) {
  using V = std::vector<TPosicaoBotao>;
  EXPECT_EQ(LayoutBotoes(1, 800), (V{{225, 0, 350}}));
  EXPECT_EQ(LayoutBotoes(1, 300), (V{{6, 0, 288}}));  // narrower than 350: the window less 6 at each side
  EXPECT_EQ(LayoutBotoes(2, 812), (V{{6, 0, 400}, {406, 0, 400}}));
  EXPECT_EQ(LayoutBotoes(3, 912), (V{{6, 0, 300}, {306, 0, 300}, {606, 0, 300}}));
  EXPECT_EQ(LayoutBotoes(3, 600), (V{{6, 0, 294}, {300, 0, 294}, {6, 1, 588}}));
  EXPECT_TRUE(LayoutBotoes(0, 800).empty());
}

class FluxoAtuador : public test::SessaoSimulada {
 protected:
  void Abre(int id, TTipoTeste tipo) {
    f = std::make_unique<TFluxoAtuadorAjuste>(*s);
    f->FEventClose = [this] { ++fechou; };
    f->FEventPerdaComunicacao = [this] { ++perda; };
    ASSERT_TRUE(f->Open(id, tipo));
    f->AoMostrar();
    Avanca(200);
  }
  void TearDown() override {
    f.reset();
    SessaoSimulada::TearDown();
  }
  std::unique_ptr<TFluxoAtuadorAjuste> f;
  int fechou = 0, perda = 0;
};

TEST_F(FluxoAtuador, OneCommandTestWatchingAValueThatDoesNotChange) {
  sim->Dispositivo().script->parametros[6].valor = test::SingleLEBytes(0);  // id 7 keeps 0
  Abre(kAtuador, TTipoTeste::ttAtuador);
  EXPECT_EQ(f->Titulo(), "Bomba de combustivel");
  EXPECT_EQ(f->Botoes(), QStringList{"Acionar"});
  ASSERT_EQ(f->Linhas().size(), 1u);
  EXPECT_EQ(f->Linhas()[0].titulo, "Pressao (bar)");
  EXPECT_EQ(Comandos(), (QStringList{"36", "20", "30:0007", "31"}));
  EXPECT_EQ(f->IntervaloLeitura(), 25);
  Avanca(2000);
  EXPECT_EQ(f->Linhas()[0].detalhe, "0,0");  // the decimal comma of Portuguese
  EXPECT_EQ(f->Redesenhos(), 1);
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoAtuador, StartThenSignalMessageBlinksTenTimesWithTheButtonsDisabled) {
  Abre(kAtuador, TTipoTeste::ttAtuador);
  Comandos();
  f->acnComandoOnExecute();  // not started: starts it
  EXPECT_EQ(Comandos(), QStringList{"21"});
  Avanca(60);
  // The device answered with a timed status and a signal message.
  EXPECT_TRUE(dialogos.eventos.contains("status:Texto 101"));
  EXPECT_EQ(f->Status(), "Texto 102");
  EXPECT_FALSE(f->BotoesHabilitados());
  int trocas = 0;
  bool visivel = f->StatusVisivel();
  for (int ms = 0; ms < 1800; ms += 50) {
    Avanca(50);
    if (f->StatusVisivel() != visivel) ++trocas;
    visivel = f->StatusVisivel();
    EXPECT_FALSE(f->BotoesHabilitados()) << ms;
  }
  Avanca(300);
  EXPECT_TRUE(f->BotoesHabilitados());
  EXPECT_TRUE(f->StatusVisivel());
  EXPECT_GE(trocas, 8);
  EXPECT_EQ(dialogos.eventos.filter("fecha-status").isEmpty(), false);  // the timed status closed

  Comandos();
  f->acnComandoOnExecute();
  EXPECT_EQ(Comandos().value(0), "22");  // started: the first button increments
  EXPECT_TRUE(f->BotoesHabilitados());
}

TEST_F(FluxoAtuador, WithoutWatchedParametersTheSecondButtonStepsAndAnswersGoBackWith50) {
  Abre(kAtuadorDois, TTipoTeste::ttAtuador);
  EXPECT_EQ(f->Botoes(), (QStringList{"Ligar", "Proximo passo"}));
  EXPECT_TRUE(f->Linhas().empty());
  EXPECT_EQ(f->IntervaloLeitura(), 100);
  EXPECT_EQ(Comandos(), (QStringList{"36", "20"}));
  f->acnComandoOnExecute();
  Avanca(2500);
  Comandos();
  f->acnComandoOffExecute();
  EXPECT_EQ(Comandos().value(0), "2D");
  Avanca(200);  // the device asks a question with a button
  EXPECT_EQ(dialogos.mensagens.last(), "INFORMACAO|Texto 104 PASSO 1");
  TDialogos::PressionaBotaoPerson(1);
  EXPECT_EQ(Comandos(), QStringList{"50"});
}

TEST_F(FluxoAtuador, AdjustmentAsksForDataAndEndsOnTheDevicesWord) {
  Abre(kAjuste, TTipoTeste::ttAjuste);
  EXPECT_EQ(Comandos(), (QStringList{"36", "27", "30:0008", "31"}));
  f->acnComandoOnExecute();
  EXPECT_EQ(Comandos(), QStringList{"28"});
  Avanca(100);
  EXPECT_EQ(dialogos.mensagens.last(), "INFORMACAO|Texto 201");
  TDialogos::PressionaBotaoPerson(1);
  EXPECT_EQ(Comandos(), QStringList{"50"});
  Avanca(100);
  ASSERT_TRUE(TDialogos::EntradaAberta());
  EXPECT_EQ(TDialogos::EntradaAtual().FMensagem, "Texto 202 (4 chr)");
  EXPECT_EQ(TDialogos::EntradaAtual().FTamanhoMaximo, 4);
  EXPECT_EQ(TDialogos::EntradaAtual().FTipo, TTipoInfo::Hexa);
  TDialogos::EntradaOk("1A2B");
  EXPECT_EQ(Comandos(), QStringList{"56"});
  Avanca(2000);  // the device ends the adjustment; the stream is ended and the screen closes
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(s->AjusteEmUso(), nullptr);
  EXPECT_TRUE(Comandos().contains("32"));
  EXPECT_EQ(perda, 0);
}

TEST_F(FluxoAtuador, ExitIconEndsTheTestOnTheDeviceAndCloses) {
  Abre(kAtuador, TTipoTeste::ttAtuador);
  Avanca(100);
  Comandos();
  f->acnFecharExecute();
  EXPECT_EQ(Comandos(), (QStringList{"32", "24", "36"}));
  // The device's own end report is awaited a moment; this one sends none.
  Avanca(500);
  EXPECT_EQ(fechou, 0);
  Avanca(1500);
  EXPECT_EQ(fechou, 1);
}

// The diagnosis screen closes the test's screen from inside the test's own read
// (the device reports the protocol inactive): the reading loop does not re-arm,
// with watched parameters (the loop goes through tmrParam) or without.
class FluxoAtuadorFechado : public FluxoAtuador, public ::testing::WithParamInterface<int> {};

TEST_P(FluxoAtuadorFechado, ClosedFromInsideItsOwnReadTheLoopStaysStopped) {
  Abre(GetParam(), TTipoTeste::ttAtuador);
  Avanca(300);
  ASSERT_TRUE(f->LendoLigacao() || f->tmrParam.Enabled()) << "the loop turns";
  int inativos = 0;
  s->Vexlin().Event_ProtocoloInativo = [&] {
    ++inativos;
    f->FormClose();
  };
  sim->EnviaTexto("41");
  Avanca(200);
  EXPECT_EQ(inativos, 1);
  EXPECT_FALSE(f->LendoLigacao());
  EXPECT_FALSE(f->tmrParam.Enabled());
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  Avanca(2000);
  EXPECT_EQ(Relogio().TimersLigados(), 0);
  EXPECT_EQ(perda, 0);
  EXPECT_EQ(fechou, 0);
}

INSTANTIATE_TEST_SUITE_P(ComESemParametros, FluxoAtuadorFechado,
                         ::testing::Values(TSessaoSimulada::kAtuador, TSessaoSimulada::kAtuadorDois));

TEST_F(FluxoAtuador, ATestTheDeviceRefusesShowsTheFailureAndCloses) {
  TClassAtuadorAjuste& x = s->ListaAtuadores().AddNew();
  x.FID = 9;  // not in the control unit's script
  x.FComandoOn = "Acionar";
  Abre(9, TTipoTeste::ttAtuador);
  Avanca(600);
  EXPECT_EQ(dialogos.mensagens.last(), "FALHA|FalhaAoIniciarTeste");
  EXPECT_EQ(fechou, 0);
  TDialogos::PressionaOk();
  EXPECT_EQ(fechou, 1);
  EXPECT_FALSE(f->Open(99, TTipoTeste::ttAtuador));  // unknown to the session
}

}  // namespace
// The command buttons wait for the test's preparation on the device: a tap before
// it would start a test that the preparation then configures again.
TEST_F(FluxoAtuador, TheButtonsWaitForTheTestToBePrepared) {
  f = std::make_unique<TFluxoAtuadorAjuste>(*s);
  f->FEventClose = [this] { ++fechou; };
  ASSERT_TRUE(f->Open(kAjuste, TTipoTeste::ttAjuste));
  f->AoMostrar();
  EXPECT_FALSE(f->BotoesHabilitados());
  Avanca(200);
  EXPECT_EQ(Comandos(), (QStringList{"36", "27", "30:0008", "31"}));
  EXPECT_TRUE(f->BotoesHabilitados());
}

// Where the test stands is said in words at every step, and the way out is offered
// all along: while the signal message holds the test's buttons, the exit still ends
// the test on the device, once however often it is tapped.
TEST_F(FluxoAtuador, TheStateInWordsAndTheWayOutAtEveryStep) {
  f = std::make_unique<TFluxoAtuadorAjuste>(*s);
  f->FEventClose = [this] { ++fechou; };
  ASSERT_TRUE(f->Open(kAtuador, TTipoTeste::ttAtuador));
  f->AoMostrar();
  struct Passo {
    TEstadoTeste estado;
    const char* texto;
    bool botoes;
  };
  auto confere = [&](const Passo& p, const char* onde) {
    EXPECT_EQ(f->EstadoTeste(), p.estado) << onde;
    EXPECT_EQ(f->TextoEstado(), QString::fromUtf8(p.texto)) << onde;
    EXPECT_EQ(f->BotoesHabilitados(), p.botoes) << onde;
    EXPECT_EQ(f->TextoEncerrar(), "Encerrar teste") << onde;
  };
  confere({TEstadoTeste::Preparando, "Preparando o teste no dispositivo…", false}, "opened");
  EXPECT_TRUE(f->EncerrarHabilitado());
  Avanca(200);
  confere({TEstadoTeste::Pronto, "Teste pronto. Toque em “Acionar” para começar.", true}, "prepared");
  f->acnComandoOnExecute();
  Avanca(60);  // the device's signal message holds the buttons
  confere({TEstadoTeste::AguardaDispositivo, "Teste em andamento. Aguarde o dispositivo.", false}, "signal");
  EXPECT_TRUE(f->EncerrarHabilitado());
  Avanca(400);
  ASSERT_FALSE(f->BotoesHabilitados());  // still held: the exit is what remains
  Comandos();
  f->acnFecharExecute();
  EXPECT_EQ(Comandos(), (QStringList{"32", "24", "36"}));
  EXPECT_EQ(f->EstadoTeste(), TEstadoTeste::Encerrando);
  EXPECT_EQ(f->TextoEstado(), QString::fromUtf8("Encerrando o teste…"));
  EXPECT_FALSE(f->EncerrarHabilitado());
  f->acnFecharExecute();  // a second tap while the device ends the test
  EXPECT_TRUE(Comandos().isEmpty());
  EXPECT_EQ(fechou, 0);
  Avanca(2000);
  EXPECT_EQ(fechou, 1);
}

TEST_F(FluxoAtuador, OnceTheDeviceLetsGoTheTestIsSaidToRun) {
  Abre(kAtuador, TTipoTeste::ttAtuador);
  f->acnComandoOnExecute();
  Avanca(2500);
  EXPECT_TRUE(f->BotoesHabilitados());
  EXPECT_EQ(f->EstadoTeste(), TEstadoTeste::EmAndamento);
  EXPECT_EQ(f->TextoEstado(), QString::fromUtf8("Teste em andamento."));
  EXPECT_TRUE(f->EncerrarHabilitado());
}

TEST_F(FluxoAtuador, AnAdjustmentSaysSoInItsWords) {
  Abre(kAjuste, TTipoTeste::ttAjuste);
  EXPECT_EQ(f->TextoEncerrar(), "Encerrar ajuste");
  EXPECT_EQ(f->TextoEstado(), QString::fromUtf8("Ajuste pronto. Toque em “%1” para começar.").arg(f->Botoes().value(0)));
}

}  // namespace tovra
