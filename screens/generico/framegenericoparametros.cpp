/*
 * The "Parâmetros" frame lists the supported PIDs read through the workflow, filtered by the
 * search field, each with a check box. The checked PIDs are kept apart from the list in
 * FEscolhidos, so they stay chosen when the filter hides them or the list is rebuilt. "Ver
 * valores" is enabled only while at least one PID is chosen, and it passes them to AoVerValores.
 */
#include "screens/generico/framegenericoparametros.h"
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

// ------------------------------------------------------------------ Parâmetros

TframeGenericoParametros::TframeGenericoParametros(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoParametros", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  edtBusca = tema::NovoCampo("edtBuscaPid", Tx("Buscar parâmetro"), this);
  edtBusca->setAccessibleName(Tx("Buscar parâmetro"));
  lstPids = new QListWidget(this);
  lstPids->setObjectName("lstPids");
  lstPids->setStyleSheet(QString("QListWidget::item{min-height:%1px;}").arg(tema::kAlturaLinha));
  btnVerValores = Botao("btnVerValores", Tx("Ver valores"), true, this);
  btnVerValores->setEnabled(false);
  connect(edtBusca, &QLineEdit::textChanged, this, [this] { Filtra(); });
  connect(lstPids, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
    // The PID travels in the item's UserRole data. Checking appends it once, so FEscolhidos is in
    // the order the PIDs were checked; unchecking removes every copy.
    const quint8 pid = quint8(it->data(Qt::UserRole).toInt());
    if (it->checkState() == Qt::Checked && !FEscolhidos.contains(pid)) FEscolhidos << pid;
    if (it->checkState() != Qt::Checked) FEscolhidos.removeAll(pid);
    btnVerValores->setEnabled(!FEscolhidos.isEmpty());
  });
  // a tap on the row's text chooses it too
  connect(lstPids, &QListWidget::itemClicked, this, [](QListWidgetItem* it) {
    // Toggling the check state raises itemChanged, so the handler above updates FEscolhidos and
    // the button.
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  Liga(btnVerValores, this, "btnVerValoresClick", [this] {
    if (AoVerValores && !FEscolhidos.isEmpty()) AoVerValores(FEscolhidos);
  });
  v->addWidget(edtBusca);
  v->addWidget(lstPids, 1);
  v->addWidget(lblEstado);
  v->addWidget(btnVerValores, 0, Qt::AlignRight);
}

void TframeGenericoParametros::Le() {
  FPids = FFluxo.LePids();
  if (FFluxo.Encerrado()) return;
  FLida = true;
  Filtra();
  MostraEstado();
}

void TframeGenericoParametros::Filtra() {
  // Blocking signals while rebuilding keeps setCheckState from reaching the itemChanged handler,
  // so the rebuild leaves FEscolhidos as it is.
  QSignalBlocker b(lstPids);
  lstPids->clear();
  for (const TPidSuportado& p : TFluxoDiagnosticoGenerico::Filtra(FPids, edtBusca->text())) {
    auto* it = new QListWidgetItem(p.unidade.isEmpty() ? p.nome : p.nome + " (" + p.unidade + ")", lstPids);
    it->setData(Qt::UserRole, int(p.pid));
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    // The check marks are restored from FEscolhidos, because clear() destroyed the previous items.
    it->setCheckState(FEscolhidos.contains(p.pid) ? Qt::Checked : Qt::Unchecked);
  }
}

void TframeGenericoParametros::Retraduz() {
  // There is no read check: before the first read, FPids is empty and only an empty list is
  // rebuilt.
  for (TPidSuportado& p : FPids) TFluxoDiagnosticoGenerico::Traduz(p);
  Filtra();
}

QList<quint8> TframeGenericoParametros::Escolhidos() const { return FEscolhidos; }

}  // namespace tovra
