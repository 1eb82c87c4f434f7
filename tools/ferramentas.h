/*
 * Helpers the data builders share for reading and writing whole files, a CRC-64 checksum written
 * as decimal text, and zip writing through libzip. Every failure throws std::runtime_error naming
 * the path, and the writers create the parent folder first.
 */
#pragma once
// Small helpers shared by the data builders: the file checksum (CRC-64/WE as
// unsigned decimal text) and zip writing.
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tovra::ferramentas {

// CRC-64/WE: polynomial 42F0E1EBA9EA3693, initial and final XOR all ones,
// no reflection. "123456789" gives 62EC59E3F1A4F00A.
inline uint64_t Crc64We(const QByteArray& dados) {
  // Built once, on the first call: each entry is its byte placed in the top eight bits and run
  // through eight MSB-first division steps.
  static const std::array<uint64_t, 256> tabela = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t i = 0; i < 256; ++i) {
      uint64_t c = i << 56;
      for (int b = 0; b < 8; ++b) c = (c & 0x8000000000000000ull) ? (c << 1) ^ 0x42F0E1EBA9EA3693ull : c << 1;
      t[i] = c;
    }
    return t;
  }();
  uint64_t crc = ~0ull;
  // Each byte is folded into the register's top byte, so one table lookup does the eight bit
  // steps.
  for (char ch : dados) crc = tabela[((crc >> 56) ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (crc << 8);
  return ~crc;
}
// Decimal text is the form the release lists store as "fileCRC" and put into package names.
inline QString CrcTexto(const QByteArray& dados) { return QString::number(Crc64We(dados)); }

inline QByteArray LeArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("não foi possível ler " + caminho).toStdString());
  return f.readAll();
}
inline void GravaArquivo(const QString& caminho, const QByteArray& dados) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
    throw std::runtime_error(("não foi possível gravar " + caminho).toStdString());
}

// A zip archive holding the given entries (name, content), deflated.
inline void GravaZip(const QString& caminho, const std::vector<std::pair<QString, QByteArray>>& entradas) {
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  QFile::remove(caminho);
  int erro = 0;
  zip_t* z = zip_open(caminho.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) throw std::runtime_error(("zip_open falhou: " + caminho).toStdString());
  for (const auto& [nome, dados] : entradas) {
    // The copy goes to libzip with its free flag set, so the source frees it; the extra byte keeps
    // the allocation non-zero for empty content.
    void* copia = malloc(static_cast<size_t>(dados.size()) + 1);
    memcpy(copia, dados.constData(), static_cast<size_t>(dados.size()));
    zip_source_t* src = zip_source_buffer(z, copia, static_cast<zip_uint64_t>(dados.size()), 1);
    // With ZIP_FL_OVERWRITE a repeated name replaces the earlier entry instead of failing.
    if (!src || zip_file_add(z, nome.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      zip_discard(z);
      throw std::runtime_error(("zip_file_add falhou: " + nome).toStdString());
    }
  }
  // Entries are compressed and written only here, so a disk or write error surfaces at this call.
  if (zip_close(z) != 0) {
    zip_discard(z);
    throw std::runtime_error(("zip_close falhou: " + caminho).toStdString());
  }
}

}  // namespace tovra::ferramentas
