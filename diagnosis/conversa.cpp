#include "diagnosis/conversa.h"

#include "device/vexlin.h"

namespace tovra {

namespace {
// The opcodes of the conversation.
constexpr const char* kKeepAlive = "4A";          // the pause of the keep-alive queries and its end
constexpr const char* kRespostaMsgUsuario = "50"; // the button chosen on a device message: model, button
constexpr const char* kRespostaAno = "43";        // the vehicle's year: model, year in four hex digits
}  // namespace

TConversaDispositivo::TConversaDispositivo(TClass_Vexlin& vexlin) : FVexlin(vexlin) {}

std::unique_ptr<TAssinaturaConversa> TConversaDispositivo::Assina(TOuvinte o) {
  std::unique_ptr<TAssinaturaConversa> a(new TAssinaturaConversa);
  TPosseEventos& p = a->FPosse;
  TClass_Vexlin& v = FVexlin;
  // Our slot first, then the device object's event that reaches it; handed back
  // newest first.
  if (o.MsgUsuario) {
    p.Assume(*this, FMsgUsuario, std::move(o.MsgUsuario));
    p.Assume(v, v.Event_MostraMsgUsuario, TEvent_MostraMsgUsuario([this](int t, int b1, int b2, const QString& x) {
               auto f = FMsgUsuario;  // a copy: the handler may end its subscription
               Dispara(f, t, b1, b2, x);
             }));
  }
  if (o.FechaMsg) {
    p.Assume(*this, FFechaMsg, std::move(o.FechaMsg));
    p.Assume(v, v.Event_FechaMsg, TNotifyEvent([this] {
      auto f = FFechaMsg;
      Dispara(f);
    }));
  }
  if (o.EmContinuo) {
    p.Assume(*this, FEmContinuo, std::move(o.EmContinuo));
    p.Assume(v, v.Event_EmContinuo, TNotifyEvent([this] {
      auto f = FEmContinuo;
      Dispara(f);
    }));
  }
  if (o.KeepAliveParado || o.KeepAliveRetomado) {
    std::weak_ptr<bool> parado = a->FParado;
    p.Assume(*this, FPausa,
             std::function<bool()>([parado, fn = std::move(o.KeepAliveParado), confirma = o.ConfirmaPausa] {
               if (auto s = parado.lock()) *s = true;
               if (fn) fn();
               return confirma;
             }));
    p.Assume(*this, FRetomada, TNotifyEvent([parado, fn = std::move(o.KeepAliveRetomado)] {
               if (auto s = parado.lock()) *s = false;
               if (fn) fn();
             }));
    p.Assume(v, v.Event_StopKeepAlive, TNotifyEvent([this] { PausaKeepAlive(); }));
    p.Assume(v, v.Event_StartKeepAlive, TNotifyEvent([this] { RetomaKeepAlive(); }));
  }
  return a;
}

void TConversaDispositivo::PausaKeepAlive() {
  FKeepAliveParado = true;
  // The holder's handler may end its subscription: the answer it asked for still goes.
  auto f = FPausa;
  const bool confirma = f && f();
  if (!confirma) return;
  ++FPausasConfirmadas;
  FVexlin.RespondeAck(kKeepAlive);
}

void TConversaDispositivo::RetomaKeepAlive() {
  FKeepAliveParado = false;
  auto f = FRetomada;
  Dispara(f);
}

void TConversaDispositivo::RespondeMsgUsuario(const QString& _CodigoBotao) { FVexlin.RespondeInfoAdicional(kRespostaMsgUsuario, _CodigoBotao); }

void TConversaDispositivo::RespondeAno(int _Ano) { FVexlin.RespondeInfoAdicional(kRespostaAno, IntToHexa(_Ano, 4)); }

}  // namespace tovra
