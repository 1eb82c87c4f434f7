// tovra-cli ports | probe --port P: the serial ports and a probe of the device.
#include <QElapsedTimer>

#include "app/cli.h"
#include "common/textos.h"
#include "common/pastas.h"
#include "device/serial.h"
#include "device/vexlin.h"

namespace tovra::cli {

namespace {

// Always returns 0. When there are no ports the notice goes to standard error, so standard output
// stays empty.
int Ports(const TArgs&) {
  TClass_USB usb;
  const QStringList portas = usb.GetPortList();
  if (portas.isEmpty()) {
    Err(Tx("nenhuma porta serial de adaptador USB, dispositivo CDC-ACM ou ligação Bluetooth pode ser aberta agora"));
    return 0;
  }
  for (const QString& p : portas) Out(p);
  return 0;
}

// Any failure kind not named here, Outra included, gets the generic message.
QString MotivoFalha(TTipoFalhaAbertura f) {
  switch (f) {
    case TTipoFalhaAbertura::SemPermissao:
      return Tx("permissão negada (o usuário precisa pertencer ao grupo dialout)");
    case TTipoFalhaAbertura::NaoExiste: return Tx("porta inexistente");
    case TTipoFalhaAbertura::EmUso: return Tx("a porta está em uso por outro programa");
    case TTipoFalhaAbertura::Configuracao: return Tx("a porta recusou os ajustes da linha");
    default: return Tx("a porta não pôde ser aberta");
  }
}

// Exit codes are 2 when --port is missing, 1 when the port cannot be opened or the probe gets no
// reply, and 0 otherwise.
int Probe(const TArgs& args) {
  const QString porta = args.Opcao("port");
  if (porta.isEmpty()) {
    Err(Tx("uso") + ": tovra-cli probe --port /dev/ttyUSB0");
    return 2;
  }
  TClass_Vexlin vexlin(Pastas::Logs());
  QElapsedTimer t;
  t.start();
  vexlin.Conectar(porta, TTypeConexao::tcUSB);
  if (!vexlin.Conectado()) {
    // The specific reason is only available when the link's serial object is a TClass_USB;
    // otherwise the generic text is shown.
    auto* usb = dynamic_cast<TClass_USB*>(&vexlin.Conexao().Serial());
    Err(Tx("não é possível abrir %1: %2").arg(porta, MotivoFalha(usb ? usb->UltimaFalhaAbertura() : TTipoFalhaAbertura::Outra)));
    return 1;
  }
  // The line settings are printed as fixed text, not read back from the port.
  Out(Tx("porta: %1").arg(porta + " (57600 8N1)"));
  // Restarted so that the ready time excludes opening the port, and again before the probe so each
  // figure covers one step.
  t.restart();
  if (vexlin.AguardaCC())
    Out(Tx("pronto: %1 após %2 ms").arg(vexlin.FrameConfirmado()).arg(t.elapsed()));
  else
    Out(Tx("pronto: nenhum quadro de pronto em %1 ms").arg(tempos::kAguardaCCMs));
  t.restart();
  QString erro;
  const bool ok = vexlin.EnviaAguarda(opcodes::kProbe, "", "55 80", tempos::kProbeUsbMs, erro);
  // Taken right after the reply, so the time excludes TrataConectado and the output.
  const qint64 ms = t.elapsed();
  if (!ok) {
    Out(Tx("sonda: sem resposta em %1 ms%2")
            .arg(tempos::kProbeUsbMs)
            .arg(erro.isEmpty() ? QString() : " (" + erro + ")"));
    vexlin.Desconectar();
    return 1;
  }
  const HexaString resposta = vexlin.FrameConfirmado();
  vexlin.TrataConectado();
  Out(Tx("sonda: %1 em %2 ms").arg(resposta).arg(ms));
  vexlin.Desconectar();
  return 0;
}

TCliRegistro rPorts{"ports", "lista as portas seriais em que um equipamento pode ser alcançado", &Ports};
TCliRegistro rProbe{"probe", "--port P: conecta, espera o quadro de pronto e sonda o equipamento", &Probe};

}  // namespace
}  // namespace tovra::cli
