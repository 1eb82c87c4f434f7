/*
 * Lists the vehicle's identification and connection data, one text row per item. Le takes a
 * TDadosVeiculo from the workflow into FDados, Desenha builds the list from FDados alone, and
 * Retraduz translates the kept data through the workflow and draws again without reading the
 * vehicle.
 */
#include "screens/generico/framegenericoveiculo.h"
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

// ------------------------------------------------------------------ Veículo

TframeGenericoVeiculo::TframeGenericoVeiculo(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoVeiculo", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lstVeiculo = new QListWidget(this);
  lstVeiculo->setObjectName("lstVeiculo");
  lstVeiculo->setAlternatingRowColors(true);
  lstVeiculo->setStyleSheet("QListWidget::item{min-height:44px;}");
  v->addWidget(lstVeiculo, 1);
  v->addWidget(lblEstado);
}

void TframeGenericoVeiculo::Le() {
  const TDadosVeiculo d = FFluxo.LeVeiculo();
  // A read that ended the diagnosis leaves FDados and the unread state as they were.
  if (FFluxo.Encerrado()) return;
  FLida = true;
  FDados = d;
  Desenha();
  MostraEstado();
}

void TframeGenericoVeiculo::Retraduz() {
  // Before the first read there is nothing to translate or draw.
  if (!FLida) return;
  FFluxo.Traduz(FDados);
  Desenha();
}

void TframeGenericoVeiculo::Desenha() {
  const TDadosVeiculo& d = FDados;
  lstVeiculo->clear();
  auto linha = [this](const QString& item, const QString& valor) { lstVeiculo->addItem(item + ": " + valor); };
  linha("VIN", d.vin.isEmpty() ? Tx("não informado") : d.vin);
  if (!d.textoVin.isEmpty()) linha(Tx("Origem e ano"), d.textoVin);
  for (const TEcuVeiculo& e : d.ecus) {
    linha(NomeUnidade(e.emissor), e.nome.isEmpty() ? Tx("sem nome") : e.nome);
    // Each calibration id gets an indented row; value(i) gives an empty string past the CVN list's
    // end, and the CVN part is then left out: ids {A, B} with CVNs {X} give "A, CVN X" and "B".
    for (int i = 0; i < e.calibracoes.size(); ++i)
      linha("    " + Tx("Calibração"),
            e.calibracoes[i] + (e.cvns.value(i).isEmpty() ? QString() : ", CVN " + e.cvns.value(i)));
  }
  // Standard and fuel appear only when present; VIN and battery always get a row, with a fallback
  // text when empty.
  if (!d.norma.isEmpty()) linha(Tx("Norma OBD"), d.norma);
  if (!d.combustivel.isEmpty()) linha(Tx("Combustível"), d.combustivel);
  linha(Tx("Adaptador"), d.adaptador);
  linha(Tx("Protocolo"), d.protocolo);
  linha(Tx("Bateria"), d.bateria.isEmpty() ? Tx("não informada") : d.bateria);
}

}  // namespace tovra
