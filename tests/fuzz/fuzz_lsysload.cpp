// The decoding of the device's file of recent systems "LSYSLOAD.INF": any bytes
// as the file read from the device.
#include "diagnosis/ultacessados.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

int FuzzLsysload(const uint8_t* dados, size_t tamanho) {
  const HexaString arquivo = FromBytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  std::vector<TClassJsonUltAcessado> lista;
  if (!DecodificaUltAcessados(arquivo, lista)) Exige(lista.empty(), "a failed decoding left records");
  for (const TClassJsonUltAcessado& r : lista) (void)ParaJson(r).dump();
  return 0;
}

TOVRA_ALVO_FUZZ("lsysload", FuzzLsysload)

}  // namespace tovra::fuzz
