/*
 * A settings screen for the program's language, the link to the diagnostic device (port, adapter
 * kind and ELM327 speed) and the online service addresses. Abre reads the saved values into the
 * widgets and fills the port list; CarregaLigacoes builds that list with each row's mode and value
 * in item data roles, and MostraEscolhida keeps the summary line and the visibility of the
 * typed-port field and the speed box in step with the choice. TestaLigacao and TestaServicos keep
 * their verdicts as text-making functions through DefineResultado, so Retraduz can redraw them in
 * a new language. Salva checks the addresses, writes everything to the configuration and reloads
 * the services.
 */
#include "screens/ajustes/frmconfiguracoes.h"

#include "screens/base/navegacao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/bluetooth.h"
#include "device/serial.h"
#include "device/portas.h"
#include "device/elm327/sondagem.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "online/http_transporte.h"
#include "online/servicos_config.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

// Names shown as they are in every language.
const QString kNomeVexlin = QStringLiteral("Vexlin");
const QString kNomeElm327 = QStringLiteral("ELM327");
const QString kNomeBrevanta = QStringLiteral("Brevanta");

// The mode saved for an automatic search, and what Abre assumes when no mode is saved.
constexpr const char* kAutomatica = "AUTOMATICA";
// The row of a port typed by hand (saved as a serial port, "USB").
constexpr const char* kOutra = "OUTRA";
// Each list row keeps its mode ("AUTOMATICA", "USB", "BLUETOOTH" or "OUTRA") under kPapelModo and
// its port path or device name under kPapelValor.
constexpr int kPapelModo = Qt::UserRole;
constexpr int kPapelValor = Qt::UserRole + 1;
// The service test waits this long for each address (the start's own check waits longer).
constexpr int kTimeoutTesteMs = 5000;

// Example: " a/b " becomes "a/b/", and "a/b/" stays as it is; an empty field stays empty, so it
// still means "not set" for Salva and TestaServicos.
QString ComBarra(QString s) {
  s = s.trimmed();
  if (!s.isEmpty() && !s.endsWith('/')) s += '/';
  return s;
}

// Every address field is made alike: no prompt here, since Abre puts the address in force there.
QLineEdit* Campo(const char* nome, QWidget* pai) {
  auto* e = tema::NovoCampo(nome, QString(), pai);
  e->setMinimumWidth(420);
  return e;
}

}  // namespace

TfrmConfiguracoes::TfrmConfiguracoes(TNavegacao& navegador) : TTela("TfrmConfiguracoes", navegador) {
  // The selector names this widget's object, so only the screen's own background is painted, not
  // its children's.
  setStyleSheet("QWidget#TfrmConfiguracoes { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* voltar = tema::BotaoIcone("imgVoltar", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& barra = Cabecalho(Tx("CONFIGURAÇÕES"), voltar);
  lblTitulo = barra.titulo;

  auto* rolagem = new QScrollArea(this);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* corpo = new QWidget(rolagem);
  corpo->setObjectName("layCorpo");
  auto* vc = new QVBoxLayout(corpo);
  vc->setContentsMargins(40, 24, 40, 24);
  vc->setSpacing(18);

  // The program's language: each named as it names itself.
  auto* grupoIdioma = new QGroupBox(Tx("Idioma"), corpo);
  auto* hi = new QHBoxLayout(grupoIdioma);
  lblIdioma = new QLabel(Tx("Idioma do programa:"), grupoIdioma);
  lblIdioma->setObjectName("lblIdioma");
  cbxIdioma = new QComboBox(grupoIdioma);
  cbxIdioma->setObjectName("cbxIdioma");
  cbxIdioma->setMinimumHeight(tema::kAlturaBotao);
  cbxIdioma->setAccessibleName(Tx("Idioma do programa"));
  cbxIdioma->setToolTip(Tx("O idioma das telas, mensagens e relatórios; vale ao salvar"));
  // Each item's data is the language code and its text that language's own name; Abre and Salva
  // find and read entries by the code.
  for (const QString& c : TIdioma::Suportados()) cbxIdioma->addItem(TIdioma::Descricao(c), c);
  lblIdioma->setBuddy(cbxIdioma);
  hi->addWidget(lblIdioma);
  hi->addWidget(cbxIdioma);
  hi->addStretch(1);
  vc->addWidget(grupoIdioma);

  // The device link.
  auto* grupoLigacao = new QGroupBox(Tx("Equipamento"), corpo);
  auto* vl = new QVBoxLayout(grupoLigacao);
  auto* explica = new QLabel(Tx("Escolha como o programa chega ao equipamento: a procura automática tenta a "
                               "última porta que funcionou, todas as portas seriais e depois o Bluetooth. Um adaptador "
                               "ELM327 (USB, ou Bluetooth vinculado como /dev/rfcomm) aparece como porta serial; "
                               "em \"Outra porta\" vale qualquer caminho."),
                             grupoLigacao);
  explica->setWordWrap(true);
  vl->addWidget(explica);
  ltvLigacao = new QListWidget(grupoLigacao);
  ltvLigacao->setObjectName("ltvLigacao");
  ltvLigacao->setMinimumHeight(150);
  ltvLigacao->setAccessibleName(Tx("Porta do equipamento"));
  vl->addWidget(ltvLigacao);
  // "Outra porta": any path, a pseudo-terminal included.
  edtOutraPorta = tema::NovoCampo("edtOutraPorta", Tx("Caminho da porta, por exemplo /dev/ttyUSB1"), grupoLigacao);
  edtOutraPorta->setAccessibleName(Tx("Caminho da outra porta"));
  edtOutraPorta->setToolTip(Tx("Qualquer porta serial: /dev/ttyUSB1, /dev/rfcomm1, um pseudo-terminal /dev/pts/3"));
  edtOutraPorta->setMinimumWidth(420);
  vl->addWidget(edtOutraPorta);
  // The kind of adapter and the ELM327's speed.
  auto* tipos = new QWidget(grupoLigacao);
  auto* ht = new QHBoxLayout(tipos);
  ht->setContentsMargins(0, 0, 0, 0);
  auto* lblTipo = new QLabel(Tx("Adaptador:"), tipos);
  ht->addWidget(lblTipo);
  rbTipoAutomatico = new QRadioButton(Tx("Automático (Vexlin, depois ELM327)"), tipos);
  rbTipoAutomatico->setObjectName("rbTipoAutomatico");
  rbTipoVexlin = new QRadioButton(kNomeVexlin, tipos);
  rbTipoVexlin->setObjectName("rbTipoVexlin");
  rbTipoElm327 = new QRadioButton(kNomeElm327, tipos);
  rbTipoElm327->setObjectName("rbTipoElm327");
  // The group makes the three buttons exclusive and gives one toggled signal for refreshing the
  // summary.
  auto* grupoTipo = new QButtonGroup(this);
  for (QRadioButton* r : {rbTipoAutomatico, rbTipoVexlin, rbTipoElm327}) {
    grupoTipo->addButton(r);
    ht->addWidget(r);
  }
  rbTipoAutomatico->setChecked(true);
  ht->addStretch(1);
  vl->addWidget(tipos);
  auto* velocidades = new QWidget(grupoLigacao);
  auto* hv = new QHBoxLayout(velocidades);
  hv->setContentsMargins(0, 0, 0, 0);
  lblVelocidadeElm = new QLabel(Tx("Velocidade do ELM327:"), velocidades);
  cbxVelocidadeElm = new QComboBox(velocidades);
  cbxVelocidadeElm->setObjectName("cbxVelocidadeElm");
  cbxVelocidadeElm->setMinimumHeight(tema::kAlturaBotao);
  cbxVelocidadeElm->setAccessibleName(Tx("Velocidade do ELM327"));
  // Each item's data is the baud rate that VelocidadeEscolhida reads back.
  cbxVelocidadeElm->addItem(Tx("38400 bit/s (a maioria dos adaptadores)"), 38400);
  cbxVelocidadeElm->addItem(Tx("9600 bit/s (adaptadores antigos)"), 9600);
  cbxVelocidadeElm->addItem(QString::number(115200) + " bit/s", 115200);
  lblVelocidadeElm->setBuddy(cbxVelocidadeElm);
  hv->addWidget(lblVelocidadeElm);
  hv->addWidget(cbxVelocidadeElm);
  hv->addStretch(1);
  vl->addWidget(velocidades);
  lblLigacaoEscolhida = new QLabel(grupoLigacao);
  lblLigacaoEscolhida->setObjectName("lblLigacaoEscolhida");
  lblLigacaoEscolhida->setWordWrap(true);
  vl->addWidget(lblLigacaoEscolhida);
  auto* hl = new QHBoxLayout();
  btnAtualizarLista = tema::NovoBotao("btnAtualizarLista", Tx("Atualizar lista"), grupoLigacao, false);
  btnTestarLigacao = tema::NovoBotao("btnTestarLigacao", Tx("Testar conexão"), grupoLigacao, false);
  hl->addWidget(btnAtualizarLista);
  hl->addWidget(btnTestarLigacao);
  hl->addStretch(1);
  vl->addLayout(hl);
  lblResultadoLigacao = new QLabel(grupoLigacao);
  lblResultadoLigacao->setObjectName("lblResultadoLigacao");
  lblResultadoLigacao->setWordWrap(true);
  // The verdict can be selected, so a path or error message can be copied from it.
  lblResultadoLigacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
  vl->addWidget(lblResultadoLigacao);
  vc->addWidget(grupoLigacao);

  // The service addresses.
  auto* grupoServicos = new QGroupBox(Tx("Serviços online"), corpo);
  auto* vs = new QVBoxLayout(grupoServicos);
  auto* explicaServicos =
      new QLabel(Tx("Endereços dos serviços do fabricante (https; http só para este computador). Em branco, "
                   "vale o endereço mostrado em cinza."),
                 grupoServicos);
  explicaServicos->setWordWrap(true);
  vs->addWidget(explicaServicos);
  auto* form = new QFormLayout();
  edtUrlArquivos = Campo("edtUrlArquivos", grupoServicos);
  edtUrlPortal = Campo("edtUrlPortal", grupoServicos);
  edtUrlBrevantaCore = Campo("edtUrlBrevantaCore", grupoServicos);
  edtUrlBrevantaMetodo = Campo("edtUrlBrevantaMetodo", grupoServicos);
  edtUrlBrevantaSync = Campo("edtUrlBrevantaSync", grupoServicos);
  form->addRow(Tx("Servidor de arquivos"), edtUrlArquivos);
  form->addRow(Tx("Portal"), edtUrlPortal);
  form->addRow(kNomeBrevanta, edtUrlBrevantaCore);
  form->addRow(Tx("Brevanta (métodos)"), edtUrlBrevantaMetodo);
  form->addRow(Tx("Brevanta (sincronização)"), edtUrlBrevantaSync);
  // The prompts are the addresses in force, not texts: the fields name themselves.
  edtUrlArquivos->setAccessibleName(Tx("Servidor de arquivos"));
  edtUrlPortal->setAccessibleName(Tx("Portal"));
  edtUrlBrevantaCore->setAccessibleName(kNomeBrevanta);
  edtUrlBrevantaMetodo->setAccessibleName(Tx("Brevanta (métodos)"));
  edtUrlBrevantaSync->setAccessibleName(Tx("Brevanta (sincronização)"));
  vs->addLayout(form);
  auto* hs = new QHBoxLayout();
  btnTestarServicos = tema::NovoBotao("btnTestarServicos", Tx("Testar"), grupoServicos, false);
  hs->addWidget(btnTestarServicos);
  hs->addStretch(1);
  vs->addLayout(hs);
  lblResultadoServicos = new QLabel(grupoServicos);
  lblResultadoServicos->setObjectName("lblResultadoServicos");
  lblResultadoServicos->setWordWrap(true);
  lblResultadoServicos->setTextInteractionFlags(Qt::TextSelectableByMouse);
  vs->addWidget(lblResultadoServicos);
  vc->addWidget(grupoServicos);

  vc->addStretch(1);
  // "Salvar" on the title bar: in reach whatever the window's height.
  btnSalvar = tema::NovoBotao("btnSalvar", Tx("Salvar"), barra.barra, true);
  barra.layout->addWidget(btnSalvar);
  rolagem->setWidget(corpo);
  v->addWidget(rolagem, 1);

  // Each handler runs inside Protege under its own name.
  connect(barra.voltar, &QPushButton::clicked, this, [this] {
    Protege("TfrmConfiguracoesFecharErro", [this] {
      if (FEventClose) FEventClose();
    });
  });
  // Changing the row, the typed path, the adapter kind or the speed all refresh the summary line.
  connect(ltvLigacao, &QListWidget::currentRowChanged, this, [this](int) { MostraEscolhida(); });
  connect(edtOutraPorta, &QLineEdit::textEdited, this, [this](const QString&) { MostraEscolhida(); });
  // Enter in the typed port tests it.
  connect(edtOutraPorta, &QLineEdit::returnPressed, this,
          [this] { Protege("TfrmConfiguracoesTesteErro", [this] { TestaLigacao(); }); });
  connect(grupoTipo, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool) { MostraEscolhida(); });
  connect(cbxVelocidadeElm, &QComboBox::currentIndexChanged, this, [this](int) { MostraEscolhida(); });
  connect(btnAtualizarLista, &QPushButton::clicked, this,
          [this] { Protege("TfrmConfiguracoesListaErro", [this] { CarregaLigacoes(); }); });
  connect(btnTestarLigacao, &QPushButton::clicked, this,
          [this] { Protege("TfrmConfiguracoesTesteErro", [this] { TestaLigacao(); }); });
  connect(btnTestarServicos, &QPushButton::clicked, this,
          [this] { Protege("TfrmConfiguracoesServicosErro", [this] { TestaServicos(); }); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { Protege("TfrmConfiguracoesSalvarErro", [this] { Salva(); }); });
}

void TfrmConfiguracoes::Abre() {
  // The saved link is kept in members: CarregaLigacoes uses them to pick the row again, and Salva
  // updates them.
  FModoSalvo = LeConfString(conf::kConfiguracoes, conf::kLigacao, kAutomatica);
  FPortaSalva = LeConfString(conf::kConfiguracoes, conf::kLigacaoPorta);
  FBluetoothSalvo = LeConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth);
  // findData gives -1 for a code not in the box; std::max turns that into the first entry, and the
  // speed box below is treated alike.
  cbxIdioma->setCurrentIndex(std::max(0, cbxIdioma->findData(TIdioma::Atual())));
  const TEscolhaAdaptador escolha = LeEscolhaAdaptador();
  (escolha.tipo == TTipoAdaptador::Vexlin   ? rbTipoVexlin
   : escolha.tipo == TTipoAdaptador::Elm327 ? rbTipoElm327
                                            : rbTipoAutomatico)
      ->setChecked(true);
  cbxVelocidadeElm->setCurrentIndex(std::max(0, cbxVelocidadeElm->findData(escolha.velocidadeElm)));
  // Cleared here; CarregaLigacoes fills it again when a saved port has to come back in "Outra
  // porta".
  edtOutraPorta->clear();
  ltvLigacao->clear();
  const TClassServicosConfig padrao = [] {
    // What holds without this page's values: shown in grey.
    return TServicos::Config();
  }();
  // The field holds only what was saved (possibly empty); the prompt holds the address in force,
  // which TestaServicos tests when the field is empty.
  auto preenche = [](QLineEdit* e, const char* chave, const QString& emVigor) {
    e->setText(LeConfString(conf::kConfiguracoes, chave));
    e->setPlaceholderText(emVigor);
  };
  preenche(edtUrlArquivos, conf::kUrlArquivos, padrao.FServidorArquivos);
  preenche(edtUrlPortal, conf::kUrlPortal, padrao.FPortalCore);
  preenche(edtUrlBrevantaCore, conf::kUrlBrevantaCore, padrao.FBrevantaCore);
  preenche(edtUrlBrevantaMetodo, conf::kUrlBrevantaMetodo, padrao.FBrevantaMetodo);
  preenche(edtUrlBrevantaSync, conf::kUrlBrevantaSync, padrao.FBrevantaSync);
  // Both verdicts and their stored texts start empty on each opening.
  DefineResultado(lblResultadoLigacao, nullptr);
  DefineResultado(lblResultadoServicos, nullptr);
  // The environment wins over this page (the demo points everything at its stand-in).
  if (!qEnvironmentVariableIsEmpty("TOVRA_URL_BASE"))
    DefineResultado(lblResultadoServicos,
                    [] { return Tx("Os endereços vêm de TOVRA_URL_BASE, que vale sobre os desta página."); });
  Mostra();
  CarregaLigacoes();
}

// The function is stored with its label (any label but lblResultadoLigacao counts as the services
// one) and shown now; a null function clears the label, and Retraduz calls it again later.
void TfrmConfiguracoes::DefineResultado(QLabel* rotulo, std::function<QString()> texto) {
  (rotulo == lblResultadoLigacao ? FResultadoLigacao : FResultadoServicos) = texto;
  rotulo->setText(texto ? texto() : QString());
}

namespace {
// A saved port that is not there now.
QString TextoAusente(const QString& valor) { return Tx("%1 (não encontrado agora)").arg(valor); }
// Marks a row added for a saved port that was not found, so Retraduz can rebuild its text.
constexpr int kPapelAusente = Qt::UserRole + 2;
}  // namespace

void TfrmConfiguracoes::CarregaLigacoes() {
  // The row chosen now (or the saved one) stays chosen after the list is read again.
  QString modo = FModoSalvo, valor = FModoSalvo == "USB" ? FPortaSalva : FBluetoothSalvo;
  if (QListWidgetItem* atual = ltvLigacao->currentItem()) {
    modo = atual->data(kPapelModo).toString();
    valor = atual->data(kPapelValor).toString();
  }
  ltvLigacao->clear();
  auto adiciona = [this](const QString& texto, const QString& m, const QString& v) {
    auto* i = new QListWidgetItem(texto, ltvLigacao);
    i->setData(kPapelModo, m);
    i->setData(kPapelValor, v);
    return i;
  };
  adiciona(Tx("Procurar automaticamente"), kAutomatica, QString());
  // Example row: a port with vendor 1027 and product 24577 shows as its path, an optional
  // description, then " (USB 0403:6001)".
  for (const TPortaSerialInfo& p : PortasSerieDisponiveis()) {
    QString texto = p.Caminho;
    if (!p.Descricao.isEmpty()) texto += QString::fromUtf8(" — ") + p.Descricao;
    if (p.TemIds)
      texto += QString(" (USB %1:%2)").arg(p.Fabricante, 4, 16, QChar('0')).arg(p.Produto, 4, 16, QChar('0'));
    adiciona(texto, "USB", p.Caminho);
  }
  // The paired Bluetooth devices the device list would offer ("BT-" names).
  try {
    // A session is opened just to read the paired Bluetooth list; any failure is logged and the
    // list goes on without Bluetooth rows.
    std::unique_ptr<TClassDiagVexlin> s = Navegador().Conexao().NovaSessao();
    TClass_BluetoothLib& bt = s->Ligacao().Bluetooth();
    if (bt.BTEnabled()) {
      bt.GetPairedList();
      for (const TBluetoothDispositivo& d : bt.PairedList())
        if (d.Nome.startsWith("BT-")) adiciona(d.Nome + " (Bluetooth)", "BLUETOOTH", d.Nome);
    }
  } catch (const std::exception& e) {
    TDebug::Linha("TfrmConfiguracoes: Bluetooth - " + TextoDe(e));
  }
  // "Outra porta" comes after every found row, so it is the last row unless an absent port is
  // added below.
  adiciona(Tx("Outra porta"), kOutra, QString());
  int escolhida = 0;
  // The last matching row wins; "AUTOMATICA" and "OUTRA" match on the mode alone, the others need
  // the same value as well. Without a match the choice stays on row 0, the automatic search.
  for (int i = 0; i < ltvLigacao->count(); ++i) {
    const QListWidgetItem* it = ltvLigacao->item(i);
    if (it->data(kPapelModo).toString() == modo &&
        (modo == kAutomatica || modo == kOutra || it->data(kPapelValor).toString() == valor))
      escolhida = i;
  }
  // Example: a saved "USB" path that exists but is not listed goes back into "Outra porta" with
  // the path typed; an unplugged one gets its own row marked as not found, and that row is chosen.
  if (escolhida == 0 && modo != kAutomatica && modo != kOutra && !valor.isEmpty()) {
    if (modo == "USB" && QFileInfo::exists(CaminhoDaPorta(valor))) {
      // A saved serial port that is there but the system does not list (typed by
      // hand: a pseudo-terminal, a port of an odd driver) comes back in "Outra porta".
      escolhida = ltvLigacao->count() - 1;
      edtOutraPorta->setText(valor);
    } else {
      // One that is not there now is still shown, so the choice is not lost silently.
      adiciona(TextoAusente(valor), modo, valor)->setData(kPapelAusente, true);
      escolhida = ltvLigacao->count() - 1;
    }
  }
  ltvLigacao->setCurrentRow(escolhida);
  MostraEscolhida();
}

void TfrmConfiguracoes::MostraEscolhida() {
  const QListWidgetItem* i = ltvLigacao->currentItem();
  // The typed-port field is shown only while the "Outra porta" row is chosen.
  const bool outra = i && i->data(kPapelModo).toString() == kOutra;
  edtOutraPorta->setVisible(outra);
  // The speed matters where an ELM327 may be tried; the paired "BT-" devices are Vexlins.
  const bool elm = TipoEscolhido() != TTipoAdaptador::Vexlin && !(i && i->data(kPapelModo).toString() == "BLUETOOTH");
  QString texto;
  if (i) {
    // Example: automatic kind, a serial row, 38400 chosen: "adaptador automático (Vexlin, depois
    // ELM327 a 38400 bit/s)"; with a Bluetooth row the speed is left out.
    const QString velocidade = QString::number(VelocidadeEscolhida()) + " bit/s";
    const QString adaptador = TipoEscolhido() == TTipoAdaptador::Vexlin   ? kNomeVexlin
                              : TipoEscolhido() == TTipoAdaptador::Elm327 ? Tx("ELM327 a %1").arg(velocidade)
                              : elm ? Tx("automático (Vexlin, depois ELM327 a %1)").arg(velocidade)
                                    : Tx("automático");
    texto = Tx("Ligação escolhida: %1 · adaptador %2")
                .arg(outra ? edtOutraPorta->text().trimmed() : i->text(), adaptador);
  }
  lblLigacaoEscolhida->setText(texto);
  // The speed box follows the same rule as the summary: hidden for a Vexlin or a Bluetooth row.
  lblVelocidadeElm->setVisible(elm);
  cbxVelocidadeElm->setVisible(elm);
}

void TfrmConfiguracoes::Retraduz(const QString& de, const QString& para) {
  // After the base class, the group titles, the rows of absent ports, the summary and both
  // verdicts are rebuilt, each from its stored value or function.
  TTela::Retraduz(de, para);
  // The groups' titles.
  for (QGroupBox* g : findChildren<QGroupBox*>()) g->setTitle(TxTroca(g->title(), de, para));
  for (int i = 0; i < ltvLigacao->count(); ++i) {
    QListWidgetItem* it = ltvLigacao->item(i);
    if (it->data(kPapelAusente).toBool()) it->setText(TextoAusente(it->data(kPapelValor).toString()));
  }
  MostraEscolhida();
  lblResultadoLigacao->setText(FResultadoLigacao ? FResultadoLigacao() : QString());
  lblResultadoServicos->setText(FResultadoServicos ? FResultadoServicos() : QString());
}

TTipoAdaptador TfrmConfiguracoes::TipoEscolhido() const {
  if (rbTipoVexlin->isChecked()) return TTipoAdaptador::Vexlin;
  if (rbTipoElm327->isChecked()) return TTipoAdaptador::Elm327;
  return TTipoAdaptador::Automatico;
}

int TfrmConfiguracoes::VelocidadeEscolhida() const {
  const int v = cbxVelocidadeElm->currentData().toInt();
  // Missing or zero data falls back to 38400, the first entry in the box.
  return v > 0 ? v : 38400;
}

std::function<QString()> TfrmConfiguracoes::TestaVexlin(const QString& modo, const QString& porta, bool& achou,
                                                        bool& recusada) {
  // Opens its own session: Bluetooth connects by name and waits for AguardaCC, a given port is
  // searched alone, and an empty port means every serial port. achou tells whether a device was
  // found, recusada whether a port was refused for permission.
  achou = false;
  recusada = false;
  std::unique_ptr<TClassDiagVexlin> s = Navegador().Conexao().NovaSessao();
  ILigacaoVexlin& v = s->Ligacao();
  if (modo == "BLUETOOTH") {
    if (!v.BTEnabled()) return [] { return TextoBluetoothDesligado(); };
    v.Conectar(porta, TTypeConexao::tcBluetooth);
    achou = v.Conectado() && v.AguardaCC();
  } else if (!porta.isEmpty()) {
    achou = v.LocalizarVexlinNaUSB(porta);
  } else {
    achou = v.LocalizarVexlinEmTodasPortasUSB();
  }
  if (achou) {
    // Serial number, firmware and link name are read now and captured by value, because the
    // session is destroyed when this returns and the text may be rebuilt later.
    IInformacoesVexlin& info = s->Informacoes();
    const QString nr = QString::number(info.NrSerie());
    const QString firmware = info.VersaoFirmware();
    const QString onde = v.NomeConexao();
    return [=] {
      return Tx("Equipamento encontrado em %1. Número de série: %2 · Firmware: %3").arg(onde, nr, firmware);
    };
  }
  // When nothing was found, the first port refused for permission is named, since that is what the
  // user has to fix.
  const QStringList recusadas = v.PortasSemPermissao();
  if (!recusadas.isEmpty()) {
    recusada = true;
    const QString p = recusadas.first();
    return [p] { return TextoSemPermissaoSerial(p); };
  }
  if (porta.isEmpty()) return [] { return Tx("Nenhum equipamento respondeu nas portas seriais."); };
  return [porta] { return Tx("O equipamento não respondeu em %1.").arg(porta); };
}

void TfrmConfiguracoes::TestaLigacao() {
  const QListWidgetItem* item = ltvLigacao->currentItem();
  // The button is disabled while a test runs; Enter in the typed-port field also reaches here, so
  // this check keeps it to one test at a time.
  if (!item || !btnTestarLigacao->isEnabled()) return;
  TClassTovraConexao& gerente = Navegador().Conexao();
  // The connection manager is busy with an attempt of its own; the test waits for it to end.
  if (gerente.EmTentativa()) {
    DefineResultado(lblResultadoLigacao,
                    [] { return Tx("Uma conexão está em andamento; tente de novo quando ela terminar."); });
    return;
  }
  const QString modo = item->data(kPapelModo).toString();
  // "Outra porta" tests the typed path; the automatic row has an empty value, which means a search
  // over every port.
  const QString porta = modo == kOutra ? edtOutraPorta->text().trimmed() : item->data(kPapelValor).toString();
  const TTipoAdaptador tipo = TipoEscolhido();
  const int baud = VelocidadeEscolhida();
  const QString velocidade = QString::number(baud);
  if (modo == kOutra && porta.isEmpty()) {
    DefineResultado(lblResultadoLigacao, [] { return Tx("Digite o caminho da porta em \"Outra porta\"."); });
    edtOutraPorta->setFocus();
    return;
  }
  // The session of the last diagnosis may hold the port: it goes first.
  gerente.DestroyDiag();
  // One test at a time: the button waits until this one has answered.
  btnTestarLigacao->setEnabled(false);
  // The destructor re-enables the button whichever way the function leaves, an exception included.
  struct TReativa {
    QPushButton* b;
    ~TReativa() { b->setEnabled(true); }
  } reativa{btnTestarLigacao};
  DefineResultado(lblResultadoLigacao, [] { return Tx("Testando..."); });
  std::function<QString()> resultado;
  try {
    if (modo == "BLUETOOTH") {
      // The paired "BT-" devices are Vexlins; an ELM327 on Bluetooth is bound as /dev/rfcomm*.
      if (tipo == TTipoAdaptador::Elm327) {
        resultado = [] {
          return Tx("Os dispositivos \"BT-\" são equipamentos Vexlin. Um adaptador ELM327 Bluetooth aparece na "
                    "lista como porta /dev/rfcomm depois de pareado e vinculado (rfcomm bind).");
        };
      } else {
        TDialogos::StatusShow(Tx("Testando conexão com %1...").arg(porta));
        bool achou = false, recusada = false;
        resultado = TestaVexlin(modo, porta, achou, recusada);
      }
    } else if (!porta.isEmpty() && !QFileInfo::exists(CaminhoDaPorta(porta)) && !Navegador().PortaNoPrograma(porta)) {
      resultado = [porta] {
        return Tx("A porta %1 não existe. Confira o caminho e se o adaptador está ligado.").arg(porta);
      };
    } else {
      bool achou = false, recusada = false;
      // A Vexlin is tried first unless only the ELM327 was chosen.
      if (tipo != TTipoAdaptador::Elm327) {
        TDialogos::StatusShow(porta.isEmpty() ? Tx("Procurando o Vexlin nas portas seriais...")
                                              : Tx("Procurando o Vexlin em %1...").arg(porta));
        resultado = TestaVexlin(modo, porta, achou, recusada);
      }
      // A port the system refuses is refused to any adapter: the permission is what to fix.
      if (!achou && !(recusada && !porta.isEmpty()) && tipo != TTipoAdaptador::Vexlin) {
        // The Vexlin verdict is kept so a permission message can be brought back below.
        const std::function<QString()> textoVexlin = resultado;
        QString portaElm = porta;
        const elm327::TFabricaTransporte fabrica = Navegador().FabricaElm(baud);
        // With no port given, the listed serial ports are probed and portaElm stays empty when no
        // ELM327 answers there.
        if (portaElm.isEmpty()) {
          TDialogos::StatusShow(Tx("Procurando um adaptador ELM327 nas portas seriais..."));
          QStringList portas;
          for (const TPortaSerialInfo& p : PortasSerieDisponiveis()) portas << p.Caminho;
          elm327::SondaPortas(portas, elm327::TEscolhaAdaptador::Elm327, fabrica, portaElm);
        }
        if (!portaElm.isEmpty()) {
          TDialogos::StatusShow(
              Tx("Testando o adaptador ELM327 em %1... (a primeira resposta do veículo pode levar até 20 segundos)")
                  .arg(portaElm));
          const TTesteElm327 t = TestaElm327(portaElm, baud, fabrica);
          resultado = [t] { return TextoTesteElm327(t); };
          // In automatic mode an adapter that did not answer means neither kind answered on that
          // port, so one message covers both.
          if (!t.adaptador && tipo == TTipoAdaptador::Automatico)
            resultado = [portaElm, velocidade] {
              return Tx("Nenhum adaptador respondeu em %1: nem um Vexlin nem um ELM327 (a %2 bit/s). Confira o cabo, "
                        "a porta e a velocidade do ELM327.")
                  .arg(portaElm, velocidade);
            };
        } else {
          resultado = [automatico = tipo == TTipoAdaptador::Automatico, velocidade] {
            return automatico
                       ? Tx("Nem um Vexlin nem um adaptador ELM327 (a %1 bit/s) respondeu nas portas seriais.")
                             .arg(velocidade)
                       : Tx("Nenhum adaptador ELM327 respondeu nas portas seriais (a %1 bit/s).").arg(velocidade);
          };
          // A port refused for permission says so, whatever was tried after it.
          if (recusada) resultado = textoVexlin;
        }
      }
    }
  } catch (const std::exception& e) {
    // Any exception becomes the verdict, with its message kept as text for later rebuilding.
    const QString erro = TextoDe(e);
    resultado = [erro] { return Tx("Falha ao testar a conexão: %1").arg(erro); };
  }
  // The status line is hidden on every path; the verdict goes to the log in the language of the
  // moment.
  TDialogos::StatusHide();
  TDebug::Linha("TfrmConfiguracoes.TestaLigacao: " + (resultado ? resultado() : QString()));
  DefineResultado(lblResultadoLigacao, resultado);
}

void TfrmConfiguracoes::TestaServicos() {
  struct Linha {
    const char* nome;
    QLineEdit* campo;
  };
  // The names are the untranslated keys; Tx is applied when each line is drawn, so they follow a
  // change of language.
  const Linha linhas[] = {{"Servidor de arquivos", edtUrlArquivos},
                          {"Portal", edtUrlPortal},
                          {"Brevanta", edtUrlBrevantaCore},
                          {"Brevanta (métodos)", edtUrlBrevantaMetodo},
                          {"Brevanta (sincronização)", edtUrlBrevantaSync}};
  TDialogos::StatusShow(Tx("Testando os serviços..."));
  // Each line as a recipe: the service's name and the verdict in the language of the moment.
  QList<std::function<QString()>> saida;
  for (const Linha& l : linhas) {
    // An empty field tests the address in force from its prompt; when both are empty the line is
    // skipped.
    const QString url = ComBarra(l.campo->text().isEmpty() ? l.campo->placeholderText() : l.campo->text());
    if (url.isEmpty()) continue;
    const QString nome = QString::fromUtf8(l.nome);
    // An address refused by MotivoUrlRecusada is reported and never requested.
    const QString recusa = MotivoUrlRecusada(url);
    if (!recusa.isEmpty()) {
      saida << [=] { return Tx("%1: %2 — recusado: %3").arg(Tx(nome), url, Tx(recusa)); };
      continue;
    }
    TPedidoHttp p;
    p.FUrl = url;
    p.FTimeoutConexaoMs = kTimeoutTesteMs;
    p.FTimeoutLeituraMs = kTimeoutTesteMs;
    const TRespostaHttp r = ExecutaHttp(p);
    // Any HTTP reply, even an error page, shows that the server is there.
    const QString status = QString::number(r.FStatus), erro = r.FErro;
    // A status above 0 is any HTTP reply; otherwise the transport's error text is shown.
    if (r.FStatus > 0)
      saida << [=] { return Tx("%1: %2 — responde (HTTP %3)").arg(Tx(nome), url, status); };
    else
      saida << [=] { return Tx("%1: %2 — sem resposta: %3").arg(Tx(nome), url, Tx(erro)); };
  }
  TDialogos::StatusHide();
  // The lines are copied into the function and joined with line breaks each time it is called.
  DefineResultado(lblResultadoServicos, [saida] {
    QStringList t;
    for (const auto& f : saida) t << f();
    return t.join("\n");
  });
}

// Every filled address is checked before anything is written: the first refused one shows a
// message, takes the focus and returns false with nothing saved.
bool TfrmConfiguracoes::Salva() {
  struct Campo {
    const char* chave;
    QLineEdit* campo;
  };
  const Campo campos[] = {{conf::kUrlArquivos, edtUrlArquivos},
                          {conf::kUrlPortal, edtUrlPortal},
                          {conf::kUrlBrevantaCore, edtUrlBrevantaCore},
                          {conf::kUrlBrevantaMetodo, edtUrlBrevantaMetodo},
                          {conf::kUrlBrevantaSync, edtUrlBrevantaSync}};
  for (const Campo& c : campos) {
    const QString url = ComBarra(c.campo->text());
    if (url.isEmpty()) continue;
    const QString recusa = MotivoUrlRecusada(url);
    if (!recusa.isEmpty()) {
      TDialogos::MensagemShow("Atencao", Tx("Endereço recusado: %1. Use https (http só para este computador). %2")
                                             .arg(url, Tx(recusa)));
      c.campo->setFocus();
      return false;
    }
  }
  const QListWidgetItem* item = ltvLigacao->currentItem();
  // With no row chosen the link is saved as the automatic search.
  QString modo = item ? item->data(kPapelModo).toString() : QString(kAutomatica);
  QString valor = item ? item->data(kPapelValor).toString() : QString();
  // A typed port is saved as a "USB" serial port with its path; an empty path is refused before
  // anything is written.
  if (modo == kOutra) {
    valor = edtOutraPorta->text().trimmed();
    if (valor.isEmpty()) {
      TDialogos::MensagemShow("Atencao", Tx("Digite o caminho da porta em \"Outra porta\" ou escolha outra ligação."));
      edtOutraPorta->setFocus();
      return false;
    }
    modo = "USB";
  }
  // The kind, the port and the speed; then the link as the Vexlin's connection keeps it
  // (a paired Bluetooth device included).
  TEscolhaAdaptador escolha;
  escolha.tipo = TipoEscolhido();
  // Only a "USB" link has a port; Bluetooth and the automatic search leave it empty.
  escolha.porta = modo == "USB" ? valor : QString();
  escolha.velocidadeElm = VelocidadeEscolhida();
  GravaEscolhaAdaptador(escolha);
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, modo);
  // The port key is written only for "USB" and the Bluetooth key only for "BLUETOOTH"; the other
  // is emptied, so a stale value never stays behind.
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoPorta, modo == "USB" ? valor : QString());
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth, modo == "BLUETOOTH" ? valor : QString());
  // Saved with the trailing slash; an empty field stays empty, so its default keeps applying.
  for (const Campo& c : campos) EscreveConfString(conf::kConfiguracoes, c.chave, ComBarra(c.campo->text()));
  // The language is kept with the rest and applied at once: the screens on view
  // (this one included) change to it before the notice below.
  const QString idioma = cbxIdioma->currentData().toString();
  if (!idioma.isEmpty()) TIdioma::Define(idioma);
  SalvaConfLocal();
  // The members now match what was written, so the next CarregaLigacoes picks this row again.
  FModoSalvo = modo;
  FPortaSalva = modo == "USB" ? valor : QString();
  FBluetoothSalvo = modo == "BLUETOOTH" ? valor : QString();
  // The addresses hold for the next calls; the start's check uses them at the next start.
  TServicos::Recarrega();
  TDialogos::MensagemShow("Informacao", Tx("Configurações salvas."));
  return true;
}

bool TfrmConfiguracoes::TeclaEscape() {
  // Escape closes the screen like the back button, without Protege, and reports the key as
  // handled.
  if (FEventClose) FEventClose();
  return true;
}

}  // namespace tovra
