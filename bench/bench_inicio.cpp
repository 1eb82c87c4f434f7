// The start of the desktop program, offline, with the full-scale catalogue on disk:
// the whole process from exec to the selection screen's start page
// (`tovra --exit-when-ready`, offscreen). Goal: median of 5 runs <= 1.0 s.
//
//   build/tools/tovra-gera_catalogo_grande           # once: writes data/fullscale/
//   build/bench/bench_inicio                         # from the source tree root
//
// TOVRA_FULLSCALE_DIR points at another generated folder. Each run also prints the
// program's own phase times (TOVRA_MEDE_INICIO=1) so the time can be placed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString gPrograma;
std::unique_ptr<QTemporaryDir> gDocs;
QString gFases;

bool Prepara() {
  const QString dados = qEnvironmentVariable("TOVRA_FULLSCALE_DIR", "data/fullscale") + "/";
  if (!QFile::exists(dados + "Tovra.s3db") || !QFile::exists(dados + "conf.json")) {
    std::fprintf(stderr, "catálogo completo não encontrado em %s: rode build/tools/tovra-gera_catalogo_grande "
                 "(ou defina TOVRA_FULLSCALE_DIR)\n", qPrintable(dados));
    return false;
  }
  gDocs = std::make_unique<QTemporaryDir>();
  const QString base = gDocs->path() + "/{6f2fe5b1-aaff-4898-80b8-eb49fb0d9fd7}/";
  QDir().mkpath(base + "files");
  // The catalogue a workshop has on disk after its updates, and the dictionary.
  if (!QFile::copy(dados + "Tovra.s3db", base + "files/Tovra.s3db") ||
      !QFile::copy(dados + "conf.json", base + "files/conf.json") ||
      !QFile::copy("data/demo/dicionarios/dic_tovra_msgs.ini", base + "dic_tovra_msgs.ini")) {
    std::fprintf(stderr, "falha ao preparar a pasta de documentos (rode da raiz do projeto)\n");
    return false;
  }
  return true;
}

void BM_InicioOfflineCatalogoCompleto(benchmark::State& st) {
  for (auto _ : st) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", gDocs->path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TOVRA_URL_INTERNET", "http://127.0.0.1:9/");  // nobody listens: offline
    env.insert("TOVRA_MEDE_INICIO", "1");
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(gPrograma, {"--exit-when-ready"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
      st.SkipWithError("tovra did not reach the start page");
      return;
    }
    st.SetIterationTime(t.nsecsElapsed() / 1e9);
    gFases = QString::fromUtf8(p.readAllStandardError());
  }
}
BENCHMARK(BM_InicioOfflineCatalogoCompleto)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  gPrograma = QCoreApplication::applicationDirPath() + "/../app/tovra";
  if (!Prepara()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nPhases of the last run (ms since the process started):\n%s\n", qPrintable(gFases));
  return 0;
}
