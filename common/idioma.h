#pragma once
// The language of the run: "PT", "ES" or "EN", the codes the dictionaries and the
// catalogue's text columns ("TITULO_ES") are named by.
//
// It is chosen, in this order, by the environment variable TOVRA_IDIOMA (the tests
// set it, so they read Portuguese whatever the machine's locale), by the settings
// (category "CONFIGURACOES", key "IDIOMA"), and on the first start by the desktop's
// language (LC_ALL, LC_MESSAGES, LANG, then the system locale) when it is
// Portuguese, Spanish or English; anything else gives Portuguese.
//
// Screens on view connect to TIdioma::Aviso()'s IdiomaMudou to translate
// themselves again when the user picks another language.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

namespace tovra {

inline constexpr const char* kIdiomaPadrao = "PT";

class TIdioma : public QObject {
  Q_OBJECT
 public:
  // The one notifier: IdiomaMudou is raised after the language changed.
  static TIdioma& Aviso();

  static QString Atual();               // "PT" until Inicializa or Define says otherwise
  static QStringList Suportados();       // "PT", "ES", "EN"
  static QString Descricao(const QString& codigo);  // "Português", "Español", "English"; empty when unknown
  // A code, a language name or a locale name ("es", "EN", "pt_BR.UTF-8", "es-AR",
  // "English") as one of the supported codes; empty when it is none of them.
  static QString Normaliza(const QString& texto);
  // The desktop's language as a supported code, "PT" when it is another one.
  static QString DoSistema();
  // TOVRA_IDIOMA when it names a supported language, else empty.
  static QString DoAmbiente();

  // At start, once the settings are loaded: the language from the environment, the
  // settings or the desktop (the desktop's choice is written to the settings, so
  // the first start fixes it); the message dictionary is set to it. Answers it.
  static QString Inicializa();
  // The user's choice: kept in the settings and applied at once (dictionary, then
  // IdiomaMudou when it changed). An unsupported code changes nothing: false.
  static bool Define(const QString& codigo);
  // Forgets the run's language (tests): back to "PT" without telling anyone.
  static void Limpa();

 signals:
  void IdiomaMudou(const QString& codigo);

 private:
  TIdioma() = default;
  static void Aplica(const QString& codigo);
};

// Numbers, dates and times as the language writes them: a decimal comma for PT and
// ES, a point for EN; dates day/month/year for PT and ES, month/day/year for EN.
// Numbers carry no thousands separator (a value on screen or in a CSV cell reads
// back unambiguously). The idioma argument is a code; empty means the current one.
class TFormatoLocal {
 public:
  static QChar SeparadorDecimal(const QString& idioma = QString());
  // The CSV field separator: ";" where the decimal separator is the comma, "," for EN.
  static QChar SeparadorCsv(const QString& idioma = QString());
  // The first line of a CSV file, which tells spreadsheet programs the separator:
  // "sep=;" (or "sep=,").
  static QString CabecalhoCsv(const QString& idioma = QString());
  // A CSV line of the fields, each quoted when it holds the separator, a quote or a
  // line break (quotes doubled).
  static QString LinhaCsv(const QStringList& campos, const QString& idioma = QString());

  // v with the given number of decimals (rounded half away from zero), "-" for
  // negatives, no "-0": Numero(-0.004, 2) is "0,00" in PT.
  static QString Numero(double v, int casas, const QString& idioma = QString());
  // A number as typed or written in that language; a thousands separator is not
  // accepted. ok tells whether the whole text was a number.
  static double LeNumero(const QString& texto, bool* ok, const QString& idioma = QString());

  static QString Data(const QDate& d, const QString& idioma = QString());      // 03/12/2026 | 12/03/2026
  static QString Hora(const QTime& t, const QString& idioma = QString());      // 14:05:09 | 2:05:09 PM
  static QString DataHora(const QDateTime& dt, const QString& idioma = QString());  // date, a blank, time
  static QString PadraoData(const QString& idioma = QString());  // "dd/MM/yyyy" | "MM/dd/yyyy"
};

}  // namespace tovra
