/*
 * Helpers behind the service records: the object check that LeRegistro relies on, display
 * formatting of phone and CNPJ digits chosen by text length, and linear searches over scanner,
 * vehicle and known-fault lists that return the first match or a not-found value (false, null or
 * -1).
 */
#include "online/brevanta_registros.h"

namespace tovra {

void ExigeObjeto(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("The input value is not a valid Object");
}

QString TClassBrevantaTelefone::TelefoneFormatado() const {
  const QString& t = FTelefone;
  // For example, "12345678" becomes "1234-5678" and "912345678" becomes "91234-5678".
  if (t.size() == 8) return t.left(4) + "-" + t.mid(4);
  if (t.size() == 9) return t.left(5) + "-" + t.mid(5);
  return t;
}

QString TClassBrevantaEmpresa::CNPJFormatado() const {
  const QString& d = FCNPJ;
  if (d.size() == 14)
    return d.left(2) + "." + d.mid(2, 3) + "." + d.mid(5, 3) + "/" + d.mid(8, 4) + "-" + d.mid(12, 2);
  // An 11-character value gets CPF punctuation: "12345678901" becomes "123.456.789-01".
  if (d.size() == 11) return d.left(3) + "." + d.mid(3, 3) + "." + d.mid(6, 3) + "-" + d.mid(9, 2);
  return d;
}

bool TListaBrevantaScanners::NrSerieNaLista(int nrSerie) const {
  for (const auto& s : FLista)
    if (s.FSerieReduzido == nrSerie) return true;
  return false;
}

const TClassBrevantaVeiculo* TClassBrevantaCliente::VeiculoSelecionado() const {
  for (const auto& v : FListaVeiculos)
    if (v.FSelecionado) return &v;
  return nullptr;
}

int IdFalhaServico(const TListaFalhasObj& conhecidas, const QString& codigo, const QString& descMsgAdic) {
  for (const TClassFalhaObj& f : conhecidas)
    if (f.FFALHA_PC == codigo && f.FFALHA_DESC == descMsgAdic) return f.FID;
  return -1;
}

}  // namespace tovra
