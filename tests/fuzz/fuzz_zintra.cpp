// The 0x66 automatic-diagnosis ("Zintra") records: each input piece is the data of
// one 0x66 frame. The pieces are read by the record constructors directly and
// then sent as frames while the program waits for the fault statistics and the
// parameter report, as it does after asking for them.
//
// Input: a flags byte (bit 0 wait for the parameter report instead of the fault
// statistics), then pieces (a length byte and that many bytes).
#include "device/zintra.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra::fuzz {

int FuzzZintra(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t flags = l.Byte();
  QList<QByteArray> pecas;
  while (!l.Fim()) pecas << l.Pedaco(254);

  for (const QByteArray& p : pecas) {
    const HexaString d = FromBytes(p);
    const V1_Dtc_ZintraClass dtc(d);
    const V1_SolutionDtc_ZintraClass sol(d);
    const V1_ReportZintraClass rep(d);
    Exige(dtc.FCurrentIndex >= 0 && dtc.FCurrentIndex <= 255, "a fault index outside one byte");
    Exige(rep.FTotal >= 0 && rep.FTotal <= 0xFFFF, "a report total outside two bytes");
    (void)SingleBE(d, 4);
  }

  int progresso = 0;
  TVexlinFuzz f;
  TClass_Vexlin& v = *f.vexlin;
  v.Event_ProgressZintraRuning = [&progresso](int, int) { ++progresso; };
  for (const QByteArray& p : pecas) f.link->Fila.push_back(MontaFrameBytes(0x66, p));
  v.RequestZINTRAType((flags & 1) ? 3 : 1);
  QString erro;
  while (!f.link->Fila.empty()) v.FazerLeitura(erro);
  size_t solucoes = 0;
  for (const auto& z : test::Zintra(v).DtcZintraList()) solucoes += z->FSolutionList.size();
  Exige(test::Zintra(v).DtcZintraList().size() + test::Zintra(v).PidZintraList().size() + solucoes <= size_t(pecas.size()),
        "more Zintra records than frames");
  return 0;
}

TOVRA_ALVO_FUZZ("zintra", FuzzZintra)

}  // namespace tovra::fuzz
