#pragma once
// The automatic-search screen: the header with manufacturer and model, the list of
// systems tried with their status and icon, the floating stop button while the
// search runs and the footer when it ends. The search itself is TBuscaAutomatica.
#include <QPointer>
#include <functional>

#include "screens/buscaautomatica.h"
#include "screens/tela.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QFrame;

namespace tovra {

class TClassFloatButton;
class TListaDiagnosticos;

class TfrmBuscaAutomatica : public TTela {
  Q_OBJECT
 public:
  TfrmBuscaAutomatica();
  ~TfrmBuscaAutomatica() override;

  // The one screen of the run while it is open (null when none).
  static TfrmBuscaAutomatica* Instancia();

  // Starts a search over the list and shows the screen.
  void AbreBuscaAutomatica(TListaDiagnosticos& lista, std::function<void(const TClassDiagnostico&)> aoEscolher);
  // Shows a saved result.
  void ChamaUltimaBusca(TListaDiagnosticos& lista, std::function<void(const TClassDiagnostico&)> aoEscolher);

  TBuscaAutomatica& Busca() { return FBusca; }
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

  TBuscaAutomatica FBusca;
};

// Where the candidate list of the search lives (the selection screen builds it and
// reads the saved one into it) and what a chosen row starts; the selection
// screen's side sets them. The slots AbreBuscaAutomatica and ChamaUltimaBusca of
// Ligacoes() open this screen over that list.
std::function<TListaDiagnosticos*()>& FonteListaBuscaAutomatica();
std::function<void(const TClassDiagnostico&)>& IniciaSistemaDaBusca();
// How an entry reaches the current selection (see TBuscaAutomatica::OnDefineSelecao).
std::function<void(const TClassDiagnostico&, bool completa)>& DefineSelecaoDaBusca();

}  // namespace tovra
