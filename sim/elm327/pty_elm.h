#pragma once
// Serves the ELM327 stand-in on a pseudo-terminal, so the program's serial link
// opens the slave side as it would open /dev/ttyUSB0 or /dev/rfcomm0. With a line
// speed the bytes are paced as the wire would carry them (ten bits a byte): the
// request is taken only once its last byte would have arrived, and each piece of
// the answer is released when its last byte would have left.
#include <QString>
#include <atomic>

#include "sim/elm327/simelm327.h"

namespace tovra::sim {

class TClassSimPtyElm {
 public:
  explicit TClassSimPtyElm(TClassSimElm327& sim, int baud = 0) : FSim(sim), FBaud(baud) {}
  ~TClassSimPtyElm();

  bool Abre(QString& erro);
  QString CaminhoEscravo() const { return FEscravo; }
  // Runs until parar is set or the scenario closes the link.
  void Executa(const std::atomic<bool>& parar);

 private:
  void Escreve(const QByteArray& bytes);
  TClassSimElm327& FSim;
  int FBaud;
  int FMestre = -1;
  QString FEscravo;
};

}  // namespace tovra::sim
