// The faults view's workflow: the request and its wait, the rows with their
// catalogue texts, the diagnosis fault list and its record on the device, the
// Brevanta solution marks, the detail with its solutions and likes, the solution
// editor's rules and the fault web search's queries.
#include <QTemporaryDir>

#include "devserver/devserver.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "online/servicos_config.h"
#include "tests/fluxos/diagnostico_teste.h"

namespace tovra {
namespace {

using test::DiagnosticoSim;

// kEmpresa is the logged-in workshop the hooks report. kOutraEmpresa posts the solutions the tests
// find.
constexpr qint64 kModelo = 2001;
constexpr qint64 kSistema = 102;
constexpr int kEmpresa = 1;
constexpr int kOutraEmpresa = 2;

class FalhasFluxo : public DiagnosticoSim {
 protected:
  // Starts a local service on an in-memory database and points the online services at its address.
  void SetUp() override {
    DiagnosticoSim::SetUp();
    FRaiz = std::make_unique<QTemporaryDir>();
    servidor = std::make_unique<devserver::TDevServer>(FRaiz->path(), ":memory:");
    // Port 0 lets the server pick a port, which UrlBase then reports.
    ASSERT_TRUE(servidor->Inicia(0));
    TServicos::Define(TClassServicosConfig::DoServidorLocal(servidor->UrlBase()));
  }
  void TearDown() override {
    // The view pointer is cleared before the flow it points to is destroyed.
    visaoFalhas = nullptr;
    falhas.reset();
    if (servidor) servidor->Para();
    DiagnosticoSim::TearDown();
  }
  // The diagnosis active against the simulator, the faults view over it.
  void Prepara(sim::TSimCenario c = {}) {
    Liga(kModelo, kSistema, std::move(c));
    QString erro;
    // The script that the simulator answers from, so expected rows come from the same faults.
    script = *sim::LeScript(Script(kSistema).second, erro);
    Abre();
    ASSERT_TRUE(Ate([&] { return Ativo(); })) << dialogos.eventos.join("|").toStdString();
    // Lets the 1.5 s activation notice close first.
    relogio->Avanca(1600);
    TFalhasHooks h;
    // The hooks read the fixture's fields when called, so a test sets online or logado before
    // Prepara. EmpresaID is 0 when not logged in.
    h.Online = [this] { return online; };
    h.Logado = [this] { return logado; };
    h.EmpresaID = [this] { return logado ? kEmpresa : 0; };
    h.NomeEmpresa = [] { return QString("OFICINA UM"); };
    h.NrSerie = [] { return 123LL; };
    h.SolicitaLogin = [this](int linha) { loginPedido << linha; };
    falhas = std::make_unique<TFluxoFalhas>(*contexto, h);
    visaoFalhas = falhas.get();
    falhas->IniciaTela();
  }
  // The present faults of the script, as the catalogue lists them.
  QList<sim::TSimFalhaScript> Presentes() const {
    QList<sim::TSimFalhaScript> r;
    for (const auto& f : script.falhas)
      if (f.presente) r << f;
    return r;
  }
  // A 0x16 fault frame (opcode + data) of a script fault.
  static QString Frame16(const sim::TSimFalhaScript& f) {
    QString h = f.codHexa;
    // An odd-length code gets a leading zero: "123" becomes "0123", the bytes 01 23.
    if (h.size() % 2) h.prepend('0');
    const QByteArray c = QByteArray::fromHex(h.toLatin1());
    QByteArray d;
    // Data layout: 01, 00, code length, code bytes, status, 00. For "123" with status 1 the frame
    // is "16 01 00 02 01 23 01 00".
    d.append(char(1)).append(char(0)).append(char(c.size())).append(c).append(char(f.status)).append(char(0));
    return "16 " + FromBytes(d);
  }
  // What a script fault shows, in the catalogue's own words: code, description,
  // status; a code the association does not know shows as reserved, without status.
  QStringList Catalogo(const sim::TSimFalhaScript& f) {
    // Returns the hex code, the reserved key and an empty status when the catalogue has no entry
    // for the code.
    const TClassFalhaDTB* c = sessao->ListaFalhasDTB().GetFalhaByHexa(f.codHexa);
    if (!c) return {f.codHexa, "CodigoReservado", QString()};
    return {c->FFalhaPC, c->FDescricao, cat->StatusFalha(f.status)};
  }
  void Solicita() {
    falhas->SolicitaFalhas();
    ASSERT_TRUE(Ate([&] { return falhasRecebidas > 0; }, 10000));
  }
  // Marks and records the service sees: another workshop that shares gave a
  // solution for the fault.
  int SolucaoDeOutraOficina(const QString& codigo, const QString& descricao, const QString& texto) {
    // Registers the other workshop's term first, so it counts as sharing before asking for counts.
    TServicosBrevantaCore::AceitarTermo(kOutraEmpresa, "DICAS");
    TListaFalhasObj l;
    TClassFalhaObj& o = l.AddNew();
    o.FSISTEMA_ID = int(kSistema);
    o.FSISTEMA_STR = "INJECAO ELETRONICA";
    o.FFALHA_PC = codigo;
    o.FFALHA_DESC = descricao;
    // Asks for a single fault and takes that fault's id in the service. When the answer is not
    // exactly one entry the id is -1, and the post goes out with it.
    auto r = TServicosBrevantaCore::QtdSolucoes(kOutraEmpresa, l);
    EXPECT_TRUE(r && r->Count() == 1);
    const int id = r && r->Count() == 1 ? (*r)[0].FID : -1;
    TClassEditorSolucaoParaFalhaViewModel e;
    e.FDESCRICAO = texto;
    e.FEMPRESA_ID = kOutraEmpresa;
    EXPECT_TRUE(TServicosBrevantaCore::PostNovaSolucao(e, id));
    return id;
  }
  QStringList Alvos() const {
    QStringList r;
    // The request targets, in the order the server received them.
    for (const auto& p : servidor->Pedidos()) r << QString::fromStdString(p.FAlvo);
    return r;
  }

  std::unique_ptr<QTemporaryDir> FRaiz;
  std::unique_ptr<devserver::TDevServer> servidor;
  std::unique_ptr<TFluxoFalhas> falhas;
  sim::TSimScript script;
  bool online = true;
  bool logado = true;
  QList<int> loginPedido;
};

TEST_F(FalhasFluxo, FalhasLidasComTextosDoCatalogoEEnviadasAoDispositivo) {
  Prepara();
  const auto p = Presentes();
  ASSERT_GE(p.size(), 2);
  const int desde = Qtd();
  Solicita();
  // The first frame after the mark is the request 13 with the model word.
  EXPECT_EQ(Enviados(desde).value(0), "13 " + Word16(sis.ModeloFlx));
  ASSERT_EQ(int(falhas->Linhas().size()), int(p.size()));
  for (int i = 0; i < p.size(); ++i) {
    const QStringList c = Catalogo(p[i]);
    // A row's text is code, description and, if there is one, status, joined by " - ".
    const QString esperado = c[0] + " - " + c[1] + (c[2].isEmpty() ? QString() : " - " + c[2]);
    EXPECT_EQ(falhas->Linhas()[size_t(i)].Texto, esperado);
  }
  // The list goes back to the device, one record per fault, numbered from 1.
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  QStringList registros, esperados;
  for (const QString& e : Enviados(desde))
    if (e.startsWith("64 07 ")) registros << e;
  for (int i = 0; i < p.size(); ++i) {
    const QStringList c = Catalogo(p[i]);
    // Record layout: 64 07, total count, 1-based index, then code, description and status, each
    // followed by 00. With two faults the first starts "64 07 02 01". An empty status leaves only
    // its 00.
    QStringList partes = {"64 07", IntToHexa(p.size(), 2), IntToHexa(i + 1, 2), Hex(c[0]), "00", Hex(c[1]), "00",
                          Hex(c[2]), "00"};
    // Drops the empty hex of a missing status, so no double space remains.
    partes.removeAll(QString());
    esperados << partes.join(' ');
  }
  EXPECT_EQ(registros, esperados);
  for (const TClassFalhaDTB& e : contexto->Estado().FFalhasDiagnostico) EXPECT_TRUE(e.FEnviadoVx);
}

TEST_F(FalhasFluxo, DuasFalhasIguaisUmaEntradaEDuasLinhas) {
  sim::TSimCenario c;
  QString erro;
  script = *sim::LeScript(Script(kSistema).second, erro);
  const auto p = Presentes();
  ASSERT_FALSE(p.isEmpty());
  // The device reports the first fault once more before its answer.
  sim::TSimReacao r;
  r.comando = 0x13;
  r.antes = true;
  r.enviar = {Frame16(p[0])};
  c.reacoes << r;
  Prepara(c);
  Solicita();
  ASSERT_EQ(int(falhas->Linhas().size()), int(p.size()) + 1);
  EXPECT_EQ(contexto->Estado().FFalhasDiagnostico.Count(), int(p.size()));
  const QStringList c0 = Catalogo(p[0]);
  EXPECT_TRUE(falhas->Linhas()[0].Texto.startsWith(c0[0] + " - " + c0[1]));
  EXPECT_EQ(falhas->Linhas()[0].Texto, falhas->Linhas()[1].Texto);
  EXPECT_NE(falhas->Linhas()[1].Texto, falhas->Linhas()[2].Texto);
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  int registros = 0;
  for (const QString& e : Enviados())
    if (e.startsWith("64 07 ")) ++registros;
  EXPECT_EQ(registros, p.size()) << "one record per distinct fault";
}

TEST_F(FalhasFluxo, SemResposta40TiquesDaoFalhaRespostaFalhasEKeepAliveParadoNaoConta) {
  Prepara();
  simv->RegistraComando(0x13, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) { s.EnviaAck(op); });
  // With the keep-alive stopped the wait does not tick: 60 s pass with 0 ticks.
  contexto->Estado().FStopKeepAlive = true;
  falhas->SolicitaFalhas();
  relogio->Avanca(60000);
  EXPECT_EQ(falhas->Ticks(), 0);
  EXPECT_TRUE(falhas->AguardandoFalhas());
  contexto->Estado().FStopKeepAlive = false;
  // After 39.5 s, 39 ticks have counted. One more second reaches 40 and shows FalhaRespostaFalhas.
  relogio->Avanca(39500);
  EXPECT_EQ(falhas->Ticks(), 39);
  EXPECT_FALSE(dialogos.mensagens.contains("INFORMACAO|FalhaRespostaFalhas"));
  relogio->Avanca(1000);
  EXPECT_TRUE(dialogos.mensagens.contains("INFORMACAO|FalhaRespostaFalhas")) << dialogos.mensagens.join("|").toStdString();
  EXPECT_FALSE(falhas->AguardandoFalhas());
  // The countdown starts from 30 and never shows below 0.
  EXPECT_TRUE(dialogos.eventos.contains("status:Falhas em 29"));
  EXPECT_TRUE(dialogos.eventos.contains("status:Falhas em 0"));
  for (const QString& e : dialogos.eventos) EXPECT_FALSE(e.startsWith("status:Falhas em -")) << e.toStdString();
}

TEST_F(FalhasFluxo, ApagarMostraAsFalhasApagadasDepoisDoAviso) {
  Prepara();
  Solicita();
  // Erasing replaces the rows with a single non-fault row once the notice appears.
  falhas->ApagaFalhas();
  EXPECT_TRUE(Ate([&] { return apagadas > 0; }, 3000));
  ASSERT_EQ(falhas->Linhas().size(), 1u);
  EXPECT_EQ(falhas->Linhas()[0].Texto, "FalhasApagadasSucesso");
  EXPECT_FALSE(falhas->Linhas()[0].Falha);
  EXPECT_TRUE(dialogos.eventos.contains("status:FalhasApagadas"));
  // Asked again, the vehicle has none.
  falhasRecebidas = 0;
  Solicita();
  ASSERT_EQ(falhas->Linhas().size(), 1u);
  EXPECT_EQ(falhas->Linhas()[0].Texto, "NenhumaFalhaEncontradaVeiculo");
}

TEST_F(FalhasFluxo, MarcasDeSolucaoDetalheContadorECiclo) {
  Prepara();
  const auto p = Presentes();
  ASSERT_GE(p.size(), 2);
  Solicita();
  const TLinhaFalha primeira = falhas->Linhas()[0];
  // A solution from the other workshop for the first row only. Only that row may be marked.
  SolucaoDeOutraOficina(primeira.Codigo, primeira.DescMsgAdic, "TROCAR O SENSOR");
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  EXPECT_TRUE(falhas->ServidorOK());
  EXPECT_EQ(falhas->Linhas()[0].Marca, TMarcaSolucao::ComSolucao);
  for (size_t i = 1; i < falhas->Linhas().size(); ++i) EXPECT_NE(falhas->Linhas()[i].Marca, TMarcaSolucao::ComSolucao);
  // The workshop now shares: the term was registered for it.
  bool falhou = true;
  // Tapping a fault registers the own workshop's term as well. falhou is an output of the call.
  EXPECT_TRUE(TServicosBrevantaCore::ExisteRegistroTermo(kEmpresa, "DICAS", falhou));

  falhas->ClicaLinha(0);
  // The counter pads the position and the total to three digits: "Falha: 001 / 002" for two
  // faults.
  EXPECT_EQ(falhas->Contador(), QString("Falha: 001 / %1").arg(p.size(), 3, 10, QChar('0')));
  ASSERT_EQ(falhas->Solucoes().Count(), 1);
  EXPECT_EQ(falhas->Solucoes()[0].FDESCRICAO, "TROCAR O SENSOR");
  EXPECT_TRUE(falhas->NavegacaoVisivel());
  // Previous from the first is the last; next from the last is the first.
  falhas->Anterior();
  EXPECT_EQ(falhas->LinhaSelecionada(), int(p.size()) - 1);
  falhas->Proxima();
  EXPECT_EQ(falhas->LinhaSelecionada(), 0);
  int acessos = 0;
  for (const QString& a : Alvos())
    if (a.contains("/LogAcesso/Save/")) ++acessos;
  // The three selections above record one access in all.
  EXPECT_EQ(acessos, 1) << "the visit is recorded once per load";
}

TEST_F(FalhasFluxo, DoisToquesNoLikeEnviamAddERemoveEMostramAContagemDoServidor) {
  Prepara();
  Solicita();
  const TLinhaFalha primeira = falhas->Linhas()[0];
  const int idFalha = SolucaoDeOutraOficina(primeira.Codigo, primeira.DescMsgAdic, "TROCAR O SENSOR");
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  falhas->CarregaDetalheFalha(0);
  ASSERT_EQ(falhas->Solucoes().Count(), 1);
  const int idSolucao = falhas->Solucoes()[0].FID;
  // A third workshop already likes it: the service counts 2 after our like.
  TServicosBrevantaCore::AddLike(3, idFalha, idSolucao);
  // A tap outside the last 60 pixels does nothing.
  EXPECT_FALSE(falhas->ClicaSolucao(0, 600, 700));
  // Clears earlier requests, so exactly the add and the remove remain.
  servidor->LimpaPedidos();
  EXPECT_TRUE(falhas->ClicaSolucao(0, 650, 700));
  EXPECT_TRUE(falhas->Solucoes()[0].FLIKED);
  EXPECT_EQ(falhas->Solucoes()[0].FLIKES, 2);
  EXPECT_TRUE(falhas->ClicaSolucao(0, 699, 700));
  EXPECT_FALSE(falhas->Solucoes()[0].FLIKED);
  EXPECT_EQ(falhas->Solucoes()[0].FLIKES, 1);
  const QStringList a = Alvos();
  ASSERT_EQ(a.size(), 2);
  EXPECT_TRUE(a[0].endsWith(QString("/%1/%2/%3/AddLike").arg(kEmpresa).arg(idFalha).arg(idSolucao))) << a[0].toStdString();
  EXPECT_TRUE(a[1].endsWith(QString("/%1/%2/%3/RemoveLike").arg(kEmpresa).arg(idFalha).arg(idSolucao))) << a[1].toStdString();
}

// A like the service does not confirm leaves the mark and the count as they were.
TEST_F(FalhasFluxo, LikeQueFalhaMantemMarcaEContagem) {
  Prepara();
  Solicita();
  const TLinhaFalha primeira = falhas->Linhas()[0];
  const int idFalha = SolucaoDeOutraOficina(primeira.Codigo, primeira.DescMsgAdic, "TROCAR O SENSOR");
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  falhas->CarregaDetalheFalha(0);
  ASSERT_EQ(falhas->Solucoes().Count(), 1);
  // A third workshop already likes it: the service counts 2 after our like.
  TServicosBrevantaCore::AddLike(3, idFalha, falhas->Solucoes()[0].FID);
  const bool marcado = falhas->Solucoes()[0].FLIKED;
  const int likes = falhas->Solucoes()[0].FLIKES;
  ASSERT_FALSE(marcado);
  // Every call under the solutions route fails with 500. The tap is still handled, but the mark
  // and the count stay as they were.
  servidor->DefineFalha("/core/v1/Solucoes/", devserver::TFalhaRota{500});
  EXPECT_TRUE(falhas->ClicaSolucao(0, 650, 700));
  EXPECT_EQ(falhas->Solucoes()[0].FLIKED, marcado);
  EXPECT_EQ(falhas->Solucoes()[0].FLIKES, likes);
  servidor->LimpaFalhas();
  // Once the failures are cleared, the same tap takes effect with the server's count.
  EXPECT_TRUE(falhas->ClicaSolucao(0, 650, 700));
  EXPECT_TRUE(falhas->Solucoes()[0].FLIKED);
  EXPECT_EQ(falhas->Solucoes()[0].FLIKES, 2);
}

TEST_F(FalhasFluxo, OfflineSemMarcasESemDetalhe) {
  // Offline: no marks, no selection, no login request, and no request at all reaches the server.
  online = false;
  Prepara();
  Solicita();
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  EXPECT_FALSE(falhas->ServidorOK());
  for (const TLinhaFalha& l : falhas->Linhas()) EXPECT_NE(l.Marca, TMarcaSolucao::ComSolucao);
  falhas->ClicaLinha(0);
  EXPECT_EQ(falhas->LinhaSelecionada(), -1);
  EXPECT_TRUE(loginPedido.isEmpty());
  EXPECT_TRUE(servidor->Pedidos().empty()) << "nothing is asked of the service";
}

TEST_F(FalhasFluxo, SemLoginOToquePedeOLogin) {
  logado = false;
  Prepara();
  Solicita();
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  EXPECT_TRUE(falhas->ServidorOK());
  // Without login, a tap asks for the login and passes the tapped row, then selects nothing.
  falhas->ClicaLinha(1);
  EXPECT_EQ(loginPedido, QList<int>{1});
  EXPECT_EQ(falhas->LinhaSelecionada(), -1);
}

TEST_F(FalhasFluxo, NovaSolucaoRegrasEOrdem) {
  Prepara();
  Solicita();
  const TLinhaFalha primeira = falhas->Linhas()[0];
  const int idFalha = SolucaoDeOutraOficina(primeira.Codigo, primeira.DescMsgAdic, "TROCAR O SENSOR");
  ASSERT_TRUE(Ate([&] { return falhas->TimersParados(); }, 5000));
  falhas->CarregaDetalheFalha(0);
  ASSERT_EQ(falhas->IdFalhaSelecionada(), idFalha);
  TNovaSolucao n{"Trocar o Sensor", idFalha, kEmpresa, "OFICINA UM", true};
  servidor->LimpaPedidos();
  // The same text in other letters is refused before any call.
  EXPECT_FALSE(SalvaNovaSolucao(n, falhas->Solucoes()));
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|SolucaoRepetida");
  n.Texto = "LIMPAR O CONECTOR";
  n.FalhaID = -1;
  EXPECT_FALSE(SalvaNovaSolucao(n, falhas->Solucoes()));
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|ErroLocalizarFalha");
  n.FalhaID = idFalha;
  n.Online = false;
  EXPECT_FALSE(SalvaNovaSolucao(n, falhas->Solucoes()));
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|NaoTemInternet");
  EXPECT_TRUE(servidor->Pedidos().empty());
  n.Online = true;
  // The saved solution goes first and comes back liked, under the hook's workshop name.
  ASSERT_TRUE(SalvaNovaSolucao(n, falhas->Solucoes()));
  ASSERT_EQ(falhas->Solucoes().Count(), 2);
  EXPECT_EQ(falhas->Solucoes()[0].FDESCRICAO, "LIMPAR O CONECTOR") << "the workshop's own solutions come first";
  EXPECT_EQ(falhas->Solucoes()[0].FNOME_EMPRESA, "OFICINA UM");
  EXPECT_TRUE(falhas->Solucoes()[0].FLIKED);
  EXPECT_EQ(falhas->Solucoes()[1].FDESCRICAO, "TROCAR O SENSOR");
}

// ---- without the device: the rows of each kind of fault

class LinhasFalha : public test::DocumentsFixture {};

TEST_F(LinhasFalha, DescricaoCompletaCodigoReservadoEOrdem) {
  TTempoVirtual relogio;
  DefineTempo(&relogio);
  sim::TClassSimVexlin simv;
  TClassDiagVexlin s(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(simv));
  auto& c = s.ListaFalhasDTB().AddNew();
  // The catalogue entry is stored without its leading zero, yet it matches the frame bytes "01
  // 23".
  c.FCodHexa = "123";
  c.FFalhaPC = "P0123";
  c.FDescricao = "SENSOR DE ROTACAO";
  c.FScannerID = 5;
  struct Caso {
    TTipoFalha tipo;
    QString hexa, status, msg;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {TTipoFalha::tfNewMsgAdicExt, "01 23", "01", "00 07", "P0123 - SENSOR DE ROTACAO - SINAL BAIXO - PRESENTE"},
      {TTipoFalha::tfNew, "01 23", "00", "00", "P0123 - SENSOR DE ROTACAO - AUSENTE"},
      {TTipoFalha::tfNew, "04 56", "01", "00", "456 - RESERVADO"},
      {TTipoFalha::tfOldConhecido, "05", "", "", "P0123 - SENSOR DE ROTACAO - PRESENTE"},
  };
  for (const Caso& k : casos) {
    TClassFalha& f = s.ListaFalhas().AddNew();
    f.FTipoFalha = k.tipo;
    f.FFalhaHexa = k.hexa;
    f.FStatusID = k.status;
    f.FMsgAdicionalID = k.msg;
  }
  TSistemaDiagnostico injecao;
  injecao.SistemaID = 102;
  injecao.Sistema = "INJ";
  // There is no catalogue: status, message and reserved texts come from DefineTextos.
  TContextoDiagnostico diagnostico(s, injecao, static_cast<TCatalogo*>(nullptr));
  TFluxoFalhas v(diagnostico, {});
  TTextosFalha t;
  t.statusFalha = [](int64_t id) { return id == 1 ? QString("PRESENTE") : QString("AUSENTE"); };
  t.msgAdicional = [](int64_t id) { return id == 7 ? QString("SINAL BAIXO") : QString(); };
  t.codigoReservado = "RESERVADO";
  v.DefineTextos(t);
  v.CarregaFalhas();
  ASSERT_EQ(v.Linhas().size(), casos.size());
  for (size_t i = 0; i < casos.size(); ++i) EXPECT_EQ(v.Linhas()[i].Texto, casos[i].esperado) << i;
  // Rows 0, 1 and 3 share code and description only where the message agrees too.
  EXPECT_EQ(diagnostico.Estado().FFalhasDiagnostico.Count(), 3);
  // The frame is closed and the global clock cleared while the local clock still exists.
  v.CloseFrame();
  DefineTempo(nullptr);
}

// ---- the solution editor's typing

TEST(EditorSolucao, MaiusculasAte100EContador) {
  // Typing is upper-cased, and text past 100 characters is cut.
  EXPECT_EQ(FiltraSolucao("troca do sensor"), "TROCA DO SENSOR");
  EXPECT_EQ(FiltraSolucao(QString(130, 'a')).size(), 100);
}

// ---- the fault web search

TEST(BuscaFalhas, QuatroConsultasCaixaDeBuscaEEndereco) {
  // Brand, model and description are lower-cased and the code upper-cased. Query 3 drops the
  // status after " - ". Accented letters are percent-encoded as UTF-8: ç becomes %C3%A7.
  const QString m = "Volkswagen", mod = "Gol", d = QString::fromUtf8("Sensor de rotação - Presente"), c = "p0123";
  const QString fim = "%20-app&lr=lang_pt";
  EXPECT_EQ(ConsultaBuscaFalhas(1, m, mod, d, c), "dtc%20volkswagen%20'P0123'" + fim);
  EXPECT_EQ(ConsultaBuscaFalhas(2, m, mod, d, c), "dtc%20volkswagen%20gol%20'P0123'" + fim);
  EXPECT_EQ(ConsultaBuscaFalhas(3, m, mod, d, c), "dtc%20volkswagen%20gol%20'sensor%20de%20rota%C3%A7%C3%A3o'" + fim);
  EXPECT_EQ(ConsultaBuscaFalhas(4, m, mod, d, c),
            "trouble+code~falha~erro%20volkswagen%20gol%20'P0123'%20'sensor%20de%20rota%C3%A7%C3%A3o'" + fim);
  // TextoDaConsulta turns %20 back into spaces and drops the fixed suffix.
  EXPECT_EQ(TextoDaConsulta(ConsultaBuscaFalhas(2, m, mod, d, c)), "dtc volkswagen gol 'P0123'");
  // A typed query collapses repeated spaces into one %20.
  EXPECT_EQ(ConsultaDigitada("falha  P0123 gol"), "falha%20P0123%20gol" + fim);
  // A description with "&" or "#" cannot end the parameter.
  EXPECT_EQ(ConsultaBuscaFalhas(3, "A&B", "X#1", "C&D", c), "dtc%20a%26b%20x%231%20'c%26d'" + fim);
  // The query is appended with ?q=, or with &q= when the address already has a query.
  EXPECT_EQ(EnderecoBusca("http://127.0.0.1:8080/busca", "dtc" + fim), "http://127.0.0.1:8080/busca?q=dtc" + fim);
  EXPECT_EQ(EnderecoBusca("http://h/s?x=1", "dtc"), "http://h/s?x=1&q=dtc");
}

}  // namespace
}  // namespace tovra
