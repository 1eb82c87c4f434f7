#pragma once
// The in-process link to the ELM327 stand-in: what the program writes reaches the
// stand-in at once, each poll delivers what it queued. A scenario that pulls the
// adapter leaves the link closed, as a vanished serial port does.
#include "device/transporte.h"
#include "sim/elm327/simelm327.h"

namespace tovra::sim {

class TClassLoopbackElm : public ITransporteVexlin {
 public:
  explicit TClassLoopbackElm(TClassSimElm327& sim) : FSim(sim) {}

  void Conectar(const QString& _Value) override;
  void Desconectar() override;
  bool Conectado() const override { return FConectado; }
  QString NomeDispositivo() const override { return FNome; }
  void EnviaFrame(const HexaString& _Frame) override;
  bool LerFrame(QString& _Erro) override;

  int DividirEm = 0;  // deliver at most n bytes per poll (0: all that is queued)

 private:
  TClassSimElm327& FSim;
  bool FConectado = false;
  QString FNome;
};

}  // namespace tovra::sim
