#pragma once
// The device and service settings ("Configurações", from the selection screen's
// side menu): which link reaches the device (automatic search, a serial port, a
// paired Bluetooth device), a test of that link that reads the device's serial
// number and firmware, and the service addresses with a test that calls them.
// Saved under the category CONFIGURACOES of the local settings.
#include <QString>

#include "screens/base/tela.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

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
  QListWidget* ltvLigacao;
  QLabel* lblLigacaoEscolhida;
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

 private:
  void MostraEscolhida();
  QString FModoSalvo, FPortaSalva, FBluetoothSalvo;
};

}  // namespace tovra
