/*
 * Shows an actuator or adjustment test as a card centred on the screen. The card holds a title bar
 * with close, the device's status line, a line in words on where the test stands, the watched
 * parameters and the command buttons. The test logic lives in TFluxoAtuadorAjuste: the screen
 * forwards clicks to it and redraws when it calls AoMudarEstado or AoMudarLinha. Open must succeed
 * before the screen is shown, since it builds the rows and buttons from the flow; the first show
 * then calls the flow's AoMostrar. The card's size is recomputed from its contents on resize, on
 * show and when the state text changes.
 */
#include "screens/diagnostico/frmatuadorajuste.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "diagnosis/diagvexlin.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {
constexpr int kAlturaLinhaParam = 46;
constexpr int kLarguraJanela = 720;
}  // namespace

// The screen owns its flow, built from the session and catalogue it is given.
TfrmAtuadorAjuste::TfrmAtuadorAjuste(TNavegacao& navegador, TClassDiagVexlin& sessao, TCatalogo* catalogo,
                                     QWidget* pai)
    : TTela("TfrmAtuadorAjuste", navegador, pai), FFluxo(std::make_unique<TFluxoAtuadorAjuste>(sessao, catalogo)) {
  setObjectName("frmAtuadorAjuste");
  // A card in the middle of the screen: the test's window.
  auto* fora = new QVBoxLayout(this);
  fora->setAlignment(Qt::AlignCenter);
  FCartao = new QWidget(this);
  FCartao->setObjectName("cartaoTeste");
  FCartao->setStyleSheet(QString("#cartaoTeste { background: %1; border: 1px solid %2; border-radius: 8px; }")
                             .arg(tema::kCartao.name(), tema::kLinha.name()));
  fora->addWidget(FCartao, 0, Qt::AlignCenter);
  auto* v = new QVBoxLayout(FCartao);
  v->setContentsMargins(0, 0, 0, 8);
  v->setSpacing(6);
  auto* barra = new QWidget(FCartao);
  barra->setFixedHeight(tema::kAlturaTitulo);
  tema::AplicaGradiente(barra, 8);
  auto* hb = new QHBoxLayout(barra);
  lblTitulo = new QLabel(barra);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setWordWrap(true);
  tema::Titulo(lblTitulo);
  btnFechar = new QToolButton(barra);
  btnFechar->setObjectName("btnFechar");
  btnFechar->setIcon(TImagens::Icone("exit_black"));
  btnFechar->setIconSize(QSize(36, 36));
  btnFechar->setMinimumSize(48, 48);  // a touch target, not only its icon
  btnFechar->setAutoRaise(true);
  tema::DescreveIcone(btnFechar, Tx("Fechar"));
  hb->addWidget(lblTitulo, 1);
  hb->addWidget(btnFechar);
  v->addWidget(barra);
  lblStatus = new QLabel(FCartao);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setWordWrap(true);
  lblStatus->setMinimumHeight(40);
  lblStatus->setStyleSheet("font-size: 14pt; font-weight: bold;");
  v->addWidget(lblStatus);
  // Where the test stands, in words: the status line above is the device's.
  lblEstado = new QLabel(FCartao);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setAlignment(Qt::AlignCenter);
  lblEstado->setWordWrap(true);
  lblEstado->setContentsMargins(12, 0, 12, 0);
  lblEstado->setStyleSheet(QString("color: %1; font-size: 11pt;").arg(tema::kTextoSecundario.name()));
  v->addWidget(lblEstado);
  lstParametros = new QListWidget(FCartao);
  lstParametros->setObjectName("lstParametros");
  lstParametros->setSelectionMode(QAbstractItemView::NoSelection);
  lstParametros->setUniformItemSizes(true);
  v->addWidget(lstParametros, 1);
  FAreaBotoes = new QWidget(FCartao);
  FAreaBotoes->setObjectName("areaBotoes");
  v->addWidget(FAreaBotoes);
  // The way to stop is always in sight, whatever the device's dialogue enables:
  // it ends the test on the device and closes the screen.
  auto* linhaEncerrar = new QHBoxLayout;
  linhaEncerrar->setContentsMargins(8, 0, 8, 0);
  btnEncerrar = tema::NovoBotao("btnEncerrar", FFluxo->TextoEncerrar(), FCartao, false);
  btnEncerrar->setIcon(TImagens::Icone("exit_black"));
  btnEncerrar->setIconSize(QSize(22, 22));
  btnEncerrar->setMinimumWidth(220);
  linhaEncerrar->addStretch(1);
  linhaEncerrar->addWidget(btnEncerrar);
  linhaEncerrar->addStretch(1);
  v->addLayout(linhaEncerrar);

  // The title bar's close and the always-visible stop button both run the same flow action.
  connect(btnFechar, &QToolButton::clicked, this,
          [this] { Protege("acnFecharExecute", [this] { FFluxo->acnFecharExecute(); }); });
  connect(btnEncerrar, &QPushButton::clicked, this,
          [this] { Protege("acnFecharExecute", [this] { FFluxo->acnFecharExecute(); }); });
  // The flow's callbacks land on this screen; close and communication loss are passed on only when
  // the screen's own handlers are set.
  FFluxo->AoMudarEstado = [this] { AtualizaEstado(); };
  FFluxo->AoMudarLinha = [this](int i) { AtualizaLinha(i); };
  FFluxo->FEventClose = [this] {
    if (FEventClose) FEventClose();
  };
  FFluxo->FEventPerdaComunicacao = [this] {
    if (FEventPerdaComunicacao) FEventPerdaComunicacao();
  };
}

TfrmAtuadorAjuste::~TfrmAtuadorAjuste() {
  // Cleared so that the flow, destroyed after this body, no longer calls into this screen's
  // widgets.
  if (FFluxo) {
    FFluxo->AoMudarEstado = nullptr;
    FFluxo->AoMudarLinha = nullptr;
  }
}

bool TfrmAtuadorAjuste::Open(int id, TTipoTeste tipo) {
  // A failed open leaves the screen as it was and returns false.
  if (!FFluxo->Open(id, tipo)) return false;
  // The program's header over the page, as on every screen; the card keeps the
  // test's own name and its exit.
  Cabecalho(tipo == TTipoTeste::ttAjuste ? Tx("Ajustes") : Tx("Atuadores"));
  lblTitulo->setText(FFluxo->Titulo());
  // Rows are built in the flow's Linhas order, so AtualizaLinha's index i is both the row and the
  // Linhas entry.
  lstParametros->clear();
  for (const auto& l : FFluxo->Linhas()) {
    auto* item = new QListWidgetItem(l.titulo, lstParametros);
    item->setData(Qt::UserRole, int(l.id));
    item->setSizeHint(QSize(0, kAlturaLinhaParam));
  }
  lstParametros->setVisible(!FFluxo->Linhas().empty());
  // Buttons from an earlier open are deleted first so they do not pile up.
  qDeleteAll(Botoes);
  Botoes.clear();
  const QStringList textos = FFluxo->Botoes();
  for (int i = 0; i < textos.size(); ++i) {
    auto* b = new QPushButton(textos[i], FAreaBotoes);
    b->setObjectName(QString("btnComando%1").arg(i + 1));
    b->setMinimumHeight(tema::kAlturaBotao);
    tema::BotaoPrimario(b);
    // Button 0 runs the On command, button 1 the Off command, and any later one the Add command;
    // each lambda captures its own i.
    connect(b, &QPushButton::clicked, this, [this, i] {
      Protege("acnComandoExecute", [this, i] {
        if (i == 0) FFluxo->acnComandoOnExecute();
        else if (i == 1) FFluxo->acnComandoOffExecute();
        else FFluxo->acnComandoAddExecute();
      });
    });
    Botoes << b;
  }
  FAreaBotoes->setVisible(!Botoes.isEmpty());
  // Sized once here; AtualizaEstado sizes again only if it changes the state text.
  PosicionaBotoes();
  AtualizaEstado();
  return true;
}

void TfrmAtuadorAjuste::PosicionaBotoes() {
  // The card is 40 narrower than the screen, kept between 300 and 720: a 1024 screen gives 720, a
  // 320 one gives 300.
  const int largura = std::min(kLarguraJanela, std::max(300, width() - 40));
  const auto pos = LayoutBotoes(int(Botoes.size()), largura);
  int linhas = 0;
  for (int i = 0; i < Botoes.size() && i < int(pos.size()); ++i) {
    // Buttons are placed by hand from LayoutBotoes' rows, each row button height plus 8 below the
    // previous one, with 2 pixels trimmed on each side.
    Botoes[i]->setGeometry(pos[size_t(i)].x + 2, pos[size_t(i)].linha * (tema::kAlturaBotao + 8),
                           pos[size_t(i)].largura - 4, tema::kAlturaBotao);
    linhas = std::max(linhas, pos[size_t(i)].linha + 1);
  }
  // The area's height follows the rows used: two rows give 2 × (kAlturaBotao + 8).
  FAreaBotoes->setFixedHeight(linhas * (tema::kAlturaBotao + 8));
  // title + status + state + 46 per watched row + the buttons + the way to stop,
  // with the spacing between them and the bottom margin, at most the screen less 10
  const bool comLista = !lstParametros->isHidden();
  const bool comBotoes = !FAreaBotoes->isHidden();
  // Title, status, state and stop always count; a hidden list or button area takes no spacing, so
  // with both shown six items give five gaps.
  const int itens = 4 + (comLista ? 1 : 0) + (comBotoes ? 1 : 0);
  const int espaco = FCartao->layout()->spacing();
  // Three watched rows, for example, add 3 × 46 plus the list's two frame widths.
  const int altura = tema::kAlturaTitulo + lblStatus->minimumHeight() + lblEstado->heightForWidth(largura) +
                     (comLista ? kAlturaLinhaParam * int(FFluxo->Linhas().size()) + 2 * lstParametros->frameWidth() : 0) +
                     (comBotoes ? FAreaBotoes->height() : 0) + btnEncerrar->minimumHeight() + espaco * (itens - 1) +
                     FCartao->layout()->contentsMargins().bottom();
  // Capped at the screen's height less 10, though the cap itself never drops below 200.
  FCartao->setFixedSize(largura, std::min(altura, std::max(200, height() - 10)));
}

void TfrmAtuadorAjuste::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  PosicionaBotoes();
}

void TfrmAtuadorAjuste::showEvent(QShowEvent* e) {
  TTela::showEvent(e);
  PosicionaBotoes();
  // AoMostrar runs only on the first show; later shows only resize the card.
  if (FMostrada) return;
  FMostrada = true;
  FFluxo->AoMostrar();
}

void TfrmAtuadorAjuste::FormClose() { FFluxo->FormClose(); }

QString TfrmAtuadorAjuste::PaginaAtual() const {
  return FFluxo->TipoTeste() == TTipoTeste::ttAjuste ? "ajuste" : "atuador";
}

void TfrmAtuadorAjuste::AtualizaEstado() {
  // The device's status is blanked while the flow says it should not show.
  lblStatus->setText(FFluxo->StatusVisivel() ? FFluxo->Status() : QString());
  for (QPushButton* b : Botoes) b->setEnabled(FFluxo->BotoesHabilitados());
  const QString estado = FFluxo->TextoEstado();
  // A new state text may wrap to another height, so the card is resized only when the text
  // changes.
  if (lblEstado->text() != estado) {
    lblEstado->setText(estado);
    PosicionaBotoes();
  }
  btnEncerrar->setText(FFluxo->TextoEncerrar());
  btnEncerrar->setEnabled(FFluxo->EncerrarHabilitado());
}

void TfrmAtuadorAjuste::AtualizaLinha(int i) {
  // Indexes outside the list are ignored.
  if (i < 0 || i >= lstParametros->count()) return;
  const auto& l = FFluxo->Linhas()[size_t(i)];
  // The row's text becomes its title and detail on two lines.
  lstParametros->item(i)->setText(l.titulo + "\n" + l.detalhe);
}


}  // namespace tovra
