/*
 * Validates and normalises the fields of a company record as typed. Digits are pulled out of free
 * text, CNPJ and CPF digits are checked against their two mod-11 check digits, and
 * VerificaDocumento combines these to classify an edited document field against the stored one.
 * Smaller helpers format postal codes, parse dates, convert Base64 and merge one phone row into
 * the company's phone list, matching rows by DDD and digits.
 */
#include "online/brevanta_validacao.h"

#include <QByteArray>
#include <QStringList>

namespace tovra {

QString ApenasDigitos(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
  return r;
}

bool ContemTexto(const QString& texto, const QString& trecho) {
  return texto.toUpper().contains(trecho.toUpper());
}

bool EmailAceitavel(const QString& email) {
  return !email.isEmpty() && ContemTexto(email, "@") && ContemTexto(email, ".");
}

namespace {

// Empty text is refused here, so a string of no characters never counts as digits.
bool SoDigitos(const QString& d) {
  for (QChar c : d)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return !d.isEmpty();
}

// An empty string would pass here, since nothing is compared, but every caller rejects it earlier
// by length.
bool TodosIguais(const QString& d) {
  for (QChar c : d)
    if (c != d[0]) return false;
  return true;
}

// One check digit: the weighted sum of the digits, 11 minus the remainder, 0 for remainders 0 and 1.
int DigitoVerificador(const QString& d, const int* pesos, int n) {
  int soma = 0;
  for (int i = 0; i < n; ++i) soma += (d[i].unicode() - '0') * pesos[i];
  // Example: CPF digits 111444777 with weights 10 down to 2 sum to 162; 162 % 11 = 8, so the check
  // digit is 11 - 8 = 3.
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

bool CnpjValido(const QString& d) {
  if (d.size() != 14 || !SoDigitos(d) || TodosIguais(d)) return false;
  static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  // The first check digit is computed over 12 digits and the second over 13, which include the
  // first check digit.
  return DigitoVerificador(d, p1, 12) == d[12].unicode() - '0' &&
         DigitoVerificador(d, p2, 13) == d[13].unicode() - '0';
}

bool CpfValido(const QString& d) {
  if (d.size() != 11 || !SoDigitos(d) || TodosIguais(d)) return false;
  static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return DigitoVerificador(d, p1, 9) == d[9].unicode() - '0' && DigitoVerificador(d, p2, 10) == d[10].unicode() - '0';
}

TResultadoDocumento VerificaDocumento(const QString& campo, const QString& armazenado) {
  const QString d = ApenasDigitos(campo);
  // Digits equal to the stored ones count as unchanged even when they would fail the check, and
  // two fields without digits are unchanged too.
  if (d == ApenasDigitos(armazenado)) return TResultadoDocumento::Inalterado;
  if (d.size() == 14) return CnpjValido(d) ? TResultadoDocumento::Valido : TResultadoDocumento::CnpjInvalido;
  if (d.size() == 11) return CpfValido(d) ? TResultadoDocumento::Valido : TResultadoDocumento::CpfInvalido;
  // Any length other than 14 or 11 is refused without a check-digit test.
  return TResultadoDocumento::CpfOuCnpjInvalido;
}

QString ChaveDocumento(TResultadoDocumento r) {
  switch (r) {
    case TResultadoDocumento::CnpjInvalido: return "CnpjInvalido";
    case TResultadoDocumento::CpfInvalido: return "CpfInvalido";
    case TResultadoDocumento::CpfOuCnpjInvalido: return "CpfOuCnpjInvalido";
    // Inalterado and Valido give an empty key.
    default: return {};
  }
}

QString FormataCep(const QString& texto) {
  const QString d = ApenasDigitos(texto);
  if (d.size() <= 5) return d;
  // Example: "12345678" becomes "12345-678"; every digit past the fifth goes after the dash.
  return d.left(5) + "-" + d.mid(5);
}

// Only the first ten characters are read, so a time after the date is ignored.
QDate DataDeTexto(const QString& texto) { return QDate::fromString(texto.trimmed().left(10), "yyyy-MM-dd"); }

// Latin-1 is enough for the Base64 side, since its characters are ASCII.
QString ParaBase64(const QString& texto) { return QString::fromLatin1(texto.toUtf8().toBase64()); }
QString DeBase64(const QString& base64) { return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())); }

void AddOuAtualizaTel(TClassBrevantaEmpresa& empresa, const QString& ddi, const QString& ddd, bool ativo,
                      const QString& numero, const QDate& hoje) {
  const QString digitos = ApenasDigitos(numero);
  auto& fones = empresa.FListaTelefone;
  for (int i = fones.Count() - 1; i >= 0; --i) {
    TClassBrevantaTelefone& t = fones[i];
    // The DDD is compared as stored and the number by digits only, so a typed "9999-1234" matches
    // a stored "99991234".
    if (t.FDDD != ddd || ApenasDigitos(t.FTelefone) != digitos) continue;
    t.FDDI = ddi;
    t.FUlt_Alteracao = hoje.toString("yyyy-MM-dd");
    // Only the last match is changed. The DDI and the date are updated even when the row is then
    // deleted.
    if (!ativo) fones.Delete(i);
    return;
  }
  // An inactive row with no match, or a number without digits, leaves the list unchanged.
  if (!ativo || digitos.isEmpty()) return;
  auto novo = std::make_unique<TClassBrevantaTelefone>();
  novo->FDDI = ddi;
  novo->FDDD = ddd;
  // New rows keep the bare digits, which later comparisons use.
  novo->FTelefone = digitos;
  novo->FUlt_Alteracao = hoje.toString("yyyy-MM-dd");
  novo->FOrigem = "Brevanta";
  fones.Add(std::move(novo));
}

const QStringList& EstadosBrasil() {
  // Built once, on the first call.
  static const QStringList l{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                             "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  return l;
}

}  // namespace tovra
