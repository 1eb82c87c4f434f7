/*
 * Builds the application's look around one style sheet whose rules pick widgets by a dynamic
 * "papel" property. The helpers here give buttons, labels and frames that property, a
 * pointing-hand cursor and, for tabs and filters, checkability, and the sheet then matches the
 * rule. Two event filters handle what the sheet cannot: labels are switched to plain text when
 * polished, and marked item views lose their selection on show and hide. Factories build buttons,
 * fields, icon buttons and a title bar at the theme's sizes. A module-level display scale and a
 * screen-size table serve the screens.
 */
#include "screens/base/tema.h"

#include "screens/base/imagens.h"
#include "common/textos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace tovra::tema {

// Returns the whole sheet as one literal. A rule written with [papel="x"] only matches widgets
// whose papel property holds "x", which is what BotaoPrimario, Aba, Filtro and BarraTitulo set.
// Nothing in this function applies the sheet; the caller installs it.
QString FolhaDeEstilo() {
  return QStringLiteral(R"(
* { font-family: "DejaVu Sans", "Noto Sans", sans-serif; color: #1E1E1E; }
QLabel { font-size: 15px; }
QLabel[papel="titulo"] { font-size: 20px; font-weight: bold; }
QLabel[papel="subtitulo"] { font-size: 14px; color: #5F6368; }
QLabel[papel="caminho"] { font-size: 13px; color: #5F6368; }
QPushButton { font-size: 15px; min-height: 44px; padding: 4px 18px; border-radius: 8px;
              border: 1px solid #D0D0CC; background: #FFFFFF; }
QPushButton:hover { border-color: #F9963B; }
QPushButton:pressed { background: #FDE6CF; }
QPushButton:disabled { color: #A0A0A0; background: #F0F0EE; }
QPushButton[papel="primario"] { border: none; font-weight: bold;
              background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932); }
QPushButton[papel="primario"]:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F28A2C, stop:1 #F2AE22); }
QPushButton[papel="primario"]:pressed { background: #E9892F; }
QPushButton[papel="primario"]:disabled { color: #8A8A86; background: #ECE3D8; }
QPushButton[papel="secundario"] { border: 2px solid #C8C8C4; background: #FFFFFF; }
QPushButton[papel="secundario"]:hover { border-color: #F9963B; }
QPushButton[papel="secundario"]:pressed { background: #FDE6CF; border-color: #F9963B; }
QPushButton[papel="secundario"]:disabled { color: #A0A0A0; border-color: #E0E0DC; background: #F4F4F2; }
QPushButton[papel="aba"] { border: none; border-radius: 0; background: transparent; font-weight: bold;
              color: #3A3A3A; border-bottom: 4px solid transparent; padding: 4px 18px 0 18px; }
QPushButton[papel="aba"]:hover { background: rgba(255,255,255,0.30); }
QPushButton[papel="aba"]:checked { background: #FFFFFF; color: #1E1E1E; border-bottom: 4px solid #1E1E1E;
              border-top-left-radius: 8px; border-top-right-radius: 8px; }
QPushButton[papel="filtro"] { border: 2px solid #C8C8C4; background: #FFFFFF; border-radius: 22px; }
QPushButton[papel="filtro"]:hover { border-color: #F9963B; }
QPushButton[papel="filtro"]:checked { border: 2px solid #F9963B; background: #FDE6CF; font-weight: bold; }
QPushButton[papel="dialogo"] { min-width: 112px; }
QPushButton[papel="icone"] { border: none; background: transparent; min-width: 48px; min-height: 48px; padding: 0; }
QPushButton[papel="icone"]:hover { background: rgba(0,0,0,0.06); }
QLineEdit { font-size: 16px; min-height: 42px; padding: 0 10px; border: 1px solid #C8C8C4; border-radius: 8px; background: #FFFFFF; }
QLineEdit:focus { border: 2px solid #F9963B; }
QListView, QListWidget, QTreeView, QTableView { font-size: 16px; background: #FFFFFF; border: 1px solid #E0E0DC;
              border-radius: 8px; outline: none; }
QListView::item, QListWidget::item { min-height: 56px; padding: 0 12px; border-bottom: 1px solid #EEEEEA; }
QListView::item:selected, QListWidget::item:selected { background: #FDE6CF; color: #1E1E1E;
              border-left: 4px solid #F9963B; }
QListView::item:hover, QListWidget::item:hover { background: #FFF4E8; }
QScrollBar:vertical { width: 44px; background: transparent; }
QScrollBar::handle:vertical { background: #C8C8C4; border-radius: 6px; min-height: 44px; margin: 0 15px; }
QScrollBar:horizontal { height: 44px; background: transparent; }
QScrollBar::handle:horizontal { background: #C8C8C4; border-radius: 6px; min-width: 44px; margin: 15px 0; }
QCheckBox, QRadioButton { min-height: 44px; spacing: 10px; }
QCheckBox::indicator, QRadioButton::indicator { width: 26px; height: 26px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QProgressBar { min-height: 18px; border-radius: 9px; background: #E8E8E4; text-align: center; font-size: 12px; }
QProgressBar::chunk { border-radius: 9px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932); }
QTabBar::tab { font-size: 15px; min-height: 44px; padding: 0 18px; }
QTabBar::tab:selected { border-bottom: 3px solid #F9963B; font-weight: bold; }
QFrame[papel="barra"] { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932); }
QFrame[papel="cartao"] { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 12px; }
QFrame[papel="cartaoDialogo"] { background: #FFFFFF; border: none; border-radius: 12px; }
QFrame[papel="tituloDialogo"] { border: none; border-top-left-radius: 12px; border-top-right-radius: 12px;
              background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932); }
QFrame[papel="tituloDialogo"] QLabel { background: transparent; font-size: 16px; font-weight: bold; }
QFrame[papel="menu"] { background: #26262A; }
QFrame[papel="menu"] QLabel, QFrame[papel="menu"] QPushButton, QFrame[papel="menu"] QCheckBox { color: #F4F4F2; }
QFrame[papel="menu"] QCheckBox { font-size: 15px; padding-left: 12px; }
QFrame[papel="menu"] QPushButton { text-align: left; border: none; background: transparent; font-size: 15px; }
QFrame[papel="menu"] QPushButton:hover { background: rgba(255,255,255,0.08); }
)");
}

namespace {
// When any QLabel in the application is polished, this filter sets its text format to plain text,
// so markup in the label's text shows literally instead of being rendered.
class TFiltroRotulos : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Polish)
      if (auto* l = qobject_cast<QLabel*>(o)) l->setTextFormat(Qt::PlainText);
    // Returning false lets every event go on to its target; the filter only adjusts the label as
    // the event passes.
    return false;
  }
};
}  // namespace

void GaranteRotulosSoTexto() {
  // The filter is parented to qApp, so the QPointer turns null if the application object is
  // destroyed. A later call then installs a fresh filter, while repeated calls in one run install
  // it only once. With no application yet, the call does nothing.
  static QPointer<TFiltroRotulos> filtro;
  if (filtro || !qApp) return;
  filtro = new TFiltroRotulos(qApp);
  qApp->installEventFilter(filtro);
}

// WA_StyledBackground is what makes a plain QWidget paint a style-sheet background at all. The
// sheet uses "*", so every descendant inherits the gradient except labels, and raio becomes the
// corner radius (raio 8 gives "border-radius: 8px"). The call replaces any sheet w already had.
void AplicaGradiente(QWidget* w, int raio) {
  w->setAttribute(Qt::WA_StyledBackground, true);
  // The labels on the bar (its title, a page counter) show the bar through them.
  w->setStyleSheet(QString("* { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932);"
                           " border-radius: %1px; }"
                           " QLabel { background: transparent; border-radius: 0; }")
                       .arg(raio));
}

// The "primario" value selects the sheet's gradient rules, including the hover, pressed and
// disabled variants.
void BotaoPrimario(QPushButton* b) {
  b->setProperty("papel", "primario");
  b->setCursor(Qt::PointingHandCursor);
}

void BotaoSecundario(QPushButton* b) {
  b->setProperty("papel", "secundario");
  b->setCursor(Qt::PointingHandCursor);
}

void Titulo(QLabel* l, int) {
  // The style sheet sets the labels' size, so a font set here would not show: the
  // title takes the theme's title role, the same on every header.
  l->setProperty("papel", "titulo");
  // The transparent background lets the bar's gradient show behind the title text.
  l->setStyleSheet("background: transparent;");
}

// Making the button checkable is what lets the sheet's :checked rule draw the tab in front.
// Nothing here makes the tabs exclusive, so the caller has to keep only one checked.
void Aba(QAbstractButton* b) {
  b->setProperty("papel", "aba");
  b->setCheckable(true);
  b->setCursor(Qt::PointingHandCursor);
}

// This is checkable like Aba. The :checked rule fills the pill in the light orange with an orange
// outline, and the 22px radius rounds its 44px minimum height into a pill.
void Filtro(QAbstractButton* b) {
  b->setProperty("papel", "filtro");
  b->setCheckable(true);
  b->setCursor(Qt::PointingHandCursor);
}

namespace {
// Clears a list's selection whenever the list is shown again (its page comes back).
class TFiltroLinhas : public QObject {
 public:
  using QObject::QObject;
  // Clearing on Hide as well as Show means a row pressed just before leaving the page is already
  // unlit while the page is away. The selection model can be null before a model is set, hence the
  // check. The current index is reset separately because clearSelection leaves it in place.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
      if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
        if (v->selectionModel()) v->selectionModel()->clearSelection();
        v->setCurrentIndex(QModelIndex());
      }
    return false;
  }
};
}  // namespace

// The "linhasComoBotoes" property marks a view already handled, so a repeated call adds no second
// filter. The filter is parented to the view and dies with it. A null view is ignored.
void LinhasComoBotoes(QAbstractItemView* v) {
  if (!v || v->property("linhasComoBotoes").toBool()) return;
  v->setProperty("linhasComoBotoes", true);
  v->installEventFilter(new TFiltroLinhas(v));
}

// kAlturaBotao (48) is set as the minimum height in code. Passing false for primario gives the
// outlined secondary role.
QPushButton* NovoBotao(const QString& nome, const QString& texto, QWidget* pai, bool primario) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumHeight(kAlturaBotao);
  if (primario)
    BotaoPrimario(b);
  else
    BotaoSecundario(b);
  return b;
}

QLineEdit* NovoCampo(const QString& nome, const QString& prompt, QWidget* pai) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setPlaceholderText(prompt);
  e->setMinimumHeight(kAlturaBotao);
  return e;
}

// lado is the side of the square icon in pixels, 30 by default. The "icone" role drops the border
// and background, and DescreveIcone puts the same words into the accessible name and the tooltip.
QPushButton* BotaoIcone(const QString& nome, const QString& figura, const QString& descricao, QWidget* pai,
                        int lado) {
  auto* b = new QPushButton(pai);
  b->setObjectName(nome);
  b->setProperty("papel", "icone");
  b->setIcon(TImagens::Icone(figura));
  b->setIconSize(QSize(lado, lado));
  b->setCursor(Qt::PointingHandCursor);
  DescreveIcone(b, descricao);
  return b;
}

void DescreveIcone(QWidget* botao, const QString& descricao) {
  botao->setAccessibleName(descricao);
  botao->setToolTip(descricao);
}

// The bar has a fixed height of 64 and 10 px side margins. With a non-empty nomeVoltar the back
// icon comes first, followed by 8 px of space; otherwise only 14 px of space precedes the title
// and voltar stays null. The title gets stretch 1, so widgets added later to layout end up at the
// right edge.
TBarraTitulo BarraTitulo(QWidget* pai, const QString& titulo, const QString& nomeVoltar, const QString& nomeTitulo) {
  TBarraTitulo r;
  r.barra = new QFrame(pai);
  r.barra->setObjectName("recTitulo");
  r.barra->setProperty("papel", "barra");
  r.barra->setFixedHeight(kAlturaTitulo);
  r.layout = new QHBoxLayout(r.barra);
  r.layout->setContentsMargins(10, 0, 10, 0);
  if (!nomeVoltar.isEmpty()) {
    r.voltar = BotaoIcone(nomeVoltar, "back_black", Tx("Voltar"), r.barra);
    r.layout->addWidget(r.voltar);
    r.layout->addSpacing(8);
  } else {
    r.layout->addSpacing(14);
  }
  r.titulo = new QLabel(titulo, r.barra);
  r.titulo->setObjectName(nomeTitulo);
  r.titulo->setProperty("papel", "titulo");
  r.titulo->setStyleSheet("background: transparent;");
  r.titulo->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  r.layout->addWidget(r.titulo, 1);
  return r;
}

// The button's own sheet keeps it transparent on the gradient, with a slight darkening under the
// pointer. It is appended after the stretched title, so successive calls line up at the right in
// the order they are made.
QPushButton* AcaoCabecalho(TBarraTitulo& barra, const QString& nome, const QString& figura, const QString& descricao) {
  auto* b = BotaoIcone(nome, figura, descricao, barra.barra);
  b->setStyleSheet("QPushButton { background: transparent; border: none; border-radius: 8px; }"
                   "QPushButton:hover { background: rgba(0,0,0,0.08); }");
  barra.layout->addWidget(b);
  return b;
}

}  // namespace tovra::tema

namespace tovra {

namespace {
// Read by EscalaTela and written by DefineEscalaTela; it stays 1.0 until someone sets it.
float g_escala = 1.0f;
constexpr float kMargemPopup = 100.0f;
}  // namespace

float EscalaTela() { return g_escala; }
void DefineEscalaTela(float escala) { g_escala = escala; }
float MargemPopup() { return kMargemPopup; }

// Only the width picks the band; the orientation matters only up to 800 px, and a square screen
// counts as portrait. For example, 800x480 gives 0.8 and 480x800 gives 1.2. 1280x800 gives 1.4 and
// 1920x1080 gives 1.65, while a width above 5000 returns anterior unchanged.
float EscalaParaTela(int largura, int altura, float anterior) {
  const bool paisagem = altura < largura;
  if (largura <= 400) return paisagem ? 0.7f : 1.0f;
  if (largura <= 800) return paisagem ? 0.8f : 1.2f;
  if (largura <= 1380) return 1.4f;
  if (largura <= 5000) return 1.65f;
  return anterior;
}

}  // namespace tovra
