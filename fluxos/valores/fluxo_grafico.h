#pragma once
// The graph screen's workflow (TfrmParamGrafico without its widgets): continuous
// reading of up to four parameters marked for the graph, a point per parameter
// after every read of the link (the session reads it every couple of milliseconds
// for the graph), the 20-second window that follows the newest point, pause and
// restart, the split of the charts, the silence watch and the way back.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/posse_eventos.h"
#include "common/tempo.h"
#include "diagnosis/conversa.h"
#include "diagnosis/leitura.h"
#include "fluxos/valores/fonte_valores.h"
#include "fluxos/valores/gravacao_csv.h"
#include "fluxos/valores/serie_grafico.h"

namespace tovra {

class TCatalogo;

class TClassDiagVexlin;

// The Vexlin's graph source.
class TFluxoGrafico : public QObject, public IFonteGrafico {
 public:
  static constexpr double kJanelaS = 20.0;
  static constexpr int kMaxSeries = 4;
  static constexpr int kLegendaMax = 25;
  static constexpr int kIntervaloLeituraMs = 2;     // a point after every read
  static constexpr int kIntervaloPausadoMs = 100;  // paused: the frames are still taken in
  static constexpr int kSilencioMaximoS = 5;       // longer without a frame: the link is lost

  // The device's messages take their texts from catalogo (the diagnosis' catalogue
  // service; null: none, the message id is shown).
  explicit TFluxoGrafico(TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr);
  ~TFluxoGrafico() override;

  // Starts the graph over the parameters marked for it.
  void IniciarGraf();
  // Hands the device's events back (the values screen takes them again).
  void DevolveEventos() {
    FEventos.Devolve();
    FConversa.reset();
    FLeitura.reset();
  }
  // Stops for good: the timers stop and none is armed again, not even by a handler
  // that is still running (the graph may be closed from inside its own read).
  void FormClose();
  bool Fechado() const { return FFechado; }

  // Handlers.
  void acnFinalizaGraficoExecute() override;  // "Voltar"
  void acnPausarGraficoExecute() override;    // "Parar"
  void acnReiniciarGraficoExecute() override; // "Iniciar"
  void acnSepararExecute() override;          // "Separar" / "Unir"
  // A legend of chart `grafico` was clicked: 0 the single chart, 1.. the split ones.
  void chtParamClickLegend(int grafico) override;

  // Records the plotted values to a CSV file, a row per point.
  bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) override;
  void ParaGravacao() override { FCsv.Fecha(); }
  bool Gravando() const override { return FCsv.Gravando(); }

  // What the widgets show.
  const std::vector<int>& ListaParamGraf() const { return FListaParamGraf; }
  int QtdParam() const { return int(FListaParamGraf.size()); }
  const QStringList& Titulos() const { return FTitulos; }
  const QStringList& Legendas() const override { return FLegendas; }
  // Each plotted parameter's legend and its name with the unit (the value axis').
  const std::vector<TDescricaoSerie>& Descricoes() const override { return FDescricoes; }
  const std::vector<TSerieGrafico>& Series() const override { return FSeries; }
  double EixoMin() const override { return FEixoMin; }
  double EixoMax() const override { return FEixoMax; }
  bool Pausado() const override { return FPausaGrafico; }
  // The session reads the link for the graph.
  bool Lendo() const { return FLeitura && FLeitura->Ligada(); }
  bool Separado() const override { return FSeparado; }
  bool ZoomPermitido() const override { return FZoom; }
  bool VoltarHabilitado() const override { return FVoltar; }
  bool PararHabilitado() const override { return FParar; }
  bool IniciarHabilitado() const override { return FIniciar; }
  bool SepararVisivel() const override { return QtdParam() > 1; }
  // The charts in use: 1 together; 2 stacked for two series; 3 or 4 in a two-by-two grid.
  int GraficosVisiveis() const;
  // The series of each split chart (chart i holds series i).
  static QString Legenda(const QString& titulo);

  std::function<void()> FEvent_FimGrafico;
  std::function<void()> FEventPerdaComunicacao;
  // The widgets' hooks (AoAdicionarPontos every cycle, AoMudarEstado) are IFonteGrafico's.

  TTimer tmrEncerraContinuo{1};
  TTimer tmrFinalizarGrafico{500};
  TTimer tmrTimeout{1000};

 private:
  void ParaTimers();
  void Estado();
  void Botoes(bool voltar, bool parar, bool iniciar);
  void PerdaComunicacao();
  void Agenda(TTimer& t, int ms);
  void Liga(TTimer& t);
  void AposLeitura();
  void tmrEncerraContinuoTimer();
  void tmrFinalizarGraficoTimer();
  void tmrTimeoutTimer();
  void OnEmContinuo();

  TClassDiagVexlin& FSessao;
  TCatalogo* FCatalogo;
  TPosseEventos FEventos;
  std::vector<int> FListaParamGraf;
  QStringList FTitulos, FLegendas;
  std::vector<TDescricaoSerie> FDescricoes;
  std::vector<TSerieGrafico> FSeries;
  qint64 FCounterGraf = 0;
  bool FPausaGrafico = false;
  bool FFinalizarGrafico = false;
  bool FFechado = false;
  std::unique_ptr<TAssinaturaConversa> FConversa;  // the device's messages and keep-alive pause
  std::unique_ptr<TAssinaturaLeitura> FLeitura;    // the link read while the graph is open
  bool FEmContinuo = false;                        // the stream started: points are drawn
  bool FSeparado = false;
  bool FZoom = false;
  bool FVoltar = false, FParar = false, FIniciar = false;
  double FEixoMin = 0, FEixoMax = kJanelaS;
  TGravacaoCsv FCsv;
};

}  // namespace tovra
