#include "app/condutor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <functional>

#include "common/tempo.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/inicio/frminicial.h"

namespace tovra {

namespace {

QString Limpo(const QString& t) { return t.simplified(); }

// Widgets a person can see: visible, inside a visible window.
void Percorre(QWidget* w, const std::function<void(QWidget*)>& f) {
  if (!w || !w->isVisible()) return;
  f(w);
  for (QObject* o : w->children())
    if (auto* x = qobject_cast<QWidget*>(o)) Percorre(x, f);
}

// A row a list hides (a filtered list view) is not on screen.
bool Oculta(QAbstractItemView* v, const QModelIndex& i) {
  if (auto* l = qobject_cast<QListView*>(v)) return l->isRowHidden(i.row());
  return false;
}

QStringList LinhasDe(const QString& t) {
  QStringList r;
  for (const QString& l : t.split('\n'))
    if (!Limpo(l).isEmpty()) r << Limpo(l);
  return r;
}

}  // namespace

void TCondutor::Avanca(int ms) {
  if (!FTempo) {
    // On the real clock the driver sleeps in the event loop until something
    // happens or the time is up, as the program's own loop would: polling here
    // would charge the driver's spinning to the program.
    QElapsedTimer t;
    t.start();
    QTimer despertador;
    despertador.setSingleShot(true);
    for (qint64 resta = ms; resta > 0; resta = ms - t.elapsed()) {
      despertador.start(int(resta));
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      // The driver stands in for the event loop, which frees the screens closed with
      // deleteLater; processEvents alone never does.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return;
  }
  for (int feito = 0; feito < ms; feito += 10) {
    FTempo->Avanca(std::min(10, ms - feito));
    QCoreApplication::processEvents();
  }
}

QStringList TCondutor::Textos() const {
  QStringList r;
  Percorre(&FJanela, [&](QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
      r << LinhasDe(l->text());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      r << LinhasDe(b->text());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      r << LinhasDe(e->text());
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tb->count(); ++i)
        if (tb->isTabVisible(i)) r << LinhasDe(tb->tabText(i));
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      if (auto* m = v->model())
        for (int i = 0; i < m->rowCount(v->rootIndex()); ++i)
          if (!Oculta(v, m->index(i, 0, v->rootIndex())))
            r << LinhasDe(m->index(i, 0, v->rootIndex()).data(Qt::DisplayRole).toString());
    }
  });
  return r;
}

bool TCondutor::Visivel(const QString& texto) const { return Textos().contains(Limpo(texto)); }

bool TCondutor::Espera(const QString& texto, int ms) {
  return EsperaQue([&] { return Visivel(texto); }, ms);
}

// What is already posted (a notice's close, a layout) reaches the screen before
// anything is read or tapped, as the event loop delivers it before a finger's tap.
void TCondutor::EmDia() const { QCoreApplication::sendPostedEvents(); }

bool TCondutor::EsperaQue(const std::function<bool()>& ate, int ms) {
  EmDia();
  for (int t = 0; t <= ms; t += 50) {
    if (ate()) return true;
    Avanca(50);
  }
  return ate();
}

bool TCondutor::Clica(const QString& texto) {
  EmDia();
  const QString alvo = Limpo(texto);
  // A dialog over the pages takes every click.
  QWidget* raiz = &FJanela;
  if (!DialogoVisivel(FJanela.CamadaDialogos()).isEmpty()) raiz = FJanela.CamadaDialogos();
  // What is drawn later lies on top (an overlay over the page in front): the last
  // match of each kind is the one a person would hit.
  QWidget* botao = nullptr;  // a button, or a widget of its own drawing known by its accessible name
  QAbstractItemView* lista = nullptr;
  QModelIndex linha;
  QWidget* rotulo = nullptr;
  QTabBar* abas = nullptr;
  int aba = -1;
  Percorre(raiz, [&](QWidget* w) {
    if (!w->isEnabled()) return;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (Limpo(b->text()) == alvo || b->accessibleName() == alvo || (b->text().isEmpty() && b->toolTip() == alvo))
        botao = b;
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      if (auto* m = v->model())
        for (int i = 0; i < m->rowCount(v->rootIndex()); ++i) {
          const QModelIndex x = m->index(i, 0, v->rootIndex());
          if (Oculta(v, x) || !(m->flags(x) & Qt::ItemIsEnabled)) continue;
          if (LinhasDe(x.data(Qt::DisplayRole).toString()).value(0) == alvo) {
            lista = v;
            linha = x;
            break;
          }
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // A field is tapped by its grey prompt (or what it holds) to type into it.
      if (Limpo(e->placeholderText()) == alvo || e->accessibleName() == alvo) botao = e;
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tb->count(); ++i)
        if (tb->isTabVisible(i) && tb->isTabEnabled(i) && Limpo(tb->tabText(i)) == alvo) {
          abas = tb;
          aba = i;
          break;
        }
    } else if (auto* l = qobject_cast<QLabel*>(w); l && Limpo(l->text()) == alvo) {
      rotulo = l;
    } else if (!w->accessibleName().isEmpty() && w->accessibleName() == alvo) {
      botao = w;
    }
  });
  if (qEnvironmentVariableIsSet("TOVRA_CONDUTOR_DEBUG"))
    qWarning("clica %s: %s", qPrintable(alvo),
             botao ? qPrintable(botao->objectName() + " " + botao->metaObject()->className())
             : lista ? "lista"
             : abas  ? "aba"
             : rotulo ? qPrintable(rotulo->objectName())
                      : "-");
  QWidget* alvoW = nullptr;
  QPoint ponto;
  if (botao) {
    alvoW = botao;
    ponto = botao->rect().center();
  } else if (lista) {
    lista->scrollTo(linha);
    QCoreApplication::processEvents();
    alvoW = lista->viewport();
    ponto = lista->visualRect(linha).center();
  } else if (abas) {
    alvoW = abas;
    ponto = abas->tabRect(aba).center();
  } else if (rotulo) {
    alvoW = rotulo;
    ponto = rotulo->rect().center();
  } else {
    return false;
  }
  return ClicaEm(alvoW, ponto);
}

bool TCondutor::ClicaEm(QWidget* w, QPoint ponto) {
  // Only what is on top at that point takes the click: a screen laid over
  // another hides what is below it, as it would from a finger.
  const QPoint naJanela = w->mapTo(&FJanela, ponto);
  QWidget* topo = FJanela.childAt(naJanela);
  if (topo && topo != w && !w->isAncestorOf(topo)) {
    if (qEnvironmentVariableIsSet("TOVRA_CONDUTOR_DEBUG"))
      qWarning("  covered by %s %s", qPrintable(topo->objectName()), topo->metaObject()->className());
    return false;
  }
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ponto);
  QCoreApplication::processEvents();
  Avanca(20);
  return true;
}

bool TCondutor::ClicaLinhaCom(const QString& texto) {
  EmDia();
  const QString alvo = Limpo(texto);
  QAbstractItemView* lista = nullptr;
  QModelIndex linha;
  Percorre(&FJanela, [&](QWidget* w) {
    auto* v = qobject_cast<QAbstractItemView*>(w);
    if (lista || !v || !v->isEnabled() || !v->model()) return;
    auto* m = v->model();
    for (int i = 0; i < m->rowCount(v->rootIndex()); ++i) {
      const QModelIndex x = m->index(i, 0, v->rootIndex());
      if (!Oculta(v, x) && Limpo(x.data(Qt::DisplayRole).toString()).contains(alvo)) {
        lista = v;
        linha = x;
        return;
      }
    }
  });
  if (!lista) return false;
  lista->scrollTo(linha);
  QCoreApplication::processEvents();
  return ClicaEm(lista->viewport(), lista->visualRect(linha).center());
}

bool TCondutor::ClicaCampo(const QString& prompt) {
  EmDia();
  const QString alvo = Limpo(prompt);
  QWidget* raiz = &FJanela;
  if (!DialogoVisivel(FJanela.CamadaDialogos()).isEmpty()) raiz = FJanela.CamadaDialogos();
  QLineEdit* campo = nullptr;
  Percorre(raiz, [&](QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    if (e && e->isEnabled() && (Limpo(e->placeholderText()) == alvo || e->accessibleName() == alvo)) campo = e;
  });
  return campo && ClicaEm(campo, campo->rect().center());
}

void TCondutor::Digita(const QString& texto) {
  QWidget* w = QApplication::focusWidget();
  if (!w) w = &FJanela;
  // A letter beyond ASCII ("ç", "ã") has no key of its own here: it comes as the
  // text of a key press, as an input method gives it.
  for (const QChar c : texto) {
    if (c.unicode() < 0x80)
      QTest::keyClick(w, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  QCoreApplication::processEvents();
}

void TCondutor::Tecla(int tecla) {
  QWidget* w = QApplication::focusWidget();
  if (!w) w = &FJanela;
  QTest::keyClick(w, Qt::Key(tecla));
  QCoreApplication::processEvents();
  Avanca(20);
}

}  // namespace tovra
