/*
 * Builds the diagnosis screen: a header with report, account, info and close icons, a row of view
 * buttons placed by hand, and a stacked widget holding one page per TVisaoDiagnostico value,
 * indexed by the enum. The constructor fills the stack with placeholders and builds the actuator
 * and adjustment list pages. DownloadDoSistema, which must come next, takes ownership of the
 * diagnosis context, swaps in the faults, Zintra and parameter pages, and creates the
 * TFluxoDiagnostico with hooks that call back into this screen through a QPointer. Until then
 * every action guarded by FFluxo does nothing. Closing runs through Encerra or FormClose, which
 * close child screens and the workflow before the context goes.
 */
#include "screens/diagnostico/frmdiagnostico.h"

#include "screens/diagnostico/frameparamlista.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/portas.h"
#include "diagnosis/diagvexlin.h"
#include "screens/diagnostico/framefalhas.h"
#include "screens/diagnostico/framezintra.h"
#include "screens/diagnostico/frmpopupinfosistema.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/base/frmviewprogress.h"
#include "screens/conta/icone_brevanta.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
// The captions of the views, in tab order.
QString Legenda(TVisaoDiagnostico v) {
  // The switch covers each view; the header shows the caption in capitals (tbcDiagnosticoChange
  // calls toUpper).
  switch (v) {
    case TVisaoDiagnostico::Falhas: return Tx("FALHAS");
    case TVisaoDiagnostico::Zintra: return "ZINTRA";
    case TVisaoDiagnostico::Parametros: return Tx("Parâmetros");
    case TVisaoDiagnostico::Atuadores: return Tx("Atuadores");
    case TVisaoDiagnostico::Ajustes: return Tx("Ajustes");
  }
  return {};
}

}  // namespace

TfrmDiagnostico::TfrmDiagnostico(TNavegacao& navegador, QWidget* pai) : TTela("TfrmDiagnostico", navegador, pai) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);

  // The header names the view in front (tbcDiagnosticoChange); on its right the
  // report, the account and the line icons, as on the selection screen.
  tema::TBarraTitulo& cabecalho = Cabecalho(Tx("FALHAS"));
  QFrame* barra = cabecalho.barra;
  lblTitulo = cabecalho.titulo;
  // The account icon is parented to the bar but is added to the layout only after the report
  // button, which fixes its place in the row.
  imgBrevanta = new TIconeBrevanta(navegador, barra, 32);
  // The report of this vehicle's faults for the customer, next to the account.
  btnRelatorio = tema::NovoBotao("btnRelatorio", Tx("Relatório"), barra, false);
  btnRelatorio->setToolTip(Tx("Relatório da oficina com as falhas lidas neste veículo"));
  btnRelatorio->setCursor(Qt::PointingHandCursor);
  // Drawn over the bar's gradient, like the icons beside it, with a frame of its own.
  btnRelatorio->setStyleSheet("QPushButton{background:rgba(255,255,255,0.35);border:1px solid rgba(0,0,0,0.45);"
                              "border-radius:8px;padding:0 16px;font-weight:bold;color:#1E1E1E;min-height:0px;}"
                              "QPushButton:hover{background:rgba(255,255,255,0.6);}");
  btnRelatorio->setFixedHeight(tema::kAlturaBotao);  // a touch target like every button
  cabecalho.layout->addWidget(btnRelatorio);
  cabecalho.layout->addSpacing(8);
  cabecalho.layout->addWidget(imgBrevanta);
  btnInfoSistema =
      tema::AcaoCabecalho(cabecalho, "btnInfoSistema", "info_black", Tx("Informações do sistema"));
  btnFechar = tema::AcaoCabecalho(cabecalho, "btnFechar", "close_black", Tx("Fechar o diagnóstico"));
  for (QPushButton* b : {btnInfoSistema, btnFechar}) b->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);

  // The row of view buttons: placed by hand, equal widths.
  recBotoes = new QWidget;
  recBotoes->setObjectName("recBotoes");
  recBotoes->setFixedHeight(tema::kAlturaBotao + 8);
  // Each view button is a checkable child of recBotoes with no layout, so nothing places it until
  // PosicionaBotoes sets its geometry.
  auto botao = [this](const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, recBotoes);
    b->setObjectName(nome);
    b->setCheckable(true);
    b->setFixedHeight(tema::kAlturaBotao);
    tema::BotaoSecundario(b);
    // The view in front is the highlighted button.
    // The button keeps the row's height (the general minimum height would overflow it).
    b->setStyleSheet(b->styleSheet() + "QPushButton{min-height:0px;padding:0 8px;}"
                                       "QPushButton:checked{background:#F7B932;border-color:#F9963B;font-weight:bold;}");
    return b;
  };
  // Creation order differs from tab order; the order that counts is the arrays in PosicionaBotoes
  // and tbcDiagnosticoChange, indexed by TVisaoDiagnostico.
  btnGridZintra = botao("ZINTRA", "btnGridZintra");
  btnGridFalhas = botao(Tx("FALHAS"), "btnGridFalhas");
  btnGridParam = botao(Tx("PARÂMETROS"), "btnGridParam");
  btnGridAtu = botao(Tx("ATUADORES"), "btnGridAtu");
  btnGridAju = botao(Tx("AJUSTES"), "btnGridAju");
  raiz->addWidget(recBotoes);

  tbcDiagnostico = new QStackedWidget;
  tbcDiagnostico->setObjectName("tbcDiagnostico");
  raiz->addWidget(tbcDiagnostico, 1);
  // The placeholders make every enum value a valid page index from the start, so
  // setCurrentIndex(int(v)) works even before the real pages arrive.
  for (int i = 0; i < 5; ++i) tbcDiagnostico->addWidget(new QWidget);  // filled by DownloadDoSistema

  // Builds a list page with its start button on the right and puts it in the stack at the view's
  // index; the list and button members are written through the references.
  auto lista = [this](QListWidget*& l, QPushButton*& b, const char* nomeLista, const char* nomeBotao,
                      const QString& textoBotao, int indice) {
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(16, 12, 16, 12);
    l = new QListWidget;
    l->setObjectName(nomeLista);
    l->setStyleSheet(QString("QListWidget::item{min-height:%1px;}").arg(tema::kAlturaLinha));
    b = new QPushButton(textoBotao);
    b->setObjectName(nomeBotao);
    tema::BotaoPrimario(b);
    b->setMinimumHeight(tema::kAlturaBotao);
    v->addWidget(l, 1);
    v->addWidget(b, 0, Qt::AlignRight);
    // Inserting at indice pushes the placeholder to indice+1, then it is removed and deleted so
    // the new page holds the index; e.g. Atuadores at 3: page in at 3, placeholder moves to 4 and
    // goes.
    QWidget* velha = tbcDiagnostico->widget(indice);
    tbcDiagnostico->insertWidget(indice, pagina);
    tbcDiagnostico->removeWidget(velha);
    delete velha;
  };
  lista(lstAtuadores, btnIniciaAtuador, "lstAtuadores", "btnIniciaAtuador", Tx("Iniciar teste"),
        int(TVisaoDiagnostico::Atuadores));
  lista(lstAjustes, btnIniciaAjuste, "lstAjustes", "btnIniciaAjuste", Tx("Iniciar ajuste"), int(TVisaoDiagnostico::Ajustes));

  // rotulo is captured as a raw pointer, so it must be a string literal or otherwise outlive the
  // connection; each click runs fn inside Protege under that label.
  auto liga = [this](QPushButton* b, const char* rotulo, std::function<void()> fn) {
    connect(b, &QPushButton::clicked, this, [rotulo, fn] { Protege(QString::fromUtf8(rotulo), fn); });
  };
  // Besides the switch, the faults button calls acnBackListExecute on the faults frame each time
  // it is pressed.
  liga(btnGridFalhas, "btnGridFalhasClick", [this] {
    tbcDiagnosticoChange(TVisaoDiagnostico::Falhas);
    if (FframeFalhas) FframeFalhas->acnBackListExecute();
  });
  liga(btnGridZintra, "btnGridZintraClick", [this] { tbcDiagnosticoChange(TVisaoDiagnostico::Zintra); });
  liga(btnGridParam, "btnGridParamClick", [this] { tbcDiagnosticoChange(TVisaoDiagnostico::Parametros); });
  liga(btnGridAtu, "btnGridAtuClick", [this] { tbcDiagnosticoChange(TVisaoDiagnostico::Atuadores); });
  liga(btnGridAju, "btnGridAjuClick", [this] { tbcDiagnosticoChange(TVisaoDiagnostico::Ajustes); });
  // Closing goes through the workflow, not Fecha directly; before DownloadDoSistema there is no
  // workflow and the button does nothing.
  liga(btnFechar, "acnFecharExecute", [this] {
    if (FFluxo) FFluxo->Fechar();
  });
  liga(btnInfoSistema, "acnInfoSistemaExecute", [this] { acnInfoSistemaExecute(); });
  liga(btnRelatorio, "acnRelatorioExecute", [this] { acnRelatorioExecute(); });
  // The selected row's UserRole holds the entry's catalogue ID; with no row selected -1 is passed
  // on; false marks an actuator test, true (below) an adjustment.
  liga(btnIniciaAtuador, "acnIniciaAtuadorExecute", [this] {
    auto* i = lstAtuadores->currentItem();
    if (FFluxo) FFluxo->IniciaAtuadorAjuste(i ? i->data(Qt::UserRole).toInt() : -1, false);
  });
  liga(btnIniciaAjuste, "acnIniciaAjusteExecute", [this] {
    auto* i = lstAjustes->currentItem();
    if (FFluxo) FFluxo->IniciaAtuadorAjuste(i ? i->data(Qt::UserRole).toInt() : -1, true);
  });
}

TfrmDiagnostico::~TfrmDiagnostico() {
  // The views and the workflow work on this diagnosis' context: they go before it
  // (child widgets would otherwise outlive the members).
  delete FframeFalhas;
  FframeFalhas = nullptr;
  delete FframeZintra;
  FframeZintra = nullptr;
  delete FframeParamLista;
  FframeParamLista = nullptr;
  // Resetting here, in the body, puts the workflow's destruction before FContexto's whatever the
  // member order, since members are destroyed only after the body.
  FFluxo.reset();
}

void TfrmDiagnostico::DownloadDoSistema(std::unique_ptr<TContextoDiagnostico> contexto, const QString& programacaoV2,
                                        const QString& programacaoV3) {
  // The screen takes ownership of the context; the session and system references below stay valid
  // only while FContexto holds it.
  FContexto = std::move(contexto);
  TClassDiagVexlin* sessao = &FContexto->Sessao();
  const TSistemaDiagnostico& sis = FContexto->Sistema();
  // A guarded pointer for the hooks: each tests eu first and does nothing once this screen is
  // destroyed.
  QPointer<TfrmDiagnostico> eu(this);

  // The faults view, first page.
  FframeFalhas = new TframeFalhas(Navegador(), *FContexto);
  FframeFalhas->FMontadora = sis.Montadora;
  FframeFalhas->FModelo = sis.Grupo;
  FframeFalhas->FEventSolicitaLogin = [this](int linha) { SolicitaLogin(linha); };
  FframeFalhas->FEventApagando = [this] {
    if (FFluxo) FFluxo->ApagandoFalhas();
  };
  auto troca = [this](int indice, QWidget* w) {
    QWidget* velha = tbcDiagnostico->widget(indice);
    tbcDiagnostico->insertWidget(indice, w);
    tbcDiagnostico->removeWidget(velha);
    delete velha;
  };
  troca(int(TVisaoDiagnostico::Falhas), FframeFalhas);
  FframeFalhas->IniciaTela();
  // The Zintra page is swapped in only when the session reports it available and the navigator
  // creates a frame; otherwise the placeholder stays, and DefineBotoes hides that button because
  // FframeZintra is null.
  if (sessao->Zintra().ZintraAvailable()) {
    FframeZintra = Navegador().CriaFrameZintra(*FContexto, nullptr);
    if (FframeZintra) troca(int(TVisaoDiagnostico::Zintra), FframeZintra);
    // The system's category (an injection system asks about the engine before the
    // run) and this screen as its layout, under the title bar and the view buttons.
    if (auto* z = qobject_cast<TframeZintra*>(FframeZintra)) {
      z->FTipoSistema = sis.Sigla;
      // The vertical offset is the title bar plus the view row's fixed height (button height + 8).
      z->IniciaTela(this, tema::kAlturaTitulo + recBotoes->height());
    }
  }
  // The parameters view: the user picks the parameters to read; its start button
  // puts the device in continuous reading and opens the values screen.
  FframeParamLista = new TframeParamLista;
  // The parameters start button is the frame's own, kept here only as a pointer.
  btnIniciaParametros = FframeParamLista->btnIniciaContinuo;
  FframeParamLista->Event_IniciaContinuo = [this] {
    Protege("IniciaContinuo", [this] {
      if (FFluxo) FFluxo->PedeContinuo();
    });
  };
  troca(int(TVisaoDiagnostico::Parametros), FframeParamLista);

  TDiagnosticoHooks h;
  // Both close events lead to Encerra, which picks FEventClose or FEventFatalError by the flag.
  h.EventClose = [eu] {
    if (eu) eu->Encerra(false);
  };
  h.EventFatalError = [eu] {
    if (eu) eu->Encerra(true);
  };
  // After loading, the faults are also recorded for the report; the recording runs even when the
  // faults frame is missing.
  h.CarregaFalhas = [eu] {
    if (eu && eu->FframeFalhas) eu->FframeFalhas->CarregaFalhas();
    if (eu) eu->RegistraFalhasLidas();
  };
  h.FalhasApagadas = [eu] {
    if (eu && eu->FframeFalhas) eu->FframeFalhas->FalhasApagadas();
  };
  // Opened screens go into QPointer members so FechaTelas can close them later; the hook returns
  // whether a screen opened.
  h.AbreParametros = [eu](std::function<void()> aoFechar, std::function<void()> aoPerda) {
    if (!eu) return false;
    TTela* t = eu->Navegador().AbreParametros(*eu->FContexto, std::move(aoFechar), std::move(aoPerda));
    eu->FTelaParametros = t;
    return t != nullptr;
  };
  h.AbreAtuadorAjuste = [eu](int id, bool ajuste, std::function<void()> aoFechar, std::function<void()> aoPerda) {
    if (!eu) return false;
    TTela* t = eu->Navegador().AbreAtuadorAjuste(*eu->FContexto, id, ajuste, std::move(aoFechar), std::move(aoPerda));
    eu->FTelaAtuadorAjuste = t;
    return t != nullptr;
  };
  h.FechaTelas = [eu] {
    if (eu) eu->FechaTelas();
  };
  // The first call shows the progress dialog over the stacked pages; later calls only update value
  // and total while it stays visible.
  h.ProgressoZintra = [eu](int total, int valor) {
    if (!eu) return;
    if (TfrmViewProgress::Visivel())
      TfrmViewProgress::Atualiza(valor, total);
    else
      TfrmViewProgress::Mostra(eu->tbcDiagnostico, Tx("Analisando veículo..."),
                               Tx("Análise inteligente do veículo usando dados de milhões de diagnósticos "
                                                 "armazenados\nno nosso grande banco de dados (Big Data). Essa análise "
                                                 "indicativa pode levar alguns minutos."),
                               valor, total);
  };
  // Switches to the faults view and recomputes which view buttons show.
  h.MostraVisaoFalhas = [eu] {
    if (!eu) return;
    eu->tbcDiagnosticoChange(TVisaoDiagnostico::Falhas);
    eu->DefineBotoes();
  };
  Navegador().NovoDiagnosticoLido(sis.ModeloID);
  // The workflow exists only from here on, after every hook is set.
  FFluxo = std::make_unique<TFluxoDiagnostico>(*FContexto, h);
  FFluxo->DownloadDoSistema(programacaoV2, programacaoV3);

  // The actuator tests and adjustments: one row per entry, in catalogue order.
  lstAtuadores->clear();
  // The lists are filled after the workflow's download; each row keeps the entry's FID in
  // Qt::UserRole, which the start buttons read back.
  for (const TClassAtuadorAjuste& a : sessao->ListaAtuadores()) {
    auto* i = new QListWidgetItem(a.FTitulo, lstAtuadores);
    i->setData(Qt::UserRole, a.FID);
  }
  lstAjustes->clear();
  for (const TClassAtuadorAjuste& a : sessao->ListaAjustes()) {
    auto* i = new QListWidgetItem(a.FTitulo, lstAjustes);
    i->setData(Qt::UserRole, a.FID);
  }
  lstAtuadores->scrollToTop();
  lstAjustes->scrollToTop();
  // Order: buttons set from the session's lists, then the screen shown, then the workflow told it
  // is visible.
  DefineBotoes();
  Mostra();
  FFluxo->AoMostrar();
}

QString TfrmDiagnostico::PaginaAtual() const {
  // The faults view reports its frame's own page as a path; other views use fixed names indexed by
  // FVisao, which needs the enum values 0 to 4 in this order.
  if (FVisao == TVisaoDiagnostico::Falhas && FframeFalhas) return "TframeFalhas/" + FframeFalhas->PaginaAtual();
  const char* nomes[] = {"tbiFalhas", "tbiZintra", "tbiParametros", "tbiAtuadores", "tbiAjustes"};
  return nomes[int(FVisao)];
}

void TfrmDiagnostico::DefineBotoes() {
  TClassDiagVexlin* s = Sessao();
  const bool zintra = FframeZintra != nullptr;
  // Each view button shows only when the session has entries for it; with no session all hide
  // except Zintra, which depends only on its frame.
  const bool falhas = s && !s->ListaFalhasDTB().IsEmpty();
  const bool param = s && (!s->ParametrosSVG().IsEmpty() || !s->ParametrosCVG().IsEmpty());
  const bool atu = s && !s->ListaAtuadores().IsEmpty();
  const bool aju = s && !s->ListaAjustes().IsEmpty();
  btnGridZintra->setVisible(zintra);
  btnGridFalhas->setVisible(falhas);
  btnGridParam->setVisible(param);
  btnGridAtu->setVisible(atu);
  btnGridAju->setVisible(aju);
  PosicionaBotoes();
}

void TfrmDiagnostico::PosicionaBotoes() {
  // por is indexed by TVisaoDiagnostico, so x.Visao maps each computed slot back to its button.
  QPushButton* por[] = {btnGridFalhas, btnGridZintra, btnGridParam, btnGridAtu, btnGridAju};
  // isVisibleTo(this) rather than isVisible, so the row is laid out right even while the screen
  // itself is hidden.
  const auto b = BotoesVisao(btnGridZintra->isVisibleTo(this), btnGridFalhas->isVisibleTo(this),
                             btnGridParam->isVisibleTo(this), btnGridAtu->isVisibleTo(this),
                             btnGridAju->isVisibleTo(this), recBotoes->width());
  // Each slot is inset 2 px on both sides and 4 px from the top; e.g. a slot at X 100, width 150
  // gives a button at 102, width 146; a slot under 4 px wide gives width 0.
  for (const TBotaoVisao& x : b) por[int(x.Visao)]->setGeometry(x.X + 2, 4, std::max(0, x.Largura - 4), tema::kAlturaBotao);
}

void TfrmDiagnostico::resizeEvent(QResizeEvent* e) {
  TTela::resizeEvent(e);
  // The widths come from recBotoes's width, so every resize places the buttons again.
  PosicionaBotoes();
}

void TfrmDiagnostico::tbcDiagnosticoChange(TVisaoDiagnostico v) {
  FVisao = v;
  lblTitulo->setText(Legenda(v).toUpper());
  if (FFluxo) FFluxo->MudaVisao(v);
  // MostraInicio is called on the Zintra frame on every switch, whatever the target view.
  if (auto* z = qobject_cast<TframeZintra*>(FframeZintra)) z->MostraInicio();
  // The parameters view fills its lists the first time it is shown.
  if (v == TVisaoDiagnostico::Parametros && FframeParamLista && !FframeParamLista->FListaIniciada)
    if (TClassDiagVexlin* s = Sessao())
      Protege("frameParamListaIniciaTelaErro", [&] { FframeParamLista->IniciaTela(*s); });
  // The page index is the enum value, matching the order the stack was built in.
  tbcDiagnostico->setCurrentIndex(int(v));
  QPushButton* por[] = {btnGridFalhas, btnGridZintra, btnGridParam, btnGridAtu, btnGridAju};
  // Exactly one button ends up checked: the one at the chosen view's index.
  for (int i = 0; i < 5; ++i) por[i]->setChecked(i == int(v));
}

void TfrmDiagnostico::acnInfoSistemaExecute() {
  if (!FFluxo) return;
  TClassDiagVexlin* s = Sessao();
  // While the device reads continuously the popup is refused with a message.
  if (s && s->ValoresAoVivo().EmContinuo()) {
    TDialogos::MensagemShow("Atencao", "EmContinuo");
    return;
  }
  // Selection line, adapter line, the script version read from the device, the
  // control unit's identification; sized on this screen's layout.
  const QStringList info = FFluxo->InfoSistema();
  // The scale is floored at 0.1 so a zero or negative scale cannot break the division; e.g. width
  // 1200 at scale 1.5 gives 800.
  const float escala = qMax(0.1f, EscalaTela());
  QPointer<TfrmDiagnostico> eu(this);
  // The layout under the title bar: the title stays in sight above the popup.
  const int altura = height() - tema::kAlturaTitulo;
  Navegador().AbrePopupInfoSistema(info.value(0), info.value(1), info.value(2), info.value(3), int(width() / escala),
                                   int(altura / escala), [eu] {
                                     // When the popup closes the screen is shown again, unless it
                                     // is gone or already closing.
                                     if (eu && !eu->Fechando()) eu->Mostra();
                                   });
}

void TfrmDiagnostico::FechaTelas() {
  // The parameter screen closes its graph screen with it.
  for (QPointer<TTela>* t : {&FTelaParametros, &FTelaAtuadorAjuste}) {
    // The member is cleared before Fecha, so a nested FechaTelas started by the closing screen
    // does not close it a second time.
    if (*t && !(*t)->Fechando()) {
      TTela* tela = t->data();
      *t = nullptr;
      tela->Fecha();
    }
  }
}

void TfrmDiagnostico::SolicitaLogin(int linha) {
  QPointer<TfrmDiagnostico> eu(this);
  // After login the detail of that fault line loads; a cancelled login shows a message; if the
  // screen or its faults frame is gone nothing happens.
  Navegador().AbreLoginBrevanta([eu, linha](bool logado) {
    if (!eu || !eu->FframeFalhas) return;
    if (logado)
      eu->FframeFalhas->CarregaDetalheFalha(linha);
    else
      TDialogos::MensagemShow("Informacao", "LoginCancelado");
  });
}

void TfrmDiagnostico::RegistraFalhasLidas() {
  if (!FFluxo) return;
  const TSistemaDiagnostico& sis = FFluxo->Sistema();
  TSistemaLido s;
  s.Montadora = sis.Montadora;
  s.Grupo = sis.Grupo;
  s.Modelo = sis.Modelo;
  s.Sistema = sis.Sistema;
  s.ModeloID = sis.ModeloID;
  s.SistemaID = sis.SistemaID;
  // Every fault found in this diagnosis, also the ones erased since.
  for (const TClassFalhaDTB& f : FContexto->Estado().FFalhasDiagnostico) {
    TFalhaLida l;
    l.Codigo = f.FFalhaPC;
    l.Hexa = f.FCodHexa;
    l.Descricao = f.DescMsgAdic();
    l.FalhaID = f.FFalhaID;
    l.GrupoID = f.FGrupoID;
    l.TituloID = f.FTituloID;
    l.ScannerID = f.FScannerID;
    s.Falhas.push_back(std::move(l));
  }
  // The record carries the system's identity and every fault gathered, for the report built later.
  Navegador().RegistraSistemaLido(s);
}

void TfrmDiagnostico::acnRelatorioExecute() {
  TClassDiagVexlin* sessao = Sessao();
  if (sessao && sessao->ValoresAoVivo().EmContinuo()) {
    TDialogos::MensagemShow("Atencao", "EmContinuo");
    return;
  }
  // The report needs at least one system recorded by RegistraFalhasLidas; otherwise the user is
  // told to read the faults first.
  if (Navegador().SistemasLidos().empty()) {
    TDialogos::MensagemShow("Atencao", Tx("Solicite as falhas do sistema antes de gerar o relatório."));
    return;
  }
  QPointer<TfrmDiagnostico> eu(this);
  Navegador().AbreLoginBrevanta([eu](bool logado) {
    if (!eu || eu->Fechando()) return;
    if (logado)
      eu->Navegador().AbreNovoRelatorio();
    else
      TDialogos::MensagemShow("Informacao", "LoginCancelado");
  });
}

void TfrmDiagnostico::Encerra(bool fatal) {
  // FEncerrando makes this run once: any later call, fatal or not, returns here.
  if (FEncerrando) return;
  FEncerrando = true;
  // The chosen handler is copied, so it stays alive while it runs even if the member is reassigned
  // during the call.
  auto evento = fatal ? FEventFatalError : FEventClose;
  if (evento) evento();
  // The diagnosis start may have closed us already.
  QPointer<TfrmDiagnostico> eu(this);
  if (eu && !Fechando()) Fecha();
}

bool TfrmDiagnostico::TeclaEscape() {
  // Escape goes through the workflow like the close icon and always counts as handled.
  if (FFluxo) FFluxo->Fechar();
  return true;
}

void TfrmDiagnostico::FormClose() {
  // The whole teardown runs inside Protege, in order: faults frame, workflow, child screens, the
  // navigator's overlays, then any open progress dialog.
  Protege("FormClose", [this] {
    TDebug::Linha("TfrmDiagnostico.FormClose - entrou");
    if (FframeFalhas) {
      TDebug::Linha("TfrmDiagnostico.FormClose - frameFalhas");
      FframeFalhas->CloseFrame();
    }
    if (FFluxo) FFluxo->FormClose();
    TDebug::Linha("TfrmDiagnostico.FormClose - telas");
    FechaTelas();
    Navegador().FechaSobrepostasDiagnostico();
    if (TfrmViewProgress::Visivel()) TfrmViewProgress::Fecha();
    TDebug::Linha("TfrmDiagnostico.FormClose - saiu");
  });
}

}  // namespace tovra
