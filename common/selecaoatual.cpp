/*
 * Clears the selection from a chosen step downward. Each Limpa method resets the fields of its own
 * level and then calls the method for the next level, so LimpaVeiculo ends up clearing every field
 * except Classe.
 */
#include "common/selecaoatual.h"

namespace tovra {

void TSelecaoAtual::LimpaAposSigla() {
  SistemaID = 0;
  SistemaNome.clear();
  SistemaTexto.clear();
  AnoDe.clear();
  AnoAte.clear();
  AdaptadorID = 0;
  AdaptadorNome.clear();
  AdaptadorProgramacao.clear();
  ModeloFlx = ModeloCF = 0;
  AssociacaoID = GrupoFalhas = GrupoFalhasGen = GrupoParametros = GrupoVisualGraph = GrupoAjustes = GrupoAtuadores = 0;
}

void TSelecaoAtual::LimpaAposModelo() {
  SiglaID.clear();
  SiglaNome.clear();
  LimpaAposSigla();
}

void TSelecaoAtual::LimpaAposGrupo() {
  ModeloID = 0;
  ModeloNome.clear();
  LimpaAposModelo();
}

void TSelecaoAtual::LimpaAposMontadora() {
  GrupoID = 0;
  GrupoNome.clear();
  LimpaAposGrupo();
}

void TSelecaoAtual::LimpaVeiculo() {
  MontadoraID = 0;
  MontadoraNome.clear();
  LimpaAposMontadora();
}


}  // namespace tovra
