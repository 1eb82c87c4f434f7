#include "screens/inicio/frminicial.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "common/protege.h"
#include "diagnosis/flx.h"
#include "diagnosis/tovraconexao.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "online/servicos_config.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/ajustes/frmatualizacao.h"
#include "screens/selecao/frmselecao.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tela.h"
#include "screens/base/tema.h"
#include "update/atualizacao_fluxo.h"
#include "update/confianca.h"

namespace tovra {

namespace {


QString U(const char* s) { return QString::fromUtf8(s); }

// The window's title: the product's name, the same in every language.
constexpr char kTituloJanela[] = "Tovra";

// The start background: the picture scaled to cover the window.
class TFundo : public QWidget {
 public:
  explicit TFundo(QWidget* pai) : QWidget(pai) { setObjectName("imgFundo"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QSize alvo(1920, 1080);
    alvo.scale(size(), Qt::KeepAspectRatioByExpanding);
    const QPixmap img = TImagens::Imagem("FundoTovraStart", alvo);
    p.drawPixmap((width() - alvo.width()) / 2, (height() - alvo.height()) / 2, img);
  }
};

// The central widget: the pages, with the dialogs laid over them.
class TCentro : public QWidget {
 public:
  explicit TCentro(QWidget* pai) : QWidget(pai) { setObjectName("layCentro"); }
  QStackedWidget* Pilha = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (!Pilha) return;
    Pilha->setGeometry(rect());
    // The screens laid over the pages cover them whole.
    for (QObject* o : children())
      if (auto* t = qobject_cast<TTela*>(o); t && t->Sobreposta()) t->setGeometry(rect());
  }
};

}  // namespace

void MarcaFaseInicio(const char* fase) {
  static const bool ligado = qEnvironmentVariableIsSet("TOVRA_MEDE_INICIO");
  if (!ligado) return;
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  std::fprintf(stderr, "%s: %lld ms\n", fase, static_cast<long long>(t.elapsed()));
}

TfrmInicial::TfrmInicial(TNavegacao& navegador, TOpcoesInicio opcoes)
    : FNavegador(navegador), FOpcoes(std::move(opcoes)) {
  FNavegador.DefineJanela(this);
  setObjectName("TfrmInicial");
  setWindowTitle(QString::fromLatin1(kTituloJanela));
  setWindowIcon(TImagens::Icone("icon_diag"));
  setMinimumSize(1024, 640);
  // The window's background comes from its palette, painted once under every page
  // (a style-sheet background on top of it filled the whole window a second time).
  QPalette fundo = palette();
  fundo.setColor(QPalette::Window, tema::kFundo);
  setPalette(fundo);
  if (FOpcoes.VersaoAtual.isEmpty()) FOpcoes.VersaoAtual = VersaoPrograma();
  if (!FOpcoes.Termina)
    FOpcoes.Termina = [](int codigo) { QCoreApplication::exit(codigo); };
  if (!FOpcoes.IniciaPrograma)
    FOpcoes.IniciaPrograma = [](const QString& exe) { return QProcess::startDetached(exe, {}); };

  auto* centro = new TCentro(this);
  setCentralWidget(centro);
  FCamada = centro;
  FPilha = new QStackedWidget(centro);
  FPilha->setObjectName("pilhaTelas");
  static_cast<TCentro*>(centro)->Pilha = FPilha;
  FFundo = new TFundo(FPilha);
  FPilha->addWidget(FFundo);

  FApresentador = std::make_unique<TApresentadorWidgets>(FCamada);
  TDialogos::DefineApresentador(FApresentador.get());

  FTmrInicializa.OnTimer = [this] { Protege("tmrInicializaErro", [this] { tmrInicializaTimer(); }); };
  FormCreate();
  // The notice at the foot of the window is built from texts and values: a new
  // language builds it again (the selection screen and the dialogs see to theirs).
  connect(&TIdioma::Aviso(), &TIdioma::IdiomaMudou, this, [this] {
    Protege("InicialRetraduzErro", [this] { RetraduzAviso(); });
  });
  // The update screen (its panel is laid over the calling screen when it works).
  FAtualizacao = std::make_unique<TfrmAtualizacao>();
}

TfrmInicial::~TfrmInicial() {
  FTmrInicializa.SetEnabled(false);
  if (TDialogos::Apresentador() == FApresentador.get()) TDialogos::DefineApresentador(nullptr);
  // Screens still open go before the main window's own parts.
  for (TTela* t : findChildren<TTela*>()) delete t;
  FAtualizacao.reset();
  if (FNavegador.JanelaPrincipal() == this) FNavegador.DefineJanela(nullptr);
}

QWidget* TfrmInicial::CamadaDialogos() const { return FCamada; }
QWidget* TfrmInicial::AreaTelas() const { return FPilha; }
TfrmSelecao* TfrmInicial::Selecao() const { return FSelecao; }
TfrmAtualizacao* TfrmInicial::Atualizacao() const { return FAtualizacao.get(); }
float TfrmInicial::Escala() const { return EscalaTela(); }

void TfrmInicial::AdicionaTela(TTela* tela) {
  if (tela->Sobreposta()) {
    // Not a page: laid over the page in front (a sibling of the pages' stack, so
    // the screen below stays painted under its veil and screen readers, which see
    // only the current page of a stack, find it too).
    if (tela->parentWidget() != FCamada) tela->setParent(FCamada);
    tela->setGeometry(FCamada->rect());
    return;
  }
  if (FPilha->indexOf(tela) < 0) FPilha->addWidget(tela);
}

void TfrmInicial::RemoveTela(TTela* tela) {
  if (tela->Sobreposta()) {
    tela->hide();
    return;
  }
  const bool naFrente = FPilha->currentWidget() == tela;
  FPilha->removeWidget(tela);
  FHistorico.removeAll(QPointer<QWidget>(tela));
  if (naFrente) {
    // The screen behind comes forward: the one that was in front before it (the
    // diagnosis after the login it asked for), else the selection screen.
    QWidget* antes = nullptr;
    for (qsizetype i = FHistorico.size() - 1; i >= 0 && !antes; --i)
      if (FHistorico[i] && FPilha->indexOf(FHistorico[i]) >= 0) antes = FHistorico[i];
    if (antes)
      FPilha->setCurrentWidget(antes);
    else if (FSelecao && FPilha->indexOf(FSelecao) >= 0)
      FPilha->setCurrentWidget(FSelecao);
    else
      FPilha->setCurrentIndex(FPilha->count() - 1);
  }
}

void TfrmInicial::TrazParaFrente(QWidget* tela) {
  if (auto* t = qobject_cast<TTela*>(tela); t && t->Sobreposta()) {
    if (t->parentWidget() != FCamada) return;
    t->setGeometry(FCamada->rect());
    t->show();
    t->raise();
    // The dialogs stay over every screen.
    for (QObject* o : FCamada->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w != FPilha && !qobject_cast<TTela*>(w) && w->isVisible()) w->raise();
    t->setFocus();
    return;
  }
  if (FPilha->indexOf(tela) < 0) return;
  FPilha->setCurrentWidget(tela);
  FHistorico.removeAll(QPointer<QWidget>(tela));
  FHistorico.append(tela);
  tela->setFocus();
}

TTela* TfrmInicial::TelaNaFrente() const {
  // A screen laid over the pages is in front of them (the last raised first).
  const QObjectList filhos = FCamada->children();
  for (auto it = filhos.crbegin(); it != filhos.crend(); ++it)
    if (auto* t = qobject_cast<TTela*>(*it); t && t->Sobreposta() && t->isVisible() && !t->Fechando()) return t;
  return qobject_cast<TTela*>(FPilha->currentWidget());
}

void TfrmInicial::resizeEvent(QResizeEvent* e) { QMainWindow::resizeEvent(e); }

// ---------------------------------------------------------------- C. creation

void TfrmInicial::FormCreate() {
  MarcaFaseInicio("janela criada");
  // 1. Internet check; the download object only when online.
  FOnline = VerificaInternet();
  MarcaFaseInicio("verificacao de internet");
  // Nothing answered: the start goes on with what is on disk and says so once.
  if (!FOnline) FServicosInacessiveis = true;
  if (!FOpcoes.ServidorSemResposta)
    FOpcoes.ServidorSemResposta = [] { return HttpLibGlobal() && HttpLibGlobal()->SemResposta(); };
  if (FOnline && !HttpLibGlobal()) DefineHttpLibGlobal(std::make_unique<TClassHttpLib>());
  if (!FOpcoes.Baixa) FOpcoes.Baixa = [](const QString& ps, const QString& pd, const QString& ns, const QString& nl) {
    return HttpLibGlobal() && HttpLibGlobal()->GetFile(ps, pd, ns, nl);
  };

  // 2. Language, scale, folders.
  TDicionario::DefineIdioma("PT");
  DefineEscalaTela(1.0f);
  try {
    Pastas::Inicializa();
    QDir().mkpath(Pastas::AutoUpdate());
    QDir().mkpath(Pastas::Files());
    QDir().mkpath(Pastas::Zips());
    QDir().mkpath(Pastas::Logs());
    QDir().mkpath(Pastas::Base());
    Pastas::CriaPastas();
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("CreateErro");
    return;
  }
  const QString base = Pastas::Base();

  // 3. The release's signed manifest, then the dictionary download (online only).
  if (FOnline && QDir(base).exists()) {
    const QString recusa = BaixaManifesto(FOpcoes.Baixa, TServicos::ReleaseServidor(), Pastas::Files());
    if (recusa.isEmpty()) FManifestoAceito = true;
    else if (!FicaOfflineSeSemResposta()) RecusaServidor(recusa);
  }
  if (FOnline && QDir(base).exists()) {
    try {
      QFile::remove(base + nomes::kDicionariosZip);
      TBaixaConferida conferida(FOpcoes.Baixa, TServicos::ReleaseServidor(), ManifestoRelease());
      const bool ok = conferida.Baixa(TServicos::ReleaseServidor(), base, nomes::kDicionariosZip,
                                      nomes::kDicionariosZip).isEmpty();
      if (!conferida.Recusas().isEmpty()) {
        RecusaServidor(TextoArquivosRecusados(conferida.Recusas()));
      } else if (ok && QFile::exists(base + nomes::kDicionariosZip)) {
        QFile::remove(base + nomes::kDicMsgs);
        QFile::remove(base + nomes::kDicFrmBrevanta);
        ExtraiDicionarios(base + nomes::kDicionariosZip, base);
      } else if (!ok) {
        FicaOfflineSeSemResposta();
      }
    } catch (...) {
      TDebug::Linha(TextoExcecaoAtual());
      TDebug::SalvaDump("DicionarioErro");
    }
  }

  // 4-5. The dictionary: the downloaded copy when there is one, else the one that
  // ships with the program. Only a dictionary that is there and cannot be read
  // (and no shipped one to fall back on) ends the program.
  QStringList dicionarios;
  if (QFile::exists(base + nomes::kDicMsgs)) dicionarios << base + nomes::kDicMsgs;
  if (const QString instalados = Pastas::DicionariosDoPrograma(); !instalados.isEmpty())
    dicionarios << instalados + nomes::kDicMsgs;
  bool carregado = false;
  for (const QString& dic : dicionarios) {
    try {
      QFile f(dic);
      if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("Dicionário ilegível: " + dic).toStdString());
      f.close();
      TDicionario::Inicializa(dic, "PT");
      TDebug::Linha(QString::fromUtf8("Dicionário: ") + dic);
      carregado = true;
      break;
    } catch (...) {
      TDebug::Linha(TextoExcecaoAtual());
      TDebug::SalvaDump("TDicionarioErro");
    }
  }
  if (!carregado) {
    TDialogos::MensagemShow("Falha", Tx("Falha ao acessar Dicionário"), [this](int) { Encerra(1); });
    return;
  }
  MarcaFaseInicio("dicionario");
  CarregaConfLocal();
  if (!ConfLocal()) DefineConfLocal(std::make_unique<TClass_JsonIni>());
  // The language TOVRA_IDIOMA or the settings name; on the first start, the
  // desktop's when it is one of the program's, kept in the settings.
  TIdioma::Inicializa();
  FCriado = true;
  MarcaFaseInicio("configuracoes");

  // 6. Debug decision.
  bool debug = false;
  if (QFile::exists(base + nomes::kDebugAll)) {
    debug = true;
  } else {
    const QString nr = LeConfString("EQUIPAMENTO", "NR_SERIE");
    bool ok = false;
    const long long n = nr.toLongLong(&ok);
    if (!nr.isEmpty() && ok) {
      if (n >= 10 && n <= 99)
        debug = true;
      else if (FOnline)
        debug = TServicosPortal::LogHabilitado(n);
    }
  }
  TDebug::DefineAtivo(debug);
  if (debug) TDebug::Linha("Sistema em Debug");
}

// ---------------------------------------------------------------- D. shown

void TfrmInicial::Inicia() {
  if (!FCriado) return;
  Protege("InicialShowErro", [this] {
    if (!TDebug::Ativo()) {
      TDialogos::StatusShow("Aguarde");
      try {
        TDebug::ApagaLogs();
      } catch (...) {
        TDebug::Linha("Erro ao apagar logs");
      }
      TDialogos::StatusHide();
    }
    FTmrInicializa.SetEnabled(true);
  });
}

// ---------------------------------------------------------------- E. start timer

void TfrmInicial::CalculaEscala() {
  QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!tela) return;
  const QSize s = tela->size();
  DefineEscalaTela(EscalaParaTela(s.width(), s.height(), EscalaTela()));
}

void TfrmInicial::tmrInicializaTimer() {
  FTmrInicializa.SetEnabled(false);
  MarcaFaseInicio("timer de inicio");
  // 1. Display scale for the dialogs.
  Protege("ResizeFrmInicialErro", [this] { CalculaEscala(); });
  // 2. Pending package lists.
  PromoveListasPacotes();
  // 3. Offline: straight to the catalogue.
  if (!FOnline) {
    ArquivosEBanco();
    return;
  }
  // 4-5. A newer program?
  VerificaVersaoPrograma();
}

QString TfrmInicial::BaixaUm(const QString& pastaServidor, const QString& pastaDestino, const QString& nomeLocal,
                             const QString& nomeServidor) {
  return BaixaUmArquivo(FOpcoes.Baixa, pastaServidor, pastaDestino, nomeLocal, nomeServidor);
}

void TfrmInicial::VerificaVersaoPrograma() {
  TDebug::Linha("Tem internet");
  TDebug::Linha("Path Files: " + Pastas::Files());
  TDialogos::StatusShow("Aguarde");
  // The program file root has its own signed manifest; the descriptors and the
  // updater are taken only as it lists them.
  if (const QString recusa = BaixaManifesto(FOpcoes.Baixa, TServicos::ArquivosPrograma(), Pastas::AutoUpdate());
      !recusa.isEmpty()) {
    if (!FicaOfflineSeSemResposta()) RecusaServidor(recusa);
    ArquivosEBanco();
    return;
  }
  TBaixaConferida programa(FOpcoes.Baixa, TServicos::ArquivosPrograma(), ManifestoPrograma());
  const TVerificacaoVersao v = VerificaVersao(programa.Funcao(), TServicos::ArquivosPrograma(), Pastas::Files(),
                                              FOpcoes.VersaoAtual);
  if (!programa.Recusas().isEmpty()) {
    RecusaServidor(TextoArquivosRecusados(programa.Recusas()));
    ArquivosEBanco();
    return;
  }
  if (!v.FErro.isEmpty()) {
    if (FicaOfflineSeSemResposta()) {
      ArquivosEBanco();
      return;
    }
    RelatorioFatal(v.FErro);
    return;
  }
  if (v.FResultado != TResultadoVersao::rvNovaVersao) {
    // Up to date, or a descriptor that could not be read (logged): the start goes on.
    ArquivosEBanco();
    return;
  }
  TDialogos::StatusHide();
  TDialogos::PerguntaShow("Informacao", "AtualizarExecutavel", [this](int r) {
    Protege("AtualizarExecutavelErro", [this, r] {
      if (r != kResultadoOk) {
        ArquivosEBanco();
        return;
      }
      TParametrosAutoUpdate p;
      p.FRaizPrograma = TServicos::ArquivosPrograma();
      p.FPastaFiles = Pastas::Files();
      p.FPastaAutoUpdate = Pastas::AutoUpdate();
      p.FExecutavel = QCoreApplication::applicationFilePath();
      p.FVersaoAtual = FOpcoes.VersaoAtual;
      p.FManifesto = ManifestoPrograma();
      TDialogos::StatusShow("Aguarde");
      QString motivo;
      TBaixaConferida programa(FOpcoes.Baixa, TServicos::ArquivosPrograma(), p.FManifesto);
      const bool iniciou = IniciaAutoUpdate(p, programa.Funcao(), FOpcoes.IniciaPrograma, &motivo);
      if (!iniciou && !programa.Recusas().isEmpty()) motivo = TextoArquivosRecusados(programa.Recusas());
      TDialogos::StatusHide();
      if (iniciou) {
        Encerra(0);
        return;
      }
      // The updater could not be obtained (or was refused): say so and start as we are.
      TDialogos::MensagemShow("Falha",
                              Tx("Não foi possível iniciar a atualização do programa.") +
                                  (motivo.isEmpty() ? QString() : "\n" + motivo),
                              [this](int) { ArquivosEBanco(); });
    });
  });
}

// ---------------------------------------------------------------- F. catalogue

void TfrmInicial::ArquivosEBanco() {
  QString erro;
  bool recusado = false;
  // Each download deletes its file first: when the server stops answering half way
  // the start goes on offline with the files it had.
  QList<QPair<QString, QByteArray>> anteriores;
  try {
    if (FOnline) {
      for (const QString& f : {Pastas::Files() + nomes::kConfJson, Pastas::Files() + nomes::kListaFileCrc}) {
        QFile a(f);
        if (a.open(QIODevice::ReadOnly)) anteriores.append({f, a.readAll()});
      }
      TDialogos::StatusShow("Aguarde");
      erro = BaixaListasCatalogo(FOpcoes.Baixa, TServicos::ReleaseServidor(), &recusado, !FManifestoAceito);
      if (erro.isEmpty() && FAtualizacao) FAtualizacao->IniciaTela(FNavegador.Catalogo());
    } else if (FAtualizacao) {
      FAtualizacao->IniciaTelaOffline(FNavegador.Catalogo());
    }
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("InicializacaoErro");
    TDialogos::StatusHide();
    return;
  }
  if (!erro.isEmpty()) {
    TDebug::Linha(erro);
    // A refusal is no reason to stop: the start goes on offline with what it had.
    if (recusado) RecusaServidor(erro);
    else if (!FicaOfflineSeSemResposta()) {
      RelatorioFatal(erro);
      return;
    }
    for (const auto& [arquivo, conteudo] : anteriores) {
      if (QFile::exists(arquivo)) continue;
      QFile a(arquivo);
      if (a.open(QIODevice::WriteOnly)) a.write(conteudo);
      TDebug::Linha(U("Restaurado: ") + arquivo);
    }
    if (FAtualizacao) FAtualizacao->IniciaTelaOffline(FNavegador.Catalogo());
  }

  try {
    TDialogos::StatusShow("ConectandoDTB");
    bool aberto = false, temMontadoras = false;
    if (QFile::exists(Pastas::Files() + nomes::kConfJson)) {
      TDmTovra* dm = FNavegador.Catalogo();
      if (!dm) {
        dm = new TDmTovra();
        TDmTovra::DefineInstancia(dm);
      }
      aberto = dm->IniciaDataModule(Pastas::Files(), nomes::kConfJson) && dm->Conectado();
      try {
        temMontadoras = aberto && dm->TableExists("MONTADORAS");
      } catch (...) {
        temMontadoras = false;
      }
    }
    MarcaFaseInicio("catalogo aberto");
    // Offline without a catalogue on disk: the start page comes all the same, and
    // says what is missing and how to get it.
    const bool semCatalogo = !FOnline && !aberto &&
                             (!QFile::exists(Pastas::Files() + nomes::kConfJson) ||
                              !QFile::exists(Pastas::Files() + "Tovra.s3db"));
    if ((aberto && temMontadoras) || semCatalogo) {
      TDialogos::StatusHide();
      if (!FSelecao) {
        FSelecao = dynamic_cast<TfrmSelecao*>(FNavegador.CriaSelecao());
        FSelecao->FEventClose = [this] { acnFinalizarExecute(); };
      }
      FSelecao->ShowModalidades();
      MarcaFaseInicio("pagina inicial");
      FPronto = true;
      AvisoInicio(semCatalogo);
      if (FOpcoes.AoFicarPronto) FOpcoes.AoFicarPronto();
      return;
    }
    TDialogos::MensagemShow("AplicativoSeraEncerrado", "FalhaBancoDados", [this](int) { Encerra(1); });
  } catch (...) {
    TDebug::Linha(TextoExcecaoAtual());
    TDebug::SalvaDump("InicializacaoTabelasErro");
    TDialogos::MensagemShow("AplicativoSeraEncerrado", "FalhaBancoDados", [this](int) { Encerra(1); });
  }
}

// ---------------------------------------------------------------- offline start

bool TfrmInicial::FicaOfflineSeSemResposta() {
  if (!FOnline) return true;
  if (!FOpcoes.ServidorSemResposta || !FOpcoes.ServidorSemResposta()) return false;
  FicaOffline();
  return true;
}

void TfrmInicial::FicaOffline() {
  TDebug::Linha(U("Serviços sem resposta: ") + TServicos::ServidorArquivos() + U(" - o início segue sem internet"));
  FOnline = false;
  FServicosInacessiveis = true;
  // No download object: the catalogue update and the screens treat the run as offline.
  DefineHttpLibGlobal(nullptr);
}

void TfrmInicial::RecusaServidor(const QString& texto) {
  TDebug::Linha(U("Recusado do servidor: ") + texto);
  if (FRecusaServidor.isEmpty()) FRecusaServidor = texto;
  if (FOnline) FicaOffline();
}

void TfrmInicial::AvisoInicio(bool semCatalogo) {
  FEnderecoAviso = TServicos::ServidorArquivos();
  if (semCatalogo) {
    if (FSelecao) FSelecao->DefineRecusaServidor(FRecusaServidor);
    AvisoSemCatalogo(FRecusaServidor);
    return;
  }
  if (!FServicosInacessiveis) return;
  // A notice, not a question: a card at the foot of the window that leaves the
  // start page usable, until OK puts it away.
  if (!FAvisoServicos) {
    auto* aviso = new QFrame(FCamada);
    aviso->setObjectName("avisoServicos");
    aviso->setAttribute(Qt::WA_StyledBackground, true);
    aviso->setStyleSheet("QFrame#avisoServicos { background: #FFF4E8; border: 2px solid #F9963B; border-radius: 10px; }"
                         "QLabel { background: transparent; border: none; font-size: 14px; }");
    auto* h = new QHBoxLayout(aviso);
    h->setContentsMargins(16, 10, 12, 10);
    auto* texto = new QLabel(aviso);
    texto->setObjectName("lblAvisoServicos");
    texto->setWordWrap(true);
    auto* ok = new QPushButton(Tx("OK"), aviso);
    ok->setObjectName("btnAvisoServicosOk");
    ok->setCursor(Qt::PointingHandCursor);
    tema::BotaoPrimario(ok);
    h->addWidget(texto, 1);
    h->addWidget(ok);
    connect(ok, &QPushButton::clicked, aviso, [aviso] { aviso->hide(); });
    FAvisoServicos = aviso;
    FCamada->installEventFilter(this);
  }
  FAvisoServicos->findChild<QLabel*>("lblAvisoServicos")->setText(TextoAviso());
  PosicionaAviso();
  FAvisoServicos->show();
  FAvisoServicos->raise();
}

QString TfrmInicial::TextoAviso() const {
  // A refusal is said as the update check wrote it, with what the start does next.
  if (!FRecusaServidor.isEmpty())
    return FRecusaServidor + Tx(" O programa segue com o catálogo e os arquivos deste computador.");
  return Tx("Os serviços online não responderam (%1). O programa segue sem eles, com o catálogo deste "
            "computador. O endereço dos serviços pode ser mudado em Configurações, no menu lateral.")
      .arg(FEnderecoAviso);
}

void TfrmInicial::RetraduzAviso() {
  if (!FAvisoServicos) return;
  if (auto* ok = FAvisoServicos->findChild<QPushButton*>("btnAvisoServicosOk")) ok->setText(Tx("OK"));
  FAvisoServicos->findChild<QLabel*>("lblAvisoServicos")->setText(TextoAviso());
  PosicionaAviso();
}

void TfrmInicial::PosicionaAviso() {
  if (!FAvisoServicos) return;
  const int largura = std::min(760, FCamada->width() - 40);
  // (a few pixels more than the layout asks: a wrapped label's last line keeps its descenders)
  const int altura = std::max(64, FAvisoServicos->layout()->heightForWidth(largura) + 6);
  FAvisoServicos->setGeometry((FCamada->width() - largura) / 2, FCamada->height() - altura - 20, largura, altura);
}

bool TfrmInicial::eventFilter(QObject* o, QEvent* e) {
  if (o == FCamada && e->type() == QEvent::Resize) PosicionaAviso();
  return QMainWindow::eventFilter(o, e);
}

QString TfrmInicial::AvisoServicos() const {
  if (!FAvisoServicos || FAvisoServicos->isHidden()) return {};
  return FAvisoServicos->findChild<QLabel*>("lblAvisoServicos")->text();
}

// ---------------------------------------------------------------- H. fatal report

void TfrmInicial::RelatorioFatal(const QString& erro) {
  TDebug::Linha(erro);
  TDebug::SalvaDump("InicializacaoErroTratado");
  TDialogos::MensagemShow("Falha", erro + "\n" + Tx("Este arquivo é essencial para o funcionamento do aplicativo!"),
                          [this](int) { Encerra(1); });
}

void TfrmInicial::Encerra(int codigo) {
  FEncerrado = true;
  hide();
  if (FOpcoes.Termina) FOpcoes.Termina(codigo);
}

// ---------------------------------------------------------------- I. finish

void TfrmInicial::acnFinalizarExecute() {
  try {
    TDialogos::StatusHide();
    if (auto* dm = FNavegador.Catalogo()) dm->EncerraDataModule();
    SalvaConfLocal();
    if (FAtualizacao) FAtualizacao->LiberaMotor();
    FNavegador.LiberaConta();  // the account state, no call to the server
    try {
      FNavegador.Conexao().DestroyDiag();
    } catch (...) {
    }
    if (FSelecao) {
      FSelecao->FEventClose = nullptr;
      FSelecao->Fecha();
    }
    Encerra(0);
  } catch (...) {
    TDialogos::MensagemShow("Falha", Tx("O programa não pôde ser encerrado normalmente: ") + TextoExcecaoAtual());
  }
}

void TfrmInicial::closeEvent(QCloseEvent* e) {
  // Closing the window is the finish: ask first, like the exit icon.
  if (FEncerrado || !FPronto) {
    e->accept();
    if (!FEncerrado) Encerra(0);
    return;
  }
  e->ignore();
  if (FSelecao) FSelecao->PerguntaFechar();
}

}  // namespace tovra
