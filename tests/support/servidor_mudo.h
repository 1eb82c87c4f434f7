#pragma once
// A stand-in for a server that cannot be reached: a local TCP port that accepts
// connections and never answers, or, closed, one nobody listens on.
#include <QString>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace tovra::test {

// A local TCP port that accepts connections into its backlog and never answers
// (or, closed, one nobody listens on). Conexoes() takes what queued up.
class TServidorMudo {
 public:
  TServidorMudo() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(FSocket, 16) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    FPorta = ntohs(a.sin_port);
    ::fcntl(FSocket, F_SETFL, O_NONBLOCK);
  }
  ~TServidorMudo() { Fecha(); }
  void Fecha() {
    for (int c : FAceitas) ::close(c);
    FAceitas.clear();
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
  }
  int Porta() const { return FPorta; }
  QString Url() const { return QString("http://127.0.0.1:%1/").arg(FPorta); }
  // The connections made so far (each taken and kept open, still unanswered).
  int Conexoes() {
    for (int c; (c = ::accept(FSocket, nullptr, nullptr)) >= 0;) FAceitas.push_back(c);
    return int(FAceitas.size());
  }

 private:
  int FSocket = -1;
  int FPorta = 0;
  std::vector<int> FAceitas;
};

}  // namespace tovra::test
