// J12 in Spanish and in English: the generic diagnosis through an ELM327 adapter on
// the demo ELM327 vehicle (data/elm327/veiculo_demo.json), from the start page of a
// program whose settings name the language. Every view it passes shows its texts in
// that language (the words written out by hand below) and no text of the program
// left in Portuguese; numbers carry the language's decimal separator.
#include <QRegularExpression>

#include "app/gui_demo.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

// The texts of one language, each worked out by hand from the demo vehicle:
// VIN 9BWAB45U0ET123456 (9B: Brazil, E: 2014), PID 1C 1D (OBDBr-2), PID 51 0B
// (bifuel ethanol), 12.6 V at the socket; readiness 07 65 04 (the evaporative
// monitor supported and not complete) with the lamp on and 2 + 1 stored codes
// (P0300 and P0171 of the engine unit, P0700 of the transmission's); the freeze
// frame of P0300 (engine load, engine speed and three more). The screen's lists are
// read by their first column (names; the values and kinds beside them are the
// workflow's tests').
struct TTextosJ12 {
  const char* idioma;
  const char *entrada, *visaoVeiculo, *visaoProntidao, *visaoFalhas, *visaoParametros, *visaoTestes, *visaoRelatorio;
  const char *tituloVeiculo, *origem, *norma, *combustivel, *protocolo, *bateria, *calibracao, *adaptador;
  const char *resumo, *monitorEvaporativo, *lampada;
  const char *p0300, *p0700, *p0171, *p0715, *congelamento, *cargaCongelada, *rotacaoCongelada;
  const char *apagar, *pergunta;
  const char *buscarParametro, *rotacao, *velocidade, *busca, *verValores;
  const char *linhaTeste, *gerar, *relatorioOficina;
};

const TTextosJ12 kEspanhol{
    "ES",
    "Diagnóstico genérico", "Vehículo", "Preparación", "Fallas", "Parámetros", "Pruebas de monitores", "Informe",
    "VEHÍCULO", "Origen y año: América del Sur (Brasil), año modelo 2014", "Norma OBD: OBDBr-2 (Brasil)",
    "Combustible: Bicombustible: etanol", "Protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s)", "Batería: 12,6 V",
    "Calibración: JMB*36761500, CVN 1A2B3C4D", "Adaptador: ELM327 v1.5",
    "No listo para la inspección: falta el monitor Sistema evaporativo", "Sistema evaporativo",
    "Lámpara de falla: encendida, 3 código(s) almacenado(s)",
    "P0300 - Falla de encendido aleatoria/múltiples cilindros detectada",
    "P0700 - Sistema de control de la transmisión (solicitud de MIL)", "P0171 - Mezcla demasiado pobre (banco 1)",
    "P0715 - Sensor de velocidad de la turbina o de entrada de la transmisión",
    "Cuadro congelado de P0300 (ECM-EngineControl)", "Carga calculada del motor", "Régimen del motor",
    "Borrar fallas", "Los monitores de preparación vuelven a \"incompleto\"",
    "Buscar parámetro", "Régimen del motor (rpm)", "Velocidad del vehículo (km/h)", "regimen", "Ver valores",
    "Sonda lambda B1S1", "Generar informe", "Informe del taller"};

const TTextosJ12 kIngles{
    "EN",
    "Generic diagnosis", "Vehicle", "Readiness", "Faults", "Parameters", "Monitor tests", "Report",
    "VEHICLE", "Origin and year: South America (Brazil), model year 2014", "OBD standard: OBDBr-2 (Brazil)",
    "Fuel: Bifuel: ethanol", "Protocol: ISO 15765-4 CAN (11 bit, 500 kbit/s)", "Battery: 12.6 V",
    "Calibration: JMB*36761500, CVN 1A2B3C4D", "Adapter: ELM327 v1.5",
    "Not ready for inspection: incomplete monitor: Evaporative system", "Evaporative system",
    "Warning lamp: on, 3 stored code(s)",
    "P0300 - Random/multiple cylinder misfire detected", "P0700 - Transmission control system (MIL request)",
    "P0171 - System too lean (bank 1)", "P0715 - Transmission turbine or input speed sensor",
    "Freeze frame of P0300 (ECM-EngineControl)", "Calculated engine load", "Engine speed",
    "Clear faults", "The readiness monitors go back to \"incomplete\"",
    "Search parameter", "Engine speed (rpm)", "Vehicle speed (km/h)", "engine speed", "View values",
    "Oxygen sensor B1S1", "Make report", "Workshop report"};

class J12Idiomas : public test::Jornada, public ::testing::WithParamInterface<const TTextosJ12*> {
 protected:
  J12Idiomas() { FIdioma = QString::fromLatin1(GetParam()->idioma); }
  void SetUp() override {
    FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400};
    Jornada::SetUp();
  }
  static QString T(const char* s) { return QString::fromUtf8(s); }
  // The view's texts are in the language: none of the program's Portuguese texts is left.
  void NadaEmPortugues(const char* onde) {
    EXPECT_EQ(TextosEmPortugues(), QStringList()) << onde << ": " << Tela();
  }
  bool Contem(const QString& parte) { return !Textos().filter(parte).isEmpty(); }
};

std::string NomeDoIdioma(const ::testing::TestParamInfo<const TTextosJ12*>& i) { return i.param->idioma; }

TEST_P(J12Idiomas, VehicleReadinessFaultsClearingParametersTestsAndReportInTheLanguage) {
  const TTextosJ12& x = *GetParam();
  ASSERT_TRUE(Clica(T(x.entrada))) << Tela();
  ASSERT_TRUE(Espera("VIN: 9BWAB45U0ET123456")) << Tela();

  // the vehicle
  for (const char* t : {x.tituloVeiculo, x.visaoVeiculo, x.visaoProntidao, x.visaoFalhas, x.visaoParametros,
                        x.visaoTestes, x.visaoRelatorio, x.origem, x.norma, x.combustivel, x.protocolo, x.bateria,
                        x.calibracao, x.adaptador})
    EXPECT_TRUE(Visivel(T(t))) << t << Tela();
  NadaEmPortugues("vehicle");

  // readiness: the evaporative monitor is incomplete
  ASSERT_TRUE(Clica(T(x.visaoProntidao))) << Tela();
  ASSERT_TRUE(Espera(T(x.resumo))) << Tela();
  EXPECT_TRUE(Visivel(T(x.monitorEvaporativo))) << Tela();
  EXPECT_TRUE(Visivel(T(x.lampada))) << Tela();
  EXPECT_TRUE(Visivel(T(x.visaoProntidao).toUpper())) << Tela();
  NadaEmPortugues("readiness");

  // the faults of both units, with the catalogue's texts in the language (P0300, P0700)
  // and the shipped table's where the catalogue has none (P0171, P0715), and the freeze frame
  ASSERT_TRUE(Clica(T(x.visaoFalhas))) << Tela();
  ASSERT_TRUE(Espera("ECM-EngineControl (7E8)")) << Tela();
  for (const char* t : {x.p0300, x.p0700, x.p0171, x.p0715, x.congelamento, x.cargaCongelada, x.rotacaoCongelada})
    EXPECT_TRUE(Visivel(T(t))) << t << Tela();
  NadaEmPortugues("faults");

  // clearing: the question in the language, then the transmission's code is gone
  ASSERT_TRUE(Clica(T(x.apagar))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Contem(T(x.pergunta)); })) << Tela();
  NadaEmPortugues("the clearing question");
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(T(x.p0700)); })) << Tela();

  // the monitor tests: names and verdicts in the language
  ASSERT_TRUE(Clica(T(x.visaoTestes))) << Tela();
  ASSERT_TRUE(Espera(T(x.linhaTeste))) << Tela();
  NadaEmPortugues("monitor tests");

  // the report view: its buttons, and the report it makes
  ASSERT_TRUE(Clica(T(x.visaoRelatorio))) << Tela();
  ASSERT_TRUE(Espera(T(x.gerar))) << Tela();
  EXPECT_TRUE(Visivel(T(x.relatorioOficina))) << Tela();
  ASSERT_TRUE(Clica(T(x.gerar))) << Tela();
  Avanca(500);
  NadaEmPortugues("report");

  // the parameters, found by a search in the language
  ASSERT_TRUE(Clica(T(x.visaoParametros))) << Tela();
  ASSERT_TRUE(Espera(T(x.rotacao))) << Tela();
  EXPECT_TRUE(Visivel(T(x.velocidade))) << Tela();
  NadaEmPortugues("parameters");
  ASSERT_TRUE(Clica(T(x.buscarParametro))) << Tela();
  Digita(T(x.busca));
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(T(x.velocidade)); })) << Tela();
  ASSERT_TRUE(Clica(T(x.rotacao))) << Tela();
  ASSERT_TRUE(Clica(T(x.verValores))) << Tela();
  // the values screen names the value in the language
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(T(x.verValores)) && Visivel(T(x.rotacao)); })) << Tela();
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, J12Idiomas, ::testing::Values(&kEspanhol, &kIngles), NomeDoIdioma);

}  // namespace
