#pragma once
// The tour: the program run offscreen against the stand-ins, walking through every
// screen state and photographing each (one PNG per state plus tour.json listing
// the file, the screen in front, its page, the dialog shown over it and every
// visible text). Each screen file adds its states with a static TRegistraTour.
#include <QString>
#include <QStringList>
#include <functional>

namespace tovra {

class TfrmInicial;
class TTempoVirtual;

struct TContextoTour {
  TfrmInicial* Inicial = nullptr;  // the main window, start page reached
  TTempoVirtual* Tempo = nullptr;  // the program's clock (virtual in the tour)
  QString Pasta;                   // where the pictures go, ending in "/"
  QString PortaSimulador;          // the simulated device's serial port
  QString UrlServidor;             // the stand-in server's root, e.g. "http://127.0.0.1:PORT/"
  // Advances the clock (timers fire, events run).
  std::function<void(int ms)> Avanca;
  // Photographs the window as it stands: file name without extension.
  std::function<void(const QString& arquivo)> Foto;
};

// A group of states: ordem sorts the groups (100 start-up, 200 selection, 300
// diagnosis, 400 live data, 500 search, 600 Brevanta, ...). The step leaves the
// program on the start page when it ends (close what it opened).
struct TRegistraTour {
  TRegistraTour(int ordem, const QString& nome, std::function<void(TContextoTour&)> passo);
};

struct TEstadoTour {
  int Ordem;
  QString Nome;
  std::function<void(TContextoTour&)> Passo;
};
QList<TEstadoTour> EstadosTour();

// What the tour writes for one picture (also used by tests to read the screen).
struct TFotoTela {
  QString Tela;      // class name of the screen in front
  QString Pagina;    // page in front, may be empty
  QString Dialogo;   // dialog over it, may be empty
  QStringList Textos;  // every visible text
};
TFotoTela DescreveJanela(TfrmInicial& inicial);

}  // namespace tovra
