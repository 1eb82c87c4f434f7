// The tour's states of the diagnosis screen, its fault views, the repair tips and
// the fault web search. The device is the simulator in process, holding the demo
// system's script; the tips come from the stand-in server.
#include "diagnosis/tovraconexao.h"
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/pastas.h"
#include "device/hexa.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "online/servicos.h"
#include "screens/framefalhas.h"
#include "screens/frmbrevantasolucoes.h"
#include "screens/frmbuscafalhas.h"
#include "screens/frmdiagnostico.h"
#include "screens/frmpopupinfosistema.h"
#include "screens/frmtutorial.h"
#include "screens/ligacoes.h"
#include "screens/tour.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

namespace tovra {

namespace {

constexpr qint64 kModelo = 2001;
constexpr qint64 kSistema = 102;

// The demo system's script as the release publishes it.
QByteArray ScriptDemo(QTemporaryDir& tmp) {
  const QString zips = QCoreApplication::applicationDirPath() + "/../data/demo/release/files/zips/";
  const QStringList l = QDir(zips).entryList({"00102_*.zip"});
  if (l.isEmpty()) return {};
  try {
    ExtraiZip(zips + l.first(), tmp.path(), false);
  } catch (const std::exception&) {
    return {};
  }
  QFile f(tmp.path() + "/00102.flx");
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Diagnostico(TContextoTour& c) {
  TDmTovra* dm = TDmTovra::Instancia();
  QTemporaryDir tmp;
  const QByteArray script = ScriptDemo(tmp);
  // A session left by an earlier state (the device information) goes first.
  if (DiagVexlin()) TClassTovraConexao::GetInstance().DestroyDiag();
  if (!dm || script.isEmpty() || DiagVexlin()) {
    std::fprintf(stderr, "tour: the diagnosis states were skipped\n");
    return;
  }
  TCatalogo cat(*dm);

  sim::TClassSimVexlin simv;
  simv.Dispositivo().GravaArquivo("00102.flx", script);
  auto sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(simv));
  sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
  DefineDiagVexlin(sessao.get());

  TSistemaDiagnostico s;
  s.Montadora = "VOLKSWAGEN";
  s.Grupo = "GOL";
  s.Modelo = "GOL 1.0 8V";
  s.Sistema = "INJEÇÃO ELETRÔNICA";
  s.AnoDe = "08";
  s.AnoAte = "12";
  s.ModeloID = kModelo;
  s.SistemaID = kSistema;
  s.ModeloFlx = int(cat.ModelosScript(kModelo, kSistema).modeloFlx);
  s.AdaptadorID = 12;
  s.AdaptadorNome = "CABO OBD2";
  s.Diesel = cat.SistemaDiesel(kSistema);

  // The device offers Zintra for the system, as the diagnosis start finds out for a
  // device that has it: every view of the screen is present.
  if (sessao->Vexlin().RequestCheckZINTRA(s.ModeloFlx, int(kSistema)) && sessao->Vexlin().ZintraAvailable())
    sessao->Vexlin().RequestZINTRAType(1);

  // The control unit stays silent at first: the wait and its countdown.
  simv.RegistraComando(0x12, [](sim::TClassSimVexlin& x, quint8 op, const QByteArray&) { x.EnviaAck(op); });
  s.AdaptadorProgramacao = "06 01 10 0E 07 01";
  Ligacoes().AbreDiagnostico(s, [] {}, [](const QString&) {});
  TfrmDiagnostico* d = TfrmDiagnostico::Instancia();
  if (!d) return;
  c.Avanca(250);
  c.Avanca(50);
  c.Foto("diagnostico_preparando");
  for (int i = 0; i < 50 && !d->Fluxo()->AguardandoComunicacao(); ++i) c.Avanca(100);
  c.Avanca(6000);
  c.Foto("diagnostico_aguardando_comunicacao");

  // The control unit answers.
  simv.Dispositivo().comunicando = true;
  simv.Envia(0x40);
  for (int i = 0; i < 30 && d->Fluxo()->Fase() != TFaseDiagnostico::Ativo; ++i) c.Avanca(100);
  c.Avanca(1600);

  // Another workshop shared a tip for the first fault of the demo system.
  TframeFalhas* f = d->FframeFalhas;
  f->btnSolicitaFalhas->click();
  for (int i = 0; i < 30 && f->Fluxo().Linhas().size() < 2; ++i) c.Avanca(100);
  if (!f->Fluxo().Linhas().empty() && f->Fluxo().Linhas()[0].Falha) {
    const TLinhaFalha& l = f->Fluxo().Linhas()[0];
    TServicosBrevantaCore::AceitarTermo(2, "DICAS");
    TListaFalhasObj q;
    TClassFalhaObj& o = q.AddNew();
    o.FSISTEMA_ID = int(kSistema);
    o.FSISTEMA_STR = s.Sistema;
    o.FFALHA_PC = l.Codigo;
    o.FFALHA_DESC = l.DescMsgAdic;
    if (auto r = TServicosBrevantaCore::QtdSolucoes(2, q); r && r->Count() == 1) {
      TClassEditorSolucaoParaFalhaViewModel e;
      e.FEMPRESA_ID = 2;
      e.FDESCRICAO = "VERIFICAR O CHICOTE E O CONECTOR DO SENSOR; MEDIR A ALIMENTACAO DE 5 V";
      // The stand-in server keeps its records between runs: the tip goes in once.
      bool existe = false;
      if (auto l = TServicosBrevantaCore::ListaSolucoes(2, (*r)[0].FID))
        for (const auto& x : *l) existe = existe || x.FDESCRICAO == e.FDESCRICAO;
      if (!existe) TServicosBrevantaCore::PostNovaSolucao(e, (*r)[0].FID);
    }
  }
  c.Avanca(2500);
  // The first list of the diagnosis brings the fault-list tutorial over the rows.
  if (TfrmTutorial* t = TutorialAberto()) {
    c.Foto("diagnostico_tutorial_lista");
    t->acnFecharExecute();
    c.Avanca(100);
  }
  c.Foto("diagnostico_falhas");

  // The detail of the first fault with the tips of the stand-in server.
  int primeira = -1;
  for (int i = 0; i < int(f->Fluxo().Linhas().size()); ++i)
    if (f->Fluxo().Linhas()[size_t(i)].Falha && primeira < 0) primeira = i;
  if (primeira >= 0) {
    f->CarregaDetalheFalha(primeira);
    c.Avanca(100);
    // The first detail brings the tips tutorial; its last page offers "Não mostrar mais".
    if (TfrmTutorial* t = TutorialAberto()) {
      while (!t->UltimaPagina()) t->Proxima();
      c.Avanca(100);
      c.Foto("diagnostico_tutorial_dicas");
      t->acnFecharExecute();
      c.Avanca(100);
    }
    c.Foto("diagnostico_falha_detalhe");

    // The tip editor.
    auto* editor = new TfrmBrevantaSolucoes;
    const TClassFalhaDTB& sel = f->Fluxo().FalhaSelecionada();
    editor->AddSolucao(sel.FFalhaPC, sel.DescMsgAdic(), f->Fluxo().IdFalhaSelecionada(), &f->Fluxo().Solucoes());
    editor->edtSolucao->insert("trocar o sensor de pressao");
    c.Avanca(100);
    c.Foto("solucao_editor");
    editor->btnFechar->click();
    d->Mostra();
    c.Avanca(100);

    // The fault web search on the stand-in server's results page.
    auto* busca = new TfrmBuscaFalhas;
    busca->Busca(s.Montadora, s.Grupo, sel.DescMsgAdic(), sel.FFalhaPC);
    c.Avanca(1500);
    c.Foto("busca_falhas");
    busca->btnFechar->click();
    d->Mostra();
    c.Avanca(100);
    f->acnBackListExecute();
  }

  // The system information.
  d->btnInfoSistema->click();
  c.Avanca(100);
  c.Foto("diagnostico_info_sistema");
  if (TfrmPopupInfoSistema* p = PopupInfoSistema(); p && !p->Fechando()) p->acnFecharExecute();
  c.Avanca(100);

  // A message of the device with its own buttons.
  simv.Envia(0x52, ToBytes(Word16(s.ModeloFlx) + " 00 03 00 0A 00 0B"));
  c.Avanca(600);
  c.Foto("diagnostico_mensagem_dispositivo");
  if (TDialogos::MensagemVisivel()) TDialogos::PressionaBotaoPerson(1);
  c.Avanca(200);

  // The row of view buttons, every view present, over the actuator tests.
  if (d->btnGridAtu->isVisible()) {
    d->btnGridAtu->click();
    c.Avanca(100);
    c.Foto("diagnostico_visoes");
  }
  if (d->btnGridZintra->isVisible()) {
    d->btnGridZintra->click();
    c.Avanca(300);
    c.Foto("diagnostico_zintra");
  }

  // Back to the start page.
  d->Fecha();
  c.Avanca(200);
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
  DefineDiagVexlin(nullptr);
  sessao.reset();
}

TRegistraTour gTour(300, "diagnostico", Diagnostico);

}  // namespace

}  // namespace tovra
