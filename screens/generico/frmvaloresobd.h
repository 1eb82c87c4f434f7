#pragma once
// The live values of the chosen PIDs through an ELM327: one row per value, its
// unit and the last value read, refreshed as each answer arrives; recording to CSV
// (the values screens' save dialog). The values screens with cards and graph take
// these values over; this page is what the generic diagnosis opens meanwhile.
#include <QPushButton>

#include "fluxos/generico/fluxo_valores_obd.h"
#include "screens/base/tela.h"

class QListWidget;

namespace tovra {

class TfrmValoresObd : public TTela {
  Q_OBJECT
 public:
  TfrmValoresObd(TNavegacao& navegador, TFluxoValoresObd& valores, QWidget* pai = nullptr);
  ~TfrmValoresObd() override;

  // The workflow goes away (its diagnosis ended): the page stops reading it.
  void Solta();

  QListWidget* lstValores = nullptr;
  QPushButton* btnGravar = nullptr;
  QPushButton* btnVoltar = nullptr;

 protected:
  void FormClose() override;
  bool TeclaEscape() override;

 private:
  void Desenha();
  void Gravar();
  TFluxoValoresObd* FValores;
};

}  // namespace tovra
