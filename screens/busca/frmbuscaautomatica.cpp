/*
 * Shows the automatic search held in FBusca. The constructor builds the title bar, a header card
 * for manufacturer and model, and the list of systems. It then hooks the flow's callbacks so that
 * every change calls Redesenha and the flow can show or drop the stop button. Redesenha updates
 * the list in place from FBusca.Linhas(), reusing existing items. A click on a row goes back to
 * the flow as that row's tag through EscolheLinha. The two entry methods store the choice callback
 * before the flow runs, and FormClose stops the flow's four timers.
 */
#include "screens/busca/frmbuscaautomatica.h"

#include "diagnosis/tovraconexao.h"
#include "screens/base/navegacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/infodiagnostico.h"
#include "screens/base/framefloatbutton.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

// Traduz returning the key itself is taken as "no translation", and then the given default is
// used. For example, an untranslated "BuscaAutomatica" yields "Busca automática".
QString TraduzOu(const QString& chave, const QString& padrao) {
  const QString t = TDicionario::Traduz(chave);
  return t == chave ? padrao : t;
}

// These item-data roles sit above Qt::UserRole so they do not collide with Qt's own roles. They
// hold the row's status, the flow's tag handed to EscolheLinha, and the footer flag.
constexpr int kPapelStatus = Qt::UserRole + 1;
constexpr int kPapelTag = Qt::UserRole + 2;
constexpr int kPapelRodape = Qt::UserRole + 3;

}  // namespace

TfrmBuscaAutomatica::TfrmBuscaAutomatica(TNavegacao& navegador)
    : TTela("TfrmBuscaAutomatica", navegador), FBusca(navegador) {
  TDebug::Linha(QString::fromUtf8("**************************************** INICIANDO BUSCA AUTOMÁTICA"));
  setStyleSheet("QWidget#TfrmBuscaAutomatica { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  imgVoltar = tema::BotaoIcone("imgVoltar", "back_black", Tx("Voltar"), this);
  // Cabecalho builds the bar around the back button created just before it. The bar's frame and
  // label are then kept under the form's widget names.
  tema::TBarraTitulo& cabecalho = Cabecalho(TraduzOu("BuscaAutomatica", Tx("Busca automática")), imgVoltar);
  recTitulo = cabecalho.barra;
  lblTitulo = cabecalho.titulo;

  auto* corpo = new QWidget(this);
  auto* vc = new QVBoxLayout(corpo);
  vc->setContentsMargins(32, 20, 32, 20);
  vc->setSpacing(10);
  auto* cab = new QFrame(corpo);
  cab->setObjectName("recCabecalho");
  cab->setStyleSheet("QFrame#recCabecalho { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 10px; }");
  auto* hc = new QHBoxLayout(cab);
  hc->setContentsMargins(20, 12, 20, 12);
  // rotulo makes the grey caption and valor the larger bold value; the values are filled later by
  // Redesenha.
  auto rotulo = [&](const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, cab);
    l->setObjectName(nome);
    l->setStyleSheet("color: #5F6368; font-size: 15px; border: none;");
    return l;
  };
  auto valor = [&](const char* nome) {
    auto* l = new QLabel(cab);
    l->setObjectName(nome);
    l->setStyleSheet("color: #1E1E1E; font-size: 18px; font-weight: bold; border: none;");
    return l;
  };
  hc->addWidget(rotulo("lblMontadoraTitulo", "Montadora:"));
  lblMontadora = valor("lblMontadora");
  hc->addWidget(lblMontadora);
  hc->addSpacing(40);
  hc->addWidget(rotulo("lblModeloTitulo", "Modelo:"));
  lblModelo = valor("lblModelo");
  // Stretch 1 gives the model label the leftover width of the card.
  hc->addWidget(lblModelo, 1);
  vc->addWidget(cab);

  ltvSistemas = new QListWidget(corpo);
  ltvSistemas->setObjectName("ltvSistemas");
  ltvSistemas->setIconSize(QSize(36, 36));
  ltvSistemas->setUniformItemSizes(false);
  ltvSistemas->setStyleSheet(
      "QListWidget#ltvSistemas { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 10px;"
      " font-size: 16px; }"
      "QListWidget#ltvSistemas::item { border-bottom: 1px solid #E0E0DC; padding: 6px 12px; color: #1E1E1E; }"
      "QListWidget#ltvSistemas::item:selected { background: #FFF4E8; color: #1E1E1E; }"
      "QListWidget#ltvSistemas:disabled { color: #1E1E1E; }");
  vc->addWidget(ltvSistemas, 1);
  v->addWidget(corpo, 1);

  // Each handler runs inside Protege under its own error name.
  connect(imgVoltar, &QPushButton::clicked, this, [this] { Protege("imgVoltarClickErro", [this] { imgVoltarClick(); }); });
  connect(ltvSistemas, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    Protege("ltvSistemasItemClickErro", [this, i] { ltvSistemasItemClick(i); });
  });

  // After a native system's restart: the device is looked for on the port it was
  // last found on.
  FBusca.FEventLocalizarUSB = [this] {
    // The port comes from the saved configuration and is empty when none was ever stored.
    const QString porta = LeConfString(conf::kEquipamento, conf::kPortaUsb, "");
    TDebug::Linha("Localizar equip na porta: " + porta);
    TClassDiagVexlin* d = Navegador().SessaoAberta();
    // The session made again after the restart has found the device already: looking
    // for it once more on the port it holds open would fail and close that link.
    if (d && d->Ligacao().Conectado()) {
      TDebug::Linha("Equipamento já conectado na porta: " + porta);
      return;
    }
    // A lookup is only tried with an open session; a null session falls through to the "not found"
    // log line.
    if (d && d->Ligacao().LocalizarUSBVexlin(porta))
      TDebug::Linha("Encontrou equipamento na porta: " + porta);
    else
      TDebug::Linha(QString::fromUtf8("Não encontrou equipamento na porta: ") + porta);
  };
  // The flow drives the screen through these callbacks; the screen never polls it.
  FBusca.OnMudou = [this] { Redesenha(); };
  FBusca.OnBotaoParar = [this](bool m) { BotaoParar(m); };
}

TfrmBuscaAutomatica::~TfrmBuscaAutomatica() = default;

// Returns "busca" while running and "resultado" once ended, and is empty before any search has
// started.
QString TfrmBuscaAutomatica::PaginaAtual() const {
  if (FBusca.Buscando()) return "busca";
  return FBusca.Terminou() ? "resultado" : QString();
}

void TfrmBuscaAutomatica::AbreBuscaAutomatica(TListaDiagnosticos& lista,
                                              std::function<void(const TClassDiagnostico&)> aoEscolher) {
  // Here the screen is shown before the search starts, whereas ChamaUltimaBusca loads the saved
  // result first and shows the screen afterwards.
  FBusca.FEventClick = std::move(aoEscolher);
  Mostra();
  FBusca.AbreBuscaAutomatica(lista);
}

void TfrmBuscaAutomatica::ChamaUltimaBusca(TListaDiagnosticos& lista,
                                           std::function<void(const TClassDiagnostico&)> aoEscolher) {
  FBusca.FEventClick = std::move(aoEscolher);
  FBusca.ChamaUltimaBusca(lista);
  Mostra();
}

// The rows as the search holds them: system text, translated status, icon; the
// footer in bold without icon.
void TfrmBuscaAutomatica::Redesenha() {
  lblMontadora->setText(FBusca.Montadora());
  lblModelo->setText(FBusca.Modelo());
  // Surplus items from a longer earlier list are taken from the end and deleted, because takeItem
  // hands ownership back. With 7 items and 5 lines, rows 6 and 5 go.
  const auto& linhas = FBusca.Linhas();
  while (ltvSistemas->count() > int(linhas.size())) delete ltvSistemas->takeItem(ltvSistemas->count() - 1);
  for (int i = 0; i < int(linhas.size()); ++i) {
    const TLinhaBusca& l = linhas[size_t(i)];
    QListWidgetItem* it = ltvSistemas->item(i);
    // Missing items are appended with a height hint of 56 + 8 = 64.
    if (!it) {
      it = new QListWidgetItem(ltvSistemas);
      it->setSizeHint(QSize(0, tema::kAlturaLinha + 8));
    }
    // The system text leaves its category out (the selection shows it apart): the
    // row names it, so "BOSCH 8.1" reads as the ABS unit.
    const QString sistema = l.Categoria.isEmpty() || l.Texto.startsWith(l.Categoria)
                                ? l.Texto
                                : l.Categoria + QString::fromUtf8(" – ") + l.Texto;
    // The footer shows only its own text; every other row takes two lines, the system first and
    // then its status.
    const QString texto = l.Rodape ? l.Texto : sistema + "\n" + l.Status;
    // The text is only set when it changed, so an unchanged row is not relaid out on every update.
    if (it->text() != texto) it->setText(texto);
    it->setData(kPapelStatus, l.Status);
    it->setData(kPapelTag, l.Tag);
    it->setData(kPapelRodape, l.Rodape);
    // the list is disabled while searching: the icons keep their colours
    QIcon icone = l.Icone.isEmpty() ? (l.Rodape ? QIcon() : TImagens::Icone("icon_aguarda")) : TImagens::Icone(l.Icone);
    // An empty Icone gives the waiting picture, or no icon on the footer. The 36x36 normal pixmap
    // is registered as the Disabled form, matching the list's icon size.
    if (!icone.isNull()) icone.addPixmap(icone.pixmap(QSize(36, 36)), QIcon::Disabled);
    it->setIcon(icone);
    QFont f = it->font();
    f.setBold(l.Rodape);
    it->setFont(f);
    it->setTextAlignment(l.Rodape ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  }
  // the row being tried (or the footer at the end) is the selected one
  if (ltvSistemas->count() > 0) ltvSistemas->setCurrentRow(ltvSistemas->count() - 1);
  ltvSistemas->setEnabled(FBusca.ListaHabilitada());
  // repaint draws at once instead of queuing an update, so the change appears before control
  // returns to the event loop.
  if (isVisible()) repaint();
}

// The stop button is created on first show, 96 px in from the bottom-right corner. Hiding it also
// deletes it later and clears the pointer, so the next search makes a new one. The QPointer also
// nulls itself if the button is destroyed elsewhere.
void TfrmBuscaAutomatica::BotaoParar(bool mostra) {
  if (mostra) {
    if (!FBotaoParar) {
      FBotaoParar = new TClassFloatButton(this, tema::kVermelho, TIconType::itClose, width() - 96, height() - 96);
      FBotaoParar->setObjectName("btnPararBusca");
      tema::DescreveIcone(FBotaoParar, TraduzOu("PararBusca", "Parar a busca"));
      FBotaoParar->FEventClick = [this] { Protege("btnPararBuscaErro", [this] { FBusca.PararBusca(); }); };
    }
    FBotaoParar->show();
    FBotaoParar->raise();
  } else if (FBotaoParar) {
    FBotaoParar->hide();
    FBotaoParar->deleteLater();
    FBotaoParar = nullptr;
  }
}

// Keeps the floating button at the same 96 px offset from the corner when the screen changes size.
void TfrmBuscaAutomatica::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  if (FBotaoParar) FBotaoParar->move(width() - 96, height() - 96);
}

// A click is ignored when the item is null, when the flow has not enabled the list, and on the
// footer. Otherwise the row's tag, not its position, goes to the flow.
void TfrmBuscaAutomatica::ltvSistemasItemClick(QListWidgetItem* item) {
  if (!item || !FBusca.ListaHabilitada() || item->data(kPapelRodape).toBool()) return;
  FBusca.EscolheLinha(item->data(kPapelTag).toInt());
}

void TfrmBuscaAutomatica::imgVoltarClick() {
  if (FBusca.Buscando()) return;  // the stop button ends a running search
  // When FEventClose is unset, the back action does nothing.
  if (FBusca.FEventClose) FBusca.FEventClose();
}

// Escape acts as the back icon and always reports the key as handled, even during a search when
// nothing happens.
bool TfrmBuscaAutomatica::TeclaEscape() {
  imgVoltarClick();
  return true;
}

// Stops the flow's timers so none fires after the screen closes; nothing else in the flow is reset
// here.
void TfrmBuscaAutomatica::FormClose() {
  FBusca.tmrEtapas.SetEnabled(false);
  FBusca.tmrReconecta.SetEnabled(false);
  FBusca.tmrFinalizaDiagnosticoNovo.SetEnabled(false);
  FBusca.tmrRespostaConexao.SetEnabled(false);
}

}  // namespace tovra
