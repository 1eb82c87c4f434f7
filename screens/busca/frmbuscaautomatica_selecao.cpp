// The automatic search joined to the current selection: a row of the search
// becomes the current selection (the navigator hands this to the search screen).
#include "common/selecaoatual.h"
#include "diagnosis/infodiagnostico.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"

namespace tovra {

// The entry into the current selection: while searching the model, system and
// years; when chosen, every field and the association's group ids.
void DefineSelecaoDaBusca(const TClassDiagnostico& d, bool completa) {
  TSelecaoAtual& s = SelecaoAtual();
  s.ModeloID = d.FModeloID;
  s.SistemaID = d.FSistemaID;
  s.AnoDe = d.FDe;
  s.AnoAte = d.FAte;
  if (!completa) return;
  s.MontadoraID = d.FMontadoraID;
  s.MontadoraNome = d.FMontadoraDesc;
  s.GrupoID = d.FGrupoID;
  s.GrupoNome = d.FGrupoDesc;
  s.ModeloNome = d.FModeloDesc;
  s.SiglaID = d.FSiglaID;
  s.SiglaNome = d.FSiglaDesc;
  s.SistemaNome = d.FSistemaSimplesDesc;
  s.SistemaTexto = d.FSistemaDesc;
  s.AdaptadorID = d.FAdaptadorID;
  s.AdaptadorNome = d.FAdaptadorDesc;
  s.AdaptadorProgramacao = d.FAdaptadorProg;
  s.ModeloFlx = d.FModeloFlx;
  s.ModeloCF = d.FModeloCF;
  TFluxoInicioDiagnostico::CarregaGrupos();
}

}  // namespace tovra
