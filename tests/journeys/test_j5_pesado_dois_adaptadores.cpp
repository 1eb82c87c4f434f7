// J5: a heavy vehicle whose system is reached through a choice of two cables.
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J5 : public test::Jornada {};

TEST_F(J5, TheAdapterChoicePageAndTheChosenCablesCodeOnTheWire) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos pesados"))) << Tela();
  ASSERT_TRUE(Espera("SCANIA (PESADOS)")) << Tela();
  ASSERT_TRUE(Clica("SCANIA (PESADOS)")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("SÉRIE R"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("SÉRIE R"))) << Tela();
  ASSERT_TRUE(Espera("R 450 A6X4")) << Tela();
  ASSERT_TRUE(Clica("R 450 A6X4")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("INJEÇÃO DIESEL"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("INJEÇÃO DIESEL"))) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("SCANIA EMS S8")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  // The system page shows both cables, one a tab.
  ASSERT_TRUE(Clica("Adaptador 1")) << Tela();
  // Tapping each tab must bring that cable's name into view on the system page.
  EXPECT_TRUE(Visivel("SCANIA 16 PINOS")) << Tela();
  ASSERT_TRUE(Clica("Adaptador 2")) << Tela();
  EXPECT_TRUE(Visivel("CABO Y AUXILIAR")) << Tela();
  // With two cables on the system, the diagnosis opens a choice page before any communication
  // starts.
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();

  // The choice: the second cable.
  ASSERT_TRUE(Espera("Escolha o adaptador", 60000)) << Tela();
  // The choice page lists the first cable as well, even though the second one is picked.
  EXPECT_TRUE(Visivel("SCANIA 16 PINOS")) << Tela();
  ASSERT_TRUE(Clica("CABO Y AUXILIAR")) << Tela();
  // The long wait covers the device's preparation through the chosen cable, which ends with the
  // fault request offered.
  ASSERT_TRUE(Espera("Solicitar Falhas", 120000)) << Tela();
  // The 0x61 frames must carry the expected frame for the cable picked, and the other listed frame
  // must never be sent.
  EXPECT_TRUE(Recebidos(0x61).contains("61 08 31 14 08 02")) << Recebidos(0x61).join(" / ").toStdString();
  EXPECT_FALSE(Recebidos(0x61).contains("61 09 40 16 09 01")) << Recebidos(0x61).join(" / ").toStdString();
}

}  // namespace
