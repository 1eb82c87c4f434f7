// The journeys of a mechanic who reads Spanish or English: the program starts in
// the language his settings file names, and every screen the journey passes shows
// that language's texts, with nothing left in Portuguese where the language has
// its own text. The expected texts are written here in both languages.
#include <QDate>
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
  // The system's page: its lists and its connector in the language.
  for (const QString& t : {T("Falhas", "Fallas", "Faults"), T("Atuadores", "Actuadores", "Actuators"),
                           T("Ajustes", "Ajustes", "Adjustments"), T("Parâmetros", "Parámetros", "Parameters"),
                           T("Adaptador", "Adaptador", "Adapter"),
                           T("Localização do conector", "Ubicación del conector", "Connector location")})
    EXPECT_TRUE(Visivel(t)) << t.toStdString() << Tela();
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

// J2 in the language: the generic diagnosis through the Vexlin, its faults and two
// live values.
TEST_P(Idiomas, GenericDiagnosis) {
  ASSERT_TRUE(Clica(T("Diagnóstico genérico", "Diagnóstico genérico", "Generic diagnosis"))) << Tela();
  const QString ativa = T("Comunicação ativa", "Comunicación activa", "Communication active");
  ASSERT_TRUE(Espera(ativa, 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(ativa); })) << Tela();
  SemPortugues("diagnosis");
  ASSERT_TRUE(Clica(T("Solicitar Falhas", "Solicitar fallas", "Read faults"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).isEmpty(); })) << Tela();
  EXPECT_TRUE(Visivel(T("P0100 - Sensor de fluxo de massa de ar (MAF) - circuito - Falha presente",
                        "P0100 - Sensor de flujo de masa de aire (MAF) - circuito - Falla presente",
                        "P0100 - Mass air flow (MAF) sensor - circuit - Present fault")))
      << Tela();
  if (Espera(T("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta.",
               "Bienvenido a la plataforma Brevanta. Le presentaremos las nuevas funciones de esta fantástica herramienta.",
               "Welcome to the Brevanta platform. Let us show you the new features of this great tool."),
             5000)) {
    for (int i = 0; i < 8 && Clica(T("Próximo", "Siguiente", "Next")); ++i) {
    }
    ASSERT_TRUE(Clica(T("Fechar", "Cerrar", "Close"))) << Tela();
  }
  SemPortugues("faults");
  ASSERT_TRUE(Clica(T("PARÂMETROS", "PARÁMETROS", "PARAMETERS"))) << Tela();
  SemPortugues("parameters");
  const QString rotacao = T("Rotação do motor (rpm)", "Régimen del motor (rpm)", "Engine speed (rpm)");
  for (const QString& p : {rotacao, T("Tensão da bateria (V)", "Tensión de la batería (V)", "Battery voltage (V)")})
    ASSERT_TRUE(Clica(p)) << p.toStdString() << Tela();
  ASSERT_TRUE(Clica(T("Inicia Contínuo", "Iniciar continuo", "Start continuous"))) << Tela();
  ASSERT_TRUE(Espera(T("Finalizar", "Finalizar", "Finish"))) << Tela();
  Avanca(1000);
  SemPortugues("values");
  // The engine speed as the language writes a number: an integer either way.
  const QStringList t = Textos();
  const qsizetype i = t.indexOf(rotacao);
  ASSERT_GE(i, 0) << Tela();
  const double rpm = t.value(i + 1).toDouble();
  EXPECT_GE(rpm, 700) << Tela();
  EXPECT_LE(rpm, 1000) << Tela();
  ASSERT_TRUE(Clica(T("Finalizar", "Finalizar", "Finish"))) << Tela();
  ASSERT_TRUE(Espera(T("Inicia Contínuo", "Iniciar continuo", "Start continuous"))) << Tela();
  ASSERT_TRUE(FechaDiagnostico());
  SemPortugues("closed");
}

// J10 in the language: the faults read become the workshop's report, with the
// customer, the plate and a solution per fault; saved as a PDF in the language.
TEST_P(Idiomas, DiagnosisReportAndItsPdf) {
  ASSERT_TRUE(Percorre({T("Veículos leves", "Vehículos livianos", "Light vehicles"), "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX",
                        T("INJEÇÃO ELETRÔNICA", "INYECCIÓN ELECTRÓNICA", "ELECTRONIC INJECTION")}));
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  const QString executar = T("Executar Diagnóstico", "Ejecutar diagnóstico", "Run diagnosis");
  ASSERT_TRUE(Espera(executar)) << Tela();
  ASSERT_TRUE(Clica(executar)) << Tela();
  const QString ativa = T("Comunicação ativa", "Comunicación activa", "Communication active");
  ASSERT_TRUE(Espera(ativa, 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(ativa); })) << Tela();

  const QString relatorio = T("Relatório", "Informe", "Report");
  ASSERT_TRUE(Clica(relatorio)) << Tela();
  ASSERT_TRUE(Espera(T("Solicite as falhas do sistema antes de gerar o relatório.",
                       "Solicite las fallas del sistema antes de generar el informe.",
                       "Request the system's faults before making the report."),
                     5000))
      << Tela();
  SemPortugues("no faults to report");
  ASSERT_TRUE(Clica("OK")) << Tela();

  ASSERT_TRUE(Clica(T("Solicitar Falhas", "Solicitar fallas", "Read faults"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).isEmpty(); })) << Tela();
  if (Espera(T("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta.",
               "Bienvenido a la plataforma Brevanta. Le presentaremos las nuevas funciones de esta fantástica herramienta.",
               "Welcome to the Brevanta platform. Let us show you the new features of this great tool."),
             5000)) {
    for (int i = 0; i < 8 && Clica(T("Próximo", "Siguiente", "Next")); ++i) {
    }
    if (!Clica(T("Concluir", "Concluir", "Done"))) ASSERT_TRUE(Clica(T("Fechar", "Cerrar", "Close"))) << Tela();
  }

  ASSERT_TRUE(Clica(relatorio)) << Tela();
  const QString entrar = T("Entrar no Sistema", "Entrar al sistema", "Log in");
  ASSERT_TRUE(Espera(entrar)) << Tela();
  ASSERT_TRUE(Clica(T("senha", "contraseña", "password"))) << Tela();
  Digita("tovra123");
  ASSERT_TRUE(Clica(entrar)) << Tela();
  ASSERT_TRUE(Espera(T("NOVO RELATÓRIO", "NUEVO INFORME", "NEW REPORT"))) << Tela();
  SemPortugues("new report");
  ASSERT_TRUE(Clica(T("Nome do cliente", "Nombre del cliente", "Customer's name"))) << Tela();
  Digita(QString::fromUtf8("José da Silva"));
  ASSERT_TRUE(Clica(T("E-mail do cliente", "E-mail del cliente", "Customer's e-mail"))) << Tela();
  Digita("jose.silva@cliente.demo");
  const QString gerar = T("Gerar relatório", "Generar informe", "Make report");
  ASSERT_TRUE(Clica(gerar)) << Tela();
  ASSERT_TRUE(Espera(T("Informe a placa do veículo (como ABC1D23 ou ABC-1234).",
                       "Informe la matrícula del vehículo (como ABC1D23 o ABC-1234).",
                       "Enter the vehicle's plate (like ABC1D23 or ABC-1234)."),
                     5000))
      << Tela();
  SemPortugues("missing plate");
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(Clica(T("Placa", "Matrícula", "Plate"))) << Tela();
  Digita("abc1d23");
  ASSERT_TRUE(Clica(T("Ano", "Año", "Year"))) << Tela();
  Digita("2015");
  // The workshops' tips of the demo's service are in Portuguese: none is offered in
  // this language, and the mechanic types both solutions.
  const QString aplicada = T("Solução aplicada", "Solución aplicada", "Solution applied");
  const QString solucao = T("Solução: ", "Solución: ", "Solution: ");
  ASSERT_TRUE(ClicaLinhaCom("P0105")) << Tela();
  ASSERT_TRUE(Espera(T("Nenhuma dica para esta falha. Escreva a solução abaixo.",
                       "Ningún consejo para esta falla. Escriba la solución abajo.",
                       "No tip for this fault. Type the solution below.")))
      << Tela();
  ASSERT_TRUE(Clica(aplicada)) << Tela();
  Digita(T("Trocar o sensor MAP", "Cambiar el sensor MAP", "Replace the MAP sensor"));
  EXPECT_TRUE(Visivel(solucao + T("Trocar o sensor MAP", "Cambiar el sensor MAP", "Replace the MAP sensor"))) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("P0120")) << Tela();
  ASSERT_TRUE(Clica(aplicada)) << Tela();
  Digita(T("Limpar o corpo de borboleta", "Limpiar el cuerpo de mariposa", "Clean the throttle body"));
  SemPortugues("solutions");

  ASSERT_TRUE(Clica(gerar)) << Tela();
  const QString salvar = T("Salvar PDF", "Guardar PDF", "Save PDF");
  ASSERT_TRUE(Espera(salvar)) << Tela();
  SemPortugues("report");
  // The report in the language: its heading, the workshop's and the vehicle's lines,
  // the faults in the catalogue's words, the solutions typed, and today's date as
  // the language writes it.
  const QDate hoje = QDate::currentDate();
  const QString data = Idioma() == "EN" ? hoje.toString("MM/dd/yyyy") : hoje.toString("dd/MM/yyyy");
  const QStringList linhas =
      Idioma() == "ES"
          ? QStringList{"INFORME", "AUTO MECANICA BOA VIAGEM LTDA", "Dir.: PRAÇA DA SÉ, 100 - SÃO PAULO/SP",
                        "Tels.: (11) 3333-4444 / (11) 98765-4321", "Sitio: www.boaviagem.demo",
                        "JOSÉ DA SILVA e-mail: jose.silva@cliente.demo",
                        "Matrícula: ABC1D23 - Veh.: FIAT PALIO PALIO FIRE 1.0 FLEX - Año: 2015",
                        "FIAT PALIO FIRE 1.0 FLEX - INY. MAGNETI MARELLI IAW 4SF",
                        "P0105 - SENSOR MAP - CIRCUITO (VERSIÓN ANTERIOR)", "Solución: Cambiar el sensor MAP",
                        "P0120 - SENSOR DE POSICIÓN DE LA MARIPOSA - CIRCUITO (VERSIÓN ANTERIOR)",
                        "Solución: Limpiar el cuerpo de mariposa"}
          : QStringList{"REPORT", "AUTO MECANICA BOA VIAGEM LTDA", "Addr.: PRAÇA DA SÉ, 100 - SÃO PAULO/SP",
                        "Phones: (11) 3333-4444 / (11) 98765-4321", "Website: www.boaviagem.demo",
                        "JOSÉ DA SILVA e-mail: jose.silva@cliente.demo",
                        "Plate: ABC1D23 - Veh.: FIAT PALIO PALIO FIRE 1.0 FLEX - Year: 2015",
                        "FIAT PALIO FIRE 1.0 FLEX - INJ. MAGNETI MARELLI IAW 4SF",
                        "P0105 - MAP SENSOR - CIRCUIT (PREVIOUS VERSION)", "Solution: Replace the MAP sensor",
                        "P0120 - THROTTLE POSITION SENSOR - CIRCUIT (PREVIOUS VERSION)",
                        "Solution: Clean the throttle body"};
  for (const QString& l : linhas) EXPECT_TRUE(Visivel(l)) << l.toStdString() << Tela();
  const QRegularExpression operador(
      QRegularExpression::escape(T("Operador: CARLOS ALMEIDA - Data/Hora: ", "Operador: CARLOS ALMEIDA - Fecha/Hora: ",
                                   "Operator: CARLOS ALMEIDA - Date/Time: ") +
                                 data + " ") +
      "\\d\\d:\\d\\d$");
  EXPECT_FALSE(Textos().filter(operador).isEmpty()) << operador.pattern().toStdString() << Tela();

  ASSERT_TRUE(Clica(salvar)) << Tela();
  const QString pdf = ArquivoDaMensagem(T("Relatório salvo em PDF: ", "Informe guardado en PDF: ", "Report saved as PDF: "));
  ASSERT_FALSE(pdf.isEmpty()) << Tela();
  SemPortugues("saved");
  ASSERT_TRUE(Clica("OK")) << Tela();
  // The PDF says the same, line by line, and none of the Portuguese headings.
  if (const auto texto = TextoDoPdf(pdf)) {
    QStringList lidas;
    for (const QString& l : texto->split('\n')) lidas << l.simplified();
    for (const QString& l : linhas + QStringList{T("Cliente", "Cliente", "Customer")})
      EXPECT_TRUE(lidas.contains(l)) << l.toStdString() << "\n" << texto->toStdString();
    EXPECT_FALSE(lidas.filter(operador).isEmpty()) << texto->toStdString();
    for (const char* pt : {"RELATÓRIO", "Placa:", "Ano:", "Solução:", "Data/Hora:", "Endereço", "Telefones"})
      EXPECT_FALSE(texto->contains(QString::fromUtf8(pt))) << pt << "\n" << texto->toStdString();
  }
  ASSERT_TRUE(Clica(T("Voltar", "Volver", "Back"))) << Tela();
  ASSERT_TRUE(FechaDiagnostico());
  ASSERT_TRUE(Clica(T("Início", "Inicio", "Home"))) << Tela();
  ASSERT_TRUE(Clica(T("Menu", "Menú", "Menu"))) << Tela();
  for (const QString& t : {T("Meu Vexlin", "Mi Vexlin", "My Vexlin"), T("Sair do Brevanta", "Salir de Brevanta", "Log out of Brevanta"),
                           T("Conferir arquivos", "Verificar archivos", "Check files")})
    EXPECT_TRUE(Visivel(t)) << t.toStdString() << Tela();
  SemPortugues("menu");
  ASSERT_TRUE(Clica("Brevanta")) << Tela();
  ASSERT_TRUE(Espera(T("Qtd. de Relatórios: 5", "Cant. de informes: 5", "Number of reports: 5"))) << Tela();
  SemPortugues("workshop's reports");
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, Idiomas, ::testing::Values("ES", "EN"), NomeDoIdioma);

}  // namespace
