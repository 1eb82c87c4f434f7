// The 0x72 information block and the device queries: every command the program
// writes is answered with a frame of the same opcode carrying the input's data,
// and every reader of the block and of the query replies runs over it.
//
// Input: a flags byte (bit 0 the answer comes in one-byte chunks, bit 1 an
// acknowledgement 55 <opcode> comes first), then the data of the answer.
// The getters of the information block each ask for 0x72 again; only the first
// answer of an opcode is cut in one-byte chunks, a repeat of the same bytes
// comes whole (its cutting would walk the same path once more).
#include <bitset>

#include "device/equipamento.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra::fuzz {

int FuzzInfo72(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t flags = l.Byte();
  const QByteArray resposta = l.Resto().left(254);
  std::bitset<256> respondidos;  // outlives the device object: its closing reset is answered too
  TVexlinFuzz f;
  TTransporteFuzz& link = *f.link;
  link.Responde = [&link, &respondidos, flags, resposta](quint8 op, const QByteArray&) {
    QByteArray b;
    if (flags & 2) b += MontaFrameBytes(0x55, QByteArray(1, char(op)));
    b += MontaFrameBytes(op, resposta);
    const bool repetido = respondidos.test(op);
    respondidos.set(op);
    if ((flags & 1) && !repetido) {
      for (char c : b) link.Fila.push_back(QByteArray(1, c));
    } else {
      link.Fila.push_back(b);
    }
  };
  TClass_Vexlin& v = *f.vexlin;

  const QString firmware = v.VersaoFirmware();
  Exige(firmware.isEmpty() || firmware.size() >= 4, "a firmware version shorter than four digits");
  const int tipo = v.TipoEquipamento();
  Exige(tipo >= 0 && tipo <= 255, "a device type outside one byte");
  (void)NomeEquipamento(tipo);
  Exige(v.VersaoServicePack() >= 0, "a negative service pack");
  const QString idioma = v.Idioma();
  Exige(idioma.isEmpty() || idioma.size() == 2, "a language code that is not two letters");
  Exige(v.EmpresaID() >= 0, "a negative company id");
  const QString uuid = v.UUID();
  Exige(uuid.isEmpty() || uuid.size() == 16, "a UUID that is not sixteen digits");
  (void)v.DataHoraV4();
  (void)v.NrSerie();
  (void)v.QtdDiagnosticos();
  (void)test::Informacoes(v).GetVersaoFLX();
  (void)v.ReadCRC("00512.flx");
  (void)v.RequestFileSize("LSYSLOAD.INF");
  return 0;
}

TOVRA_ALVO_FUZZ("info72", FuzzInfo72)

}  // namespace tovra::fuzz
