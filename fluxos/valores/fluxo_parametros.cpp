#include "fluxos/valores/fluxo_parametros.h"

#include <stdexcept>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/objparametros.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/base/mensagens_usuario.h"

namespace tovra {

TFluxoParametros::TFluxoParametros(TClassDiagVexlin& sessao) : FSessao(sessao) {
  // A handler that saw the screen closed under it (an event raised while it read
  // the link) leaves nothing armed when it returns.
  auto vigia = [this](std::function<void()> fn) {
    return [this, fn = std::move(fn)] {
      fn();
      if (FFechado) ParaTimers();
    };
  };
  tmrInicia.OnTimer = vigia([this] { Protege("tmrIniciaTimer", [this] { tmrIniciaTimer(); }); });
  tmrContinuo.OnTimer = vigia([this] { tmrContinuoTimer(); });
  tmrAtualizaObj.OnTimer = vigia([this] { Protege("tmrAtualizaObjTimer", [this] { tmrAtualizaObjTimer(); }); });
  tmrFinalizaContinuo.OnTimer =
      vigia([this] { Protege("tmrFinalizaContinuoTimer", [this] { tmrFinalizaContinuoTimer(); }); });
  tmrTimeout.OnTimer = vigia([this] { Protege("tmrTimeoutTimer", [this] { tmrTimeoutTimer(); }); });
}

TFluxoParametros::~TFluxoParametros() { FormClose(); }

void TFluxoParametros::ParaTimers() {
  tmrInicia.SetEnabled(false);
  tmrContinuo.SetEnabled(false);
  tmrAtualizaObj.SetEnabled(false);
  tmrFinalizaContinuo.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
}

void TFluxoParametros::FormClose() {
  FFechado = true;
  ParaTimers();
  if (FGrafico) {
    TDebug::Linha("TfrmParamVersao2.FormClose - frmParamGrafico");
    // This may run inside the graph's own handler (the link read by the graph
    // raised the event that closes this screen): the graph goes after it returns.
    LiberaGrafico();
  }
  FConversa.reset();
  FCsv.Fecha();
  FGrid.reset();
}

bool TFluxoParametros::VisualVisivel() const {
  return FSessao.ParametrosCVG().TemParamSelecionado() && FSessao.ParametrosSVG().TemParamSelecionado();
}

bool TFluxoParametros::PaginasVisivel() const { return FGrid && FGrid->TabCount() > 1; }

void TFluxoParametros::Habilita(bool h) {
  FHabilitados = h;
  if (AoMudarBotoes) AoMudarBotoes();
}

void TFluxoParametros::Agenda(TTimer& t, int ms) {
  t.SetEnabled(false);
  t.SetInterval(ms);
  Liga(t);
}

void TFluxoParametros::Liga(TTimer& t) {
  if (!FFechado) t.SetEnabled(true);
}

void TFluxoParametros::AssumeEventos() {
  TConversaDispositivo::TOuvinte o;
  o.EmContinuo = [this] {
    FContador = 0;
    FPausaContinuo = false;
    Agenda(tmrContinuo, 1);
    Habilita(true);
  };
  OuveMensagensDispositivo(o, FSessao.Conversa(), "RespostaMsgUsuarioParamErro");
  o.KeepAliveParado = [] { TDebug::Linha("TfrmParamVersao2.OnStopKeepAlive"); };
  o.KeepAliveRetomado = [] { TDebug::Linha("TfrmParamVersao2.OnStartKeepAlive"); };
  FConversa = FSessao.Conversa().Assina(std::move(o));
}

bool TFluxoParametros::IniciarParam() {
  try {
    FIniciarGrafico = FFinalizarContinuo = FPausaContinuo = false;
    tmrContinuo.SetEnabled(false);
    tmrAtualizaObj.SetEnabled(false);
    tmrFinalizaContinuo.SetEnabled(false);
    tmrTimeout.SetEnabled(false);
    Habilita(false);
    FConversa.reset();
    AssumeEventos();
    return true;
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "IniciarParamErro");
    return false;
  }
}

void TFluxoParametros::AoMostrar() {
  TDialogos::StatusShow("Aguarde");
  Liga(tmrInicia);
}

void TFluxoParametros::tmrIniciaTimer() {
  tmrInicia.SetEnabled(false);
  try {
    if (!FGrid) {
      TAreaPagina a;
      if (AreaPagina) a = AreaPagina();
      if (!a.container) throw std::runtime_error("sem área de página");
      FLarguraTab = a.largura;
      FAlturaTab = a.altura;
      FGrid = std::make_unique<TClassGridParametros>(FSessao, *a.container, FAlturaTab, FLarguraTab, StatusParametro);
      FGrid->EventShowMessage = [](const QString& texto) { TDialogos::MensagemShow("Atencao", texto); };
      FGrid->EventExcessoParam = [this] { PerguntaLimite(); };
      if (AoMudarPagina) AoMudarPagina();
    }
    if (FGrid->TabCount() > 0) {
      FGrid->LimpaSelecaoGrafico();
      FSessao.SetGraficoUnchecked();
      IniciaLeitura();
    } else {
      TDialogos::StatusHide();
      TDialogos::MensagemShow("Falha", "NenhumParamSelecionado");
    }
  } catch (const std::exception& e) {
    TDebug::Linha("Falha ao iniciar Continuo: " + QString::fromUtf8(e.what()));
    TDialogos::StatusHide();
  }
}

void TFluxoParametros::IniciaLeitura() {
  TDialogos::StatusShow("Aguarde");
  std::vector<int> ids = FGrid ? FGrid->IdsDaPagina() : std::vector<int>{};
  if (FSessao.IniciarContinuoVisible(ids)) {
    Liga(tmrTimeout);
  } else {
    TDebug::Linha("Falha ao iniciar continuo");
    TDialogos::StatusHide();
    if (FEventClose) FEventClose();
    return;
  }
  TDialogos::StatusHide();
}

void TFluxoParametros::PerdaComunicacao() {
  tmrAtualizaObj.SetEnabled(false);
  tmrContinuo.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  TDebug::Linha("Erro FazerLeitura - TfrmParamValues");
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

void TFluxoParametros::tmrContinuoTimer() {
  tmrContinuo.SetEnabled(false);
  TClass_Vexlin& v = FSessao.Vexlin();
  try {
    if (FPausaContinuo || (!FIniciarGrafico && !FFinalizarContinuo)) {
      if (v.LendoFrames()) {
        Agenda(tmrContinuo, 25);
        return;
      }
      // The frames already waiting on the link are read before the silence is
      // judged: they are the device's answer to it.
      QString erro;
      v.FazerLeitura(erro);
      if (FFechado) return;
      if (!erro.isEmpty()) {
        TDebug::Linha("tmrContinuoTimer: " + erro);
        PerdaComunicacao();
        return;
      }
      if (v.TempoUltComando() < 6) {
        Agenda(tmrAtualizaObj, 1);
      } else if (StopKeepAlive()) {
        v.ResetTempoUltimoComando();
        Agenda(tmrAtualizaObj, 1);
      } else {
        TDebug::Linha(QString::fromUtf8("tmrContinuoTimer - mto tempo sem resposta - finalizando diagnóstico"));
        PerdaComunicacao();
      }
      return;
    }
    TDialogos::StatusShow("Aguarde");
    FSessao.FinalizaContinuo();
    if (FFechado) return;
    if (FFinalizarContinuo) {
      FSessao.SetGraficoUnchecked();
      if (FGrid) FGrid->LimpaSelecaoGrafico();
    }
    Liga(tmrFinalizaContinuo);
  } catch (const std::exception& e) {
    TDebug::Linha("tmrContinuoTimer: " + QString::fromUtf8(e.what()));
    PerdaComunicacao();
  }
}

void TFluxoParametros::tmrAtualizaObjTimer() {
  tmrAtualizaObj.SetEnabled(false);
  if (FFinalizarContinuo) {
    Agenda(tmrContinuo, 1);
    return;
  }
  TClass_Vexlin& v = FSessao.Vexlin();
  if (FPausaContinuo || v.LendoFrames()) {
    Agenda(tmrAtualizaObj, 25);
    return;
  }
  if (!v.EmContinuo()) return;
  if (FGrid && FGrid->AtualizaValores() && FCsv.Gravando()) {
    QStringList valores;
    for (const auto& o : FGrid->ListaObjParam()) valores << o->TextoValor();
    FCsv.Linha(Tempo().Agora(), valores);
  }
  Agenda(tmrContinuo, 25);
}

void TFluxoParametros::tmrTimeoutTimer() {
  TClass_Vexlin& v = FSessao.Vexlin();
  if (v.TempoUltComando() > 5) {
    if (StopKeepAlive()) {
      v.ResetTempoUltimoComando();
    } else if (!TDialogos::MensagemVisivel()) {
      TDebug::Linha("Continuo - tmrTimeout - Show Aguarde");
      TDialogos::StatusShow("Aguarde");
    }
  } else if (TDialogos::StatusVisivel()) {
    TDebug::Linha("Continuo - tmrTimeout - Hide Aguarde");
    TDialogos::StatusHide();
  }
}

void TFluxoParametros::PerguntaLimite() {
  TDialogos::PerguntaShow("Atencao", "LimiteGrafSelecionado", [this](int r) {
    if (r != kResultadoOk) return;
    FSessao.SetGraficoUnchecked();
    if (FGrid) FGrid->LimpaSelecaoGrafico();
  });
}

void TFluxoParametros::acnIniciaGraficoExecute() {
  const int n = FSessao.GetQtdParamGrafSelecionados();
  if (n == 0) {
    TDialogos::MensagemShow("Atencao", "NenhumParamSelecionadoGraf");
  } else if (n < 5) {
    Habilita(false);
    tmrTimeout.SetEnabled(false);
    FIniciarGrafico = true;
  } else {
    PerguntaLimite();
  }
}

void TFluxoParametros::acnFinalizarContinuoExecute() {
  Habilita(false);
  FFinalizarContinuo = true;
  // The loop sees the request on its next turn; when it is not turning (the stream
  // never started) it is started for that.
  if (!tmrContinuo.Enabled() && !tmrAtualizaObj.Enabled() && !tmrFinalizaContinuo.Enabled())
    Agenda(tmrContinuo, 1);
}

bool TFluxoParametros::IniciaGravacao(const QString& arquivo, QString* erro) {
  if (!FGrid) return false;
  QStringList colunas, valores;
  for (const auto& o : FGrid->ListaObjParam()) {
    colunas << o->Titulo();
    valores << o->TextoValor();
  }
  if (!FCsv.Inicia(arquivo, colunas, Tempo().Agora(), erro)) return false;
  FCsv.Linha(Tempo().Agora(), valores);
  return true;
}

void TFluxoParametros::TrocaPagina(const std::function<void()>& move) {
  if (!FGrid) return;
  FCsv.Fecha();
  FPausaContinuo = true;
  Habilita(false);
  TDialogos::StatusShow("Aguarde");
  TClass_Vexlin& v = FSessao.Vexlin();
  v.ComandoFinalizaContinuo();
  v.LimpaPIDS();
  move();
  if (AoMudarPagina) AoMudarPagina();
  IniciaLeitura();
  TDialogos::StatusHide();
}

void TFluxoParametros::acnNextParamExecute() {
  if (PaginasVisivel()) TrocaPagina([this] { FGrid->Next(); });
}
void TFluxoParametros::acnPriorParamExecute() {
  if (PaginasVisivel()) TrocaPagina([this] { FGrid->Prior(); });
}
void TFluxoParametros::acnComVisualExecute() {
  if (FSessao.ParametrosCVG().TemParamSelecionado()) TrocaPagina([this] { FGrid->SetVisualGraph(true); });
}
void TFluxoParametros::acnSemVisualExecute() {
  if (FSessao.ParametrosSVG().TemParamSelecionado()) TrocaPagina([this] { FGrid->SetVisualGraph(false); });
}

void TFluxoParametros::tmrFinalizaContinuoTimer() {
  TClass_Vexlin& v = FSessao.Vexlin();
  if (v.EmContinuo()) return;
  if (v.TempoUltComando() <= 1) {
    TDialogos::StatusShow("Aguarde");
    return;
  }
  tmrFinalizaContinuo.SetEnabled(false);
  TDialogos::StatusHide();
  if (FIniciarGrafico) {
    FIniciarGrafico = false;
    LiberaGrafico();
    FGrafico = std::make_unique<TFluxoGrafico>(FSessao);
    FGrafico->FEvent_FimGrafico = [this] { FimGrafico(); };
    FGrafico->FEventPerdaComunicacao = [this] { PerdaComunicacaoGrafico(); };
    if (AoAbrirGrafico) AoAbrirGrafico(*FGrafico);
    FGrafico->IniciarGraf();
  } else if (FFinalizarContinuo) {
    if (FEventClose) FEventClose();
  }
}

// The graph asked to be freed from inside its own handler: it is freed once that
// handler has returned.
void TFluxoParametros::LiberaGrafico() {
  if (!FGrafico) return;
  if (AoFecharGrafico) AoFecharGrafico();
  FGrafico->FormClose();
  FGrafico->FEvent_FimGrafico = nullptr;
  FGrafico->FEventPerdaComunicacao = nullptr;
  FGrafico.release()->deleteLater();
}

void TFluxoParametros::FimGrafico() {
  LiberaGrafico();  // its events come back to this screen
  TDialogos::StatusShow("Aguarde");
  IniciaLeitura();
}

void TFluxoParametros::PerdaComunicacaoGrafico() {
  TDialogos::StatusShow("Aguarde");
  LiberaGrafico();
  tmrContinuo.SetEnabled(false);
  tmrAtualizaObj.SetEnabled(false);
  tmrFinalizaContinuo.SetEnabled(false);
  tmrTimeout.SetEnabled(false);
  if (FEventPerdaComunicacao) FEventPerdaComunicacao();
}

}  // namespace tovra
