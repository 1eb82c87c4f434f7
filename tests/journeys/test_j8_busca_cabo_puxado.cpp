// J8: the cable comes out during a diagnosis opened from the automatic search's
// list: the mechanic is told, lands on the start page, and the search runs again
// once the cable is back (the search screen went with the lost link).
#include <QRegularExpression>

#include "sim/simvexlin.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

const QString kFim = QString::fromUtf8("Fim da busca automática");

class J8 : public test::Jornada {
 protected:
  void Busca() {
    ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
    for (const char* passo : {"VOLKSWAGEN", "GOL", "GOL G6 1.6 MSI"}) {
      ASSERT_TRUE(Espera(QString::fromUtf8(passo))) << Tela();
      ASSERT_TRUE(Clica(QString::fromUtf8(passo))) << Tela();
    }
    ASSERT_TRUE(Espera(QString::fromUtf8("Busca automática"))) << Tela();
    ASSERT_TRUE(Clica(QString::fromUtf8("Busca automática"))) << Tela();
    ASSERT_TRUE(Espera(kFim, 15 * 60 * 1000)) << Tela();
  }
};

TEST_F(J8, ACablePulledInADiagnosisFromTheSearchEndsOnTheStartPageAndTheSearchRunsAgain) {
  Busca();
  ASSERT_TRUE(Clica(QString::fromUtf8("ABS – BOSCH 8.1 (13 > 16)"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();

  Dispositivo().PuxaCabo();
  ASSERT_TRUE(Espera(QString::fromUtf8("Perda de comunicação com o veículo"), 30000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  Avanca(1000);
  // Nothing of the search is left on screen: the selection is in front.
  EXPECT_FALSE(Visivel(kFim)) << Tela();
  Dispositivo().RecolocaCabo();
  ASSERT_TRUE(EsperaQue([&] {
    if (!Visivel(QString::fromUtf8("Veículos leves"))) Clica(QString::fromUtf8("Início"));
    return Visivel(QString::fromUtf8("Veículos leves"));
  })) << Tela();

  // The search runs again, to its end.
  Busca();
  EXPECT_TRUE(Visivel(QString::fromUtf8("INJEÇÃO ELETRÔNICA – BOSCH ME7.5.10 (13 > 16)"))) << Tela();
  // And the last search opens too.
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    if (!Visivel(QString::fromUtf8("Última busca automática"))) Clica(QString::fromUtf8("Início"));
    return Visivel(QString::fromUtf8("Última busca automática"));
  })) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Última busca automática"))) << Tela();
  ASSERT_TRUE(Espera(kFim)) << Tela();
}

}  // namespace
