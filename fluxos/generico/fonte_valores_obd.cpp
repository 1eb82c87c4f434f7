/*
 * Shows the live OBD values of a reading as a paged grid of cards, and can plot some of them on a
 * graph. TFonteValoresObd owns the TFluxoValoresObd reading. AoMostrar subscribes to its updates,
 * builds page 0 and starts it. Each update runs Atualiza, which folds the new values into
 * per-column lowest/highest tables, feeds the open graph and redraws the cards. TFonteGraficoObd
 * keeps only a reference to that same reading, so the graph is always closed before the reading is
 * released in FormClose.
 */
#include "fluxos/generico/fonte_valores_obd.h"

#include <algorithm>
#include <cmath>

#include "common/idioma.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "diagnosis/objparametros.h"

namespace tovra {

namespace {
// A value two units give is named with each unit's address ("Velocidade do veículo (7E9)").
QString Titulo(const TFluxoValoresObd& v, int c) {
  // Gives the column name with its translated unit in parentheses, or the bare name when the unit
  // text is empty.
  const QString nome = v.NomeColuna(c), unidade = Tx(v.Colunas()[c].unidade);
  return unidade.isEmpty() ? nome : nome + " (" + unidade + ")";
}
// Uses the locale's decimal separator in the minimum and maximum texts, so 12.5 may read as 12,5.
QString Numero(double v) { return obd::FormataValor(v).replace('.', TFormatoLocal::SeparadorDecimal()); }
}  // namespace

TFonteValoresObd::TFonteValoresObd(TSessaoObd& sessao, const QList<quint8>& pids)
    : FValores(std::make_unique<TFluxoValoresObd>(sessao, pids)) {}

// FormClose returns at once when it has already run, so closing first and then destroying does the
// teardown only once.
TFonteValoresObd::~TFonteValoresObd() { FormClose(); }

// Fits whole cards into the page area, with at least one per row and one per column. For example,
// 520 x 250 gives floor(520/170) = 3 columns and floor(250/120) = 2 rows, so 6 cards. With no area
// callback, at least one card still fits.
int TFonteValoresObd::PorPagina() const {
  const TAreaPagina a = AreaPagina ? AreaPagina() : TAreaPagina{};
  const int colunas = std::max(1, int(std::floor(a.largura / kLarguraCartao)));
  const int linhas = std::max(1, int(std::floor(a.altura / kAlturaCartao)));
  return colunas * linhas;
}

int TFonteValoresObd::QtdSelecionados() const { return FValores ? int(FValores->Colunas().size()) : 0; }

// Uses a ceiling division. For example, 13 columns at 6 per page give 3 pages, while 0 columns
// give 0 pages.
int TFonteValoresObd::QtdPaginas() const {
  const int n = QtdSelecionados(), p = PorPagina();
  return n == 0 ? 0 : (n + p - 1) / p;
}

void TFonteValoresObd::AoMostrar() {
  if (!FValores || FEncerrado) return;
  // The update callback is set before the reading starts, so no answer arrives before a page
  // exists to show it.
  FValores->AoAtualizar = [this] { Atualiza(); };
  MontaPagina(0);
  FValores->Inicia();
  if (AoMudarBotoes) AoMudarBotoes();
}

// Rebuilds the visible cards for the page, clamped into range. With no columns, the clamp lands on
// page 0. Every rebuild also restarts the lowest/highest tables, so the min/max shown after a page
// change or a new column count only covers readings from that point on.
void TFonteValoresObd::MontaPagina(int pagina) {
  if (!FValores) return;
  const TAreaPagina a = AreaPagina ? AreaPagina() : TAreaPagina{};
  const int n = QtdSelecionados();
  const int paginas = std::max(1, QtdPaginas());
  FPagina = std::clamp(pagina, 0, paginas - 1);
  FCelulas.clear();
  if (a.container) a.container->PaginaLimpa();
  FMenor.assign(size_t(n), TLeituraCartao::kNada);
  FMaior.assign(size_t(n), TLeituraCartao::kNada);
  const int colunasGrade = std::max(1, int(std::floor(a.largura / kLarguraCartao)));
  const int linhasGrade = std::max(1, int(std::floor(a.altura / kAlturaCartao)));
  // Cards share the area evenly. For example, 520 wide with 3 columns gives cells 173 wide. Cards
  // fill row by row: card i goes to column i % colunasGrade and row i / colunasGrade.
  const int largura = int(std::floor(a.largura / colunasGrade));
  const int altura = int(std::floor(a.altura / linhasGrade));
  const int primeira = PrimeiraColuna();
  const int ultima = std::min(n, primeira + PorPagina());
  for (int c = primeira; c < ultima && a.container; ++c) {
    const int i = c - primeira;
    auto celula = a.container->CriaCelula(i % colunasGrade, i / colunasGrade, largura, altura, false);
    celula->DefineTitulo(Titulo(*FValores, c));
    celula->MostraMinMax(true);
    FCelulas.push_back(std::move(celula));
  }
  // Atualiza compares against this count to detect that the reading now has a different number of
  // columns.
  FColunasNaPagina = n;
  Desenha();
  if (AoMudarPagina) AoMudarPagina();
}

void TFonteValoresObd::Atualiza() {
  if (!FValores) return;
  const QList<TColunaObd>& colunas = FValores->Colunas();
  // A second control unit answering brings columns of its own: the page is built again.
  if (int(colunas.size()) != FColunasNaPagina) {
    MontaPagina(FPagina);
    return;
  }
  // The lowest/highest tables cover every column, not only the visible ones. Columns not yet read
  // are skipped, and a NaN entry takes the first value read.
  for (int c = 0; c < colunas.size(); ++c) {
    if (!colunas[c].lido) continue;
    const double v = colunas[c].valor;
    if (std::isnan(FMenor[size_t(c)]) || v < FMenor[size_t(c)]) FMenor[size_t(c)] = v;
    if (std::isnan(FMaior[size_t(c)]) || v > FMaior[size_t(c)]) FMaior[size_t(c)] = v;
  }
  if (FGrafico) FGrafico->Adiciona();
  Desenha();
}

void TFonteValoresObd::Desenha() {
  if (!FValores) return;
  const QList<TColunaObd>& colunas = FValores->Colunas();
  const int primeira = PrimeiraColuna();
  // Card i shows column PrimeiraColuna()+i. Until a column's value has been recorded, its min and
  // max show "--".
  for (size_t i = 0; i < FCelulas.size(); ++i) {
    const int c = primeira + int(i);
    const TColunaObd& col = colunas[c];
    FCelulas[i]->DefineValor(col.Texto(), kPontosValorNormal);
    FCelulas[i]->DefineMinimo(std::isnan(FMenor[size_t(c)]) ? QString("--") : Numero(FMenor[size_t(c)]));
    FCelulas[i]->DefineMaximo(std::isnan(FMaior[size_t(c)]) ? QString("--") : Numero(FMaior[size_t(c)]));
  }
  if (AoAtualizarValores) AoAtualizarValores();
}

TLeituraCartao TFonteValoresObd::Cartao(int i) const {
  TLeituraCartao r;
  const int c = PrimeiraColuna() + i;
  // An index outside the page's cards, or a column the reading no longer has, gives a
  // default-constructed reading.
  if (!FValores || i < 0 || i >= QtdCartoes() || c >= FValores->Colunas().size()) return r;
  const TColunaObd& col = FValores->Colunas()[c];
  r.nome = FValores->NomeColuna(c);
  r.unidade = Tx(col.unidade);
  r.numerico = true;
  r.temValor = col.lido;
  r.valor = col.valor;
  r.menorVisto = FMenor[size_t(c)];
  r.maiorVisto = FMaior[size_t(c)];
  return r;
}

// Wraps around. For example, with 3 pages, next from page 2 goes to 0 and prior from 0 goes to 2.
// With a single page nothing is rebuilt.
void TFonteValoresObd::acnNextParamExecute() {
  const int n = QtdPaginas();
  if (n > 1) MontaPagina(FPagina + 1 >= n ? 0 : FPagina + 1);
}

void TFonteValoresObd::acnPriorParamExecute() {
  const int n = QtdPaginas();
  if (n > 1) MontaPagina(FPagina <= 0 ? n - 1 : FPagina - 1);
}

void TFonteValoresObd::acnIniciaGraficoExecute() {
  // Only one graph at a time. It plots the first kMaxGrafico cards of the current page, and an
  // empty page opens nothing.
  if (!FValores || FGrafico) return;
  QList<int> colunas;
  const int primeira = PrimeiraColuna();
  for (size_t i = 0; i < FCelulas.size() && colunas.size() < kMaxGrafico; ++i) colunas << primeira + int(i);
  if (colunas.isEmpty()) return;
  // The graph holds a reference to *FValores, so FormClose closes the graph before resetting the
  // reading.
  FGrafico = std::make_unique<TFonteGraficoObd>(*FValores, colunas);
  // "Voltar" of the graph: the graph goes once its own handler has returned.
  FGrafico->AoVoltar = [this] { ChamaApos(0, this, [this] { FechaGrafico(); }); };
  if (AoAbrirFonteGrafico) AoAbrirFonteGrafico(*FGrafico);
}

void TFonteValoresObd::FechaGrafico() {
  if (!FGrafico) return;
  if (AoFecharGrafico) AoFecharGrafico();
  FGrafico.reset();
}

void TFonteValoresObd::acnFinalizarContinuoExecute() {
  FormClose();
  if (FEventClose) FEventClose();
}

// The update callback is cleared before stopping, so no update reaches this object while it is
// being torn down.
void TFonteValoresObd::FormClose() {
  if (FEncerrado) return;
  FEncerrado = true;
  FechaGrafico();
  FCelulas.clear();
  if (FValores) {
    FValores->AoAtualizar = nullptr;
    FValores->Para();
    FValores->ParaGravacao();
  }
  // The reading goes with the screen, while the session it reads is still open.
  FValores.reset();
}

bool TFonteValoresObd::IniciaGravacao(const QString& arquivo, QString* erro) {
  return FValores && FValores->IniciaGravacao(arquivo, erro);
}

void TFonteValoresObd::ParaGravacao() {
  if (FValores) FValores->ParaGravacao();
}

bool TFonteValoresObd::Gravando() const { return FValores && FValores->Gravacao().Gravando(); }

// ---------------------------------------------------------------- the graph

TFonteGraficoObd::TFonteGraficoObd(TFluxoValoresObd& valores, QList<int> colunas)
    : FValores(valores), FColunas(std::move(colunas)), FInicio(Tempo().Agora()) {
  // Legends are cut to the first 25 characters of the name, while the description keeps the full
  // title with its unit. FSeries gets one series per chosen column.
  for (int c : FColunas) {
    const TColunaObd& col = FValores.Colunas()[c];
    const QString nome = FValores.NomeColuna(c);
    FDescricoes.push_back({nome.left(25), Titulo(FValores, c), Tx(col.unidade)});
    FLegendas << nome.left(25);
  }
  FSeries.resize(size_t(FColunas.size()));
}

// The time coordinate is the clock time since FInicio divided by 1000. A chosen column the reading
// no longer has is skipped, and an unread column adds no point.
void TFonteGraficoObd::Adiciona() {
  if (FPausado) return;
  const double x = double(Tempo().Agora() - FInicio) / 1000.0;
  for (int i = 0; i < FColunas.size(); ++i) {
    if (FColunas[i] >= FValores.Colunas().size()) continue;
    const TColunaObd& col = FValores.Colunas()[FColunas[i]];
    if (col.lido) FSeries[size_t(i)].Adiciona(x, col.valor);
  }
  // The axis stays at 0..kJanelaS until time passes its end, then follows the latest point. For
  // example, x = 23.5 shows 3.5..23.5. While paused, neither points nor axis move.
  if (x > FEixoMax) {
    FEixoMin = x - kJanelaS;
    FEixoMax = x;
  }
  if (AoAdicionarPontos) AoAdicionarPontos();
}

void TFonteGraficoObd::acnFinalizaGraficoExecute() {
  if (AoVoltar) AoVoltar();
}

void TFonteGraficoObd::acnPausarGraficoExecute() {
  FPausado = true;
  if (AoMudarEstado) AoMudarEstado();
}

// Restarting clears every series and restarts the clock, so points begin again at time 0 on a
// fresh 0..kJanelaS axis.
void TFonteGraficoObd::acnReiniciarGraficoExecute() {
  for (TSerieGrafico& s : FSeries) s.Limpa();
  FInicio = Tempo().Agora();
  FEixoMin = 0;
  FEixoMax = kJanelaS;
  FPausado = false;
  if (AoMudarEstado) AoMudarEstado();
}

void TFonteGraficoObd::acnSepararExecute() {
  FSeparado = !FSeparado;
  if (AoMudarEstado) AoMudarEstado();
}

bool TFonteGraficoObd::IniciaGravacao(const QString& arquivo, QString* erro) {
  return FValores.IniciaGravacao(arquivo, erro);
}

void TFonteGraficoObd::ParaGravacao() { FValores.ParaGravacao(); }

bool TFonteGraficoObd::Gravando() const { return FValores.Gravacao().Gravando(); }

}  // namespace tovra
