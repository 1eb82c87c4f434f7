/*
 * Implements the serial transport on QSerialPort and the listing of serial ports. Conectar opens a
 * fresh port object at FBaud, 8N1, and marks the link connected only when both the open and the
 * settings succeed. EnviaFrame and LerFrame then convert between HexaString frames and raw bytes,
 * and a failing read closes the link through FechaPorFalha and Desconectar. Port discovery joins
 * the ports QSerialPortInfo lists, the /dev/rfcomm* nodes and TOVRA_PORTAS, and filters them by
 * name or sysfs driver; GetPortList also opens each port briefly. Permission refusals from any
 * open are gathered in FSemPermissao for PortasSemPermissao.
 */
#include "device/serial.h"

#include "common/tempo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

#include "common/debug.h"

namespace tovra {

// An absolute path is kept as is; "ttyUSB0" becomes "/dev/ttyUSB0".
QString CaminhoDaPorta(const QString& _Value) {
  if (_Value.startsWith('/')) return _Value;
  return "/dev/" + _Value;
}

// A device name alone can decide: "ttyUSB3" matches and "ttyS0" does not. Otherwise the sysfs
// names decide, so a device under another name still passes with driver "cdc_acm".
bool PortaCompativel(const QString& caminho, const QString& driver, const QString& subsystem) {
  static const QRegularExpression nome(QStringLiteral("^(ttyUSB|ttyACM|rfcomm)[0-9]+$"));
  const QString base = QFileInfo(caminho).fileName();
  if (nome.match(base).hasMatch()) return true;
  return driver == QLatin1String("cdc_acm") || subsystem == QLatin1String("usb-serial") ||
         driver == QLatin1String("rfcomm");
}

namespace {
// The base name of what a sysfs link points to, such as "cdc_acm" for a driver link; it is empty
// when the path is not a symlink.
QString LinkBase(const QString& caminho) {
  const QString alvo = QFileInfo(caminho).symLinkTarget();
  return alvo.isEmpty() ? QString() : QFileInfo(alvo).fileName();
}

// Only these open errors get a kind of their own; any other, UnknownError included, is Outra.
TTipoFalhaAbertura Classifica(QSerialPort::SerialPortError e) {
  switch (e) {
    case QSerialPort::NoError: return TTipoFalhaAbertura::Nenhuma;
    case QSerialPort::DeviceNotFoundError: return TTipoFalhaAbertura::NaoExiste;
    case QSerialPort::PermissionError: return TTipoFalhaAbertura::SemPermissao;
    case QSerialPort::OpenError: return TTipoFalhaAbertura::EmUso;
    default: return TTipoFalhaAbertura::Outra;
  }
}

}  // namespace

// Opens and closes a port on a port object of its own, leaving the link alone.
bool TClass_USB::AbrePorTeste(const QString& caminho) {
  // Going through AbreNoSistema lets a test's replacement govern the probe too. Only a permission
  // refusal is logged and recorded; other failures just leave the port out.
  QSerialPort p;
  p.setPortName(caminho);
  const QSerialPort::SerialPortError e = AbreNoSistema(p);
  if (e != QSerialPort::NoError) {
    if (e == QSerialPort::PermissionError) {
      TDebug::Linha(QString::fromUtf8("GetPortList: sem permissão para abrir ") + caminho +
                    QString::fromUtf8(" (o usuário precisa pertencer ao grupo dialout)"));
      NotaSemPermissao(caminho);
    }
    if (p.isOpen()) p.close();
    return false;
  }
  p.close();
  return true;
}

void TClass_USB::NotaSemPermissao(const QString& porta) {
  // Each port is recorded once, however often it is refused.
  if (!FSemPermissao.contains(porta)) FSemPermissao << porta;
}

QStringList PortasExtras() {
  QStringList r;
  // Blank pieces are dropped and the rest trimmed: "/dev/pts/3: :/tmp/x" gives "/dev/pts/3" and
  // "/tmp/x".
  for (const QString& p : QString::fromUtf8(qgetenv("TOVRA_PORTAS")).split(':', Qt::SkipEmptyParts))
    if (!p.trimmed().isEmpty()) r << p.trimmed();
  return r;
}

QList<TPortaSerialInfo> PortasSerieDisponiveis() {
  QList<TPortaSerialInfo> r;
  QStringList vistos;
  for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts()) {
    const QString c = i.systemLocation();
    // The sysfs directory of the tty's device, whose driver and subsystem links feed
    // PortaCompativel.
    const QString sys = "/sys/class/tty/" + QFileInfo(c).fileName() + "/device/";
    // vistos keeps the first entry for a path, and the passes below check it as well. A path
    // QSerialPortInfo announces is therefore listed once, with its driver's description.
    if (!PortaCompativel(c, LinkBase(sys + "driver"), LinkBase(sys + "subsystem")) || vistos.contains(c)) continue;
    vistos << c;
    TPortaSerialInfo p;
    p.Caminho = c;
    p.Descricao = i.description().isEmpty() ? i.manufacturer() : i.description();
    p.TemIds = i.hasVendorIdentifier() && i.hasProductIdentifier();
    p.Fabricante = i.vendorIdentifier();
    p.Produto = i.productIdentifier();
    r << p;
  }
  // RFCOMM nodes are added even when QSerialPortInfo does not announce them, with no compatibility
  // check and no USB ids.
  for (const QString& rf : QDir("/dev").entryList({"rfcomm*"}, QDir::System)) {
    const QString c = "/dev/" + rf;
    if (vistos.contains(c)) continue;
    vistos << c;
    r << TPortaSerialInfo{c, QStringLiteral("Bluetooth RFCOMM"), false, 0, 0};
  }
  for (const QString& c : PortasExtras()) {
    if (vistos.contains(c)) continue;
    vistos << c;
    // An extra path that links into /dev/pts/ is described as a pseudo-terminal, with its target.
    const QString alvo = QFileInfo(c).symLinkTarget();
    r << TPortaSerialInfo{c, alvo.startsWith("/dev/pts/") ? "pseudo-terminal " + alvo : QStringLiteral("porta indicada"),
                          false, 0, 0};
  }
  return r;
}

QStringList TClass_USB::PortasDoSistema() {
  QStringList candidatos;
  // Left unfiltered; GetPortList removes duplicates and applies the compatibility check.
  for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts()) candidatos << i.systemLocation();
  for (const QString& r : QDir("/dev").entryList({"rfcomm*"}, QDir::System)) candidatos << "/dev/" + r;
  return candidatos;
}

QSerialPort::SerialPortError TClass_USB::AbreNoSistema(QSerialPort& _Porta) {
  if (_Porta.open(QIODevice::ReadWrite)) return QSerialPort::NoError;
  // QSerialPort reports an error it could not name as UnknownError; EACCES is
  // PermissionError, a missing node DeviceNotFoundError.
  return _Porta.error() == QSerialPort::NoError ? QSerialPort::UnknownError : _Porta.error();
}

TClass_USB::TClass_USB() = default;

// Closes the port without raising Event_Desconectado, unlike Desconectar.
TClass_USB::~TClass_USB() {
  TDebug::Linha("TClass_USB.Destroy - Desconectar");
  if (FHandle && FHandle->isOpen()) FHandle->close();
}

void TClass_USB::Conectar(const QString& _Value) {
  TDebug::Linha("AbreSerial: " + _Value);
  // Any previous port is closed and replaced by a new object. FConectado and FUltimaFalha are
  // reset first, so a failed open leaves the link disconnected with the new reason.
  if (FHandle && FHandle->isOpen()) FHandle->close();
  FConectado = false;
  FUltimaFalha = TTipoFalhaAbertura::Nenhuma;
  FHandle = std::make_unique<QSerialPort>();
  FHandle->setPortName(CaminhoDaPorta(_Value));
  if (const QSerialPort::SerialPortError e = AbreNoSistema(*FHandle); e != QSerialPort::NoError) {
    FUltimaFalha = Classifica(e);
    if (FUltimaFalha == TTipoFalhaAbertura::SemPermissao) {
      TDebug::Linha(QString::fromUtf8("AbreSerial: sem permissão para abrir ") + _Value +
                    QString::fromUtf8(" (o usuário precisa pertencer ao grupo dialout)"));
      NotaSemPermissao(_Value);
    } else {
      TDebug::Linha("AbreSerial: falha ao abrir " + _Value + ": " + FHandle->errorString());
    }
    // Nothing stays half-open.
    if (FHandle->isOpen()) FHandle->close();
    FHandle.reset();
    return;
  }
  TDebug::Linha("Abriu porta - Definir velocidade");
  // Every setting is tried even after one fails, and ok collects them so that any failure counts.
  bool ok = FHandle->setBaudRate(FBaud);
  ok = FHandle->setDataBits(QSerialPort::Data8) && ok;
  ok = FHandle->setParity(QSerialPort::NoParity) && ok;
  ok = FHandle->setStopBits(QSerialPort::OneStop) && ok;
  FHandle->setReadBufferSize(serial::kFilaEntrada);
  if (!ok) {
    FUltimaFalha = TTipoFalhaAbertura::Configuracao;
    return;  // stays open but not connected
  }
  // Discards whatever was queued in either direction, so the first read sees only new data.
  FHandle->clear(QSerialPort::AllDirections);
  TDebug::Linha("Velocidade definida");
  // The name is kept as given, not as a /dev path; GetPortList compares it through CaminhoDaPorta.
  FPortaConectada = _Value;
  FConectado = true;
}

void TClass_USB::Desconectar() {
  if (FHandle) {
    if (FHandle->isOpen()) FHandle->close();
    FHandle.reset();
  }
  FConectado = false;
  // Raised even when no port was open.
  Dispara(Event_Desconectado);
}

void TClass_USB::FechaPorFalha() {
  // The cable was pulled or the port vanished: the link is gone.
  TDebug::Linha("TClass_USB: porta perdida - " + (FHandle ? FHandle->errorString() : QString()));
  Desconectar();
}

void TClass_USB::EnviaFrame(const HexaString& _Frame) {
  // A closed link and a rejected write raise the same EVexlin code.
  if (!FHandle || !FHandle->isOpen()) throw EVexlin("EXCP_USB_W_0001");
  const QByteArray bytes = ToBytes(_Frame);
  const qint64 n = FHandle->write(bytes);
  if (n < 0) throw EVexlin("EXCP_USB_W_0001");
  // The deadline grows with the frame: 10 bytes give 10*1+100 = 110 ms. Each wait gets at least 1
  // ms, and the loop ends when the queue drains, the deadline passes or a wait fails.
  QDeadlineTimer prazo(serial::kEscritaMsPorByte * bytes.size() + serial::kEscritaConstanteMs);
  while (FHandle->bytesToWrite() > 0 && !prazo.hasExpired()) {
    if (!FHandle->waitForBytesWritten(int(std::max<qint64>(1, prazo.remainingTime())))) break;
  }
  if (FHandle->error() == QSerialPort::ResourceError || FHandle->error() == QSerialPort::WriteError) {
    FHandle->clearError();
    throw EVexlin("EXCP_USB_W_0001");
  }
  // Event_BytesEnviados is raised only when every byte was accepted and the queue is empty;
  // otherwise the call returns quietly.
  if (n == bytes.size() && FHandle->bytesToWrite() == 0) Dispara(Event_BytesEnviados, _Frame);
}

bool TClass_USB::LerFrame(QString& _Erro) {
  _Erro.clear();
  if (!FHandle || !FHandle->isOpen()) return false;
  // On a virtual clock each step of a wait is one millisecond of it: a longer real
  // wait would only stretch the test's silences.
  if (FHandle->bytesAvailable() == 0)
    FHandle->waitForReadyRead(Tempo().Virtual() ? serial::kEsperaLeituraMs : FEsperaLeituraMs);
  const auto erro = FHandle->error();
  if (erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError) {
    // A failing read on a serial port means the device is gone (cable pulled, far
    // end closed): the port is closed and the caller sees "Não conectado".
    TDebug::Linha("EXCP_USB_R_0001");
    FechaPorFalha();
    return false;
  }
  if (erro != QSerialPort::NoError) FHandle->clearError();  // a read time-out is no failure
  const QByteArray chunk = FHandle->read(serial::kTamanhoLeitura);
  // Nothing arrived: the call returns false with _Erro empty, which is a time-out and not a
  // failure.
  if (chunk.isEmpty()) return false;
  FHandle->flush();
  // At most kTamanhoLeitura bytes are handed on per call; the rest stays queued for the next read.
  EntregaBytes(chunk);
  return true;
}

QStringList TClass_USB::GetPortList() {
  // The list is rebuilt on each call.
  FPortList.clear();
  QStringList candidatos = PortasDoSistema();
  candidatos.removeDuplicates();
  // Names with the same prefix compare by number, so ttyUSB2 comes before ttyUSB10 because 2 < 10.
  // Different prefixes fall back to string order, so /dev/rfcomm0 comes before /dev/ttyACM0.
  std::sort(candidatos.begin(), candidatos.end(), [](const QString& a, const QString& b) {
    // ttyUSB2 before ttyUSB10
    static const QRegularExpression num(QStringLiteral("^(.*?)([0-9]+)$"));
    const auto ma = num.match(a), mb = num.match(b);
    if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
      return ma.captured(2).toInt() < mb.captured(2).toInt();
    return a < b;
  });
  const QStringList extras = PortasExtras();
  // Extras follow the sorted system ports in their given order and skip the compatibility check
  // below.
  for (const QString& e : extras)
    if (!candidatos.contains(e)) candidatos << e;
  for (const QString& c : candidatos) {
    const QString sys = "/sys/class/tty/" + QFileInfo(c).fileName() + "/device/";
    if (!extras.contains(c) && !PortaCompativel(c, LinkBase(sys + "driver"), LinkBase(sys + "subsystem"))) continue;
    // The port this object holds open is left out rather than opened a second time.
    if (FConectado && CaminhoDaPorta(FPortaConectada) == c) continue;  // in use by us
    // Only ports that open right now are listed; a port refused for lack of permission ends up in
    // FSemPermissao instead.
    if (AbrePorTeste(c)) FPortList << c;
  }
  return FPortList;
}

}  // namespace tovra
