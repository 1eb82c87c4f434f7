/*
 * Recognises what the ELM327 adapter prints and turns its data lines into per-sender messages.
 * AnalisaLinhas keeps only the lines ClassificaLinha marks as data, then hands them to one of
 * three parsers: CAN with headers, the older protocols with headers and checksum, or lines without
 * headers. Each parser feeds a TAgrupador that writes into the caller's TAnalise, which keeps
 * senders in the order they first spoke. The same TAnalise also counts rejected lines and flags
 * multi-frame answers that never finished.
 */
#include "device/elm327/protocolos.h"

#include <QMap>
#include <QRegularExpression>

#include "common/textos.h"

namespace tovra::elm327 {

// The two user CAN protocols count as CAN, but J1939 does not, so J1939 data lines go to the
// checksum parser in AnalisaLinhas.
bool EhCan(TProtocoloObd p) {
  switch (p) {
    case TProtocoloObd::Can11_500:
    case TProtocoloObd::Can29_500:
    case TProtocoloObd::Can11_250:
    case TProtocoloObd::Can29_250:
    case TProtocoloObd::Usuario1:
    case TProtocoloObd::Usuario2:
      return true;
    default:
      return false;
  }
}

// Only the two standard 29-bit protocols count here, so AnalisaCan reads the user CAN protocols
// with three-digit 11-bit headers.
bool EhCan29(TProtocoloObd p) { return p == TProtocoloObd::Can29_500 || p == TProtocoloObd::Can29_250; }

QString NomeProtocolo(TProtocoloObd p) {
  // The standard, the bus and, in brackets, what a mechanic compares with the
  // vehicle's documentation: the identifier size and the line speed.
  switch (p) {
    case TProtocoloObd::Automatico: return QString::fromUtf8("automático");
    case TProtocoloObd::J1850Pwm: return "SAE J1850 PWM (41,6 kbit/s)";
    case TProtocoloObd::J1850Vpw: return "SAE J1850 VPW (10,4 kbit/s)";
    case TProtocoloObd::Iso9141: return "ISO 9141-2 (10,4 kbit/s)";
    case TProtocoloObd::Kwp5Baud: return QString::fromUtf8("ISO 14230-4 KWP (início a 5 baud, 10,4 kbit/s)");
    case TProtocoloObd::KwpRapido: return QString::fromUtf8("ISO 14230-4 KWP (início rápido, 10,4 kbit/s)");
    case TProtocoloObd::Can11_500: return "ISO 15765-4 CAN (11 bit, 500 kbit/s)";
    case TProtocoloObd::Can29_500: return "ISO 15765-4 CAN (29 bit, 500 kbit/s)";
    case TProtocoloObd::Can11_250: return "ISO 15765-4 CAN (11 bit, 250 kbit/s)";
    case TProtocoloObd::Can29_250: return "ISO 15765-4 CAN (29 bit, 250 kbit/s)";
    case TProtocoloObd::J1939: return "SAE J1939 CAN (29 bit, 250 kbit/s)";
    case TProtocoloObd::Usuario1: return QString::fromUtf8("CAN do usuário 1");
    case TProtocoloObd::Usuario2: return QString::fromUtf8("CAN do usuário 2");
    case TProtocoloObd::Desconhecido: break;
  }
  return QString::fromUtf8("desconhecido");
}

// "A6" sets automatico and gives 6 (Can11_500), and "C" gives 12. An A is taken as the automatic
// mark only when two characters remain, so a lone "A" is read as the hex digit 10 (J1939).
TProtocoloObd ProtocoloDeDpn(const QString& resposta, bool* automatico) {
  QString t = resposta.trimmed().toUpper();
  const bool aut = t.startsWith('A') && t.size() == 2;
  if (automatico) *automatico = aut;
  if (aut) t = t.mid(1);
  if (t.size() != 1) return TProtocoloObd::Desconhecido;
  bool ok = false;
  const int n = t.toInt(&ok, 16);
  // Only 1 to 12 map to protocols; 0 (automatic) and anything else give Desconhecido.
  if (!ok || n < 1 || n > 12) return TProtocoloObd::Desconhecido;
  return TProtocoloObd(n);
}

// t keeps its spaces for exact words, and s drops them so "NO DATA" and "NODATA" both match. Any
// line that matches nothing is taken as data, even an unreadable one; the parsers then count it as
// rejected.
TTipoResposta ClassificaLinha(const QString& linha) {
  const QString t = linha.trimmed().toUpper();
  QString s = t;
  s.remove(' ');
  if (t == "OK") return TTipoResposta::Ok;
  if (t.startsWith("SEARCHING")) return TTipoResposta::Procurando;
  if (s == "NODATA") return TTipoResposta::SemDados;
  if (t == "?") return TTipoResposta::Desconhecido;
  if (t == "STOPPED") return TTipoResposta::Parado;
  if (s.contains("UNABLETOCONNECT")) return TTipoResposta::SemConexao;
  // A "BUS INIT: ..." line without ERROR is still progress, so it is treated like SEARCHING.
  if (s.startsWith("BUSINIT")) return s.contains("ERROR") ? TTipoResposta::ErroInicioBarramento : TTipoResposta::Procurando;
  if (s == "BUSBUSY") return TTipoResposta::BarramentoOcupado;
  if (s == "CANERROR") return TTipoResposta::ErroCan;
  if (s == "BUFFERFULL") return TTipoResposta::BufferCheio;
  if (s.contains("DATAERROR")) return TTipoResposta::ErroDados;
  if (s.contains("RXERROR")) return TTipoResposta::ErroRecepcao;
  if (s == "FBERROR") return TTipoResposta::ErroRetorno;
  // Compiled once; it matches ERR followed by exactly two digits, e.g. "ERR94".
  static const QRegularExpression err(QStringLiteral("^ERR[0-9]{2}$"));
  if (err.match(s).hasMatch()) return TTipoResposta::ErroInterno;
  if (s == "LVRESET") return TTipoResposta::TensaoBaixa;
  if (s == "ACTALERT") return TTipoResposta::Inatividade;
  return TTipoResposta::Dados;
}

bool EhFalha(TTipoResposta t) {
  return t != TTipoResposta::Dados && t != TTipoResposta::Ok && t != TTipoResposta::Procurando;
}

QString TextoResposta(TTipoResposta t) {
  switch (t) {
    case TTipoResposta::Dados: return "dados";
    case TTipoResposta::Ok: return "OK";
    case TTipoResposta::Procurando: return Tx("procurando o protocolo (SEARCHING...)");
    case TTipoResposta::SemDados: return Tx("O veículo não respondeu ao pedido (NO DATA)");
    case TTipoResposta::Desconhecido: return Tx("O adaptador não entendeu o comando (?)");
    case TTipoResposta::Parado: return Tx("O adaptador interrompeu a resposta (STOPPED)");
    case TTipoResposta::SemConexao:
      return Tx("O adaptador não achou o protocolo do veículo: ignição desligada? (UNABLE TO CONNECT)");
    case TTipoResposta::ErroInicioBarramento:
      return Tx("Falha ao iniciar o barramento do veículo (BUS INIT: ...ERROR)");
    case TTipoResposta::BarramentoOcupado: return Tx("Barramento do veículo ocupado (BUS BUSY)");
    case TTipoResposta::ErroCan: return Tx("Erro no barramento CAN do veículo (CAN ERROR)");
    case TTipoResposta::BufferCheio: return Tx("Memória do adaptador cheia: resposta perdida (BUFFER FULL)");
    case TTipoResposta::ErroDados: return Tx("Resposta do veículo corrompida (DATA ERROR)");
    case TTipoResposta::ErroRecepcao: return Tx("Mensagem CAN recebida com erro (<RX ERROR)");
    case TTipoResposta::ErroRetorno: return Tx("Erro de retorno no barramento (FB ERROR)");
    case TTipoResposta::ErroInterno: return Tx("Erro interno do adaptador (ERR)");
    case TTipoResposta::TensaoBaixa: return Tx("Tensão baixa: o adaptador reiniciou (LV RESET)");
    case TTipoResposta::Inatividade: return Tx("O adaptador entrou em repouso (ACT ALERT)");
    case TTipoResposta::TempoEsgotado: return Tx("O adaptador não respondeu a tempo");
    case TTipoResposta::LinkPerdido: return Tx("Conexão com o adaptador perdida");
    case TTipoResposta::PedidoInvalido: return Tx("Pedido inválido");
  }
  // Reached only by a value outside the listed enumerators; it gives an empty text.
  return {};
}

bool HexParaBytes(const QString& texto, QByteArray& saida) {
  saida.clear();
  saida.reserve(texto.size() / 2);
  // alto holds the pending high digit, or -1 when none is pending, so a space may even fall
  // between a byte's two digits: "4 1 0C" gives 41 0C.
  int alto = -1;
  for (QChar c : texto) {
    const ushort u = c.unicode();
    int v;
    if (u >= '0' && u <= '9') v = u - '0';
    else if (u >= 'A' && u <= 'F') v = u - 'A' + 10;
    else if (u >= 'a' && u <= 'f') v = u - 'a' + 10;
    else if (u == ' ') continue;
    else return false;
    if (alto < 0) {
      alto = v;
    } else {
      saida.append(char(alto * 16 + v));
      alto = -1;
    }
  }
  // An odd digit count fails here, after every whole byte has already been appended.
  return alto < 0;
}

namespace {

QString SemEspacos(const QString& s) {
  QString r = s.trimmed();
  r.remove(' ');
  return r.toUpper();
}

// ISO 9141-2 and ISO 14230-4: the last byte is the sum of the others.
bool SomaConfere(const QByteArray& b) {
  // Sums all bytes except the last, modulo 256. b must not be empty because back() is read; the
  // only caller checks for at least five bytes first.
  quint8 soma = 0;
  for (qsizetype i = 0; i + 1 < b.size(); ++i) soma = quint8(soma + quint8(b[i]));
  return soma == quint8(b.back());
}

// SAE J1850: the last byte is the CRC-8 (polynomial 1D, start FF, inverted).
bool CrcJ1850Confere(const QByteArray& b) {
  quint8 crc = 0xFF;
  for (qsizetype i = 0; i + 1 < b.size(); ++i) {
    crc ^= quint8(b[i]);
    // Shifts most significant bit first and folds in polynomial 1D whenever the top bit falls out.
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80) ? quint8((crc << 1) ^ 0x1D) : quint8(crc << 1);
  }
  return quint8(~crc) == quint8(b.back());
}

// An open multi-frame message: total is the declared byte count and proxima the sequence number
// the next frame must carry. That number starts at 1 for CAN, and AnalisaSemCabecalhos resets it
// to 0.
struct TMontagem {
  QByteArray dados;
  int total = 0;
  int proxima = 1;
};

class TAgrupador {
 public:
  explicit TAgrupador(TAnalise& a) : FA(a) {}
  void Mensagem(const QString& emissor, const QByteArray& m) {
    // Linear search by sender: it appends to an existing entry, otherwise it adds a new entry at
    // the end.
    for (TRespostaEcu& e : FA.ecus)
      if (e.emissor == emissor) {
        e.mensagens << m;
        return;
      }
    FA.ecus << TRespostaEcu{emissor, {m}};
  }
  // Keeps the sender's place in the order it first spoke, even before its message is whole.
  void Reserva(const QString& emissor) {
    for (const TRespostaEcu& e : FA.ecus)
      if (e.emissor == emissor) return;
    FA.ecus << TRespostaEcu{emissor, {}};
  }
  void Finaliza() {
    // Removes senders that were reserved but never got a whole message. Walking backward keeps
    // removeAt from shifting entries not yet visited.
    for (qsizetype i = FA.ecus.size() - 1; i >= 0; --i)
      if (FA.ecus[i].mensagens.isEmpty()) FA.ecus.removeAt(i);
  }

 private:
  TAnalise& FA;
};

void AnalisaCan(const QStringList& linhas, bool ext, TAnalise& a) {
  TAgrupador g(a);
  QMap<QString, TMontagem> abertas;
  const int digitosCab = ext ? 8 : 3;
  for (const QString& l : linhas) {
    const QString s = SemEspacos(l);
    QByteArray b;
    // Needs the header digits plus at least one whole data byte; 3 digits for 11-bit headers, 8
    // for 29-bit ones.
    if (s.size() < digitosCab + 2 || !HexParaBytes(s.mid(digitosCab), b) || b.isEmpty()) {
      ++a.linhasRejeitadas;
      continue;
    }
    QByteArray cab;
    // Checks that the header is hex; a three-digit header gets a leading 0 so its digits pair up.
    if (!HexParaBytes(ext ? s.left(8) : "0" + s.left(3), cab)) {
      ++a.linhasRejeitadas;
      continue;
    }
    const QString emissor = s.left(digitosCab);
    const quint8 pci = quint8(b[0]);
    switch (pci >> 4) {
      case 0: {  // single frame
        const int n = pci & 0x0F;
        // The low digit is the length: "06 41 00 BE 3F A8 13" keeps 6 bytes and drops any padding
        // after them. A length of zero, or one longer than the line, rejects the line.
        if (n == 0 || n > b.size() - 1) {
          ++a.linhasRejeitadas;
          break;
        }
        g.Mensagem(emissor, b.mid(1, n));
        break;
      }
      case 1: {  // first frame
        if (b.size() < 2) {
          ++a.linhasRejeitadas;
          break;
        }
        // A new first frame replaces the sender's unfinished one.
        if (abertas.contains(emissor)) a.incompleta = true;  // the earlier one never finished
        TMontagem m;
        // The length has twelve bits: "10 14 49 02 ..." gives 0x014 = 20 bytes, of which this
        // frame carries the six after the two PCI bytes.
        m.total = ((pci & 0x0F) << 8) | quint8(b[1]);
        m.dados = b.mid(2);
        abertas[emissor] = m;
        g.Reserva(emissor);
        break;
      }
      case 2: {  // consecutive frame
        auto it = abertas.find(emissor);
        if (it == abertas.end()) {
          ++a.linhasRejeitadas;
          break;
        }
        if ((pci & 0x0F) != it->proxima) {
          // The whole message is dropped. The reserved entry then stays empty and Finaliza removes
          // it, unless that sender also sent other messages.
          a.incompleta = true;  // a frame went missing: the message is lost
          abertas.erase(it);
          break;
        }
        // The sequence number wraps from F to 0.
        it->proxima = (it->proxima + 1) & 0x0F;
        it->dados += b.mid(1);
        // With total 20, the first frame's 6 bytes plus two consecutive frames of 7 give 20.
        // left() trims the padding of the last frame.
        if (it->dados.size() >= it->total) {
          g.Mensagem(emissor, it->dados.left(it->total));
          abertas.erase(it);
        }
        break;
      }
      default:  // flow control or junk
        ++a.linhasRejeitadas;
        break;
    }
  }
  // Any assembly still open at the end means an answer lost frames.
  if (!abertas.isEmpty()) a.incompleta = true;
  g.Finaliza();
}

void AnalisaLegado(const QStringList& linhas, TProtocoloObd p, TAnalise& a) {
  TAgrupador g(a);
  const bool j1850 = p == TProtocoloObd::J1850Pwm || p == TProtocoloObd::J1850Vpw;
  const bool kwp = p == TProtocoloObd::Kwp5Baud || p == TProtocoloObd::KwpRapido;
  for (const QString& l : linhas) {
    QByteArray b;
    // Five bytes is the minimum: three header bytes, one data byte and the checksum.
    if (!HexParaBytes(l, b) || b.size() < 5) {
      ++a.linhasRejeitadas;
      continue;
    }
    // Every protocol here except the two J1850 ones is checked by the plain sum, J1939 included.
    if (!(j1850 ? CrcJ1850Confere(b) : SomaConfere(b))) {
      ++a.linhasRejeitadas;
      continue;
    }
    int inicio = 3;
    // Without a length byte, the data is everything between the header and the checksum: "48 6B 10
    // 41 00 BE 3F A8 13 C5" gives 41 00 BE 3F A8 13 from sender "10".
    int n = int(b.size()) - 4;
    if (kwp) {
      // format byte: two address bits and six length bits; length 0 means a length byte follows
      const int comp = quint8(b[0]) & 0x3F;
      if (comp == 0) {
        inicio = 4;
        n = quint8(b[3]);
      } else {
        n = comp;
      }
      // The declared length must fill the line exactly. Format byte 86 gives 6, so the line needs
      // 3+6+1 = 10 bytes; with a length byte the data starts one place later.
      if (inicio + n + 1 != b.size()) {
        ++a.linhasRejeitadas;
        continue;
      }
    }
    // The sender is the third header byte, written as two uppercase hex digits.
    g.Mensagem(QString("%1").arg(quint8(b[2]), 2, 16, QChar('0')).toUpper(), b.mid(inicio, n));
  }
}

// Every message goes under an empty sender, so answers from several control units merge into one
// entry.
void AnalisaSemCabecalhos(const QStringList& linhas, TAnalise& a) {
  TAgrupador g(a);
  static const QRegularExpression contagem(QStringLiteral("^[0-9A-F]{3}$"));
  static const QRegularExpression numerada(QStringLiteral("^([0-9A-F]):(.*)$"));
  TMontagem m;
  bool aberta = false;
  for (const QString& l : linhas) {
    const QString s = SemEspacos(l);
    // A count line is three hex digits. A data line always has an even number of digits, so it
    // cannot be mistaken for a count.
    if (contagem.match(s).hasMatch()) {
      if (aberta) a.incompleta = true;
      m = TMontagem{};
      m.total = s.toInt(nullptr, 16);
      m.proxima = 0;
      aberta = true;
      continue;
    }
    const auto mn = numerada.match(s);
    if (mn.hasMatch()) {
      QByteArray b;
      const int seq = mn.captured(1).toInt(nullptr, 16);
      // A numbered line out of order, with no count before it, or with bad hex abandons the open
      // message.
      if (!aberta || seq != m.proxima || !HexParaBytes(mn.captured(2), b)) {
        if (aberta) a.incompleta = true;
        aberta = false;
        ++a.linhasRejeitadas;
        continue;
      }
      m.proxima = (m.proxima + 1) & 0x0F;
      m.dados += b;
      if (m.dados.size() >= m.total) {
        g.Mensagem(QString(), m.dados.left(m.total));
        aberta = false;
      }
      continue;
    }
    QByteArray b;
    if (!HexParaBytes(s, b) || b.isEmpty()) {
      ++a.linhasRejeitadas;
      continue;
    }
    // A plain data line is a whole message by itself.
    g.Mensagem(QString(), b);
  }
  if (aberta) a.incompleta = true;
}

}  // namespace

TAnalise AnalisaLinhas(const QStringList& linhas, TProtocoloObd p, bool cabecalhos) {
  TAnalise a;
  QStringList dados;
  for (const QString& l : linhas)
    if (ClassificaLinha(l) == TTipoResposta::Dados) dados << l;
  // With headers off, the line format decides the parser, whatever the protocol.
  if (!cabecalhos) AnalisaSemCabecalhos(dados, a);
  else if (EhCan(p)) AnalisaCan(dados, EhCan29(p), a);
  else AnalisaLegado(dados, p, a);
  return a;
}

}  // namespace tovra::elm327
