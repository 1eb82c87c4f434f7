/*
 * Builds the Qt widgets that show the program's dialogs over a host widget: a message box with
 * OK/Cancel or two custom buttons, a status notice, a titled notice, a data-entry popup that
 * slides down from the top, and a plain box with one OK. TCamadaDialogo is the shared layer. It
 * covers its parent, paints a translucent backdrop and centres a card whose size comes from design
 * units times the screen scale, and it lays itself out again on the parent's resize and show
 * events. Button clicks and keys are reported to TDialogos inside Protege, under an error name.
 * TApresentadorWidgets creates each dialog on the layer widget the first time it is asked for and
 * forwards show and close requests to it; DialogoVisivel names the topmost visible one.
 */
#include "screens/dialogos_widgets.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "screens/frminicial.h"
#include "screens/tdmimages.h"
#include "screens/tema.h"

namespace tovra {

namespace {

// Design units are multiplied by the scale from Escala(). The title bar, text margin and button
// row heights below add up to the card heights computed in each Mostra.
constexpr int kLarguraDesenho = 300;  // the boxes' width in design units
constexpr int kTituloDesenho = 40;
constexpr int kMargemTextoDesenho = 12;
constexpr int kBotoesDesenho = 52;
constexpr int kMargemBotoesDesenho = 12;

// Scales a design pixel size and never goes below 11 px: at scale 0.7 a 13 px font gives int(9.1)
// = 9, which is raised to 11.
QFont Fonte(float escala, int px, bool negrito = false) {
  QFont f;
  f.setPixelSize(std::max(11, int(px * escala)));
  f.setBold(negrito);
  return f;
}

// Buttons take no keyboard focus, so Return and Escape stay with the layer's keyPressEvent. Only
// primary buttons get the theme's primary style.
QPushButton* BotaoDialogo(const QString& nome, const QString& texto, QWidget* pai, bool primario) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::NoFocus);
  if (primario) tema::BotaoPrimario(b);
  return b;
}

// The orange title bar of a dialog box, added to its layout; answers its label.
QLabel* BarraDeTitulo(QWidget* caixa, QVBoxLayout* v, float e) {
  // Only the top corners are rounded, so the bar matches the card's rounded top. Its height is the
  // title design height times the scale.
  auto* barra = new QFrame(caixa);
  barra->setObjectName("recTitulo");
  barra->setFixedHeight(int(kTituloDesenho * e));
  barra->setStyleSheet("QFrame#recTitulo { border-top-left-radius: 12px; border-top-right-radius: 12px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #F9963B, stop:1 #F7B932); }");
  auto* hb = new QHBoxLayout(barra);
  hb->setContentsMargins(int(16 * e), 0, int(16 * e), 0);
  auto* titulo = new QLabel(barra);
  titulo->setObjectName("lblTitulo");
  titulo->setFont(Fonte(e, 14, true));
  titulo->setStyleSheet("background: transparent;");
  hb->addWidget(titulo);
  v->addWidget(barra);
  return titulo;
}

// The centred, wrapped text of a dialog box.
QLabel* TextoDoDialogo(QWidget* caixa, float e) {
  auto* l = new QLabel(caixa);
  l->setObjectName("lblMensagem");
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(Fonte(e, 13));
  return l;
}

// setGraphicsEffect gives the widget ownership of the effect, which is also parented to it.
void Sombra(QWidget* w) {
  auto* s = new QGraphicsDropShadowEffect(w);
  s->setBlurRadius(28);
  s->setOffset(0, 6);
  s->setColor(QColor(0, 0, 0, 90));
  w->setGraphicsEffect(s);
}

}  // namespace

// ---------------------------------------------------------------- layer

TCamadaDialogo::TCamadaDialogo(const QString& nomeClasse, QWidget* pai, QColor fundo)
    : QWidget(pai), FFundo(fundo) {
  // DialogoVisivel reports this object name, and only names starting with Tfrm or Tframe are
  // reported.
  setObjectName(nomeClasse);
  // Strong focus lets Abre give the layer focus, so keyPressEvent receives Return and Escape.
  setFocusPolicy(Qt::StrongFocus);
  FCaixa = new QFrame(this);
  FCaixa->setObjectName("rdrPopup");
  FCaixa->setAttribute(Qt::WA_StyledBackground, true);
  Sombra(FCaixa);
  hide();
  // Watching the parent lets the layer follow its size. Without a parent, Posiciona returns at
  // once.
  if (pai) pai->installEventFilter(this);
}

// The screen scale is clamped to 0.7..2.0, so a screen reporting 2.5 only doubles the design
// units.
float TCamadaDialogo::Escala() const { return std::clamp(EscalaTela(), 0.7f, 2.0f); }

void TCamadaDialogo::DefineTamanhoDesenho(int largura, int altura) {
  FLarguraDesenho = largura;
  FAlturaDesenho = altura;
  Posiciona();
}

void TCamadaDialogo::Posiciona() {
  if (!parentWidget()) return;
  setGeometry(parentWidget()->rect());
  // A dialog raised before the main window has its size (the start's messages)
  // is laid out again when the window gets it (see eventFilter).
  if (width() <= 0 || height() <= 0) return;
  const float e = Escala();
  // Only a fifth of the popup margin is kept on each side. With a margin value of 100 and a parent
  // 800 wide, the card may be up to 760 wide, so a 300-unit card at scale 1 stays 300.
  const int margem = int(MargemPopup() * 0.2f);
  int w = std::min(int(FLarguraDesenho * e), width() - 2 * margem);
  int h = int(FAlturaDesenho * e);
  // The layout may need more than the design height. A layout whose height depends on its width is
  // asked about the chosen width, so wrapped text fits, and the taller value wins.
  if (auto* l = FCaixa->layout()) h = std::max(h, l->hasHeightForWidth() ? l->heightForWidth(w) : l->sizeHint().height());
  // The card keeps at least 10 px above and below, even when its content asks for more.
  h = std::min(h, height() - 20);
  FCaixa->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

// The layout runs before show(), so the first paint already has the card in place. raise() puts
// the layer above its siblings, and focus brings it the keys.
void TCamadaDialogo::Abre() {
  Posiciona();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

void TCamadaDialogo::Fecha() { hide(); }

// Only the backdrop is painted here; the card gets its look from its style sheet.
void TCamadaDialogo::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FFundo);
}

bool TCamadaDialogo::eventFilter(QObject* o, QEvent* e) {
  // Not isVisible(): before the main window is shown an open dialog is not
  // visible yet, and the window's first size must still lay it out.
  if (o == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show) && !isHidden()) Posiciona();
  return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- message dialog

TfrmMensagem::TfrmMensagem(QWidget* pai) : TCamadaDialogo("TfrmMensagem", pai, QColor(0, 0, 0, 110)) {
  const float e = Escala();
  Caixa()->setStyleSheet("QFrame#rdrPopup { background: #FFFFFF; border-radius: 12px; }");
  auto* v = new QVBoxLayout(Caixa());
  // The layout has no top or side margins, so the title bar spans the card; only the bottom keeps
  // the button margin.
  v->setContentsMargins(0, 0, 0, int(kMargemBotoesDesenho * e));
  v->setSpacing(0);
  lblTitulo = BarraDeTitulo(Caixa(), v, e);

  lblMensagem = TextoDoDialogo(Caixa(), e);
  lblMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblMensagem->setContentsMargins(int(20 * e), int(kMargemTextoDesenho * e), int(20 * e), int(kMargemTextoDesenho * e));
  // Stretch 1 gives any extra card height to the message text.
  v->addWidget(lblMensagem, 1);

  // Two button rows are built, and Mostra shows one of them: the OK/Cancel row or the row with two
  // custom buttons.
  layBtn = new QWidget(Caixa());
  layBtn->setObjectName("layBtn");
  auto* hbt = new QHBoxLayout(layBtn);
  hbt->setContentsMargins(int(16 * e), 0, int(16 * e), 0);
  hbt->setSpacing(int(12 * e));
  imgCancel = BotaoDialogo("imgCancel", "Cancelar", layBtn, false);
  imgOk = BotaoDialogo("imgOk", "OK", layBtn, true);
  hbt->addStretch(1);
  hbt->addWidget(imgCancel);
  hbt->addWidget(imgOk);
  hbt->addStretch(1);
  for (auto* b : {imgOk, imgCancel}) {
    b->setMinimumWidth(int(110 * e));
    b->setFont(Fonte(e, 13, b == imgOk));
  }
  v->addWidget(layBtn);

  layBtnPerson = new QWidget(Caixa());
  layBtnPerson->setObjectName("layBtnPerson");
  auto* hp = new QHBoxLayout(layBtnPerson);
  hp->setContentsMargins(int(16 * e), 0, int(16 * e), 0);
  hp->setSpacing(int(20 * e));
  retBtn01 = BotaoDialogo("retBtn01", "", layBtnPerson, true);
  retBtn02 = BotaoDialogo("retBtn02", "", layBtnPerson, true);
  hp->addStretch(1);
  hp->addWidget(retBtn01);
  hp->addWidget(retBtn02);
  hp->addStretch(1);
  for (auto* b : {retBtn01, retBtn02}) {
    b->setMinimumWidth(int(110 * e));
    b->setFont(Fonte(e, 13, true));
  }
  v->addWidget(layBtnPerson);

  // Clicks do not hide the box here; they are reported to TDialogos, each inside Protege. Both
  // custom buttons share one error name and pass 1 or 2.
  connect(imgOk, &QPushButton::clicked, this, [] { Protege("ControllerMensagemOkErro", [] { TDialogos::PressionaOk(); }); });
  connect(imgCancel, &QPushButton::clicked, this,
          [] { Protege("ControllerMensagemCancelErro", [] { TDialogos::PressionaCancel(); }); });
  connect(retBtn01, &QPushButton::clicked, this,
          [] { Protege("ControllerMensagemPersonErro", [] { TDialogos::PressionaBotaoPerson(1); }); });
  connect(retBtn02, &QPushButton::clicked, this,
          [] { Protege("ControllerMensagemPersonErro", [] { TDialogos::PressionaBotaoPerson(2); }); });
}

void TfrmMensagem::Mostra(const TMensagemDialogo& m) {
  lblTitulo->setText(m.FTitulo);
  lblMensagem->setText(m.FTexto);
  // mmPerson shows only the custom row. Any other mode shows the standard row, with Cancel only in
  // mmOkCancel.
  const bool person = m.FModo == TModoMensagem::mmPerson;
  layBtn->setVisible(!person);
  layBtnPerson->setVisible(person);
  imgCancel->setVisible(m.FModo == TModoMensagem::mmOkCancel);
  if (person) {
    retBtn01->setText(m.FBotao1Texto);
    // Each custom button's code is kept as its dynamic property "codigo".
    retBtn01->setProperty("codigo", m.FBotao1Codigo);
    // An empty second text hides the second button and clears its text and code, so a second
    // button from an earlier request does not stay on screen.
    const bool dois = !m.FBotao2Texto.isEmpty();
    retBtn02->setVisible(dois);
    retBtn02->setText(dois ? m.FBotao2Texto : QString());
    retBtn02->setProperty("codigo", dois ? m.FBotao2Codigo : QString());
  }
  // Height: lines x 24 + 24 + title bar + text margins + button row + its bottom margin.
  const int altura = m.Linhas() * 24 + 24 + kTituloDesenho + 2 * kMargemTextoDesenho + kBotoesDesenho + kMargemBotoesDesenho;
  DefineTamanhoDesenho(kLarguraDesenho, altura);
  Abre();
}

// Return/Enter and Escape go to TDialogos directly, not through the buttons, so they work while
// Cancel is hidden. Any other key goes to the base class.
void TfrmMensagem::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Protege("ControllerMensagemOkErro", [] { TDialogos::TeclaEnter(); });
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    Protege("ControllerMensagemCancelErro", [] { TDialogos::TeclaEscape(); });
    e->accept();
    return;
  }
  TCamadaDialogo::keyPressEvent(e);
}

// ---------------------------------------------------------------- status notice

TfrmStatus::TfrmStatus(QWidget* pai) : TCamadaDialogo("TfrmStatus", pai, QColor(0, 0, 0, 30)) {
  // A light backdrop and a dark translucent card with white bold text. The layer takes no focus,
  // so the keys stay where they were.
  const float e = Escala();
  Caixa()->setStyleSheet("QFrame#rdrPopup { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                         " stop:0 rgba(0,0,0,85), stop:1 rgba(0,0,0,136)); }");
  auto* v = new QVBoxLayout(Caixa());
  v->setContentsMargins(int(20 * e), int(16 * e), int(20 * e), int(16 * e));
  lblStatus = new QLabel(Caixa());
  lblStatus->setObjectName("lblStatus");
  lblStatus->setWordWrap(true);
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setFont(Fonte(e, 14, true));
  lblStatus->setStyleSheet("color: #FFFFFF; background: transparent;");
  v->addWidget(lblStatus);
  setFocusPolicy(Qt::NoFocus);
}

void TfrmStatus::Mostra(const QString& texto) {
  // Showing the same text again while the notice is visible only raises it, skipping the layout
  // and the repaint.
  const bool aberto = isVisible();
  if (aberto && texto == lblStatus->text()) {
    raise();
    return;
  }
  // The old card rectangle is kept, so the partial repaint below also clears the place where the
  // card was.
  const QRect antes = Caixa()->geometry();
  lblStatus->setText(texto);
  // About 30 characters per line, and at least one line. 45 characters give (45 + 29) / 30 = 2
  // lines, so the card is 260 by 88 design units; an empty text gives one line, 64 high.
  const int linhas = std::max<int>(1, (texto.size() + 29) / 30);
  DefineTamanhoDesenho(kLarguraDesenho - 40, linhas * 24 + 40);
  Posiciona();
  show();
  raise();
  // The caller blocks the thread next: paint now. A notice already up only
  // changes its card, so only the card's old and new places are painted again
  // (the whole window was painted many times a second while the device connects).
  if (aberto)
    repaint(QRegion(antes) + QRegion(Caixa()->geometry()));
  else
    repaint();
}

// ---------------------------------------------------------------- titled notice

TfrmMensagemStatus::TfrmMensagemStatus(QWidget* pai) : TCamadaDialogo("TfrmMensagemStatus", pai, QColor(0, 0, 0, 80)) {
  // Uses the same title bar and text as the message box, but has no buttons and takes no focus.
  const float e = Escala();
  Caixa()->setStyleSheet("QFrame#rdrPopup { background: #FFFFFF; border-radius: 12px; }");
  auto* v = new QVBoxLayout(Caixa());
  v->setContentsMargins(0, 0, 0, int(12 * e));
  lblTitulo = BarraDeTitulo(Caixa(), v, e);
  lblMensagem = TextoDoDialogo(Caixa(), e);
  lblMensagem->setContentsMargins(int(20 * e), int(12 * e), int(20 * e), int(12 * e));
  v->addWidget(lblMensagem, 1);
  setFocusPolicy(Qt::NoFocus);
}

void TfrmMensagemStatus::Mostra(const QString& titulo, const QString& texto) {
  lblTitulo->setText(titulo);
  lblMensagem->setText(texto);
  // Uses the same 30-characters-per-line estimate as the status notice. One line gives 24 + 24 +
  // 40 + 24 = 112 design units.
  const int linhas = std::max<int>(1, (texto.size() + 29) / 30);
  DefineTamanhoDesenho(kLarguraDesenho, linhas * 24 + 24 + kTituloDesenho + 2 * kMargemTextoDesenho);
  Posiciona();
  show();
  raise();
  // The whole layer is painted at once, as the status notice is painted when it first appears.
  repaint();
}

// ---------------------------------------------------------------- data entry

TframeEntradaDados::TframeEntradaDados(QWidget* pai) : QWidget(pai) {
  // This is not a layer itself: it is the content of the sliding popup's card, and it uses the
  // same clamped scale.
  setObjectName("TframeEntradaDados");
  const float e = std::clamp(EscalaTela(), 0.7f, 2.0f);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(int(18 * e), int(12 * e), int(18 * e), int(14 * e));
  v->setSpacing(int(8 * e));
  lblTitulo = new QLabel(this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setFont(Fonte(e, 14, true));
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->setStyleSheet("background: transparent;");
  lblMensagem = new QLabel(this);
  lblMensagem->setObjectName("lblMensagem");
  lblMensagem->setWordWrap(true);
  lblMensagem->setAlignment(Qt::AlignCenter);
  lblMensagem->setFont(Fonte(e, 12));
  lblMensagem->setStyleSheet("background: transparent;");
  edtValue = new QLineEdit(this);
  edtValue->setObjectName("edtValue");
  edtValue->setAlignment(Qt::AlignCenter);
  edtValue->setFont(Fonte(e, 15, true));
  edtValue->setMinimumHeight(int(36 * e));
  auto* hb = new QHBoxLayout();
  hb->setSpacing(int(12 * e));
  imgCancel = BotaoDialogo("imgCancel", "Cancelar", this, false);
  imgOk = BotaoDialogo("imgOk", "OK", this, false);
  // OK gets its own dark style instead of the theme's primary style.
  imgOk->setStyleSheet("QPushButton { background: #1E1E1E; color: #FFFFFF; border: none; font-weight: bold; }");
  for (auto* b : {imgCancel, imgOk}) {
    b->setMinimumWidth(int(100 * e));
    b->setFont(Fonte(e, 13, b == imgOk));
  }
  hb->addStretch(1);
  hb->addWidget(imgCancel);
  hb->addWidget(imgOk);
  hb->addStretch(1);
  v->addWidget(lblTitulo);
  v->addWidget(lblMensagem);
  v->addWidget(edtValue);
  v->addLayout(hb);

  // textEdited is emitted only for user edits, not for setText, so the filtered text that
  // edtValueTyping writes back does not arrive here again.
  connect(edtValue, &QLineEdit::textEdited, this, [this](const QString& t) { edtValueTyping(t); });
  // Return in the field and the OK button both send the field's current text to
  // TDialogos::EntradaOk.
  connect(edtValue, &QLineEdit::returnPressed, this,
          [this] { Protege("PopupEntradaDadosOkErro", [this] { TDialogos::EntradaOk(edtValue->text()); }); });
  connect(imgOk, &QPushButton::clicked, this,
          [this] { Protege("PopupEntradaDadosOkErro", [this] { TDialogos::EntradaOk(edtValue->text()); }); });
  connect(imgCancel, &QPushButton::clicked, this,
          [] { Protege("PopupEntradaDadosCancelErro", [] { TDialogos::EntradaCancel(); }); });
}

void TframeEntradaDados::Prepara(const TPedidoEntrada& p, bool manterTexto) {
  lblTitulo->setText(p.FTitulo);
  lblMensagem->setText(p.FMensagem);
  if (manterTexto) return;  // an unknown kind number keeps the previous kind and text
  // edtValueTyping reads the kind and the letter-case flags stored here.
  FTipo = p.FTipo;
  FMaiusculas = p.FMaiusculas;
  FMinusculas = p.FMinusculas;
  // A limit of zero or less falls back to 32767, QLineEdit's default length.
  edtValue->setMaxLength(p.FTamanhoMaximo > 0 ? p.FTamanhoMaximo : 32767);
  // The numeric-keypad hint wins over the e-mail hint when both are asked for.
  edtValue->setInputMethodHints(p.FTecladoNumerico ? Qt::ImhDigitsOnly
                                : p.FTecladoEmail  ? Qt::ImhEmailCharactersOnly
                                                   : Qt::ImhNone);
  edtValue->clear();
}

// Filters each user edit. Letter case is applied first, with lower case winning when both flags
// are set; then Hexa and Texto kinds go through TDialogos::FiltraDigitacao. FFiltrando makes a
// call that arrives during filtering return at once.
void TframeEntradaDados::edtValueTyping(const QString& texto) {
  if (FFiltrando) return;
  FFiltrando = true;
  QString t = texto;
  if (FMaiusculas) t = t.toUpper();
  if (FMinusculas) t = t.toLower();
  if (FTipo == TTipoInfo::Hexa || FTipo == TTipoInfo::Texto) t = TDialogos::FiltraDigitacao(FTipo, t);
  if (t != texto) {
    // The cursor keeps its place but never goes past the new end. If filtering drops one character
    // from a 5-character text with the cursor at 5, the cursor goes to 4.
    const int pos = std::min<int>(edtValue->cursorPosition(), t.size());
    edtValue->setText(t);
    edtValue->setCursorPosition(pos);
  }
  FFiltrando = false;
}

// A full-cover layer like TCamadaDialogo, but with its own card, FRetCentro, which holds the entry
// frame, and an animation that slides that card vertically.
TClassPopupEntradaDados::TClassPopupEntradaDados(QWidget* pai) : QWidget(pai) {
  setObjectName("TClassPopupEntradaDados");
  FRetCentro = new QFrame(this);
  FRetCentro->setObjectName("FRetCentro");
  FRetCentro->setAttribute(Qt::WA_StyledBackground, true);
  FRetCentro->setStyleSheet("QFrame#FRetCentro { border-radius: 6px;"
                            " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #F9963B, stop:1 #F7B932); }");
  Sombra(FRetCentro);
  auto* v = new QVBoxLayout(FRetCentro);
  v->setContentsMargins(0, 0, 0, 0);
  FFrame = new TframeEntradaDados(FRetCentro);
  v->addWidget(FFrame);
  // Animates the posicaoCaixa property for 200 ms with a decelerating curve; Show and Hide set its
  // start and end values.
  FAnimacao = new QPropertyAnimation(this, "posicaoCaixa", this);
  FAnimacao->setDuration(200);
  FAnimacao->setEasingCurve(QEasingCurve::OutCubic);
  // Only a closing animation hides the layer; the opening animation ends with the card left at the
  // centre.
  connect(FAnimacao, &QPropertyAnimation::finished, this, [this] {
    if (FFechado) QWidget::hide();
  });
  QWidget::hide();
  if (pai) pai->installEventFilter(this);
}

// The animated position is only the card's y; its x is kept by DefinePosicaoCaixa.
int TClassPopupEntradaDados::PosicaoCaixa() const { return FRetCentro->y(); }

void TClassPopupEntradaDados::DefinePosicaoCaixa(int y) { FRetCentro->move(FRetCentro->x(), y); }

// Stores the side margin and lays the card out again at once. resizeEvent ignores its argument, so
// null is passed.
void TClassPopupEntradaDados::DefineMargens(int margem) {
  FMargem = margem;
  resizeEvent(nullptr);
}

// With a height of 601 and a card 200 high: qRound(300.5) = 301, minus 100, gives 201.
int TClassPopupEntradaDados::Centro() const {
  // parent height / 2 rounded minus box height / 2 rounded
  return qRound(height() / 2.0) - qRound(FRetCentro->height() / 2.0);
}

void TClassPopupEntradaDados::resizeEvent(QResizeEvent*) {
  const float e = std::clamp(EscalaTela(), 0.7f, 2.0f);
  // The width is at most 340 design units, otherwise the parent width less both margins, and never
  // under 200 px. In a 400-wide layer with margin 20 at scale 1, min(340, max(200, 360)) = 340.
  const int w = std::min(int(340 * e), std::max(200, width() - 2 * FMargem));
  // The height is at least 90% of 200 design units, or the frame's size hint when that is taller.
  const int h = std::max(int(200 * e * 0.9f), FFrame->sizeHint().height());
  // A closed card is parked one card height above the top edge, where the opening slide starts.
  FRetCentro->setGeometry((width() - w) / 2, FFechado ? -h : Centro(), w, h);
  if (!FFechado && FAnimacao->state() != QAbstractAnimation::Running) FRetCentro->move((width() - w) / 2, Centro());
}

bool TClassPopupEntradaDados::eventFilter(QObject* o, QEvent* e) {
  // The layer follows the parent's size even while it is closed.
  if (o == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
    setGeometry(parentWidget()->rect());
    // Shown before the window had its size: the box goes to the middle now.
    if (!FFechado && FAnimacao->state() != QAbstractAnimation::Running) DefinePosicaoCaixa(Centro());
  }
  return QWidget::eventFilter(o, e);
}

void TClassPopupEntradaDados::Show(const TPedidoEntrada& p, bool manterTexto) {
  if (parentWidget()) setGeometry(parentWidget()->rect());
  if (!FFechado) QWidget::hide();  // a second request replaces the first
  FFrame->Prepara(p, manterTexto);
  FFechado = false;
  // The layout runs after FFechado is cleared, so the card's geometry is at the centre before the
  // layer is shown.
  resizeEvent(nullptr);
  QWidget::show();
  raise();
  // The target is taken after the layout, so it uses the card's final height.
  const int alvo = Centro();
  FAnimacao->stop();
  // Under virtual time the card jumps straight to the centre. Otherwise it slides from one card
  // height above the top down to the centre.
  if (Tempo().Virtual()) {
    DefinePosicaoCaixa(alvo);
  } else {
    FAnimacao->setStartValue(-FRetCentro->height());
    FAnimacao->setEndValue(alvo);
    FAnimacao->start();
  }
  // Focus goes to the field so the user can type at once.
  FFrame->edtValue->setFocus(Qt::OtherFocusReason);
}

// A second close is ignored. Under virtual time, or when the layer is not visible, it hides at
// once; otherwise the card slides up from where it is to above the top edge, and the finished
// handler hides the layer.
void TClassPopupEntradaDados::Hide() {
  if (FFechado) return;
  FFechado = true;
  FAnimacao->stop();
  if (Tempo().Virtual() || !isVisible()) {
    QWidget::hide();
    return;
  }
  FAnimacao->setStartValue(FRetCentro->y());
  FAnimacao->setEndValue(-FRetCentro->height());
  FAnimacao->start();
}

void TClassPopupEntradaDados::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Only the backdrop is painted here; the card paints itself from its style sheet.
  p.fillRect(rect(), QColor(0, 0, 0, 110));
}

// ---------------------------------------------------------------- plain message box

namespace {
// A small layer box with a message and one OK that only closes it, reporting nothing to TDialogos.
// Its object name starts with Tfrm, so DialogoVisivel reports it.
class TAvisoSimples : public TCamadaDialogo {
 public:
  explicit TAvisoSimples(QWidget* pai) : TCamadaDialogo("TfrmAviso", pai, QColor(0, 0, 0, 60)) {
    const float e = Escala();
    Caixa()->setStyleSheet("QFrame#rdrPopup { background: #FFFFFF; border-radius: 10px; }");
    auto* v = new QVBoxLayout(Caixa());
    v->setContentsMargins(int(18 * e), int(16 * e), int(18 * e), int(12 * e));
    FTexto = new QLabel(Caixa());
    FTexto->setObjectName("lblAviso");
    FTexto->setWordWrap(true);
    FTexto->setAlignment(Qt::AlignCenter);
    FTexto->setFont(Fonte(e, 13));
    auto* ok = BotaoDialogo("btnAvisoOk", "OK", Caixa(), true);
    ok->setFont(Fonte(e, 13, true));
    v->addWidget(FTexto, 1);
    v->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, [this] { Fecha(); });
  }
  void Mostra(const QString& t) {
    FTexto->setText(t);
    // The design size is fixed at 240 by 120, and Posiciona makes it taller if the wrapped text
    // needs more.
    DefineTamanhoDesenho(240, 120);
    Abre();
  }

 protected:
  // Return, Enter and Escape all close the box. If a data-entry popup is open beneath it, focus
  // goes back to that popup's field so typing can go on.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
      Fecha();
      if (auto* p = parentWidget()->findChild<TClassPopupEntradaDados*>())
        if (!p->Fechado()) p->FFrame->edtValue->setFocus();
      return;
    }
    TCamadaDialogo::keyPressEvent(e);
  }

 private:
  QLabel* FTexto;
};
}  // namespace

// ---------------------------------------------------------------- presenter

TApresentadorWidgets::TApresentadorWidgets(QWidget* camada) : FCamada(camada) { tema::GaranteRotulosSoTexto(); }

// The presenter unregisters itself only if it is the current one, so TDialogos is not left holding
// a pointer to a destroyed presenter.
TApresentadorWidgets::~TApresentadorWidgets() {
  if (TDialogos::Apresentador() == this) TDialogos::DefineApresentador(nullptr);
}

// Each dialog is created on the layer widget when it is first asked for. With no layer these
// return null, and the Mostra forwarders below then do nothing.
TfrmMensagem* TApresentadorWidgets::Mensagem() {
  if (!FMensagem && FCamada) FMensagem = new TfrmMensagem(FCamada);
  return FMensagem;
}
TfrmStatus* TApresentadorWidgets::Status() {
  if (!FStatus && FCamada) FStatus = new TfrmStatus(FCamada);
  return FStatus;
}
TfrmMensagemStatus* TApresentadorWidgets::MensagemStatus() {
  if (!FMensagemStatus && FCamada) FMensagemStatus = new TfrmMensagemStatus(FCamada);
  return FMensagemStatus;
}
TClassPopupEntradaDados* TApresentadorWidgets::Entrada() {
  if (!FEntrada && FCamada) {
    FEntrada = new TClassPopupEntradaDados(FCamada);
    // The entry popup keeps 20 px on each side.
    FEntrada->DefineMargens(20);
  }
  return FEntrada;
}

void TApresentadorWidgets::MostraStatus(const QString& texto) {
  if (auto* s = Status()) s->Mostra(texto);
}
// Closing never creates a dialog; one that was never made is skipped.
void TApresentadorWidgets::FechaStatus() {
  if (FStatus) FStatus->Fecha();
}
void TApresentadorWidgets::MostraMensagem(const TMensagemDialogo& m) {
  if (auto* d = Mensagem()) d->Mostra(m);
}
void TApresentadorWidgets::FechaMensagem() {
  if (FMensagem) FMensagem->Fecha();
}
void TApresentadorWidgets::MostraMensagemStatus(const QString& titulo, const QString& texto) {
  if (auto* d = MensagemStatus()) d->Mostra(titulo, texto);
}
void TApresentadorWidgets::FechaMensagemStatus() {
  if (FMensagemStatus) FMensagemStatus->Fecha();
}
void TApresentadorWidgets::MostraEntrada(const TPedidoEntrada& p, bool manterTexto) {
  if (auto* e = Entrada()) e->Show(p, manterTexto);
}
void TApresentadorWidgets::FechaEntrada() {
  if (FEntrada) FEntrada->Hide();
}
void TApresentadorWidgets::AvisoSimples(const QString& texto) {
  if (!FCamada) return;
  // FAviso holds the plain box as a base pointer, so it is cast back; the box is made once and
  // reused.
  auto* a = static_cast<TAvisoSimples*>(FAviso.data());
  if (!a) {
    a = new TAvisoSimples(FCamada);
    FAviso = a;
  }
  a->Mostra(texto);
}

QString DialogoVisivel(QWidget* camada) {
  if (!camada) return {};
  // The topmost visible one wins: the plain box over the popup over the rest.
  const auto filhos = camada->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Walks the direct children from last to first, because raise() moves a widget to the end of its
  // parent's child list. The entry popup is reported as TframeEntradaDados. Children without the
  // Tfrm or Tframe prefix are skipped, and an empty string means none is visible.
  for (auto it = filhos.rbegin(); it != filhos.rend(); ++it) {
    QWidget* w = *it;
    if (!w->isVisible()) continue;
    const QString n = w->objectName();
    if (n == "TClassPopupEntradaDados") return "TframeEntradaDados";
    if (n.startsWith("Tfrm") || n.startsWith("Tframe")) return n;
  }
  return {};
}

}  // namespace tovra
