// The automatic system search without a window, against the simulated demo vehicle
// (GOL G6 1.6 MSI, data/demo/busca_automatica.json) on the virtual clock: what each
// unit does on the wire, and a list the plain OBD adapter cannot reach. The
// navigator is the test's own and hands the search the simulated session.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "fluxos/busca/fluxo_busca_automatica.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/busca_demo.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/navegacao_fluxos_teste.h"
#include "tests/support/testsupport.h"

using namespace tovra;

namespace {

class FluxoBusca : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    relogio = std::make_unique<TTempoVirtual>();
    DefineTempo(relogio.get());
    TDialogos::DefineApresentador(&dialogos);
    TDialogos::Reinicia();
    Pastas::CriaPastas();
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db")) << "the build makes the demo catalogue";
    QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
    ASSERT_TRUE(dm.IniciaDataModule(Pastas::Files(), "conf.json"));
    // The device holds the scripts of the release.
    const QString scripts = Documents() + "scripts/";
    test::InstalaScriptsDemo(scripts);
    QString erro;
    auto c = sim::LeCenarioArquivo(test::SourceDir() + "/data/demo/busca_automatica.json", erro);
    ASSERT_TRUE(c) << erro.toStdString();
    simulador = std::make_unique<sim::TClassSimVexlin>(*c);
    ASSERT_GT(simulador->CarregaPasta(scripts), 8);
    sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*simulador));
    sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    ASSERT_TRUE(sessao->Vexlin().Conectado());
    navegador.CatalogoTeste = &dm;
    navegador.SessaoTeste = sessao.get();
    busca = std::make_unique<TFluxoBuscaAutomatica>(navegador);
    busca->LiberaSessao = [this] { navegador.SessaoTeste = nullptr; };
    busca->FEventErroBusca = [this](const QString& t) { erros << t; };
    busca->OnMudou = [this] {
      const TLinhaBusca* l = UltimaLinha();
      if (l && (historico.isEmpty() || historico.last().first != l->Tag || historico.last().second != l->Status)) {
        historico << qMakePair(l->Tag, l->Status);
        instantes << Tempo().Agora();
      }
    };
  }
  void TearDown() override {
    busca.reset();
    sessao.reset();
    simulador.reset();
    dm.EncerraDataModule();
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(nullptr);
    DefineTempo(nullptr);
    DocumentsFixture::TearDown();
  }
  void MontaLista(const QString& prog) { test::ListaGolDemo(lista, test::SistemasGolDemo(), prog); }
  const TLinhaBusca* UltimaLinha() const {
    for (auto it = busca->Linhas().rbegin(); it != busca->Linhas().rend(); ++it)
      if (!it->Rodape) return &*it;
    return nullptr;
  }
  void Roda(qint64 limiteMs = 20 * 60 * 1000) {
    const qint64 fim = Tempo().Agora() + limiteMs;
    while (busca->Buscando() && Tempo().Agora() < fim) relogio->Avanca(500);
  }
  // The data of the frames of one opcode the device received.
  QStringList Recebidos(quint8 op) const {
    QStringList r;
    for (const QByteArray& f : simulador->FramesRecebidos)
      if (f.size() > 2 && quint8(f[1]) == op) r << QString(f.mid(2, quint8(f[0]) - 1).toHex(' ').toUpper());
    return r;
  }
  TClassDiagnostico* Entrada(int id) {
    for (int i = 0; i < lista.Count(); ++i)
      if (lista[i].FSistemaID == id) return &lista[i];
    return nullptr;
  }

  std::unique_ptr<TTempoVirtual> relogio;
  test::TGravadorDialogos dialogos;
  TDmTovra dm;
  std::unique_ptr<sim::TClassSimVexlin> simulador;
  std::unique_ptr<TClassDiagVexlin> sessao;
  test::TNavegacaoFluxosTeste navegador;
  std::unique_ptr<TFluxoBuscaAutomatica> busca;
  TListaDiagnosticos lista;
  QStringList erros;
  QList<QPair<int, QString>> historico;
  QList<qint64> instantes;
};

TEST_F(FluxoBusca, EachUnitIsHandledAsItBehavesOnTheWire) {
  MontaLista(test::kProgObd);
  busca->AbreBuscaAutomatica(lista);
  Roda();
  ASSERT_TRUE(busca->Terminou());
  EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
  // script loads (system id low byte first): 301 failed once with one 5A and was
  // loaded again from the reset; 401 failed with two 5A and was skipped
  auto cargas = [&](const QString& id) {
    int n = 0;
    for (const QString& d : Recebidos(0xB3)) n += d.startsWith(id);
    return n;
  };
  EXPECT_EQ(cargas("2D 01"), 2);
  EXPECT_EQ(cargas("91 01"), 1);
  EXPECT_EQ(cargas("65 00"), 1);
  // the user messages answered on their own, in the list's order (671, then 601):
  // message 3 with buttons 10 and 11 -> the second button; message 1 with button 74
  // -> 74 although it is the first (model 00 02, then the button)
  EXPECT_EQ(Recebidos(0x50), QStringList({"00 02 00 0B", "00 02 00 4A"}));
  // the unit that never activates: 30 one-second ticks, then "NaoComunicou"
  qint64 inicio = -1, fim = -1;
  const QString aguardando = TDicionario::Traduz("AguardandoComunicacao");
  for (int i = 0; i < historico.size(); ++i) {
    if (historico[i].first != 104) continue;
    if (inicio < 0 && historico[i].second.startsWith(aguardando)) inicio = instantes[i];
    if (historico[i].second == TDicionario::Traduz("NaoComunicou")) fim = instantes[i];
  }
  ASSERT_GE(inicio, 0);
  ASSERT_GE(fim, 0);
  EXPECT_GE(fim - inicio, 30000);
  EXPECT_LT(fim - inicio, 32000);
  // the faults of 101: the two of its own group and the first generic one
  ASSERT_TRUE(Entrada(101));
  EXPECT_TRUE(Entrada(101)->FStatus.startsWith(TDicionario::Traduz("ComunicacaoOK"))) << Entrada(101)->FStatus.toStdString();
  EXPECT_TRUE(Entrada(101)->FStatus.endsWith(" 3)")) << Entrada(101)->FStatus.toStdString();
  // the session was handed back when the search ended
  EXPECT_EQ(navegador.SessaoAberta(), nullptr);
}

TEST_F(FluxoBusca, AListWithoutProgrammingCodesIsRefusedWithoutTouchingTheDevice) {
  MontaLista(QString());
  const qsizetype antes = simulador->FramesRecebidos.size();
  busca->AbreBuscaAutomatica(lista);
  EXPECT_EQ(erros, QStringList({"NenhumSistemaAdapOBDII"}));
  EXPECT_FALSE(busca->Buscando());
  relogio->Avanca(5000);
  EXPECT_EQ(simulador->FramesRecebidos.size(), antes);
}

}  // namespace
