// J12, continued: the workshop's report of a generic diagnosis (the codes read
// through the ELM327, the account's login, the report screen, the PDF); other
// vehicles behind the adapter (a KWP car, an old clone adapter: data/elm327/) and
// what each shows differently; and an adapter that goes silent in the middle.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

#include "app/gui_demo.h"
#include "sim/elm327/simelm327.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

const char* const kVinDemo = "9BWAB45U0ET123456";

class J12Relatorio : public test::Jornada {
 protected:
  void SetUp() override {
    FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400};
    Jornada::SetUp();
  }
};

TEST_F(J12Relatorio, TheCodesReadBecomeTheWorkshopsReportWithVinReadinessAndFreezeFrameSavedAsPdf) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera(QString("VIN: ") + kVinDemo, 60000)) << Tela();

  // Nothing read yet: nothing to report.
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório da oficina"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Leia as falhas antes de gerar o relatório."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();

  ASSERT_TRUE(Clica("Falhas")) << Tela();
  ASSERT_TRUE(Espera("ECM-EngineControl (7E8)")) << Tela();
  // the customer and plate typed on the Relatório view
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório"))) << Tela();
  ASSERT_TRUE(Clica("Cliente")) << Tela();
  Digita(QString::fromUtf8("Maria Conceição"));
  ASSERT_TRUE(Clica("Placa")) << Tela();
  Digita("qrs4e56");
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório da oficina"))) << Tela();
  // where the workshop never logged in, the question whether it has an account comes first
  if (Espera(QString::fromUtf8("Você possui cadastro no Brevanta?"), 5000)) ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(Espera("Entrar no Sistema")) << Tela();
  if (!Visivel("oficina@boaviagem.demo")) {
    ASSERT_TRUE(Clica("e-mail")) << Tela();
    Digita("oficina@boaviagem.demo");
  }
  ASSERT_TRUE(Clica("senha")) << Tela();
  Digita("tovra123");
  ASSERT_TRUE(Clica("Entrar no Sistema")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("NOVO RELATÓRIO"))) << Tela();
  // the stored, pending and permanent codes of both units are on the new report
  for (const char* codigo : {"P0300", "P0171", "P0420", "P0700"})
    EXPECT_FALSE(Textos().filter(QRegularExpression(QString("^") + codigo + " - ")).isEmpty()) << codigo << Tela();

  // they came along to the new report; the e-mail and the year are typed here
  EXPECT_TRUE(Visivel(QString::fromUtf8("Maria Conceição"))) << Tela();
  EXPECT_TRUE(Visivel("qrs4e56")) << Tela();
  ASSERT_TRUE(Clica("E-mail do cliente")) << Tela();
  Digita("maria@cliente.demo");
  ASSERT_TRUE(Clica("Ano")) << Tela();
  Digita("2014");
  ASSERT_TRUE(Clica(QString::fromUtf8("Gerar relatório"))) << Tela();
  ASSERT_TRUE(Espera("Salvar PDF")) << Tela();
  EXPECT_FALSE(Textos().filter(QRegularExpression(QString("^Placa: QRS4E56 - .*") + kVinDemo + ".* - Ano: 2014$")).isEmpty())
      << Tela();

  ASSERT_TRUE(Clica("Salvar PDF")) << Tela();
  const QString pdf = ArquivoDaMensagem(QString::fromUtf8("Relatório salvo em PDF: "));
  ASSERT_FALSE(pdf.isEmpty()) << Tela();
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  ASSERT_TRUE(Clica("OK")) << Tela();
  if (const auto lido = TextoDoPdf(pdf)) {
    // pdftotext breaks long lines where the page does: words are compared on one line
    const QString texto = QString(*lido).simplified();
    for (const QString& esperado :
         {QString(kVinDemo), QString::fromUtf8("MARIA CONCEIÇÃO"), QString("QRS4E56"), QString("P0300"), QString("P0171"),
          QString("P0420"), QString("P0700"),
          QString::fromUtf8("Não pronto para inspeção: falta o monitor Sistema evaporativo"),
          QString::fromUtf8("CONGELAMENTO: CARGA CALCULADA DO MOTOR")})
      EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
  }
}

// Other vehicles and adapters behind the same journey: what the Veículo and Falhas
// views show for each.
struct TCasoVeiculo {
  const char* nome;
  const char* cenario;   // data/elm327/
  const char* vin;
  const char* origem;    // worked out from the VIN's first (and tenth) characters: the line's start
  QStringList veiculo;   // lines of the Veículo view
  QStringList ausentes;  // lines the Veículo view must not show
  const char* unidade;   // the unit's header on Falhas
  QStringList codigos;   // code lines on Falhas
};

class J12Veiculos : public test::Jornada, public ::testing::WithParamInterface<TCasoVeiculo> {
 protected:
  void SetUp() override {
    FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400};
    FCenarioElm = test::SourceDir() + "/data/elm327/" + GetParam().cenario;
    Jornada::SetUp();
  }
};

TEST_P(J12Veiculos, VehicleViewAndCodesOfTheCar) {
  const TCasoVeiculo& c = GetParam();
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera(QString("VIN: ") + c.vin, 60000)) << Tela();
  // the line begins with what the VIN's characters say
  EXPECT_FALSE(Textos().filter(QRegularExpression("^" + QRegularExpression::escape(QString::fromUtf8("Origem e ano: ") +
                                                                                     QString::fromUtf8(c.origem))))
                   .isEmpty())
      << Tela();
  for (const QString& l : c.veiculo) EXPECT_TRUE(Visivel(l)) << l.toStdString() << Tela();
  for (const QString& l : c.ausentes) EXPECT_FALSE(Visivel(l)) << l.toStdString() << Tela();

  ASSERT_TRUE(Clica("Falhas")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8(c.unidade))) << Tela();
  for (const QString& l : c.codigos) EXPECT_TRUE(Visivel(l)) << l.toStdString() << Tela();
  // neither vehicle keeps a freeze frame
  EXPECT_TRUE(Textos().filter(QString::fromUtf8("Congelamento de")).isEmpty()) << Tela();
}

INSTANTIATE_TEST_SUITE_P(
    Carros, J12Veiculos,
    ::testing::Values(
        TCasoVeiculo{"Kwp", "veiculo_kwp.json", "9BD17164LB5123456", "América do Sul (Brasil), ano-modelo 2011",
                     {QString("Adaptador: ELM327 v1.4b"), QString(QString::fromUtf8("Protocolo: ISO 14230-4 KWP (início rápido, 10,4 kbit/s)")),
                      QString("Bateria: 13,9 V"), QString::fromUtf8("Unidade 10: sem nome")},
                     {QString("Protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s)")},
                     "Unidade 10",
                     // P0133 from the shipped table, the misfires from the catalogue's generic system
                     {QString::fromUtf8("P0133 - Sonda lambda (banco 1, sensor 1) - resposta lenta"),
                      QString::fromUtf8("P0301 - Falha de combustão no cilindro 1"),
                      QString::fromUtf8("P0302 - Falha de combustão no cilindro 2"),
                      QString::fromUtf8("P0303 - Falha de combustão no cilindro 3")}},
        // the clone leaves out the headers (no unit's address) and knows neither ATDPN nor ATRV;
        // its VIN's tenth character V is 1997 or 2027, which the VIN alone does not settle
        TCasoVeiculo{"CloneAntigo", "clone_antigo.json", "9BWZZZ377VT004251", "América do Sul (Brasil), ano-modelo ",
                     {QString("Adaptador: ELM327 v2.1"), QString("Protocolo: ISO 15765-4 CAN (11 bit, 500 kbit/s)"),
                      QString::fromUtf8("Bateria: não informada"),
                      QString::fromUtf8("Unidade (o adaptador não informa o endereço): sem nome")},
                     {QString("Unidade : sem nome")},
                     "Unidade (o adaptador não informa o endereço)",
                     {QString::fromUtf8("P0101 - Sensor de fluxo de ar (MAF) - faixa ou desempenho"),
                      QString::fromUtf8("P0102 - Sensor de fluxo de ar (MAF) - sinal baixo"),
                      QString::fromUtf8("P0103 - Sensor de fluxo de ar (MAF) - sinal alto"),
                      QString::fromUtf8("P0104 - Código genérico sem descrição"),
                      QString::fromUtf8("P0105 - Sensor de pressão do coletor (MAP) - circuito")}}),
    [](const ::testing::TestParamInfo<TCasoVeiculo>& i) { return std::string(i.param.nome); });

// An adapter that stops answering in the middle of the diagnosis (its line stays
// open, nothing comes back): the connection message, then the start page.
class J12Silencioso : public test::Jornada {
 protected:
  void SetUp() override {
    // the demo vehicle whose adapter falls silent once the vehicle view is read
    QFile f(test::SourceDir() + "/data/elm327/veiculo_demo.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject falhas = o.value("falhas").toObject();
    falhas["silencioNoPedido"] = kPedidoSilencio;
    o["falhas"] = falhas;
    ASSERT_TRUE(FPasta.isValid());
    FCenarioElm = FPasta.filePath("elm327_silencioso.json");
    QFile s(FCenarioElm);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(QJsonDocument(o).toJson());
    s.close();
    FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400};
    Jornada::SetUp();
  }
  static constexpr int kPedidoSilencio = 11;
  QTemporaryDir FPasta;
};

TEST_F(J12Silencioso, ASilentAdapterEndsTheDiagnosisWithTheConnectionMessageAndTheStartPageComesBack) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Espera(QString("VIN: ") + kVinDemo, 60000)) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Prontidão"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Perda de comunicação com o veículo"), 30000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  EXPECT_TRUE(Espera(QString::fromUtf8("Veículos leves"))) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Diagnóstico genérico"))) << Tela();
  EXPECT_FALSE(Visivel(QString("VIN: ") + kVinDemo)) << Tela();
  EXPECT_FALSE(Visivel(QString::fromUtf8("Prontidão"))) << Tela();
}

}  // namespace
