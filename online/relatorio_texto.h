#pragma once
// A diagnosis report as the report screen, the printed page and the shared text
// lay it out: the title line, the workshop block, the customer block and one row
// per fault with its solution. The report's texts and its date are in the report's
// language (IdiomaRelatorio), whatever the language the program shows now.
#include <QString>
#include <QStringList>
#include <vector>

#include "online/brevanta_registros.h"

namespace tovra {

// The language of the report: its own (FIdioma), else the one kept on this
// computer for its id when it was made here, else the run's language.
QString IdiomaRelatorio(const TClassBrevantaRelatorio& r);
// Keeps the report's language (its FIdioma, else the run's) on this computer by its
// id, so that the report reopened from the service keeps it. Sets r.FIdioma.
void GuardaIdiomaRelatorio(TClassBrevantaRelatorio& r);
// The report's date as its language writes it ("03/12/2026" in PT and ES,
// "12/03/2026" in EN), from FDataSQL; FData as sent when that is not a date.
QString DataRelatorio(const TClassBrevantaRelatorio& r);

// "Operador: " name " - Dt/Hr: " date " " time.
QString TituloRelatorio(const TClassBrevantaRelatorio& r);

// The workshop block: the legal name, then "CNPJ: ...", "End.: ...", the phone line
// (none without phones) and "Site: ...".
struct TBlocoEmpresa {
  QString FNome;
  QStringList FLinhas;
};
TBlocoEmpresa BlocoEmpresa(const TClassBrevantaEmpresa& e, const QString& idioma = QString());
// "Tel: (DD) 9999-9999" / "Tels: (DD) ... / (DD) ..."; prefixo "Tel" or "TEL".
QString LinhaTelefones(const TClassBrevantaEmpresa& e, bool maiusculas, const QString& idioma = QString());

// The customer block; empty when the customer has no e-mail.
QStringList BlocoCliente(const TClassBrevantaRelatorio& r);

// One row of the fault block. A system heading row has FSistema set and no text.
struct TLinhaFalhaRelatorio {
  QString FSistema;   // the diagnosed system this row opens (heading row)
  QString FTexto;     // "P0100 - DESCRIPTION", or "NENHUMA FALHA NO SISTEMA"
  QString FSolucao;   // empty when none was recorded
  bool FSemFalha = false;
  bool FManual = false;  // a fault added by hand
};
inline constexpr const char* kNenhumaFalha = "NENHUMA FALHA NO SISTEMA";
// With sistemas, each diagnosed system starts with a heading row.
std::vector<TLinhaFalhaRelatorio> LinhasFalhas(const TClassBrevantaRelatorio& r, bool sistemas);

// The list's lines are in the run's language (they are part of the account screen).
// The three lines of a report in the report list: date and customer; serial and
// plate; vehicle and year (of the first vehicle).
// A report's time as the server keeps it ("09:15", "09:15:30") written as the
// language writes times ("09:15" | "9:15 AM"); a text that is no time stays as it is.
QString HoraListaRelatorio(const QString& hora, const QString& idioma = QString());
QStringList LinhasListaRelatorio(const TClassBrevantaRelatorio& r);
// "Qtd. de Relatórios: " and the number.
QString LinhaQtdRelatorios(int qtd);

// The report as shared text, one line each.
QString TextoCompartilhar(const TClassBrevantaRelatorio& r);

}  // namespace tovra
