#include "fluxos/diagnostico/contexto_diagnostico.h"

#include "catalogue/controller.h"

namespace tovra {

TContextoDiagnostico::TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema,
                                           std::unique_ptr<TCatalogo> catalogo)
    : FSessao(sessao), FSistema(std::move(sistema)), FCatalogoProprio(std::move(catalogo)) {
  FCatalogo = FCatalogoProprio.get();
}

TContextoDiagnostico::TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema, TCatalogo* catalogo)
    : FSessao(sessao), FSistema(std::move(sistema)), FCatalogo(catalogo) {}

TContextoDiagnostico::~TContextoDiagnostico() = default;

void TContextoDiagnostico::ReiniciaEstado() {
  FEstado.FStopKeepAlive = false;
  FEstado.FMostraDicas = false;
  FEstado.FDicasListaMostradas = false;
  FEstado.FFalhasDiagnostico.Clear();
}

}  // namespace tovra
