// The report page's searches and the report screen's e-mail flows, against the
// stand-in server's demo workshop.
#include <gtest/gtest.h>

#include "common/dialogos.h"
#include "devserver/banco_dev.h"
#include "devserver/oficina_demo.h"
#include "online/brevanta_relatorios.h"
#include "online/relatorio_texto.h"
#include "online/servicos.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Together with the QString overload above, gtest finds these when an EXPECT on QString or
// QStringList fails, so the failure message prints the text instead of raw bytes.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra::test {
namespace {

using devserver::ComoTexto;
using devserver::TDevBanco;

// Each test runs against a freshly created demo workshop whose reports include D1 to D4. Its
// requests are cleared after creation, so Pedidos() and Alvo() reflect only the test.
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
  // A null list gives an empty QStringList, so a failed search and an empty result compare the
  // same way here.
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
  // Ultimos returns the newest report first. DataInicial is derived from the list it returns, and
  // the first dialog event is the status shown while searching.
  auto ult = TPesquisaRelatorios::Ultimos(FId);
  EXPECT_EQ(Ids(ult.get()), (QStringList{"D4", "D3", "D2", "D1"}));
  EXPECT_EQ(TPesquisaRelatorios::DataInicial(*ult), QDate(2026, 11, 28));
  EXPECT_EQ(FDialogos.eventos.first(), "status:PesquisandoUltimosRelatorios");

  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "ABC1D23", TCampoPesquisa::Placa).get()), QStringList{"D1"});
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "FIAT", TCampoPesquisa::Veiculo).get()), QStringList{"D2"});
  // The search field becomes an upper-case word at the end of the path, after the workshop id and
  // the text.
  EXPECT_EQ(Alvo("/metodo/GetListaRelatorios/"),
            "/metodo/GetListaRelatorios/" + std::to_string(FId) + "/FIAT/VEICULO");
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "ANA", TCampoPesquisa::Cliente).get()), QStringList{"D3"});
  // Both ends of the date range count, and the results come newest first.
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorDatas(FId, QDate(2026, 11, 29), QDate(2026, 11, 30)).get()),
            (QStringList{"D3", "D2"}));
  // Nothing found: an empty list, not a failure.
  auto nada = TPesquisaRelatorios::PorTexto(FId, "ZZZ", TCampoPesquisa::Placa);
  ASSERT_TRUE(nada);
  EXPECT_TRUE(nada->FLista.IsEmpty());
}

TEST_F(RelatoriosTest, DataFinalAntesDaInicialRecusadaSemChamada) {
  // An end date before the start date is refused on the client with a FALHA message, returns null,
  // and makes no request.
  EXPECT_EQ(TPesquisaRelatorios::PorDatas(FId, QDate(2026, 12, 1), QDate(2026, 11, 30)), nullptr);
  EXPECT_EQ(FDialogos.mensagens, QStringList{"FALHA|DataFinalInferior"});
  EXPECT_TRUE(Servidor().Pedidos().empty());
}

// D2's customer has no e-mail, so Envia opens an input dialog instead of sending. Accepting it
// empty shows a notice, calls the callback with an empty string, and makes no request.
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
  // The typed address goes into the RelatorioPorEmail path after the report id, and the callback
  // receives "OK".
  TDialogos::EntradaOk("joao@cliente.demo");
  EXPECT_EQ(fins.last(), "OK");
  EXPECT_EQ(Alvo("/metodo/RelatorioPorEmail/"), "/metodo/RelatorioPorEmail/D2/joao@cliente.demo");
  EXPECT_EQ(FDialogos.mensagens.last(), "INFORMACAO|RelatorioEnviadoPorEmail");
  // The typed address is remembered, so this call asks for confirmation without opening the input.
  // Its answer is the third OK queued above, and the report is sent a second time.
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  EXPECT_FALSE(TDialogos::EntradaAberta());
  EXPECT_EQ(Emails(), (QStringList{"joao@cliente.demo|Relatório D2", "joao@cliente.demo|Relatório D2"}));
  // "No" forgets the typed address.
  FDialogos.respostas = {kResultadoCancel};
  envio.Envia(*rel, [&](const QString& r) { fins << r; });
  // After the Cancel answer, nothing more is sent.
  EXPECT_TRUE(envio.EmailDigitado().isEmpty());
  EXPECT_EQ(Emails().size(), 2);
}

// A stored address skips the input and needs just one OK. Exactly one PUT goes to
// RelatorioPorEmail, and the e-mail goes to the customer's address.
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
  // Every route under /metodo fails with 500. Envia is called without a callback, and the last
  // message starts with the FalhaAoEnviarEmail key followed by a newline. The text after that line
  // is not checked.
  Servidor().DefineFalha("/metodo", devserver::TFalhaRota{500});
  FDialogos.respostas = {kResultadoOk};
  TEnvioRelatorioEmail envio;
  envio.Envia(*rel);
  ASSERT_FALSE(FDialogos.mensagens.isEmpty());
  EXPECT_TRUE(FDialogos.mensagens.last().startsWith("FALHA|FalhaAoEnviarEmail\n"));
  EXPECT_TRUE(Emails().isEmpty());
}

// An unknown id gives null rather than an empty report.
TEST_F(RelatoriosTest, RelatorioInexistente) { EXPECT_EQ(TPesquisaRelatorios::Abre("X9"), nullptr); }

// ---------------------------------------------------------------------------
// A new report from the faults read

TSistemaLido Injecao() {
  // The first fault carries a typed solution with surrounding spaces and no SolucaoID. The second
  // carries a chosen solution with SolucaoID 42. Together they show how each kind ends up in the
  // report.
  TSistemaLido s;
  s.Montadora = "FIAT";
  s.Grupo = "PALIO";
  s.Modelo = "PALIO FIRE 1.0 FLEX";
  s.Sistema = "INJ. MAGNETI MARELLI IAW 4SF";
  s.ModeloID = 7;
  s.SistemaID = 102;
  TFalhaLida a;
  a.Codigo = "P0105";
  a.Descricao = "Sensor MAP - circuito (versão anterior)";
  a.Hexa = "01 05";
  a.FalhaID = 11;
  a.Solucao = "  Trocar o sensor MAP ";
  TFalhaLida b;
  b.Codigo = "P0120";
  b.Descricao = "Sensor de posição da borboleta - circuito";
  b.Solucao = "Limpar o corpo de borboleta";
  b.SolucaoID = 42;
  s.Falhas = {a, b};
  return s;
}

TSistemaLido Abs() {
  // This is the same vehicle model as Injecao, but a different system with no faults read.
  TSistemaLido s;
  s.Montadora = "FIAT";
  s.Grupo = "PALIO";
  s.Modelo = "PALIO FIRE 1.0 FLEX";
  s.Sistema = "ABS BOSCH 8.0";
  s.ModeloID = 7;
  s.SistemaID = 230;
  return s;
}

TDadosNovoRelatorio Dados() {
  // The name, e-mail and plate are given untrimmed or in mixed case, so the report shows how each
  // is normalized.
  TDadosNovoRelatorio d;
  d.Cliente = " josé da silva ";
  d.Email = "Jose.Silva@Cliente.demo";
  d.Placa = "abc-1d23";
  d.Ano = 2015;
  d.NrSerie = 58123;
  d.ServicePack = 3;
  d.Firmware = "4.2.0";
  d.Quando = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 12));
  return d;
}

// The report id is the serial number, a hyphen, and Quando written as year, month, day, hour,
// minute and second digits. The name is trimmed and upper-cased, the e-mail lower-cased, and the
// plate upper-cased without its hyphen. The operator's password is left out of the report's copy.
TEST(NovoRelatorio, TheReportHoldsEverySystemReadItsFaultsAndTheChosenSolutions) {
  TClassBrevantaEmpresa empresa;
  empresa.FID = 9;
  empresa.FRazao_Social = "AUTO MECANICA BOA VIAGEM LTDA";
  TClassBrevantaUsuario usuario;
  usuario.FNome = "CARLOS ALMEIDA";
  usuario.FPW = "dG92cmExMjM=";
  const TClassBrevantaRelatorio r = MontaRelatorio({Injecao(), Abs()}, Dados(), empresa, usuario);

  EXPECT_EQ(r.FID, "58123-20261213103012");
  EXPECT_EQ(r.FData, "13/12/2026");
  EXPECT_EQ(r.FHora, "10:30");
  EXPECT_EQ(r.FDataSQL, "2026-12-13");
  EXPECT_EQ(r.FHoraSQL, "10:30:12");
  EXPECT_EQ(r.FNr_Serie, 58123);
  EXPECT_EQ(r.FFirmware, "4.2.0");
  EXPECT_EQ(r.FEmpresa.FRazao_Social, "AUTO MECANICA BOA VIAGEM LTDA");
  EXPECT_EQ(r.FUsuario.FNome, "CARLOS ALMEIDA");
  EXPECT_TRUE(r.FUsuario.FPW.isEmpty()) << "the operator's password went into the report";
  EXPECT_EQ(r.FCliente.FNOME, "JOSÉ DA SILVA");
  EXPECT_EQ(r.FCliente.FEMAIL, "jose.silva@cliente.demo");
  const TClassBrevantaVeiculo* v = r.FCliente.VeiculoSelecionado();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->FPLACA, "ABC1D23");
  EXPECT_EQ(v->FANO, 2015);
  EXPECT_EQ(v->FMONTADORA_STR + " " + v->FGRUPO_MODELO_STR + " " + v->FMODELO_STR, "FIAT PALIO PALIO FIRE 1.0 FLEX");

  ASSERT_EQ(r.FListaLogs.Count(), 2);
  EXPECT_EQ(r.FListaLogs[0].FSISTEMA, 102);
  EXPECT_EQ(r.FListaLogs[0].FSISTEMA_STR, "INJ. MAGNETI MARELLI IAW 4SF");
  ASSERT_EQ(r.FListaLogs[0].FListaFalhas.Count(), 2);
  // The chosen SolucaoID 42 is kept as the text "42". The hand-typed solution has no id.
  EXPECT_EQ(r.FListaLogs[0].FListaFalhas[1].FSolucao.FID, "42");
  EXPECT_TRUE(r.FListaLogs[0].FListaFalhas[0].FSolucao.FID.isEmpty());  // typed by hand
  // As the report screen and the printed page lay it out.
  QStringList linhas;
  // Each fault line is the code, " - " and the upper-cased description, and the solution is
  // trimmed. A system with no faults adds one "NENHUMA FALHA NO SISTEMA" line with an empty
  // solution.
  for (const TLinhaFalhaRelatorio& l : LinhasFalhas(r, false)) linhas << l.FTexto + "|" + l.FSolucao;
  EXPECT_EQ(linhas, (QStringList{"P0105 - SENSOR MAP - CIRCUITO (VERSÃO ANTERIOR)|Trocar o sensor MAP",
                                 "P0120 - SENSOR DE POSIÇÃO DA BORBOLETA - CIRCUITO|Limpar o corpo de borboleta",
                                 "NENHUMA FALHA NO SISTEMA|"}));
  EXPECT_EQ(BlocoCliente(r), (QStringList{"JOSÉ DA SILVA e-mail: jose.silva@cliente.demo",
                                          "Placa: ABC1D23 - Veí.: FIAT PALIO PALIO FIRE 1.0 FLEX - Ano: 2015"}));
}

// ValidaDadosRelatorio returns no value when all fields pass. Otherwise it returns one failing
// field with a non-empty message. The year passed in is the current one: one year beyond it is
// accepted, two are not, and 0 or two-digit years are refused. The plate may carry a hyphen and
// lower-case letters. It must start with three letters, and a fourth letter or a six-character
// plate is refused.
TEST(NovoRelatorio, TypedDataIsCheckedFieldByField) {
  struct Caso {
    const char* cliente;
    const char* email;
    const char* placa;
    int ano;
    std::optional<TCampoRelatorio> erro;
  };
  const Caso casos[] = {
      {"JOSE", "", "ABC1234", 2015, std::nullopt},          // no e-mail: allowed
      {"JOSE", "jose@x.demo", "ABC-1234", 2015, std::nullopt},
      {"JOSE", "", "abc1d23", 2027, std::nullopt},          // next year's model
      {"  ", "", "ABC1234", 2015, TCampoRelatorio::Cliente},
      {"JOSE", "jose.x.demo", "ABC1234", 2015, TCampoRelatorio::Email},
      {"JOSE", "jose@xdemo", "ABC1234", 2015, TCampoRelatorio::Email},
      {"JOSE", "", "", 2015, TCampoRelatorio::Placa},
      {"JOSE", "", "AB1234", 2015, TCampoRelatorio::Placa},
      {"JOSE", "", "1BC1234", 2015, TCampoRelatorio::Placa},
      {"JOSE", "", "ABCD123", 2015, TCampoRelatorio::Placa},
      {"JOSE", "", "ABC1234", 0, TCampoRelatorio::Ano},
      {"JOSE", "", "ABC1234", 15, TCampoRelatorio::Ano},
      {"JOSE", "", "ABC1234", 2028, TCampoRelatorio::Ano},
  };
  for (const Caso& c : casos) {
    TDadosNovoRelatorio d;
    d.Cliente = QString::fromUtf8(c.cliente);
    d.Email = c.email;
    d.Placa = c.placa;
    d.Ano = c.ano;
    const auto erro = ValidaDadosRelatorio(d, 2026);
    SCOPED_TRACE(std::string(c.cliente) + "/" + c.email + "/" + c.placa + "/" + std::to_string(c.ano));
    ASSERT_EQ(erro.has_value(), c.erro.has_value()) << (erro ? erro->Mensagem.toStdString() : "");
    if (erro) {
      EXPECT_EQ(erro->Campo, *c.erro);
      EXPECT_FALSE(erro->Mensagem.isEmpty());
    }
  }
}

// Registra replaces a system with the same SistemaID where it stands. NovoDiagnostico keeps the
// list for the same ModeloID and empties it for another. Registering a system of a different model
// drops the earlier systems, leaving only the new one.
TEST(NovoRelatorio, TheSystemsReadBelongToOneVehicle) {
  TSistemasLidos l;
  l.Registra(Injecao());
  l.Registra(Abs());
  TSistemaLido relida = Injecao();
  relida.Falhas.pop_back();
  l.Registra(relida);  // read again: replaced where it was
  ASSERT_EQ(l.Lista().size(), 2u);
  EXPECT_EQ(l.Lista()[0].SistemaID, 102);
  EXPECT_EQ(l.Lista()[0].Falhas.size(), 1u);
  EXPECT_EQ(l.Lista()[1].SistemaID, 230);
  l.NovoDiagnostico(7);  // the same vehicle again
  EXPECT_EQ(l.Lista().size(), 2u);
  l.NovoDiagnostico(8);  // another vehicle
  EXPECT_TRUE(l.Lista().empty());
  l.Registra(Injecao());
  TSistemaLido outro = Abs();
  outro.ModeloID = 9;
  l.Registra(outro);
  ASSERT_EQ(l.Lista().size(), 1u);
  EXPECT_EQ(l.Lista()[0].ModeloID, 9);
}

// Stored on the stand-in server under its own id: it heads the workshop's list, reads
// back whole, and storing it again (the e-mail to the customer sends it whole) keeps one.
TEST_F(RelatoriosTest, ANewReportIsStoredOnceUnderItsIdAndHeadsTheList) {
  // The company is fetched from the server, so the report carries the demo workshop's id and
  // appears in its list.
  auto empresa = TServicosBrevanta::GetEmpresa("oficina@boaviagem.demo");
  ASSERT_TRUE(empresa);
  TDadosNovoRelatorio d = Dados();
  d.Quando = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 12));
  const TClassBrevantaRelatorio r = MontaRelatorio({Injecao(), Abs()}, d, *empresa, TClassBrevantaUsuario());
  EXPECT_EQ(GravaRelatorio(r), "OK");
  EXPECT_EQ(FDialogos.eventos.first(), QString::fromUtf8("status:Gravando relatório..."));
  // The new report heads the list ahead of the demo reports because it is the newest.
  EXPECT_EQ(Ids(TPesquisaRelatorios::Ultimos(FId).get()), (QStringList{r.FID, "D4", "D3", "D2", "D1"}));
  auto lido = TPesquisaRelatorios::Abre(r.FID);
  ASSERT_TRUE(lido);
  // Comparing the JSON of the stored report and the built report checks that every field survives
  // the round trip.
  EXPECT_EQ(QString::fromStdString(ParaJson(*lido).dump()), QString::fromStdString(ParaJson(r).dump()));
  // The plate typed as abc-1d23 was normalized to ABC1D23, so it matches the demo report D1's
  // plate as well.
  EXPECT_EQ(Ids(TPesquisaRelatorios::PorTexto(FId, "ABC1D23", TCampoPesquisa::Placa).get()),
            (QStringList{r.FID, "D1"}));

  FDialogos.respostas = {kResultadoOk};
  TEnvioRelatorioEmail envio;
  envio.Envia(*lido);
  EXPECT_EQ(Emails(), QStringList{"jose.silva@cliente.demo|Relatório " + r.FID});
  // Sending the e-mail stores the report again, and the list still has five entries, so it was not
  // duplicated.
  EXPECT_EQ(TPesquisaRelatorios::Ultimos(FId)->FLista.Count(), 5);
}

// GravaRelatorio returns something other than "OK" when the service fails, and the status
// indicator it shows is hidden again even on failure.
TEST_F(RelatoriosTest, AReportTheServiceRefusesSaysSo) {
  Servidor().DefineFalha("/metodo", devserver::TFalhaRota{500});
  const TClassBrevantaRelatorio r = MontaRelatorio({Injecao()}, Dados(), TClassBrevantaEmpresa(), TClassBrevantaUsuario());
  EXPECT_NE(GravaRelatorio(r), "OK");
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

}  // namespace
}  // namespace tovra::test
