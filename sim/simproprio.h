#pragma once
// The simulator's own frame builder and file CRC. They share nothing with the
// program's code on purpose: the tests hold the program's results against them.
#include <QByteArray>
#include <QtGlobal>

namespace tovra::sim {

// A device frame: length byte (opcode plus data), opcode, data, and the two-byte
// checksum (high first) that makes the whole frame sum to 0 modulo 65536.
QByteArray FrameSim(quint8 op, const QByteArray& dados = {});
// The same from a text "opcode data..." of hex pairs ("55 80" gives 02 55 80 FF 29).
QByteArray FrameSimTexto(const char* opcodeEDados);

// CRC-64/WE computed one bit at a time: polynomial 0x42F0E1EBA9EA3693, initial
// value and final XOR all ones, not reflected.
quint64 Crc64WeBits(const QByteArray& bytes);

}  // namespace tovra::sim
