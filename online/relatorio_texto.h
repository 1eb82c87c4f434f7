#pragma once
// A diagnosis report as the report screen, the printed page and the shared text
// lay it out: the title line, the workshop block, the customer block and one row
// per fault with its solution.
#include <QString>
#include <QStringList>
#include <vector>

#include "online/brevanta_registros.h"

namespace tovra {

// "Operador: " name " - Dt/Hr: " date " " time.
QString TituloRelatorio(const TClassBrevantaRelatorio& r);

// The workshop block: the legal name, then "CNPJ: ...", "End.: ...", the phone line
// (none without phones) and "Site: ...".
struct TBlocoEmpresa {
  QString FNome;
  QStringList FLinhas;
};
TBlocoEmpresa BlocoEmpresa(const TClassBrevantaEmpresa& e);
// "Tel: (DD) 9999-9999" / "Tels: (DD) ... / (DD) ..."; prefixo "Tel" or "TEL".
QString LinhaTelefones(const TClassBrevantaEmpresa& e, bool maiusculas);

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

// The three lines of a report in the report list: date and customer; serial and
// plate; vehicle and year (of the first vehicle).
QStringList LinhasListaRelatorio(const TClassBrevantaRelatorio& r);
// "Qtd. de Relatórios: " and the number.
QString LinhaQtdRelatorios(int qtd);

// The report as shared text, one line each.
QString TextoCompartilhar(const TClassBrevantaRelatorio& r);

}  // namespace tovra
