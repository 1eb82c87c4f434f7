/*
 * Shows the live values of a TFluxoValoresObd as one list row per column, and starts and stops a
 * CSV recording. The constructor hooks AoAtualizar to Desenha and starts the reading; Solta
 * unhooks it, stops reading and recording and drops the pointer, after which every method returns
 * early. Solta runs on close and in the destructor, and may already have run from outside.
 */
#include "screens/generico/frmvaloresobd.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "fluxos/valores/gravacao_csv.h"
#include "screens/base/tema.h"

namespace tovra {

TfrmValoresObd::TfrmValoresObd(TNavegacao& navegador, TFluxoValoresObd& valores, QWidget* pai)
    : TTela("TfrmValoresObd", navegador, pai), FValores(&valores) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  btnVoltar = new QPushButton(this);
  Cabecalho(QString::fromUtf8("VALORES"), btnVoltar);
  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(16, 12, 16, 12);
  lstValores = new QListWidget(this);
  lstValores->setObjectName("lstValores");
  lstValores->setStyleSheet("QListWidget{font-size:22px;} QListWidget::item{min-height:56px;}");
  btnGravar = tema::NovoBotao("btnGravar", "Gravar", this, false);
  btnGravar->setMinimumHeight(tema::kAlturaBotao);
  corpo->addWidget(lstValores, 1);
  corpo->addWidget(btnGravar, 0, Qt::AlignRight);
  raiz->addLayout(corpo, 1);
  connect(btnVoltar, &QPushButton::clicked, this, [this] { Protege("btnVoltarClick", [this] { Fecha(); }); });
  connect(btnGravar, &QPushButton::clicked, this, [this] { Protege("btnGravarClick", [this] { Gravar(); }); });
  // The callback is set before Inicia so the first answers already redraw.
  FValores->AoAtualizar = [this] { Desenha(); };
  Desenha();
  FValores->Inicia();
}

void TfrmValoresObd::Solta() {
  if (!FValores) return;
  FValores->AoAtualizar = nullptr;
  FValores->Para();
  FValores->ParaGravacao();
  FValores = nullptr;
}

TfrmValoresObd::~TfrmValoresObd() { Solta(); }

void TfrmValoresObd::Desenha() {
  if (!FValores) return;
  // one row per value: "Rotação do motor: 1726 rpm"
  const QList<TColunaObd>& c = FValores->Colunas();
  while (lstValores->count() > c.size()) delete lstValores->takeItem(lstValores->count() - 1);
  for (int i = 0; i < c.size(); ++i) {
    if (i >= lstValores->count()) lstValores->addItem(QString());
    // The unit is added only to a value that was read.
    const QString valor = c[i].unidade.isEmpty() || !c[i].lido ? c[i].Texto() : c[i].Texto() + " " + c[i].unidade;
    lstValores->item(i)->setText(FValores->NomeColuna(i) + ": " + valor);
  }
}

void TfrmValoresObd::Gravar() {
  if (!FValores) return;
  // One button toggles: while recording it stops and says where the file went, otherwise it asks
  // for a file and starts.
  if (FValores->Gravacao().Gravando()) {
    FValores->ParaGravacao();
    btnGravar->setText("Gravar");
    TDialogos::MensagemShow("Atencao", QString::fromUtf8("Gravação salva em %1").arg(FValores->Gravacao().Arquivo()));
    return;
  }
  const QString arquivo = EscolheArquivoExportacao("valores_obd.csv", "CSV (*.csv)");
  // A cancelled choice gives an empty path and nothing starts.
  if (arquivo.isEmpty()) return;
  QString erro;
  if (!FValores->IniciaGravacao(arquivo, &erro)) {
    TDialogos::MensagemShow("Atencao", QString::fromUtf8("Não foi possível gravar em %1: %2").arg(arquivo, erro));
    return;
  }
  btnGravar->setText(QString::fromUtf8("Parar gravação"));
}

void TfrmValoresObd::FormClose() { Solta(); }

bool TfrmValoresObd::TeclaEscape() {
  Fecha();
  return true;
}

}  // namespace tovra
