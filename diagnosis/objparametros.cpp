/*
 * Lays out the live-parameter grid and keeps each cell's drawing in step with its parameter.
 * TClassGridParametros sizes the page from the area, counts the selected parameters of the current
 * mode (list or graph) into pages and, for the page in front, builds one cell object per parameter
 * and marks those parameters visible. AtualizaValores asks each cell to refresh: a cell compares
 * the stored value and language with what it last drew, and a graph cell also works out its
 * alerts, bar and limits. A tap on a cell comes back to the grid through EventClicked, which
 * toggles the graph selection.
 */
#include "diagnosis/objparametros.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/debug.h"
#include "common/idioma.h"
#include "common/textos.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/dominio_hexa.h"
#include "diagnosis/parametros.h"

namespace tovra {

// The unit is added in parentheses only when the unit object exists and its title is not empty, so
// title "T" with unit "U" gives "T (U)".
QString TituloCelula(const TClassParametro& p) {
  QString t = p.FTitulo;
  if (p.FUnidade && !p.FUnidade->Titulo().isEmpty()) t += " (" + p.FUnidade->Titulo() + ")";
  return t;
}

namespace {

// Halves to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
double ArredondaPar(double x) {
  const double baixo = std::floor(x);
  const double resto = x - baixo;
  if (resto < 0.5) return baixo;
  if (resto > 0.5) return baixo + 1;
  // On an exact half the even neighbour wins; fmod keeps the sign, so -2.5 (floor -3, fmod -1)
  // also moves up, to -2.
  return std::fmod(baixo, 2.0) == 0 ? baixo : baixo + 1;
}

// The value as a number; false when the bytes do not make one.
bool ValorNumerico(const QString& hexa, double& v) {
  try {
    // A throw from SingleLE and a NaN result both report false and leave v untouched.
    const float f = dominio::SingleLE(hexa);
    if (std::isnan(f)) return false;
    v = f;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int PontosDoValor(uint8_t formato, const QString& texto) {
  // Only formats 6Fh and 8Fh get a fixed size: 11 characters give 13 points, 10 characters give
  // 18.
  if (formato == 0x6F || formato == 0x8F) return texto.size() > 10 ? kPontosValorTextoLongo : kPontosValorNormal;
  return 0;
}

TBarra CalculaBarra(double v, double limInf, double limSup) {
  // The out-of-range checks come before the span test, so a value off equal limits still gets an
  // end of the bar and the alert.
  if (v < limInf) return {0, true};
  if (v > limSup) return {100, true};
  // Equal limits leave no span: the value sits on both, the bar is full.
  if (limSup <= limInf) return {100, false};
  // Example: v 30 between 20 and 60 gives 10 * 100 / 40 = 25; v 21 between 0 and 40 gives 52.5,
  // which rounds to 52.
  const double pct = ArredondaPar((v - limInf) * 100.0 / (limSup - limInf));
  return {int(std::clamp(pct, 0.0, 100.0)), false};
}

// ---------------------------------------------------------------- cells

TClassObjParametroBase::TClassObjParametroBase(TClassParametro& param, std::unique_ptr<IDesenhoCelula> desenho,
                                               std::function<QString(double)> status)
    : FParam(param), FDesenho(std::move(desenho)), FStatus(std::move(status)) {
  FDesenho->DefineTitulo(TituloCelula(FParam));
  FDesenho->DefineSelecionada(FParam.GraficoSelecionado());
  // Forwards the tap with the cell itself to whoever set EventClicked; with no handler the tap is
  // dropped.
  FDesenho->AoTocar = [this] {
    if (EventClicked) EventClicked(*this);
  };
}

TClassObjParametroBase::~TClassObjParametroBase() {
  // The handler captures this, so it is cleared before FDesenho is freed along with the members.
  if (FDesenho) FDesenho->AoTocar = nullptr;
}

uint32_t TClassObjParametroBase::ParamID() const { return FParam.FID; }
QString TClassObjParametroBase::Titulo() const { return TituloCelula(FParam); }

bool TClassObjParametroBase::GraphSelected() const { return FParam.GraficoSelecionado(); }

void TClassObjParametroBase::SetGraphSelected(bool v) {
  // A non-numeric parameter keeps both its selection and its colour unchanged.
  if (!FParam.ParamNumerico()) return;
  FParam.SetGraficoSelecionado(v);
  FDesenho->DefineSelecionada(v);
}

bool TClassObjParametroBase::IdiomaMudou() {
  const QString idioma = TIdioma::Atual();
  // The current language is recorded here, so one change is reported only once.
  if (idioma == FIdiomaTexto) return false;
  FIdiomaTexto = idioma;
  // With no value stored yet there is nothing to rewrite, so a language change alone returns
  // false.
  return !FLastValue.isEmpty();
}

void TClassObjParametroBase::AtualizaValor() {
  // IdiomaMudou is evaluated only when the value is unchanged; when the value changed, Redesenha
  // records the language instead.
  if (FParam.Value() == FLastValue && !IdiomaMudou()) return;
  FLastValue = FParam.Value();
  Redesenha();
}

void TClassObjParametroBase::Redesenha() {
  // Recording the language here keeps the next IdiomaMudou from redrawing for a change this pass
  // already covered.
  FIdiomaTexto = TIdioma::Atual();
  QString texto;
  try {
    texto = TextoValorParametro(FLastValue, FParam.Formato(), FParam.FormatoStr(), FStatus);
  } catch (const std::exception&) {
    // TextoValorParametro raises for numeric formats whose bytes are not hexadecimal.
    texto = "?";  // bytes that make no number
  }
  const int pontos = PontosDoValor(FParam.Formato(), texto);
  // FPontosValor starts at -1, which no PontosDoValor result equals, so the first call always
  // sends the value.
  if (texto != FTextoValor || pontos != FPontosValor) {
    FTextoValor = texto;
    FPontosValor = pontos;
    FDesenho->DefineValor(texto, pontos);
  }
  const bool numerico = FParam.ParamNumerico();
  // FMinMaxVisivel starts at -1, so the first call always sends the visibility; later only a
  // change between numeric and non-numeric does.
  if (int(numerico) != FMinMaxVisivel) {
    FMinMaxVisivel = numerico;
    FDesenho->MostraMinMax(numerico);
  }
  // Non-numeric cells stop here, with their lowest/highest block hidden and unwritten.
  if (!numerico) return;
  const QString min = Tx("Mín: ") + FParam.MenorValorFormatado();
  const QString max = Tx("Máx: ") + FParam.MaiorValorFormatado();
  if (min != FTextoMin) {
    FTextoMin = min;
    FDesenho->DefineMinimo(min);
  }
  if (max != FTextoMax) {
    FTextoMax = max;
    FDesenho->DefineMaximo(max);
  }
}

TClassObjParametroCVG::TClassObjParametroCVG(TClassParametroVG& param, std::unique_ptr<IDesenhoCelula> desenho,
                                             std::function<QString(double)> status)
    : TClassObjParametroBase(param, std::move(desenho), std::move(status)), FParamVG(param) {}

// The value alert, bar and lowest/highest alerts are recomputed only when the raw value changes; a
// language change alone only rewrites the texts.
void TClassObjParametroCVG::AtualizaValorVG() {
  if (FParam.Value() != FLastValue) {
    FLastValue = FParam.Value();
    double v = 0;
    // Non-numeric parameters and values that make no number keep the alert and bar last drawn.
    if (FParam.ParamNumerico() && ValorNumerico(FLastValue, v)) {
      const double inf = FParamVG.FLimiteInferior, sup = FParamVG.FLimiteSuperior;
      // Example: limits 0..100 with v 101 gives 1.
      const int alerta = v < inf || v > sup;
      if (alerta != FAlertaValor) {
        FAlertaValor = alerta;
        FDesenho->DefineAlertaValor(alerta);
      }
      const TBarra b = CalculaBarra(v, inf, sup);
      if (!(b == FBarra)) {
        FBarra = b;
        FDesenho->DefineBarra(b.porcento, b.alerta);
      }
    }
    // Redesenha runs after FLastValue is updated so it writes the new value.
    Redesenha();
    if (FParam.ParamNumerico()) {
      // These alerts follow the recorded history, so they stay on after the current value returns
      // within the limits.
      const int aMin = FParam.MenorValor() < FParamVG.FLimiteInferior;
      const int aMax = FParam.MaiorValor() > FParamVG.FLimiteSuperior;
      if (aMin != FAlertaMin) {
        FAlertaMin = aMin;
        FDesenho->DefineAlertaMinimo(aMin);
      }
      if (aMax != FAlertaMax) {
        FAlertaMax = aMax;
        FDesenho->DefineAlertaMaximo(aMax);
      }
    }
  } else if (IdiomaMudou()) {
    Redesenha();
  }
  // The limits are written again only when they changed (not on every reading), or
  // the language did (its decimal separator).
  if (FIdiomaLimites != TIdioma::Atual()) {
    FIdiomaLimites = TIdioma::Atual();
    // NaN compares unequal to everything, so resetting the seen limits forces both limit texts to
    // be formatted again below.
    FLimInfVisto = FLimSupVisto = std::numeric_limits<double>::quiet_NaN();
  }
  // The negated equality is true while the seen value is NaN, as after construction, so the first
  // call always formats both limits.
  if (!(FParamVG.FLimiteInferior == FLimInfVisto)) {
    FLimInfVisto = FParamVG.FLimiteInferior;
    const QString inf = FParamVG.LimInfFormatado();
    if (inf != FTextoLimInf) {
      FTextoLimInf = inf;
      FDesenho->DefineLimiteInferior(inf);
    }
  }
  if (!(FParamVG.FLimiteSuperior == FLimSupVisto)) {
    FLimSupVisto = FParamVG.FLimiteSuperior;
    const QString sup = FParamVG.LimSupFormatado();
    if (sup != FTextoLimSup) {
      FTextoLimSup = sup;
      FDesenho->DefineLimiteSuperior(sup);
    }
  }
}

// ---------------------------------------------------------------- grid

TClassGridParametros::TClassGridParametros(TClassDiagVexlin& sessao, IContainerCelulas& container, float altura,
                                           float largura, std::function<QString(double)> status)
    : FSessao(sessao), FContainer(container), FStatus(std::move(status)), FWidth(largura), FHeight(altura) {
  // The starting mode must be known before Dimensiona and ContaSelecionados, since the row height
  // and the list counted both depend on it.
  FVisualGraph = FSessao.ParametrosCVG().TemParamSelecionado();
  Dimensiona();
  ContaSelecionados();
  MostraPagina(FTabIndex);
}

TClassGridParametros::~TClassGridParametros() {
  FListaObjParam.clear();
}

void TClassGridParametros::Dimensiona() {
  // An area narrower or lower than one cell still gets one cell (no division by zero).
  FQtdColunas = std::max(1, int(std::floor(FWidth / kWidthMin)));
  // Example: 700 x 480 in graph mode gives 4 columns and 3 rows, 12 cells per page of 175 x 160.
  FQtdLinhas = std::max(1, int(std::floor(FHeight / (FVisualGraph ? kHeightMin : kHeightMinSVG))));
  FQtdParamPorTab = FQtdColunas * FQtdLinhas;
  FLarguraCelula = int(std::floor(FWidth / FQtdColunas));
  FAlturaCelula = int(std::floor(FHeight / FQtdLinhas));
}

void TClassGridParametros::ContaSelecionados() {
  int n = 0;
  if (FVisualGraph) {
    for (const TClassParametroVG& p : FSessao.ParametrosCVG()) n += p.FSelecionado ? 1 : 0;
  } else {
    for (const TClassParametro& p : FSessao.ParametrosSVG()) n += p.FSelecionado ? 1 : 0;
  }
  FQtdParamSelecionado = n;
  // Ceiling division: 13 selected with 12 per page give 2 pages; none selected give 0 pages, on
  // which Next and Prior do nothing.
  FTabCount = n / FQtdParamPorTab + (n % FQtdParamPorTab ? 1 : 0);
}

void TClassGridParametros::SetVisualGraph(bool v) {
  FVisualGraph = v;
  FTabIndex = 0;
  Dimensiona();
  ContaSelecionados();
  MostraPagina(0);
}

void TClassGridParametros::Next() {
  if (FTabCount <= 0) return;
  FTabIndex = FTabIndex + 1 >= FTabCount ? 0 : FTabIndex + 1;
  MostraPagina(FTabIndex);
}

void TClassGridParametros::Prior() {
  if (FTabCount <= 0) return;
  FTabIndex = FTabIndex <= 0 ? FTabCount - 1 : FTabIndex - 1;
  MostraPagina(FTabIndex);
}

void TClassGridParametros::MostraPagina(int p) {
  // The old cells, and with them their drawings, are freed before the container is told the page
  // is empty; adiciona then sets FVisible again only on this page's parameters.
  FSessao.ResetParamVisible();
  FListaObjParam.clear();
  FContainer.PaginaLimpa();
  // Selected parameters are numbered from 1: with 12 per page, page 1 holds the 13th to the 24th.
  const int primeiro = p * FQtdParamPorTab + 1;
  const int ultimo = (p + 1) * FQtdParamPorTab;
  int numero = 0;
  auto adiciona = [&](TClassParametro& param, bool grafico) {
    const int i = int(FListaObjParam.size());
    // Cells fill row by row: with 4 columns, the sixth cell (i 5) goes to column 1, row 1.
    auto desenho = FContainer.CriaCelula(i % FQtdColunas, i / FQtdColunas, FLarguraCelula, FAlturaCelula, grafico);
    std::unique_ptr<TClassObjParametroBase> obj;
    if (grafico)
      obj = std::make_unique<TClassObjParametroCVG>(static_cast<TClassParametroVG&>(param), std::move(desenho), FStatus);
    else
      obj = std::make_unique<TClassObjParametroBase>(param, std::move(desenho), FStatus);
    obj->EventClicked = [this](TClassObjParametroBase& o) { Clicado(o); };
    param.FVisible = true;
    FListaObjParam.push_back(std::move(obj));
  };
  if (FVisualGraph) {
    for (TClassParametroVG& param : FSessao.ParametrosCVG()) {
      // The walk stops once the page is full.
      if (int(FListaObjParam.size()) >= FQtdParamPorTab) break;
      if (!param.FSelecionado) continue;
      ++numero;
      if (numero >= primeiro && numero <= ultimo) adiciona(param, true);
    }
  } else {
    for (TClassParametro& param : FSessao.ParametrosSVG()) {
      if (int(FListaObjParam.size()) >= FQtdParamPorTab) break;
      if (!param.FSelecionado) continue;
      ++numero;
      if (numero >= primeiro && numero <= ultimo) adiciona(param, false);
    }
  }
}

std::vector<int> TClassGridParametros::IdsDaPagina() const {
  std::vector<int> ids;
  ids.reserve(FListaObjParam.size());
  for (const auto& o : FListaObjParam) ids.push_back(int(o->ParamID()));
  return ids;
}

bool TClassGridParametros::AtualizaValores() {
  bool mudou = false;
  for (auto& o : FListaObjParam) {
    const QString antes = o->TextoValor();
    // AtualizaValorVG is not an override, so graph cells are found by their dynamic type; through
    // AtualizaValor they would skip their bar and limits.
    if (auto* vg = dynamic_cast<TClassObjParametroCVG*>(o.get()))
      vg->AtualizaValorVG();
    else
      o->AtualizaValor();
    // Only a change of the value text counts, not a change of alerts, bar or limits.
    mudou |= o->TextoValor() != antes;
  }
  return mudou;
}

void TClassGridParametros::LimpaSelecaoGrafico() {
  for (auto& o : FListaObjParam) o->SetGraphSelected(false);
}

void TClassGridParametros::Clicado(TClassObjParametroBase& obj) {
  if (!obj.Param().ParamNumerico()) {
    if (EventShowMessage) EventShowMessage("SelecioneSomenteNumericos");
    return;
  }
  if (obj.GraphSelected()) {
    obj.SetGraphSelected(false);
    return;
  }
  // Selecting stops at four; a fifth selection raises EventExcessoParam instead, while deselecting
  // is never limited.
  if (FSessao.GetQtdParamGrafSelecionados() < 4) {
    obj.SetGraphSelected(true);
  } else if (EventExcessoParam) {
    EventExcessoParam();
  }
}

}  // namespace tovra
