// J1 on the real clock: `tovra --demo` as TPrograma builds it (tovra-devserver and
// the demo vehicle's device, tovra-devicesim on a pseudo-terminal), walked by the
// driver from the start page: PALIO FIRE 1.0 FLEX's injection, its faults, five
// seconds of live values, the close and the reminder, back to the start page.
// Ten journeys run in one program.
//
// Counters: jornada_s (wall time of one journey), cpu_pct (the program's own
// processor time, this process only, as a share of the journey's wall time),
// rss_primeira_mb (resident memory after the first journey), crescimento_mb
// (resident memory after the tenth against after the first), heap_crescimento_mb (the
// same for the bytes the allocator holds in use).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <unistd.h>

#include "app/condutor.h"
#include "app/programa.h"
#include "screens/inicio/frminicial.h"

using namespace tovra;

namespace {

double CpuProcesso() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double RssMb() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> campos = f.readAll().split(' ');
  return campos.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes the allocator holds in use (the heap's own count, without what it keeps free).
double HeapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// One J1 as a mechanic walks it; the step that failed, empty when it went through.
QString Jornada(TCondutor& c) {
  auto passo = [&](bool ok, const char* nome) {
    return ok ? QString() : QString::fromUtf8(nome) + " (on screen: " + c.Textos().join(" | ") + ")";
  };
  QString erro;
  auto faz = [&](bool ok, const char* nome) {
    if (erro.isEmpty()) erro = passo(ok, nome);
    return erro.isEmpty();
  };
  faz(c.Clica(QString::fromUtf8("Veículos leves")), "Veículos leves");
  for (const char* p : {"FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJEÇÃO ELETRÔNICA"})
    faz(c.Espera(QString::fromUtf8(p), 20000) && c.Clica(QString::fromUtf8(p)), p);
  faz(c.ClicaLinhaCom("MAGNETI MARELLI IAW 4SF"), "system row");
  faz(c.Espera(QString::fromUtf8("Executar Diagnóstico"), 20000) && c.Clica(QString::fromUtf8("Executar Diagnóstico")),
      "Executar Diagnóstico");
  faz(c.Espera(QString::fromUtf8("Comunicação ativa"), 60000), "Comunicação ativa");
  faz(c.EsperaQue([&] { return !c.Visivel(QString::fromUtf8("Comunicação ativa")); }, 20000), "notice gone");
  faz(c.Clica("Solicitar Falhas"), "Solicitar Falhas");
  faz(c.Espera(QString::fromUtf8("P0105 - Sensor MAP - circuito (versão anterior) - Falha presente"), 30000), "faults");
  // The tips tutorial shows once per program run.
  if (erro.isEmpty() && c.Espera(QString::fromUtf8("Bem vindo à plataforma Brevanta. Vamos apresentar as novas "
                                                   "funcionalidades dessa fantástica ferramenta."),
                                 3000)) {
    for (int i = 0; i < 8 && c.Clica(QString::fromUtf8("Próximo")); ++i) {
    }
    faz(c.Clica("Fechar"), "tutorial");
  }
  faz(c.Clica(QString::fromUtf8("PARÂMETROS")), "PARÂMETROS");
  for (const char* p : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)",
                        "Tensão da bateria (V)", "Sonda lambda 1 - tensão (V)"})
    faz(c.Clica(QString::fromUtf8(p)), p);
  faz(c.Clica(QString::fromUtf8("Inicia Contínuo")), "Inicia Contínuo");
  faz(c.Espera("Finalizar", 20000), "values screen");
  if (erro.isEmpty()) c.Avanca(5000);
  faz(c.Clica("Finalizar"), "Finalizar");
  faz(c.Espera("ATUADORES", 20000), "back to the diagnosis");
  faz(c.Clica(QString::fromUtf8("Fechar o diagnóstico")), "Fechar o diagnóstico");
  faz(c.Espera(QString::fromUtf8("Deseja encerrar o diagnóstico?"), 20000) && c.Clica("OK"), "close question");
  faz(c.Espera(QString::fromUtf8("Não esqueça o equipamento conectado ao veículo"), 20000) &&
          c.EsperaQue([&] { return c.Clica("OK"); }, 5000),
      "reminder");
  // Home; the catalogue update may be offered again on the way (declined).
  faz(c.EsperaQue(
          [&] {
            if (c.Visivel(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?")))
              c.Clica("Cancelar");
            else if (!c.Visivel(QString::fromUtf8("Veículos leves")))
              c.Clica(QString::fromUtf8("Início"));
            return c.Visivel(QString::fromUtf8("Veículos leves")) &&
                   !c.Visivel(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"));
          },
          60000),
      "start page");
  return erro;
}

}  // namespace

static void BM_JornadaJ1RelogioReal(benchmark::State& state) {
  QTemporaryDir docs;
  qputenv("TOVRA_DOCUMENTS", docs.path().toUtf8());
  TOpcoesPrograma o;
  o.Demo = true;
  o.PastaPrograma = QCoreApplication::applicationDirPath() + "/../app";
  TPrograma programa(o);
  if (!programa.Monta()) {
    state.SkipWithError(programa.Erro().toStdString().c_str());
    return;
  }
  programa.Inicial().resize(1280, 800);
  programa.Inicial().show();
  programa.Inicia();
  TCondutor c(programa.Inicial(), nullptr);
  if (!c.Espera(QString::fromUtf8("Veículos leves"), 60000)) {
    state.SkipWithError("the start page did not come");
    return;
  }
  // The first start offers the demo release's catalogue update: taken, so that the
  // journeys run on a current catalogue.
  if (c.Espera(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"), 10000)) {
    c.Clica("OK");
    c.EsperaQue([&] { return !c.Visivel(QString::fromUtf8("Atualizando a base de dados")); }, 120000);
    c.Avanca(2000);
  }

  double parede = 0, cpu = 0, rssPrimeira = 0, rssUltima = 0, heapPrimeira = 0, heapUltima = 0;
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const double c0 = CpuProcesso();
    const QString erro = Jornada(c);
    if (!erro.isEmpty()) {
      state.SkipWithError(("journey stopped at: " + erro).toStdString().c_str());
      return;
    }
    cpu += CpuProcesso() - c0;
    parede += double(t.nsecsElapsed()) / 1e9;
    ++n;
    (n == 1 ? rssPrimeira : rssUltima) = RssMb();
    (n == 1 ? heapPrimeira : heapUltima) = HeapMb();
    if (qEnvironmentVariableIsSet("TOVRA_BENCH_MEMORIA"))
      std::fprintf(stderr, "journey %d: rss %.1f MB, heap in use %.1f MB\n", n, RssMb(), HeapMb());
  }
  state.counters["jornada_s"] = parede / n;
  state.counters["cpu_pct"] = 100.0 * cpu / parede;
  state.counters["rss_primeira_mb"] = rssPrimeira;
  state.counters["crescimento_mb"] = rssUltima - rssPrimeira;
  state.counters["heap_crescimento_mb"] = heapUltima - heapPrimeira;
}
// TOVRA_BENCH_JORNADAS sets another count of journeys (looking for what grows).
BENCHMARK(BM_JornadaJ1RelogioReal)
    ->Iterations(qEnvironmentVariableIntValue("TOVRA_BENCH_JORNADAS") > 0 ? qEnvironmentVariableIntValue("TOVRA_BENCH_JORNADAS")
                                                                          : 10)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
