#pragma once
// The catalogue-update screen: the engine and its progress panel (two caption
// lines and two bars) laid over the calling screen while it works.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/posse_eventos.h"

class QLabel;
class QProgressBar;

namespace tovra {

class TDmTovra;

class TClassAtualizacao;

class TframeAtualizacao : public QWidget {
  Q_OBJECT
 public:
  explicit TframeAtualizacao(QWidget* pai = nullptr);
  QLabel* lblTitulo;
  QLabel* lblAtualizacao;     // upper caption: tables, packages, pictures
  QProgressBar* pgbAtualizacao;
  QLabel* lblDownload;        // lower caption: files
  QProgressBar* pgbDownload;
  void LimpaDados();

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TfrmAtualizacao {
 public:
  TfrmAtualizacao();
  ~TfrmAtualizacao();

  // Online start: a fresh engine over the program's download object, its four
  // events connected to the panel.
  void IniciaTela(TDmTovra* catalogo);
  // Offline start: an engine without downloads and the current local lists.
  void IniciaTelaOffline(TDmTovra* catalogo);
  void LiberaMotor();
  TClassAtualizacao* Motor() const { return FMotor.get(); }

  // The selection screen's check: the panel over pai while the flow runs;
  // aoTerminar when it is over (after the user's answer, when one is asked).
  void VerificaAtualizacao(QWidget* pai, std::function<void(bool aplicou)> aoTerminar);

  TframeAtualizacao* Painel() const { return FPainel; }
  // Called after every progress shown on the panel (the tour photographs it).
  std::function<void()> AoProgresso;
  bool Trabalhando() const { return FPainel && FPainel->isVisible(); }
  void MostraPainel(QWidget* pai);
  void EscondePainel();

 private:
  void ConectaEventos();
  bool GarantePainel();
  QPointer<QWidget> FPai;
  std::unique_ptr<TClassAtualizacao> FMotor;
  QPointer<TframeAtualizacao> FPainel;
  TPosseEventos FEventos;
};

}  // namespace tovra
