#pragma once
// The generic OBD services as data: every decoder here is a pure function of the
// bytes a control unit sent (from the service byte on), so the same code serves
// the adapter session, the tests and the command line.
//
//   mode 01  current data: supported-PID bitmaps (00, 20, ... C0) and the standard PIDs
//   mode 02  freeze frame: the same PIDs with a frame number after each PID
//   mode 03  stored codes, 07 pending codes, 0A permanent codes
//   mode 04  clear codes and freeze frames (answer 44)
//   mode 06  on-board monitor test results: supported-MID bitmaps (00, 20, ... E0), then
//            per MID its tests (MID TID unit-and-scaling id, value, minimum, maximum)
//   mode 09  vehicle information: VIN (02), calibration ids (04), CVNs (06), control unit name (0A)
//   01 01    readiness: the warning lamp, the number of stored codes and each monitor
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovra::obd {

// One value a PID carries (most carry one; oxygen sensors carry two).
struct TCampoPid {
  const char* nome;     // Portuguese, e.g. "Rotação do motor" (shown through Tx)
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
  QString nome;  // Portuguese, as the table of texts holds it (shown through Tx)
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
// Calibration verification numbers (09 06): four bytes each, as eight hex digits.
QStringList Cvns(const QList<QByteArray>& mensagens);

// Texts of the coded PIDs: 1C (the OBD standard the vehicle follows) and 51 (fuel
// type), in the run's language. An unknown code gives "Código NN".
QString TextoNormaObd(int codigo);
QString TextoCombustivel(int codigo);

// What a VIN's first characters say: the maker's region and country from the
// first characters (the world maker id), the model year from the 10th character.
// The year letters repeat every 30 years: North American makers (first character
// 1 to 5) put a letter in the 7th position from 2010 on and a digit before; for
// the others the later year not past next year (anoAtual + 1) is taken.
struct TInfoVin {
  bool valido = false;   // 17 characters, none of I, O, Q
  QString fabricante;    // the first three characters
  QString regiao;        // "América do Sul" (Portuguese: shown through Tx)
  QString pais;          // "Brasil"; empty when the table does not know it
  int anoModelo = 0;     // 0 when the 10th character is not a year code
};
TInfoVin InfoVin(const QString& vin, int anoAtual);

// Mode 06. The unit-and-scaling id says how a test's three raw words become
// numbers: ids 01 to 7F are unsigned, 81 to FE the signed ones (two's complement).
struct TEscalaTeste {
  quint8 id = 0;
  double fator = 1;
  double deslocamento = 0;  // added after the factor
  const char* unidade = "";
  bool comSinal = false;
  int casas = 0;            // decimals worth showing
};
// Null for an id the table does not know (its values are shown raw).
const TEscalaTeste* EscalaTeste(quint8 id);
// One raw word scaled by the id (unknown ids: the word itself, unsigned).
double EscalaValor(quint8 id, quint16 bruto);

struct TResultadoTeste {
  quint8 mid = 0;
  quint8 tid = 0;
  quint8 escala = 0;
  double valor = 0, minimo = 0, maximo = 0;
  QString unidade;
  int casas = 0;
  bool aprovado = true;  // minimo <= valor <= maximo
};
// The tests of one mode 06 answer message (46 MID TID id V V MIN MIN MAX MAX ...);
// a record cut short ends the list.
QList<TResultadoTeste> TestesMonitor(const QByteArray& mensagem);
// The MIDs a supported-MID bitmap (answer to 06 base) declares, as PidsDoMapa.
QList<quint8> MidsDoMapa(quint8 base, const QByteArray& quatroBytes);
// Names of the monitors (MID) and of the standard tests (TID 01 to 0A of the oxygen
// sensors) in the run's language; others: "Monitor 0xNN", "Teste 0xNN".
QString NomeMonitor(quint8 mid);
QString NomeTeste(quint8 mid, quint8 tid);
// A value with the id's decimals as the run's language writes it, e.g. "409,4" (PT).
QString FormataTeste(double v, int casas);

}  // namespace tovra::obd
