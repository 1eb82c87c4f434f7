/*
 * The "Relatório" frame takes a client and a plate, then asks the workflow for the report data
 * built from them. It shows the report's lines as read-only text. A second button only calls
 * AoRelatorioOficina, when it is set.
 */
#include "screens/generico/framegenericorelatorio.h"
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

// ------------------------------------------------------------------ Relatório

TframeGenericoRelatorio::TframeGenericoRelatorio(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoRelatorio", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  edtCliente = tema::NovoCampo("edtCliente", Tx("Cliente"), this);
  edtPlaca = tema::NovoCampo("edtPlaca", Tx("Placa"), this);
  btnGerar = Botao("btnGerarRelatorio", Tx("Gerar relatório"), true, this);
  btnRelatorioOficina = Botao("btnRelatorioOficina", Tx("Relatório da oficina"), false, this);
  // The button does nothing while no handler is set.
  Liga(btnRelatorioOficina, this, "btnRelatorioOficinaClick", [this] {
    if (AoRelatorioOficina) AoRelatorioOficina();
  });
  txtRelatorio = new QPlainTextEdit(this);
  txtRelatorio->setObjectName("txtRelatorio");
  txtRelatorio->setReadOnly(true);
  // read on the workshop's screen as the other views: the body's size, not the small default
  txtRelatorio->setStyleSheet("QPlainTextEdit{font-size:15px;}");
  Liga(btnGerar, this, "btnGerarRelatorioClick", [this] {
    // Both fields are trimmed before they reach the workflow, so stray spaces do not end up in the
    // report.
    const TDadosRelatorioObd d = FFluxo.DadosRelatorio(edtCliente->text().trimmed(), edtPlaca->text().trimmed());
    // When the workflow has ended, the previous report text and state line stay as they are.
    if (FFluxo.Encerrado()) return;
    txtRelatorio->setPlainText(d.Linhas().join('\n'));
    MostraEstado();
  });
  auto* linha = new QHBoxLayout;
  // The client field gets twice the stretch of the plate field.
  linha->addWidget(edtCliente, 2);
  linha->addWidget(edtPlaca, 1);
  linha->addWidget(btnGerar);
  linha->addWidget(btnRelatorioOficina);
  v->addLayout(linha);
  v->addWidget(txtRelatorio, 1);
  v->addWidget(lblEstado);
}

}  // namespace tovra
