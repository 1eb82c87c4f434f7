#pragma once
// What a workflow may ask of the screens above it: the run's connection manager,
// catalogue and open session, the diagnosis it starts, the automatic search it
// returns to, the workshop account. The navigator of the
// screens answers; a workflow never sees a screen.
#include <QString>
#include <QtGlobal>
#include <functional>

#include "diagnosis/escolha_adaptador.h"

namespace tovra {

struct TSistemaDiagnostico;
class TClassDiagVexlin;
class TClassTovraConexao;
class TDmTovra;
class TListaDiagnosticos;

class INavegacaoFluxos {
 public:
  virtual ~INavegacaoFluxos() = default;

  // ---- what the run has one of ----
  // The connection manager (the device link and its session) and the catalogue's
  // data module (null before the start opened it): handed out here, so a workflow
  // or a screen never reaches for a process-wide instance.
  virtual TClassTovraConexao& Conexao() const = 0;
  virtual TDmTovra* Catalogo() const = 0;
  // The device session open now (the account's device, "Meu Vexlin", the search),
  // null without one.
  virtual TClassDiagVexlin* SessaoAberta() const = 0;
  // The adapter this run talks to (the settings page's choice, or the command line's).
  virtual TEscolhaAdaptador EscolhaAdaptador() const = 0;

  // Opens the diagnosis of the chosen system on the session the start connected
  // (closing one still open); aoFechar runs when it closes, aoErroFatal with the
  // fatal error's text.
  virtual void AbreDiagnostico(TClassDiagVexlin& sessao, const TSistemaDiagnostico& sistema,
                               std::function<void()> aoFechar,
                               std::function<void(const QString&)> aoErroFatal) = 0;
  // Closes the open diagnosis (fatal error, diagnosis ended elsewhere).
  virtual void FechaDiagnostico() = 0;

  // The search over a candidate list; the saved last search (read into the list);
  // the search brought forward (a diagnosis it started has closed) or closed (a lost
  // link in one). The list is kept by the caller for the life of the search.
  virtual void AbreBuscaAutomatica(TListaDiagnosticos& lista) = 0;
  virtual void ChamaUltimaBusca(TListaDiagnosticos& lista) = 0;
  virtual void TrazBuscaAutomatica() = 0;
  virtual void FechaBuscaAutomatica() = 0;

  // The workshop account.
  virtual bool ContaLogada() const = 0;
  // The company/reports screen on its reports (after the login).
  virtual void AbreBrevanta() = 0;
  virtual void Logout() = 0;
  // True when the account holds the company's device list and this serial number
  // is not in it (the diagnosis start then logs out).
  virtual bool EquipamentoForaListaBrevanta(quint32 nrSerie) const = 0;
};

}  // namespace tovra
