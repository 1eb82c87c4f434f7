// The journeys of a mechanic who reads Spanish or English: the program starts in
// the language his settings file names, and every screen the journey passes shows
// that language's texts, with nothing left in Portuguese where the language has
// its own text. The expected texts are written here in both languages.
#include <QRegularExpression>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class Idiomas : public test::Jornada, public ::testing::WithParamInterface<const char*> {
 protected:
  Idiomas() { FIdioma = QString::fromLatin1(GetParam()); }

  QString T(const char* pt, const char* es, const char* en) const { return NoIdioma(pt, es, en); }

  // The screen on view holds no text left in Portuguese.
  void SemPortugues(const char* tela) {
    std::printf("DBG [%s] %s\n", tela, qPrintable(Textos().join(" | ")));
    const QStringList restos = TextosEmPortugues();
    EXPECT_TRUE(restos.isEmpty()) << "left in Portuguese on " << tela << ": " << restos.join(" | ").toStdString() << Tela();
  }
};

// The nome of a parameter, for the test's name ("ES", "EN").
std::string NomeDoIdioma(const ::testing::TestParamInfo<const char*>& i) { return i.param; }

TEST_P(Idiomas, TheSettingsLanguageIsTheStartPagesLanguage) {
  // The whole start page, top to bottom, in the run's language.
  const QStringList inicio =
      Idioma() == "ES"
          ? QStringList{"Inicio", "¿Qué vamos a diagnosticar?", "Vehículos livianos", "Vehículos pesados",
                        "Últimos sistemas probados", "Última búsqueda automática", "Diagnóstico genérico"}
          : QStringList{"Home", "What shall we diagnose?", "Light vehicles", "Heavy vehicles",
                        "Recently tested systems", "Last automatic search", "Generic diagnosis"};
  EXPECT_EQ(Textos(), inicio) << Tela();
  EXPECT_EQ(TextosEmPortugues(), QStringList()) << Tela();
  // The catalogue update offered at the first start was declined in the language.
  Avanca(2000);
  EXPECT_FALSE(Visivel(NoIdioma("", "Hay una actualización del catálogo. ¿Desea actualizar ahora?",
                                "A catalogue update is available. Update now?")))
      << Tela();
}

// J1 in the language: a light vehicle from the start page through its faults,
// tips, erasure, live values, graph, actuator and adjustment, back to the start.
TEST_P(Idiomas, LightVehicleDiagnosis) {
  ASSERT_TRUE(Clica(T("Veículos leves", "Vehículos livianos", "Light vehicles"))) << Tela();
  ASSERT_TRUE(Espera("FIAT")) << Tela();
  SemPortugues("makers");
  ASSERT_TRUE(Clica("FIAT")) << Tela();
  ASSERT_TRUE(Espera("PALIO")) << Tela();
  SemPortugues("groups");
  ASSERT_TRUE(Clica("PALIO")) << Tela();
  ASSERT_TRUE(Espera("PALIO FIRE 1.0 FLEX")) << Tela();
  SemPortugues("models");
  ASSERT_TRUE(Clica("PALIO FIRE 1.0 FLEX")) << Tela();
  const QString injecao = T("INJEÇÃO ELETRÔNICA", "INYECCIÓN ELECTRÓNICA", "ELECTRONIC INJECTION");
  ASSERT_TRUE(Espera(injecao)) << Tela();
  SemPortugues("categories");
  ASSERT_TRUE(Clica(injecao)) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  const QString executar = T("Executar Diagnóstico", "Ejecutar diagnóstico", "Run diagnosis");
  ASSERT_TRUE(Espera(executar)) << Tela();
  SemPortugues("system");
  ASSERT_TRUE(Clica(executar)) << Tela();
  const QString ativa = T("Comunicação ativa", "Comunicación activa", "Communication active");
  ASSERT_TRUE(Espera(ativa, 120000)) << Tela();
  SemPortugues("connecting");
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(ativa); })) << Tela();
  SemPortugues("diagnosis");

  ASSERT_TRUE(Clica(T("Solicitar Falhas", "Solicitar fallas", "Read faults"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).isEmpty(); })) << Tela();
  EXPECT_TRUE(Visivel(T("P0105 - Sensor MAP - circuito (versão anterior) - Falha presente",
                        "P0105 - Sensor MAP - circuito (versión anterior) - Falla presente",
                        "P0105 - MAP sensor - circuit (previous version) - Present fault")))
      << Tela();
  EXPECT_TRUE(Visivel(T("P0120 - Sensor de posição da borboleta - circuito (versão anterior) - Falha memorizada",
                        "P0120 - Sensor de posición de la mariposa - circuito (versión anterior) - Falla memorizada",
                        "P0120 - Throttle position sensor - circuit (previous version) - Stored fault")))
      << Tela();
  ASSERT_TRUE(Espera(T("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta.",
                       "Bienvenido a la plataforma Brevanta. Le presentaremos las nuevas funciones de esta fantástica herramienta.",
                       "Welcome to the Brevanta platform. Let us show you the new features of this great tool."),
                     5000))
      << Tela();
  SemPortugues("tutorial");
  for (int i = 0; i < 8 && Clica(T("Próximo", "Siguiente", "Next")); ++i) SemPortugues("tutorial page");
  ASSERT_TRUE(Visivel(T("Clique na falha para acessar as dicas.", "Haga clic en la falla para ver los consejos.",
                        "Click the fault to see its tips.")))
      << Tela();
  if (!Clica(T("Concluir", "Concluir", "Done"))) ASSERT_TRUE(Clica(T("Fechar", "Cerrar", "Close"))) << Tela();
  SemPortugues("faults");
  ASSERT_TRUE(ClicaLinhaCom("P0105")) << Tela();
  const QString entrar = T("Entrar no Sistema", "Entrar al sistema", "Log in");
  ASSERT_TRUE(Espera(entrar)) << Tela();
  SemPortugues("login");
  ASSERT_TRUE(Clica(T("senha", "contraseña", "password"))) << Tela();
  Digita("tovra123");
  ASSERT_TRUE(Clica(entrar)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Visivel("P0105") && !Visivel(entrar); })) << Tela();
  SemPortugues("fault detail");
  if (Visivel(T("Clique no botão + para adicionar uma nova dica.", "Haga clic en el botón + para agregar un nuevo consejo.",
                "Click the + button to add a new tip."))) {
    for (int i = 0; i < 8 && Clica(T("Próximo", "Siguiente", "Next")); ++i) {
    }
    if (!Clica(T("Concluir", "Concluir", "Done"))) ASSERT_TRUE(Clica(T("Fechar", "Cerrar", "Close"))) << Tela();
  }
  SemPortugues("fault detail 2");
  ASSERT_TRUE(Clica(T("‹ Lista", "‹ Lista", "‹ List"))) << Tela();
  ASSERT_TRUE(Clica(T("Apagar Falhas", "Borrar fallas", "Clear faults"))) << Tela();
  ASSERT_TRUE(Espera(T("Falhas apagadas com sucesso", "Fallas borradas con éxito", "Faults cleared"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).isEmpty(); })) << Tela();
  SemPortugues("faults cleared");

  ASSERT_TRUE(Clica(T("PARÂMETROS", "PARÁMETROS", "PARAMETERS"))) << Tela();
  SemPortugues("parameters");
  for (const QString& p : {T("Rotação do motor (rpm)", "Régimen del motor (rpm)", "Engine speed (rpm)"),
                           T("Temperatura do líquido de arrefecimento (°C)", "Temperatura del refrigerante (°C)",
                             "Coolant temperature (°C)"),
                           T("Tensão da bateria (V)", "Tensión de la batería (V)", "Battery voltage (V)"),
                           T("Sonda lambda 1 - tensão (V)", "Sonda lambda 1 - tensión (V)", "O2 sensor 1 - voltage (V)")})
    ASSERT_TRUE(Clica(p)) << p.toStdString() << Tela();
  ASSERT_TRUE(Clica(T("Inicia Contínuo", "Iniciar continuo", "Start continuous"))) << Tela();
  const QString finalizar = T("Finalizar", "Finalizar", "Finish");
  ASSERT_TRUE(Espera(finalizar)) << Tela();
  Avanca(1000);
  SemPortugues("values");
  ASSERT_TRUE(Clica(T("Rotação do motor (rpm)", "Régimen del motor (rpm)", "Engine speed (rpm)"))) << Tela();
  ASSERT_TRUE(Clica(T("Temperatura do líquido de arrefecimento (°C)", "Temperatura del refrigerante (°C)",
                      "Coolant temperature (°C)")))
      << Tela();
  ASSERT_TRUE(Clica(T("Gráfico", "Gráfico", "Graph"))) << Tela();
  Avanca(3000);
  SemPortugues("graph");
  ASSERT_TRUE(Clica(T("Voltar", "Volver", "Back"))) << Tela();
  ASSERT_TRUE(Espera(finalizar)) << Tela();
  ASSERT_TRUE(Clica(finalizar)) << Tela();

  const QString atuadores = T("ATUADORES", "ACTUADORES", "ACTUATORS");
  ASSERT_TRUE(Espera(atuadores)) << Tela();
  ASSERT_TRUE(Clica(atuadores)) << Tela();
  SemPortugues("actuators");
  ASSERT_TRUE(Clica(T("Bomba de combustível", "Bomba de combustible", "Fuel pump"))) << Tela();
  const QString iniciarTeste = T("Iniciar teste", "Iniciar prueba", "Start test");
  ASSERT_TRUE(Clica(iniciarTeste)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Clica(T("Iniciar", "Iniciar", "Start")); }, 10000)) << Tela();
  ASSERT_TRUE(Espera(T("Verifique o funcionamento do componente", "Verifique el funcionamiento del componente",
                       "Check that the component works")))
      << Tela();
  SemPortugues("actuator running");
  Avanca(2000);
  ASSERT_TRUE(Clica(T("Fechar", "Cerrar", "Close"))) << Tela();
  ASSERT_TRUE(Espera(iniciarTeste)) << Tela();

  ASSERT_TRUE(Clica(T("AJUSTES", "AJUSTES", "ADJUSTMENTS"))) << Tela();
  SemPortugues("adjustments");
  ASSERT_TRUE(Clica(T("Ajuste da rotação de marcha lenta", "Ajuste del régimen de ralentí", "Idle speed adjustment")))
      << Tela();
  const QString iniciarAjuste = T("Iniciar ajuste", "Iniciar ajuste", "Start adjustment");
  ASSERT_TRUE(Clica(iniciarAjuste)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Clica(T("Iniciar", "Iniciar", "Start")); }, 10000)) << Tela();
  ASSERT_TRUE(Espera(T("O motor está em marcha lenta, acima de 80 °C?", "¿El motor está en ralentí, sobre 80 °C?",
                       "Is the engine idling, above 80 °C?")))
      << Tela();
  SemPortugues("adjustment question");
  ASSERT_TRUE(Clica(T("Sim", "Sí", "Yes"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    return Textos().join('|').contains(T("Informe a nova rotação de marcha lenta (rpm)",
                                         "Informe el nuevo régimen de ralentí (rpm)", "Enter the new idle speed (rpm)"));
  })) << Tela();
  SemPortugues("adjustment value");
  Digita("0850");
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(Espera(iniciarAjuste, 10000)) << Tela();

  ASSERT_TRUE(FechaDiagnostico());
  SemPortugues("closed");
  ASSERT_TRUE(Clica(T("Início", "Inicio", "Home"))) << Tela();
  ASSERT_TRUE(Espera(T("Veículos leves", "Vehículos livianos", "Light vehicles"))) << Tela();
  SemPortugues("start page again");
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, Idiomas, ::testing::Values("ES", "EN"), NomeDoIdioma);

}  // namespace
