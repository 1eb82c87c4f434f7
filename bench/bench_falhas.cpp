// The fault list of the diagnosis at full scale: from the device's fault frames
// to every row of the faults view with its catalogue code, description, status
// and additional message. 200 faults read at once; the solution marks that
// follow over the network are not part of it.
//
//   build/tools/tovra-gera_catalogo_grande --banco       # once: writes data/fullscale/
//   build/bench/bench_falhas                             # from the source tree root
//
// TOVRA_FULLSCALE_DIR points at another generated folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "device/hexa.h"
#include "diagnosis/diagvexlin.h"
#include "fluxos/diagnostico/fluxo_diagnostico.h"
#include "fluxos/diagnostico/fluxo_falhas.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

using namespace tovra;

namespace {

QString gPasta;
constexpr int kFalhas = 200;
// Model 1 holds system 8 in the generated catalogue: 198 faults of its own.
constexpr qint64 kModelo = 1;
constexpr qint64 kSistema = 8;

// A 0x17 frame's data: one fault with its status and a two-byte additional message.
HexaString Frame17(const QString& codHexa, int status, int msg) {
  QString h = codHexa;
  if (h.size() % 2) h.prepend('0');
  const QByteArray c = QByteArray::fromHex(h.toLatin1());
  QByteArray d;
  d.append(char(1)).append(char(0)).append(char(c.size())).append(c).append(char(status));
  d.append(char(msg >> 8)).append(char(msg & 0xFF));
  return FromBytes(d);
}

void BM_FalhasNaLista(benchmark::State& state) {
  QTemporaryDir tmp;
  QFile::copy(gPasta + "Tovra.s3db", tmp.path() + "/Tovra.s3db");
  QFile::copy(gPasta + "conf.json", tmp.path() + "/conf.json");
  TDmTovra dm;
  if (!dm.IniciaDataModule(tmp.path() + "/", "conf.json")) {
    state.SkipWithError("catalogue did not open");
    return;
  }
  TCatalogo cat(dm);
  sim::TClassSimVexlin simv;
  TClassDiagVexlin sessao(tmp.path() + "/", std::make_unique<sim::TClassLoopbackSim>(simv));
  if (!sessao.CarregaListas(cat, kModelo, kSistema) || sessao.ListaFalhasDTB().IsEmpty()) {
    state.SkipWithError("no faults for the association");
    return;
  }
  // 200 faults: the system's catalogue faults in turn, with status and message.
  std::vector<HexaString> frames;
  for (int i = 0; i < kFalhas; ++i) {
    const TClassFalhaDTB& f = sessao.ListaFalhasDTB()[i % sessao.ListaFalhasDTB().Count()];
    frames.push_back(Frame17(f.FCodHexa, i % 4, 1 + i % 5));
  }
  TSistemaDiagnostico sistema;
  sistema.SistemaID = kSistema;
  sistema.Sistema = "SISTEMA 8";
  TContextoDiagnostico diagnostico(sessao, sistema, &cat);
  TFluxoFalhas visao(diagnostico, {});
  size_t linhas = 0;
  for (auto _ : state) {
    state.PauseTiming();
    diagnostico.ReiniciaEstado();  // a fresh diagnosis each time
    sessao.ListaFalhas().Clear();
    state.ResumeTiming();
    for (const HexaString& d : frames) sessao.OnDadosFalhas(0x17, d);
    visao.CarregaFalhas();
    linhas = visao.Linhas().size();
  }
  if (linhas != size_t(kFalhas)) state.SkipWithError("not every fault became a row");
  for (const TLinhaFalha& l : visao.Linhas())
    if (l.Texto.contains("CodigoReservado")) {
      state.SkipWithError("a fault did not find its catalogue text");
      break;
    }
  visao.CloseFrame();
  state.counters["rows"] = double(linhas);
  dm.EncerraDataModule();
}
BENCHMARK(BM_FalhasNaLista)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gPasta = qEnvironmentVariable("TOVRA_FULLSCALE_DIR", "data/fullscale");
  if (!gPasta.endsWith('/')) gPasta += '/';
  if (!QFile::exists(gPasta + "Tovra.s3db")) {
    std::fprintf(stderr, "no catalogue in %s: run build/tools/tovra-gera_catalogo_grande --banco from the project root "
                 "(or set TOVRA_FULLSCALE_DIR)\n", gPasta.toUtf8().constData());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
