// The automatic search of the demo vehicle (GOL G6 1.6 MSI, eight systems with the
// OBD adapter, data/demo/busca_automatica.json) against the in-process simulator on
// the virtual clock. The search's own pauses, timer ticks and the device's answer
// times pass on the virtual clock; what the processor does meanwhile is our own
// work. On a real clock the search takes about the virtual time plus that work.
//
// Counters: virtual_s (the waits: the text's pauses, the step timer's ticks, the
// device's answers), pausas_s (the text's busy pauses alone), trabalho_s (processor
// time of the search thread), trabalho_pct = trabalho / (virtual + trabalho).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

#include "catalogue/dmtovra.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "fluxos/busca/fluxo_busca_automatica.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/navegacao_fluxos_teste.h"

using namespace tovra;

namespace {

double CpuThread() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const std::pair<int, const char*> kSistemas[] = {{101, "INJ BOSCH"}, {104, "INJ SIEMENS"}, {301, "ABS BOSCH"},
                                                 {401, "AIRBAG TRW"}, {651, "PAINEL VDO"}, {681, "BSI"},
                                                 {671, "AC VALEO"},   {601, "IMOB DELPHI"}};

QString Demo() { return QDir(QCoreApplication::applicationDirPath() + "/../data/demo/").absolutePath() + "/"; }

}  // namespace

static void BM_BuscaAutomaticaDemo(benchmark::State& state) {
  QTemporaryDir docs;
  qputenv("TOVRA_DOCUMENTS", docs.path().toUtf8());
  Pastas::Inicializa();
  Pastas::CriaPastas();
  QFile::copy(Demo() + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
  QFile::copy(Demo() + "conf.json", Pastas::Files() + "conf.json");
  TDmTovra dm;
  if (!dm.IniciaDataModule(Pastas::Files(), "conf.json")) {
    state.SkipWithError("demo catalogue missing");
    return;
  }
  TDmTovra::DefineInstancia(&dm);
  const QString scripts = docs.path() + "/scripts/";
  QDir().mkpath(scripts);
  for (const QString& z : QDir(Demo() + "release/files/zips").entryList({"00*.zip"}))
    ExtraiZip(Demo() + "release/files/zips/" + z, scripts, false);
  // the package list names each system's script (".v4" or ".flx")
  if (!QFile::exists(Pastas::Zips() + "zinfocrc.json"))
    QFile::copy(Demo() + "release/files/zips/zinfocrc.json", Pastas::Zips() + "zinfocrc.json");
  QString erro;
  auto cenario = sim::LeCenarioArquivo(Demo() + "busca_automatica.json", erro);
  if (!cenario) {
    state.SkipWithError(erro.toStdString().c_str());
    return;
  }
  TTempoVirtual relogio;
  DefineTempo(&relogio);

  double virtualS = 0, pausasS = 0, trabalhoS = 0;
  int respondidos = 0;
  for (auto _ : state) {
    sim::TClassSimVexlin simulador(*cenario);
    simulador.CarregaPasta(scripts);
    auto sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(simulador));
    sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    DefineDiagVexlin(sessao.get());
    TListaDiagnosticos lista;
    for (const auto& [id, nome] : kSistemas) {
      auto d = std::make_unique<TClassDiagnostico>();
      d->FMontadoraDesc = "VOLKSWAGEN";
      d->FGrupoDesc = "GOL";
      d->FModeloID = 1002;
      d->FModeloDesc = "GOL G6 1.6 MSI";
      d->FModeloFlx = 2;
      d->FSistemaID = id;
      d->FSistemaDesc = nome;
      d->FAdaptadorProg = "06 01 10 0E 07 01";
      lista.Add(std::move(d));
    }
    test::TNavegacaoFluxosTeste navegador;
    navegador.CatalogoTeste = &dm;
    navegador.SessaoTeste = sessao.get();
    TFluxoBuscaAutomatica busca(navegador);
    busca.LiberaSessao = [&navegador] { navegador.SessaoTeste = nullptr; };
    const qint64 v0 = relogio.Agora();
    const double c0 = CpuThread();
    busca.AbreBuscaAutomatica(lista);
    while (busca.Buscando() && relogio.Agora() - v0 < 30 * 60 * 1000) relogio.Avanca(100);
    trabalhoS += CpuThread() - c0;
    virtualS += double(relogio.Agora() - v0) / 1000.0;
    pausasS += double(busca.TempoEsperas()) / 1000.0;
    respondidos = lista.QtdSistemasOk();
    DefineDiagVexlin(nullptr);
  }
  const double n = double(state.iterations());
  state.counters["virtual_s"] = virtualS / n;
  state.counters["pausas_s"] = pausasS / n;
  state.counters["trabalho_s"] = trabalhoS / n;
  state.counters["trabalho_pct"] = 100.0 * trabalhoS / (virtualS + trabalhoS);
  state.counters["respondidos"] = respondidos;
  DefineTempo(nullptr);
  TDmTovra::DefineInstancia(nullptr);
  dm.EncerraDataModule();
}
BENCHMARK(BM_BuscaAutomaticaDemo)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
