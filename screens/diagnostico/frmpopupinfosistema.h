#pragma once
// The system information of the diagnosis screen: the selection line, the adapter,
// the script version and the control unit's identification.
#include <QSize>
#include <QString>
#include <functional>

#include "screens/base/tela.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tovra {

class TNavegacao;

struct TInfoSistemaPopup {
  QString selecao;       // manufacturer, model and system
  QString adaptador;     // the adapter line
  QString versaoSistema;  // the script version
  QString uce;           // the control unit's identification
};

class TfrmPopupInfoSistema : public TTela {
  Q_OBJECT
 public:
  explicit TfrmPopupInfoSistema(TNavegacao& navegador);

  // Sizes the popup from the diagnosis screen's layout (scaled, less the popup
  // margin), fills it and shows it.
  void Mostra(const TInfoSistemaPopup& info, QSize layoutDiagnostico);

  std::function<void()> FEventClose;
  void acnFecharExecute();
  void retTituloClick();

  QWidget* layPopup;
  QLabel* lblSelecaoValue;
  QLineEdit* edtAdaptador;
  QLineEdit* edtVersaoSistema;
  QPlainTextEdit* memUCE;

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool TeclaEscape() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* FTitulo = nullptr;
};

}  // namespace tovra
