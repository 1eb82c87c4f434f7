#pragma once
// The generic OBD services as data: every decoder here is a pure function of the
// bytes a control unit sent (from the service byte on), so the same code serves
// the adapter session, the tests and the command line.
//
//   mode 01  current data: supported-PID bitmaps (00, 20, ... C0) and the standard PIDs
//   mode 02  freeze frame: the same PIDs with a frame number after each PID
//   mode 03  stored codes, 07 pending codes, 0A permanent codes
//   mode 04  clear codes and freeze frames (answer 44)
//   mode 09  vehicle information: VIN (02), calibration ids (04), control unit name (0A)
//   01 01    readiness: the warning lamp, the number of stored codes and each monitor
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovra::obd {

// One value a PID carries (most carry one; oxygen sensors carry two).
struct TCampoPid {
  const char* nome;     // Portuguese, e.g. "Rotação do motor"
  const char* unidade;  // "rpm", "°C", "%", "" for counts and codes
  double (*formula)(const quint8* d);
};

struct TPid {
  quint8 pid;
  int bytes;  // data bytes after the PID number
  QList<TCampoPid> campos;
};

// The standard PIDs of modes 01 and 02, or null for an unknown one.
const TPid* Pid(quint8 pid);
const QList<TPid>& TabelaPids();

struct TValor {
  quint8 pid = 0;
  QString nome;
  QString unidade;
  double valor = 0;
};

// The values of one PID's data bytes; empty when the PID is unknown or the bytes are too few.
QList<TValor> Decodifica(quint8 pid, const QByteArray& dados);
// Text of a value with the PID's own precision, e.g. "1726" or "13.5".
QString FormataValor(double v);

// The PIDs a supported-PID bitmap (answer to PID base, four bytes) declares.
QList<quint8> PidsDoMapa(quint8 base, const QByteArray& quatroBytes);

// One answer message of mode 01 or 02 taken apart into (PID, data bytes); several
// PIDs may share one message (a request of up to six PIDs on CAN). Mode 02 carries
// the frame number after each PID. Stops at an unknown PID.
struct TDadoPid {
  quint8 pid = 0;
  QByteArray dados;
};
QList<TDadoPid> SeparaPids(const QByteArray& mensagem, quint8 modo);

// Two code bytes to their text: P, C, B or U, then four digits ("P0301", "U0100").
QString TextoCodigo(quint8 a, quint8 b);
// The codes of mode 03, 07 or 0A answers of one control unit. On CAN the message
// begins with the number of codes; on the other protocols each message holds three
// codes, padded with 00 00.
QStringList Codigos(const QList<QByteArray>& mensagens, quint8 modo, bool can);

// Readiness from the four bytes of PID 01.
struct TMonitor {
  QString nome;
  bool suportado = false;
  bool completo = false;
};
struct TProntidao {
  bool mil = false;           // warning lamp on
  int qtdCodigos = 0;         // stored codes
  bool ignicaoCompressao = false;  // diesel: the monitors of compression engines
  QList<TMonitor> monitores;  // continuous ones first, then those of the engine kind
};
std::optional<TProntidao> Prontidao(const QByteArray& quatroBytes);

// Mode 09 texts. The messages are those of one control unit for the one info type.
QString Vin(const QList<QByteArray>& mensagens);
QStringList Calibracoes(const QList<QByteArray>& mensagens);
QString NomeEcu(const QList<QByteArray>& mensagens);

}  // namespace tovra::obd
