// Soak run: a long diagnosis against the simulator process on a pseudo-terminal
// with every fault injection switched on in turn and then together: wrong
// checksums, garbage between frames, reads split into small pieces, unsolicited
// frames that must be acknowledged, keep-alive stop and start, a script load that
// fails with 0x5A, the link dropped and reconnected. Faults are read and live
// values streamed throughout.
//
//   build/bench/bench_soak [--segundos N] [--lixo "HEX BYTES"]
//
// N defaults to 600 (ten minutes); the garbage sent in front of every frame in
// the garbage phases defaults to the idle bytes "00 00 00".
//
// Goals: no crash, no hang; every command that a fault lost ends in its failure
// path within its own time-out (reported as late failures; the allowance is one
// second over the time-out); resident memory grows by at most 5 MB between the
// end of the first cycle and the end of the run. Prints, per phase and in total,
// the commands sent, answered and failed, the reconnections, live values and
// fault frames, then the resident memory. Exits 1 when a goal is missed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "common/jsonobj.h"
#include "device/vexlin.h"

using namespace tovra;

namespace {

// System 512, model 300: faults, three parameters, as the demo's scripts are built.
const char* kScript = R"({"formato": "tovra-flx-json", "versao": 1, "sistemaID": 512, "nome": "Injecao Soak",
  "sigla": "INJ", "diesel": false,
  "modelos": [{"modeloID": 1001, "modeloFlx": 300, "modeloCF": 31, "adaptador": 12}],
  "falhas": [{"grupoID": 512, "scannerID": 200, "codHexa": "100", "falhaPC": "P0100", "presente": true, "status": 1},
             {"grupoID": 512, "scannerID": 201, "codHexa": "4561", "falhaPC": "C0561", "presente": true, "status": 0}],
  "parametros": [{"id": 1001, "formato": "81", "valor": "00 80 54 44"},
                 {"id": 1005, "formato": "11", "valor": "66 66 5E 41"},
                 {"id": 1012, "formato": "6F", "valor": "39 42 57 41 42 34 35 55 30 45 54 31 32 33 34 35 36 00"}],
  "atuadores": [], "ajustes": [], "infoSolicitada": []})";

// The garbage sent in front of every frame in the garbage phases (--lixo).
QString gLixo = "00 00 00";

struct TFase {
  const char* nome;
  bool checksum = false, lixo = false, dividir = false, reacoes = false, carga5A = false, queda = false;
};

const TFase kFases[] = {
    {"sem falhas"},
    {"checksum", true},
    {"lixo", false, true},
    {"dividida", false, false, true},
    {"frames+ack", false, false, false, true},
    {"carga 5A", false, false, false, false, true},
    {"queda", false, false, false, false, false, true},
    {"todas", true, true, true, true, true, true},
};

QByteArray Cenario(const TFase& f) {
  Json falhas = {{"silencio", false},
                 {"checksumErradoACada", f.checksum ? 9 : 0},
                 // Idle bytes: a garbage byte that reads as a length holds every answer
                 // back until that many bytes arrived (the frames have no start byte),
                 // which in question-and-answer traffic means until the time-out.
                 {"lixoEntreFrames", f.lixo ? gLixo.toStdString() : ""},
                 {"dividirEm", f.dividir ? 3 : 0},
                 {"fecharNoComando", f.queda ? "69" : ""}};
  Json reacoes = Json::array();
  if (f.reacoes) {
    // A message, a signalling status, a timed message and a question answered
    // with an acknowledgement; keep-alive stopped and started again.
    reacoes.push_back({{"comando", "13"},
                       {"enviar", {"52 00 00 00 07 00 08 00 09", "4F 00 00 01 02", "53 00 00 00 05 00 0A", "50"}},
                       {"antes", false},
                       {"vezes", 0}});
    reacoes.push_back({{"comando", "80"}, {"enviar", {"4A 00", "4A 01"}}, {"antes", false}, {"vezes", 0}});
  }
  Json c = {{"pronto", true}, {"falhas", falhas}, {"reacoes", reacoes},
            {"dispositivo", {{"intervaloContinuoMs", 50}, {"layoutFalhas", "32"}}}};
  return QByteArray::fromStdString(c.dump());
}

long RssKb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

struct TContagem {
  long enviados = 0, respondidos = 0, falhos = 0, atrasados = 0, reconexoes = 0, valores = 0, falhas = 0,
       cargas5A = 0, keepAlive = 0;
  qint64 maiorAtrasoMs = 0;
  void Soma(const TContagem& o) {
    enviados += o.enviados;
    respondidos += o.respondidos;
    falhos += o.falhos;
    atrasados += o.atrasados;
    reconexoes += o.reconexoes;
    valores += o.valores;
    falhas += o.falhas;
    cargas5A += o.cargas5A;
    keepAlive += o.keepAlive;
    maiorAtrasoMs = std::max(maiorAtrasoMs, o.maiorAtrasoMs);
  }
};

class TSoak {
 public:
  TSoak(const QString& pastaScripts, const QString& pastaTmp) : FScripts(pastaScripts), FTmp(pastaTmp) {}
  ~TSoak() { Para(); }

  // One phase for the given time; answers the counts.
  TContagem Executa(const TFase& fase, qint64 ms, const std::function<void()>& fimDoPrimeiroCiclo) {
    FContagem = {};
    FFase = &fase;
    QFile c(FTmp + "/cenario.json");
    c.open(QIODevice::WriteOnly | QIODevice::Truncate);
    c.write(Cenario(fase));
    c.close();
    QElapsedTimer t;
    t.start();
    bool primeiro = true;
    while (t.elapsed() < ms) {
      Ciclo(fase);
      if (primeiro && fimDoPrimeiroCiclo) fimDoPrimeiroCiclo();
      primeiro = false;
    }
    Para();
    return FContagem;
  }

 private:
  bool IniciaSimulador() {
    Para();
    FProc = std::make_unique<QProcess>();
    FPorta = FTmp + QString("/ttySOAK_%1_%2").arg(QCoreApplication::applicationPid()).arg(++FInicios);
    FProc->start(QCoreApplication::applicationDirPath() + "/../sim/tovra-devicesim",
                 {"--scenario", FTmp + "/cenario.json", "--files", FScripts, "--link", FPorta});
    if (!FProc->waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    while (!FProc->canReadLine() && t.elapsed() < 10000) FProc->waitForReadyRead(100);
    return FProc->canReadLine();
  }

  void Para() {
    if (FVexlin) {
      FVexlin.reset();
    }
    if (FProc) {
      FProc->terminate();
      if (!FProc->waitForFinished(5000)) FProc->kill();
      FProc->waitForFinished(1000);
      FProc.reset();
    }
  }

  // A fresh simulator and device object; false when the device does not answer.
  bool Conecta() {
    if (!IniciaSimulador()) return false;
    FVexlin = std::make_unique<TClass_Vexlin>(QString());
    TClass_Vexlin& v = *FVexlin;
    v.Event_DadosPidsRecebidos = [this](const HexaString&) { ++FContagem.valores; };
    v.Event_DadosFalhasRecebidos = [this](quint8, const HexaString&) { ++FContagem.falhas; };
    v.Event_FalhaCarga = [this] { ++FContagem.cargas5A; };
    v.Event_StopKeepAlive = [this] {
      FKeepAlive = false;
      ++FContagem.keepAlive;
    };
    v.Event_StartKeepAlive = [this] {
      FKeepAlive = true;
      ++FContagem.keepAlive;
    };
    FKeepAlive = true;
    return v.LocalizarVexlinNaUSB(FPorta);
  }

  // One command with its own time-out: counted as answered or failed; a failure
  // that took longer than the time-out and a second is late.
  void Comando(int limiteMs, const std::function<std::optional<bool>()>& f) {
    ++FContagem.enviados;
    QElapsedTimer t;
    t.start();
    std::optional<bool> ok;
    try {
      ok = f();
      // Commands that answer nothing leave the awaited text in place when no answer came.
      if (!ok) ok = FVexlin->ComandoAguardado().isEmpty() && FVexlin->Conectado();
    } catch (const std::exception&) {
      ok = false;
    }
    const qint64 ms = t.elapsed();
    if (*ok) {
      ++FContagem.respondidos;
    } else {
      ++FContagem.falhos;
      if (ms > limiteMs + 1000) {
        ++FContagem.atrasados;
        std::fprintf(stderr, "soak: late failure after %lld ms (time-out %d ms)\n", static_cast<long long>(ms),
                     limiteMs);
      }
    }
    FContagem.maiorAtrasoMs = std::max(FContagem.maiorAtrasoMs, ms - limiteMs);
  }

  // Polls for a while, as the screens' timers do.
  void Le(int ms) {
    QElapsedTimer t;
    t.start();
    QString erro;
    while (t.elapsed() < ms) {
      FVexlin->FazerLeitura(erro);
      if (!erro.isEmpty()) return;
      AguardaMs(5);
    }
  }

  void Ciclo(const TFase& fase) {
    // A dead link or a silent device: a new simulator and a new connection.
    if (!FVexlin || !FProc || FProc->state() == QProcess::NotRunning || !FVexlin->Conectado() ||
        (FKeepAlive && !FVexlin->ConexaoAtiva())) {
      if (FVexlin) ++FContagem.reconexoes;
      if (!Conecta()) {
        ++FContagem.falhos;
        return;
      }
    }
    TClass_Vexlin& v = *FVexlin;
    v.IniciaNovoDiagnostico();
    if (fase.carga5A) Comando(50000, [&]() -> std::optional<bool> { return v.CarregarFLX(999); });
    Comando(50000, [&]() -> std::optional<bool> { return v.CarregarFLX(512); });
    Comando(6000, [&]() -> std::optional<bool> {
      v.ProgramarModeloFLX(300);
      return true;
    });
    Comando(10000, [&]() -> std::optional<bool> {
      v.InicioComunicacao();
      return true;
    });
    Le(300);
    Comando(5000, [&]() -> std::optional<bool> {
      v.SolicitaFalhas();
      return std::nullopt;
    });
    Le(500);
    Comando(3000, [&]() -> std::optional<bool> { return v.LimpaPIDS(); });
    for (int id : {1001, 1005, 1012})
      Comando(2000, [&]() -> std::optional<bool> {
        v.ConfiguraPID(id);
        return std::nullopt;
      });
    Comando(3000, [&]() -> std::optional<bool> {
      v.ComandoIniciaContinuo();
      return v.EmContinuo();
    });
    Le(2000);
    Comando(10000, [&]() -> std::optional<bool> { return v.ComandoFinalizaContinuo(); });
    Comando(2000, [&]() -> std::optional<bool> { return v.GetInfo72(); });
    Comando(3000, [&]() -> std::optional<bool> { return v.NrSerie() != 0; });
    Comando(3000, [&]() -> std::optional<bool> { return v.DiagnosticoAtivo(); });
  }

  QString FScripts, FTmp, FPorta;
  int FInicios = 0;
  bool FKeepAlive = true;
  const TFase* FFase = nullptr;
  std::unique_ptr<QProcess> FProc;
  std::unique_ptr<TClass_Vexlin> FVexlin;
  TContagem FContagem;
};

void Linha(const char* nome, const TContagem& c, qint64 ms) {
  std::printf("%-11s %6.0f s %8ld %9ld %6ld %6ld %7ld %8ld %7ld %5ld %5ld\n", nome, double(ms) / 1000.0, c.enviados,
              c.respondidos, c.falhos, c.atrasados, c.reconexoes, c.valores, c.falhas, c.cargas5A, c.keepAlive);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qint64 segundos = 600;
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == "--segundos" && i + 1 < args.size()) {
      segundos = args[++i].toLongLong();
    } else if (args[i] == "--lixo" && i + 1 < args.size()) {
      gLixo = args[++i];
    } else {
      std::fprintf(stderr, "usage: bench_soak [--segundos N] [--lixo \"HEX BYTES\"]   (default 600, \"00 00 00\")\n");
      return 2;
    }
  }
  if (segundos <= 0) segundos = 600;

  QTemporaryDir tmp;
  QTemporaryDir docs;
  qputenv("TOVRA_DOCUMENTS", docs.path().toUtf8());
  const QString scripts = tmp.path() + "/scripts";
  QDir().mkpath(scripts);
  {
    QFile s(scripts + "/00512.flx");
    s.open(QIODevice::WriteOnly);
    s.write(kScript);
  }

  std::printf("soak: %lld s, %zu phases\n", static_cast<long long>(segundos), std::size(kFases));
  std::printf("%-11s %8s %8s %9s %6s %6s %7s %8s %7s %5s %5s\n", "phase", "time", "sent", "answered", "failed",
              "late", "reconn", "values", "faults", "5A", "keep");
  TSoak soak(scripts, tmp.path());
  TContagem total;
  long rssInicio = -1;
  const qint64 porFase = segundos * 1000 / qint64(std::size(kFases));
  QElapsedTimer relogio;
  relogio.start();
  for (const TFase& f : kFases) {
    QElapsedTimer t;
    t.start();
    const TContagem c = soak.Executa(f, porFase, [&] {
      if (rssInicio < 0) rssInicio = RssKb();
    });
    Linha(f.nome, c, t.elapsed());
    std::fflush(stdout);
    total.Soma(c);
  }
  const long rssFim = RssKb();
  Linha("total", total, relogio.elapsed());
  const long crescimento = rssFim - rssInicio;
  std::printf("resident memory: %ld KB after the first cycle, %ld KB at the end, growth %ld KB\n", rssInicio, rssFim,
              crescimento);
  std::printf("late failures: %ld (largest time over a time-out: %lld ms)\n", total.atrasados,
              static_cast<long long>(total.maiorAtrasoMs));
  const bool ok = total.atrasados == 0 && crescimento <= 5 * 1024;
  std::printf("goals: %s\n", ok ? "met" : "MISSED");
  return ok ? 0 : 1;
}
