#pragma once
// The chosen system, as it travels with a diagnosis.
#include <QString>
#include <QtGlobal>

namespace tovra {

// What the diagnosis needs of the chosen vehicle system. The diagnosis start builds
// it from the current selection once, when it opens the diagnosis screen, and hands
// it over; the screen and its views read only this copy.
struct TSistemaDiagnostico {
  QString Montadora, Grupo, Modelo;  // names as shown
  QString Sistema;                   // the system's name (the device's recent-systems record)
  QString SistemaTexto;              // the name without its category, with the years
  QString Sigla, SiglaNome;          // the category ("IJ", "INJEÇÃO ELETRÔNICA")
  QString AnoDe, AnoAte;             // two-digit years
  qint64 ModeloID = 0;
  qint64 SistemaID = 0;
  int ModeloFlx = 0;       // the model id inside the system's script
  int AdaptadorID = 0;
  QString AdaptadorNome;
  QString AdaptadorProgramacao;  // the cable's programming code ("06 01 10 0E 07 01")
  bool Diesel = false;
  bool ScriptV4 = false;   // the script started last is a V4 script (or system 700)
};

}  // namespace tovra
