/*
 * Runs the start screen and the walk through the vehicle catalogue: five entry cards, a side menu,
 * list pages for maker, model group, model, category and system, the chosen system's page, its
 * info lists and a choice between two adapters. All pages share one QStackedWidget under a header
 * whose back, home and search controls act on the page in front. Each click stores its level in
 * the selection held by the start flow (FInicio) and loads the next page from the navigator's
 * catalogue. FQtdTotal, FSistemasDaBusca, FOrigemSistemas, FOrigemBusca and FUltTab let Voltar
 * return to where a step or a search began.
 */
#include "screens/selecao/frmselecao.h"

#include <QCheckBox>
#include <algorithm>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTabWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/selecaoatual.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/textos.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "online/servicos_config.h"
#include "screens/base/figura.h"
#include "screens/ajustes/frmatualizacao.h"
#include "screens/base/tema.h"
#include "screens/conta/icone_brevanta.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "update/autoupdate.h"

namespace tovra {

namespace {
// Builds a QString from a UTF-8 literal, for text with accented letters written straight into the
// source.
QString U(const char* s) { return QString::fromUtf8(s); }

// A side-menu button with a pointing cursor and a minimum height of 48; the caller adds it to the
// menu's layout.
QPushButton* BotaoMenu(const QString& nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(48);
  return b;
}

// The start entries: text key and tag.
const std::pair<const char*, const char*> kEntradas[] = {{"VeiculosLeves", "icon_auto"},
                                                         {"VeiculosPesados", "icon_diesel"},
                                                         {"UltimosSistemasTestados", "icon_testados"},
                                                         {"UltimaBuscaAutom", "icon_last_buscaautom"},
                                                         {"DiagnosticoGenerico", "icon_generico"}};
// The number of start cards, five, used by DimensionaModalidades to size the card row.
constexpr int kQtdModalidades = int(std::size(kEntradas));
}  // namespace

// Builds the header, the start page, the catalogue pages (CriaPaginas) and the side menu, then
// connects the controls. The start flow is created last, over the finished screen. Every handler
// that reaches FInicio runs only after construction has ended.
TfrmSelecao::TfrmSelecao(TNavegacao& navegador) : TTela("TfrmSelecao", navegador) {
  setStyleSheet("QWidget#TfrmSelecao { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  // The program's header: the menu where other screens have their back icon, the
  // account's icon and the way out on the right.
  tema::TBarraTitulo& cabecalho = Cabecalho("TOVRA");
  recTitulo = cabecalho.barra;
  lblTitulo = cabecalho.titulo;
  imgMenu = tema::BotaoIcone("imgMenu", "menu_black", Tx("Menu"), recTitulo);
  EsquerdaCabecalho(imgMenu);
  imgBrevanta = new TIconeBrevanta(navegador, recTitulo, 30);
  cabecalho.layout->addWidget(imgBrevanta);
  cabecalho.layout->addSpacing(8);
  imgSair = tema::AcaoCabecalho(cabecalho, "imgSair", "exit_black", Tx("Sair do programa"));

  tbcPrincipal = new QStackedWidget(this);
  tbcPrincipal->setObjectName("tbcPrincipal");
  tbiModalidades = new QWidget(tbcPrincipal);
  tbiModalidades->setObjectName("tbiModalidades");
  auto* vm = new QVBoxLayout(tbiModalidades);
  vm->setContentsMargins(24, 24, 24, 24);
  auto* boasVindas = new QLabel(tbiModalidades);
  boasVindas->setObjectName("lblEscolhaModalidade");
  boasVindas->setProperty("papel", "titulo");
  boasVindas->setStyleSheet("font-size: 24px;");
  // The dictionary returns the key itself when it has no text for it, so an untranslated key falls
  // back to the built-in Portuguese sentence. The same test is used for the adapter choice title
  // and in TraduzOu.
  boasVindas->setText(TDicionario::Traduz("EscolhaModalidade") == "EscolhaModalidade"
                          ? Tx("O que vamos diagnosticar?")
                          : TDicionario::Traduz("EscolhaModalidade"));
  ltvModalidades = new QListWidget(tbiModalidades);
  ltvModalidades->setObjectName("ltvModalidades");
  ltvModalidades->setViewMode(QListView::IconMode);
  ltvModalidades->setIconSize(QSize(88, 88));
  ltvModalidades->setMovement(QListView::Static);
  ltvModalidades->setResizeMode(QListView::Adjust);
  ltvModalidades->setWrapping(true);
  ltvModalidades->setWordWrap(true);
  ltvModalidades->setSpacing(0);
  ltvModalidades->setFrameShape(QFrame::NoFrame);
  // The five cards always fit: the page sizes them to its width (DimensionaModalidades).
  ltvModalidades->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ltvModalidades->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ltvModalidades->setStyleSheet(
      "QListWidget#ltvModalidades { background: transparent; border: none; }"
      "QListWidget#ltvModalidades::item { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 14px;"
      " padding: 22px 8px 12px 8px; margin: 6px; font-size: 16px; font-weight: bold; min-height: 0; }"
      "QListWidget#ltvModalidades::item:hover { border: 2px solid #F9963B; }"
      "QListWidget#ltvModalidades::item:selected { background: #FFF4E8; border: 2px solid #F9963B; }");
  tema::LinhasComoBotoes(ltvModalidades);  // an entry pressed is not kept lit when the page comes back
  boasVindas->setAlignment(Qt::AlignCenter);
  boasVindas->setWordWrap(true);
  vm->addStretch(1);
  vm->addWidget(boasVindas);
  vm->addSpacing(16);
  // The card list keeps the fixed size DimensionaModalidades gives it and is centred across the
  // page. The two stretches around the title and cards centre them vertically.
  vm->addWidget(ltvModalidades, 0, Qt::AlignHCenter);
  vm->addStretch(1);
  tbcPrincipal->addWidget(tbiModalidades);
  // CriaPaginas adds the catalogue header to v before the stack is added, so the header sits above
  // every page.
  CriaPaginas(v);
  v->addWidget(tbcPrincipal, 1);

  // Side menu, laid over the left edge.
  mvwMenu = new QFrame(this);
  mvwMenu->setObjectName("mvwMenu");
  mvwMenu->setProperty("papel", "menu");
  mvwMenu->setAttribute(Qt::WA_StyledBackground, true);
  auto* vmenu = new QVBoxLayout(mvwMenu);
  vmenu->setContentsMargins(20, 24, 20, 20);
  vmenu->setSpacing(6);
  auto* marca = new QLabel("TOVRA", mvwMenu);
  marca->setObjectName("lblMarca");
  marca->setStyleSheet("font-size: 26px; font-weight: bold; color: #F9963B; letter-spacing: 4px;");
  lblVersao = new QLabel(mvwMenu);
  lblVersao->setObjectName("lblVersao");
  layHomolog = new QWidget(mvwMenu);
  layHomolog->setObjectName("layHomolog");
  auto* vh = new QVBoxLayout(layHomolog);
  vh->setContentsMargins(0, 8, 0, 8);
  // The homologation switch starts on and feeds the third field of Filtro. Its whole panel is
  // shown only in test mode (AtualizaPainelTeste).
  swtHomolog = new QCheckBox(Tx("HOMOLOGAÇÃO"), layHomolog);
  swtHomolog->setObjectName("swtHomolog");
  swtHomolog->setChecked(true);
  swtHomolog->setStyleSheet("color: #F7B932; font-weight: bold;");
  lblVersaoLocal = new QLabel(layHomolog);
  lblVersaoLocal->setObjectName("lblVersaoLocal");
  lblVersaoHost = new QLabel(layHomolog);
  lblVersaoHost->setObjectName("lblVersaoHost");
  vh->addWidget(swtHomolog);
  vh->addWidget(lblVersaoLocal);
  vh->addWidget(lblVersaoHost);
  btnMeuVexlin = BotaoMenu("btnMeuVexlin", Tx("Meu Vexlin"), mvwMenu);
  swtBrevanta = new QCheckBox(Tx("Tutorial Brevanta"), mvwMenu);
  swtBrevanta->setObjectName("swtBrevanta");
  swtBrevanta->setMinimumHeight(44);
  btnBrevanta = BotaoMenu("btnBrevanta", "Brevanta", mvwMenu);
  btnLogoutBrevanta = BotaoMenu("btnLogoutBrevanta", Tx("Sair do Brevanta"), mvwMenu);
  btnConferirArquivos = BotaoMenu("btnConferirArquivos", Tx("Conferir arquivos"), mvwMenu);
  btnConfiguracoes = BotaoMenu("btnConfiguracoes", Tx("Configurações"), mvwMenu);
  vmenu->addWidget(marca);
  vmenu->addWidget(lblVersao);
  vmenu->addWidget(layHomolog);
  vmenu->addSpacing(12);
  vmenu->addWidget(btnMeuVexlin);
  vmenu->addWidget(btnBrevanta);
  vmenu->addWidget(btnLogoutBrevanta);
  vmenu->addWidget(swtBrevanta);
  vmenu->addWidget(btnConferirArquivos);
  vmenu->addWidget(btnConfiguracoes);
  vmenu->addStretch(1);
  // The menu stays hidden until MostraMenu gives it a place and size.
  mvwMenu->hide();

  // Each handler runs its action through Protege with an error key of its own, so a failure in one
  // click is reported under that key.
  connect(ltvModalidades, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    Protege("ltvModalidadesItemClickErro", [&] { ltvModalidadesItemClick(i); });
  });
  connect(imgMenu, &QPushButton::clicked, this, [this] { MostraMenu(!MenuVisivel()); });
  connect(imgSair, &QPushButton::clicked, this, [this] { Protege("imgSairClickErro", [this] { PerguntaFechar(); }); });
  connect(btnMeuVexlin, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnMeuVexlinErro", [this] { acnMeuVexlinExecute(); });
  });
  connect(swtHomolog, &QCheckBox::toggled, this, [this](bool) {
    // The lists follow the switch at once.
    Protege("swtHomologErro", [this] {
      // Every page's full count is marked unknown (-1), so the next VoltaParaLista loads its list
      // again. Only the pages that Carrega knows are reloaded now; the group-with-model results
      // and the info list stay.
      for (int& q : FQtdTotal) q = -1;
      if (PaginaLista() != TPagina::Nenhuma && PaginaLista() != TPagina::GrupoComModelo && PaginaLista() != TPagina::Info)
        Carrega(PaginaLista());
    });
  });
  connect(btnBrevanta, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnBrevantaErro", [this] { acnBrevantaExecute(); });
  });
  connect(btnLogoutBrevanta, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnLogoutBrevantaErro", [this] {
      // Logging out asks first and happens only on OK. With no account logged in, only a notice is
      // shown.
      TNavegacao* nav = &Navegador();
      if (nav->ContaLogada())
        TDialogos::PerguntaShow("Confirmacao", "ConfirmaLogoutBrevanta", [nav](int r) {
          if (r == kResultadoOk) nav->Logout();
        });
      else
        TDialogos::MensagemShow("Atencao", "NaoEstaLogadoBrevanta");
    });
  });
  // The tip setting is written and saved on every toggle. ShowModalidades sets the box under a
  // QSignalBlocker, so loading the saved value does not write it again.
  connect(swtBrevanta, &QCheckBox::toggled, this, [](bool ligado) {
    // Saved at once.
    EscreveConfBoolean("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", ligado);
    SalvaConfLocal();
  });
  connect(btnConfiguracoes, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnConfiguracoesErro", [this] { Navegador().AbreConfiguracoes(); });
  });
  connect(btnConferirArquivos, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnConferirArquivosErro", [this] { acnConferirArquivosExecute(); });
  });
  // The update timer's callback goes through Protege under the FalhaAtualizacao key.
  tmrVerificaAtualizacao.OnTimer = [this] {
    Protege("FalhaAtualizacao", [this] { tmrVerificaAtualizacaoTimer(); });
  };
  FInicio = std::make_unique<TFluxoInicioDiagnostico>(navegador, *this, this);
}

TfrmSelecao::~TfrmSelecao() = default;

// The object name of the page in front, such as "tbiMontadora", or an empty string when the stack
// has none.
QString TfrmSelecao::PaginaAtual() const {
  return tbcPrincipal->currentWidget() ? tbcPrincipal->currentWidget()->objectName() : QString();
}

// Cards are matched to their text keys through the tag stored in Qt::UserRole, so they are
// relabelled in place without rebuilding the list.
void TfrmSelecao::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  for (int i = 0; i < ltvModalidades->count(); ++i) {
    QListWidgetItem* item = ltvModalidades->item(i);
    const QString tag = item->data(Qt::UserRole).toString();
    for (const auto& [chave, t] : kEntradas)
      if (tag == QLatin1String(t)) item->setText(TDicionario::Traduz(chave));
  }
  if (auto* l = findChild<QLabel*>("lblEscolhaModalidade"))
    l->setText(TDicionario::Traduz("EscolhaModalidade") == "EscolhaModalidade" ? Tx("O que vamos diagnosticar?")
                                                                                : TDicionario::Traduz("EscolhaModalidade"));
  lblEscolhaAdaptador->setText(TDicionario::Traduz("EscolhaAdaptador") == "EscolhaAdaptador"
                                   ? Tx("Escolha o adaptador")
                                   : TDicionario::Traduz("EscolhaAdaptador"));
  // The catalogue's rows on view, read again in the new language (makers, model
  // groups and models keep their one name); a list of systems a search found stays.
  if (PaginaLista() == TPagina::Categoria || (PaginaLista() == TPagina::Sistema && !FSistemasDaBusca))
    Carrega(PaginaLista());
  // The header path is rebuilt only on catalogue pages. The start page has no header, and the info
  // list keeps the title AbreListaInfo gave it.
  if (tbcPrincipal->currentWidget() != tbiModalidades && tbcPrincipal->currentWidget() != tbiInfoSistema)
    AtualizaCabecalho();
  // The card sizes are worked out again after the new texts are in place.
  DimensionaModalidades();
}

// Rebuilds the five cards from kEntradas each time, with a status line shown while it works. It
// then brings the start page to the front without the catalogue header, and refreshes the menu's
// version, test panel and tip switch.
void TfrmSelecao::ShowModalidades() {
  TDialogos::StatusShow("MontandoMenu");
  ltvModalidades->clear();
  for (const auto& [chave, tag] : kEntradas) {
    auto* item = new QListWidgetItem(TImagens::Icone(tag), TDicionario::Traduz(chave), ltvModalidades);
    item->setData(Qt::UserRole, QString::fromLatin1(tag));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  DimensionaModalidades();
  TDialogos::StatusHide();
  tbcPrincipal->setCurrentWidget(tbiModalidades);
  AtualizaBarra();
  lblVersao->setText(Tx("Versão ") + VersaoPrograma());
  lblEscolhaAdaptador->setText(TDicionario::Traduz("EscolhaAdaptador") == "EscolhaAdaptador"
                                   ? Tx("Escolha o adaptador")
                                   : TDicionario::Traduz("EscolhaAdaptador"));
  layCabecalho->hide();
  DimensionaOpcoes();
  AtualizaPainelTeste();
  {
    const QSignalBlocker b(swtBrevanta);
    swtBrevanta->setChecked(LeConfBoolean("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", true));
  }
  Mostra();
  // The catalogue check runs once, when the start page first comes ("Conferir
  // arquivos" runs it again): coming home never blocks on the network again nor
  // repeats a question the mechanic declined.
  if (!FAtualizacaoVerificada) {
    FAtualizacaoVerificada = true;
    tmrVerificaAtualizacao.SetEnabled(true);
  }
}

// The test panel is shown only in test mode. The host's version is asked of the portal only when
// the global HTTP library exists; otherwise the label shows the prefix alone.
void TfrmSelecao::AtualizaPainelTeste() {
  layHomolog->setVisible(Pastas::ModoTeste());
  if (!Pastas::ModoTeste()) return;
  lblVersaoLocal->setText(TextoVersaoLocal());
  const QString host = HttpLibGlobal() ? TServicosPortal::VersaoHost() : QString();
  lblVersaoHost->setText(Tx("Versão Host: ") + host);
}

void TfrmSelecao::ltvModalidadesItemClick(QListWidgetItem* item) {
  if (!item) return;
  ClicaModalidade(item->data(Qt::UserRole).toString());
}

// On OK the exit icon is disabled so a second press cannot ask again, a closing status is shown,
// and FEventClose is called when it is set.
void TfrmSelecao::PerguntaFechar() {
  MostraMenu(false);
  TDialogos::PerguntaShow("Confirmacao", "ConfirmaFecharSW", [this](int r) {
    if (r != kResultadoOk) return;
    imgSair->setEnabled(false);
    TDialogos::StatusShow("EncerrandoAplicacao");
    if (FEventClose) FEventClose();
  });
}

// Escape closes the open menu first; on the start page it asks whether to quit; anywhere else it
// steps back. It always reports the key as handled.
bool TfrmSelecao::TeclaEscape() {
  if (MenuVisivel()) {
    MostraMenu(false);
    return true;
  }
  if (tbcPrincipal->currentWidget() == tbiModalidades) {
    PerguntaFechar();
    return true;
  }
  Voltar();
  return true;
}

// The menu opens as a 320-pixel-wide panel under the title bar, down to the bottom of the screen,
// and is raised above the pages it covers.
void TfrmSelecao::MostraMenu(bool mostra) {
  if (mostra) {
    mvwMenu->setGeometry(0, recTitulo->height(), 320, height() - recTitulo->height());
    mvwMenu->show();
    mvwMenu->raise();
  } else {
    mvwMenu->hide();
  }
}

bool TfrmSelecao::MenuVisivel() const { return mvwMenu->isVisible(); }

// An open menu is laid out again for the new height, and the option buttons and cards are sized
// again for the new width.
void TfrmSelecao::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  if (MenuVisivel()) MostraMenu(true);
  DimensionaOpcoes();
  DimensionaModalidades();
}

void TfrmSelecao::DimensionaModalidades() {
  // Five cards in one row, centred, as wide as the page allows up to 228 pixels each
  // (a 1024-pixel window gives each about 190): no card wraps to a second row.
  const int disponivel = width() - 48;
  // Worked example at width 1024: 976 / 5 = 195, within 150 to 228, so each cell is 195 wide and
  // 195 high, and the list is fixed at 979 x 199. At width 700, 652 / 5 = 130 is raised to 150.
  const int largura = std::clamp(disponivel / kQtdModalidades, 150, 228);
  const int altura = std::clamp(largura, 180, 220);
  ltvModalidades->setGridSize(QSize(largura, altura));
  for (int i = 0; i < ltvModalidades->count(); ++i)
    ltvModalidades->item(i)->setSizeHint(QSize(largura - 4, altura - 4));
  ltvModalidades->setFixedSize(largura * kQtdModalidades + 4, altura + 4);
}

// The division and the multiplication by the scale cancel out, apart from rounding. For a window
// 1280 wide at scale 1.5: 1280 / 4 / 1.5 = 213.3, times 1.5 plus 0.5 gives 320. The scale is never
// taken below 0.1.
int TfrmSelecao::LarguraOpcao() const {
  // A quarter of the screen's width divided by the display scale, in the scaled
  // units the screen is laid out in; drawn at the display scale that is a quarter
  // of the screen in pixels (the program fills the screen: its window stands for it).
  const QWidget* janela = window();
  const int largura = janela ? janela->width() : width();
  const double escala = qMax(0.1f, EscalaTela());
  const double emUnidades = largura / 4.0 / escala;
  return static_cast<int>(emUnidades * escala + 0.5);
}

void TfrmSelecao::DimensionaOpcoes() {
  // At most that wide: within the page's margins the four share the bar.
  const int l = LarguraOpcao();
  // The minimum is cleared and only the maximum set, so the layout may shrink the four buttons but
  // never widen any past a quarter of the window. The maximum is at least 1.
  for (QPushButton* b : {btnFalhas, btnAtuadores, btnAjustes, btnParametros}) {
    b->setMinimumWidth(0);
    b->setMaximumWidth(qMax(1, l));
  }
}

// The timer disables itself first, so the check runs once per enabling. Nothing happens when the
// navigator reports no update. Otherwise the saved login is loaded, and the update check runs only
// when the HTTP library exists, under a waiting status.
void TfrmSelecao::tmrVerificaAtualizacaoTimer() {
  tmrVerificaAtualizacao.SetEnabled(false);
  if (!Navegador().TemAtualizacao()) return;
  Protege("CarregaLoginSalvoErro", [this] { Navegador().CarregaLoginSalvo(); });
  if (!HttpLibGlobal()) return;  // offline: nothing to fetch
  TDialogos::StatusShow("Aguarde");
  Navegador().VerificaAtualizacao(this, [](bool) { TDialogos::StatusHide(); });
  TDialogos::StatusHide();
}

void TfrmSelecao::acnConferirArquivosExecute() {
  // Forget the package list's checksum so the next check looks at every package.
  EscreveConfString("ATUALIZACAO", "CRC_FLX", "");
  SalvaConfLocal();
  // The timer is switched on again, so the check runs anew over every package.
  tmrVerificaAtualizacao.SetEnabled(true);
}


// ==================================================================== catalogue pages

namespace {

// The automatic search row carries id -1 and this tag. Both are compared to tell it from a
// catalogue row, whose ids are never tested against -1 alone.
constexpr int kIdBuscaAutomatica = -1;
const char* kTagBuscaAutomatica = "BuscaAutomatica";

// Returns the built-in text when the dictionary hands back the key itself, that is, when it has no
// translation.
QString TraduzOu(const char* chave, const char* desenho) {
  const QString t = TDicionario::Traduz(chave);
  return t == chave ? QString::fromUtf8(desenho) : t;
}

}  // namespace

// Builds a page's list view over its model in FModelos, indexed by the page. The delegate draws a
// picture only when TImagens has one by that name; otherwise it gets an empty pixmap. A click
// hands the page and the row to ClicaLinha.
QListView* TfrmSelecao::CriaLista(const char* nome, TPagina p, QWidget* pagina) {
  auto* l = new QListView(pagina);
  l->setObjectName(nome);
  l->setModel(&FModelos[static_cast<int>(p)]);
  auto* d = new TDelegadoSelecao(l);
  d->Figura = [](const QString& n, QSize t) { return TImagens::Existe(n) ? TImagens::Imagem(n, t) : QPixmap(); };
  // The category pictures are drawn at 64 x 64.
  if (p == TPagina::Categoria) d->TamanhoFigura = 64;
  l->setItemDelegate(d);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Rows are of one height except on the systems and group-with-model pages, whose rows carry
  // extra lines under the title.
  l->setUniformItemSizes(p != TPagina::Sistema && p != TPagina::GrupoComModelo);
  l->setStyleSheet("QListView { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 10px; }");
  connect(l, &QListView::clicked, this, [this, p](const QModelIndex& i) {
    Protege(QString("ltvItemClickErro"), [&] { ClicaLinha(p, i.row()); });
  });
  return l;
}

void TfrmSelecao::CriaPaginas(QVBoxLayout* v) {
  // The header of the catalogue pages: back and home, title and path, search box.
  layCabecalho = new QFrame(this);
  layCabecalho->setObjectName("layCabecalho");
  layCabecalho->setStyleSheet("QFrame#layCabecalho { background: #FFFFFF; border-bottom: 1px solid #E0E0DC; }");
  auto* hc = new QHBoxLayout(layCabecalho);
  hc->setContentsMargins(12, 8, 16, 8);
  hc->setSpacing(10);
  imgVoltar = tema::BotaoIcone("imgVoltar", "back_black", Tx("Voltar"), layCabecalho);
  imgHome = tema::BotaoIcone("imgHome", "home_black", Tx("Início"), layCabecalho);
  auto* vt = new QVBoxLayout;
  vt->setSpacing(0);
  lblTituloPagina = new QLabel(layCabecalho);
  lblTituloPagina->setObjectName("lblTituloPagina");
  lblTituloPagina->setStyleSheet("font-size: 20px; font-weight: bold; color: #1E1E1E;");
  lblCaminho = new QLabel(layCabecalho);
  lblCaminho->setObjectName("lblCaminho");
  lblCaminho->setStyleSheet("font-size: 15px; color: #3C4043;");
  // A long path takes a second line rather than being cut.
  lblCaminho->setWordWrap(true);
  // The page's title is what the top bar shows (AtualizaBarra): the header below it
  // carries the path, not the same words a second time.
  lblTituloPagina->hide();
  vt->addWidget(lblTituloPagina);
  vt->addWidget(lblCaminho);
  edtBusca = new QLineEdit(layCabecalho);
  edtBusca->setObjectName("edtBusca");
  edtBusca->setPlaceholderText(Tx("Pesquisar"));
  edtBusca->setMinimumHeight(44);
  edtBusca->setMinimumWidth(260);
  edtBusca->setClearButtonEnabled(true);
  for (QToolButton* limpar : edtBusca->findChildren<QToolButton*>()) tema::DescreveIcone(limpar, Tx("Limpar a pesquisa"));
  btnBusca = tema::BotaoIcone("btnBusca", "search_black", Tx("Pesquisar"), layCabecalho);
  hc->addWidget(imgVoltar);
  hc->addWidget(imgHome);
  hc->addSpacing(6);
  hc->addLayout(vt, 1);
  hc->addWidget(edtBusca);
  hc->addWidget(btnBusca);
  v->addWidget(layCabecalho);
  layCabecalho->hide();

  // Adds a new page to the stack with 24-by-16 margins. Pages take their stack position in the
  // order they are made, after the start page.
  auto pagina = [this](const char* nome) {
    auto* w = new QWidget(tbcPrincipal);
    w->setObjectName(nome);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(24, 16, 24, 16);
    tbcPrincipal->addWidget(w);
    return w;
  };
  struct TDef {
    const char* pagina;
    const char* lista;
    TPagina p;
    QWidget** w;
    QListView** l;
  };
  // The list pages and their views, made in one pass; each view fills its page.
  const TDef defs[] = {{"tbiMontadora", "ltvMont", TPagina::Montadora, &tbiMontadora, &ltvMont},
                       {"tbiGrupo", "ltvGRModelos", TPagina::Grupo, &tbiGrupo, &ltvGRModelos},
                       {"tbiModelo", "ltvModelos", TPagina::Modelo, &tbiModelo, &ltvModelos},
                       {"tbiCategoria", "ltvCategorias", TPagina::Categoria, &tbiCategoria, &ltvCategorias},
                       {"tbiSistema", "ltvSistemas", TPagina::Sistema, &tbiSistema, &ltvSistemas},
                       {"tbiGrupoComModelo", "ltvGrupoComModelo", TPagina::GrupoComModelo, &tbiGrupoComModelo,
                        &ltvGrupoComModelo}};
  for (const TDef& d : defs) {
    *d.w = pagina(d.pagina);
    *d.l = CriaLista(d.lista, d.p, *d.w);
    (*d.w)->layout()->addWidget(*d.l);
  }
  // The chosen system: connector location and adapters, the lists, the diagnosis.
  tbiSistemaSelecionado = pagina("tbiSistemaSelecionado");
  tbcSistema = new QTabWidget(tbiSistemaSelecionado);
  tbcSistema->setObjectName("tbcSistema");
  tbcSistema->setStyleSheet("QTabBar::tab { min-height: 48px; min-width: 160px; font-size: 15px; font-weight: bold; }"
                            "QTabBar::tab:selected { background: #F7B932; }");
  // A tab with a picture that takes the spare height over a centred, bold, word-wrapped label. The
  // caller names both widgets afterwards.
  auto aba = [this](const char* nome, TFigura** figura, QLabel** texto) {
    auto* w = new QWidget(tbcSistema);
    w->setObjectName(nome);
    w->setStyleSheet("background: #FFFFFF;");
    auto* l = new QVBoxLayout(w);
    *figura = new TFigura(w);
    *texto = new QLabel(w);
    (*texto)->setAlignment(Qt::AlignCenter);
    (*texto)->setWordWrap(true);
    (*texto)->setStyleSheet("font-size: 18px; font-weight: bold;");
    l->addWidget(*figura, 1);
    l->addWidget(*texto);
    return w;
  };
  tbiLocalizacao = aba("tbiLocalizacao", &imgLocalizacao, &lblLocalizacao);
  imgLocalizacao->setObjectName("imgLocalizacao");
  lblLocalizacao->setObjectName("lblLocalizacao");
  tbiAdaptador1 = aba("tbiAdaptador1", &imgAdaptador1, &lblAdaptador1);
  imgAdaptador1->setObjectName("imgAdaptador1");
  lblAdaptador1->setObjectName("lblAdaptador1");
  tbiAdaptador2 = aba("tbiAdaptador2", &imgAdaptador2, &lblAdaptador2);
  imgAdaptador2->setObjectName("imgAdaptador2");
  lblAdaptador2->setObjectName("lblAdaptador2");
  tbcSistema->addTab(tbiLocalizacao, Tx("Localização do conector"));
  tbcSistema->addTab(tbiAdaptador1, Tx("Adaptador 1"));
  tbcSistema->addTab(tbiAdaptador2, Tx("Adaptador 2"));
  tbiSistemaSelecionado->layout()->addWidget(tbcSistema);
  layOpcoes = new QWidget(tbiSistemaSelecionado);
  layOpcoes->setObjectName("layOpcoes");
  auto* ho = new QHBoxLayout(layOpcoes);
  ho->setContentsMargins(0, 12, 0, 0);
  // One of the four list buttons under the tabs: an icon, a height of 56 and the secondary button
  // style.
  auto opcao = [this](const char* nome, const QString& texto, const char* icone) {
    auto* b = new QPushButton(texto, layOpcoes);
    b->setObjectName(nome);
    b->setIcon(TImagens::Icone(icone));
    b->setIconSize(QSize(28, 28));
    b->setMinimumHeight(56);
    b->setCursor(Qt::PointingHandCursor);
    tema::BotaoSecundario(b);
    return b;
  };
  btnFalhas = opcao("btnFalhas", Tx("Falhas"), "icon_alerta");
  btnAtuadores = opcao("btnAtuadores", Tx("Atuadores"), "settings_black");
  btnAjustes = opcao("btnAjustes", Tx("Ajustes"), "reload_black");
  btnParametros = opcao("btnParametros", Tx("Parâmetros"), "icon_grafico");
  // Centred; each button as wide as DimensionaOpcoes says.
  ho->addStretch(1);
  // The buttons' stretch of 100 against 1 for the outer stretches gives them nearly all the width,
  // up to the maximum DimensionaOpcoes sets. The outer stretches take what is left over and keep
  // the row centred.
  for (QPushButton* b : {btnFalhas, btnAtuadores, btnAjustes, btnParametros}) ho->addWidget(b, 100);
  ho->addStretch(1);
  tbiSistemaSelecionado->layout()->addWidget(layOpcoes);
  recDiagnostico = new QPushButton(Tx("Executar Diagnóstico"), tbiSistemaSelecionado);
  recDiagnostico->setObjectName("recDiagnostico");
  recDiagnostico->setIcon(TImagens::Icone("icon_diag"));
  recDiagnostico->setIconSize(QSize(32, 32));
  recDiagnostico->setMinimumHeight(64);
  recDiagnostico->setCursor(Qt::PointingHandCursor);
  tema::BotaoPrimario(recDiagnostico);
  tbiSistemaSelecionado->layout()->addWidget(recDiagnostico);

  // The lists of the system page.
  tbiInfoSistema = pagina("tbiInfoSistema");
  ltvInfoSistema = CriaLista("ltvInfoSistema", TPagina::Info, tbiInfoSistema);
  lblContagem = new QLabel(tbiInfoSistema);
  lblContagem->setObjectName("lblContagem");
  lblContagem->setStyleSheet("font-size: 16px; font-weight: bold; color: #5F6368; padding: 4px;");
  tbiInfoSistema->layout()->addWidget(lblContagem);
  tbiInfoSistema->layout()->addWidget(ltvInfoSistema);

  // The choice between two adapters.
  tbiEscolherAdaptador = pagina("tbiEscolherAdaptador");
  lblEscolhaAdaptador = new QLabel(tbiEscolherAdaptador);
  lblEscolhaAdaptador->setObjectName("lblEscolhaAdaptador");
  lblEscolhaAdaptador->setAlignment(Qt::AlignCenter);
  lblEscolhaAdaptador->setStyleSheet("font-size: 22px; font-weight: bold;");
  lblEscolhaAdaptador->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  tbiEscolherAdaptador->layout()->addWidget(lblEscolhaAdaptador);
  auto* hd = new QHBoxLayout;
  hd->setSpacing(24);
  // The two adapter choices share the row equally and are at least 320 x 240 each.
  for (auto [b, nome] : {std::pair{&imgEscolheAdaptador1, "imgEscolheAdaptador1"},
                         std::pair{&imgEscolheAdaptador2, "imgEscolheAdaptador2"}}) {
    *b = new TBotaoFigura(tbiEscolherAdaptador);
    (*b)->setObjectName(nome);
    (*b)->setMinimumSize(320, 240);
    (*b)->setCursor(Qt::PointingHandCursor);
    (*b)->setStyleSheet("QPushButton { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 14px;"
                        " font-size: 17px; font-weight: bold; padding: 12px; }"
                        "QPushButton:hover { border: 2px solid #F9963B; }");
    hd->addWidget(*b, 1);
  }
  // The cast holds because every page made by the pagina lambda gets a QVBoxLayout; the button row
  // takes all the spare height.
  static_cast<QVBoxLayout*>(tbiEscolherAdaptador->layout())->addLayout(hd, 1);

  connect(btnBusca, &QPushButton::clicked, this, [this] { Protege("acnBuscaExecuteErro", [this] { acnBuscaExecute(); }); });
  connect(edtBusca, &QLineEdit::returnPressed, this,
          [this] { Protege("acnBuscaExecuteErro", [this] { acnBuscaExecute(); }); });
  connect(imgVoltar, &QPushButton::clicked, this, [this] { Protege("acnVoltarErro", [this] { Voltar(); }); });
  connect(imgHome, &QPushButton::clicked, this,
          [this] { Protege("acnVoltarMontadorasErro", [this] { acnVoltarMontadorasExecute(); }); });
  connect(btnFalhas, &QPushButton::clicked, this, [this] { Protege("acnListaFalhasErro", [this] { acnListaFalhasExecute(); }); });
  connect(btnAtuadores, &QPushButton::clicked, this,
          [this] { Protege("acnListaAtuadoresErro", [this] { acnListaAtuadoresExecute(); }); });
  connect(btnAjustes, &QPushButton::clicked, this, [this] { Protege("acnListaAjustesErro", [this] { acnListaAjustesExecute(); }); });
  connect(btnParametros, &QPushButton::clicked, this, [this] { Protege("acnListaParamErro", [this] { acnListaParamExecute(); }); });
  connect(recDiagnostico, &QPushButton::clicked, this,
          [this] { Protege("recDiagnosticoClickErro", [this] { recDiagnosticoClick(); }); });
  connect(imgEscolheAdaptador1, &QPushButton::clicked, this,
          [this] { Protege("acnEscolherAdaptadorErro", [this] { acnEscolherAdaptadorExecute(1); }); });
  connect(imgEscolheAdaptador2, &QPushButton::clicked, this,
          [this] { Protege("acnEscolherAdaptadorErro", [this] { acnEscolherAdaptadorExecute(2); }); });
}

// The models are indexed by the page's integer value, the same index CriaLista used to bind each
// view.
TModeloListaSelecao& TfrmSelecao::Modelo(TPagina p) { return FModelos[static_cast<int>(p)]; }

// Returns the view of a list page; null for Nenhuma or any value not listed.
QListView* TfrmSelecao::Lista(TPagina p) const {
  switch (p) {
    case TPagina::Montadora: return ltvMont;
    case TPagina::Grupo: return ltvGRModelos;
    case TPagina::Modelo: return ltvModelos;
    case TPagina::Categoria: return ltvCategorias;
    case TPagina::Sistema: return ltvSistemas;
    case TPagina::GrupoComModelo: return ltvGrupoComModelo;
    case TPagina::Info: return ltvInfoSistema;
    default: return nullptr;
  }
}

// Returns Nenhuma for the start page, the chosen system's page and the adapter choice, which hold
// no catalogue list.
TfrmSelecao::TPagina TfrmSelecao::PaginaLista() const {
  QWidget* w = tbcPrincipal->currentWidget();
  if (w == tbiMontadora) return TPagina::Montadora;
  if (w == tbiGrupo) return TPagina::Grupo;
  if (w == tbiModelo) return TPagina::Modelo;
  if (w == tbiCategoria) return TPagina::Categoria;
  if (w == tbiSistema) return TPagina::Sistema;
  if (w == tbiGrupoComModelo) return TPagina::GrupoComModelo;
  if (w == tbiInfoSistema) return TPagina::Info;
  return TPagina::Nenhuma;
}

// The filter every catalogue query takes: the vehicle class chosen on the start page (the card's
// tag), test mode and the homologation switch.
TFiltroSelecao TfrmSelecao::Filtro() const {
  return {FInicio->Selecao().Classe, Pastas::ModoTeste(), swtHomolog->isChecked()};
}

// The catalogue header is hidden only on the start page; every other page gets its title, path and
// search box refreshed.
void TfrmSelecao::MostraPagina(QWidget* pagina) {
  tbcPrincipal->setCurrentWidget(pagina);
  layCabecalho->setVisible(pagina != tbiModalidades);
  AtualizaCabecalho();
}

void TfrmSelecao::AtualizaCabecalho() {
  const TSelecaoAtual& s = FInicio->Selecao();
  QWidget* w = tbcPrincipal->currentWidget();
  QString titulo;
  // niveis tells LinhaCaminho how deep the path goes for this page. It is 0 on makers and on
  // systems found by a search, and 5 on the chosen system's pages and their lists.
  int niveis = 0;
  if (w == tbiMontadora) titulo = TDicionario::Traduz("MONTADORAS");
  else if (w == tbiGrupo) titulo = TDicionario::Traduz("GRUPOMODELOS"), niveis = 1;
  else if (w == tbiModelo) titulo = TDicionario::Traduz("MODELOS"), niveis = 2;
  else if (w == tbiCategoria) titulo = TDicionario::Traduz("CATEGORIAS"), niveis = 3;
  else if (w == tbiSistema) titulo = TDicionario::Traduz("SISTEMAS"), niveis = FSistemasDaBusca ? 0 : 4;
  else if (w == tbiGrupoComModelo) titulo = TDicionario::Traduz("GRUPOCOMMODELOS");
  else if (w == tbiSistemaSelecionado || w == tbiEscolherAdaptador)
    titulo = TraduzOu("CaracteristicasDoSistema", "Características do sistema"), niveis = 5;
  else if (w == tbiInfoSistema) niveis = 5;
  // The info list keeps the title AbreListaInfo set; here no title would be worked out for it.
  if (w != tbiInfoSistema) lblTituloPagina->setText(titulo);
  AtualizaBarra();
  lblCaminho->setText(LinhaCaminho(s, niveis));
  // The search box serves the list pages and the list of faults.
  const bool busca = (PaginaLista() != TPagina::Nenhuma && PaginaLista() != TPagina::Info) ||
                     (w == tbiInfoSistema && FListaInfo == TListaInfo::Falhas);
  edtBusca->setVisible(busca);
  btnBusca->setVisible(busca);
}

// Puts the rows into the page's model and scrolls to the top. The full count is recorded only when
// the search box is empty. Example: 40 makers are loaded, then a search shows 3 rows; FQtdTotal
// stays 40, so going back sees 3 < 40 and loads all 40 again.
void TfrmSelecao::Preenche(TPagina p, std::vector<TLinhaSelecao> linhas, int qtdDados) {
  const int n = static_cast<int>(linhas.size());
  Modelo(p).DefineLinhas(std::move(linhas));
  if (QListView* l = Lista(p)) l->scrollToTop();
  const QString busca = edtBusca->text().trimmed();
  if (busca.isEmpty()) FQtdTotal[static_cast<int>(p)] = qtdDados;
  (void)n;
}

// Only the five catalogue list pages have loaders; any other page is ignored.
void TfrmSelecao::Carrega(TPagina p) {
  switch (p) {
    case TPagina::Montadora: CarregaMontadoras(); break;
    case TPagina::Grupo: CarregaGrupos(); break;
    case TPagina::Modelo: CarregaModelos(); break;
    case TPagina::Categoria: CarregaCategorias(); break;
    case TPagina::Sistema: CarregaSistemas(); break;
    default: break;
  }
}

void TfrmSelecao::CarregaMontadoras() {
  // Every loader returns without change when the navigator has no catalogue.
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  const auto itens = TConsultasSelecao(*dm).Montadoras(Filtro(), edtBusca->text().trimmed());
  std::vector<TLinhaSelecao> l;
  for (const auto& i : itens) l.push_back({i.nome, {}, {}, i.id, i.nome, false});
  Preenche(TPagina::Montadora, std::move(l), static_cast<int>(itens.size()));
  // One manufacturer found by the search box: it is chosen at once.
  if (!edtBusca->text().trimmed().isEmpty() && itens.size() == 1) {
    ltvMont->setCurrentIndex(Modelo(TPagina::Montadora).index(0));
    ClicaLinha(TPagina::Montadora, 0);
  }
}

void TfrmSelecao::CarregaGrupos() {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  const auto itens = TConsultasSelecao(*dm).Grupos(Filtro(), FInicio->Selecao().MontadoraID, edtBusca->text().trimmed());
  std::vector<TLinhaSelecao> l;
  // Group names are shown in capitals; the name as stored goes into tagString for the selection.
  for (const auto& i : itens) l.push_back({i.nome.toUpper(), {}, {}, i.id, i.nome, false});
  Preenche(TPagina::Grupo, std::move(l), static_cast<int>(itens.size()));
  // Groups and models found alone by a search are only highlighted, not chosen as a single maker
  // is.
  if (!edtBusca->text().trimmed().isEmpty() && itens.size() == 1) ltvGRModelos->setCurrentIndex(Modelo(TPagina::Grupo).index(0));
}

void TfrmSelecao::CarregaModelos() {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  const auto itens = TConsultasSelecao(*dm).Modelos(Filtro(), FInicio->Selecao().GrupoID, edtBusca->text().trimmed());
  std::vector<TLinhaSelecao> l;
  for (const auto& i : itens) l.push_back({i.nome, {}, {}, i.id, i.nome, false});
  Preenche(TPagina::Modelo, std::move(l), static_cast<int>(itens.size()));
  if (!edtBusca->text().trimmed().isEmpty() && itens.size() == 1) ltvModelos->setCurrentIndex(Modelo(TPagina::Modelo).index(0));
}

// Rebuilds the candidate list for the automatic search from the given systems, one diagnosis entry
// each, carrying the current maker, group and model. The list is cleared first, so with no
// catalogue it ends up empty.
void TfrmSelecao::MontaListaBuscaAutomatica(TListaDiagnosticos& lista, const std::vector<TItemSistema>& sistemas) {
  lista.Clear();
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  TCatalogo cat(*dm);
  const TSelecaoAtual& s = FInicio->Selecao();
  for (const TItemSistema& i : sistemas) {
    auto d = std::make_unique<TClassDiagnostico>();
    d->FMontadoraID = static_cast<int32_t>(s.MontadoraID);
    d->FMontadoraDesc = s.MontadoraNome;
    d->FGrupoID = static_cast<int32_t>(s.GrupoID);
    d->FGrupoDesc = s.GrupoNome;
    d->FModeloID = static_cast<int32_t>(s.ModeloID);
    d->FModeloDesc = s.ModeloNome;
    // When the script models cannot be read, the entry keeps its default values for them and is
    // still added.
    try {
      const TModelosScript ms = cat.ModelosScript(s.ModeloID, i.id);
      d->FModeloFlx = static_cast<int32_t>(ms.modeloFlx);
      d->FModeloCF = static_cast<int32_t>(ms.modeloCF);
    } catch (const std::exception&) {
    }
    d->FSiglaID = i.siglaID;
    d->FSiglaDesc = i.siglaTitulo;
    d->FSistemaID = static_cast<int32_t>(i.id);
    d->FSistemaSimplesDesc = i.nome;
    d->FSistemaDesc = TextoSistema(i.siglaTitulo, i.nome, i.anoDe, i.anoAte);
    d->FDe = i.anoDe;
    d->FAte = i.anoAte;
    // Only the plain OBD cable can be programmed by the search.
    const TAdaptadorAssociacao a = cat.AdaptadorAssociacao(s.ModeloID, i.id);
    // An association id of 0 means no adapter is known, and the entry's adapter fields keep their
    // defaults.
    if (a.id != 0) {
      d->FAdaptadorID = static_cast<int32_t>(a.id);
      d->FAdaptadorDesc = a.nome;
      d->FAdaptadorImg = a.arquivo;
      d->FAdaptadorProg = a.programacao;
    }
    lista.Add(std::move(d));
  }
}

// The category rows follow the search box, but the automatic search list is built from every
// system of the model. Its row is put first only when more than one system has an OBD adapter.
void TfrmSelecao::CarregaCategorias() {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  TConsultasSelecao c(*dm);
  const auto itens = c.Siglas(Filtro(), FInicio->Selecao().ModeloID, edtBusca->text().trimmed());
  MontaListaBuscaAutomatica(FListaBuscaAutomaticaCategorias, c.TodosSistemas(Filtro(), FInicio->Selecao().ModeloID));
  std::vector<TLinhaSelecao> l;
  if (FListaBuscaAutomaticaCategorias.QtdSistemasComAdaptadorOBD() > 1)
    l.push_back({TraduzOu("BuscaAutomatica", "Busca automática"), {}, "icon_buscaautomatica", kIdBuscaAutomatica,
                 kTagBuscaAutomatica, true});
  // Category rows carry tag 0 and the category's id in tagString, which ClicaLinha stores as
  // SiglaID.
  for (const auto& i : itens) l.push_back({i.titulo.toUpper(), {}, TCatalogo::FiguraSigla(i.id), 0, i.id, false});
  Preenche(TPagina::Categoria, std::move(l), static_cast<int>(itens.size()));
}

// A system row: the maker's name as title, then the group with the model, the category title and
// the system text with its years, and the diagnosis icon.
TLinhaSelecao TfrmSelecao::LinhaSistema(const QString& montadora, const QString& grupo, const QString& modelo,
                                        const QString& siglaTitulo, const QString& sistema, const QString& de,
                                        const QString& ate, qint64 id, const QString& tag) const {
  return {TCatalogo::MontadoraParaBusca(montadora),
          {GrupoEModelo(grupo, modelo), siglaTitulo, TextoSistema(siglaTitulo, sistema, de, ate)},
          "icon_diag",
          id,
          tag,
          false};
}

void TfrmSelecao::CarregaSistemas() {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  TConsultasSelecao c(*dm);
  const TSelecaoAtual& s = FInicio->Selecao();
  const auto itens = c.Sistemas(Filtro(), s.ModeloID, s.SiglaID, edtBusca->text().trimmed());
  // The automatic search list is built from the unfiltered systems (empty search text), while the
  // rows shown follow the search box.
  MontaListaBuscaAutomatica(FListaBuscaAutomaticaSistemas, c.Sistemas(Filtro(), s.ModeloID, s.SiglaID, QString()));
  std::vector<TLinhaSelecao> l;
  if (FListaBuscaAutomaticaSistemas.QtdSistemasComAdaptadorOBD() > 1)
    l.push_back({TraduzOu("BuscaAutomatica", "Busca automática"), {}, "icon_buscaautomatica", kIdBuscaAutomatica,
                 kTagBuscaAutomatica, true});
  for (const auto& i : itens)
    l.push_back(LinhaSistema(s.MontadoraNome, s.GrupoNome, s.ModeloNome, i.siglaTitulo, i.nome, i.anoDe, i.anoAte, i.id,
                             TagSistemaCategoria(i.nome, TextoSistema(i.siglaTitulo, i.nome, i.anoDe, i.anoAte),
                                                 i.anoDe, i.anoAte)));
  // Systems loaded from a category go back to the category list, not to the page a search began
  // on.
  FOrigemSistemas = TPagina::Categoria;
  FSistemasDaBusca = false;
  Preenche(TPagina::Sistema, std::move(l), static_cast<int>(itens.size()));
}

// ---- clicks ---------------------------------------------------------------------

void AvisoSemCatalogo(const QString& recusa) {
  // When the server's files were refused, the message gives that reason and says nothing received
  // was used. Otherwise it names the file server that did not answer.
  if (!recusa.isEmpty()) {
    TDialogos::MensagemShow(
        "Atencao", Tx("O catálogo de veículos não está neste computador. ") + recusa +
                       Tx(" Nada do que o servidor enviou foi usado. Verifique o endereço dos serviços "
                                         "em Configurações, no menu lateral, e reinicie o programa."));
    return;
  }
  TDialogos::MensagemShow(
      "Atencao",
      Tx("O catálogo de veículos não está neste computador e o servidor ") + TServicos::ServidorArquivos() +
          Tx(" não respondeu. Para baixá-lo, informe o endereço dos serviços em Configurações, no menu "
                            "lateral, e reinicie o programa. Para conhecer o programa sem equipamento, instale o pacote "
                            "tovra-demo e abra Tovra (demonstração)."));
}

// Handles a start card by the tag stored on it: the two vehicle classes open the maker list, and
// the other three hand over to the start flow or the navigator.
void TfrmSelecao::ClicaModalidade(const QString& tag) {
  TSelecaoAtual& s = FInicio->Selecao();
  if (tag == "icon_auto" || tag == "icon_diesel") {
    // Without a catalogue on disk there is nothing to choose from: say what is missing.
    const TDmTovra* dm = Navegador().Catalogo();
    // The card is unselected before the notice, so the start page does not keep it lit.
    if (!dm || !dm->Conectado()) {
      ltvModalidades->clearSelection();
      AvisoSemCatalogo(FRecusaServidor);
      return;
    }
    s.Classe = tag;
    s.LimpaVeiculo();
    edtBusca->clear();
    // A new class starts with every full count unknown, so each list reloads when the user comes
    // back to it.
    for (int& q : FQtdTotal) q = -1;
    CarregaMontadoras();
    MostraPagina(tbiMontadora);
    edtBusca->setFocus();
  } else if (tag == "icon_testados") {
    FInicio->UltimosSistemas();
  } else if (tag == "icon_last_buscaautom") {
    FInicio->UltimaBuscaAutomatica();
  } else if (tag == "icon_generico") {
    // an ELM327 chosen (or found on the port) opens the generic diagnosis through it;
    // otherwise the Vexlin's generic system
    if (!Navegador().AbreDiagnosticoGenerico({})) FInicio->DiagnosticoGenerico();
  }
}

// r is a copy of the row, so it stays valid when the load below replaces the model's rows. Each
// level clears the choices below it before storing its own, then clears the search, loads the next
// list and shows it. The load comes before MostraPagina, so the header's path reads the new
// selection.
void TfrmSelecao::ClicaLinha(TPagina p, int linha) {
  TModeloListaSelecao& m = Modelo(p);
  // Row numbers outside the model, such as -1 from an empty index, are ignored.
  if (linha < 0 || linha >= m.Quantidade()) return;
  const TLinhaSelecao r = m.Linha(linha);
  TSelecaoAtual& s = FInicio->Selecao();
  switch (p) {
    case TPagina::Montadora:
      s.LimpaVeiculo();
      s.MontadoraID = r.tag;
      s.MontadoraNome = r.tagString;
      edtBusca->clear();
      CarregaGrupos();
      MostraPagina(tbiGrupo);
      break;
    case TPagina::Grupo:
      s.LimpaAposMontadora();
      s.GrupoID = r.tag;
      s.GrupoNome = r.tagString;
      edtBusca->clear();
      CarregaModelos();
      MostraPagina(tbiModelo);
      break;
    case TPagina::Modelo:
      // FUltTab records whether the categories were reached from the model list or from a
      // group-with-model search result, so Voltar can return the same way.
      FUltTab = TPagina::Modelo;
      s.LimpaAposGrupo();
      s.ModeloID = r.tag;
      s.ModeloNome = r.tagString;
      edtBusca->clear();
      CarregaCategorias();
      MostraPagina(tbiCategoria);
      break;
    case TPagina::GrupoComModelo:
      FUltTab = TPagina::GrupoComModelo;
      s.LimpaVeiculo();
      // A group-with-model row brings the maker, group and model in its tag, after the whole
      // vehicle choice has been cleared.
      LeTagGrupoModelo(r.tagString, s);
      edtBusca->clear();
      CarregaCategorias();
      MostraPagina(tbiCategoria);
      break;
    case TPagina::Categoria:
      // The automatic search row starts the search over this page's candidate list and leaves the
      // selection untouched.
      if (r.tag == kIdBuscaAutomatica && r.tagString == kTagBuscaAutomatica) {
        FInicio->BuscaAutomatica(TOrigemConexao::ocBuscaAutomCateg);
        return;
      }
      s.LimpaAposModelo();
      s.SiglaID = r.tagString;
      s.SiglaNome = r.titulo;
      edtBusca->clear();
      CarregaSistemas();
      MostraPagina(tbiSistema);
      break;
    case TPagina::Sistema:
      if (r.tag == kIdBuscaAutomatica && r.tagString == kTagBuscaAutomatica) {
        FInicio->BuscaAutomatica(TOrigemConexao::ocBuscaAutomSistemas);
        return;
      }
      EscolheSistema(r.tag, r.tagString);
      break;
    case TPagina::Info:
      // An info row is shown in a message under the list's title, with its extra lines after the
      // title.
      TDialogos::MensagemShow(lblTituloPagina->text(), r.linhas.isEmpty() ? r.titulo : r.titulo + " " + r.linhas.join(' '));
      break;
    default:
      break;
  }
}

void TfrmSelecao::EscolheSistema(qint64 id, const QString& tag) {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  TSelecaoAtual& s = FInicio->Selecao();
  // The system's tag fills the selection's system fields before the groups are looked up for the
  // model and system.
  LeTagSistema(tag, id, s);
  TCatalogo cat(*dm);
  // Another system's groups never stay behind: no association row leaves them 0.
  TGruposAssociacao g;
  cat.GruposAssociacao(s.ModeloID, s.SistemaID, g);
  s.AssociacaoID = g.associacao;
  s.GrupoFalhas = g.falhas;
  s.GrupoFalhasGen = g.falhasGen;
  s.GrupoParametros = g.parametros;
  s.GrupoVisualGraph = g.visualGraph;
  s.GrupoAjustes = g.ajustes;
  s.GrupoAtuadores = g.atuadores;
  // When the script models cannot be read, only a debug line is written, and ModeloFlx and
  // ModeloCF are not assigned here.
  try {
    const TModelosScript ms = cat.ModelosScript(s.ModeloID, s.SistemaID);
    s.ModeloFlx = ms.modeloFlx;
    s.ModeloCF = ms.modeloCF;
  } catch (const std::exception& e) {
    TDebug::Linha(e.what());
  }
  FInfoSistema = TConsultasSelecao(*dm).InfoAssociacao(s.ModeloID, s.SistemaID);
  MostraLocalizacao();
  MostraAdaptadores();
  // Each list button is enabled only when its catalogue group is non-zero. Faults count generic
  // faults too, and parameters count the chart group.
  btnFalhas->setEnabled(s.GrupoFalhas != 0 || s.GrupoFalhasGen != 0);
  btnAtuadores->setEnabled(s.GrupoAtuadores != 0);
  btnAjustes->setEnabled(s.GrupoAjustes != 0);
  btnParametros->setEnabled(s.GrupoParametros != 0 || s.GrupoVisualGraph != 0);
  // The location tab is shown first when it is visible; otherwise the first adapter's tab is.
  tbcSistema->setCurrentWidget(tbcSistema->isTabVisible(0) ? tbiLocalizacao : tbiAdaptador1);
  edtBusca->clear();
  MostraPagina(tbiSistemaSelecionado);
}

// No location hides the tab. "--" shows a sentence and no picture, and "+" shows a cleared picture
// and no text. Any other value loads LOC_GEN_<value>.png from the location folder.
void TfrmSelecao::MostraLocalizacao() {
  tbcSistema->setTabVisible(0, !FInfoSistema.localNulo);
  if (FInfoSistema.localNulo) return;
  const QString v = FInfoSistema.local;
  imgLocalizacao->Limpa();
  imgLocalizacao->setVisible(v != "--");
  if (v == "--") {
    lblLocalizacao->setText(Tx("A localização do conector depende da carroceria."));
    lblLocalizacao->show();
  } else if (v == "+") {
    lblLocalizacao->hide();
  } else {
    lblLocalizacao->hide();
    imgLocalizacao->CarregaArquivo(Pastas::Localizacao() + "LOC_GEN_" + v + ".png");
  }
}

// Adapter tabs appear for one adapter or for two. An adapter with no file name shows the default
// picture, and its id is kept in the picture's "adaptador" property. A single adapter's tab is
// titled "Adaptador" with no number.
void TfrmSelecao::MostraAdaptadores() {
  const auto& a = FInfoSistema.adaptadores;
  auto mostra = [](const TAdaptadorSelecao& ad, TFigura* figura, QLabel* texto) {
    figura->CarregaArquivo(Pastas::Adaptadores() +
                           (ad.arquivo.isEmpty() ? QString(nomes::kAdaptadorPadrao) : ad.arquivo));
    figura->setProperty("adaptador", ad.id);
    texto->setText(ad.nome);
  };
  tbcSistema->setTabVisible(1, !a.empty());
  tbcSistema->setTabVisible(2, a.size() > 1);
  if (!a.empty()) mostra(a[0], imgAdaptador1, lblAdaptador1);
  if (a.size() > 1) mostra(a[1], imgAdaptador2, lblAdaptador2);
  tbcSistema->setTabText(1, a.size() > 1 ? Tx("Adaptador 1") : Tx("Adaptador"));
  tbcSistema->setTabText(2, Tx("Adaptador 2"));
}

// ---- search -----------------------------------------------------------------------

void TfrmSelecao::acnBuscaExecute() {
  // On the fault list the search looks up a fault code and reports it in a message; the other info
  // lists ignore it. Group-with-model results and systems found by a search search globally again.
  // Any other list is reloaded through the search box, and when nothing is left but the automatic
  // row, a non-empty text goes on to a global search.
  const TPagina p = PaginaLista();
  if (p == TPagina::Info) {
    if (FListaInfo != TListaInfo::Falhas) return;
    TDmTovra* dm = Navegador().Catalogo();
    if (!dm) return;
    const TSelecaoAtual& s = FInicio->Selecao();
    const TFalhaBusca f =
        TConsultasSelecao(*dm).BuscaCodigoFalha(Pastas::ModoTeste(), s.GrupoFalhas, s.GrupoFalhasGen, edtBusca->text());
    if (f.achou)
      TDialogos::MensagemShow("PesquisaFalhas", f.falhaPC + " - " + f.titulo);
    else
      TDialogos::MensagemShow("PesquisaFalhas", "NenhumaFalhaEncontrada");
    return;
  }
  if (p == TPagina::GrupoComModelo) {
    BuscaGlobal(FOrigemBusca);
    return;
  }
  if (p == TPagina::Nenhuma) return;
  if (p == TPagina::Sistema && FSistemasDaBusca) {
    BuscaGlobal(TPagina::Sistema);
    return;
  }
  Carrega(p);
  if (Modelo(p).Quantidade() == 0 ||
      (Modelo(p).Quantidade() == 1 && Modelo(p).Linha(0).tag == kIdBuscaAutomatica)) {
    if (!edtBusca->text().trimmed().isEmpty()) BuscaGlobal(p);
  }
}

// A shown status is closed by the guard's destructor on every way out. Group-with-model matches
// come first; when there are none, systems are searched with a pattern built from the origin page
// and the names chosen so far. When both searches find nothing, a message is shown and the result
// is false.
bool TfrmSelecao::BuscaGlobal(TPagina origem) {
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return false;
  TDialogos::StatusShow("Pesquisando");
  struct TFechaStatus {
    ~TFechaStatus() { TDialogos::StatusHide(); }
  } fecha;
  TConsultasSelecao c(*dm);
  const QString p = TConsultasSelecao::NormalizaBusca(edtBusca->text());
  const auto gm = c.BuscaGrupoModelo(Filtro(), p);
  if (!gm.empty()) {
    std::vector<TLinhaSelecao> l;
    for (const auto& b : gm) l.push_back({GrupoEModelo(b.grupo, b.modelo), {b.montadora}, {}, b.modeloID, TagGrupoModelo(b), false});
    Modelo(TPagina::GrupoComModelo).DefineLinhas(std::move(l));
    ltvGrupoComModelo->scrollToTop();
    // A search repeated from the results page keeps the page the first one came from, so back
    // leads there.
    if (origem != TPagina::GrupoComModelo) FOrigemBusca = origem;
    MostraPagina(tbiGrupoComModelo);
    return true;
  }
  TPaginaBusca pag = TPaginaBusca::Montadora;
  switch (origem) {
    case TPagina::Grupo: pag = TPaginaBusca::Grupo; break;
    case TPagina::Modelo: pag = TPaginaBusca::Modelo; break;
    case TPagina::Categoria: pag = TPaginaBusca::Categoria; break;
    case TPagina::Sistema: pag = TPaginaBusca::Sistema; break;
    case TPagina::GrupoComModelo: pag = TPaginaBusca::GrupoComModelo; break;
    default: break;
  }
  const TSelecaoAtual& s = FInicio->Selecao();
  const auto sis = c.BuscaSistemas(
      Filtro(), TConsultasSelecao::PadraoBuscaSistema(pag, p, s.MontadoraNome, s.GrupoNome, s.ModeloNome));
  if (!sis.empty()) {
    // FUltTab takes the page the search began on, unless that was the systems page.
    if (origem != TPagina::Sistema) FUltTab = origem;
    std::vector<TLinhaSelecao> l;
    for (const auto& b : sis) {
      const QString texto = TextoSistema(b.siglaTitulo, b.sistema, b.anoDe, b.anoAte);
      l.push_back(LinhaSistema(b.montadora, b.grupo, b.modelo, b.siglaTitulo, b.sistema, b.anoDe, b.anoAte, b.sistemaID,
                               TagSistemaBusca(b, texto)));
    }
    // A search from the systems page keeps the page the first search started from.
    if (!(origem == TPagina::Sistema && FSistemasDaBusca)) FOrigemSistemas = origem == TPagina::Sistema ? TPagina::Categoria : origem;
    // From now on the systems page holds search results: back follows FOrigemSistemas, and a new
    // search from it searches globally.
    FSistemasDaBusca = true;
    Modelo(TPagina::Sistema).DefineLinhas(std::move(l));
    ltvSistemas->scrollToTop();
    MostraPagina(tbiSistema);
    return true;
  }
  TDialogos::MensagemShow("Pesquisa", "NenhumRegistroEncontrado");
  return false;
}

// ---- back ---------------------------------------------------------------------------

void TfrmSelecao::VoltaParaLista(TPagina p) {
  // A list shown filtered is loaded again in full; a full one stays as it is.
  const int total = FQtdTotal[static_cast<int>(p)];
  // dados counts the rows without the automatic search row, so it compares to the stored full
  // count. A total of -1 always reloads.
  int dados = 0;
  for (int i = 0; i < Modelo(p).Quantidade(); ++i)
    if (Modelo(p).Linha(i).tag != kIdBuscaAutomatica || Modelo(p).Linha(i).tagString != kTagBuscaAutomatica) ++dados;
  const bool recarrega = total < 0 || dados < total;
  if (recarrega) {
    edtBusca->clear();
    Carrega(p);
  }
  // Indexed by the page's value, in TPagina's order from Montadora to Info, the same order
  // FModelos uses.
  QWidget* paginas[] = {tbiMontadora, tbiGrupo, tbiModelo, tbiCategoria, tbiSistema, tbiGrupoComModelo, tbiInfoSistema};
  MostraPagina(paginas[static_cast<int>(p)]);
}

void TfrmSelecao::acnVoltarMontadorasExecute() {
  // Home clears the search and rebuilds the start page in full, cards and update check included.
  edtBusca->clear();
  ShowModalidades();
}

// Each list page steps back to the list before it. Categories go back to the group-with-model
// results when they came from there, and systems found by a search go to the page the search began
// on. The chosen system goes to its list, and its info lists and adapter choice go back to it.
void TfrmSelecao::Voltar() {
  QWidget* w = tbcPrincipal->currentWidget();
  if (w == tbiMontadora) {
    MostraInicio();
  } else if (w == tbiGrupo) {
    VoltaParaLista(TPagina::Montadora);
  } else if (w == tbiModelo) {
    VoltaParaLista(TPagina::Grupo);
  } else if (w == tbiCategoria) {
    if (FUltTab == TPagina::GrupoComModelo) MostraPagina(tbiGrupoComModelo);
    else VoltaParaLista(TPagina::Modelo);
  } else if (w == tbiSistema) {
    if (!FSistemasDaBusca) {
      VoltaParaLista(TPagina::Categoria);
    } else {
      // Back to the page the search started from, as it was.
      QWidget* paginas[] = {tbiMontadora, tbiGrupo, tbiModelo, tbiCategoria, tbiSistema, tbiGrupoComModelo};
      const int i = static_cast<int>(FOrigemSistemas);
      // An origin outside the first six pages, or the systems page itself, falls back to the
      // makers.
      MostraPagina(i >= 0 && i < 6 && FOrigemSistemas != TPagina::Sistema ? paginas[i] : tbiMontadora);
    }
  } else if (w == tbiGrupoComModelo) {
    QWidget* paginas[] = {tbiMontadora, tbiGrupo, tbiModelo, tbiCategoria, tbiSistema};
    const int i = static_cast<int>(FOrigemBusca);
    MostraPagina(i >= 0 && i < 5 ? paginas[i] : tbiMontadora);
  } else if (w == tbiSistemaSelecionado) {
    MostraPagina(tbiSistema);
  } else if (w == tbiInfoSistema || w == tbiEscolherAdaptador) {
    edtBusca->clear();
    MostraSistema();
  }
}

// ---- the system page's lists -------------------------------------------------------

void TfrmSelecao::AbreListaInfo(TListaInfo lista) {
  // The labels are indexed by the list's value, in the order faults, actuators, adjustments,
  // parameters. The catalogue query takes every group of the selected system and picks by the
  // list.
  TDmTovra* dm = Navegador().Catalogo();
  if (!dm) return;
  struct TDef {
    const char* status;
    const char* titulo;
    const char* contagem;
  };
  static const TDef defs[] = {{"ListandoFalhas", "FalhasSistema", "TotalFalhas"},
                              {"ListandoAtuadores", "AtuadoresSistema", "TotalAtuadores"},
                              {"ListandoAjustes", "AjustesSistema", "TotalAjustes"},
                              {"ListandoParametros", "ParametrosSistema", "TotalParametros"}};
  const TDef& d = defs[static_cast<int>(lista)];
  TDialogos::StatusShow(d.status);
  const TSelecaoAtual& s = FInicio->Selecao();
  const auto itens = TConsultasSelecao(*dm).ListaInfo(lista, Pastas::ModoTeste(), s.GrupoFalhas, s.GrupoFalhasGen,
                                                       s.GrupoAtuadores, s.GrupoAjustes, s.GrupoParametros,
                                                       s.GrupoVisualGraph);
  std::vector<TLinhaSelecao> l;
  for (const auto& i : itens) {
    switch (lista) {
      case TListaInfo::Falhas:
        // Fault rows carry the code (extra) as a second line. A parameter with a unit becomes one
        // line: "rotação" with "rpm" shows as "ROTAÇÃO (rpm)".
        l.push_back({i.titulo.toUpper(), {i.extra}, {}, i.id, {}, false});
        break;
      case TListaInfo::Parametros:
        l.push_back({i.extra.isEmpty() ? i.titulo.toUpper() : i.titulo.toUpper() + " (" + i.extra + ")", {}, {}, i.id, {}, false});
        break;
      default:
        l.push_back({i.titulo, {}, {}, i.id, {}, false});
        break;
    }
  }
  // FListaInfo tells the header and the search box that the fault list, and only it, can be
  // searched.
  FListaInfo = lista;
  Modelo(TPagina::Info).DefineLinhas(std::move(l));
  ltvInfoSistema->scrollToTop();
  // The count text, a blank and the count; a text that is a pattern takes the count in its place.
  const QString contagem = TDicionario::Traduz(d.contagem);
  // Example: "Total: %d" with 12 rows gives "Total: 12", and "Total" gives "Total 12".
  lblContagem->setText(contagem.contains("%d") ? QString(contagem).replace("%d", QString::number(itens.size()))
                                               : contagem + " " + QString::number(itens.size()));
  // The title is set before MostraPagina, which leaves it in place on this page and copies it to
  // the top bar.
  lblTituloPagina->setText(TDicionario::Traduz(d.titulo));
  edtBusca->clear();
  TDialogos::StatusHide();
  MostraPagina(tbiInfoSistema);
}

// Each list button opens the same page with its own list.
void TfrmSelecao::acnListaFalhasExecute() { AbreListaInfo(TListaInfo::Falhas); }
void TfrmSelecao::acnListaAtuadoresExecute() { AbreListaInfo(TListaInfo::Atuadores); }
void TfrmSelecao::acnListaAjustesExecute() { AbreListaInfo(TListaInfo::Ajustes); }
void TfrmSelecao::acnListaParamExecute() { AbreListaInfo(TListaInfo::Parametros); }

// ---- the diagnosis start ------------------------------------------------------------

void TfrmSelecao::recDiagnosticoClick() { FInicio->ExecutarDiagnostico(); }

// n is 1 or 2, from the two adapter buttons of the choice page.
void TfrmSelecao::acnEscolherAdaptadorExecute(int n) { FInicio->EscolheAdaptador(n); }

void TfrmSelecao::acnMeuVexlinExecute() { FInicio->MeuVexlin(); }

void TfrmSelecao::acnBrevantaExecute() { FInicio->Brevanta(); }

// Unlike ShowModalidades, this shows the start page as it stands, without rebuilding the cards or
// starting the update check.
void TfrmSelecao::MostraInicio() {
  layCabecalho->hide();
  tbcPrincipal->setCurrentWidget(tbiModalidades);
  AtualizaBarra();
}

void TfrmSelecao::AtualizaBarra() {
  // The top bar names the page in front: the start page, or the catalogue page by its
  // title ("Características do sistema" on the chosen system's page).
  if (tbcPrincipal->currentWidget() == tbiModalidades)
    lblTitulo->setText(Tx("Início"));
  else
    lblTitulo->setText(lblTituloPagina->text());
}

void TfrmSelecao::MostraSistema() { MostraPagina(tbiSistemaSelecionado); }

// Fills up to two picture buttons from the system's adapters and hides a button with no adapter.
// Each button keeps its adapter's id in the "adaptador" property.
void TfrmSelecao::MostraEscolhaAdaptador() {
  const auto& a = FInfoSistema.adaptadores;
  TBotaoFigura* botoes[] = {imgEscolheAdaptador1, imgEscolheAdaptador2};
  for (size_t i = 0; i < 2; ++i) {
    if (i >= a.size()) {
      botoes[i]->hide();
      continue;
    }
    botoes[i]->Mostra(Pastas::Adaptadores() + (a[i].arquivo.isEmpty() ? QString(nomes::kAdaptadorPadrao) : a[i].arquivo),
                      a[i].nome);
    botoes[i]->setProperty("adaptador", a[i].id);
    botoes[i]->show();
  }
  MostraPagina(tbiEscolherAdaptador);
}

void TfrmSelecao::TrazSelecaoParaFrente() { Mostra(); }

// Returns the adapters as loaded by EscolheSistema, by value.
std::vector<TAdaptadorSelecao> TfrmSelecao::AdaptadoresSistema() const { return FInfoSistema.adaptadores; }

// The choice reaches the start flow only while this screen still exists; the QPointer turns null
// if it is destroyed first.
void TfrmSelecao::AbreUltAcessados(const Json& lista) {
  QPointer<TfrmSelecao> eu(this);
  Navegador().AbreUltAcessados(lista, [eu](const TClassJsonUltAcessado& r) {
    if (eu) eu->FInicio->SistemaRecente(r);
  });
}

void TfrmSelecao::AbreMeuVexlin() {
  QPointer<TfrmSelecao> eu(this);
  // The close is scheduled through ChamaApos with a delay of 0, not run inside the callback, and
  // only while this screen still exists.
  Navegador().AbreMeuVexlin([eu] {
    if (eu) ChamaApos(0, eu, [eu] { eu->FechaMeuVexlin(); });
  });
}

// The other screen is closed first, then this screen is brought forward with its start page.
void TfrmSelecao::FechaMeuVexlin() {
  Navegador().FechaMeuVexlin();
  TrazSelecaoParaFrente();
  MostraInicio();
}

// Copies the chosen page's candidate list into the start flow's list, each entry rebuilt from its
// JSON form, so the page's own list stays for later. The list type is copied too. The navigator
// then opens the search over the start flow's list.
void TfrmSelecao::AbreBuscaAutomatica(TOrigemConexao origem) {
  TDebug::Linha(U("**************************************** INICIANDO BUSCA AUTOMÁTICA"));
  TListaDiagnosticos& destino = FInicio->ListaBusca();
  TListaDiagnosticos& origemLista =
      origem == TOrigemConexao::ocBuscaAutomCateg ? FListaBuscaAutomaticaCategorias : FListaBuscaAutomaticaSistemas;
  destino.Clear();
  destino.FTipo = origemLista.FTipo;
  for (int i = 0; i < origemLista.Count(); ++i) {
    auto d = std::make_unique<TClassDiagnostico>();
    DeJson(ParaJson(origemLista[i]), *d);
    destino.Add(std::move(d));
  }
  Navegador().AbreBuscaAutomatica(destino);
}

}  // namespace tovra
