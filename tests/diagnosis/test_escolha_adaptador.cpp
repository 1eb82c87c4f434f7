// "Testar conexão" on an ELM327: what the user reads for each adapter and vehicle,
// against the in-process stand-in on the virtual clock.
#include <gtest/gtest.h>

#include <QFile>

#include "common/idioma.h"
#include "common/tempo.h"
#include "diagnosis/escolha_adaptador.h"
#include "sim/elm327/cenario_elm.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(TensaoDoAdaptador, TheAdaptersVoltageIsWrittenWithACommaAndItsUnitApart) {
  const struct {
    const char* atrv;
    const char* legivel;
  } casos[] = {{"12.6V", "12,6 V"}, {"13.9V", "13,9 V"}, {" 9.8v ", "9,8 V"}, {"12V", "12 V"}, {"", ""}};
  for (const auto& c : casos) EXPECT_EQ(TensaoLegivel(c.atrv), U(c.legivel)) << c.atrv;
}

// The decimal separator is the language's: a comma in Portuguese and Spanish, a
// point in English; the adapter's digits are kept as it gave them.
TEST(TensaoDoAdaptador, TheDecimalSeparatorIsTheLanguages) {
  const struct {
    const char* atrv;
    const char* idioma;
    const char* legivel;
  } casos[] = {{"12.6V", "PT", "12,6 V"}, {"12.6V", "ES", "12,6 V"}, {"12.6V", "EN", "12.6 V"},
               {"11.85V", "EN", "11.85 V"}, {"14V", "EN", "14 V"},     {"", "EN", ""}};
  for (const auto& c : casos) EXPECT_EQ(TensaoLegivel(c.atrv, c.idioma), U(c.legivel)) << c.atrv << " " << c.idioma;
}

class TesteElm327 : public test::TempoVirtualFixture {
 protected:
  static sim::TSimCenarioElm Cenario(const QByteArray& json) {
    QString erro;
    const auto c = sim::LeCenarioElm(json, erro);
    EXPECT_TRUE(c) << erro.toStdString();
    return c.value_or(sim::TSimCenarioElm{});
  }
  static sim::TSimCenarioElm CenarioDoArquivo(const char* nome) {
    QFile f(QString(TOVRA_TEST_SOURCE_DIR) + "/data/elm327/" + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return Cenario(f.readAll());
  }
  // The port's transport is the stand-in.
  static TTesteElm327 Testa(sim::TClassSimElm327& s) {
    return TestaElm327("/dev/ttyUSB0", 38400,
                       [&](const QString&, bool) { return std::make_unique<sim::TClassLoopbackElm>(s); });
  }

 private:
};

TEST_F(TesteElm327, EachAdapterAndVehicleIsDescribedInOneSentence) {
  // The scenarios' banners, protocols (6: CAN 11 bit at 500 kbit/s, 5: KWP with the
  // fast start) and ATRV answers ("12.4V" -> 12,4 V); the old clone has no ATRV.
  const struct {
    const char* arquivo;
    const char* texto;
  } casos[] = {
      {"veiculo_can.json", "ELM327 v1.5 em /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,4 V"},
      {"veiculo_kwp.json",
       "ELM327 v1.4b em /dev/ttyUSB0, protocolo ISO 14230-4 KWP (início rápido, 10,4 kbit/s), bateria 13,9 V"},
      {"clone_antigo.json",
       "ELM327 v2.1 em /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s) (o adaptador não informa a "
       "tensão da bateria)"},
  };
  for (const auto& c : casos) {
    sim::TClassSimElm327 s(CenarioDoArquivo(c.arquivo));
    const TTesteElm327 r = Testa(s);
    EXPECT_TRUE(r.adaptador) << c.arquivo;
    EXPECT_TRUE(r.veiculo) << c.arquivo;
    EXPECT_EQ(r.texto, U(c.texto)) << c.arquivo;
  }
}

TEST_F(TesteElm327, AnAdapterWithoutAVehicleSaysWhyTheVehicleDidNotAnswer) {
  // Protocol 0: the adapter tries every protocol and gives up (ignition off).
  sim::TClassSimElm327 s(Cenario(R"({"versao": "ELM327 v1.5", "protocolo": 0, "tensao": "11.8V", "ecus": []})"));
  const TTesteElm327 r = Testa(s);
  EXPECT_TRUE(r.adaptador);
  EXPECT_FALSE(r.veiculo);
  EXPECT_EQ(r.texto, U("ELM327 v1.5 em /dev/ttyUSB0, bateria 11,8 V, mas o veículo não respondeu: o adaptador não "
                       "achou o protocolo do veículo: ignição desligada? (UNABLE TO CONNECT)"));
}

// The same sentences in the mechanic's language: the voltage with the language's
// separator, the port and the speed put where that language says them.
TEST_F(TesteElm327, TheSentencesAreInTheRunsLanguage) {
  struct Volta {
    ~Volta() {
      TIdioma::Define("PT");
      TIdioma::Limpa();
    }
  } volta;
  const struct {
    const char* idioma;
    const char* arquivo;  // nullptr: nothing answers on the port
    const char* texto;
  } casos[] = {
      {"ES", "veiculo_can.json",
       "ELM327 v1.5 en /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), batería 12,4 V"},
      {"EN", "veiculo_can.json",
       "ELM327 v1.5 on /dev/ttyUSB0, protocol ISO 15765-4 CAN (11 bit, 500 kbit/s), battery 12.4 V"},
      {"ES", "clone_antigo.json",
       "ELM327 v2.1 en /dev/ttyUSB0, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s) (el adaptador no informa la "
       "tensión de la batería)"},
      {"EN", "clone_antigo.json",
       "ELM327 v2.1 on /dev/ttyUSB0, protocol ISO 15765-4 CAN (11 bit, 500 kbit/s) (the adapter does not report the "
       "battery voltage)"},
      {"ES", nullptr,
       "Ningún adaptador ELM327 respondió en /dev/ttyUSB0 a 38400 bit/s. Revise el cable, el puerto y la velocidad "
       "del adaptador."},
      {"EN", nullptr,
       "No ELM327 adapter answered on /dev/ttyUSB0 at 38400 bit/s. Check the cable, the port and the adapter's "
       "speed."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.idioma) + " " + (c.arquivo ? c.arquivo : "silent"));
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    sim::TSimCenarioElm mudo;
    mudo.falhas.silencio = true;
    sim::TClassSimElm327 s(c.arquivo ? CenarioDoArquivo(c.arquivo) : mudo);
    const TTesteElm327 r = Testa(s);
    EXPECT_EQ(r.texto, U(c.texto));
    // Written again in another language, from what the test found.
    ASSERT_TRUE(TIdioma::Define("PT"));
    EXPECT_NE(TextoTesteElm327(r), r.texto);
    EXPECT_TRUE(TextoTesteElm327(r).contains(" /dev/ttyUSB0")) << TextoTesteElm327(r).toStdString();
  }
}

TEST_F(TesteElm327, NothingOnThePortNamesTheSpeedTried) {
  sim::TSimCenarioElm mudo;
  mudo.falhas.silencio = true;
  sim::TClassSimElm327 s(mudo);
  const TTesteElm327 r = Testa(s);
  EXPECT_FALSE(r.adaptador);
  EXPECT_EQ(r.texto, U("Nenhum adaptador ELM327 respondeu em /dev/ttyUSB0 a 38400 bit/s. Confira o cabo, a porta e "
                       "a velocidade do adaptador."));
}

}  // namespace
}  // namespace tovra
