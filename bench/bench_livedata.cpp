// Live data under load.
//
// BM_LatenciaValores: the values screen's workflow on the real clock against the
// in-process simulator streaming 35 records per frame every 45 ms (about 22
// frames a second, what 57 600 baud carries); 16 of them are the page in front.
// Reported: the 95th percentile from the moment the device was due to write a frame
// to the cell showing the new text (p95_ms), and the process's CPU time over the
// wall time (cpu_pct).
//
// BM_GraficoUmaHora: the graph workflow with four series over one hour of virtual
// time at its own cycle; reported: the growth of the resident memory (rss_mb), the
// points kept (pontos), and a full repaint of the charts at the end (repaint_ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/pastas.h"
#include "common/tempo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/objparametros.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "screens/valores/painel_graficos.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

using namespace tovra;

namespace {

QByteArray SingleLE(float f) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &f, 4);
  return b;
}

struct Montagem {
  QTemporaryDir docs;
  std::unique_ptr<sim::TClassSimVexlin> sim;
  std::unique_ptr<TClassDiagVexlin> s;

  explicit Montagem(int intervaloMs) {
    qputenv("TOVRA_DOCUMENTS", docs.path().toUtf8());
    Pastas::CriaPastas();
    sim::TSimCenario c;
    c.dispositivo.intervaloContinuoMs = intervaloMs;
    sim = std::make_unique<sim::TClassSimVexlin>(std::move(c));
    sim->Relogio = [] { return Tempo().Agora(); };
    sim::TSimScript script;
    for (int id = 1; id <= 35; ++id)
      script.parametros << sim::TSimParamScript{id, 0x14, SingleLE(float(1000 + id))};
    sim->Dispositivo().script = script;
    sim->Dispositivo().modelo = QByteArray("\x00\x07", 2);
    sim->Dispositivo().comunicando = true;
    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*sim));
    DefineDiagVexlin(s.get());
    s->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    s->Vexlin().DefineModeloFLX("00 07");
    for (int id = 1; id <= 35; ++id) {
      TClassParametro& p = s->ParametrosSVG().AddNew();
      p.FID = uint32_t(id);
      p.FTitulo = QString("Parametro %1").arg(id);
      p.FSelecionado = id <= 16;
    }
  }
  ~Montagem() {
    DefineDiagVexlin(nullptr);
    s.reset();
    sim.reset();
  }
};

// Cells that note when the first one is written.
struct Celula : IDesenhoCelula {
  std::function<void()> aoEscrever;
  void DefineTitulo(const QString&) override {}
  void DefineSelecionada(bool) override {}
  void DefineValor(const QString&, int) override {
    if (aoEscrever) aoEscrever();
  }
  void DefineAlertaValor(bool) override {}
  void MostraMinMax(bool) override {}
  void DefineMinimo(const QString&) override {}
  void DefineMaximo(const QString&) override {}
  void DefineAlertaMinimo(bool) override {}
  void DefineAlertaMaximo(bool) override {}
  void DefineLimiteInferior(const QString&) override {}
  void DefineLimiteSuperior(const QString&) override {}
  void DefineBarra(int, bool) override {}
};
struct Container : IContainerCelulas {
  std::function<void()> aoEscrever;
  std::unique_ptr<IDesenhoCelula> CriaCelula(int, int, int, int, bool) override {
    auto c = std::make_unique<Celula>();
    if (celulas++ == 0) c->aoEscrever = [this] { if (aoEscrever) aoEscrever(); };
    return c;
  }
  int celulas = 0;
};

double CpuSegundos() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU time of this thread: the machine may be shared, the wall clock then says
// more about the neighbours than about the paint.
double CpuThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double RssMb() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> c = f.readAll().split(' ');
  return c.size() > 1 ? c[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

}  // namespace

static void BM_LatenciaValores(benchmark::State& state) {
  const int segundos = int(state.range(0));
  for (auto _ : state) {
    Montagem m(45);
    TFluxoParametros f(*m.s);
    Container cont;
    f.AreaPagina = [&] { return TFluxoParametros::TAreaPagina{&cont, 700, 500}; };
    std::vector<qint64> envios;  // when the device wrote each 0x35 frame
    std::vector<double> latencias;
    cont.aoEscrever = [&] {
      const qint64 agora = Tempo().Agora();
      const auto& t = m.sim->Transcricao();
      for (qsizetype i = t.size() - 1; i >= 0 && i >= t.size() - 50; --i) {
        if (t[i].direcao != "tx" || t[i].frame.mid(3, 2) != "35") continue;
        // Due one interval after the previous frame: the device writes on its own
        // pace, the simulator only when the program polls.
        qint64 devido = t[i].ms;
        for (qsizetype k = i - 1; k >= 0 && k >= i - 50; --k)
          if (t[k].direcao == "tx" && t[k].frame.mid(3, 2) == "35") {
            devido = std::min(devido, t[k].ms + 45);
            break;
          }
        latencias.push_back(double(agora - devido));
        break;
      }
    };
    f.IniciarParam();
    f.AoMostrar();
    // The stream starts a second after the screen shows; then the extra records.
    QEventLoop loop;
    QTimer::singleShot(1200, &loop, [&] {
      for (int id = 17; id <= 35; ++id) m.sim->Dispositivo().pids << id;
    });
    QElapsedTimer relogio;
    double cpu0 = 0;
    QTimer::singleShot(1500, &loop, [&] {
      latencias.clear();
      cpu0 = CpuSegundos();
      relogio.start();
    });
    QTimer::singleShot(1500 + segundos * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = (CpuSegundos() - cpu0) / (relogio.elapsed() / 1000.0);
    f.FormClose();
    std::sort(latencias.begin(), latencias.end());
    const double p95 = latencias.empty() ? -1 : latencias[size_t(double(latencias.size() - 1) * 0.95)];
    state.counters["p95_ms"] = p95;
    state.counters["max_ms"] = latencias.empty() ? -1 : latencias.back();
    state.counters["amostras"] = double(latencias.size());
    state.counters["cpu_pct"] = cpu * 100.0;
  }
}
BENCHMARK(BM_LatenciaValores)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

static void BM_GraficoUmaHora(benchmark::State& state) {
  for (auto _ : state) {
    TTempoVirtual tempo;
    tempo.DefineEsperaReal(false);
    DefineTempo(&tempo);
    {
      Montagem m(45);
      m.sim->GuardaTranscricao = false;
      for (int id = 1; id <= 4; ++id) {
        TClassParametro* p = m.s->GetParam(uint32_t(id));
        p->SetFormato(0x14);
        p->SetGraficoSelecionado(true);
      }
      TFluxoGrafico g(*m.s);
      g.IniciarGraf();
      tempo.Avanca(100);
      const double rss0 = RssMb();
      for (int minuto = 0; minuto < 60; ++minuto) tempo.Avanca(60 * 1000);
      const double rss1 = RssMb();
      int pontos = 0;
      for (const TSerieGrafico& s : g.Series()) pontos += s.Quantos();

      TPainelGraficos painel;
      painel.resize(1200, 640);
      painel.Prepara(g.Descricoes());
      painel.DefineSeparado(true);
      QImage img(painel.size(), QImage::Format_ARGB32_Premultiplied);
      QElapsedTimer t;
      double melhor = 1e9, soma = 0, cpuMelhor = 1e9;
      for (int i = 0; i < 5; ++i) {
        const double c0 = CpuThreadMs();
        t.start();
        painel.Atualiza(g.Series(), g.EixoMin(), g.EixoMax(), false);
        QPainter p(&img);
        painel.render(&p);
        p.end();
        const double ms = t.nsecsElapsed() / 1e6;
        cpuMelhor = std::min(cpuMelhor, CpuThreadMs() - c0);
        melhor = std::min(melhor, ms);
        soma += ms;
      }
      painel.DefineSeparado(false);
      t.start();
      painel.Atualiza(g.Series(), g.EixoMin(), g.EixoMax(), true);  // paused: every point kept, thinned
      {
        QPainter p(&img);
        painel.render(&p);
      }
      state.counters["repaint_tudo_ms"] = t.nsecsElapsed() / 1e6;
      state.counters["rss_mb"] = rss1 - rss0;
      state.counters["pontos"] = pontos;
      state.counters["repaint_ms"] = soma / 5;
      state.counters["repaint_min_ms"] = melhor;
      state.counters["repaint_cpu_ms"] = cpuMelhor;
      state.counters["eixo_max_s"] = g.EixoMax();
      g.FormClose();
    }
    DefineTempo(nullptr);
  }
}
BENCHMARK(BM_GraficoUmaHora)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
