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
#include "common/jsonini.h"
#include "common/protege.h"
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

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr const char* kAutomatica = "AUTOMATICA";
// The row of a port typed by hand (saved as a serial port, "USB").
constexpr const char* kOutra = "OUTRA";
constexpr int kPapelModo = Qt::UserRole;
constexpr int kPapelValor = Qt::UserRole + 1;
// The service test waits this long for each address (the start's own check waits longer).
constexpr int kTimeoutTesteMs = 5000;

QString ComBarra(QString s) {
  s = s.trimmed();
  if (!s.isEmpty() && !s.endsWith('/')) s += '/';
  return s;
}

QLineEdit* Campo(const char* nome, QWidget* pai) {
  auto* e = tema::NovoCampo(nome, QString(), pai);
  e->setMinimumWidth(420);
  return e;
}

}  // namespace

TfrmConfiguracoes::TfrmConfiguracoes(TNavegacao& navegador) : TTela("TfrmConfiguracoes", navegador) {
  setStyleSheet("QWidget#TfrmConfiguracoes { background: #F4F4F2; }");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* voltar = tema::BotaoIcone("imgVoltar", "back_black", "Voltar", this);
  tema::TBarraTitulo& barra = Cabecalho(U("CONFIGURAÇÕES"), voltar);
  lblTitulo = barra.titulo;

  auto* rolagem = new QScrollArea(this);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* corpo = new QWidget(rolagem);
  corpo->setObjectName("layCorpo");
  auto* vc = new QVBoxLayout(corpo);
  vc->setContentsMargins(40, 24, 40, 24);
  vc->setSpacing(18);

  // The device link.
  auto* grupoLigacao = new QGroupBox(U("Equipamento"), corpo);
  auto* vl = new QVBoxLayout(grupoLigacao);
  auto* explica = new QLabel(U("Escolha como o programa chega ao equipamento: a procura automática tenta a "
                               "última porta que funcionou, todas as portas seriais e depois o Bluetooth. Um adaptador "
                               "ELM327 (USB, ou Bluetooth vinculado como /dev/rfcomm) aparece como porta serial; "
                               "em \"Outra porta\" vale qualquer caminho."),
                             grupoLigacao);
  explica->setWordWrap(true);
  vl->addWidget(explica);
  ltvLigacao = new QListWidget(grupoLigacao);
  ltvLigacao->setObjectName("ltvLigacao");
  ltvLigacao->setMinimumHeight(150);
  ltvLigacao->setAccessibleName(U("Porta do equipamento"));
  vl->addWidget(ltvLigacao);
  // "Outra porta": any path, a pseudo-terminal included.
  edtOutraPorta = tema::NovoCampo("edtOutraPorta", U("Caminho da porta, por exemplo /dev/ttyUSB1"), grupoLigacao);
  edtOutraPorta->setAccessibleName(U("Caminho da outra porta"));
  edtOutraPorta->setToolTip(U("Qualquer porta serial: /dev/ttyUSB1, /dev/rfcomm1, um pseudo-terminal /dev/pts/3"));
  edtOutraPorta->setMinimumWidth(420);
  vl->addWidget(edtOutraPorta);
  // The kind of adapter and the ELM327's speed.
  auto* tipos = new QWidget(grupoLigacao);
  auto* ht = new QHBoxLayout(tipos);
  ht->setContentsMargins(0, 0, 0, 0);
  auto* lblTipo = new QLabel(U("Adaptador:"), tipos);
  ht->addWidget(lblTipo);
  rbTipoAutomatico = new QRadioButton(U("Automático (Vexlin, depois ELM327)"), tipos);
  rbTipoAutomatico->setObjectName("rbTipoAutomatico");
  rbTipoVexlin = new QRadioButton(U("Vexlin"), tipos);
  rbTipoVexlin->setObjectName("rbTipoVexlin");
  rbTipoElm327 = new QRadioButton(U("ELM327"), tipos);
  rbTipoElm327->setObjectName("rbTipoElm327");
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
  lblVelocidadeElm = new QLabel(U("Velocidade do ELM327:"), velocidades);
  cbxVelocidadeElm = new QComboBox(velocidades);
  cbxVelocidadeElm->setObjectName("cbxVelocidadeElm");
  cbxVelocidadeElm->setMinimumHeight(tema::kAlturaBotao);
  cbxVelocidadeElm->setAccessibleName(U("Velocidade do ELM327"));
  cbxVelocidadeElm->addItem(U("38400 bit/s (a maioria dos adaptadores)"), 38400);
  cbxVelocidadeElm->addItem(U("9600 bit/s (adaptadores antigos)"), 9600);
  cbxVelocidadeElm->addItem(U("115200 bit/s"), 115200);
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
  btnAtualizarLista = tema::NovoBotao("btnAtualizarLista", "Atualizar lista", grupoLigacao, false);
  btnTestarLigacao = tema::NovoBotao("btnTestarLigacao", U("Testar conexão"), grupoLigacao, false);
  hl->addWidget(btnAtualizarLista);
  hl->addWidget(btnTestarLigacao);
  hl->addStretch(1);
  vl->addLayout(hl);
  lblResultadoLigacao = new QLabel(grupoLigacao);
  lblResultadoLigacao->setObjectName("lblResultadoLigacao");
  lblResultadoLigacao->setWordWrap(true);
  lblResultadoLigacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
  vl->addWidget(lblResultadoLigacao);
  vc->addWidget(grupoLigacao);

  // The service addresses.
  auto* grupoServicos = new QGroupBox(U("Serviços online"), corpo);
  auto* vs = new QVBoxLayout(grupoServicos);
  auto* explicaServicos =
      new QLabel(U("Endereços dos serviços do fabricante (https; http só para este computador). Em branco, "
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
  form->addRow(U("Servidor de arquivos"), edtUrlArquivos);
  form->addRow(U("Portal"), edtUrlPortal);
  form->addRow(U("Brevanta"), edtUrlBrevantaCore);
  form->addRow(U("Brevanta (métodos)"), edtUrlBrevantaMetodo);
  form->addRow(U("Brevanta (sincronização)"), edtUrlBrevantaSync);
  vs->addLayout(form);
  auto* hs = new QHBoxLayout();
  btnTestarServicos = tema::NovoBotao("btnTestarServicos", "Testar", grupoServicos, false);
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
  btnSalvar = tema::NovoBotao("btnSalvar", "Salvar", barra.barra, true);
  barra.layout->addWidget(btnSalvar);
  rolagem->setWidget(corpo);
  v->addWidget(rolagem, 1);

  connect(barra.voltar, &QPushButton::clicked, this, [this] {
    Protege("TfrmConfiguracoesFecharErro", [this] {
      if (FEventClose) FEventClose();
    });
  });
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
  FModoSalvo = LeConfString(conf::kConfiguracoes, conf::kLigacao, kAutomatica);
  FPortaSalva = LeConfString(conf::kConfiguracoes, conf::kLigacaoPorta);
  FBluetoothSalvo = LeConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth);
  const TEscolhaAdaptador escolha = LeEscolhaAdaptador();
  (escolha.tipo == TTipoAdaptador::Vexlin   ? rbTipoVexlin
   : escolha.tipo == TTipoAdaptador::Elm327 ? rbTipoElm327
                                            : rbTipoAutomatico)
      ->setChecked(true);
  cbxVelocidadeElm->setCurrentIndex(std::max(0, cbxVelocidadeElm->findData(escolha.velocidadeElm)));
  edtOutraPorta->clear();
  ltvLigacao->clear();
  const TClassServicosConfig padrao = [] {
    // What holds without this page's values: shown in grey.
    return TServicos::Config();
  }();
  auto preenche = [](QLineEdit* e, const char* chave, const QString& emVigor) {
    e->setText(LeConfString(conf::kConfiguracoes, chave));
    e->setPlaceholderText(emVigor);
  };
  preenche(edtUrlArquivos, conf::kUrlArquivos, padrao.FServidorArquivos);
  preenche(edtUrlPortal, conf::kUrlPortal, padrao.FPortalCore);
  preenche(edtUrlBrevantaCore, conf::kUrlBrevantaCore, padrao.FBrevantaCore);
  preenche(edtUrlBrevantaMetodo, conf::kUrlBrevantaMetodo, padrao.FBrevantaMetodo);
  preenche(edtUrlBrevantaSync, conf::kUrlBrevantaSync, padrao.FBrevantaSync);
  lblResultadoLigacao->clear();
  lblResultadoServicos->clear();
  // The environment wins over this page (the demo points everything at its stand-in).
  if (!qEnvironmentVariableIsEmpty("TOVRA_URL_BASE"))
    lblResultadoServicos->setText(U("Os endereços vêm de TOVRA_URL_BASE, que vale sobre os desta página."));
  Mostra();
  CarregaLigacoes();
}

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
  adiciona(U("Procurar automaticamente"), kAutomatica, QString());
  for (const TPortaSerialInfo& p : PortasSerieDisponiveis()) {
    QString texto = p.Caminho;
    if (!p.Descricao.isEmpty()) texto += U(" — ") + p.Descricao;
    if (p.TemIds)
      texto += QString(" (USB %1:%2)").arg(p.Fabricante, 4, 16, QChar('0')).arg(p.Produto, 4, 16, QChar('0'));
    adiciona(texto, "USB", p.Caminho);
  }
  // The paired Bluetooth devices the device list would offer ("BT-" names).
  try {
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
  adiciona(U("Outra porta"), kOutra, QString());
  int escolhida = 0;
  for (int i = 0; i < ltvLigacao->count(); ++i) {
    const QListWidgetItem* it = ltvLigacao->item(i);
    if (it->data(kPapelModo).toString() == modo &&
        (modo == kAutomatica || modo == kOutra || it->data(kPapelValor).toString() == valor))
      escolhida = i;
  }
  if (escolhida == 0 && modo != kAutomatica && modo != kOutra && !valor.isEmpty()) {
    if (modo == "USB" && QFileInfo::exists(CaminhoDaPorta(valor))) {
      // A saved serial port that is there but the system does not list (typed by
      // hand: a pseudo-terminal, a port of an odd driver) comes back in "Outra porta".
      escolhida = ltvLigacao->count() - 1;
      edtOutraPorta->setText(valor);
    } else {
      // One that is not there now is still shown, so the choice is not lost silently.
      adiciona(valor + U(" (não encontrado agora)"), modo, valor);
      escolhida = ltvLigacao->count() - 1;
    }
  }
  ltvLigacao->setCurrentRow(escolhida);
  MostraEscolhida();
}

void TfrmConfiguracoes::MostraEscolhida() {
  const QListWidgetItem* i = ltvLigacao->currentItem();
  const bool outra = i && i->data(kPapelModo).toString() == kOutra;
  edtOutraPorta->setVisible(outra);
  // The speed matters where an ELM327 may be tried; the paired "BT-" devices are Vexlins.
  const bool elm = TipoEscolhido() != TTipoAdaptador::Vexlin && !(i && i->data(kPapelModo).toString() == "BLUETOOTH");
  QString texto;
  if (i) {
    const QString velocidade = QString::number(VelocidadeEscolhida()) + " bit/s";
    texto = U("Ligação escolhida: ") + (outra ? edtOutraPorta->text().trimmed() : i->text()) + U(" · adaptador ") +
            (TipoEscolhido() == TTipoAdaptador::Vexlin   ? U("Vexlin")
             : TipoEscolhido() == TTipoAdaptador::Elm327 ? U("ELM327 a ") + velocidade
             : elm ? U("automático (Vexlin, depois ELM327 a ") + velocidade + ")"
                   : U("automático"));
  }
  lblLigacaoEscolhida->setText(texto);
  lblVelocidadeElm->setVisible(elm);
  cbxVelocidadeElm->setVisible(elm);
}

TTipoAdaptador TfrmConfiguracoes::TipoEscolhido() const {
  if (rbTipoVexlin->isChecked()) return TTipoAdaptador::Vexlin;
  if (rbTipoElm327->isChecked()) return TTipoAdaptador::Elm327;
  return TTipoAdaptador::Automatico;
}

int TfrmConfiguracoes::VelocidadeEscolhida() const {
  const int v = cbxVelocidadeElm->currentData().toInt();
  return v > 0 ? v : 38400;
}

QString TfrmConfiguracoes::TestaVexlin(const QString& modo, const QString& porta, bool& achou, bool& recusada) {
  achou = false;
  recusada = false;
  std::unique_ptr<TClassDiagVexlin> s = Navegador().Conexao().NovaSessao();
  ILigacaoVexlin& v = s->Ligacao();
  if (modo == "BLUETOOTH") {
    if (!v.BTEnabled()) return TextoBluetoothDesligado();
    v.Conectar(porta, TTypeConexao::tcBluetooth);
    achou = v.Conectado() && v.AguardaCC();
  } else if (!porta.isEmpty()) {
    achou = v.LocalizarVexlinNaUSB(porta);
  } else {
    achou = v.LocalizarVexlinEmTodasPortasUSB();
  }
  if (achou) {
    IInformacoesVexlin& info = s->Informacoes();
    const quint32 nr = info.NrSerie();
    const QString firmware = info.VersaoFirmware();
    return U("Equipamento encontrado em ") + v.NomeConexao() + U(". Número de série: ") + QString::number(nr) +
           U(" · Firmware: ") + firmware;
  }
  const QStringList recusadas = v.PortasSemPermissao();
  if (!recusadas.isEmpty()) {
    recusada = true;
    return TextoSemPermissaoSerial(recusadas.first());
  }
  return porta.isEmpty() ? U("Nenhum equipamento respondeu nas portas seriais.")
                         : U("O equipamento não respondeu em ") + porta + ".";
}

void TfrmConfiguracoes::TestaLigacao() {
  const QListWidgetItem* item = ltvLigacao->currentItem();
  if (!item || !btnTestarLigacao->isEnabled()) return;
  TClassTovraConexao& gerente = Navegador().Conexao();
  if (gerente.EmTentativa()) {
    lblResultadoLigacao->setText(U("Uma conexão está em andamento; tente de novo quando ela terminar."));
    return;
  }
  const QString modo = item->data(kPapelModo).toString();
  const QString porta = modo == kOutra ? edtOutraPorta->text().trimmed() : item->data(kPapelValor).toString();
  const TTipoAdaptador tipo = TipoEscolhido();
  const int baud = VelocidadeEscolhida();
  if (modo == kOutra && porta.isEmpty()) {
    lblResultadoLigacao->setText(U("Digite o caminho da porta em \"Outra porta\"."));
    edtOutraPorta->setFocus();
    return;
  }
  // The session of the last diagnosis may hold the port: it goes first.
  gerente.DestroyDiag();
  // One test at a time: the button waits until this one has answered.
  btnTestarLigacao->setEnabled(false);
  struct TReativa {
    QPushButton* b;
    ~TReativa() { b->setEnabled(true); }
  } reativa{btnTestarLigacao};
  lblResultadoLigacao->setText(U("Testando..."));
  QString resultado;
  try {
    if (modo == "BLUETOOTH") {
      // The paired "BT-" devices are Vexlins; an ELM327 on Bluetooth is bound as /dev/rfcomm*.
      if (tipo == TTipoAdaptador::Elm327) {
        resultado = U("Os dispositivos \"BT-\" são equipamentos Vexlin. Um adaptador ELM327 Bluetooth aparece na "
                      "lista como porta /dev/rfcomm depois de pareado e vinculado (rfcomm bind).");
      } else {
        TDialogos::StatusShow(U("Testando conexão com ") + porta + "...");
        bool achou = false, recusada = false;
        resultado = TestaVexlin(modo, porta, achou, recusada);
      }
    } else if (!porta.isEmpty() && !QFileInfo::exists(CaminhoDaPorta(porta)) && !Navegador().PortaNoPrograma(porta)) {
      resultado = U("A porta ") + porta + U(" não existe. Confira o caminho e se o adaptador está ligado.");
    } else {
      bool achou = false, recusada = false;
      if (tipo != TTipoAdaptador::Elm327) {
        TDialogos::StatusShow(porta.isEmpty() ? U("Procurando o Vexlin nas portas seriais...")
                                              : U("Procurando o Vexlin em ") + porta + "...");
        resultado = TestaVexlin(modo, porta, achou, recusada);
      }
      // A port the system refuses is refused to any adapter: the permission is what to fix.
      if (!achou && !(recusada && !porta.isEmpty()) && tipo != TTipoAdaptador::Vexlin) {
        const QString textoVexlin = resultado;
        QString portaElm = porta;
        const elm327::TFabricaTransporte fabrica = Navegador().FabricaElm(baud);
        if (portaElm.isEmpty()) {
          TDialogos::StatusShow(U("Procurando um adaptador ELM327 nas portas seriais..."));
          QStringList portas;
          for (const TPortaSerialInfo& p : PortasSerieDisponiveis()) portas << p.Caminho;
          elm327::SondaPortas(portas, elm327::TEscolhaAdaptador::Elm327, fabrica, portaElm);
        }
        if (!portaElm.isEmpty()) {
          TDialogos::StatusShow(U("Testando o adaptador ELM327 em ") + portaElm +
                                U("... (a primeira resposta do veículo pode levar até 20 segundos)"));
          const TTesteElm327 t = TestaElm327(portaElm, baud, fabrica);
          resultado = t.texto;
          if (!t.adaptador && tipo == TTipoAdaptador::Automatico)
            resultado = U("Nenhum adaptador respondeu em ") + portaElm + U(": nem um Vexlin nem um ELM327 (a ") +
                        QString::number(baud) + U(" bit/s). Confira o cabo, a porta e a velocidade do ELM327.");
        } else {
          resultado = tipo == TTipoAdaptador::Automatico
                          ? U("Nem um Vexlin nem um adaptador ELM327 (a ") + QString::number(baud) +
                                U(" bit/s) respondeu nas portas seriais.")
                          : U("Nenhum adaptador ELM327 respondeu nas portas seriais (a ") + QString::number(baud) +
                                U(" bit/s).");
          // A port refused for permission says so, whatever was tried after it.
          if (recusada) resultado = textoVexlin;
        }
      }
    }
  } catch (const std::exception& e) {
    resultado = U("Falha ao testar a conexão: ") + TextoDe(e);
  }
  TDialogos::StatusHide();
  TDebug::Linha("TfrmConfiguracoes.TestaLigacao: " + resultado);
  lblResultadoLigacao->setText(resultado);
}

void TfrmConfiguracoes::TestaServicos() {
  struct Linha {
    const char* nome;
    QLineEdit* campo;
  };
  const Linha linhas[] = {{"Servidor de arquivos", edtUrlArquivos},
                          {"Portal", edtUrlPortal},
                          {"Brevanta", edtUrlBrevantaCore},
                          {"Brevanta (métodos)", edtUrlBrevantaMetodo},
                          {"Brevanta (sincronização)", edtUrlBrevantaSync}};
  TDialogos::StatusShow(U("Testando os serviços..."));
  QStringList saida;
  for (const Linha& l : linhas) {
    const QString url = ComBarra(l.campo->text().isEmpty() ? l.campo->placeholderText() : l.campo->text());
    if (url.isEmpty()) continue;
    const QString recusa = MotivoUrlRecusada(url);
    if (!recusa.isEmpty()) {
      saida << U(l.nome) + ": " + url + U(" — recusado: ") + recusa;
      continue;
    }
    TPedidoHttp p;
    p.FUrl = url;
    p.FTimeoutConexaoMs = kTimeoutTesteMs;
    p.FTimeoutLeituraMs = kTimeoutTesteMs;
    const TRespostaHttp r = ExecutaHttp(p);
    // Any HTTP reply, even an error page, shows that the server is there.
    saida << U(l.nome) + ": " + url +
                 (r.FStatus > 0 ? U(" — responde (HTTP ") + QString::number(r.FStatus) + ")"
                                : U(" — sem resposta: ") + r.FErro);
  }
  TDialogos::StatusHide();
  lblResultadoServicos->setText(saida.join("\n"));
}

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
      TDialogos::MensagemShow("Atencao", U("Endereço recusado: ") + url + U(". Use https (http só para este "
                                                                          "computador). ") + recusa);
      c.campo->setFocus();
      return false;
    }
  }
  const QListWidgetItem* item = ltvLigacao->currentItem();
  QString modo = item ? item->data(kPapelModo).toString() : QString(kAutomatica);
  QString valor = item ? item->data(kPapelValor).toString() : QString();
  if (modo == kOutra) {
    valor = edtOutraPorta->text().trimmed();
    if (valor.isEmpty()) {
      TDialogos::MensagemShow("Atencao", U("Digite o caminho da porta em \"Outra porta\" ou escolha outra ligação."));
      edtOutraPorta->setFocus();
      return false;
    }
    modo = "USB";
  }
  // The kind, the port and the speed; then the link as the Vexlin's connection keeps it
  // (a paired Bluetooth device included).
  TEscolhaAdaptador escolha;
  escolha.tipo = TipoEscolhido();
  escolha.porta = modo == "USB" ? valor : QString();
  escolha.velocidadeElm = VelocidadeEscolhida();
  GravaEscolhaAdaptador(escolha);
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, modo);
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoPorta, modo == "USB" ? valor : QString());
  EscreveConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth, modo == "BLUETOOTH" ? valor : QString());
  for (const Campo& c : campos) EscreveConfString(conf::kConfiguracoes, c.chave, ComBarra(c.campo->text()));
  SalvaConfLocal();
  FModoSalvo = modo;
  FPortaSalva = modo == "USB" ? valor : QString();
  FBluetoothSalvo = modo == "BLUETOOTH" ? valor : QString();
  // The addresses hold for the next calls; the start's check uses them at the next start.
  TServicos::Recarrega();
  TDialogos::MensagemShow("Informacao", U("Configurações salvas."));
  return true;
}

bool TfrmConfiguracoes::TeclaEscape() {
  if (FEventClose) FEventClose();
  return true;
}

}  // namespace tovra
