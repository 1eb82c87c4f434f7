#pragma once
// A diagnostic session over the in-process simulator, on the virtual clock, ready
// for the live-data and test screens: the simulated control unit holds a small
// script (parameters, an actuator test, an adjustment), communication is started,
// and the session's lists hold the same ids. Dialogs go to a recorder; user
// messages take their texts from a source of the test's own.
#include <QStringList>
#include <cstring>
#include <memory>

#include "common/dialogos.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "device/frame.h"
#include "device/hexa.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/objparametros.h"
#include "fluxos/base/mensagens_usuario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/testsupport.h"

namespace tovra::test {

// A cell drawing that keeps what it was told.
struct CelulaTeste : IDesenhoCelula {
  void DefineTitulo(const QString& t) override { titulo = t; }
  void DefineSelecionada(bool s) override { selecionada = s; }
  void DefineValor(const QString& t, int) override {
    valor = t;
    ++escritas;
  }
  void DefineAlertaValor(bool) override {}
  void MostraMinMax(bool) override {}
  void DefineMinimo(const QString& t) override { minimo = t; }
  void DefineMaximo(const QString& t) override { maximo = t; }
  void DefineAlertaMinimo(bool) override {}
  void DefineAlertaMaximo(bool) override {}
  void DefineLimiteInferior(const QString&) override {}
  void DefineLimiteSuperior(const QString&) override {}
  void DefineBarra(int, bool) override {}
  QString titulo, valor, minimo, maximo;
  bool selecionada = false;
  int escritas = 0;
};

struct ContainerTeste : IContainerCelulas {
  std::unique_ptr<IDesenhoCelula> CriaCelula(int, int, int, int, bool) override {
    auto c = std::make_unique<CelulaTeste>();
    celulas.push_back(c.get());
    return c;
  }
  void PaginaLimpa() override { celulas.clear(); }
  std::vector<CelulaTeste*> celulas;
};

// A float as the script holds it: an IEEE single, least significant byte first.
inline QByteArray SingleLEBytes(float f) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &f, 4);
  return b;
}

// The simulated control unit and the session over it (on the time source in force).
struct TSessaoSimulada {
  static constexpr int kAtuador = 3;        // ComandoOn only, one watched parameter
  static constexpr int kAtuadorDois = 4;    // ComandoOn and ComandoAdd, nothing watched
  static constexpr int kAjuste = 1;

  TSessaoSimulada() {
    DefineFonteMensagens([](qint64 msg, qint64 b1, qint64 b2, const QString& extra) {
      TMsgUsuarioBotoes m;
      m.titulo = QString("Texto %1").arg(msg);
      m.texto = extra.isEmpty() ? m.titulo : m.titulo + " " + extra;
      if (b1) {
        m.btn1 = QString("Botao %1").arg(b1);
        m.btn1Id = b1;
        m.btn1Cod = IntToHexa(b1, 4);
      }
      if (b2) {
        m.btn2 = QString("Botao %1").arg(b2);
        m.btn2Id = b2;
        m.btn2Cod = IntToHexa(b2, 4);
      }
      return m;
    });

    sim::TSimCenario c;
    c.dispositivo.intervaloContinuoMs = 45;  // about 22 frames a second
    sim = std::make_unique<sim::TClassSimVexlin>(std::move(c));
    sim->Relogio = [] { return Tempo().Agora(); };
    sim::TSimScript script;
    script.sistemaID = 102;
    for (int id = 1; id <= 40; ++id) script.parametros << sim::TSimParamScript{id, 0x11, SingleLEBytes(float(id * 10))};
    for (int id = 101; id <= 106; ++id)
      script.parametros << sim::TSimParamScript{id, 0x11, SingleLEBytes(float(id))};
    script.parametros << sim::TSimParamScript{50, 0x6F, QByteArray("ABERTO\0", 7)};
    script.atuadores << sim::TSimTesteScript{kAtuador, {7}} << sim::TSimTesteScript{kAtuadorDois, {}};
    script.ajustes << sim::TSimTesteScript{kAjuste, {8}};
    auto& d = sim->Dispositivo();
    d.script = script;
    d.modelo = QByteArray("\x00\x07", 2);
    d.comunicando = true;

    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*sim));
    DefineDiagVexlin(s.get());
    s->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    s->Vexlin().DefineModeloFLX("00 07");

    for (int id = 1; id <= 40; ++id) {
      TClassParametro& p = s->ParametrosSVG().AddNew();
      p.FID = uint32_t(id);
      p.FTitulo = QString("Parametro %1").arg(id);
      p.AddUnidade(1, "kPa");
    }
    TClassParametro& texto = s->ParametrosSVG().AddNew();
    texto.FID = 50;
    texto.FTitulo = "Estado da borboleta";
    for (int id = 101; id <= 106; ++id) {
      TClassParametroVG& p = s->ParametrosCVG().AddNew();
      p.FID = uint32_t(id);
      p.FTitulo = QString("Grafico %1 com um titulo bem comprido").arg(id);
      p.FLimiteInferior = 0;
      p.FLimiteSuperior = 200;
    }
    TClassAtuadorAjuste& a = s->ListaAtuadores().AddNew();
    a.FID = kAtuador;
    a.FTitulo = "Bomba de combustivel";
    a.FComandoOn = "Acionar";
    TClassParametro& pa = a.FListaParam.AddNew();
    pa.FID = 7;
    pa.FTitulo = "Pressao";
    pa.AddUnidade(1, "bar");
    TClassAtuadorAjuste& a2 = s->ListaAtuadores().AddNew();
    a2.FID = kAtuadorDois;
    a2.FTitulo = "Injetor";
    a2.FComandoOn = "Ligar";
    a2.FComandoAdd = "Proximo passo";
    TClassAtuadorAjuste& j = s->ListaAjustes().AddNew();
    j.FID = kAjuste;
    j.FTitulo = "Adaptacao da borboleta";
    j.FComandoOn = "Iniciar";
    j.FEntradaDados = 1;
    j.FListaParam.AddNew().FID = 8;
    desde = sim->FramesRecebidos.size();
  }
  ~TSessaoSimulada() {
    DefineFonteMensagens({});
    DefineDiagVexlin(nullptr);
    s.reset();
    sim.reset();
  }

  void Seleciona(int de, int ate) {
    for (TClassParametro& p : s->ParametrosSVG())
      if (int(p.FID) >= de && int(p.FID) <= ate) p.FSelecionado = true;
    for (TClassParametroVG& p : s->ParametrosCVG())
      if (int(p.FID) >= de && int(p.FID) <= ate) p.FSelecionado = true;
  }
  void MarcaGrafico(std::initializer_list<int> ids) {
    for (int id : ids) {
      TClassParametro* p = s->GetParam(uint32_t(id));
      if (p->Formato() == 0) p->SetFormato(0x11);  // as the stream tells it
      p->SetGraficoSelecionado(true);
    }
  }
  // The opcodes the device received since the last call (or the start),
  // configurations with their parameter id: "30:0007".
  // The acknowledgements (55) of the device's own frames are left out unless asked for.
  QStringList Comandos(bool comAcks = false) {
    QStringList r;
    for (qsizetype i = desde; i < sim->FramesRecebidos.size(); ++i) {
      const QByteArray& f = sim->FramesRecebidos[i];
      if (f.size() < 2) continue;
      QString op = QString("%1").arg(quint8(f[1]), 2, 16, QChar('0')).toUpper();
      if (op == "55" && !comAcks) continue;
      if (op == "30" && f.size() >= 6)
        op += QString(":%1").arg((quint8(f[4]) << 8) | quint8(f[5]), 4, 16, QChar('0')).toUpper();
      r << op;
    }
    desde = sim->FramesRecebidos.size();
    return r;
  }

  std::unique_ptr<sim::TClassSimVexlin> sim;
  std::unique_ptr<TClassDiagVexlin> s;
  qsizetype desde = 0;
};

class SessaoSimulada : public DocumentsFixture {
 protected:
  static constexpr int kAtuador = TSessaoSimulada::kAtuador;
  static constexpr int kAtuadorDois = TSessaoSimulada::kAtuadorDois;
  static constexpr int kAjuste = TSessaoSimulada::kAjuste;

  void SetUp() override {
    DocumentsFixture::SetUp();
    FTempo = std::make_unique<TTempoVirtual>();
    FTempo->DefineEsperaReal(false);
    DefineTempo(FTempo.get());
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&dialogos);
    FSessao = std::make_unique<TSessaoSimulada>();
    sim = FSessao->sim.get();
    s = FSessao->s.get();
  }

  void TearDown() override {
    FSessao.reset();
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    DefineTempo(nullptr);
    FTempo.reset();
    DocumentsFixture::TearDown();
  }

  void Avanca(int ms) { FTempo->Avanca(ms); }
  TTempoVirtual& Relogio() { return *FTempo; }
  void Seleciona(int de, int ate) { FSessao->Seleciona(de, ate); }
  void MarcaGrafico(std::initializer_list<int> ids) { FSessao->MarcaGrafico(ids); }
  QStringList Comandos(bool comAcks = false) { return FSessao->Comandos(comAcks); }

  sim::TClassSimVexlin* sim = nullptr;
  TClassDiagVexlin* s = nullptr;
  TGravadorDialogos dialogos;

 private:
  std::unique_ptr<TTempoVirtual> FTempo;
  std::unique_ptr<TSessaoSimulada> FSessao;
};

}  // namespace tovra::test
