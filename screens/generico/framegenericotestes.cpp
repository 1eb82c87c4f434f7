/*
 * Shows the monitor test results read through the workflow. Le asks the workflow for the rows,
 * keeps them in FLinhas and marks the frame read. Desenha rebuilds the tree from FLinhas alone,
 * and Retraduz translates the kept rows and draws again, so a language change never reads the
 * vehicle.
 */
#include "screens/generico/framegenericotestes.h"
#include "screens/generico/framegenerico_comum.h"

#include <QHBoxLayout>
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

// ------------------------------------------------------------------ Testes de monitores

TframeGenericoTestes::TframeGenericoTestes(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoTestes", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lstTestes = Arvore("lstTestes", Cabecalhos(), this);
  lstTestes->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  btnLer = Botao("btnLerTestes", Tx("Ler de novo"), false, this);
  Liga(btnLer, this, "btnLerTestesClick", [this] { Le(); });
  v->addWidget(lstTestes, 1);
  v->addWidget(lblEstado);
  v->addWidget(btnLer, 0, Qt::AlignRight);
}

void TframeGenericoTestes::Le() {
  const QList<TLinhaTesteMonitor> t = FFluxo.LeTestes();
  // When this read ended the diagnosis, nothing is kept or drawn and the frame stays unread.
  if (FFluxo.Encerrado()) return;
  FLida = true;
  FLinhas = t;
  Desenha();
  // An empty answer gets a message; otherwise an empty text goes to the status.
  MostraEstado(t.isEmpty() ? Tx("O veículo não informou resultados de testes de monitores") : QString());
}

void TframeGenericoTestes::Retraduz() {
  Colunas(lstTestes, Cabecalhos());
  // Rows are translated in place; before the first read FLinhas is empty and only the headers
  // change.
  for (TLinhaTesteMonitor& l : FLinhas) TFluxoDiagnosticoGenerico::Traduz(l);
  Desenha();
}

QStringList TframeGenericoTestes::Cabecalhos() {
  return {"Monitor", "Teste", "Valor", QString::fromUtf8("Mínimo"), QString::fromUtf8("Máximo"), "Unidade", "Resultado"};
}

void TframeGenericoTestes::Desenha() {
  lstTestes->clear();
  for (const TLinhaTesteMonitor& l : FLinhas) {
    auto* it = new QTreeWidgetItem(QStringList{l.monitor, l.teste, l.valor, l.minimo, l.maximo, l.unidade,
                                               l.aprovado ? Tx("Aprovado") : Tx("Reprovado")});
    // Column 6 is Resultado; only failed tests get red text.
    if (!l.aprovado) it->setForeground(6, QColor(0xC6, 0x28, 0x28));
    lstTestes->addTopLevelItem(it);
  }
}

}  // namespace tovra
