// Live values of an ELM327 through the screens: the program as `tovra --demo
// --device elm327 --port P` builds it, with the ELM327 stand-in (tovra-elm327sim) on
// a pseudo-terminal paced at 38400 baud (ten bits a byte) on the demo ELM327
// vehicle, walked by the driver from the start page: "Diagnóstico genérico",
// "Parâmetros", four PIDs, "Ver valores"; after two seconds, ten seconds of values
// on the cards of the values screen.
//
// Counters:
//   valores_s   values that reached the cards a second (each answer refreshes every
//               card of the page: answers a second x the values of one answer)
//   fio_pct     the time the wire needed for every byte sent and received in those
//               ten seconds, as a share of the ten seconds (100 %: the wire never idle)
//   valores_fio_s  the values a second the wire would carry if it were never idle
//   cpu_pct     this process's processor time (the program; the stand-ins run in
//               processes of their own) as a share of the wall time
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

#include "app/condutor.h"
#include "app/programa.h"
#include "device/elm327/elm327.h"
#include "fluxos/generico/fonte_valores_obd.h"
#include "screens/inicio/frminicial.h"
#include "screens/valores/frmparamversao2.h"

using namespace tovra;

namespace {

constexpr int kBaud = 38400;

double CpuProcesso() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The ELM327 source of the values screen on view, if one is.
TFonteValoresObd* FonteNaTela() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<TfrmParamVersao2*>(w); t && t->isVisible())
      return dynamic_cast<TFonteValoresObd*>(&t->Fonte());
  return nullptr;
}

}  // namespace

static void BM_ValoresObdPelasTelas(benchmark::State& state) {
  QTemporaryDir docs;
  qputenv("TOVRA_DOCUMENTS", docs.path().toUtf8());
  const QString pasta = QCoreApplication::applicationDirPath();
  const QString porta = docs.path() + "/elm327_ritmado";
  QProcess sim;
  sim.start(pasta + "/../sim/elm327/tovra-elm327sim",
            {"--scenario", pasta + "/../data/demo/elm327_veiculo_demo.json", "--link", porta, "--baud",
             QString::number(kBaud)});
  if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(10000)) {
    state.SkipWithError("the ELM327 stand-in did not start");
    return;
  }
  TOpcoesPrograma o;
  o.Demo = true;
  o.PastaPrograma = pasta + "/../app";
  o.Adaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, porta, kBaud};
  TPrograma programa(o);
  if (!programa.Monta()) {
    state.SkipWithError(programa.Erro().toStdString().c_str());
    return;
  }
  programa.Inicial().resize(1280, 800);
  programa.Inicial().show();
  programa.Inicia();
  TCondutor c(programa.Inicial(), nullptr);
  QString erro;
  auto faz = [&](bool ok, const char* passo) {
    if (!ok && erro.isEmpty()) erro = QString::fromUtf8(passo) + " (on screen: " + c.Textos().join(" | ") + ")";
    return erro.isEmpty();
  };
  faz(c.Espera(QString::fromUtf8("Diagnóstico genérico"), 60000), "start page");
  if (c.Espera(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"), 5000))
    c.Clica("Cancelar");
  faz(c.Clica(QString::fromUtf8("Diagnóstico genérico")), "Diagnóstico genérico");
  faz(c.Espera("VIN: 9BWAB45U0ET123456", 60000), "vehicle view");
  faz(c.Clica(QString::fromUtf8("Parâmetros")), "Parâmetros");
  for (const char* p : {"Rotação do motor (rpm)", "Velocidade do veículo (km/h)",
                        "Temperatura do líquido de arrefecimento (°C)", "Carga calculada do motor (%)"})
    faz(c.Espera(QString::fromUtf8(p), 20000) && c.Clica(QString::fromUtf8(p)), p);
  faz(c.Clica("Ver valores"), "Ver valores");
  faz(c.EsperaQue([] { return FonteNaTela() != nullptr; }, 20000), "values screen");
  if (!erro.isEmpty()) {
    state.SkipWithError(erro.toStdString().c_str());
    return;
  }
  c.Avanca(2000);
  double valores = 0, parede = 0, cpu = 0, fio = 0;
  for (auto _ : state) {
    TFonteValoresObd* f = FonteNaTela();
    if (!f || !f->Valores()) {
      state.SkipWithError("the values screen went");
      return;
    }
    const elm327::TClassElm327& elm = f->Valores()->Sessao().Elm();
    const quint64 r0 = f->Valores()->Respostas();
    const qint64 b0 = elm.BytesEnviados() + elm.BytesRecebidos();
    const double c0 = CpuProcesso();
    QElapsedTimer t;
    t.start();
    c.Avanca(10000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    cpu += CpuProcesso() - c0;
    parede += s;
    valores += double(f->Valores()->Respostas() - r0) * double(f->QtdSelecionados());
    fio += double(elm.BytesEnviados() + elm.BytesRecebidos() - b0) * 10.0 / kBaud;
  }
  state.counters["valores_s"] = valores / parede;
  state.counters["fio_pct"] = 100.0 * fio / parede;
  state.counters["valores_fio_s"] = fio > 0 ? valores / fio : 0;
  state.counters["cpu_pct"] = 100.0 * cpu / parede;
  sim.terminate();
  sim.waitForFinished(5000);
}
BENCHMARK(BM_ValoresObdPelasTelas)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
