// The demo vehicle: the session against the in-process device loaded with the demo
// scenario file (data/demo/veiculo_demo.json) and the scripts of the demo release,
// with the demo catalogue, on the virtual clock, as the demo and the journeys run it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "diagnosis/carga_catalogo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/parametros.h"
#include "diagnosis/ultacessados.h"
#include "sim/demo.h"
#include "sim/loopback.h"
#include "sim/simproprio.h"
#include "tests/support/testsupport.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra {
namespace {

struct TSistemaDemo {
  qint64 modelo, sistema;
};
// Every system of the demo's three vehicles: PALIO FIRE 1.0 FLEX, GOL G6 1.6 MSI and
// the heavy ACTROS 2651 S (whose systems but one take one of two adapter cables).
// GOL G6's injection SIEMENS SIMOS 7.3 (104) stays silent and its body control BSI
// (681) never takes its script: the automatic search of that car meets both.
const TSistemaDemo kSistemas[] = {
    {2001, 102}, {2001, 301}, {2001, 401}, {2001, 652}, {2001, 601}, {2001, 107}, {2001, 700},
    {1002, 101}, {1002, 301}, {1002, 401}, {1002, 651}, {1002, 671}, {1002, 601}, {1002, 700},
    {8001, 201}, {8001, 303}, {8001, 503}, {8001, 525}, {8001, 697}, {8001, 698},
};

class VeiculoDemo : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    tempo.DefineEsperaReal(false);
    DefineTempo(&tempo);
    Pastas::CriaPastas();
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db")) << "the build makes the demo catalogue";
    QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
    ASSERT_TRUE(dm.IniciaDataModule(Pastas::Files(), "conf.json"));
    scripts = Documents() + "scripts/";
    for (const QString& z : QDir(demo + "release/files/zips").entryList({"00*.zip"}))
      ExtraiZip(demo + "release/files/zips/" + z, scripts, false);
    cenario = sim::CenarioDemo(test::BinaryDir() + "/app");
    ASSERT_FALSE(cenario.isEmpty());
    armazem = sim::ArmazemDemo(Documents());
    Liga();
  }
  void TearDown() override {
    s.reset();
    simv.reset();
    dm.EncerraDataModule();
    DefineTempo(nullptr);
    DocumentsFixture::TearDown();
  }
  // The device is switched on: the demo scenario and its store.
  void Liga() {
    s.reset();
    QString erro;
    simv = sim::SimuladorDemo(cenario, armazem, erro);
    ASSERT_TRUE(simv) << erro.toStdString();
    simv->Relogio = [this] { return tempo.Agora(); };
    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*simv));
    s->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
  }
  template <typename P>
  bool Ate(P p, int ms = 10000) {
    QString erro;
    for (int i = 0; i < ms / 10 && !p(); ++i) {
      tempo.Avanca(10);
      s->Vexlin().FazerLeitura(erro);
    }
    return p();
  }
  // The adapters of an association (one, or the two of its group) with their
  // programming codes, straight from the catalogue's tables.
  std::vector<std::pair<qint64, QString>> Adaptadores(qint64 m, qint64 sis) {
    auto q = dm.Search("SELECT ID_ADAP FROM ASSOCIACAO_MODELO_SISTEMA WHERE ID_MODELO = ? AND ID_SISTEMA = ?", {m, sis});
    const qint64 a = q->Field(0).AsInteger();
    std::vector<qint64> ids{a};
    if (a >= 100) {
      auto g = dm.Search("SELECT ID_ADAPTADOR_1, ID_ADAPTADOR_2 FROM GRUPO_ADAPTADORES WHERE ID_GRUPO_ADAPTADOR = ?", {a});
      ids = {g->Field(0).AsInteger(), g->Field(1).AsInteger()};
    }
    std::vector<std::pair<qint64, QString>> r;
    for (qint64 id : ids)
      r.push_back({id, dm.Search("SELECT PROGRAMACAO_V3 FROM ADAPTADORES WHERE ID_ADAPTADOR = ?", {id})->Field(0).AsString()});
    return r;
  }
  QString Script(qint64 sis) {
    const QStringList l = QDir(scripts).entryList({QString("%1.*").arg(sis, 5, 10, QChar('0'))});
    return l.value(0);
  }
  // The preparation of the diagnosis screen: script check and write, adapter, load,
  // model, start of communication.
  void Prepara(qint64 m, qint64 sis, const QString& adaptador = {}) {
    SCOPED_TRACE(QString("%1/%2").arg(m).arg(sis).toStdString());
    TCatalogo cat(dm);
    ASSERT_TRUE(s->CarregaListas(cat, m, sis));
    TClass_Vexlin& v = s->Vexlin();
    v.IniciaNovoDiagnostico();
    if (sis != 700) {  // the generic application is the device's own
      const QString nome = Script(sis);
      ASSERT_FALSE(nome.isEmpty());
      const quint64 local = sim::Crc64WeBits(test::DocumentsFixture::ReadAll(scripts + nome));
      if (v.ReadCRC(nome) != local) ASSERT_TRUE(v.GravaArquivo(scripts + nome, nome));
      ASSERT_EQ(v.ReadCRC(nome), local);
    }
    const QString prog = adaptador.isEmpty() ? Adaptadores(m, sis)[0].second : adaptador;
    ASSERT_FALSE(prog.isEmpty()) << "the association's adapter has a programming code";
    ASSERT_NO_THROW(v.ProgramarAdaptador(prog));
    ASSERT_TRUE(v.CarregarFLX(int(sis)));
    v.ProgramarModeloFLX(int(cat.ModelosScript(m, sis).modeloFlx));
    v.InicioComunicacao();
    ASSERT_TRUE(Ate([&] { return v.ProtocoloAtivo() == TTypeStatusProtocolo::protAtivo; }));
  }
  // The faults read, as the fault view shows them: "code|description|status".
  QStringList Falhas() {
    bool fim = false;
    s->Vexlin().Event_FalhaRecebida = [&] { fim = true; };
    s->SolicitaFalhas();
    EXPECT_TRUE(Ate([&] { return fim; }));
    s->Vexlin().Event_FalhaRecebida = nullptr;
    TCatalogo cat(dm);
    const TTextosFalha textos = TextosFalhaDoCatalogo(cat);
    QStringList r;
    for (const TClassFalha& f : s->ListaFalhas()) {
      const TFalhaResolvida x = ResolveFalha(f, s->ListaFalhasDTB(), textos);
      r << x.codigo + "|" + x.descricao + "|" + x.status;
    }
    return r;
  }
  // The value a live parameter shows, as a number.
  static double Numero(const TClassParametro& p) {
    QString t = TextoValorParametro(p.Value(), p.Formato(), PadraoNumerico(p.Formato()));
    return t.replace(',', '.').toDouble();
  }

  TTempoVirtual tempo;
  TDmTovra dm;
  QString scripts, cenario, armazem;
  std::unique_ptr<sim::TClassSimVexlin> simv;
  std::unique_ptr<TClassDiagVexlin> s;
};

TEST_F(VeiculoDemo, EverySystemOfTheDemoVehiclesAnswersWithFaultsTheCatalogueDescribes) {
  for (const TSistemaDemo& k : kSistemas) {
    SCOPED_TRACE(QString("%1/%2").arg(k.modelo).arg(k.sistema).toStdString());
    Prepara(k.modelo, k.sistema);
    if (HasFatalFailure()) return;
    for (const QString& f : Falhas()) EXPECT_FALSE(f.contains("CodigoReservado")) << f.toStdString();
    s->Vexlin().Reset();
  }
}

// Straight from the factory the device holds every script of the demo release under
// the name the release gives it ("00101.v4" as well as "00101.flx"), so the automatic
// search, which never writes scripts, finds them all after a catalogue update.
TEST_F(VeiculoDemo, TheDeviceHoldsEveryScriptOfTheReleaseUnderItsReleaseName) {
  const QStringList nomes = QDir(scripts).entryList({"00*"}, QDir::Files);
  ASSERT_GE(nomes.size(), 20);
  ASSERT_TRUE(nomes.contains("00101.v4"));
  for (const QString& nome : nomes)
    EXPECT_EQ(s->Vexlin().ReadCRC(nome), sim::Crc64WeBits(test::DocumentsFixture::ReadAll(scripts + nome)))
        << nome.toStdString();
}

TEST_F(VeiculoDemo, GolG6HasASilentUnitAndOneWhoseScriptNeverLoads) {
  TCatalogo cat(dm);
  ASSERT_TRUE(s->CarregaListas(cat, 1002, 681));
  TClass_Vexlin& v = s->Vexlin();
  v.IniciaNovoDiagnostico();
  ASSERT_NO_THROW(v.ProgramarAdaptador(Adaptadores(1002, 681)[0].second));
  for (int tentativa = 0; tentativa < 3; ++tentativa) EXPECT_FALSE(v.CarregarFLX(681)) << tentativa;
  v.Reset();

  ASSERT_TRUE(s->CarregaListas(cat, 1002, 104));
  v.IniciaNovoDiagnostico();
  ASSERT_NO_THROW(v.ProgramarAdaptador(Adaptadores(1002, 104)[0].second));
  ASSERT_TRUE(v.CarregarFLX(104));
  v.ProgramarModeloFLX(int(cat.ModelosScript(1002, 104).modeloFlx));
  v.InicioComunicacao();
  EXPECT_FALSE(Ate([&] { return v.ProtocoloAtivo() == TTypeStatusProtocolo::protAtivo; }, 5000));
}

TEST_F(VeiculoDemo, TheHeavyVehiclesAdapterGroupGivesTwoProgrammedCables) {
  const auto a = Adaptadores(8001, 303);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], (std::pair<qint64, QString>{7, "06 07 30 14 08 01"}));
  EXPECT_EQ(a[1], (std::pair<qint64, QString>{8, "06 08 31 14 08 02"}));
  // Either cable: the device is programmed with the chosen one's code.
  for (const auto& [id, prog] : a) {
    const int n = simv->FramesRecebidos.size();
    Prepara(8001, 303, prog);
    if (HasFatalFailure()) return;
    bool achou = false;
    for (int i = n; i < simv->FramesRecebidos.size(); ++i)
      if (FromBytes(simv->FramesRecebidos[i].mid(1, 1)) == "61")
        achou = FromBytes(simv->FramesRecebidos[i].mid(2, 5)) == prog.mid(3);
    EXPECT_TRUE(achou) << id;
    s->Vexlin().Reset();
  }
}

TEST_F(VeiculoDemo, PalioMagnetiMarelliFaultsLiveValuesActuatorAndAdjustment) {
  Prepara(2001, 102);
  if (HasFatalFailure()) return;
  // On the wire: the adapter of FIAT 3 PINOS and the script 00102.flx.
  bool adaptador = false, carga = false;
  for (const QByteArray& f : simv->FramesRecebidos) {
    adaptador |= FromBytes(f.mid(1)).startsWith("61 03 21 0A 05 02");
    carga |= quint8(f[1]) == 0xB3 && f.contains("00102.flx");
  }
  EXPECT_TRUE(adaptador);
  EXPECT_TRUE(carga);

  // Faults: present and stored, in the catalogue's words.
  EXPECT_EQ(Falhas(), (QStringList{"P0105|Sensor MAP - circuito (versão anterior)|Falha presente",
                                   "P0120|Sensor de posição da borboleta - circuito (versão anterior)|Falha memorizada"}));

  // Live values: engine speed at idle, coolant warming up, lambda switching, battery with a ripple.
  // (the stream fills the graph parameter of an id first, as the values screen reads it)
  std::map<int, TClassParametro*> p;
  for (int id : {1001, 1002, 1005, 1010}) {
    p[id] = s->GetParam(uint32_t(id));
    ASSERT_NE(p[id], nullptr) << id;
    p[id]->FVisible = true;
  }
  ASSERT_TRUE(s->IniciarContinuoVisible({1001, 1002, 1005, 1010}));
  ASSERT_TRUE(Ate([&] { return !p[1010]->Value().isEmpty() && !p[1001]->Value().isEmpty(); }));
  std::map<int, std::vector<double>> lidos;
  for (int i = 0; i < 60; ++i) {
    Ate([] { return false; }, 500);  // half a second of the stream
    for (int id : {1001, 1002, 1005, 1010}) lidos[id].push_back(Numero(*p[id]));
  }
  s->FinalizaContinuo();
  auto faixa = [&](int id, double lo, double hi) {
    const auto [mn, mx] = std::minmax_element(lidos[id].begin(), lidos[id].end());
    EXPECT_GE(*mn, lo) << id;
    EXPECT_LE(*mx, hi) << id;
    EXPECT_LT(*mn, *mx) << id << " moves";
  };
  faixa(1001, 790, 910);
  faixa(1002, 30, 95);
  faixa(1005, 13.6, 14.2);
  faixa(1010, 0.05, 0.95);
  EXPECT_GT(lidos[1002].back(), lidos[1002].front() + 3) << "the engine warms up over 30 s";
  for (size_t i = 1; i < lidos[1002].size(); ++i) EXPECT_GE(lidos[1002][i], lidos[1002][i - 1]);
  const int ricos = int(std::count_if(lidos[1010].begin(), lidos[1010].end(), [](double v) { return v > 0.6; }));
  const int pobres = int(std::count_if(lidos[1010].begin(), lidos[1010].end(), [](double v) { return v < 0.3; }));
  EXPECT_GT(ricos, 10);
  EXPECT_GT(pobres, 10);

  // An actuator test runs and ends on its own: injector 1.
  TCatalogo cat(dm);
  TClass_Vexlin& v = s->Vexlin();
  int status = 0;
  bool fim = false;
  v.Event_MostraStatusUsuario = [&](int id) { status = id; };
  v.Event_AtuadorAjusteFinalizado = [&] { fim = true; };
  s->SetAtuador(6);
  EXPECT_EQ(s->AtuadorEmUso()->FTitulo, "Bico injetor 1");
  ASSERT_TRUE(s->ComandosIniciaAtuador());
  s->IniciaAtuador();
  ASSERT_TRUE(Ate([&] { return status != 0; }));
  EXPECT_EQ(cat.MsgUsuario(status), "Atuador em funcionamento");
  EXPECT_FALSE(fim);
  ASSERT_TRUE(Ate([&] { return fim; }, 8000));
  s->AtuadorAjusteFinalizado();
  // One stopped by the user ends too: the fan.
  fim = false;
  s->SetAtuador(1);
  ASSERT_TRUE(s->ComandosIniciaAtuador());
  if (!s->AtuadorEmUso()->FIniciado) s->IniciaAtuador();
  Ate([] { return false; }, 1000);
  s->FinalizaAtuador();
  ASSERT_TRUE(Ate([&] { return fim; }, 1000));
  s->AtuadorAjusteFinalizado();

  // An adjustment asks its question and a value: idle speed adjustment.
  int pergunta = 0, b1 = 0, b2 = 0, entrada = 0, caracteres = 0;
  fim = false;
  v.Event_MostraMsgUsuario = [&](int id, int x1, int x2, const QString&) {
    pergunta = id;
    b1 = x1;
    b2 = x2;
  };
  v.Event_EntradaDados = [&](int id, int n) {
    entrada = id;
    caracteres = n;
  };
  s->SetAjuste(4);
  EXPECT_EQ(s->AjusteEmUso()->FTitulo, "Ajuste da rotação de marcha lenta");
  ASSERT_TRUE(s->ComandosIniciaAjuste());
  s->IniciaAjuste();
  ASSERT_TRUE(Ate([&] { return pergunta != 0; }));
  EXPECT_EQ(cat.MsgUsuario(pergunta), "O motor está em marcha lenta, acima de 80 °C?");
  EXPECT_EQ(cat.MsgUsuario(b1), "Sim");
  EXPECT_EQ(cat.MsgUsuario(b2), "Não");
  v.RespondeInfoAdicional("50", "0A");
  ASSERT_TRUE(Ate([&] { return entrada != 0; }));
  EXPECT_EQ(cat.MsgUsuario(entrada), "Informe a nova rotação de marcha lenta (rpm)");
  EXPECT_EQ(caracteres, 4);
  test::Testes(v).RespondeEntradaDados("0900", s->AjusteEmUso()->FEntradaDados);
  ASSERT_TRUE(Ate([&] { return fim; }));
}

TEST_F(VeiculoDemo, ZintraOnTheMagnetiMarelliOnly) {
  TClass_Vexlin& v = s->Vexlin();
  for (const auto& [m, sis, tem] : {std::tuple{2001, 102, true}, std::tuple{1002, 101, false}}) {
    const QString nome = Script(sis);
    if (v.ReadCRC(nome) == 0) ASSERT_TRUE(v.GravaArquivo(scripts + nome, nome));
    TCatalogo cat(dm);
    ASSERT_TRUE(v.RequestCheckZINTRA(int(cat.ModelosScript(m, sis).modeloFlx), sis));
    EXPECT_EQ(v.ZintraAvailable(), tem) << sis;
  }
}

TEST_F(VeiculoDemo, GenericObdAnswersWithGenericCodesAndLiveValues) {
  TCatalogo cat(dm);
  ASSERT_TRUE(s->CarregaListas(cat, 1107, 700));
  TClass_Vexlin& v = s->Vexlin();
  EXPECT_GE(v.VersaoServicePack(), 83);
  // The device holds its generic application from the factory; the generic adapter.
  ASSERT_NO_THROW(v.ProgramarAdaptador("0x0000000000"));
  ASSERT_TRUE(v.CarregarFLX(700));
  v.ProgramarModeloFLX(1);
  v.InicioComunicacao();
  ASSERT_TRUE(Ate([&] { return v.ProtocoloAtivo() == TTypeStatusProtocolo::protAtivo; }));
  const QStringList f = Falhas();
  EXPECT_EQ(f, (QStringList{"P0100|Sensor de fluxo de massa de ar (MAF) - circuito|Falha presente",
                            "P0300|Falha de ignição aleatória/múltiplos cilindros detectada|Falha memorizada"}));
  std::map<int, TClassParametro*> p;
  for (int id : {1001, 1002}) {
    p[id] = s->GetParam(uint32_t(id));
    ASSERT_NE(p[id], nullptr) << id;
  }
  p[1001]->FVisible = p[1002]->FVisible = true;
  ASSERT_TRUE(s->IniciarContinuoVisible({1001, 1002}));
  ASSERT_TRUE(Ate([&] { return !p[1001]->Value().isEmpty(); }));
  const double rpm = Numero(*p[1001]);
  EXPECT_GT(rpm, 790);
  EXPECT_LT(rpm, 910);
  s->FinalizaContinuo();
}

TEST_F(VeiculoDemo, RecentSystemsListFourDemoSystemsAndKeepTheNewestAcrossARestart) {
  TClass_Vexlin& v = s->Vexlin();
  ASSERT_GT(v.RequestFileSize("LSYSLOAD.INF"), 0);
  ASSERT_TRUE(v.RequestFileBytes("LSYSLOAD.INF"));
  std::vector<TClassJsonUltAcessado> l;
  ASSERT_TRUE(DecodificaUltAcessados(v.LastFileReceived(), l));
  ASSERT_GE(l.size(), 4u);
  TCatalogo cat(dm);
  bool naoObd = false;
  for (const auto& r : l) {
    // each record names a model and system of the demo catalogue
    auto q = dm.Search("SELECT ID_ADAP FROM ASSOCIACAO_MODELO_SISTEMA WHERE ID_MODELO = ? AND ID_SISTEMA = ?",
                       {r.ModeloId, r.SistemaId});
    ASSERT_FALSE(q->IsEmpty()) << r.ModeloId << "/" << r.SistemaId;
    naoObd |= Adaptadores(r.ModeloId, r.SistemaId)[0].first != 12;
  }
  EXPECT_TRUE(naoObd) << "one recent system takes a cable other than OBD";
  EXPECT_EQ(l[0].SistemaId, 102);
  EXPECT_EQ(l[0].StrModelo, "PALIO FIRE 1.0 FLEX");

  // The program files a diagnosis of the GOL's ABS; the device remembers it after a restart.
  const QString textos[6] = {"13/12/26 08:15", "VOLKSWAGEN", "GOL", "GOL G6 1.6 MSI", "ABS BOSCH 8.1", "(13~16)"};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(test::Arquivos(v).RequestSetInfoLastSystem(quint8(i), textos[i]));
  ASSERT_TRUE(test::Arquivos(v).RequestSetInfoLastSystemEnd(1002, 301, false));
  Prepara(1002, 301);
  if (HasFatalFailure()) return;
  Liga();
  TClass_Vexlin& v2 = s->Vexlin();
  ASSERT_TRUE(v2.RequestFileBytes("LSYSLOAD.INF"));
  ASSERT_TRUE(DecodificaUltAcessados(v2.LastFileReceived(), l));
  EXPECT_EQ(l[0].SistemaId, 301);
  EXPECT_EQ(l[0].StrData, "13/12/26 08:15");
  EXPECT_GE(l.size(), 4u);
  // and the script it was given: no second upload
  const QString nome = Script(301);
  EXPECT_EQ(v2.ReadCRC(nome), sim::Crc64WeBits(test::DocumentsFixture::ReadAll(scripts + nome)));
}

}  // namespace
}  // namespace tovra
