// The receive path: chunks of any bytes cut into frames, outside and inside
// continuous mode, straight from the polling timers, during a command's wait,
// during a file read and while the stream is being stopped.
//
// Input: a mode byte, then chunks (a length byte and that many bytes).
//   mode bit 0     continuous mode
//   mode bits 1-2  0 chunks handed to the receive path one by one
//                  1 chunks delivered while a command waits for its answer
//                  2 chunks delivered while a file ("LSYSLOAD.INF") is read; with
//                    bit 3 the link fails once they are delivered, without it the
//                    link goes silent
//                  3 chunks delivered while the stream is stopped (0x32)
// Checks: the byte and text frame cutters agree; once the receive path has run,
// no frame is left in the list (a frame left there would make a wait spin).
#include "device/frame.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra::fuzz {

namespace {

const char* const kAguardados[] = {"55 80", "55 32", "72", "66 01 FF", "00", "CC", "55 B3", "B1"};

// The two cutters must agree wherever a frame could start.
void ComparaCortadores(const QByteArray& bytes) {
  const HexaString texto = FromBytes(bytes);
  const int n = int(std::min<qsizetype>(bytes.size(), 4));
  for (int a = 0; a < n; ++a) {
    quint16 ultimoBytes = 0, ultimoTexto = 0;
    HexaString frame;
    const bool okBytes = ExtraiFrameEm(bytes.constData(), bytes.size(), a, ultimoBytes);
    const bool okTexto = ExtraiFrameEm(texto, a, frame, ultimoTexto);
    Exige(okBytes == okTexto, "byte and text frame cutters disagree");
    Exige(ultimoBytes == ultimoTexto, "byte and text frame cutters give different lengths");
    if (okBytes) Exige(ToBytes(frame) == bytes.mid(a, ultimoBytes + 1), "the text cutter's frame differs");
  }
}

}  // namespace

int FuzzRecepcao(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t modo = l.Byte();
  const char* aguardado = kAguardados[l.Byte() % std::size(kAguardados)];
  int eventos = 0;
  TVexlinFuzz f;
  TClass_Vexlin& v = *f.vexlin;
  v.Event_PerdaComunicacao = [&] { ++eventos; };
  v.Event_DadosFalhasRecebidos = [&](quint8, const HexaString&) { ++eventos; };
  v.Event_DadosPidsRecebidos = [&](const HexaString&) { ++eventos; };
  test::Interno(v).Event_BytesRecebidos() = [&](const HexaString&) { ++eventos; };
  test::Interno(v).DefineEmContinuo(modo & 1);

  QList<QByteArray> chunks;
  while (!l.Fim()) chunks << l.Pedaco();
  QByteArray tudo;
  for (const QByteArray& c : chunks) tudo += c;
  ComparaCortadores(tudo);

  QString erro;
  switch ((modo >> 1) & 3) {
    case 0:
      for (const QByteArray& c : chunks) {
        v.RecebeBytes(c);
        Exige(test::Interno(v).ListaFrames().Vazia(), "a frame stays in the list after the receive path ran");
      }
      break;
    case 1:
      for (const QByteArray& c : chunks) f.link->Fila.push_back(c);
      test::Interno(v).AguardaComando(aguardado, 2000, erro);
      break;
    case 2:
      for (const QByteArray& c : chunks) f.link->Fila.push_back(c);
      f.link->FalhaQuandoVazia = modo & 8;
      v.RequestFileBytes("LSYSLOAD.INF");
      f.link->FalhaQuandoVazia = false;
      break;
    case 3:
      for (const QByteArray& c : chunks) f.link->Fila.push_back(c);
      v.ComandoFinalizaContinuo();
      break;
  }
  // Whatever is still queued arrives through the polling timers.
  while (!f.link->Fila.empty()) {
    v.FazerLeitura(erro);
    Exige(test::Interno(v).ListaFrames().Vazia(), "a frame stays in the list after a poll");
  }
  return 0;
}

TOVRA_ALVO_FUZZ("recepcao", FuzzRecepcao)

}  // namespace tovra::fuzz
