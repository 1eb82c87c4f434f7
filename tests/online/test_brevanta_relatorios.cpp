// The report page's searches and the report screen's e-mail flows, against the
// stand-in server's demo workshop.
#include <gtest/gtest.h>

#include "common/dialogos.h"
#include "devserver/banco_dev.h"
#include "devserver/oficina_demo.h"
#include "online/brevanta_relatorios.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra::test {
namespace {

using devserver::ComoTexto;
using devserver::TDevBanco;

class RelatoriosTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&FDialogos);
    FId = Servidor().CriaOficinaDemo();
    Servidor().LimpaPedidos();
  }
  void TearDown() override {
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    ServidorFixture::TearDown();
  }
  QStringList Ids(const TClassBrevantaListaRelatorios* l) {
    QStringList r;
    if (l)
      for (const auto& x : l->FLista) r << x.FID;
    return r;
  }
  // "para|assunto" of every e-mail the server "sent".
  QStringList Emails() {
    QStringList r;
    Servidor().ComBanco([&](TDevBanco& b) {
      for (auto& l : b.Consulta("SELECT para, assunto FROM emails ORDER BY id"))
        r << QString::fromStdString(ComoTexto(l[0]) + "|" + ComoTexto(l[1]));
    });
    return r;
  }
  TGravadorDialogos FDialogos;
  int FId = 0;
};

TEST_F(RelatoriosTest, UltimosPesquisasEDatas) {
  auto ult = TPesquisaRelatorios::Ultimos(FId);
  EXPECT_EQ(Ids(ult.get()), (QStringList{"D4", "D3", "D2", "D1"}));
  EXPECT_EQ(TPesquisaRelatorios::DataInicial(*ult), QDate(2026, 11, 28));
  EXPECT_EQ(FDialogos.eventos.first(), "status:PesquisandoUltimosRelatorios");

  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "ABC1D23", TCampoPesquisa::Placa).get()), QStringList{"D1"});
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "FIAT", TCampoPesquisa::Veiculo).get()), QStringList{"D2"});
  EXPECT_EQ(Alvo("/metodo/GetListaRelatorios/"),
            "/metodo/GetListaRelatorios/" + std::to_string(FId) + "/FIAT/VEICULO");
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "ANA", TCampoPesquisa::Cliente).get()), QStringList{"D3"});
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorDatas(FId, QDate(2026, 11, 29), QDate(2026, 11, 30)).get()),
            (QStringList{"D3", "D2"}));
  // Nothing found: an empty list, not a failure.
  auto nada = TPesquisaRelatorios::PorTexto(FId, "ZZZ", TCampoPesquisa::Placa);
  ASSERT_TRUE(nada);
  EXPECT_TRUE(nada->FLista.IsEmpty());
}

TEST_F(RelatoriosTest, DataFinalAntesDaInicialRecusadaSemChamada) {
  EXPECT_EQ(TPesquisaRelatorios::PorDatas(FId, QDate(2026, 12, 1), QDate(2026, 11, 30)), nullptr);
  EXPECT_EQ(FDialogos.mensagens, QStringList{"FALHA|DataFinalInferior"});
  EXPECT_TRUE(Servidor().Pedidos().empty());
}

TEST_F(RelatoriosTest, ClienteSemEmailPedeEnderecoERespostaVaziaNaoEnvia) {
  auto rel = TPesquisaRelatorios::Abre("D2");
  ASSERT_TRUE(rel);
  ASSERT_TRUE(rel->FCliente.FEMAIL.isEmpty());
  Servidor().LimpaPedidos();
  TEnvioRelatorioEmail envio;
  QStringList fins;
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  ASSERT_TRUE(TDialogos::EntradaAberta());
  EXPECT_EQ(FDialogos.entrada.FMensagem, "Digite o e-mail para onde enviar o relatório:");
  TDialogos::EntradaOk("");
  EXPECT_EQ(FDialogos.mensagens, QStringList{"INFORMACAO|Nenhum e-mail informado"});
  EXPECT_EQ(fins, QStringList{""});
  EXPECT_TRUE(Servidor().Pedidos().empty());
  EXPECT_TRUE(Emails().isEmpty());

  // A typed address is confirmed, sent, and asked about at once the next time.
  // Each message shown takes an answer: the question, then the notice.
  FDialogos.respostas = {kResultadoOk, kResultadoOk, kResultadoOk};
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  TDialogos::EntradaOk("joao@cliente.demo");
  EXPECT_EQ(fins.last(), "OK");
  EXPECT_EQ(Alvo("/metodo/RelatorioPorEmail/"), "/metodo/RelatorioPorEmail/D2/joao@cliente.demo");
  EXPECT_EQ(FDialogos.mensagens.last(), "INFORMACAO|RelatorioEnviadoPorEmail");
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  EXPECT_FALSE(TDialogos::EntradaAberta());
  EXPECT_EQ(Emails(), (QStringList{"joao@cliente.demo|Relatório D2", "joao@cliente.demo|Relatório D2"}));
  // "No" forgets the typed address.
  FDialogos.respostas = {kResultadoCancel};
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  EXPECT_TRUE(envio.EmailDigitado().isEmpty());
  EXPECT_EQ(Emails().size(), 2);
}

TEST_F(RelatoriosTest, ClienteComEmailConfirmaEEnviaORelatorio) {
  auto rel = TPesquisaRelatorios::Abre("D1");
  ASSERT_TRUE(rel);
  FDialogos.respostas = {kResultadoOk};
  TEnvioRelatorioEmail envio;
  QString fim = "nada";
  envio.Envia(*rel, [&](const QString& r) { fim = r; });
  EXPECT_EQ(fim, "OK");
  int puts = 0;
  for (const auto& p : Servidor().Pedidos()) puts += p.FMetodo == "PUT" && p.FAlvo.find("RelatorioPorEmail") != std::string::npos;
  EXPECT_EQ(puts, 1);
  EXPECT_EQ(Emails(), QStringList{"maria.souza@cliente.demo|Relatório D1"});
  EXPECT_FALSE(TDialogos::EntradaAberta());
}

TEST_F(RelatoriosTest, FalhaDoServicoMostraAResposta) {
  auto rel = TPesquisaRelatorios::Abre("D1");
  ASSERT_TRUE(rel);
  Servidor().DefineFalha("/metodo", devserver::TFalhaRota{500});
  FDialogos.respostas = {kResultadoOk};
  TEnvioRelatorioEmail envio;
  envio.Envia(*rel);
  ASSERT_FALSE(FDialogos.mensagens.isEmpty());
  EXPECT_TRUE(FDialogos.mensagens.last().startsWith("FALHA|FalhaAoEnviarEmail\n"));
  EXPECT_TRUE(Emails().isEmpty());
}

TEST_F(RelatoriosTest, RelatorioInexistente) { EXPECT_EQ(TPesquisaRelatorios::Abre("X9"), nullptr); }

}  // namespace
}  // namespace tovra::test
