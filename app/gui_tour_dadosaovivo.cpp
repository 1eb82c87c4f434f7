// The tour's states of the live data: the parameters view with selections, the
// values pages in list and Visualgraph mode, the graph with four series together
// and split, an actuator test watching its values, an adjustment asking for data.
//
// Until the diagnosis screen opens these screens, the tour prepares a session of
// its own over the in-process simulator (a control unit already talking, a small
// script of parameters and tests) and opens them over it.
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "common/dialogos.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "diagnosis/diagvexlin.h"
#include "screens/fluxoparamgrafico.h"
#include "screens/fluxoparamversao2.h"
#include "screens/frameparamlista.h"
#include "screens/frmatuadorajuste.h"
#include "screens/frminicial.h"
#include "screens/frmparamgrafico.h"
#include "screens/frmparamversao2.h"
#include "screens/msgusuario.h"
#include "screens/tela.h"
#include "screens/tour.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

namespace tovra {

namespace {

// Copies the float's raw four bytes into an array in host byte order; this is the value payload
// the simulator sends for each numeric parameter.
QByteArray Single(float f) {
  QByteArray b(4, '\0');
  std::memcpy(b.data(), &f, 4);
  return b;
}

// One parameter row: the format byte goes both to the simulator script and to SetFormato, and
// grafico puts the row in the graph list (CVG) with inf and sup as its limits; rows with grafico
// false carry 0, 0, which are never read.
struct TParamTour {
  int id;
  const char* titulo;
  const char* unidade;
  int formato;
  float valor;
  bool grafico;
  double inf, sup;
};

// A petrol engine's control unit, as a mechanic would see it.
const TParamTour kParametros[] = {
    {1, "Rotação do motor", "rpm", 0x81, 812, true, 600, 6500},
    {2, "Temperatura do líquido de arrefecimento", "°C", 0x11, 91.5f, true, 70, 105},
    {3, "Pressão no coletor de admissão", "kPa", 0x11, 34.2f, true, 20, 105},
    {4, "Tensão da bateria", "V", 0x12, 13.84f, true, 11.5, 14.8},
    {5, "Posição da borboleta", "%", 0x11, 3.1f, true, 0, 100},
    {6, "Sonda lambda pré-catalisador", "V", 0x13, 0.452f, true, 0.1, 0.9},
    {7, "Avanço de ignição", "°", 0x11, 12.5f, false, 0, 0},
    {8, "Tempo de injeção", "ms", 0x12, 2.85f, false, 0, 0},
    {9, "Temperatura do ar admitido", "°C", 0x11, 38.0f, false, 0, 0},
    {10, "Velocidade do veículo", "km/h", 0x81, 0, false, 0, 0},
    {11, "Correção de combustível curto prazo", "%", 0x11, -2.3f, false, 0, 0},
    {12, "Correção de combustível longo prazo", "%", 0x11, 4.7f, false, 0, 0},
    {13, "Carga calculada do motor", "%", 0x11, 21.6f, false, 0, 0},
    {14, "Pressão de combustível", "bar", 0x12, 3.52f, false, 0, 0},
    {15, "Válvula do cânister", "%", 0x11, 0, false, 0, 0},
    {16, "Eletroventilador", "", 0x6F, 0, false, 0, 0},
    {17, "Marcha lenta desejada", "rpm", 0x81, 800, false, 0, 0},
    {18, "Contador de partidas", "", 0x81, 1532, false, 0, 0},
};

// The session every live-data state runs over: a simulator, a diagnosis session looped back to it,
// and the session it displaces. The loopback holds a reference to *sim, so sim must outlive s,
// which is why the destructor resets s before sim.
struct TSessaoTour {
  std::unique_ptr<sim::TClassSimVexlin> sim;
  std::unique_ptr<TClassDiagVexlin> s;
  TClassDiagVexlin* anterior = nullptr;

  TSessaoTour() {
    sim::TSimCenario c;
    c.dispositivo.intervaloContinuoMs = 45;
    sim = std::make_unique<sim::TClassSimVexlin>(std::move(c));
    // The simulator's clock reads the tour's virtual time, so continuous readings only advance
    // when the tour calls Avanca.
    sim->Relogio = [] { return Tempo().Agora(); };
    sim::TSimScript script;
    for (const TParamTour& p : kParametros) {
      sim::TSimParamScript x{p.id, p.formato, {}};
      // Rows with format 0x6F get a ten-byte text value including its terminating zero; every
      // other row gets its float as four bytes.
      x.valor = p.formato == 0x6F ? QByteArray("DESLIGADO\0", 10) : Single(p.valor);
      script.parametros << x;
    }
    // Actuator 3 watches parameters 14 and 1, and adjustment 1 watches parameter 5, matching the
    // lists built below.
    script.atuadores << sim::TSimTesteScript{3, {14, 1}};
    script.ajustes << sim::TSimTesteScript{1, {5}};
    sim->Dispositivo().script = script;
    sim->Dispositivo().modelo = QByteArray("\x00\x07", 2);
    sim->Dispositivo().comunicando = true;
    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*sim));
    // The displaced session is kept before the swap so the destructor can put it back.
    anterior = DiagVexlin();
    DefineDiagVexlin(s.get());
    s->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    s->Vexlin().DefineModeloFLX("00 07");
    // Each row goes to the graph list with its limits when grafico is set, otherwise to the plain
    // list; both kinds then get the same id, title, unit 1 and format.
    for (const TParamTour& p : kParametros) {
      TClassParametro* q;
      if (p.grafico) {
        TClassParametroVG& g = s->ParametrosCVG().AddNew();
        g.FLimiteInferior = p.inf;
        g.FLimiteSuperior = p.sup;
        q = &g;
      } else {
        q = &s->ParametrosSVG().AddNew();
      }
      q->FID = uint32_t(p.id);
      q->FTitulo = QString::fromUtf8(p.titulo);
      q->AddUnidade(1, QString::fromUtf8(p.unidade));
      q->SetFormato(uint8_t(p.formato));
    }
    TClassAtuadorAjuste& a = s->ListaAtuadores().AddNew();
    a.FID = 3;
    a.FTitulo = "Bomba de combustível";
    a.FComandoOn = "Acionar";
    a.FComandoOff = "Desligar";
    for (int id : {14, 1}) {
      TClassParametro& p = a.FListaParam.AddNew();
      p.FID = uint32_t(id);
      // kParametros[id - 1] relies on the ids running 1..18 in table order; for example, id 14
      // gives index 13, the fuel pressure row.
      p.FTitulo = QString::fromUtf8(kParametros[id - 1].titulo);
      p.AddUnidade(1, QString::fromUtf8(kParametros[id - 1].unidade));
    }
    TClassAtuadorAjuste& j = s->ListaAjustes().AddNew();
    j.FID = 1;
    j.FTitulo = "Adaptação da borboleta";
    j.FComandoOn = "Iniciar adaptação";
    // The adjustment asks for data, which Ajuste answers with "1A2B".
    j.FEntradaDados = 1;
    TClassParametro& pj = j.FListaParam.AddNew();
    pj.FID = 5;
    pj.FTitulo = QString::fromUtf8(kParametros[4].titulo);
    pj.AddUnidade(1, "%");
    // Replaces the message texts the screens ask for: known numbers get fixed titles and any other
    // number gets "Mensagem N". A button is added only for a nonzero b1 or b2.
    DefineFonteMensagens([](qint64 msg, qint64 b1, qint64 b2, const QString& extra) {
      TMsgUsuarioBotoes m;
      switch (msg) {
        case 101: m.titulo = "Acionando a bomba de combustível"; break;
        case 102: m.titulo = "BOMBA ACIONADA"; break;
        case 103: m.titulo = "Comando enviado"; break;
        case 201: m.titulo = "Ligue a ignição com o motor desligado. Deseja continuar?"; break;
        case 202: m.titulo = "Informe o código de adaptação da borboleta"; break;
        case 203: m.titulo = "Valor gravado na central"; break;
        default: m.titulo = QString("Mensagem %1").arg(msg);
      }
      m.texto = extra.isEmpty() ? m.titulo : m.titulo + " " + extra;
      if (b1) {
        m.btn1 = "Sim";
        m.btn1Id = b1;
        m.btn1Cod = "00 01";
      }
      if (b2) {
        m.btn2 = "Não";
        m.btn2Id = b2;
        m.btn2Cod = "00 02";
      }
      return m;
    });
  }
  // Clears the message source and restores the earlier session before destroying this one, so that
  // nothing is left pointing at the freed session.
  ~TSessaoTour() {
    DefineFonteMensagens({});
    DefineDiagVexlin(anterior);
    s.reset();
    sim.reset();
  }
};

// Hosts the parameter list frame in a bare screen, clicks rows 0, 1 and 3 of the first list and
// rows 0, 1, 2 and 5 of the second, then photographs and closes it.
void ParametrosSelecao(TContextoTour& c, TSessaoTour& st) {
  auto* tela = new TTela("TframeParamLista");
  auto* v = new QVBoxLayout(tela);
  v->setContentsMargins(0, 0, 0, 0);
  auto* frame = new TframeParamLista(tela);
  v->addWidget(frame);
  frame->IniciaTela(*st.s);
  tela->Mostra();
  for (int i : {0, 1, 3}) frame->ltvParamCVGItemClick(frame->ltvParamCVG->item(i));
  for (int i : {0, 1, 2, 5}) frame->ltvParamCVGItemClick(frame->ltvParamSVG->item(i));
  c.Avanca(50);
  c.Foto("400_parametros_selecao");
  tela->Fecha();
  c.Avanca(10);
}

void Valores(TContextoTour& c, TSessaoTour& st) {
  // Every parameter is selected first, so the values screen opens with all eighteen.
  for (TClassParametroVG& p : st.s->ParametrosCVG()) p.FSelecionado = true;
  for (TClassParametro& p : st.s->ParametrosSVG()) p.FSelecionado = true;
  auto* tela = new TfrmParamVersao2(*st.s);
  bool fechou = false;
  tela->FEventClose = [&] { fechou = true; };
  if (!tela->IniciarParam()) return;
  tela->Mostra();
  // Each photo follows an advance of virtual time so the continuous readings have had time to fill
  // the values.
  c.Avanca(3000);
  c.Foto("401_valores_visualgraph");
  tela->Fluxo().acnSemVisualExecute();
  c.Avanca(2000);
  c.Foto("402_valores_lista");
  tela->Fluxo().acnComVisualExecute();
  c.Avanca(1500);
  // Four on the graph, by tapping their cells.
  if (TClassGridParametros* g = tela->Fluxo().Grid()) {
    const auto& cells = g->ListaObjParam();
    for (size_t i = 0; i < 4 && i < cells.size(); ++i)
      if (cells[i]->Desenho().AoTocar) cells[i]->Desenho().AoTocar();
  }
  c.Avanca(100);
  c.Foto("403_valores_selecao_grafico");
  tela->Fluxo().acnIniciaGraficoExecute();
  c.Avanca(3000);
  // About 33 seconds of readings in all before the graph photos, so the series have history to
  // draw.
  c.Avanca(30000);
  // The graph screen exists only if starting the graph opened it; otherwise both graph photos are
  // skipped.
  if (TfrmParamGrafico* g = tela->Grafico()) {
    g->Redesenha();
    c.Foto("404_grafico_quatro");
    g->btnSeparar->click();
    c.Avanca(200);
    g->Redesenha();
    c.Foto("405_grafico_separado");
    g->btnVoltar->click();
    c.Avanca(4000);
  }
  // Continuous reading is stopped before closing, and the close is skipped if the screen is
  // already closing.
  tela->Fluxo().acnFinalizarContinuoExecute();
  c.Avanca(3000);
  if (!tela->Fechando()) tela->Fecha();
  c.Avanca(10);
  (void)fechou;
}

// Opens actuator 3 and presses its first button. Closing through FEventClose is guarded so that a
// screen already closing is not closed twice.
void Atuador(TContextoTour& c, TSessaoTour& st) {
  auto* tela = new TfrmAtuadorAjuste(*st.s);
  tela->FEventClose = [tela] {
    if (!tela->Fechando()) tela->Fecha();
  };
  if (!tela->Open(3, TTipoTeste::ttAtuador)) return;
  tela->Mostra();
  c.Avanca(400);
  if (!tela->Botoes.isEmpty()) tela->Botoes[0]->click();
  c.Avanca(800);  // the signal message blinks: photographed while shown
  c.Foto("406_atuador_em_teste");
  c.Avanca(2000);
  tela->btnFechar->click();
  c.Avanca(1500);
  TDialogos::HideMensagens();
}

// Opens adjustment 1 and presses its first button. The question is photographed and answered with
// button 1 only if it appears, then the data entry is photographed and, if open, answered.
void Ajuste(TContextoTour& c, TSessaoTour& st) {
  auto* tela = new TfrmAtuadorAjuste(*st.s);
  tela->FEventClose = [tela] {
    if (!tela->Fechando()) tela->Fecha();
  };
  if (!tela->Open(1, TTipoTeste::ttAjuste)) return;
  tela->Mostra();
  c.Avanca(400);
  if (!tela->Botoes.isEmpty()) tela->Botoes[0]->click();
  c.Avanca(200);
  if (TDialogos::MensagemVisivel()) {
    c.Foto("407_ajuste_pergunta");
    TDialogos::PressionaBotaoPerson(1);
  }
  c.Avanca(300);
  c.Foto("408_ajuste_entrada_dados");
  if (TDialogos::EntradaAberta()) TDialogos::EntradaOk("1A2B");
  c.Avanca(2000);
  if (!tela->Fechando()) tela->Fecha();
  c.Avanca(10);
  TDialogos::HideMensagens();
}

}  // namespace

// One TSessaoTour lives across the four states, so they run in this order over the same session
// and simulator, and the previous session is restored when the lambda returns. The registration
// number 400 is the first argument, as with the other states' registrations.
static TRegistraTour g_tourDadosAoVivo(400, "Dados ao vivo", [](TContextoTour& c) {
  TSessaoTour st;
  ParametrosSelecao(c, st);
  Valores(c, st);
  Atuador(c, st);
  Ajuste(c, st);
  c.Avanca(100);
});

}  // namespace tovra
