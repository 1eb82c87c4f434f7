#include "diagnosis/leitura.h"

#include <algorithm>
#include <limits>

#include "common/protege.h"
#include "device/vexlin.h"

namespace tovra {

struct TAssinaturaLeitura::TEstado {
  TLeituraLigacao::TOuvinte ouvinte;
  int intervalo = 25;
  bool ligada = false;
  bool encerrada = false;
  qint64 vence = 0;
  // The next turn was set during the subscriber's own turn: the turn leaves it.
  bool reagendada = false;

  void Proxima(int ms) {
    vence = Tempo().Agora() + std::max(1, ms);
    reagendada = true;
  }
};

// ---------------------------------------------------------------- the subscription

TAssinaturaLeitura::TAssinaturaLeitura(TLeituraLigacao& leitura, std::shared_ptr<TEstado> estado)
    : FLeitura(&leitura), FLeituraViva(leitura.FViva), FEstado(std::move(estado)) {}

TAssinaturaLeitura::~TAssinaturaLeitura() {
  FEstado->ligada = false;
  FEstado->encerrada = true;
  if (!FLeituraViva.expired()) FLeitura->Remove(FEstado.get());
}

bool TAssinaturaLeitura::Ligada() const { return FEstado->ligada; }
int TAssinaturaLeitura::Intervalo() const { return FEstado->intervalo; }

void TAssinaturaLeitura::Liga(bool ligada) {
  TEstado& e = *FEstado;
  if (e.encerrada || ligada == e.ligada) return;
  e.ligada = ligada;
  if (ligada) e.Proxima(e.intervalo);
  Muda();
}

void TAssinaturaLeitura::Agenda(int ms) {
  TEstado& e = *FEstado;
  if (e.encerrada) return;
  e.ligada = true;
  e.Proxima(ms);
  Muda();
}

void TAssinaturaLeitura::DefineIntervalo(int ms) {
  TEstado& e = *FEstado;
  e.intervalo = std::max(1, ms);
  if (e.encerrada || !e.ligada) return;
  e.Proxima(e.intervalo);
  Muda();
}

void TAssinaturaLeitura::Muda() {
  if (!FLeituraViva.expired()) FLeitura->Agenda();
}

// ---------------------------------------------------------------- the reading

TLeituraLigacao::TLeituraLigacao(TClass_Vexlin& vexlin) : FVexlin(vexlin) {
  FTimer.OnTimer = [this] { Turno(); };
}

TLeituraLigacao::~TLeituraLigacao() {
  Encerra();
  *FViva = false;
  FViva.reset();
}

std::unique_ptr<TAssinaturaLeitura> TLeituraLigacao::Assina(TOuvinte ouvinte, bool ligada) {
  auto e = std::make_shared<TAssinaturaLeitura::TEstado>();
  e->intervalo = std::max(1, ouvinte.IntervaloMs);
  e->ouvinte = std::move(ouvinte);
  FAssinaturas.push_back(e);
  std::unique_ptr<TAssinaturaLeitura> a(new TAssinaturaLeitura(*this, e));
  a->Liga(ligada);
  return a;
}

void TLeituraLigacao::Encerra() {
  for (const auto& e : FAssinaturas) {
    e->ligada = false;
    e->encerrada = true;
  }
  FAssinaturas.clear();
  FTimer.SetEnabled(false);
}

void TLeituraLigacao::Remove(const TAssinaturaLeitura::TEstado* estado) {
  std::erase_if(FAssinaturas, [estado](const auto& e) { return e.get() == estado; });
  Agenda();
}

int TLeituraLigacao::SegundosEmSilencio() const { return FVexlin.TempoUltComando(); }
void TLeituraLigacao::RenovaSilencio() { FVexlin.ResetTempoUltimoComando(); }

bool TLeituraLigacao::EmSilencio(int limiteS, bool pausaKeepAlive) {
  if (SegundosEmSilencio() <= limiteS) return false;
  if (!pausaKeepAlive) return true;
  RenovaSilencio();
  return false;
}

// The timer falls due at the earliest turn of the subscriptions that are on.
void TLeituraLigacao::Agenda() {
  if (FNoTurno) return;  // the turn sets it when it ends
  qint64 proximo = std::numeric_limits<qint64>::max();
  for (const auto& e : FAssinaturas)
    if (e->ligada) proximo = std::min(proximo, e->vence);
  FTimer.SetEnabled(false);
  if (proximo == std::numeric_limits<qint64>::max()) return;
  FTimer.SetInterval(int(std::clamp<qint64>(proximo - Tempo().Agora(), 1, std::numeric_limits<int>::max())));
  FTimer.SetEnabled(true);
}

bool TLeituraLigacao::LeAgora(QString& erro) {
  ++FLeituras;
  FVexlin.FazerLeitura(erro);
  return erro.isEmpty();
}

bool TLeituraLigacao::Ocupada() const { return FVexlin.LendoFrames(); }

void TLeituraLigacao::Turno() {
  // A wait inside a subscriber's handler let the timers run: the turn in progress
  // sets the next one when it ends.
  if (FNoTurno) return;
  const qint64 agora = Tempo().Agora();
  // The read serves whoever's turn it is, and whoever's turn would come before the
  // next read: that one hears it early and keeps its own pace.
  qint64 proximaLeitura = std::numeric_limits<qint64>::max();
  for (const auto& e : FAssinaturas)
    if (e->ligada && e->vence <= agora) proximaLeitura = std::min(proximaLeitura, agora + e->intervalo);
  struct TVez {
    std::shared_ptr<TAssinaturaLeitura::TEstado> e;
    qint64 seguinte;  // the turn after this one, for one served early
    bool adiantada;
  };
  std::vector<TVez> vez;
  for (const auto& e : FAssinaturas)
    if (e->ligada && e->vence < proximaLeitura) vez.push_back({e, e->vence + e->intervalo, e->vence > agora});
  std::weak_ptr<bool> viva = FViva;
  // Set while the turn runs; the next turn is armed when it ends, however it ends.
  struct TNoTurno {
    TLeituraLigacao* leitura;
    std::weak_ptr<bool> viva;
    ~TNoTurno() {
      if (viva.expired()) return;
      leitura->FNoTurno = false;
      leitura->Agenda();
    }
  } noTurno{this, viva};
  FNoTurno = true;
  std::vector<TVez> leitores;
  for (const TVez& v : vez) {
    v.e->reagendada = false;
    // Frames still being handled (this turn runs inside a wait that handles them)
    // are read on a later turn.
    if (FVexlin.LendoFrames()) continue;
    const bool aguarda = v.e->ouvinte.Aguarda && v.e->ouvinte.Aguarda();
    if (viva.expired()) return;
    if (!aguarda && v.e->ligada) leitores.push_back(v);
  }
  for (const TVez& v : vez)
    if (v.e->ligada && !v.e->reagendada && !v.adiantada) v.e->vence = agora + v.e->intervalo;
  QString erro;
  if (!leitores.empty()) {
    ++FLeituras;
    FVexlin.FazerLeitura(erro);
    if (viva.expired()) return;
  }
  for (const TVez& v : leitores) {
    TAssinaturaLeitura::TEstado& e = *v.e;
    if (!e.ligada) continue;  // switched off by what the read raised
    // Copies: the handler may end its subscription.
    Protege("LeituraLigacaoErro", [&, lido = e.ouvinte.Lido, perdida = e.ouvinte.LigacaoPerdida] {
      if (erro.isEmpty())
        Dispara(lido);
      else
        Dispara(perdida, erro);
    });
    if (viva.expired()) return;
    if (e.ligada && !e.reagendada) e.vence = v.adiantada ? v.seguinte : Tempo().Agora() + e.intervalo;
  }
}

}  // namespace tovra
