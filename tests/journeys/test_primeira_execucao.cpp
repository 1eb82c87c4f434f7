// First run on a workshop PC whose services are out of reach: the installed
// program (no demo), a fresh documents folder, the service address on a port
// nobody listens on, or on a server that accepts and never answers. The start page
// comes with the texts that ship with the program and one notice names the
// address and where to change it; nothing ends the program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "tests/journeys/jornada.h"
#include "tests/support/servidor_mudo.h"

using namespace tovra;

namespace {

using test::TServidorMudo;


class PrimeiraExecucao : public test::Jornada {
 protected:
  // No demo start here: each test opens the program its own way.
  void SetUp() override { DocumentsFixture::SetUp(); }
};

const QString kAvisoServicos = QString::fromUtf8("não respondeu");



TEST_F(PrimeiraExecucao, AServerOnAClosedPortLeavesTheStartPageWithTheNotice) {
  TServidorMudo porta;  // a free port, closed again: nobody listens there
  ASSERT_GT(porta.Porta(), 0);
  const QString url = porta.Url();
  porta.Fecha();
  ASSERT_TRUE(AbreProgramaSemDemo(url));
  // The shipped texts: the start page's entries in words.
  for (const char* t : {"Veículos leves", "Veículos pesados", "Diagnóstico genérico"})
    EXPECT_TRUE(Visivel(QString::fromUtf8(t))) << t << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(kAvisoServicos).isEmpty(); }, 5000)) << Tela();
  const QString aviso = Textos().filter(kAvisoServicos).value(0);
  EXPECT_TRUE(aviso.contains(url)) << Tela();
  EXPECT_TRUE(aviso.contains(QString::fromUtf8("Configurações"))) << Tela();
  EXPECT_FALSE(Visivel("FALHA")) << Tela();
  EXPECT_FALSE(Visivel(QString::fromUtf8("O APLICATIVO SERÁ ENCERRADO"))) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  Avanca(3000);
  EXPECT_TRUE(Textos().filter(kAvisoServicos).isEmpty()) << Tela();
  // With no catalogue the vehicle entries say what is missing instead of doing nothing.
  const QString kSemCatalogo = QString::fromUtf8("O catálogo de veículos não está neste computador");
  for (const char* entrada : {"Veículos leves", "Veículos pesados"}) {
    ASSERT_TRUE(Clica(QString::fromUtf8(entrada))) << entrada << Tela();
    ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(kSemCatalogo).isEmpty(); }, 5000)) << entrada << Tela();
    EXPECT_TRUE(Textos().filter(kSemCatalogo).value(0).contains(url)) << Tela();
    ASSERT_TRUE(Clica("OK")) << Tela();
    ASSERT_TRUE(EsperaQue([&] { return Textos().filter(kSemCatalogo).isEmpty(); })) << Tela();
    EXPECT_TRUE(Visivel(QString::fromUtf8("O que vamos diagnosticar?"))) << Tela();
  }
  // The program is still there: the side menu opens.
  EXPECT_TRUE(Clica("Menu")) << Tela();
}

TEST_F(PrimeiraExecucao, AServerThatNeverAnswersCostsOneWaitThenTheStartPageComes) {
  TServidorMudo mudo;  // accepts into its backlog and never says a word
  ASSERT_GT(mudo.Porta(), 0);
  const QString url = mudo.Url();
  ASSERT_TRUE(AbreProgramaSemDemo(url));
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(kAvisoServicos).isEmpty(); }, 5000)) << Tela();
  EXPECT_TRUE(Textos().filter(kAvisoServicos).value(0).contains(url)) << Tela();
  // One connection: the check that found nobody answering; nothing asked again.
  EXPECT_EQ(mudo.Conexoes(), 1);
  EXPECT_FALSE(Visivel("FALHA")) << Tela();
}

}  // namespace
