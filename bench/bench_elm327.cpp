// Live values through an ELM327 adapter over a pseudo-terminal, against the stand-in
// tovra-elm327sim in its own process (its default vehicle: CAN 11-bit, PIDs 04 05
// 0C 0D 0F 11).
//
// BM_ConsultaPty: the program's own processor time per query (send, read to the
//   prompt, decode) with the stand-in answering at once; counter cpu_mediana_us.
// BM_ConsultaRitmada: the stand-in paced at 38400 baud; counters qps (queries per
//   second reached), qps_fio (what the wire allows for the same request and answer
//   bytes, ten bits a byte, one after the other) and fio_pct (the share reached).
// BM_SeisPids/1 and /6: six PIDs one per request or all six in one request, paced
//   at 38400 baud; counter valores_s (values per second).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "device/elm327/obd.h"
#include "device/serial.h"

namespace {

using namespace tovra;
using namespace tovra::elm327;

double CpuThreadUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// The stand-in on a pseudo-terminal and an open, initialised session to it.
class TBancada {
 public:
  explicit TBancada(int baud) {
    porta = dir.path() + QString("/elm_%1_%2").arg(QCoreApplication::applicationPid()).arg(baud);
    QStringList args{"--link", porta};
    if (baud > 0) args << "--baud" << QString::number(baud);
    proc.start(QCoreApplication::applicationDirPath() + "/../sim/elm327/tovra-elm327sim", args);
    proc.waitForReadyRead(10000);
    auto usb = std::make_unique<TClass_USB>();
    usb->DefineVelocidade(38400);
    elm = std::make_unique<TClassElm327>(std::move(usb));
    QString e;
    ok = elm->Abre(porta, e) && elm->Inicializa(e);
    erro = e.toStdString();
  }
  ~TBancada() {
    elm.reset();
    proc.terminate();
    proc.waitForFinished(5000);
  }
  QTemporaryDir dir;
  QProcess proc;
  QString porta;
  std::unique_ptr<TClassElm327> elm;
  bool ok = false;
  std::string erro;
};

// One live query as the command line makes it: request, answer to the prompt, decode.
bool Consulta(TClassElm327& elm, const QString& pedido, int* valores) {
  const TResultadoObd r = elm.Pede(pedido);
  if (!r.Ok()) return false;
  int n = 0;
  for (const TRespostaEcu& e : r.ecus)
    for (const QByteArray& m : e.mensagens)
      for (const obd::TDadoPid& d : obd::SeparaPids(m, 0x01)) n += int(obd::Decodifica(d.pid, d.dados).size());
  if (valores) *valores = n;
  return n > 0;
}

double Mediana(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ConsultaPty(benchmark::State& state) {
  TBancada b(0);
  if (!b.ok) {
    state.SkipWithError(b.erro.c_str());
    return;
  }
  std::vector<double> cpu, parede;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const double c0 = CpuThreadUs();
    if (!Consulta(*b.elm, "010C", nullptr)) {
      state.SkipWithError("query failed");
      break;
    }
    cpu.push_back(CpuThreadUs() - c0);
    parede.push_back(double(t.nsecsElapsed()) / 1e3);
  }
  state.counters["cpu_mediana_us"] = Mediana(cpu);
  state.counters["parede_mediana_us"] = Mediana(parede);
}
BENCHMARK(BM_ConsultaPty)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ConsultaRitmada(benchmark::State& state) {
  const int baud = int(state.range(0));
  TBancada b(baud);
  if (!b.ok) {
    state.SkipWithError(b.erro.c_str());
    return;
  }
  Consulta(*b.elm, "010C", nullptr);  // warm
  const qint64 env0 = b.elm->BytesEnviados(), rec0 = b.elm->BytesRecebidos();
  QElapsedTimer t;
  t.start();
  for (auto _ : state)
    if (!Consulta(*b.elm, "010C", nullptr)) {
      state.SkipWithError("query failed");
      break;
    }
  const double s = double(t.nsecsElapsed()) / 1e9;
  const double n = double(state.iterations());
  const double bytes = double(b.elm->BytesEnviados() - env0 + b.elm->BytesRecebidos() - rec0) / n;
  const double qpsFio = double(baud) / (10.0 * bytes);
  state.counters["bytes_consulta"] = bytes;
  state.counters["qps"] = n / s;
  state.counters["qps_fio"] = qpsFio;
  state.counters["fio_pct"] = 100.0 * (n / s) / qpsFio;
}
BENCHMARK(BM_ConsultaRitmada)->Arg(38400)->Iterations(400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeisPids(benchmark::State& state) {
  const int porPedido = int(state.range(0));
  TBancada b(38400);
  if (!b.ok) {
    state.SkipWithError(b.erro.c_str());
    return;
  }
  TClassObdGenerico obd(*b.elm);
  const QList<quint8> pids = {0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x11};
  qint64 valores = 0;
  QElapsedTimer t;
  t.start();
  for (auto _ : state) {
    TFalhaObd f;
    const QList<TValoresEcu> r = obd.Valores(pids, f, porPedido);
    if (r.isEmpty()) {
      state.SkipWithError("no values");
      break;
    }
    valores += r[0].valores.size();
  }
  state.counters["valores_s"] = double(valores) / (double(t.nsecsElapsed()) / 1e9);
}
BENCHMARK(BM_SeisPids)->Arg(1)->Arg(6)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
