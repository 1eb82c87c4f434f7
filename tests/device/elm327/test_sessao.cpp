// The adapter session against the in-process stand-in, on the virtual clock: the
// same vehicle on every protocol, several control units, long answers, clones and
// old versions, and every way an answer can fail.
#include <gtest/gtest.h>

#include <memory>

#include "common/tempo.h"
#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/testsupport.h"

namespace tovra::elm327 {
namespace {

using sim::TSimCenarioElm;
using sim::TSimEcuObd;

// The test vehicle: what it holds is written here as the workshop would read it.
TSimEcuObd Motor(const QString& endereco) {
  TSimEcuObd e;
  e.endereco = endereco;
  e.pids = {{0x05, QByteArray::fromHex("7B")}, {0x0C, QByteArray::fromHex("1AF8")}, {0x0D, QByteArray::fromHex("32")},
            {0x11, QByteArray::fromHex("FF")}, {0x2F, QByteArray::fromHex("80")}, {0x42, QByteArray::fromHex("3138")}};
  e.mil = true;
  e.monitores = QByteArray::fromHex("076504");
  e.codigos = {"P0133", "P0301", "C0234"};
  e.pendentes = {"P0420"};
  e.permanentes = {"P0301"};
  e.codigoCongelado = "P0301";
  e.congelado = {{0x05, QByteArray::fromHex("5A")}, {0x0C, QByteArray::fromHex("0FA0")}};
  e.vin = "1D4GP00R55B123456";
  e.calibracoes = {"JMB*36761500"};
  e.nome = "ECM-EngineControl";
  return e;
}

QString EnderecoMotor(int protocolo) {
  if (protocolo == 7 || protocolo == 9) return "18DAF110";
  if (protocolo >= 6) return "7E8";
  return "10";
}

class SessaoElm : public test::TempoVirtualFixture {
 protected:
  void TearDown() override {
    elm.reset();
    FSim.reset();
    TempoVirtualFixture::TearDown();
  }
  void Prepara(TSimCenarioElm c) {
    elm.reset();
    FSim = std::make_unique<sim::TClassSimElm327>(std::move(c));
    auto lb = std::make_unique<sim::TClassLoopbackElm>(*FSim);
    loop = lb.get();
    elm = std::make_unique<TClassElm327>(std::move(lb));
    QString erro;
    ASSERT_TRUE(elm->Abre("/dev/ttyUSB0", erro)) << erro.toStdString();
  }
  bool Inicia(QString* erroSaida = nullptr) {
    QString erro;
    const bool ok = elm->Inicializa(erro);
    if (erroSaida) *erroSaida = erro;
    return ok;
  }
  static TSimCenarioElm Veiculo(int protocolo) {
    TSimCenarioElm c;
    c.protocolo = protocolo;
    c.ecus << Motor(EnderecoMotor(protocolo));
    return c;
  }
  sim::TClassSimElm327& simulador() { return *FSim; }

  std::unique_ptr<TClassElm327> elm;
  sim::TClassLoopbackElm* loop = nullptr;

 private:
  std::unique_ptr<sim::TClassSimElm327> FSim;
};

// -------------------------------------------------------------- every protocol

class CadaProtocolo : public SessaoElm, public ::testing::WithParamInterface<int> {};

TEST_P(CadaProtocolo, TheSameVehicleDecodesToTheSameCodesValuesAndVin) {
  const int protocolo = GetParam();
  Prepara(Veiculo(protocolo));
  QString erro;
  ASSERT_TRUE(Inicia(&erro)) << erro.toStdString();
  EXPECT_EQ(int(elm->Info().protocolo), protocolo);
  EXPECT_TRUE(elm->Info().protocoloAutomatico);
  EXPECT_TRUE(elm->Info().cabecalhos);
  EXPECT_EQ(elm->Info().versao, "ELM327 v1.5");
  EXPECT_EQ(elm->Info().tensao, "12.6V");

  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<TCodigosEcu> codigos = obd.Codigos(0x03, f);
  EXPECT_FALSE(f.Houve()) << f.texto.toStdString();
  ASSERT_EQ(codigos.size(), 1);
  EXPECT_EQ(codigos[0].emissor, EnderecoMotor(protocolo));
  EXPECT_EQ(codigos[0].codigos, (QStringList{"P0133", "P0301", "C0234"}));
  EXPECT_EQ(obd.Codigos(0x07, f).value(0).codigos, QStringList{"P0420"});
  EXPECT_EQ(obd.Codigos(0x0A, f).value(0).codigos, QStringList{"P0301"});

  const QList<TValoresEcu> valores = obd.Valores({0x05, 0x0C, 0x0D, 0x42}, f);
  ASSERT_EQ(valores.size(), 1) << f.texto.toStdString();
  const QList<obd::TValor>& v = valores[0].valores;
  ASSERT_EQ(v.size(), 4);
  EXPECT_DOUBLE_EQ(v[0].valor, 83);
  EXPECT_DOUBLE_EQ(v[1].valor, 1726);
  EXPECT_DOUBLE_EQ(v[2].valor, 50);
  EXPECT_DOUBLE_EQ(v[3].valor, 12.6);

  const QList<TInfoEcu> info = obd.InfoVeiculo(f);
  ASSERT_EQ(info.size(), 1);
  EXPECT_EQ(info[0].vin, "1D4GP00R55B123456");
  EXPECT_EQ(info[0].calibracoes, QStringList{"JMB*36761500"});
  EXPECT_EQ(info[0].nome, "ECM-EngineControl");

  const QList<TProntidaoEcu> pr = obd.Prontidao(f);
  ASSERT_EQ(pr.size(), 1);
  EXPECT_TRUE(pr[0].prontidao.mil);
  EXPECT_EQ(pr[0].prontidao.qtdCodigos, 3);

  const QList<TCongeladoEcu> cg = obd.Congelado(f);
  ASSERT_EQ(cg.size(), 1) << f.texto.toStdString();
  EXPECT_EQ(cg[0].codigo, "P0301");
  ASSERT_EQ(cg[0].valores.size(), 2);
  EXPECT_DOUBLE_EQ(cg[0].valores[0].valor, 50);    // 5A - 40
  EXPECT_DOUBLE_EQ(cg[0].valores[1].valor, 1000);  // 0FA0 / 4

  const QMap<QString, QList<quint8>> sup = obd.PidsSuportados(f);
  EXPECT_TRUE(sup.value(EnderecoMotor(protocolo)).contains(0x42));  // announced through the map of 20
}

INSTANTIATE_TEST_SUITE_P(Protocolos, CadaProtocolo, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9));

// -------------------------------------------------------------- answers

TEST_F(SessaoElm, TwentyCodesComeInAMultiFrameAnswer) {
  for (int protocolo : {6, 3}) {
    TSimCenarioElm c = Veiculo(protocolo);
    QStringList vinte;
    for (int i = 0; i < 20; ++i) vinte << QString("P03%1").arg(i, 2, 10, QChar('0'));
    c.ecus[0].codigos = vinte;
    Prepara(c);
    ASSERT_TRUE(Inicia());
    TClassObdGenerico obd(*elm);
    TFalhaObd f;
    const QList<TCodigosEcu> r = obd.Codigos(0x03, f);
    ASSERT_EQ(r.size(), 1) << protocolo;
    EXPECT_EQ(r[0].codigos, vinte) << protocolo;
  }
}

TEST_F(SessaoElm, TwoControlUnitsAnswerOneRequestGroupedBySender) {
  TSimCenarioElm c = Veiculo(6);
  TSimEcuObd cambio;
  cambio.endereco = "7E9";
  cambio.pids = {{0x0D, QByteArray::fromHex("33")}};
  cambio.codigos = {"P0700"};
  cambio.vin = "1D4GP00R55B123456";
  c.ecus << cambio;
  Prepara(c);
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<TCodigosEcu> r = obd.Codigos(0x03, f);
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0].emissor, "7E8");
  EXPECT_EQ(r[0].codigos.size(), 3);
  EXPECT_EQ(r[1].emissor, "7E9");
  EXPECT_EQ(r[1].codigos, QStringList{"P0700"});
  const QList<TValoresEcu> v = obd.Valores({0x0D}, f);
  ASSERT_EQ(v.size(), 2);
  EXPECT_DOUBLE_EQ(v[1].valores.value(0).valor, 51);
}

TEST_F(SessaoElm, SeveralPidsInOneRequestGiveWhatOneAtATimeGives) {
  Prepara(Veiculo(6));
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<quint8> pids = {0x05, 0x0C, 0x0D, 0x11, 0x2F, 0x42};
  const int antes = simulador().PedidosVeiculo;
  const QList<TValoresEcu> juntos = obd.Valores(pids, f, 6);
  EXPECT_EQ(simulador().PedidosVeiculo - antes, 1);
  const QList<TValoresEcu> um = obd.Valores(pids, f, 1);
  EXPECT_EQ(simulador().PedidosVeiculo - antes, 7);
  ASSERT_EQ(juntos.size(), 1);
  ASSERT_EQ(um.size(), 1);
  ASSERT_EQ(juntos[0].valores.size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(juntos[0].valores[i].valor, um[0].valores[i].valor);
}

// A unit that gives only the first PID of a grouped request: the rest are asked
// alone, and from then on every PID goes alone. A PID the unit lacks changes nothing.
TEST_F(SessaoElm, AUnitThatTakesOnePidPerRequestStillGivesEveryValue) {
  TSimCenarioElm c = Veiculo(6);
  c.ecus[0].umPidPorPedido = true;
  Prepara(c);
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<quint8> pids = {0x05, 0x0C, 0x0D};
  const QList<TValoresEcu> v = obd.Valores(pids, f);
  ASSERT_EQ(v.size(), 1);
  QList<quint8> vieram;
  for (const obd::TValor& x : v[0].valores) vieram << x.pid;
  std::sort(vieram.begin(), vieram.end());
  EXPECT_EQ(vieram, pids);
  const int antes = simulador().PedidosVeiculo;
  EXPECT_EQ(obd.Valores(pids, f).value(0).valores.size(), 3);
  EXPECT_EQ(simulador().PedidosVeiculo - antes, 3);  // one request per PID now

  Prepara(Veiculo(6));  // a unit that takes groups but lacks PID 33
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd2(*elm);
  obd2.Valores({0x0C, 0x33, 0x0D}, f);
  const int antes2 = simulador().PedidosVeiculo;
  EXPECT_EQ(obd2.Valores({0x0C, 0x0D}, f).value(0).valores.size(), 2);
  EXPECT_EQ(simulador().PedidosVeiculo - antes2, 1);  // still grouped
}

TEST_F(SessaoElm, ClearingRemovesTheCodes) {
  Prepara(Veiculo(6));
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  EXPECT_TRUE(obd.Limpa(f)) << f.texto.toStdString();
  EXPECT_TRUE(obd.Codigos(0x03, f).value(0).codigos.isEmpty());
  EXPECT_EQ(obd.Codigos(0x0A, f).value(0).codigos, QStringList{"P0301"});  // permanent codes stay
}

// -------------------------------------------------------------- clones and old versions

TEST_F(SessaoElm, ACloneThatSaysOkToEverythingStillWorks) {
  TSimCenarioElm c = Veiculo(6);
  c.versao = "ELM327 v2.1";
  c.clone = true;
  c.ignoraCabecalhos = true;  // OK to ATH1, and no headers
  c.ignoraEspacos = true;     // OK to ATS0, and the spaces stay
  c.semComandos = {"ATDPN", "ATRV"};
  c.ecus[0].codigos.clear();
  for (int i = 0; i < 5; ++i) c.ecus[0].codigos << QString("P010%1").arg(i);  // a numbered multi-line answer
  Prepara(c);
  QString erro;
  ASSERT_TRUE(Inicia(&erro)) << erro.toStdString();
  EXPECT_TRUE(elm->Info().clone);
  EXPECT_FALSE(elm->Info().cabecalhos);
  EXPECT_EQ(elm->Info().protocolo, TProtocoloObd::Can11_500);  // from the shape of the answers
  EXPECT_TRUE(elm->Info().tensao.isEmpty());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  EXPECT_EQ(obd.Codigos(0x03, f).value(0).codigos, (QStringList{"P0100", "P0101", "P0102", "P0103", "P0104"}));
  EXPECT_EQ(obd.InfoVeiculo(f).value(0).vin, "1D4GP00R55B123456");
}

TEST_F(SessaoElm, AnOldVersionWithoutSomeCommandsKeepsItsSpaces) {
  TSimCenarioElm c = Veiculo(3);
  c.versao = "ELM327 v1.0";
  c.semComandos = {"ATS0", "ATRV"};
  Prepara(c);
  ASSERT_TRUE(Inicia());
  EXPECT_TRUE(elm->Info().espacos);
  EXPECT_TRUE(elm->Info().semSuporte.contains("ATS0"));
  EXPECT_TRUE(elm->Info().semSuporte.contains("ATRV"));
  EXPECT_FALSE(elm->Info().clone);
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  EXPECT_EQ(obd.Codigos(0x03, f).value(0).codigos.size(), 3);
}

// -------------------------------------------------------------- failures

TEST_F(SessaoElm, NoDataAndABusErrorEndTheCallAndLeaveTheLinkUsable) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.respostas = {{"0105", "CAN ERROR"}, {"010D", "BUFFER FULL"}, {"0111", "<DATA ERROR"}};
  Prepara(c);
  ASSERT_TRUE(Inicia());
  const struct {
    const char* pedido;
    TTipoResposta tipo;
  } casos[] = {{"0133", TTipoResposta::SemDados},
               {"0105", TTipoResposta::ErroCan},
               {"010D", TTipoResposta::BufferCheio},
               {"0111", TTipoResposta::ErroDados},
               {"01ZZ", TTipoResposta::PedidoInvalido}};
  for (const auto& caso : casos) {
    const TResultadoObd r = elm->Pede(caso.pedido);
    EXPECT_EQ(r.tipo, caso.tipo) << caso.pedido;
    EXPECT_FALSE(r.erro.isEmpty());
    const TResultadoObd depois = elm->Pede("010C");
    EXPECT_TRUE(depois.Ok()) << caso.pedido;
  }
}

// A consecutive frame lost on the way (the adapter printed 7E8 10 and 7E8 22, no 21),
// and a line whose checksum fails: what was lost is said, not passed over.
TEST_F(SessaoElm, ALostFrameOrABadLineMarksTheAnswerIncomplete) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.respostas = {{"03", "7E8 10 0A 43 04 01 33 01 71\r7E9 03 43 01 C1\r7E8 22 00 00 00 00 00 00 00"}};
  Prepara(c);
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<TCodigosEcu> r = obd.Codigos(0x03, f);
  EXPECT_EQ(f.tipo, TTipoResposta::ErroDados);
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0].emissor, "7E9");  // the other unit's answer is still given

  TSimCenarioElm legado = Veiculo(3);
  // 48 6B 10 43 01 33 00 00 00 00 with a wrong checksum (the right one is 3A)
  legado.falhas.respostas = {{"03", "48 6B 10 43 01 33 00 00 00 00 2F"}};
  Prepara(legado);
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd2(*elm);
  obd2.Codigos(0x03, f);
  EXPECT_EQ(f.tipo, TTipoResposta::ErroDados);
}

// Outside CAN the code answer has no count: 01 01 says four, one message of three came.
TEST_F(SessaoElm, LegacyCodesAreCheckedAgainstTheCountOfReadiness) {
  TSimCenarioElm c = Veiculo(3);
  c.ecus[0].codigos = {"P0133", "P0301", "C0234", "P0420"};
  c.falhas.respostas = {{"03", "48 6B 10 43 01 33 03 01 42 34 B4"}};
  Prepara(c);
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  const QList<TCodigosEcu> r = obd.Codigos(0x03, f);
  EXPECT_EQ(r.value(0).codigos, (QStringList{"P0133", "P0301", "C0234"}));
  EXPECT_EQ(f.tipo, TTipoResposta::ErroDados);
  EXPECT_TRUE(f.texto.contains("4")) << f.texto.toStdString();
}

TEST_F(SessaoElm, SearchingThenUnableToConnectFailsTheOpeningWithItsText) {
  TSimCenarioElm c;
  c.protocolo = 0;  // ignition off: nothing answers
  Prepara(c);
  QString erro;
  EXPECT_FALSE(Inicia(&erro));
  EXPECT_TRUE(erro.contains("UNABLE TO CONNECT")) << erro.toStdString();
  EXPECT_EQ(elm->Info().tensao, "12.6V");  // the battery is still told
  EXPECT_TRUE(elm->Conectado());
  EXPECT_EQ(elm->Comando("ATI").linhas, QStringList{"ELM327 v1.5"});  // still usable
}

TEST_F(SessaoElm, ABusInitErrorFailsTheOpening) {
  TSimCenarioElm c = Veiculo(4);
  c.falhas.respostas = {{"0100", "BUS INIT: ...ERROR"}};
  Prepara(c);
  QString erro;
  EXPECT_FALSE(Inicia(&erro));
  EXPECT_TRUE(erro.contains("BUS INIT")) << erro.toStdString();
}

TEST_F(SessaoElm, ARequestLeftUnansweredTimesOutAndTheAdapterIsWokenUp) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.semRespostaNoPedido = 2;  // the first request after 0100
  Prepara(c);
  ASSERT_TRUE(Inicia());
  const qint64 antes = Tempo().Agora();
  const TResultadoObd r = elm->Pede("010C");
  EXPECT_EQ(r.tipo, TTipoResposta::TempoEsgotado);
  EXPECT_GE(Tempo().Agora() - antes, tempos::kPedidoMs);
  EXPECT_LT(Tempo().Agora() - antes, tempos::kPedidoMs + tempos::kDespertaMs + 100);
  EXPECT_TRUE(elm->Conectado());
  EXPECT_TRUE(elm->Pede("010C").Ok());  // the STOPPED and its prompt were taken away
}

// The clear's answer came but its prompt only after the time-out: the byte that
// wakes the adapter must not make it clear again (a bare carriage return repeats
// the last command).
TEST_F(SessaoElm, WakingAnAdapterThatFinishedLateDoesNotRepeatTheClear) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.promptAtrasadoNoPedido = 2;  // the first request after 0100
  Prepara(c);
  ASSERT_TRUE(Inicia());
  const int antes = simulador().PedidosVeiculo;
  EXPECT_EQ(elm->Pede("04").tipo, TTipoResposta::TempoEsgotado);
  EXPECT_EQ(simulador().PedidosVeiculo - antes, 1);
  const TResultadoObd r = elm->Pede("03");
  EXPECT_TRUE(r.Ok()) << r.erro.toStdString();
  EXPECT_EQ(simulador().PedidosVeiculo - antes, 2);
  EXPECT_EQ(simulador().Recebidos.count("04"), 1);
}

TEST_F(SessaoElm, AnAdapterPulledMidStreamClosesTheSession) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.perderLinkNoPedido = 3;
  Prepara(c);
  ASSERT_TRUE(Inicia());
  EXPECT_TRUE(elm->Pede("010C").Ok());
  const TResultadoObd r = elm->Pede("010D");
  EXPECT_EQ(r.tipo, TTipoResposta::LinkPerdido);
  EXPECT_FALSE(elm->Conectado());
  EXPECT_EQ(elm->Pede("010C").tipo, TTipoResposta::LinkPerdido);  // at once, not after a time-out
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  obd.Valores({0x0C, 0x0D}, f);
  EXPECT_EQ(f.tipo, TTipoResposta::LinkPerdido);
}

TEST_F(SessaoElm, ASilentPortIsNoAdapterAndTheCallEnds) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.silencio = true;
  Prepara(c);
  QString erro;
  EXPECT_FALSE(Inicia(&erro));
  EXPECT_TRUE(erro.contains("ATZ")) << erro.toStdString();
}

TEST_F(SessaoElm, GarbageAndSplitDeliveryDoNotChangeTheAnswer) {
  TSimCenarioElm c = Veiculo(7);
  c.falhas.lixo = QByteArray("\x00\xFF\x00", 3);
  Prepara(c);
  loop->DividirEm = 3;
  ASSERT_TRUE(Inicia());
  TClassObdGenerico obd(*elm);
  TFalhaObd f;
  EXPECT_EQ(obd.InfoVeiculo(f).value(0).vin, "1D4GP00R55B123456");
}

// The adapter is still busy with another program's request when the session opens:
// the first byte of the line-clearing command stops it, the rest is answered "?"
// with a prompt of its own, which must not be taken for the reset's answer.
TEST_F(SessaoElm, AnAdapterBusyWhenOpenedIsStillFound) {
  TSimCenarioElm c = Veiculo(6);
  c.falhas.semRespostaNoPedido = 1;
  Prepara(c);
  simulador().Recebe("0100\r");  // the other program's request, left hanging
  simulador().RetiraSaida();
  loop->DividirEm = 4;  // the second answer is still on its way when the first prompt is read
  QString erro;
  ASSERT_TRUE(Inicia(&erro)) << erro.toStdString();
  EXPECT_EQ(elm->Info().versao, "ELM327 v1.5");
}

TEST_F(SessaoElm, APortWithSomethingElseIsNotTakenForAnAdapter) {
  TSimCenarioElm c = Veiculo(6);
  c.versao = "Modem ready";
  Prepara(c);
  QString erro;
  EXPECT_FALSE(Inicia(&erro));
  EXPECT_TRUE(erro.contains("ELM327")) << erro.toStdString();
}

}  // namespace
}  // namespace tovra::elm327
