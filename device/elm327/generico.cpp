/*
 * Provides the generic OBD services over the ELM327 session FElm: supported PIDs, trouble codes,
 * clearing, readiness, vehicle information, freeze frame, monitor tests and live values. Each
 * service builds hex requests and sends them through Pede, which records a failed answer in the
 * caller's TFalhaObd. From each answer it keeps only the messages whose first byte is the
 * request's mode plus 0x40, and merges them into one entry per sender. The bitmap walks ask 0x20
 * PIDs or MIDs at a time and stop once no unit announces the next block. FPidsPorPedido persists
 * between calls: once a unit is seen to refuse several PIDs in one request, Valores asks one PID
 * at a time from then on.
 */
#include "device/elm327/generico.h"

#include "common/textos.h"

namespace tovra::elm327 {

// Two uppercase hex digits, zero padded: 10 gives "0A".
QString HexByte(quint8 b) { return QString("%1").arg(b, 2, 16, QChar('0')).toUpper(); }

namespace {
// Positive answers start with the mode plus 0x40; empty messages and messages with any other first
// byte are dropped.
QList<QByteArray> DoServico(const TRespostaEcu& e, quint8 resposta) {
  QList<QByteArray> r;
  for (const QByteArray& m : e.mensagens)
    if (!m.isEmpty() && quint8(m[0]) == resposta) r << m;
  return r;
}

// Returns the entry for emissor, appending a default one carrying that emissor when none exists;
// callers use the reference right away, before the list grows again.
template <typename T>
T& DoEmissor(QList<T>& lista, const QString& emissor) {
  for (T& x : lista)
    if (x.emissor == emissor) return x;
  lista << T{};
  lista.back().emissor = emissor;
  return lista.back();
}
}  // namespace

TResultadoObd TClassObdGenerico::Pede(const QString& pedido, TFalhaObd& falha) {
  TResultadoObd r = FElm.Pede(pedido);
  // On success falha is left untouched, which is why the callers reset it themselves first.
  if (!r.Ok()) falha = TFalhaObd{r.tipo, r.erro};
  return r;
}

QMap<QString, QList<quint8>> TClassObdGenerico::PidsSuportados(TFalhaObd& falha, quint8 modo) {
  QMap<QString, QList<quint8>> r;
  falha = {};
  // Seven blocks: 00, 20, 40 and so on up to C0.
  for (int base = 0x00; base <= 0xC0; base += 0x20) {
    // Mode 02 requests add frame number 00: mode 2 with base 0x20 gives "022000", while mode 1
    // gives "0120".
    const QString pedido = HexByte(modo) + HexByte(quint8(base)) + (modo == 0x02 ? "00" : "");
    TFalhaObd f;
    const TResultadoObd res = Pede(pedido, f);
    if (!res.Ok()) {
      // Only a failure on the first block is reported; a later failure just ends the walk and
      // keeps what was found.
      if (base == 0) falha = f;
      break;
    }
    bool continua = false;
    for (const TRespostaEcu& e : res.ecus)
      for (const QByteArray& m : DoServico(e, quint8(0x40 + modo)))
        for (const obd::TDadoPid& d : obd::SeparaPids(m, modo)) {
          if (d.pid != base) continue;
          const QList<quint8> pids = obd::PidsDoMapa(quint8(base), d.dados);
          QList<quint8>& lista = r[e.emissor];
          for (quint8 p : pids)
            if (!lista.contains(p)) lista << p;
          // The last bit of a block announces the next one: the walk past block 0x20 continues
          // only if some unit lists PID 0x40.
          if (pids.contains(quint8(base + 0x20))) continua = true;
        }
    if (!continua) break;
  }
  return r;
}

QList<TCodigosEcu> TClassObdGenerico::Codigos(quint8 modo, TFalhaObd& falha) {
  QList<TCodigosEcu> r;
  falha = {};
  const TResultadoObd res = Pede(HexByte(modo), falha);
  if (!res.Ok()) return r;
  for (const TRespostaEcu& e : res.ecus) {
    const QList<QByteArray> ms = DoServico(e, quint8(0x40 + modo));
    if (ms.isEmpty()) continue;
    DoEmissor(r, e.emissor).codigos += obd::Codigos(ms, modo, EhCan(FElm.Info().protocolo));
  }
  // A lost message marks the result as a data error, but the codes already read are still
  // returned.
  if (res.incompleta) falha = TFalhaObd{TTipoResposta::ErroDados, TextoResposta(TTipoResposta::ErroDados)};
  if (modo == 0x03 && !EhCan(FElm.Info().protocolo) && !falha.Houve()) {
    // Outside CAN the answer carries no count: 01 01 says how many stored codes
    // each unit holds, so a message that never came shows.
    TFalhaObd f;
    for (const TProntidaoEcu& p : Prontidao(f)) {
      int lidos = 0;
      for (const TCodigosEcu& c : r)
        if (c.emissor == p.emissor) lidos = int(c.codigos.size());
      // For example, a unit that reports 3 stored codes in 01 01 but had 2 decoded gives a failure
      // naming 3 and 2. If Prontidao itself fails, it yields no entries and nothing is checked.
      if (p.prontidao.qtdCodigos > lidos) {
        falha = TFalhaObd{TTipoResposta::ErroDados,
                          Tx("A unidade %1 informou %2 códigos e enviou %3")
                              .arg(p.emissor)
                              .arg(p.prontidao.qtdCodigos)
                              .arg(lidos)};
        break;
      }
    }
  }
  return r;
}

bool TClassObdGenerico::Limpa(TFalhaObd& falha) {
  falha = {};
  const TResultadoObd res = Pede("04", falha);
  if (!res.Ok()) return false;
  // Success needs at least one unit with a 0x44 answer; otherwise the request went through but is
  // reported as refused.
  for (const TRespostaEcu& e : res.ecus)
    if (!DoServico(e, 0x44).isEmpty()) return true;
  falha = TFalhaObd{TTipoResposta::SemDados, Tx("O veículo recusou o apagamento dos códigos")};
  return false;
}

QList<TProntidaoEcu> TClassObdGenerico::Prontidao(TFalhaObd& falha) {
  QList<TProntidaoEcu> r;
  falha = {};
  const TResultadoObd res = Pede("0101", falha);
  if (!res.Ok()) return r;
  // Only PID 01 records that obd::Prontidao can read are kept; a unit whose record fails that
  // parse is left out.
  for (const TRespostaEcu& e : res.ecus)
    for (const QByteArray& m : DoServico(e, 0x41))
      for (const obd::TDadoPid& d : obd::SeparaPids(m, 0x01))
        if (d.pid == 0x01)
          if (auto p = obd::Prontidao(d.dados)) r << TProntidaoEcu{e.emissor, *p};
  return r;
}

QList<TInfoEcu> TClassObdGenerico::InfoVeiculo(TFalhaObd& falha) {
  QList<TInfoEcu> r;
  falha = {};
  bool algum = false;
  for (quint8 tipo : {quint8(0x02), quint8(0x04), quint8(0x06), quint8(0x0A)}) {
    TFalhaObd f;
    const TResultadoObd res = Pede("09" + HexByte(tipo), f);
    // A lost link ends the walk with what was gathered so far; other failures keep the first one
    // seen and go on to the next type.
    if (!res.Ok()) {
      if (f.tipo == TTipoResposta::LinkPerdido) {
        falha = f;
        return r;
      }
      if (!falha.Houve()) falha = f;
      continue;
    }
    algum = true;
    for (const TRespostaEcu& e : res.ecus) {
      QList<QByteArray> ms;
      for (const QByteArray& m : DoServico(e, 0x49))
        if (m.size() >= 2 && quint8(m[1]) == tipo) ms << m;
      if (ms.isEmpty()) continue;
      TInfoEcu& i = DoEmissor(r, e.emissor);
      // Type 0A, the last one in the list, fills the name.
      if (tipo == 0x02) i.vin = obd::Vin(ms);
      else if (tipo == 0x04) i.calibracoes = obd::Calibracoes(ms);
      else if (tipo == 0x06) i.cvns = obd::Cvns(ms);
      else i.nome = obd::NomeEcu(ms);
    }
  }
  // If any type was answered, the earlier failures are dropped, so partial information counts as
  // success.
  if (algum) falha = {};
  return r;
}

QList<TCongeladoEcu> TClassObdGenerico::Congelado(TFalhaObd& falha) {
  QList<TCongeladoEcu> r;
  // PidsSuportados resets falha itself, so it need not be cleared here.
  const QMap<QString, QList<quint8>> suportados = PidsSuportados(falha, 0x02);
  if (falha.Houve()) return r;
  QList<quint8> todos;
  for (const QList<quint8>& l : suportados)
    for (quint8 p : l)
      if (!todos.contains(p) && (p % 0x20) != 0) todos << p;
  std::sort(todos.begin(), todos.end());
  // PID 02, the code that stored the frame, is asked first when no unit listed it.
  if (!todos.contains(0x02)) todos.prepend(0x02);
  for (quint8 p : todos) {
    TFalhaObd f;
    // Frame 0 of the PID: PID 0x0C gives "020C00".
    const TResultadoObd res = Pede("02" + HexByte(p) + "00", f);
    if (!res.Ok()) {
      if (f.tipo == TTipoResposta::LinkPerdido) {
        falha = f;
        return r;
      }
      continue;
    }
    for (const TRespostaEcu& e : res.ecus)
      for (const QByteArray& m : DoServico(e, 0x42))
        for (const obd::TDadoPid& d : obd::SeparaPids(m, 0x02)) {
          if (d.pid != p) continue;
          TCongeladoEcu& c = DoEmissor(r, e.emissor);
          if (p == 0x02) {
            // Two zero bytes mean no stored code, and codigo stays unset for that unit.
            if (d.dados.size() >= 2 && (d.dados[0] || d.dados[1]))
              c.codigo = obd::TextoCodigo(quint8(d.dados[0]), quint8(d.dados[1]));
          } else {
            c.valores += obd::Decodifica(p, d.dados);
          }
        }
  }
  return r;
}

QList<TTestesEcu> TClassObdGenerico::TestesMonitores(TFalhaObd& falha) {
  QList<TTestesEcu> r;
  falha = {};
  // Outside CAN no request is sent and the result is SemDados.
  if (!EhCan(FElm.Info().protocolo)) {
    falha = TFalhaObd{TTipoResposta::SemDados, TextoResposta(TTipoResposta::SemDados)};
    return r;
  }
  QMap<QString, QList<quint8>> mids;
  // Eight blocks, 00 up to E0.
  for (int base = 0x00; base <= 0xE0; base += 0x20) {
    TFalhaObd f;
    const TResultadoObd res = Pede("06" + HexByte(quint8(base)), f);
    if (!res.Ok()) {
      if (base == 0 || f.tipo == TTipoResposta::LinkPerdido) falha = f;
      if (f.tipo == TTipoResposta::LinkPerdido) return r;
      break;
    }
    bool continua = false;
    for (const TRespostaEcu& e : res.ecus)
      for (const QByteArray& m : DoServico(e, 0x46)) {
        // A message needs the mode byte, the MID echo and four bitmap bytes (at least 6 bytes in
        // all); m.mid(2, 4) is the bitmap.
        if (m.size() < 6 || quint8(m[1]) != base) continue;
        const QList<quint8> lista = obd::MidsDoMapa(quint8(base), m.mid(2, 4));
        for (quint8 mid : lista)
          if (mid % 0x20 != 0 && !mids[e.emissor].contains(mid)) mids[e.emissor] << mid;
        if (lista.contains(quint8(base + 0x20))) continua = true;
      }
    if (!continua) break;
  }
  QList<quint8> todos;
  for (const QList<quint8>& l : mids)
    for (quint8 m : l)
      if (!todos.contains(m)) todos << m;
  std::sort(todos.begin(), todos.end());
  // Each MID is asked once, in ascending order, and a result goes to the unit it came from only
  // when its mid matches the one requested.
  for (quint8 mid : todos) {
    TFalhaObd f;
    const TResultadoObd res = Pede("06" + HexByte(mid), f);
    if (!res.Ok()) {
      if (f.tipo == TTipoResposta::LinkPerdido) {
        falha = f;
        return r;
      }
      continue;
    }
    for (const TRespostaEcu& e : res.ecus)
      for (const QByteArray& m : DoServico(e, 0x46))
        for (const obd::TResultadoTeste& t : obd::TestesMonitor(m))
          if (t.mid == mid) DoEmissor(r, e.emissor).testes << t;
  }
  return r;
}

QList<TValoresEcu> TClassObdGenerico::Valores(const QList<quint8>& pids, TFalhaObd& falha, int porPedido) {
  QList<TValoresEcu> r;
  falha = {};
  bool perdido = false;
  // One request; answers the PIDs some unit gave.
  auto pede = [&](const QList<quint8>& grupo) {
    QList<quint8> dados;
    QString pedido = "01";
    for (quint8 p : grupo) pedido += HexByte(p);
    TFalhaObd f;
    const TResultadoObd res = Pede(pedido, f);
    if (!res.Ok()) {
      // The first failure is kept, but a lost link always replaces it.
      if (!falha.Houve() || f.tipo == TTipoResposta::LinkPerdido) falha = f;
      perdido = f.tipo == TTipoResposta::LinkPerdido;
      return dados;
    }
    for (const TRespostaEcu& e : res.ecus)
      for (const QByteArray& m : DoServico(e, 0x41))
        for (const obd::TDadoPid& d : obd::SeparaPids(m, 0x01))
          if (grupo.contains(d.pid)) {
            DoEmissor(r, e.emissor).valores += obd::Decodifica(d.pid, d.dados);
            if (!dados.contains(d.pid)) dados << d.pid;
          }
    return dados;
  };
  // On CAN the group is porPedido limited by FPidsPorPedido and clamped to 1..6: porPedido 4 with
  // FPidsPorPedido 6 gives 4, and 0 gives 1. Other protocols ask one PID per request.
  int n = EhCan(FElm.Info().protocolo) ? std::clamp(std::min(porPedido, FPidsPorPedido), 1, 6) : 1;
  for (qsizetype i = 0; i < pids.size() && !perdido; i += n) {
    const QList<quint8> grupo = pids.mid(i, n);
    const QList<quint8> dados = pede(grupo);
    // Single-PID groups, complete answers and a lost link need no retry.
    if (grupo.size() < 2 || perdido || dados.size() == grupo.size()) continue;
    // Fewer PIDs came than were asked: each missing one alone tells whether the unit
    // lacks it or does not take several PIDs in one request.
    bool sozinhoVeio = false;
    for (quint8 p : grupo)
      if (!dados.contains(p) && !perdido) sozinhoVeio = !pede({p}).isEmpty() || sozinhoVeio;
    if (sozinhoVeio) {
      FPidsPorPedido = 1;  // from now on one PID per request
      i += n - 1;          // this group is done; the loop steps on by the new n
      n = 1;
    }
  }
  // Any value read while the link held clears the failures of the other groups.
  if (!r.isEmpty() && !perdido) falha = {};
  return r;
}

}  // namespace tovra::elm327
