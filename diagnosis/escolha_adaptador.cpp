#include "diagnosis/escolha_adaptador.h"

#include "common/jsonini.h"

namespace tovra {

QString NomeTipoAdaptador(TTipoAdaptador tipo) {
  switch (tipo) {
    case TTipoAdaptador::Vexlin: return "vexlin";
    case TTipoAdaptador::Elm327: return "elm327";
    case TTipoAdaptador::Automatico: break;
  }
  return "auto";
}

std::optional<TTipoAdaptador> TipoAdaptadorDeNome(const QString& nome) {
  const QString n = nome.trimmed().toLower();
  if (n == "auto") return TTipoAdaptador::Automatico;
  if (n == "vexlin") return TTipoAdaptador::Vexlin;
  if (n == "elm327") return TTipoAdaptador::Elm327;
  return std::nullopt;
}

TEscolhaAdaptador LeEscolhaAdaptador() {
  TEscolhaAdaptador e;
  e.tipo = TipoAdaptadorDeNome(LeConfString(conf::kConfiguracoes, conf::kTipoAdaptador, "auto"))
               .value_or(TTipoAdaptador::Automatico);
  if (LeConfString(conf::kConfiguracoes, conf::kLigacao) == "USB")
    e.porta = LeConfString(conf::kConfiguracoes, conf::kLigacaoPorta);
  const long long v = LeConfInteger(conf::kConfiguracoes, conf::kVelocidadeElm, 38400);
  e.velocidadeElm = (v == 9600 || v == 38400 || v == 115200) ? int(v) : 38400;
  return e;
}

void GravaEscolhaAdaptador(const TEscolhaAdaptador& escolha) {
  EscreveConfString(conf::kConfiguracoes, conf::kTipoAdaptador, NomeTipoAdaptador(escolha.tipo));
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, escolha.porta.isEmpty() ? "AUTOMATICA" : "USB");
  if (!escolha.porta.isEmpty()) EscreveConfString(conf::kConfiguracoes, conf::kLigacaoPorta, escolha.porta);
  EscreveConfInteger(conf::kConfiguracoes, conf::kVelocidadeElm, escolha.velocidadeElm);
  SalvaConfLocal();
}

}  // namespace tovra
