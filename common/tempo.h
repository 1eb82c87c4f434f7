#pragma once
// One time source for the whole program: the monotonic "now", the pauses of the
// device waits, the waits that let the event loop run, and every screen timer.
//
// The program runs on the real clock. Tests install a virtual clock: its time
// moves only when a test advances it (firing the timers that fall due, in order)
// or when a device wait polls (one millisecond per pass), so a 30 s countdown is
// walked through in milliseconds and no test sleeps on the wall clock.
//
// Re-entry: while a device command waits and lets the event loop run (the upload,
// the Bluetooth waits), an event handler that starts a device command of its own
// would interleave two exchanges on one line. Such waits run events through
// ProcessaEventos, which excludes user input and raises a barrier; the device
// object refuses any command started while the barrier stands.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>

namespace tovra {

class TTimer;

class ITempo {
 public:
  virtual ~ITempo() = default;
  // Monotonic milliseconds.
  virtual qint64 Agora() const = 0;
  // The date and time now, in UTC (dates written to files and shown).
  virtual QDateTime AgoraUtc() const = 0;
  // A pause without events (the device's short waits).
  virtual void Dorme(int ms) = 0;
  // One pass of a polling wait (the read itself already waited about 1 ms on a
  // real line): nothing on the real clock, one millisecond on the virtual one.
  virtual void PassoDeEspera() = 0;
  // Lets the event loop run inside a wait, user input excluded. On the virtual
  // clock the timers that are due fire too.
  virtual void ProcessaEventos() = 0;

  virtual void LigaTimer(TTimer* t) = 0;
  virtual void DesligaTimer(TTimer* t) = 0;
  virtual bool Virtual() const { return false; }
};

// The time source in force (the real clock unless a test installed another).
ITempo& Tempo();
// Installs a time source (nullptr: back to the real clock). The caller keeps
// ownership; timers running on the previous source are stopped.
void DefineTempo(ITempo* tempo);

// True while a wait lets events run (see ProcessaEventos): device commands are refused.
bool BarreiraDeEventos();

// A screen timer on the time source: repeats every Interval ms while Enabled, like
// the timers of the screens' text ("one-shot timers disable themselves first").
class TTimer {
 public:
  explicit TTimer(int intervalo = 1000, std::function<void()> aoDisparar = {});
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  void SetEnabled(bool ligado);
  bool Enabled() const { return FLigado; }
  void SetInterval(int ms);
  int Interval() const { return FIntervalo; }
  // Starts (or restarts) the count from now.
  void Reinicia();

  std::function<void()> OnTimer;

  // Used by the time sources.
  void Dispara();
  qint64 FVence = 0;       // virtual clock: when it falls due
  quint64 FOrdem = 0;      // virtual clock: tie-break in start order
  void* FImpl = nullptr;   // real clock: its QTimer

 private:
  int FIntervalo;
  bool FLigado = false;
};

// A one-shot call after ms milliseconds on the time source, dropped when the
// context object is destroyed first.
void ChamaApos(int ms, QObject* contexto, std::function<void()> fn);

// The real clock: QElapsedTimer, QThread sleeps, QTimer.
class TTempoReal : public ITempo {
 public:
  qint64 Agora() const override;
  QDateTime AgoraUtc() const override;
  void Dorme(int ms) override;
  void PassoDeEspera() override {}
  void ProcessaEventos() override;
  void LigaTimer(TTimer* t) override;
  void DesligaTimer(TTimer* t) override;
};

// The tests' clock.
class TTempoVirtual : public ITempo {
 public:
  // Starts at the given date (UTC) and monotonic time 0.
  explicit TTempoVirtual(QDateTime inicioUtc = QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()));
  ~TTempoVirtual() override;
  qint64 Agora() const override { return FAgora; }
  QDateTime AgoraUtc() const override { return FInicioUtc.addMSecs(FAgora); }
  // Moves the clock; with esperaReal the pause is also slept (a peer in another
  // process needs the wall time to answer).
  void Dorme(int ms) override;
  void PassoDeEspera() override;
  void ProcessaEventos() override;
  void LigaTimer(TTimer* t) override;
  void DesligaTimer(TTimer* t) override;
  bool Virtual() const override { return true; }

  // Advances the clock by ms, firing every timer that falls due in order and
  // letting Qt's posted events run after each.
  void Avanca(qint64 ms);
  // Fires what is due now and runs posted events, without moving the clock.
  void Processa();
  // Device waits sleep the wall time of their passes too (a peer in another
  // process answers in wall time). On by default.
  void DefineEsperaReal(bool real) { FEsperaReal = real; }
  int TimersLigados() const { return int(FTimers.size()); }

 private:
  void DisparaVencidos();
  qint64 FAgora = 0;
  QDateTime FInicioUtc;
  bool FEsperaReal = true;
  quint64 FOrdem = 0;
  std::map<TTimer*, bool> FTimers;  // the enabled timers
  int FProfundidade = 0;
};

}  // namespace tovra
