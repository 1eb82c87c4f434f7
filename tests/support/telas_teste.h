#pragma once
// Support for the screens' tests: offscreen widgets on the virtual clock.
//
//   class MinhaTela : public tovra::test::TelasFixture { ... };
//   TEST_F(MinhaTela, X) { ... Clica(botao); Digita(edit, "1990"); Avanca(30000); ... }
//
// Each test gets its own documents folder, a virtual clock installed as the
// program's time source, a host window of 1280 x 800 with the widget dialogs laid
// over it, and at its end every process-wide object is reset (ReiniciaTudo).
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "common/tempo.h"
#include "screens/navegador.h"
#include "tests/support/testsupport.h"

class QWidget;
class QAbstractButton;
class QLineEdit;

namespace tovra {
class TApresentadorWidgets;
class TfrmSelecao;
}

namespace tovra::test {

// Resets every process-wide object: dialogs and their presenter, dictionary,
// settings, debug log, the session and the connection manager and the time source.
void ReiniciaTudo();

// Copies the demo catalogue and its conf.json from the build into the files folder
// (which must exist) and installs a data module opened on them; false when the
// catalogue does not open.
bool InstalaCatalogoDemo();

// What the selection screen stands on: the folders, the settings, the demo catalogue
// and no selection yet; false when the catalogue does not open.
bool InstalaSelecaoDemo();

// The selection screen on its start page over janela, at that size (its events not
// run yet); the caller deletes it.
TfrmSelecao* AbreSelecao(TNavegador& navegador, QWidget* janela, QSize tamanho = QSize(1280, 800));

// The program's navigator as the screens' tests use it: everything runs as in the
// program; it also notes each return to the selection, and a test may put its own
// hand-over in place of opening the diagnosis or the workshop screens.
class TNavegadorTeste : public TNavegador {
 public:
  // "titulo/texto" of each return to the selection.
  QStringList Voltas;
  std::function<void(const TSistemaDiagnostico&, std::function<void()>, std::function<void(const QString&)>)>
      TrocaAbreDiagnostico;
  std::function<void()> TrocaFechaDiagnostico;
  std::function<void()> TrocaAbreBrevanta;
  std::function<bool()> TrocaContaLogada;

  void VoltaSelecao(const QString& titulo, const QString& texto) override;
  void AbreDiagnostico(TClassDiagVexlin& sessao, const TSistemaDiagnostico& sistema, std::function<void()> aoFechar,
                       std::function<void(const QString&)> aoErroFatal) override;
  void FechaDiagnostico() override;
  void AbreBrevanta() override;
  bool ContaLogada() const override;
};

class TelasFixture : public DocumentsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host window standing in for the main window: screens and dialogs go here.
  QWidget* Janela() const;
  TApresentadorWidgets* Dialogos() const;
  // The navigator the screens under test are built with (as the program's, without
  // a main window unless a test builds one on it).
  TNavegadorTeste& Navegador() const { return *FNavegador; }
  TTempoVirtual& Relogio() { return *FTempo; }
  // Advances the virtual clock, firing timers and running events.
  void Avanca(int ms);
  // Runs posted events without moving the clock.
  void Processa();

  // A real mouse click on a visible, enabled widget (fails the test otherwise).
  static void Clica(QWidget* w);
  // Types text into an edit, key by key (the typing filters run).
  static void Digita(QWidget* w, const QString& texto);
  static void Tecla(QWidget* w, int tecla);
  // Every visible text under w, in widget order (labels, buttons, edits, list rows).
  static QStringList TextosVisiveis(QWidget* w);
  // The visible dialog over the host ("TfrmMensagem", ...), empty when none.
  QString DialogoVisivel() const;

 private:
  std::unique_ptr<TTempoVirtual> FTempo;
  std::unique_ptr<QWidget> FJanela;
  std::unique_ptr<TApresentadorWidgets> FDialogos;
  std::unique_ptr<TNavegadorTeste> FNavegador;
};

}  // namespace tovra::test
