/*
 * Reads and writes the adapter choice (kind, USB port, ELM327 speed) in the local configuration,
 * and probes an ELM327 on a port. The probe opens the adapter through the given transport factory,
 * initialises it against the vehicle, reads its information and closes it. It keeps the outcome in
 * a TTesteElm327, and TextoTesteElm327 turns that into one user-facing sentence. Saved names
 * round-trip through NomeTipoAdaptador and TipoAdaptadorDeNome.
 */
#include "diagnosis/escolha_adaptador.h"

#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/textos.h"
#include "diagnosis/tovraconexao.h"

namespace tovra {

QString NomeTipoAdaptador(TTipoAdaptador tipo) {
  switch (tipo) {
    case TTipoAdaptador::Vexlin: return "vexlin";
    case TTipoAdaptador::Elm327: return "elm327";
    case TTipoAdaptador::Automatico: break;
  }
  // Automatico and any value outside the enum are both written as "auto".
  return "auto";
}

std::optional<TTipoAdaptador> TipoAdaptadorDeNome(const QString& nome) {
  // Matching ignores case and surrounding blanks, so " ELM327 " gives Elm327; any other name gives
  // no value.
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
  // The port is read only when the link is "USB"; an empty port stands for automatic detection.
  if (LeConfString(conf::kConfiguracoes, conf::kLigacao) == "USB")
    e.porta = LeConfString(conf::kConfiguracoes, conf::kLigacaoPorta);
  const long long v = LeConfInteger(conf::kConfiguracoes, conf::kVelocidadeElm, 38400);
  // Only 9600, 38400 and 115200 are kept; any other stored speed, 57600 for instance, becomes
  // 38400.
  e.velocidadeElm = (v == 9600 || v == 38400 || v == 115200) ? int(v) : 38400;
  return e;
}

void GravaEscolhaAdaptador(const TEscolhaAdaptador& escolha) {
  EscreveConfString(conf::kConfiguracoes, conf::kTipoAdaptador, NomeTipoAdaptador(escolha.tipo));
  EscreveConfString(conf::kConfiguracoes, conf::kLigacao, escolha.porta.isEmpty() ? "AUTOMATICA" : "USB");
  // With automatic detection the stored port is left as it was, not erased.
  if (!escolha.porta.isEmpty()) EscreveConfString(conf::kConfiguracoes, conf::kLigacaoPorta, escolha.porta);
  EscreveConfInteger(conf::kConfiguracoes, conf::kVelocidadeElm, escolha.velocidadeElm);
  SalvaConfLocal();
}

QString TensaoLegivel(const QString& tensaoAdaptador, const QString& idioma) {
  QString t = tensaoAdaptador.trimmed();
  // "12.6V" becomes "12.6" here and, in a language whose separator is a comma, "12,6 V" on return;
  // a bare "V" gives an empty text.
  if (t.endsWith('V', Qt::CaseInsensitive)) t.chop(1);
  t = t.trimmed();
  if (t.isEmpty()) return {};
  // The adapter writes a point; the digits stay as it gave them.
  t.replace('.', TFormatoLocal::SeparadorDecimal(idioma));
  return t + " V";
}

namespace {

QString MinusculaInicial(QString s) {
  // Lowercases the first letter so the vehicle error reads mid-sentence after "não respondeu:".
  if (!s.isEmpty()) s[0] = s[0].toLower();
  return s;
}

}  // namespace

QString TextoElm327(const QString& porta, const elm327::TInfoAdaptador& info, bool veiculo,
                    const QString& erroVeiculo) {
  const QString tensao = TensaoLegivel(info.tensao);
  QString t = Tx("%1 em %2").arg(info.versao, porta);
  // The protocol's name is the adapter layer's, in the language where it has one.
  if (veiculo) t += Tx(", protocolo %1").arg(Tx(info.nomeProtocolo));
  if (!tensao.isEmpty()) t += Tx(", bateria %1").arg(tensao);
  if (veiculo) {
    // A clone without ATRV: the rest holds, the voltage is simply not known.
    if (tensao.isEmpty()) t += Tx(" (o adaptador não informa a tensão da bateria)");
    return t;
  }
  return t + Tx(", mas o veículo não respondeu: %1")
                 .arg(MinusculaInicial(erroVeiculo.isEmpty() ? Tx("sem resposta") : Tx(erroVeiculo)));
}

QString TextoTesteElm327(const TTesteElm327& r) {
  if (!r.abriu)
    return !r.portaRecusada.isEmpty() ? TextoSemPermissaoSerial(r.portaRecusada) : Tx("A porta %1 não abriu.").arg(r.porta);
  // A version in the adapter information means the adapter answered, even when the vehicle did
  // not.
  if (r.adaptador) return TextoElm327(r.porta, r.info, r.veiculo, r.erroVeiculo);
  return Tx("Nenhum adaptador ELM327 respondeu em %1 a %2 bit/s. Confira o cabo, a porta e a velocidade do "
            "adaptador.")
      .arg(r.porta, QString::number(r.baud));
}

TTesteElm327 TestaElm327(const QString& porta, qint32 baud, const elm327::TFabricaTransporte& fabrica) {
  TTesteElm327 r;
  r.porta = porta;
  r.baud = baud;
  elm327::TClassElm327 elm(fabrica(porta, true));
  QString erro;
  r.abriu = elm.Abre(porta, erro);
  if (!r.abriu) {
    // When the port did not open, the first port refused for lack of permission picks the
    // permission message over the plain one.
    const QStringList recusadas = elm.Transporte().PortasSemPermissao();
    if (!recusadas.isEmpty()) r.portaRecusada = recusadas.first();
    r.texto = TextoTesteElm327(r);
    return r;
  }
  r.veiculo = elm.Inicializa(erro);
  r.info = elm.Info();
  elm.Fecha();
  // erro holds Inicializa's message here, not Abre's, since the open succeeded.
  r.adaptador = !r.info.versao.isEmpty();
  r.erroVeiculo = erro;
  r.texto = TextoTesteElm327(r);
  return r;
}

}  // namespace tovra
