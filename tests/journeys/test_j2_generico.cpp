// J2: the generic OBD diagnosis from its start entry: faults and live values of
// the generic system.
#include <QRegularExpression>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J2 : public test::Jornada {};

TEST_F(J2, GenericDiagnosisReadsGenericCodesAndLiveValues) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("P0100 - Sensor de fluxo de massa de ar (MAF) - circuito - Falha presente"))) << Tela();
  // The tips tutorial of the first fault list: through it.
  if (Espera(QString::fromUtf8("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta."), 5000)) {
    for (int i = 0; i < 8 && Clica(QString::fromUtf8("Próximo")); ++i) {
    }
    ASSERT_TRUE(Clica("Fechar")) << Tela();
  }
  // Live values of the generic system.
  ASSERT_TRUE(Clica(QString::fromUtf8("PARÂMETROS"))) << Tela();
  for (const char* p : {"Rotação do motor (rpm)", "Tensão da bateria (V)"})
    ASSERT_TRUE(Clica(QString::fromUtf8(p))) << p << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Inicia Contínuo"))) << Tela();
  ASSERT_TRUE(Espera("Finalizar")) << Tela();
  Avanca(1000);
  const QStringList t = Textos();
  const qsizetype i = t.indexOf(QString::fromUtf8("Rotação do motor (rpm)"));
  ASSERT_GE(i, 0) << Tela();
  const double rpm = t.value(i + 1).toDouble();
  EXPECT_GE(rpm, 700) << Tela();
  EXPECT_LE(rpm, 1000) << Tela();
  Avanca(2000);
  EXPECT_NE(Textos(), t) << "the values did not move" << Tela();
  // On the wire: the generic cable and the device's own generic application.
  EXPECT_TRUE(Recebidos(0x61).contains("61 00 00 00 00 00")) << Recebidos(0x61).join(" / ").toStdString();
}

}  // namespace

namespace {

// A mechanic who closes the generic diagnosis and at once starts it again: the
// closing diagnosis's release of its session must not pull it from the new one.
TEST_F(J2, ClosedAndStartedAgainAtOnceTheNewDiagnosisKeepsItsSession) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  ASSERT_TRUE(FechaDiagnostico());
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(EsperaQue(
      [&] {
        if (Visivel(QString::fromUtf8("Não esqueça o equipamento conectado ao veículo"))) Clica("OK");
        return Visivel(QString::fromUtf8("Comunicação ativa")) ||
               Visivel(QString::fromUtf8("Não foi possível acessar conexão.")) ||
               Visivel(QString::fromUtf8("Perda de comunicação com o veículo"));
      },
      120000))
      << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Comunicação ativa"))) << Tela();
}

}  // namespace
