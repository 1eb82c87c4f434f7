// The settings page as a mechanic uses it on a workshop PC: two devices on two
// serial ports (two simulators, each on its pseudo-terminal), the page lists both,
// "Testar conexão" on one reads that device's serial number, and the chosen port
// is still chosen after the program is closed and opened again.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class Configuracoes : public test::Jornada {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    // The second device: the demo vehicle with another serial number, VX5-004321
    // (the device reports the digits, 5004321).
    QFile modelo(test::BinaryDir() + "/data/demo/veiculo_demo.json");
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly)) << "demo data not built";
    QByteArray cenario = modelo.readAll();
    ASSERT_TRUE(cenario.contains("VX5-000001"));
    cenario.replace("VX5-000001", "VX5-004321");
    const QString arquivo = Documents() + "segundo_vexlin.json";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cenario);
    f.close();
    FPortaSegunda = Documents() + "vexlin1";
    FSegundo.setProcessChannelMode(QProcess::MergedChannels);
    FSegundo.start(test::BinaryDir() + "/sim/tovra-devicesim", {"--link", FPortaSegunda, "--scenario", arquivo});
    ASSERT_TRUE(FSegundo.waitForStarted(5000));
    for (int i = 0; i < 250 && !QFileInfo::exists(FPortaSegunda); ++i) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(FPortaSegunda)) << FSegundo.readAll().toStdString();
    // The port the system does not announce, as a workshop would name it to the program.
    qputenv("TOVRA_PORTAS", FPortaSegunda.toUtf8());
    ASSERT_TRUE(AbreProgramaComSimulador());
  }
  void TearDown() override {
    test::Jornada::TearDown();
    qunsetenv("TOVRA_PORTAS");
    FSegundo.terminate();
    if (!FSegundo.waitForFinished(3000)) FSegundo.kill();
  }
  bool AbreConfiguracoes() {
    if (!Clica("Menu")) return false;
    if (!Clica(QString::fromUtf8("Configurações"))) return false;
    return Espera(QString::fromUtf8("CONFIGURAÇÕES"), 5000);
  }
  QStringList Com(const QString& parte) const { return Textos().filter(parte); }

  QProcess FSegundo;
  QString FPortaSegunda;
};

TEST_F(Configuracoes, TwoPortsListedTheTestReadsTheChosenDeviceAndTheChoiceSurvivesARestart) {
  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  const QString primeira = Documents() + "vexlin0";
  // Both simulators' pseudo-terminals, each with what it is.
  ASSERT_TRUE(EsperaQue([&] { return !Com(primeira + QString::fromUtf8(" — pseudo-terminal /dev/pts/")).isEmpty(); }, 5000))
      << Tela();
  ASSERT_FALSE(Com(FPortaSegunda + QString::fromUtf8(" — pseudo-terminal /dev/pts/")).isEmpty()) << Tela();
  EXPECT_TRUE(Visivel("Procurar automaticamente")) << Tela();

  ASSERT_TRUE(ClicaLinhaCom(FPortaSegunda)) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Testar conexão"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Com(QString::fromUtf8("Número de série: 5004321")).isEmpty(); }, 60000))
      << Tela();
  // The other device's number is not what the test read.
  EXPECT_TRUE(Com(QString::fromUtf8("Número de série: 5000001")).isEmpty()) << Tela();
  // Firmware 4.2 of the scenario, as the device information shows it: two digits each.
  EXPECT_FALSE(Com("Firmware: 0402").isEmpty()) << Tela();

  ASSERT_TRUE(Clica("Salvar")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Configurações salvas."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();

  // Closed and opened again: the chosen port is still the chosen one.
  ASSERT_TRUE(AbreProgramaComSimulador());
  ASSERT_TRUE(AbreConfiguracoes()) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    return !Com(QString::fromUtf8("Ligação escolhida: ") + FPortaSegunda + QString::fromUtf8(" — pseudo-terminal")).isEmpty();
  }, 5000)) << Tela();
}

}  // namespace
