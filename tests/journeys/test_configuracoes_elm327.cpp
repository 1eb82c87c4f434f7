// The settings page with an ELM327 adapter, as a mechanic sets it up: the kind
// "ELM327", the adapter's port typed in "Outra porta" (here the stand-in's
// pseudo-terminal), "Testar conexão" says what answered, the choice is saved and is
// still there when the page is opened again.
#include <QFile>

#include <atomic>
#include <QSet>
#include <optional>
#include <thread>

#include <unistd.h>

#include "sim/elm327/cenario_elm.h"
#include "sim/elm327/pty_elm.h"
#include "sim/ptymestre.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The ELM327 stand-in with one scenario on a pseudo-terminal of its own thread.
class AdaptadorNaPty {
 public:
  explicit AdaptadorNaPty(sim::TSimCenarioElm c) : FSim(std::move(c)), FPty(FSim) {}
  ~AdaptadorNaPty() {
    FParar = true;
    if (FThread.joinable()) FThread.join();
  }
  bool Inicia(QString& erro) {
    if (!FPty.Abre(erro)) return false;
    FThread = std::thread([this] { FPty.Executa(FParar); });
    return true;
  }
  QString Porta() const { return FPty.CaminhoEscravo(); }

 private:
  sim::TClassSimElm327 FSim;
  sim::TClassSimPtyElm FPty;
  std::atomic<bool> FParar{false};
  std::thread FThread;
};

class ConfiguracoesElm327 : public test::Jornada {
 protected:
  void SetUp() override {
    test::Jornada::SetUp();
    ASSERT_TRUE(AbrePrograma());
  }
  bool AbreConfiguracoes() {
    return Clica("Menu") && Clica(U("Configurações")) && Espera(U("CONFIGURAÇÕES"), 5000);
  }
  static std::optional<sim::TSimCenarioElm> Cenario(const QString& arquivo) {
    QString erro;
    auto c = sim::LeCenarioElmArquivo(test::SourceDir() + "/data/elm327/" + arquivo, erro);
    EXPECT_TRUE(c) << erro.toStdString();
    return c;
  }
  // "Outra porta" with the path typed, then "Testar conexão"; the answer on the page.
  bool TestaPortaDigitada(const QString& porta, const QString& esperado) {
    if (!ClicaLinhaCom("Outra porta")) return false;
    if (!Clica(U("Caminho da porta, por exemplo /dev/ttyUSB1"))) return false;
    // What an earlier row left in the field goes first.
    Tecla(Qt::Key_End);
    for (int i = 0; i < 40; ++i) Tecla(Qt::Key_Backspace);
    Digita(porta);
    if (!Clica(U("Testar conexão"))) return false;
    return Espera(esperado, 60000);
  }
  QStringList Com(const QString& parte) const { return Textos().filter(parte); }
};

TEST_F(ConfiguracoesElm327, TheTypedPortOfAnElm327IsTestedSavedAndKept) {
  auto cenario = Cenario("veiculo_can.json");
  ASSERT_TRUE(cenario);
  AdaptadorNaPty adaptador(*cenario);
  QString erro;
  ASSERT_TRUE(adaptador.Inicia(erro)) << erro.toStdString();
  const QString porta = adaptador.Porta();

  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(Clica("ELM327")) << Tela();
  // The scenario: banner "ELM327 v1.5", protocol 6 (CAN, 11-bit ids, 500 kbit/s), ATRV "12.4V".
  ASSERT_TRUE(TestaPortaDigitada(porta, "ELM327 v1.5 em " + porta +
                                            ", protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,4 V"))
      << Tela();
  EXPECT_TRUE(Visivel(U("Ligação escolhida: ") + porta + U(" · adaptador ELM327 a 38400 bit/s"))) << Tela();

  ASSERT_TRUE(Clica("Salvar")) << Tela();
  ASSERT_TRUE(Espera(U("Configurações salvas."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();

  // Out of the page and back: the kind, the typed port and the speed are the saved ones.
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(U("CONFIGURAÇÕES")); }, 5000)) << Tela();
  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    return Visivel(U("Ligação escolhida: ") + porta + U(" · adaptador ELM327 a 38400 bit/s"));
  }, 5000)) << Tela();
  // The earlier test's answer is not left on the page.
  EXPECT_TRUE(Com("ELM327 v1.5 em").isEmpty()) << Tela();
}

TEST_F(ConfiguracoesElm327, OtherAdaptersAndAPortWithNothingEachGetTheirOwnAnswer) {
  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(Clica("ELM327")) << Tela();
  // The old clone has neither ATDPN nor ATRV: the protocol comes from the answers'
  // shape and the voltage is not known. The KWP vehicle: protocol 5 (fast start), "13.9V".
  const struct {
    const char* arquivo;
    const char* texto;  // after "<banner> em <port>"
  } casos[] = {
      {"clone_antigo.json",
       "ELM327 v2.1 em %1, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s) (o adaptador não informa a tensão da "
       "bateria)"},
      {"veiculo_kwp.json", "ELM327 v1.4b em %1, protocolo ISO 14230-4 KWP (início rápido, 10,4 kbit/s), bateria 13,9 V"},
  };
  for (const auto& c : casos) {
    auto cenario = Cenario(c.arquivo);
    ASSERT_TRUE(cenario);
    AdaptadorNaPty adaptador(*cenario);
    QString erro;
    ASSERT_TRUE(adaptador.Inicia(erro)) << erro.toStdString();
    EXPECT_TRUE(TestaPortaDigitada(adaptador.Porta(), U(c.texto).arg(adaptador.Porta()))) << c.arquivo << Tela();
  }

  // A pseudo-terminal nobody answers on: nothing there at the speed tried.
  QString erro, vazia;
  const int mestre = sim::AbreMestrePty(vazia, erro);
  ASSERT_GE(mestre, 0) << erro.toStdString();
  EXPECT_TRUE(TestaPortaDigitada(vazia, U("Nenhum adaptador ELM327 respondeu em ") + vazia +
                                            U(" a 38400 bit/s. Confira o cabo, a porta e a velocidade do adaptador.")))
      << Tela();
  ::close(mestre);
  // A path that is not there at all.
  EXPECT_TRUE(TestaPortaDigitada("/dev/ttyUSB97", U("A porta /dev/ttyUSB97 não existe. Confira o caminho e se o "
                                                    "adaptador está ligado.")))
      << Tela();
}

// The automatic kind on the program's real serial code (the demo's device is the
// tovra-devicesim process): the Vexlin's probe goes first on the typed port, then the
// ELM327 answers, also an adapter whose strict line reader keeps the probe's bytes
// and says nothing about them.
class ConfiguracoesAutomatico : public ConfiguracoesElm327 {
 protected:
  void SetUp() override {
    test::Jornada::SetUp();
    ASSERT_TRUE(AbreProgramaComSimulador());
  }
};

TEST_F(ConfiguracoesAutomatico, TheVexlinProbeGoesFirstAndTheElm327Answers) {
  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(Clica(U("Automático (Vexlin, depois ELM327)"))) << Tela();
  for (const bool estrita : {false, true}) {
    auto cenario = Cenario("veiculo_can.json");
    ASSERT_TRUE(cenario);
    cenario->linhaEstrita = estrita;
    AdaptadorNaPty adaptador(*cenario);
    QString erro;
    ASSERT_TRUE(adaptador.Inicia(erro)) << erro.toStdString();
    const QString porta = adaptador.Porta();
    EXPECT_TRUE(TestaPortaDigitada(porta, "ELM327 v1.5 em " + porta +
                                              ", protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,4 V"))
        << (estrita ? "strict line reader" : "plain") << Tela();
  }
  // Nothing on the port: neither was found, at the speed the ELM327 was tried.
  QString erro, vazia;
  const int mestre = sim::AbreMestrePty(vazia, erro);
  ASSERT_GE(mestre, 0) << erro.toStdString();
  EXPECT_TRUE(TestaPortaDigitada(vazia, U("Nenhum adaptador respondeu em ") + vazia +
                                            U(": nem um Vexlin nem um ELM327 (a 38400 bit/s). Confira o cabo, a porta "
                                              "e a velocidade do ELM327.")))
      << Tela();
  ::close(mestre);
}

}  // namespace

namespace {

// The whole road of a workshop with its own adapter: the port typed and tested on
// the settings page, saved, then the start page's generic diagnosis reads the car
// on that port through the real serial code: the VIN, the codes, live values.
TEST_F(ConfiguracoesElm327, TheSavedAdapterIsTheOneTheGenericDiagnosisReads) {
  auto cenario = Cenario("veiculo_demo.json");
  ASSERT_TRUE(cenario);
  AdaptadorNaPty adaptador(*cenario);
  QString erro;
  ASSERT_TRUE(adaptador.Inicia(erro)) << erro.toStdString();
  const QString porta = adaptador.Porta();

  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(Clica("ELM327")) << Tela();
  // The demo ELM327 vehicle: banner "ELM327 v1.5", CAN 11-bit 500 kbit/s, ATRV "12.6V".
  ASSERT_TRUE(TestaPortaDigitada(porta, "ELM327 v1.5 em " + porta +
                                            ", protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,6 V"))
      << Tela();
  ASSERT_TRUE(Clica("Salvar")) << Tela();
  ASSERT_TRUE(Espera(U("Configurações salvas."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(U("CONFIGURAÇÕES")); }, 5000)) << Tela();

  ASSERT_TRUE(Clica(U("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera("VIN: 9BWAB45U0ET123456", 60000)) << Tela();
  EXPECT_TRUE(Visivel(U("Adaptador: ELM327 v1.5"))) << Tela();
  ASSERT_TRUE(Clica("Falhas")) << Tela();
  ASSERT_TRUE(Espera(U("P0171 - Mistura pobre demais (banco 1)"), 30000)) << Tela();
  ASSERT_TRUE(Clica(U("Parâmetros"))) << Tela();
  ASSERT_TRUE(Espera(U("Rotação do motor (rpm)"), 30000)) << Tela();
  ASSERT_TRUE(Clica(U("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Clica("Ver valores")) << Tela();
  ASSERT_TRUE(Espera("Finalizar", 20000)) << Tela();
  // the card's number under its title, read twice: it moves
  auto rpm = [&]() -> std::optional<double> {
    const QStringList t = Textos();
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
      bool ok = false;
      const double v = QString(t[i + 1]).replace(',', '.').toDouble(&ok);
      if (t[i] == U("Rotação do motor (rpm)") && ok) return v;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(EsperaQue([&] { return rpm().has_value(); }, 20000)) << Tela();
  const double antes = *rpm();
  // the engine speed runs over its range and back: read a few times
  QSet<double> vistos{antes};
  for (int i = 0; i < 6; ++i) {
    Avanca(130);
    vistos.insert(rpm().value_or(antes));
  }
  EXPECT_GE(vistos.size(), 3) << "the values did not move" << Tela();
  ASSERT_TRUE(Clica("Finalizar")) << Tela();
  EXPECT_TRUE(Espera("Ver valores", 10000)) << Tela();
}

}  // namespace
