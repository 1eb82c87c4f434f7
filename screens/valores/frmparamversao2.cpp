/*
 * Shows live parameter values as cards on pages and forwards the screen's buttons to a values
 * source that the screen owns. TCelulaParametro is one card: a title, a value text or gauge, an
 * optional limit bar and a min/max row, with the value's font sized to the card. TAreaCelulas
 * creates cards at grid places and, when the whole selection fits on one page and is small enough,
 * lays them out to fill the area. The screen links the source's callbacks to its own methods and
 * keeps, by parameter name, which full cards show a gauge.
 */
#include "screens/valores/frmparamversao2.h"

#include "screens/base/navegacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "diagnosis/diagvexlin.h"
#include "fluxos/valores/cartoes.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "fluxos/valores/gravacao_csv.h"
#include "screens/base/tema.h"
#include "screens/base/imagens.h"
#include "screens/valores/mostrador.h"

namespace tovra {

namespace {
// Colour as #rrggbb text for style sheets.
QString Cor(const QColor& c) { return c.name(); }
}  // namespace

// ---------------------------------------------------------------- cell

TCelulaParametro::TCelulaParametro(QWidget* pai, bool grafico) : QFrame(pai) {
  // Builds the title row, the value label and the hidden gauge; only a graph card adds the limit
  // labels and the bar, and the methods that use those widgets check them first. The min/max row
  // is added last and starts hidden.
  setObjectName("celulaParametro");
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(10, 6, 10, 6);
  v->setSpacing(2);
  FTitulo = new QLabel(this);
  FTitulo->setWordWrap(true);
  FTitulo->setStyleSheet("font-size: 10pt; color: " + Cor(tema::kTextoSecundario) + ";");
  // The title and, on a card that fills the page, the button that turns it into a gauge.
  auto* linhaTitulo = new QHBoxLayout;
  linhaTitulo->setContentsMargins(0, 0, 0, 0);
  linhaTitulo->addWidget(FTitulo, 1);
  FBotaoMostrador = tema::BotaoIcone("btnMostrador", "mostrador_black", Tx("Mostrar como mostrador"), this, 28);
  FBotaoMostrador->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);
  FBotaoMostrador->setVisible(false);
  linhaTitulo->addWidget(FBotaoMostrador, 0, Qt::AlignTop);
  // The button only reports the click through AoAlternarMostrador; the screen decides and calls
  // DefineMostrador back.
  connect(FBotaoMostrador, &QPushButton::clicked, this, [this] {
    Protege("AlternaMostrador", [this] {
      if (AoAlternarMostrador) AoAlternarMostrador();
    });
  });
  FValor = new QLabel(this);
  FValor->setObjectName("lblValor");
  FValor->setAlignment(Qt::AlignCenter);
  // Its size follows the card (AjustaFonteValor).
  FValor->setMinimumWidth(1);
  // The filter catches the label's own resizes, which on a full card follow the room left over
  // rather than the card.
  FValor->installEventFilter(this);
  FMostrador = new TMostrador(this);
  FMostrador->setVisible(false);
  v->addLayout(linhaTitulo);
  v->addWidget(FValor, 1);
  v->addWidget(FMostrador, 1);
  if (grafico) {
    auto* limites = new QHBoxLayout;
    FLimInf = new QLabel(this);
    FLimSup = new QLabel(this);
    FLimSup->setAlignment(Qt::AlignRight);
    for (QLabel* l : {FLimInf, FLimSup}) l->setStyleSheet("font-size: 9pt; color: " + Cor(tema::kTextoSecundario) + ";");
    limites->addWidget(FLimInf);
    limites->addWidget(FLimSup);
    v->addLayout(limites);
    FBarra = new QFrame(this);
    FBarra->setFixedHeight(10);
    FBarra->setStyleSheet("background: " + Cor(tema::kLinha) + "; border-radius: 5px;");
    FBarraValor = new QFrame(FBarra);
    // The value bar starts zero wide inside the track; PosicionaBarra sizes it from the
    // percentage.
    FBarraValor->setGeometry(0, 0, 0, 10);
    v->addWidget(FBarra);
    DefineBarra(0, false);
  }
  FBlocoMinMax = new QWidget(this);
  auto* mm = new QHBoxLayout(FBlocoMinMax);
  mm->setContentsMargins(0, 0, 0, 0);
  FMin = new QLabel(FBlocoMinMax);
  FMax = new QLabel(FBlocoMinMax);
  FMax->setAlignment(Qt::AlignRight);
  mm->addWidget(FMin);
  mm->addWidget(FMax);
  v->addWidget(FBlocoMinMax);
  FBlocoMinMax->setVisible(false);
  DefineSelecionada(false);
  DefineAlertaMinimo(false);
  DefineAlertaMaximo(false);
}

void TCelulaParametro::DefineTitulo(const QString& texto) { FTitulo->setText(texto); }

void TCelulaParametro::DefineSelecionada(bool s) {
  // Returns early when the state is unchanged, so the card's style sheet is rebuilt only on a
  // change.
  if (int(s) == FSelecionada) return;
  FSelecionada = s;
  // The cell's card, with the theme's amber when it is on the graph selection.
  setStyleSheet(QString("#celulaParametro { background: %1; border: 1px solid %2; border-radius: 6px; }")
                    .arg(s ? Cor(tema::kAmbar) : Cor(tema::kCartao), Cor(tema::kLinha)));
}

void TCelulaParametro::DefineValor(const QString& texto, int pontos) {
  FValor->setText(texto);
  // A size of zero or less falls back to 22, the base the font scale divides by, so the value
  // keeps its normal share.
  FPontos = pontos > 0 ? pontos : 22;
  AjustaFonteValor();
}

void TCelulaParametro::AjustaFonteValor() {
  // The value as large as its card allows, read from across the workshop: about a
  // quarter of the card's height (the model's smaller size for long texts keeps its
  // share), and never wider than the card, so "DESLIGADO" shows whole. A card that
  // fills the page takes the digits of its size (PixelsDigitos), within the room
  // its value label has.
  const int largura = std::max(10, width() - kMargemDigitos);
  // Example: a card 200 high with FPontos 22 gives int(200 × 0.26 × 1) = 52 px; with FPontos 11 it
  // gives 26; any result under 16 is raised to 16.
  int px = std::max(16, int(height() * 0.26 * FPontos / 22.0));
  // A full card uses PixelsDigitos instead, capped so the text fits the label's height: a label
  // 120 high allows at most 100 px.
  if (FCheia) px = std::max(16, std::min(PixelsDigitos(width(), height()), int(FValor->height() / 1.2)));
  QFont f = FValor->font();
  f.setBold(true);
  f.setPixelSize(px);
  while (px > 10 && QFontMetrics(f).horizontalAdvance(FValor->text()) > largura) f.setPixelSize(--px);
  // An unchanged size skips the style sheet, which would otherwise be rebuilt on every resize.
  if (px == FPxValor) return;
  FPxValor = px;
  EstiloValor();
}

void TCelulaParametro::DefineAlertaValor(bool alerta) {
  FAlertaValor = alerta;
  EstiloValor();
}

void TCelulaParametro::EstiloValor() {
  // Size and colour in the label's own style sheet: the application's sheet gives
  // every label its text size, which a font set in code would not override.
  FValor->setStyleSheet(QString("font-size: %1px; font-weight: bold; color: %2;")
                            .arg(FPxValor)
                            .arg(FAlertaValor ? Cor(tema::kVermelho) : Cor(tema::kTexto)));
}

void TCelulaParametro::MostraMinMax(bool visivel) { FBlocoMinMax->setVisible(visivel); }
void TCelulaParametro::DefineMinimo(const QString& texto) { FMin->setText(texto); }
void TCelulaParametro::DefineMaximo(const QString& texto) { FMax->setText(texto); }
void TCelulaParametro::DefineAlertaMinimo(bool a) {
  FMin->setStyleSheet("font-size: 9pt; color: " + (a ? Cor(tema::kVermelho) : Cor(tema::kTextoSecundario)) + ";");
}
void TCelulaParametro::DefineAlertaMaximo(bool a) {
  FMax->setStyleSheet("font-size: 9pt; color: " + (a ? Cor(tema::kVermelho) : Cor(tema::kTextoSecundario)) + ";");
}
void TCelulaParametro::DefineLimiteInferior(const QString& texto) {
  if (FLimInf) FLimInf->setText(texto);
}
void TCelulaParametro::DefineLimiteSuperior(const QString& texto) {
  if (FLimSup) FLimSup->setText(texto);
}

// Only graph cards have a bar. Its colour sheet is rebuilt only when the alert state flips, while
// its width follows every call.
void TCelulaParametro::DefineBarra(int porcento, bool alerta) {
  if (!FBarraValor) return;
  FPorcento = porcento;
  if (int(alerta) != FAlertaBarra) {
    FAlertaBarra = alerta;
    FBarraValor->setStyleSheet(QString("background: %1; border-radius: 5px;")
                                   .arg(alerta ? Cor(tema::kVermelho) : Cor(tema::kLaranja)));
  }
  PosicionaBarra();
}

void TCelulaParametro::PosicionaBarra() {
  if (!FBarra || !FBarraValor) return;
  // The width is an integer share of the track: a 300 px track at 42 % gives 126 px, and
  // resizeEvent calls this again so the bar keeps its share.
  FBarraValor->setGeometry(0, 0, FBarra->width() * FPorcento / 100, FBarra->height());
}

void TCelulaParametro::DefineCheia(bool cheia) {
  if (cheia == FCheia) return;
  FCheia = cheia;
  // A full card's value label takes the room left by the rest, whatever its font.
  FValor->setSizePolicy(QSizePolicy::Preferred, cheia ? QSizePolicy::Ignored : QSizePolicy::Preferred);
  // The gauge button and the font both depend on whether the card is full, so both are redone.
  AtualizaBotaoMostrador();
  AjustaFonteValor();
}

void TCelulaParametro::DefineNumerico(bool numerico) {
  if (numerico == FNumerico) return;
  FNumerico = numerico;
  AtualizaBotaoMostrador();
}

void TCelulaParametro::DefineMostrador(bool mostrador) {
  if (mostrador == FEmMostrador) return;
  FEmMostrador = mostrador;
  AtualizaBotaoMostrador();
}

void TCelulaParametro::AtualizaBotaoMostrador() {
  // The gauge needs room and a number: only a numeric card that fills the page has it.
  const bool pode = FCheia && FNumerico;
  // A card that stops being full goes back to the number but keeps FEmMostrador, so the gauge
  // returns when the card is full again.
  const bool mostrador = pode && FEmMostrador;
  FBotaoMostrador->setVisible(pode);
  FBotaoMostrador->setIcon(TImagens::Icone(mostrador ? "numero_black" : "mostrador_black"));
  tema::DescreveIcone(FBotaoMostrador, mostrador ? Tx("Mostrar como número") : Tx("Mostrar como mostrador"));
  FMostrador->setVisible(mostrador);
  FValor->setVisible(!mostrador);
}

void TCelulaParametro::DefineLeitura(const TLeituraCartao& leitura) {
  // The gauge gets the current value text along with the reading.
  FMostrador->DefineLeitura(leitura, FValor->text());
}

bool TCelulaParametro::eventFilter(QObject* o, QEvent* e) {
  if (o == FValor && e->type() == QEvent::Resize && FCheia) AjustaFonteValor();
  return QFrame::eventFilter(o, e);
}

void TCelulaParametro::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  AjustaFonteValor();
  PosicionaBarra();
}

void TCelulaParametro::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Only a left-button release inside the card counts as a tap, so a press dragged off the card
  // does nothing.
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  Protege("CelulaParametroClick", [this] {
    if (AoTocar) AoTocar();
  });
}

// ---------------------------------------------------------------- page area

TAreaCelulas::TAreaCelulas(QWidget* pai) : QWidget(pai) { setObjectName("areaCelulas"); }

// Places the card at its grid slot, inset by kFolgaCartao on each side. For example, column 2, row
// 1 with 200 × 150 slots gives x = 400 + kFolgaCartao, y = 150 + kFolgaCartao, and the card is 2 ×
// kFolgaCartao narrower and shorter than the slot. The area keeps the raw pointer and the slot,
// while the returned pointer owns the card.
std::unique_ptr<IDesenhoCelula> TAreaCelulas::CriaCelula(int coluna, int linha, int largura, int altura,
                                                         bool grafico) {
  auto c = std::make_unique<TCelulaParametro>(this, grafico);
  const QRect lugar(coluna * largura + kFolgaCartao, linha * altura + kFolgaCartao, largura - 2 * kFolgaCartao,
                    altura - 2 * kFolgaCartao);
  c->setGeometry(lugar);
  c->show();
  FCelulas.push_back({c.get(), lugar});
  return c;
}

// Drops the area's list only; the cards were handed out by CriaCelula as owning pointers.
void TAreaCelulas::PaginaLimpa() { FCelulas.clear(); }

std::vector<TCelulaParametro*> TAreaCelulas::Celulas() const {
  std::vector<TCelulaParametro*> r;
  for (const TCelulaNaArea& c : FCelulas)
    if (c.celula) r.push_back(c.celula);
  return r;
}

void TAreaCelulas::Dispoe(int selecionados) {
  FSelecionados = selecionados;
  const std::vector<TCelulaParametro*> celulas = Celulas();
  const int n = int(celulas.size());
  // The whole selection on this one page, and few enough: the cards fill the area
  // (an area not yet laid out, smaller than one of the grid's places, keeps them).
  const bool enchem = n >= 1 && n <= kCartoesQueEnchem && n == selecionados &&
                      width() >= TClassGridParametros::kWidthMin && height() >= TClassGridParametros::kHeightMinSVG;
  // DisposicaoCartoes is asked for n places, and i counts only non-null cards, so lugares[i] lines
  // up with them. For example, two selected parameters that are both on this page fill an area of
  // at least kWidthMin × kHeightMinSVG. When the selection has more parameters than this page
  // shows, each card keeps its grid place.
  const std::vector<TRetanguloCartao> lugares =
      enchem ? DisposicaoCartoes(n, width(), height()) : std::vector<TRetanguloCartao>{};
  int i = 0;
  for (const TCelulaNaArea& c : FCelulas) {
    if (!c.celula) continue;
    if (enchem) {
      const TRetanguloCartao& r = lugares[size_t(i)];
      c.celula->setGeometry(r.x, r.y, r.largura, r.altura);
    } else {
      c.celula->setGeometry(c.lugarNaGrade);
    }
    // Each card learns whether it fills the page, which drives its font and its gauge button.
    c.celula->DefineCheia(enchem);
    ++i;
  }
}

void TAreaCelulas::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Re-lays the cards using the selection count from the last Dispoe, because fill places depend
  // on the area's size.
  Dispoe(FSelecionados);
}

// ---------------------------------------------------------------- screen

TfrmParamVersao2::TfrmParamVersao2(TNavegacao& navegador, TClassDiagVexlin& sessao, TCatalogo* catalogo,
                                   QWidget* pai)
    : TTela("TfrmParamVersao2", navegador, pai) {
  // Built as a TFluxoParametros so the status lookup can be attached before it is stored as the
  // generic source.
  auto fluxo = std::make_unique<TFluxoParametros>(sessao, catalogo);
  // A value that is a state code shows the catalogue's text for it ("Desligado");
  // each code is looked up once.
  fluxo->StatusParametro = [this, textos = std::make_shared<std::map<double, QString>>()](double v) {
    auto i = textos->find(v);
    if (i != textos->end()) return i->second;
    TDmTovra* dm = Navegador().Catalogo();
    const QString t = dm ? TCatalogo(*dm).StatusParametro(v).titulo : QString();
    textos->emplace(v, t);
    return t;
  };
  FFonte = std::move(fluxo);
  Monta();
}

// Takes any values source; Fluxo() then works only if that source is a TFluxoParametros.
TfrmParamVersao2::TfrmParamVersao2(TNavegacao& navegador, std::unique_ptr<IFonteValores> fonte, QWidget* pai)
    : TTela("TfrmParamVersao2", navegador, pai), FFonte(std::move(fonte)) {
  Monta();
}

void TfrmParamVersao2::Monta() {
  setObjectName("frmParamVersao2");
  auto* raiz = new QHBoxLayout(this);
  raiz->setContentsMargins(0, 0, 8, 0);
  raiz->setSpacing(8);
  // The header over the page and its buttons, with the page counter on its right.
  tema::TBarraTitulo& cabecalho = Cabecalho(Tx("Parâmetros"));
  lblPagina = new QLabel(cabecalho.barra);
  lblPagina->setObjectName("lblPagina");
  lblPagina->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cabecalho.layout->addWidget(lblPagina);
  auto* esquerda = new QVBoxLayout;
  esquerda->setContentsMargins(0, 0, 0, 0);
  FArea = new TAreaCelulas(this);
  esquerda->addWidget(FArea, 1);
  raiz->addLayout(esquerda, 1);

  auto* coluna = new QVBoxLayout;
  coluna->setContentsMargins(0, 8, 0, 8);
  coluna->setSpacing(8);
  auto botao = [&](const QString& nome, const QString& texto, bool primario) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setMinimumHeight(tema::kAlturaBotao);
    b->setFixedWidth(200);
    primario ? tema::BotaoPrimario(b) : tema::BotaoSecundario(b);
    coluna->addWidget(b);
    return b;
  };
  btnAnterior = botao("btnAnterior", Tx("Anterior"), false);
  btnProximo = botao("btnProximo", Tx("Próximo"), false);
  btnComVisual = botao("btnComVisual", Tx("c/ Visualgraph"), false);
  btnSemVisual = botao("btnSemVisual", Tx("s/ Visualgraph"), false);
  btnGrafico = botao("btnGrafico", Tx("Gráfico"), true);
  coluna->addStretch(1);
  btnGravar = botao("btnGravar", Tx("Gravar CSV"), false);
  btnFinalizar = botao("btnFinalizar", Tx("Finalizar"), true);
  raiz->addLayout(coluna);

  IFonteValores& f = *FFonte;
  connect(btnFinalizar, &QPushButton::clicked, this,
          [this] { Protege("acnFinalizarContinuoExecute", [this] { FFonte->acnFinalizarContinuoExecute(); }); });
  connect(btnProximo, &QPushButton::clicked, this,
          [this] { Protege("acnNextParamExecute", [this] { FFonte->acnNextParamExecute(); }); });
  connect(btnAnterior, &QPushButton::clicked, this,
          [this] { Protege("acnPriorParamExecute", [this] { FFonte->acnPriorParamExecute(); }); });
  connect(btnGrafico, &QPushButton::clicked, this,
          [this] { Protege("acnIniciaGraficoExecute", [this] { FFonte->acnIniciaGraficoExecute(); }); });
  connect(btnComVisual, &QPushButton::clicked, this,
          [this] { Protege("acnComVisualExecute", [this] { FFonte->acnComVisualExecute(); }); });
  connect(btnSemVisual, &QPushButton::clicked, this,
          [this] { Protege("acnSemVisualExecute", [this] { FFonte->acnSemVisualExecute(); }); });
  connect(btnGravar, &QPushButton::clicked, this, [this] { Protege("acnGravarExecute", [this] { acnGravarExecute(); }); });

  // Reports the area with floors of 170 × 120, so an area not yet laid out still gives sizes above
  // zero.
  f.AreaPagina = [this] {
    return IFonteValores::TAreaPagina{FArea, float(std::max(170, FArea->width())),
                                      float(std::max(120, FArea->height()))};
  };
  f.AoMudarBotoes = [this] { AtualizaBotoes(); };
  f.AoMudarPagina = [this] { AoMudarPagina(); };
  f.AoAtualizarValores = [this] { AtualizaMostradores(); };
  // The source's close and communication-loss events reach the screen's own handlers, when set, at
  // the moment they fire.
  f.FEventClose = [this] {
    if (FEventClose) FEventClose();
  };
  f.FEventPerdaComunicacao = [this] {
    if (FEventPerdaComunicacao) FEventPerdaComunicacao();
  };
  f.AoAbrirFonteGrafico = [this](IFonteGrafico& g) {
    Navegador().AbreGrafico(g, *this);
  };
  // After the graph closes, this screen is shown again unless it is closing itself.
  f.AoFecharGrafico = [this] {
    Navegador().FechaGrafico();
    if (!Fechando()) TTela::Mostra();
  };
  AtualizaBotoes();
}

TfrmParamVersao2::~TfrmParamVersao2() {
  // The grid's cells are widgets of this screen: the workflow goes first.
  FFonte.reset();
}

// dynamic_cast on a reference throws std::bad_cast when the source is of another type, such as one
// passed to the second constructor.
TFluxoParametros& TfrmParamVersao2::Fluxo() { return dynamic_cast<TFluxoParametros&>(*FFonte); }

bool TfrmParamVersao2::IniciarParam() { return FFonte->IniciarParam(); }

void TfrmParamVersao2::showEvent(QShowEvent* e) {
  TTela::showEvent(e);
  // AoMostrar runs on the first show only; later shows do not repeat it.
  if (FMostrada) return;
  FMostrada = true;
  FFonte->AoMostrar();
}

void TfrmParamVersao2::FormClose() {
  if (FFonte) FFonte->FormClose();
}

QString TfrmParamVersao2::PaginaAtual() const {
  // Example: page index 1 of 5 gives "visualgraph 2/5" in VisualGraph mode and "lista 2/5"
  // otherwise; the result is empty when there are no pages.
  if (!FFonte || FFonte->QtdPaginas() <= 0) return {};
  return QString("%1 %2/%3")
      .arg(FFonte->VisualGraph() ? "visualgraph" : "lista")
      .arg(FFonte->Pagina() + 1)
      .arg(FFonte->QtdPaginas());
}

void TfrmParamVersao2::AtualizaBotoes() {
  // One flag enables or disables all seven buttons together.
  const bool h = FFonte->BotoesHabilitados();
  for (QPushButton* b : {btnFinalizar, btnProximo, btnAnterior, btnGrafico, btnComVisual, btnSemVisual, btnGravar})
    b->setEnabled(h);
  btnComVisual->setVisible(FFonte->VisualVisivel());
  btnSemVisual->setVisible(FFonte->VisualVisivel());
  btnProximo->setVisible(FFonte->PaginasVisivel());
  btnAnterior->setVisible(FFonte->PaginasVisivel());
  btnGravar->setText(FFonte->Gravando() ? Tx("Parar gravação") : Tx("Gravar CSV"));
  const int paginas = FFonte->QtdPaginas();
  // The counter is one-based, so index 1 of 5 shows "2 / 5"; with no pages it is emptied.
  lblPagina->setText(paginas > 0 ? QString("%1 / %2").arg(FFonte->Pagina() + 1).arg(paginas) : QString());
}

// A new page: the cards fill the area when the whole selection is one to four, and
// the mechanic's gauges come back.
void TfrmParamVersao2::AoMudarPagina() {
  AtualizaBotoes();
  // The layout must come before the gauges: Dispoe decides which cards are full, and the gauge
  // button appears only on full cards.
  FArea->Dispoe(FFonte->QtdSelecionados());
  AplicaMostradores();
}

void TfrmParamVersao2::AplicaMostradores() {
  const std::vector<TCelulaParametro*> celulas = FArea->Celulas();
  for (int i = 0; i < int(celulas.size()); ++i) {
    TCelulaParametro* c = celulas[size_t(i)];
    // Cards and the source's readings are matched by their index on this page.
    const TLeituraCartao leitura = FFonte->Cartao(i);
    c->DefineNumerico(leitura.numerico);
    // The gauge choice is looked up by parameter name, so it follows the parameter across pages
    // and layouts.
    c->DefineMostrador(FMostradores.count(leitura.nome) > 0);
    c->AoAlternarMostrador = [this, nome = leitura.nome] {
      // Toggles the name (erase returns 0 when the name is absent, and then it is inserted), then
      // reapplies to every card.
      if (!FMostradores.erase(nome)) FMostradores.insert(nome);
      AplicaMostradores();
    };
  }
  // Pushes the current readings into the gauges just set.
  AtualizaMostradores();
}

// After each refresh: a full card learns whether its parameter is a number (the
// stream tells it with the first values), and a gauge takes the new reading.
void TfrmParamVersao2::AtualizaMostradores() {
  const std::vector<TCelulaParametro*> celulas = FArea->Celulas();
  for (int i = 0; i < int(celulas.size()); ++i) {
    TCelulaParametro* c = celulas[size_t(i)];
    // Only full cards can show a gauge, so the others are skipped.
    if (!c->Cheia()) continue;
    const TLeituraCartao leitura = FFonte->Cartao(i);
    c->DefineNumerico(leitura.numerico);
    if (c->EmMostrador()) c->DefineLeitura(leitura);
  }
}

void TfrmParamVersao2::acnGravarExecute() {
  // Same toggle as on the graph screen: it stops while recording, otherwise it picks a file and
  // starts; an empty path returns before the buttons refresh.
  if (FFonte->Gravando()) {
    FFonte->ParaGravacao();
  } else {
    const QString nome = "parametros_" + Tempo().AgoraUtc().toString("yyyyMMdd_HHmmss") + ".csv";
    const QString arquivo = EscolheArquivoExportacao(nome, "CSV (*.csv)");
    if (arquivo.isEmpty()) return;
    if (!FFonte->IniciaGravacao(arquivo)) TDialogos::MensagemShow("Falha", Tx("Falha ao gravar o arquivo."));
  }
  AtualizaBotoes();
}


}  // namespace tovra
