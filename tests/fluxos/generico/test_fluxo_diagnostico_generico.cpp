// The generic diagnosis' workflows on the demo ELM327 vehicle (data/elm327/
// veiculo_demo.json): an engine unit (7E8) and a transmission unit (7E9) on CAN
// 11/500. Every expected value below is read off that file by hand.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "catalogue/codigos_genericos.h"
#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "fluxos/generico/fluxo_diagnostico_generico.h"
#include "fluxos/generico/fluxo_valores_obd.h"
#include "sim/elm327/loopback_elm.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// Each test runs a simulated ELM327 over a loopback transport under the virtual clock of
// TempoVirtualFixture, with dialogs sent to a recorder instead of being shown.
class FluxoGenerico : public test::TempoVirtualFixture {
 protected:
  void SetUp() override {
    TempoVirtualFixture::SetUp();
    // The dialog state is reset before the recorder is installed, so nothing from an earlier test
    // carries over.
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&dialogos);
  }
  // Teardown runs from the users down: the live-values flow and the workflow go first, then the
  // session. The simulator is released after the session because the loopback handed to the
  // session was built on *FSim.
  void TearDown() override {
    valores.reset();
    fluxo.reset();
    sessao.reset();
    FSim.reset();
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    TempoVirtualFixture::TearDown();
  }
  // If the scenario file cannot be read, the EXPECT records the error and an empty scenario is
  // returned, so the test goes on and fails in its later checks.
  static sim::TSimCenarioElm Demo() {
    QString erro;
    auto c = sim::LeCenarioElmArquivo(test::SourceDir() + "/data/elm327/veiculo_demo.json", erro);
    EXPECT_TRUE(c) << erro.toStdString();
    return c.value_or(sim::TSimCenarioElm{});
  }
  // Tests that need a different vehicle edit a copy of Demo() and pass it in. A failing ASSERT
  // here returns only from Abre, not from the test.
  void Abre(sim::TSimCenarioElm c = Demo()) {
    FSim = std::make_unique<sim::TClassSimElm327>(std::move(c));
    sessao = std::make_unique<TSessaoObd>();
    QString erro;
    // The loopback takes ownership of nothing but a reference to the simulator; "/dev/pts/7" is
    // just the port name handed to the session.
    ASSERT_TRUE(sessao->AbreTransporte(std::make_unique<sim::TClassLoopbackElm>(*FSim), "/dev/pts/7", erro))
        << erro.toStdString();
    fluxo = std::make_unique<TFluxoDiagnosticoGenerico>(*sessao, nullptr);
    // Each call of AoEncerrar increments encerrou, so tests can check the diagnosis ended exactly
    // once.
    fluxo->AoEncerrar = [this] { ++encerrou; };
  }
  TTempoVirtual& tempo() { return *FTempo; }

  test::TGravadorDialogos dialogos;
  std::unique_ptr<TSessaoObd> sessao;
  std::unique_ptr<TFluxoDiagnosticoGenerico> fluxo;
  std::unique_ptr<TFluxoValoresObd> valores;
  int encerrou = 0;

 private:
  // The simulator stays private; tests shape it only through the scenario passed to Abre.
  std::unique_ptr<sim::TClassSimElm327> FSim;
};

TEST_F(FluxoGenerico, VehicleViewSaysVinCalibrationsStandardFuelAndAdapter) {
  Abre();
  // LeVeiculo gathers the VIN and its decoded text, each unit's name, calibrations and CVNs, the
  // OBD standard, fuel, adapter, protocol and battery in one view.
  const TDadosVeiculo v = fluxo->LeVeiculo();
  EXPECT_EQ(v.vin, "9BWAB45U0ET123456");
  EXPECT_EQ(v.textoVin, QString::fromUtf8("América do Sul (Brasil), ano-modelo 2014"));
  ASSERT_EQ(v.ecus.size(), 2);
  EXPECT_EQ(v.ecus[0].emissor, "7E8");
  EXPECT_EQ(v.ecus[0].nome, "ECM-EngineControl");
  EXPECT_EQ(v.ecus[0].calibracoes, QStringList{"JMB*36761500"});
  EXPECT_EQ(v.ecus[0].cvns, QStringList{"1A2B3C4D"});
  EXPECT_EQ(v.ecus[1].nome, "TCM-TransmisCtrl");
  EXPECT_EQ(v.ecus[1].cvns, QStringList{"00C0FFEE"});
  EXPECT_EQ(v.norma, "OBDBr-2 (Brasil)");                             // 1C = 1D
  EXPECT_EQ(v.combustivel, QString::fromUtf8("Bicombustível: etanol"));  // 51 = 0B
  EXPECT_EQ(v.adaptador, "ELM327 v1.5");
  EXPECT_EQ(v.protocolo, "ISO 15765-4 CAN (11 bit, 500 kbit/s)");
  // The battery reading uses a comma decimal and a space before the unit.
  EXPECT_EQ(v.bateria, "12,6 V");
  // Reading the vehicle view leaves no failure behind; if one is recorded, its text is printed.
  EXPECT_TRUE(fluxo->UltimaFalha().isEmpty()) << fluxo->UltimaFalha().toStdString();
}

TEST_F(FluxoGenerico, ReadinessNamesTheIncompleteMonitorSinceClearingAndThisCycle) {
  Abre();
  const TDadosProntidao p = fluxo->LeProntidao();
  ASSERT_TRUE(p.lida);
  EXPECT_TRUE(p.mil);
  EXPECT_EQ(p.qtdCodigos, 3);  // two in the engine unit, one in the transmission's
  // B 07: the three continuous monitors; C 65: catalyst, evaporative, oxygen sensor, its heater
  QStringList nomes;
  for (const auto& m : p.monitores) nomes << m.nome;
  EXPECT_EQ(nomes, (QStringList{QString::fromUtf8("Falha de combustão"), QString::fromUtf8("Sistema de combustível"),
                                "Componentes", "Catalisador", "Sistema evaporativo", "Sonda lambda",
                                "Aquecedor da sonda lambda"}));
  // D 04 in the engine unit: the evaporative one incomplete (the transmission's D 00 has all complete)
  EXPECT_EQ(p.incompletos, QStringList{"Sistema evaporativo"});
  EXPECT_EQ(p.resumo, QString::fromUtf8("Não pronto para inspeção: falta o monitor Sistema evaporativo"));
  // 01 41 = 00 07 65 24: this cycle the evaporative and the oxygen sensor monitors are incomplete
  for (const auto& m : p.monitores) {
    EXPECT_TRUE(m.cicloDisponivel) << m.nome.toStdString();
    // Every monitor counts as complete this cycle except the two that 01 41 flags.
    const bool esperado = m.nome != "Sistema evaporativo" && m.nome != "Sonda lambda";
    EXPECT_EQ(m.completoNoCiclo, esperado) << m.nome.toStdString();
  }
}

TEST_F(FluxoGenerico, ReadinessWithEveryMonitorCompleteAndTheLampOffIsReady) {
  sim::TSimCenarioElm c = Demo();
  for (auto& e : c.ecus) {
    // The bytes follow the B, C, D layout of the comments above: the same supported monitors and D
    // 00, so none is incomplete; with the lamp also off, the line says ready.
    e.monitores = QByteArray::fromHex("076500");
    e.mil = false;
  }
  Abre(c);
  EXPECT_EQ(fluxo->LeProntidao().resumo, QString::fromUtf8("Pronto para inspeção"));
}

TEST_F(FluxoGenerico, CodesOfBothUnitsWithTextsAndTheFreezeFrame) {
  Abre();
  const QList<TFalhasEcu> f = fluxo->LeFalhas();
  ASSERT_EQ(f.size(), 2);
  EXPECT_EQ(f[0].emissor, "7E8");
  EXPECT_EQ(f[0].nome, "ECM-EngineControl");
  QStringList linhas;
  // Each row is code|type name|text. P0300 appears twice in the engine unit, once as stored and
  // once as permanent.
  for (const auto& x : f[0].falhas) linhas << x.codigo + "|" + NomeTipoFalha(x.tipo) + "|" + x.texto;
  EXPECT_EQ(linhas, (QStringList{QString::fromUtf8("P0300|Armazenada|Falha de combustão em vários cilindros ou aleatória"),
                                 QString::fromUtf8("P0171|Armazenada|Mistura pobre demais (banco 1)"),
                                 QString::fromUtf8("P0420|Pendente|Eficiência do catalisador abaixo do limite (banco 1)"),
                                 QString::fromUtf8("P0300|Permanente|Falha de combustão em vários cilindros ou aleatória")}));
  EXPECT_EQ(f[1].nome, "TCM-TransmisCtrl");
  ASSERT_EQ(f[1].falhas.size(), 2);
  EXPECT_EQ(f[1].falhas[0].codigo, "P0700");
  EXPECT_EQ(f[1].falhas[1].codigo, "P0715");
  EXPECT_EQ(f[1].falhas[1].tipo, TTipoFalhaObd::Pendente);
  // the engine unit's frame, stored by P0300: load 80 (50,2 %), coolant 5A (50 °C),
  // speed 0FA0 (1000 rpm), 00 km/h, throttle 20 (12,5 %)
  EXPECT_EQ(f[0].codigoCongelado, "P0300");
  ASSERT_EQ(f[0].congelado.size(), 5);
  // 0x80 * 100 / 255 is not exact, so the load and the throttle are compared within 1e-3.
  EXPECT_NEAR(f[0].congelado[0].valor, 50.196, 1e-3);
  EXPECT_EQ(f[0].congelado[1].valor, 50);
  EXPECT_EQ(f[0].congelado[2].valor, 1000);
  EXPECT_EQ(f[0].congelado[3].valor, 0);
  EXPECT_NEAR(f[0].congelado[4].valor, 12.549, 1e-3);
  // The transmission unit stored no freeze frame, so its code stays empty.
  EXPECT_TRUE(f[1].codigoCongelado.isEmpty());
}

TEST_F(FluxoGenerico, AnUnknownCodeSaysSo) {
  sim::TSimCenarioElm c = Demo();
  // Replacing the transmission's codes with a code the table does not describe shows the fallback
  // text.
  c.ecus[1].codigos = {"P3FFF"};
  Abre(c);
  EXPECT_EQ(fluxo->LeFalhas().value(1).falhas.value(0).texto, QString::fromUtf8("Código genérico sem descrição"));
}

TEST_F(FluxoGenerico, ClearingAsksFirstWarnsOfTheMonitorsAndLeavesOnlyPermanentCodes) {
  Abre();
  int terminou = 0;
  // The recorder answers the next dialog with the first queued result. On cancel the completion
  // callback never runs.
  dialogos.respostas = {kResultadoCancel};
  fluxo->ApagaFalhas([&](bool) { ++terminou; });
  ASSERT_EQ(dialogos.mensagens.size(), 1);
  EXPECT_TRUE(dialogos.ultima.FTexto.contains("monitores"));
  EXPECT_EQ(terminou, 0);
  // Cancelling left all four engine codes in place.
  EXPECT_EQ(fluxo->LeFalhas().value(0).falhas.size(), 4);  // cancel cleared nothing

  dialogos.respostas = {kResultadoOk};
  bool confirmou = false;
  // On OK the callback runs once, with true.
  fluxo->ApagaFalhas([&](bool ok) {
    ++terminou;
    confirmou = ok;
  });
  EXPECT_EQ(terminou, 1);
  EXPECT_TRUE(confirmou);
  const QList<TFalhasEcu> f = fluxo->LeFalhas();
  // a permanent code stays until the unit's own monitor clears it
  ASSERT_EQ(f.size(), 1);
  ASSERT_EQ(f[0].falhas.size(), 1);
  EXPECT_EQ(f[0].falhas[0].tipo, TTipoFalhaObd::Permanente);
  EXPECT_TRUE(f[0].codigoCongelado.isEmpty());
}

TEST_F(FluxoGenerico, SupportedPidsAndTheirSearch) {
  Abre();
  const QList<TPidSuportado> pids = fluxo->LePids();
  QList<int> numeros;
  for (const auto& p : pids) numeros << p.pid;
  // both units' maps, without the maps themselves, 01 and 41
  EXPECT_EQ(numeros, (QList<int>{0x04, 0x05, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x1C, 0x2F, 0x42, 0x46, 0x51}));
  struct Caso {
    const char* texto;
    QList<int> esperado;
  };
  // A PID matches when every word of the text is found in its name or unit, ignoring accents and
  // case; its hex number also matches, as "0c" finds 0x0C.
  const Caso casos[] = {
      {"rotacao", {0x0C}},                  // accents and case aside
      {"TEMPERATURA", {0x05, 0x0F, 0x46}},
      {"temperatura admitido", {0x0F}},     // every word
      {"kpa", {0x0B}},
      {"0c", {0x0C}},
      {"xyz", {}},
  };
  for (const Caso& c : casos) {
    QList<int> r;
    for (const auto& p : TFluxoDiagnosticoGenerico::Filtra(pids, QString::fromUtf8(c.texto))) r << p.pid;
    EXPECT_EQ(r, c.esperado) << c.texto;
  }
  // An empty search returns every PID.
  EXPECT_EQ(TFluxoDiagnosticoGenerico::Filtra(pids, "").size(), pids.size());
}

TEST_F(FluxoGenerico, MonitorTestsRowsWithLimitsAndVerdict) {
  Abre();
  const QList<TLinhaTesteMonitor> t = fluxo->LeTestes();
  ASSERT_EQ(t.size(), 5);
  // One row is monitor|test|value|minimum|maximum|unit|verdict, so an empty unit shows as two
  // adjacent bars.
  auto linha = [](const TLinhaTesteMonitor& l) {
    return QStringList{l.monitor, l.teste, l.valor, l.minimo, l.maximo, l.unidade, l.aprovado ? "ok" : "falhou"}.join("|");
  };
  EXPECT_EQ(linha(t[0]), QString::fromUtf8("Sonda lambda B1S1|Tensão limite rico para pobre|0,450|0,400|0,500|V|ok"));
  EXPECT_EQ(linha(t[1]), QString::fromUtf8("Sonda lambda B1S1|Tempo de comutação rico para pobre|72|0|100|ms|ok"));
  // 200, 0 and 160 x 0.0039062
  EXPECT_EQ(linha(t[2]), QString::fromUtf8("Catalisador banco 1|Teste 0x80|0,781|0,000|0,625||falhou"));
  EXPECT_EQ(linha(t[3]), QString::fromUtf8("EGR/VVT banco 1|Teste 0x81|-10,0|-40,0|40,0|°C|ok"));
  EXPECT_EQ(linha(t[4]), QString::fromUtf8("Falha de combustão cilindro 1|Teste 0x0B|3|0|50|contagens|ok"));
}

TEST_F(FluxoGenerico, ReportDataHoldsVinReadinessCodesAndFreezeFrame) {
  Abre();
  // DadosRelatorio takes the customer and the plate, and Linhas gives the report one line per
  // entry.
  const QStringList l = fluxo->DadosRelatorio("Oficina do Zé", "ABC1D23").Linhas();
  const QString t = l.join('\n');
  EXPECT_TRUE(l.contains(QString::fromUtf8("Cliente: Oficina do Zé")));
  EXPECT_TRUE(l.contains("Placa: ABC1D23"));
  EXPECT_TRUE(l.contains("VIN: 9BWAB45U0ET123456"));
  EXPECT_TRUE(l.contains(QString::fromUtf8("Prontidão: Não pronto para inspeção: falta o monitor Sistema evaporativo")));
  // A code line is code - text [type] followed by the unit's name and its address in parentheses.
  EXPECT_TRUE(l.contains(QString::fromUtf8("P0700 - Sistema de controle da transmissão (pedido de acender a MIL) [Armazenada] "
                                           "TCM-TransmisCtrl (7E9)")));
  EXPECT_TRUE(l.contains(QString::fromUtf8("Congelamento de P0300 (ECM-EngineControl (7E8)):")));
  // Freeze-frame values are indented by two spaces under their heading.
  EXPECT_TRUE(l.contains(QString::fromUtf8("  Rotação do motor: 1000 rpm")));
}

TEST_F(FluxoGenerico, APulledAdapterEndsTheDiagnosisWithTheConnectionMessageOnce) {
  sim::TSimCenarioElm c = Demo();
  c.falhas.perderLinkNoPedido = 3;  // the opening's 0100, then 03, then the link is gone
  Abre(c);
  // The lost link cuts the read short, so no unit is returned.
  const QList<TFalhasEcu> f = fluxo->LeFalhas();
  EXPECT_TRUE(f.isEmpty());
  EXPECT_EQ(encerrou, 1);
  EXPECT_TRUE(fluxo->Encerrado());
  // The loss is announced by exactly one dialog: the connection-failure title and a text beginning
  // with the loss-of-communication message.
  ASSERT_EQ(dialogos.mensagens.size(), 1);
  EXPECT_EQ(dialogos.ultima.FTitulo, TDialogos::TituloMensagem("FalhaDeConexao"));
  EXPECT_TRUE(dialogos.ultima.FTexto.startsWith(TDialogos::TextoMensagem("PerdaDeComunicacao")));
  // later reads ask nothing and raise nothing again
  fluxo->LeVeiculo();
  fluxo->LeProntidao();
  EXPECT_EQ(encerrou, 1);
  EXPECT_EQ(dialogos.mensagens.size(), 1);
}

TEST_F(FluxoGenerico, LiveValuesMoveAndAreRecorded) {
  Abre();
  // Columns follow the requested PIDs, 0C then 05. Before any reading, a column's text is "--".
  valores = std::make_unique<TFluxoValoresObd>(*sessao, QList<quint8>{0x0C, 0x05});
  ASSERT_EQ(valores->Colunas().size(), 2);
  EXPECT_EQ(valores->Colunas()[0].Texto(), "--");
  QList<double> rpm;
  // AoAtualizar fires once per update, so rpm collects one engine-speed value per reading.
  valores->AoAtualizar = [&] { rpm << valores->Colunas()[0].valor; };
  const QString arquivo = Pastas::Documentos() + "/obd.csv";
  ASSERT_TRUE(valores->IniciaGravacao(arquivo));
  // 100 ms of virtual time is enough for at least three readings.
  valores->Inicia();
  tempo().Avanca(100);
  valores->Para();
  valores->ParaGravacao();
  ASSERT_GE(rpm.size(), 3);
  // 0C walks up from 800 rpm by 2.5 rpm a reading (0C80 to 2EE0 in 880 readings)
  EXPECT_EQ(rpm.mid(0, 3), (QList<double>{800, 802.5, 805}));
  // The column records which unit answered, here the engine at 7E8.
  EXPECT_EQ(valores->Colunas()[0].emissor, "7E8");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(linhas.size(), rpm.size() + 2);  // the separator's line, the header, a row per reading
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], QString::fromUtf8("Tempo (s);Rotação do motor (rpm);Temperatura do líquido de arrefecimento (°C)"));
  EXPECT_TRUE(linhas[2].endsWith(";800;30")) << linhas[2].toStdString();  // 46 - 40 = 30 °C
}

// Percentages are shown to one decimal, dropping a trailing zero, so 99.96 becomes "100". Other
// values keep their digits, as 0,45 and 0,781 show. The decimal mark is a comma in every case
// here.
TEST(TextoNumeroObd, APercentageToOneDecimalOtherValuesAsScaled) {
  struct Caso {
    double valor;
    const char* unidade;
    const char* texto;
  };
  // 0x80 * 100 / 255 = 50,196; 0x20 * 100 / 255 = 12,549; 0xFF -> 100; 0x5A - 40 = 50 °C
  const Caso casos[] = {{50.196, "%", "50,2"}, {12.549, "%", "12,5"}, {100, "%", "100"},     {99.96, "%", "100"},
                        {0.45, "V", "0,45"},  {50, "°C", "50"},       {-10.5, "°C", "-10,5"}, {0.781, "", "0,781"}};
  for (const Caso& c : casos)
    EXPECT_EQ(TextoNumeroObd(c.valor, QString::fromUtf8(c.unidade)), QString::fromUtf8(c.texto)) << c.valor << c.unidade;
}

TEST_F(FluxoGenerico, AValueTwoUnitsAnswerIsNamedWithEachUnitsAddress) {
  // both units answer 01 0D (the transmission says 32 = 50 km/h); only the engine 01 0C
  Abre();
  // A PID answered by two units gets a column per unit, named with each unit's address; a PID
  // answered by one unit keeps its plain name.
  valores = std::make_unique<TFluxoValoresObd>(*sessao, QList<quint8>{0x0D, 0x0C});
  valores->Inicia();
  tempo().Avanca(100);
  valores->Para();
  QStringList nomes;
  double transmissao = -1;
  for (int i = 0; i < valores->Colunas().size(); ++i) {
    nomes << valores->NomeColuna(i);
    if (valores->Colunas()[i].emissor == "7E9") transmissao = valores->Colunas()[i].valor;
  }
  // The names are sorted, so the check does not depend on column order.
  nomes.sort();
  EXPECT_EQ(nomes, (QStringList{QString::fromUtf8("Rotação do motor"), QString::fromUtf8("Velocidade do veículo (7E8)"),
                                QString::fromUtf8("Velocidade do veículo (7E9)")}));
  // The transmission's column holds its own 50 km/h, separate from the engine's speed.
  EXPECT_EQ(transmissao, 50);
}

TEST_F(FluxoGenerico, ARecordingStartedBeforeTheSecondUnitAnsweredKeepsEveryRowToItsHeader) {
  // recording from the start: the header knows one speed column; the transmission's
  // speed comes later as a second column on screen, never as a field without a name
  Abre();
  valores = std::make_unique<TFluxoValoresObd>(*sessao, QList<quint8>{0x0D});
  const QString arquivo = Pastas::Documentos() + "/obd_0d.csv";
  ASSERT_TRUE(valores->IniciaGravacao(arquivo));
  valores->Inicia();
  tempo().Avanca(100);
  valores->Para();
  valores->ParaGravacao();
  // On screen the second unit's speed still gets its own column.
  EXPECT_EQ(valores->Colunas().size(), 2);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(linhas.size(), 3);
  EXPECT_EQ(linhas[0], "sep=;");
  EXPECT_EQ(linhas[1], QString::fromUtf8("Tempo (s);Velocidade do veículo (km/h)"));
  // Every line, including "sep=;", has exactly one separator: time and the single column the
  // header named.
  for (const QString& l : linhas) EXPECT_EQ(l.count(';'), 1) << l.toStdString();
  // the engine's speed walks up from 0 by 2 km/h a reading (00 to 3C in 30 readings)
  EXPECT_TRUE(linhas[2].endsWith(";0")) << linhas[2].toStdString();
}

// The words of the readiness line, of the report and of the numbers in each
// language, from data made by hand (no vehicle needed).
class FluxoGenericoIdiomas : public test::DocumentsFixture {
 protected:
  // The chosen language is cleared after each test, so the next one starts without it.
  void TearDown() override {
    TIdioma::Limpa();
    DocumentsFixture::TearDown();
  }
};

// Traduz writes resumo in the current language from lida, mil and incompletos, translating the
// monitor names given in Portuguese. An incomplete list takes precedence over the lamp: ES with
// the lamp on and Catalisador missing names the monitor, and only with nothing missing does it
// mention the lamp.
TEST_F(FluxoGenericoIdiomas, TheReadinessLineInEachLanguage) {
  struct Caso {
    const char* idioma;
    bool mil;
    QStringList incompletos;
    const char* esperado;
  };
  const Caso casos[] = {
      {"PT", false, {}, "Pronto para inspeção"},
      {"EN", false, {}, "Ready for inspection"},
      {"ES", true, {}, "No listo para la inspección: la lámpara de falla está encendida"},
      {"EN", false, {"Catalisador"}, "Not ready for inspection: incomplete monitor: Catalyst"},
      {"ES", true, {"Catalisador"}, "No listo para la inspección: falta el monitor Catalizador"},
      {"EN", false, {"Sistema evaporativo", "EGR"}, "Not ready for inspection: incomplete monitors: Evaporative system, EGR"},
      {"PT", false, {"Sistema evaporativo", "EGR"}, "Não pronto para inspeção: faltam os monitores Sistema evaporativo, EGR"},
  };
  for (const Caso& c : casos) {
    // An unknown language stops the test here.
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    TDadosProntidao d;
    d.lida = true;
    d.mil = c.mil;
    d.incompletos = c.incompletos;
    TFluxoDiagnosticoGenerico::Traduz(d);
    EXPECT_EQ(d.resumo.toStdString(), c.esperado) << c.idioma;
  }
}

// Traduz is not run, so the readiness line ends after its label. With no VIN the report says it
// was not reported, and a unit without a name shows only its address.
TEST_F(FluxoGenericoIdiomas, TheReportAndItsNumbersInEachLanguage) {
  TDadosRelatorioObd r;
  r.cliente = "Ana";
  r.placa = "ABC1D23";
  r.prontidao.lida = true;
  r.prontidao.mil = true;
  TFalhasEcu e;
  e.emissor = "7E8";
  e.falhas << TFalhaGenerica{"P0301", "X", TTipoFalhaObd::Armazenada};
  e.codigoCongelado = "P0301";
  // 0C 0F A0 is 1000 rpm; 11 80 is 128 * 100 / 255 = 50,196 %, shown to one decimal
  e.congelado << obd::TValor{0x0C, QString::fromUtf8("Rotação do motor"), "rpm", 1000}
              << obd::TValor{0x11, QString::fromUtf8("Posição da borboleta"), "%", 128 * 100.0 / 255};
  r.falhas << e;
  struct Caso {
    const char* idioma;
    QStringList linhas;
  };
  const Caso casos[] = {
      {"EN",
       {"Customer: Ana", "Plate: ABC1D23", "VIN: not reported", "Readiness: ", "Warning lamp: on",
        "P0301 - X [Stored] 7E8", "Freeze frame of P0301 (7E8):", "  Engine speed: 1000 rpm",
        "  Throttle position: 50.2 %"}},
      {"ES",
       {"Cliente: Ana", "Matrícula: ABC1D23", "VIN: no informado", "Preparación: ", "Lámpara de falla: encendida",
        "P0301 - X [Almacenada] 7E8", "Cuadro congelado de P0301 (7E8):", "  Régimen del motor: 1000 rpm",
        "  Posición de la mariposa: 50,2 %"}},
      {"PT",
       {"Cliente: Ana", "Placa: ABC1D23", "VIN: não informado", "Prontidão: ", "Lâmpada de falha: acesa",
        "P0301 - X [Armazenada] 7E8", "Congelamento de P0301 (7E8):", "  Rotação do motor: 1000 rpm",
        "  Posição da borboleta: 50,2 %"}},
  };
  for (const Caso& c : casos) {
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    QStringList esperadas;
    for (const QString& l : c.linhas) esperadas << l;
    esperadas << QString();  // nothing after
    QStringList linhas = r.Linhas();
    linhas << QString();
    // On failure, the report's actual lines are printed under the language.
    EXPECT_EQ(linhas, esperadas) << c.idioma << ":\n" << r.Linhas().join('\n').toStdString();
  }
}

// The codes the shipped table describes (where the catalogue has no text) are shown
// through the table of texts: every one has its Spanish and English.
TEST_F(FluxoGenericoIdiomas, EveryTextOfTheShippedCodeTableHasItsSpanishAndEnglish) {
  QStringList faltam;
  int descritos = 0;
  // The first hex digit runs only from 0 to 3, so n below 0x4000 covers every four-digit code of
  // each letter: n = 0x171 gives "P0171".
  for (const char letra : {'P', 'C', 'B', 'U'})
    for (int n = 0; n < 0x4000; ++n) {
      // The number is written as four zero-padded hex digits, then uppercased, so 0x3ff becomes
      // "03FF".
      const QString codigo = QString("%1%2").arg(letra).arg(n, 4, 16, QChar('0')).toUpper();
      const QString texto = TextoCodigoDaTabela(codigo);
      // Codes without a table text are skipped and not counted.
      if (texto.isEmpty()) continue;
      ++descritos;
      for (const char* l : {"ES", "EN"})
        if (!TemTexto(texto, l)) faltam << QString("%1 %2: %3").arg(l, codigo, texto);
    }
  // More than 100 described codes show that the scan actually reached the table.
  EXPECT_GT(descritos, 100);
  EXPECT_TRUE(faltam.isEmpty()) << faltam.join("\n").toStdString();
  // worked by hand: P0171 and a cylinder of P030x
  ASSERT_TRUE(TIdioma::Define("EN"));
  // Tx turns the table's Portuguese text into the current language.
  EXPECT_EQ(Tx(TextoCodigoDaTabela("P0171")).toStdString(), "System too lean (bank 1)");
  ASSERT_TRUE(TIdioma::Define("ES"));
  EXPECT_EQ(Tx(TextoCodigoDaTabela("P0304")).toStdString(), "Falla de encendido en el cilindro 4");
}

}  // namespace
}  // namespace tovra
