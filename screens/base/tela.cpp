/*
 * TTela is the base of the screens. Its constructor records the current language and calls
 * Retraduz on each change that TIdioma announces. Fecha runs FormClose, returns the events, asks
 * the navigator to take the screen out, hides it, schedules its deletion and calls OnFechou last.
 * Cabecalho lays a header bar over the top margin and moves the screen's back button into it.
 * TComponenteWidget lets the dictionary's translate walk reach the screen's widgets by object
 * name.
 */
#include "screens/base/tela.h"
#include "screens/base/tema.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QHBoxLayout>
#include <QPushButton>

#include "common/debug.h"
#include "common/idioma.h"
#include "common/textos.h"
#include "common/protege.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"

namespace tovra {

TTela::TTela(const QString& nomeClasse, TNavegacao& navegador, QWidget* pai)
    : QWidget(pai), FNomeClasse(nomeClasse), FNavegador(navegador) {
  setObjectName(nomeClasse);
  setAttribute(Qt::WA_StyledBackground, true);
  setFocusPolicy(Qt::StrongFocus);
  tema::GaranteRotulosSoTexto();
  // The screen starts out knowing its texts are in the current language, so the first change has a
  // language to translate from.
  FIdiomaTextos = TIdioma::Atual();
  // With this as context, the connection ends when the screen is destroyed.
  connect(&TIdioma::Aviso(), &TIdioma::IdiomaMudou, this, [this](const QString& codigo) {
    Protege(FNomeClasse + "RetraduzErro", [&] {
      const QString de = FIdiomaTextos;
      // The language is stored before Retraduz runs, so a repeated signal with the same code
      // changes nothing.
      FIdiomaTextos = codigo;
      if (de != codigo) Retraduz(de, codigo);
    });
  });
}

void TTela::Retraduz(const QString& de, const QString& para) {
  // Empty texts are skipped before TxTroca.
  auto troca = [&](const QString& t) { return t.isEmpty() ? t : TxTroca(t, de, para); };
  QList<QWidget*> widgets = findChildren<QWidget*>();
  // findChildren finds descendants at every depth, and the screen's own texts are included here.
  widgets.prepend(this);
  for (QWidget* w : widgets) {
    // Texts the user typed are his: only the grey prompt of an edit box changes.
    if (auto* l = qobject_cast<QLabel*>(w)) {
      const QString t = troca(l->text());
      if (t != l->text()) l->setText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      const QString t = troca(b->text());
      if (t != b->text()) b->setText(t);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      const QString t = troca(e->placeholderText());
      if (t != e->placeholderText()) e->setPlaceholderText(t);
    } else if (auto* lista = qobject_cast<QListWidget*>(w)) {
      for (int i = 0; i < lista->count(); ++i) {
        const QString t = troca(lista->item(i)->text());
        if (t != lista->item(i)->text()) lista->item(i)->setText(t);
      }
    } else if (auto* abas = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < abas->count(); ++i) {
        const QString t = troca(abas->tabText(i));
        if (t != abas->tabText(i)) abas->setTabText(i, t);
      }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) {
        const QString t = troca(c->itemText(i));
        if (t != c->itemText(i)) c->setItemText(i, t);
      }
    }
    // The tooltip and the accessible texts are changed on every widget, whatever branch it took.
    const QString dica = troca(w->toolTip());
    if (dica != w->toolTip()) w->setToolTip(dica);
    const QString nome = troca(w->accessibleName());
    if (nome != w->accessibleName()) w->setAccessibleName(nome);
    const QString desc = troca(w->accessibleDescription());
    if (desc != w->accessibleDescription()) w->setAccessibleDescription(desc);
  }
}

TTela::~TTela() {
  // A screen that dies without closing still hands its events back.
  FEventos.Devolve();
}

void TTela::Mostra() {
  FNavegador.Mostra(*this);
  // Focus comes after showing, so Escape reaches keyPressEvent; the constructor asked for strong
  // focus.
  setFocus();
}

void TTela::Fecha() {
  // A second Fecha, for example one made from FormClose or OnFechou, returns at once.
  if (FFechando) return;
  FFechando = true;
  Protege(FNomeClasse + "FormCloseErro", [this] { FormClose(); });
  FEventos.Devolve();
  FNavegador.Retira(*this);
  hide();
  // The callback is taken out before deleteLater, so it runs once. The screen still exists while
  // it runs, because deleteLater only schedules the deletion.
  auto aoFechar = std::move(OnFechou);
  OnFechou = nullptr;
  deleteLater();
  if (aoFechar) Protege(FNomeClasse + "OnFechouErro", aoFechar);
}

tema::TBarraTitulo& TTela::Cabecalho(const QString& titulo, QAbstractButton* voltar, const QString& nomeTitulo) {
  if (!FCabecalho.barra) {
    // The first call builds the bar, and the top margin grows by the bar's height so the screen's
    // layout starts below it.
    FCabecalho = tema::BarraTitulo(this, titulo, QString(), nomeTitulo);
    const QMargins m = contentsMargins();
    setContentsMargins(m.left(), m.top() + tema::kAlturaTitulo, m.right(), m.bottom());
    // The bar spans the screen's top at every size (screens keep their own resizeEvent).
    class TSegueLargura : public QObject {
     public:
      TSegueLargura(QWidget* barra, QObject* pai) : QObject(pai), FBarra(barra) {}
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && FBarra)
          FBarra->setGeometry(0, 0, static_cast<QWidget*>(o)->width(), tema::kAlturaTitulo);
        return false;
      }
      QPointer<QWidget> FBarra;
    };
    // The filter is parented to the screen and freed with it. It returns false so the screen still
    // gets its resize, and its QPointer stops it from touching a deleted bar.
    installEventFilter(new TSegueLargura(FCabecalho.barra, this));
    // The geometry is set now, because no resize may come if the screen already has its size.
    FCabecalho.barra->setGeometry(0, 0, width(), tema::kAlturaTitulo);
    FCabecalho.barra->show();
    // raise keeps the bar above the children the layout places under it.
    FCabecalho.barra->raise();
  } else {
    FCabecalho.titulo->setText(titulo);
    // Later calls change only the title text and its object name.
    FCabecalho.titulo->setObjectName(nomeTitulo);
  }
  // Once a back button is in the header, a later voltar is ignored.
  if (voltar && !FCabecalho.voltar) {
    // The screen's own back button becomes the header's back icon: the same button
    // (its handler, its enabled state), drawn as every header's back.
    auto* b = qobject_cast<QPushButton*>(voltar);
    voltar->setText(QString());
    voltar->setIcon(TImagens::Icone("back_black"));
    voltar->setIconSize(QSize(30, 30));
    voltar->setProperty("papel", "icone");
    voltar->setStyleSheet("QPushButton { background: transparent; border: none; border-radius: 8px; }"
                          "QPushButton:hover { background: rgba(0,0,0,0.08); }"
                          "QPushButton:disabled { background: transparent; }");
    voltar->setMinimumSize(tema::kAlturaBotao, tema::kAlturaBotao);
    voltar->setMaximumWidth(tema::kAlturaBotao + 8);
    tema::DescreveIcone(voltar, Tx("Voltar"));
    if (b) b->setCursor(Qt::PointingHandCursor);
    EsquerdaCabecalho(voltar);
    FCabecalho.voltar = b;
  }
  return FCabecalho;
}

void TTela::EsquerdaCabecalho(QWidget* w) {
  if (!FCabecalho.barra || !w) return;
  w->setParent(FCabecalho.barra);
  // The bar leads the title by a margin of its own; a button at the left end keeps
  // the gap a back icon keeps on every header.
  if (QLayoutItem* i = FCabecalho.layout->itemAt(0); i && i->spacerItem()) {
    i->spacerItem()->changeSize(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    FCabecalho.layout->invalidate();
  }
  FCabecalho.layout->insertWidget(0, w);
  w->show();
}

void TTela::Traduz() {
  // The dictionary walks the screen through this wrapper, starting from the screen's object name.
  TComponenteWidget c(this);
  TDicionario::TraduzTela(c);
}

void TTela::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    bool tratado = false;
    // Unhandled Escape goes on to QWidget's handler.
    Protege(FNomeClasse + "EscapeErro", [&] { tratado = TeclaEscape(); });
    if (tratado) {
      e->accept();
      return;
    }
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- translate walk

QString TComponenteWidget::Nome() const { return FWidget->objectName(); }

void TComponenteWidget::ParaCadaComponente(const std::function<void(IComponenteTraduzivel&)>& f) {
  // The walk lists direct children only. Deeper widgets are reached only when the callback calls
  // ParaCadaComponente on a component.
  const auto filhos = FWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w : filhos) {
    TComponenteWidget c(w);
    f(c);
  }
}

void TComponenteWidget::DefineTexto(const QString& texto) {
  // Widgets of any other type ignore the text.
  if (auto* l = qobject_cast<QLabel*>(FWidget))
    l->setText(texto);
  else if (auto* b = qobject_cast<QAbstractButton*>(FWidget))
    b->setText(texto);
  else if (auto* e = qobject_cast<QLineEdit*>(FWidget))
    e->setPlaceholderText(texto);
  else if (auto* g = qobject_cast<QGroupBox*>(FWidget))
    g->setTitle(texto);
}

}  // namespace tovra
