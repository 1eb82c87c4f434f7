/*
 * Creates the pseudo-terminal pair and writes whole buffers to its master.
 */
#include "sim/ptymestre.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovra::sim {

int AbreMestrePty(QString& escravo, QString& erro) {
  const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
  // Every failure path reports strerror of the current errno and closes the master if it was
  // opened.
  auto falha = [&] {
    erro = QString::fromUtf8(std::strerror(errno));
    if (mestre >= 0) ::close(mestre);
    return -1;
  };
  if (mestre < 0 || ::grantpt(mestre) != 0 || ::unlockpt(mestre) != 0) return falha();
  const char* nome = ::ptsname(mestre);
  if (!nome) return falha();
  escravo = QString::fromLocal8Bit(nome);
  const int s = ::open(nome, O_RDWR | O_NOCTTY);
  if (s < 0) return falha();
  termios t{};
  if (::tcgetattr(s, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(s, TCSANOW, &t);
  }
  ::close(s);
  ::fcntl(mestre, F_SETFL, ::fcntl(mestre, F_GETFL) | O_NONBLOCK);
  return mestre;
}

void EscreveTudoPty(int mestre, const QByteArray& bytes, int esperaUs) {
  qsizetype feito = 0;
  while (feito < bytes.size()) {
    // A write that returns zero, or fails with any error other than EAGAIN or EINTR, ends the call
    // with the rest unsent, and the caller is not told.
    const ssize_t n = ::write(mestre, bytes.constData() + feito, size_t(bytes.size() - feito));
    if (n > 0)
      feito += n;
    else if (n < 0 && (errno == EAGAIN || errno == EINTR))
      ::usleep(useconds_t(esperaUs));
    else
      return;
  }
}

}  // namespace tovra::sim
