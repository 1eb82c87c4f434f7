// The language of the run (environment, settings, desktop), its change notice, the
// dictionary's Portuguese fallback, and numbers and dates as each language writes
// them. Expected values are written out by hand.
#include <gtest/gtest.h>

#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// Sets (or unsets, with nullptr) environment variables for one test and puts them back.
class Ambiente {
 public:
  // Each call records the variable's value and whether it was set at all before changing it, so a
  // variable that was absent is unset again later rather than left defined as empty. A nullptr
  // value unsets the variable.
  void Define(const char* nome, const char* valor) {
    FAntes.push_back({nome, qgetenv(nome), qEnvironmentVariableIsSet(nome)});
    valor ? qputenv(nome, valor) : qunsetenv(nome);
  }
  // Restores in reverse order, so a variable defined twice in one test (Desktop unsets LC_ALL,
  // then a case sets it again) ends at the value recorded first, which is the one from before the
  // test.
  ~Ambiente() {
    for (auto it = FAntes.rbegin(); it != FAntes.rend(); ++it)
      it->definida ? qputenv(it->nome, it->valor) : qunsetenv(it->nome);
  }

 private:
  // The name is kept as a pointer, not copied, so the string passed to Define must outlive this
  // object; the tests pass only literals.
  struct Antes { const char* nome; QByteArray valor; bool definida; };
  std::vector<Antes> FAntes;
};

// Each test starts from no chosen language and no loaded dictionary, with a new TClass_JsonIni as
// the local settings. TearDown undoes these steps in reverse order.
class IdiomaTest : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    TDicionario::Limpa();
    TIdioma::Limpa();
  }
  void TearDown() override {
    TIdioma::Limpa();
    TDicionario::Limpa();
    DefineConfLocal(nullptr);
    DocumentsFixture::TearDown();
  }
  // The desktop says only LANG (LC_ALL and LC_MESSAGES unset), the tests' variable unset.
  void Desktop(Ambiente& a, const char* lang) {
    a.Define("TOVRA_IDIOMA", nullptr);
    a.Define("LC_ALL", nullptr);
    a.Define("LC_MESSAGES", nullptr);
    a.Define("LANG", lang);
  }
};

// Codes are matched without regard to case. For a locale name, only the part before '_' or '-'
// counts. Language names are accepted in English or in their own language. Anything else gives "",
// including "enx", so a known code at the start of a longer word does not match.
TEST(IdiomaNormaliza, CodesLocaleNamesAndLanguageNames) {
  const struct { const char* texto; const char* codigo; } casos[] = {
      {"PT", "PT"},          {"es", "ES"},          {"En", "EN"},
      {"pt_BR.UTF-8", "PT"}, {"pt_PT", "PT"},       {"es_AR.UTF-8", "ES"},
      {"es-MX", "ES"},       {"en_US.UTF-8", "EN"}, {"en_GB@euro", "EN"},
      {"English", "EN"},     {"Español", "ES"},     {"portuguese", "PT"},
      {"C.UTF-8", ""},       {"C", ""},             {"POSIX", ""},
      {"fr_FR.UTF-8", ""},   {"de", ""},            {"", ""},
      {"esperanto", ""},     {"enx", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TIdioma::Normaliza(QString::fromUtf8(c.texto)).toStdString(), c.codigo) << c.texto;
}

// LC_ALL outranks LANG even when LC_ALL names an unsupported language: "de_DE" gives PT, not the
// Spanish in LANG.
TEST_F(IdiomaTest, TheFirstStartTakesTheDesktopsLanguageWhenItIsOneOfTheThree) {
  const struct { const char* lc_all; const char* lang; const char* codigo; } casos[] = {
      {nullptr, "es_ES.UTF-8", "ES"},
      {nullptr, "en_US.UTF-8", "EN"},
      {nullptr, "pt_BR.UTF-8", "PT"},
      {nullptr, "fr_FR.UTF-8", "PT"},  // another language: Portuguese
      {nullptr, "C.UTF-8", "PT"},
      {"en_GB.UTF-8", "es_ES.UTF-8", "EN"},  // LC_ALL comes before LANG
      {"de_DE.UTF-8", "es_ES.UTF-8", "PT"},  // ... even when it names another language
  };
  for (const auto& c : casos) {
    Ambiente a;
    Desktop(a, c.lang);
    // The loop defines LC_ALL a second time after Desktop unset it. Ambiente's reverse restore
    // still brings back the value from before the test.
    a.Define("LC_ALL", c.lc_all);
    // A new settings object for each case makes each iteration a first start with no stored
    // IDIOMA, which is why the desktop decides.
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    EXPECT_EQ(TIdioma::Inicializa().toStdString(), c.codigo) << (c.lc_all ? c.lc_all : "") << " " << c.lang;
    EXPECT_EQ(TIdioma::Atual().toStdString(), c.codigo);
    // The first start's choice is kept: the desktop no longer decides.
    EXPECT_EQ(LeConfString("CONFIGURACOES", "IDIOMA").toStdString(), c.codigo);
  }
}

// The order is TOVRA_IDIOMA first, then the stored IDIOMA setting, then the desktop locale.
TEST_F(IdiomaTest, TheSettingsChoiceComesBeforeTheDesktopAndTheEnvironmentBeforeBoth) {
  Ambiente a;
  Desktop(a, "en_US.UTF-8");
  EscreveConfString("CONFIGURACOES", "IDIOMA", "ES");
  EXPECT_EQ(TIdioma::Inicializa(), "ES");

  a.Define("TOVRA_IDIOMA", "PT");
  EXPECT_EQ(TIdioma::Inicializa(), "PT");
  // The environment's language is the run's only: the settings keep the user's.
  EXPECT_EQ(LeConfString("CONFIGURACOES", "IDIOMA"), "ES");

  // A stored value that is no supported language reads as none: the desktop decides.
  a.Define("TOVRA_IDIOMA", "xx");
  EscreveConfString("CONFIGURACOES", "IDIOMA", "FR");
  EXPECT_EQ(TIdioma::Inicializa(), "EN");
}

// Define takes a code in any case, stores it in the settings, switches the dictionary's language
// and emits IdiomaMudou once for each real change. Repeating the current code returns true without
// a notice. Refused input returns false and keeps the current language.
TEST_F(IdiomaTest, ChoosingALanguageKeepsItTellsTheScreensOnceAndTranslatesAtOnce) {
  WriteAll(Base() + "dic.ini",
           "[_conf_idiomas]\nPT=Português\nES=Español\nEN=English\n"
           "[Aguarde]\nPT=Aguarde...\nES=Espere...\nEN=Please wait...\n"
           "[Voltar]\nPT=Voltar\n");
  TDicionario::Inicializa(Base() + "dic.ini", "PT");
  QStringList avisos;
  // Aviso() is a shared object that lives past this test, so the connection is removed at the end;
  // otherwise later tests would call a lambda whose captured list no longer exists.
  const auto ligacao = QObject::connect(&TIdioma::Aviso(), &TIdioma::IdiomaMudou,
                                        [&](const QString& c) { avisos << c; });

  EXPECT_TRUE(TIdioma::Define("es"));
  EXPECT_EQ(TIdioma::Atual(), "ES");
  EXPECT_EQ(LeConfString("CONFIGURACOES", "IDIOMA"), "ES");
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Espere...");
  // A key without its Spanish line shows the Portuguese text, never the key.
  EXPECT_EQ(TDicionario::Traduz("Voltar"), "Voltar");
  EXPECT_EQ(avisos, QStringList{"ES"});

  EXPECT_TRUE(TIdioma::Define("ES"));  // the same language: nobody is told
  EXPECT_EQ(avisos, QStringList{"ES"});

  // Define accepts only a bare code. Locale and language names that Normaliza would map ("pt_BR",
  // "Español") are refused here.
  for (const char* ruim : {"FR", "", "pt_BR", "Español"}) {
    EXPECT_FALSE(TIdioma::Define(ruim)) << ruim;
    EXPECT_EQ(TIdioma::Atual(), "ES");
  }
  EXPECT_EQ(avisos, QStringList{"ES"});

  EXPECT_TRUE(TIdioma::Define("EN"));
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Please wait...");
  EXPECT_EQ(avisos, (QStringList{"ES", "EN"}));
  QObject::disconnect(ligacao);
}

// The screen dictionary's text in the chosen language comes first, then the message dictionary's
// text in that language, then the screen's Portuguese text, and last the key itself. A second
// argument to Traduz names the language for that one call.
TEST_F(IdiomaTest, TheScreenDictionaryAndThePortugueseFallbackInTheirOrder) {
  WriteAll(Base() + "msgs.ini",
           "[Titulo]\nPT=Título\nEN=Title\n"
           "[Sair]\nPT=Sair\nEN=Exit\n"
           "[SoPt]\nPT=Só em português\n");
  WriteAll(Base() + "tela.ini",
           "[Titulo]\nPT=Título da tela\n"   // no English line: the message dictionary's English wins
           "[Sair]\nPT=Sair da tela\nEN=Leave\n");
  TDicionario::Inicializa(Base() + "msgs.ini", "EN");
  TDicionario::InicializaForm(Base() + "tela.ini");
  EXPECT_EQ(TDicionario::Traduz("Titulo"), "Title");
  EXPECT_EQ(TDicionario::Traduz("Sair"), "Leave");
  EXPECT_EQ(TDicionario::Traduz("SoPt").toStdString(), "Só em português");
  EXPECT_EQ(TDicionario::Traduz("Nenhuma"), "Nenhuma");
  EXPECT_EQ(TDicionario::Traduz("Titulo", "ES").toStdString(), "Título da tela");
}

// ---------------------------------------------------------------- numbers and dates

TEST(FormatoLocal, NumbersDatesAndTimesPerLanguage) {
  // PT and ES write the same way. EN uses '.' as decimal separator, ',' for CSV, month-first dates
  // and a 12-hour clock, so 14:30:00 becomes "2:30:00 PM" and 00:00:01 becomes "12:00:01 AM".
  const QDate d(2026, 3, 7);
  const QTime manha(9, 5, 3), tarde(14, 30, 0), meiaNoite(0, 0, 1);
  const struct {
    const char* idioma;
    const char* decimal; const char* csv; const char* cabecalho;
    const char* n1; const char* n2; const char* n3; const char* n4; const char* n5;
    const char* data; const char* manha; const char* tarde; const char* meiaNoite;
  } casos[] = {
      {"PT", ",", ";", "sep=;", "13,90", "-2,5", "3725", "0,00", "1234567,125",
       "07/03/2026", "09:05:03", "14:30:00", "00:00:01"},
      {"ES", ",", ";", "sep=;", "13,90", "-2,5", "3725", "0,00", "1234567,125",
       "07/03/2026", "09:05:03", "14:30:00", "00:00:01"},
      {"EN", ".", ",", "sep=,", "13.90", "-2.5", "3725", "0.00", "1234567.125",
       "03/07/2026", "9:05:03 AM", "2:30:00 PM", "12:00:01 AM"},
  };
  for (const auto& c : casos) {
    const QString l = c.idioma;
    SCOPED_TRACE(c.idioma);
    EXPECT_EQ(QString(TFormatoLocal::SeparadorDecimal(l)).toStdString(), c.decimal);
    EXPECT_EQ(QString(TFormatoLocal::SeparadorCsv(l)).toStdString(), c.csv);
    EXPECT_EQ(TFormatoLocal::CabecalhoCsv(l).toStdString(), c.cabecalho);
    EXPECT_EQ(TFormatoLocal::Numero(13.9, 2, l).toStdString(), c.n1);
    EXPECT_EQ(TFormatoLocal::Numero(-2.5, 1, l).toStdString(), c.n2);
    EXPECT_EQ(TFormatoLocal::Numero(3725.4, 0, l).toStdString(), c.n3);
    EXPECT_EQ(TFormatoLocal::Numero(-0.004, 2, l).toStdString(), c.n4);  // no "-0,00"
    EXPECT_EQ(TFormatoLocal::Numero(1234567.125, 3, l).toStdString(), c.n5);  // no thousands mark
    EXPECT_EQ(TFormatoLocal::Data(d, l).toStdString(), c.data);
    EXPECT_EQ(TFormatoLocal::Hora(manha, l).toStdString(), c.manha);
    EXPECT_EQ(TFormatoLocal::Hora(tarde, l).toStdString(), c.tarde);
    EXPECT_EQ(TFormatoLocal::Hora(meiaNoite, l).toStdString(), c.meiaNoite);
    EXPECT_EQ(TFormatoLocal::DataHora(QDateTime(d, tarde), l).toStdString(), std::string(c.data) + " " + c.tarde);
  }
  // NaN is written as "--", and an invalid date as an empty string.
  EXPECT_EQ(TFormatoLocal::Numero(qQNaN(), 2, "PT"), "--");
  EXPECT_TRUE(TFormatoLocal::Data(QDate(), "PT").isEmpty());
}

// LeNumero accepts only the language's decimal separator. It refuses thousands marks, exponents
// and the other language's separator, trims surrounding blanks, and accepts a leading separator,
// so ",5" reads as 0.5.
TEST(FormatoLocal, ReadingANumberBackTakesOnlyTheLanguagesDecimalSeparator) {
  const struct { const char* idioma; const char* texto; bool ok; double valor; } casos[] = {
      {"PT", "13,9", true, 13.9},  {"PT", "-2,50", true, -2.5}, {"PT", "7", true, 7},
      {"PT", ",5", true, 0.5},     {"PT", "13.9", false, 0},    {"PT", "1.234,5", false, 0},
      {"ES", " 0,25 ", true, 0.25},
      {"EN", "13.9", true, 13.9},  {"EN", "13,9", false, 0},    {"EN", "1,234.5", false, 0},
      {"EN", "", false, 0},        {"EN", "abc", false, 0},     {"EN", "1e3", false, 0},
  };
  for (const auto& c : casos) {
    // ok starts as the opposite of the expected result, so the check proves that LeNumero wrote
    // it.
    bool ok = !c.ok;
    const double v = TFormatoLocal::LeNumero(c.texto, &ok, c.idioma);
    EXPECT_EQ(ok, c.ok) << c.idioma << " '" << c.texto << "'";
    EXPECT_DOUBLE_EQ(v, c.valor) << c.idioma << " '" << c.texto << "'";
  }
}

// The separator depends on the language, so "850,5" is quoted for EN but not for PT, and "a;b" the
// other way round. Embedded quotes are doubled.
TEST(FormatoLocal, CsvLinesQuoteOnlyWhatHoldsTheSeparatorAQuoteOrALineBreak) {
  const QStringList campos = {"Rotação", "850,5", "T. \"AR\"", "a;b", "x,y", "linha\nnova"};
  EXPECT_EQ(TFormatoLocal::LinhaCsv(campos, "PT").toStdString(),
            "Rotação;850,5;\"T. \"\"AR\"\"\";\"a;b\";x,y;\"linha\nnova\"");
  EXPECT_EQ(TFormatoLocal::LinhaCsv(campos, "EN").toStdString(),
            "Rotação,\"850,5\",\"T. \"\"AR\"\"\",a;b,\"x,y\",\"linha\nnova\"");
}

// After the fixture clears the language, an empty code gives Portuguese formatting. Once EN is
// defined, the same calls follow it.
TEST_F(IdiomaTest, AnEmptyCodeFollowsTheRunsLanguage) {
  EXPECT_EQ(TFormatoLocal::Numero(1.5, 1), "1,5");
  ASSERT_TRUE(TIdioma::Define("EN"));
  EXPECT_EQ(TFormatoLocal::Numero(1.5, 1), "1.5");
  EXPECT_EQ(TFormatoLocal::CabecalhoCsv(), "sep=,");
}

}  // namespace
}  // namespace tovra
