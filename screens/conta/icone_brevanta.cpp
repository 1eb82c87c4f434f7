/*
 * Shows the Brevanta picture for the navigator's login state, and its timer tick redraws it only
 * when that state has changed since the last drawing.
 */
#include "screens/conta/icone_brevanta.h"

#include "common/protege.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

TIconeBrevanta::TIconeBrevanta(const TNavegacao& navegador, QWidget* pai, int lado)
    : QLabel(pai), FNavegador(navegador), FLado(lado) {
  setObjectName("imgBrevanta");
  setFixedSize(lado + 8, lado + 8);
  setAlignment(Qt::AlignCenter);
  setStyleSheet("background: transparent;");
  // The state is read before the first Desenha, so the first picture and its spoken description
  // already match the account.
  FLogado = FNavegador.ContaLogada();
  Desenha();
  // Each tick runs inside Protege under the handler's name.
  tmrBrevanta.OnTimer = [this] { Protege("tmrBrevantaTimer", [this] { tmrBrevantaTimer(); }); };
  tmrBrevanta.SetEnabled(true);
}

void TIconeBrevanta::tmrBrevantaTimer() {
  const bool logado = FNavegador.ContaLogada();
  if (logado == FLogado) return;  // the picture changes only when the state did
  FLogado = logado;
  Desenha();
}

void TIconeBrevanta::Desenha() {
  setPixmap(TImagens::Imagem(NomeImagem(), QSize(FLado, FLado)));
  tema::DescreveIcone(this, FLogado ? Tx("Brevanta: conectado") : Tx("Brevanta: desconectado"));
}

}  // namespace tovra
