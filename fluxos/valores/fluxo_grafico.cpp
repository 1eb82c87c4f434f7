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

TFluxoGrafico::TFluxoGrafico(TClassDiagVexlin& sessao) : FSessao(sessao) {
  // A handler that saw the graph closed under it (an event raised while it read the
  // link) leaves nothing armed when it returns.
  auto vigia = [this](const char* rotulo, void (TFluxoGrafico::*fn)()) {
    return [this, rotulo, fn] {
      Protege(QString::fromUtf8(rotulo), [this, fn] { (this->*fn)(); });
      if (FFechado) ParaTimers();
    };
  };
  tmrGrafico.OnTimer = vigia("tmrGraficoTimer", &TFluxoGrafico::tmrGraficoTimer);
  tmrAtualizaGrafico.OnTimer = vigia("tmrAtualizaGraficoTimer", &TFluxoGrafico::tmrAtualizaGraficoTimer);
  tmrFinalizarGrafico.OnTimer = vigia("tmrFinalizarGraficoTimer", &TFluxoGrafico::tmrFinalizarGraficoTimer);
  tmrTimeout.OnTimer = vigia("tmrTimeoutGraficoTimer", &TFluxoGrafico::tmrTimeoutTimer);
}

TFluxoGrafico::~TFluxoGrafico() {
  ParaTimers();
  FEventos.Devolve();
  FConversa.reset();
}

void TFluxoGrafico::FormClose() {
  FFechado = true;
  ParaTimers();
  FEventos.Devolve();
  FConversa.reset();
  FCsv.Fecha();
}

bool TFluxoGrafico::IniciaGravacao(const QString& arquivo, QString* erro) {
  QStringList colunas;
  for (int id : FListaParamGraf)
    if (TClassParametro* p = FSessao.GetParam(uint32_t(id))) colunas << TituloCelula(*p);
  return FCsv.Inicia(arquivo, colunas, FCounterGraf, erro);
}

QString TFluxoGrafico::Legenda(const QString& titulo) {
  return titulo.size() > kLegendaMax ? titulo.left(kLegendaMax) + "..." : titulo;
}

int TFluxoGrafico::GraficosVisiveis() const {
  if (!FSeparado || QtdParam() <= 1) return 1;
  return QtdParam();
}

void TFluxoGrafico::ParaTimers() {
  tmrGrafico.SetEnabled(false);
  tmrAtualizaGrafico.SetEnabled(false);
  tmrFinalizarGrafico.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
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
  t.SetEnabled(false);
  t.SetInterval(ms);
  Liga(t);
}

void TFluxoGrafico::Liga(TTimer& t) {
  if (!FFechado) t.SetEnabled(true);
}

void TFluxoGrafico::IniciarGraf() {
  Botoes(false, false, false);
  FPausaGrafico = FFinalizarGrafico = false;
  FSeparado = false;
  ParaTimers();
  TClass_Vexlin& v = FSessao.Vexlin();
  FEventos.Devolve();
  FConversa.reset();
  FEventos.Assume(v, v.Event_FimPids, TNotifyEvent());
  TConversaDispositivo::TOuvinte o;
  o.EmContinuo = [this] { Protege("OnEmContinuoGrafico", [this] { OnEmContinuo(); }); };
  OuveMensagensDispositivo(o, FSessao.Conversa(), "RespostaMsgUsuarioParamErro");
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
    if (!p.GraficoSelecionado() || int(FListaParamGraf.size()) >= kMaxSeries) return;
    FListaParamGraf.push_back(int(p.FID));
    FTitulos << p.FTitulo;
    FLegendas << Legenda(p.FTitulo);
    FDescricoes.push_back({Legenda(p.FTitulo), TituloCelula(p), p.FUnidade ? p.FUnidade->Titulo() : QString()});
  };
  for (const TClassParametroVG& p : FSessao.ParametrosCVG()) adiciona(p);
  for (const TClassParametro& p : FSessao.ParametrosSVG()) adiciona(p);
  FSeries.assign(FListaParamGraf.size(), TSerieGrafico());
  FCounterGraf = Tempo().Agora();
  Estado();
  if (FSessao.IniciarContinuoVisible(FListaParamGraf)) {
    Liga(tmrTimeout);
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
  TDialogos::StatusHide();
  Agenda(tmrGrafico, 1);
  Botoes(true, true, false);
}

void TFluxoGrafico::PerdaComunicacao() {
  ParaTimers();
  TDebug::Linha("PerdaComunicacao - TfrmParamGrafico");
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

void TFluxoGrafico::tmrGraficoTimer() {
  tmrGrafico.SetEnabled(false);
  if (FFinalizarGrafico) {
    TDialogos::StatusShow("Aguarde");
    FSessao.FinalizaContinuo();
    Liga(tmrFinalizarGrafico);
    return;
  }
  TClass_Vexlin& v = FSessao.Vexlin();
  if (FPausaGrafico) {
    // Paused: no points, but the frames the device keeps sending are still taken
    // in, so the line's buffers do not fill and the silence watch keeps its meaning
    // (a pause longer than five seconds is not a lost link).
    if (!v.LendoFrames()) {
      QString erro;
      v.FazerLeitura(erro);
      if (!erro.isEmpty()) {
        TDebug::Linha("tmrGraficoTimer: " + erro);
        PerdaComunicacao();
        return;
      }
    }
    Agenda(tmrGrafico, 100);
    return;
  }
  if (v.LendoFrames()) {
    Agenda(tmrGrafico, 25);
    return;
  }
  try {
    QString erro;
    v.FazerLeitura(erro);
    if (!erro.isEmpty()) {
      TDebug::Linha("tmrGraficoTimer: " + erro);
      PerdaComunicacao();
      return;
    }
  } catch (const std::exception& e) {
    TDebug::Linha("tmrGraficoTimer: " + QString::fromUtf8(e.what()));
    PerdaComunicacao();
    return;
  }
  Agenda(tmrAtualizaGrafico, 1);
}

void TFluxoGrafico::tmrAtualizaGraficoTimer() {
  tmrAtualizaGrafico.SetEnabled(false);
  if (FFinalizarGrafico) {
    Agenda(tmrGrafico, 1);
    return;
  }
  if (FPausaGrafico) {
    Agenda(tmrAtualizaGrafico, 100);
    return;
  }
  if (FSessao.Vexlin().LendoFrames()) {
    Agenda(tmrAtualizaGrafico, 25);
    return;
  }
  const double x = double(Tempo().Agora() - FCounterGraf) / 1000.0;
  QStringList linha;
  for (size_t i = 0; i < FListaParamGraf.size(); ++i) {
    TClassParametro* p = FSessao.GetParam(uint32_t(FListaParamGraf[i]));
    if (FCsv.Gravando()) {
      QString texto;
      if (p && !p->Value().isEmpty()) {
        try {
          texto = TextoValorParametro(p->Value(), p->Formato(), p->FormatoStr());
        } catch (const std::exception&) {
        }
      }
      linha << texto;
    }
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
  if (x > FEixoMax) {
    FEixoMin = x - kJanelaS;
    FEixoMax = x;
  }
  if (AoAdicionarPontos) AoAdicionarPontos();
  Agenda(tmrGrafico, 1);
}

void TFluxoGrafico::tmrFinalizarGraficoTimer() {
  TClass_Vexlin& v = FSessao.Vexlin();
  if (v.EmContinuo() || v.TempoUltComando() <= 1) return;
  tmrFinalizarGrafico.SetEnabled(false);
  TDialogos::StatusHide();
  if (FEvent_FimGrafico) FEvent_FimGrafico();
}

void TFluxoGrafico::tmrTimeoutTimer() {
  TClass_Vexlin& v = FSessao.Vexlin();
  if (v.TempoUltComando() > 5 && !v.LendoFrames()) {
    // The frames already waiting on the link are read before the silence is
    // judged: they are the device's answer to it.
    QString erro;
    v.FazerLeitura(erro);
    if (FFechado) return;
    if (!erro.isEmpty()) {
      TDebug::Linha("tmrGraficoTimer: " + erro);
      PerdaComunicacao();
      return;
    }
  }
  if (v.TempoUltComando() > 5) {
    if (FConversa && FConversa->KeepAliveParado()) {
      v.ResetTempoUltimoComando();
    } else {
      PerdaComunicacao();
    }
  } else if (TDialogos::StatusVisivel()) {
    TDebug::Linha("Grafico - tmrTimeout - Hide Aguarde");
    TDialogos::StatusHide();
  }
}

void TFluxoGrafico::acnFinalizaGraficoExecute() {
  FFinalizarGrafico = true;
  Botoes(false, false, false);
  // While paused the loop still turns every 100 ms and sees the request.
  if (!tmrGrafico.Enabled() && !tmrAtualizaGrafico.Enabled()) Agenda(tmrGrafico, 1);
}

void TFluxoGrafico::acnPausarGraficoExecute() {
  FPausaGrafico = true;
  FZoom = true;
  Botoes(true, false, true);
}

void TFluxoGrafico::acnReiniciarGraficoExecute() {
  FEixoMin = 0;
  FEixoMax = kJanelaS;
  FCounterGraf = Tempo().Agora();
  for (TSerieGrafico& s : FSeries) s.Limpa();
  FPausaGrafico = false;
  FZoom = false;
  Agenda(tmrGrafico, 1);
  Botoes(true, true, false);
}

void TFluxoGrafico::acnSepararExecute() {
  if (QtdParam() <= 1) return;
  FSeparado = !FSeparado;
  Estado();
}

void TFluxoGrafico::chtParamClickLegend(int grafico) {
  QStringList t;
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
