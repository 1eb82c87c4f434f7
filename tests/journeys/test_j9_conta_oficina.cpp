// J9: the workshop account from the side menu: the demo workshop logs in (the login
// page says which account the demo uses), sees its company, operator and reports,
// opens a report and saves it as PDF, logs out; with "Manter conectado" the next
// start is logged in.
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J9 : public test::Jornada {};

TEST_F(J9, TheDemoWorkshopLogsInSeesItsReportsSavesOneAsPdfAndStaysLoggedIn) {
  ASSERT_TRUE(Clica("Menu")) << Tela();
  ASSERT_TRUE(Clica("Brevanta")) << Tela();
  ASSERT_TRUE(Espera("Entrar no Sistema", 60000)) << Tela();
  // The demo says which account to use.
  const QStringList aviso = Textos().filter(QString::fromUtf8("Demonstração:"));
  ASSERT_EQ(aviso.size(), 1) << Tela();
  const QRegularExpressionMatch m = QRegularExpression("entre com (\\S+) e a senha (\\S+)\\.").match(aviso.first());
  ASSERT_TRUE(m.hasMatch()) << aviso.first().toStdString();
  EXPECT_TRUE(Visivel(m.captured(1))) << Tela();  // the device's account is filled in
  ASSERT_TRUE(Clica("senha")) << Tela();
  Digita(m.captured(2));
  ASSERT_TRUE(Clica("Entrar no Sistema")) << Tela();
  ASSERT_TRUE(Espera("Lista de relatórios")) << Tela();

  // The company and its operator.
  ASSERT_TRUE(Clica("EMPRESA")) << Tela();
  EXPECT_TRUE(Espera("AUTO MECANICA BOA VIAGEM LTDA", 5000)) << Tela();
  ASSERT_TRUE(Clica("OPERADOR")) << Tela();
  Avanca(500);
  const QStringList operador = Textos();
  ASSERT_TRUE(Clica(QString::fromUtf8("RELATÓRIOS"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Qtd. de Relatórios: 4"))) << Tela();

  // A report opens and is saved as PDF where the message says.
  ASSERT_TRUE(ClicaLinhaCom("Cliente: MARIA SOUZA")) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Abrir relatório ›"))) << Tela();
  ASSERT_TRUE(Espera("Salvar PDF")) << Tela();
  ASSERT_TRUE(Clica("Salvar PDF")) << Tela();
  const QString pdf = ArquivoDaMensagem(QString::fromUtf8("Relatório salvo em PDF: "));
  ASSERT_FALSE(pdf.isEmpty()) << Tela();
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  ASSERT_TRUE(Clica("OK")) << Tela();
  if (const auto texto = TextoDoPdf(pdf)) {
    EXPECT_TRUE(texto->contains("AUTO MECANICA BOA VIAGEM LTDA")) << texto->toStdString();
    EXPECT_TRUE(texto->contains("MARIA SOUZA")) << texto->toStdString();
    EXPECT_TRUE(texto->contains(QRegularExpression("[PCBU][0-9A-F]{4}"))) << texto->toStdString();
  }

  // Printed to a file: this machine has no printer, so the program offers a PDF file.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    ASSERT_TRUE(Clica("Imprimir")) << Tela();
    ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QString::fromUtf8("Nenhuma impressora")).isEmpty(); })) << Tela();
    ASSERT_TRUE(Clica("OK")) << Tela();
    const QString impresso = ArquivoDaMensagem(QString::fromUtf8("Relatório impresso no arquivo: "));
    ASSERT_FALSE(impresso.isEmpty()) << Tela();
    EXPECT_NE(impresso, pdf);
    ASSERT_TRUE(QFile::exists(impresso)) << impresso.toStdString();
    ASSERT_TRUE(Clica("OK")) << Tela();
    if (const auto texto = TextoDoPdf(impresso)) EXPECT_TRUE(texto->contains("MARIA SOUZA"));
  }

  // "Manter conectado" was on: the next start is logged in.
  Encerra();
  ASSERT_TRUE(AbrePrograma()) << Tela();
  ASSERT_TRUE(Clica("Menu")) << Tela();
  ASSERT_TRUE(Clica("Brevanta")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Visivel("Lista de relatórios") || Visivel("Entrar no Sistema"); })) << Tela();
  EXPECT_TRUE(Visivel("Lista de relatórios")) << "not logged in after the restart: " << Tela();
  // Logging out from the side menu; the next start is not logged in.
  Tecla(Qt::Key_Escape);
  Avanca(500);
  ASSERT_TRUE(Clica("Menu")) << Tela();
  ASSERT_TRUE(Clica("Sair do Brevanta")) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  Encerra();
  ASSERT_TRUE(AbrePrograma()) << Tela();
  ASSERT_TRUE(Clica("Menu")) << Tela();
  ASSERT_TRUE(Clica("Brevanta")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Visivel("Lista de relatórios") || Visivel("Entrar no Sistema"); })) << Tela();
  EXPECT_TRUE(Visivel("Entrar no Sistema")) << Tela();
  EXPECT_TRUE(operador.contains("CARLOS ALMEIDA")) << operador.join(" | ").toStdString();
}

}  // namespace
