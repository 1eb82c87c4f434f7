/*
 * Builds a system-information popup laid over the diagnosis screen: a white rounded card holding a
 * title bar with a close button, then read-only fields for the selection line, script version,
 * adapter and control-unit text. Mostra sizes the card from the diagnosis screen's layout and
 * fills the fields before showing the screen. The close button, Escape and acnFecharExecute all
 * close the screen and then run FEventClose. A tap on the title bar shows a short status notice
 * that hides itself, and paintEvent draws the dark veil around the card.
 */
#include "screens/diagnostico/frmpopupinfosistema.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

TfrmPopupInfoSistema::TfrmPopupInfoSistema(TNavegacao& navegador) : TTela("TfrmPopupInfoSistema", navegador) {
  // A translucent veil over the screen with the card in the middle.
  DefineSobreposta(true);
  // The rules match by object name and by the "papel" property, so the card's white rounded
  // background applies only while the frame is named layPopup, and the grey caption style only to
  // labels made by the rotulo helper below.
  setStyleSheet("QWidget#TfrmPopupInfoSistema { background: transparent; }"
                "QFrame#layPopup { background: #FFFFFF; border-radius: 12px; }"
                "QLabel[papel=\"rotulo\"] { color: #5F6368; font-size: 15px; }"
                "QLineEdit, QPlainTextEdit { font-size: 16px; }");
  auto* fora = new QVBoxLayout(this);
  fora->setAlignment(Qt::AlignCenter);
  auto* cartao = new QFrame(this);
  cartao->setObjectName("layPopup");
  layPopup = cartao;
  fora->addWidget(cartao, 0, Qt::AlignCenter);
  auto* v = new QVBoxLayout(cartao);
  v->setContentsMargins(0, 0, 0, 16);
  auto* titulo = new QFrame(cartao);
  titulo->setObjectName("retTitulo");
  titulo->setProperty("papel", "barra");
  titulo->setFixedHeight(tema::kAlturaTitulo);
  FTitulo = titulo;
  // The screen filters the title bar's events itself, so a release anywhere on the bar, not only
  // on the label, reaches retTituloClick.
  titulo->installEventFilter(this);
  auto* ht = new QHBoxLayout(titulo);
  ht->setContentsMargins(16, 0, 10, 0);
  auto* lt = new QLabel(Tx("INFO. SISTEMA"), titulo);
  lt->setObjectName("lblTitulo");
  lt->setProperty("papel", "titulo");
  lt->setStyleSheet("background: transparent;");
  auto* fechar = tema::BotaoIcone("imgFechar", "close_black", Tx("Fechar"), titulo);
  ht->addWidget(lt, 1);
  ht->addWidget(fechar);
  v->addWidget(titulo);
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(24, 12, 24, 0);
  corpo->setSpacing(6);
  // The helper captures corpo by reference and is called only inside this constructor, while that
  // local pointer is still in scope.
  auto rotulo = [&](const QString& t) {
    auto* l = new QLabel(t, cartao);
    l->setProperty("papel", "rotulo");
    corpo->addWidget(l);
  };
  rotulo("Modelo/Sistema:");
  lblSelecaoValue = new QLabel(cartao);
  lblSelecaoValue->setObjectName("lblSelecaoValue");
  lblSelecaoValue->setWordWrap(true);
  lblSelecaoValue->setStyleSheet("font-size: 17px; font-weight: bold;");
  corpo->addWidget(lblSelecaoValue);
  rotulo(Tx("Versão do Sistema"));
  edtVersaoSistema = new QLineEdit(cartao);
  edtVersaoSistema->setObjectName("edtVersaoSistema");
  edtVersaoSistema->setReadOnly(true);
  corpo->addWidget(edtVersaoSistema);
  rotulo("Adaptador");
  edtAdaptador = new QLineEdit(cartao);
  edtAdaptador->setObjectName("edtAdaptador");
  edtAdaptador->setReadOnly(true);
  corpo->addWidget(edtAdaptador);
  rotulo("UCE:");
  memUCE = new QPlainTextEdit(cartao);
  memUCE->setObjectName("memUCE");
  memUCE->setReadOnly(true);
  corpo->addWidget(memUCE, 1);
  v->addLayout(corpo, 1);
  // The close tap runs through Protege under the same error key as the title-bar tap.
  connect(fechar, &QPushButton::clicked, this, [this] { Protege("frmPopupInfoSistemaErro", [this] { acnFecharExecute(); }); });
}

bool TfrmPopupInfoSistema::eventFilter(QObject* o, QEvent* e) {
  if (o == FTitulo && e->type() == QEvent::MouseButtonRelease) {
    Protege("frmPopupInfoSistemaErro", [this] { retTituloClick(); });
    // Returning true consumes the release, so the base filter never also handles it.
    return true;
  }
  return TTela::eventFilter(o, e);
}

void TfrmPopupInfoSistema::Mostra(const TInfoSistemaPopup& info, QSize layoutDiagnostico) {
  const float escala = EscalaTela();
  // Example: a 400x600 layout at scale 1.5 with a 40 px popup margin gives width max(320, 600 -
  // 40) = 560 and height max(240, 900) = 900; an empty 0x0 layout falls back to the 320x240 floor.
  const int largura = qMax(320, static_cast<int>(layoutDiagnostico.width() * escala - MargemPopup()));
  const int altura = qMax(240, static_cast<int>(layoutDiagnostico.height() * escala));
  // Only the card gets the fixed size; the outer layout keeps it centred on the veil.
  layPopup->setFixedSize(largura, altura);
  lblSelecaoValue->setText(info.selecao);
  edtAdaptador->setText(info.adaptador);
  edtVersaoSistema->setText(info.versaoSistema);
  memUCE->setPlainText(info.uce);
  TTela::Mostra();
}

void TfrmPopupInfoSistema::acnFecharExecute() {
  // The callback is copied before Fecha, so the call afterwards does not depend on the member
  // staying untouched while the screen closes.
  auto fechou = FEventClose;
  Fecha();
  if (fechou) fechou();
}

void TfrmPopupInfoSistema::retTituloClick() {
  // A short notice: it goes away by itself.
  TDialogos::StatusShow("Aguarde");
  // The notice is hidden 800 ms later through ChamaApos, with this screen as the context.
  ChamaApos(800, this, [] { TDialogos::StatusHide(); });
}

bool TfrmPopupInfoSistema::TeclaEscape() {
  acnFecharExecute();
  // Returning true tells the base screen the Escape key was handled.
  return true;
}


}  // namespace tovra


namespace tovra {
// The dark veil over the screen below (drawn here: the application's style sheet
// paints screens opaque).
void TfrmPopupInfoSistema::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black at alpha 110 of 255 dims the screen below to roughly 43 percent, and the card is painted
  // over it by its own style.
  p.fillRect(rect(), QColor(0, 0, 0, 110));
}
}  // namespace tovra
