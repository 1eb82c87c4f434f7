#pragma once
// The generic OBD session through an ELM327-compatible adapter: opens the adapter
// on a serial port at its speed (or on a given transport), runs its opening, holds
// the generic services, says what the adapter and the vehicle are, and tells when
// the adapter is gone: the port failed (a pulled adapter) or the adapter stayed
// silent through the time-outs of two requests in a row (the first one's blank did
// not wake it). The adapter's "NO DATA", "UNABLE TO CONNECT" and "BUS INIT:
// ...ERROR" come out as words saying what to check.
//
// TLeituraObd reads chosen PIDs live: one request per turn of a 1 ms timer on the
// program's time source, so the requests follow one another as fast as the wire
// answers while the event loop runs between them; each answer goes to the subscriber.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "common/tempo.h"
#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"

namespace tovra {

class TSessaoObd {
 public:
  TSessaoObd();
  ~TSessaoObd();
  TSessaoObd(const TSessaoObd&) = delete;
  TSessaoObd& operator=(const TSessaoObd&) = delete;

  // Opens the serial port at the adapter's speed and runs the opening. False with
  // erro in words; after a vehicle failure the adapter stays open (AdaptadorPresente).
  bool Abre(const QString& porta, qint32 velocidade, QString& erro);
  // The same over a transport the caller made (tests, the demo's in-process stand-in).
  bool AbreTransporte(std::unique_ptr<ITransporteVexlin> transporte, const QString& porta, QString& erro);
  void Fecha();
  bool Aberta() const { return FAberta; }
  // The adapter answered its reset (so an opening failure lies in the vehicle).
  bool AdaptadorPresente() const;
  QString Porta() const { return FPorta; }

  elm327::TClassElm327& Elm() { return *FElm; }
  elm327::TClassObdGenerico& Obd() { return *FObd; }

  // "ELM327 v1.5"; "ISO 15765-4 CAN (11 bit, 500 kbit/s)"; "12,6 V" (empty when the adapter cannot
  // tell); the protocol's name and the voltage in the run's language ("12.6 V" in English).
  QString Adaptador() const;
  QString Protocolo() const;
  QString Bateria() const;
  // One line: "ELM327 v1.5 em /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,6 V".
  QString Descricao() const;

  // Every service call's failure passes here: a lost link or a second silent
  // request in a row ends the session and raises AoPerder (once); answers that
  // came reset the silence count. True when the session was lost.
  bool Verifica(const elm327::TFalhaObd& falha);
  bool Perdida() const { return FPerdida; }
  // The adapter is gone (the text says why, in Portuguese).
  std::function<void(const QString&)> AoPerder;

  // What a failure says to the user: the adapter's answer in words and what to check.
  static QString OQueVerificar(elm327::TTipoResposta tipo);
  static QString OQueVerificar(const elm327::TFalhaObd& falha);

 private:
  void Perde(const QString& texto);
  std::unique_ptr<elm327::TClassElm327> FElm;
  std::unique_ptr<elm327::TClassObdGenerico> FObd;
  QString FPorta;
  bool FAberta = false;
  bool FPerdida = false;
  int FSilencios = 0;
};

// The live reading of chosen PIDs (see above).
class TLeituraObd {
 public:
  explicit TLeituraObd(TSessaoObd& sessao);
  ~TLeituraObd();

  void DefinePids(const QList<quint8>& pids);
  const QList<quint8>& Pids() const { return FPids; }
  void Liga();
  void Desliga();
  bool Lendo() const { return FTimer.Enabled(); }
  quint64 Pedidos() const { return FPedidos; }

  // Each answer: the values of one request, per control unit.
  std::function<void(const QList<elm327::TValoresEcu>&)> AoLer;
  // A request failed without losing the adapter (NO DATA and the like), in words.
  std::function<void(const QString&)> AoFalhar;

 private:
  void Turno();
  TSessaoObd& FSessao;
  QList<quint8> FPids;
  qsizetype FProximo = 0;
  quint64 FPedidos = 0;
  bool FNoTurno = false;
  TTimer FTimer{1};
  std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);
};

}  // namespace tovra
