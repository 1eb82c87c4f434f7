/*
 * Runs the graph over a diagnosis session. IniciarGraf subscribes to the link reader and the
 * device conversation, picks up to four parameters marked for the graph, and asks the session to
 * start the stream. Each read then calls AposLeitura, which judges silence, adds points and CSV
 * rows, and slides the window. Leaving goes from acnFinalizaGraficoExecute to tmrEncerraContinuo,
 * then tmrFinalizarGrafico, then FEvent_FimGrafico. FFechado, set by FormClose, is checked after
 * each handler and before each arming, so nothing starts again once the screen is closed.
 */
#include "fluxos/valores/fluxo_grafico.h"

#include <cmath>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/dominio_hexa.h"
#include "diagnosis/objparametros.h"
#include "fluxos/base/mensagens_usuario.h"

namespace tovra {

TFluxoGrafico::TFluxoGrafico(TClassDiagVexlin& sessao, TCatalogo* catalogo)
    : FSessao(sessao), FCatalogo(catalogo) {
  // A handler that saw the graph closed under it (an event raised while it read the
  // link) leaves nothing armed when it returns.
  auto vigia = [this](const char* rotulo, void (TFluxoGrafico::*fn)()) {
    return [this, rotulo, fn] {
      Protege(QString::fromUtf8(rotulo), [this, fn] { (this->*fn)(); });
      if (FFechado) ParaTimers();
    };
  };
  tmrEncerraContinuo.OnTimer = vigia("tmrGraficoTimer", &TFluxoGrafico::tmrEncerraContinuoTimer);
  tmrFinalizarGrafico.OnTimer = vigia("tmrFinalizarGraficoTimer", &TFluxoGrafico::tmrFinalizarGraficoTimer);
  tmrTimeout.OnTimer = vigia("tmrTimeoutGraficoTimer", &TFluxoGrafico::tmrTimeoutTimer);
}

TFluxoGrafico::~TFluxoGrafico() {
  ParaTimers();
  DevolveEventos();
}

void TFluxoGrafico::FormClose() {
  FFechado = true;
  ParaTimers();
  DevolveEventos();
  FCsv.Fecha();
}

bool TFluxoGrafico::IniciaGravacao(const QString& arquivo, QString* erro) {
  QStringList colunas;
  // The header lists the titles in FListaParamGraf order, the order AposLeitura writes its cells
  // in. FCounterGraf is passed as the start time.
  for (int id : FListaParamGraf)
    if (TClassParametro* p = FSessao.GetParam(uint32_t(id))) colunas << TituloCelula(*p);
  return FCsv.Inicia(arquivo, colunas, FCounterGraf, erro);
}

QString TFluxoGrafico::Legenda(const QString& titulo) {
  // A 30-character title becomes its first 25 characters plus "...", 28 in all.
  return titulo.size() > kLegendaMax ? titulo.left(kLegendaMax) + "..." : titulo;
}

int TFluxoGrafico::GraficosVisiveis() const {
  if (!FSeparado || QtdParam() <= 1) return 1;
  return QtdParam();
}

void TFluxoGrafico::ParaTimers() {
  tmrEncerraContinuo.SetEnabled(false);
  tmrFinalizarGrafico.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  if (FLeitura) FLeitura->Liga(false);
}

void TFluxoGrafico::Estado() {
  if (AoMudarEstado) AoMudarEstado();
}

void TFluxoGrafico::Botoes(bool voltar, bool parar, bool iniciar) {
  FVoltar = voltar;
  FParar = parar;
  FIniciar = iniciar;
  Estado();
}

void TFluxoGrafico::Agenda(TTimer& t, int ms) {
  // The timer is disabled before its interval changes, so the countdown starts afresh from ms.
  // Liga then does not arm it once the graph is closed.
  t.SetEnabled(false);
  t.SetInterval(ms);
  Liga(t);
}

void TFluxoGrafico::Liga(TTimer& t) {
  if (!FFechado) t.SetEnabled(true);
}

void TFluxoGrafico::IniciarGraf() {
  Botoes(false, false, false);
  FPausaGrafico = FFinalizarGrafico = FEmContinuo = false;
  FSeparado = false;
  ParaTimers();
  IValoresVexlin& valores = FSessao.ValoresAoVivo();
  // The previous run's subscriptions are released before new ones are taken, so a second start
  // does not stack handlers.
  DevolveEventos();
  FEventos.Assume(valores, valores.Event_FimPids, TNotifyEvent());
  // The link is read from the start, slowly until the stream starts: a stream that
  // never starts is silence too.
  TLeituraLigacao::TOuvinte l;
  // Reading starts at the slow 100 ms pace; OnEmContinuo switches to 2 ms once the stream runs.
  l.IntervaloMs = kIntervaloPausadoMs;
  l.Lido = [this] {
    Protege("tmrAtualizaGraficoTimer", [this] { AposLeitura(); });
    if (FFechado) ParaTimers();
  };
  l.LigacaoPerdida = [this](const QString& erro) {
    TDebug::Linha("tmrGraficoTimer: " + erro);
    PerdaComunicacao();
  };
  FLeitura = FSessao.Leitura().Assina(std::move(l));
  TConversaDispositivo::TOuvinte o;
  o.EmContinuo = [this] { Protege("OnEmContinuoGrafico", [this] { OnEmContinuo(); }); };
  OuveMensagensDispositivo(o, FSessao.Conversa(), FCatalogo, "RespostaMsgUsuarioParamErro");
  o.KeepAliveParado = [] { TDebug::Linha("TfrmParamGrafico.OnStopKeepAlive"); };
  o.KeepAliveRetomado = [] { TDebug::Linha("TfrmParamGrafico.OnStartKeepAlive"); };
  FConversa = FSessao.Conversa().Assina(std::move(o));

  FEixoMin = 0;
  FEixoMax = kJanelaS;
  FListaParamGraf.clear();
  FTitulos.clear();
  FLegendas.clear();
  FDescricoes.clear();
  TDialogos::StatusShow("Aguarde");
  auto adiciona = [this](const TClassParametro& p) {
    // Parameters of CVG come first, then SVG, so when more than four are marked, the later ones
    // are dropped.
    if (!p.GraficoSelecionado() || int(FListaParamGraf.size()) >= kMaxSeries) return;
    FListaParamGraf.push_back(int(p.FID));
    FTitulos << p.FTitulo;
    FLegendas << Legenda(p.FTitulo);
    FDescricoes.push_back({Legenda(p.FTitulo), TituloCelula(p), p.FUnidade ? p.FUnidade->Titulo() : QString()});
  };
  for (const TClassParametroVG& p : FSessao.ParametrosCVG()) adiciona(p);
  for (const TClassParametro& p : FSessao.ParametrosSVG()) adiciona(p);
  // One series per chosen id: series i belongs to FListaParamGraf[i].
  FSeries.assign(FListaParamGraf.size(), TSerieGrafico());
  FCounterGraf = Tempo().Agora();
  Estado();
  // If the stream cannot start, the graph ends at once through FEvent_FimGrafico, with neither the
  // timeout nor the reading armed.
  if (FSessao.IniciarContinuoVisible(FListaParamGraf)) {
    Liga(tmrTimeout);
    if (!FFechado) FLeitura->Liga(true);
  } else {
    TDebug::Linha("Falha ao iniciar grafico");
    if (FEvent_FimGrafico) FEvent_FimGrafico();
    return;
  }
  FZoom = false;
  Estado();
}

void TFluxoGrafico::OnEmContinuo() {
  FPausaGrafico = false;
  FEmContinuo = true;
  TDialogos::StatusHide();
  // The stream has begun: reading switches to the fast interval and the next read comes in 1 ms.
  // Only Voltar and Parar are enabled.
  if (FLeitura && !FFechado) {
    FLeitura->DefineIntervalo(kIntervaloLeituraMs);
    FLeitura->Agenda(1);
  }
  Botoes(true, true, false);
}

void TFluxoGrafico::PerdaComunicacao() {
  ParaTimers();
  TDebug::Linha("PerdaComunicacao - TfrmParamGrafico");
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

// The graph or the way back was asked: the reading stops and the stream ends.
void TFluxoGrafico::tmrEncerraContinuoTimer() {
  tmrEncerraContinuo.SetEnabled(false);
  TDialogos::StatusShow("Aguarde");
  FSessao.FinalizaContinuo();
  Liga(tmrFinalizarGrafico);
}

// After each read of the link: the silence is judged (the frames that were waiting
// on the link, the device's answer to it, are in), then a point per parameter
// unless paused (the frames the device keeps sending are still taken in, so the
// line's buffers do not fill and a long pause is no lost link).
void TFluxoGrafico::AposLeitura() {
  if (FFechado) return;
  // Silence is judged before the pause check, so a paused graph still notices a lost link.
  if (FSessao.Leitura().EmSilencio(kSilencioMaximoS, FConversa && FConversa->KeepAliveParado())) {
    PerdaComunicacao();
    return;
  }
  if (FPausaGrafico || !FEmContinuo) return;
  // x is the time in seconds since FCounterGraf: 12500 ms after the start gives x = 12.5.
  const double x = double(Tempo().Agora() - FCounterGraf) / 1000.0;
  QStringList linha;
  for (size_t i = 0; i < FListaParamGraf.size(); ++i) {
    TClassParametro* p = FSessao.GetParam(uint32_t(FListaParamGraf[i]));
    if (FCsv.Gravando()) {
      QString texto;
      // A value that fails to format leaves an empty cell, so the row keeps one cell per
      // parameter.
      if (p && !p->Value().isEmpty()) {
        try {
          texto = TextoValorParametro(p->Value(), p->Formato(), p->FormatoStr());
        } catch (const std::exception&) {
        }
      }
      linha << texto;
    }
    // No point is added without a value, when the value does not decode as a little-endian single,
    // or when it is NaN.
    if (!p || p->Value().isEmpty()) continue;  // no value yet: no point
    float y;
    try {
      y = dominio::SingleLE(p->Value());
    } catch (const std::exception&) {
      continue;
    }
    if (std::isnan(y)) continue;
    FSeries[i].Adiciona(x, y);
  }
  if (FCsv.Gravando()) FCsv.Linha(Tempo().Agora(), linha);
  // The window stays at 0..20 until x passes 20. At x = 23.5 it becomes 3.5..23.5.
  if (x > FEixoMax) {
    FEixoMin = x - kJanelaS;
    FEixoMax = x;
  }
  if (AoAdicionarPontos) AoAdicionarPontos();
}

void TFluxoGrafico::tmrFinalizarGraficoTimer() {
  // Polled every 500 ms: the graph ends only after the stream has stopped and more than one second
  // has passed without a frame.
  if (FSessao.ValoresAoVivo().EmContinuo() || FSessao.Leitura().SegundosEmSilencio() <= 1) return;
  tmrFinalizarGrafico.SetEnabled(false);
  TDialogos::StatusHide();
  if (FEvent_FimGrafico) FEvent_FimGrafico();
}

void TFluxoGrafico::tmrTimeoutTimer() {
  // The silence itself is judged after each read.
  if (FSessao.Leitura().SegundosEmSilencio() <= kSilencioMaximoS && TDialogos::StatusVisivel()) {
    TDebug::Linha("Grafico - tmrTimeout - Hide Aguarde");
    TDialogos::StatusHide();
  }
}

void TFluxoGrafico::acnFinalizaGraficoExecute() {
  FFinalizarGrafico = true;
  Botoes(false, false, false);
  // Reading stops before the stream is ended, so no points are taken while leaving.
  if (FLeitura) FLeitura->Liga(false);
  Agenda(tmrEncerraContinuo, 1);
}

void TFluxoGrafico::acnPausarGraficoExecute() {
  FPausaGrafico = true;
  FZoom = true;
  // While paused, frames are still read at the slow pace, but AposLeitura adds no points.
  if (FLeitura && FLeitura->Ligada()) FLeitura->DefineIntervalo(kIntervaloPausadoMs);
  Botoes(true, false, true);
}

void TFluxoGrafico::acnReiniciarGraficoExecute() {
  FEixoMin = 0;
  FEixoMax = kJanelaS;
  FCounterGraf = Tempo().Agora();
  for (TSerieGrafico& s : FSeries) s.Limpa();
  FPausaGrafico = false;
  FZoom = false;
  // No fast reading is scheduled once leaving has begun or the graph is closed.
  if (FLeitura && !FFechado && !FFinalizarGrafico) {
    FLeitura->DefineIntervalo(kIntervaloLeituraMs);
    FLeitura->Agenda(1);
  }
  Botoes(true, true, false);
}

void TFluxoGrafico::acnSepararExecute() {
  if (QtdParam() <= 1) return;
  FSeparado = !FSeparado;
  Estado();
}

void TFluxoGrafico::chtParamClickLegend(int grafico) {
  QStringList t;
  // 0 shows every title, one per line; 1..n shows that chart's title; any other number leaves the
  // text empty, and it then becomes a single space.
  if (grafico <= 0) {
    t = FTitulos;
  } else if (grafico - 1 < FTitulos.size()) {
    t << FTitulos[grafico - 1];
  }
  QString texto = t.join("\n");
  // A single word would be taken for a dictionary key; a title is shown as it is.
  if (!texto.contains(' ')) texto += " ";
  TDialogos::MensagemShow("Informacao", texto);
}

}  // namespace tovra
