#pragma once
// Taking over another object's events for the life of a screen.
//
// The device object, the session, the connection manager and the update raise
// their events through single-owner callbacks (std::function members). A screen
// takes an event over with TPosseEventos::Assume; when the guard is destroyed (the
// screen closes or dies) or Devolve is called, each event gets back what it held
// before, and a handler of ours that is still installed somewhere (another screen
// took the event over after us) is switched off, so no callback outlives its screen.
//
// The owner of the events must outlive the guard or carry a TVidaEventos that the
// guard watches: a guard whose owner is gone restores nothing.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace tovra {

// Put one in a class whose events screens take over; the guards see when it dies.
class TVidaEventos {
 public:
  std::weak_ptr<void> Vida() const { return FVida; }

 private:
  std::shared_ptr<int> FVida = std::make_shared<int>(0);
};

class TPosseEventos {
  template <class R, class... A>
  struct TManipulador {
    std::shared_ptr<bool> FAtivo;
    std::function<R(A...)> FFn;
    R operator()(A... a) const {
      if (!*FAtivo || !FFn) return R();
      return FFn(std::forward<A>(a)...);
    }
  };

 public:
  TPosseEventos() = default;
  ~TPosseEventos() { Devolve(); }
  TPosseEventos(const TPosseEventos&) = delete;
  TPosseEventos& operator=(const TPosseEventos&) = delete;

  // Installs novo on evento; vida (may be empty) is the owner's life token.
  template <class R, class... A>
  void Assume(std::function<R(A...)>& evento, std::function<R(A...)> novo, std::weak_ptr<void> vida = {}) {
    auto ativo = std::make_shared<bool>(true);
    auto anterior = evento;
    evento = TManipulador<R, A...>{ativo, std::move(novo)};
    const bool temDono = !vida.expired();
    FDevolucoes.push_back({std::move(vida), temDono, ativo, [&evento, anterior = std::move(anterior), ativo] {
                             // Only where our handler is still the one installed: a
                             // screen that took the event over after us keeps it.
                             auto* m = evento.template target<TManipulador<R, A...>>();
                             if (m && m->FAtivo == ativo) evento = anterior;
                           }});
  }
  template <class Dono, class R, class... A>
  void Assume(Dono& dono, std::function<R(A...)>& evento, std::function<R(A...)> novo) {
    if constexpr (std::is_base_of_v<TVidaEventos, Dono>)
      Assume(evento, std::move(novo), static_cast<const TVidaEventos&>(dono).Vida());
    else
      Assume(evento, std::move(novo));
  }

  // Hands every event back, newest first.
  void Devolve() {
    for (auto it = FDevolucoes.rbegin(); it != FDevolucoes.rend(); ++it) {
      *it->FAtivo = false;  // our handler does nothing from now on, wherever it sits
      if (it->FTemDono && it->FVida.expired()) continue;
      it->FRestaura();
    }
    FDevolucoes.clear();
  }
  int Quantos() const { return int(FDevolucoes.size()); }

 private:
  struct TDevolucao {
    std::weak_ptr<void> FVida;
    bool FTemDono;
    std::shared_ptr<bool> FAtivo;
    std::function<void()> FRestaura;
  };
  std::vector<TDevolucao> FDevolucoes;
};

}  // namespace tovra
