/*
 * Shows a graph workflow's series as charts and turns the buttons into calls on that workflow,
 * which is held but not owned. The constructor builds the panel and the button column, prepares
 * the charts, and installs two callbacks on the workflow: AoMudarEstado syncs the controls, and
 * AoAdicionarPontos redraws at most every 100 ms. Desliga removes both callbacks and clears the
 * pointer; every call into the workflow checks that pointer first, so after Desliga those calls do
 * nothing. PNG export renders the panel into an image, and CSV recording is toggled through the
 * workflow.
 */
#include "screens/valores/frmparamgrafico.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "fluxos/valores/fonte_valores.h"
#include "fluxos/valores/gravacao_csv.h"
#include "screens/valores/painel_graficos.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {
constexpr int kIntervaloDesenhoMs = 100;  // the charts are redrawn at most ten times a second
}

TfrmParamGrafico::TfrmParamGrafico(TNavegacao& navegador, IFonteGrafico& fluxo, QWidget* pai)
    : TTela("TfrmParamGrafico", navegador, pai), FFluxo(&fluxo) {
  setObjectName("frmParamGrafico");
  auto* raiz = new QHBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);
  raiz->setSpacing(8);
  auto* esquerda = new QVBoxLayout;
  esquerda->setSpacing(4);
  FPainel = new TPainelGraficos(this);
  esquerda->addWidget(FPainel, 1);
  // Paused, the charts can be looked at closely: the way is said under them.
  lblZoom = new QLabel(Tx("Arraste sobre o gráfico para ampliar uma área; as setas movem no tempo. "
                          "Com o botão direito: arraste para mover, clique para reduzir. "
                          "Roda do mouse: aproximar e afastar."),
                       this);
  lblZoom->setObjectName("lblZoom");
  lblZoom->setWordWrap(true);
  lblZoom->setStyleSheet(QString("color: %1;").arg(tema::kTextoSecundario.name()));
  lblZoom->setVisible(false);
  esquerda->addWidget(lblZoom);
  raiz->addLayout(esquerda, 1);
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(8);
  // Builds each column button the same way and appends it in call order, so the order of the calls
  // below is the order on screen.
  auto botao = [&](const QString& nome, const QString& texto, bool primario) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome);
    b->setMinimumHeight(tema::kAlturaBotao);
    b->setMinimumWidth(180);
    primario ? tema::BotaoPrimario(b) : tema::BotaoSecundario(b);
    coluna->addWidget(b);
    return b;
  };
  btnVoltar = botao("btnVoltar", Tx("Voltar"), false);
  btnParar = botao("btnParar", Tx("Parar"), true);
  btnIniciar = botao("btnIniciar", Tx("Iniciar"), true);
  btnSeparar = botao("btnSeparar", Tx("Separar"), false);
  btnZoomReset = botao("btnZoomReset", Tx("Desfazer zoom"), false);
  // Zoom reset, the move row and the hint start hidden; AtualizaEstado shows them only while the
  // workflow allows zoom.
  btnZoomReset->setVisible(false);
  // Paused, the charts move through time by a tap as well as by a drag.
  FLinhaMover = new QWidget(this);
  auto* mover = new QHBoxLayout(FLinhaMover);
  mover->setContentsMargins(0, 0, 0, 0);
  mover->setSpacing(8);
  btnRecuar = tema::BotaoIcone("btnRecuar", "back_black", Tx("Recuar no tempo"), FLinhaMover, 28);
  btnAvancar = tema::BotaoIcone("btnAvancar", "next_black", Tx("Avançar no tempo"), FLinhaMover, 28);
  for (QPushButton* b : {btnRecuar, btnAvancar}) {
    b->setMinimumHeight(tema::kAlturaBotao);
    tema::BotaoSecundario(b);
    mover->addWidget(b);
  }
  FLinhaMover->setVisible(false);
  coluna->addWidget(FLinhaMover);
  // The stretch pushes the two export buttons to the bottom of the column.
  coluna->addStretch(1);
  btnPng = botao("btnPng", Tx("Salvar imagem"), false);
  btnGravar = botao("btnGravar", Tx("Gravar CSV"), false);
  raiz->addLayout(coluna);
  Cabecalho(Tx("GRÁFICO"), btnVoltar);

  // Each handler runs inside Protege under its action's name and checks FFluxo first, because the
  // workflow may already be gone after Desliga.
  connect(btnVoltar, &QPushButton::clicked, this, [this] {
    Protege("acnFinalizaGraficoExecute", [this] { if (FFluxo) FFluxo->acnFinalizaGraficoExecute(); });
  });
  connect(btnParar, &QPushButton::clicked, this, [this] {
    Protege("acnPausarGraficoExecute", [this] { if (FFluxo) FFluxo->acnPausarGraficoExecute(); });
  });
  connect(btnIniciar, &QPushButton::clicked, this, [this] {
    Protege("acnReiniciarGraficoExecute", [this] { if (FFluxo) FFluxo->acnReiniciarGraficoExecute(); });
  });
  connect(btnSeparar, &QPushButton::clicked, this, [this] {
    Protege("acnSepararExecute", [this] { if (FFluxo) FFluxo->acnSepararExecute(); });
  });
  connect(btnZoomReset, &QPushButton::clicked, this, [this] {
    Protege("acnZoomResetExecute", [this] {
      FPainel->DesfazZoom();
      Redesenha();
    });
  });
  // Opposite signs move the view the two ways in time; these touch only the panel, so they still
  // work after Desliga.
  connect(btnRecuar, &QPushButton::clicked, this, [this] { Protege("acnRecuarExecute", [this] { FPainel->Move(-0.25); }); });
  connect(btnAvancar, &QPushButton::clicked, this, [this] { Protege("acnAvancarExecute", [this] { FPainel->Move(0.25); }); });
  connect(btnPng, &QPushButton::clicked, this, [this] { Protege("acnSalvarPngExecute", [this] { acnSalvarPngExecute(); }); });
  connect(btnGravar, &QPushButton::clicked, this, [this] { Protege("acnGravarGraficoExecute", [this] { acnGravarExecute(); }); });
  FPainel->AoClicarLegenda = [this](int g) {
    Protege("chtParamClickLegend", [&] { if (FFluxo) FFluxo->chtParamClickLegend(g); });
  };

  FPainel->Prepara(fluxo.Descricoes());
  fluxo.AoMudarEstado = [this] { AtualizaEstado(); };
  // Throttle: because FUltimoDesenho starts at -1000000, the first batch always draws. Batches at
  // 1000, 1050 and 1120 ms draw, skip (50 < 100) and draw (120 >= 100); points from a skipped
  // batch appear at the next draw, which reads the workflow's series again.
  fluxo.AoAdicionarPontos = [this] {
    const qint64 agora = Tempo().Agora();
    if (agora - FUltimoDesenho < kIntervaloDesenhoMs) return;
    FUltimoDesenho = agora;
    Redesenha();
  };
  // Syncs the controls with the workflow's state before the screen is first shown.
  AtualizaEstado();
}

TfrmParamGrafico::~TfrmParamGrafico() { Desliga(); }

void TfrmParamGrafico::Desliga() {
  // A second call finds FFluxo null and returns, so the destructor and FormClose may both call it.
  if (!FFluxo) return;
  FFluxo->AoMudarEstado = nullptr;
  FFluxo->AoAdicionarPontos = nullptr;
  FFluxo = nullptr;
}

void TfrmParamGrafico::FormClose() { Desliga(); }

QString TfrmParamGrafico::PaginaAtual() const {
  if (!FFluxo) return {};
  return FFluxo->Separado() ? "separado" : "unico";
}

void TfrmParamGrafico::AtualizaEstado() {
  if (!FFluxo) return;
  // The legends arrive when the graph starts.
  if (FPainel->Legendas(0) != FFluxo->Legendas()) FPainel->Prepara(FFluxo->Descricoes());
  btnVoltar->setEnabled(FFluxo->VoltarHabilitado());
  btnParar->setEnabled(FFluxo->PararHabilitado());
  btnIniciar->setEnabled(FFluxo->IniciarHabilitado());
  btnSeparar->setVisible(FFluxo->SepararVisivel());
  btnSeparar->setText(FFluxo->TextoSeparar());
  btnGravar->setText(FFluxo->Gravando() ? Tx("Parar gravação") : Tx("Gravar CSV"));
  // Split mode is pushed to the panel only when panel and workflow differ.
  if (FPainel->Separado() != FFluxo->Separado()) FPainel->DefineSeparado(FFluxo->Separado());
  // The single ZoomPermitido flag drives the panel's zoom and the visibility of the reset button,
  // the move row and the hint.
  FPainel->DefineZoom(FFluxo->ZoomPermitido());
  btnZoomReset->setVisible(FFluxo->ZoomPermitido());
  FLinhaMover->setVisible(FFluxo->ZoomPermitido());
  lblZoom->setVisible(FFluxo->ZoomPermitido());
  Redesenha();
}

void TfrmParamGrafico::Redesenha() {
  if (!FFluxo) return;
  FPainel->Atualiza(FFluxo->Series(), FFluxo->EixoMin(), FFluxo->EixoMax(), FFluxo->Pausado());
}

bool TfrmParamGrafico::SalvaPng(const QString& arquivo) {
  // The image takes the panel's current size, and the white fill gives the parts left transparent
  // by the render a white background in the PNG.
  QImage img(FPainel->size(), QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  FPainel->render(&p);
  p.end();
  return img.save(arquivo, "PNG");
}

void TfrmParamGrafico::acnSalvarPngExecute() {
  // The proposed name carries the UTC time to the second, in yyyyMMdd_HHmmss form.
  const QString nome = "grafico_" + Tempo().AgoraUtc().toString("yyyyMMdd_HHmmss") + ".png";
  const QString arquivo = EscolheArquivoExportacao(nome, "PNG (*.png)");
  if (arquivo.isEmpty()) return;
  if (!SalvaPng(arquivo)) TDialogos::MensagemShow("Falha", Tx("Falha ao gravar a imagem."));
}

void TfrmParamGrafico::acnGravarExecute() {
  if (!FFluxo) return;
  // The one button toggles: while recording it stops; otherwise it asks for a file and starts, and
  // a failed start shows a message.
  if (FFluxo->Gravando()) {
    FFluxo->ParaGravacao();
  } else {
    const QString nome = "grafico_" + Tempo().AgoraUtc().toString("yyyyMMdd_HHmmss") + ".csv";
    const QString arquivo = EscolheArquivoExportacao(nome, "CSV (*.csv)");
    // An empty path returns before AtualizaEstado, so the button text stays as it was.
    if (arquivo.isEmpty()) return;
    if (!FFluxo->IniciaGravacao(arquivo)) TDialogos::MensagemShow("Falha", Tx("Falha ao gravar o arquivo."));
  }
  AtualizaEstado();
}

}  // namespace tovra
