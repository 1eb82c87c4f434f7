#pragma once
// The device information: serial number, identification, service pack, firmware,
// language and, on a VexlinV4, the device clock, read from the connected device.
// Its opener closes and frees it.
#include <functional>

#include "screens/base/tela.h"

class QLabel;
class QWidget;

namespace tovra {

class TNavegacao;

class TfrmMeuVexlin : public TTela {
  Q_OBJECT
 public:
  explicit TfrmMeuVexlin(TNavegacao& navegador);

  // Shows the screen and reads the device (nothing is read without a connected device).
  void Show();

  // The close icon.
  std::function<void()> FEvent_Close;
  void acnFecharExecute();

  QLabel* lblTitulo;
  QWidget* layInfoEsq;
  QLabel* lblNrSerie;
  QLabel* lblUUID;
  QLabel* lblServicePack;
  QLabel* lblFirmware;
  QLabel* lblIdioma;
  QLabel* lblDataHora;
  QWidget* layDataHora;

 protected:
  bool TeclaEscape() override;
  void Retraduz(const QString& de, const QString& para) override;
  void resizeEvent(QResizeEvent* e) override;
};

}  // namespace tovra
