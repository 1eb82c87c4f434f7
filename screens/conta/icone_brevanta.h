#pragma once
// The Brevanta icon of the title bars (selection and diagnosis screens): a picture
// that shows whether a workshop is logged in to Brevanta. Its timer (1000 ms, always
// on) looks at the account and switches between the logged-in and the logged-out
// pictures when the state changed.
#include <QLabel>

#include "common/tempo.h"

namespace tovra {

class TNavegacao;

class TIconeBrevanta : public QLabel {
  Q_OBJECT
 public:
  static constexpr const char* kImagemLogado = "brevanta_logado";
  static constexpr const char* kImagemDeslogado = "brevanta_deslogado";

  // The account is the navigator's.
  explicit TIconeBrevanta(const TNavegacao& navegador, QWidget* pai = nullptr, int lado = 32);

  // The picture shown: the logged-in one or the logged-out one.
  bool MostraLogado() const { return FLogado; }
  QString NomeImagem() const { return FLogado ? kImagemLogado : kImagemDeslogado; }

  TTimer tmrBrevanta{1000};

 private:
  void tmrBrevantaTimer();
  void Desenha();

  const TNavegacao& FNavegador;
  int FLado;
  bool FLogado = false;
};

}  // namespace tovra
