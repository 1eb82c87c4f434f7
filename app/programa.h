#pragma once
// The program as `tovra` builds it: the stand-ins of the demo when asked, the time
// source, the catalogue data module, the main window with its dialogs and every
// screen reached from it. app/ and the journey tests build it with this one class,
// so a journey walks exactly the program a mechanic opens.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "diagnosis/escolha_adaptador.h"

class QWidget;

namespace tovra {

class TDemo;
class TDmTovra;
class TfrmInicial;
class TNavegador;
class TTempoVirtual;
namespace sim {
class TClassSimVexlin;
class TClassSimElm327;
}

struct TOpcoesPrograma {
  // Against the stand-ins: tovra-devserver serving the demo release and the demo
  // vehicle's device; the documents live apart from the user's.
  bool Demo = false;
  // A virtual clock for the whole program (the tour, the journeys); none: the wall clock.
  TTempoVirtual* Tempo = nullptr;
  // The demo's device in this process, on the program's clock (the journeys): the
  // simulator model takes the demo vehicle's scenario and the serial port's place.
  bool DispositivoNoProcesso = false;
  // The folder of the tovra program (the stand-ins and the demo data sit beside
  // it); empty: the running program's own.
  QString PastaPrograma;
  // The adapter and port for this run (--port, --device); none: the settings page's choice.
  std::optional<TEscolhaAdaptador> Adaptador;
  // The in-process ELM327 vehicle's scenario file (the journeys); empty: the demo's.
  QString CenarioElm;
  // Called once the start page is shown.
  std::function<void()> AoFicarPronto;
};

// Shows the main window maximised. Without a window manager (a bare X server, a
// kiosk) the maximised state alone leaves the window at its smallest: it takes the
// screen's free area itself, never less than its minimum size.
void MostraMaximizada(QWidget& janela);

class TPrograma {
 public:
  explicit TPrograma(TOpcoesPrograma opcoes);
  ~TPrograma();
  TPrograma(const TPrograma&) = delete;
  TPrograma& operator=(const TPrograma&) = delete;

  // Starts the stand-ins (demo) and builds the main window; false with Erro().
  bool Monta();
  // The main window is shown and its start sequence begins.
  void Inicia();

  QString Erro() const { return FErro; }
  TfrmInicial& Inicial() { return *FInicial; }
  TDemo& Demo() { return *FDemo; }
  // The in-process device (DispositivoNoProcesso), null otherwise.
  sim::TClassSimVexlin* Dispositivo() { return FDispositivo.get(); }
  // The demo ELM327 adapter in this process (DispositivoNoProcesso), null otherwise.
  sim::TClassSimElm327* AdaptadorElm() { return FAdaptadorElm.get(); }
  // The adapter and port for the rest of this run, as --device/--port give them
  // (the tour's ELM327 leg); none: the settings page's choice again.
  void DefineAdaptadorDaExecucao(std::optional<TEscolhaAdaptador> escolha);

 private:
  TOpcoesPrograma FOpcoes;
  QString FErro;
  std::unique_ptr<TDemo> FDemo;
  std::shared_ptr<sim::TClassSimVexlin> FDispositivo;
  std::shared_ptr<sim::TClassSimElm327> FAdaptadorElm;
  std::unique_ptr<TDmTovra> FDm;
  // Who opens which screen: outlives the main window and every screen.
  std::unique_ptr<TNavegador> FNavegador;
  std::unique_ptr<TfrmInicial> FInicial;
};

}  // namespace tovra
