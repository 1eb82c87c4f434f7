/*
 * Builds a full-screen tutorial overlay with two groups of pages, fault-list pages and tips pages,
 * each in its own stack under tbcPrincipal. MostraInfoFalha or MostraInfoRoteiro selects a group,
 * shows the screen, resets it to its first page and calls AtualizaBotoes, which switches between
 * Next and Close, shows the "Não mostrar mais" box only on the tips group's last page, and places
 * buttons and card. PosicionaCartao puts the current page's card next to the control that
 * AlvoDaPagina names in the window below, or centres it when that control is not found. It stores
 * that control's area in FAlvo, which paintEvent uses to cut a ringed hole in the veil and draw an
 * arrow from the card. Proxima advances a page, and closing runs FEvent_Close after Fecha.
 */
#include "screens/diagnostico/frmtutorial.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dicionario.h"
#include "common/protege.h"
#include "common/textos.h"
#include "screens/base/framefloatbutton.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

const QColor kAmareloTutorial(0xFD, 0xCD, 0x3D);  // FFFDCD3D

QString U(const char* s) { return QString::fromUtf8(s); }

// The dictionary's text, or the design text while the dictionary lacks the key.
QString Texto(const char* chave, const char* desenho) {
  const QString t = TDicionario::Traduz(chave);
  // The check relies on Traduz handing an unknown key back unchanged; any other result is used as
  // the translation.
  return t == chave ? U(desenho) : t;
}

// Dark text on the tutorial's white card; the design sizes are for a full page of
// text, the card takes them a little smaller.
QLabel* Rotulo(const QString& texto, QWidget* pai, int pontos = 22, bool negrito = true) {
  auto* l = new QLabel(texto, pai);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignCenter);
  // Sizes are scaled to three quarters with a 15 px floor: 28 gives 21 px, 22 gives 16 px, and 18
  // gives 13, which is raised to 15.
  l->setStyleSheet(QString("color: #1E1E1E; background: transparent; font-size: %1px; font-weight: %2;")
                       .arg(std::max(15, pontos * 3 / 4))
                       .arg(negrito ? "bold" : "normal"));
  return l;
}

// A page of the tutorial: an opaque card with a picture and texts, placed by
// Posiciona (beside the control the page explains, or in the middle).
QWidget* Pagina(const char* nome, QStackedWidget* pai, QWidget** coluna = nullptr) {
  auto* p = new QWidget(pai);
  p->setObjectName(nome);
  auto* c = new QFrame(p);
  c->setObjectName("cartaoTutorial");
  // This property is what Cartao searches for among the page's direct children; the page itself
  // has no layout, so the card's geometry is set only by PosicionaCartao.
  c->setProperty("cartaoTutorial", true);
  c->setProperty("papel", "cartaoDialogo");
  c->setAttribute(Qt::WA_StyledBackground, true);
  auto* vc = new QVBoxLayout(c);
  vc->setContentsMargins(32, 28, 32, 28);
  vc->setSpacing(14);
  // The page is returned, but the card comes back through coluna, and callers add pictures and
  // texts to the card's layout.
  if (coluna) *coluna = c;
  pai->addWidget(p);
  return p;
}

// The control each page explains, by its name on the screen below (none: the card
// stands in the middle).
QString AlvoDaPagina(const QString& pagina) {
  // Page names must equal the object names given to Pagina, and the results must equal object
  // names in the window below; if either side differs, AreaAlvo finds nothing and the card is
  // simply centred without a hole or arrow.
  if (pagina == "tbiInfoFalha" || pagina == "tbiCliqueFalha") return "ltvFalhas";
  if (pagina == "tbiAddDicas") return "btnAddSolucao";
  if (pagina == "tbiDetalheLike") return "ltvSolucoes";
  return {};
}

QLabel* Figura(const QString& nome, int lado, QWidget* pai) {
  auto* l = new QLabel(pai);
  l->setPixmap(TImagens::Imagem(nome, QSize(lado, lado)));
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet("background: transparent;");
  return l;
}

}  // namespace

TfrmTutorial::TfrmTutorial(TNavegacao& navegador) : TTela("TfrmTutorial", navegador) {
  // Laid over the screen in front, which shows through the dark veil; the pages'
  // stacks stay transparent.
  DefineSobreposta(true);
  setStyleSheet("QWidget#TfrmTutorial { background: transparent; }"
                "QStackedWidget { background: transparent; border: none; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  retNavBar = new QWidget(this);
  retNavBar->setObjectName("retNavBar");
  // The bar has zero height and both Mostra methods hide it, so Posiciona's nav offset is zero on
  // those paths.
  retNavBar->setFixedHeight(0);
  v->addWidget(retNavBar);
  tbcPrincipal = new QStackedWidget(this);
  tbcPrincipal->setObjectName("tbcPrincipal");
  v->addWidget(tbcPrincipal, 1);

  // Fault-list tutorial.
  tbiPrincipalInfoFalha = new QWidget(tbcPrincipal);
  tbiPrincipalInfoFalha->setObjectName("tbiPrincipalInfoFalha");
  auto* vf = new QVBoxLayout(tbiPrincipalInfoFalha);
  vf->setContentsMargins(0, 0, 0, 0);
  tbcInfoFalha = new QStackedWidget(tbiPrincipalInfoFalha);
  tbcInfoFalha->setObjectName("tbcInfoFalha");
  vf->addWidget(tbcInfoFalha);
  tbcPrincipal->addWidget(tbiPrincipalInfoFalha);
  // Each Pagina call overwrites c with the new page's card, and the page's contents are added to
  // it right after.
  QWidget* c = nullptr;
  Pagina("tbiAberturaInfoFalha", tbcInfoFalha, &c);
  c->layout()->addWidget(Figura("tutorial", 120, c));
  c->layout()->addWidget(Rotulo(Texto("BemVindoBrevanta", "Bem vindo à plataforma Brevanta. Vamos apresentar as novas "
                                                           "funcionalidades dessa fantástica ferramenta."), c, 28));
  Pagina("tbiOqueEDica", tbcInfoFalha, &c);
  c->layout()->addWidget(Figura("icon_info", 96, c));
  c->layout()->addWidget(Rotulo(Texto("OqueEDica", "A plataforma disponibiliza dicas rápidas e práticas que auxiliam no "
                                                    "diagnóstico."), c, 26));
  Pagina("tbiInfoFalha", tbcInfoFalha, &c);
  layInfoFalhaIcon = new QWidget(c);
  layInfoFalhaIcon->setObjectName("layInfoFalhaIcon");
  {
    auto* h = new QHBoxLayout(layInfoFalhaIcon);
    h->setAlignment(Qt::AlignCenter);
    h->setSpacing(24);
    // Two icon-and-legend pairs side by side: the tip cloud and the empty cloud, each with its
    // translated caption.
    for (const auto& [figura, legenda] : {std::pair{"icon_nuvem", "com dicas"}, std::pair{"icon_nuvem_vazia", "sem dicas"}}) {
      h->addWidget(Figura(figura, 48, layInfoFalhaIcon));
      h->addWidget(Rotulo(Tx(legenda), layInfoFalhaIcon, 18, false));
    }
  }
  c->layout()->addWidget(Rotulo(Texto("IconeBrevantaFalhas", "Cada falha traz um ícone que indica se a falha possui dicas "
                                                              "de reparação."), c, 24));
  c->layout()->addWidget(layInfoFalhaIcon);
  c->layout()->addWidget(Rotulo(Texto("InteressanteAdicionarDicas", "Mas o interessante é que você pode adicionar as "
                                                                     "próprias dicas e contribuir com a comunidade Brevanta."),
                                c, 20, false));
  Pagina("tbiCliqueFalha", tbcInfoFalha, &c);
  layCliqueFalha = new QWidget(c);
  layCliqueFalha->setObjectName("layCliqueFalha");
  layCliqueFalha->setAttribute(Qt::WA_StyledBackground, true);
  layCliqueFalha->setStyleSheet("QWidget#layCliqueFalha { background: #FFFFFF; border: 2px solid #F9963B; border-radius: 8px; }");
  {
    auto* h = new QHBoxLayout(layCliqueFalha);
    // A sample fault row with the cloud icon, framed in orange, standing for the row the page
    // explains.
    auto* l = new QLabel("P0120   " + Tx("Sensor de posição da borboleta - circuito"), layCliqueFalha);
    l->setStyleSheet("color: #1E1E1E; font-size: 18px; font-weight: bold; background: transparent;");
    h->addWidget(l, 1);
    h->addWidget(Figura("icon_nuvem", 36, layCliqueFalha));
  }
  c->layout()->addWidget(layCliqueFalha);
  c->layout()->addWidget(Rotulo(Texto("CliqueAcessarDicas", "Clique na falha para acessar as dicas."), c, 26));

  // Tips tutorial.
  tbiPrincipalDicas = new QWidget(tbcPrincipal);
  tbiPrincipalDicas->setObjectName("tbiPrincipalDicas");
  auto* vd = new QVBoxLayout(tbiPrincipalDicas);
  vd->setContentsMargins(0, 0, 0, 0);
  tbcDicas = new QStackedWidget(tbiPrincipalDicas);
  tbcDicas->setObjectName("tbcDicas");
  vd->addWidget(tbcDicas);
  tbcPrincipal->addWidget(tbiPrincipalDicas);
  Pagina("tbiAddDicas", tbcDicas, &c);
  layAddSolucao = c;
  layAddSolucao->setObjectName("layAddSolucao");
  // Same fallback as Texto, except the colon is added to a dictionary text, while the design text
  // already carries it.
  c->layout()->addWidget(Rotulo(TDicionario::Traduz("ListaDeSolucoes") == "ListaDeSolucoes"
                                    ? Tx("Lista de soluções:")
                                    : TDicionario::Traduz("ListaDeSolucoes") + ":",
                                c, 26));
  c->layout()->addWidget(Figura("upload", 72, c));
  c->layout()->addWidget(Rotulo(Texto("CliqueMais", "Clique no botão + para adicionar uma nova dica."), c, 22, false));
  Pagina("tbiDetalheDica", tbcDicas, &c);
  layDetalheDica = c;
  layDetalheDica->setObjectName("layDetalheDica");
  c->layout()->addWidget(Rotulo(Texto("CrieDicas", "Crie dicas rápidas que auxiliem no diagnóstico."), c, 26));
  c->layout()->addWidget(Rotulo(Texto("ObsDicasAnalisadas", "Obs.: As dicas cadastradas serão analisadas pela equipe da "
                                                             "Norvik e poderão gerar benefícios para sua empresa."),
                                c, 18, false));
  Pagina("tbiDetalheLike", tbcDicas, &c);
  layLikes = c;
  layLikes->setObjectName("layLikes");
  c->layout()->addWidget(Figura("icon_like", 72, c));
  c->layout()->addWidget(Rotulo(Texto("DicasComMaisLikes", "As dicas com maior pontuação aparecem primeiro pra você."), c, 26));
  c->layout()->addWidget(Rotulo(Texto("MarqueDicas", "Marque as soluções que auxiliaram no seu diagnóstico."), c, 20, false));
  Pagina("tbiCompartilhar", tbcDicas, &c);
  layCompartilhar = c;
  layCompartilhar->setObjectName("layCompartilhar");
  // layRoteiro is the same widget as layAddSolucao, not a separate card.
  layRoteiro = layAddSolucao;  // the tips' route starts with the list of solutions
  c->layout()->addWidget(Rotulo(Texto("CompartilharDicas", "Caso não queira compartilhar suas dicas com a comunidade "
                                                            "Brevanta, você poderá desabilitar a opção em configurações da "
                                                            "empresa:"),
                                c, 22));
  c->layout()->addWidget(Figura("settings_black", 56, c));
  c->layout()->addWidget(Rotulo(Texto("DicaDesabilitada",
                                      "Desabilitando o compartilhamento, suas dicas estarão disponíveis somente no seu "
                                      "Brevanta. Porém, você não poderá contar com milhares de dicas que são postadas "
                                      "diariamente, através da comunidade, a fim de colaborar no seu diagnóstico. Faça parte "
                                      "desta comunidade!"),
                                c, 18, false));

  rorNaoMostrar = new QCheckBox(Tx("Não mostrar mais"), this);
  rorNaoMostrar->setObjectName("rorNaoMostrar");
  rorNaoMostrar->setStyleSheet("QCheckBox { color: #FFFFFF; font-size: 18px; font-weight: bold; }");
  // Shown again only by AtualizaBotoes, on the last page of the tips group.
  rorNaoMostrar->hide();
  connect(rorNaoMostrar, &QCheckBox::clicked, this, [this] { Protege("TfrmTutorialErro", [this] { rorNaoMostrarClick(); }); });

  // All three buttons start at the origin and hidden; Posiciona gives Next and Close the same
  // spot, and AtualizaBotoes keeps only one of the two visible at a time.
  FCircNext = new TClassFloatButton(this, kAmareloTutorial, TIconType::itNext, 0, 0);
  FCircNext->setObjectName("FCircNext");
  FCircClose = new TClassFloatButton(this, kAmareloTutorial, TIconType::itClose, 0, 0);
  FCircClose->setObjectName("FCircClose");
  FCircOK = new TClassFloatButton(this, kAmareloTutorial, TIconType::itCheck, 0, 0);
  FCircOK->setObjectName("FCircOK");
  FCircNext->FEventClick = [this] { Protege("TfrmTutorialErro", [this] { Proxima(); }); };
  FCircClose->FEventClick = [this] { Protege("TfrmTutorialErro", [this] { acnFecharExecute(); }); };
  FCircOK->FEventClick = [this] { Protege("TfrmTutorialErro", [this] { acnFecharExecute(); }); };
  FCircNext->hide();
  FCircClose->hide();
  FCircOK->hide();
}

TfrmTutorial::~TfrmTutorial() = default;

QStackedWidget* TfrmTutorial::GrupoAtual() const {
  // Any current widget other than the tips page, including none, counts as the fault-list group.
  return tbcPrincipal->currentWidget() == tbiPrincipalDicas ? tbcDicas : tbcInfoFalha;
}

QString TfrmTutorial::PaginaAtual() const {
  QWidget* w = GrupoAtual()->currentWidget();
  // The page's object name is the key AlvoDaPagina matches on.
  return w ? w->objectName() : QString();
}

// An empty stack also reads as the last page, since currentIndex -1 equals count - 1.
bool TfrmTutorial::UltimaPagina() const { return GrupoAtual()->currentIndex() == GrupoAtual()->count() - 1; }

void TfrmTutorial::Posiciona() {
  // The places are given in the screen's scaled units (the screen being width /
  // scale wide): Next and Close 80 from the right and 100 from the bottom, the
  // switch 20 from the left and 95 from the bottom. The screen is drawn unscaled,
  // so they are turned into pixels here.
  const float escala = qMax(0.1f, EscalaTela());
  const float largura = width() / escala;
  const float altura = height() / escala;
  const float nav = retNavBar->isVisible() ? retNavBar->height() / escala : 0.0f;
  auto px = [escala](float unidades) { return static_cast<int>(unidades * escala); };
  const int esquerda = px(largura - 80);
  const int topo = px(altura - 100 - nav);
  FCircNext->move(esquerda, topo);
  FCircClose->move(esquerda, topo);
  FCircOK->move(esquerda, topo);
  rorNaoMostrar->move(px(20), px(altura - 95 - nav));
  rorNaoMostrar->adjustSize();
}

QWidget* TfrmTutorial::Cartao() const {
  QWidget* pagina = GrupoAtual()->currentWidget();
  if (!pagina) return nullptr;
  // Only direct children are searched, and on each page the card is the only one carrying the
  // property.
  for (QWidget* w : pagina->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->property("cartaoTutorial").toBool()) return w;
  return nullptr;
}

QRect TfrmTutorial::AreaAlvo() const {
  const QString nome = AlvoDaPagina(PaginaAtual());
  // No target for this page, or no window, gives an empty rect, and the card is centred.
  if (nome.isEmpty() || !window()) return {};
  for (QWidget* w : window()->findChildren<QWidget*>(nome)) {
    // Hidden widgets and widgets inside the tutorial itself are skipped, so only the screen
    // beneath counts; the first remaining match wins.
    if (!w->isVisible() || isAncestorOf(w)) continue;
    QRect r(w->mapTo(window(), QPoint(0, 0)), w->size());
    // A list: its first row (the row the page talks about).
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && v->model()->rowCount() > 0) {
      const QRect linha = v->visualRect(v->model()->index(0, 0));
      if (linha.isValid())
        r = QRect(v->viewport()->mapTo(window(), linha.topLeft()), QSize(v->viewport()->width(), linha.height()));
    }
    // Window coordinates are turned into the tutorial's own and clipped to it; a target wholly
    // outside gives an empty rect, which leaves the card centred.
    r.moveTopLeft(mapFrom(window(), r.topLeft()));
    return r.intersected(rect());
  }
  return {};
}

void TfrmTutorial::PosicionaCartao() {
  QWidget* c = Cartao();
  if (!c) return;
  // Width is the screen less 160, kept between 280 and 640: 600 px gives 440, 1000 px gives 640,
  // 300 px gives 280.
  const int largura = std::min(640, std::max(280, width() - 160));
  QLayout* l = c->layout();
  l->activate();
  // Height-for-width lets the word-wrapped labels report the height they need at the chosen width.
  const int natural = l->hasHeightForWidth() ? l->totalHeightForWidth(largura) : l->totalSizeHint().height();
  // Eight pixels of slack over the natural or minimum height, capped at the screen height less 40,
  // though never below 120.
  const int altura = std::min(std::max(natural, l->totalMinimumSize().height()) + 8, std::max(120, height() - 40));
  QRect r(0, 0, largura, altura);
  r.moveCenter(rect().center());
  FAlvo = AreaAlvo();
  if (FAlvo.isValid()) {
    // Under the control when there is room, above it otherwise, with room for the arrow.
    const int folga = 56;
    // Example: screen height 800, card 300 and target bottom 200 give 200 + 56 + 300 = 556 ≤ 780,
    // so the card's top goes to 256; if neither below nor above fits, it stays vertically centred.
    if (FAlvo.bottom() + folga + altura <= height() - 20)
      r.moveTop(FAlvo.bottom() + folga);
    else if (FAlvo.top() - folga - altura >= 20)
      r.moveBottom(FAlvo.top() - folga);
    // Centred on the target horizontally but kept 20 px from both edges; the inner max keeps the
    // upper bound from falling below 20 when the card is nearly as wide as the screen.
    r.moveLeft(std::clamp(FAlvo.center().x() - largura / 2, 20, std::max(20, width() - largura - 20)));
  }
  // The card's parent is the page widget, so the rect is mapped from tutorial coordinates into the
  // page's.
  c->setGeometry(QRect(c->parentWidget()->mapFrom(this, r.topLeft()), r.size()));
  // Repaint so the veil's hole and arrow follow the new FAlvo and card position.
  update();
}

void TfrmTutorial::resizeEvent(QResizeEvent* e) {
  // The base resize runs first, then buttons and card are placed from the new size.
  TTela::resizeEvent(e);
  Posiciona();
  PosicionaCartao();
}

void TfrmTutorial::AtualizaBotoes() {
  const bool ultima = UltimaPagina();
  // Next shows on every page but the last, and Close only on the last.
  FCircNext->setVisible(!ultima);
  FCircClose->setVisible(ultima);
  rorNaoMostrar->setVisible(ultima && GrupoAtual() == tbcDicas);
  // Raised so the floating controls stay above the page stack and its cards.
  FCircNext->raise();
  FCircClose->raise();
  rorNaoMostrar->raise();
  Posiciona();
  PosicionaCartao();
}

void TfrmTutorial::MostraInfoFalha(int alturaLinhaFalha) {
  tbcPrincipal->setCurrentWidget(tbiPrincipalInfoFalha);
  // The pictures follow the fault row's height, with 48 px as the minimum.
  layInfoFalhaIcon->setFixedHeight(qMax(alturaLinhaFalha, 48));
  layCliqueFalha->setFixedHeight(qMax(alturaLinhaFalha, 48));
  FCircNext->hide();
  FCircClose->hide();
  FCircOK->hide();
  rorNaoMostrar->hide();
  retNavBar->hide();
  // The screen is shown before the first page is picked and the buttons and card are placed.
  Mostra();
  tbcInfoFalha->setCurrentIndex(0);
  AtualizaBotoes();
}

void TfrmTutorial::MostraInfoRoteiro() {
  tbcPrincipal->setCurrentWidget(tbiPrincipalDicas);
  FCircNext->hide();
  FCircClose->hide();
  FCircOK->hide();
  rorNaoMostrar->hide();
  retNavBar->hide();
  Mostra();
  tbcDicas->setCurrentIndex(0);
  AtualizaBotoes();
}

void TfrmTutorial::Proxima() {
  QStackedWidget* g = GrupoAtual();
  // On the last page the index stays put and the call only refreshes buttons and placement.
  if (g->currentIndex() + 1 < g->count()) g->setCurrentIndex(g->currentIndex() + 1);
  AtualizaBotoes();
}

void TfrmTutorial::acnFecharExecute() {
  // Copied before Fecha, so the close callback is still invoked from the local copy afterwards.
  auto aoFechar = FEvent_Close;
  Fecha();
  if (aoFechar) aoFechar();
}

void TfrmTutorial::rorNaoMostrarClick() {
  // Only forwards the tap; the box's checked state is not read here.
  if (FEvent_NaoMostrar) FEvent_NaoMostrar();
}

bool TfrmTutorial::TeclaEscape() {
  acnFecharExecute();
  // Returning true marks Escape as handled after closing.
  return true;
}

void TfrmTutorial::FormClose() {
  // The floating buttons are hidden on close; the next Mostra call hides them again, and
  // AtualizaBotoes shows the ones the page needs.
  FCircNext->hide();
  FCircClose->hide();
  FCircOK->hide();
  TDebug::Linha("Fechando form de tutorial");
}


}  // namespace tovra


namespace tovra {
// The dark veil over the screen below (drawn here: the application's style sheet
// paints screens opaque), open over the control the page explains, ringed, with an
// arrow from the card to it.
void TfrmTutorial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath veu;
  veu.addRect(rect());
  QWidget* c = Cartao();
  if (FAlvo.isValid() && c) {
    // The hole is 6 px larger than the target on every side, with 10 px rounded corners.
    const QRectF furo = QRectF(FAlvo).adjusted(-6, -6, 6, 6);
    QPainterPath buraco;
    buraco.addRoundedRect(furo, 10, 10);
    // The veil is the whole rect minus the hole, so the target shows through undimmed.
    p.fillPath(veu.subtracted(buraco), QColor(20, 20, 20, 215));
    p.setPen(QPen(tema::kLaranja, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(furo, 10, 10);
    // The arrow: from the card's edge nearest the control to the ring.
    const QRectF cartao(c->mapTo(this, QPoint(0, 0)), c->size());
    // If the card's top is below the ring, the arrow runs upward from the card; otherwise it runs
    // downward from the card's bottom.
    const bool abaixo = cartao.top() > furo.bottom();
    // The arrow's x follows the ring's centre but stays 24 px inside the card's sides; it starts 4
    // px outside the card's nearest edge.
    const QPointF inicio(std::clamp(furo.center().x(), cartao.left() + 24, cartao.right() - 24),
                         abaixo ? cartao.top() - 4 : cartao.bottom() + 4);
    // Vertical line ending 6 px short of the ring, so the head does not cover the orange outline.
    const QPointF fim(inicio.x(), abaixo ? furo.bottom() + 6 : furo.top() - 6);
    p.setPen(QPen(tema::kLaranja, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(inicio, fim);
    const double d = abaixo ? 1 : -1;
    QPolygonF ponta;
    // Head tip at the line's end, base 14 px back toward the card and 20 px wide; d flips it when
    // the card is above.
    ponta << fim << QPointF(fim.x() - 10, fim.y() + 14 * d) << QPointF(fim.x() + 10, fim.y() + 14 * d);
    p.setBrush(tema::kLaranja);
    p.drawPolygon(ponta);
  } else {
    // With no target or no card, the whole screen is veiled evenly and no arrow is drawn.
    p.fillPath(veu, QColor(20, 20, 20, 215));
  }
}
}  // namespace tovra
