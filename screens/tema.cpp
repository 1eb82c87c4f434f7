/*
 * Styles the program. FolhaDeEstilo is the application style sheet, whose rules pick widgets by
 * the dynamic property papel. The helpers create buttons, fields and the title bar with that
 * property, their sizes and their cursor already set. GaranteRotulosSoTexto installs a single
 * application-wide filter that switches each label to plain text when it is polished.
 */
#include "screens/tema.h"

#include "screens/tdmimages.h"

#include <QApplication>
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

// Rules on [papel] are matched when a widget is polished, so the property must be set before the
// widget is first shown, as the helpers below do. Scroll bars are 44px wide for touch, while their
// handle, with 15px margins on each side, shows 14px.
QString FolhaDeEstilo() {
  return QStringLiteral(R"(
* { font-family: "DejaVu Sans", "Noto Sans", sans-serif; color: #1E1E1E; }
QWidget#TfrmInicial, QStackedWidget { background: #F4F4F2; }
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
QPushButton[papel="primario"]:pressed { background: #F7B932; }
QPushButton[papel="icone"] { border: none; background: transparent; min-width: 48px; min-height: 48px; padding: 0; }
QPushButton[papel="icone"]:hover { background: rgba(0,0,0,0.06); }
QLineEdit { font-size: 16px; min-height: 42px; padding: 0 10px; border: 1px solid #C8C8C4; border-radius: 8px; background: #FFFFFF; }
QLineEdit:focus { border: 2px solid #F9963B; }
QListView, QListWidget, QTreeView, QTableView { font-size: 16px; background: #FFFFFF; border: 1px solid #E0E0DC;
              border-radius: 8px; outline: none; }
QListView::item, QListWidget::item { min-height: 56px; padding: 0 12px; border-bottom: 1px solid #EEEEEA; }
QListView::item:selected, QListWidget::item:selected { background: #FDE6CF; color: #1E1E1E; }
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
QFrame[papel="menu"] { background: #26262A; }
QFrame[papel="menu"] QLabel, QFrame[papel="menu"] QPushButton, QFrame[papel="menu"] QCheckBox { color: #F4F4F2; }
QFrame[papel="menu"] QCheckBox { font-size: 15px; padding-left: 12px; }
QFrame[papel="menu"] QPushButton { text-align: left; border: none; background: transparent; font-size: 15px; }
QFrame[papel="menu"] QPushButton:hover { background: rgba(255,255,255,0.08); }
)");
}

namespace {
class TFiltroRotulos : public QObject {
 public:
  using QObject::QObject;
  // Polish comes before a label is first shown, so its text is plain before it is ever drawn, and
  // rich-text tags then appear literally. Returning false lets the event go on.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Polish)
      if (auto* l = qobject_cast<QLabel*>(o)) l->setTextFormat(Qt::PlainText);
    return false;
  }
};
}  // namespace

void GaranteRotulosSoTexto() {
  // QPointer turns null when the filter dies with the application object, so a later application
  // gets a new filter. Without an application nothing is installed. Each TTela constructor calls
  // this, and only the first call installs.
  static QPointer<TFiltroRotulos> filtro;
  if (filtro || !qApp) return;
  filtro = new TFiltroRotulos(qApp);
  qApp->installEventFilter(filtro);
}

void AplicaGradiente(QWidget* w, int raio) {
  w->setAttribute(Qt::WA_StyledBackground, true);
  // Replaces the widget's own style sheet whole; a raio of 8 gives "border-radius: 8px;".
  w->setStyleSheet(QString("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932);"
                           " border-radius: %1px;")
                       .arg(raio));
}

void BotaoPrimario(QPushButton* b) {
  b->setProperty("papel", "primario");
  b->setCursor(Qt::PointingHandCursor);
}

void BotaoSecundario(QPushButton* b) {
  // No rule names papel "secundario", so these buttons take the plain QPushButton look.
  b->setProperty("papel", "secundario");
  b->setCursor(Qt::PointingHandCursor);
}

void Titulo(QLabel* l, int pontos) {
  QFont f = l->font();
  f.setBold(true);
  // The pixel size is pontos times 1.3, truncated: 20 gives 26, and 15 gives 19.
  f.setPixelSize(int(pontos * 1.3));
  l->setFont(f);
}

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

QPushButton* BotaoIcone(const QString& nome, const QString& figura, const QString& descricao, QWidget* pai,
                        int lado) {
  auto* b = new QPushButton(pai);
  b->setObjectName(nome);
  // The "icone" rule drops the border and the background and keeps at least 48px per side, so a
  // small lado still leaves a wide touch area.
  b->setProperty("papel", "icone");
  b->setIcon(TdmImages::Icone(figura));
  b->setIconSize(QSize(lado, lado));
  b->setCursor(Qt::PointingHandCursor);
  DescreveIcone(b, descricao);
  return b;
}

void DescreveIcone(QWidget* botao, const QString& descricao) {
  // One text serves both screen readers and the tooltip.
  botao->setAccessibleName(descricao);
  botao->setToolTip(descricao);
}

TBarraTitulo BarraTitulo(QWidget* pai, const QString& titulo, const QString& nomeVoltar, const QString& nomeTitulo) {
  TBarraTitulo r;
  r.barra = new QFrame(pai);
  r.barra->setObjectName("recTitulo");
  r.barra->setProperty("papel", "barra");
  // The bar's height is fixed at kAlturaTitulo, whatever the layout asks for.
  r.barra->setFixedHeight(kAlturaTitulo);
  r.layout = new QHBoxLayout(r.barra);
  r.layout->setContentsMargins(10, 0, 10, 0);
  // The back button exists only when nomeVoltar is given; without it, a 14px gap keeps the title
  // off the edge.
  if (!nomeVoltar.isEmpty()) {
    r.voltar = BotaoIcone(nomeVoltar, "back_black", "Voltar", r.barra);
    r.layout->addWidget(r.voltar);
    r.layout->addSpacing(8);
  } else {
    r.layout->addSpacing(14);
  }
  r.titulo = new QLabel(titulo, r.barra);
  r.titulo->setObjectName(nomeTitulo);
  r.titulo->setProperty("papel", "titulo");
  // The label stays transparent over the bar's gradient.
  r.titulo->setStyleSheet("background: transparent;");
  r.titulo->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  // Stretch 1 gives the title all the width left after the back button.
  r.layout->addWidget(r.titulo, 1);
  return r;
}

}  // namespace tovra::tema
