// The adapter's lines taken apart: the answers it gives instead of data, and the
// data lines of each protocol, written here as the adapter prints them.
#include <gtest/gtest.h>

#include "device/elm327/protocolos.h"

namespace tovra::elm327 {
namespace {

// B turns hex text into raw bytes, so expected messages are written as the adapter prints them:
// "410D32" gives the three bytes 41 0D 32.
QByteArray B(const char* hex) { return QByteArray::fromHex(hex); }

// An error tag after data still classifies the line as that error and not as Dados ("41 0C 1A F8
// <DATA ERROR" is ErroDados), and NO DATA counts with or without its space.
TEST(Elm327Linhas, EveryAnswerInsteadOfDataHasItsKind) {
  const struct {
    const char* linha;
    TTipoResposta tipo;
  } casos[] = {
      {"OK", TTipoResposta::Ok},
      {"SEARCHING...", TTipoResposta::Procurando},
      {"BUS INIT: ...OK", TTipoResposta::Procurando},
      {"NO DATA", TTipoResposta::SemDados},
      {"NODATA", TTipoResposta::SemDados},
      {"?", TTipoResposta::Desconhecido},
      {"STOPPED", TTipoResposta::Parado},
      {"UNABLE TO CONNECT", TTipoResposta::SemConexao},
      {"BUS INIT: ...ERROR", TTipoResposta::ErroInicioBarramento},
      {"BUS INIT: ERROR", TTipoResposta::ErroInicioBarramento},
      {"BUS BUSY", TTipoResposta::BarramentoOcupado},
      {"CAN ERROR", TTipoResposta::ErroCan},
      {"BUFFER FULL", TTipoResposta::BufferCheio},
      {"<DATA ERROR", TTipoResposta::ErroDados},
      {"41 0C 1A F8 <DATA ERROR", TTipoResposta::ErroDados},
      {"7E8 03 41 0D <RX ERROR", TTipoResposta::ErroRecepcao},
      {"FB ERROR", TTipoResposta::ErroRetorno},
      {"ERR94", TTipoResposta::ErroInterno},
      {"LV RESET", TTipoResposta::TensaoBaixa},
      {"ACT ALERT", TTipoResposta::Inatividade},
      {"7E8 03 41 0D 32", TTipoResposta::Dados},
  };
  // Each failing case is reported with its line text. EhFalha then separates progress from
  // failure: Procurando is only a search under way, while SemDados ends the request as a failure.
  for (const auto& c : casos) EXPECT_EQ(ClassificaLinha(c.linha), c.tipo) << c.linha;
  EXPECT_FALSE(EhFalha(TTipoResposta::Procurando));
  EXPECT_TRUE(EhFalha(TTipoResposta::SemDados));
}

// A leading "A" in the ATDPN answer means the protocol was found by automatic search: "A6" gives
// Can11_500 with aut true, "3" gives Iso9141 with aut false, and a line that is no protocol
// number, such as "OK", gives Desconhecido.
TEST(Elm327Linhas, AtdpnNamesTheProtocolAndWhetherItWasSearched) {
  bool aut = false;
  EXPECT_EQ(ProtocoloDeDpn("A6", &aut), TProtocoloObd::Can11_500);
  EXPECT_TRUE(aut);
  EXPECT_EQ(ProtocoloDeDpn("3", &aut), TProtocoloObd::Iso9141);
  EXPECT_FALSE(aut);
  EXPECT_EQ(ProtocoloDeDpn("OK", &aut), TProtocoloObd::Desconhecido);
}

TEST(Elm327Linhas, TheProtocolOfAnAtdpnAnswerIsNamedWithItsBusAndSpeed) {
  // The adapter's numbers: 1 PWM at 41.6 kbit/s, 2 VPW at 10.4, 5 KWP with the fast
  // start, 6 to 9 CAN 11/500, 29/500, 11/250, 29/250.
  const struct {
    const char* dpn;
    const char* nome;
  } casos[] = {
      {"1", "SAE J1850 PWM (41,6 kbit/s)"},
      {"2", "SAE J1850 VPW (10,4 kbit/s)"},
      {"A5", "ISO 14230-4 KWP (início rápido, 10,4 kbit/s)"},
      {"A6", "ISO 15765-4 CAN (11 bit, 500 kbit/s)"},
      {"7", "ISO 15765-4 CAN (29 bit, 500 kbit/s)"},
      {"8", "ISO 15765-4 CAN (11 bit, 250 kbit/s)"},
      {"A9", "ISO 15765-4 CAN (29 bit, 250 kbit/s)"},
  };
  // Here ProtocoloDeDpn is called without the flag pointer, and the name must match exactly,
  // accents and decimal commas included, hence the UTF-8 conversion.
  for (const auto& c : casos)
    EXPECT_EQ(NomeProtocolo(ProtocoloDeDpn(c.dpn)), QString::fromUtf8(c.nome)) << c.dpn;
}

TEST(Elm327Linhas, CanSingleFramesWithHeadersWithAndWithoutSpaces) {
  // The PCI byte 06 sets the length, so the spaced line, the unspaced line and the line padded
  // with 55 all yield the same six bytes.
  for (const QString& l : {QString("7E8 06 41 00 BE 1F A8 13"), QString("7E8064100BE1FA813"),
                           QString("7E8 06 41 00 BE 1F A8 13 55")}) {  // padded to eight bytes
    const TAnalise a = AnalisaLinhas({l}, TProtocoloObd::Can11_500, true);
    ASSERT_EQ(a.ecus.size(), 1) << l.toStdString();
    EXPECT_EQ(a.ecus[0].emissor, "7E8");
    ASSERT_EQ(a.ecus[0].mensagens.size(), 1);
    EXPECT_EQ(a.ecus[0].mensagens[0], B("4100BE1FA813"));
  }
  // With 29-bit headers the four header bytes join into the sender "18DAF110", and PCI 03 keeps
  // three data bytes, 41 0D 32.
  const TAnalise e = AnalisaLinhas({"18 DA F1 10 03 41 0D 32"}, TProtocoloObd::Can29_500, true);
  ASSERT_EQ(e.ecus.size(), 1);
  EXPECT_EQ(e.ecus[0].emissor, "18DAF110");
  EXPECT_EQ(e.ecus[0].mensagens[0], B("410D32"));
}

// The VIN 1D4GP00R55B123456 as a CAN control unit sends it: first frame and two
// consecutive frames, with headers; then as the adapter numbers it without.
TEST(Elm327Linhas, CanMultiFrameWithHeadersAndWithTheAdaptersNumbering) {
  const QByteArray esperado = B("490201") + QByteArray("1D4GP00R55B123456");
  // The first frame's 10 14 declares 0x14 = 20 bytes, that is 49 02 01 and the 17 VIN characters.
  // Frame 10 carries six of them, and frames 21 and 22 carry seven each.
  const TAnalise com = AnalisaLinhas({"7E8 10 14 49 02 01 31 44 34", "7E8 21 47 50 30 30 52 35 35",
                                      "7E8 22 42 31 32 33 34 35 36"},
                                     TProtocoloObd::Can11_500, true);
  ASSERT_EQ(com.ecus.size(), 1);
  EXPECT_EQ(com.ecus[0].mensagens.value(0), esperado);
  EXPECT_FALSE(com.incompleta);
  // Without headers the adapter prints the total length "014" first and numbers each part "0:",
  // "1:" and so on, so no sender is known and emissor stays empty.
  const TAnalise sem = AnalisaLinhas({"014", "0: 49 02 01 31 44 34", "1: 47 50 30 30 52 35 35", "2: 42 31 32 33 34 35 36"},
                                     TProtocoloObd::Can11_500, false);
  ASSERT_EQ(sem.ecus.size(), 1);
  EXPECT_EQ(sem.ecus[0].emissor, "");
  EXPECT_EQ(sem.ecus[0].mensagens.value(0), esperado);
}

TEST(Elm327Linhas, TwoControlUnitsInterleavedAreGroupedBySender) {
  // The 7E8 first frame declares 0x0A = 10 bytes. Six come in it and four in its 21 frame, whose
  // trailing zeros are cut. The 7E9 single frame is kept apart, and "7E9 ignored", which is not
  // hex, counts as one rejected line.
  const TAnalise a = AnalisaLinhas({"7E8 10 0A 43 04 01 33 01 71", "7E9 03 43 01 C1", "7E8 21 03 00 04 20 00 00 00",
                                    "7E9 ignored"},
                                   TProtocoloObd::Can11_500, true);
  ASSERT_EQ(a.ecus.size(), 2);
  EXPECT_EQ(a.ecus[0].emissor, "7E8");
  EXPECT_EQ(a.ecus[0].mensagens.value(0), B("43040133017103000420"));
  EXPECT_EQ(a.ecus[1].emissor, "7E9");
  EXPECT_EQ(a.ecus[1].mensagens.value(0), B("4301C1"));
  EXPECT_EQ(a.linhasRejeitadas, 1);
}

// Frame 22 arrives with no 21 before it, so the partial message is dropped whole and incompleta is
// set, rather than returning data with a gap.
TEST(Elm327Linhas, AMissingConsecutiveFrameLosesTheMessageAndSaysSo) {
  const TAnalise a = AnalisaLinhas({"7E8 10 14 49 02 01 31 44 34", "7E8 22 42 31 32 33 34 35 36"},
                                   TProtocoloObd::Can11_500, true);
  EXPECT_TRUE(a.ecus.isEmpty());
  EXPECT_TRUE(a.incompleta);
}

// ISO 9141-2: header 48 6B, the sender, data, then the sum of all bytes before it.
// 48+6B+10+41+0C+1A+F8 = 222h: checksum 22.
TEST(Elm327Linhas, Iso9141LinesCarryTheSenderAndAChecksum) {
  // The sender is the third byte, 10. The second line ends in 23 instead of the 22 sum, so only
  // the first message is kept.
  const TAnalise a = AnalisaLinhas({"48 6B 10 41 0C 1A F8 22", "48 6B 10 41 0C 1A F8 23"}, TProtocoloObd::Iso9141, true);
  ASSERT_EQ(a.ecus.size(), 1);
  EXPECT_EQ(a.ecus[0].emissor, "10");
  EXPECT_EQ(a.ecus[0].mensagens, QList<QByteArray>{B("410C1AF8")});
  EXPECT_EQ(a.linhasRejeitadas, 1);  // the second line's checksum is wrong
}

// ISO 14230-4: the format byte holds the length (83h: three bytes follow the header).
// 83+F1+11+41+0D+32 = 205h: checksum 05.
TEST(Elm327Linhas, KwpFormatByteGivesTheLength) {
  // The low bits of 83h give three data bytes after the three-byte header, and the sender is the
  // third byte, 11.
  const TAnalise a = AnalisaLinhas({"83 F1 11 41 0D 32 05"}, TProtocoloObd::KwpRapido, true);
  ASSERT_EQ(a.ecus.size(), 1);
  EXPECT_EQ(a.ecus[0].emissor, "11");
  EXPECT_EQ(a.ecus[0].mensagens.value(0), B("410D32"));
}

// Hex digits may be upper or lower case and spaces are skipped, but a non-hex character ("G") or
// an odd count of digits ("410") fails the whole parse.
TEST(Elm327Linhas, HexTextAllowsSpacesAndRefusesTheRest) {
  QByteArray b;
  EXPECT_TRUE(HexParaBytes("41 0c1A", b));
  EXPECT_EQ(b, B("410C1A"));
  EXPECT_FALSE(HexParaBytes("41 0G", b));
  EXPECT_FALSE(HexParaBytes("410", b));
}

}  // namespace
}  // namespace tovra::elm327
