/*
 * Builds the Zintra panel: three buttons over a stacked widget with three pages, in order the
 * start text, the report grid with its colour legend, and the statistics grid. Running the
 * analysis shows the progress view while the device answers two requests, then fills the report
 * from the device's PID records. The statistics page lays out the fault records as clickable
 * tiles, and a click opens one overlay, shared per master, with that fault's solutions. Tile
 * heights follow the master widget given to IniciaTela, or the top-level window when none is set.
 * Each button and dialog answer runs inside Protege under its own name.
 */
#include "screens/diagnostico/framezintra.h"

#include <QEvent>
#include <QFile>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "device/portas.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/parametros.h"
#include "screens/base/frmviewprogress.h"
#include "screens/base/tela.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {

const char* kTextoInicio =
    "Clique em \"Executar ZINTRA\" para iniciar um diagnóstico com inteligência artificial neste veículo. Tenha "
    "acesso as principais falhas apresentadas por esse sistema e milhares de dicas de soluções clicando no botão "
    "\"Estatísticas de falhas desse sistema\".";

// Maps a Zintra colour to a display colour; Amarelo has its own fixed colour, and Nenhuma or any
// other value falls back to the theme's line colour.
QColor CorDe(TCorZintra c) {
  switch (c) {
    case TCorZintra::Vermelho: return tema::kVermelho;
    case TCorZintra::Laranja: return tema::kLaranja;
    case TCorZintra::Amarelo: return QColor(0xF2, 0xD0, 0x3B);
    case TCorZintra::Verde: return tema::kVerde;
    default: return tema::kLinha;
  }
}

QString Estilo(TCorZintra c) {
  const QColor cor = CorDe(c);
  // Light backgrounds get the theme's text colour; red and green get white labels.
  const bool claro = c == TCorZintra::Amarelo || c == TCorZintra::Laranja || c == TCorZintra::Nenhuma;
  // The first arg puts "%1" back where the selector's %1 was, so the caller's next arg names the
  // object: Estilo(Verde).arg("TViewZintraPid") styles QFrame#TViewZintraPid on green with white
  // labels.
  return QString("QFrame#%1 { background: %2; border-radius: 8px; } QLabel { color: %3; background: transparent; }")
      .arg("%1", cor.name(), claro ? tema::kTexto.name() : QString("#ffffff"));
}

void Limpa(QGridLayout* g) {
  // Takes items from the front until the layout is empty, deleting each widget and its layout
  // item; items without a widget delete a null pointer, which does nothing.
  while (QLayoutItem* i = g->takeAt(0)) {
    delete i->widget();
    delete i;
  }
}

}  // namespace

// ---------------------------------------------------------------- tiles

TViewZintraPid::TViewZintraPid(const V1_ReportZintraClass& r, QWidget* pai) : QFrame(pai) {
  setObjectName("TViewZintraPid");
  // The record's classification picks the tile colour, which is kept in FCor.
  FCor = CorZintra(r.FClassification);
  setStyleSheet(Estilo(FCor).arg("TViewZintraPid"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(12, 8, 12, 8);
  lblTitulo = new QLabel(r.FTitulo, this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setWordWrap(true);
  QFont f = lblTitulo->font();
  f.setBold(true);
  lblTitulo->setFont(f);
  lblTexto = new QLabel(TextoTileZintra(r), this);
  lblTexto->setObjectName("lblTexto");
  lblTexto->setWordWrap(true);
  v->addWidget(lblTitulo);
  v->addWidget(lblTexto);
  v->addStretch(1);
}

// Holds a reference to the record, so the record must outlive the tile; a click hands that same
// record back.
TViewZintraDtc::TViewZintraDtc(V1_Dtc_ZintraClass& d, QWidget* pai) : QFrame(pai), FDtc(d) {
  setObjectName("TViewZintraDtc");
  setProperty("papel", "cartao");
  setCursor(Qt::PointingHandCursor);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 10, 14, 10);
  lblTitulo = new QLabel(TituloDtcZintra(d), this);
  lblTitulo->setObjectName("lblTitulo");
  QFont f = lblTitulo->font();
  f.setBold(true);
  lblTitulo->setFont(f);
  lblDetalhe = new QLabel(d.FDetail, this);
  lblDetalhe->setObjectName("lblDetalhe");
  lblDetalhe->setWordWrap(true);
  lblOcorrencia = new QLabel(LinhaOcorrenciaZintra(d), this);
  lblOcorrencia->setObjectName("lblOcorrencia");
  lblOcorrencia->setWordWrap(true);
  lblOcorrencia->setProperty("papel", "subtitulo");
  v->addWidget(lblTitulo);
  v->addWidget(lblDetalhe);
  v->addWidget(lblOcorrencia);
  v->addStretch(1);
}

void TViewZintraDtc::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Only a left-button release still inside the tile counts as a click, so pressing and dragging
  // off the tile cancels it.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && FOnClick)
    Protege("TViewZintraDtcClickErro", [this] { FOnClick(FDtc); });
}

// ---------------------------------------------------------------- panel

TframeZintra::TframeZintra(IZintraVexlin* zintra, std::function<const TClassParametro*(uint32_t)> parametro,
                           QWidget* pai)
    : QFrame(pai), FZintra(zintra), FParametro(std::move(parametro)) {
  setObjectName("TframeZintra");
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 12, 16, 12);
  auto* h = new QHBoxLayout();
  btnRodarZintra = tema::NovoBotao("btnRodarZintra", Tx("Rodar ZINTRA"), this, true);
  btnRelatorio = tema::NovoBotao("btnRelatorio", Tx("Relatório"), this, false);
  btnEstatisticas = tema::NovoBotao("btnEstatisticas", Tx("Estatísticas"), this, false);
  h->addWidget(btnRodarZintra);
  h->addWidget(btnRelatorio);
  h->addWidget(btnEstatisticas);
  h->addStretch(1);
  v->addLayout(h);
  tbcZintra = new QStackedWidget(this);
  v->addWidget(tbcZintra, 1);

  // Page 0 is the start text; PaginaAtual and MostraInicio rely on this page order.
  auto* inicio = new QWidget(tbcZintra);
  auto* vi = new QVBoxLayout(inicio);
  lblInicio = new QLabel(QString::fromUtf8(kTextoInicio), inicio);
  lblInicio->setObjectName("lblInicio");
  lblInicio->setWordWrap(true);
  lblInicio->setAlignment(Qt::AlignCenter);
  QFont fi = lblInicio->font();
  fi.setPointSize(fi.pointSize() + 3);
  lblInicio->setFont(fi);
  vi->addStretch(1);
  vi->addWidget(lblInicio);
  vi->addStretch(2);
  tbcZintra->addWidget(inicio);

  // Page 1 is the report grid in a scroll area, with the legend fixed under it and outside the
  // scrolling.
  auto* rel = new QWidget(tbcZintra);
  auto* vr = new QVBoxLayout(rel);
  vr->setContentsMargins(0, 0, 0, 0);
  auto* rolagemR = new QScrollArea(rel);
  rolagemR->setWidgetResizable(true);
  auto* gradeR = new QWidget();
  grdRelatorio = new QGridLayout(gradeR);
  grdRelatorio->setAlignment(Qt::AlignTop);
  rolagemR->setWidget(gradeR);
  vr->addWidget(rolagemR, 1);
  layLegenda = new QWidget(rel);
  layLegenda->setObjectName("layLegenda");
  auto* gl = new QGridLayout(layLegenda);
  // Two legend entries per row, each a colour chip and its text: entry i goes to row i/2, columns
  // 0–1 when i is even and 2–3 when odd, so entry 3 sits at row 1, columns 2 and 3.
  int i = 0;
  for (const TLegendaZintra& l : LegendaZintra()) {
    auto* cor = new QLabel(l.FNome, layLegenda);
    cor->setAlignment(Qt::AlignCenter);
    cor->setMinimumWidth(90);
    cor->setStyleSheet(QString("background: %1; border-radius: 4px; padding: 2px; color: %2;")
                           .arg(CorDe(l.FCor).name(),
                                l.FCor == TCorZintra::Vermelho || l.FCor == TCorZintra::Verde ? "#ffffff" : "#1e1e1e"));
    auto* txt = new QLabel(l.FTexto, layLegenda);
    txt->setWordWrap(true);
    gl->addWidget(cor, i / 2, (i % 2) * 2);
    gl->addWidget(txt, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  // Only the text columns stretch, so the chips keep their 90-pixel minimum.
  gl->setColumnStretch(1, 1);
  gl->setColumnStretch(3, 1);
  vr->addWidget(layLegenda);
  tbcZintra->addWidget(rel);

  // Page 2 is the statistics grid, also scrolled.
  auto* est = new QWidget(tbcZintra);
  auto* ve = new QVBoxLayout(est);
  ve->setContentsMargins(0, 0, 0, 0);
  auto* rolagemE = new QScrollArea(est);
  rolagemE->setWidgetResizable(true);
  auto* gradeE = new QWidget();
  grdEstatisticas = new QGridLayout(gradeE);
  grdEstatisticas->setAlignment(Qt::AlignTop);
  rolagemE->setWidget(gradeE);
  ve->addWidget(rolagemE, 1);
  tbcZintra->addWidget(est);

  connect(btnRodarZintra, &QPushButton::clicked, this,
          [this] { Protege("btnRodarZintraErro", [this] { btnRodarZintraClick(); }); });
  connect(btnRelatorio, &QPushButton::clicked, this,
          [this] { Protege("btnRelatorioZintraErro", [this] { btnRelatorioClick(); }); });
  connect(btnEstatisticas, &QPushButton::clicked, this,
          [this] { Protege("btnEstatisticasZintraErro", [this] { btnEstatisticasClick(); }); });
  // Starts with no master, so Master() falls back to window() until the diagnosis screen calls
  // IniciaTela with its own.
  IniciaTela(nullptr, 0);
}

TframeZintra::~TframeZintra() {
  // Gives back the events the panel holds and closes a progress view left open.
  FEventos.Devolve();
  if (TfrmViewProgress::Visivel()) TfrmViewProgress::Fecha();
}

void TframeZintra::IniciaTela(QWidget* master, int alturaTitulo) {
  FMaster = master;
  FAlturaTitulo = alturaTitulo;
  // The panel's texts from its dictionary, when there is one.
  const QString dic = Pastas::Base() + nomes::kDicFrameZintra;
  if (QFile::exists(dic)) {
    try {
      TComponenteWidget c(this);
      // A failure to load is only logged under that name; the start page is shown regardless.
      TDicionario::CarregaDicionarioTela(dic, c, "frmUltAcessadosErro");
    } catch (const std::exception& e) {
      TDebug::Erro(QString::fromUtf8(e.what()), "frmUltAcessadosErro");
    }
  }
  MostraInicio();
}

void TframeZintra::MostraInicio() { tbcZintra->setCurrentIndex(0); }

// FMaster is a QPointer, so a master destroyed after IniciaTela also makes this fall back to the
// window.
QWidget* TframeZintra::Master() {
  if (FMaster) return FMaster;
  return window();
}

QString TframeZintra::PaginaAtual() const {
  switch (tbcZintra->currentIndex()) {
    case 1: return "Relatorio";
    case 2: return "Estatisticas";
    default: return "Inicio";
  }
}

bool TframeZintra::Executa() {
  if (!FZintra) return false;
  auto& v = *FZintra;
  const QString titulo = "Analisando veículo...";
  const QString detalhe =
      "Análise inteligente do veículo usando dados de milhões de diagnósticos armazenados\n"
      "no nosso grande banco de dados (Big Data). Essa análise indicativa pode levar alguns minutos.";
  QWidget* master = Master();
  // The progress view starts at 0 of 1 until the device reports progress.
  TfrmViewProgress::Mostra(master, titulo, detalhe, 0, 1);
  {
    TPosseEventos progresso;
    // The device's progress event is taken over only for the two requests; the total is kept at
    // least 1, so the view is never given a total of zero.
    progresso.Assume(v.Event_ProgressZintraRuning, TEvent_Progress([](int total, int valor) {
                       TfrmViewProgress::Atualiza(valor, std::max(total, 1));
                     }));
    // Type 3 is requested only when type 2 succeeded; ok is true only when both did.
    const bool ok = v.RequestZINTRAType(2) && v.RequestZINTRAType(3);
    // The event is given back and the view closed before returning, whatever ok holds.
    progresso.Devolve();
    TfrmViewProgress::Fecha();
    return ok;
  }
}

void TframeZintra::btnRodarZintraClick() {
  // FTipoSistema wins; the widget property is read only when it is empty.
  const QString tipo = FTipoSistema.isEmpty() ? property("tipoSistema").toString() : FTipoSistema;
  auto roda = [this] {
    if (Executa())
      MostraRelatorio();
    else
      TDialogos::MensagemShow("Falha", "Não foi possível obter informações do ZINTRA.");
  };
  // Only type IJ asks about the engine first; every other type runs straight away.
  if (tipo == "IJ") {
    // The question is answered later, and the QPointer makes the answer do nothing if the panel is
    // gone by then.
    QPointer<TframeZintra> eu(this);
    TDialogos::PerguntaShow("Atenção!",
                            "Para executar o ZINTRA, o veículo deve estar com:\n- Motor ligado\n"
                            "- Temperatura de arrefecimento maior ou igual à 80 ºC",
                            [eu, roda](int r) {
                              if (!eu) return;
                              Protege("ZintraPerguntaErro", [&] {
                                if (r == kResultadoOk)
                                  roda();
                                else
                                  TDialogos::MensagemShow("Informacao", "Operação cancelada!");
                              });
                            });
    return;
  }
  roda();
}

void TframeZintra::btnRelatorioClick() {
  // With no device or no PID records yet, the panel offers to run the analysis instead of showing
  // an empty report; a yes goes through btnRodarZintraClick, so an IJ system still gets its engine
  // question.
  if (!FZintra || FZintra->PidZintraList().empty()) {
    QPointer<TframeZintra> eu(this);
    TDialogos::PerguntaShow("Informação", "O ZINTRA ainda não foi executado. Deseja executá-lo?", [eu](int r) {
      if (!eu) return;
      Protege("ZintraPerguntaErro", [&] {
        if (r == kResultadoOk)
          eu->btnRodarZintraClick();
        else
          TDialogos::MensagemShow("Informacao", "Operação cancelada!");
      });
    });
    return;
  }
  MostraRelatorio();
}

void TframeZintra::btnEstatisticasClick() { MostraEstatisticas(); }

void TframeZintra::MostraRelatorio() {
  // Old tiles are deleted and their list emptied before the page switches, so the report page
  // shows, empty, even without a device.
  Limpa(grdRelatorio);
  FViewsPid.clear();
  tbcZintra->setCurrentIndex(1);
  if (!FZintra) return;
  const auto& lista = FZintra->PidZintraList();
  // Fills the records' titles through the parameter lookup before any tile is made, since each
  // tile copies FTitulo when built.
  PreencheTitulosZintra(lista, FParametro);
  // Rows of a seventh of the height left under the legend, four columns.
  const int livre = std::max(300, Master()->height() - FAlturaTitulo - layLegenda->sizeHint().height() - 120);
  // With a master 900 high, title 60 and legend 80, 900−60−80−120 = 640 free gives rows of 640/7 =
  // 91; any free height under 630 gives the 90 minimum.
  const int alturaLinha = std::max(90, livre / 7);
  int i = 0;
  for (V1_ReportZintraClass* r : OrdemRelatorioZintra(lista)) {
    auto* t = new TViewZintraPid(*r, grdRelatorio->parentWidget());
    t->setFixedHeight(alturaLinha);
    // Four tiles per row in the order OrdemRelatorioZintra returns: tile 5 goes to row 1, column
    // 1.
    grdRelatorio->addWidget(t, i / 4, i % 4);
    FViewsPid << t;
    ++i;
  }
}

void TframeZintra::MostraEstatisticas() {
  Limpa(grdEstatisticas);
  FViewsDtc.clear();
  tbcZintra->setCurrentIndex(2);
  if (!FZintra) return;
  // Same sizing without the legend, rows of two at a fifth of the free height: master 900 and
  // title 60 give 720 free and rows of 144; under 550 free the 110 minimum applies.
  const int livre = std::max(300, Master()->height() - FAlturaTitulo - 120);
  const int alturaLinha = std::max(110, livre / 5);
  int i = 0;
  for (const auto& d : FZintra->DtcZintraList()) {
    auto* t = new TViewZintraDtc(*d, grdEstatisticas->parentWidget());
    t->setFixedHeight(alturaLinha);
    // Each tile's click opens the solution view for its own record.
    t->FOnClick = [this](V1_Dtc_ZintraClass& r) { AbreSolucao(r); };
    grdEstatisticas->addWidget(t, i / 2, i % 2);
    FViewsDtc << t;
    ++i;
  }
}

void TframeZintra::AbreSolucao(V1_Dtc_ZintraClass& d) {
  // A fault with no solutions only gets a message, and the overlay is not opened.
  if (d.FSolutionList.empty()) {
    TDialogos::MensagemShow("Informacao", "Nenhuma solução cadastrada!");
    return;
  }
  TfrmZintraSolucao::CarregaInfo(Master(), d);
}

// ---------------------------------------------------------------- solution view

TfrmZintraSolucao::TfrmZintraSolucao(QWidget* master) : QFrame(master) {
  setObjectName("TfrmZintraSolucao");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("QFrame#TfrmZintraSolucao { background: rgba(0,0,0,110); }");
  auto* fora = new QVBoxLayout(this);
  fora->setAlignment(Qt::AlignCenter);
  // The card is centred at a fixed 640 width over the dimmed master.
  auto* c = new QFrame(this);
  c->setProperty("papel", "cartao");
  c->setFixedWidth(640);
  auto* v = new QVBoxLayout(c);
  v->setContentsMargins(28, 20, 28, 24);
  lblTitulo = new QLabel(Tx("SOLUÇÕES ZINTRA BREVANTA"), c);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setProperty("papel", "titulo");
  lblTitulo->setAlignment(Qt::AlignCenter);
  auto* rc = new QLabel(Tx("Codigo da falha:"), c);
  rc->setProperty("papel", "subtitulo");
  lblCodigo = new QLabel(c);
  lblCodigo->setObjectName("lblCodigo");
  QFont f = lblCodigo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  lblCodigo->setFont(f);
  lblDetalhe = new QLabel(c);
  lblDetalhe->setObjectName("lblDetalhe");
  lblDetalhe->setWordWrap(true);
  auto* rs = new QLabel(Tx("Soluções:"), c);
  rs->setProperty("papel", "subtitulo");
  lblSolucoes = new QLabel(c);
  lblSolucoes->setObjectName("lblSolucoes");
  lblSolucoes->setWordWrap(true);
  btnFechar = tema::NovoBotao("btnFechar", Tx("Fechar"), c, true);
  for (QWidget* w : {static_cast<QWidget*>(lblTitulo), static_cast<QWidget*>(rc), static_cast<QWidget*>(lblCodigo),
                     static_cast<QWidget*>(lblDetalhe), static_cast<QWidget*>(rs),
                     static_cast<QWidget*>(lblSolucoes)})
    v->addWidget(w);
  v->addWidget(btnFechar, 0, Qt::AlignRight);
  fora->addWidget(c);
  // Closing only hides the view, so CarregaInfo finds it and reuses it next time.
  connect(btnFechar, &QPushButton::clicked, this, [this] { Protege("btnFecharSolucaoErro", [this] { hide(); }); });
  // Watching the master's resizes keeps the overlay covering the whole master.
  master->installEventFilter(this);
  setGeometry(master->rect());
}

bool TfrmZintraSolucao::eventFilter(QObject* o, QEvent* e) {
  // Only the parent's resize is acted on; every event still goes on to the base filter.
  if (o == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QFrame::eventFilter(o, e);
}

TfrmZintraSolucao* TfrmZintraSolucao::CarregaInfo(QWidget* master, const V1_Dtc_ZintraClass& d) {
  // One view per master: made the first time, then refilled.
  TfrmZintraSolucao* s = master->findChild<TfrmZintraSolucao*>(QString(), Qt::FindDirectChildrenOnly);
  if (!s) s = new TfrmZintraSolucao(master);
  s->lblCodigo->setText(d.FCodeDtc);
  s->lblDetalhe->setText(d.FDetail);
  QStringList linhas;
  // Each solution's detail becomes one bulleted line.
  for (const auto& x : d.FSolutionList) linhas << "• " + x->FDetail;
  s->lblSolucoes->setText(linhas.join('\n'));
  // Resized and raised on every call so it covers the master and sits above tiles added since it
  // was made.
  s->setGeometry(master->rect());
  s->show();
  s->raise();
  return s;
}

}  // namespace tovra
