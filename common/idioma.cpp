/*
 * Keeps the run's language code, resolves it from the environment, the settings or the desktop,
 * and writes numbers, CSV lines, dates and times the way each code expects. Normaliza turns any
 * spelling into one of the codes in kIdiomas, and every resolver relies on it. Inicializa and
 * Define both end in Aplica, which updates the stored code and the message dictionary together;
 * Define also saves the choice and raises IdiomaMudou. The TFormatoLocal methods read an empty
 * idioma as the current code through Codigo, so every code except EN gets the comma and semicolon
 * conventions.
 */
#include "common/idioma.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "common/dicionario.h"
#include "common/jsonini.h"

namespace tovra {

namespace {

// One row per supported language; the array order is the order Suportados answers and the order
// Normaliza tries.
struct TIdiomaConhecido {
  const char* codigo;
  const char* descricao;     // as the language names itself
  const char* prefixo;       // the locale's language ("pt_BR" -> "pt")
  const char* nomeIngles;    // as a locale or a user may spell it out
};

const TIdiomaConhecido kIdiomas[] = {
    {"PT", "Português", "pt", "portuguese"},
    {"ES", "Español", "es", "spanish"},
    {"EN", "English", "en", "english"},
};

// Initialised to kIdiomaPadrao on the first call; Aplica and Limpa write through the returned
// reference.
QString& Corrente() {
  static QString c = kIdiomaPadrao;
  return c;
}

// An empty code means the run's language; an unknown one reads as Portuguese.
QString Codigo(const QString& idioma) {
  // An unsupported code such as "fr" gives "PT", so Ingles is true only for a text that normalises
  // to "EN".
  if (idioma.isEmpty()) return Corrente();
  const QString n = TIdioma::Normaliza(idioma);
  return n.isEmpty() ? QString(kIdiomaPadrao) : n;
}

bool Ingles(const QString& idioma) { return Codigo(idioma) == "EN"; }

}  // namespace

TIdioma& TIdioma::Aviso() {
  static TIdioma a;
  return a;
}

QString TIdioma::Atual() { return Corrente(); }

QStringList TIdioma::Suportados() {
  QStringList r;
  for (const auto& i : kIdiomas) r << QString::fromLatin1(i.codigo);
  return r;
}

QString TIdioma::Descricao(const QString& codigo) {
  for (const auto& i : kIdiomas)
    if (codigo.compare(QLatin1String(i.codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(i.descricao);
  return {};
}

QString TIdioma::Normaliza(const QString& texto) {
  const QString t = texto.trimmed().toLower();
  if (t.isEmpty()) return {};
  for (const auto& i : kIdiomas) {
    // The native name matches in lower case, so "ESPAÑOL" gives "ES".
    if (t == QLatin1String(i.nomeIngles) || t == QString::fromUtf8(i.descricao).toLower()) return i.codigo;
    // "pt", "pt_BR", "pt-BR", "pt_BR.UTF-8", "pt_BR@euro"
    static const QRegularExpression locale("^([a-z]{2,3})([_\\-.@].*)?$");
    const auto m = locale.match(t);
    // The two- or three-letter head must equal this row's prefix: "es-AR" gives "ES", "c" never
    // matches, and "eng" matches no prefix.
    if (m.hasMatch() && m.captured(1) == QLatin1String(i.prefixo)) return i.codigo;
  }
  return {};
}

QString TIdioma::DoSistema() {
  // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG; the first
  // one set decides, even when it names another language ("C" included).
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString valor = qEnvironmentVariable(v);
    if (valor.isEmpty()) continue;
    const QString n = Normaliza(valor);
    // An unsupported value stops the search, so LC_ALL="C" gives "PT" even when LANG names
    // Spanish.
    return n.isEmpty() ? QString(kIdiomaPadrao) : n;
  }
  // Reached only when none of the three variables is set.
  const QString n = Normaliza(QLocale::system().name());
  return n.isEmpty() ? QString(kIdiomaPadrao) : n;
}

QString TIdioma::DoAmbiente() { return Normaliza(qEnvironmentVariable("TOVRA_IDIOMA")); }

void TIdioma::Aplica(const QString& codigo) {
  // The stored code changes before the dictionary, so code reacting to the dictionary already sees
  // the new code.
  Corrente() = codigo;
  TDicionario::DefineIdioma(codigo);
}

QString TIdioma::Inicializa() {
  QString c = DoAmbiente();
  if (c.isEmpty()) {
    // A stored text that normalises to nothing falls through to the desktop, and that result
    // overwrites it. A choice taken from TOVRA_IDIOMA is never written to the settings.
    c = Normaliza(LeConfString(conf::kConfiguracoes, conf::kIdioma));
    if (c.isEmpty()) {
      c = DoSistema();
      EscreveConfString(conf::kConfiguracoes, conf::kIdioma, c);
    }
  }
  Aplica(c);
  return c;
}

bool TIdioma::Define(const QString& codigo) {
  const QString c = Normaliza(codigo);
  // The trimmed input must itself be a code in any case: "en" is accepted, while "English" and
  // "pt_BR" are refused even though Normaliza maps them.
  if (c.isEmpty() || c.compare(codigo.trimmed(), Qt::CaseInsensitive) != 0) return false;
  EscreveConfString(conf::kConfiguracoes, conf::kIdioma, c);
  // Taken before Aplica overwrites the stored code; the settings are written even when nothing
  // changes.
  const bool mudou = c != Corrente();
  Aplica(c);
  if (mudou) emit Aviso().IdiomaMudou(c);
  return true;
}

void TIdioma::Limpa() { Corrente() = kIdiomaPadrao; }

// ---------------------------------------------------------------- TFormatoLocal

QChar TFormatoLocal::SeparadorDecimal(const QString& idioma) { return Ingles(idioma) ? '.' : ','; }

QChar TFormatoLocal::SeparadorCsv(const QString& idioma) { return Ingles(idioma) ? ',' : ';'; }

QString TFormatoLocal::CabecalhoCsv(const QString& idioma) { return QString("sep=") + SeparadorCsv(idioma); }

QString TFormatoLocal::LinhaCsv(const QStringList& campos, const QString& idioma) {
  const QChar sep = SeparadorCsv(idioma);
  QStringList r;
  for (const QString& c : campos) {
    // With ";" as separator, the field a"b becomes "a""b", and a;b becomes "a;b".
    if (c.contains(sep) || c.contains('"') || c.contains('\n') || c.contains('\r'))
      r << '"' + QString(c).replace("\"", "\"\"") + '"';
    else
      r << c;
  }
  return r.join(sep);
}

QString TFormatoLocal::Numero(double v, int casas, const QString& idioma) {
  if (std::isnan(v) || std::isinf(v)) return "--";
  QString t = QString::number(v, 'f', qMax(0, casas));
  // A value that rounds to zero is written without a sign.
  if (t.startsWith('-') && !t.contains(QRegularExpression("[1-9]"))) t.remove(0, 1);
  if (!Ingles(idioma)) t.replace('.', ',');
  return t;
}

double TFormatoLocal::LeNumero(const QString& texto, bool* ok, const QString& idioma) {
  QString t = texto.trimmed();
  const QChar dec = SeparadorDecimal(idioma);
  const QChar outro = dec == ',' ? '.' : ',';
  static const QRegularExpression forma("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$");
  // The pattern allows either separator, but a text holding the other one is refused. In PT, "1,5"
  // and ",5" pass, "1," reads as 1, and "1.5" fails.
  bool bom = !t.contains(outro) && forma.match(t).hasMatch();
  double v = 0;
  if (bom) v = t.replace(dec, '.').toDouble(&bom);
  if (ok) *ok = bom;
  return bom ? v : 0;
}

QString TFormatoLocal::PadraoData(const QString& idioma) { return Ingles(idioma) ? "MM/dd/yyyy" : "dd/MM/yyyy"; }

QString TFormatoLocal::Data(const QDate& d, const QString& idioma) {
  if (!d.isValid()) return {};
  return d.toString(PadraoData(idioma));
}

QString TFormatoLocal::Hora(const QTime& t, const QString& idioma) {
  if (!t.isValid()) return {};
  // A fixed US English locale gives the English AM/PM marker whatever the system locale; "h"
  // writes the hour without a leading zero.
  if (Ingles(idioma)) return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, "h:mm:ss AP");
  return t.toString("HH:mm:ss");
}

QString TFormatoLocal::DataHora(const QDateTime& dt, const QString& idioma) {
  if (!dt.isValid()) return {};
  return Data(dt.date(), idioma) + ' ' + Hora(dt.time(), idioma);
}

}  // namespace tovra
