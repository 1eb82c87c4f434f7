#pragma once
// Drives the program as a person does: reads the texts on screen, clicks the
// button, list row or tab that shows a text, types and presses keys, lets time pass.
// The journey tests and the tour walk the program with it; it knows nothing of the
// screens but what they show.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tovra {

class TfrmInicial;
class TTempoVirtual;

class TCondutor {
 public:
  // On a virtual clock time moves when the driver waits; without one (nullptr) the
  // program runs on the wall clock and the driver's waits are real.
  TCondutor(TfrmInicial& janela, TTempoVirtual* tempo) : FJanela(janela), FTempo(tempo) {}

  // Time passes in small steps, events run.
  void Avanca(int ms);

  // Every visible text of the window, dialogs included; a list row gives one entry per line.
  QStringList Textos() const;
  bool Visivel(const QString& texto) const;
  // Waits (virtual time) until the text is on screen; false after ms.
  bool Espera(const QString& texto, int ms = 60000);
  bool EsperaQue(const std::function<bool()>& ate, int ms = 60000);
  // Clicks the visible, enabled button (by its text, or an icon button by its
  // accessible name or tooltip), text field (by its grey prompt), list row (by its
  // first line), tab or label whose text is texto; a dialog over the pages takes
  // every click. False when there is none or something else lies on top of it.
  bool Clica(const QString& texto);
  // Clicks the row of a visible list whose text contains texto.
  bool ClicaLinhaCom(const QString& texto);
  // Clicks the text field whose grey prompt is prompt (where a button bears the
  // same words, as a search box beside its search icon).
  bool ClicaCampo(const QString& prompt);
  // Types into the focused widget (any letters, "ç" and "ã" too).
  void Digita(const QString& texto);
  void Tecla(int tecla);

 private:
  bool ClicaEm(QWidget* w, QPoint ponto);
  void EmDia() const;

  TfrmInicial& FJanela;
  TTempoVirtual* FTempo;
};

}  // namespace tovra
