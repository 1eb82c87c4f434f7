#pragma once
// The session with an ELM327-compatible adapter over a byte transport: the serial
// link (a USB adapter, or a Bluetooth adapter bound as /dev/rfcomm0) or the
// Bluetooth RFCOMM link, both behind ITransporteVexlin.
//
// The adapter speaks text: a command ends with a carriage return, the answer lines
// end with carriage returns and the adapter shows its prompt ">" when it is ready
// for the next command. Every command waits for that prompt within a time-out of
// its own; an adapter that keeps silent is woken with a blank (any byte stops a
// search; an idle adapter ignores blanks, where a bare carriage return would repeat
// its last command), so a call never hangs and the link stays usable. A port that
// fails during a wait closes the session.
//
// Opening: ATI (ends any half line the adapter holds), ATZ (reset; the banner
// "ELM327 v1.5"), ATE0 (echo off), ATL0 (no line feeds), ATS0 (no spaces), ATH1
// (headers on, so every line names its sender), ATSP0 (automatic protocol), ATRV
// (the voltage at the socket), then 0100 to let the adapter find the vehicle's
// protocol and ATDPN for the protocol found.
// Clones answer "OK" to commands they do not know and old versions answer "?" to
// commands they do not have: the session goes on without them (spaces stay on,
// the protocol is read from the shape of the answers, the voltage stays unknown).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "device/elm327/protocolos.h"
#include "device/transporte.h"

namespace tovra::elm327 {

namespace tempos {
inline constexpr int kResetMs = 5000;      // ATZ: the adapter restarts
inline constexpr int kComandoAtMs = 2000;  // any other AT command
inline constexpr int kPedidoMs = 5000;     // an OBD request once the protocol is known
inline constexpr int kProcuraMs = 20000;   // the first request: the adapter tries every protocol
inline constexpr int kDespertaMs = 1000;   // the prompt after the blank sent to stop a wait
inline constexpr int kLimpezaMs = 500;     // the line-clearing command before the reset
inline constexpr int kDrenagemMs = 200;    // what the adapter still sends is let pass before the opening
}  // namespace tempos

// What one command brought back.
struct TResultadoComando {
  TTipoResposta tipo = TTipoResposta::Dados;
  QStringList linhas;  // the answer without echo, progress lines and blank lines
  bool Falhou() const { return EhFalha(tipo); }
};

// An OBD request's answer, grouped by sender.
struct TResultadoObd {
  TTipoResposta tipo = TTipoResposta::Dados;
  QString erro;                // empty when tipo is Dados
  QList<TRespostaEcu> ecus;
  QStringList linhas;          // as the adapter sent them
  bool incompleta = false;     // a message was lost (missing frame, bad checksum, unreadable line)
  bool Ok() const { return tipo == TTipoResposta::Dados && !ecus.isEmpty(); }
};

struct TInfoAdaptador {
  QString versao;                // the reset banner, e.g. "ELM327 v1.5"
  TProtocoloObd protocolo = TProtocoloObd::Desconhecido;
  bool protocoloAutomatico = false;
  QString nomeProtocolo;         // "ISO 15765-4 CAN (11 bit, 500 kbit/s)"
  QString tensao;                // "12.6V"; empty when the adapter cannot tell
  bool cabecalhos = false;       // the lines carry their sender
  bool espacos = true;           // the adapter separates the bytes with blanks
  bool clone = false;            // answered "OK" to a command that must give data
  QStringList semSuporte;        // commands the adapter does not have ("?" or a bare "OK")
};

class TClassElm327 {
 public:
  explicit TClassElm327(std::unique_ptr<ITransporteVexlin> transporte);
  ~TClassElm327();
  TClassElm327(const TClassElm327&) = delete;
  TClassElm327& operator=(const TClassElm327&) = delete;

  // Opens the port (or names the Bluetooth device). False with erro set when it did not open.
  bool Abre(const QString& porta, QString& erro);
  void Fecha();
  bool Conectado() const;

  // The opening sequence above. False with erro set when the port holds no
  // ELM327 or the vehicle did not answer; after a vehicle failure the adapter is
  // still open and Info() says what is known.
  bool Inicializa(QString& erro);
  // Only the reset, the adapter settings and the voltage, without the vehicle (the probe).
  bool IniciaAdaptador(QString& erro);

  // One command, its lines up to the prompt. Without a prompt in time a blank is
  // sent to stop what the adapter may be doing (despertar false: nothing is sent,
  // for the opening's commands, whose own bytes stop a busy adapter).
  TResultadoComando Comando(const QString& texto, int timeoutMs = tempos::kComandoAtMs, bool despertar = true);
  // One OBD request in hex digits ("0100", "010C0D"), answered per control unit.
  TResultadoObd Pede(const QString& pedido, int timeoutMs = tempos::kPedidoMs);

  const TInfoAdaptador& Info() const { return FInfo; }
  ITransporteVexlin& Transporte() { return *FTransporte; }
  // Bytes written and read since the port opened (the benchmark's wire count).
  qint64 BytesEnviados() const { return FBytesEnviados; }
  qint64 BytesRecebidos() const { return FBytesRecebidos; }

 private:
  enum class TFimEspera { Prompt, Tempo, Perdido };
  TFimEspera AguardaPrompt(int timeoutMs);
  void Envia(const QByteArray& bytes);
  QStringList LinhasDoBuffer(const QString& enviado, qsizetype fim);
  bool ComandoOpcional(const QString& cmd);
  void DeduzFormato(const QStringList& linhas);

  std::unique_ptr<ITransporteVexlin> FTransporte;
  QByteArray FEntrada;
  TInfoAdaptador FInfo;
  qint64 FBytesEnviados = 0;
  qint64 FBytesRecebidos = 0;
};

}  // namespace tovra::elm327
