#pragma once
// A simulator scenario: the device's identity, the vehicle's behaviour and the
// faults to inject. Read from a JSON file (see docs/device.md):
//
//   {"identidade": {"tipoModelo": 5, "numeroSerie": "VX5-000123", ...},
//    "pronto": true,
//    "falhas": {"silencio": false, "checksumErradoACada": 0, "lixoEntreFrames": "",
//               "dividirEm": 0, "fecharNoComando": ""},
//    "dispositivo": {"servicePack": 3, "empresaID": 1, "uuid": "00112233445566AA",
//                    "relogio": "261211120000", "arquivos": "DIR", "intervaloContinuoMs": 100,
//                    "layoutFalhas": "16", "zintra": true, "zintraSistemas": [102], "falhasGenericas": true,
//                    "qtdDiagnosticos": 41, "ackLogJunto": false},
//    "reacoes": [{"comando": "80", "enviar": ["52 00 01 00 02 00 03"],
//                 "antes": false, "vezes": 1}]}
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovra::sim {

struct TSimIdentidade {
  int tipoModelo = 5;
  QString numeroSerie = "VX5-000001";
  QString versaoFirmware = "4.2.0";
  QString versaoHardware = "2";
  QString versaoBootloader = "1.0";
  QString idioma = "PT";
};

struct TSimFalhas {
  bool silencio = false;            // answers nothing at all
  int checksumErradoACada = 0;      // every n-th frame sent carries a wrong checksum
  QString lixoEntreFrames;          // bytes (HexaString) sent in front of every frame
  int dividirEm = 0;                // deliver at most n bytes per read
  QString fecharNoComando;          // opcode (two hex digits) whose arrival closes the link
};

// Frames sent when a command arrives: before or after its own answer.
struct TSimReacao {
  int comando = -1;                 // opcode that triggers it
  QStringList enviar;               // each frame as opcode + data, HexaString
  bool antes = false;               // before the command's answer
  int vezes = 0;                    // how many times; 0 = every time
};

// The device's own data and the simulated vehicle's pace ("dispositivo" member).
struct TSimDispositivoCfg {
  int servicePack = 3;
  int empresaID = 1;
  QString uuid = "00112233445566AA";  // 16 hex digits, as the program shows it
  QString relogio = "261211120000";     // YYMMDDHHNNSS
  QString arquivos;                     // folder whose files the device holds from the start
  int intervaloContinuoMs = 100;        // one 0x35 frame per interval while streaming
  QString layoutFalhas = "16";          // fault frames: 16, 17, 32, 34 or 36
  bool zintra = true;                   // automatic-diagnosis data for every loaded script
  QList<int> zintraSistemas;            // when not empty: only these systems have it
  bool falhasGenericas = true;          // the scripts' generic fault groups hold faults too
  int qtdDiagnosticos = 41;
  bool ackLogJunto = false;  // the second 55 62 of a log start in the same read as the first
};

// How the control unit of one vehicle system behaves ("sistemas" member, keyed by
// the system id): the demo vehicle of the automatic search has units that answer,
// stay silent, fail their script load, ask the user or stop the keep-alive.
//
//   "sistemas": {"104": {"semProtocolo": true},
//                "301": {"falhasCarga": 1, "qtd5A": 1},
//                "401": {"falhas": 0},
//                "601": {"mensagem": 1, "botoes": [74, 12]},
//                "651": {"paraKeepAlive": true}}
struct TSimComportamento {
  bool semProtocolo = false;   // the start of communication is acknowledged, nothing follows
  int falhasCarga = 0;         // how many script loads fail before one succeeds
  int qtd5A = 2;               // 5A frames sent for each failed load
  int mensagem = 0;            // user message sent before the protocol turns active
  int botao1 = 0, botao2 = 0;  // its buttons; the protocol turns active once one is answered
  bool paraKeepAlive = false;  // asks the program to stop the keep-alive right after activating
  bool funcaoIndisp = false;   // answers the fault request with "function unavailable"
  int falhas = -1;             // how many of the script's codes the unit holds (-1: the script's own)
};

// How a live value moves while the engine runs ("movimento" member, keyed by the
// parameter id); t counts from the start of communication with the control unit.
//
//   "movimento": {"1001": {"tipo": "oscila", "centro": 850, "amplitude": 25, "ruido": 8, "periodoMs": 3000},
//                 "1002": {"tipo": "aquece", "de": 35, "ate": 92, "duracaoMs": 240000},
//                 "1010": {"tipo": "alterna", "baixo": 0.12, "alto": 0.78, "periodoMs": 1200},
//                 "1013": {"tipo": "conta", "de": 3725}}
struct TSimMovimento {
  enum class TTipo { Oscila, Aquece, Alterna, Conta };
  TTipo tipo = TTipo::Oscila;
  double a = 0;          // oscila: centre; aquece, conta: start; alterna: low
  double b = 0;          // aquece: end; alterna: high
  double amplitude = 0;  // oscila: half the swing
  double ruido = 0;      // oscila: a faster, smaller wobble on top
  int periodoMs = 1000;  // oscila, alterna: period; aquece: time from start to end
  double Valor(qint64 t) const;
};

// The device's side of actuator tests and adjustments ("testes" member): the
// user-message ids it sends (MSG_USUARIO of the catalogue) and how tests end.
//
//   "testes": {"atuador": {"status": 20, "sinal": 21, "comando": 22, "passo": 23, "botoesPasso": [12, 0],
//                          "duracaoMs": 6000, "fimAoParar": true},
//              "ajuste": {"pergunta": 24, "botoes": [10, 11], "entrada": 25, "caracteres": 4,
//                         "concluido": 6, "concluidoMs": 3000, "passo": 26, "botoesPasso": [12, 0],
//                         "fimAoParar": true}}
struct TSimTestes {
  int statusAtuador = 101;     // status text when an actuator starts
  int sinalAtuador = 102;      // signalling text when an actuator starts
  int comandoAtuador = 103;    // timed text after each on, off, up or down command
  int passoAtuador = 104;      // message of a step, with its buttons
  int botoesPassoAtuador[2] = {1, 0};
  int duracaoAtuadorMs = 0;    // an actuator ends on its own after this long (0: runs until stopped)
  bool fimAoPararAtuador = false;  // stopping a running actuator is answered with its end (43)
  int perguntaAjuste = 201;    // question when an adjustment starts
  int botoesAjuste[2] = {1, 2};
  int entradaAjuste = 202;     // data entry after the answer
  int caracteresAjuste = 4;
  int concluidoAjuste = 203;   // timed message once the value is stored
  int concluidoAjusteMs = 3000;
  int passoAjuste = 204;
  int botoesPassoAjuste[2] = {1, 2};
  bool fimAoPararAjuste = false;  // stopping a running adjustment is answered with its end (45)
};

struct TSimCenario {
  TSimIdentidade identidade;
  TSimDispositivoCfg dispositivo;
  bool pronto = true;               // sends the ready frame 0xCC after the link opens
  TSimFalhas falhas;
  QList<TSimReacao> reacoes;
  QMap<int, TSimComportamento> sistemas;
  const TSimComportamento& Comportamento(int sistemaID) const;
  QMap<int, TSimMovimento> movimentos;
  TSimTestes testes;
  // The records of "LSYSLOAD.INF" the device holds before any diagnosis ("ultimosSistemas",
  // a JSON array of recent-system records); empty: no file.
  QByteArray ultimosSistemas;
  QString transcricao;              // file the transcript is written to (optional)
};

// Reads a scenario text; nullopt and erro set when it is not valid JSON of this form.
// A relative "arquivos" folder is taken from pasta (the scenario file's folder).
std::optional<TSimCenario> LeCenario(const QByteArray& json, QString& erro, const QString& pasta = {});
std::optional<TSimCenario> LeCenarioArquivo(const QString& caminho, QString& erro);

}  // namespace tovra::sim
