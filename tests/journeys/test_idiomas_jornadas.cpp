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

  // The texts of the screen on view, those left in Portuguese, as a failure message.
  std::string Restos() const { return ("\n  left in Portuguese: " + TextosEmPortugues().join(" | ")).toStdString(); }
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

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, Idiomas, ::testing::Values("ES", "EN"), NomeDoIdioma);

}  // namespace
