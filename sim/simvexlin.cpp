/*
 * Runs the simulated device's protocol engine: Recebe cuts the program's bytes into checked
 * frames, TrataFrame passes each one to the handler registered for its opcode between the
 * scenario's reactions, and Envia queues answers in FSaida with the scenario's output faults for
 * RetiraSaida to hand out. Upload bytes skip framing. Frames in and out can be kept as a
 * transcript and saved as JSON.
 */
#include "sim/simvexlin.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include "common/jsonobj.h"
#include "device/hexa.h"
#include "sim/simproprio.h"

namespace tovra::sim {

namespace {
// Sums the length byte, opcode and data, and the truncation to 16 bits makes the result the
// complement of that sum modulo 65536.
quint16 Checksum(const QByteArray& corpo) {
  quint32 s = 0;
  for (char c : corpo) s += static_cast<unsigned char>(c);
  return quint16(0x10000u - s);
}
}  // namespace

TClassSimVexlin::TClassSimVexlin(TSimCenario cenario) : FCenario(std::move(cenario)) {
  FRelogio.start();
  // Holds one use counter per scenario reaction, at the same index, for the vezes limit checked in
  // Reage.
  for (int i = 0; i < FCenario.reacoes.size(); ++i) FReacoesFeitas << 0;
  RegistraPadrao();
}

void TClassSimVexlin::RegistraComando(quint8 op, TTrataComando trata) { FComandos[op] = std::move(trata); }

void TClassSimVexlin::RegistraPadrao() {
  auto ack = [](TClassSimVexlin& s, quint8 op, const QByteArray&) { s.EnviaAck(op); };
  RegistraComando(0x80, ack);  // probe
  RegistraComando(0xDA, ack);  // is the diagnosis alive
  RegistraComando(0x74, [](TClassSimVexlin& s, quint8 op, const QByteArray&) {
    ++s.Resets;
    s.EnviaAck(op);
  });
  RegistraComando(0x76, [](TClassSimVexlin& s, quint8, const QByteArray&) { ++s.HardResets; });
  RegistraComando(0x55, [](TClassSimVexlin&, quint8, const QByteArray&) {});  // the program's acks
  RegistraDiagnostico();
  RegistraArquivos();
  // The scenario's files are loaded before the check below, so an LSYSLOAD.INF among them is kept
  // and not replaced.
  if (!FCenario.dispositivo.arquivos.isEmpty()) CarregaPasta(FCenario.dispositivo.arquivos);
  if (!FCenario.ultimosSistemas.isEmpty() && !FDisp.Arquivo("LSYSLOAD.INF")) {
    // the systems diagnosed before this run: the scenario's records
    QList<QByteArray> registros;
    for (const Json& e : Json::parse(FCenario.ultimosSistemas.toStdString())) registros << QByteArray::fromStdString(e.dump());
    FDisp.GravaArquivo("LSYSLOAD.INF", MontaUltimosSistemas(registros));
  }
}

void TClassSimVexlin::AoConectar() {
  FEntrada.clear();
  FSaida.clear();
  FDisp.recebendo = false;  // a half-received upload is dropped
  FDisp.continuo = false;
  FDisp.agendados.clear();
  // The 0xCC frame goes out at connection only when the scenario marks the device ready.
  if (FCenario.pronto) Envia(0xCC);
}

void TClassSimVexlin::AoDesconectar() {
  FEntrada.clear();
  FSaida.clear();
  FDisp.recebendo = false;
  FDisp.upload.clear();
  FDisp.continuo = false;
}

void TClassSimVexlin::Registra(const QString& dir, const QByteArray& frame, const QString& nota) {
  if (!GuardaTranscricao) return;
  FTranscricao.append({Ms(), dir, FromBytes(frame), nota});
}

void TClassSimVexlin::Recebe(const QByteArray& bytes) {
  // While the link is closed, the bytes are thrown away, not kept for later.
  if (FLinkFechado) return;
  FEntrada.append(bytes);
  qsizetype p = 0;
  while (p < FEntrada.size()) {
    if (FDisp.recebendo) {
      p += ConsomeUpload(p);
      continue;
    }
    const int n = static_cast<unsigned char>(FEntrada[p]);
    // A zero length byte cannot hold an opcode, so only that byte is skipped to find the next
    // frame.
    if (n == 0) {
      Registra("rx", FEntrada.mid(p, 1), QString::fromUtf8("inválido"));
      ++p;
      continue;
    }
    // A frame is the length byte, n bytes of opcode and data, and two checksum bytes: 02 55 80 FF
    // 29 has n = 2 and five bytes in all.
    if (FEntrada.size() - p < n + 3) break;  // incomplete
    const QByteArray corpo = FEntrada.mid(p, n + 1);
    const quint16 lido = quint16(static_cast<unsigned char>(FEntrada[p + n + 1]) << 8 |
                                 static_cast<unsigned char>(FEntrada[p + n + 2]));
    if (Checksum(corpo) != lido) {
      Registra("rx", FEntrada.mid(p, n + 3), QString::fromUtf8("inválido"));
      // Only one byte is dropped, so a real frame that starts inside the rejected bytes can still
      // be found.
      ++p;
      continue;
    }
    const QByteArray frame = FEntrada.mid(p, n + 3);
    p += n + 3;
    TrataFrame(frame);
    if (FLinkFechado) break;
  }
  FEntrada.remove(0, p);
}

void TClassSimVexlin::TrataFrame(const QByteArray& frame) {
  Registra("rx", frame);
  if (GuardaTranscricao) FramesRecebidos << frame;
  const auto op = static_cast<quint8>(frame[1]);
  const QByteArray dados = frame.mid(2, static_cast<unsigned char>(frame[0]) - 1);
  if (!FCenario.falhas.fecharNoComando.isEmpty() && FCenario.falhas.fecharNoComando.toInt(nullptr, 16) == op) {
    FLinkFechado = true;
    Registra("tx", {}, "link fechado");
    return;
  }
  // Reactions with antes set are queued before the handler's answer and the others after it; an
  // opcode with no handler is answered with FF followed by that opcode.
  Reage(op, true);
  if (FComandos[op])
    FComandos[op](*this, op, dados);
  else
    Envia(0xFF, QByteArray(1, char(op)));  // not acknowledged: a command this device does not know
  Reage(op, false);
}

void TClassSimVexlin::Reage(quint8 op, bool antes) {
  for (int i = 0; i < FCenario.reacoes.size(); ++i) {
    const TSimReacao& r = FCenario.reacoes[i];
    if (r.comando != op || r.antes != antes) continue;
    // A vezes of zero or less lets the reaction fire every time.
    if (r.vezes > 0 && FReacoesFeitas[i] >= r.vezes) continue;
    ++FReacoesFeitas[i];
    for (const QString& f : r.enviar) EnviaTexto(f);
  }
}

void TClassSimVexlin::Envia(quint8 op, const QByteArray& dados) {
  // Frames held back here are not counted, so they do not shift the checksumErradoACada cycle.
  if (FCenario.falhas.silencio || FLinkFechado) return;
  if (!FCenario.falhas.lixoEntreFrames.isEmpty()) EnviaBrutos(ToBytes(FCenario.falhas.lixoEntreFrames), "lixo");
  QByteArray f = FrameSim(op, dados);
  ++FFramesEnviados;
  QString nota;
  const int n = FCenario.falhas.checksumErradoACada;
  // The counter runs from construction and is not reset between connections; with n = 3, the 3rd,
  // 6th and 9th frames get the low bit of their last checksum byte flipped.
  if (n > 0 && FFramesEnviados % n == 0) {
    f[f.size() - 1] = char(f[f.size() - 1] ^ 0x01);
    nota = "checksum errado";
  }
  Registra("tx", f, nota);
  FSaida.append(f);
}

void TClassSimVexlin::EnviaTexto(const QString& opcodeEDados) {
  const QByteArray b = ToBytes(opcodeEDados.trimmed());
  if (b.isEmpty()) return;
  Envia(static_cast<quint8>(b[0]), b.mid(1));
}

void TClassSimVexlin::EnviaBrutos(const QByteArray& bytes, const QString& nota) {
  if (FCenario.falhas.silencio || FLinkFechado || bytes.isEmpty()) return;
  Registra("tx", bytes, nota);
  FSaida.append(bytes);
}

QByteArray TClassSimVexlin::RetiraSaida(qsizetype max) {
  qsizetype n = std::min(max, FSaida.size());
  // dividirEm caps every chunk, so the program has to rebuild frames from several reads.
  if (FCenario.falhas.dividirEm > 0) n = std::min<qsizetype>(n, FCenario.falhas.dividirEm);
  QByteArray r = FSaida.left(n);
  FSaida.remove(0, n);
  return r;
}

QByteArray TClassSimVexlin::TranscricaoJson() const {
  Json itens = Json::array();
  for (const auto& r : FTranscricao) {
    Json e;
    e["ms"] = r.ms;
    e["direcao"] = r.direcao.toStdString();
    e["frame"] = r.frame.toStdString();
    if (!r.nota.isEmpty()) e["nota"] = r.nota.toStdString();
    itens.push_back(e);
  }
  Json j;
  j["transcricao"] = itens;
  return QByteArray::fromStdString(j.dump(1));
}

bool TClassSimVexlin::SalvaTranscricao(const QString& caminho) const {
  try {
    GravaArquivoAtomico(caminho, TranscricaoJson());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tovra::sim
