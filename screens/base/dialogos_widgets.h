#pragma once
// The dialogs as widgets laid over the main window: a translucent layer covering
// the screens with a centred box sized by the display scale and the popup margin.
// TDialogos (common/dialogos.h) holds the rules; these draw and report presses.
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "common/dialogos.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QPropertyAnimation;

namespace tovra {

// One dialog at a time: of the dialogs open over the window, only the one of the
// highest level shows (among equals the last opened); the others wait hidden, still
// open, and come back when it closes. A question is never hidden under a progress box.
enum class TNivelDialogo { Progresso, Status, Mensagem, Entrada, Aviso };
void AbreNaPilha(QWidget* w, TNivelDialogo nivel);
void FechaNaPilha(QWidget* w);
bool AbertoNaPilha(const QWidget* w);

// The layer: fills its parent, dims the page with the theme's veil, centres its card.
class TCamadaDialogo : public QWidget {
  Q_OBJECT
 public:
  TCamadaDialogo(const QString& nomeClasse, QWidget* pai, TNivelDialogo nivel);
  ~TCamadaDialogo() override;
  QFrame* Caixa() const { return FCaixa; }
  QString NomeClasse() const { return objectName(); }
  // Box size in design units (scaled here by the display scale).
  void DefineTamanhoDesenho(int largura, int altura);
  void Abre();   // opened over the screens, covering the parent (shown when on top)
  void Fecha();
  bool Aberto() const;  // open, also while a dialog of a higher level hides it
  float Escala() const;
  void Posiciona();

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TNivelDialogo FNivel;
  QFrame* FCaixa;
  int FLarguraDesenho = 300, FAlturaDesenho = 160;
};

// The message dialog: title, text, OK / OK and Cancel / the caller's buttons.
class TfrmMensagem : public TCamadaDialogo {
  Q_OBJECT
 public:
  explicit TfrmMensagem(QWidget* pai);
  void Mostra(const TMensagemDialogo& m);
  QLabel* lblTitulo;
  QLabel* lblMensagem;
  QPushButton* imgOk;
  QPushButton* imgCancel;
  QWidget* layBtn;
  QWidget* layBtnPerson;
  QPushButton* retBtn01;
  QPushButton* retBtn02;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The status notice: one text in a dark rounded box, painted at once.
class TfrmStatus : public TCamadaDialogo {
  Q_OBJECT
 public:
  explicit TfrmStatus(QWidget* pai);
  void Mostra(const QString& texto);
  // Closes when the event loop next runs: a notice that follows at once (one step
  // of a long task after another) only changes the card's text instead of
  // repainting the whole window twice.
  void Fecha();
  QLabel* lblStatus;

 private:
  quint64 FGeracao = 0;
};

// The titled notice without buttons.
class TfrmMensagemStatus : public TCamadaDialogo {
  Q_OBJECT
 public:
  explicit TfrmMensagemStatus(QWidget* pai);
  void Mostra(const QString& titulo, const QString& texto);
  QLabel* lblTitulo;
  QLabel* lblMensagem;
};

// The data-entry popup's content.
class TframeEntradaDados : public QWidget {
  Q_OBJECT
 public:
  explicit TframeEntradaDados(QWidget* pai);
  QLabel* lblTitulo;
  QLabel* lblMensagem;
  QLineEdit* edtValue;
  QPushButton* imgOk;
  QPushButton* imgCancel;
  TTipoInfo FTipo = TTipoInfo::Texto;
  void Prepara(const TPedidoEntrada& p, bool manterTexto);

 private:
  void edtValueTyping(const QString& texto);
  bool FFiltrando = false;
  bool FMaiusculas = false, FMinusculas = false;
};

// The data-entry popup: background over the screen, the box sliding in 0.2 s from
// above to the vertical centre and out again.
class TClassPopupEntradaDados : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int posicaoCaixa READ PosicaoCaixa WRITE DefinePosicaoCaixa)
 public:
  explicit TClassPopupEntradaDados(QWidget* pai);
  ~TClassPopupEntradaDados() override;
  TframeEntradaDados* FFrame;
  QFrame* FRetCentro;
  void Show(const TPedidoEntrada& p, bool manterTexto);
  void Hide();
  bool Fechado() const { return FFechado; }
  int PosicaoCaixa() const;
  void DefinePosicaoCaixa(int y);
  void DefineMargens(int margem);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int Centro() const;
  QPropertyAnimation* FAnimacao;
  bool FFechado = true;
  int FMargem = 20;
};

// The presenter installed in the dialog service by the main window.
class TApresentadorWidgets : public IApresentadorDialogos {
 public:
  explicit TApresentadorWidgets(QWidget* camada);
  ~TApresentadorWidgets() override;
  void MostraStatus(const QString& texto) override;
  void FechaStatus() override;
  void MostraMensagem(const TMensagemDialogo& m) override;
  void FechaMensagem() override;
  void MostraMensagemStatus(const QString& titulo, const QString& texto) override;
  void FechaMensagemStatus() override;
  void MostraEntrada(const TPedidoEntrada& p, bool manterTexto) override;
  void FechaEntrada() override;
  void AvisoSimples(const QString& texto) override;

  TfrmMensagem* Mensagem();
  TfrmStatus* Status();
  TfrmMensagemStatus* MensagemStatus();
  TClassPopupEntradaDados* Entrada();
  // The plain message box of an invalid entry (shown over the popup, OK closes it).
  QWidget* Aviso() const { return FAviso; }

 private:
  QPointer<QWidget> FCamada;
  QPointer<TfrmMensagem> FMensagem;
  QPointer<TfrmStatus> FStatus;
  QPointer<TfrmMensagemStatus> FMensagemStatus;
  QPointer<TClassPopupEntradaDados> FEntrada;
  QPointer<QWidget> FAviso;
};

// The name of the dialog shown over the window ("TfrmMensagem", "TfrmStatus",
// "TfrmMensagemStatus", "TframeEntradaDados", "TfrmViewProgress", ...), empty when none.
QString DialogoVisivel(QWidget* camada);

}  // namespace tovra
