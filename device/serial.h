#pragma once
// The serial link on QSerialPort: 57600 baud, 8N1, exclusive, reads of up to
// 16384 bytes that return after about 1 ms with whatever arrived.
//
// Port names are device paths (/dev/ttyUSB0, /dev/ttyACM0, /dev/rfcomm0); a bare
// name such as ttyUSB0 is opened under /dev/.
#include <QSerialPort>
#include <QStringList>
#include <memory>

#include "device/transporte.h"

namespace tovra {

namespace serial {
inline constexpr qint32 kBaud = 57600;
inline constexpr qint64 kTamanhoLeitura = 16384;
inline constexpr qint64 kFilaEntrada = 65536;
inline constexpr int kEsperaLeituraMs = 1;
inline constexpr int kEsperaLeituraElmMs = 5;
// Write time-out: 1 ms per byte plus a constant. The constant is larger than the
// driver's 1 ms because the write is queued through the port object first.
inline constexpr int kEscritaMsPorByte = 1;
inline constexpr int kEscritaConstanteMs = 100;
}  // namespace serial

// Why the last open failed.
enum class TTipoFalhaAbertura { Nenhuma, NaoExiste, SemPermissao, EmUso, Configuracao, Outra };

// The device path opened for a port name.
QString CaminhoDaPorta(const QString& _Value);
// Whether a device path names a port of a USB serial adapter, a CDC-ACM device or
// a Bluetooth RFCOMM binding. driver and subsystem come from sysfs (may be empty).
bool PortaCompativel(const QString& caminho, const QString& driver, const QString& subsystem);

// Serial ports beyond the system's own (a device simulator's pseudo-terminals, a
// port the system does not announce): TOVRA_PORTAS, paths separated by ":".
// They are offered as given, without the compatibility check.
QStringList PortasExtras();

// A serial port as the settings page shows it.
struct TPortaSerialInfo {
  QString Caminho;      // /dev/ttyUSB0
  QString Descricao;    // the driver's description, or what the port is
  bool TemIds = false;  // USB vendor and product ids known
  quint16 Fabricante = 0;
  quint16 Produto = 0;
};
// The compatible ports the system announces (USB serial, CDC-ACM, RFCOMM) and the
// extra ones, without opening any.
QList<TPortaSerialInfo> PortasSerieDisponiveis();

class TClass_USB : public ITransporteVexlin {
 public:
  TClass_USB();
  ~TClass_USB() override;

  void Conectar(const QString& _Value) override;
  void Desconectar() override;
  bool Conectado() const override { return FConectado; }
  QString NomeDispositivo() const override { return FPortaConectada; }
  void EnviaFrame(const HexaString& _Frame) override;
  bool LerFrame(QString& _Erro) override;
  QStringList GetPortList() override;

  QString PortaConectada() const { return FPortaConectada; }
  // The line speed of the next open (the Vexlin's 57600 unless told otherwise; an
  // ELM327 adapter runs at 38400 or 9600).
  void DefineVelocidade(qint32 baud) { FBaud = baud; }
  qint32 Velocidade() const { return FBaud; }
  // The longest a read waits for bytes that have not come (a wait ends as soon as
  // some come). An ELM327's time-outs are hundreds of milliseconds: its session
  // waits 5 ms a step and spares the wake-ups of the Vexlin's 1 ms.
  void DefineEsperaLeitura(int ms) { FEsperaLeituraMs = ms; }
  TTipoFalhaAbertura UltimaFalhaAbertura() const { return FUltimaFalha; }
  QStringList PortasSemPermissao() const override { return FSemPermissao; }
  void EsquecePortasSemPermissao() override { FSemPermissao.clear(); }

 protected:
  // The operating system's side, replaced in tests: the device paths that may be
  // serial ports (before the compatibility filter), and the open itself (answers
  // NoError when the port is open).
  virtual QStringList PortasDoSistema();
  virtual QSerialPort::SerialPortError AbreNoSistema(QSerialPort& _Porta);

 private:
  bool AbrePorTeste(const QString& caminho);
  void NotaSemPermissao(const QString& porta);
  void FechaPorFalha();
  QStringList FSemPermissao;
  std::unique_ptr<QSerialPort> FHandle;
  QStringList FPortList;
  bool FConectado = false;
  QString FPortaConectada;
  TTipoFalhaAbertura FUltimaFalha = TTipoFalhaAbertura::Nenhuma;
  qint32 FBaud = serial::kBaud;
  int FEsperaLeituraMs = serial::kEsperaLeituraMs;
};

}  // namespace tovra
