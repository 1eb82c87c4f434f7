// The dispatcher of frames the device sends on its own: events, acknowledgements
// and state changes, row by row.
#include <gtest/gtest.h>

#include <QDir>

#include "common/debug.h"
#include "tests/device/simfixture.h"
#include "tests/support/acesso_vexlin.h"

using namespace tovra;
using namespace tovra::test;

namespace {

// Fixture that brings every test to the point right after the ready frame, so each test sees only
// what its own frames raise.
class Despacho : public MotorSim {
 protected:
  void SetUp() override {
    MotorSim::SetUp();
    Prepara();
    // ASSERT inside SetUp stops the test body from running when the ready frame never arrives.
    ASSERT_TRUE(vexlin->AguardaCC());
    // Events raised during the ready handshake would otherwise show up in every test's expected
    // list.
    eventos.clear();
  }
};

// Each row pairs an incoming frame, written as opcode then data bytes, with the exact list of
// events it must raise and the one acknowledgement the engine must answer with. Rows such as "4A
// 02", "55 80", "FD" and "66 02 00 0A 03" check that a frame can be consumed without raising
// anything. Each acknowledgement carries the row's own opcode after 55, e.g. "43" gets "02 55 43
// FF 66".
TEST_F(Despacho, CadaLinhaDaTabela) {
  struct Caso {
    const char* chega;    // opcode + data
    QStringList esperado; // events raised
    const char* ack;      // acknowledgement sent back, or empty
  } casos[] = {
      {"00", {}, ""},
      {"CC", {}, ""},
      {"14 00 00 41 42 00 43", {"CodigoUCELido:AB"}, ""},
      {"15 00 00 41 42", {"CodigoUCELido:AB"}, ""},
      {"16 01 02", {"DadosFalhas:16"}, ""},
      {"36 01 02", {"DadosFalhas:36"}, ""},
      {"35 0A 0B", {"Pids:0A 0B"}, ""},
      {"37", {"FalhaRecebida"}, ""},
      {"38", {"FalhasApagadas"}, ""},
      {"39", {"FimPids"}, ""},
      {"3D", {"ProtocoloInativoGen"}, ""},
      {"3E", {"FuncaoIndisp"}, ""},
      {"40", {"ProtocoloAtivo"}, ""},
      {"41", {"ProtocoloInativo"}, ""},
      {"43", {"AtuadorAjusteFinalizado"}, "02 55 43 FF 66"},
      {"45 01", {"AtuadorAjusteFinalizado"}, "02 55 45 FF 64"},
      {"46 00 00 00 00 01 02", {"StatusUsuario:258"}, ""},
      {"4A 00", {"StopKeepAlive"}, ""},
      {"4A 01", {"StartKeepAlive"}, ""},
      {"4A 02", {}, ""},
      {"4F 00 00 01 02", {"StatusSinalizacao:258"}, "02 55 4F FF 5A"},
      {"50", {}, "02 55 50 FF 59"},
      {"51", {}, "02 55 51 FF 58"},
      {"52 00 00 00 07 00 08 00 09", {"Msg:7,8,9,"}, "02 55 52 FF 57"},
      {"53 00 00 00 05 00 0A", {"MsgTemp:5,10"}, "02 55 53 FF 56"},
      {"54", {"FechaMsg"}, "02 55 54 FF 55"},
      {"55 62", {"EndLogV4"}, ""},
      {"55 65", {"EndAutoSearch"}, ""},
      {"55 80", {}, ""},
      {"56 00 00 00 0C 04", {"EntradaDados:12,4"}, "02 55 56 FF 53"},
      {"57 00 00 00 01 00 02 00 03 48 49 00 4A", {"Msg:1,2,3,HI"}, ""},
      {"58 00 00 00 01 00 02 00 03 48 49", {"Msg:1,2,3,HI"}, ""},
      {"F4", {"AtuadorAjusteInvalido"}, ""},
      {"FC", {"AtuadorAjusteInvalido"}, ""},
      {"FD", {}, ""},
      {"FF", {}, ""},
      {"66 02 00 0A 03", {}, ""},
      {"E7 01", {"PerdaComunicacao"}, ""},
  };
  for (const auto& c : casos) {
    eventos.clear();
    // The simulator's count is taken before the frame arrives, so Recebidos(antes) returns only
    // what this row made the engine send.
    const int antes = simv().FramesRecebidos.size();
    vexlin->LimpaListaFrames();
    Chega(c.chega);
    EXPECT_EQ(eventos, c.esperado) << c.chega;
    const QStringList acks = Recebidos(antes);
    // Tests the first character, so an empty literal in the table means no acknowledgement may be
    // sent.
    if (*c.ack)
      EXPECT_EQ(acks, QStringList{c.ack}) << c.chega;
    else
      EXPECT_TRUE(acks.isEmpty()) << c.chega << " sent " << acks.join(" | ").toStdString();
    // Holds for handled, ignored and unknown opcodes alike: dispatch must drain the list.
    EXPECT_FALSE(vexlin->LendoFrames()) << c.chega << ": every frame leaves the list";
  }
}

// Handlers are cleared so the test proves the state changes come from the dispatcher itself and
// not from event code.
TEST_F(Despacho, EstadoMudaMesmoSemEvento) {
  vexlin->Event_ProtocoloAtivo = nullptr;
  vexlin->Event_ProtocoloInativo = nullptr;
  vexlin->Event_CodigoUCELido = nullptr;
  vexlin->Event_AtuadorAjusteFinalizado = nullptr;
  Chega("40");
  EXPECT_EQ(vexlin->ProtocoloAtivo(), TTypeStatusProtocolo::protAtivo);
  Chega("41");
  EXPECT_EQ(vexlin->ProtocoloAtivo(), TTypeStatusProtocolo::protInativo);
  // As with "14 00 00 41 42 00 43" in the table, the code is taken after the two leading zero
  // bytes and stops at the next zero, giving "31 32".
  Chega("14 00 00 31 32 00");
  EXPECT_EQ(Interno(*vexlin).DadosUCE(), "31 32");
  // Both flags are set by hand; the 43 frame must clear them even with its handler removed.
  Interno(*vexlin).DefineEmAtuador(true);
  Interno(*vexlin).DefineEmAjuste(true);
  Chega("43");
  EXPECT_FALSE(Testes(*vexlin).EmAtuador());
  EXPECT_FALSE(Testes(*vexlin).EmAjuste());
  // Clearing the frame list also puts the protocol state back to protNone and empties the UCE
  // data.
  vexlin->LimpaListaFrames();
  EXPECT_EQ(vexlin->ProtocoloAtivo(), TTypeStatusProtocolo::protNone);
  EXPECT_EQ(Interno(*vexlin).DadosUCE(), "");
}

// A repeated message raises its event once but is acknowledged on every arrival; only the 54 frame
// lets the same message through again.
TEST_F(Despacho, MensagemRepetidaSoUmaVezAteFechar) {
  const char* msg = "52 00 00 00 07 00 08 00 09";
  Chega(msg);
  Chega(msg);
  EXPECT_EQ(eventos, QStringList{"Msg:7,8,9,"});
  EXPECT_EQ(Recebidos().filter("55 52").size(), 2);  // acknowledged both times
  Chega("54");
  Chega(msg);
  EXPECT_EQ(eventos, (QStringList{"Msg:7,8,9,", "FechaMsg", "Msg:7,8,9,"}));
}

// In continuous mode a fault frame raises nothing and FalhaRespondida stays false; outside it the
// event carries the data bytes "01 02".
TEST_F(Despacho, FalhasDuranteContinuoSaoDescartadas) {
  Interno(*vexlin).DefineEmContinuo(true);
  Chega("16 01 02");
  EXPECT_TRUE(eventos.isEmpty());
  EXPECT_FALSE(vexlin->FalhaRespondida());
  Interno(*vexlin).DefineEmContinuo(false);
  Chega("16 01 02");
  EXPECT_EQ(eventos, QStringList{"DadosFalhas:16"});
  EXPECT_EQ(ultimoDado, "01 02");
  EXPECT_TRUE(vexlin->FalhaRespondida());
}

// eventos is never cleared here, so the final check means the single 5A after the new diagnostic
// raised nothing: the count restarts and FalhaCarga needs a second 5A again.
TEST_F(Despacho, SegundoCincoAReportaFalhaDeCarga) {
  vexlin->IniciaNovoDiagnostico();
  Chega("5A");
  EXPECT_TRUE(eventos.isEmpty());
  Chega("5A");
  EXPECT_EQ(eventos, QStringList{"FalhaCarga"});
  EXPECT_EQ(vexlin->Qtd5ARecebidos(), 2);
  vexlin->IniciaNovoDiagnostico();
  Chega("5A");
  EXPECT_EQ(eventos, QStringList{"FalhaCarga"});
}

TEST_F(Despacho, OpcodeDesconhecidoReportadoUmaVezEDescartado) {
  TDebug::DefineAtivo(true);
  // Unknown frame followed by a message in the same chunk: the message still gets through.
  QByteArray chunk = sim::FrameSim(0xE7, ToBytes("01")) + sim::FrameSim(0x37, {});
  // Both frames come in one chunk, so the unknown E7 frame must be dropped without stalling the 37
  // frame behind it.
  vexlin->RecebeBytes(chunk);
  EXPECT_EQ(eventos, (QStringList{"PerdaComunicacao", "FalhaRecebida"}));
  EXPECT_FALSE(vexlin->LendoFrames());
  // Reported once: one dump, labelled with the system id, holding the line.
  const QStringList dumps = QDir(Pastas::Logs()).entryList({"*_Erro_00000.dbg"});
  // Exactly one dump file, so the unknown opcode is written out only once.
  ASSERT_EQ(dumps.size(), 1);
  const QString texto = QString::fromUtf8(ReadAll(Pastas::Logs() + dumps[0]));
  // The logged line holds the frame bytes "02 E7 01", length byte first.
  EXPECT_EQ(texto.count(QString::fromUtf8("TrataFrameEspecial - Comando não aguardado - 02 E7 01")), 1);
}

// A late command acknowledgement (55 62, 55 65) arrives mixed with ordinary frames; every frame
// after it is still dispatched in order, and the message is acknowledged once.
TEST_F(Despacho, AckTardioNaoDescartaOFrameSeguinte) {
  Interno(*vexlin).LimpaAckComando();
  QByteArray chunk = sim::FrameSim(0x55, ToBytes("62")) + sim::FrameSim(0x52, ToBytes("00 00 00 07 00 08 00 09")) +
                     sim::FrameSim(0x55, ToBytes("65")) + sim::FrameSim(0x40, {});
  vexlin->RecebeBytes(chunk);
  EXPECT_EQ(eventos, (QStringList{"EndLogV4", "Msg:7,8,9,", "EndAutoSearch", "ProtocoloAtivo"}));
  EXPECT_TRUE(Arquivos(*vexlin).AckComandoRecebido());
  EXPECT_EQ(Recebidos().filter("55 52").size(), 1);
}

// A handler that throws is reported as PerdaComunicacao in place of its own event, and the next
// frame in the chunk is still dispatched.
TEST_F(Despacho, EventoQueFalhaEhReportadoESeguePara0Proximo) {
  vexlin->Event_FalhaRecebida = [] { throw std::runtime_error("falha no cliente"); };
  vexlin->RecebeBytes(sim::FrameSim(0x37, {}) + sim::FrameSim(0x38, {}));
  EXPECT_EQ(eventos, (QStringList{"PerdaComunicacao", "FalhasApagadas"}));
  EXPECT_FALSE(vexlin->LendoFrames());
}

}  // namespace

namespace {

// In continuous mode a chunk made only of a PID frame is logged as just its length and opcode ("<
// 04 35"). A chunk that also holds the 55 32 frame is logged in full. The BytesRecebidos event
// always gets the whole chunk.
TEST_F(Despacho, LinhasDeLogEEventoDosBytesRecebidos) {
  TDebug::DefineAtivo(true);
  QStringList recebidos;
  Interno(*vexlin).Event_BytesRecebidos() = [&](const HexaString& h) { recebidos << h; };
  const QByteArray pid = sim::FrameSim(0x35, ToBytes("01 02 03"));
  const QByteArray fim = sim::FrameSim(0x55, ToBytes("32"));
  struct Caso {
    bool continuo;
    QByteArray chunk;
    QString linha;
  } casos[] = {{false, pid, "< " + FromBytes(pid)},
               {true, pid, "< 04 35"},
               {true, pid + fim, "< " + FromBytes(pid + fim)}};
  for (const auto& c : casos) {
    recebidos.clear();
    Interno(*vexlin).DefineEmContinuo(c.continuo);
    vexlin->RecebeBytes(c.chunk);
    // Only receive lines carry ": < ", and the last one belongs to the chunk just sent.
    const QStringList linhas = TDebug::Linhas().filter(": < ");
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(linhas.back().endsWith(": " + c.linha)) << linhas.back().toStdString();
    EXPECT_EQ(recebidos, QStringList{"< " + FromBytes(c.chunk)});
  }
}

}  // namespace
