/*
 * Helpers shared by the generic diagnosis frames, and the frames' common state line. Arvore and
 * Colunas build list trees whose Portuguese headers go through Tx, so calling Colunas again
 * retranslates them. Liga routes every button tap through Protege under a label. MostraEstado lets
 * the workflow's last failure take the place of the frame's own message.
 */
#include "screens/generico/framegenerico.h"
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

namespace generico {
QTreeWidget* Arvore(const QString& nome, const QStringList& colunas, QWidget* pai) {
  auto* t = new QTreeWidget(pai);
  t->setObjectName(nome);
  t->setColumnCount(int(colunas.size()));
  Colunas(t, colunas);
  // A single-column tree has no header, so only trees with two or more columns show one.
  t->setHeaderHidden(colunas.size() < 2);
  t->setRootIsDecorated(false);
  t->setAlternatingRowColors(true);
  t->header()->setStretchLastSection(true);
  t->setStyleSheet("QTreeWidget::item{min-height:44px;}");
  return t;
}

void Colunas(QTreeWidget* t, const QStringList& colunas) {
  QStringList c;
  for (const QString& s : colunas) c << Tx(s);
  t->setHeaderLabels(c);
}

QPushButton* Botao(const QString& nome, const QString& texto, bool primario, QWidget* pai) {
  QPushButton* b = tema::NovoBotao(nome, texto, pai, primario);
  b->setMinimumHeight(tema::kAlturaBotao);
  return b;
}

QString NomeUnidade(const QString& emissor) {
  // An empty address gives a fixed unit name rather than "Unidade " followed by nothing.
  return emissor.isEmpty() ? Tx("Unidade (o adaptador não informa o endereço)") : Tx("Unidade %1").arg(emissor);
}

void Item(QTreeWidget* t, const QStringList& colunas) { t->addTopLevelItem(new QTreeWidgetItem(colunas)); }

void Liga(QPushButton* b, QObject* dono, const char* rotulo, std::function<void()> fn) {
  // Passing dono as the connection's context ends the connection when dono is destroyed. The label
  // is copied as a pointer, so it must outlive the connection; a string literal does.
  QObject::connect(b, &QPushButton::clicked, dono, [rotulo, fn] { Protege(QString::fromUtf8(rotulo), fn); });
}
}  // namespace generico

TframeGenerico::TframeGenerico(const QString& nome, TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : QWidget(pai), FFluxo(fluxo) {
  setObjectName(nome);
  lblEstado = new QLabel(this);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setWordWrap(true);
}

void TframeGenerico::MostraEstado(const QString& seBem) {
  const QString falha = FFluxo.UltimaFalha();
  // The failure text wins over seBem. When both are empty, the line is hidden instead of leaving a
  // blank row.
  lblEstado->setText(falha.isEmpty() ? seBem : falha);
  lblEstado->setVisible(!lblEstado->text().isEmpty());
}

}  // namespace tovra
