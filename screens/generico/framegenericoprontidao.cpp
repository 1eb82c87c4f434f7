/*
 * The "Prontidão" frame reads the readiness data through the workflow, keeps it in FDados and
 * draws a summary line, a warning-lamp line and one row per monitor. Le replaces the stored data
 * only when the workflow is still running. Retraduz retranslates the headers, and, once something
 * has been read, the data, without reading again. Incomplete monitors are coloured so they stand
 * out.
 */
#include "screens/generico/framegenericoprontidao.h"
#include "screens/generico/framegenerico_comum.h"

#include <QHBoxLayout>
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/protege.h"
#include "common/textos.h"
#include "device/elm327/obd.h"
#include "fluxos/generico/fluxo_diagnostico_generico.h"
#include "screens/base/tema.h"

namespace tovra {

using namespace generico;

// ------------------------------------------------------------------ Prontidão

TframeGenericoProntidao::TframeGenericoProntidao(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoProntidao", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lblResumo = new QLabel(this);
  lblResumo->setObjectName("lblResumo");
  tema::Titulo(lblResumo, 16);
  lblResumo->setWordWrap(true);
  lblMil = new QLabel(this);
  lblMil->setObjectName("lblMil");
  // Cabecalhos is the single header list, shared by the constructor and Retraduz.
  lstMonitores = Arvore("lstMonitores", Cabecalhos(), this);
  lstMonitores->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstMonitores->header()->setStretchLastSection(false);
  // The monitor name column takes the remaining width, and both status columns fit their contents.
  for (int c : {1, 2}) lstMonitores->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  btnLer = Botao("btnLerProntidao", Tx("Ler de novo"), false, this);
  Liga(btnLer, this, "btnLerProntidaoClick", [this] { Le(); });
  v->addWidget(lblResumo);
  v->addWidget(lblMil);
  v->addWidget(lstMonitores, 1);
  v->addWidget(lblEstado);
  v->addWidget(btnLer, 0, Qt::AlignRight);
}

void TframeGenericoProntidao::Le() {
  const TDadosProntidao d = FFluxo.LeProntidao();
  // When the workflow has ended, the earlier data and read flag are kept.
  if (FFluxo.Encerrado()) return;
  FLida = true;
  FDados = d;
  Desenha();
  MostraEstado();
}

void TframeGenericoProntidao::Retraduz() {
  Colunas(lstMonitores, Cabecalhos());
  if (!FLida) return;
  TFluxoDiagnosticoGenerico::Traduz(FDados);
  Desenha();
}

QStringList TframeGenericoProntidao::Cabecalhos() { return {"Monitor", "Desde o apagamento", "Neste ciclo"}; }

void TframeGenericoProntidao::Desenha() {
  const TDadosProntidao& d = FDados;
  lstMonitores->clear();
  // Data that was not read leaves both lines empty. Example of the lamp line: lamp on with 2 codes
  // reads "Lâmpada de falha: acesa, 2 código(s) armazenado(s)".
  lblResumo->setText(d.lida ? d.resumo : QString());
  lblMil->setText(d.lida ? Tx("Lâmpada de falha: %1, %2 código(s) armazenado(s)")
                               .arg(d.mil ? Tx("acesa") : Tx("apagada"))
                               .arg(d.qtdCodigos)
                         : QString());
  // The two status words are translated once and reused for every row.
  const QString completo = Tx("Completo"), incompleto = Tx("Incompleto");
  for (const TMonitorProntidao& m : d.monitores) {
    auto* it = new QTreeWidgetItem(QStringList{
        Tx(m.nome), m.completoDesdeApagamento ? completo : incompleto,
        !m.cicloDisponivel ? QString::fromUtf8("—") : m.completoNoCiclo ? completo : incompleto});
    // what keeps the car from the inspection stands out
    if (!m.completoDesdeApagamento) it->setForeground(1, QColor(0xC6, 0x28, 0x28));
    if (m.cicloDisponivel && !m.completoNoCiclo) it->setForeground(2, QColor(0xC6, 0x28, 0x28));
    lstMonitores->addTopLevelItem(it);
  }
}

}  // namespace tovra
