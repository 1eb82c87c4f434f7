// J1: a light vehicle diagnosed from the start page, as a mechanic does it.
#include <QRegularExpression>

#include <QPixmap>
#include <QWidget>

#include "device/hexa.h"
#include "sim/simvexlin.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J1 : public test::Jornada {};

// The script name as the device's load command carries it (text as hex pairs).
QString NomeHexa(const QString& nome) { return TextoToHexa(nome); }

TEST_F(J1, PalioFireFromTheStartPageThroughFaultsTipsErasureLiveValuesGraphActuatorAndAdjustmentBackToTheStartPage) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  ASSERT_TRUE(Espera("FIAT")) << Tela();
  ASSERT_TRUE(Clica("FIAT")) << Tela();
  ASSERT_TRUE(Espera("PALIO")) << Tela();
  ASSERT_TRUE(Clica("PALIO")) << Tela();
  ASSERT_TRUE(Espera("PALIO FIRE 1.0 FLEX")) << Tela();
  ASSERT_TRUE(Clica("PALIO FIRE 1.0 FLEX")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("INJEÇÃO ELETRÔNICA"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("INJEÇÃO ELETRÔNICA"))) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();

  // The diagnosis prepares the device for this system: its cable's code (FIAT 3
  // pins) and its script.
  // The preparation ends with the control unit answering.
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  EXPECT_TRUE(Recebidos(0x61).contains("61 03 21 0A 05 02")) << Recebidos(0x61).join(" / ").toStdString();
  bool carregou = false;
  for (const QString& f : Recebidos(0xB3)) carregou |= f.contains(NomeHexa("00102.flx"));
  EXPECT_TRUE(carregou) << Recebidos(0xB3).join(" / ").toStdString();

  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("P0105 - Sensor MAP - circuito (versão anterior) - Falha presente"))) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("P0120 - Sensor de posição da borboleta - circuito (versão anterior) - Falha memorizada")))
      << Tela();
  // The tips tutorial comes the first time: through it.
  ASSERT_TRUE(Espera(QString::fromUtf8("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta."), 5000)) << Tela();
  for (int i = 0; i < 8 && Clica(QString::fromUtf8("Próximo")); ++i) {
  }
  ASSERT_TRUE(Visivel(QString::fromUtf8("Clique na falha para acessar as dicas."))) << Tela();
  if (!Clica("Concluir")) ASSERT_TRUE(Clica("Fechar")) << Tela();
  // A fault's tips need the workshop's account: the login comes first.
  ASSERT_TRUE(ClicaLinhaCom("P0105")) << Tela();
  ASSERT_TRUE(Espera("Entrar no Sistema")) << Tela();
  EXPECT_TRUE(Visivel("oficina@boaviagem.demo")) << Tela();
  ASSERT_TRUE(Clica("senha")) << Tela();
  Digita("tovra123");
  ASSERT_TRUE(Clica("Entrar no Sistema")) << Tela();
  // The fault's detail with the tips other workshops shared.
  ASSERT_TRUE(Espera("Falha: 001 / 002")) << Tela();
  EXPECT_TRUE(Visivel("P0105")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Verificar o conector e o chicote do sensor MAP (oxidação nos terminais)"))) << Tela();
  // The tips tutorial, once.
  if (Visivel(QString::fromUtf8("Clique no botão + para adicionar uma nova dica."))) {
    for (int i = 0; i < 8 && Clica(QString::fromUtf8("Próximo")); ++i) {
    }
    if (!Clica("Concluir")) ASSERT_TRUE(Clica("Fechar")) << Tela();
  }
  ASSERT_TRUE(Clica(QString::fromUtf8("‹ Lista"))) << Tela();
  ASSERT_TRUE(Clica("Apagar Falhas")) << Tela();
  ASSERT_TRUE(Espera("Falhas apagadas com sucesso")) << Tela();

  // Live values: four parameters, their values moving, then their graph.
  ASSERT_TRUE(Clica(QString::fromUtf8("PARÂMETROS"))) << Tela();
  for (const char* p : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)"})
    ASSERT_TRUE(Clica(QString::fromUtf8(p))) << p << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Inicia Contínuo"))) << Tela();
  ASSERT_TRUE(Espera("Finalizar")) << Tela();
  Avanca(1000);
  const QStringList antes = Textos();
  Avanca(2000);
  EXPECT_NE(Textos(), antes) << "the values did not move" << Tela();
  // The cells to graph are tapped first.
  ASSERT_TRUE(Clica(QString::fromUtf8("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Temperatura do líquido de arrefecimento (°C)"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Gráfico"))) << Tela();
  Avanca(3000);
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(Espera("Finalizar")) << Tela();
  ASSERT_TRUE(Clica("Finalizar")) << Tela();

  // An actuator test to its end.
  ASSERT_TRUE(Espera("ATUADORES")) << Tela();
  ASSERT_TRUE(Clica("ATUADORES")) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Bomba de combustível"))) << Tela();
  ASSERT_TRUE(Clica("Iniciar teste")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Clica("Iniciar"); }, 10000)) << Tela();
  ASSERT_TRUE(Espera("Verifique o funcionamento do componente")) << Tela();
  Avanca(2000);
  // The mechanic has seen the pump run: out of the test, which ends it.
  ASSERT_TRUE(Clica("Fechar")) << Tela();
  ASSERT_TRUE(Espera("Iniciar teste")) << Tela();
  EXPECT_FALSE(Visivel("Verifique o funcionamento do componente")) << Tela();

  // An adjustment with its question and a value typed in.
  ASSERT_TRUE(Clica("AJUSTES")) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Ajuste da rotação de marcha lenta"))) << Tela();
  ASSERT_TRUE(Clica("Iniciar ajuste")) << Tela();
  // Its buttons come alive once the device has the adjustment ready.
  ASSERT_TRUE(EsperaQue([&] { return Clica("Iniciar"); }, 10000)) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("O motor está em marcha lenta, acima de 80 °C?"))) << Tela();
  ASSERT_TRUE(Clica("Sim")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().join('|').contains(QString::fromUtf8("Informe a nova rotação de marcha lenta (rpm)")); }))
      << Tela();
  Digita("0850");
  ASSERT_TRUE(Clica("OK")) << Tela();
  EXPECT_FALSE(Recebidos(0x56).isEmpty()) << "the typed value never reached the device";
  // The device ends the adjustment: back at the list.
  ASSERT_TRUE(Espera("Iniciar ajuste", 10000)) << Tela();

  // The diagnosis ends; the mechanic is reminded of the device on the car.
  ASSERT_TRUE(FechaDiagnostico());
  ASSERT_TRUE(Clica(QString::fromUtf8("Início"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Veículos leves"))) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("O que vamos diagnosticar?"))) << Tela();
  // Home again: the catalogue update the mechanic declined at the start is not offered again.
  Avanca(10000);
  EXPECT_FALSE(Visivel(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"))) << Tela();
  EXPECT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
}

}  // namespace
