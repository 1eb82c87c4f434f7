// Reading a dictionary file (the INI text of "dic_tovra_msgs.ini") and looking keys
// up in it. The file comes from the maker's server, so its size is not ours to
// choose: reading must stay linear in the keys.
//
//   build/bench/bench_dicionario
//
// Goals: reading 100k keys takes at most 20 times the time of 10k keys, the same
// for 100k lines in one section (a reader quadratic in the keys takes a hundred
// times; what passes ten is the allocator and the memory caches), and a look-up
// does not grow with the file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "common/debug.h"
#include "common/dicionario.h"

using namespace tovra;

namespace {

// n keys, one section each with a line per language, as the maker's files are.
QString Dicionario(qsizetype n) {
  QString t = "[_conf_idiomas]\nPT=Português\nES=Español\n\n";
  t.reserve(n * 64);
  for (qsizetype i = 0; i < n; ++i)
    t += QString("[Chave%1]\nPT=Texto número %1 da mensagem\nES=Texto %1\n\n").arg(i);
  return t;
}

// One section of n lines.
QString SecaoUnica(qsizetype n) {
  QString t = "[Secao]\n";
  t.reserve(n * 24);
  for (qsizetype i = 0; i < n; ++i) t += QString("Nome%1=valor %1\n").arg(i);
  return t;
}

// Reads the text into a dictionary, again and again; freeing is not reading (a
// dictionary lives for the run).
void MedeLeitura(benchmark::State& st, const QString& texto) {
  for (auto _ : st) {
    auto ini = std::make_unique<TIniMemoria>(TIniMemoria::DeTexto(texto));
    benchmark::DoNotOptimize(ini.get());
    st.PauseTiming();
    ini.reset();
    st.ResumeTiming();
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

void BM_LeDicionario(benchmark::State& st) { MedeLeitura(st, Dicionario(st.range(0))); }
BENCHMARK(BM_LeDicionario)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LeSecaoUnica(benchmark::State& st) { MedeLeitura(st, SecaoUnica(st.range(0))); }
BENCHMARK(BM_LeSecaoUnica)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Look-ups spread over the whole file, in another case than the file's.
void BM_TraduzChave(benchmark::State& st) {
  const TIniMemoria ini = TIniMemoria::DeTexto(Dicionario(st.range(0)));
  QStringList chaves;
  for (qsizetype i = 0; i < 1000; ++i) chaves << QString("CHAVE%1").arg(i * (st.range(0) / 1000));
  for (auto _ : st)
    for (const QString& k : chaves) benchmark::DoNotOptimize(ini.Le(k, "pt"));
  st.SetItemsProcessed(st.iterations() * chaves.size());
}
BENCHMARK(BM_TraduzChave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TDebug::DefineAtivo(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
