/*
 * Builds the device information screen: a picture column on the left and a card of caption and
 * value rows on the right. Show sets the title and shows the screen. Then, only if there is a
 * session and its link is connected, it fills each row from the device information while a status
 * notice is up. The clock row is shown only when the equipment type is VexlinV4. The close icon
 * and Escape both go through acnFecharExecute to FEvent_Close. resizeEvent keeps the picture
 * column at half the screen's width.
 */
#include "screens/ajustes/frmmeuvexlin.h"

#include "diagnosis/tovraconexao.h"
#include "screens/base/navegacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/equipamento.h"
#include "device/portas.h"
#include "diagnosis/diagvexlin.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

TfrmMeuVexlin::TfrmMeuVexlin(TNavegacao& navegador) : TTela("TfrmMeuVexlin", navegador) {
  setStyleSheet("QWidget#TfrmMeuVexlin { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // The title is the dictionary's (Show); the way back closes the screen.
  auto* fechar = tema::BotaoIcone("imgFechar", "back_black", Tx("Voltar"), this);
  lblTitulo = Cabecalho(QString(), fechar).titulo;

  auto* corpo = new QWidget(this);
  auto* hc = new QHBoxLayout(corpo);
  hc->setContentsMargins(40, 40, 40, 40);
  layInfoEsq = new QWidget(corpo);
  layInfoEsq->setObjectName("layInfoEsq");
  auto* ve = new QVBoxLayout(layInfoEsq);
  ve->setAlignment(Qt::AlignCenter);
  auto* figura = new QLabel(layInfoEsq);
  figura->setPixmap(TImagens::Imagem("vexlin", QSize(220, 220)));
  figura->setAlignment(Qt::AlignCenter);
  ve->addWidget(figura);
  hc->addWidget(layInfoEsq);

  auto* cartao = new QFrame(corpo);
  cartao->setObjectName("layInfoDir");
  cartao->setStyleSheet("QFrame#layInfoDir { background: #FFFFFF; border: 1px solid #E0E0DC; border-radius: 12px; }"
                        "QLabel { font-size: 18px; background: transparent; border: none; }");
  auto* g = new QGridLayout(cartao);
  g->setContentsMargins(28, 20, 28, 20);
  g->setVerticalSpacing(14);
  int linha = 0;
  // Adds one grid row: a grey caption in column 0 and a bold value in column 1 that can be
  // selected with the mouse. It moves on to the next row and returns the value label, which the
  // caller keeps as a field.
  auto campo = [&](const QString& rotulo, const char* nome) {
    auto* r = new QLabel(rotulo, cartao);
    r->setStyleSheet("color: #5F6368;");
    auto* val = new QLabel(cartao);
    val->setObjectName(nome);
    val->setStyleSheet("font-weight: bold;");
    val->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(r, linha, 0);
    g->addWidget(val, linha, 1);
    ++linha;
    return val;
  };
  lblNrSerie = campo(Tx("Número de Série"), "lblNrSerie");
  lblUUID = campo(Tx("Identificação"), "lblUUID");
  lblServicePack = campo(QStringLiteral("Service Pack"), "lblServicePack");
  lblFirmware = campo(QStringLiteral("Firmware"), "lblFirmware");
  lblIdioma = campo(Tx("Idioma"), "lblIdioma");
  // The clock row: its own widget so it can be hidden as a whole.
  layDataHora = new QWidget(cartao);
  layDataHora->setObjectName("layDataHora");
  auto* hd = new QHBoxLayout(layDataHora);
  hd->setContentsMargins(0, 0, 0, 0);
  auto* rd = new QLabel(Tx("Data/Hora"), layDataHora);
  rd->setStyleSheet("color: #5F6368;");
  lblDataHora = new QLabel(layDataHora);
  lblDataHora->setObjectName("lblDataHora");
  lblDataHora->setStyleSheet("font-weight: bold;");
  hd->addWidget(rd);
  hd->addStretch(1);
  hd->addWidget(lblDataHora);
  // The clock row spans both columns below the last field. The stretch on the row after it pushes
  // every row to the top of the card.
  g->addWidget(layDataHora, linha, 0, 1, 2);
  g->setRowStretch(linha + 1, 1);
  // Stays hidden until Show finds a VexlinV4.
  layDataHora->hide();
  hc->addWidget(cartao, 1);
  v->addWidget(corpo, 1);

  connect(fechar, &QPushButton::clicked, this, [this] { Protege("TfrmMeuVexlinFecharErro", [this] { acnFecharExecute(); }); });
}

void TfrmMeuVexlin::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  // Half the screen's width over the display scale in scaled units: half the
  // screen in pixels (the screen is drawn unscaled).
  const float escala = qMax(0.1f, EscalaTela());
  // width()/2 is an integer division, and the scale has a floor of 0.1 so it never divides by
  // zero. For example, width 1001 at scale 1.5 gives 500, then 500/1.5 = 333.3, then ×1.5 = 500.
  // qMax keeps the width at least 1.
  layInfoEsq->setFixedWidth(qMax(1, static_cast<int>(width() / 2 / escala * escala)));
}

void TfrmMeuVexlin::Show() {
  // The title is set before anything is read, so it appears even when no device is connected.
  lblTitulo->setText(TDicionario::Traduz("TituloScanner").toUpper());
  Mostra();
  TClassDiagVexlin* d = Navegador().SessaoAberta();
  if (!d || !d->Ligacao().Conectado()) return;  // the fields stay empty
  IInformacoesVexlin& v = d->Informacoes();
  // The notice stays up while the values are read, and it is closed after the last one.
  TDialogos::StatusShow("Aguarde");
  lblNrSerie->setText(QString::number(v.NrSerie()));
  lblUUID->setText(v.UUID());
  lblServicePack->setText(QString::number(v.VersaoServicePack()));
  lblFirmware->setText(v.VersaoFirmware());
  lblIdioma->setText(v.Idioma());
  // TipoEquipamento answers an int, so the enum value is cast to compare.
  const bool v4 = v.TipoEquipamento() == static_cast<int>(TType_Equipamento::VexlinV4);
  layDataHora->setVisible(v4);
  // Only a VexlinV4 has its clock read.
  if (v4) lblDataHora->setText(v.DataHoraV4());
  TDialogos::StatusHide();
}

void TfrmMeuVexlin::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  // The title is the dictionary's.
  if (!lblTitulo->text().isEmpty()) lblTitulo->setText(TDicionario::Traduz("TituloScanner").toUpper());
}

void TfrmMeuVexlin::acnFecharExecute() {
  if (FEvent_Close) FEvent_Close();
}

// Escape does the same as the close icon.
bool TfrmMeuVexlin::TeclaEscape() {
  acnFecharExecute();
  return true;
}

}  // namespace tovra
