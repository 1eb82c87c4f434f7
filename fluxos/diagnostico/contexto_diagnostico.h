#pragma once
// One diagnosis: what every screen and workflow of it works on. The navigator builds
// it when the diagnosis opens, from what the diagnosis start hands over (the session
// it connected, the system chosen in the selection) and the catalogue of the run;
// the diagnosis screen owns it and passes it by reference to its views, workflows and
// the values and test screens it opens, and it ends with the diagnosis. Nothing of a
// diagnosis lives in a process-wide record, so a second diagnosis starts clean.
#include <memory>

#include "diagnosis/falhas.h"
#include "online/brevanta_registros.h"
#include "diagnosis/sistema_diagnostico.h"

namespace tovra {

class TClassDiagVexlin;
class TCatalogo;

// The state a diagnosis keeps while it runs, shared by its screen and its views.
struct TEstadoDiagnostico {
  bool FStopKeepAlive = false;      // the device asked for no keep-alive queries
  bool FMostraDicas = false;        // the fault tips are due once per diagnosis
  bool FDicasListaMostradas = false;  // the fault-list tutorial was shown in this diagnosis
  TListaFalhasDTB FFalhasDiagnostico;  // the faults found in this diagnosis, one per code and description
};

class TContextoDiagnostico {
 public:
  // The catalogue service of this diagnosis, owned (null: no catalogue open);
  // conhecidas: the faults the workshop service knows for the run (null: a list of
  // this diagnosis alone).
  TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema, std::unique_ptr<TCatalogo> catalogo,
                       TListaFalhasObj* conhecidas = nullptr);
  // Over a catalogue service the caller keeps (tests, benchmarks).
  TContextoDiagnostico(TClassDiagVexlin& sessao, TSistemaDiagnostico sistema, TCatalogo* catalogo,
                       TListaFalhasObj* conhecidas = nullptr);
  ~TContextoDiagnostico();
  TContextoDiagnostico(const TContextoDiagnostico&) = delete;
  TContextoDiagnostico& operator=(const TContextoDiagnostico&) = delete;

  TClassDiagVexlin& Sessao() const { return FSessao; }
  const TSistemaDiagnostico& Sistema() const { return FSistema; }
  TEstadoDiagnostico& Estado() { return FEstado; }
  // Null without a catalogue.
  TCatalogo* Catalogo() const { return FCatalogo; }
  // The faults the workshop service knows, with their solution counts.
  TListaFalhasObj& FalhasConhecidas() const { return *FConhecidas; }
  // A fresh state (the fault list emptied, the flags cleared): the device is being
  // prepared again for this system.
  void ReiniciaEstado();

 private:
  TClassDiagVexlin& FSessao;
  TSistemaDiagnostico FSistema;
  TEstadoDiagnostico FEstado;
  std::unique_ptr<TCatalogo> FCatalogoProprio;
  TCatalogo* FCatalogo = nullptr;
  std::unique_ptr<TListaFalhasObj> FConhecidasProprias;
  TListaFalhasObj* FConhecidas = nullptr;
};

}  // namespace tovra
