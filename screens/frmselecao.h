#pragma once
// The selection screen: where the user works between diagnoses. It lives for the
// whole run. This file holds its start page (the five start entries), the side
// menu, the exit and the update check; the catalogue pages build on it.
#include <QPointer>
#include <functional>

#include "common/tempo.h"
#include "screens/tela.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QCheckBox;

namespace tovra {

class TfrmSelecao : public TTela {
  Q_OBJECT
 public:
  TfrmSelecao();
  ~TfrmSelecao() override;

  // Builds the start entries, shows the start page and the screen.
  void ShowModalidades();
  // The exit icon's question ("Confirmacao"/"ConfirmaFecharSW").
  void PerguntaFechar();
  QString PaginaAtual() const override;

  // The close event (the main window's finish action).
  std::function<void()> FEventClose;

  // Widgets (names of the text).
  QFrame* recTitulo;
  QLabel* lblTitulo;
  QPushButton* imgMenu;
  QPushButton* imgSair;
  QStackedWidget* tbcPrincipal;
  QWidget* tbiModalidades;
  QListWidget* ltvModalidades;
  QFrame* mvwMenu;
  QLabel* lblVersao;
  QWidget* layHomolog;
  QLabel* lblVersaoLocal;
  QLabel* lblVersaoHost;
  QPushButton* btnMeuVexlin;
  QCheckBox* swtBrevanta;
  QPushButton* btnBrevanta;
  QPushButton* btnLogoutBrevanta;
  QPushButton* btnConferirArquivos;

  TTimer tmrVerificaAtualizacao{1000};

  void MostraMenu(bool mostra);
  bool MenuVisivel() const;

 protected:
  bool TeclaEscape() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ltvModalidadesItemClick(QListWidgetItem* item);
  void tmrVerificaAtualizacaoTimer();
  void acnConferirArquivosExecute();
  void AtualizaPainelTeste();
};

}  // namespace tovra
