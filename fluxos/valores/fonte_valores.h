#pragma once
// A source of live values: what the values screen (TfrmParamVersao2) and the graph
// screen (TfrmParamGrafico) need from whatever reads the car, so the same screens
// show the Vexlin's parameters (TFluxoParametros / TFluxoGrafico) and any other
// source's.
//
// A new source plugs in like this:
//  1. Implement IFonteValores. The cards are made through the page area the screen
//     hands over (AreaPagina(): an IContainerCelulas and its size): for each chosen
//     parameter of the page in front call container->CriaCelula(...) and keep the
//     IDesenhoCelula it returns (title, value text, lowest/highest, limits and bar
//     are drawn through it); call container->PaginaLimpa() before a new page. The
//     screen lays the cards out again itself when one to four fill the page, so the
//     positions given to CriaCelula only matter for five or more.
//     Cartao(i) says what card i of the page reads (name, unit, value as a number,
//     limits); the gauge look draws from it. After each refresh of the cards call
//     AoAtualizarValores; after a page is built call AoMudarPagina; when the
//     buttons' state changes call AoMudarBotoes.
//  2. For the graph, implement IFonteGrafico (series of TSerieGrafico with their
//     TDescricaoSerie) and, when the mechanic asks for it, hand it to
//     AoAbrirFonteGrafico; call AoFecharGrafico before it goes.
//  3. A screen opens the values with the source through the navigator:
//       TTela* t = Navegador().AbreValores(std::move(fonte), aoFechar, aoPerdaLigacao);
//     (null when IniciarParam failed; aoFechar after "Finalizar" has called
//     FEventClose, aoPerdaLigacao after FEventPerdaComunicacao). The graph screen
//     is then opened by the values screen through TNavegacao::AbreGrafico with the
//     IFonteGrafico handed to AoAbrirFonteGrafico, as for the Vexlin.
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <vector>

#include "common/textos.h"
#include "fluxos/valores/serie_grafico.h"

namespace tovra {

class IContainerCelulas;

// What one card reads of its parameter now.
struct TLeituraCartao {
  static constexpr double kNada = std::numeric_limits<double>::quiet_NaN();
  QString nome;     // the parameter's name, the card's title without the unit
  QString unidade;  // may be empty
  bool numerico = false;
  bool temValor = false;  // a number has been read
  double valor = 0;
  // The parameter's limits from the catalogue (NaN: it has none).
  double minimo = kNada, maximo = kNada;
  // The lowest and highest value read since the values started (NaN: none yet).
  double menorVisto = kNada, maiorVisto = kNada;
};

// The graph screen's source.
class IFonteGrafico {
 public:
  virtual ~IFonteGrafico() = default;
  // "Voltar", "Parar", "Iniciar", "Separar"/"Unir", a click on chart grafico's legend.
  virtual void acnFinalizaGraficoExecute() = 0;
  virtual void acnPausarGraficoExecute() = 0;
  virtual void acnReiniciarGraficoExecute() = 0;
  virtual void acnSepararExecute() = 0;
  virtual void chtParamClickLegend(int grafico) = 0;

  // The plotted parameters (legend and name with unit), their points and the time axis.
  virtual const std::vector<TDescricaoSerie>& Descricoes() const = 0;
  virtual const QStringList& Legendas() const = 0;
  virtual const std::vector<TSerieGrafico>& Series() const = 0;
  virtual double EixoMin() const = 0;
  virtual double EixoMax() const = 0;
  virtual bool Pausado() const = 0;
  virtual bool Separado() const = 0;
  virtual bool ZoomPermitido() const = 0;
  virtual bool VoltarHabilitado() const = 0;
  virtual bool PararHabilitado() const = 0;
  virtual bool IniciarHabilitado() const = 0;
  virtual bool SepararVisivel() const = 0;
  QString TextoSeparar() const { return Separado() ? Tx("Unir") : Tx("Separar"); }

  // The CSV recording of the plotted values.
  virtual bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) = 0;
  virtual void ParaGravacao() = 0;
  virtual bool Gravando() const = 0;

  // Set by the screen: points were added, the state changed.
  std::function<void()> AoAdicionarPontos;
  std::function<void()> AoMudarEstado;
};

// The values screen's source.
class IFonteValores {
 public:
  // The page area the cards are laid on: the container and its size.
  struct TAreaPagina {
    IContainerCelulas* container = nullptr;
    float largura = 0;
    float altura = 0;
  };

  virtual ~IFonteValores() = default;

  // Gets ready (takes the device's events); false on failure.
  virtual bool IniciarParam() = 0;
  // The screen is shown: the values start.
  virtual void AoMostrar() = 0;
  // Stops for good; the cards and the graph go.
  virtual void FormClose() = 0;

  // "Finalizar", "Próximo", "Anterior", "Gráfico", "c/ Visualgraph", "s/ Visualgraph".
  virtual void acnFinalizarContinuoExecute() = 0;
  virtual void acnNextParamExecute() = 0;
  virtual void acnPriorParamExecute() = 0;
  virtual void acnIniciaGraficoExecute() = 0;
  virtual void acnComVisualExecute() {}
  virtual void acnSemVisualExecute() {}

  virtual bool BotoesHabilitados() const = 0;
  virtual bool VisualVisivel() const { return false; }  // "c/" and "s/ Visualgraph"
  virtual bool VisualGraph() const { return false; }    // the graph parameters are in front
  virtual int Pagina() const = 0;                       // 0-based
  virtual int QtdPaginas() const = 0;
  bool PaginasVisivel() const { return QtdPaginas() > 1; }

  // The chosen parameters in all pages, and the cards of the page in front.
  virtual int QtdSelecionados() const = 0;
  virtual int QtdCartoes() const = 0;
  virtual TLeituraCartao Cartao(int i) const = 0;

  // The CSV recording of the page in front.
  virtual bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr) = 0;
  virtual void ParaGravacao() = 0;
  virtual bool Gravando() const = 0;

  // Set by the screen.
  std::function<TAreaPagina()> AreaPagina;
  std::function<void()> FEventClose;
  std::function<void()> FEventPerdaComunicacao;
  std::function<void()> AoMudarBotoes;
  std::function<void()> AoMudarPagina;
  std::function<void()> AoAtualizarValores;
  std::function<void(IFonteGrafico&)> AoAbrirFonteGrafico;
  std::function<void()> AoFecharGrafico;
};

}  // namespace tovra
