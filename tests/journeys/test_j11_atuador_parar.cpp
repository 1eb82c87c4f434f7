// J11: a running actuator test can always be stopped. While the device keeps the
// test's own buttons waiting (its signal message blinks), the mechanic reads where
// the test stands and ends it with the button in sight.
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J11 : public test::Jornada {};

TEST_F(J11, TheFuelPumpTestShowsItsStateAndStopsWhileItsButtonsWait) {
  ASSERT_TRUE(Percorre({QString::fromUtf8("Veículos leves"), "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX",
                        QString::fromUtf8("INJEÇÃO ELETRÔNICA")}))
      << Tela();
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();

  ASSERT_TRUE(Clica("ATUADORES")) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Bomba de combustível"))) << Tela();
  ASSERT_TRUE(Clica("Iniciar teste")) << Tela();
  // Ready: the screen says how to begin, and the way out is already there.
  ASSERT_TRUE(Espera(QString::fromUtf8("Teste pronto. Toque em “Iniciar” para começar."), 10000)) << Tela();
  EXPECT_TRUE(Visivel("Encerrar teste")) << Tela();
  ASSERT_TRUE(Clica("Iniciar")) << Tela();
  // The pump runs; the device's signal message holds the test's buttons for a
  // moment, and the screen says so in words.
  ASSERT_TRUE(Espera("Verifique o funcionamento do componente")) << Tela();
  ASSERT_TRUE(Espera("Teste em andamento. Aguarde o dispositivo.", 1000)) << Tela();
  EXPECT_FALSE(Clica("Iniciar")) << "the test's own buttons wait for the device" << Tela();
  const int fins = int(Recebidos(0x24).size());
  ASSERT_TRUE(Clica("Encerrar teste")) << Tela();
  // Ended on the device, back at the list of tests.
  ASSERT_TRUE(Espera("Iniciar teste", 10000)) << Tela();
  EXPECT_GT(Recebidos(0x24).size(), fins) << "the device was never asked to end the test";
  EXPECT_FALSE(Visivel("Verifique o funcionamento do componente")) << Tela();
}

}  // namespace
