#pragma once
// The tour: the demo program offscreen on a virtual clock, walked from the start page
// by clicks and keys as a mechanic walks it (the same driver as the journey tests),
// photographing each state on the way: OUT/<state>.png and OUT/tour.json listing each
// picture with the screen in front, its page, the dialog over it and every visible text.
//
// The tour builds nothing by hand: the program is the one `tovra --demo` builds (with
// the demo vehicle's device in this process on the tour's clock), and what the tour
// knows of it, it reads off the window. It runs as tovra-tour (app/tour_main.cpp),
// apart from tovra, which holds no test driver.
#include <QString>
#include <QStringList>

namespace tovra {

class TPrograma;
class TTempoVirtual;
class TfrmInicial;

// What the index says of one picture.
struct TFotoTela {
  QString Tela;        // class name of the screen in front
  QString Pagina;      // page in front, may be empty
  QString Dialogo;     // dialog over it, may be empty
  QStringList Textos;  // every visible text
};
TFotoTela DescreveJanela(const TfrmInicial& janela);

// Starts the program (built with Demo, Tempo = tempo and DispositivoNoProcesso) and
// walks it into pasta. 0 when every leg reached its pictures; 1 otherwise (the index
// still lists what was reached; each leg that stopped says where on stderr).
int ExecutaTour(TPrograma& programa, TTempoVirtual& tempo, const QString& pasta);

// One first run on a workshop PC (the tour starts each as a program of its own, no
// demo, a fresh documents folder, the services out of reach): "sem-catalogo" (no
// catalogue on disk) or "offline" (a catalogue on disk). Its pictures go to pasta and
// their index to pasta/tour_<caso>.json. 0 when it reached them.
int ExecutaTourCaso(TPrograma& programa, TTempoVirtual& tempo, const QString& pasta, const QString& caso);

// The demo in another language ("ES" or "EN", which the program's settings name; the
// tour starts each as a program of its own): the start page, a fault list and a
// workshop report, as pasta/inicio_es.png, falhas_es.png, relatorio_es.png (or _en),
// their index in pasta/tour_es.json. 0 when it reached them.
int ExecutaTourIdioma(TPrograma& programa, TTempoVirtual& tempo, const QString& pasta, const QString& idioma);

}  // namespace tovra
