// The ELM327 stand-in on a pseudo-terminal, opened by the program's own serial link.
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "device/serial.h"
#include "sim/elm327/pty_elm.h"
#include "tests/support/testsupport.h"

namespace tovra::sim {
namespace {

// Callers append a file name straight onto this path, so the trailing slash is required.
QString Cenarios() { return test::SourceDir() + "/data/elm327/"; }

TEST(CenarioElm, TheShippedScenariosLoadAndABadOneIsRefused) {
  const QStringList arquivos = QDir(Cenarios()).entryList({"*.json"});
  // At least three scenario files are required, so an empty or misplaced folder fails instead of
  // passing with nothing checked.
  ASSERT_GE(arquivos.size(), 3);
  for (const QString& a : arquivos) {
    QString erro;
    EXPECT_TRUE(LeCenarioElmArquivo(Cenarios() + a, erro)) << a.toStdString() << ": " << erro.toStdString();
  }
  QString erro;
  // A field of the wrong type is refused, and the refusal must still leave a message in erro.
  EXPECT_FALSE(LeCenarioElm(R"({"protocolo": 12})", erro));
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_FALSE(LeCenarioElm("not json", erro));
  const auto c = LeCenarioElm(R"({"ecus": [{"endereco": "7e9", "pids": {"0C": "1A F8"}}],
                                  "falhas": {"respostas": {"0105": "CAN ERROR"}}})",
                              erro);
  ASSERT_TRUE(c);
  // The address "7e9" is read back as "7E9", and the pid key "0C" becomes the number 0x0C. The
  // spaced hex text becomes raw bytes.
  EXPECT_EQ(c->ecus.value(0).endereco, "7E9");
  EXPECT_EQ(c->ecus.value(0).pids.value(0x0C), QByteArray::fromHex("1AF8"));
  EXPECT_EQ(c->falhas.respostas.value("0105"), "CAN ERROR");
}

// The stand-in runs on its own thread, as it would in its own process.
class PtyElm : public test::DocumentsFixture {
 protected:
  // The simulator is built first because the pseudo-terminal takes it by reference. The
  // pseudo-terminal is opened before its serving thread starts, and both happen before the client
  // opens the slave path, so something is already answering when the client starts talking. The
  // timing test passes 9600 to pace the bytes; the other tests keep the default 0.
  void Inicia(TSimCenarioElm c, int baud = 0) {
    FSim = std::make_unique<TClassSimElm327>(std::move(c));
    FPty = std::make_unique<TClassSimPtyElm>(*FSim, baud);
    QString erro;
    ASSERT_TRUE(FPty->Abre(erro)) << erro.toStdString();
    // Executa serves until FParar turns true. The lambda captures this, so the fixture must
    // outlive the thread, and TearDown joins the thread before anything it uses is destroyed.
    FThread = std::thread([this] { FPty->Executa(FParar); });
    auto usb = std::make_unique<TClass_USB>();
    usb->DefineVelocidade(38400);
    elm = std::make_unique<elm327::TClassElm327>(std::move(usb));
    ASSERT_TRUE(elm->Abre(FPty->CaminhoEscravo(), erro)) << erro.toStdString();
  }
  // The client closes first, then the stop flag is raised and the thread joined. Only after that
  // are the pseudo-terminal and the simulator freed, because the serving thread reaches both
  // through references.
  void TearDown() override {
    elm.reset();
    FParar = true;
    if (FThread.joinable()) FThread.join();
    FPty.reset();
    FSim.reset();
    DocumentsFixture::TearDown();
  }
  std::unique_ptr<elm327::TClassElm327> elm;

 private:
  // This flag is atomic because the test thread writes it while the serving thread reads it.
  std::atomic<bool> FParar{false};
  std::unique_ptr<TClassSimElm327> FSim;
  std::unique_ptr<TClassSimPtyElm> FPty;
  std::thread FThread;
};

TEST_F(PtyElm, TheSerialLinkReadsTwoControlUnitsOfTheCanScenario) {
  QString erro;
  auto c = LeCenarioElmArquivo(Cenarios() + "veiculo_can.json", erro);
  ASSERT_TRUE(c) << erro.toStdString();
  Inicia(*c);
  ASSERT_TRUE(elm->Inicializa(erro)) << erro.toStdString();
  EXPECT_EQ(elm->Info().tensao, "12.4V");
  elm327::TClassObdGenerico obd(*elm);
  elm327::TFalhaObd f;
  // The request is mode 0x03, and the result holds one entry per control unit that answered. The
  // shipped CAN scenario has two such units.
  const auto codigos = obd.Codigos(0x03, f);
  ASSERT_EQ(codigos.size(), 2);
  EXPECT_EQ(codigos[0].codigos, (QStringList{"P0301", "P0171", "P0100"}));
  EXPECT_EQ(codigos[1].emissor, "7E9");
  EXPECT_EQ(obd.InfoVeiculo(f).value(0).vin, "9BWZZZ377VT004251");
}

TEST_F(PtyElm, APulledAdapterEndsTheCallAndClosesThePort) {
  TSimCenarioElm c;
  TSimEcuObd e;
  e.pids = {{0x0C, QByteArray::fromHex("1AF8")}};
  c.ecus << e;
  // With perderLinkNoPedido set to 2, Inicializa still succeeds. The drop then falls on the 010C
  // request, which must report LinkPerdido and leave the port closed.
  c.falhas.perderLinkNoPedido = 2;
  Inicia(c);
  QString erro;
  ASSERT_TRUE(elm->Inicializa(erro)) << erro.toStdString();
  const elm327::TResultadoObd r = elm->Pede("010C");
  EXPECT_EQ(r.tipo, elm327::TTipoResposta::LinkPerdido);
  EXPECT_FALSE(elm->Conectado());
}

// Paced at 9600 baud the answer to ATI (echo, banner and prompt, about twenty
// bytes each way at about one millisecond a byte) cannot come sooner than the wire
// carries it.
TEST_F(PtyElm, PacedBytesTakeTheirTimeOnTheWire) {
  // An empty scenario is enough here, because ATI is answered by the adapter itself and not by any
  // control unit.
  Inicia(TSimCenarioElm{}, 9600);
  QElapsedTimer t;
  t.start();
  const elm327::TResultadoComando r = elm->Comando("ATI");
  EXPECT_EQ(r.linhas, QStringList{"ELM327 v1.5"});
  // The bound is 15 ms rather than the roughly 20 ms the bytes need, which leaves slack for timer
  // granularity.
  EXPECT_GE(t.elapsed(), 15);
}

}  // namespace
}  // namespace tovra::sim
