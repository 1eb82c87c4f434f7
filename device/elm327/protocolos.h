#pragma once
// What the ELM327 prints: the protocol numbers and names, the lines it gives
// instead of data, and the data lines of every OBD protocol taken apart into the
// messages of each control unit.
//
// With headers on (ATH1) a line carries the sender:
//   CAN 11-bit   7E8 06 41 00 BE 3F A8 13           header, PCI byte, data
//   CAN 29-bit   18 DA F1 10 06 41 00 BE 3F A8 13   four header bytes, PCI byte, data
//   legacy       48 6B 10 41 00 BE 3F A8 13 C5      three header bytes, data, checksum
// A CAN answer longer than seven bytes comes as a first frame (PCI 1L LL) and
// consecutive frames (PCI 2N). With headers off the adapter numbers the lines of
// such an answer itself: a byte count line ("014") and then "0:", "1:", ...
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovra::elm327 {

// The adapter's protocol numbers (ATSPn, ATDPN).
enum class TProtocoloObd {
  Automatico = 0,
  J1850Pwm = 1,
  J1850Vpw = 2,
  Iso9141 = 3,
  Kwp5Baud = 4,
  KwpRapido = 5,
  Can11_500 = 6,
  Can29_500 = 7,
  Can11_250 = 8,
  Can29_250 = 9,
  J1939 = 10,
  Usuario1 = 11,
  Usuario2 = 12,
  Desconhecido = 99,
};

bool EhCan(TProtocoloObd p);
bool EhCan29(TProtocoloObd p);
// The adapter's own name of the protocol, e.g. "ISO 15765-4 CAN (11 bit, 500 kbit/s)".
QString NomeProtocolo(TProtocoloObd p);
// The number of an ATDPN answer ("6", "A6"); automatico is set when it began with A.
TProtocoloObd ProtocoloDeDpn(const QString& resposta, bool* automatico = nullptr);

// What one line of the adapter says.
enum class TTipoResposta {
  Dados,                 // a data line
  Ok,                    // "OK"
  Procurando,            // "SEARCHING..." (a progress line, no answer by itself)
  SemDados,              // "NO DATA"
  Desconhecido,          // "?"
  Parado,                // "STOPPED"
  SemConexao,            // "UNABLE TO CONNECT"
  ErroInicioBarramento,  // "BUS INIT: ...ERROR"
  BarramentoOcupado,     // "BUS BUSY"
  ErroCan,               // "CAN ERROR"
  BufferCheio,           // "BUFFER FULL"
  ErroDados,             // "<DATA ERROR", "DATA ERROR", an unreadable line
  ErroRecepcao,          // "<RX ERROR"
  ErroRetorno,           // "FB ERROR"
  ErroInterno,           // "ERR94" and the other ERRnn
  TensaoBaixa,           // "LV RESET"
  Inatividade,           // "ACT ALERT"
  TempoEsgotado,         // no prompt within the time-out
  LinkPerdido,           // the port went away
  PedidoInvalido,        // a request the session refuses to send
};

TTipoResposta ClassificaLinha(const QString& linha);
// Whether the kind ends a request without data (everything but Dados, Ok, Procurando).
bool EhFalha(TTipoResposta t);
// A short Portuguese text for the user, e.g. "O veículo não respondeu (NO DATA)".
QString TextoResposta(TTipoResposta t);

// The messages one control unit sent in answer to one request.
struct TRespostaEcu {
  QString emissor;             // "7E8", "18DAF110", "10" (legacy source byte); empty without headers
  QList<QByteArray> mensagens; // each from the service byte on (CAN: reassembled)
};

struct TAnalise {
  QList<TRespostaEcu> ecus;  // in the order the senders first spoke
  int linhasRejeitadas = 0;  // lines that were not data of this protocol (bad checksum, stray text)
  bool incompleta = false;   // a multi-frame answer missed frames
};

// Takes the data lines of one answer apart. Spaces in the lines are allowed.
TAnalise AnalisaLinhas(const QStringList& linhas, TProtocoloObd p, bool cabecalhos);

// Hex digits to bytes, spaces ignored; false when a character is not a hex digit
// or the digits are odd.
bool HexParaBytes(const QString& texto, QByteArray& saida);

}  // namespace tovra::elm327
