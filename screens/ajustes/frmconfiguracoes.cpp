#include "screens/ajustes/frmconfiguracoes.h"

#include "screens/base/navegacao.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/protege.h"
#include "device/bluetooth.h"
#include "device/serial.h"
#include "device/portas.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "online/http_transporte.h"
#include "online/servicos_config.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr const char* kAutomatica = "AUTOMATICA";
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
                               "última porta que funcionou, todas as portas seriais e depois o Bluetooth."),
                             grupoLigacao);
  explica->setWordWrap(true);
  vl->addWidget(explica);
  ltvLigacao = new QListWidget(grupoLigacao);
  ltvLigacao->setObjectName("ltvLigacao");
  ltvLigacao->setMinimumHeight(150);
  vl->addWidget(ltvLigacao);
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
  int escolhida = 0;
  for (int i = 0; i < ltvLigacao->count(); ++i) {
    const QListWidgetItem* it = ltvLigacao->item(i);
    if (it->data(kPapelModo).toString() == modo && (modo == kAutomatica || it->data(kPapelValor).toString() == valor))
      escolhida = i;
  }
  // A saved port that is not there now is still shown, so the choice is not lost silently.
  if (escolhida == 0 && modo != kAutomatica && !valor.isEmpty()) {
    adiciona(valor + U(" (não encontrado agora)"), modo, valor);
    escolhida = ltvLigacao->count() - 1;
  }
  ltvLigacao->setCurrentRow(escolhida);
  MostraEscolhida();
}

void TfrmConfiguracoes::MostraEscolhida() {
  const QListWidgetItem* i = ltvLigacao->currentItem();
  lblLigacaoEscolhida->setText(i ? U("Ligação escolhida: ") + i->text() : QString());
}

void TfrmConfiguracoes::TestaLigacao() {
  const QListWidgetItem* item = ltvLigacao->currentItem();
  if (!item) return;
  TClassTovraConexao& gerente = Navegador().Conexao();
  if (gerente.EmTentativa()) {
    lblResultadoLigacao->setText(U("Uma conexão está em andamento; tente de novo quando ela terminar."));
    return;
  }
  const QString modo = item->data(kPapelModo).toString();
  const QString valor = item->data(kPapelValor).toString();
  // The session of the last diagnosis may hold the port: it goes first.
  gerente.DestroyDiag();
  lblResultadoLigacao->setText(U("Testando..."));
  TDialogos::StatusShow(U("Testando conexão..."));
  QString resultado;
  try {
    std::unique_ptr<TClassDiagVexlin> s = gerente.NovaSessao();
    ILigacaoVexlin& v = s->Ligacao();
    bool achou = false;
    if (modo == "USB") {
      achou = v.LocalizarVexlinNaUSB(valor);
    } else if (modo == "BLUETOOTH") {
      if (!v.BTEnabled()) {
        resultado = TextoBluetoothDesligado();
      } else {
        v.Conectar(valor, TTypeConexao::tcBluetooth);
        achou = v.Conectado() && v.AguardaCC();
      }
    } else {
      achou = v.LocalizarVexlinEmTodasPortasUSB();
    }
    if (achou) {
      IInformacoesVexlin& info = s->Informacoes();
      const quint32 nr = info.NrSerie();
      const QString firmware = info.VersaoFirmware();
      resultado = U("Equipamento encontrado em ") + v.NomeConexao() + U(". Número de série: ") +
                  QString::number(nr) + U(" · Firmware: ") + firmware;
    } else if (resultado.isEmpty()) {
      const QStringList recusadas = v.PortasSemPermissao();
      resultado = !recusadas.isEmpty() ? TextoSemPermissaoSerial(recusadas.first())
                  : modo == kAutomatica ? U("Nenhum equipamento respondeu nas portas seriais.")
                                        : U("O equipamento não respondeu em ") + valor + ".";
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
  const QString modo = item ? item->data(kPapelModo).toString() : QString(kAutomatica);
  const QString valor = item ? item->data(kPapelValor).toString() : QString();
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
