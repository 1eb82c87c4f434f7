/*
 * Turns SIGTERM, SIGINT and SIGHUP into work for the event loop: the handler writes the signal
 * number to one end of a nonblocking socket pair, and a notifier on the other end runs the finish
 * action and quits.
 */
#include "app/gui_sinais.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/debug.h"
#include "common/protege.h"
#include "screens/inicio/frminicial.h"

namespace tovra {

namespace {
int g_pipe[2] = {-1, -1};

void AoSinal(int sinal) {
  // The write can change errno, so it is put back for the code the signal interrupted.
  const int salvo = errno;
  const char c = char(sinal);
  // A full pipe already holds a request to end: this one may go.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &c, 1);
  errno = salvo;
}
}  // namespace

void TerminaComSinais(TfrmInicial& inicial) {
  // A second call reuses the pair the first one made.
  if (g_pipe[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
      TDebug::Linha("Sinais: socketpair falhou");
      return;
    }
  }
  auto* leitor = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(leitor, &QSocketNotifier::activated, leitor, [&inicial] {
    char c = 0;
    // Empties every pending byte so the notifier does not fire again; c keeps the last signal
    // read.
    while (::read(g_pipe[1], &c, 1) == 1) {
    }
    TDebug::Linha(QString("Sinal %1 recebido: encerrando").arg(int(static_cast<unsigned char>(c))));
    Protege("SinalFimErro", [&inicial] {
      if (!inicial.Encerrado()) inicial.acnFinalizarExecute();
    });
    QCoreApplication::exit(0);
  });
  struct sigaction sa {};
  sa.sa_handler = AoSinal;
  sigemptyset(&sa.sa_mask);
  // Slow system calls that the signal interrupts resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

}  // namespace tovra
