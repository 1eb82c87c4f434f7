#pragma once
// Shared pieces of the fuzz targets. Each target is one file with an entry
// function taking the input bytes; the libFuzzer build (scripts/fuzz) wraps it in
// LLVMFuzzerTestOneInput, and the normal build replays the seed corpus
// tests/fuzz/corpus/<target>/ through the same function (test_replay.cpp).
//
// An entry function returns normally for every input. A fault shows as a crash: a
// sanitizer report, an escaped exception, or a broken invariant (Exige aborts).
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include <memory>

#include "common/tempo.h"
#include "device/transporte.h"
#include "device/vexlin.h"

namespace tovra::fuzz {

using TEntradaFuzz = int (*)(const uint8_t* dados, size_t tamanho);

struct TAlvoFuzz {
  const char* nome;  // the corpus folder's name
  TEntradaFuzz entrada;
};

// Every target linked into this program, in registration order.
QList<TAlvoFuzz>& Alvos();

struct TRegistroAlvo {
  TRegistroAlvo(const char* nome, TEntradaFuzz entrada) { Alvos().append({nome, entrada}); }
};

// Aborts with the text when the condition does not hold.
void Exige(bool condicao, const char* texto);

// Reads an input from the front: bytes, small numbers and length-prefixed pieces;
// past the end everything reads as zero or empty.
class TLeitor {
 public:
  TLeitor(const uint8_t* d, size_t n) : FDados(d), FTamanho(n) {}
  bool Fim() const { return FPos >= FTamanho; }
  size_t Resta() const { return FPos < FTamanho ? FTamanho - FPos : 0; }
  uint8_t Byte();
  // A piece of at most `maximo` bytes whose length is the next byte.
  QByteArray Pedaco(int maximo = 255);
  QByteArray Resto();

 private:
  const uint8_t* FDados;
  size_t FTamanho;
  size_t FPos = 0;
};

// A link that is always connected. What the program writes is recorded; each poll
// delivers the next queued chunk. The clock it owns moves 1 ms per poll that
// delivers bytes and ten seconds per idle poll, so every wait ends after a few
// idle polls whatever its time-out.
class TTransporteFuzz : public ITransporteVexlin {
 public:
  void Conectar(const QString&) override { FConectado = true; }
  void Desconectar() override { FConectado = false; }
  bool Conectado() const override { return FConectado; }
  QString NomeDispositivo() const override { return "fuzz"; }
  void EnviaFrame(const HexaString& _Frame) override;
  bool LerFrame(QString& _Erro) override;

  qint64 Agora() const { return FAgora; }
  // Answers a command frame written by the program (opcode, data); may queue chunks.
  std::function<void(quint8 opcode, const QByteArray& dados)> Responde;
  std::deque<QByteArray> Fila;  // chunks still to deliver
  // A poll with nothing left to deliver fails as a pulled cable does instead of
  // coming back empty (ends a file read at once rather than after its sleeps).
  bool FalhaQuandoVazia = false;
  int Enviados = 0;
  int Polls = 0;

 private:
  bool FConectado = true;
  qint64 FAgora = 1000000;
};

// While alive, the pauses of the device code (AguardaMs, the step of a polling
// wait) run on a virtual clock that never sleeps on the wall clock: the waits
// still end, by the link's clock. The time source in force before is restored.
class TSemEsperaReal {
 public:
  TSemEsperaReal();
  ~TSemEsperaReal();
  TSemEsperaReal(const TSemEsperaReal&) = delete;
  TSemEsperaReal& operator=(const TSemEsperaReal&) = delete;

 private:
  ITempo* FAnterior;
};

// Connects the device object over the transport as a serial link and hands it the
// transport's clock.
void Liga(TClass_Vexlin& v, TTransporteFuzz& link);

// A device object over a TTransporteFuzz (owned by the device object).
struct TVexlinFuzz {
  TVexlinFuzz();
  TSemEsperaReal semEspera;
  TTransporteFuzz* link = nullptr;
  std::unique_ptr<TClass_Vexlin> vexlin;
};

}  // namespace tovra::fuzz

#ifdef TOVRA_LIBFUZZER
#define TOVRA_ALVO_FUZZ(nome, funcao)                                              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) { \
    return funcao(dados, tamanho);                                                 \
  }
#else
#define TOVRA_ALVO_FUZZ(nome, funcao) \
  static const ::tovra::fuzz::TRegistroAlvo registro_##funcao(nome, funcao);
#endif
