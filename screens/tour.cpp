/*
 * Holds the tour's step registry and describes the window for its pictures. Each static
 * TRegistraTour appends a step, and EstadosTour returns the steps sorted by Ordem. DescreveJanela
 * records the screen in front (its class name, or TfrmInicial when there is none), its page, the
 * visible dialog and the texts of every visible widget under the central widget.
 */
#include "screens/tour.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>

#include "screens/dialogos_widgets.h"
#include "screens/frminicial.h"
#include "screens/tela.h"

namespace tovra {

namespace {
QList<TEstadoTour>& Registro() {
  // A function-local static is built on first use, so TRegistraTour objects in other files can
  // register during static initialization, whatever the order of that initialization.
  static QList<TEstadoTour> r;
  return r;
}

void Coleta(QWidget* w, QStringList& textos) {
  // A hidden widget is skipped together with its whole subtree.
  if (!w->isVisible()) return;
  auto add = [&](const QString& t) {
    const QString s = t.simplified();
    if (!s.isEmpty()) textos << s;
  };
  if (auto* l = qobject_cast<QLabel*>(w))
    add(l->text());
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    add(b->text());
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    add(e->text().isEmpty() ? e->placeholderText() : e->text());
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    add(g->title());
  else if (auto* c = qobject_cast<QComboBox*>(w))
    add(c->currentText());
  else if (auto* t = qobject_cast<QTextEdit*>(w))
    add(t->toPlainText());
  else if (auto* pt = qobject_cast<QPlainTextEdit*>(w))
    add(pt->toPlainText());
  else if (auto* tb = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < tb->count(); ++i)
      if (tb->isTabVisible(i)) add(tb->tabText(i));
  } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
    if (auto* m = v->model()) {
      // An item view contributes at most 200 rows and 8 columns under its root index.
      const int n = std::min(m->rowCount(v->rootIndex()), 200);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < std::min(m->columnCount(v->rootIndex()), 8); ++c)
          add(m->index(r, c, v->rootIndex()).data(Qt::DisplayRole).toString());
    }
  }
  for (QObject* o : w->children())
    if (auto* f = qobject_cast<QWidget*>(o)) Coleta(f, textos);
}
}  // namespace

TRegistraTour::TRegistraTour(int ordem, const QString& nome, std::function<void(TContextoTour&)> passo) {
  Registro().append({ordem, nome, std::move(passo)});
}

QList<TEstadoTour> EstadosTour() {
  QList<TEstadoTour> r = Registro();
  // The sort is stable, so steps of equal Ordem keep registration order, which across files
  // follows static initialization order.
  std::stable_sort(r.begin(), r.end(), [](const TEstadoTour& a, const TEstadoTour& b) { return a.Ordem < b.Ordem; });
  return r;
}

TFotoTela DescreveJanela(TfrmInicial& inicial) {
  TFotoTela f;
  TTela* tela = inicial.TelaNaFrente();
  f.Tela = tela ? tela->NomeClasse() : QStringLiteral("TfrmInicial");
  if (tela) f.Pagina = tela->PaginaAtual();
  f.Dialogo = DialogoVisivel(inicial.CamadaDialogos());
  Coleta(inicial.centralWidget(), f.Textos);
  return f;
}

}  // namespace tovra
