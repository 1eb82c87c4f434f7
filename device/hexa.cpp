/*
 * Converts HexaString text to and from numbers, raw bytes, bits and characters, and edits such
 * text one byte at a time. Every helper finds byte i at character 3*i and reads its pair through
 * ValorDigito and ValorPar, which accept both letter cases. A pair that is not hex reads as -1,
 * and most callers turn that into 0 instead of failing. Text produced here uses upper-case digits.
 * The last two functions forward to the program's time source, Tempo.
 */
#include "device/hexa.h"

#include "common/tempo.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstring>
#include <stdexcept>

namespace tovra {

namespace {
// Indexed by a nibble (0..15) to write one upper-case digit.
constexpr char kDigitos[] = "0123456789ABCDEF";

int ValorDigito(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// Value of the two characters at position p, or -1 when they are not hex digits.
int ValorPar(const HexaString& h, qsizetype p) {
  // Both characters must lie inside the text: for "0A" (size 2), p=0 passes because 1 < 2.
  if (p + 1 >= h.size()) return -1;
  const int a = ValorDigito(h[p]);
  const int b = ValorDigito(h[p + 1]);
  return (a < 0 || b < 0) ? -1 : a * 16 + b;
}
}  // namespace

// "02 55 80" has 8 characters, and (8+1)/3 gives 3 bytes. "02 " gives 1, while an empty or
// one-character text gives 0.
int QtdBytes(const HexaString& h) { return int((h.size() + 1) / 3); }

// An index outside 0..QtdBytes-1 gives an empty text.
HexaString ByteEm(const HexaString& h, int i) {
  if (i < 0 || i >= QtdBytes(h)) return {};
  return h.mid(qsizetype(3) * i, 2);
}

// An h holding no whole byte is replaced by x, so no leading blank appears. Otherwise trailing
// blanks are trimmed first, so exactly one blank separates the old text from x.
void Adiciona(HexaString& h, const HexaString& x) {
  if (QtdBytes(h) == 0) {
    h = x;
    return;
  }
  qsizetype fim = h.size();
  while (fim > 0 && h[fim - 1] == QLatin1Char(' ')) --fim;
  h.truncate(fim);
  h += QLatin1Char(' ');
  h += x;
}

// Bytes a through b inclusive, which is 3*(b-a)+2 characters from 3*a. For "02 55 80 FF", a=1 and
// b=2 give n=5 and "55 80". A b below a gives empty text, a b past the end is cut short by mid,
// and a negative a counts as 0.
HexaString SubBytes(const HexaString& h, int a, int b) {
  if (a < 0) a = 0;
  const qsizetype n = qsizetype(3) * (b - a) + 2;
  if (n <= 0) return {};
  return h.mid(qsizetype(3) * a, n);
}

// The first and middle bytes lose their pair plus the blank after it; the last byte loses the
// blank before it.
void ApagaByte(HexaString& h, int i) {
  const int n = QtdBytes(h);
  if (h.isEmpty() || i < 0 || i >= n) return;
  if (i == 0) {
    h = h.mid(3);
  } else if (i == n - 1) {
    // For "02 55 80" with i=2, truncate(5) leaves "02 55".
    h.truncate(qsizetype(3) * i - 1);  // no trailing blank: the text stays well formed
  } else {
    h.remove(qsizetype(3) * i, 3);
  }
}

// "01 02 03" becomes "03 02 01"; the result is rebuilt with single blanks whatever the spacing of
// h.
HexaString Inverte(const HexaString& h) {
  const int n = QtdBytes(h);
  HexaString r;
  r.reserve(h.size());
  for (int i = n - 1; i >= 0; --i) {
    if (!r.isEmpty()) r += QLatin1Char(' ');
    r += h.mid(qsizetype(3) * i, 2);
  }
  return r;
}

// Big-endian: with blanks removed the digits form one hex number, so "01 02" gives 0x0102 = 258.
// At most 8 digits are allowed, and the sign checks reject what toULongLong would accept. Eight
// digits above 7FFFFFFF turn negative through the quint32 cast, so "FF FF FF FF" gives -1.
qint32 ToInt(const HexaString& h) {
  const QString d = SemEspacos(h);
  bool ok = false;
  const quint64 v = d.toULongLong(&ok, 16);
  if (!ok || d.size() > 8 || d.isEmpty() || d.startsWith('+') || d.startsWith('-'))
    throw std::invalid_argument(("'" + h + "' is not a valid integer value").toStdString());
  return qint32(quint32(v));
}

// Keeps the low 32 bits of the little-endian value.
qint32 ToIntLE(const HexaString& h) { return qint32(quint32(quint64(ToInt64LE(h)))); }

// Byte i lands at bit 8*i, so "01 02" gives 0x0201 = 513. Only the first 8 bytes count, and a bad
// pair counts as 0.
qint64 ToInt64LE(const HexaString& h) {
  const int n = QtdBytes(h);
  quint64 v = 0;
  for (int i = 0; i < n && i < 8; ++i) {
    const int b = ValorPar(h, qsizetype(3) * i);
    v |= quint64(b < 0 ? 0 : b) << (8 * i);
  }
  return qint64(v);
}

// The first four bytes, low byte first, form the bit pattern of a float; "00 00 80 3F" gives 1.0.
// Bytes that are missing or bad count as 0.
double ToSingleLE(const HexaString& h) {
  unsigned char m[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < QtdBytes(h); ++i) {
    const int b = ValorPar(h, qsizetype(3) * i);
    m[i] = static_cast<unsigned char>(b < 0 ? 0 : b);
  }
  const quint32 bits = quint32(m[0]) | quint32(m[1]) << 8 | quint32(m[2]) << 16 | quint32(m[3]) << 24;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return double(f);
}

// One byte per pair, with bad pairs as 0, so the length always equals QtdBytes.
QByteArray ToBytes(const HexaString& h) {
  const int n = QtdBytes(h);
  QByteArray r(n, Qt::Uninitialized);
  for (int i = 0; i < n; ++i) {
    const int b = ValorPar(h, qsizetype(3) * i);
    r[i] = char(b < 0 ? 0 : b);
  }
  return r;
}

HexaString FromBytes(const char* dados, qsizetype tamanho) {
  if (tamanho <= 0) return {};
  // Exact length of two digits per byte plus one blank between bytes (3 bytes give 8 characters),
  // written in place through data().
  QString r(tamanho * 3 - 1, Qt::Uninitialized);
  QChar* o = r.data();
  for (qsizetype i = 0; i < tamanho; ++i) {
    const auto b = static_cast<unsigned char>(dados[i]);
    if (i) *o++ = QLatin1Char(' ');
    *o++ = QLatin1Char(kDigitos[b >> 4]);
    *o++ = QLatin1Char(kDigitos[b & 15]);
  }
  return r;
}

HexaString FromBytes(const QByteArray& bytes) { return FromBytes(bytes.constData(), bytes.size()); }

// Eight characters per byte, most significant bit first: "A5" gives "10100101".
QString ToBinario(const HexaString& h) {
  QString r;
  const int n = QtdBytes(h);
  r.reserve(n * 8);
  for (int i = 0; i < n; ++i) {
    const int b = ValorPar(h, qsizetype(3) * i);
    for (int bit = 7; bit >= 0; --bit) r += ((b >> bit) & 1) ? QLatin1Char('1') : QLatin1Char('0');
  }
  return r;
}

// Each byte becomes the character with that code, up to the first 00, which ends the text: "41 42
// 00 43" gives "AB".
QString ToTexto(const HexaString& h) {
  QString r;
  const int n = QtdBytes(h);
  for (int i = 0; i < n; ++i) {
    const int b = ValorPar(h, qsizetype(3) * i);
    if (b == 0) break;
    r += QChar(b < 0 ? 0 : b);
  }
  return r;
}

QString SemEspacos(const HexaString& h) {
  QString r = h;
  r.remove(QLatin1Char(' '));
  return r;
}

// "00 0A" becomes "000A" and then "A"; an all-zero text gives an empty string.
QString SemZerosEsquerda(const HexaString& h) {
  QString r = SemEspacos(h);
  qsizetype i = 0;
  while (i < r.size() && r[i] == QLatin1Char('0')) ++i;
  return r.mid(i);
}

// Only an exact two-character text is read; any other length, or a pair that is not hex, gives 0.
int ByteToInt(const QString& t) {
  if (t.size() != 2) return 0;
  const int v = ValorPar(t, 0);
  return v < 0 ? 0 : v;
}

// A negative v keeps its low 32 bits in two's complement, so -1 gives FFFFFFFF. The digits are
// padded with zeros to at least d, then paired from the right, and an odd count leaves a single
// leading digit. For example, v=10 with d=4 gives "00 0A", and v=0x123 with d=2 gives "1 23".
HexaString IntToHexa(qint64 v, int d) {
  const quint64 u = v < 0 ? quint64(quint32(qint32(v))) : quint64(v);
  QString digitos = QString::number(u, 16).toUpper();
  if (digitos.size() < d) digitos = QString(d - digitos.size(), QLatin1Char('0')) + digitos;
  QString r;
  qsizetype primeiro = digitos.size() % 2;
  if (primeiro) r = digitos.left(1);
  for (qsizetype p = primeiro; p < digitos.size(); p += 2) {
    if (!r.isEmpty()) r += QLatin1Char(' ');
    r += digitos.mid(p, 2);
  }
  return r;
}

// High byte then low byte, each padded to two digits: 258 gives "01 02".
HexaString Word16(qint64 v) {
  auto dois = [](qint64 x) {
    QString s = QString::number(x, 16).toUpper();
    return s.size() < 2 ? QString(2 - s.size(), QLatin1Char('0')) + s : s;
  };
  return dois(v / 256) + QLatin1Char(' ') + dois(v % 256);
}

// Each UTF-16 code unit becomes its code in hex: "AB" gives "41 42".
HexaString TextoToHexa(const QString& s) {
  HexaString r;
  for (QChar c : s) Adiciona(r, IntToHexa(c.unicode(), 2));
  return r;
}

qint64 RelogioMonotonico() { return Tempo().Agora(); }

void AguardaMs(int ms) { Tempo().Dorme(ms); }

}  // namespace tovra
