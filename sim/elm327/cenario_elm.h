#pragma once
// A scenario of the ELM327 stand-in: the adapter (version, clone quirks, missing
// commands), the vehicle (protocol, control units and what each one holds) and the
// faults to inject. Read from a JSON file (see docs/obd.md):
//
//   {"versao": "ELM327 v1.5", "protocolo": 6, "tensao": "12.6V",
//    "clone": false, "ignoraCabecalhos": false, "ignoraEspacos": false, "linhaEstrita": false,
//    "semComandos": ["ATRV"], "preencherCan": false,
//    "ecus": [{"endereco": "7E8", "pids": {"0C": "1A F8", "0D": "32"},
//              "monitores": "07 65 00", "mil": true,
//              "codigos": ["P0301"], "pendentes": [], "permanentes": [],
//              "congelado": {"codigo": "P0301", "pids": {"0C": "1A F8"}},
//              "vin": "1HGCM82633A004352", "calibracoes": ["CAL-1234"], "nome": "ECM-EngineControl",
//              "cvns": ["1A2B3C4D"],
//              "testes": [{"mid": "01", "tid": "01", "escala": "0A", "valor": 3689, "min": 3279, "max": 4098}],
//              "movimento": {"0C": {"de": "0B B8", "ate": "1F 40", "passos": 20}},
//              "umPidPorPedido": false}],
//    "falhas": {"silencio": false, "lixo": "", "perderLinkNoPedido": 0,
//               "semRespostaNoPedido": 0, "promptAtrasadoNoPedido": 0, "silencioNoPedido": 0,
//               "respostas": {"0105": "CAN ERROR"}},
//    "baud": 38400}
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovra::sim {

// One on-board monitor test (mode 06): raw words as the unit keeps them.
struct TSimTesteMonitor {
  int mid = 0, tid = 0, escala = 1;
  quint16 valor = 0, minimo = 0, maximo = 0;
};

// A PID whose value walks from one value to another and back, one step per reading
// (the stand-in has no clock: the values move as the program reads them).
struct TSimMovimentoPid {
  QByteArray de, ate;  // same length; read as big-endian numbers
  int passos = 10;     // readings from one end to the other
  int leitura = 0;     // readings so far
};

struct TSimEcuObd {
  QString endereco = "7E8";        // CAN 11: the answer id; CAN 29: "18DAF110"; others: the source byte "10"
  QMap<int, QByteArray> pids;      // mode 01 data bytes by PID (the bitmaps are built from them)
  QByteArray monitores = QByteArray::fromHex("076500");  // bytes B, C, D of 01 01
  bool mil = false;
  QStringList codigos, pendentes, permanentes;
  QString codigoCongelado;
  QMap<int, QByteArray> congelado; // mode 02 data bytes by PID
  QString vin;
  QStringList calibracoes;
  QString nome;
  QStringList cvns;                // eight hex digits each (09 06)
  QList<TSimTesteMonitor> testes;  // mode 06
  QMap<int, TSimMovimentoPid> movimento;  // mode 01 PIDs that move
  bool umPidPorPedido = false;     // answers only the first PID of a request of several
};

struct TSimFalhasElm {
  bool silencio = false;           // answers nothing at all
  QByteArray lixo;                 // bytes sent in front of every answer
  int perderLinkNoPedido = 0;      // the n-th vehicle request closes the link (0: never)
  int semRespostaNoPedido = 0;     // the n-th vehicle request gets no answer until a byte arrives (then STOPPED)
  int promptAtrasadoNoPedido = 0;  // the n-th vehicle request's prompt comes only after the next byte arrives
  int silencioNoPedido = 0;        // from the n-th vehicle request on the adapter says nothing more (0: never)
  QMap<QString, QString> respostas;// request (hex digits) -> the adapter's line instead of the vehicle's answer
};

struct TSimCenarioElm {
  QString versao = "ELM327 v1.5";
  int protocolo = 6;               // the vehicle's protocol (1 to 9); 0: no vehicle (UNABLE TO CONNECT)
  QString tensao = "12.6V";
  bool clone = false;              // "OK" to every command it does not know
  bool ignoraCabecalhos = false;   // says OK to ATH1 and prints no headers
  bool ignoraEspacos = false;      // says OK to ATS0 and keeps the spaces
  // A strict line reader: a line holding anything but command characters (a blank,
  // a control byte, binary left by another program) is dropped without a word, no
  // "?" and no prompt, and bytes with no carriage return after them stay in front
  // of the next command.
  bool linhaEstrita = false;
  QStringList semComandos;         // commands this version lacks ("ATRV", "ATS0", ...)
  bool preencherCan = false;       // CAN frames padded to eight bytes
  QList<TSimEcuObd> ecus;
  TSimFalhasElm falhas;
  int baud = 0;                    // pace the bytes at this line speed (0: as fast as possible)
};

std::optional<TSimCenarioElm> LeCenarioElm(const QByteArray& json, QString& erro);
std::optional<TSimCenarioElm> LeCenarioElmArquivo(const QString& caminho, QString& erro);

}  // namespace tovra::sim
