// J12: the generic diagnosis through an ELM327 adapter, the run's adapter choice
// (as `tovra --device elm327 --port P` gives it) on the demo ELM327 vehicle
// (data/elm327/veiculo_demo.json): the vehicle, readiness, the codes of two units
// with their freeze frame, clearing, the parameters found by search and their
// values; and an adapter pulled while the values run.
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "app/gui_demo.h"
#include "sim/elm327/simelm327.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J12 : public test::Jornada {
 protected:
  void SetUp() override {
    FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400};
    Jornada::SetUp();
  }
  // The start page's entry, then the vehicle view.
  bool AbreGenerico() {
    if (!Clica(QString::fromUtf8("Diagnóstico genérico"))) return false;
    return Espera("VIN: 9BWAB45U0ET123456", 60000);
  }
  // The number a card of the values screen shows under its title, if one does.
  std::optional<double> ValorCartao(const QString& titulo) {
    if (!Visivel("Finalizar")) return std::nullopt;
    const QStringList t = Textos();
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != titulo) continue;
      bool ok = false;
      const double v = QString(t[i + 1]).replace(',', '.').toDouble(&ok);
      if (ok) return v;
    }
    return std::nullopt;
  }
};

TEST_F(J12, VehicleReadinessCodesFreezeFrameClearingAndParameters) {
  ASSERT_TRUE(AbreGenerico()) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Origem e ano: América do Sul (Brasil), ano-modelo 2014"))) << Tela();
  EXPECT_TRUE(Visivel("Norma OBD: OBDBr-2 (Brasil)")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Combustível: Bicombustível: etanol"))) << Tela();
  EXPECT_TRUE(Visivel("Protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s)")) << Tela();
  EXPECT_TRUE(Visivel("Bateria: 12,6 V")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Calibração: JMB*36761500, CVN 1A2B3C4D"))) << Tela();

  // readiness: the evaporative monitor is incomplete
  ASSERT_TRUE(Clica(QString::fromUtf8("Prontidão"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Não pronto para inspeção: falta o monitor Sistema evaporativo"))) << Tela();
  EXPECT_TRUE(Visivel("Sistema evaporativo")) << Tela();

  // the codes of both units with texts, and the engine unit's freeze frame
  const QString p0171 = QString::fromUtf8("P0171 - Mistura pobre demais (banco 1)");
  // the demo catalogue's generic system has texts of its own for P0300 and P0700 (it comes before the shipped table)
  const QString p0700 = QString::fromUtf8("P0700 - Sistema de controle da transmissão (solicitação de MIL)");
  const QString congelamento = QString::fromUtf8("Congelamento de P0300 (ECM-EngineControl)");
  ASSERT_TRUE(Clica("Falhas")) << Tela();
  ASSERT_TRUE(Espera("ECM-EngineControl (7E8)")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("P0300 - Falha de ignição aleatória/múltiplos cilindros detectada"))) << Tela();
  EXPECT_TRUE(Visivel(p0171)) << Tela();
  EXPECT_TRUE(Visivel("TCM-TransmisCtrl (7E9)")) << Tela();
  EXPECT_TRUE(Visivel(p0700)) << Tela();
  EXPECT_TRUE(Visivel(congelamento)) << Tela();

  // clearing: the question first, then only the permanent code is left
  ASSERT_TRUE(Clica("Apagar falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QString::fromUtf8("Os monitores de prontidão voltam")).isEmpty(); }))
      << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(p0171) && !Visivel(p0700); })) << Tela();
  EXPECT_FALSE(Visivel(congelamento)) << Tela();
  EXPECT_FALSE(Visivel("TCM-TransmisCtrl (7E9)")) << Tela();

  // the parameters: found by search, chosen, their values move
  ASSERT_TRUE(Clica(QString::fromUtf8("Parâmetros"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Buscar parâmetro"))) << Tela();
  Digita("rotacao");
  ASSERT_TRUE(EsperaQue([&] { return !Visivel("Velocidade do veículo (km/h)"); })) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Clica("Ver valores")) << Tela();
  // the values screen of the Vexlin's values: one card that fills it, the engine
  // speed of the demo vehicle (800 rpm idle, 2.5 rpm more at each reading up to 3000 and back)
  ASSERT_TRUE(EsperaQue([&] { return ValorCartao(QString::fromUtf8("Rotação do motor (rpm)")).has_value(); })) << Tela();
  const double antes = *ValorCartao(QString::fromUtf8("Rotação do motor (rpm)"));
  EXPECT_GE(antes, 800) << Tela();
  // the engine speed runs over its range and back: read a few times
  QSet<double> vistos{antes};
  for (int i = 0; i < 6; ++i) {
    Avanca(130);
    vistos.insert(ValorCartao(QString::fromUtf8("Rotação do motor (rpm)")).value_or(antes));
  }
  EXPECT_GE(vistos.size(), 3) << "the values did not move" << Tela();
  // the graph of that card, and back
  ASSERT_TRUE(Clica(QString::fromUtf8("Gráfico"))) << Tela();
  ASSERT_TRUE(Espera("Parar")) << Tela();
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(Clica("Finalizar")) << Tela();
  EXPECT_TRUE(Espera("Ver valores")) << Tela();
}

TEST_F(J12, AnAdapterPulledDuringTheValuesEndsTheDiagnosisWithTheConnectionMessage) {
  ASSERT_TRUE(AbreGenerico()) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Parâmetros"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Clica("Ver valores")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return ValorCartao(QString::fromUtf8("Rotação do motor (rpm)")).has_value(); })) << Tela();
  AdaptadorElm().Puxa();
  ASSERT_TRUE(Espera(QString::fromUtf8("Perda de comunicação com o veículo"), 30000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  // the start page is back, the diagnosis and its values gone
  EXPECT_TRUE(Espera(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  EXPECT_FALSE(Visivel("Finalizar")) << Tela();
  EXPECT_FALSE(Visivel("VIN: 9BWAB45U0ET123456")) << Tela();
}

}  // namespace
