#include "screens/generico/framegenerico.h"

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
#include "device/elm327/obd.h"
#include "fluxos/generico/fluxo_diagnostico_generico.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
QTreeWidget* Arvore(const QString& nome, const QStringList& colunas, QWidget* pai) {
  auto* t = new QTreeWidget(pai);
  t->setObjectName(nome);
  t->setColumnCount(int(colunas.size()));
  t->setHeaderLabels(colunas);
  t->setHeaderHidden(colunas.size() < 2);
  t->setRootIsDecorated(false);
  t->setAlternatingRowColors(true);
  t->header()->setStretchLastSection(true);
  t->setStyleSheet("QTreeWidget::item{min-height:36px;}");
  return t;
}

QPushButton* Botao(const QString& nome, const QString& texto, bool primario, QWidget* pai) {
  QPushButton* b = tema::NovoBotao(nome, texto, pai, primario);
  b->setMinimumHeight(tema::kAlturaBotao);
  return b;
}

void Item(QTreeWidget* t, const QStringList& colunas) { t->addTopLevelItem(new QTreeWidgetItem(colunas)); }

void Liga(QPushButton* b, QObject* dono, const char* rotulo, std::function<void()> fn) {
  QObject::connect(b, &QPushButton::clicked, dono, [rotulo, fn] { Protege(QString::fromUtf8(rotulo), fn); });
}
}  // namespace

TframeGenerico::TframeGenerico(const QString& nome, TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : QWidget(pai), FFluxo(fluxo) {
  setObjectName(nome);
  lblEstado = new QLabel(this);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setWordWrap(true);
}

void TframeGenerico::MostraEstado(const QString& seBem) {
  const QString falha = FFluxo.UltimaFalha();
  lblEstado->setText(falha.isEmpty() ? seBem : falha);
  lblEstado->setVisible(!lblEstado->text().isEmpty());
}

// ------------------------------------------------------------------ Veículo

TframeGenericoVeiculo::TframeGenericoVeiculo(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoVeiculo", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lstVeiculo = new QListWidget(this);
  lstVeiculo->setObjectName("lstVeiculo");
  lstVeiculo->setAlternatingRowColors(true);
  lstVeiculo->setStyleSheet("QListWidget::item{min-height:36px;}");
  v->addWidget(lstVeiculo, 1);
  v->addWidget(lblEstado);
}

void TframeGenericoVeiculo::Le() {
  const TDadosVeiculo d = FFluxo.LeVeiculo();
  if (FFluxo.Encerrado()) return;
  FLida = true;
  lstVeiculo->clear();
  auto linha = [this](const QString& item, const QString& valor) { lstVeiculo->addItem(item + ": " + valor); };
  linha("VIN", d.vin.isEmpty() ? QString::fromUtf8("não informado") : d.vin);
  if (!d.textoVin.isEmpty()) linha(QString::fromUtf8("Origem e ano"), d.textoVin);
  for (const TEcuVeiculo& e : d.ecus) {
    linha(QString::fromUtf8("Unidade %1").arg(e.emissor), e.nome.isEmpty() ? QString::fromUtf8("sem nome") : e.nome);
    for (int i = 0; i < e.calibracoes.size(); ++i)
      linha(QString::fromUtf8("    Calibração"),
            e.calibracoes[i] + (e.cvns.value(i).isEmpty() ? QString() : ", CVN " + e.cvns.value(i)));
  }
  if (!d.norma.isEmpty()) linha("Norma OBD", d.norma);
  if (!d.combustivel.isEmpty()) linha(QString::fromUtf8("Combustível"), d.combustivel);
  linha("Adaptador", d.adaptador);
  linha("Protocolo", d.protocolo);
  linha("Bateria", d.bateria.isEmpty() ? QString::fromUtf8("não informada") : d.bateria);
  MostraEstado();
}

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
  lstMonitores = Arvore("lstMonitores", {"Monitor", "Desde o apagamento", "Neste ciclo"}, this);
  lstMonitores->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  btnLer = Botao("btnLerProntidao", "Ler de novo", false, this);
  Liga(btnLer, this, "btnLerProntidaoClick", [this] { Le(); });
  v->addWidget(lblResumo);
  v->addWidget(lblMil);
  v->addWidget(lstMonitores, 1);
  v->addWidget(lblEstado);
  v->addWidget(btnLer, 0, Qt::AlignRight);
}

void TframeGenericoProntidao::Le() {
  const TDadosProntidao d = FFluxo.LeProntidao();
  if (FFluxo.Encerrado()) return;
  FLida = true;
  lstMonitores->clear();
  lblResumo->setText(d.lida ? d.resumo : QString());
  lblMil->setText(d.lida ? QString::fromUtf8("Lâmpada de falha: %1, %2 código(s) armazenado(s)")
                               .arg(d.mil ? QString::fromUtf8("acesa") : QString::fromUtf8("apagada"))
                               .arg(d.qtdCodigos)
                         : QString());
  for (const TMonitorProntidao& m : d.monitores)
    Item(lstMonitores, {m.nome, m.completoDesdeApagamento ? "Completo" : "Incompleto",
                        !m.cicloDisponivel ? QString::fromUtf8("—") : m.completoNoCiclo ? "Completo" : "Incompleto"});
  MostraEstado();
}

// ------------------------------------------------------------------ Falhas

TframeGenericoFalhas::TframeGenericoFalhas(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoFalhas", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lstFalhas = Arvore("lstFalhas", {QString::fromUtf8("Código"), "Tipo"}, this);
  lstFalhas->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstFalhas->header()->setStretchLastSection(false);
  lstCongelado = Arvore("lstCongelado", {"Congelamento", "Valor"}, this);
  lstCongelado->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstCongelado->header()->setStretchLastSection(false);
  btnLer = Botao("btnLerFalhas", "Ler falhas", false, this);
  btnApagar = Botao("btnApagarFalhas", "Apagar falhas", true, this);
  Liga(btnLer, this, "btnLerFalhasClick", [this] { Le(); });
  Liga(btnApagar, this, "btnApagarFalhasClick", [this] {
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
  if (FFluxo.Encerrado()) return;
  FLida = true;
  lstFalhas->clear();
  lstCongelado->clear();
  int total = 0;
  for (const TFalhasEcu& e : f) {
    if (e.falhas.isEmpty()) continue;
    // the unit's row, then its codes
    auto* unidade = new QTreeWidgetItem(QStringList{e.nome.isEmpty() ? QString::fromUtf8("Unidade %1").arg(e.emissor)
                                                                     : e.nome + " (" + e.emissor + ")"});
    QFont negrito = unidade->font(0);
    negrito.setBold(true);
    unidade->setFont(0, negrito);
    lstFalhas->addTopLevelItem(unidade);
    for (const TFalhaGenerica& x : e.falhas) {
      Item(lstFalhas, {x.codigo + " - " + x.texto, NomeTipoFalha(x.tipo)});
      ++total;
    }
  }
  for (const TFalhasEcu& e : f) {
    if (e.codigoCongelado.isEmpty() && e.congelado.isEmpty()) continue;
    Item(lstCongelado, {QString::fromUtf8("Congelamento de %1 (%2)")
                            .arg(e.codigoCongelado.isEmpty() ? QString("?") : e.codigoCongelado,
                                 e.nome.isEmpty() ? e.emissor : e.nome),
                        QString()});
    for (const obd::TValor& v : e.congelado)
      Item(lstCongelado, {"  " + v.nome, (obd::FormataValor(v.valor).replace('.', ',') + " " + v.unidade).trimmed()});
  }
  lstCongelado->setVisible(lstCongelado->topLevelItemCount() > 0);
  MostraEstado(total == 0 ? QString::fromUtf8("Nenhuma falha registrada") : QString());
}

// ------------------------------------------------------------------ Parâmetros

TframeGenericoParametros::TframeGenericoParametros(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoParametros", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  edtBusca = tema::NovoCampo("edtBuscaPid", QString::fromUtf8("Buscar parâmetro"), this);
  edtBusca->setAccessibleName(QString::fromUtf8("Buscar parâmetro"));
  lstPids = new QListWidget(this);
  lstPids->setObjectName("lstPids");
  lstPids->setStyleSheet(QString("QListWidget::item{min-height:%1px;}").arg(tema::kAlturaLinha));
  btnVerValores = Botao("btnVerValores", "Ver valores", true, this);
  btnVerValores->setEnabled(false);
  connect(edtBusca, &QLineEdit::textChanged, this, [this] { Filtra(); });
  connect(lstPids, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
    const quint8 pid = quint8(it->data(Qt::UserRole).toInt());
    if (it->checkState() == Qt::Checked && !FEscolhidos.contains(pid)) FEscolhidos << pid;
    if (it->checkState() != Qt::Checked) FEscolhidos.removeAll(pid);
    btnVerValores->setEnabled(!FEscolhidos.isEmpty());
  });
  // a tap on the row's text chooses it too
  connect(lstPids, &QListWidget::itemClicked, this, [](QListWidgetItem* it) {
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
  QSignalBlocker b(lstPids);
  lstPids->clear();
  for (const TPidSuportado& p : TFluxoDiagnosticoGenerico::Filtra(FPids, edtBusca->text())) {
    auto* it = new QListWidgetItem(p.unidade.isEmpty() ? p.nome : p.nome + " (" + p.unidade + ")", lstPids);
    it->setData(Qt::UserRole, int(p.pid));
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(FEscolhidos.contains(p.pid) ? Qt::Checked : Qt::Unchecked);
  }
}

QList<quint8> TframeGenericoParametros::Escolhidos() const { return FEscolhidos; }

// ------------------------------------------------------------------ Testes de monitores

TframeGenericoTestes::TframeGenericoTestes(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoTestes", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  lstTestes = Arvore("lstTestes", {"Monitor", "Teste", "Valor", QString::fromUtf8("Mínimo"), QString::fromUtf8("Máximo"),
                                   "Unidade", "Resultado"},
                     this);
  lstTestes->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  btnLer = Botao("btnLerTestes", "Ler de novo", false, this);
  Liga(btnLer, this, "btnLerTestesClick", [this] { Le(); });
  v->addWidget(lstTestes, 1);
  v->addWidget(lblEstado);
  v->addWidget(btnLer, 0, Qt::AlignRight);
}

void TframeGenericoTestes::Le() {
  const QList<TLinhaTesteMonitor> t = FFluxo.LeTestes();
  if (FFluxo.Encerrado()) return;
  FLida = true;
  lstTestes->clear();
  for (const TLinhaTesteMonitor& l : t) {
    auto* it = new QTreeWidgetItem(
        QStringList{l.monitor, l.teste, l.valor, l.minimo, l.maximo, l.unidade, l.aprovado ? "Aprovado" : "Reprovado"});
    if (!l.aprovado) it->setForeground(6, QColor(0xC6, 0x28, 0x28));
    lstTestes->addTopLevelItem(it);
  }
  MostraEstado(t.isEmpty() ? QString::fromUtf8("O veículo não informou resultados de testes de monitores") : QString());
}

// ------------------------------------------------------------------ Relatório

TframeGenericoRelatorio::TframeGenericoRelatorio(TFluxoDiagnosticoGenerico& fluxo, QWidget* pai)
    : TframeGenerico("frameGenericoRelatorio", fluxo, pai) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  edtCliente = tema::NovoCampo("edtCliente", "Cliente", this);
  edtPlaca = tema::NovoCampo("edtPlaca", "Placa", this);
  btnGerar = Botao("btnGerarRelatorio", QString::fromUtf8("Gerar relatório"), true, this);
  txtRelatorio = new QPlainTextEdit(this);
  txtRelatorio->setObjectName("txtRelatorio");
  txtRelatorio->setReadOnly(true);
  Liga(btnGerar, this, "btnGerarRelatorioClick", [this] {
    const TDadosRelatorioObd d = FFluxo.DadosRelatorio(edtCliente->text().trimmed(), edtPlaca->text().trimmed());
    if (FFluxo.Encerrado()) return;
    txtRelatorio->setPlainText(d.Linhas().join('\n'));
    MostraEstado();
  });
  auto* linha = new QHBoxLayout;
  linha->addWidget(edtCliente, 2);
  linha->addWidget(edtPlaca, 1);
  linha->addWidget(btnGerar);
  v->addLayout(linha);
  v->addWidget(txtRelatorio, 1);
  v->addWidget(lblEstado);
}

}  // namespace tovra
