/*
 * Builds the faults view as a two-page stack over a TFluxoFalhas workflow: page 0 lists the faults
 * and page 1 shows one fault with its solutions. The workflow holds the rows and the solutions.
 * The two list models read them live and are only reset when the workflow calls back through the
 * hooks set up in the constructor. Button and list clicks run inside Protege and turn into
 * workflow calls, and the DetalheMudou hook brings the detail page to the front. Screens opened
 * through the navigator get callbacks guarded by a QPointer, which bring the hosting screen back
 * to the front when those screens close.
 */
#include "screens/diagnostico/framefalhas.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/protege.h"
#include "common/textos.h"
#include "diagnosis/tovraconexao.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tela.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
// Floor for every fault and solution row height computed by AlturaTexto.
constexpr int kAlturaMinima = 44;
constexpr int kAreaLike = 60;  // the like symbol: the last 60 pixels of a solution row
// Side in pixels of the cloud picture on fault rows. Its width and margins are taken from the text
// width.
constexpr int kIcone = 32;

// The screen that holds the view comes back in front when a screen it opened closes.
void VoltaParaTela(QWidget* w) {
  // Walks up the parent chain to the nearest TTela and stops there. A screen that is closing is
  // not shown again, and if no ancestor is a TTela nothing happens.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* t = qobject_cast<TTela*>(p)) {
      if (!t->Fechando()) t->Mostra();
      return;
    }
}

// Row height: the text's height at the available width plus one line, at least 44.
int AlturaTexto(const QFont& f, const QString& texto, int largura) {
  QFontMetrics m(f);
  // Width is floored at 50 so that unknown or tiny widths still wrap, and the 100000 height leaves
  // the wrap unbounded. For example, two wrapped lines with a 16-pixel line height give 32 + 16 =
  // 48, which is above the 44 floor.
  const QRect r = m.boundingRect(QRect(0, 0, std::max(50, largura), 100000), Qt::TextWordWrap, texto);
  return std::max(kAlturaMinima, r.height() + m.height());
}
}  // namespace

// ---------------------------------------------------------------- the fault rows

class TModeloFalhas : public QAbstractListModel {
 public:
  explicit TModeloFalhas(TFluxoFalhas& f, QObject* pai) : QAbstractListModel(pai), F(f) {}
  // Flat list: a valid parent has no rows. The count comes from the workflow on every call, so
  // Recarrega only has to reset.
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(F.Linhas().size()); }
  QVariant data(const QModelIndex& i, int papel) const override {
    // A row beyond the workflow's current size answers an empty value instead of indexing past the
    // end.
    if (!i.isValid() || i.row() >= int(F.Linhas().size())) return {};
    const TLinhaFalha& l = F.Linhas()[size_t(i.row())];
    if (papel == Qt::DisplayRole) return l.Texto;
    // The tooltip role carries the row's Json. UserRole holds the fault flag and UserRole + 1 the
    // solution mark as an int, both read by TDelegadoFalha.
    if (papel == Qt::ToolTipRole) return l.Json;
    if (papel == Qt::UserRole) return l.Falha;
    if (papel == Qt::UserRole + 1) return int(l.Marca);
    return {};
  }
  // The reset is empty because the data already lives in the workflow. It only makes attached
  // views ask again for every row.
  void Recarrega() {
    beginResetModel();
    endResetModel();
  }

 private:
  TFluxoFalhas& F;
};

class TDelegadoFalha : public QStyledItemDelegate {
 public:
  TDelegadoFalha(const TNavegacao& navegador, int* alturaPrimeira, QObject* pai)
      : QStyledItemDelegate(pai), FNavegador(navegador), FAlturaPrimeira(alturaPrimeira) {}
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    // Before layout the option rect can have no width, so 800 is assumed.
    const int largura = o.rect.width() > 0 ? o.rect.width() : 800;
    // The icon and 40 more pixels of margins are always reserved, even on rows that draw no cloud.
    const int altura = AlturaTexto(o.font, i.data().toString(), largura - kIcone - 40);
    // Writes through the pointer into TframeFalhas::FSizePrimeiraFalha each time row 0 is sized.
    if (i.row() == 0 && FAlturaPrimeira) *FAlturaPrimeira = altura;  // the first row's height is remembered
    return {largura, altura};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    p->save();
    const bool falha = i.data(Qt::UserRole).toBool();
    // A selected row gets a lighter amber, and any other row gets the card colour.
    p->fillRect(o.rect, (o.state & QStyle::State_Selected) ? tema::kAmbar.lighter(150) : tema::kCartao);
    p->setPen(tema::kLinha);
    p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
    QRect t = o.rect.adjusted(16, 0, -16, 0);
    // The cloud only on fault rows and only while the program is online.
    if (falha && FNavegador.Online()) {
      // The mark comes back from its int role and is cast to TMarcaSolucao.
      const auto marca = TMarcaSolucao(i.data(Qt::UserRole + 1).toInt());
      const QPixmap px = TImagens::Imagem(marca == TMarcaSolucao::ComSolucao ? "nuvem_on" : "nuvem_off",
                                           QSize(kIcone, kIcone));
      p->drawPixmap(t.right() - kIcone, t.center().y() - kIcone / 2, px);
      // The text rectangle gives up the icon plus 12 pixels, so wrapped text stays clear of the
      // cloud.
      t.adjust(0, 0, -kIcone - 12, 0);
    }
    // Rows that are not faults are drawn in the secondary colour.
    p->setPen(falha ? tema::kTexto : tema::kTextoSecundario);
    p->drawText(t, Qt::AlignVCenter | Qt::TextWordWrap, i.data().toString());
    p->restore();
  }

 private:
  const TNavegacao& FNavegador;
  int* FAlturaPrimeira;
};

// ---------------------------------------------------------------- the solutions

class TModeloSolucoes : public QAbstractListModel {
 public:
  explicit TModeloSolucoes(TFluxoFalhas& f, QObject* pai) : QAbstractListModel(pai), F(f) {}
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : F.Solucoes().Count(); }
  QVariant data(const QModelIndex& i, int papel) const override {
    if (!i.isValid() || i.row() >= F.Solucoes().Count()) return {};
    const auto& s = F.Solucoes()[i.row()];
    if (papel == Qt::DisplayRole) return s.FDESCRICAO;
    if (papel == Qt::UserRole) return s.FNOME_EMPRESA;
    if (papel == Qt::UserRole + 1) return s.FLIKES;
    if (papel == Qt::UserRole + 2) return s.FLIKED;
    // The tooltip is the whole solution serialized as JSON.
    if (papel == Qt::ToolTipRole) return QString::fromStdString(ParaJson(s).dump());
    return {};
  }
  void Recarrega() {
    beginResetModel();
    endResetModel();
  }

 private:
  TFluxoFalhas& F;
};

class TDelegadoSolucao : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    const int largura = o.rect.width() > 0 ? o.rect.width() : 800;
    // The text width leaves out the like column and 32 pixels of margins, and 18 more pixels make
    // room for the insets and the company-name line. For example, a width of 800 wraps the text at
    // 708.
    return {largura, AlturaTexto(o.font, i.data().toString(), largura - kAreaLike - 32) + 18};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    p->save();
    p->fillRect(o.rect, tema::kCartao);
    p->setPen(tema::kLinha);
    p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
    // The like column is the rightmost kAreaLike pixels at full row height.
    const QRect like(o.rect.right() - kAreaLike, o.rect.top(), kAreaLike, o.rect.height());
    // Insets of 6 on top and 22 at the bottom keep the bottom strip free for the company name.
    const QRect texto = o.rect.adjusted(16, 6, -kAreaLike - 8, -22);
    p->setPen(tema::kTexto);
    p->drawText(texto, Qt::AlignTop | Qt::TextWordWrap, i.data().toString());
    QFont pequena = o.font;
    // The company name is drawn at 80 percent of the row's font size.
    pequena.setPointSizeF(o.font.pointSizeF() * 0.8);
    p->setFont(pequena);
    p->setPen(tema::kTextoSecundario);
    p->drawText(o.rect.adjusted(16, 0, -kAreaLike - 8, -4), Qt::AlignBottom | Qt::AlignLeft,
                i.data(Qt::UserRole).toString());
    const bool curtiu = i.data(Qt::UserRole + 2).toBool();
    // The like picture sits centred in the column, starting 22 pixels above the middle, and the
    // count is drawn from 8 pixels below it.
    p->drawPixmap(like.center().x() - 14, like.center().y() - 22,
                  TImagens::Imagem(curtiu ? "like_on" : "like", QSize(28, 28)));
    p->setPen(tema::kTexto);
    p->drawText(QRect(like.left(), like.center().y() + 8, like.width(), 20), Qt::AlignHCenter,
                QString::number(i.data(Qt::UserRole + 1).toInt()));
    p->restore();
  }
};

// ---------------------------------------------------------------- the view

TframeFalhas::TframeFalhas(TNavegacao& navegador, TContextoDiagnostico& contexto, QWidget* pai)
    : QWidget(pai), FNavegador(navegador) {
  setObjectName("TframeFalhas");
  // The hooks are the workflow's only way back to the navigator and to this view. The lambdas
  // capture the navigator pointer or this.
  TFalhasHooks h;
  TNavegacao* nav = &navegador;
  h.Online = [nav] { return nav->Online(); };
  h.Logado = [nav] { return nav->ContaLogada(); };
  h.EmpresaID = [nav] { return nav->EmpresaID(); };
  h.NomeEmpresa = [nav] { return nav->NomeEmpresa(); };
  // The serial number is read from the connected device's info on every call.
  h.NrSerie = [this] { return static_cast<long long>(FNavegador.Conexao().InfoEquipamento().NrSerie); };
  h.LinhasMudaram = [this] {
    // The model is created after FFluxo, so a call made before then finds it null and is skipped.
    if (FModeloFalhas) FModeloFalhas->Recarrega();
  };
  h.SolicitaLogin = [this](int linha) {
    if (FEventSolicitaLogin) FEventSolicitaLogin(linha);
  };
  h.DetalheMudou = [this] { MostraDetalhe(); };
  h.ApagandoFalhas = [this] {
    if (FEventApagando) FEventApagando();
  };
  h.MostraTutorialLista = [this](int linha) { MostraTutorialLista(linha); };
  h.MostraTutorialDicas = [this] { MostraTutorialDicas(); };
  // The workflow must exist before the models and the delegate, which all hold a reference to it.
  FFluxo = std::make_unique<TFluxoFalhas>(contexto, h);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  tbcFalhas = new QStackedWidget(this);
  raiz->addWidget(tbcFalhas);

  // List page.
  auto* lista = new QWidget;
  lista->setObjectName("tbiListaFalhas");
  auto* vl = new QVBoxLayout(lista);
  vl->setContentsMargins(16, 12, 16, 12);
  auto* botoes = new QHBoxLayout;
  btnSolicitaFalhas = new QPushButton(Tx("Solicitar Falhas"));
  btnSolicitaFalhas->setObjectName("btnSolicitaFalhas");
  btnApagaFalhas = new QPushButton(Tx("Apagar Falhas"));
  btnApagaFalhas->setObjectName("btnApagaFalhas");
  tema::BotaoPrimario(btnSolicitaFalhas);
  tema::BotaoSecundario(btnApagaFalhas);
  for (QPushButton* b : {btnSolicitaFalhas, btnApagaFalhas}) {
    b->setMinimumHeight(tema::kAlturaBotao);
    botoes->addWidget(b);
  }
  vl->addLayout(botoes);
  ltvFalhas = new QListView;
  ltvFalhas->setObjectName("ltvFalhas");
  FModeloFalhas = new TModeloFalhas(*FFluxo, this);
  ltvFalhas->setModel(FModeloFalhas);
  // The delegate is given the address of FSizePrimeiraFalha, which it updates whenever row 0 is
  // sized.
  ltvFalhas->setItemDelegate(new TDelegadoFalha(FNavegador, &FSizePrimeiraFalha, ltvFalhas));
  // Rows wrap to different heights, so uniform sizes are turned off.
  ltvFalhas->setUniformItemSizes(false);
  ltvFalhas->setWordWrap(true);
  ltvFalhas->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  vl->addWidget(ltvFalhas, 1);
  tbcFalhas->addWidget(lista);

  // Detail page.
  auto* detalhe = new QWidget;
  detalhe->setObjectName("tbiDetalheFalha");
  auto* vd = new QVBoxLayout(detalhe);
  vd->setContentsMargins(16, 12, 16, 12);
  auto* topo = new QHBoxLayout;
  btnBackList = new QPushButton(Tx("‹ Lista"));
  btnBackList->setObjectName("btnBackList");
  btnAnterior = new QPushButton(QString::fromUtf8("‹"));
  btnAnterior->setObjectName("btnAnterior");
  btnProxima = new QPushButton(QString::fromUtf8("›"));
  btnProxima->setObjectName("btnProxima");
  tema::DescreveIcone(btnAnterior, Tx("Falha anterior"));
  tema::DescreveIcone(btnProxima, Tx("Próxima falha"));
  lblContador = new QLabel;
  lblContador->setObjectName("lblContador");
  lblContador->setAlignment(Qt::AlignCenter);
  tema::Titulo(lblContador, 14);
  for (QPushButton* b : {btnBackList, btnAnterior, btnProxima}) {
    tema::BotaoSecundario(b);
    b->setMinimumHeight(tema::kAlturaBotao);
  }
  btnAnterior->setFixedWidth(64);
  btnProxima->setFixedWidth(64);
  topo->addWidget(btnBackList);
  topo->addStretch();
  topo->addWidget(btnAnterior);
  topo->addWidget(lblContador);
  topo->addWidget(btnProxima);
  topo->addStretch();
  btnAbreDetalhes = new QPushButton(TImagens::Icone("icon_web"), Tx("Pesquisar na web"));
  btnAbreDetalhes->setObjectName("btnAbreDetalhes");
  tema::BotaoSecundario(btnAbreDetalhes);
  btnAbreDetalhes->setMinimumHeight(tema::kAlturaBotao);
  topo->addWidget(btnAbreDetalhes);
  vd->addLayout(topo);
  auto* rotuloCodigo = new QLabel(TDicionario::Traduz("CodigoFalha") + ":");
  rotuloCodigo->setObjectName("lblTitCodigo");
  lblCodigo = new QLabel;
  lblCodigo->setObjectName("lblCodigo");
  tema::Titulo(lblCodigo, 18);
  auto* rotuloRoteiro = new QLabel(TDicionario::Traduz("RoteiroFalha") + ":");
  rotuloRoteiro->setObjectName("lblTitRoteiro");
  lblDescricao = new QLabel;
  lblDescricao->setObjectName("lblDescricao");
  lblDescricao->setWordWrap(true);
  for (QLabel* l : {rotuloCodigo, rotuloRoteiro}) l->setStyleSheet("color:#5F6368");
  vd->addWidget(rotuloCodigo);
  vd->addWidget(lblCodigo);
  vd->addWidget(rotuloRoteiro);
  vd->addWidget(lblDescricao);
  auto* linhaSol = new QHBoxLayout;
  auto* rotuloSol = new QLabel(TDicionario::Traduz("ListaDeSolucoes") + ":");
  rotuloSol->setObjectName("lblTitSolucoes");
  rotuloSol->setStyleSheet("color:#5F6368");
  btnAddSolucao = new QPushButton("+");
  btnAddSolucao->setObjectName("btnAddSolucao");
  tema::DescreveIcone(btnAddSolucao, Tx("Adicionar uma solução"));
  tema::BotaoPrimario(btnAddSolucao);
  btnAddSolucao->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);
  linhaSol->addWidget(rotuloSol);
  linhaSol->addStretch();
  linhaSol->addWidget(btnAddSolucao);
  vd->addLayout(linhaSol);
  ltvSolucoes = new QListView;
  ltvSolucoes->setObjectName("ltvSolucoes");
  FModeloSolucoes = new TModeloSolucoes(*FFluxo, this);
  ltvSolucoes->setModel(FModeloSolucoes);
  ltvSolucoes->setItemDelegate(new TDelegadoSolucao(ltvSolucoes));
  ltvSolucoes->setWordWrap(true);
  // Solution clicks are taken in eventFilter on the viewport rather than through the clicked
  // signal, because the x position of the release matters.
  ltvSolucoes->viewport()->installEventFilter(this);
  vd->addWidget(ltvSolucoes, 1);
  tbcFalhas->addWidget(detalhe);

  // Wraps each click so that its handler runs inside Protege under the given label. The label is a
  // string literal, so keeping its pointer in the lambda is valid.
  auto liga = [this](QPushButton* b, const char* rotulo, std::function<void()> fn) {
    connect(b, &QPushButton::clicked, this, [rotulo, fn] { Protege(QString::fromUtf8(rotulo), fn); });
  };
  liga(btnSolicitaFalhas, "acnSolicitaFalhasExecute", [this] { acnSolicitaFalhasExecute(); });
  liga(btnApagaFalhas, "acnApagaFalhasExecute", [this] { acnApagaFalhasExecute(); });
  liga(btnBackList, "acnBackListExecute", [this] { acnBackListExecute(); });
  liga(btnAnterior, "acnAnteriorExecute", [this] { FFluxo->Anterior(); });
  liga(btnProxima, "acnProximaExecute", [this] { FFluxo->Proxima(); });
  liga(btnAddSolucao, "acnAddSolucaoExecute", [this] { acnAddSolucaoExecute(); });
  liga(btnAbreDetalhes, "acnAbreDetalhesExecute", [this] { acnAbreDetalhesExecute(); });
  connect(ltvFalhas, &QListView::clicked, this, [this](const QModelIndex& i) {
    Protege("ltvFalhasItemClick", [&] { ltvFalhasItemClick(i.row()); });
  });
}

TframeFalhas::~TframeFalhas() {
  // CloseFrame runs only once. If the owner already closed the frame, it is skipped here.
  if (!FFechado) CloseFrame();
  // The lists must not read rows of a workflow that is going away.
  ltvFalhas->setModel(nullptr);
  ltvSolucoes->setModel(nullptr);
}

void TframeFalhas::IniciaTela() {
  FFluxo->IniciaTela();
  // Each of these entry points puts the list page in front after the workflow call.
  tbcFalhas->setCurrentIndex(0);
}

void TframeFalhas::CarregaFalhas() {
  FFluxo->CarregaFalhas();
  tbcFalhas->setCurrentIndex(0);
  // A fresh load scrolls back to the first row.
  ltvFalhas->scrollToTop();
}

void TframeFalhas::FalhasApagadas() {
  FFluxo->FalhasApagadas();
  tbcFalhas->setCurrentIndex(0);
}

void TframeFalhas::CarregaDetalheFalha(int linha) { FFluxo->CarregaDetalheFalha(linha); }

void TframeFalhas::acnBackListExecute() { tbcFalhas->setCurrentIndex(0); }

QString TframeFalhas::PaginaAtual() const {
  // Index 0 is the list page, and any other index is reported as the detail page.
  return tbcFalhas->currentIndex() == 0 ? "tbiListaFalhas" : "tbiDetalheFalha";
}

void TframeFalhas::acnSolicitaFalhasExecute() {
  tbcFalhas->setCurrentIndex(0);
  // The list page is shown before the request so that the incoming rows are visible.
  FFluxo->SolicitaFalhas();
}

void TframeFalhas::acnApagaFalhasExecute() { FFluxo->ApagaFalhas(); }

void TframeFalhas::ltvFalhasItemClick(int linha) { FFluxo->ClicaLinha(linha); }

void TframeFalhas::MostraDetalhe() {
  // The solutions are reset first so that the list matches the newly selected fault.
  FModeloSolucoes->Recarrega();
  const TClassFalhaDTB& f = FFluxo->FalhaSelecionada();
  lblContador->setText(FFluxo->Contador());
  lblCodigo->setText(f.FFalhaPC);
  lblDescricao->setText(f.DescCompleta());
  // The previous and next buttons are shown only when the workflow asks for them.
  const bool varias = FFluxo->NavegacaoVisivel();
  btnAnterior->setVisible(varias);
  btnProxima->setVisible(varias);
  // Adding a solution is enabled only while the workflow reports the server as available.
  btnAddSolucao->setEnabled(FFluxo->ServidorOK());
  tbcFalhas->setCurrentIndex(1);
}

void TframeFalhas::MostraTutorialLista(int linha) {
  // The row as laid out now: its height sizes the tutorial's pictures.
  const QModelIndex i = FModeloFalhas->index(linha, 0);
  // visualRect is used only while the list is visible, and a zero height is ignored. Otherwise the
  // height last stored by sizeHint, or the 44 it starts at, is kept.
  if (i.isValid() && ltvFalhas->isVisible()) {
    const int h = ltvFalhas->visualRect(i).height();
    if (linha == 0 && h > 0) FSizePrimeiraFalha = h;
  }
  // If the frame has been destroyed by the time the tutorial closes, the callback does nothing.
  QPointer<TframeFalhas> eu(this);
  FNavegador.AbreTutorialListaFalhas(FSizePrimeiraFalha, [eu] {
    if (eu) VoltaParaTela(eu);
  });
}

void TframeFalhas::MostraTutorialDicas() {
  QPointer<TframeFalhas> eu(this);
  FNavegador.AbreTutorialDicas(
      [eu] {
        // The first callback passes "do not show tips" to the workflow. The second one brings the
        // hosting screen back.
        if (eu) Protege("NaoMostrarDicas", [&] { eu->FFluxo->NaoMostrarDicas(); });
      },
      [eu] {
        if (eu) VoltaParaTela(eu);
      });
}

bool TframeFalhas::eventFilter(QObject* o, QEvent* e) {
  // Only button releases on the solutions viewport are handled here.
  if (o == ltvSolucoes->viewport() && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    const QModelIndex i = ltvSolucoes->indexAt(m->position().toPoint());
    if (i.isValid()) {
      const QRect r = ltvSolucoes->visualRect(i);
      // x is measured from the row's left edge and passed with the row width. For an 800-pixel
      // row, the like column starts at x 739.
      const int x = m->position().toPoint().x() - r.left();
      Protege("ltvSolucoesItemClickEx", [&] {
        // The solutions model is reset only when ClicaSolucao answers true.
        if (FFluxo->ClicaSolucao(i.row(), x, r.width())) FModeloSolucoes->Recarrega();
      });
      // A release on a row is consumed. A release on the empty area falls through to the default
      // handling.
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TframeFalhas::acnAddSolucaoExecute() {
  // Without a selected row, no screen is opened.
  if (FFluxo->LinhaSelecionada() < 0) return;
  const TClassFalhaDTB& f = FFluxo->FalhaSelecionada();
  QPointer<TframeFalhas> eu(this);
  // The workflow's solution list is passed by address. The first callback resets the solutions
  // model, and the second brings the screen back.
  FNavegador.AbreNovaSolucao(
      f.FFalhaPC, f.DescMsgAdic(), FFluxo->IdFalhaSelecionada(), &FFluxo->Solucoes(),
      [eu] {
        if (eu) eu->FModeloSolucoes->Recarrega();
      },
      [eu] {
        if (eu) VoltaParaTela(eu);
      });
}

void TframeFalhas::acnAbreDetalhesExecute() {
  if (FFluxo->LinhaSelecionada() < 0) return;
  const TClassFalhaDTB& f = FFluxo->FalhaSelecionada();
  QPointer<TframeFalhas> eu(this);
  // FMontadora and FModelo are whatever the owner last set on this frame.
  FNavegador.AbreBuscaFalhaWeb(FMontadora, FModelo, f.DescMsgAdic(), f.FFalhaPC, [eu] {
    if (eu) VoltaParaTela(eu);
  });
}

void TframeFalhas::CloseFrame() {
  // The flag is set first, so the destructor will not close the frame a second time.
  FFechado = true;
  FFluxo->CloseFrame();
  // Any web search this view opened is closed along with it.
  FNavegador.FechaBuscaFalhaWeb();
}

}  // namespace tovra
