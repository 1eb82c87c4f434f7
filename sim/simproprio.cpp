/*
 * Builds device frames ending in a two-byte checksum that brings the frame's byte sum to zero, and
 * computes a CRC-64 one bit at a time.
 */
#include "sim/simproprio.h"

namespace tovra::sim {

QByteArray FrameSim(quint8 op, const QByteArray& dados) {
  QByteArray f;
  f.append(char(1 + dados.size()));
  f.append(char(op));
  f.append(dados);
  unsigned soma = 0;
  for (char c : f) soma += static_cast<unsigned char>(c);
  // For opcode 55 with data 80, the bytes 02 55 80 sum to 0xD7, so c is 0xFF29 and the frame ends
  // FF 29.
  const unsigned c = (0x10000u - (soma & 0xFFFFu)) & 0xFFFFu;
  f.append(char(c >> 8));
  f.append(char(c & 0xFF));
  return f;
}

QByteArray FrameSimTexto(const char* opcodeEDados) {
  // Spaces are removed before hex decoding; empty text gives an empty frame, not one with opcode
  // 0.
  const QByteArray b = QByteArray::fromHex(QByteArray(opcodeEDados).replace(' ', ""));
  return b.isEmpty() ? QByteArray() : FrameSim(quint8(b[0]), b.mid(1));
}

quint64 Crc64WeBits(const QByteArray& bytes) {
  constexpr quint64 kPoli = 0x42F0E1EBA9EA3693ULL;
  quint64 crc = ~0ULL;
  for (char ch : bytes) {
    const unsigned b = static_cast<unsigned char>(ch);
    for (int k = 7; k >= 0; --k) {
      // the bit leaving the register against the message bit coming in
      const quint64 topo = (crc >> 63) ^ ((b >> k) & 1u);
      crc <<= 1;
      if (topo) crc ^= kPoli;
    }
  }
  return ~crc;
}

}  // namespace tovra::sim
