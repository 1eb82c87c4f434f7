/*
 * Holds the run's single TLigacoes and every registered filler; each registration fills the slots
 * at once, and ReaplicaLigacoes fills them again from the same list.
 */
#include "screens/ligacoes.h"

#include <vector>

#include "common/dialogos.h"

namespace tovra {

namespace {
std::vector<std::function<void(TLigacoes&)>>& Registros() {
  static std::vector<std::function<void(TLigacoes&)>> r;
  return r;
}
}  // namespace

TLigacoes& Ligacoes() {
  static TLigacoes l;
  return l;
}

void MostraIndisponivel() { TDialogos::MensagemShow("Indisponivel", "SolicitacaoNaoDisponivel"); }

TRegistraLigacao::TRegistraLigacao(const std::function<void(TLigacoes&)>& f) {
  Registros().push_back(f);
  f(Ligacoes());
}

void ReaplicaLigacoes() {
  // The slots are emptied first, so a slot that no registration fills goes back to empty.
  Ligacoes() = TLigacoes{};
  for (auto& f : Registros()) f(Ligacoes());
}

}  // namespace tovra
