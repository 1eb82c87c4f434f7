#pragma once
// The values screen's workflow (TfrmParamVersao2 without its widgets): the device
// streams the values of the parameters of the page in front; the session reads the
// link for it, the grid is refreshed a moment after each read and the next read
// comes 25 ms after that; page and list switches restart the stream; the graph
// request ends the stream and opens the graph; silence ends with link loss unless
// the device asked for a keep-alive pause.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "common/posse_eventos.h"
#include "common/tempo.h"
#include "diagnosis/conversa.h"
#include "diagnosis/leitura.h"
#include "fluxos/valores/fonte_valores.h"
#include "fluxos/valores/gravacao_csv.h"

namespace tovra {

class TCatalogo;

class TClassDiagVexlin;
class TClassGridParametros;
class IContainerCelulas;
class TFluxoGrafico;

// The Vexlin's source of live values.
class TFluxoParametros : public QObject, public IFonteValores {
 public:
  // The device's messages take their texts from catalogo (the diagnosis' catalogue
  // service; null: none, the message id is shown).
  explicit TFluxoParametros(TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr);
  ~TFluxoParametros() override;

  // Takes the device's events and gets ready; false on failure.
  bool IniciarParam() override;
  // The screen is shown: "Aguarde" and the first start a second later.
  void AoMostrar() override;
  // Stops for good: the timers stop and none is armed again, not even by a handler
  // that is still running; the graph goes once its own handler has returned.
  void FormClose() override;

  // Handlers.
  void acnFinalizarContinuoExecute() override;  // "Finalizar"
  void acnNextParamExecute() override;          // "Próximo"
  void acnPriorParamExecute() override;         // "Anterior"
  void acnIniciaGraficoExecute() override;      // "Gráfico"
  void acnComVisualExecute() override;          // "c/ Visualgraph"
  void acnSemVisualExecute() override;          // "s/ Visualgraph"

  // Records the page in front to a CSV file: a row whenever a shown value changes.
  // A page or list switch ends the recording.
  bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) override;
  void ParaGravacao() override { FCsv.Fecha(); }
  bool Gravando() const override { return FCsv.Gravando(); }

  TClassGridParametros* Grid() const { return FGrid.get(); }
  TFluxoGrafico* Grafico() const { return FGrafico.get(); }
  bool BotoesHabilitados() const override { return FHabilitados; }
  bool VisualVisivel() const override;  // "c/" and "s/ Visualgraph"
  bool VisualGraph() const override;
  int Pagina() const override;
  int QtdPaginas() const override;
  int QtdSelecionados() const override;
  int QtdCartoes() const override;
  // The catalogue's limits are the graph parameters' (a list parameter has none).
  TLeituraCartao Cartao(int i) const override;
  bool Pausado() const { return FPausaContinuo; }
  // The stream is read: the session reads the link for this screen or the grid is
  // about to show what it read.
  bool Lendo() const { return (FLeitura && FLeitura->Ligada()) || tmrAtualizaObj.Enabled(); }
  bool StopKeepAlive() const { return FConversa && FConversa->KeepAliveParado(); }

  // The page area (AreaPagina) is asked once, when the grid is created.
  // The status title of a value (format 8Fh).
  std::function<QString(double)> StatusParametro;
  // The graph was opened (besides AoAbrirFonteGrafico).
  std::function<void(TFluxoGrafico&)> AoAbrirGrafico;

  static constexpr int kIntervaloLeituraMs = 25;
  static constexpr int kSilencioMaximoS = 5;  // longer without a frame: the link is lost

  TTimer tmrInicia{1000};
  TTimer tmrAtualizaObj{1};
  TTimer tmrEncerraContinuo{1};
  TTimer tmrFinalizaContinuo{500};
  TTimer tmrTimeout{1000};

 private:
  std::function<void()> Vigia(std::function<void()> fn);
  void AssumeEventos();
  void ParaTimers();
  void Habilita(bool h);
  void Agenda(TTimer& t, int ms);
  void Liga(TTimer& t);
  void IniciaLeitura();
  void TrocaPagina(const std::function<void()>& move);
  void PerdaComunicacao();
  void PerguntaLimite();
  void LiberaGrafico();
  void FimGrafico();
  void PerdaComunicacaoGrafico();
  void EncerraContinuo();
  void AposLeitura();
  void tmrIniciaTimer();
  void tmrAtualizaObjTimer();
  void tmrEncerraContinuoTimer();
  void tmrFinalizaContinuoTimer();
  void tmrTimeoutTimer();

  TClassDiagVexlin& FSessao;
  TCatalogo* FCatalogo;
  std::unique_ptr<TClassGridParametros> FGrid;
  std::unique_ptr<TFluxoGrafico> FGrafico;
  float FLarguraTab = 0, FAlturaTab = 0;
  bool FIniciarGrafico = false;
  bool FFinalizarContinuo = false;
  bool FFechado = false;
  bool FPausaContinuo = false;
  std::unique_ptr<TAssinaturaConversa> FConversa;  // the device's messages and keep-alive pause
  std::unique_ptr<TAssinaturaLeitura> FLeitura;    // the link read while the stream runs
  bool FHabilitados = false;
  TGravacaoCsv FCsv;
};

}  // namespace tovra
