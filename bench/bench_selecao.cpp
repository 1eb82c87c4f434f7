// Vehicle-selection benchmarks on the full-scale catalogue: the global search (the
// group-and-model search and the system search, each beside its one-scan form over
// the joined tables) and filling the biggest model list into a list view.
//
//   build/tools/tovra-gera_catalogo_grande --banco   # once: writes data/fullscale/
//   build/bench/bench_selecao                        # from the source tree root
//
// TOVRA_FULLSCALE_DIR points at another generated folder (with its Tovra.s3db).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "catalogue/dmtovra.h"
#include "catalogue/selecao.h"
#include "screens/base/modelo_lista.h"

using namespace tovra;

namespace {

std::unique_ptr<QTemporaryDir> gTemp;
std::unique_ptr<TDmTovra> gDm;
std::unique_ptr<TConsultasSelecao> gSel;
qint64 gMaiorGrupo = 0;
const TFiltroSelecao gFiltro{"icon_auto"};
// A two-word text the generated catalogue holds in group-and-model names ("MODELO
// 1234 ..."), and one that only system paths hold ("... ZF 4321": the global search
// then runs the system search).
const QString gTextoModelo = TConsultasSelecao::NormalizaBusca("modelo 1234");
const QString gTextoSistema = TConsultasSelecao::PadraoBuscaSistema(
    TPaginaBusca::Montadora, TConsultasSelecao::NormalizaBusca("zf 4321"), "", "", "");

bool Abre(const QString& pasta) {
  gTemp = std::make_unique<QTemporaryDir>();
  const QString destino = gTemp->path() + "/";
  if (!QFile::copy(pasta + "Tovra.s3db", destino + "Tovra.s3db") || !QFile::copy(pasta + "conf.json", destino + "conf.json"))
    return false;
  gDm = std::make_unique<TDmTovra>();
  if (!gDm->IniciaDataModule(destino, "conf.json")) return false;
  gSel = std::make_unique<TConsultasSelecao>(*gDm);
  // The biggest model list a light-vehicle manufacturer has.
  auto q = gDm->Search(
      "SELECT M.ID_GRUPO_MODELO FROM MODELOS M JOIN GRUPO_MODELOS G ON G.ID_GRUPO_MODELO = M.ID_GRUPO_MODELO JOIN "
      "MONTADORAS MT ON MT.ID_MONTADORA = G.ID_MONTADORA WHERE MT.ICONE IN (0, 3) GROUP BY M.ID_GRUPO_MODELO "
      "ORDER BY COUNT(*) DESC LIMIT 1");
  gMaiorGrupo = q->Field(0).AsInteger();
  return true;
}

void BM_BuscaGrupoModelo(benchmark::State& st) {
  size_t linhas = 0;
  for (auto _ : st) linhas = gSel->BuscaGrupoModelo(gFiltro, gTextoModelo).size();
  st.counters["linhas"] = static_cast<double>(linhas);
}

void BM_BuscaGrupoModeloLiteral(benchmark::State& st) {
  size_t linhas = 0;
  for (auto _ : st) linhas = gSel->BuscaGrupoModeloLiteral(gFiltro, gTextoModelo).size();
  st.counters["linhas"] = static_cast<double>(linhas);
}

// The whole global search for a text only systems hold: the group-and-model search
// finds nothing, then the system search.
void BM_BuscaGlobalSistemas(benchmark::State& st) {
  size_t linhas = 0;
  const QString p = TConsultasSelecao::NormalizaBusca("zf 4321");
  for (auto _ : st) {
    auto gm = gSel->BuscaGrupoModelo(gFiltro, p);
    linhas = gm.empty() ? gSel->BuscaSistemas(gFiltro, gTextoSistema).size() : gm.size();
  }
  st.counters["linhas"] = static_cast<double>(linhas);
}

void BM_BuscaGlobalSistemasLiteral(benchmark::State& st) {
  size_t linhas = 0;
  const QString p = TConsultasSelecao::NormalizaBusca("zf 4321");
  for (auto _ : st) {
    auto gm = gSel->BuscaGrupoModeloLiteral(gFiltro, p);
    linhas = gm.empty() ? gSel->BuscaSistemasLiteral(gFiltro, gTextoSistema).size() : gm.size();
  }
  st.counters["linhas"] = static_cast<double>(linhas);
}

// The model page: the list query of the biggest group, its rows into the model, the
// view laid out.
void BM_PreencheModelos(benchmark::State& st) {
  TModeloListaSelecao modelo;
  QListView vista;
  vista.setUniformItemSizes(true);
  vista.setModel(&modelo);
  vista.resize(1280, 640);
  size_t linhas = 0;
  for (auto _ : st) {
    const auto itens = gSel->Modelos(gFiltro, gMaiorGrupo, QString());
    std::vector<TLinhaSelecao> l;
    l.reserve(itens.size());
    for (const auto& i : itens) l.push_back({i.nome, {}, {}, i.id, {}, false});
    modelo.DefineLinhas(std::move(l));
    vista.scrollToTop();
    vista.doItemsLayout();
    linhas = static_cast<size_t>(modelo.Quantidade());
  }
  st.counters["linhas"] = static_cast<double>(linhas);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  QString pasta = qEnvironmentVariable("TOVRA_FULLSCALE_DIR", "data/fullscale");
  if (!pasta.endsWith('/')) pasta += '/';
  if (!QFile::exists(pasta + "Tovra.s3db") || !Abre(pasta)) {
    std::fprintf(stderr,
                 "sem catálogo em %s: rode build/tools/tovra-gera_catalogo_grande --banco na raiz do projeto "
                 "(ou defina TOVRA_FULLSCALE_DIR)\n",
                 pasta.toUtf8().constData());
    return 1;
  }
  for (auto* b : {benchmark::RegisterBenchmark("BuscaGrupoModelo", BM_BuscaGrupoModelo),
                  benchmark::RegisterBenchmark("BuscaGrupoModelo_consulta_literal", BM_BuscaGrupoModeloLiteral),
                  benchmark::RegisterBenchmark("BuscaGlobal_sistemas", BM_BuscaGlobalSistemas),
                  benchmark::RegisterBenchmark("PreencheMaiorListaModelos", BM_PreencheModelos)})
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.1);
  // The one-scan system search takes seconds: three single runs.
  benchmark::RegisterBenchmark("BuscaGlobal_sistemas_consulta_literal", BM_BuscaGlobalSistemasLiteral)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
