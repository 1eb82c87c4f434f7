// tovra-cli bt-scan [--sim] [--timeout MS] [--all] [--probe NAME]: Bluetooth
// discovery through the adapter (QtBluetooth / BlueZ), or through the simulated
// adapter with --sim; --probe pairs when needed, connects and probes the device.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/cli.h"
#include "common/textos.h"
#include "common/pastas.h"
#include "device/vexlin.h"
#include "sim/bluetooth_sim.h"

namespace tovra::cli {

namespace {

// Connects to the named device over Bluetooth and sends the probe opcode, waiting up to
// kProbeBluetoothMs for a reply matching "55 80". It returns 0 when the reply comes and 1 when it
// does not; both of those paths disconnect first. A connection failure returns 1 without calling
// Desconectar.
int Sonda(TClass_Vexlin& vexlin, const QString& nome) {
  try {
    vexlin.Conectar(nome, TTypeConexao::tcBluetooth);
  } catch (const std::exception& e) {
    Err(Tx("não é possível conectar a %1: %2").arg(nome, TextoDe(e)));
    return 1;
  }
  // Conectar can return without throwing and still leave the link down, so this is checked on its
  // own.
  if (!vexlin.Conectado()) {
    Err(Tx("não é possível conectar a %1: %2").arg(nome, Tx("o socket não subiu")));
    return 1;
  }
  Out(Tx("conectado: %1").arg(nome));
  // A missing ready frame is not fatal: it just prints nothing here, and the probe is still sent.
  if (vexlin.AguardaCC()) Out(Tx("pronto: %1").arg(vexlin.FrameConfirmado()));
  QElapsedTimer t;
  t.start();
  QString erro;
  if (!vexlin.EnviaAguarda(opcodes::kProbe, "", "55 80", tempos::kProbeBluetoothMs, erro)) {
    Out(Tx("sonda: sem resposta em %1 ms%2")
            .arg(tempos::kProbeBluetoothMs)
            .arg(erro.isEmpty() ? QString() : " (" + erro + ")"));
    vexlin.Desconectar();
    return 1;
  }
  Out(Tx("sonda: %1 em %2 ms").arg(vexlin.FrameConfirmado()).arg(t.elapsed()));
  vexlin.Desconectar();
  return 0;
}

// Exit codes are 2 for a bad --timeout (not a number, zero or negative) and 1 for no adapter, a
// discovery exception or a search that never ended. Otherwise the result is the probe's code when
// --probe is given, else 0.
int BtScan(const TArgs& args) {
  const bool simulado = args.TemOpcao("sim");
  bool ok = false;
  const int timeout = args.Opcao("timeout", QString::number(bluetooth::kTimeoutDescobertaMs)).toInt(&ok);
  if (!ok || timeout <= 0) {
    Err(Tx("uso") + ": tovra-cli bt-scan [--sim] [--timeout MS] [--all] [--probe NAME]");
    return 2;
  }

  if (simulado) sim::InstalaAdaptadorSimulado();
  TClass_Vexlin vexlin(Pastas::Logs());
  TClass_BluetoothLib& bt = vexlin.Conexao().Bluetooth();
  if (!bt.BTEnabled()) {
    Err(Tx("nenhum adaptador Bluetooth disponível, ou ele está desligado (BlueZ); tente --sim para o simulado"));
    return 1;
  }

  QEventLoop laco;
  bool terminou = false;
  // The device list of the link, with the discovery time asked for.
  TClass_VexlinConexao& conexao = vexlin.Conexao();
  // The handler can fire while LocalizarDevices is still running, which is why terminou is checked
  // before entering the loop.
  conexao.Event_ListaLida = [&] {
    terminou = true;
    laco.quit();
  };
  QTimer guarda;
  guarda.setSingleShot(true);
  QObject::connect(&guarda, &QTimer::timeout, &laco, &QEventLoop::quit);
  try {
    conexao.LimpaBTVexlinList();
    bt.LocalizarDevices(timeout);
  } catch (const std::exception& e) {
    Err(TextoDe(e));
    return 1;
  }
  if (!terminou) {
    // For example, --timeout 5000 waits at most 15000 ms here before giving up.
    guarda.start(timeout + 10000);  // the platform's own end notification may come late
    laco.exec();
  }
  // The loop ends either on the list event or on the guard timer; only terminou tells the two
  // apart.
  if (!terminou) {
    Err(Tx("a busca não terminou"));
    return 1;
  }

  if (args.TemOpcao("all")) {
    for (const auto& d : bt.PairedList()) Out(Tx("pareado: %1").arg(d.Nome + "  " + d.Endereco));
    for (const auto& d : bt.DeviceList()) Out(Tx("encontrado: %1").arg(d.Nome + "  " + d.Endereco));
  }
  const auto& lista = vexlin.BTVexlinList();
  // An empty list is reported on standard error but still exits 0 unless --probe is given, and the
  // probe runs even then.
  if (lista.isEmpty()) Err(Tx("nenhum equipamento Vexlin (nome começando com BT-) foi encontrado"));
  for (const auto& d : lista) Out(d.Name + (d.Pareado ? Tx(" (Pareado)") : QString()));

  const QString nome = args.Opcao("probe");
  if (!nome.isEmpty()) return Sonda(vexlin, nome);
  return 0;
}

TCliRegistro rBtScan{"bt-scan",
                     "[--sim] [--timeout MS] [--all] [--probe NAME]: lista os equipamentos Bluetooth (BT-...); "
                     "--probe conecta a um deles e o sonda",
                     &BtScan};

}  // namespace
}  // namespace tovra::cli
