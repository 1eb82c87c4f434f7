#include "device/elm327/elm327.h"

#include <QRegularExpression>

#include "common/debug.h"
#include "common/tempo.h"
#include "common/textos.h"

namespace tovra::elm327 {

namespace {
QString Compacta(const QString& s) {
  QString r = s.trimmed().toUpper();
  r.remove(' ');
  return r;
}
}  // namespace

TClassElm327::TClassElm327(std::unique_ptr<ITransporteVexlin> transporte) : FTransporte(std::move(transporte)) {
  FTransporte->Event_BytesRecebidosBytes = [this](const QByteArray& b) {
    FEntrada += b;
    FBytesRecebidos += b.size();
  };
  FTransporte->Event_BytesRecebidos = nullptr;
  FTransporte->Event_BytesEnviados = nullptr;
}

TClassElm327::~TClassElm327() {
  if (FTransporte) {
    FTransporte->Event_BytesRecebidosBytes = nullptr;
    if (FTransporte->Conectado()) FTransporte->Desconectar();
  }
}

bool TClassElm327::Abre(const QString& porta, QString& erro) {
  erro.clear();
  FInfo = TInfoAdaptador{};
  FEntrada.clear();
  try {
    FTransporte->Conectar(porta);
  } catch (const std::exception& e) {
    erro = TextoDe(e);
    return false;
  }
  if (!FTransporte->Conectado()) {
    erro = Tx("Não foi possível abrir a porta %1").arg(porta);
    return false;
  }
  return true;
}

void TClassElm327::Fecha() {
  if (FTransporte->Conectado()) FTransporte->Desconectar();
  FEntrada.clear();
}

bool TClassElm327::Conectado() const { return FTransporte->Conectado(); }

void TClassElm327::Envia(const QByteArray& bytes) {
  FTransporte->EnviaFrame(FromBytes(bytes));
  FBytesEnviados += bytes.size();
}

TClassElm327::TFimEspera TClassElm327::AguardaPrompt(int timeoutMs) {
  const qint64 inicio = Tempo().Agora();
  qsizetype visto = 0;
  for (;;) {
    if (FEntrada.indexOf('>', visto) >= 0) return TFimEspera::Prompt;
    visto = FEntrada.size();
    QString erro;
    try {
      FTransporte->LerFrame(erro);
    } catch (const std::exception& e) {
      erro = TextoDe(e);
    }
    if (FEntrada.indexOf('>', visto) >= 0) return TFimEspera::Prompt;
    if (!erro.isEmpty() || !FTransporte->Conectado()) {
      if (!erro.isEmpty()) TDebug::Linha("ELM327: leitura: " + erro);
      return TFimEspera::Perdido;
    }
    if (Tempo().Agora() - inicio > timeoutMs) return TFimEspera::Tempo;
    Tempo().PassoDeEspera();
  }
}

QStringList TClassElm327::LinhasDoBuffer(const QString& enviado, qsizetype fim) {
  // Only printable text counts: clones send NUL bytes, a noisy line sends anything.
  QString texto;
  texto.reserve(fim);
  for (qsizetype i = 0; i < fim; ++i) {
    const char c = FEntrada[i];
    if ((c >= 0x20 && c <= 0x7E) || c == '\r' || c == '\n') texto += QChar(c);
  }
  QStringList linhas;
  const QString eco = Compacta(enviado);
  bool primeira = true;
  static const QRegularExpression fimDeLinha(QStringLiteral("[\r\n]"));
  for (const QString& bruta : texto.split(fimDeLinha, Qt::SkipEmptyParts)) {
    const QString l = bruta.trimmed();
    if (l.isEmpty()) continue;
    if (primeira && Compacta(l) == eco) {  // echo still on (a clone that ignores ATE0, or before it)
      primeira = false;
      continue;
    }
    primeira = false;
    if (ClassificaLinha(l) == TTipoResposta::Procurando) continue;
    linhas << l;
  }
  return linhas;
}

TResultadoComando TClassElm327::Comando(const QString& texto, int timeoutMs, bool despertar) {
  TResultadoComando r;
  if (!Conectado()) {
    r.tipo = TTipoResposta::LinkPerdido;
    return r;
  }
  FEntrada.clear();
  if (TDebug::Ativo()) TDebug::Linha("ELM327 > " + texto);
  try {
    Envia(texto.toLatin1() + '\r');
  } catch (const std::exception& e) {
    TDebug::Linha("ELM327: envio de " + texto + ": " + TextoDe(e));
    Fecha();
    r.tipo = TTipoResposta::LinkPerdido;
    return r;
  }
  switch (AguardaPrompt(timeoutMs)) {
    case TFimEspera::Prompt: {
      const qsizetype fim = FEntrada.indexOf('>');
      r.linhas = LinhasDoBuffer(texto, fim);
      FEntrada.remove(0, fim + 1);
      if (TDebug::Ativo()) TDebug::Linha("ELM327 < " + r.linhas.join(" | "));
      break;
    }
    case TFimEspera::Perdido:
      TDebug::Linha("ELM327: porta perdida durante " + texto);
      Fecha();
      r.tipo = TTipoResposta::LinkPerdido;
      return r;
    case TFimEspera::Tempo: {
      r.linhas = LinhasDoBuffer(texto, FEntrada.size());
      TDebug::Linha("ELM327: sem prompt para " + texto);
      if (!despertar) {
        FEntrada.clear();
        r.tipo = TTipoResposta::TempoEsgotado;
        return r;
      }
      // Any byte stops whatever the adapter is doing ("STOPPED" and the prompt make
      // the link usable again). A blank, because an adapter that had finished after
      // all ignores it, where a bare carriage return would repeat the last command
      // (which may have been 04, clear the codes). What arrives now belongs to nobody.
      FEntrada.clear();
      try {
        Envia(" ");
      } catch (const std::exception&) {
        Fecha();
        r.tipo = TTipoResposta::LinkPerdido;
        return r;
      }
      if (AguardaPrompt(tempos::kDespertaMs) == TFimEspera::Perdido) {
        Fecha();
        r.tipo = TTipoResposta::LinkPerdido;
        return r;
      }
      FEntrada.clear();
      r.tipo = TTipoResposta::TempoEsgotado;
      return r;
    }
  }
  r.tipo = TTipoResposta::Dados;
  bool todosOk = !r.linhas.isEmpty();
  for (const QString& l : r.linhas) {
    const TTipoResposta t = ClassificaLinha(l);
    if (EhFalha(t)) {
      r.tipo = t;
      return r;
    }
    if (t != TTipoResposta::Ok) todosOk = false;
  }
  if (todosOk) r.tipo = TTipoResposta::Ok;
  return r;
}

TResultadoObd TClassElm327::Pede(const QString& pedido, int timeoutMs) {
  TResultadoObd r;
  QByteArray bytes;
  const QString compacto = Compacta(pedido);
  if (!HexParaBytes(compacto, bytes) || bytes.isEmpty() || bytes.size() > 7) {
    r.tipo = TTipoResposta::PedidoInvalido;
    r.erro = TextoResposta(r.tipo) + ": " + pedido;
    return r;
  }
  const TResultadoComando c = Comando(compacto, timeoutMs);
  r.linhas = c.linhas;
  if (c.tipo == TTipoResposta::Ok) {
    // a clone that says OK to a request it could not send
    r.tipo = TTipoResposta::SemDados;
    r.erro = TextoResposta(r.tipo);
    return r;
  }
  if (c.Falhou()) {
    r.tipo = c.tipo;
    r.erro = TextoResposta(c.tipo);
    return r;
  }
  const TAnalise a = AnalisaLinhas(c.linhas, FInfo.protocolo, FInfo.cabecalhos);
  r.ecus = a.ecus;
  // a line that failed its checksum or could not be read was somebody's message
  r.incompleta = a.incompleta || a.linhasRejeitadas > 0;
  if (r.ecus.isEmpty()) {
    r.tipo = c.linhas.isEmpty() ? TTipoResposta::SemDados : TTipoResposta::ErroDados;
    r.erro = TextoResposta(r.tipo);
  }
  return r;
}

bool TClassElm327::ComandoOpcional(const QString& cmd) {
  const TResultadoComando r = Comando(cmd);
  if (r.tipo == TTipoResposta::Ok) return true;
  FInfo.semSuporte << cmd;
  TDebug::Linha("ELM327: " + cmd + " sem suporte: " + r.linhas.join(' '));
  return false;
}

bool TClassElm327::IniciaAdaptador(QString& erro) {
  erro.clear();
  const QString porta = FTransporte->NomeDispositivo();
  FInfo = TInfoAdaptador{};
  // What the adapter is still sending (another program's answer) passes first.
  AguardaPrompt(tempos::kDrenagemMs);
  FEntrada.clear();
  // Whatever half line the adapter holds (another program's, a probe's bytes, the
  // blank that stopped an earlier wait) ends with this harmless command; a bare
  // carriage return would repeat the last command, which may have been a request to
  // clear the codes. An adapter that cannot read that line may say nothing at all:
  // no blank is sent after it, which such an adapter would keep in front of the
  // reset.
  const TResultadoComando limpeza = Comando("ATI", tempos::kLimpezaMs, false);
  if (limpeza.tipo == TTipoResposta::Parado) {
    // It was busy (another program's search): the "A" stopped it, and "TI" is
    // answered with a "?" and a second prompt, which must not pass for the reset's.
    AguardaPrompt(tempos::kLimpezaMs);
    FEntrada.clear();
  }
  if (!Conectado()) {
    erro = TextoResposta(TTipoResposta::LinkPerdido);
    return false;
  }
  const TResultadoComando z = Comando("ATZ", tempos::kResetMs);
  if (z.tipo == TTipoResposta::LinkPerdido || z.tipo == TTipoResposta::TempoEsgotado) {
    erro = Tx("O adaptador não respondeu ao ATZ: %1").arg(TextoResposta(z.tipo));
    return false;
  }
  for (const QString& l : z.linhas)
    if (l.contains("ELM327", Qt::CaseInsensitive)) FInfo.versao = l.trimmed();
  if (FInfo.versao.isEmpty()) {
    erro = Tx("A porta não tem um adaptador ELM327 (resposta ao ATZ: %1)").arg(z.linhas.join(' '));
    return false;
  }
  TDebug::Linha("ELM327 em " + porta + ": " + FInfo.versao);
  const TResultadoComando e = Comando("ATE0");
  if (e.tipo == TTipoResposta::LinkPerdido || e.tipo == TTipoResposta::TempoEsgotado) {
    erro = TextoResposta(e.tipo);
    return false;
  }
  ComandoOpcional("ATL0");
  FInfo.espacos = !ComandoOpcional("ATS0");
  FInfo.cabecalhos = ComandoOpcional("ATH1");
  if (!ComandoOpcional("ATSP0")) {
    erro = Tx("O adaptador recusou o protocolo automático (ATSP0)");
    return false;
  }
  // The voltage at the socket, before the vehicle is asked: with the ignition off it
  // still tells the battery's state.
  const TResultadoComando rv = Comando("ATRV");
  if (rv.tipo == TTipoResposta::Ok) {
    FInfo.clone = true;
    FInfo.semSuporte << "ATRV";
  } else if (rv.tipo == TTipoResposta::Dados && !rv.linhas.isEmpty() && rv.linhas.first().endsWith('V', Qt::CaseInsensitive)) {
    FInfo.tensao = rv.linhas.first().trimmed();
  } else if (rv.tipo == TTipoResposta::LinkPerdido) {
    erro = TextoResposta(rv.tipo);
    return false;
  } else {
    FInfo.semSuporte << "ATRV";
  }
  return Conectado();
}

void TClassElm327::DeduzFormato(const QStringList& linhas) {
  auto serve = [&](TProtocoloObd p, bool cab) {
    const TAnalise a = AnalisaLinhas(linhas, p, cab);
    if (a.ecus.isEmpty() || a.linhasRejeitadas > 0) return false;
    for (const TRespostaEcu& e : a.ecus)
      for (const QByteArray& m : e.mensagens)
        if (m.size() >= 2 && quint8(m[0]) == 0x41 && m[1] == 0) return true;
    return false;
  };
  if (FInfo.protocolo != TProtocoloObd::Desconhecido) {
    // A clone may say OK to ATH1 and still print no headers.
    if (FInfo.cabecalhos && !serve(FInfo.protocolo, true) && serve(FInfo.protocolo, false)) FInfo.cabecalhos = false;
    return;
  }
  // Without ATDPN the shape of the answer tells the protocol.
  const TProtocoloObd candidatos[] = {TProtocoloObd::Can11_500, TProtocoloObd::Can29_500, TProtocoloObd::Iso9141,
                                      TProtocoloObd::KwpRapido, TProtocoloObd::J1850Vpw, TProtocoloObd::J1850Pwm};
  for (bool cab : {FInfo.cabecalhos, !FInfo.cabecalhos})
    for (TProtocoloObd p : candidatos)
      if (serve(p, cab)) {
        FInfo.protocolo = p;
        FInfo.cabecalhos = cab;
        return;
      }
}

bool TClassElm327::Inicializa(QString& erro) {
  if (!IniciaAdaptador(erro)) return false;
  const TResultadoComando busca = Comando("0100", tempos::kProcuraMs);
  if (busca.Falhou() || busca.tipo == TTipoResposta::Ok) {
    const TTipoResposta t = busca.tipo == TTipoResposta::Ok ? TTipoResposta::SemDados : busca.tipo;
    erro = TextoResposta(t);
    return false;
  }
  const TResultadoComando dpn = Comando("ATDPN");
  if (dpn.tipo == TTipoResposta::Ok) {
    FInfo.clone = true;
    FInfo.semSuporte << "ATDPN";
  } else if (dpn.tipo == TTipoResposta::Desconhecido) {
    FInfo.semSuporte << "ATDPN";
  } else if (dpn.tipo == TTipoResposta::Dados && !dpn.linhas.isEmpty()) {
    FInfo.protocolo = ProtocoloDeDpn(dpn.linhas.first(), &FInfo.protocoloAutomatico);
  } else if (dpn.tipo == TTipoResposta::LinkPerdido) {
    erro = TextoResposta(dpn.tipo);
    return false;
  }
  DeduzFormato(busca.linhas);
  FInfo.nomeProtocolo = NomeProtocolo(FInfo.protocolo);
  if (FInfo.protocolo == TProtocoloObd::Desconhecido) {
    erro = Tx("Não foi possível entender as respostas do veículo: %1").arg(busca.linhas.join(' '));
    return false;
  }
  TDebug::Linha("ELM327: protocolo " + FInfo.nomeProtocolo + (FInfo.cabecalhos ? " com" : " sem") +
                QString::fromUtf8(" cabeçalhos; tensão ") + FInfo.tensao);
  return true;
}

}  // namespace tovra::elm327
