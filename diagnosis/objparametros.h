#pragma once
// The live-parameter grid: how many cells fit the values screen, which selected
// parameters form each page (and are therefore visible, so only they store their
// values), how each cell shows its value, its lowest and highest value and, for
// graph parameters, its limits and bar, and how the user picks up to four numeric
// parameters for the graph.
//
// The grid decides; the cells draw. The screen gives a container that makes the
// cells' drawings (widgets); every drawing call is made only when what it shows
// changed, so a value that keeps its text costs nothing on screen.
#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tovra {

class TClassDiagVexlin;
class TClassParametro;
class TClassParametroVG;

// The drawing of one cell.
class IDesenhoCelula {
 public:
  virtual ~IDesenhoCelula() = default;
  virtual void DefineTitulo(const QString& texto) = 0;
  // Drawn in the selected colour (on the graph selection) or the normal one.
  virtual void DefineSelecionada(bool selecionada) = 0;
  // The value label: its text and font size in points.
  virtual void DefineValor(const QString& texto, int pontos) = 0;
  virtual void DefineAlertaValor(bool alerta) = 0;
  virtual void MostraMinMax(bool visivel) = 0;
  virtual void DefineMinimo(const QString& texto) = 0;
  virtual void DefineMaximo(const QString& texto) = 0;
  virtual void DefineAlertaMinimo(bool alerta) = 0;
  virtual void DefineAlertaMaximo(bool alerta) = 0;
  // Graph cells only.
  virtual void DefineLimiteInferior(const QString& texto) = 0;
  virtual void DefineLimiteSuperior(const QString& texto) = 0;
  virtual void DefineBarra(int porcento, bool alerta) = 0;
  // The drawing calls this when the user taps the cell.
  std::function<void()> AoTocar;
};

// The container of the cells (the screen's page area).
class IContainerCelulas {
 public:
  virtual ~IContainerCelulas() = default;
  // A cell at column/row of the page with the given size; grafico: a graph cell.
  virtual std::unique_ptr<IDesenhoCelula> CriaCelula(int coluna, int linha, int largura, int altura,
                                                     bool grafico) = 0;
  // The page's cells were all freed (a new page follows).
  virtual void PaginaLimpa() {}
};

// Font sizes of the value label for the text formats.
inline constexpr int kPontosValorNormal = 18;
inline constexpr int kPontosValorTextoLongo = 13;
// A cell's title: the parameter's, and " (unit)" when the unit has a title.
QString TituloCelula(const TClassParametro& p);
// The font size the value label takes (0: the cell's own size).
int PontosDoValor(uint8_t formato, const QString& texto);
// The bar of a graph cell for value v between the limits: the percentage (halves to
// even) and whether it is drawn in the alert colour.
struct TBarra {
  int porcento = 0;
  bool alerta = false;
  bool operator==(const TBarra&) const = default;
};
TBarra CalculaBarra(double v, double limInf, double limSup);

// A cell of a list parameter.
class TClassObjParametroBase {
 public:
  TClassObjParametroBase(TClassParametro& param, std::unique_ptr<IDesenhoCelula> desenho,
                         std::function<QString(double)> status);
  virtual ~TClassObjParametroBase();

  uint32_t ParamID() const;
  TClassParametro& Param() const { return FParam; }
  bool GraphSelected() const;
  // Only numeric parameters take it; the cell's colour follows.
  void SetGraphSelected(bool v);
  // Redraws what changed since the last call.
  void AtualizaValor();
  IDesenhoCelula& Desenho() { return *FDesenho; }
  const QString& LastValue() const { return FLastValue; }
  // The cell's title and the value text it shows.
  QString Titulo() const;
  const QString& TextoValor() const { return FTextoValor; }

  std::function<void(TClassObjParametroBase&)> EventClicked;

 protected:
  // The value label and the lowest/highest block for the stored value.
  void Redesenha();
  // The language changed since the texts were written, and there is a value to
  // write again in the new one.
  bool IdiomaMudou();
  TClassParametro& FParam;
  std::unique_ptr<IDesenhoCelula> FDesenho;
  std::function<QString(double)> FStatus;
  QString FLastValue;
  // What the labels show now (each rewritten only when its text changes).
  QString FTextoValor;
  int FPontosValor = -1;
  int FMinMaxVisivel = -1;
  QString FTextoMin, FTextoMax;
  QString FIdiomaTexto;  // the language the texts were written in
};

// A cell of a graph parameter: limits and a bar besides.
class TClassObjParametroCVG : public TClassObjParametroBase {
 public:
  TClassObjParametroCVG(TClassParametroVG& param, std::unique_ptr<IDesenhoCelula> desenho,
                        std::function<QString(double)> status);
  void AtualizaValorVG();

 private:
  TClassParametroVG& FParamVG;
  QString FTextoLimInf, FTextoLimSup;
  double FLimInfVisto = std::numeric_limits<double>::quiet_NaN();
  double FLimSupVisto = std::numeric_limits<double>::quiet_NaN();
  QString FIdiomaLimites;  // the language the limits were written in
  int FAlertaValor = -1, FAlertaMin = -1, FAlertaMax = -1;
  TBarra FBarra{-1, false};
};

class TClassGridParametros {
 public:
  // Builds the grid over an area of largura x altura and shows page 0. status gives
  // the status title of a value (format 8Fh); may be empty.
  TClassGridParametros(TClassDiagVexlin& sessao, IContainerCelulas& container, float altura, float largura,
                       std::function<QString(double)> status = {});
  ~TClassGridParametros();
  TClassGridParametros(const TClassGridParametros&) = delete;
  TClassGridParametros& operator=(const TClassGridParametros&) = delete;

  int TabCount() const { return FTabCount; }
  int TabIndex() const { return FTabIndex; }
  bool VisualGraph() const { return FVisualGraph; }
  // Switches between the list parameters and the graph parameters; page 0.
  void SetVisualGraph(bool v);
  // Next page (after the last, page 0) and previous page (before 0, the last).
  // Without pages nothing happens.
  void Next();
  void Prior();
  // Refreshes the page; true when a value label changed.
  bool AtualizaValores();
  void LimpaSelecaoGrafico();

  int QtdColunas() const { return FQtdColunas; }
  int QtdLinhas() const { return FQtdLinhas; }
  int QtdParamPorTab() const { return FQtdParamPorTab; }
  int QtdParamSelecionado() const { return FQtdParamSelecionado; }
  int LarguraCelula() const { return FLarguraCelula; }
  int AlturaCelula() const { return FAlturaCelula; }
  // The cells of the page in front.
  const std::vector<std::unique_ptr<TClassObjParametroBase>>& ListaObjParam() const { return FListaObjParam; }
  // The ids of the parameters of the page, in page order.
  std::vector<int> IdsDaPagina() const;

  std::function<void(const QString& chave)> EventShowMessage;
  std::function<void()> EventExcessoParam;

  static constexpr float kWidthMin = 170;
  static constexpr float kHeightMin = 150;     // graph mode
  static constexpr float kHeightMinSVG = 120;  // list mode

 private:
  void Dimensiona();
  void ContaSelecionados();
  void MostraPagina(int p);
  void Clicado(TClassObjParametroBase& obj);

  TClassDiagVexlin& FSessao;
  IContainerCelulas& FContainer;
  std::function<QString(double)> FStatus;
  float FWidth, FHeight;
  int FTabCount = 0;
  int FTabIndex = 0;
  int FQtdColunas = 1, FQtdLinhas = 1, FQtdParamPorTab = 1;
  int FLarguraCelula = 0, FAlturaCelula = 0;
  int FQtdParamSelecionado = 0;
  bool FVisualGraph = false;
  std::vector<std::unique_ptr<TClassObjParametroBase>> FListaObjParam;
};

}  // namespace tovra
