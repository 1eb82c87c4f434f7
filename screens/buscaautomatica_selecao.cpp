// The automatic search joined to the selection screen and the diagnosis start: the candidate
// list is the one the selection builds and reads the saved search into, a chosen row
// becomes the current selection and starts its diagnosis, and a diagnosis started from
// the search brings the search back when it closes.
#include "common/dialogos.h"
#include "common/selecaoatual.h"
#include "diagnosis/infodiagnostico.h"
#include "screens/frmbuscaautomatica.h"
#include "screens/frminicial.h"
#include "screens/frmselecao.h"
#include "screens/iniciodiagnostico.h"
#include "screens/ligacoes.h"

namespace tovra {

namespace {

// The entry into the current selection: while searching the model, system and
// years; when chosen, every field and the association's group ids.
void DefineSelecao(const TClassDiagnostico& d, bool completa) {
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
  TInicioDiagnostico::CarregaGrupos();
}

TRegistraLigacao registro([](TLigacoes& l) {
  FonteListaBuscaAutomatica() = [] { return &ListaBuscaAutomatica(); };
  IniciaSistemaDaBusca() = [](const TClassDiagnostico&) {
    if (Ligacoes().IniciaSistemaBuscaAutomatica)
      Ligacoes().IniciaSistemaBuscaAutomatica();
    else
      MostraIndisponivel();
  };
  DefineSelecaoDaBusca() = DefineSelecao;
  // The search closed (back icon) or ended on an error: the selection comes
  // forward, with the error's message when there is one.
  l.VoltaSelecao = [](const QString& titulo, const QString& texto) {
    if (auto* i = TfrmInicial::Instancia(); i && i->Selecao()) i->Selecao()->TrazSelecaoParaFrente();
    if (!texto.isEmpty()) TDialogos::MensagemShow(titulo, texto);
  };
  l.TrazBuscaAutomatica = [] {
    if (TfrmBuscaAutomatica* t = TfrmBuscaAutomatica::Instancia()) t->Mostra();
  };
});

}  // namespace

}  // namespace tovra
