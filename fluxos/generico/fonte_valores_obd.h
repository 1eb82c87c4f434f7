#pragma once
// The ELM327's live values on the values and graph screens the Vexlin's use: the
// chosen PIDs are read one request after another (TFluxoValoresObd), each value a
// PID carries is one card, and the graph plots the cards of the page in front (up
// to four) on a 20-second window, as for the Vexlin.
#include <QObject>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

#include "fluxos/generico/fluxo_valores_obd.h"
#include "fluxos/valores/fonte_valores.h"

namespace tovra {

class IDesenhoCelula;
class TFonteGraficoObd;

class TFonteValoresObd : public QObject, public IFonteValores {
 public:
  // The cards a page holds at most, as the Vexlin's grid: one per 170 x 120 pixels.
  static constexpr int kLarguraCartao = 170;
  static constexpr int kAlturaCartao = 120;
  // The graph plots at most this many values.
  static constexpr int kMaxGrafico = 4;

  TFonteValoresObd(TSessaoObd& sessao, const QList<quint8>& pids);
  ~TFonteValoresObd() override;

  bool IniciarParam() override { return true; }
  void AoMostrar() override;
  void FormClose() override;

  void acnFinalizarContinuoExecute() override;
  void acnNextParamExecute() override;
  void acnPriorParamExecute() override;
  void acnIniciaGraficoExecute() override;

  bool BotoesHabilitados() const override { return !FEncerrado; }
  int Pagina() const override { return FPagina; }
  int QtdPaginas() const override;
  int QtdSelecionados() const override;
  int QtdCartoes() const override { return int(FCelulas.size()); }
  TLeituraCartao Cartao(int i) const override;

  bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) override;
  void ParaGravacao() override;
  bool Gravando() const override;

  // The reading and its columns (null once closed).
  TFluxoValoresObd* Valores() const { return FValores.get(); }
  TFonteGraficoObd* Grafico() const { return FGrafico.get(); }

 private:
  int PorPagina() const;
  void MontaPagina(int pagina);
  void Atualiza();
  void Desenha();
  void FechaGrafico();
  int PrimeiraColuna() const { return FPagina * PorPagina(); }

  std::unique_ptr<TFluxoValoresObd> FValores;
  std::vector<std::unique_ptr<IDesenhoCelula>> FCelulas;
  std::vector<double> FMenor, FMaior;  // per column: lowest and highest read
  std::unique_ptr<TFonteGraficoObd> FGrafico;
  int FPagina = 0;
  int FColunasNaPagina = -1;  // the columns known when the page was built
  bool FEncerrado = false;
};

// The graph of up to four columns of the reading.
class TFonteGraficoObd : public IFonteGrafico {
 public:
  static constexpr double kJanelaS = 20.0;

  TFonteGraficoObd(TFluxoValoresObd& valores, QList<int> colunas);

  void acnFinalizaGraficoExecute() override;
  void acnPausarGraficoExecute() override;
  void acnReiniciarGraficoExecute() override;
  void acnSepararExecute() override;
  void chtParamClickLegend(int) override {}

  const std::vector<TDescricaoSerie>& Descricoes() const override { return FDescricoes; }
  const QStringList& Legendas() const override { return FLegendas; }
  const std::vector<TSerieGrafico>& Series() const override { return FSeries; }
  double EixoMin() const override { return FEixoMin; }
  double EixoMax() const override { return FEixoMax; }
  bool Pausado() const override { return FPausado; }
  bool Separado() const override { return FSeparado; }
  bool ZoomPermitido() const override { return FPausado; }
  bool VoltarHabilitado() const override { return true; }
  bool PararHabilitado() const override { return !FPausado; }
  bool IniciarHabilitado() const override { return FPausado; }
  bool SepararVisivel() const override { return FColunas.size() > 1; }

  bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) override;
  void ParaGravacao() override;
  bool Gravando() const override;

  // A new answer: a point of every plotted column at the time of the program's clock.
  void Adiciona();
  std::function<void()> AoVoltar;

 private:
  TFluxoValoresObd& FValores;
  QList<int> FColunas;
  std::vector<TDescricaoSerie> FDescricoes;
  QStringList FLegendas;
  std::vector<TSerieGrafico> FSeries;
  qint64 FInicio = 0;
  double FEixoMin = 0, FEixoMax = kJanelaS;
  bool FPausado = false, FSeparado = false;
};

}  // namespace tovra
