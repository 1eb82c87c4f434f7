/*
 * Shows the progress of a catalogue update as a card over a veil laid across a calling widget, and
 * runs the update check through an engine. TfrmAtualizacao owns the engine (FMotor) and a panel
 * (TframeAtualizacao) that is made on first use. The engine's four events, held through FEventos,
 * write the captions and bar values to the panel; the first event of a run opens the panel over
 * FPai through GarantePainel. VerificaAtualizacao sets FPai and hands the flow one completion
 * callback that hides the panel, clears FPai and reports the result. IniciaTela or
 * IniciaTelaOffline must come first; without an engine the check ends at once with false.
 */
#include "screens/ajustes/frmatualizacao.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/protege.h"
#include "common/textos.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/tema.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "update/atualizacao.h"
#include "update/atualizacao_fluxo.h"

namespace tovra {

// ---------------------------------------------------------------- panel

TframeAtualizacao::TframeAtualizacao(QWidget* pai) : QWidget(pai) {
  setObjectName("TframeAtualizacao");
  auto* fora = new QVBoxLayout(this);
  fora->setAlignment(Qt::AlignCenter);
  auto* caixa = new QFrame(this);
  caixa->setObjectName("recAtualizacao");
  caixa->setProperty("papel", "cartao");
  caixa->setFixedWidth(560);
  auto* v = new QVBoxLayout(caixa);
  v->setContentsMargins(28, 24, 28, 28);
  v->setSpacing(10);
  lblTitulo = new QLabel(Tx("Atualizando a base de dados"), caixa);
  // Not a screen of its own: the title follows a change of language by itself.
  connect(&TIdioma::Aviso(), &TIdioma::IdiomaMudou, this,
          [this](const QString&) { lblTitulo->setText(Tx("Atualizando a base de dados")); });
  lblTitulo->setObjectName("lblTituloAtualizacao");
  lblTitulo->setProperty("papel", "titulo");
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblAtualizacao = new QLabel(caixa);
  lblAtualizacao->setObjectName("lblAtualizacao");
  pgbAtualizacao = new QProgressBar(caixa);
  pgbAtualizacao->setObjectName("pgbAtualizacao");
  lblDownload = new QLabel(caixa);
  lblDownload->setObjectName("lblDownload");
  lblDownload->setProperty("papel", "subtitulo");
  pgbDownload = new QProgressBar(caixa);
  pgbDownload->setObjectName("pgbDownload");
  // Both bars work in percent; the progress events clamp what the engine sends into this 0–100
  // range.
  for (auto* b : {pgbAtualizacao, pgbDownload}) {
    b->setRange(0, 100);
    b->setTextVisible(true);
  }
  v->addWidget(lblTitulo);
  v->addSpacing(8);
  v->addWidget(lblAtualizacao);
  v->addWidget(pgbAtualizacao);
  v->addSpacing(6);
  v->addWidget(lblDownload);
  v->addWidget(pgbDownload);
  fora->addWidget(caixa);
  // Starts with empty captions and empty bars, the same state MostraPainel resets before every
  // run.
  LimpaDados();
}

void TframeAtualizacao::LimpaDados() {
  lblAtualizacao->clear();
  lblDownload->clear();
  pgbAtualizacao->setValue(0);
  pgbDownload->setValue(0);
}

void TframeAtualizacao::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The whole panel, which MostraPainel sizes to the calling widget, is filled with the theme's
  // veil colour, so the centred card stands over a tinted cover of that screen.
  p.fillRect(rect(), tema::kVeu);
}

// ---------------------------------------------------------------- screen

TfrmAtualizacao::TfrmAtualizacao() = default;

TfrmAtualizacao::~TfrmAtualizacao() {
  // The connections are returned before the panel goes, so no engine event can reach a deleted
  // panel; FPainel is a QPointer, so a panel already destroyed with its parent gives null here.
  FEventos.Devolve();
  delete FPainel.data();
}

void TfrmAtualizacao::LiberaMotor() {
  // The events are dropped before the engine is destroyed, so nothing is left pointing into it.
  FEventos.Devolve();
  FMotor.reset();
}

void TfrmAtualizacao::IniciaTela(TDmTovra* catalogo) {
  // Any connections to a previous engine are returned before make_unique replaces it.
  FEventos.Devolve();
  FMotor = std::make_unique<TClassAtualizacao>(HttpLibGlobal(), catalogo, TServicos::ReleaseServidor());
  ConectaEventos();
}

void TfrmAtualizacao::IniciaTelaOffline(TDmTovra* catalogo) {
  FEventos.Devolve();
  // No download object: the engine works on local data only, and its current lists are loaded
  // before the events are connected.
  FMotor = std::make_unique<TClassAtualizacao>(nullptr, catalogo, TServicos::ReleaseServidor());
  FMotor->CarregaListasAtuais();
  ConectaEventos();
}

namespace {
// A caption: the key's translation, formatted with the arguments; -1 arguments
// shows the text unchanged; an empty key clears the line.
QString Legenda(const QString& chave, const QStringList& args, int quantidade) {
  // Example: an empty key gives an empty line; ("Texto pronto", {}, -1) shows "Texto pronto" as it
  // is; any count of 0 or more looks the key up in the dictionary with args.
  if (chave.isEmpty()) return {};
  if (quantidade < 0) return chave;
  return TDicionario::TextoDialogo(chave, args);
}
}  // namespace

void TfrmAtualizacao::ConectaEventos() {
  // Reached only after FMotor is set; with no engine there is nothing to connect to.
  if (!FMotor) return;
  auto& m = *FMotor;
  FEventos.Assume(m, m.Event_TituloAtualizacao,
                  TEventoTitulo([this](const QString& chave, const QStringList& args, int qtd) {
                    // Every handler opens the panel on demand; when there is no FPai to show it
                    // over, the event is dropped.
                    if (!GarantePainel()) return;
                    FPainel->lblAtualizacao->setText(Legenda(chave, args, qtd));
                    // The file-check step is written on both lines, so the lower caption does not
                    // keep an older download text.
                    if (chave == "ConferindoArquivos") FPainel->lblDownload->setText(Legenda(chave, args, qtd));
                    // repaint draws at once rather than waiting for the event loop, and
                    // AoProgresso runs after the new value is on screen.
                    FPainel->repaint();
                    if (AoProgresso) AoProgresso();
                  }));
  FEventos.Assume(m, m.Event_TituloDownload,
                  TEventoTitulo([this](const QString& chave, const QStringList& args, int qtd) {
                    if (!GarantePainel()) return;
                    FPainel->lblDownload->setText(Legenda(chave, args, qtd));
                    FPainel->repaint();
                    if (AoProgresso) AoProgresso();
                  }));
  FEventos.Assume(m, m.Event_PorcAtualizacao, TEventoPorcentagem([this](int p) {
                    if (!GarantePainel()) return;
                    // Example: 130 shows as 100 and -5 as 0.
                    FPainel->pgbAtualizacao->setValue(std::clamp(p, 0, 100));
                    FPainel->repaint();
                    if (AoProgresso) AoProgresso();
                  }));
  FEventos.Assume(m, m.Event_PorcDownload, TEventoPorcentagem([this](int p) {
                    if (!GarantePainel()) return;
                    FPainel->pgbDownload->setValue(std::clamp(p, 0, 100));
                    FPainel->repaint();
                    if (AoProgresso) AoProgresso();
                  }));
}

void TfrmAtualizacao::MostraPainel(QWidget* pai) {
  if (!pai) return;
  // Made once; a later call with another pai moves the same panel over it.
  if (!FPainel) FPainel = new TframeAtualizacao(pai);
  if (FPainel->parentWidget() != pai) FPainel->setParent(pai);
  FPainel->LimpaDados();
  // Covers the whole of pai, which is what the veil in paintEvent tints.
  FPainel->setGeometry(pai->rect());
  // A progress box among the dialogs: a question raised while it runs comes on top.
  AbreNaPilha(FPainel, TNivelDialogo::Progresso);
  FPainel->repaint();
}

bool TfrmAtualizacao::GarantePainel() {
  // The panel comes up with the first progress of a running check or update.
  if (FPainel && AbertoNaPilha(FPainel)) return true;
  // FPai is a QPointer: null outside a check or when the calling widget has been destroyed, and
  // then no panel is shown.
  if (!FPai) return false;
  TDialogos::StatusHide();  // the panel tells what is going on now
  MostraPainel(FPai);
  return FPainel != nullptr;
}

void TfrmAtualizacao::EscondePainel() {
  if (!FPainel) return;
  FechaNaPilha(FPainel);
  FPainel->hide();
}

void TfrmAtualizacao::VerificaAtualizacao(QWidget* pai, std::function<void(bool aplicou)> aoTerminar) {
  if (!FMotor) {
    if (aoTerminar) aoTerminar(false);
    return;
  }
  FPai = pai;
  // fim is the one end of a run: the flow calls it, and so does the catch below with false, so
  // aoTerminar is called once either way.
  auto fim = [this, aoTerminar](bool aplicou) {
    EscondePainel();
    FPai = nullptr;
    if (aoTerminar) aoTerminar(aplicou);
  };
  try {
    VerificaAtualizacaoSelecao(*FMotor, fim);
  } catch (...) {
    TDebug::Linha("Falha frmAtualizacao.TemAtualizacao: " + TextoExcecaoAtual());
    TDebug::SalvaDump("FalhaAtualizacao");
    fim(false);
  }
}

}  // namespace tovra
