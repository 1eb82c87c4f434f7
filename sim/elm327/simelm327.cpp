/*
 * Plays an ELM327 adapter and the vehicle behind it as a byte-in, byte-out state machine. Recebe
 * buffers bytes until a carriage return and passes each line to Executa. Executa echoes the line
 * and sends AT commands to ComandoAt and hex requests to PedidoVeiculo. PedidoVeiculo applies the
 * scenario's injected faults, collects each unit's messages from RespostaEcu and formats them per
 * protocol with Linhas. Responde appends the lines and the prompt to FSaida, which the transport
 * drains through RetiraSaida. Echo, line feed, spaces, headers and protocol choice live in fields
 * that Reinicia sets back to power-on values.
 */
#include "sim/elm327/simelm327.h"

#include <algorithm>

namespace tovra::sim {

namespace {
// Protocols 1 to 5 are the non-CAN ones in NomeDoProtocolo's table.
bool Legado(int p) { return p >= 1 && p <= 5; }
// Protocols 7 and 9 are the 29-bit CAN ones.
bool Can29(int p) { return p == 7 || p == 9; }

// The byte sum modulo 256 is the check byte for protocols 3 to 5.
quint8 Soma(const QByteArray& b) {
  quint8 s = 0;
  for (char c : b) s = quint8(s + quint8(c));
  return s;
}

// CRC starts at 0xFF, uses polynomial 0x1D and is inverted at the end. It is the check byte for
// protocols 1 and 2.
quint8 Crc8J1850(const QByteArray& b) {
  quint8 crc = 0xFF;
  for (char c : b) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x1D) : quint8(crc << 1);
  }
  return quint8(~crc);
}

const char* NomeDoProtocolo(int p) {
  static const char* const k[] = {"AUTO", "SAE J1850 PWM", "SAE J1850 VPW", "ISO 9141-2", "ISO 14230-4 (KWP 5BAUD)",
                                  "ISO 14230-4 (KWP FAST)", "ISO 15765-4 (CAN 11/500)", "ISO 15765-4 (CAN 29/500)",
                                  "ISO 15765-4 (CAN 11/250)", "ISO 15765-4 (CAN 29/250)"};
  // Any other number gives "?".
  return (p >= 0 && p <= 9) ? k[p] : "?";
}

// The four bytes of a supported-PID map: bit 7 of the first byte is PID base+1.
QByteArray Mapa(const QMap<int, QByteArray>& pids, int base) {
  // For base 0 and PID 0x0C the bit index is 11: byte 1 gets mask 0x80>>3, which is 0x10.
  QByteArray m(4, '\0');
  for (auto it = pids.begin(); it != pids.end(); ++it) {
    const int p = it.key();
    if (p > base && p <= base + 0x20) m[(p - base - 1) / 8] = char(quint8(m[(p - base - 1) / 8]) | (0x80 >> ((p - base - 1) % 8)));
  }
  // the next map is announced when any PID lies beyond this range
  const bool adiante = std::any_of(pids.keyBegin(), pids.keyEnd(), [&](int p) { return p > base + 0x20; });
  // The lowest bit of the fourth byte is PID base+0x20, the PID that answers the next map.
  if (adiante) m[3] = char(quint8(m[3]) | 0x01);
  return m;
}
}  // namespace

// "P0301" gives letter 0, d1 0 and rest 0x301, which makes the bytes 03 01. A code that is not
// five characters long gives two zero bytes.
QByteArray CodigoParaBytes(const QString& codigo) {
  if (codigo.size() != 5) return QByteArray(2, '\0');
  const int letra = QString("PCBU").indexOf(codigo[0].toUpper());
  const int d1 = codigo.mid(1, 1).toInt(nullptr, 16);
  const int resto = codigo.mid(2).toInt(nullptr, 16);
  QByteArray b(2, '\0');
  b[0] = char(((letra & 3) << 6) | ((d1 & 3) << 4) | ((resto >> 8) & 0x0F));
  b[1] = char(resto & 0xFF);
  return b;
}

TClassSimElm327::TClassSimElm327(TSimCenarioElm cenario) : FC(std::move(cenario)) { Reinicia(); }

// Resets only the settings that ATZ, ATWS or ATD restore. The request counter, the last command
// and the buffers are left as they are.
void TClassSimElm327::Reinicia() {
  FEco = true;
  FFimLinha = false;
  FEspacos = true;
  FCabecalhos = false;
  FAutomatico = true;
  FProtocoloPedido = 0;
  FProcurou = false;
}

QByteArray TClassSimElm327::RetiraSaida(qsizetype max) {
  // A negative max takes everything. A max of 8 with 20 bytes queued returns 8 and leaves 12.
  const qsizetype n = max < 0 ? FSaida.size() : std::min(max, FSaida.size());
  QByteArray r = FSaida.left(n);
  FSaida.remove(0, n);
  return r;
}

void TClassSimElm327::Recebe(const QByteArray& bytes) {
  // Once the link is closed, every later byte is discarded.
  if (FFechado) return;
  if (FPendurado && !bytes.isEmpty()) {
    // Any byte stops what the adapter was doing; that byte is spent, the ones after
    // it are a new command (the harder case for the program).
    FPendurado = false;
    FEntrada.clear();
    if (!FC.falhas.silencio) FSaida += "STOPPED\r\r>";
    // With "X0100\r" the X is spent on "STOPPED", then 0100 runs as a new command.
    Recebe(bytes.mid(1));
    return;
  }
  if (FPromptAtrasado && !bytes.isEmpty()) {
    // the answer had finished after all: its prompt comes now
    FPromptAtrasado = false;
    // The held prompt leaves before anything the new bytes produce.
    FSaida += ">";
  }
  FEntrada += bytes;
  for (;;) {
    // Lines end at carriage return only. A line feed sent after it starts the next line: Executa
    // trims it away, but the strict reader rejects that line.
    const qsizetype fim = FEntrada.indexOf('\r');
    if (fim < 0) break;
    const QString linha = QString::fromLatin1(FEntrada.left(fim));
    FEntrada.remove(0, fim + 1);
    // Lines are still consumed while silent, so input does not pile up.
    if (FC.falhas.silencio) continue;
    if (FC.linhaEstrita && !LinhaDeComando(linha)) {
      // Dropped lines are still logged in Recebidos.
      Recebidos << linha;
      continue;
    }
    Executa(linha);
    // After the link closes or the adapter hangs, the lines still buffered are not run.
    if (FFechado || FPendurado) break;
  }
}

// The strict reader's command characters: printable, no blank.
bool TClassSimElm327::LinhaDeComando(const QString& linha) {
  // Space, control bytes and anything above 0x7E fail, so "01 00" is dropped in strict mode.
  for (const QChar c : linha)
    if (c.unicode() <= 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

QString TClassSimElm327::Hex(const QByteArray& b) const {
  // With spaces on, 1A F8 prints as "1A F8"; with spaces off it prints as "1AF8".
  return QString::fromLatin1(FEspacos ? b.toHex(' ').toUpper() : b.toHex().toUpper());
}

void TClassSimElm327::Responde(const QStringList& linhas) {
  const QByteArray fl = FFimLinha ? "\r\n" : "\r";
  QByteArray s = FC.falhas.lixo;
  for (const QString& l : linhas) s += l.toLatin1() + fl;
  // A blank line and then the prompt follow the answer: a lone "OK" becomes "OK\r\r>" with line
  // feeds off.
  s += fl + ">";
  FSaida += s;
}

void TClassSimElm327::Executa(const QString& bruta) {
  // Spaces are removed, so "01 0c" becomes "010C".
  QString cmd = bruta.trimmed().toUpper();
  cmd.remove(' ');
  Recebidos << bruta;
  // The echo repeats the raw line, not the normalized one.
  if (FEco) FSaida += bruta.toLatin1() + (FFimLinha ? "\r\n" : "\r");
  // A line that is empty after trimming repeats FUltimo; with no previous command it gives only a
  // prompt.
  if (cmd.isEmpty()) {  // a bare carriage return repeats the last command
    if (FUltimo.isEmpty()) {
      FSaida += ">";
      return;
    }
    cmd = FUltimo;
  }
  FUltimo = cmd;
  if (cmd.startsWith("AT")) {
    bool conhecido = true;
    QString r = ComandoAt(cmd.mid(2), conhecido);
    // An entry blocks the exact command, or any command it prefixes if the entry is longer than
    // three characters. "ATSP" blocks "ATSP6", while "ATZ" blocks only itself.
    if (!conhecido || FC.semComandos.contains(cmd) ||
        std::any_of(FC.semComandos.begin(), FC.semComandos.end(), [&](const QString& s) { return cmd.startsWith(s) && s.size() > 3; }))
      r = FC.clone ? "OK" : "?";
    // The reset banner bypasses Responde: it has no garbage bytes and ignores ATL. It is printed
    // even when the command is listed in semComandos.
    if (cmd == "ATZ" || cmd == "ATWS") {
      FSaida += "\r\r" + FC.versao.toLatin1() + "\r\r>";
      return;
    }
    Responde({r});
    return;
  }
  PedidoVeiculo(cmd);
}

QString TClassSimElm327::ComandoAt(const QString& c, bool& conhecido) {
  auto liga = [&](const char* nome, bool& campo) -> std::optional<QString> {
    const QString n = QString::fromLatin1(nome);
    if (c == n + "0") { campo = false; return QString("OK"); }
    if (c == n + "1") { campo = true; return QString("OK"); }
    return std::nullopt;
  };
  // ATD resets too, but its version reply goes through Responde, unlike Z and WS.
  if (c == "Z" || c == "WS" || c == "D") {
    Reinicia();
    return FC.versao;
  }
  if (c == "I") return FC.versao;
  if (c == "@1") return "OBDII to RS232 Interpreter";
  if (auto r = liga("E", FEco)) return *r;
  if (auto r = liga("L", FFimLinha)) return *r;
  // With ignoraEspacos the adapter still answers OK, but FEspacos keeps its value.
  if (c == "S0" || c == "S1") {
    if (!FC.ignoraEspacos) FEspacos = c == "S1";
    return "OK";
  }
  if (c == "H0" || c == "H1") {
    if (!FC.ignoraCabecalhos) FCabecalhos = c == "H1";
    return "OK";
  }
  // "SPA6" sets automatic mode with protocol 6, and "SP0" also means automatic. An empty or
  // non-hex number, or one above 0x0C, is treated as unknown.
  if (c.startsWith("SP") || c.startsWith("TP")) {
    QString n = c.mid(2);
    const bool a = n.startsWith('A');
    if (a) n = n.mid(1);
    bool ok = false;
    const int p = n.toInt(&ok, 16);
    if (!ok || p < 0 || p > 12) {
      conhecido = false;
      return "?";
    }
    // Any new choice forgets an earlier search, so the next request searches again.
    FAutomatico = a || p == 0;
    FProtocoloPedido = p;
    FProcurou = false;
    return "OK";
  }
  if (c == "DPN") {
    // Before a successful search this reports the requested protocol, afterwards the vehicle's: by
    // default "A0" first, then "A6".
    const int p = FProcurou ? FC.protocolo : FProtocoloPedido;
    return (FAutomatico ? "A" : "") + QString::number(p, 16).toUpper();
  }
  if (c == "DP") {
    const int p = FProcurou ? FC.protocolo : FProtocoloPedido;
    return QString(FAutomatico ? "AUTO, " : "") + NomeDoProtocolo(p);
  }
  if (c == "RV") return FC.tensao;
  // These commands are accepted with no effect; the "AT" prefix here catches commands such as
  // "ATAT1".
  if (c == "PC" || c.startsWith("AT") || c.startsWith("ST") || c.startsWith("CAF") || c == "M0" || c == "M1")
    return "OK";
  conhecido = false;
  return "?";
}

void TClassSimElm327::PedidoVeiculo(const QString& hex) {
  QByteArray pedido = QByteArray::fromHex(hex.toLatin1());
  // fromHex drops bad characters silently, so validity is checked separately. An odd length, a
  // non-hex character or more than 7 bytes gives "?".
  bool hexValido = hex.size() % 2 == 0 && !pedido.isEmpty();
  for (QChar ch : hex) hexValido = hexValido && ch.isLetterOrNumber() && QString("0123456789ABCDEF").contains(ch);
  if (!hexValido || pedido.size() > 7) {
    Responde({"?"});
    return;
  }
  // Only requests that pass the check above are counted; AT commands and rejected lines do not
  // advance the counter.
  ++PedidosVeiculo;
  if (FC.falhas.perderLinkNoPedido > 0 && PedidosVeiculo == FC.falhas.perderLinkNoPedido) {
    FFechado = true;
    // The queued output is discarded as well, so any unread answer is lost.
    FSaida.clear();
    return;
  }
  if (FC.falhas.silencioNoPedido > 0 && PedidosVeiculo >= FC.falhas.silencioNoPedido) {
    // Setting the scenario flag makes Recebe drop every later line from here on.
    FC.falhas.silencio = true;  // the adapter hangs: nothing more, not even a prompt
    return;
  }
  if (FC.falhas.semRespostaNoPedido > 0 && PedidosVeiculo == FC.falhas.semRespostaNoPedido) {
    // No answer and no prompt; the next byte that arrives produces "STOPPED".
    FPendurado = true;
    return;
  }
  const bool atrasaPrompt = FC.falhas.promptAtrasadoNoPedido > 0 && PedidosVeiculo == FC.falhas.promptAtrasadoNoPedido;
  QStringList linhas;
  const bool procura = !FProcurou && FAutomatico;
  if (procura) linhas << "SEARCHING...";
  const int alvo = FAutomatico ? FC.protocolo : FProtocoloPedido;
  // With no vehicle, or with a fixed protocol other than the vehicle's, FProcurou stays false, so
  // the next request searches again.
  if (FC.protocolo == 0 || alvo != FC.protocolo) {
    linhas << "UNABLE TO CONNECT";
    Responde(linhas);
    return;
  }
  // For protocols 3 to 5 the "SEARCHING..." line becomes the bus init line.
  if (procura && (FC.protocolo >= 3 && FC.protocolo <= 5)) linhas.last() = "BUS INIT: ...OK";
  FProcurou = true;
  // The override replaces every unit's answer, but any search line still comes before it.
  if (FC.falhas.respostas.contains(hex)) {
    linhas << FC.falhas.respostas.value(hex);
    Responde(linhas);
    return;
  }
  bool alguem = false;
  // Units answer in scenario order. RespostaEcu may change a unit: mode 04 clears it, and moving
  // PIDs advance.
  for (TSimEcuObd& e : FC.ecus)
    for (const QByteArray& m : RespostaEcu(e, pedido)) {
      linhas += Linhas(e, m);
      alguem = true;
    }
  if (!alguem) linhas << "NO DATA";
  Responde(linhas);
  if (atrasaPrompt) {
    // Removes the ">" that Responde appended last.
    FSaida.chop(1);  // the ">" comes with the next byte
    FPromptAtrasado = true;
  }
}

QList<QByteArray> TClassSimElm327::RespostaEcu(TSimEcuObd& e, const QByteArray& p) {
  const int modo = quint8(p[0]);
  const bool legado = Legado(FC.protocolo);
  QList<QByteArray> r;
  // CAN form: service, count, codes. Legacy form: three codes per 7-byte message, padded with
  // zeros. An empty list still yields one all-zero message because of the do-while.
  auto codigos = [&](const QStringList& lista, char servico) {
    QByteArray corpo;
    for (const QString& c : lista) corpo += CodigoParaBytes(c);
    if (!legado) {
      r << (QByteArray(1, servico) + char(lista.size()) + corpo);
      return;
    }
    // three codes per message, padded with zero codes
    do {
      QByteArray m(1, servico);
      m += corpo.left(6);
      corpo.remove(0, std::min<qsizetype>(6, corpo.size()));
      while (m.size() < 7) m += '\0';
      r << m;
    } while (!corpo.isEmpty());
  };
  // CAN form: 49, type, count, data. Legacy form: 4-byte pieces numbered from 1. The VIN gets
  // three zero bytes in front, so its 17 characters fill five pieces.
  auto info09 = [&](int tipo, QByteArray dados, int qtd) {
    if (!legado) {
      r << (QByteArray("\x49") + char(tipo) + char(qtd) + dados);
      return;
    }
    if (tipo == 0x02) dados.prepend(QByteArray(3, '\0'));
    int seq = 1;
    for (qsizetype i = 0; i < dados.size(); i += 4, ++seq) {
      QByteArray pedaco = dados.mid(i, 4);
      while (pedaco.size() < 4) pedaco += '\0';
      r << (QByteArray("\x49") + char(tipo) + char(seq) + pedaco);
    }
  };
  auto valorPid = [&](const QMap<int, QByteArray>& pids, int pid) -> std::optional<QByteArray> {
    // PIDs 00, 20 and so on up to C0 answer with support maps. For the live table, 01 and the
    // moving PIDs are added so that they are announced. A non-zero map with nothing in it gives no
    // answer, while 00 always answers.
    if (pid % 0x20 == 0 && pid <= 0xC0) {
      QMap<int, QByteArray> todos = pids;
      if (&pids == &e.pids) {
        todos.insert(0x01, QByteArray());  // every unit answers 01 01
        for (auto it = e.movimento.begin(); it != e.movimento.end(); ++it) todos.insert(it.key(), it->de);
      }
      const QByteArray m = Mapa(todos, pid);
      if (pid != 0 && m == QByteArray(4, '\0')) return std::nullopt;
      return m;
    }
    // Built unless the scenario sets 01 itself: bit 7 is the MIL and the low bits hold the code
    // count, capped at 127. With the MIL on and two codes the bytes are 82 07 65 00.
    if (&pids == &e.pids && pid == 0x01 && !pids.contains(0x01)) {
      QByteArray b(1, char((e.mil ? 0x80 : 0) | std::min<qsizetype>(0x7F, e.codigos.size())));
      return b + e.monitores.left(3);
    }
    if (&pids == &e.pids && e.movimento.contains(pid)) return Movimenta(e.movimento[pid]);
    if (pids.contains(pid)) return pids.value(pid);
    return std::nullopt;
  };
  switch (modo) {
    case 0x01: {
      if (p.size() < 2) return r;
      // Outside CAN, a request for several PIDs gets no answer from this unit.
      if (legado && p.size() > 2) return r;  // one PID per request outside CAN
      QByteArray m("\x41");
      const qsizetype fim = e.umPidPorPedido ? std::min<qsizetype>(2, p.size()) : p.size();
      for (qsizetype i = 1; i < fim; ++i)
        if (auto v = valorPid(e.pids, quint8(p[i]))) m += char(p[i]) + *v;
      if (m.size() > 1) r << m;
      return r;
    }
    case 0x02: {
      // A unit with no freeze frame does not answer. The reply is 42, the PID, frame 0 and the
      // data; PID 02 holds the stored code.
      if (p.size() < 2 || e.congelado.isEmpty()) return r;
      const int pid = quint8(p[1]);
      QMap<int, QByteArray> pids = e.congelado;
      if (!e.codigoCongelado.isEmpty()) pids[0x02] = CodigoParaBytes(e.codigoCongelado);
      if (auto v = valorPid(pids, pid)) r << (QByteArray("\x42") + char(pid) + '\0' + *v);
      return r;
    }
    case 0x03: codigos(e.codigos, 0x43); return r;
    case 0x07: codigos(e.pendentes, 0x47); return r;
    case 0x0A: codigos(e.permanentes, 0x4A); return r;
    case 0x04:
      // Permanent codes survive the clear. The unit then answers 44.
      e.codigos.clear();
      e.pendentes.clear();
      e.congelado.clear();
      e.codigoCongelado.clear();
      e.mil = false;
      r << QByteArray("\x44");
      return r;
    case 0x09: {
      if (p.size() < 2) return r;
      const int tipo = quint8(p[1]);
      if (tipo == 0x02 && !e.vin.isEmpty()) info09(0x02, e.vin.toLatin1(), 1);
      if (tipo == 0x04 && !e.calibracoes.isEmpty()) {
        QByteArray d;
        // Each calibration id is padded or cut to 16 bytes, and the count is the number of ids.
        for (const QString& c : e.calibracoes) d += c.toLatin1().leftJustified(16, '\0', true);
        info09(0x04, d, int(e.calibracoes.size()));
      }
      if (tipo == 0x06 && !e.cvns.isEmpty()) {
        QByteArray d;
        // Each CVN is turned into bytes and right-justified or cut to 4 bytes.
        for (const QString& c : e.cvns) d += QByteArray::fromHex(c.toLatin1()).rightJustified(4, '\0', true);
        info09(0x06, d, int(e.cvns.size()));
      }
      if (tipo == 0x0A && !e.nome.isEmpty()) info09(0x0A, e.nome.toLatin1().leftJustified(20, '\0', true), 1);
      return r;
    }
    case 0x06: {
      // the monitor tests, CAN layout only: 46 MID then TID, scaling id and three words per test
      if (p.size() != 2 || legado || e.testes.isEmpty()) return r;
      const int mid = quint8(p[1]);
      QByteArray m("\x46");
      m += char(mid);
      // MIDs that are multiples of 0x20 ask for support maps, with bit 31 standing for mid+1. A
      // test on MID 01 queried with 00 gives 80 00 00 00.
      if (mid % 0x20 == 0) {
        quint32 mapa = 0;
        for (const TSimTesteMonitor& t : e.testes)
          if (t.mid > mid && t.mid <= mid + 0x20) mapa |= 1u << (32 - (t.mid - mid));
        if (std::any_of(e.testes.begin(), e.testes.end(), [&](const TSimTesteMonitor& t) { return t.mid > mid + 0x20; }))
          mapa |= 1u;
        if (mid != 0 && mapa == 0) return r;
        for (int k = 3; k >= 0; --k) m += char((mapa >> (8 * k)) & 0xFF);
        r << m;
        return r;
      }
      // Each test carries its own MID, so the MID added above is dropped. With the example test,
      // MID 01 gives 46 01 01 0A 0E 69 0C CF 10 02.
      m.clear();
      m += '\x46';
      auto palavra = [&](quint16 w) { m += char(w >> 8); m += char(w & 0xFF); };
      for (const TSimTesteMonitor& t : e.testes)
        if (t.mid == mid) {
          m += char(t.mid);
          m += char(t.tid);
          m += char(t.escala);
          palavra(t.valor);
          palavra(t.minimo);
          palavra(t.maximo);
        }
      // A MID with no tests gives no answer.
      if (m.size() > 1) r << m;
      return r;
    }
    default:
      return r;
  }
}

QByteArray TClassSimElm327::Movimenta(TSimMovimentoPid& mv) {
  auto numero = [](const QByteArray& b) {
    quint64 n = 0;
    for (char c : b) n = n << 8 | quint8(c);
    return n;
  };
  const double de = double(numero(mv.de)), ate = double(numero(mv.ate));
  // a triangle: passos readings up, passos readings down
  const int fase = mv.leitura % (2 * mv.passos);
  const double f = fase <= mv.passos ? double(fase) / mv.passos : double(2 * mv.passos - fase) / mv.passos;
  ++mv.leitura;
  // The value is rounded to the nearest whole number and written big-endian in the length of "de".
  quint64 v = quint64(de + (ate - de) * f + 0.5);
  QByteArray r(mv.de.size(), '\0');
  for (qsizetype i = r.size() - 1; i >= 0; --i, v >>= 8) r[i] = char(v & 0xFF);
  return r;
}

QStringList TClassSimElm327::Linhas(const TSimEcuObd& e, const QByteArray& m) const {
  QStringList r;
  const int p = FC.protocolo;
  const QString sep = FEspacos ? " " : "";
  if (Legado(p)) {
    QByteArray cab;
    // Outside CAN, the address is a single source byte read as hex.
    const quint8 origem = quint8(e.endereco.toInt(nullptr, 16));
    if (p == 1) cab = QByteArray::fromHex("416B") + char(origem);
    else if (p == 2 || p == 3) cab = QByteArray::fromHex("486B") + char(origem);
    else cab = QByteArray(1, char(0x80 | m.size())) + char(0xF1) + char(origem);  // format byte: length in the low bits
    const QByteArray quadro = cab + m;
    // Legacy frames show their header and check byte only with ATH1.
    const quint8 verif = (p == 1 || p == 2) ? Crc8J1850(quadro) : Soma(quadro);
    r << (FCabecalhos ? Hex(quadro + char(verif)) : Hex(m));
    return r;
  }
  // CAN: ISO 15765-2 frames
  const QString cab = FEspacos && Can29(p) ? Hex(QByteArray::fromHex(e.endereco.toLatin1())) : e.endereco;
  auto quadro = [&](QByteArray dados) {
    // Padding shows only in output with headers, since quadro is used only when FCabecalhos is
    // set.
    if (FC.preencherCan) while (dados.size() < 8) dados += char(0x55);
    return FCabecalhos ? cab + sep + Hex(dados) : Hex(dados);
  };
  if (m.size() <= 7) {
    // A single frame: a length byte, then up to 7 data bytes.
    if (FCabecalhos) r << quadro(QByteArray(1, char(m.size())) + m);
    else r << Hex(m);
    return r;
  }
  if (!FCabecalhos) {
    // the adapter's own numbering: the byte count, then 0:, 1:, ...
    r << QString("%1").arg(m.size(), 3, 16, QChar('0')).toUpper();
    r << "0:" + sep + Hex(m.left(6));
    int seq = 1;
    for (qsizetype i = 6; i < m.size(); i += 7, ++seq) r << QString::number(seq % 16, 16).toUpper() + ":" + sep + Hex(m.mid(i, 7));
    return r;
  }
  // The first frame is 1X LL with a 12-bit length, and consecutive frames are 2N with N wrapping
  // after 0x0F.
  r << quadro(QByteArray(1, char(0x10 | ((m.size() >> 8) & 0x0F))) + char(m.size() & 0xFF) + m.left(6));
  int seq = 1;
  for (qsizetype i = 6; i < m.size(); i += 7, ++seq) r << quadro(QByteArray(1, char(0x20 | (seq & 0x0F))) + m.mid(i, 7));
  return r;
}

}  // namespace tovra::sim
