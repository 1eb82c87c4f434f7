#pragma once
// The device and service settings ("Configurações", from the selection screen's
// side menu): which link reaches the device (automatic search, a serial port, a
// Bluetooth serial port /dev/rfcomm*, a paired Bluetooth device, any port typed by
// hand), which adapter sits there (the Vexlin, an ELM327 or whichever answers) and
// the ELM327's speed, a test of that link that says what answered, and the service
// addresses with a test that calls them.
// Also the program's language (Português, Español, English), applied when saved.
// Saved under the category CONFIGURACOES of the local settings.
#include <QString>
#include <functional>

#include "diagnosis/escolha_adaptador.h"
#include "screens/base/tela.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tovra {

class TNavegacao;

class TfrmConfiguracoes : public TTela {
  Q_OBJECT
 public:
  explicit TfrmConfiguracoes(TNavegacao& navegador);

  // Fills the lists and fields from the system and the saved settings, and shows the screen.
  void Abre();

  // The back icon.
  std::function<void()> FEventClose;

  QLabel* lblTitulo;
  QLabel* lblIdioma;
  QComboBox* cbxIdioma;
  QListWidget* ltvLigacao;
  QLabel* lblLigacaoEscolhida;
  QLineEdit* edtOutraPorta;
  QRadioButton* rbTipoAutomatico;
  QRadioButton* rbTipoVexlin;
  QRadioButton* rbTipoElm327;
  QLabel* lblVelocidadeElm;
  QComboBox* cbxVelocidadeElm;
  QPushButton* btnAtualizarLista;
  QPushButton* btnTestarLigacao;
  QLabel* lblResultadoLigacao;
  QLineEdit* edtUrlArquivos;
  QLineEdit* edtUrlPortal;
  QLineEdit* edtUrlBrevantaCore;
  QLineEdit* edtUrlBrevantaMetodo;
  QLineEdit* edtUrlBrevantaSync;
  QPushButton* btnTestarServicos;
  QLabel* lblResultadoServicos;
  QPushButton* btnSalvar;

  // The actions behind the buttons.
  void CarregaLigacoes();
  void TestaLigacao();
  void TestaServicos();
  bool Salva();

 protected:
  bool TeclaEscape() override;
  // The texts made of a text and a value (the chosen link, the tests' answers) are
  // written again in the new language.
  void Retraduz(const QString& de, const QString& para) override;

 private:
  // A result line as a recipe: written now and again when the language changes.
  void DefineResultado(QLabel* rotulo, std::function<QString()> texto);
  void MostraEscolhida();
  TTipoAdaptador TipoEscolhido() const;
  int VelocidadeEscolhida() const;
  // The test of a Vexlin: what to say, as a recipe.
  std::function<QString()> TestaVexlin(const QString& modo, const QString& porta, bool& achou, bool& recusada);
  QString FModoSalvo, FPortaSalva, FBluetoothSalvo;
  std::function<QString()> FResultadoLigacao, FResultadoServicos;
};

}  // namespace tovra
