/*
 * Provides a replaceable clock: Tempo() returns the one installed by DefineTempo, or a
 * process-wide real clock when none is installed. A TTimer does not run itself; enabling it asks
 * the current clock to arm it, and the clock calls Dispara when it falls due. The real clock uses
 * QElapsedTimer and one QTimer per TTimer. The virtual clock keeps its own millisecond counter,
 * which moves only through Dorme, PassoDeEspera and Avanca, and fires due timers in order. A
 * counter raised during ProcessaEventos lets code ask whether it is running inside that event
 * pump.
 */
#include "common/tempo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tovra {

namespace {

TTempoReal& Real() {
  static TTempoReal r;
  return r;
}

ITempo* g_tempo = nullptr;
int g_barreira = 0;

// Raises the barrier for the life of the object.
struct TBarreira {
  TBarreira() { ++g_barreira; }
  ~TBarreira() { --g_barreira; }
};

}  // namespace

ITempo& Tempo() { return g_tempo ? *g_tempo : Real(); }

void DefineTempo(ITempo* tempo) { g_tempo = tempo; }

bool BarreiraDeEventos() { return g_barreira > 0; }

// ---------------------------------------------------------------- timers

TTimer::TTimer(int intervalo, std::function<void()> aoDisparar)
    : OnTimer(std::move(aoDisparar)), FIntervalo(intervalo) {}

TTimer::~TTimer() {
  // Disarms the timer through the current clock, then deletes the QTimer that
  // TTempoReal::LigaTimer creates in FImpl on first arming.
  if (FLigado) Tempo().DesligaTimer(this);
  delete static_cast<QTimer*>(FImpl);
}

void TTimer::SetEnabled(bool ligado) {
  if (ligado == FLigado) return;
  FLigado = ligado;
  if (ligado)
    Tempo().LigaTimer(this);
  else
    Tempo().DesligaTimer(this);
}

void TTimer::SetInterval(int ms) {
  if (ms == FIntervalo) return;
  FIntervalo = ms;
  // A new interval on a running timer restarts the count from now; on a stopped timer it is only
  // kept for the next SetEnabled(true).
  if (FLigado) Reinicia();
}

void TTimer::Reinicia() {
  if (!FLigado) return;
  Tempo().DesligaTimer(this);
  Tempo().LigaTimer(this);
}

void TTimer::Dispara() {
  if (!FLigado) return;
  if (OnTimer) OnTimer();
}

namespace {
// Holds a one-shot timer for ChamaApos; a child of the context, so it dies with it.
class TChamadaAdiada : public QObject {
 public:
  TChamadaAdiada(QObject* pai, int ms, std::function<void()> fn) : QObject(pai), FFn(std::move(fn)), FTimer(ms) {
    // The handler disables the timer, moves fn out and schedules its own deletion before calling
    // fn. This makes fn run at most once, and the deferred deletion keeps the object alive until
    // control returns to the event loop.
    FTimer.OnTimer = [this] {
      FTimer.SetEnabled(false);
      auto fn = std::move(FFn);
      deleteLater();
      if (fn) fn();
    };
    FTimer.SetEnabled(true);
  }

 private:
  std::function<void()> FFn;
  TTimer FTimer;
};
}  // namespace

void ChamaApos(int ms, QObject* contexto, std::function<void()> fn) {
  // With no context, the application object owns the pending call. A context destroyed first takes
  // the pending call with it, and fn never runs.
  if (!contexto) contexto = QCoreApplication::instance();
  new TChamadaAdiada(contexto, ms, std::move(fn));
}

// ---------------------------------------------------------------- real clock

qint64 TTempoReal::Agora() const {
  // Milliseconds since the first call of Agora in the process, not wall-clock time.
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}

QDateTime TTempoReal::AgoraUtc() const { return QDateTime::currentDateTimeUtc(); }

void TTempoReal::Dorme(int ms) {
  if (ms <= 0) return;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QThread::msleep(1);
}

void TTempoReal::ProcessaEventos() {
  if (!QCoreApplication::instance()) return;
  TBarreira b;
  // User input is excluded and each pass is capped at 5 ms, so a wait keeps other events moving
  // without running the user's clicks in the middle of it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
}

void TTempoReal::LigaTimer(TTimer* t) {
  auto* q = static_cast<QTimer*>(t->FImpl);
  if (!q) {
    q = new QTimer();
    t->FImpl = q;
    // The lambda captures t; the TTimer destructor deletes this QTimer, so the connection does not
    // outlive the timer.
    QObject::connect(q, &QTimer::timeout, [t] { t->Dispara(); });
  }
  // Negative intervals become 0, and start() restarts a QTimer that is already running.
  q->setInterval(std::max(0, t->Interval()));
  q->start();
}

void TTempoReal::DesligaTimer(TTimer* t) {
  if (auto* q = static_cast<QTimer*>(t->FImpl)) q->stop();
}

// ---------------------------------------------------------------- virtual clock

TTempoVirtual::TTempoVirtual(QDateTime inicioUtc) : FInicioUtc(std::move(inicioUtc)) {}

TTempoVirtual::~TTempoVirtual() {
  // Uninstalls itself, so Tempo() falls back to the real clock instead of a destroyed one.
  if (g_tempo == this) g_tempo = nullptr;
}

void TTempoVirtual::Dorme(int ms) {
  if (ms <= 0) return;
  FAgora += ms;
  if (FEsperaReal) QThread::msleep(ulong(ms));
}

void TTempoVirtual::PassoDeEspera() {
  FAgora += 1;
  if (FEsperaReal) QThread::usleep(200);
}

void TTempoVirtual::ProcessaEventos() {
  TBarreira b;
  DisparaVencidos();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TTempoVirtual::LigaTimer(TTimer* t) {
  // Intervals below 1 ms count as 1, so a zero-interval timer cannot fire endlessly at one
  // instant. FOrdem records the arming order to break ties between timers due at the same time.
  t->FVence = FAgora + std::max(1, t->Interval());
  t->FOrdem = ++FOrdem;
  FTimers[t] = true;
}

void TTempoVirtual::DesligaTimer(TTimer* t) { FTimers.erase(t); }

void TTempoVirtual::DisparaVencidos() {
  ++FProfundidade;
  for (;;) {
    TTimer* proximo = nullptr;
    for (auto& [t, _] : FTimers)
      if (t->FVence <= FAgora && (!proximo || t->FVence < proximo->FVence ||
                                  (t->FVence == proximo->FVence && t->FOrdem < proximo->FOrdem)))
        proximo = t;
    if (!proximo) break;
    // Re-arm before firing: the handler may disable or restart it.
    proximo->FVence += std::max(1, proximo->Interval());
    proximo->FOrdem = ++FOrdem;
    proximo->Dispara();
  }
  --FProfundidade;
}

void TTempoVirtual::Processa() {
  DisparaVencidos();
  if (QCoreApplication::instance()) {
    QCoreApplication::processEvents();
    // Deferred deletions are delivered as well, so objects that called deleteLater, such as fired
    // ChamaApos holders, are gone after each step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void TTempoVirtual::Avanca(qint64 ms) {
  const qint64 fim = FAgora + ms;
  Processa();
  while (FAgora < fim) {
    // Jump to the next timer that falls due (or the end).
    qint64 proximo = fim;
    // Example: Avanca(25) from 0 with a 10 ms timer armed at 0 steps to 10 and to 20, firing at
    // each, then to 25. The max with FAgora keeps an overdue timer from pulling time back, and the
    // one-step bump guarantees progress.
    for (auto& [t, _] : FTimers) proximo = std::min(proximo, std::max(t->FVence, FAgora));
    if (proximo <= FAgora) proximo = FAgora + 1;
    FAgora = std::min(proximo, fim);
    Processa();
  }
}

}  // namespace tovra
