// tovra-elm327sim: an ELM327-compatible adapter and the vehicle behind it on a
// pseudo-terminal.
//
//   tovra-elm327sim [--scenario FILE.json] [--link PATH] [--baud N]
//
// The first output line is the slave tty path; --link also creates a symbolic
// link to it. --baud paces the bytes at that line speed (the scenario's "baud"
// otherwise; none: as fast as the pseudo-terminal goes). Without a scenario the
// adapter is an ELM327 v1.5 on a CAN 11-bit vehicle with one engine control unit.
#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "sim/elm327/pty_elm.h"

namespace {
std::atomic<bool> g_parar{false};
void AoSinal(int) { g_parar.store(true); }

void Uso() { std::fputs("usage: tovra-elm327sim [--scenario FILE.json] [--link PATH] [--baud N]\n", stderr); }

tovra::sim::TSimCenarioElm CenarioPadrao() {
  tovra::sim::TSimCenarioElm c;
  tovra::sim::TSimEcuObd e;
  e.endereco = "7E8";
  e.pids = {{0x04, QByteArray::fromHex("66")}, {0x05, QByteArray::fromHex("7B")}, {0x0C, QByteArray::fromHex("1AF8")},
            {0x0D, QByteArray::fromHex("32")}, {0x0F, QByteArray::fromHex("41")}, {0x11, QByteArray::fromHex("33")}};
  e.mil = true;
  e.codigos = {"P0301", "P0171"};
  e.pendentes = {"P0420"};
  e.vin = "9BWZZZ377VT004251";
  e.nome = "ECM-EngineControl";
  c.ecus << e;
  return c;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace tovra::sim;
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString cenarioArq, link;
  int baud = -1;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto valor = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--scenario") cenarioArq = valor();
    else if (a == "--link") link = valor();
    else if (a == "--baud") baud = valor().toInt();
    else if (a == "--help" || a == "-h") { Uso(); return 0; }
    else { Uso(); return 2; }
  }
  TSimCenarioElm cenario = CenarioPadrao();
  if (!cenarioArq.isEmpty()) {
    QString erro;
    auto c = LeCenarioElmArquivo(cenarioArq, erro);
    if (!c) {
      std::fprintf(stderr, "tovra-elm327sim: %s\n", erro.toLocal8Bit().constData());
      return 2;
    }
    cenario = *c;
  }
  if (baud >= 0) cenario.baud = baud;
  std::signal(SIGTERM, AoSinal);
  std::signal(SIGINT, AoSinal);
  std::signal(SIGHUP, AoSinal);
  TClassSimElm327 sim(cenario);
  TClassSimPtyElm pty(sim, cenario.baud);
  QString erro;
  if (!pty.Abre(erro)) {
    std::fprintf(stderr, "tovra-elm327sim: pseudo-terminal: %s\n", erro.toLocal8Bit().constData());
    return 1;
  }
  if (!link.isEmpty()) {
    QFile::remove(link);
    if (!QFile::link(pty.CaminhoEscravo(), link))
      std::fprintf(stderr, "tovra-elm327sim: cannot create the link %s\n", link.toLocal8Bit().constData());
  }
  std::printf("%s\n", pty.CaminhoEscravo().toLocal8Bit().constData());
  std::fflush(stdout);
  pty.Executa(g_parar);
  if (!link.isEmpty()) QFile::remove(link);
  return 0;
}
