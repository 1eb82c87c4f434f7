// What sits on a port: the Vexlin is tried first, then the ELM327; either can be forced.
#include <gtest/gtest.h>

#include "common/tempo.h"
#include "device/elm327/sondagem.h"
#include "sim/elm327/loopback_elm.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/testsupport.h"

namespace tovra::elm327 {
namespace {

class Sondagem : public test::TempoVirtualFixture {
 protected:
  // Both probes reach the same thing on the port.
  TFabricaTransporte NaPortaElm(sim::TClassSimElm327& s) {
    return [&s](const QString&, bool) { return std::make_unique<sim::TClassLoopbackElm>(s); };
  }
  TFabricaTransporte NaPortaVexlin(sim::TClassSimVexlin& s) {
    return [&s](const QString&, bool) { return std::make_unique<sim::TClassLoopbackSim>(s); };
  }

 private:
};

TEST_F(Sondagem, AnElmAfterTheVexlinProbeIsFoundDespiteTheProbesBytes) {
  sim::TClassSimElm327 elm(sim::TSimCenarioElm{});
  const TResultadoSondagem r = SondaPorta("/dev/ttyUSB0", TEscolhaAdaptador::Automatica, NaPortaElm(elm));
  EXPECT_EQ(r.tipo, TAdaptadorPorta::Elm327);
  EXPECT_EQ(r.versao, "ELM327 v1.5");
  EXPECT_TRUE(elm.Recebidos.contains("ATZ"));
}

TEST_F(Sondagem, AVexlinIsFoundFirstAndTheElmIsNotTried) {
  sim::TClassSimVexlin vexlin(sim::TSimCenario{});
  const TResultadoSondagem r = SondaPorta("/dev/ttyUSB0", TEscolhaAdaptador::Automatica, NaPortaVexlin(vexlin));
  EXPECT_EQ(r.tipo, TAdaptadorPorta::Vexlin);
  for (const QByteArray& f : vexlin.FramesRecebidos) EXPECT_FALSE(f.contains("ATZ"));
}

TEST_F(Sondagem, APortWithNeitherSaysSoAndAForcedChoiceSkipsTheOtherProbe) {
  sim::TSimCenarioElm mudo;
  mudo.falhas.silencio = true;
  sim::TClassSimElm327 nada(mudo);
  const TResultadoSondagem r = SondaPorta("/dev/ttyUSB0", TEscolhaAdaptador::Automatica, NaPortaElm(nada));
  EXPECT_EQ(r.tipo, TAdaptadorPorta::Nenhum);
  EXPECT_EQ(r.texto, QString::fromUtf8("A porta /dev/ttyUSB0 não tem um Vexlin nem um adaptador ELM327"));

  sim::TClassSimVexlin vexlin(sim::TSimCenario{});
  const TResultadoSondagem soElm = SondaPorta("/dev/ttyUSB0", TEscolhaAdaptador::Elm327, NaPortaVexlin(vexlin));
  EXPECT_EQ(soElm.tipo, TAdaptadorPorta::Nenhum);
  EXPECT_EQ(soElm.texto, QString::fromUtf8("A porta /dev/ttyUSB0 não tem um adaptador ELM327"));

  sim::TClassSimElm327 elm(sim::TSimCenarioElm{});
  const TResultadoSondagem soVexlin = SondaPorta("/dev/ttyUSB0", TEscolhaAdaptador::Vexlin, NaPortaElm(elm));
  EXPECT_EQ(soVexlin.tipo, TAdaptadorPorta::Nenhum);
  EXPECT_FALSE(elm.Recebidos.contains("ATZ"));
}

// An adapter with a strict line reader keeps whatever came without a carriage
// return in front of the next command and says nothing about a line it cannot read.
// Found by the automatic probe (the Vexlin probe's bytes go first), and opened again
// when an earlier program or session left bytes in its line.
TEST_F(Sondagem, AnAdapterThatKeepsUnreadableBytesInItsLineIsStillFound) {
  struct Caso {
    const char* nome;
    TEscolhaAdaptador escolha;
    QByteArray deixado;  // what sits in the adapter's line before the opening
  };
  const Caso casos[] = {
      {"automatic probe", TEscolhaAdaptador::Automatica, {}},
      {"the blank that stopped an earlier wait", TEscolhaAdaptador::Elm327, " "},
      {"binary bytes of another program", TEscolhaAdaptador::Elm327, QByteArray::fromHex("55aa00ff10")},
      {"a probe after those bytes", TEscolhaAdaptador::Automatica, QByteArray::fromHex("55aa00ff10") + " "},
  };
  for (const Caso& c : casos) {
    sim::TSimCenarioElm estrito;
    estrito.linhaEstrita = true;
    sim::TClassSimElm327 elm(estrito);
    if (!c.deixado.isEmpty()) elm.Recebe(c.deixado);
    const TResultadoSondagem r = SondaPorta("/dev/ttyUSB0", c.escolha, NaPortaElm(elm));
    EXPECT_EQ(r.tipo, TAdaptadorPorta::Elm327) << c.nome << ": " << r.texto.toStdString();
    EXPECT_EQ(r.versao, "ELM327 v1.5") << c.nome;
    // No bare carriage return was sent: it would have repeated the adapter's last command.
    EXPECT_FALSE(elm.Recebidos.contains(QString())) << c.nome;
  }
}

// Three ports: nothing, a Vexlin, an ELM327. The search finds the ELM327 on the third.
TEST_F(Sondagem, TheFirstPortWithAnElmIsFoundAmongTheListedPorts) {
  sim::TSimCenarioElm mudo;
  mudo.falhas.silencio = true;
  sim::TClassSimElm327 nada(mudo);
  sim::TClassSimVexlin vexlin(sim::TSimCenario{});
  sim::TClassSimElm327 elm(sim::TSimCenarioElm{});
  const TFabricaTransporte fabrica = [&](const QString& porta, bool) -> std::unique_ptr<ITransporteVexlin> {
    if (porta.endsWith("USB1")) return std::make_unique<sim::TClassLoopbackSim>(vexlin);
    if (porta.endsWith("rfcomm0")) return std::make_unique<sim::TClassLoopbackElm>(elm);
    return std::make_unique<sim::TClassLoopbackElm>(nada);
  };
  QString achada;
  const TResultadoSondagem r =
      SondaPortas({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"}, TEscolhaAdaptador::Automatica, fabrica, achada);
  EXPECT_EQ(r.tipo, TAdaptadorPorta::Elm327);
  EXPECT_EQ(achada, "/dev/rfcomm0");
  const TResultadoSondagem v =
      SondaPortas({"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"}, TEscolhaAdaptador::Vexlin, fabrica, achada);
  EXPECT_EQ(v.tipo, TAdaptadorPorta::Vexlin);
  EXPECT_EQ(achada, "/dev/ttyUSB1");
  const TResultadoSondagem n = SondaPortas({"/dev/ttyUSB0"}, TEscolhaAdaptador::Automatica, fabrica, achada);
  EXPECT_EQ(n.tipo, TAdaptadorPorta::Nenhum);
  EXPECT_TRUE(achada.isEmpty());
  EXPECT_EQ(n.texto, QString::fromUtf8("Nenhuma porta tem um adaptador ELM327 (portas testadas: /dev/ttyUSB0)"));
}

}  // namespace
}  // namespace tovra::elm327
