#pragma once
// The tips tutorial laid over the whole screen: the fault-list tutorial (four pages)
// and the tips tutorial (four pages), left page by page with a floating Next button;
// the last page offers Close and, in the tips tutorial, "Não mostrar mais".
#include <QRect>
#include <functional>

#include "screens/base/tela.h"

class QStackedWidget;
class QCheckBox;
class QPushButton;
class QWidget;

namespace tovra {

class TNavegacao;

class TClassFloatButton;

class TfrmTutorial : public TTela {
  Q_OBJECT
 public:
  explicit TfrmTutorial(TNavegacao& navegador);
  ~TfrmTutorial() override;

  // The fault-list tutorial; the first fault row's height sizes its pictures.
  void MostraInfoFalha(int alturaLinhaFalha);
  // The tips tutorial.
  void MostraInfoRoteiro();

  std::function<void()> FEvent_Close;
  std::function<void()> FEvent_NaoMostrar;

  void Proxima();  // the Next button
  void acnFecharExecute();
  void rorNaoMostrarClick();

  QString PaginaAtual() const override;
  bool UltimaPagina() const;

  QStackedWidget* tbcPrincipal;
  QWidget* tbiPrincipalInfoFalha;
  QWidget* tbiPrincipalDicas;
  QStackedWidget* tbcInfoFalha;
  QStackedWidget* tbcDicas;
  QWidget* retNavBar;
  QCheckBox* rorNaoMostrar;
  QWidget* layInfoFalhaIcon;
  QWidget* layCliqueFalha;
  QWidget* layCompartilhar;
  QWidget* layRoteiro;
  QWidget* layAddSolucao;
  QWidget* layDetalheDica;
  QWidget* layLikes;
  TClassFloatButton* FCircNext;
  TClassFloatButton* FCircClose;
  TClassFloatButton* FCircOK;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void FormClose() override;
  void resizeEvent(QResizeEvent* e) override;
  bool TeclaEscape() override;

 private:
  QStackedWidget* GrupoAtual() const;
  // The current page's card, and where the control it explains lies (empty: none).
  QWidget* Cartao() const;
  QRect AreaAlvo() const;
  void PosicionaCartao();
  QRect FAlvo;
  void AtualizaBotoes();
  void Posiciona();
};

}  // namespace tovra
