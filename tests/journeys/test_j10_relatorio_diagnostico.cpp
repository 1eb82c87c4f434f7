// J10: the workshop's report of a diagnosis. PALIO FIRE 1.0 FLEX is diagnosed and
// its faults read; "Relatório" on the diagnosis asks for the workshop's login, then
// for the customer, the vehicle and a solution per fault; the stored report opens in
// the report screen with the faults read, is saved as PDF, and the workshop's report
// list on the service now holds it.
#include <QFile>
#include <QRegularExpression>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J10 : public test::Jornada {};

const QString kDicaMap = QString::fromUtf8("Verificar o conector e o chicote do sensor MAP (oxidação nos terminais)");

TEST_F(J10, PalioFaultsReadBecomeAStoredReportWithCustomerPlateAndSolutionsSavedAsPdf) {
  ASSERT_TRUE(Percorre({QString::fromUtf8("Veículos leves"), "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX",
                        QString::fromUtf8("INJEÇÃO ELETRÔNICA")}));
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();

  // Before the faults are read there is nothing to report.
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Solicite as falhas do sistema antes de gerar o relatório."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();

  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
  // The tips tutorial comes the first time: through it.
  if (Espera(QString::fromUtf8("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta."), 5000)) {
    for (int i = 0; i < 8 && Clica(QString::fromUtf8("Próximo")); ++i) {
    }
    if (!Clica("Concluir")) {
      ASSERT_TRUE(Clica("Fechar")) << Tela();
    }
  }
  const QStringList lidas = Textos().filter(QRegularExpression("^P[0-9A-F]{4} - "));
  ASSERT_FALSE(lidas.isEmpty()) << Tela();

  // The report needs the workshop's account: the login comes first.
  ASSERT_TRUE(Clica(QString::fromUtf8("Relatório"))) << Tela();
  ASSERT_TRUE(Espera("Entrar no Sistema")) << Tela();
  ASSERT_TRUE(Clica("senha")) << Tela();
  Digita("tovra123");
  ASSERT_TRUE(Clica("Entrar no Sistema")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("NOVO RELATÓRIO"))) << Tela();
  // Every fault read is on the new report.
  for (const QString& l : lidas) {
    const QString codigo = l.left(5);
    EXPECT_FALSE(Textos().filter(QRegularExpression("^" + codigo + " - ")).isEmpty()) << codigo.toStdString() << Tela();
  }

  // A report refused for a missing plate loses nothing typed.
  ASSERT_TRUE(Clica("Nome do cliente")) << Tela();
  Digita(QString::fromUtf8("José da Silva"));
  ASSERT_TRUE(Clica("E-mail do cliente")) << Tela();
  Digita("jose.silva@cliente.demo");
  ASSERT_TRUE(Clica(QString::fromUtf8("Gerar relatório"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Informe a placa do veículo (como ABC1D23 ou ABC-1234)."), 5000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("José da Silva"))) << Tela();
  ASSERT_TRUE(Clica("Placa")) << Tela();
  Digita("abc1d23");
  ASSERT_TRUE(Clica("Ano")) << Tela();
  Digita("2015");

  // P0105: a workshop's tip is picked; P0120: the mechanic types his own.
  ASSERT_TRUE(ClicaLinhaCom("P0105")) << Tela();
  ASSERT_TRUE(Espera(kDicaMap, 5000)) << Tela();
  ASSERT_TRUE(Clica(kDicaMap)) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("Solução: ") + kDicaMap)) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("P0120")) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Solução aplicada"))) << Tela();
  Digita("Limpar o corpo de borboleta");
  EXPECT_TRUE(Visivel(QString::fromUtf8("Solução: Limpar o corpo de borboleta"))) << Tela();

  ASSERT_TRUE(Clica(QString::fromUtf8("Gerar relatório"))) << Tela();
  ASSERT_TRUE(Espera("Salvar PDF")) << Tela();
  // The report screen shows this diagnosis: the workshop, the customer, the vehicle
  // and the faults read with their solutions.
  EXPECT_TRUE(Visivel("AUTO MECANICA BOA VIAGEM LTDA")) << Tela();
  EXPECT_TRUE(Visivel(QString::fromUtf8("JOSÉ DA SILVA e-mail: jose.silva@cliente.demo"))) << Tela();
  EXPECT_FALSE(Textos().filter(QRegularExpression(QString::fromUtf8("^Placa: ABC1D23 - Veí\\.: FIAT PALIO .* - Ano: 2015$")))
                   .isEmpty())
      << Tela();
  for (const QString& l : lidas) {
    const QString codigo = l.left(5);
    EXPECT_FALSE(Textos().filter(QRegularExpression("^" + codigo + " - [^a-z]+$")).isEmpty()) << codigo.toStdString() << Tela();
  }
  EXPECT_TRUE(Visivel(QString::fromUtf8("   Solução: ") + kDicaMap) || Visivel(QString::fromUtf8("Solução: ") + kDicaMap))
      << Tela();

  ASSERT_TRUE(Clica("Salvar PDF")) << Tela();
  const QString pdf = ArquivoDaMensagem(QString::fromUtf8("Relatório salvo em PDF: "));
  ASSERT_FALSE(pdf.isEmpty()) << Tela();
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  ASSERT_TRUE(Clica("OK")) << Tela();
  if (const auto texto = TextoDoPdf(pdf)) {
    for (const QString& esperado :
         {QString("AUTO MECANICA BOA VIAGEM LTDA"), QString::fromUtf8("JOSÉ DA SILVA"), QString("ABC1D23"),
          QString("P0105"), QString("P0120"), QString("Limpar o corpo de borboleta")})
      EXPECT_TRUE(texto->contains(esperado)) << esperado.toStdString() << "\n" << texto->toStdString();
  }

  // Back at the diagnosis, which ends; the workshop's list now holds the report.
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(Espera("Solicitar Falhas", 5000)) << Tela();
  ASSERT_TRUE(FechaDiagnostico());
  ASSERT_TRUE(Clica(QString::fromUtf8("Início"))) << Tela();
  ASSERT_TRUE(Clica("Menu")) << Tela();
  ASSERT_TRUE(Clica("Brevanta")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Qtd. de Relatórios: 5"))) << Tela();
  ASSERT_TRUE(ClicaLinhaCom(QString::fromUtf8("Cliente: JOSÉ DA SILVA"))) << Tela();
  EXPECT_FALSE(Textos().filter(QRegularExpression("Placa: ABC1D23")).isEmpty()) << Tela();
}

}  // namespace
