#pragma once
// The faults view of the diagnosis screen: the list page (request, erase, the rows
// with their solution marks) and the detail page of one fault (counter, code,
// description, the solutions with their likes, previous and next, add a solution,
// the web search about the code).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "fluxos/diagnostico/fluxo_falhas.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace tovra {

class TNavegacao;

class TModeloFalhas;
class TModeloSolucoes;

class TframeFalhas : public QWidget {
  Q_OBJECT
 public:
  // The faults view of the diagnosis contexto.
  TframeFalhas(TNavegacao& navegador, TContextoDiagnostico& contexto, QWidget* pai = nullptr);
  ~TframeFalhas() override;

  TFluxoFalhas& Fluxo() { return *FFluxo; }
  void IniciaTela();
  void CarregaFalhas();
  void FalhasApagadas();
  void CarregaDetalheFalha(int linha);
  void CloseFrame();
  // The list page in front (the faults button does it too).
  void acnBackListExecute();
  // "tbiListaFalhas" or "tbiDetalheFalha".
  QString PaginaAtual() const;

  // The row tapped while no company is logged in (the diagnosis screen asks for the login).
  std::function<void(int linha)> FEventSolicitaLogin;
  // The erase was asked (the diagnosis screen waits for the device's confirmation).
  std::function<void()> FEventApagando;
  // What the web search needs of the selection.
  QString FMontadora, FModelo;

  // Widgets (named as the screen's components).
  QStackedWidget* tbcFalhas = nullptr;
  QPushButton* btnSolicitaFalhas = nullptr;
  QPushButton* btnApagaFalhas = nullptr;
  QListView* ltvFalhas = nullptr;
  QLabel* lblContador = nullptr;
  QLabel* lblCodigo = nullptr;
  QLabel* lblDescricao = nullptr;
  QListView* ltvSolucoes = nullptr;
  QPushButton* btnBackList = nullptr;
  QPushButton* btnAnterior = nullptr;
  QPushButton* btnProxima = nullptr;
  QPushButton* btnAddSolucao = nullptr;
  QPushButton* btnAbreDetalhes = nullptr;

  // The height of the first row of the list as last laid out (the fault-list
  // tutorial draws its pictures at that height).
  int FSizePrimeiraFalha = 44;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TNavegacao& FNavegador;
  void acnSolicitaFalhasExecute();
  void acnApagaFalhasExecute();
  void ltvFalhasItemClick(int linha);
  void acnAddSolucaoExecute();
  void acnAbreDetalhesExecute();
  void MostraDetalhe();
  void MostraTutorialLista(int linha);
  void MostraTutorialDicas();

  std::unique_ptr<TFluxoFalhas> FFluxo;
  TModeloFalhas* FModeloFalhas = nullptr;
  TModeloSolucoes* FModeloSolucoes = nullptr;
  bool FFechado = false;
};

}  // namespace tovra
