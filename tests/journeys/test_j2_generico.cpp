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
  std::printf("A %s\n", Tela().c_str());
  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
  std::printf("B %s\n", Tela().c_str());
  ASSERT_TRUE(Clica(QString::fromUtf8("PARÂMETROS"))) << Tela();
  Avanca(1000);
  std::printf("C %s\n", Tela().c_str());
}

}  // namespace
