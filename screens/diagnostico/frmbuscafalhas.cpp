/*
 * Builds the fault web search screen and sends every query through one path. A ready search
 * (Pesquisa) or a typed one (acnOpenURLExecute) becomes a query string in FConsulta through
 * CarregaConsulta, which also echoes it into the search box and, when the embedded view exists,
 * loads UrlAtual into it. The constructor always adds the notice page to a stacked widget first,
 * and adds the web view on top only when MotivoSemWeb returns empty. SemWeb switches back to the
 * notice, hides the history and bar-browser buttons and drops the view, so a null FWeb is the one
 * sign of the fallback. Header buttons and the Enter key reach their actions only through Protege
 * wrappers.
 */
#include "screens/diagnostico/frmbuscafalhas.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <unistd.h>

#ifdef TOVRA_WEBENGINE
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/textos.h"
#include "online/servicos_config.h"
#include "fluxos/diagnostico/fluxo_falhas.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
// Why the embedded browser cannot run here; empty when it can.
QString MotivoSemWeb() {
#ifndef TOVRA_WEBENGINE
  // Without the web engine compiled in, a reason is always returned, so the constructor always
  // falls back to the notice page.
  return Tx("Este programa foi montado sem o navegador embutido.");
#else
  // The static switch from PermiteWeb is tested first, so turning it off wins over every platform
  // test below.
  if (!TfrmBuscaFalhas::PermiteWeb()) return Tx("O navegador embutido está desligado.");
  const QString plataforma = QGuiApplication::platformName();
  // Qt's offscreen and minimal platforms have no real display for the web view to draw on.
  if (plataforma == "offscreen" || plataforma == "minimal")
    return Tx("O navegador embutido não pode ser aberto sem uma tela.");
  // Chromium refuses to start its sandbox for the administrator.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    return Tx("O navegador embutido não pode ser aberto pelo administrador do sistema.");
  // An empty string is the only result that lets the embedded browser be created.
  return {};
#endif
}
}  // namespace

// A function-local static: one opener, made on first use and shared by every instance; assigning
// through the returned reference changes it for all later calls.
std::function<bool(const QUrl&)>& TfrmBuscaFalhas::AbreNoNavegador() {
  static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
  return f;
}

// One shared flag, true by default; only the constructor reads it (through MotivoSemWeb), so it
// must be set before the screen is built.
bool& TfrmBuscaFalhas::PermiteWeb() {
  static bool permite = true;
  return permite;
}

TfrmBuscaFalhas::TfrmBuscaFalhas(TNavegacao& navegador, QWidget* pai) : TTela("TfrmBuscaFalhas", navegador, pai) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // The header holds the search's own line: the page arrows and home of the search,
  // the search box where a title would be, and the close icon. It has no title.
  tema::TBarraTitulo& cabecalho = Cabecalho(QString());
  // The title label is hidden rather than removed, so the bar keeps its layout for the icons and
  // the search box without a caption.
  cabecalho.titulo->hide();
  // Icons large enough to find and to tap; each says what it does.
  auto icone = [&](const char* nome, const char* figura, const QString& descricao) {
    // Each icon is squared to the standard button height so the row lines up; the lambda returns
    // the button for the member it fills.
    QPushButton* b = tema::AcaoCabecalho(cabecalho, nome, figura, descricao);
    b->setIconSize(QSize(28, 28));
    b->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);
    return b;
  };
  btnBack = icone("btnBack", "back_black", Tx("Página anterior"));
  btnNext = icone("btnNext", "next_black", Tx("Próxima página"));
  btnHome = icone("btnHome", "home_black", Tx("Página inicial da pesquisa"));
  edtBusca = new QLineEdit(cabecalho.barra);
  edtBusca->setObjectName("edtBusca");
  edtBusca->setMinimumHeight(tema::kAlturaBotao - 8);
  // Stretch factor 1 gives the search box the bar's spare width between the icons.
  cabecalho.layout->addWidget(edtBusca, 1);
  btnBuscar = icone("btnBuscar", "icon_web", Tx("Pesquisar na web"));
  btnAbrirBrowser = new QPushButton(Tx("Abrir no navegador"), cabecalho.barra);
  btnAbrirBrowser->setObjectName("btnAbrirBrowser");
  btnAbrirBrowser->setMinimumSize(160, tema::kAlturaBotao);
  btnAbrirBrowser->setFlat(true);
  cabecalho.layout->addWidget(btnAbrirBrowser);
  btnFechar = icone("btnFechar", "close_black", "Fechar");

  auto* info = new QWidget;
  auto* hi = new QHBoxLayout(info);
  hi->setContentsMargins(16, 8, 16, 8);
  lblFalha = new QLabel;
  lblFalha->setObjectName("lblFalha");
  lblFalha->setWordWrap(true);
  tema::Titulo(lblFalha, 13);
  hi->addWidget(lblFalha, 1);
  // The three arrays run in parallel: index i gives the object name, the caption and the member to
  // fill, and button i+1 runs Pesquisa(i+1), so btn01 is search 1, the one Busca runs.
  const char* nomes[] = {"btn01", "btn02", "btn03", "btn04"};
  const char* textos[] = {"Código", "Código e modelo", "Descrição e modelo", "Tudo"};
  QPushButton** botoes[] = {&btn01, &btn02, &btn03, &btn04};
  for (int i = 0; i < 4; ++i) {
    *botoes[i] = new QPushButton(QString::fromUtf8(textos[i]));
    (*botoes[i])->setObjectName(nomes[i]);
    (*botoes[i])->setMinimumHeight(tema::kAlturaBotao);
    tema::BotaoSecundario(*botoes[i]);
    hi->addWidget(*botoes[i]);
    // i is captured by value so each button keeps its own number; the Protege label is built from
    // it, e.g. i = 2 gives btn03Click.
    connect(*botoes[i], &QPushButton::clicked, this, [this, i] {
      Protege(QString("btn0%1Click").arg(i + 1), [this, i] { Pesquisa(i + 1); });
    });
  }
  raiz->addWidget(info);
  lblStatus = new QLabel;
  lblStatus->setObjectName("lblStatus");
  lblStatus->setContentsMargins(16, 0, 16, 4);
  lblStatus->setStyleSheet("color:#5F6368");
  raiz->addWidget(lblStatus);

  // Index 0 of the stack is always the notice page; the web view, when made, is added after it and
  // set current.
  FPaginas = new QStackedWidget;
  // Without the embedded browser the search opens in the computer's own browser:
  // the page says so and the one button opens it.
  FPaginaSemWeb = new QWidget;
  FPaginaSemWeb->setObjectName("paginaSemWeb");
  auto* vs = new QVBoxLayout(FPaginaSemWeb);
  vs->setContentsMargins(48, 32, 48, 32);
  vs->setSpacing(16);
  vs->addStretch(1);
  auto* figura = new QLabel;
  figura->setPixmap(TImagens::Imagem("icon_web", QSize(72, 72)));
  figura->setAlignment(Qt::AlignCenter);
  vs->addWidget(figura);
  lblSemWeb = new QLabel(Tx("A pesquisa sobre esta falha abre no navegador de internet do computador."));
  lblSemWeb->setObjectName("lblSemWeb");
  lblSemWeb->setAlignment(Qt::AlignCenter);
  lblSemWeb->setWordWrap(true);
  tema::Titulo(lblSemWeb, 14);
  vs->addWidget(lblSemWeb);
  lblSemWebDica = new QLabel(Tx(
      "Escolha acima o que pesquisar (código, modelo, descrição) ou escreva a sua pesquisa, e toque no botão."));
  lblSemWebDica->setObjectName("lblSemWebDica");
  lblSemWebDica->setAlignment(Qt::AlignCenter);
  lblSemWebDica->setWordWrap(true);
  lblSemWebDica->setStyleSheet(QString("color: %1;").arg(tema::kTextoSecundario.name()));
  vs->addWidget(lblSemWebDica);
  // This button and the header's btnAbrirBrowser share acnAbrirBrowserExecute, so both open the
  // same UrlAtual.
  btnAbrirPesquisa = tema::NovoBotao("btnAbrirPesquisa", Tx("Abrir pesquisa no navegador"), FPaginaSemWeb, true);
  btnAbrirPesquisa->setMinimumWidth(320);
  vs->addWidget(btnAbrirPesquisa, 0, Qt::AlignHCenter);
  vs->addStretch(2);
  FPaginas->addWidget(FPaginaSemWeb);
  raiz->addWidget(FPaginas, 1);

  // The reason is worked out once, in both builds, and is empty only when the embedded browser may
  // start.
  const QString motivo = MotivoSemWeb();
#ifdef TOVRA_WEBENGINE
  if (motivo.isEmpty()) {
    auto* web = new QWebEngineView;
    web->setObjectName("webBrowser");
    FWeb = web;
    FPaginas->addWidget(web);
    FPaginas->setCurrentWidget(web);
    connect(web, &QWebEngineView::loadStarted, this, [this] { webBrowserDidStartLoad(); });
    connect(web, &QWebEngineView::loadFinished, this, [this](bool ok) { webBrowserDidFinishLoad(ok); });
    // A crashed render process is handled like a refused start: the screen falls back to the
    // system browser for the rest of its life.
    connect(web, &QWebEngineView::renderProcessTerminated, this, [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
      SemWeb(Tx("O navegador embutido parou."));
    });
  }
#endif
  // With no view made, the fallback runs with the reason; this also hides the history buttons
  // before the screen is first shown.
  if (!FWeb) SemWeb(motivo);

  // Enter in the box and the search icon run the same typed-search action.
  connect(edtBusca, &QLineEdit::returnPressed, this, [this] { Protege("acnOpenURLExecute", [this] { acnOpenURLExecute(); }); });
  connect(btnBuscar, &QPushButton::clicked, this, [this] { Protege("acnOpenURLExecute", [this] { acnOpenURLExecute(); }); });
  connect(btnBack, &QPushButton::clicked, this, [this] { Protege("acnBackExecute", [this] { acnBackExecute(); }); });
  connect(btnNext, &QPushButton::clicked, this, [this] { Protege("acnNextExecute", [this] { acnNextExecute(); }); });
  connect(btnHome, &QPushButton::clicked, this, [this] { Protege("acnHomeExecute", [this] { acnHomeExecute(); }); });
  connect(btnAbrirBrowser, &QPushButton::clicked, this,
          [this] { Protege("acnAbrirBrowserExecute", [this] { acnAbrirBrowserExecute(); }); });
  connect(btnAbrirPesquisa, &QPushButton::clicked, this,
          [this] { Protege("acnAbrirBrowserExecute", [this] { acnAbrirBrowserExecute(); }); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Protege("acnFecharExecute", [this] { acnFecharExecute(); }); });
}

TfrmBuscaFalhas::~TfrmBuscaFalhas() = default;

void TfrmBuscaFalhas::SemWeb(const QString& motivo) {
  // Why is the developer's business (the debug log); the mechanic is told where
  // the search opens instead.
  TDebug::Linha("TfrmBuscaFalhas: " + motivo);
  FPaginas->setCurrentWidget(FPaginaSemWeb);
  // Page history and the bar's browser button belong to the embedded browser.
  for (QPushButton* b : {btnBack, btnNext, btnHome, btnAbrirBrowser}) b->setVisible(false);
  lblStatus->clear();
#ifdef TOVRA_WEBENGINE
  if (FWeb) {
    // deleteLater rather than delete: SemWeb can run inside the view's own renderProcessTerminated
    // signal, and the view must outlive that emission; clearing FWeb makes WebDisponivel false and
    // back, forward and loading no-ops.
    FWeb->deleteLater();
    FWeb = nullptr;
  }
#endif
}

// Stores the four fields every ready query is built from, then shows the screen before loading
// search 1, so Pesquisa always works on the current fault.
void TfrmBuscaFalhas::Busca(const QString& montadora, const QString& modelo, const QString& descricao,
                            const QString& codigo) {
  FMontadora = montadora;
  FModelo = modelo;
  FDescricao = descricao;
  FCodigo = codigo;
  lblFalha->setText(codigo + " - " + descricao);
  lblStatus->clear();
  Mostra();
  Pesquisa(1);
}

QUrl TfrmBuscaFalhas::UrlAtual() const {
  // The query is turned into an address on the configured search service; TolerantMode lets QUrl
  // correct loosely encoded characters instead of rejecting the address.
  return QUrl(EnderecoBusca(TServicos::BuscaFalhas(), FConsulta), QUrl::TolerantMode);
}

void TfrmBuscaFalhas::Pesquisa(int botao) {
  // botao 1 to 4 picks which stored fields go into the query; the result takes the same loading
  // path as a typed search.
  CarregaConsulta(ConsultaBuscaFalhas(botao, FMontadora, FModelo, FDescricao, FCodigo));
}

void TfrmBuscaFalhas::CarregaConsulta(const QString& consulta) {
  // FConsulta is set first, so home and the system-browser buttons use this query even without the
  // embedded view.
  FConsulta = consulta;
  edtBusca->setText(TextoDaConsulta(consulta));
#ifdef TOVRA_WEBENGINE
  if (auto* web = qobject_cast<QWebEngineView*>(FWeb)) {
    web->setUrl(UrlAtual());
    // Without a view the query is only stored and shown in the box; the notice page's button opens
    // it.
    return;
  }
#endif
}

void TfrmBuscaFalhas::acnOpenURLExecute() {
  // A blank or whitespace-only box is ignored, leaving the current query as it was.
  if (edtBusca->text().trimmed().isEmpty()) return;
  CarregaConsulta(ConsultaDigitada(edtBusca->text()));
}

void TfrmBuscaFalhas::acnBackExecute() {
#ifdef TOVRA_WEBENGINE
  // Back and forward act on the view's own history and do nothing in the fallback.
  if (auto* web = qobject_cast<QWebEngineView*>(FWeb)) web->back();
#endif
}

void TfrmBuscaFalhas::acnNextExecute() {
#ifdef TOVRA_WEBENGINE
  if (auto* web = qobject_cast<QWebEngineView*>(FWeb)) web->forward();
#endif
}

void TfrmBuscaFalhas::acnHomeExecute() {
  // Home reloads the last query, ready or typed, whatever page the view has moved to since; with
  // no query yet it does nothing.
  if (!FConsulta.isEmpty()) CarregaConsulta(FConsulta);
}

void TfrmBuscaFalhas::acnAbrirBrowserExecute() {
  if (FConsulta.isEmpty()) return;
  // Only a false result from the opener is reported; the address is the one UrlAtual builds from
  // the current query.
  if (!AbreNoNavegador()(UrlAtual())) TDialogos::MensagemShow("Atencao", "Falha ao abrir o navegador do sistema.");
}

void TfrmBuscaFalhas::acnFecharExecute() {
  // A registered close handler takes over closing entirely; only without one does the screen close
  // itself.
  if (FEventClose)
    FEventClose();
  else
    Fecha();
}

bool TfrmBuscaFalhas::TeclaEscape() {
  acnFecharExecute();
  // Returning true marks Escape as handled, so it closes the screen the same way as the close
  // icon.
  return true;
}

// The waiting text stays until the load finishes.
void TfrmBuscaFalhas::webBrowserDidStartLoad() { lblStatus->setText(TDialogos::TextoMensagem("Aguarde")); }

void TfrmBuscaFalhas::webBrowserDidFinishLoad(bool ok) {
  // A successful load clears the status line; a failed one leaves the error text until the next
  // load starts.
  lblStatus->setText(ok ? QString() : Tx("A página não carregou."));
}

}  // namespace tovra
