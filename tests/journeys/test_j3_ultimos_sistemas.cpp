// J3: a system the device diagnosed before, through a cable that is not the plain
// OBD one, chosen on "Últimos sistemas testados": its diagnosis reads faults.
#include <QRegularExpression>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J3 : public test::Jornada {};

TEST_F(J3, ARecentSystemThroughItsOwnCableReadsFaults) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Últimos sistemas testados"))) << Tela();
  ASSERT_TRUE(Espera("INJ. MAGNETI MARELLI IAW 4SF (05~16)", 60000)) << Tela();
  ASSERT_TRUE(Clica("INJ. MAGNETI MARELLI IAW 4SF (05~16)")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  // FIAT 3 PINOS carries the system to the vehicle.
  EXPECT_TRUE(Recebidos(0x61).contains("61 03 21 0A 05 02")) << Recebidos(0x61).join(" / ").toStdString();
  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
}

}  // namespace
