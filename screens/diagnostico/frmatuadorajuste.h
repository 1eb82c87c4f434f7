#pragma once
// The actuator and adjustment screen: the test's title, a status line, the values
// of the parameters the test watches and up to three command buttons with the
// catalogue's captions, the state in words and, always in sight, the button that
// ends the test on the device (as the exit icon does).
#include <QList>
#include <memory>

#include "fluxos/diagnostico/fluxo_atuador_ajuste.h"
#include "screens/base/tela.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tovra {

class TCatalogo;

class TNavegacao;

class TfrmAtuadorAjuste : public TTela {
  Q_OBJECT
 public:
  explicit TfrmAtuadorAjuste(TNavegacao& navegador, TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr,
                             QWidget* pai = nullptr);
  ~TfrmAtuadorAjuste() override;

  // Chooses the test and builds the screen; false when the test is unknown.
  bool Open(int id, TTipoTeste tipo);
  void FechaForm() { FFluxo->FechaForm(); }
  QString PaginaAtual() const override;
  TFluxoAtuadorAjuste& Fluxo() { return *FFluxo; }

  std::function<void()> FEventClose;
  std::function<void()> FEventPerdaComunicacao;

  QLabel *lblTitulo, *lblStatus, *lblEstado;
  QListWidget* lstParametros;
  QList<QPushButton*> Botoes;
  QToolButton* btnFechar;
  QPushButton* btnEncerrar;  // always in sight: ends the test and closes

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void AtualizaEstado();
  void AtualizaLinha(int i);
  void PosicionaBotoes();
  std::unique_ptr<TFluxoAtuadorAjuste> FFluxo;
  QWidget* FAreaBotoes;
  QWidget* FCartao;
  bool FMostrada = false;
};

}  // namespace tovra
