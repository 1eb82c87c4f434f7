#pragma once
// The company and operator pages of the Brevanta screen apart from their widgets:
// what the fields show for a record (placeholders shown empty), whether the page
// counts as changed, and the confirmation that validates, copies the fields into
// the record and sends it. Messages go through the dialog service by key.
#include <QList>
#include <QString>

#include "online/brevanta_registros.h"
#include "online/brevanta_validacao.h"

namespace tovra {

struct TLinhaTelefone {
  QString FDDI = "+55";
  QString FDDD;
  QString FNumero;
  bool FVisivel = true;
  // The phone the row was loaded from (-1: a new row) and its values then.
  int FOrigem = -1;
  QString FDDDOriginal, FNumeroOriginal;
};

struct TFormEmpresa {
  QString FDocumento;  // as typed (formatted or not)
  QString FRazaoSocial, FCep, FEndereco, FNumero, FComplemento, FBairro, FCidade, FEstado, FEmail, FSite;
  QList<TLinhaTelefone> FTelefones;
  // The placeholders remembered when the page opened.
  TCampoComPlaceholder FPhRazao, FPhCep, FPhEndereco, FPhBairro, FPhCidade;

  // The fields for a company; placeholders are the company placeholder name and the
  // "lbl_Indefinido" text.
  void Carrega(const TClassBrevantaEmpresa& e, const QString& placeholderEmpresa, const QString& indefinido);
  bool Alterado(const TClassBrevantaEmpresa& e) const;
  // True when a visible row has an empty number ("ExisteTelefoneVazio").
  bool ExisteTelefoneVazio() const;
  int TelefonesVisiveis() const;
  // The postal-code lookup: shows the code as 99999-999 and fills street, district,
  // city (upper case) and state; false with the lookup's message.
  bool ConsultaCep(QString& _Erro);
  // Validates, copies into a copy of the company and sends it; the account record
  // is replaced only when the service took it. "NaoHouveAlteracao" when nothing
  // changed and avisaSemAlteracao. Shows its own messages; true when stored.
  bool Confirma(TClassBrevantaEmpresa& empresa, bool avisaSemAlteracao);
};

struct TFormOperador {
  QString FCPF, FNome, FSenha;
  TCampoComPlaceholder FPhNome;
  void Carrega(const TClassBrevantaUsuario& u, const QString& placeholderOperador);
  bool Alterado(const TClassBrevantaUsuario& u) const;
  bool Confirma(TClassBrevantaUsuario& usuario, bool avisaSemAlteracao);
};

// A CPF's 11 digits as 999.999.999-99, anything else unchanged.
QString CPFFormatado(const QString& digitos);

// A record copied through its object JSON form.
template <class T>
std::unique_ptr<T> CopiaRegistro(const T& r) {
  auto c = std::make_unique<T>();
  DeJson(ParaJson(r), *c);
  return c;
}

}  // namespace tovra
