#pragma once
// The in-process device simulator behind the run's connection manager, as the
// diagnosis-start tests use it: a USB link on /dev/ttyUSB0 in the settings, each
// session the manager makes talking to the simulator through the serial loopback.
#include <QByteArray>
#include <QString>
#include <memory>

#include "common/jsonini.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

namespace tovra::test {

// The settings file made and pointed at the simulator's USB port; the manager's
// sessions go to sim. The settings file must not be defined yet.
inline void LigaDispositivoSimulado(const std::shared_ptr<sim::TClassSimVexlin>& sim) {
  DefineConfLocal(std::make_unique<TClass_JsonIni>());
  EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
  EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "/dev/ttyUSB0");
  TClassTovraConexao& c = TClassTovraConexao::GetInstance();
  c.AguardaMs = [](int) {};
  c.DefineFabricaDiag([sim](const QString& path) {
    auto lb = std::make_unique<sim::TClassLoopbackSim>(*sim);
    lb->Portas = {"/dev/ttyUSB0"};
    return std::make_unique<TClassDiagVexlin>(path, std::move(lb));
  });
}

// Frames of command op the simulator received.
inline int RecebidosPeloSimulador(const sim::TClassSimVexlin& sim, quint8 op) {
  int n = 0;
  for (const auto& r : sim.Transcricao())
    if (r.direcao == "rx" && r.frame.split(' ').value(1) == QString::asprintf("%02X", op)) ++n;
  return n;
}

// The device's record of recently loaded systems ("LSYSLOAD.INF"): a header and a
// JSON array; one record of the demo's GOL G5 with its BOSCH injection.
inline void GravaUltAcessados(sim::TClassSimVexlin& sim, const QByteArray& registros) {
  sim.Dispositivo().GravaArquivo("LSYSLOAD.INF", "LS\x01[" + registros + "]");
}
inline QByteArray RegistroGolBosch() {
  return "{\"str_data\":\"10/12/2026\",\"str_montadora\":\"VOLKSWAGEN\",\"str_grupo_modelo\":\"GOL\","
         "\"str_modelo\":\"GOL G5 1.0 TOTAL FLEX\",\"str_sistema\":\"BOSCH ME7.5.10\",\"str_ano\":\"(08>12)\","
         "\"sistema_id\":101,\"modelo_id\":1001,\"lista_dtc\":[]}";
}

}  // namespace tovra::test
