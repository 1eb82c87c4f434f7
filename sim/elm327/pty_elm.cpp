#include "sim/elm327/pty_elm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <algorithm>

namespace tovra::sim {

namespace {
constexpr int kPassoMs = 2;
constexpr int kPedacoRitmado = 8;  // bytes released at once when pacing
using Relogio = std::chrono::steady_clock;
}  // namespace

TClassSimPtyElm::~TClassSimPtyElm() {
  if (FMestre >= 0) ::close(FMestre);
}

bool TClassSimPtyElm::Abre(QString& erro) {
  FMestre = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (FMestre < 0 || ::grantpt(FMestre) != 0 || ::unlockpt(FMestre) != 0) {
    erro = QString::fromUtf8(std::strerror(errno));
    return false;
  }
  const char* nome = ::ptsname(FMestre);
  if (!nome) {
    erro = QString::fromUtf8(std::strerror(errno));
    return false;
  }
  FEscravo = QString::fromLocal8Bit(nome);
  const int s = ::open(nome, O_RDWR | O_NOCTTY);
  if (s < 0) {
    erro = QString::fromUtf8(std::strerror(errno));
    return false;
  }
  termios t{};
  if (::tcgetattr(s, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(s, TCSANOW, &t);
  }
  ::close(s);
  ::fcntl(FMestre, F_SETFL, ::fcntl(FMestre, F_GETFL) | O_NONBLOCK);
  return true;
}

void TClassSimPtyElm::Escreve(const QByteArray& bytes) {
  qsizetype feito = 0;
  while (feito < bytes.size()) {
    const ssize_t n = ::write(FMestre, bytes.constData() + feito, size_t(bytes.size() - feito));
    if (n > 0) feito += n;
    else if (n < 0 && (errno == EAGAIN || errno == EINTR)) ::usleep(200);
    else return;
  }
}

void TClassSimPtyElm::Executa(const std::atomic<bool>& parar) {
  char buf[4096];
  const auto porByte = FBaud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / FBaud) : std::chrono::nanoseconds(0);
  // Paced bytes leave on time: the kernel's default 50 us of timer slack is a
  // quarter of a byte at 38400 baud.
  if (FBaud > 0) ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  // When the last byte of the request would have arrived: the answer's pieces are
  // timed from there, so a late wake-up does not add up from piece to piece.
  auto fimPedido = Relogio::now();
  while (!parar.load()) {
    pollfd p{FMestre, POLLIN, 0};
    const int r = ::poll(&p, 1, kPassoMs);
    if (r < 0 && errno != EINTR) break;
    if (p.revents & POLLIN) {
      const ssize_t n = ::read(FMestre, buf, sizeof buf);
      if (n > 0) {
        // the request's bytes take their time on the wire
        if (FBaud > 0) {
          fimPedido = Relogio::now() + porByte * n;
          std::this_thread::sleep_until(fimPedido);
        }
        FSim.Recebe(QByteArray(buf, qsizetype(n)));
      }
    } else if (p.revents & POLLHUP) {
      ::usleep(kPassoMs * 1000);
    }
    if (FSim.TemSaida()) {
      if (FBaud <= 0) {
        Escreve(FSim.RetiraSaida());
      } else {
        auto pronto = std::max(fimPedido, Relogio::now() - porByte * kPedacoRitmado);
        while (FSim.TemSaida() && !parar.load()) {
          const QByteArray pedaco = FSim.RetiraSaida(kPedacoRitmado);
          pronto += porByte * pedaco.size();
          std::this_thread::sleep_until(pronto);
          Escreve(pedaco);
        }
      }
    }
    if (FSim.LinkFechado()) break;
  }
  ::close(FMestre);
  FMestre = -1;
}

}  // namespace tovra::sim
