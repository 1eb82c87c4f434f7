/*
 * Backs the shared fuzz helpers: a registry of targets, an invariant check that aborts, a byte
 * reader that yields zeros past the end, a scripted transport and a switch to a non-sleeping
 * clock. The transport decodes each checked frame it is sent and passes it to Responde. Its polls
 * hand out queued chunks and advance its own clock. Liga makes that clock the device object's
 * clock.
 */
#include "tests/fuzz/fuzz.h"

#include "device/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tovra::fuzz {

QList<TAlvoFuzz>& Alvos() {
  // A function-local static is built on first use, so targets registering from other files' static
  // initialisers find it ready.
  static QList<TAlvoFuzz> alvos;
  return alvos;
}

void Exige(bool condicao, const char* texto) {
  if (condicao) return;
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", texto);
  std::abort();
}

uint8_t TLeitor::Byte() { return FPos < FTamanho ? FDados[FPos++] : 0; }

QByteArray TLeitor::Pedaco(int maximo) {
  // The length byte is capped by maximo; with a length byte of 200 and maximo 50, at most 50 bytes
  // are taken.
  const size_t n = std::min<size_t>(std::min<size_t>(Byte(), size_t(maximo)), Resta());
  QByteArray r(reinterpret_cast<const char*>(FDados + FPos), qsizetype(n));
  FPos += n;
  return r;
}

QByteArray TLeitor::Resto() {
  QByteArray r(reinterpret_cast<const char*>(FDados + FPos), qsizetype(Resta()));
  FPos = FTamanho;
  return r;
}

void TTransporteFuzz::EnviaFrame(const HexaString& _Frame) {
  ++Enviados;
  const QByteArray b = ToBytes(_Frame);
  if (Event_BytesEnviados) Event_BytesEnviados(_Frame);
  // Raw file packets are no frames; only a checked frame is a command.
  quint16 ultimo = 0;
  // Byte 1 is taken as the opcode, and the data is what lies between the first two and the last
  // two bytes.
  if (Responde && ExtraiFrameEm(b.constData(), b.size(), 0, ultimo) && b.size() >= 4)
    Responde(quint8(b[1]), b.mid(2, b.size() - 4));
}

bool TTransporteFuzz::LerFrame(QString& _Erro) {
  ++Polls;
  if (Fila.empty()) {
    FAgora += 10000;
    if (FalhaQuandoVazia) _Erro = "EXCP_USB_R_0001";
    return false;
  }
  FAgora += 1;
  const QByteArray chunk = Fila.front();
  Fila.pop_front();
  EntregaBytes(chunk);
  return true;
}

namespace {
TTempoVirtual& TempoSemEspera() {
  static TTempoVirtual t;
  // The comma expression turns real sleeping off once, on the first call only.
  static const bool semDormir = (t.DefineEsperaReal(false), true);
  (void)semDormir;
  return t;
}
}  // namespace

TSemEsperaReal::TSemEsperaReal() : FAnterior(&Tempo()) { DefineTempo(&TempoSemEspera()); }

TSemEsperaReal::~TSemEsperaReal() { DefineTempo(FAnterior); }

void Liga(TClass_Vexlin& v, TTransporteFuzz& link) {
  // The lambda holds the link by reference, so the link must outlive the device object.
  v.Relogio = [&link] { return link.Agora(); };
  v.Conectar("fuzz", TTypeConexao::tcUSB);
}

TVexlinFuzz::TVexlinFuzz() {
  auto t = std::make_unique<TTransporteFuzz>();
  // The raw pointer is kept before ownership moves into the device object.
  link = t.get();
  vexlin = std::make_unique<TClass_Vexlin>(QString(), std::move(t));
  Liga(*vexlin, *link);
}

}  // namespace tovra::fuzz
