/*
 * Runs the simulated device on the master side of a pseudo-terminal. Abre opens the master and
 * records the slave path. Executa then polls in 2 ms steps: it feeds every read to the simulator,
 * calls Tick while a client is attached and drains the simulator's output to the master. A hang-up
 * with no data marks the client gone, and the first poll without one marks it connected after a
 * short delay. The loop ends on the stop flag, a poll error or a closed link, and then closes the
 * master.
 */
#include "sim/pty.h"
#include "sim/ptymestre.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovra::sim {

namespace {
constexpr int kPassoMs = 2;
constexpr int kAtrasoProntoMs = 50;   // the device needs a moment before it says it is ready
constexpr int kPausaDivisaoMs = 5;    // between the pieces of a split answer
}  // namespace

TClassSimPty::~TClassSimPty() {
  if (FMestre >= 0) ::close(FMestre);
}

bool TClassSimPty::Abre(QString& erro) {
  FMestre = AbreMestrePty(FEscravo, erro);
  return FMestre >= 0;
}

void TClassSimPty::Escreve(const QByteArray& bytes) { EscreveTudoPty(FMestre, bytes, 1000); }

void TClassSimPty::Executa(const std::atomic<bool>& parar) {
  bool cliente = false;
  char buf[4096];
  while (!parar.load()) {
    pollfd p{FMestre, POLLIN, 0};
    const int r = ::poll(&p, 1, kPassoMs);
    if (r < 0 && errno != EINTR) break;
    if (p.revents & POLLIN) {
      const ssize_t n = ::read(FMestre, buf, sizeof buf);
      if (n > 0) FSim.Recebe(QByteArray(buf, qsizetype(n)));
    }
    const bool desligado = (p.revents & POLLHUP) != 0;
    // A hang-up with nothing to read means no process holds the slave open; sleeping here keeps
    // the repeated hang-up from spinning the loop.
    if (desligado && !(p.revents & POLLIN)) {
      if (cliente) FSim.AoDesconectar();
      cliente = false;
      ::usleep(kPassoMs * 1000);
      continue;
    }
    if (!desligado && !cliente) {
      cliente = true;
      ::usleep(kAtrasoProntoMs * 1000);
      FSim.AoConectar();
    }
    if (cliente) FSim.Tick();
    while (FSim.TemSaida()) {
      Escreve(FSim.RetiraSaida(sizeof buf));
      if (FSim.Cenario().falhas.dividirEm > 0 && FSim.TemSaida()) ::usleep(kPausaDivisaoMs * 1000);
    }
    if (FSim.LinkFechado()) break;
  }
  ::close(FMestre);
  FMestre = -1;
}

}  // namespace tovra::sim
