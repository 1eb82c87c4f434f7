// The command engine against the in-process simulator.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "common/debug.h"
#include "tests/device/simfixture.h"
#include "tests/support/acesso_vexlin.h"

using namespace tovra;
using namespace tovra::test;

namespace {

// Fills a simulator reaction to command `comando` with the frames to send. In this file `antes`
// true places them ahead of the device's own answer.
sim::TSimReacao Reacao(int comando, QStringList enviar, bool antes, int vezes = 0) {
  sim::TSimReacao r;
  r.comando = comando;
  r.enviar = std::move(enviar);
  r.antes = antes;
  r.vezes = vezes;
  return r;
}

// AguardaCC confirms the ready frame. ConexaoAtiva then sends 80 and DA and confirms the 55 80
// answer. ComandoAguardado is empty once the wait has succeeded.
TEST_F(MotorSim, ProntoESondagem) {
  Prepara();
  EXPECT_TRUE(vexlin->AguardaCC());
  EXPECT_EQ(vexlin->FrameConfirmado(), "01 CC FF 33");
  EXPECT_TRUE(vexlin->ConexaoAtiva());
  EXPECT_EQ(vexlin->FrameConfirmado(), "02 55 80 FF 29");
  EXPECT_TRUE(vexlin->DiagnosticoAtivo());
  EXPECT_EQ(Recebidos(), (QStringList{"01 80 FF 7F", "01 DA FF 25"}));
  EXPECT_EQ(vexlin->ComandoAguardado(), "");
}

TEST_F(MotorSim, EnviaAguardaDesconectadoNaoEnviaNada) {
  Prepara();
  vexlin->Desconectar();
  // Preset to "x" so the check proves EnviaAguarda clears the error even when it sends nothing.
  QString erro = "x";
  EXPECT_FALSE(vexlin->EnviaAguarda("80", "", "55 80", 2000, erro));
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(Recebidos().isEmpty());
  EXPECT_FALSE(Interno(*vexlin).EnviaComando("80", ""));
  EXPECT_FALSE(vexlin->ConexaoAtiva());
}

// The awaited text matches anywhere in the confirmed frame "02 55 80 FF 29": its start, middle or
// trailing bytes. "55 81" fails once the 30 ms wait runs out.
TEST_F(MotorSim, CasamentoEmQualquerPontoDoFrame) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  struct Caso {
    const char* aguardado;
    bool ok;
  } casos[] = {{"55 80", true}, {"02 55", true}, {"FF 29", true}, {"80 FF 29", true}, {"55 81", false}};
  for (const auto& c : casos) {
    QString erro;
    EXPECT_EQ(vexlin->EnviaAguarda("80", "", c.aguardado, 30, erro), c.ok) << c.aguardado;
    EXPECT_EQ(erro, "");
    // Without clearing, the previous row's answer would still be in the list and could satisfy the
    // next row.
    vexlin->LimpaListaFrames();
  }
}

TEST_F(MotorSim, RespostaJaNaListaEhAchadaSemLer) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  // A message handler answers with an exchange of its own while the device's
  // acknowledgement is already queued behind the message.
  bool achou = false;
  int leiturasNaEspera = -1;
  // Runs while the 55 80 frame from the same chunk is still queued, so the nested wait must find
  // it without reading the link.
  vexlin->Event_MostraMsgUsuario = [&](int, int, int, const QString&) {
    const int antes = loop->Leituras;
    QString erro;
    achou = Interno(*vexlin).AguardaComando("55 80", 2000, erro);
    // Counts the link reads done by the nested wait; zero means it was answered from the list.
    leiturasNaEspera = loop->Leituras - antes;
  };
  vexlin->RecebeBytes(sim::FrameSim(0x52, ToBytes("00 00 00 01 00 00 00 00")) + sim::FrameSim(0x55, ToBytes("80")));
  EXPECT_TRUE(achou);
  EXPECT_EQ(leiturasNaEspera, 0);
  EXPECT_FALSE(vexlin->LendoFrames());
}

// The answer and a message come in one read; the message's handler runs an
// exchange that the device never acknowledges. The answer that came first stays
// the wait's answer, also when a frame ahead of it was handed out first.
TEST_F(MotorSim, RespostaSobreviveATrocaDoTratadorDaMensagemAtras) {
  const QString msg = "52 00 00 00 07 00 08 00 09";
  // Two runs: one where the answer comes first, one where a 4A 01 frame is handed out ahead of it.
  const QStringList antesDaResposta[] = {{}, {"4A 01"}};
  for (const QStringList& antes : antesDaResposta) {
    sim::TSimCenario c;
    if (!antes.isEmpty()) c.reacoes << Reacao(0x80, antes, true, 1);
    c.reacoes << Reacao(0x80, {msg}, false, 1);
    Prepara(c);
    ASSERT_TRUE(vexlin->AguardaCC());
    // Command 50 gets no answer, so the nested exchange in the message handler always runs out its
    // 100 ms.
    simv().RegistraComando(0x50, [](sim::TClassSimVexlin&, quint8, const QByteArray&) {});  // never answered
    int trocas = 0;
    bool interna = true;
    vexlin->Event_MostraMsgUsuario = [&](int, int, int, const QString&) {
      ++trocas;
      QString erro;
      interna = vexlin->EnviaAguarda("50", "40", "55 50", 100, erro);
    };
    QString erro;
    // The outer wait must still succeed on the 80 answer that arrived before the message, even
    // though the nested exchange failed in between.
    EXPECT_TRUE(vexlin->EnviaAguarda("80", "", "55 80", 2000, erro)) << antes.join(",").toStdString();
    EXPECT_EQ(vexlin->FrameConfirmado(), "02 55 80 FF 29");
    EXPECT_EQ(trocas, 1);
    EXPECT_FALSE(interna);
    EXPECT_EQ(Recebidos().filter("55 52").size(), 1);
  }
}

TEST_F(MotorSim, EsperaDoResetDescartaMensagemOutraEsperaDespacha) {
  sim::TSimCenario c;
  const QString msg = "52 00 00 00 07 00 08 00 09";
  // Both the reset command (74) and the probe (80) have the same message sent ahead of their
  // answers.
  c.reacoes << Reacao(0x74, {msg}, true) << Reacao(0x80, {msg}, true);
  Prepara(c);
  ASSERT_TRUE(vexlin->AguardaCC());

  // While waiting for the reset, the message is dropped without an event or an acknowledgement.
  EXPECT_TRUE(vexlin->Reset());
  EXPECT_TRUE(eventos.isEmpty());
  EXPECT_TRUE(Recebidos().filter("55 52").isEmpty());  // dropped without acknowledgement
  EXPECT_EQ(simv().Resets, 1);

  // During the probe's wait, the same message is dispatched and acknowledged once.
  EXPECT_TRUE(vexlin->ConexaoAtiva());
  EXPECT_EQ(eventos, QStringList{"Msg:7,8,9,"});
  EXPECT_EQ(Recebidos().filter("55 52").size(), 1);
}

TEST_F(MotorSim, CincoAEncerraAEspera) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  // Command 20 is answered only with a 5A frame, never with its acknowledgement.
  simv().RegistraComando(0x20, [](sim::TClassSimVexlin& s, quint8, const QByteArray&) { s.Envia(0x5A); });
  vexlin->IniciaNovoDiagnostico();
  QElapsedTimer t;
  t.start();
  QString erro;
  // The first 5A since IniciaNovoDiagnostico ends the wait with failure and no event. The second
  // raises FalhaCarga.
  EXPECT_FALSE(vexlin->EnviaAguarda("20", "", "55 20", 20000, erro));
  EXPECT_LT(t.elapsed(), 10000);  // ended by the frame, not by the time-out
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(eventos.isEmpty());
  EXPECT_FALSE(vexlin->EnviaAguarda("20", "", "55 20", 20000, erro));
  EXPECT_EQ(eventos, QStringList{"FalhaCarga"});
}

TEST_F(MotorSim, OpcodeDesconhecidoNaoPrendeAEspera) {
  sim::TSimCenario c;
  // An unknown E7 frame comes before each probe answer.
  c.reacoes << Reacao(0x80, {"E7 01 02"}, true);
  Prepara(c);
  ASSERT_TRUE(vexlin->AguardaCC());
  EXPECT_TRUE(vexlin->ConexaoAtiva());
  EXPECT_EQ(eventos, QStringList{"PerdaComunicacao"});
  EXPECT_FALSE(vexlin->LendoFrames());
  EXPECT_TRUE(vexlin->ConexaoAtiva());
  // The second ConexaoAtiva adds a second PerdaComunicacao, one per unknown frame.
  EXPECT_EQ(eventos.size(), 2);  // once per frame received
}

TEST_F(MotorSim, SilencioTerminaNoTempoLimite) {
  sim::TSimCenario c;
  c.falhas.silencio = true;
  Prepara(c);
  // In silence nothing is ever answered, so the ready wait fails.
  EXPECT_FALSE(vexlin->AguardaCC());
  QElapsedTimer t;
  t.start();
  QString erro;
  EXPECT_FALSE(vexlin->EnviaAguarda("80", "", "55 80", 60, erro));
  // The wait lasts at least its 60 ms limit, and the upper bound shows it ends near that limit.
  EXPECT_GE(t.elapsed(), 60);
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(vexlin->ComandoAguardado(), "55 80");  // a late answer would still land
}

TEST_F(MotorSim, RespostaAtrasadaAindaEhGuardada) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  simv().RegistraComando(0x21, [](sim::TClassSimVexlin&, quint8, const QByteArray&) {});
  QString erro;
  // Command 21 is not answered in time. The acknowledgement sent afterwards is stored as the
  // confirmed frame by the next read.
  EXPECT_FALSE(vexlin->EnviaAguarda("21", "", "55 21", 20, erro));
  simv().EnviaAck(0x21);
  vexlin->FazerLeitura(erro);
  EXPECT_EQ(vexlin->FrameConfirmado(), "02 55 21 FF 88");
}

TEST_F(MotorSim, FalhasDoCanalDoDispositivo) {
  struct Caso {
    const char* nome;
    int checksumACada;
    const char* lixo;
    int dividir;
  } casos[] = {{"lixo entre frames", 0, "00 00 00", 0},
               {"um byte por leitura", 0, "", 1},
               {"dois bytes por leitura e lixo", 0, "00", 2}};
  // Each row sets up a fresh simulator with one kind of channel fault. Connection, probe and reset
  // must all still succeed.
  for (const auto& c : casos) {
    sim::TSimCenario cen;
    cen.falhas.checksumErradoACada = c.checksumACada;
    cen.falhas.lixoEntreFrames = c.lixo;
    cen.falhas.dividirEm = c.dividir;
    Prepara(cen);
    EXPECT_TRUE(vexlin->AguardaCC()) << c.nome;
    EXPECT_TRUE(vexlin->ConexaoAtiva()) << c.nome;
    EXPECT_TRUE(vexlin->Reset()) << c.nome;
  }
}

TEST_F(MotorSim, ChecksumErradoACadaDoisFrames) {
  sim::TSimCenario c;
  // Every second frame carries a bad checksum, so frames 1 and 3 arrive intact.
  c.falhas.checksumErradoACada = 2;
  Prepara(c);
  TDebug::DefineAtivo(true);
  EXPECT_TRUE(vexlin->AguardaCC());  // frame 1 intact
  QString erro;
  EXPECT_FALSE(vexlin->EnviaAguarda("80", "", "55 80", 50, erro));  // frame 2 damaged
  // The parser dropped the damaged frame's first byte and now takes 55 as a length;
  // the caller clears the buffer after the failed exchange.
  EXPECT_EQ(Interno(*vexlin).Buffer(), "55 80 FF 28");
  vexlin->LimpaListaFrames();
  EXPECT_TRUE(vexlin->EnviaAguarda("80", "", "55 80", 2000, erro)); // frame 3 intact
  // The damaged frame is logged as invalid when it is finally parsed.
  EXPECT_FALSE(TDebug::Linhas().filter(QString::fromUtf8("Frame inválido: 02 55 80 FF 28")).isEmpty());
}

// The simulator closes the link on receiving 74. The wait ends well before its 8 s limit with "Não
// conectado", and the Desconectado event fires once.
TEST_F(MotorSim, LinkFechadoNoMeioDoComando) {
  sim::TSimCenario c;
  c.falhas.fecharNoComando = "74";
  Prepara(c);
  ASSERT_TRUE(vexlin->AguardaCC());
  int desconectados = 0;
  Interno(*vexlin).Event_Desconectado() = [&] { ++desconectados; };
  QElapsedTimer t;
  t.start();
  QString erro;
  EXPECT_FALSE(vexlin->EnviaAguarda("74", "", "55 74", 8000, erro));
  EXPECT_LT(t.elapsed(), 4000);
  EXPECT_EQ(erro, QString::fromUtf8("Não conectado"));
  EXPECT_EQ(desconectados, 1);
  EXPECT_FALSE(vexlin->Conectado());
  EXPECT_FALSE(vexlin->ConexaoAtiva());
  // Reads after the link is closed report the same error.
  vexlin->FazerLeitura(erro);
  EXPECT_EQ(erro, QString::fromUtf8("Não conectado"));
}

TEST_F(MotorSim, ContinuoDescartaChunksComDezFramesEsperando) {
  sim::TSimCenario c;
  // Twelve frames of six bytes each: length, opcode, two data bytes and the two trailing bytes
  // seen in "01 CC FF 33". That makes 72 bytes, so the message is left for the next read.
  c.falhas.dividirEm = 12 * 6;  // one read: the twelve 0x35 frames; the next: the rest
  Prepara(c);
  ASSERT_TRUE(vexlin->AguardaCC());
  simv().RegistraComando(0x20, [](sim::TClassSimVexlin& s, quint8, const QByteArray&) {
    for (int i = 0; i < 12; ++i) s.Envia(0x35, QByteArray(2, char(i)));
    s.EnviaTexto("52 00 00 00 07 00 08 00 09");
  });
  simv().RegistraComando(0x32, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) { s.EnviaAck(op); });
  Interno(*vexlin).DefineEmContinuo(true);

  // While the first value is handled the other eleven wait: a chunk without the
  // end-of-stream acknowledgement is dropped.
  int pids = 0;
  vexlin->Event_DadosPidsRecebidos = [&](const HexaString&) {
    if (pids++ == 0) {
      // At least kLimiteFramesContinuo frames are still waiting when the first PID is handled. The
      // nested read's chunk, which holds the message, is therefore dropped.
      EXPECT_GE(Interno(*vexlin).ListaFrames().Count(), kLimiteFramesContinuo);
      QString erro;
      vexlin->FazerLeitura(erro);
    }
  };
  ASSERT_TRUE(Interno(*vexlin).EnviaComando("20", ""));
  QString erro;
  vexlin->FazerLeitura(erro);
  // All twelve PID frames still reach the handler. The message is neither dispatched nor
  // acknowledged.
  EXPECT_EQ(pids, 12);
  EXPECT_TRUE(eventos.isEmpty());
  EXPECT_TRUE(Recebidos().filter("55 52").isEmpty());

  // The acknowledgement of the stop command is never dropped.
  simv().RegistraComando(0x20, [](sim::TClassSimVexlin& s, quint8, const QByteArray&) {
    for (int i = 0; i < 12; ++i) s.Envia(0x35, QByteArray(2, char(i)));
  });
  pids = 0;
  bool parou = false;
  vexlin->Event_DadosPidsRecebidos = [&](const HexaString&) {
    if (pids++ == 0) {
      QString e;
      // The stop command's acknowledgement must get through, even though eleven PID frames are
      // still waiting.
      parou = vexlin->EnviaAguarda("32", "", "55 32", 2000, e);
    }
  };
  ASSERT_TRUE(Interno(*vexlin).EnviaComando("20", ""));
  vexlin->FazerLeitura(erro);
  EXPECT_TRUE(parou);
  EXPECT_EQ(pids, 12);
}

TEST_F(MotorSim, ContinuoRecuperaOUltimo35) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  simv().RegistraComando(0x20, [](sim::TClassSimVexlin& s, quint8, const QByteArray&) {
    QByteArray estragado = sim::FrameSim(0x35, ToBytes("01 01"));
    // Flipping the last byte breaks the first frame's checksum.
    estragado[estragado.size() - 1] = char(estragado.back() ^ 1);
    s.EnviaBrutos(estragado + sim::FrameSim(0x35, ToBytes("02 02")) + sim::FrameSim(0x35, ToBytes("03 03")), "teste");
  });
  Interno(*vexlin).DefineEmContinuo(true);
  ASSERT_TRUE(Interno(*vexlin).EnviaComando("20", ""));
  QString erro;
  vexlin->FazerLeitura(erro);
  // Only the last 0x35 frame of the continuous chunk raises an event, and nothing is left in the
  // buffer.
  EXPECT_EQ(eventos, QStringList{"Pids:03 03"});
  EXPECT_EQ(Interno(*vexlin).Buffer(), "");
}

TEST_F(MotorSim, TempoUltComandoContaDoUltimoChunkRecebido) {
  qint64 agora = 100000;
  Prepara();
  // The injected clock lets the test set the time in milliseconds.
  vexlin->Relogio = [&] { return agora; };
  vexlin->ResetTempoUltimoComando();
  agora += 5500;
  ASSERT_TRUE(Interno(*vexlin).EnviaComando("76", ""));  // sent, nothing received
  // Sending does not reset the count. 5500 ms are reported as 5 whole seconds.
  EXPECT_EQ(vexlin->TempoUltComando(), 5);
  QString erro;
  vexlin->FazerLeitura(erro);  // the ready frame arrives
  // Receiving a chunk restarts the count, so 2100 ms later it reads 2.
  EXPECT_EQ(vexlin->TempoUltComando(), 0);
  agora += 2100;
  EXPECT_EQ(vexlin->TempoUltComando(), 2);
}

TEST_F(MotorSim, EstadoLimpoNoResetENaConexao) {
  Prepara();
  ASSERT_TRUE(vexlin->AguardaCC());
  Interno(*vexlin).DefineEmContinuo(true);
  Interno(*vexlin).DefineEmAtuador(true);
  vexlin->DefineModeloFLX("01 02");
  Chega("40");
  // Reset clears the continuous mode, the actuator flag, the protocol state and the confirmed
  // frame.
  EXPECT_TRUE(vexlin->Reset());
  EXPECT_FALSE(vexlin->EmContinuo());
  EXPECT_FALSE(Testes(*vexlin).EmAtuador());
  EXPECT_EQ(vexlin->ProtocoloAtivo(), TTypeStatusProtocolo::protNone);
  EXPECT_EQ(vexlin->FrameConfirmado(), "");
  EXPECT_EQ(Interno(*vexlin).ModeloFLX(), "01 02");  // only a new connection forgets the model
  int conectados = 0;
  vexlin->Event_Conectado = [&] { ++conectados; };
  // A new connection clears the FLX model and raises Conectado once.
  vexlin->TrataConectado();
  EXPECT_EQ(Interno(*vexlin).ModeloFLX(), "");
  EXPECT_EQ(conectados, 1);

  vexlin->HardReset();
  EXPECT_EQ(simv().HardResets, 1);
}

TEST_F(MotorSim, AguardaAckComandoTerminaNoAckTardio) {
  sim::TSimCenario c;
  Prepara(c);
  ASSERT_TRUE(vexlin->AguardaCC());
  Interno(*vexlin).LimpaAckComando();
  // The 55 62 frame is queued before the wait starts. The wait ends on it and raises EndLogV4.
  simv().EnviaTexto("55 62");
  EXPECT_TRUE(Interno(*vexlin).AguardaAckComando());
  EXPECT_EQ(eventos, QStringList{"EndLogV4"});
}

TEST_F(MotorSim, LocalizaNasPortasDoLink) {
  Prepara();
  loop->Portas = {"/dev/ttyUSB3", "/dev/ttyACM0"};
  int conectados = 0;
  vexlin->Event_Conectado = [&] { ++conectados; };
  // An empty port name fails and leaves nothing connected.
  EXPECT_FALSE(vexlin->LocalizarVexlinNaUSB(""));
  EXPECT_FALSE(vexlin->Conectado());
  // A port missing from the link's list fails.
  EXPECT_FALSE(vexlin->LocalizarVexlinNaUSB("/dev/ttyUSB9"));
  EXPECT_TRUE(vexlin->LocalizarVexlinNaUSB("/dev/ttyACM0"));
  EXPECT_EQ(vexlin->PortaConectada(), "/dev/ttyACM0");
  // The search over all ports connects to the first listed port.
  EXPECT_TRUE(vexlin->LocalizarVexlinEmTodasPortasUSB());
  EXPECT_EQ(vexlin->PortaConectada(), "/dev/ttyUSB3");
  EXPECT_TRUE(vexlin->LocalizarUSBVexlin("/dev/ttyUSB9"));  // falls back to the listed ports
  // Three successful connections: one named port, one search over all ports and one fallback.
  EXPECT_EQ(conectados, 3);
}

}  // namespace
