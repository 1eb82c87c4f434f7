#pragma once
// The automatic-search screen: the header with manufacturer and model, the list of
// systems tried with their status and icon, the floating stop button while the
// search runs and the footer when it ends. The search itself is TFluxoBuscaAutomatica.
#include <QPointer>
#include <functional>

#include "fluxos/busca/fluxo_busca_automatica.h"
#include "screens/base/tela.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QFrame;

namespace tovra {

class TNavegacao;

class TClassFloatButton;
class TListaDiagnosticos;

class TfrmBuscaAutomatica : public TTela {
  Q_OBJECT
 public:
  explicit TfrmBuscaAutomatica(TNavegacao& navegador);
  ~TfrmBuscaAutomatica() override;

  // The one screen of the run while it is open (null when none).

  // Starts a search over the list and shows the screen.
  void AbreBuscaAutomatica(TListaDiagnosticos& lista, std::function<void(const TClassDiagnostico&)> aoEscolher);
  // Shows a saved result.
  void ChamaUltimaBusca(TListaDiagnosticos& lista, std::function<void(const TClassDiagnostico&)> aoEscolher);

  TFluxoBuscaAutomatica& Busca() { return FBusca; }
  QString PaginaAtual() const override;

  // Widgets (names of the text).
  QFrame* recTitulo;
  QPushButton* imgVoltar;
  QLabel* lblTitulo;
  QLabel* lblMontadora;
  QLabel* lblModelo;
  QListWidget* ltvSistemas;
  QPointer<TClassFloatButton> FBotaoParar;

 protected:
  void FormClose() override;
  bool TeclaEscape() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Redesenha();
  void BotaoParar(bool mostra);
  void ltvSistemasItemClick(QListWidgetItem* item);
  void imgVoltarClick();

  TFluxoBuscaAutomatica FBusca;
};

}  // namespace tovra
