// Scenario files and the transcript.
#include <gtest/gtest.h>

#include "sim/cenario.h"
#include "sim/simproprio.h"
#include "sim/simvexlin.h"
#include "device/frame.h"

using namespace tovra;
using namespace tovra::sim;

namespace {

// LeCenario parses the JSON text and fills erro when it refuses; fields left out keep their
// defaults, so idioma, absent here, reads as "PT".
TEST(Cenario, LeTodosOsCampos) {
  QString erro;
  auto c = LeCenario(R"({"identidade": {"tipoModelo": 7, "numeroSerie": "VX7-9"}, "pronto": false,
     "falhas": {"silencio": true, "checksumErradoACada": 3, "lixoEntreFrames": "00", "dividirEm": 2,
                "fecharNoComando": "74"},
     "reacoes": [{"comando": "80", "enviar": ["52 00 01"], "antes": true, "vezes": 1}],
     "transcricao": "/tmp/x.json"})", erro);
  ASSERT_TRUE(c) << erro.toStdString();
  EXPECT_EQ(c->identidade.tipoModelo, 7);
  EXPECT_EQ(c->identidade.numeroSerie, "VX7-9");
  EXPECT_EQ(c->identidade.idioma, "PT");
  EXPECT_FALSE(c->pronto);
  EXPECT_TRUE(c->falhas.silencio);
  EXPECT_EQ(c->falhas.checksumErradoACada, 3);
  EXPECT_EQ(c->falhas.dividirEm, 2);
  EXPECT_EQ(c->falhas.fecharNoComando, "74");
  ASSERT_EQ(c->reacoes.size(), 1);
  // The command is given as hex text: "80" becomes the byte 0x80.
  EXPECT_EQ(c->reacoes[0].comando, 0x80);
  EXPECT_TRUE(c->reacoes[0].antes);
  EXPECT_EQ(c->transcricao, "/tmp/x.json");
}

TEST(Cenario, RecusaTextoInvalido) {
  // Refused in turn: empty text, a JSON array instead of an object, a command that is not hex, and
  // a command of 0x1FF, which does not fit one byte.
  for (const char* t : {"", "[1]", "{\"reacoes\": [{\"comando\": \"XYZ\"}]}", "{\"falhas\": {\"fecharNoComando\": \"1FF\"}}"}) {
    QString erro;
    EXPECT_FALSE(LeCenario(t, erro)) << t;
    // A refusal must also say why.
    EXPECT_FALSE(erro.isEmpty()) << t;
  }
}

TEST(Cenario, TranscricaoRegistraOsDoisSentidos) {
  TClassSimVexlin s;
  // Connecting sends the ready frame 01 CC FF 33, the transcript's first tx entry.
  s.AoConectar();
  s.Recebe(sim::FrameSim(0x80, {}));
  // A lone 00 byte is no whole frame: it becomes the fourth entry (tx ready, rx 80, tx 55 80, rx
  // 00), marked rx with a note.
  s.Recebe(QByteArray("\x00", 1));
  const QByteArray j = s.TranscricaoJson();
  EXPECT_TRUE(j.contains("\"01 CC FF 33\"")) << j.constData();
  EXPECT_TRUE(j.contains("\"01 80 FF 7F\""));
  EXPECT_TRUE(j.contains("\"02 55 80 FF 29\""));
  ASSERT_EQ(s.Transcricao().size(), 4);
  EXPECT_EQ(s.Transcricao()[3].direcao, "rx");
  EXPECT_FALSE(s.Transcricao()[3].nota.isEmpty());
  // A command this device does not know is answered with FF.
  s.RetiraSaida(1000);
  s.Recebe(sim::FrameSim(0x99, {}));
  EXPECT_EQ(FromBytes(s.RetiraSaida(1000)), "02 FF 99 FE 66");
}

// The simulator's own frame builder and CRC, against published values.
TEST(SimProprio, FrameECrcContraValoresConhecidos) {
  EXPECT_EQ(FromBytes(FrameSimTexto("55 80")), "02 55 80 FF 29");
  EXPECT_EQ(FromBytes(FrameSim(0x00)), "01 00 FF FF");
  EXPECT_EQ(FromBytes(FrameSim(0x80)), "01 80 FF 7F");
  EXPECT_EQ(FromBytes(FrameSim(0xCC)), "01 CC FF 33");
  EXPECT_EQ(Crc64WeBits("123456789"), 0x62EC59E3F1A4F00AULL);  // the check value of CRC-64/WE
  // Empty input leaves the CRC at 0.
  EXPECT_EQ(Crc64WeBits(""), 0u);
}

}  // namespace
