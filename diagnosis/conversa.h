#pragma once
// The device's conversation with the workflow in front: the messages it asks the
// user to read (0x52) and the one that closes them (0x54), the pause of the
// keep-alive queries (4A 00, acknowledged with 55 4A) and its end (4A 01), and the
// start of the live stream.
//
// The session owns it. A workflow subscribes with the handlers it needs and keeps
// the subscription while it runs: each handler it sets takes that event over from
// an earlier subscriber, and the earlier one gets it back when the later
// subscription ends (the event guard's rule). The device object's event is set only
// while someone listens to it, so an event nobody listens to is still skipped, and
// a pause that nobody holds is not acknowledged.
#include <QString>
#include <functional>
#include <memory>

#include "common/posse_eventos.h"
#include "device/eventos.h"

namespace tovra {

class TClass_Vexlin;
class TConversaDispositivo;

// One workflow's hold on the conversation; handed back when destroyed.
class TAssinaturaConversa {
 public:
  ~TAssinaturaConversa() = default;
  TAssinaturaConversa(const TAssinaturaConversa&) = delete;
  TAssinaturaConversa& operator=(const TAssinaturaConversa&) = delete;

  // The device paused the keep-alive queries while this subscriber held the pause
  // (and has not started them again since).
  bool KeepAliveParado() const { return *FParado; }

 private:
  friend class TConversaDispositivo;
  TAssinaturaConversa() = default;
  TPosseEventos FPosse;
  std::shared_ptr<bool> FParado = std::make_shared<bool>(false);
};

class TConversaDispositivo : public TVidaEventos {
 public:
  // What a workflow hears. An unset handler leaves that event with whoever held it.
  struct TOuvinte {
    TEvent_MostraMsgUsuario MsgUsuario;  // a device message: text, buttons, extra text
    TNotifyEvent FechaMsg;               // the device closes its message
    TNotifyEvent EmContinuo;             // the live stream started
    // The pause of the keep-alive queries and its end. A subscriber that sets
    // either holds both; the pause is acknowledged after its handler ran, unless
    // ConfirmaPausa is off (the automatic search moves on to the next system).
    TNotifyEvent KeepAliveParado;
    TNotifyEvent KeepAliveRetomado;
    bool ConfirmaPausa = true;
  };

  explicit TConversaDispositivo(TClass_Vexlin& vexlin);
  TConversaDispositivo(const TConversaDispositivo&) = delete;
  TConversaDispositivo& operator=(const TConversaDispositivo&) = delete;

  [[nodiscard]] std::unique_ptr<TAssinaturaConversa> Assina(TOuvinte ouvinte);

  // The device's last word on the keep-alive queries: paused (true) or running.
  bool KeepAliveParado() const { return FKeepAliveParado; }
  // Acknowledgements of the pause sent so far.
  int PausasConfirmadas() const { return FPausasConfirmadas; }

  // The answers the user gives to the device.
  void RespondeMsgUsuario(const QString& _CodigoBotao);  // the button of a device message
  void RespondeAno(int _Ano);                             // the vehicle's year asked before the start

 private:
  void PausaKeepAlive();
  void RetomaKeepAlive();

  TClass_Vexlin& FVexlin;
  bool FKeepAliveParado = false;
  int FPausasConfirmadas = 0;
  // The handler slots, one owner each.
  TEvent_MostraMsgUsuario FMsgUsuario;
  TNotifyEvent FFechaMsg;
  TNotifyEvent FEmContinuo;
  std::function<bool()> FPausa;  // runs the holder's handler; true when the pause is acknowledged
  TNotifyEvent FRetomada;
};

}  // namespace tovra
