/*
 * The "Falhas" frame reads each unit's codes through the workflow, keeps the last read and draws
 * it into two trees. The upper tree holds a bold row per unit followed by its codes; the lower one
 * holds the freeze frames. "Apagar falhas" clears the codes and then reads again. Retraduz has the
 * workflow translate the stored list and redraws it without a new read. AoLer hands every
 * completed read to the screen.
 */
#include "screens/generico/framegenericofalhas.h"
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

// ------------------------------------------------------------------ Falhas

TframeGenericoFalhas::TframeGenericoFalhas(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoFalhas", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  // fromUtf8 keeps the accented header intact. Arvore turns on stretching of the last section, so
  // the next lines turn it off again: the text column takes the width, and the type column fits
  // its contents.
  lstFalhas = Arvore("lstFalhas", {QString::fromUtf8("Código"), "Tipo"}, this);  // through Tx
  lstFalhas->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstFalhas->header()->setStretchLastSection(false);
  lstFalhas->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  lstCongelado = Arvore("lstCongelado", {"Congelamento", "Valor"}, this);
  lstCongelado->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstCongelado->header()->setStretchLastSection(false);
  lstCongelado->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  btnLer = Botao("btnLerFalhas", Tx("Ler falhas"), false, this);
  btnApagar = Botao("btnApagarFalhas", Tx("Apagar falhas"), true, this);
  Liga(btnLer, this, "btnLerFalhasClick", [this] { Le(); });
  Liga(btnApagar, this, "btnApagarFalhasClick", [this] {
    // The clear's result is ignored; the list is read again either way, so it shows what the
    // vehicle still stores.
    FFluxo.ApagaFalhas([this](bool) { Le(); });
  });
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(btnLer);
  botoes->addWidget(btnApagar);
  v->addWidget(lstFalhas, 3);
  v->addWidget(lstCongelado, 2);
  v->addWidget(lblEstado);
  v->addLayout(botoes);
}

void TframeGenericoFalhas::Le() {
  const QList<TFalhasEcu> f = FFluxo.LeFalhas();
  // When the workflow has ended, the read is dropped and the frame keeps its earlier list and read
  // flag.
  if (FFluxo.Encerrado()) return;
  FLida = true;
  FFalhas = f;
  Desenha();
  int total = 0;
  for (const TFalhasEcu& e : f) total += int(e.falhas.size());
  // "No fault" appears only when no unit has any code. Otherwise the status line is empty, unless
  // the workflow reports a failure.
  MostraEstado(total == 0 ? Tx("Nenhuma falha registrada") : QString());
  if (AoLer) AoLer(f);
}

void TframeGenericoFalhas::Retraduz() {
  Colunas(lstFalhas, {QString::fromUtf8("Código"), "Tipo"});
  Colunas(lstCongelado, {"Congelamento", "Valor"});
  // The headers are retranslated even before the first read; the stored list is only translated
  // and redrawn once there is one.
  if (!FLida) return;
  FFluxo.Traduz(FFalhas);
  Desenha();
}

void TframeGenericoFalhas::Desenha() {
  const QList<TFalhasEcu>& f = FFalhas;
  lstFalhas->clear();
  lstCongelado->clear();
  for (const TFalhasEcu& e : f) {
    // Units with no codes get no row at all.
    if (e.falhas.isEmpty()) continue;
    // the unit's row, then its codes
    auto* unidade = new QTreeWidgetItem(QStringList{e.nome.isEmpty()      ? NomeUnidade(e.emissor)
                                                     : e.emissor.isEmpty() ? e.nome
                                                                           : e.nome + " (" + e.emissor + ")"});
    QFont negrito = unidade->font(0);
    negrito.setBold(true);
    unidade->setFont(0, negrito);
    lstFalhas->addTopLevelItem(unidade);
    for (const TFalhaGenerica& x : e.falhas) Item(lstFalhas, {x.codigo + " - " + x.texto, NomeTipoFalha(x.tipo)});
  }
  for (const TFalhasEcu& e : f) {
    if (e.codigoCongelado.isEmpty() && e.congelado.isEmpty()) continue;
    Item(lstCongelado, {Tx("Congelamento de %1 (%2)")
                            .arg(e.codigoCongelado.isEmpty() ? QString("?") : e.codigoCongelado,
                                 !e.nome.isEmpty() ? e.nome : NomeUnidade(e.emissor)),
                        QString()});
    for (const obd::TValor& v : e.congelado)
      Item(lstCongelado, {"  " + Tx(v.nome), (TextoNumeroObd(v.valor, v.unidade) + " " + Tx(v.unidade)).trimmed()});
  }
  // The freeze-frame tree is hidden when no unit has a freeze frame.
  lstCongelado->setVisible(lstCongelado->topLevelItemCount() > 0);
}

}  // namespace tovra
