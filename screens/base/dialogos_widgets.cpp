#include "screens/base/dialogos_widgets.h"

#include <QFileDialog>

#include "fluxos/valores/gravacao_csv.h"

#include <QApplication>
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
#include "common/textos.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

constexpr int kLarguraDesenho = 300;  // the boxes' width in design units
constexpr int kTituloDesenho = 40;
constexpr int kMargemTextoDesenho = 12;
constexpr int kBotoesDesenho = 52;
constexpr int kMargemBotoesDesenho = 12;

// A dialog button: the primary one filled with the theme's gradient, the others
// outlined. Every dialog puts its secondary buttons first and its primary one last,
// on the right of a centred row.
QPushButton* BotaoDialogo(const QString& nome, const QString& texto, QWidget* pai, bool primario) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::NoFocus);
  if (primario)
    tema::BotaoPrimario(b);
  else
    tema::BotaoSecundario(b);
  b->setProperty("dialogo", true);
  return b;
}

// The orange title bar of a dialog card, added to its layout; answers its label.
QLabel* BarraDeTitulo(QWidget* caixa, QVBoxLayout* v, float e) {
  auto* barra = new QFrame(caixa);
  barra->setObjectName("recTitulo");
  barra->setProperty("papel", "tituloDialogo");
  barra->setFixedHeight(int(kTituloDesenho * e));
  auto* hb = new QHBoxLayout(barra);
  hb->setContentsMargins(int(16 * e), 0, int(16 * e), 0);
  auto* titulo = new QLabel(barra);
  titulo->setObjectName("lblTitulo");
  hb->addWidget(titulo);
  v->addWidget(barra);
  return titulo;
}

// The centred, wrapped text of a dialog card.
QLabel* TextoDoDialogo(QWidget* caixa, float) {
  auto* l = new QLabel(caixa);
  l->setObjectName("lblMensagem");
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("background: transparent;");
  return l;
}

// A row of dialog buttons, centred: the buttons in the order given (secondary ones
// first, the primary one last).
QHBoxLayout* LinhaDeBotoes(QWidget* linha, float e, std::initializer_list<QPushButton*> botoes) {
  auto* h = new QHBoxLayout(linha);
  h->setContentsMargins(int(16 * e), 0, int(16 * e), 0);
  h->setSpacing(int(12 * e));
  h->addStretch(1);
  for (QPushButton* b : botoes) {
    b->setMinimumWidth(int(112 * e));
    h->addWidget(b);
  }
  h->addStretch(1);
  return h;
}

// The white card of a dialog.
void CartaoBranco(QFrame* caixa) {
  caixa->setProperty("papel", "cartaoDialogo");
  caixa->setAttribute(Qt::WA_StyledBackground, true);
}

// A card's soft shadow: rings of faint black, widening downwards.
constexpr int kPassosSombra = 7;
constexpr qreal kPassoSombra = 2.0;
constexpr int kDescidaSombra = 6;

// Where a card's shadow reaches.
QRect AlcanceDaSombra(const QRect& cartao) {
  const int d = int(kPassosSombra * kPassoSombra) + 1;
  return cartao.adjusted(-d, -d, d, d + kDescidaSombra);
}

// Moving or resizing a card repaints its shadow's old and new places too: the
// card's own rectangle alone would leave a trail of shadow behind.
class TVigiaSombra : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    QWidget* camada = w->parentWidget();
    if (!camada) return false;
    if (e->type() == QEvent::Move) {
      const auto* m = static_cast<QMoveEvent*>(e);
      camada->update(AlcanceDaSombra(QRect(m->oldPos(), w->size())));
      camada->update(AlcanceDaSombra(w->geometry()));
    } else if (e->type() == QEvent::Resize) {
      const auto* r = static_cast<QResizeEvent*>(e);
      camada->update(AlcanceDaSombra(QRect(w->pos(), r->oldSize())));
      camada->update(AlcanceDaSombra(w->geometry()));
    }
    return false;
  }
};

void ComSombra(QWidget* cartao) { cartao->installEventFilter(new TVigiaSombra(cartao)); }

// The veil under a dialog, with the shadow below its card. Painted by the layer
// itself: a blur effect on the card rendered the whole card into a picture and
// blurred it again on every paint, a text change of a status notice included.
void VeuComSombra(QWidget* camada, const QWidget* cartao) {
  QPainter p(camada);
  p.fillRect(camada->rect(), tema::kVeu);
  if (!cartao || cartao->isHidden()) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Only around the card: what lies under it (inside its rounded corners) is hidden.
  constexpr int kCanto = 14;
  p.setClipRegion(QRegion(AlcanceDaSombra(cartao->geometry())) -
                  QRegion(cartao->geometry().adjusted(kCanto, kCanto, -kCanto, -kCanto)));
  const QRectF c = QRectF(cartao->geometry()).translated(0, kDescidaSombra);
  for (int i = kPassosSombra; i >= 1; --i) {
    const qreal d = i * kPassoSombra;
    p.setBrush(QColor(0, 0, 0, 12));
    p.drawRoundedRect(c.adjusted(-d, -d, d, d), 12 + d, 12 + d);
  }
}

}  // namespace

// ---------------------------------------------------------------- one at a time

namespace {
struct TEntradaPilha {
  QPointer<QWidget> w;
  TNivelDialogo nivel;
  quint64 ordem;
};
QList<TEntradaPilha>& Pilha() {
  static QList<TEntradaPilha> p;
  return p;
}
quint64 g_ordem = 0;
bool g_arrumando = false;

// A dialog hidden by anyone but the arrangement (its own close, its owner) leaves
// the open ones.
class TVigiaPilha : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override;
};
TVigiaPilha& Vigia() {
  static TVigiaPilha v;
  return v;
}

// Shows the open dialog of the highest level (the last opened among equals) and
// hides the other open ones until it closes.
void ArrumaPilha() {
  auto& p = Pilha();
  p.removeIf([](const TEntradaPilha& x) { return x.w.isNull(); });
  const TEntradaPilha* topo = nullptr;
  for (const auto& x : p)
    if (!topo || int(x.nivel) > int(topo->nivel) || (x.nivel == topo->nivel && x.ordem > topo->ordem)) topo = &x;
  g_arrumando = true;
  for (const auto& x : p)
    if (&x != topo && !x.w->isHidden()) x.w->hide();
  QWidget* w = topo ? topo->w.data() : nullptr;
  const bool estavaOculto = w && w->isHidden();
  if (w) {
    if (auto* c = qobject_cast<TCamadaDialogo*>(w)) c->Posiciona();
    w->show();
    w->raise();
  }
  g_arrumando = false;
  if (!w) return;
  if (auto* e = qobject_cast<TClassPopupEntradaDados*>(w)) {
    if (estavaOculto && !e->Fechado()) e->FFrame->edtValue->setFocus(Qt::OtherFocusReason);
  } else if (w->focusPolicy() != Qt::NoFocus) {
    w->setFocus(Qt::OtherFocusReason);
  }
}
}  // namespace

bool TVigiaPilha::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Hide && !g_arrumando) {
    auto* w = static_cast<QWidget*>(o);
    // Hidden itself (not with its window): closed.
    if (w->isHidden() && AbertoNaPilha(w)) {
      auto* c = qobject_cast<TClassPopupEntradaDados*>(w);
      if (!c || c->Fechado()) FechaNaPilha(w);
    }
  }
  return false;
}

void AbreNaPilha(QWidget* w, TNivelDialogo nivel) {
  if (!w) return;
  w->removeEventFilter(&Vigia());
  w->installEventFilter(&Vigia());
  auto& p = Pilha();
  p.removeIf([w](const TEntradaPilha& x) { return x.w == w; });
  p.append({QPointer<QWidget>(w), nivel, ++g_ordem});
  ArrumaPilha();
}

void FechaNaPilha(QWidget* w) {
  auto& p = Pilha();
  const auto antes = p.size();
  p.removeIf([w](const TEntradaPilha& x) { return x.w == w || x.w.isNull(); });
  if (p.size() != antes) ArrumaPilha();
}

bool AbertoNaPilha(const QWidget* w) {
  for (const auto& x : Pilha())
    if (x.w == w) return true;
  return false;
}

// ---------------------------------------------------------------- layer

TCamadaDialogo::TCamadaDialogo(const QString& nomeClasse, QWidget* pai, TNivelDialogo nivel)
    : QWidget(pai), FNivel(nivel) {
  setObjectName(nomeClasse);
  setFocusPolicy(Qt::StrongFocus);
  FCaixa = new QFrame(this);
  FCaixa->setObjectName("rdrPopup");
  FCaixa->setAttribute(Qt::WA_StyledBackground, true);
  ComSombra(FCaixa);
  hide();
  if (pai) pai->installEventFilter(this);
}

TCamadaDialogo::~TCamadaDialogo() { FechaNaPilha(this); }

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
  const int margem = int(MargemPopup() * 0.2f);
  int w = std::min(int(FLarguraDesenho * e), width() - 2 * margem);
  int h = int(FAlturaDesenho * e);
  if (auto* l = FCaixa->layout()) h = std::max(h, l->hasHeightForWidth() ? l->heightForWidth(w) : l->sizeHint().height());
  h = std::min(h, height() - 20);
  FCaixa->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void TCamadaDialogo::Abre() {
  Posiciona();
  AbreNaPilha(this, FNivel);
}

void TCamadaDialogo::Fecha() {
  hide();
  FechaNaPilha(this);
}

bool TCamadaDialogo::Aberto() const { return AbertoNaPilha(this); }

void TCamadaDialogo::paintEvent(QPaintEvent*) {
  // The same veil under every dialog: the page stays in sight, dimmed.
  VeuComSombra(this, FCaixa);
}

bool TCamadaDialogo::eventFilter(QObject* o, QEvent* e) {
  // Not isVisible(): before the main window is shown an open dialog is not
  // visible yet, and the window's first size must still lay it out.
  if (o == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show) && !isHidden()) Posiciona();
  return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- message dialog

TfrmMensagem::TfrmMensagem(QWidget* pai) : TCamadaDialogo("TfrmMensagem", pai, TNivelDialogo::Mensagem) {
  const float e = Escala();
  CartaoBranco(Caixa());
  auto* v = new QVBoxLayout(Caixa());
  v->setContentsMargins(0, 0, 0, int(kMargemBotoesDesenho * e));
  v->setSpacing(0);
  lblTitulo = BarraDeTitulo(Caixa(), v, e);

  lblMensagem = TextoDoDialogo(Caixa(), e);
  lblMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblMensagem->setContentsMargins(int(20 * e), int(kMargemTextoDesenho * e), int(20 * e), int(kMargemTextoDesenho * e));
  v->addWidget(lblMensagem, 1);

  layBtn = new QWidget(Caixa());
  layBtn->setObjectName("layBtn");
  imgCancel = BotaoDialogo("imgCancel", Tx("Cancelar"), layBtn, false);
  imgOk = BotaoDialogo("imgOk", "OK", layBtn, true);
  LinhaDeBotoes(layBtn, e, {imgCancel, imgOk});
  v->addWidget(layBtn);

  // The caller's own buttons: the first is the answer the dialog offers (filled, on
  // the right), the second the other way out (outlined, on its left).
  layBtnPerson = new QWidget(Caixa());
  layBtnPerson->setObjectName("layBtnPerson");
  retBtn01 = BotaoDialogo("retBtn01", "", layBtnPerson, true);
  retBtn02 = BotaoDialogo("retBtn02", "", layBtnPerson, false);
  LinhaDeBotoes(layBtnPerson, e, {retBtn02, retBtn01})->setSpacing(int(20 * e));
  v->addWidget(layBtnPerson);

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
  // In the language of the moment (the dialog outlives a change of language).
  imgCancel->setText(Tx("Cancelar"));
  const bool person = m.FModo == TModoMensagem::mmPerson;
  layBtn->setVisible(!person);
  layBtnPerson->setVisible(person);
  imgCancel->setVisible(m.FModo == TModoMensagem::mmOkCancel);
  if (person) {
    retBtn01->setText(m.FBotao1Texto);
    retBtn01->setProperty("codigo", m.FBotao1Codigo);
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

TfrmStatus::TfrmStatus(QWidget* pai) : TCamadaDialogo("TfrmStatus", pai, TNivelDialogo::Status) {
  const float e = Escala();
  // The notice's dark gradient (black 55 to 88 over the veiled page), painted opaque:
  // nothing behind the card shows through its text.
  Caixa()->setStyleSheet("QFrame#rdrPopup { border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                         " stop:0 #474747, stop:1 #323232); }");
  auto* v = new QVBoxLayout(Caixa());
  v->setContentsMargins(int(20 * e), int(16 * e), int(20 * e), int(16 * e));
  lblStatus = new QLabel(Caixa());
  lblStatus->setObjectName("lblStatus");
  lblStatus->setWordWrap(true);
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setStyleSheet("color: #FFFFFF; background: transparent; font-size: 16px; font-weight: bold;");
  v->addWidget(lblStatus);
  setFocusPolicy(Qt::NoFocus);
}

void TfrmStatus::Fecha() {
  if (isHidden()) {
    TCamadaDialogo::Fecha();
    return;
  }
  const quint64 g = ++FGeracao;
  QMetaObject::invokeMethod(
      this,
      [this, g] {
        if (g == FGeracao) TCamadaDialogo::Fecha();
      },
      Qt::QueuedConnection);
}

void TfrmStatus::Mostra(const QString& texto) {
  ++FGeracao;  // a close still waiting for the event loop is off
  const bool aberto = isVisible();
  if (aberto && texto == lblStatus->text()) return;
  const QRect antes = Caixa()->geometry();
  lblStatus->setText(texto);
  const int linhas = std::max<int>(1, (texto.size() + 29) / 30);
  DefineTamanhoDesenho(kLarguraDesenho - 40, linhas * 24 + 40);
  Abre();
  // Under a dialog of a higher rank it waits, hidden, for that one to close.
  if (!isVisible()) return;
  // The caller blocks the thread next: paint now. A notice already up only
  // changes its card, so only the card's old and new places are painted again
  // (the whole window was painted many times a second while the device connects).
  if (aberto)
    repaint(QRegion(AlcanceDaSombra(antes)) + QRegion(AlcanceDaSombra(Caixa()->geometry())));
  else
    repaint();
}

// ---------------------------------------------------------------- titled notice

TfrmMensagemStatus::TfrmMensagemStatus(QWidget* pai)
    : TCamadaDialogo("TfrmMensagemStatus", pai, TNivelDialogo::Mensagem) {
  const float e = Escala();
  CartaoBranco(Caixa());
  auto* v = new QVBoxLayout(Caixa());
  v->setContentsMargins(0, 0, 0, int(12 * e));
  v->setSpacing(0);
  lblTitulo = BarraDeTitulo(Caixa(), v, e);
  lblMensagem = TextoDoDialogo(Caixa(), e);
  lblMensagem->setContentsMargins(int(20 * e), int(12 * e), int(20 * e), int(12 * e));
  v->addWidget(lblMensagem, 1);
  setFocusPolicy(Qt::NoFocus);
}

void TfrmMensagemStatus::Mostra(const QString& titulo, const QString& texto) {
  lblTitulo->setText(titulo);
  lblMensagem->setText(texto);
  const int linhas = std::max<int>(1, (texto.size() + 29) / 30);
  DefineTamanhoDesenho(kLarguraDesenho, linhas * 24 + 24 + kTituloDesenho + 2 * kMargemTextoDesenho);
  Abre();
  repaint();
}

// ---------------------------------------------------------------- data entry

TframeEntradaDados::TframeEntradaDados(QWidget* pai) : QWidget(pai) {
  setObjectName("TframeEntradaDados");
  const float e = std::clamp(EscalaTela(), 0.7f, 2.0f);
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, int(14 * e));
  fora->setSpacing(0);
  lblTitulo = BarraDeTitulo(this, fora, e);
  auto* v = new QVBoxLayout();
  v->setContentsMargins(int(18 * e), int(12 * e), int(18 * e), 0);
  v->setSpacing(int(10 * e));
  lblMensagem = TextoDoDialogo(this, e);
  edtValue = new QLineEdit(this);
  edtValue->setObjectName("edtValue");
  edtValue->setAlignment(Qt::AlignCenter);
  edtValue->setStyleSheet("QLineEdit { font-size: 18px; font-weight: bold; }");
  edtValue->setMinimumHeight(int(44 * e));
  auto* linha = new QWidget(this);
  imgCancel = BotaoDialogo("imgCancel", Tx("Cancelar"), linha, false);
  imgOk = BotaoDialogo("imgOk", "OK", linha, true);
  LinhaDeBotoes(linha, e, {imgCancel, imgOk})->setContentsMargins(0, 0, 0, 0);
  v->addWidget(lblMensagem);
  v->addWidget(edtValue);
  v->addWidget(linha);
  fora->addLayout(v);

  connect(edtValue, &QLineEdit::textEdited, this, [this](const QString& t) { edtValueTyping(t); });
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
  imgCancel->setText(Tx("Cancelar"));
  if (manterTexto) return;  // an unknown kind number keeps the previous kind and text
  FTipo = p.FTipo;
  FMaiusculas = p.FMaiusculas;
  FMinusculas = p.FMinusculas;
  edtValue->setMaxLength(p.FTamanhoMaximo > 0 ? p.FTamanhoMaximo : 32767);
  edtValue->setInputMethodHints(p.FTecladoNumerico ? Qt::ImhDigitsOnly
                                : p.FTecladoEmail  ? Qt::ImhEmailCharactersOnly
                                                   : Qt::ImhNone);
  edtValue->clear();
}

void TframeEntradaDados::edtValueTyping(const QString& texto) {
  if (FFiltrando) return;
  FFiltrando = true;
  QString t = texto;
  if (FMaiusculas) t = t.toUpper();
  if (FMinusculas) t = t.toLower();
  if (FTipo == TTipoInfo::Hexa || FTipo == TTipoInfo::Texto) t = TDialogos::FiltraDigitacao(FTipo, t);
  if (t != texto) {
    const int pos = std::min<int>(edtValue->cursorPosition(), t.size());
    edtValue->setText(t);
    edtValue->setCursorPosition(pos);
  }
  FFiltrando = false;
}

TClassPopupEntradaDados::TClassPopupEntradaDados(QWidget* pai) : QWidget(pai) {
  setObjectName("TClassPopupEntradaDados");
  FRetCentro = new QFrame(this);
  FRetCentro->setObjectName("FRetCentro");
  // The same card as every dialog: the theme's gradient across its title, white below.
  CartaoBranco(FRetCentro);
  ComSombra(FRetCentro);
  auto* v = new QVBoxLayout(FRetCentro);
  v->setContentsMargins(0, 0, 0, 0);
  FFrame = new TframeEntradaDados(FRetCentro);
  v->addWidget(FFrame);
  FAnimacao = new QPropertyAnimation(this, "posicaoCaixa", this);
  FAnimacao->setDuration(200);
  FAnimacao->setEasingCurve(QEasingCurve::OutCubic);
  connect(FAnimacao, &QPropertyAnimation::finished, this, [this] {
    if (FFechado) QWidget::hide();
  });
  QWidget::hide();
  if (pai) pai->installEventFilter(this);
}

int TClassPopupEntradaDados::PosicaoCaixa() const { return FRetCentro->y(); }

void TClassPopupEntradaDados::DefinePosicaoCaixa(int y) { FRetCentro->move(FRetCentro->x(), y); }

void TClassPopupEntradaDados::DefineMargens(int margem) {
  FMargem = margem;
  resizeEvent(nullptr);
}

int TClassPopupEntradaDados::Centro() const {
  // parent height / 2 rounded minus box height / 2 rounded
  return qRound(height() / 2.0) - qRound(FRetCentro->height() / 2.0);
}

void TClassPopupEntradaDados::resizeEvent(QResizeEvent*) {
  const float e = std::clamp(EscalaTela(), 0.7f, 2.0f);
  const int w = std::min(int(340 * e), std::max(200, width() - 2 * FMargem));
  const int h = std::max(int(200 * e), FFrame->sizeHint().height());
  FRetCentro->setGeometry((width() - w) / 2, FFechado ? -h : Centro(), w, h);
  if (!FFechado && FAnimacao->state() != QAbstractAnimation::Running) FRetCentro->move((width() - w) / 2, Centro());
}

bool TClassPopupEntradaDados::eventFilter(QObject* o, QEvent* e) {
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
  resizeEvent(nullptr);
  AbreNaPilha(this, TNivelDialogo::Entrada);
  const int alvo = Centro();
  FAnimacao->stop();
  if (Tempo().Virtual()) {
    DefinePosicaoCaixa(alvo);
  } else {
    FAnimacao->setStartValue(-FRetCentro->height());
    FAnimacao->setEndValue(alvo);
    FAnimacao->start();
  }
  FFrame->edtValue->setFocus(Qt::OtherFocusReason);
}

void TClassPopupEntradaDados::Hide() {
  if (FFechado) return;
  FFechado = true;
  FAnimacao->stop();
  FechaNaPilha(this);
  if (Tempo().Virtual() || !isVisible()) {
    QWidget::hide();
    return;
  }
  FAnimacao->setStartValue(FRetCentro->y());
  FAnimacao->setEndValue(-FRetCentro->height());
  FAnimacao->start();
}

TClassPopupEntradaDados::~TClassPopupEntradaDados() { FechaNaPilha(this); }

void TClassPopupEntradaDados::paintEvent(QPaintEvent*) { VeuComSombra(this, FRetCentro); }

// ---------------------------------------------------------------- plain message box

namespace {
class TAvisoSimples : public TCamadaDialogo {
 public:
  explicit TAvisoSimples(QWidget* pai) : TCamadaDialogo("TfrmAviso", pai, TNivelDialogo::Aviso) {
    const float e = Escala();
    CartaoBranco(Caixa());
    auto* v = new QVBoxLayout(Caixa());
    v->setContentsMargins(0, 0, 0, int(kMargemBotoesDesenho * e));
    v->setSpacing(0);
    BarraDeTitulo(Caixa(), v, e)->setText(Tx("AVISO"));
    FTexto = TextoDoDialogo(Caixa(), e);
    FTexto->setObjectName("lblAviso");
    FTexto->setContentsMargins(int(20 * e), int(kMargemTextoDesenho * e), int(20 * e), int(kMargemTextoDesenho * e));
    auto* linha = new QWidget(Caixa());
    auto* ok = BotaoDialogo("btnAvisoOk", "OK", linha, true);
    LinhaDeBotoes(linha, e, {ok});
    v->addWidget(FTexto, 1);
    v->addWidget(linha);
    connect(ok, &QPushButton::clicked, this, [this] { Fecha(); });
  }
  void Mostra(const QString& t) {
    FTexto->setText(t);
    DefineTamanhoDesenho(kLarguraDesenho - 40, kTituloDesenho + 2 * kMargemTextoDesenho + 24 + kBotoesDesenho +
                                                   kMargemBotoesDesenho);
    Abre();
  }

 protected:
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

TApresentadorWidgets::TApresentadorWidgets(QWidget* camada) : FCamada(camada) {
  tema::GaranteRotulosSoTexto();
  // The exports' save dialog is the window's.
  DefineEscolheArquivoDoPrograma([](const QString& sugestao, const QString& filtro) {
    return QFileDialog::getSaveFileName(nullptr, QString(), sugestao, filtro);
  });
}

TApresentadorWidgets::~TApresentadorWidgets() {
  if (TDialogos::Apresentador() == this) TDialogos::DefineApresentador(nullptr);
}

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
    FEntrada->DefineMargens(20);
  }
  return FEntrada;
}

void TApresentadorWidgets::MostraStatus(const QString& texto) {
  if (auto* s = Status()) s->Mostra(texto);
}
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
