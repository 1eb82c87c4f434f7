#pragma once
// The journeys: the program exactly as `tovra --demo` builds it (the same TPrograma:
// main window, dialogs, tovra-devserver serving the demo release, the demo vehicle's
// device), walked from the start page by clicks and keys, reading only what is on
// screen. The device runs in this process on the program's virtual clock, with the
// demo vehicle's scenario, so a journey runs the same way every time.
//
// A journey never writes a process-wide record, never fills a link and never
// calls a screen's method: what it knows of the program it reads off the window.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <memory>

#include "diagnosis/escolha_adaptador.h"
#include "tests/support/testsupport.h"

class QWidget;

namespace tovra {
class TPrograma;
class TCondutor;
class TTempoVirtual;
namespace sim {
class TClassSimVexlin;
class TClassSimElm327;
}
}  // namespace tovra

namespace tovra::test {

class Jornada : public DocumentsFixture {
 protected:
  Jornada();
  ~Jornada() override;
  void SetUp() override;
  void TearDown() override;

  // What the start does with the catalogue update a first start offers: declined
  // (the journeys' usual start), or left on screen for the journey to answer.
  bool FDeixaPerguntaAtualizacao = false;
  // The run's adapter choice (as --device/--port give it); none: the settings'.
  std::optional<TEscolhaAdaptador> FAdaptador;
  // The in-process ELM327 adapter's vehicle (a scenario file); empty: the demo's.
  QString FCenarioElm;
  // The language the program starts in ("PT", "ES" or "EN"), as a mechanic's
  // settings file says it (CONFIGURACOES/IDIOMA, written before the program is
  // built); empty: the suite's own choice (TOVRA_IDIOMA, Portuguese).
  QString FIdioma;
  // The desktop's language (LANG, as a locale name: "es_AR.UTF-8") on a first start
  // whose settings name none: the program picks its language from it. FIdioma then
  // only says what the fixture expects on screen. Empty: the settings say FIdioma.
  QByteArray FLocaleDesktop;

  // The run's language: FIdioma, or "PT" when it is empty.
  QString Idioma() const;
  // The text of the run's language among the three written by hand.
  QString NoIdioma(const char* pt, const char* es, const char* en) const;
  // Every visible text (as Textos() reads it) that is a Portuguese text of the
  // program's table of texts or of a dictionary whose text in the run's language
  // is another one: what was left in Portuguese. Empty in a Portuguese run.
  QStringList TextosEmPortugues() const;
  // The texts the program's table and dictionaries give a Portuguese text in the
  // run's language, the Portuguese itself last: for walking to a screen whose
  // texts are not what a test asserts (the journeys write theirs by hand).
  QStringList Traducoes(const QString& pt) const;

  // Builds and starts the program (a journey that restarts it calls it again
  // after Encerra); false when the start page did not come.
  bool AbrePrograma(int largura = 1280, int altura = 800);
  // Ends the program as the exit icon would (the finish action runs).
  void Encerra();

  QWidget* Janela() const;
  // The device's side, for what a mechanic would see on a real vehicle only
  // (pulling the cable) and for the wire transcript the journeys assert.
  sim::TClassSimVexlin& Dispositivo() const;
  // The demo ELM327 adapter, for the same (pulling it).
  sim::TClassSimElm327& AdaptadorElm() const;

  // Time passes: the virtual clock moves in small steps, events run.
  void Avanca(int ms);

  // Every visible text of the window, dialogs included, one line of a list row per entry.
  QStringList Textos() const;
  bool Visivel(const QString& texto) const;
  // Waits (virtual time) until the text is on screen; false after ms.
  bool Espera(const QString& texto, int ms = 60000);
  bool EsperaQue(const std::function<bool()>& ate, int ms = 60000);
  // Waits until a message "<prefixo><path>" shows ("Relatório salvo em PDF: …") and
  // answers the path; empty when it did not come within ms.
  QString ArquivoDaMensagem(const QString& prefixo, int ms = 10000);
  // The text of a PDF as pdftotext reads it; nothing where pdftotext is not installed.
  static std::optional<QString> TextoDoPdf(const QString& arquivo);
  // Clicks the visible, enabled button, list row or tab whose text (a row's first
  // line, or a button's accessible name) is texto; false when there is none.
  bool Clica(const QString& texto);
  // Clicks the row of a visible list whose text contains texto.
  bool ClicaLinhaCom(const QString& texto);
  // Waits for each text in turn and clicks it (a path through the pages); false at
  // the first that does not come, with what was on screen as a test failure.
  bool Percorre(const QStringList& passos);
  // Ends the diagnosis on screen as a mechanic does: the close icon, OK to "Deseja
  // encerrar o diagnóstico?", OK to the reminder of the device; false at the first
  // step that does not come, with what was on screen as a test failure.
  bool FechaDiagnostico();
  // Types into the focused widget, or into the visible edit whose placeholder is given.
  void Digita(const QString& texto);
  void Tecla(int tecla);
  // Frames the device received with this opcode (HexaString of opcode and data).
  QStringList Recebidos(quint8 opcode) const;
  // A description of the window for failure messages.
  std::string Tela() const;

  // The installed program without the demo (`tovra`): its services at urlServicos
  // (as TOVRA_URL_BASE says to the program), no device. Waits until the start page
  // shows; false when it did not come within ms (virtual time).
  bool AbreProgramaSemDemo(const QString& urlServicos, int ms = 120000);
  // The demo exactly as `tovra --demo` runs it: the device is the tovra-devicesim
  // process on a pseudo-terminal, reached through the real serial code (Dispositivo()
  // is not available). Declines the first catalogue update like AbrePrograma.
  bool AbreProgramaComSimulador();

 private:
  std::unique_ptr<TTempoVirtual> FTempo;
  std::unique_ptr<TPrograma> FPrograma;
  std::unique_ptr<TCondutor> FCondutor;
  // TOVRA_IDIOMA as the run found it (it beats the settings, so a run in a chosen
  // language lifts it while the program runs and puts it back at the end).
  std::optional<QByteArray> FIdiomaAmbiente;
  // The locale variables as the run found them, when FLocaleDesktop replaced them.
  std::vector<std::pair<const char*, std::optional<QByteArray>>> FLocaleGuardado;
  bool FAmbienteGuardado = false;
  void PreparaIdioma();
};

}  // namespace tovra::test
