#pragma once
// The demo: the program against the stand-ins, without hardware. It starts the
// maker's server (tovra-devserver, 127.0.0.1, serving the demo release) and the
// device (tovra-devicesim on a pseudo-terminal), points the service roots and the
// settings at them and keeps its documents apart from the user's (beside the build,
// or in the program's data folder once installed).
#include <QProcess>
#include <QString>
#include <memory>

namespace tovra {

class TDemo {
 public:
  TDemo();
  ~TDemo();
  // The folder of the tovra program the stand-ins and the demo data sit beside
  // (default: the running program's own).
  void DefinePastaPrograma(const QString& pasta) { FPastaPrograma = pasta; }
  QString PastaPrograma() const;
  // Starts both stand-ins (without the device process when the device is
  // simulated in the program's own process); false with Erro() when one cannot start.
  bool Inicia(bool processoDispositivo = true);
  // After the settings were loaded: the remembered serial port is the simulator's.
  void ConfiguraPrograma();
  QString Erro() const { return FErro; }
  QString PortaSimulador() const { return FPorta; }
  QString UrlServidor() const { return FUrl; }
  QString PastaRelease() const { return FRelease; }
  // The demo data: the catalogue, the release and the demo vehicle.
  QString PastaDados() const { return FDados; }
  // The demo vehicle's scenario file.
  QString Cenario() const { return FCenario; }
  // The demo ELM327 vehicle (data/elm327/veiculo_demo.json) and the port its adapter
  // answers on: tovra-elm327sim's pseudo-terminal, or in this process (the journeys)
  // a name of its own, no device file.
  static constexpr const char* kPortaElmNoProcesso = "/dev/tovra-demo-elm327";
  QString PortaElm() const { return FPortaElm.isEmpty() ? QString::fromUtf8(kPortaElmNoProcesso) : FPortaElm; }
  QString CenarioElm() const { return FCenarioElm; }

 private:
  QString Programa(const QString& nome, const QString& pastaNaConstrucao) const;
  bool IniciaSimulador(const QString& simulador);
  void IniciaAdaptadorElm();
  QString FErro, FPorta, FUrl, FRelease, FDocs, FDados, FPastaPrograma, FCenario, FCenarioElm, FPortaElm;
  std::unique_ptr<QProcess> FServidor, FSimulador, FSimuladorElm;
};

}  // namespace tovra
