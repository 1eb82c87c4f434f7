/*
 * Builds the new-report screen, with customer and vehicle edits at the top. The faults read appear
 * per system on the left, and the workshop tips and the solution for the selected fault on the
 * right. Abre receives the systems read, keeps the solutions already chosen for the same faults
 * and redraws the fault list. FLinhas maps each list row back to a system and a fault, so
 * selection, tips and typed solutions all write into FSistemas. Tips are fetched once per fault id
 * and cached in FDicas, and btnGerarClick validates, builds and saves the report, then closes and
 * opens it.
 */
#include "screens/conta/frmbrevantanovorelatorio.h"

#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "diagnosis/tovraconexao.h"
#include "online/brevanta_controller.h"
#include "online/relatorio_texto.h"
#include "online/servicos.h"
#include "online/solucoes.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/base/navegacao.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {

QLabel* Rotulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setProperty("papel", "subtitulo");
  return l;
}

// The row of a fault: its code and description, with the chosen solution under it.
QString TextoFalha(const TFalhaLida& f) {
  QString t = f.Codigo + " - " + f.Descricao;
  // A blank or whitespace-only solution adds no second line.
  if (!f.Solucao.trimmed().isEmpty()) t += Tx("\n   Solução: ") + f.Solucao.trimmed();
  return t;
}

}  // namespace

TfrmBrevantaNovoRelatorio::TfrmBrevantaNovoRelatorio(TNavegacao& navegador)
    : TTela("TfrmBrevantaNovoRelatorio", navegador) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  btnVoltar = tema::BotaoIcone("btnVoltar", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& cabecalho = Cabecalho(Tx("NOVO RELATÓRIO"), btnVoltar);
  lblTitulo = cabecalho.titulo;
  btnGerar = tema::NovoBotao("btnGerar", Tx("Gerar relatório"), cabecalho.barra, true);
  cabecalho.layout->addWidget(btnGerar);

  auto* corpo = new QWidget(this);
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(24, 16, 24, 16);
  v->setSpacing(12);

  // The customer and the vehicle.
  auto* cartao = new QFrame(corpo);
  cartao->setProperty("papel", "cartao");
  auto* vc = new QVBoxLayout(cartao);
  vc->addWidget(Rotulo(Tx("Cliente e veículo"), cartao));
  auto* linha = new QHBoxLayout();
  edtCliente = tema::NovoCampo("edtCliente", Tx("Nome do cliente"), cartao);
  edtCliente->setMaxLength(150);
  edtEmail = tema::NovoCampo("edtEmail", Tx("E-mail do cliente"), cartao);
  edtEmail->setMaxLength(150);
  edtPlaca = tema::NovoCampo("edtPlaca", Tx("Placa"), cartao);
  edtPlaca->setMaxLength(8);
  edtAno = tema::NovoCampo("edtAno", Tx("Ano"), cartao);
  edtAno->setMaxLength(4);
  // While typing, the validator accepts only 0 to 9999. The check against the current year is made
  // by ValidaDadosRelatorio at generation.
  edtAno->setValidator(new QIntValidator(0, 9999, edtAno));
  linha->addWidget(edtCliente, 3);
  linha->addWidget(edtEmail, 3);
  linha->addWidget(edtPlaca, 1);
  linha->addWidget(edtAno, 1);
  vc->addLayout(linha);
  v->addWidget(cartao);

  // The faults read and the solution of the one selected.
  auto* falhas = new QHBoxLayout();
  auto* esquerda = new QVBoxLayout();
  esquerda->addWidget(Rotulo(Tx("Falhas lidas"), corpo));
  ltvFalhas = new QListWidget(corpo);
  ltvFalhas->setObjectName("ltvFalhas");
  ltvFalhas->setWordWrap(true);
  ltvFalhas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  esquerda->addWidget(ltvFalhas, 1);
  auto* direita = new QVBoxLayout();
  lblFalha = new QLabel(Tx("Escolha uma falha para dar a sua solução."), corpo);
  lblFalha->setObjectName("lblFalha");
  lblFalha->setWordWrap(true);
  lblFalha->setProperty("papel", "subtitulo");
  direita->addWidget(lblFalha);
  direita->addWidget(new QLabel(Tx("Dicas das oficinas (toque para usar):"), corpo));
  ltvDicas = new QListWidget(corpo);
  ltvDicas->setObjectName("ltvDicas");
  ltvDicas->setWordWrap(true);
  ltvDicas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  direita->addWidget(ltvDicas, 1);
  edtSolucao = tema::NovoCampo("edtSolucao", Tx("Solução aplicada"), corpo);
  edtSolucao->setMaxLength(kMaxSolucao);
  // Stays disabled until SelecionaFalha lands on a real fault row.
  edtSolucao->setEnabled(false);
  direita->addWidget(edtSolucao);
  falhas->addLayout(esquerda, 3);
  falhas->addLayout(direita, 2);
  v->addLayout(falhas, 1);
  raiz->addWidget(corpo, 1);

  // Letters as they are stored: the plate in capitals.
  connect(edtPlaca, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText moves the cursor to the end, so the position is saved and restored to keep edits in
    // the middle in place. textEdited does not fire for a programmatic setText, so this does not
    // loop.
    const int pos = edtPlaca->cursorPosition();
    edtPlaca->setText(t.toUpper());
    edtPlaca->setCursorPosition(pos);
  });
  connect(edtEmail, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = edtEmail->cursorPosition();
    edtEmail->setText(t.toLower());
    edtEmail->setCursorPosition(pos);
  });
  // Enter moves on; on the year it makes the report.
  connect(edtCliente, &QLineEdit::returnPressed, edtEmail, [this] { edtEmail->setFocus(); });
  connect(edtEmail, &QLineEdit::returnPressed, edtPlaca, [this] { edtPlaca->setFocus(); });
  connect(edtPlaca, &QLineEdit::returnPressed, edtAno, [this] { edtAno->setFocus(); });
  connect(edtAno, &QLineEdit::returnPressed, this, [this] { Protege("btnGerarErro", [this] { btnGerarClick(); }); });
  connect(btnVoltar, &QPushButton::clicked, this, [this] { Protege("btnVoltarErro", [this] { Fecha(); }); });
  connect(btnGerar, &QPushButton::clicked, this, [this] { Protege("btnGerarErro", [this] { btnGerarClick(); }); });
  // currentRowChanged also fires for keyboard moves and header rows, and SelecionaFalha turns
  // header and no-fault rows into the choose-a-fault state.
  connect(ltvFalhas, &QListWidget::currentRowChanged, this,
          [this](int l) { Protege("ltvFalhasItemClick", [this, l] { SelecionaFalha(l); }); });
  connect(ltvDicas, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    Protege("ltvDicasItemClick", [this, i] { EscolheDica(ltvDicas->row(i)); });
  });
  // Uses textChanged, so a programmatic setText would also reach SolucaoDigitada. Each such
  // setText in this file is wrapped in blockSignals so it does not reset SolucaoID.
  connect(edtSolucao, &QLineEdit::textChanged, this, [this](const QString& t) { SolucaoDigitada(t); });
}

TfrmBrevantaNovoRelatorio::~TfrmBrevantaNovoRelatorio() = default;

void TfrmBrevantaNovoRelatorio::Abre(const std::vector<TSistemaLido>& sistemas) {
  // Another vehicle: what was typed for the one before does not carry over.
  const qint64 antes = FSistemas.empty() ? 0 : FSistemas.front().ModeloID;
  const qint64 agora = sistemas.empty() ? 0 : sistemas.front().ModeloID;
  // antes is 0 on the first open, so nothing is cleared then. For example, models 12 then 34 clear
  // the four edits, while 12 then 12 keep them.
  if (antes != 0 && antes != agora)
    for (QLineEdit* e : {edtCliente, edtEmail, edtPlaca, edtAno}) e->clear();
  // A fault keeps the solution chosen for it when the screen opens again.
  std::vector<TSistemaLido> novos = sistemas;
  // Systems are matched by SistemaID and faults by both code and description. A fault with no
  // match keeps what the new read brought.
  for (TSistemaLido& s : novos)
    for (const TSistemaLido& a : FSistemas)
      if (a.SistemaID == s.SistemaID)
        for (TFalhaLida& f : s.Falhas)
          for (const TFalhaLida& b : a.Falhas)
            if (b.Codigo == f.Codigo && b.Descricao == f.Descricao) {
              f.Solucao = b.Solucao;
              f.SolucaoID = b.SolucaoID;
            }
  FSistemas = std::move(novos);
  MostraFalhas();
  edtCliente->setFocus();
}

// Rebuilds the list with one bold, unselectable header per system, a green no-fault row for each
// system without faults, and one row per fault. FLinhas gets one entry per row. For a system 0
// with two faults and a system 1 with none, rows 0 to 4 map to {0,-1}, {0,0}, {0,1}, {1,-1},
// {1,-1}.
void TfrmBrevantaNovoRelatorio::MostraFalhas() {
  FLinhaAtual = -1;
  FLinhas.clear();
  // Signals stay blocked during the rebuild, so clearing does not run SelecionaFalha on a
  // half-built list. The selection, tips and solution are reset by hand below.
  ltvFalhas->blockSignals(true);
  ltvFalhas->clear();
  for (int s = 0; s < int(FSistemas.size()); ++s) {
    const TSistemaLido& sis = FSistemas[s];
    auto* cab = new QListWidgetItem(sis.Montadora + " " + sis.Modelo + " - " + sis.Sistema, ltvFalhas);
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
    cab->setFlags(Qt::ItemIsEnabled);
    cab->setBackground(tema::kFundo);
    FLinhas.push_back({s, -1});
    if (sis.Falhas.empty()) {
      auto* nenhuma = new QListWidgetItem(QString::fromUtf8(kNenhumaFalha), ltvFalhas);
      nenhuma->setFlags(Qt::ItemIsEnabled);
      nenhuma->setForeground(tema::kVerde);
      FLinhas.push_back({s, -1});
    }
    for (int i = 0; i < int(sis.Falhas.size()); ++i) {
      new QListWidgetItem(TextoFalha(sis.Falhas[i]), ltvFalhas);
      FLinhas.push_back({s, i});
    }
  }
  ltvFalhas->setCurrentRow(-1);
  ltvFalhas->blockSignals(false);
  lblFalha->setText(Tx("Escolha uma falha para dar a sua solução."));
  ltvDicas->clear();
  edtSolucao->blockSignals(true);
  edtSolucao->clear();
  edtSolucao->blockSignals(false);
  edtSolucao->setEnabled(false);
}

// Returns the fault behind a list row, or null for a row out of range or a header or no-fault row
// (fault index -1). The pointer goes into FSistemas and lasts until Abre replaces it.
TFalhaLida* TfrmBrevantaNovoRelatorio::FalhaDaLinha(int linha) {
  if (linha < 0 || linha >= int(FLinhas.size())) return nullptr;
  const auto [s, f] = FLinhas[linha];
  if (f < 0) return nullptr;
  return &FSistemas[s].Falhas[f];
}

void TfrmBrevantaNovoRelatorio::SelecionaFalha(int linha) {
  TFalhaLida* f = FalhaDaLinha(linha);
  // FLinhaAtual follows only real fault rows, so EscolheDica and SolucaoDigitada do nothing while
  // a header is selected.
  FLinhaAtual = f ? linha : -1;
  ltvDicas->clear();
  // The edit is set with signals blocked, so showing a fault's stored solution does not reset its
  // SolucaoID.
  edtSolucao->blockSignals(true);
  edtSolucao->setText(f ? f->Solucao : QString());
  edtSolucao->blockSignals(false);
  edtSolucao->setEnabled(f != nullptr);
  if (!f) {
    lblFalha->setText(Tx("Escolha uma falha para dar a sua solução."));
    return;
  }
  lblFalha->setText(f->Codigo + " - " + f->Descricao);
  // The workshops' tips of this fault, asked for once.
  const int id = IdFalhaServico(Navegador().Conta().FalhasConhecidas(), f->Codigo, f->Descricao);
  const TListaSolucoesComEmpresa* dicas = nullptr;
  // A negative id means the fault has no service id, and the tip list then shows only the prompt
  // to type a solution.
  if (id >= 0) {
    auto it = FDicas.find(id);
    if (it == FDicas.end()) {
      std::unique_ptr<TListaSolucoesComEmpresa> l;
      {
        TDialogos::StatusShow("Aguarde");
        try {
          // Any std::exception from the service leaves l null, which is then treated like a call
          // that returned nothing.
          l = TServicosBrevantaCore::ListaSolucoes(Navegador().EmpresaID(), id);
        } catch (const std::exception&) {
        }
        TDialogos::StatusHide();
      }
      // A call that failed is asked again next time.
      if (l) it = FDicas.emplace(id, std::move(l)).first;
    }
    if (it != FDicas.end()) dicas = it->second.get();
  }
  if (!dicas || dicas->IsEmpty()) {
    auto* i = new QListWidgetItem(Tx("Nenhuma dica para esta falha. Digite a solução abaixo."), ltvDicas);
    // NoItemFlags makes the prompt unclickable, and EscolheDica also ignores any item that is not
    // enabled.
    i->setFlags(Qt::NoItemFlags);
    return;
  }
  for (const TClassSolucaoComEmpresaViewModel& d : *dicas) {
    auto* i = new QListWidgetItem(d.FDESCRICAO, ltvDicas);
    // The tip's id travels with the item, so choosing it sets SolucaoID.
    i->setData(Qt::UserRole, d.FID);
    i->setToolTip(d.FNOME_EMPRESA);
  }
}

// Copies the clicked tip, cut to kMaxSolucao characters, into the solution edit and into the
// current fault, with the tip's id as SolucaoID. It then refreshes that fault's row text.
void TfrmBrevantaNovoRelatorio::EscolheDica(int linha) {
  TFalhaLida* f = FalhaDaLinha(FLinhaAtual);
  QListWidgetItem* i = ltvDicas->item(linha);
  if (!f || !i || !(i->flags() & Qt::ItemIsEnabled)) return;
  // Blocked so SolucaoDigitada does not set SolucaoID to 0 before it is taken from the tip.
  edtSolucao->blockSignals(true);
  edtSolucao->setText(i->text().left(kMaxSolucao));
  edtSolucao->blockSignals(false);
  f->Solucao = edtSolucao->text();
  f->SolucaoID = i->data(Qt::UserRole).toInt();
  if (QListWidgetItem* r = ltvFalhas->item(FLinhaAtual)) r->setText(TextoFalha(*f));
}

void TfrmBrevantaNovoRelatorio::SolucaoDigitada(const QString& texto) {
  // Runs on each unblocked change of the solution edit, and the current fault's row shows the new
  // text at once.
  TFalhaLida* f = FalhaDaLinha(FLinhaAtual);
  if (!f) return;
  // A solution typed by hand is the workshop's own (no tip id).
  f->Solucao = texto;
  f->SolucaoID = 0;
  if (QListWidgetItem* r = ltvFalhas->item(FLinhaAtual)) r->setText(TextoFalha(*f));
}

// Maps the field named by a validation error to its edit. Any other value falls back to the
// customer name edit.
QLineEdit* TfrmBrevantaNovoRelatorio::Campo(TCampoRelatorio c) const {
  switch (c) {
    case TCampoRelatorio::Cliente: return edtCliente;
    case TCampoRelatorio::Email: return edtEmail;
    case TCampoRelatorio::Placa: return edtPlaca;
    case TCampoRelatorio::Ano: return edtAno;
  }
  return edtCliente;
}

// Checks run in order: faults read, then a logged-in account with a company, then
// ValidaDadosRelatorio on the typed data against the current year. The first failure shows a
// message and returns false with everything typed kept.
bool TfrmBrevantaNovoRelatorio::btnGerarClick() {
  if (FSistemas.empty()) {
    TDialogos::MensagemShow("Atencao", Tx("Solicite as falhas do sistema antes de gerar o relatório."));
    return false;
  }
  const TClassBrevantaEmpresa* empresa = Navegador().Conta().Empresa();
  if (!Navegador().ContaLogada() || !empresa) {
    TDialogos::MensagemShow("Atencao", Tx("Entre no Brevanta para gerar o relatório."));
    return false;
  }
  TDadosNovoRelatorio d;
  d.Cliente = edtCliente->text();
  d.Email = edtEmail->text();
  d.Placa = edtPlaca->text();
  // toInt gives 0 for an empty year, and ValidaDadosRelatorio judges that value.
  d.Ano = edtAno->text().toInt();
  const TInfoEquipamento& eq = Navegador().Conexao().InfoEquipamento();
  d.NrSerie = eq.NrSerie;
  d.ServicePack = eq.ServicePack;
  d.Firmware = eq.Firmware;
  d.Quando = QDateTime::currentDateTime();
  if (const auto erro = ValidaDadosRelatorio(d, QDate::currentDate().year())) {
    QLineEdit* campo = Campo(erro->Campo);
    // When the message closes, the callback focuses the offending edit only if it still exists.
    QPointer<QLineEdit> p(campo);
    TDialogos::MensagemShow("Atencao", erro->Mensagem, [p](int) {
      if (p) p->setFocus();
    });
    return false;
  }
  TClassBrevantaUsuario usuario;
  // The operator is copied through a JSON round trip into a fresh TClassBrevantaUsuario. With no
  // operator, usuario stays default-constructed.
  if (const TClassBrevantaUsuario* u = Navegador().Conta().Operador()) DeJson(ParaJson(*u), usuario);
  auto relatorio = std::make_unique<TClassBrevantaRelatorio>(MontaRelatorio(FSistemas, d, *empresa, usuario));
  const QString resposta = GravaRelatorio(*relatorio);
  // Only the exact text OK counts as saved. Anything else is shown as the detail, and empty text
  // as no answer from the service.
  if (resposta != QLatin1String("OK")) {
    // The screen stays with everything typed: the mechanic tries again.
    TDialogos::MensagemShowDetalhe("Falha", Tx("Não foi possível gravar o relatório no Brevanta."),
                                   resposta.isEmpty() ? Tx("O serviço não respondeu.") : resposta);
    return false;
  }
  // The report as the service keeps it (the one made here when it cannot be read back).
  if (auto lido = TPesquisaRelatorios::Abre(relatorio->FID)) relatorio = std::move(lido);
  // The navigator reference is taken before Fecha, so opening the report does not go through this
  // screen after it closes.
  TNavegacao& nav = Navegador();
  Fecha();
  nav.AbreRelatorio(std::move(relatorio));
  return true;
}

bool TfrmBrevantaNovoRelatorio::TeclaEscape() {
  // Escape closes at once, without checking what was typed.
  Fecha();
  return true;
}

}  // namespace tovra
