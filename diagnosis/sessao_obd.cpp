/*
 * Runs an ELM327 adapter session and a timed live reading over it. TSessaoObd opens a transport,
 * builds the adapter and OBD objects on it and initialises the adapter, turning a failed start
 * into advice for the user; afterwards Verifica judges the failure of each request and, on a lost
 * link or repeated silence, closes the adapter and calls AoPerder. TLeituraObd has a timer that,
 * on each turn, asks for the next group of PIDs, going round the list set by DefinePids, and
 * passes the values to AoLer or the advice to AoFalhar. A weak pointer to FVivo tells the timer
 * and the turn whether the reader still exists.
 */
#include "diagnosis/sessao_obd.h"

#include "diagnosis/escolha_adaptador.h"

#include "common/debug.h"
#include "common/idioma.h"
#include "common/textos.h"
#include "device/serial.h"

namespace tovra {

using namespace elm327;

TSessaoObd::TSessaoObd() = default;

TSessaoObd::~TSessaoObd() {
  AoPerder = nullptr;
  Fecha();
}

bool TSessaoObd::Abre(const QString& porta, qint32 velocidade, QString& erro) {
  auto usb = std::make_unique<TClass_USB>();
  usb->DefineVelocidade(velocidade);
  usb->DefineEsperaLeitura(serial::kEsperaLeituraElmMs);
  return AbreTransporte(std::move(usb), porta, erro);
}

bool TSessaoObd::AbreTransporte(std::unique_ptr<ITransporteVexlin> transporte, const QString& porta, QString& erro) {
  // Any previous adapter is closed and the loss state and silence count reset, so a session can be
  // opened again after a loss.
  Fecha();
  FPorta = porta;
  FPerdida = false;
  FSilencios = 0;
  FElm = std::make_unique<TClassElm327>(std::move(transporte));
  FObd = std::make_unique<TClassObdGenerico>(*FElm);
  if (!FElm->Abre(porta, erro)) return false;
  QString bruto;
  if (!FElm->Inicializa(bruto)) {
    // the opening's text names the adapter's answer: put it in words
    erro = bruto;
    // A reply that matches one of these three known texts is replaced by advice for it; any other
    // reply stays raw.
    for (TTipoResposta t : {TTipoResposta::SemDados, TTipoResposta::SemConexao, TTipoResposta::ErroInicioBarramento})
      if (bruto == TextoResposta(t)) erro = OQueVerificar(t);
    // Without a version no adapter answered at all, and this message overrides the advice above.
    if (!AdaptadorPresente())
      erro = Tx("Nenhum adaptador ELM327 respondeu em %1. Verifique se o adaptador está ligado à "
                               "porta e à tomada de diagnóstico do veículo, e a velocidade escolhida.")
                 .arg(porta);
    TDebug::Linha("TSessaoObd: abertura falhou: " + bruto);
    return false;
  }
  // Only a full start marks the session open, which Liga and Turno check.
  FAberta = true;
  TDebug::Linha("TSessaoObd: " + Descricao());
  return true;
}

void TSessaoObd::Fecha() {
  FAberta = false;
  if (FElm) FElm->Fecha();
}

bool TSessaoObd::AdaptadorPresente() const { return FElm && !FElm->Info().versao.isEmpty(); }

QString TSessaoObd::Adaptador() const { return FElm ? FElm->Info().versao : QString(); }

QString TSessaoObd::Protocolo() const { return FElm ? Tx(FElm->Info().nomeProtocolo) : QString(); }

QString TSessaoObd::Bateria() const {
  if (!FElm) return {};
  // the adapter's "12.6V", with the language's decimal separator
  QString t = FElm->Info().tensao.trimmed();
  // Example: "12.6V" becomes 12.6 and is written with the language's separator plus " V"; text
  // that makes no number goes to TensaoLegivel.
  if (t.endsWith('V', Qt::CaseInsensitive)) t.chop(1);
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  return ok ? TFormatoLocal::Numero(v, 1) + " V" : TensaoLegivel(FElm->Info().tensao);
}

// The same sentence as the settings page's test of the adapter.
QString TSessaoObd::Descricao() const { return FElm ? TextoElm327(FPorta, FElm->Info(), true, QString()) : QString(); }

bool TSessaoObd::Verifica(const TFalhaObd& falha) {
  // After a loss every call reports lost, so the caller stops without sending another request.
  if (FPerdida) return true;
  if (!falha.Houve()) {
    FSilencios = 0;
    return false;
  }
  if (falha.tipo == TTipoResposta::LinkPerdido) {
    Perde(TextoResposta(TTipoResposta::LinkPerdido));
    return true;
  }
  if (falha.tipo == TTipoResposta::TempoEsgotado) {
    // Two timeouts in a row lose the adapter; any answer in between resets the count.
    if (++FSilencios >= 2) {
      Perde(Tx("O adaptador parou de responder"));
      return true;
    }
    // One request without its prompt may be a slow unit; an adapter that then does
    // not answer its own identification (ATI) either has gone silent.
    if (FElm && FElm->Conectado()) {
      // The probe can end the session at the first timeout, when it also times out or finds the
      // link lost.
      const TResultadoComando r = FElm->Comando("ATI");
      if (r.tipo == TTipoResposta::TempoEsgotado || r.tipo == TTipoResposta::LinkPerdido) {
        Perde(Tx("O adaptador parou de responder"));
        return true;
      }
    }
    return false;
  }
  FSilencios = 0;  // the adapter answered, if not with data
  return false;
}

void TSessaoObd::Perde(const QString& texto) {
  // The state is set and the adapter closed before the handler runs, so nothing of this object is
  // used after the handler.
  FPerdida = true;
  FAberta = false;
  TDebug::Linha("TSessaoObd: adaptador perdido: " + texto);
  if (FElm) FElm->Fecha();
  if (AoPerder) {
    auto f = AoPerder;  // the handler may end the session's owner
    f(texto);
  }
}

QString TSessaoObd::OQueVerificar(TTipoResposta tipo) {
  switch (tipo) {
    case TTipoResposta::SemDados:
      return Tx("O veículo não respondeu a este pedido (NO DATA). Verifique se a ignição está ligada; "
          "se estiver, a unidade do veículo não tem esta informação.");
    case TTipoResposta::SemConexao:
      return Tx("O adaptador não conseguiu falar com o veículo (UNABLE TO CONNECT). Verifique se a ignição está "
          "ligada (chave na posição de funcionamento) e se o adaptador está bem encaixado na tomada de diagnóstico.");
    case TTipoResposta::ErroInicioBarramento:
      return Tx("O adaptador não conseguiu iniciar a comunicação com o veículo (BUS INIT: ...ERROR). Verifique se a "
          "ignição está ligada e o encaixe do adaptador na tomada de diagnóstico; desligue e ligue a ignição, "
          "aguarde alguns segundos e tente de novo.");
    case TTipoResposta::TempoEsgotado:
      return Tx("O adaptador não respondeu a tempo. Verifique o cabo ou a ligação Bluetooth do adaptador.");
    case TTipoResposta::LinkPerdido:
      return Tx("A conexão com o adaptador foi perdida. Verifique se o adaptador continua ligado.");
    default:
      return TextoResposta(tipo);
  }
}

QString TSessaoObd::OQueVerificar(const TFalhaObd& falha) {
  switch (falha.tipo) {
    case TTipoResposta::SemDados:
    case TTipoResposta::SemConexao:
    case TTipoResposta::ErroInicioBarramento:
    case TTipoResposta::TempoEsgotado:
    case TTipoResposta::LinkPerdido:
      return OQueVerificar(falha.tipo);
    default:
      // Other kinds keep the failure's own text, falling back to the standard text of the kind.
      return falha.texto.isEmpty() ? TextoResposta(falha.tipo) : falha.texto;
  }
}

// ------------------------------------------------------------------ live reading

TLeituraObd::TLeituraObd(TSessaoObd& sessao) : FSessao(sessao) {
  // Once the reader is destroyed, FVivo is gone, the weak pointer expires and the tick does
  // nothing.
  FTimer.OnTimer = [this, vivo = std::weak_ptr<bool>(FVivo)] {
    if (!vivo.expired()) Turno();
  };
}

TLeituraObd::~TLeituraObd() {
  FTimer.SetEnabled(false);
  *FVivo = false;
}

void TLeituraObd::DefinePids(const QList<quint8>& pids) {
  FPids = pids;
  // The round starts again at the first PID of the new list.
  FProximo = 0;
}

void TLeituraObd::Liga() {
  // An empty list or a closed session leaves the timer off.
  if (FPids.isEmpty() || !FSessao.Aberta()) return;
  FTimer.SetEnabled(true);
}

void TLeituraObd::Desliga() { FTimer.SetEnabled(false); }

void TLeituraObd::Turno() {
  if (FNoTurno || BarreiraDeEventos()) return;  // a wait elsewhere let this timer run: the next turn asks
  if (!FSessao.Aberta()) {
    Desliga();
    return;
  }
  // The request below blocks; FNoTurno makes a tick that arrives meanwhile return at once.
  FNoTurno = true;
  // One request: on CAN up to six PIDs, elsewhere one.
  const int n = EhCan(FSessao.Elm().Info().protocolo) ? 6 : 1;
  // Wraps at the end, also after DefinePids shortened the list.
  if (FProximo >= FPids.size()) FProximo = 0;
  const QList<quint8> grupo = FPids.mid(FProximo, n);
  FProximo += grupo.size();
  TFalhaObd falha;
  const QList<TValoresEcu> valores = FSessao.Obd().Valores(grupo, falha, n);
  ++FPedidos;
  // Taken before Verifica, whose AoPerder handler may destroy this reader; it tells whether
  // Desliga may still be called.
  std::weak_ptr<bool> vivo = FVivo;
  FNoTurno = false;
  if (FSessao.Verifica(falha)) {
    if (!vivo.expired()) Desliga();
    return;
  }
  // Values take precedence: a reply with values is passed on even when a failure was noted.
  if (!valores.isEmpty()) {
    if (AoLer) AoLer(valores);
  } else if (falha.Houve() && AoFalhar) {
    AoFalhar(TSessaoObd::OQueVerificar(falha));
  }
}

}  // namespace tovra
