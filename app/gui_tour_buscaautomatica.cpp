// The tour's states of the automatic search: the demo vehicle (GOL G6 1.6 MSI)
// searched against the simulated device of data/demo/busca_automatica.json, whose
// units answer, stay silent, fail their loads or ask the user; then the result
// and the saved result shown again.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "screens/frmbuscaautomatica.h"
#include "screens/frminicial.h"
#include "screens/frmselecao.h"
#include "screens/ligacoes.h"
#include "screens/tour.h"
#include "sim/cenario.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

namespace tovra {

namespace {

// The demo vehicle's systems as the selection lists them: category, system text.
struct TSistemaDemo {
  int id;
  const char* categoria;
  const char* texto;
};
const TSistemaDemo kSistemasDemo[] = {
    {101, "INJEÇÃO ELETRÔNICA", "BOSCH ME7.5.10 (13 > 16)"}, {104, "INJEÇÃO ELETRÔNICA", "SIEMENS SIMOS 7.3 (13 > 16)"},
    {301, "ABS", "BOSCH 8.1 (13 > 16)"},                      {401, "AIRBAG", "TRW (13 > 16)"},
    {651, "PAINEL", "CONTINENTAL VDO (13 > 16)"},              {681, "CONTROLE DE CARROCERIA", "BSI (13 > 16)"},
    {671, "AC/AQUECIMENTO", "VALEO CLIMATRONIC (13 > 16)"},    {601, "IMOBILIZADOR", "DELPHI (13 > 16)"},
};

void MontaLista(TListaDiagnosticos& l) {
  l.Clear();
  for (const auto& [id, categoria, texto] : kSistemasDemo) {
    auto d = std::make_unique<TClassDiagnostico>();
    d->FMontadoraID = 1;
    d->FMontadoraDesc = "VOLKSWAGEN";
    d->FGrupoID = 101;
    d->FGrupoDesc = "GOL";
    d->FModeloID = 1002;
    d->FModeloDesc = "GOL G6 1.6 MSI";
    d->FModeloFlx = 2;
    d->FModeloCF = 32;
    d->FSistemaID = id;
    d->FSiglaDesc = QString::fromUtf8(categoria);
    d->FSistemaDesc = QString::fromUtf8(texto);
    d->FDe = "13";
    d->FAte = "16";
    d->FAdaptadorID = 12;
    d->FAdaptadorDesc = "OBD";
    d->FAdaptadorProg = "06 01 10 0E 07 01";
    l.Add(std::move(d));
  }
}

void Busca(TContextoTour& c) {
  const QString demo = QDir(QCoreApplication::applicationDirPath() + "/../data/demo/").absolutePath() + "/";
  QString erro;
  auto cenario = sim::LeCenarioArquivo(demo + "busca_automatica.json", erro);
  if (!cenario) throw std::runtime_error(("cenário da busca: " + erro).toStdString());
  sim::TClassSimVexlin simulador(*cenario);
  const QString scripts = Pastas::Base() + "tour_scripts/";
  QDir().mkpath(scripts);
  for (const QString& z : QDir(demo + "release/files/zips").entryList({"00*.zip"}))
    ExtraiZip(demo + "release/files/zips/" + z, scripts, false);
  // the package list names each system's script (".v4" or ".flx")
  if (!QFile::exists(Pastas::Zips() + "zinfocrc.json"))
    QFile::copy(demo + "release/files/zips/zinfocrc.json", Pastas::Zips() + "zinfocrc.json");
  simulador.CarregaPasta(scripts);

  TClassDiagVexlin* anterior = DiagVexlin();
  auto sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(simulador));
  sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
  DefineDiagVexlin(sessao.get());

  TListaDiagnosticos lista;
  MontaLista(lista);
  auto fonteAnterior = FonteListaBuscaAutomatica();
  FonteListaBuscaAutomatica() = [&lista] { return &lista; };
  struct Restaura {
    std::function<void()> f;
    ~Restaura() { f(); }
  } restaura{[&] {
    if (auto* t = TfrmBuscaAutomatica::Instancia()) t->Fecha();
    c.Avanca(10);
    FonteListaBuscaAutomatica() = fonteAnterior;
    DefineDiagVexlin(anterior);
  }};

  Ligacoes().AbreBuscaAutomatica();
  TfrmBuscaAutomatica* t = TfrmBuscaAutomatica::Instancia();
  if (!t) return;
  t->Busca().LiberaSessao = [anterior] { DefineDiagVexlin(anterior); };
  // running: a few systems tried, the fourth one being loaded
  for (int i = 0; i < 2400 && t->Busca().Buscando() && t->Busca().Linhas().size() < 4; ++i) c.Avanca(100);
  c.Avanca(600);
  c.Foto("busca_automatica_em_andamento");
  for (int i = 0; i < 2400 && t->Busca().Buscando(); ++i) c.Avanca(500);
  c.Foto("busca_automatica_fim");
  t->Fecha();
  c.Avanca(10);

  // the saved result, as the start page's "UltimaBuscaAutom" entry shows it
  TListaDiagnosticos salva;
  QFile f(Pastas::Files() + "busca_automatica.json");
  if (f.open(QIODevice::ReadOnly)) DeJson(Json::parse(f.readAll().toStdString()), salva);
  lista.Clear();
  for (int i = 0; i < salva.Count(); ++i) {
    auto d = std::make_unique<TClassDiagnostico>();
    DeJson(ParaJson(salva[i]), *d);
    lista.Add(std::move(d));
  }
  Ligacoes().ChamaUltimaBusca();
  c.Avanca(10);
  c.Foto("busca_automatica_ultima");
}

TRegistraTour registro(500, "busca_automatica", Busca);

// The search as the mechanic starts it: the categories of the demo vehicle with
// the search row first; the row connects the device (here the simulated vehicle
// in process, behind the connection manager) and the search runs over the
// model's systems as the catalogue lists them.
void BuscaDaSelecao(TContextoTour& c) {
  TfrmSelecao* s = c.Inicial ? c.Inicial->Selecao() : nullptr;
  if (!s) return;
  using P = TfrmSelecao::TPagina;
  const QString demo = QDir(QCoreApplication::applicationDirPath() + "/../data/demo/").absolutePath() + "/";
  QString erro;
  auto cenario = sim::LeCenarioArquivo(demo + "busca_automatica.json", erro);
  if (!cenario) throw std::runtime_error(("cenário da busca: " + erro).toStdString());
  sim::TClassSimVexlin simulador(*cenario);
  simulador.Relogio = [] { return Tempo().Agora(); };
  simulador.CarregaPasta(Pastas::Base() + "tour_scripts/");

  TClassTovraConexao& con = TClassTovraConexao::GetInstance();
  if (DiagVexlin()) con.DestroyDiag();  // a session left by an earlier state
  const QString porta = LeConfString(conf::kEquipamento, conf::kPortaUsb, "");
  const QString tipo = LeConfString(conf::kEquipamento, conf::kTipoConexao, "");
  EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
  EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "/dev/ttyUSB0");
  con.DefineFabricaDiag([&simulador](const QString& path) {
    auto lb = std::make_unique<sim::TClassLoopbackSim>(simulador);
    lb->Portas = {"/dev/ttyUSB0"};
    return std::make_unique<TClassDiagVexlin>(path, std::move(lb));
  });
  struct Restaura {
    std::function<void()> f;
    ~Restaura() { f(); }
  } restaura{[&] {
    if (auto* t = TfrmBuscaAutomatica::Instancia()) t->Fecha();
    c.Avanca(10);
    if (DiagVexlin()) con.DestroyDiag();
    con.DefineFabricaDiag({});
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, tipo);
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, porta);
    TDialogos::HideMensagens();
    TDialogos::StatusHide();
    s->acnVoltarMontadorasExecute();
    c.Avanca(10);
  }};

  auto escolhe = [s](P p, const QString& titulo) {
    for (int i = 0; i < s->Modelo(p).Quantidade(); ++i)
      if (s->Modelo(p).Linha(i).titulo == titulo) return s->ClicaLinha(p, i);
  };
  s->ClicaModalidade("icon_auto");
  escolhe(P::Montadora, "VOLKSWAGEN");
  escolhe(P::Grupo, "GOL");
  escolhe(P::Modelo, "GOL G6 1.6 MSI");
  c.Avanca(10);
  c.Foto("busca_automatica_selecao_categorias");
  if (s->Modelo(P::Categoria).Quantidade() == 0 || s->Modelo(P::Categoria).Linha(0).tagString != "BuscaAutomatica") return;
  s->ClicaLinha(P::Categoria, 0);
  for (int i = 0; i < 400 && !TfrmBuscaAutomatica::Instancia(); ++i) c.Avanca(25);
  TfrmBuscaAutomatica* t = TfrmBuscaAutomatica::Instancia();
  if (!t) return;
  // the native generic system waits for the device's restart
  auto tentando = [t] { return t->Busca().Linhas().empty() ? 0 : t->Busca().Linhas().back().Tag; };
  for (int i = 0; i < 9600 && t->Busca().Buscando() && tentando() != 700; ++i) c.Avanca(100);
  c.Avanca(5000);
  c.Foto("busca_automatica_selecao_reinicio");
  for (int i = 0; i < 4800 && t->Busca().Buscando(); ++i) c.Avanca(500);
  c.Avanca(10);
  c.Foto("busca_automatica_selecao_fim");
}

TRegistraTour registroSelecao(510, "busca_automatica_selecao", BuscaDaSelecao);

}  // namespace

}  // namespace tovra
