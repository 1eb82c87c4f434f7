// The generic OBD session against the in-process ELM327 stand-in on the virtual
// clock: what it says of the adapter, the adapter's failures in words, a pulled or
// silent adapter, and the live reading.
#include <gtest/gtest.h>

#include <memory>

#include "common/tempo.h"
#include "diagnosis/sessao_obd.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

using elm327::TTipoResposta;

class SessaoObd : public test::TempoVirtualFixture {
 protected:
  // Tears down the reading, then the session, then the simulator, the reverse of the order in
  // which each is built on the next.
  void TearDown() override {
    leitura.reset();
    sessao.reset();
    FSim.reset();
    TempoVirtualFixture::TearDown();
  }
  static sim::TSimCenarioElm Veiculo() {
    // One ECU answering PIDs 05, 0C and 0D. 0C's 1A F8 is the engine speed the live reading
    // checks: 6904 / 4 = 1726.
    sim::TSimCenarioElm c;
    sim::TSimEcuObd e;
    e.pids = {{0x05, QByteArray::fromHex("7B")}, {0x0C, QByteArray::fromHex("1AF8")}, {0x0D, QByteArray::fromHex("32")}};
    c.ecus << e;
    return c;
  }
  // Replaces the simulator and session, collects every AoPerder text in perdas, and returns
  // AbreTransporte's result with any message in erro.
  bool Abre(sim::TSimCenarioElm c, QString& erro) {
    FSim = std::make_unique<sim::TClassSimElm327>(std::move(c));
    sessao = std::make_unique<TSessaoObd>();
    sessao->AoPerder = [this](const QString& t) { perdas << t; };
    return sessao->AbreTransporte(std::make_unique<sim::TClassLoopbackElm>(*FSim), "/dev/ttyUSB0", erro);
  }
  TTempoVirtual& tempo() { return *FTempo; }

  std::unique_ptr<TSessaoObd> sessao;
  std::unique_ptr<TLeituraObd> leitura;
  QStringList perdas;

 private:
  std::unique_ptr<sim::TClassSimElm327> FSim;
};

TEST_F(SessaoObd, SaysWhatTheAdapterAndVehicleAre) {
  QString erro;
  ASSERT_TRUE(Abre(Veiculo(), erro)) << erro.toStdString();
  EXPECT_EQ(sessao->Descricao(), "ELM327 v1.5 em /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,6 V");
}

struct CasoAbertura {
  const char* nome;
  int protocolo;
  const char* respostaAo0100;  // the adapter's line instead of the vehicle's answer
  // When set, the adapter answers nothing at all.
  bool silencio;
  const char* palavras[2];     // what the text must say
};

TEST_F(SessaoObd, OpeningFailuresSayWhatToCheck) {
  // Every failed opening must quote the adapter's line and add advice. A protocol of 0 yields
  // UNABLE TO CONNECT, and only the silent adapter leaves AdaptadorPresente false.
  const CasoAbertura casos[] = {
      {"ignição desligada", 0, nullptr, false, {"UNABLE TO CONNECT", "ignição está ligada"}},
      {"barramento", 6, "BUS INIT: ...ERROR", false, {"BUS INIT: ...ERROR", "encaixe do adaptador"}},
      {"sem resposta", 6, "NO DATA", false, {"NO DATA", "ignição está ligada"}},
      {"nenhum adaptador", 6, nullptr, true, {"Nenhum adaptador ELM327 respondeu em /dev/ttyUSB0", "velocidade"}},
  };
  for (const CasoAbertura& c : casos) {
    sim::TSimCenarioElm cen = Veiculo();
    cen.protocolo = c.protocolo;
    cen.falhas.silencio = c.silencio;
    if (c.respostaAo0100) cen.falhas.respostas["0100"] = c.respostaAo0100;
    QString erro;
    EXPECT_FALSE(Abre(cen, erro)) << c.nome;
    for (const char* p : c.palavras) EXPECT_TRUE(erro.contains(QString::fromUtf8(p))) << c.nome << ": " << erro.toStdString();
    EXPECT_EQ(sessao->AdaptadorPresente(), !c.silencio) << c.nome;
    EXPECT_TRUE(perdas.isEmpty()) << c.nome;  // an opening that failed is no lost adapter
  }
}

// The three PIDs go in one request per pass, so each AoLer call has one ECU with three values, and
// the answers equal Pedidos. A period-5 timer must fire at least 10 times over Avanca(200), so the
// reading does not hold the clock.
TEST_F(SessaoObd, LiveReadingDeliversEachAnswerAndLetsOtherTimersRun) {
  QString erro;
  ASSERT_TRUE(Abre(Veiculo(), erro)) << erro.toStdString();
  leitura = std::make_unique<TLeituraObd>(*sessao);
  QList<double> rpm;
  int respostas = 0;
  leitura->AoLer = [&](const QList<elm327::TValoresEcu>& v) {
    ++respostas;
    ASSERT_EQ(v.size(), 1);
    ASSERT_EQ(v[0].valores.size(), 3);  // 05, 0C and 0D in one CAN request
    rpm << v[0].valores[1].valor;
  };
  int tiquesOutroTimer = 0;
  TTimer outro(5, [&] { ++tiquesOutroTimer; });
  outro.SetEnabled(true);
  leitura->DefinePids({0x05, 0x0C, 0x0D});
  leitura->Liga();
  tempo().Avanca(200);
  leitura->Desliga();
  EXPECT_GE(respostas, 3);
  EXPECT_EQ(quint64(respostas), leitura->Pedidos());
  EXPECT_EQ(rpm.value(0), 1726);  // 1A F8 / 4
  EXPECT_GE(tiquesOutroTimer, 10);
  EXPECT_TRUE(perdas.isEmpty());
}

TEST_F(SessaoObd, ANoDataDuringTheReadingIsSaidAndTheReadingGoesOn) {
  sim::TSimCenarioElm c = Veiculo();
  // NO DATA for 010C reaches AoFalhar with advice, while the reading stays on and no loss is
  // reported.
  c.falhas.respostas["010C"] = "NO DATA";
  QString erro;
  ASSERT_TRUE(Abre(c, erro)) << erro.toStdString();
  leitura = std::make_unique<TLeituraObd>(*sessao);
  QStringList falhas;
  leitura->AoFalhar = [&](const QString& t) { falhas << t; };
  leitura->DefinePids({0x0C});
  leitura->Liga();
  tempo().Avanca(50);
  ASSERT_FALSE(falhas.isEmpty());
  EXPECT_TRUE(falhas[0].contains("ignição está ligada"));
  EXPECT_TRUE(leitura->Lendo());
  EXPECT_TRUE(perdas.isEmpty());
}

struct CasoPerda {
  const char* nome;
  // The request number at which the link drops or the adapter goes silent; 0 leaves that failure
  // off.
  int perderLinkNoPedido;
  int silencioNoPedido;
};

TEST_F(SessaoObd, APulledOrSilentAdapterEndsTheReadingOnce) {
  // request 1 is the opening's 0100; the reading's requests follow
  const CasoPerda casos[] = {{"puxado", 4, 0}, {"mudo", 0, 4}};
  for (const CasoPerda& c : casos) {
    perdas.clear();
    sim::TSimCenarioElm cen = Veiculo();
    cen.falhas.perderLinkNoPedido = c.perderLinkNoPedido;
    cen.falhas.silencioNoPedido = c.silencioNoPedido;
    QString erro;
    ASSERT_TRUE(Abre(cen, erro)) << erro.toStdString();
    leitura = std::make_unique<TLeituraObd>(*sessao);
    int respostas = 0;
    leitura->AoLer = [&](const auto&) { ++respostas; };
    leitura->DefinePids({0x0C});
    leitura->Liga();
    // With the loss on request 4, requests 2 and 3 give the only two answers. Over a full
    // Avanca(60000), the loss must be reported once and must close both the reading and the
    // session.
    tempo().Avanca(60000);
    EXPECT_EQ(respostas, 2) << c.nome;
    EXPECT_EQ(perdas.size(), 1) << c.nome;
    EXPECT_FALSE(leitura->Lendo()) << c.nome;
    EXPECT_FALSE(sessao->Aberta()) << c.nome;
    // The reading refers to the session, so it is reset before Abre replaces the session in the
    // next case.
    leitura.reset();
  }
}

TEST_F(SessaoObd, OneSilentRequestIsNoLoss) {
  // the 3rd request gets no answer until the blank wakes the adapter; the reading goes on
  sim::TSimCenarioElm c = Veiculo();
  // A single unanswered request must not count as a loss: answers continue past it, so more than
  // three arrive.
  c.falhas.semRespostaNoPedido = 3;
  QString erro;
  ASSERT_TRUE(Abre(c, erro)) << erro.toStdString();
  leitura = std::make_unique<TLeituraObd>(*sessao);
  int respostas = 0;
  leitura->AoLer = [&](const auto&) { ++respostas; };
  leitura->DefinePids({0x0C});
  leitura->Liga();
  tempo().Avanca(20000);
  EXPECT_TRUE(perdas.isEmpty());
  EXPECT_TRUE(leitura->Lendo());
  EXPECT_GT(respostas, 3);
}

}  // namespace
}  // namespace tovra
