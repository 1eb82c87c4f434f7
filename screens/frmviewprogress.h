#pragma once
// The progress view: a title line, a detail line and a bar, shown inside a layout
// of the caller's (the diagnosis screen uses it for the automatic analysis).
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace tovra {

class TframeViewProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TframeViewProgress(QWidget* pai = nullptr);
  QLabel* lblAtualizacao;
  QLabel* lblInfoExtraProgress;
  QProgressBar* pgbAtualizacao;
  double FMax = 10, FValor = 0;
};

class TfrmViewProgress {
 public:
  // Show in the given widget (filling it): title, detail, value and maximum.
  static void Mostra(QWidget* layout, const QString& titulo, const QString& detalhe, double valor, double maximo);
  // Sets maximum and value where they differ, the title when given and different; repaints at once.
  static void Atualiza(double valor, double maximo, const QString& titulo = QString());
  static bool Visivel();
  static void Fecha();
  static TframeViewProgress* Frame();
};

}  // namespace tovra
