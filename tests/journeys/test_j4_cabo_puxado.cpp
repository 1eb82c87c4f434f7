// J4: the cable comes out while live values stream: the mechanic is told, lands
// on the start page, and once the cable is back a new diagnosis of another system works.
#include <QRegularExpression>
#include <QSet>

#include "sim/simvexlin.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J4 : public test::Jornada {
 protected:
  // Numbers on screen (values, minima, maxima), to see them move.
  // The value shown under a parameter's title.
  double Valor(const QString& titulo) const {
    const QStringList t = Textos();
    const qsizetype i = t.indexOf(titulo);
    return i >= 0 && i + 1 < t.size() ? QString(t[i + 1]).replace(',', '.').toDouble() : qQNaN();
  }
};

TEST_F(J4, ACablePulledDuringLiveValuesEndsOnTheStartPageAndTheNextDiagnosisWorks) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  for (const char* passo : {"FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJEÇÃO ELETRÔNICA"}) {
    ASSERT_TRUE(Espera(QString::fromUtf8(passo))) << Tela();
    ASSERT_TRUE(Clica(QString::fromUtf8(passo))) << Tela();
  }
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();

  ASSERT_TRUE(Clica(QString::fromUtf8("PARÂMETROS"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Inicia Contínuo"))) << Tela();
  for (const char* p : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)"})
    ASSERT_TRUE(Clica(QString::fromUtf8(p))) << p << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Inicia Contínuo"))) << Tela();
  const QString rpm = QString::fromUtf8("Rotação do motor (rpm)"), agua = QString::fromUtf8("Temperatura do líquido de arrefecimento (°C)"),
                bateria = QString::fromUtf8("Tensão da bateria (V)"), lambda = QString::fromUtf8("Sonda lambda 1 - tensão (V)");
  ASSERT_TRUE(Espera("Finalizar")) << Tela();
  Avanca(3000);
  const double rpm1 = Valor(rpm), agua1 = Valor(agua), bat1 = Valor(bateria);
  EXPECT_GE(rpm1, 700) << Tela();
  EXPECT_LE(rpm1, 1000) << Tela();
  EXPECT_GE(bat1, 13.0) << Tela();
  EXPECT_LE(bat1, 14.8) << Tela();
  QSet<double> lambdas;
  for (int i = 0; i < 12; ++i) {
    Avanca(500);
    lambdas << Valor(lambda);
  }
  // The engine idles, the coolant warms up, the lambda probe switches rich and lean.
  EXPECT_NE(Valor(rpm), rpm1) << Tela();
  EXPECT_GT(Valor(agua), agua1) << Tela();
  EXPECT_GE(lambdas.size(), 2);
  for (double l : lambdas) {
    EXPECT_GE(l, 0.05);
    EXPECT_LE(l, 0.95);
  }

  // The cable comes out.
  Dispositivo().PuxaCabo();
  ASSERT_TRUE(Espera(QString::fromUtf8("Perda de comunicação com o veículo"), 30000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  Avanca(500);
  // The cable goes back in; another system of the same car.
  Dispositivo().RecolocaCabo();
  Tecla(Qt::Key_Escape);
  Tecla(Qt::Key_Escape);
  ASSERT_TRUE(Espera("ABS")) << Tela();
  ASSERT_TRUE(Clica("ABS")) << Tela();
  Avanca(500);
  ASSERT_TRUE(ClicaLinhaCom("ABS")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    return Textos().filter(QRegularExpression("^[PCBU][0-9A-F]{4}")).size() > 0 ||
           Visivel(QString::fromUtf8("Nenhuma falha encontrada no veículo"));
  })) << Tela();
}

}  // namespace
