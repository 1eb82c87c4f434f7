/*
 * Builds and drives the three-page account screen: a stacked widget holds the company form, the
 * operator form and the report search, and header tabs choose among them. Company and operator
 * data come from the navigator's account. They are copied into FFormEmpresa and FFormOperador and
 * shown in the edits. On save they are read back into a fresh form and confirmed against the
 * account's record, after which the page reloads. Phone rows live in FFones beside the layout that
 * shows them. The report page loads the latest reports the first time it is shown and replaces the
 * list on each search, and the chosen row's id opens a report through the navigator.
 */
#include "screens/conta/frmbrevanta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "online/brevanta_controller.h"
#include "online/relatorio_texto.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "screens/conta/frmloginbrevanta.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/base/navegacao.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {


// Every field caption made here gets the "papel" property set to "subtitulo", so all captions
// share one role value.
QLabel* Rotulo(const QString& t, QWidget* pai) {
  auto* l = new QLabel(t, pai);
  l->setProperty("papel", "subtitulo");
  return l;
}

// This is only a hint to input methods such as on-screen keyboards. It does not stop other
// characters from being typed or pasted.
void NumerosApenas(QLineEdit* e) { e->setInputMethodHints(Qt::ImhDigitsOnly); }

// Shows a stored value with its placeholder as the grey prompt.
void MostraCampo(QLineEdit* e, const QString& valor, const QString& placeholder, const QString& prompt) {
  e->setText(valor);
  // An empty stored placeholder falls back to the prompt given, so the edit still shows a hint.
  e->setPlaceholderText(placeholder.isEmpty() ? prompt : placeholder);
}

}  // namespace

// Builds the pages in the order company, operator, reports, so their stacked indices 0, 1 and 2
// match TPagina and PaginaAtual. It then wires each button through Protege with its own label, and
// finally loads the company and the sharing switch.
TfrmBrevanta::TfrmBrevanta(TNavegacao& navegador) : TTela("TfrmBrevanta", navegador) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  // The header names the page in front (MostraPagina); the page tabs on its right.
  btnVoltar = tema::BotaoIcone("btnVoltar", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& cabecalho = Cabecalho(QString(), btnVoltar, "lblTituloPagina");
  lblTituloPagina = cabecalho.titulo;
  btnTabEmpresa = tema::NovoBotao("btnTabEmpresa", Tx("EMPRESA"), cabecalho.barra, false);
  btnTabOperador = tema::NovoBotao("btnTabOperador", Tx("OPERADOR"), cabecalho.barra, false);
  btnTabRelatorios = tema::NovoBotao("btnTabRelatorios", Tx("RELATÓRIOS"), cabecalho.barra, false);
  // QButtonGroup is exclusive by default, so checking one tab in MostraPagina unchecks the other
  // two.
  auto* grupoTabs = new QButtonGroup(this);
  for (auto* b : {btnTabEmpresa, btnTabOperador, btnTabRelatorios}) {
    tema::Aba(b);  // the page in front shows as the raised tab
    b->setMinimumWidth(150);
    grupoTabs->addButton(b);
    cabecalho.layout->addWidget(b);
  }
  // The order in which pages are added below is their index: company 0, operator 1, reports 2.
  tbcBrevanta = new QStackedWidget(this);
  raiz->addWidget(tbcBrevanta, 1);

  // ---- company page
  auto* rolagem = new QScrollArea(tbcBrevanta);
  // Only the company page scrolls. A resizable inner widget stretches to the viewport width
  // instead of keeping its own size hint.
  rolagem->setWidgetResizable(true);
  rolagem->setObjectName("tbiEmpresa");
  auto* pe = new QWidget();
  auto* ve = new QVBoxLayout(pe);
  ve->setContentsMargins(24, 16, 24, 16);
  auto* g = new QGridLayout();
  g->setHorizontalSpacing(16);
  g->setVerticalSpacing(6);
  edtDocumento = tema::NovoCampo("edtDocumento", Tx("CNPJ ou CPF"), pe);
  edtDocumento->setMaxLength(18);
  NumerosApenas(edtDocumento);
  edtRazaoSocial = tema::NovoCampo("edtRazaoSocial", Tx("Razão social"), pe);
  CampoMaiusculo(edtRazaoSocial, 250);
  edtCep = tema::NovoCampo("edtCep", Tx("CEP"), pe);
  edtCep->setMaxLength(10);
  NumerosApenas(edtCep);
  btnConsultaCep = tema::NovoBotao("btnConsultaCep", Tx("Buscar CEP"), pe, false);
  edtEndereco = tema::NovoCampo("edtEndereco", Tx("Endereço"), pe);
  CampoMaiusculo(edtEndereco, 250);
  edtNumero = tema::NovoCampo("edtNumero", Tx("Número"), pe);
  edtNumero->setMaxLength(10);
  edtComplemento = tema::NovoCampo("edtComplemento", Tx("Complemento"), pe);
  CampoMaiusculo(edtComplemento, 250);
  edtBairro = tema::NovoCampo("edtBairro", Tx("Bairro"), pe);
  CampoMaiusculo(edtBairro, 150);
  edtCidade = tema::NovoCampo("edtCidade", Tx("Cidade"), pe);
  CampoMaiusculo(edtCidade, 150);
  cbxEstado = new QComboBox(pe);
  cbxEstado->setObjectName("cbxEstado");
  cbxEstado->setMinimumHeight(tema::kAlturaBotao);
  // The blank first entry means no state. A failed findText returns -1, which std::max turns into
  // 0, this blank item.
  cbxEstado->addItem(QString());
  cbxEstado->addItems(EstadosBrasil());
  edtEmailEmpresa = tema::NovoCampo("edtEmailEmpresa", Tx("e-mail"), pe);
  CampoMinusculo(edtEmailEmpresa, 150);
  edtSite = tema::NovoCampo("edtSite", Tx("site"), pe);
  CampoMinusculo(edtSite, 150);
  // l is the grid row, and it advances with l++ on the last widget of each row. For example, the
  // CNPJ/CPF and razão social captions sit on row 0, their edits on row 1, and the CEP, Endereço
  // and Número captions on row 2.
  int l = 0;
  g->addWidget(Rotulo(Tx("CNPJ / CPF"), pe), l, 0);
  g->addWidget(Rotulo(Tx("Razão social"), pe), l++, 1, 1, 3);
  g->addWidget(edtDocumento, l, 0);
  g->addWidget(edtRazaoSocial, l++, 1, 1, 3);
  g->addWidget(Rotulo(Tx("CEP"), pe), l, 0);
  g->addWidget(Rotulo(Tx("Endereço"), pe), l, 1, 1, 2);
  g->addWidget(Rotulo(Tx("Número"), pe), l++, 3);
  // The CEP edit and its lookup button share the cell at row 3, column 0, and the edit takes the
  // spare width.
  auto* hcep = new QHBoxLayout();
  hcep->addWidget(edtCep, 1);
  hcep->addWidget(btnConsultaCep);
  g->addLayout(hcep, l, 0);
  g->addWidget(edtEndereco, l, 1, 1, 2);
  g->addWidget(edtNumero, l++, 3);
  g->addWidget(Rotulo(Tx("Complemento"), pe), l, 0);
  g->addWidget(Rotulo(Tx("Bairro"), pe), l, 1);
  g->addWidget(Rotulo(Tx("Cidade"), pe), l, 2);
  g->addWidget(Rotulo(Tx("UF"), pe), l++, 3);
  g->addWidget(edtComplemento, l, 0);
  g->addWidget(edtBairro, l, 1);
  g->addWidget(edtCidade, l, 2);
  g->addWidget(cbxEstado, l++, 3);
  g->addWidget(Rotulo(Tx("E-mail"), pe), l, 0, 1, 2);
  g->addWidget(Rotulo(Tx("Site"), pe), l++, 2, 1, 2);
  g->addWidget(edtEmailEmpresa, l, 0, 1, 2);
  g->addWidget(edtSite, l++, 2, 1, 2);
  // With equal stretch on all four columns, razão social spans three quarters of the width and
  // endereço half.
  for (int c = 0; c < 4; ++c) g->setColumnStretch(c, 1);
  ve->addLayout(g);
  ve->addWidget(Rotulo(Tx("Telefones"), pe));
  // NovaLinhaFone adds phone rows here. They leave only when MostraFormEmpresa deletes them; the
  // delete button merely hides a row.
  layTelefones = new QVBoxLayout();
  ve->addLayout(layTelefones);
  auto* hacoes = new QHBoxLayout();
  btnAddTelefone = tema::NovoBotao("btnAddTelefone", Tx("+ Telefone"), pe, false);
  btnSalvarEmpresa = tema::NovoBotao("btnSalvarEmpresa", Tx("Salvar"), pe, true);
  hacoes->addWidget(btnAddTelefone);
  hacoes->addStretch(1);
  hacoes->addWidget(btnSalvarEmpresa);
  ve->addLayout(hacoes);
  swtCompartilhar = new QCheckBox(Tx("Desejo visualizar todas as dicas de solução de reparo da comunidade Brevanta e autorizo "
                                   "o compartilhamento das minhas dicas com a comunidade."),
                                pe);
  swtCompartilhar->setObjectName("swtCompartilhar");
  swtCompartilhar->setMinimumHeight(44);
  ve->addWidget(swtCompartilhar);
  ve->addStretch(1);
  rolagem->setWidget(pe);
  tbcBrevanta->addWidget(rolagem);

  // ---- operator page
  auto* po = new QWidget(tbcBrevanta);
  po->setObjectName("tbiOperador");
  auto* vo = new QVBoxLayout(po);
  vo->setContentsMargins(24, 16, 24, 16);
  edtCPF = tema::NovoCampo("edtCPF", Tx("CPF"), po);
  edtCPF->setMaxLength(14);
  NumerosApenas(edtCPF);
  edtNomeOperador = tema::NovoCampo("edtNomeOperador", Tx("Nome"), po);
  CampoMaiusculo(edtNomeOperador, 150);
  edtSenhaOperador = tema::NovoCampo("edtSenhaOperador", Tx("Senha"), po);
  edtSenhaOperador->setMaxLength(20);
  edtSenhaOperador->setEchoMode(QLineEdit::Password);
  btnSalvarOperador = tema::NovoBotao("btnSalvarOperador", Tx("Salvar"), po, true);
  vo->addWidget(Rotulo(Tx("CPF"), po));
  vo->addWidget(edtCPF);
  vo->addWidget(Rotulo(Tx("Nome"), po));
  vo->addWidget(edtNomeOperador);
  vo->addWidget(Rotulo(Tx("Senha"), po));
  vo->addWidget(edtSenhaOperador);
  vo->addWidget(btnSalvarOperador, 0, Qt::AlignRight);
  vo->addStretch(1);
  tbcBrevanta->addWidget(po);

  // ---- report page
  auto* pr = new QWidget(tbcBrevanta);
  pr->setObjectName("tbiRelatorios");
  auto* vr = new QVBoxLayout(pr);
  vr->setContentsMargins(24, 16, 24, 16);
  auto* hop = new QHBoxLayout();
  auto* grupoOp = new QButtonGroup(this);
  btnOpVeiculo = tema::NovoBotao("btnOpVeiculo", Tx("Veículo"), pr, false);
  btnOpPlaca = tema::NovoBotao("btnOpPlaca", Tx("Placa"), pr, false);
  btnOpCliente = tema::NovoBotao("btnOpCliente", Tx("Cliente"), pr, false);
  btnOpData = tema::NovoBotao("btnOpData", Tx("Data"), pr, false);
  for (auto* b : {btnOpVeiculo, btnOpPlaca, btnOpCliente, btnOpData}) {
    tema::Filtro(b);  // the field searched shows filled
    grupoOp->addButton(b);
    hop->addWidget(b);
  }
  vr->addLayout(hop);
  auto* hpes = new QHBoxLayout();
  edtPesquisa = tema::NovoCampo("edtPesquisa", Tx("Pesquisar"), pr);
  CampoMaiusculo(edtPesquisa, 100);
  // layDatas is a widget, not a layout, so EscolheCampo can hide or show both date edits and their
  // captions with one call.
  layDatas = new QWidget(pr);
  auto* hd = new QHBoxLayout(layDatas);
  hd->setContentsMargins(0, 0, 0, 0);
  dtpInicio = new QDateEdit(layDatas);
  dtpInicio->setObjectName("dtpInicio");
  dtpFim = new QDateEdit(layDatas);
  dtpFim->setObjectName("dtpFim");
  for (auto* d : {dtpInicio, dtpFim}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setMinimumHeight(tema::kAlturaBotao);
  }
  // Both ends start at the controller's today. CarregaRelatorios later moves the start to
  // TPesquisaRelatorios::DataInicial of the list it loads.
  const QDate hoje = TClassBrevantaController::Hoje();
  dtpInicio->setDate(hoje);
  dtpFim->setDate(hoje);
  hd->addWidget(Rotulo(Tx("De"), layDatas));
  hd->addWidget(dtpInicio, 1);
  hd->addWidget(Rotulo(Tx("até"), layDatas));
  hd->addWidget(dtpFim, 1);
  btnPesquisar = tema::NovoBotao("btnPesquisar", Tx("Pesquisar"), pr, true);
  hpes->addWidget(edtPesquisa, 1);
  hpes->addWidget(layDatas, 1);
  hpes->addWidget(btnPesquisar);
  vr->addLayout(hpes);
  ltvRelatorios = new QListWidget(pr);
  ltvRelatorios->setObjectName("ltvRelatorios");
  ltvRelatorios->setWordWrap(true);
  vr->addWidget(ltvRelatorios, 1);
  auto* hq = new QHBoxLayout();
  lblQtdRelatorios = new QLabel(pr);
  lblQtdRelatorios->setObjectName("lblQtdRelatorios");
  btnAbrirRelatorio = tema::NovoBotao("btnAbrirRelatorio", Tx("Abrir relatório ›"), pr, true);
  hq->addWidget(lblQtdRelatorios, 1);
  hq->addWidget(btnAbrirRelatorio);
  vr->addLayout(hq);
  tbcBrevanta->addWidget(pr);
  // Runs once so the Veículo filter starts checked, with the text search shown and the date row
  // hidden. FCampo already holds Veiculo, but the widgets only reflect it after this call.
  EscolheCampo(TCampoPesquisa::Veiculo);

  // ---- actions
  auto acao = [this](QPushButton* b, const char* rotulo, std::function<void()> f) {
    connect(b, &QPushButton::clicked, this, [rotulo, f] { Protege(rotulo, f); });
  };
  acao(btnVoltar, "btnVoltarErro", [this] { Voltar(); });
  acao(btnTabEmpresa, "tabEmpresaErro", [this] { MostraPagina(TPagina::Empresa); });
  acao(btnTabOperador, "tabOperadorErro", [this] { MostraPagina(TPagina::Operador); });
  acao(btnTabRelatorios, "tabRelatoriosErro", [this] { MostraPagina(TPagina::Relatorios); });
  acao(btnSalvarEmpresa, "btnSalvarEmpresaErro", [this] { btnSalvarEmpresaClick(); });
  acao(btnConsultaCep, "btnConsultaCepErro", [this] { btnConsultaCepClick(); });
  acao(btnAddTelefone, "btnAddTelefoneErro", [this] { btnAddTelefoneClick(); });
  acao(btnSalvarOperador, "btnSalvarOperadorErro", [this] { btnSalvarOperadorClick(); });
  acao(btnPesquisar, "btnPesquisarErro", [this] { btnPesquisarClick(); });
  acao(btnAbrirRelatorio, "btnAbrirRelatorioErro", [this] { btnAbrirRelatorioClick(); });
  acao(btnOpVeiculo, "opVeiculoErro", [this] { EscolheCampo(TCampoPesquisa::Veiculo); });
  acao(btnOpPlaca, "opPlacaErro", [this] { EscolheCampo(TCampoPesquisa::Placa); });
  acao(btnOpCliente, "opClienteErro", [this] { EscolheCampo(TCampoPesquisa::Cliente); });
  acao(btnOpData, "opDataErro", [this] { EscolheCampo(TCampoPesquisa::Data); });
  // Enter in the search field and a double click on a report reuse the same actions and labels as
  // their buttons.
  connect(edtPesquisa, &QLineEdit::returnPressed, this,
          [this] { Protege("btnPesquisarErro", [this] { btnPesquisarClick(); }); });
  connect(ltvRelatorios, &QListWidget::itemDoubleClicked, this,
          [this] { Protege("btnAbrirRelatorioErro", [this] { btnAbrirRelatorioClick(); }); });
  // ligado is the new state. The service is told first, and the switch is put back only when the
  // call reports failure.
  connect(swtCompartilhar, &QCheckBox::toggled, this, [this](bool ligado) {
    Protege("swtCompartilharErro", [&] {
      const int id = Navegador().Conta().EmpresaId();
      const bool ok = ligado ? TServicosBrevantaCore::AceitarTermo(id, "DICAS")
                             : TServicosBrevantaCore::RecusarTermo(id, "DICAS");
      if (!ok) {
        // The switch goes back to what the service still holds.
        const QSignalBlocker b(swtCompartilhar);
        swtCompartilhar->setChecked(!ligado);
        TDialogos::MensagemShow("Atencao", Tx("Falha ao salvar opção de compartilhamento: o serviço não confirmou a "
                                           "alteração."));
      }
    });
  });

  // The placeholder must be set before CarregaEmpresa, which passes c.PlaceholderEmpresa() into
  // FFormEmpresa.Carrega.
  Navegador().Conta().DefinePlaceholderEmpresa(TDicionario::Traduz("lbl_CadastrarEmpresa"));
  CarregaEmpresa();
  // The switch is read from the service only when online and logged in; otherwise it keeps its
  // unchecked start. The blocker stops this first setChecked from firing the toggled handler and
  // sending the term back to the service.
  if (VerificaInternet(false) && Navegador().Conta().Logado()) {
    const QSignalBlocker b(swtCompartilhar);
    swtCompartilhar->setChecked(TServicosBrevantaCore::TermoAceito(Navegador().Conta().EmpresaId(), "DICAS"));
  }
}

TfrmBrevanta::~TfrmBrevanta() = default;

// Maps the stacked index to a page name. Any index other than 0 or 1 counts as the report page.
QString TfrmBrevanta::PaginaAtual() const {
  switch (tbcBrevanta->currentIndex()) {
    case 0: return "EMPRESA";
    case 1: return "OPERADOR";
    default: return "RELATORIOS";
  }
}

// p must be one of the three TPagina values, since its integer value indexes the stack, the tabs
// and the titles directly. The operator page reloads every time it is shown. The reports load only
// the first time, and after that only searches refresh them.
void TfrmBrevanta::MostraPagina(TPagina p) {
  const int i = int(p);
  tbcBrevanta->setCurrentIndex(i);
  QPushButton* tabs[] = {btnTabEmpresa, btnTabOperador, btnTabRelatorios};
  tabs[i]->setChecked(true);
  const char* titulos[] = {"DadosEmpresa", "DadosOperador", "ListaRelatorios"};
  lblTituloPagina->setText(TDicionario::Traduz(titulos[i]));
  if (p == TPagina::Operador) CarregaOperador();
  if (p == TPagina::Relatorios && !FRelatoriosCarregados) CarregaRelatorios();
}

// ---------------------------------------------------------------- company

void TfrmBrevanta::CarregaEmpresa() {
  // The company is fetched by the operator's e-mail only when the account holds none yet. If it is
  // still missing, the form keeps whatever it showed before. FFormEmpresa keeps the loaded form so
  // LeEmpresa can reuse its placeholders.
  auto& c = Navegador().Conta();
  if (!c.Empresa()) c.ObtemEmpresa(c.EmailOperador());
  if (!c.Empresa()) return;
  FFormEmpresa.Carrega(*c.Empresa(), c.PlaceholderEmpresa(), TDicionario::Traduz("lbl_Indefinido"));
  MostraFormEmpresa(FFormEmpresa);
}

// Fills every company edit from f and rebuilds the phone rows from scratch, one new row per phone
// in f, in order.
void TfrmBrevanta::MostraFormEmpresa(const TFormEmpresa& f) {
  edtDocumento->setText(f.FDocumento);
  MostraCampo(edtRazaoSocial, f.FRazaoSocial, f.FPhRazao.FPlaceholder, Tx("Razão social"));
  MostraCampo(edtCep, f.FCep, f.FPhCep.FPlaceholder, Tx("CEP"));
  MostraCampo(edtEndereco, f.FEndereco, f.FPhEndereco.FPlaceholder, Tx("Endereço"));
  MostraCampo(edtBairro, f.FBairro, f.FPhBairro.FPlaceholder, Tx("Bairro"));
  MostraCampo(edtCidade, f.FCidade, f.FPhCidade.FPlaceholder, Tx("Cidade"));
  edtNumero->setText(f.FNumero);
  edtComplemento->setText(f.FComplemento);
  cbxEstado->setCurrentIndex(std::max(0, cbxEstado->findText(f.FEstado)));
  edtEmailEmpresa->setText(f.FEmail);
  edtSite->setText(f.FSite);
  // Deleting a row widget also takes it out of layTelefones and frees its child edits. FFones is
  // cleared right after, so no entry keeps pointing at freed widgets.
  for (auto& l : FFones) delete l.linha;
  FFones.clear();
  for (const auto& t : f.FTelefones) NovaLinhaFone(t);
}

// Builds one phone row (DDI, DDD, number and a delete button), adds it to layTelefones and appends
// it to FFones. The returned reference points into FFones, so callers use it before FFones changes
// again.
TfrmBrevanta::TLinhaFone& TfrmBrevanta::NovaLinhaFone(const TLinhaTelefone& t) {
  TLinhaFone l;
  l.dados = t;
  l.linha = new QWidget();
  auto* h = new QHBoxLayout(l.linha);
  h->setContentsMargins(0, 0, 0, 0);
  l.edtDDI = tema::NovoCampo("edtDDI", Tx("DDI"), l.linha);
  l.edtDDI->setText(t.FDDI);
  l.edtDDI->setMaximumWidth(90);
  l.edtDDD = tema::NovoCampo("edtDDD", Tx("DDD"), l.linha);
  l.edtDDD->setMaxLength(2);
  l.edtDDD->setText(t.FDDD);
  l.edtDDD->setMaximumWidth(90);
  NumerosApenas(l.edtDDD);
  l.edtTelefone = tema::NovoCampo("edtTelefone", Tx("Telefone"), l.linha);
  l.edtTelefone->setMaxLength(10);
  l.edtTelefone->setText(t.FNumero);
  NumerosApenas(l.edtTelefone);
  l.btnApagar = tema::NovoBotao("btnApagarTelefone", Tx("Excluir"), l.linha, false);
  h->addWidget(l.edtDDI);
  h->addWidget(l.edtDDD);
  h->addWidget(l.edtTelefone, 1);
  h->addWidget(l.btnApagar);
  layTelefones->addWidget(l.linha);
  // The lambdas capture the widget pointers themselves, because l is a local that is copied into
  // FFones and ends at return.
  QLineEdit* numero = l.edtTelefone;
  // The second character of the DDD moves on to the number.
  connect(l.edtDDD, &QLineEdit::textEdited, this, [numero](const QString& s) {
    if (s.size() == 2) numero->setFocus();
  });
  QWidget* linha = l.linha;
  // Deleting a phone only hides its row and sets FVisivel to false. The entry stays in FFones, so
  // LeEmpresa still passes it on with that flag. The entry is found by its widget pointer, not by
  // position.
  connect(l.btnApagar, &QPushButton::clicked, this, [this, linha] {
    Protege("btnApagarTelefoneErro", [&] {
      for (auto& f : FFones)
        if (f.linha == linha) {
          f.dados.FVisivel = false;
          f.linha->hide();
        }
    });
  });
  FFones << l;
  return FFones.last();
}

// Reads the company edits into a new TFormEmpresa. The placeholders are not held by any edit, so
// they are copied from FFormEmpresa.
TFormEmpresa TfrmBrevanta::LeEmpresa() {
  TFormEmpresa f;
  f.FPhRazao = FFormEmpresa.FPhRazao;
  f.FPhCep = FFormEmpresa.FPhCep;
  f.FPhEndereco = FFormEmpresa.FPhEndereco;
  f.FPhBairro = FFormEmpresa.FPhBairro;
  f.FPhCidade = FFormEmpresa.FPhCidade;
  f.FDocumento = edtDocumento->text();
  f.FRazaoSocial = edtRazaoSocial->text();
  f.FCep = edtCep->text();
  f.FEndereco = edtEndereco->text();
  f.FNumero = edtNumero->text();
  f.FComplemento = edtComplemento->text();
  f.FBairro = edtBairro->text();
  f.FCidade = edtCidade->text();
  f.FEstado = cbxEstado->currentText();
  f.FEmail = edtEmailEmpresa->text();
  f.FSite = edtSite->text();
  for (auto& l : FFones) {
    // Each phone, hidden ones included, starts from its stored dados, so fields other than DDI,
    // DDD and number, such as FVisivel, carry over.
    TLinhaTelefone t = l.dados;
    t.FDDI = l.edtDDI->text();
    t.FDDD = l.edtDDD->text();
    t.FNumero = l.edtTelefone->text();
    f.FTelefones << t;
  }
  return f;
}

// Returns false when the account holds no company, so leaving the page then never asks to save.
bool TfrmBrevanta::EmpresaAlterada() {
  auto* e = Navegador().Conta().Empresa();
  return e && LeEmpresa().Alterado(*e);
}

// Saves only when a company is loaded, and the page reloads from the account after Confirma
// succeeds. On failure the edits keep what was typed.
void TfrmBrevanta::btnSalvarEmpresaClick() {
  auto* e = Navegador().Conta().Empresa();
  if (!e) return;
  TFormEmpresa f = LeEmpresa();
  if (f.Confirma(*e, true)) CarregaEmpresa();
}

// The lookup works on a form read from the edits.
void TfrmBrevanta::btnConsultaCepClick() {
  TFormEmpresa f = LeEmpresa();
  QString erro;
  const bool ok = f.ConsultaCep(erro);
  // FCep is written back before the result is checked, so whatever ConsultaCep leaves in it shows
  // even when the lookup fails. Address, district, city and state change only on success.
  edtCep->setText(f.FCep);
  if (!ok) {
    TDialogos::MensagemShow("Falha", erro.contains(' ') ? erro : erro + " ");
    return;
  }
  edtEndereco->setText(f.FEndereco);
  edtBairro->setText(f.FBairro);
  edtCidade->setText(f.FCidade);
  cbxEstado->setCurrentIndex(std::max(0, cbxEstado->findText(f.FEstado)));
}

void TfrmBrevanta::btnAddTelefoneClick() {
  // A new row is refused while any phone row is reported empty; otherwise the new row's DDD gets
  // the focus.
  if (LeEmpresa().ExisteTelefoneVazio()) {
    TDialogos::MensagemShow("Atencao", "ExisteTelefoneVazio");
    return;
  }
  NovaLinhaFone(TLinhaTelefone{}).edtDDD->setFocus();
}

// ---------------------------------------------------------------- operator

void TfrmBrevanta::CarregaOperador() {
  // The operator is fetched by the company's e-mail only when the account has none and a company
  // exists. With no operator, the edits stay as they were.
  auto& c = Navegador().Conta();
  if (!c.Operador() && c.Empresa()) c.ObtemOperador(c.Empresa()->FEmail);
  if (!c.Operador()) return;
  FFormOperador.Carrega(*c.Operador(), TDicionario::Traduz("lbl_CadastrarOperador"));
  edtCPF->setText(FFormOperador.FCPF);
  MostraCampo(edtNomeOperador, FFormOperador.FNome, FFormOperador.FPhNome.FPlaceholder, Tx("Nome"));
  // The password is filled in too, and the Password echo mode keeps it hidden.
  edtSenhaOperador->setText(FFormOperador.FSenha);
}

void TfrmBrevanta::btnSalvarOperadorClick() {
  auto* u = Navegador().Conta().Operador();
  if (!u) return;
  // Starts from a copy of FFormOperador, so values not held in the edits go into Confirma along
  // with the three typed fields. FFormOperador itself changes only through the reload after
  // success.
  TFormOperador f = FFormOperador;
  f.FCPF = edtCPF->text();
  f.FNome = edtNomeOperador->text();
  f.FSenha = edtSenhaOperador->text();
  if (f.Confirma(*u, true)) CarregaOperador();
}

// ---------------------------------------------------------------- reports

void TfrmBrevanta::EscolheCampo(TCampoPesquisa c) {
  // ops is indexed by the enum's integer value, so TCampoPesquisa must run Veiculo, Placa,
  // Cliente, Data as 0 to 3. Choosing Data swaps the text edit for the date range.
  FCampo = c;
  QPushButton* ops[] = {btnOpVeiculo, btnOpPlaca, btnOpCliente, btnOpData};
  ops[int(c)]->setChecked(true);
  const bool data = c == TCampoPesquisa::Data;
  edtPesquisa->setVisible(!data);
  layDatas->setVisible(data);
}

void TfrmBrevanta::CarregaRelatorios() {
  // The flag is set first, so a load that brings nothing is not retried by MostraPagina; from then
  // on only searches change the list.
  FRelatoriosCarregados = true;
  auto l = TPesquisaRelatorios::Ultimos(Navegador().Conta().EmpresaId());
  if (l && !l->FLista.IsEmpty()) dtpInicio->setDate(TPesquisaRelatorios::DataInicial(*l));
  MostraLista(std::move(l));
}

// Takes ownership of l, which replaces and frees the previous list, and a null list shows as zero
// reports. Each row stores its report FID under Qt::UserRole for btnAbrirRelatorioClick.
void TfrmBrevanta::MostraLista(std::unique_ptr<TClassBrevantaListaRelatorios> l) {
  ltvRelatorios->clear();
  FLista = std::move(l);
  const int n = FLista ? FLista->FLista.Count() : 0;
  for (int i = 0; i < n; ++i) {
    auto* item = new QListWidgetItem(LinhasListaRelatorio(FLista->FLista[i]).join('\n'), ltvRelatorios);
    item->setData(Qt::UserRole, FLista->FLista[i].FID);
    // Every row gets the same 84-pixel height hint.
    item->setSizeHint(QSize(0, 84));
  }
  lblQtdRelatorios->setText(LinhaQtdRelatorios(n));
  // The first row is selected, so the open button works without a click.
  if (n > 0) ltvRelatorios->setCurrentRow(0);
}

void TfrmBrevanta::btnPesquisarClick() {
  const int id = Navegador().Conta().EmpresaId();
  if (FCampo == TCampoPesquisa::Data) {
    // In date mode, a start later than the end shows a message and leaves the list as it was. For
    // example, start 10/05 and end 09/05 stops here, while equal dates pass.
    if (dtpInicio->date() > dtpFim->date()) {
      TDialogos::MensagemShow("Falha", "DataFinalInferior");
      return;
    }
    MostraLista(TPesquisaRelatorios::PorDatas(id, dtpInicio->date(), dtpFim->date()));
    return;
  }
  MostraLista(TPesquisaRelatorios::PorTexto(id, edtPesquisa->text(), FCampo));
}

// Opens the selected row's report by the id stored under Qt::UserRole. With nothing selected, or
// when Abre returns nothing, the screen stays.
void TfrmBrevanta::btnAbrirRelatorioClick() {
  QListWidgetItem* item = ltvRelatorios->currentItem();
  if (!item) return;
  auto r = TPesquisaRelatorios::Abre(item->data(Qt::UserRole).toString());
  if (r) Navegador().AbreRelatorio(std::move(r));
}

// ---------------------------------------------------------------- leaving

void TfrmBrevanta::Voltar() {
  // Asks to save only on the company page and only when the edits differ from the account's
  // company; otherwise it closes at once.
  if (tbcBrevanta->currentIndex() == 0 && EmpresaAlterada()) {
    // The answer arrives later through the callback, so eu checks that the screen still exists
    // before touching it.
    QPointer<TfrmBrevanta> eu(this);
    TDialogos::PerguntaShow("Atencao", "SalvarAlteracoes", [eu](int r) {
      if (!eu) return;
      Protege("SalvarAlteracoesErro", [&] {
        // Any answer other than Ok closes without saving. Ok saves with Confirma(*e, false) and
        // closes only if that succeeds.
        if (r == kResultadoOk) {
          auto* e = eu->Navegador().Conta().Empresa();
          if (e && !eu->LeEmpresa().Confirma(*e, false)) return;  // stays to correct it
        }
        eu->Fecha();
      });
    });
    return;
  }
  Fecha();
}

bool TfrmBrevanta::TeclaEscape() {
  // Escape goes through Voltar, so an unsaved company prompts the same way as the back button.
  Voltar();
  return true;
}

}  // namespace tovra
