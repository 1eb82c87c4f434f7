#pragma once
// The diagnosis workflow against the in-process simulator holding a demo system's
// script, with the demo catalogue, a small dictionary and the virtual clock.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "device/frame.h"
#include "device/hexa.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "fluxos/diagnostico/fluxo_diagnostico.h"
#include "fluxos/diagnostico/fluxo_falhas.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/testsupport.h"

namespace tovra::test {

// "AguardandoComunicacao" and the other counting texts take their number.
inline const char* kDicionarioTeste =
    "[AguardandoComunicacao]\nPT=Aguardando %d\n\n"
    "[AguardandoFalhas]\nPT=Falhas em %d\n\n"
    "[TotalFalhas]\nPT=Falha\n\n"
    "[CharDisp]\nPT=%d de %d\n\n";

// The adapter programming of the tests: five bytes after the first.
inline const char* kProgramacao = "06 01 10 0E 07 01";

class DiagnosticoSim : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    Pastas::CriaPastas();
    const QString demo = BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db")) << "the build makes the demo catalogue";
    QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
    QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
    ASSERT_TRUE(dm.IniciaDataModule(Pastas::Files(), "conf.json"));
    cat = std::make_unique<TCatalogo>(dm);
    WriteAll(Pastas::Base() + "dic_teste.ini", kDicionarioTeste);
    TDicionario::Inicializa(Pastas::Base() + "dic_teste.ini", "PT");
    relogio = std::make_unique<TTempoVirtual>();
    DefineTempo(relogio.get());
    TDialogos::DefineApresentador(&dialogos);
    TDialogos::Reinicia();
  }
  void TearDown() override {
    fluxo.reset();
    contexto.reset();
    sessao.reset();
    simv.reset();
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(nullptr);
    DefineTempo(nullptr);
    relogio.reset();
    TDicionario::Limpa();
    cat.reset();
    dm.EncerraDataModule();
    DocumentsFixture::TearDown();
  }

  // The script of a demo system as the release publishes it: (name, bytes).
  std::pair<QString, QByteArray> Script(qint64 sistema) {
    const QString demo = BinaryDir() + "/data/demo/release/files/zips/";
    const QStringList zips = QDir(demo).entryList({QString("%1_*.zip").arg(sistema, 5, 10, QChar('0'))});
    EXPECT_EQ(zips.size(), 1);
    const QString pasta = Documents() + QString("script%1/").arg(sistema);
    QDir().mkpath(pasta);
    ExtraiZip(demo + zips.value(0), pasta, false);
    const QStringList l = QDir(pasta).entryList(QDir::Files);
    EXPECT_EQ(l.size(), 1);
    return {l.value(0), ReadAll(pasta + l.value(0))};
  }

  // The simulator holding the system's script, the session over it, connected.
  void Liga(qint64 modelo, qint64 sistema, sim::TSimCenario c = {}) {
    const auto [nome, bytes] = Script(sistema);
    simv = std::make_unique<sim::TClassSimVexlin>(std::move(c));
    simv->Dispositivo().GravaArquivo(nome, bytes);
    auto l = std::make_unique<sim::TClassLoopbackSim>(*simv);
    link = l.get();
    sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::move(l));
    sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    ASSERT_TRUE(sessao->Vexlin().Conectado());
    sis.Montadora = "VW";
    sis.Grupo = "GOL";
    sis.Modelo = "GOL 1.0";
    sis.Sistema = "INJECAO ELETRONICA";
    sis.AnoDe = "08";
    sis.AnoAte = "12";
    sis.ModeloID = modelo;
    sis.SistemaID = sistema;
    sis.ModeloFlx = int(cat->ModelosScript(modelo, sistema).modeloFlx);
    sis.AdaptadorID = 12;
    sis.AdaptadorNome = "CABO 12";
    sis.Diesel = cat->SistemaDiesel(sistema);
    sis.ScriptV4 = EhScriptV4(nome, quint32(sistema));
  }
  // The diagnosis screen's workflow opened on the connected session.
  void Abre() {
    TDiagnosticoHooks h;
    h.EventClose = [this] { ++fechou; };
    h.EventFatalError = [this] { ++fatal; };
    h.CarregaFalhas = [this] {
      ++falhasRecebidas;
      if (visaoFalhas) visaoFalhas->CarregaFalhas();
    };
    h.FalhasApagadas = [this] {
      ++apagadas;
      if (visaoFalhas) visaoFalhas->FalhasApagadas();
    };
    h.FechaTelas = [this] { ++telasFechadas; };
    h.AbreAtuadorAjuste = [this](int id, bool ajuste, std::function<void()> aoFechar,
                                 std::function<void()> aoPerda) {
      testeAberto = QString("%1:%2").arg(ajuste ? "ajuste" : "atuador").arg(id);
      fechaTeste = std::move(aoFechar);
      perdaTeste = std::move(aoPerda);
      return true;
    };
    // One diagnosis: the session, the system, a fresh state, the catalogue.
    contexto = std::make_unique<TContextoDiagnostico>(*sessao, sis, cat.get());
    fluxo = std::make_unique<TFluxoDiagnostico>(*contexto, h);
    fluxo->DownloadDoSistema("", kProgramacao);
    fluxo->AoMostrar();
  }
  // Advances the clock in steps of 100 ms until p holds (at most limite ms).
  template <typename P>
  bool Ate(P p, int limite = 60000) {
    for (int t = 0; t < limite && !p(); t += 100) relogio->Avanca(100);
    return p();
  }
  bool Ativo() { return fluxo->Fase() == TFaseDiagnostico::Ativo && fluxo->Supervisionando(); }

  // Opcode and data of every frame the device received, after the first n.
  QStringList Enviados(int desde = 0) const {
    QStringList r;
    for (int i = desde; i < simv->FramesRecebidos.size(); ++i) r << ComandoDados(FromBytes(simv->FramesRecebidos[i]));
    return r;
  }
  int Qtd() const { return int(simv->FramesRecebidos.size()); }
  // A text as the device receives it: its bytes in hex.
  static QString Hex(const QString& texto) { return FromBytes(texto.toLatin1()); }
  static QString Hex(const char* texto) { return Hex(QString::fromUtf8(texto)); }

  TDmTovra dm;
  std::unique_ptr<TCatalogo> cat;
  std::unique_ptr<TTempoVirtual> relogio;
  TGravadorDialogos dialogos;
  std::unique_ptr<sim::TClassSimVexlin> simv;
  sim::TClassLoopbackSim* link = nullptr;  // the session's transport (its reads are counted)
  std::unique_ptr<TClassDiagVexlin> sessao;
  std::unique_ptr<TContextoDiagnostico> contexto;
  std::unique_ptr<TFluxoDiagnostico> fluxo;
  TFluxoFalhas* visaoFalhas = nullptr;  // the faults view the diagnosis passes the faults on to
  TSistemaDiagnostico sis;
  int fechou = 0, fatal = 0, falhasRecebidas = 0, apagadas = 0, telasFechadas = 0;
  QString testeAberto;
  std::function<void()> fechaTeste;
  std::function<void()> perdaTeste;
};

}  // namespace tovra::test

#include <ostream>
// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
