// The mechanic picks the program's language on the settings page: Español, then
// English, then back to Português. Saved, the settings page and the start page
// read in it at once, and the program started again (the same documents folder,
// as on the workshop's PC) comes up in it, from its settings file alone.
#include <QKeyEvent>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class IdiomaConfiguracoes : public test::Jornada {
 protected:
  void SetUp() override {
    // Started as a mechanic starts it: no TOVRA_IDIOMA, the settings file says
    // Portuguese (the fixture lifts the suite's variable and puts it back).
    FIdioma = "PT";
    test::Jornada::SetUp();
  }

  // The side menu, then the settings entry, as they read in the language on view.
  bool AbreConfiguracoes(const QString& menu, const QString& entrada, const QString& titulo) {
    return Clica(menu) && Clica(entrada) && Espera(titulo, 5000);
  }

  // The language combo, by its accessible name: opened, moved by passos rows
  // (down when positive) and the row taken with Enter.
  bool EscolheIdioma(const QString& nomeCombo, int passos) {
    if (!Clica(nomeCombo)) return false;
    for (int i = 0; i < std::abs(passos); ++i) Tecla(passos > 0 ? Qt::Key_Down : Qt::Key_Up);
    Tecla(Qt::Key_Return);
    return true;
  }

  // Every text is on screen.
  ::testing::AssertionResult Todos(const QStringList& textos) {
    const QStringList t = Textos();
    QStringList faltam;
    for (const QString& x : textos)
      if (!t.contains(x)) faltam << x;
    if (faltam.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing: " << faltam.join(" | ").toStdString() << Tela();
  }
};

// The texts each language shows, written out from the program's tables of texts
// and the message dictionary.
struct TIdiomaEsperado {
  const char* codigo;
  // The combo's move from the language before (Português, Español, English in order).
  int passos;
  // The settings page, once saved in it.
  const char *titulo, *salvar, *testar, *automatico, *rotuloIdioma, *aviso, *nomeCombo;
  // The way back and the menu's entries, to reach the page the next time.
  const char *voltar, *menu, *entrada;
  // The start page.
  const char *pergunta, *leves, *pesados, *genericos;
};

const TIdiomaEsperado kIdiomas[] = {
    {"ES", +1, "CONFIGURACIÓN", "Guardar", "Probar conexión", "Buscar automáticamente", "Idioma del programa:",
     "Configuración guardada.", "Idioma del programa", "Volver", "Menú", "Configuración",
     "¿Qué vamos a diagnosticar?", "Vehículos livianos", "Vehículos pesados", "Diagnóstico genérico"},
    {"EN", +1, "SETTINGS", "Save", "Test connection", "Search automatically", "Program language:", "Settings saved.",
     "Program language", "Back", "Menu", "Settings", "What shall we diagnose?", "Light vehicles", "Heavy vehicles",
     "Generic diagnosis"},
    {"PT", -2, "CONFIGURAÇÕES", "Salvar", "Testar conexão", "Procurar automaticamente", "Idioma do programa:",
     "Configurações salvas.", "Idioma do programa", "Voltar", "Menu", "Configurações", "O que vamos diagnosticar?",
     "Veículos leves", "Veículos pesados", "Diagnóstico genérico"},
};

TEST_F(IdiomaConfiguracoes, TheLanguageChosenOnTheSettingsPageHoldsAtOnceAndAfterARestart) {
  // How the page is reached and the combo named in the language on view.
  QString menu = "Menu", entrada = U("Configurações"), titulo = U("CONFIGURAÇÕES"),
          nomeCombo = U("Idioma do programa"), salvar = "Salvar";
  ASSERT_TRUE(AbreConfiguracoes(menu, entrada, titulo)) << Tela();
  for (const TIdiomaEsperado& e : kIdiomas) {
    SCOPED_TRACE(e.codigo);
    ASSERT_TRUE(EscolheIdioma(nomeCombo, e.passos)) << Tela();
    // Chosen, not saved: the page is still in the language before.
    EXPECT_TRUE(Visivel(titulo)) << Tela();
    ASSERT_TRUE(Clica(salvar)) << Tela();
    // From here on the run's language is the one chosen (the leftover check reads it).
    FIdioma = e.codigo;
    // The notice is already in the language chosen, and so is the page under it.
    ASSERT_TRUE(Espera(U(e.aviso), 5000)) << Tela();
    EXPECT_TRUE(Todos({U(e.titulo), U(e.salvar), U(e.testar), U(e.automatico), U(e.rotuloIdioma)}));
    EXPECT_EQ(TextosEmPortugues(), QStringList()) << Tela();
    ASSERT_TRUE(Clica("OK")) << Tela();

    // Back to the start page: in the language too.
    ASSERT_TRUE(Clica(U(e.voltar))) << Tela();
    ASSERT_TRUE(Espera(U(e.leves), 5000)) << Tela();
    EXPECT_TRUE(Todos({U(e.pergunta), U(e.pesados), U(e.genericos)}));
    EXPECT_EQ(TextosEmPortugues(), QStringList()) << Tela();

    // Closed and started again, from its own settings file (FIdioma only tells the
    // fixture what the start page reads): the start page in it.
    Encerra();
    ASSERT_TRUE(AbrePrograma()) << e.codigo;
    EXPECT_TRUE(Todos({U(e.pergunta), U(e.leves), U(e.pesados)}));
    menu = U(e.menu);
    entrada = U(e.entrada);
    titulo = U(e.titulo);
    nomeCombo = U(e.nomeCombo);
    salvar = U(e.salvar);
    ASSERT_TRUE(AbreConfiguracoes(menu, entrada, titulo)) << Tela();
    // The page opens in it, the combo on it: the next step moves from here.
    EXPECT_TRUE(Todos({U(e.salvar), U(e.testar), U(e.rotuloIdioma)}));
  }
}

// English chosen while the mechanic is on the page of a model's kinds of system:
// back on it, its rows are the catalogue's English ones at once.
TEST_F(IdiomaConfiguracoes, TheCataloguesRowsOnViewTakeTheLanguageJustChosen) {
  for (const char* p : {"Veículos leves", "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX"}) ASSERT_TRUE(Clica(U(p))) << p << Tela();
  ASSERT_TRUE(Espera(U("INJEÇÃO ELETRÔNICA"), 5000)) << Tela();
  ASSERT_TRUE(AbreConfiguracoes("Menu", U("Configurações"), U("CONFIGURAÇÕES"))) << Tela();
  ASSERT_TRUE(EscolheIdioma(U("Idioma do programa"), +2)) << Tela();
  ASSERT_TRUE(Clica("Salvar")) << Tela();
  FIdioma = "EN";
  ASSERT_TRUE(Espera("Settings saved.", 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(Clica("Back")) << Tela();
  ASSERT_TRUE(Espera("ELECTRONIC INJECTION", 5000)) << Tela();
  EXPECT_FALSE(Visivel(U("INJEÇÃO ELETRÔNICA"))) << Tela();
  EXPECT_EQ(TextosEmPortugues(), QStringList()) << Tela();
}

// The first start on a desktop in Spanish, with no language in the settings: the
// program comes up in Spanish and keeps it, so a later start on a desktop in
// English is still in Spanish (the mechanic's choice is the settings' now).
class IdiomaDoDesktop : public test::Jornada {
 protected:
  void SetUp() override {
    FLocaleDesktop = "es_AR.UTF-8";
    FIdioma = "ES";
    test::Jornada::SetUp();
  }
};

TEST_F(IdiomaDoDesktop, TheFirstStartTakesTheDesktopsLanguageAndKeepsIt) {
  for (const char* s : {"¿Qué vamos a diagnosticar?", "Vehículos livianos", "Vehículos pesados"})
    EXPECT_TRUE(Visivel(U(s))) << s << Tela();
  EXPECT_EQ(TextosEmPortugues(), QStringList()) << Tela();
  ASSERT_TRUE(Clica(U("Menú")) && Clica(U("Configuración")) && Espera(U("CONFIGURACIÓN"), 5000)) << Tela();
  EXPECT_TRUE(Visivel(U("Idioma del programa:"))) << Tela();

  Encerra();
  qputenv("LANG", "en_US.UTF-8");
  ASSERT_TRUE(AbrePrograma());
  EXPECT_TRUE(Visivel(U("Vehículos livianos"))) << Tela();
  EXPECT_FALSE(Visivel(U("Light vehicles"))) << Tela();
}

}  // namespace
