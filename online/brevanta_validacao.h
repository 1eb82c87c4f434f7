#pragma once
// Checks and small rules of the workshop's data: digits of a typed document, the
// CNPJ and CPF check digits, the e-mail containment test, the postal-code form,
// the phone list update and the placeholders that stand for a field not filled in.
#include <QDate>
#include <QString>

#include "online/brevanta_registros.h"

namespace tovra {

// The characters "0" to "9" of the text, in order; everything else dropped.
QString ApenasDigitos(const QString& texto);
// Case-blind containment (the at sign and the full stop of an e-mail field).
bool ContemTexto(const QString& texto, const QString& trecho);
// Filled, with an at sign and a full stop.
bool EmailAceitavel(const QString& email);

// The two mod-11 check digits of a 14-digit CNPJ / 11-digit CPF; any other length,
// a non-digit or one digit repeated throughout is refused.
bool CnpjValido(const QString& digitos);
bool CpfValido(const QString& digitos);

// What a changed document field leads to.
enum class TResultadoDocumento { Inalterado, Valido, CnpjInvalido, CpfInvalido, CpfOuCnpjInvalido };
// The document field as typed against the stored digits: unchanged digits are not
// validated again; changed ones must pass the check of their length.
TResultadoDocumento VerificaDocumento(const QString& campo, const QString& armazenado);
// The dictionary key of a refused document ("CnpjInvalido", ...), empty otherwise.
QString ChaveDocumento(TResultadoDocumento r);

// The digits of a postal code as five digits, "-", three digits (fewer digits: as many as there are).
QString FormataCep(const QString& texto);

// A "YYYY-MM-DD" text as a date (invalid when it is not one).
QDate DataDeTexto(const QString& texto);

// Base64 of a text (UTF-8 bytes) and back.
QString ParaBase64(const QString& texto);
QString DeBase64(const QString& base64);

// Finds the company's phone with the same DDD and digits, searching from the last
// to the first: found, it takes the DDI and today's date and is removed when the row
// is not active; not found and active, a phone {DDI, DDD, digits, "Brevanta"} is appended.
void AddOuAtualizaTel(TClassBrevantaEmpresa& empresa, const QString& ddi, const QString& ddd, bool ativo,
                      const QString& numero, const QDate& hoje);

// A field that holds its placeholder is shown empty (the placeholder as a grey
// prompt); an empty field is saved as the placeholder again.
struct TCampoComPlaceholder {
  QString FPlaceholder;
  // What the edit shows for a stored value.
  QString Mostra(const QString& valor) const { return valor == FPlaceholder ? QString() : valor; }
  // What is stored for an edit's text.
  QString Grava(const QString& texto) const { return texto.isEmpty() ? FPlaceholder : texto; }
};

// The placeholder values of the service.
inline constexpr const char* kCepIndefinido = "00000-000";

// The 27 state codes of the state list, in its order.
const QStringList& EstadosBrasil();

}  // namespace tovra
