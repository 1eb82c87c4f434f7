#pragma once
// The progress view: a title line, a detail line and a bar on a dialog card, laid
// over the caller's widget (the diagnosis screen uses it for the automatic
// analysis). A question raised while it runs comes on top; the view waits hidden
// and returns when the question is answered.
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

namespace tovra {

class TframeViewProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TframeViewProgress(QWidget* pai = nullptr);
  ~TframeViewProgress() override;
  QFrame* Cartao;
  QLabel* lblAtualizacao;
  QLabel* lblInfoExtraProgress;
  QProgressBar* pgbAtualizacao;
  double FMax = 10, FValor = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

class TfrmViewProgress {
 public:
  // Show over the given widget (filling it): title, detail, value and maximum.
  static void Mostra(QWidget* layout, const QString& titulo, const QString& detalhe, double valor, double maximo);
  // Sets maximum and value where they differ, the title when given and different; repaints at once.
  static void Atualiza(double valor, double maximo, const QString& titulo = QString());
  // Shown (also while a question lies over it).
  static bool Visivel();
  static void Fecha();
  static TframeViewProgress* Frame();
};

}  // namespace tovra
