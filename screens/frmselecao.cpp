/*
 * Builds the selection screen: a title bar with menu and exit buttons, a stacked area whose start
 * page lists the start entries as an icon grid, and a side menu laid over the left edge below the
 * title bar. ShowModalidades fills the grid from kEntradas, refreshes the version and test-mode
 * panel, shows the screen and arms the update timer. The timer's handler disarms it, loads a saved
 * login through Ligacoes() and, when online, asks the start screen's update object to check for
 * updates. The file check in the menu clears the stored package checksum and arms the timer again.
 */
#include "screens/frmselecao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "screens/frmatualizacao.h"
#include "screens/frminicial.h"
#include "screens/ligacoes.h"
#include "screens/tdmimages.h"
#include "screens/tema.h"
#include "update/autoupdate.h"

namespace tovra {

namespace {
// Reads a UTF-8 literal into a QString, so the accented texts below display correctly.
QString U(const char* s) { return QString::fromUtf8(s); }

QPushButton* BotaoIcone(const QString& nome, const QString& icone, QWidget* pai, const QString& dica) {
  auto* b = new QPushButton(pai);
  b->setObjectName(nome);
  b->setProperty("papel", "icone");
  b->setIcon(TdmImages::Icone(icone));
  b->setIconSize(QSize(30, 30));
  b->setToolTip(dica);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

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
}  // namespace

TfrmSelecao::TfrmSelecao() : TTela("TfrmSelecao") {
  // The selector matches only this object name, so child widgets do not take the background.
  setStyleSheet("QWidget#TfrmSelecao { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  recTitulo = new QFrame(this);
  recTitulo->setObjectName("recTitulo");
  recTitulo->setProperty("papel", "barra");
  recTitulo->setFixedHeight(tema::kAlturaTitulo);
  auto* hb = new QHBoxLayout(recTitulo);
  hb->setContentsMargins(10, 0, 10, 0);
  imgMenu = BotaoIcone("imgMenu", "menu_black", recTitulo, "Menu");
  lblTitulo = new QLabel("TOVRA", recTitulo);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setProperty("papel", "titulo");
  lblTitulo->setStyleSheet("background: transparent;");
  imgSair = BotaoIcone("imgSair", "exit_black", recTitulo, "Sair");
  hb->addWidget(imgMenu);
  hb->addSpacing(8);
  hb->addWidget(lblTitulo, 1);
  hb->addWidget(imgSair);
  v->addWidget(recTitulo);

  tbcPrincipal = new QStackedWidget(this);
  tbcPrincipal->setObjectName("tbcPrincipal");
  tbiModalidades = new QWidget(tbcPrincipal);
  tbiModalidades->setObjectName("tbiModalidades");
  auto* vm = new QVBoxLayout(tbiModalidades);
  vm->setContentsMargins(40, 32, 40, 32);
  auto* boasVindas = new QLabel(tbiModalidades);
  boasVindas->setObjectName("lblEscolhaModalidade");
  boasVindas->setProperty("papel", "titulo");
  // A translation equal to its own key is treated as missing, and the built-in sentence is shown
  // instead.
  boasVindas->setText(TDicionario::Traduz("EscolhaModalidade") == "EscolhaModalidade"
                          ? U("O que vamos diagnosticar?")
                          : TDicionario::Traduz("EscolhaModalidade"));
  ltvModalidades = new QListWidget(tbiModalidades);
  ltvModalidades->setObjectName("ltvModalidades");
  ltvModalidades->setViewMode(QListView::IconMode);
  ltvModalidades->setIconSize(QSize(64, 64));
  // The 210 by 176 grid cell leaves room around each 190 by 156 item set in ShowModalidades.
  ltvModalidades->setGridSize(QSize(210, 176));
  ltvModalidades->setMovement(QListView::Static);
  ltvModalidades->setResizeMode(QListView::Adjust);
  ltvModalidades->setWordWrap(true);
  ltvModalidades->setSpacing(12);
  ltvModalidades->setStyleSheet(
      "QListWidget#ltvModalidades { background: transparent; border: none; }"
      "QListWidget#ltvModalidades::item { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 14px;"
      " padding: 14px 6px 10px 6px; margin: 6px; font-size: 15px; font-weight: bold; min-height: 0; }"
      "QListWidget#ltvModalidades::item:hover { border: 2px solid #F9963B; }"
      "QListWidget#ltvModalidades::item:selected { background: #FFF4E8; border: 2px solid #F9963B; }");
  vm->addWidget(boasVindas);
  vm->addSpacing(12);
  vm->addWidget(ltvModalidades, 1);
  tbcPrincipal->addWidget(tbiModalidades);
  v->addWidget(tbcPrincipal, 1);

  // Side menu, laid over the left edge.
  mvwMenu = new QFrame(this);
  // The menu is parented to the screen and not placed in a layout, so it floats over the page;
  // MostraMenu gives it its geometry.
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
  auto* swtHomolog = new QCheckBox(U("HOMOLOGAÇÃO"), layHomolog);
  swtHomolog->setObjectName("swtHomolog");
  // Always checked and disabled, this switch only marks the test-mode panel.
  swtHomolog->setChecked(true);
  swtHomolog->setEnabled(false);
  swtHomolog->setStyleSheet("color: #F7B932; font-weight: bold;");
  lblVersaoLocal = new QLabel(layHomolog);
  lblVersaoLocal->setObjectName("lblVersaoLocal");
  lblVersaoHost = new QLabel(layHomolog);
  lblVersaoHost->setObjectName("lblVersaoHost");
  vh->addWidget(swtHomolog);
  vh->addWidget(lblVersaoLocal);
  vh->addWidget(lblVersaoHost);
  btnMeuVexlin = BotaoMenu("btnMeuVexlin", "Meu Vexlin", mvwMenu);
  btnMeuVexlin->setIcon(TdmImages::Icone("vexlin"));
  swtBrevanta = new QCheckBox("Tutorial Brevanta", mvwMenu);
  swtBrevanta->setObjectName("swtBrevanta");
  swtBrevanta->setMinimumHeight(44);
  btnBrevanta = BotaoMenu("btnBrevanta", "Brevanta", mvwMenu);
  btnLogoutBrevanta = BotaoMenu("btnLogoutBrevanta", "Sair do Brevanta", mvwMenu);
  btnConferirArquivos = BotaoMenu("btnConferirArquivos", "Conferir arquivos", mvwMenu);
  btnConferirArquivos->setIcon(TdmImages::Icone("reload_black"));
  vmenu->addWidget(marca);
  vmenu->addWidget(lblVersao);
  vmenu->addWidget(layHomolog);
  vmenu->addSpacing(12);
  vmenu->addWidget(btnMeuVexlin);
  vmenu->addWidget(btnBrevanta);
  vmenu->addWidget(btnLogoutBrevanta);
  vmenu->addWidget(swtBrevanta);
  vmenu->addWidget(btnConferirArquivos);
  vmenu->addStretch(1);
  mvwMenu->hide();

  // Each handler runs inside Protege under its own error name.
  connect(ltvModalidades, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    Protege("ltvModalidadesItemClickErro", [&] { ltvModalidadesItemClick(i); });
  });
  // The menu button toggles the side menu.
  connect(imgMenu, &QPushButton::clicked, this, [this] { MostraMenu(!MenuVisivel()); });
  connect(imgSair, &QPushButton::clicked, this, [this] { Protege("imgSairClickErro", [this] { PerguntaFechar(); }); });
  connect(btnMeuVexlin, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    MostraIndisponivel();
  });
  // Every menu action closes the menu first. The login action falls back to the unavailable
  // message when its Ligacoes() slot is empty.
  connect(btnBrevanta, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnBrevantaErro", [] {
      if (Ligacoes().AbreBrevanta)
        Ligacoes().AbreBrevanta();
      else
        MostraIndisponivel();
    });
  });
  // Logout asks for confirmation only when the account check says someone is logged in; otherwise
  // it shows a not-logged-in message.
  connect(btnLogoutBrevanta, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnLogoutBrevantaErro", [] {
      if (!Ligacoes().Logout) {
        MostraIndisponivel();
        return;
      }
      if (Ligacoes().ContaLogada && Ligacoes().ContaLogada())
        TDialogos::PerguntaShow("Confirmacao", "ConfirmaLogoutBrevanta", [](int r) {
          if (r == kResultadoOk) Ligacoes().Logout();
        });
      else
        TDialogos::MensagemShow("Atencao", "NaoEstaLogadoBrevanta");
    });
  });
  // Every toggle is written and saved straight away.
  connect(swtBrevanta, &QCheckBox::toggled, this, [](bool ligado) {
    // Saved at once.
    EscreveConfBoolean("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", ligado);
    SalvaConfLocal();
  });
  connect(btnConferirArquivos, &QPushButton::clicked, this, [this] {
    MostraMenu(false);
    Protege("acnConferirArquivosErro", [this] { acnConferirArquivosExecute(); });
  });
  tmrVerificaAtualizacao.OnTimer = [this] {
    Protege("FalhaAtualizacao", [this] { tmrVerificaAtualizacaoTimer(); });
  };
}

TfrmSelecao::~TfrmSelecao() = default;

// Gives the object name of the current stacked page, or an empty string when there is none.
QString TfrmSelecao::PaginaAtual() const {
  return tbcPrincipal->currentWidget() ? tbcPrincipal->currentWidget()->objectName() : QString();
}

void TfrmSelecao::ShowModalidades() {
  // The status notice stays up while the grid is rebuilt.
  TDialogos::StatusShow("MontandoMenu");
  ltvModalidades->clear();
  for (const auto& [chave, tag] : kEntradas) {
    auto* item = new QListWidgetItem(TdmImages::Icone(tag), TDicionario::Traduz(chave), ltvModalidades);
    // Each entry's tag serves as its icon name and is also stored under Qt::UserRole.
    item->setData(Qt::UserRole, QString::fromLatin1(tag));
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    item->setSizeHint(QSize(190, 156));
  }
  TDialogos::StatusHide();
  tbcPrincipal->setCurrentWidget(tbiModalidades);
  // The title falls back to the fixed name when the key has no translation; otherwise the
  // translation is shown in upper case.
  lblTitulo->setText(TDicionario::Traduz("CaracteristicasDoSistema") == "CaracteristicasDoSistema"
                         ? QStringLiteral("TOVRA")
                         : TDicionario::Traduz("CaracteristicasDoSistema").toUpper());
  lblVersao->setText(U("Versão ") + VersaoPrograma());
  AtualizaPainelTeste();
  {
    // Blocking signals keeps the loaded value from being written back by the toggled handler.
    const QSignalBlocker b(swtBrevanta);
    swtBrevanta->setChecked(LeConfBoolean("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", true));
  }
  Mostra();
  // Arming the timer leads to the update check once the screen is shown.
  tmrVerificaAtualizacao.SetEnabled(true);
}

void TfrmSelecao::AtualizaPainelTeste() {
  // The test-mode panel is shown and filled only in test mode.
  layHomolog->setVisible(Pastas::ModoTeste());
  if (!Pastas::ModoTeste()) return;
  lblVersaoLocal->setText(TextoVersaoLocal());
  // The host version is asked for only when the HTTP library exists; otherwise the label shows the
  // prefix alone.
  const QString host = HttpLibGlobal() ? TServicosPortal::VersaoHost() : QString();
  lblVersaoHost->setText(U("Versão Host: ") + host);
}

// Any entry clicked shows the unavailable message; a null item does nothing.
void TfrmSelecao::ltvModalidadesItemClick(QListWidgetItem* item) {
  if (!item) return;
  // The catalogue pages and the other entries are opened by their own screens.
  MostraIndisponivel();
}

void TfrmSelecao::PerguntaFechar() {
  MostraMenu(false);
  // Only OK closes the program: it disables the exit button, shows the closing status and calls
  // FEventClose if it is set.
  TDialogos::PerguntaShow("Confirmacao", "ConfirmaFecharSW", [this](int r) {
    if (r != kResultadoOk) return;
    imgSair->setEnabled(false);
    TDialogos::StatusShow("EncerrandoAplicacao");
    if (FEventClose) FEventClose();
  });
}

// Escape first closes an open menu, then, on the start page, asks before closing. false leaves the
// key to the caller.
bool TfrmSelecao::TeclaEscape() {
  if (MenuVisivel()) {
    MostraMenu(false);
    return true;
  }
  if (tbcPrincipal->currentWidget() == tbiModalidades) {
    PerguntaFechar();
    return true;
  }
  return false;
}

void TfrmSelecao::MostraMenu(bool mostra) {
  if (mostra) {
    // The menu is 320 px wide and runs from below the title bar to the bottom of the screen.
    mvwMenu->setGeometry(0, recTitulo->height(), 320, height() - recTitulo->height());
    mvwMenu->show();
    mvwMenu->raise();
  } else {
    mvwMenu->hide();
  }
}

bool TfrmSelecao::MenuVisivel() const { return mvwMenu->isVisible(); }

void TfrmSelecao::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  // An open menu is given its geometry again, so it keeps the screen's new height.
  if (MenuVisivel()) MostraMenu(true);
}

void TfrmSelecao::tmrVerificaAtualizacaoTimer() {
  // The timer disarms itself first, so each arming gives one check.
  tmrVerificaAtualizacao.SetEnabled(false);
  auto* inicial = TfrmInicial::Instancia();
  TfrmAtualizacao* atualizacao = inicial ? inicial->Atualizacao() : nullptr;
  if (!atualizacao) return;
  // The saved login is loaded before the online test, so it runs even when offline.
  if (Ligacoes().CarregaLoginSalvo) Protege("CarregaLoginSalvoErro", Ligacoes().CarregaLoginSalvo);
  if (!HttpLibGlobal()) return;  // offline: nothing to fetch
  TDialogos::StatusShow("Aguarde");
  // The callback also hides the status notice when the check reports back.
  atualizacao->VerificaAtualizacao(this, [](bool) { TDialogos::StatusHide(); });
  TDialogos::StatusHide();
}

void TfrmSelecao::acnConferirArquivosExecute() {
  // Forget the package list's checksum so the next check looks at every package.
  EscreveConfString("ATUALIZACAO", "CRC_FLX", "");
  SalvaConfLocal();
  // Arming the timer runs the check again on its next tick.
  tmrVerificaAtualizacao.SetEnabled(true);
}

}  // namespace tovra
