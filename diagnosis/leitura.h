#pragma once
// The session's reading of the link between commands. A command reads its own
// answer; what the device sends on its own between commands (the live stream, the
// faults, its messages, the end of a test) is read here, once for everyone.
//
// A workflow subscribes with how often it needs the link read and what it does
// after a read (new values are in the session's lists, a test's frames went through
// the device object's dispatcher) or when the read failed (the link is lost). The
// session polls on the program's time source while at least one subscription is
// on: one timer, due at the earliest turn; each turn reads the link once for the
// subscribers whose turn it is. Nothing polls while no subscription is on, and
// nothing at all once the diagnosis ended (Encerra) or the session is gone.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "common/tempo.h"
#include "device/eventos.h"

namespace tovra {

class TClass_Vexlin;
class TLeituraLigacao;

// One workflow's hold on the reading; the subscription ends when destroyed.
class TAssinaturaLeitura {
 public:
  ~TAssinaturaLeitura();
  TAssinaturaLeitura(const TAssinaturaLeitura&) = delete;
  TAssinaturaLeitura& operator=(const TAssinaturaLeitura&) = delete;

  // On: a turn every Intervalo ms counted from now (already on: nothing changes).
  // Off: no turn until it is on again.
  void Liga(bool ligada);
  bool Ligada() const;
  // On, with the next turn ms from now and the later ones every Intervalo ms.
  void Agenda(int ms);
  // The turns every ms, counted from now when on.
  void DefineIntervalo(int ms);
  int Intervalo() const;

 private:
  friend class TLeituraLigacao;
  struct TEstado;
  TAssinaturaLeitura(TLeituraLigacao& leitura, std::shared_ptr<TEstado> estado);
  void Muda();

  TLeituraLigacao* FLeitura;
  std::weak_ptr<bool> FLeituraViva;
  std::shared_ptr<TEstado> FEstado;
};

class TLeituraLigacao {
 public:
  // What a subscriber needs.
  struct TOuvinte {
    int IntervaloMs = 25;
    // Asked when the turn comes: true skips it (nothing is read for this
    // subscriber, the next turn comes an interval later).
    std::function<bool()> Aguarda;
    // The link was read; the frames that came were handled.
    TNotifyEvent Lido;
    // The read failed (the link is lost), with the link's text.
    TEvent_RetornaStr LigacaoPerdida;
  };

  explicit TLeituraLigacao(TClass_Vexlin& vexlin);
  ~TLeituraLigacao();
  TLeituraLigacao(const TLeituraLigacao&) = delete;
  TLeituraLigacao& operator=(const TLeituraLigacao&) = delete;

  [[nodiscard]] std::unique_ptr<TAssinaturaLeitura> Assina(TOuvinte ouvinte, bool ligada = false);
  // The diagnosis ended: every subscription ends for good (switching one on again
  // does nothing) and the poll stops.
  void Encerra();

  // The poll runs (some subscription is on).
  bool Lendo() const { return FTimer.Enabled(); }
  // Reads of the link made so far.
  quint64 Leituras() const { return FLeituras; }
  // A step that waits on the device between its own commands (the automatic
  // search) reads the link once now: false, with the link's text, when the read
  // failed. Frames still being handled are read later: Ocupada says so.
  bool LeAgora(QString& erro);
  bool Ocupada() const;
  // Whole seconds since the device last sent anything, and that count started
  // again (the device paused the keep-alive queries: its silence is asked for).
  int SegundosEmSilencio() const;
  void RenovaSilencio();
  // After a read: true when the device has said nothing for more than limiteS
  // seconds. A keep-alive pause the caller holds is no silence: the count starts again.
  bool EmSilencio(int limiteS, bool pausaKeepAlive);

 private:
  friend class TAssinaturaLeitura;
  void Turno();
  void Agenda();
  void Remove(const TAssinaturaLeitura::TEstado* estado);

  TClass_Vexlin& FVexlin;
  TTimer FTimer{1};
  std::vector<std::shared_ptr<TAssinaturaLeitura::TEstado>> FAssinaturas;
  std::shared_ptr<bool> FViva = std::make_shared<bool>(true);
  bool FNoTurno = false;
  quint64 FLeituras = 0;
};

}  // namespace tovra
