#include "diagnosis/escolha_adaptador.h"

#include "common/jsonini.h"
#include "diagnosis/tovraconexao.h"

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

QString TensaoLegivel(const QString& tensaoAdaptador) {
  QString t = tensaoAdaptador.trimmed();
  if (t.endsWith('V', Qt::CaseInsensitive)) t.chop(1);
  t = t.trimmed();
  if (t.isEmpty()) return {};
  t.replace('.', ',');
  return t + " V";
}

namespace {

QString MinusculaInicial(QString s) {
  if (!s.isEmpty()) s[0] = s[0].toLower();
  return s;
}

}  // namespace

QString TextoElm327(const QString& porta, const elm327::TInfoAdaptador& info, bool veiculo,
                    const QString& erroVeiculo) {
  const QString tensao = TensaoLegivel(info.tensao);
  QString t = info.versao + " em " + porta;
  if (veiculo) t += ", protocolo " + info.nomeProtocolo;
  if (!tensao.isEmpty()) t += ", bateria " + tensao;
  if (veiculo) {
    // A clone without ATRV: the rest holds, the voltage is simply not known.
    if (tensao.isEmpty()) t += QString::fromUtf8(" (o adaptador não informa a tensão da bateria)");
    return t;
  }
  return t + QString::fromUtf8(", mas o veículo não respondeu: ") +
         MinusculaInicial(erroVeiculo.isEmpty() ? QString::fromUtf8("sem resposta") : erroVeiculo);
}

TTesteElm327 TestaElm327(const QString& porta, qint32 baud, const elm327::TFabricaTransporte& fabrica) {
  TTesteElm327 r;
  elm327::TClassElm327 elm(fabrica(porta, true));
  QString erro;
  if (!elm.Abre(porta, erro)) {
    const QStringList recusadas = elm.Transporte().PortasSemPermissao();
    r.texto = !recusadas.isEmpty() ? TextoSemPermissaoSerial(recusadas.first())
                                   : QString::fromUtf8("A porta %1 não abriu.").arg(porta);
    return r;
  }
  r.veiculo = elm.Inicializa(erro);
  const elm327::TInfoAdaptador info = elm.Info();
  elm.Fecha();
  r.adaptador = !info.versao.isEmpty();
  r.texto = r.adaptador ? TextoElm327(porta, info, r.veiculo, erro)
                        : QString::fromUtf8("Nenhum adaptador ELM327 respondeu em %1 a %2 bit/s. Confira o cabo, "
                                            "a porta e a velocidade do adaptador.")
                              .arg(porta)
                              .arg(baud);
  return r;
}

}  // namespace tovra
