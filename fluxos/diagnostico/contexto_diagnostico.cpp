/*
 * Builds the context of one diagnosis from a session, a system and a catalogue. One constructor
 * keeps the catalogue it is given, and the other only points at it. When no known-fault list is
 * passed, the context makes an empty one of its own. ReiniciaEstado clears the running state in
 * place.
 */
#include "fluxos/diagnostico/contexto_diagnostico.h"

#include "catalogue/controller.h"

namespace tovra {

TContextoDiagnostico::TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema,
                                           std::unique_ptr<TCatalogo> catalogo, TListaFalhasObj* conhecidas)
    : TContextoDiagnostico(sessao, std::move(sistema), catalogo.get(), conhecidas) {
  // The delegated constructor has already stored the raw pointer, so FCatalogo still points at the
  // catalogue this member now owns.
  FCatalogoProprio = std::move(catalogo);
}

TContextoDiagnostico::TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema, TCatalogo* catalogo,
                                           TListaFalhasObj* conhecidas)
    : FSessao(sessao), FSistema(std::move(sistema)), FCatalogo(catalogo), FConhecidas(conhecidas) {
  // A null list is replaced by an owned empty one, so FalhasConhecidas always has a list to
  // return.
  if (!FConhecidas) {
    FConhecidasProprias = std::make_unique<TListaFalhasObj>();
    FConhecidas = FConhecidasProprias.get();
  }
}

TContextoDiagnostico::~TContextoDiagnostico() = default;

void TContextoDiagnostico::ReiniciaEstado() {
  FEstado.FStopKeepAlive = false;
  FEstado.FMostraDicas = false;
  FEstado.FDicasListaMostradas = false;
  FEstado.FFalhasDiagnostico.Clear();
}

}  // namespace tovra
