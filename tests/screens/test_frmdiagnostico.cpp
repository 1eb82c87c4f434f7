// The diagnosis screen's widgets offscreen on the virtual clock, against the
// simulated device holding a demo script and the demo catalogue: opened through
// its link, the view buttons, the fault list and its detail, the close.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "device/frame.h"
#include "device/hexa.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/diagnostico/framefalhas.h"
#include "screens/diagnostico/frmbuscafalhas.h"
#include <QListWidget>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>

#include "common/jsonini.h"
#include "screens/base/framefloatbutton.h"
#include "screens/diagnostico/frameparamlista.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "fluxos/valores/fluxo_parametros.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "screens/diagnostico/frmdiagnostico.h"
#include "screens/diagnostico/frmpopupinfosistema.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/diagnostico/framezintra.h"
#include "screens/conta/icone_brevanta.h"
#include "screens/navegador.h"
#include "screens/base/imagens.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/telas_teste.h"

using namespace tovra;
using tovra::test::TelasFixture;

namespace {

class TelaDiagnostico : public TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    Pastas::CriaPastas();
    const QString demo = test::BinaryDir() + "/data/demo/";
    ASSERT_TRUE(QFile::exists(demo + "Tovra.s3db"));
    ASSERT_TRUE(test::InstalaCatalogoDemo());
    // The system's script in the simulated device.
    const QStringList zips = QDir(demo + "release/files/zips").entryList({"00102_*.zip"});
    ASSERT_EQ(zips.size(), 1);
    ExtraiZip(demo + "release/files/zips/" + zips[0], Documents() + "script/", false);
    simv = std::make_unique<sim::TClassSimVexlin>();
    simv->Dispositivo().GravaArquivo("00102.flx", ReadAll(Documents() + "script/00102.flx"));
    sessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*simv));
    sessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    DefineDiagVexlin(sessao.get());
    TCatalogo cat(*TDmTovra::Instancia());
    s = TSistemaDiagnostico();
    s.Montadora = "VOLKSWAGEN";
    s.Grupo = "GOL";
    s.Modelo = "GOL 1.0";
    s.Sistema = "INJECAO";
    s.AnoDe = "08";
    s.AnoAte = "12";
    s.ModeloID = 2001;
    s.SistemaID = 102;
    s.ModeloFlx = int(cat.ModelosScript(2001, 102).modeloFlx);
    s.AdaptadorID = 12;
    s.AdaptadorNome = "CABO 12";
    s.AdaptadorProgramacao = "06 01 10 0E 07 01";
  }
  void TearDown() override {
    if (auto* t = Navegador().Tutorial()) t->Fecha();
    if (auto* d = Navegador().Diagnostico()) d->Fecha();
    Processa();
    DefineDiagVexlin(nullptr);
    sessao.reset();
    simv.reset();
    TelasFixture::TearDown();
  }
  TfrmDiagnostico* Abre() {
    Navegador().AbreDiagnostico(*sessao, s, [this] { ++fechou; }, [this](const QString&) { ++fatal; });
    TfrmDiagnostico* d = Navegador().Diagnostico();
    EXPECT_NE(d, nullptr);
    for (int t = 0; t < 20000 && d && !(d->Fluxo()->Fase() == TFaseDiagnostico::Ativo && d->Fluxo()->Supervisionando()); t += 100)
      Avanca(100);
    Avanca(1600);  // the "ProtocoloAtivo" notice closes
    return d;
  }
  // Asks for the faults and lets the record and the solution marks run.
  void LeFalhas(TfrmDiagnostico* d) {
    TframeFalhas* f = d->FframeFalhas;
    if (f->PaginaAtual() != "tbiListaFalhas") Clica(f->btnBackList);
    Clica(f->btnSolicitaFalhas);
    for (int t = 0; t < 5000 && !(f->Fluxo().Linhas().size() >= 2 && f->Fluxo().TimersParados()); t += 100) Avanca(100);
    ASSERT_TRUE(f->Fluxo().Linhas()[0].Falha);
  }
  // Leaves the open tutorial page by page and closes it; the pages it went through.
  QStringList PercorreTutorial() {
    QStringList paginas;
    TfrmTutorial* t = Navegador().Tutorial();
    if (!t) return paginas;
    for (int i = 0; i < 10 && t->FCircNext->isVisible(); ++i) {
      paginas << t->PaginaAtual();
      Clica(t->FCircNext);
    }
    paginas << t->PaginaAtual();
    return paginas;
  }
  void FechaTutorial() {
    if (TfrmTutorial* t = Navegador().Tutorial()) {
      PercorreTutorial();
      Clica(t->FCircClose);
    }
    Processa();
  }
  // The visible top-level screen of that class.
  static QWidget* TelaVisivel(const QString& classe) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<TTela*>(w); t && t->NomeClasse() == classe && t->isVisible()) return t;
    return nullptr;
  }
  static bool MesmaImagem(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

  std::unique_ptr<sim::TClassSimVexlin> simv;
  std::unique_ptr<TClassDiagVexlin> sessao;
  int fechou = 0, fatal = 0;
  TSistemaDiagnostico s;
};

TEST_F(TelaDiagnostico, TutorialDaListaUmaVezEDicasComNaoMostrarGravadoNasConfiguracoes) {
  CarregaConfLocal();  // no settings file yet: the tips are due by default
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  LeFalhas(d);
  // After the solution marks: the fault-list tutorial, its pictures at the first row's height.
  TfrmTutorial* t = Navegador().Tutorial();
  ASSERT_NE(t, nullptr);
  const int alturaLinha = d->FframeFalhas->ltvFalhas->visualRect(d->FframeFalhas->ltvFalhas->model()->index(0, 0)).height();
  EXPECT_GE(alturaLinha, 44);
  EXPECT_EQ(t->layCliqueFalha->height(), std::max(alturaLinha, 48));
  EXPECT_EQ(PercorreTutorial(),
            (QStringList{"tbiAberturaInfoFalha", "tbiOqueEDica", "tbiInfoFalha", "tbiCliqueFalha"}));
  EXPECT_FALSE(t->rorNaoMostrar->isVisible()) << "the fault-list tutorial has no switch";
  FechaTutorial();
  EXPECT_EQ(Navegador().Tutorial(), nullptr);

  // Read again in the same diagnosis: no tutorial.
  LeFalhas(d);
  EXPECT_EQ(Navegador().Tutorial(), nullptr);

  // The first detail: the tips tutorial, whose switch stores the answer and saves it.
  d->FframeFalhas->CarregaDetalheFalha(0);
  t = Navegador().Tutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PercorreTutorial(), (QStringList{"tbiAddDicas", "tbiDetalheDica", "tbiDetalheLike", "tbiCompartilhar"}));
  ASSERT_TRUE(t->rorNaoMostrar->isVisible());
  Clica(t->rorNaoMostrar);
  FechaTutorial();
  std::unique_ptr<TClass_JsonIni> arquivo = TClass_JsonIni::LoadFromFile(Pastas::ConfLocais());
  ASSERT_NE(arquivo, nullptr) << "the settings were saved";
  EXPECT_EQ(arquivo->ReadString("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", "?"), "FALSE");

  // Another load and detail in this diagnosis: nothing more.
  LeFalhas(d);
  d->FframeFalhas->CarregaDetalheFalha(1);
  EXPECT_EQ(Navegador().Tutorial(), nullptr);
  EXPECT_EQ(fatal, 0);
}

TEST_F(TelaDiagnostico, UmTutorialAbertoFechaComODiagnostico) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  LeFalhas(d);
  QPointer<TfrmTutorial> t(Navegador().Tutorial());
  ASSERT_FALSE(t.isNull());
  // The cable comes out while the tutorial is read: the diagnosis ends, the tutorial with it.
  simv->PuxaCabo();
  for (int i = 0; i < 20000 && fatal == 0; i += 100) Avanca(100);
  EXPECT_EQ(fatal, 1);
  Processa();
  EXPECT_TRUE(t.isNull() || t->Fechando());
  EXPECT_EQ(Navegador().Tutorial(), nullptr);
}

TEST_F(TelaDiagnostico, TutorialUmaVezPorDiagnosticoENenhumComAConfiguracaoDesligada) {
  // The stored text as the settings file may hold it; only "TRUE" (or nothing) allows the tips.
  struct Caso {
    const char* valor;
    bool mostra;
  };
  for (const Caso& c : {Caso{"FALSE", false}, Caso{"true", false}, Caso{"TRUE", true}}) {
    SCOPED_TRACE(c.valor);
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    EscreveConfString("TUTORIAL_BREVANTA", "MOSTRAR_DICAS_FALHA", c.valor);
    TfrmDiagnostico* d = Abre();
    ASSERT_NE(d, nullptr);
    LeFalhas(d);
    EXPECT_EQ(Navegador().Tutorial() != nullptr, c.mostra);
    FechaTutorial();
    d->FframeFalhas->CarregaDetalheFalha(0);
    EXPECT_EQ(Navegador().Tutorial() != nullptr, c.mostra);
    FechaTutorial();
    // The next diagnosis has its tips again (when the setting allows them).
    d->Fecha();
    Processa();
    ASSERT_EQ(Navegador().Diagnostico(), nullptr);
  }
}

TEST_F(TelaDiagnostico, IconeBrevantaSegueOLoginEmUmSegundo) {
  bool logado = false;
  Navegador().TrocaContaLogada = [&] { return logado; };
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  TIconeBrevanta* i = d->imgBrevanta;
  ASSERT_TRUE(i->isVisible());
  const QSize lado(32, 32);
  EXPECT_TRUE(MesmaImagem(i->pixmap(), TImagens::Imagem("brevanta_deslogado", lado)));
  logado = true;
  Avanca(1000);
  EXPECT_TRUE(MesmaImagem(i->pixmap(), TImagens::Imagem("brevanta_logado", lado)));
  EXPECT_FALSE(MesmaImagem(i->pixmap(), TImagens::Imagem("brevanta_deslogado", lado)));
  logado = false;
  Avanca(1000);
  EXPECT_TRUE(MesmaImagem(i->pixmap(), TImagens::Imagem("brevanta_deslogado", lado)));
}

TEST_F(TelaDiagnostico, InformacaoDoSistemaAbreOPopupComOQueODispositivoInforma) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  Clica(d->btnInfoSistema);
  TfrmPopupInfoSistema* p = Navegador().PopupInfoSistema();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(DialogoVisivel(), QString()) << "no message instead of the popup";
  EXPECT_EQ(p->lblSelecaoValue->text(), "VOLKSWAGEN - GOL GOL 1.0 - INJECAO");
  EXPECT_EQ(p->edtAdaptador->text(), "CABO 12 (12) 06 01 10 0E 07 01");
  // The script version and the identification as the simulated device holds them.
  ASSERT_TRUE(simv->Dispositivo().script.has_value());
  const sim::TSimScript* script = &*simv->Dispositivo().script;
  EXPECT_EQ(p->edtVersaoSistema->text(), QString("FLX 00102 v%1").arg(script->versao));
  EXPECT_EQ(p->memUCE->toPlainText(), QString("UCE %1 102 SW%2").arg(script->sigla).arg(script->versao));
  // Closing the diagnosis closes the popup with it.
  QPointer<TfrmPopupInfoSistema> popup(p);
  d->Fecha();
  Processa();
  EXPECT_TRUE(popup.isNull() || popup->Fechando());
}

TEST_F(TelaDiagnostico, CaboPuxadoComAtuadorAbertoTerminaNoErroFatalSemNadaRodando) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  ASSERT_TRUE(d->btnGridAtu->isVisible());
  Clica(d->btnGridAtu);
  d->lstAtuadores->setCurrentRow(0);
  Clica(d->btnIniciaAtuador);
  for (int t = 0; t < 5000 && !TelaVisivel("TfrmAtuadorAjuste"); t += 100) Avanca(100);
  ASSERT_NE(TelaVisivel("TfrmAtuadorAjuste"), nullptr) << TDialogos::MensagemAtual().FTexto.toStdString();
  for (int t = 0; t < 3000 && !sessao->Testes().EmAtuador(); t += 100) Avanca(100);
  ASSERT_TRUE(sessao->Testes().EmAtuador()) << "the test runs";
  ASSERT_FALSE(TDialogos::MensagemVisivel()) << TDialogos::MensagemAtual().FTexto.toStdString();
  QPointer<TfrmDiagnostico> diag(d);
  simv->PuxaCabo();
  for (int t = 0; t < 10000 && fatal == 0; t += 100) Avanca(100);
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(fechou, 0);
  Processa();
  EXPECT_EQ(TelaVisivel("TfrmAtuadorAjuste"), nullptr);
  EXPECT_TRUE(diag.isNull() || diag->Fechando()) << "the diagnosis screen closed";
  // Nothing is left running: time passes and nothing more is raised or written.
  const int n = int(simv->FramesRecebidos.size());
  Avanca(20000);
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(int(simv->FramesRecebidos.size()), n);
}

TEST_F(TelaDiagnostico, CaboPuxadoComParametrosAbertosTerminaNoErroFatalSemNadaRodando) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  ASSERT_TRUE(d->btnGridParam->isVisible());
  Clica(d->btnGridParam);
  TframeParamLista* l = d->FframeParamLista;
  QListWidget* lista = l->ltvParamSVG->count() > 0 ? l->ltvParamSVG : l->ltvParamCVG;
  ASSERT_GT(lista->count(), 0);
  l->ltvParamCVGItemClick(lista->item(0));
  Clica(d->btnIniciaParametros);
  for (int t = 0; t < 5000 && !TelaVisivel("TfrmParamVersao2"); t += 100) Avanca(100);
  ASSERT_NE(TelaVisivel("TfrmParamVersao2"), nullptr) << TDialogos::MensagemAtual().FTexto.toStdString();
  Avanca(2000);  // values come
  QPointer<TfrmDiagnostico> diag(d);
  simv->PuxaCabo();
  for (int t = 0; t < 15000 && fatal == 0; t += 100) Avanca(100);
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(fechou, 0);
  Processa();
  EXPECT_EQ(TelaVisivel("TfrmParamVersao2"), nullptr);
  EXPECT_EQ(TelaVisivel("TfrmParamGrafico"), nullptr);
  EXPECT_TRUE(diag.isNull() || diag->Fechando());
  const int n = int(simv->FramesRecebidos.size());
  Avanca(20000);
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(int(simv->FramesRecebidos.size()), n);
}

// The control unit stops answering while the graph is shown: the device reports
// the protocol inactive in the middle of the graph's own read, the diagnosis
// closes the values screen and its graph from there, and tells the mechanic.
TEST_F(TelaDiagnostico, ProtocoloInativoComOGraficoAbertoFechaAsTelasEAvisa) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  ASSERT_TRUE(d->btnGridParam->isVisible());
  Clica(d->btnGridParam);
  TframeParamLista* l = d->FframeParamLista;
  QListWidget* lista = l->ltvParamCVG->count() > 0 ? l->ltvParamCVG : l->ltvParamSVG;
  ASSERT_GT(lista->count(), 0);
  l->ltvParamCVGItemClick(lista->item(0));
  Clica(d->btnIniciaParametros);
  for (int t = 0; t < 5000 && !TelaVisivel("TfrmParamVersao2"); t += 100) Avanca(100);
  auto* valores = qobject_cast<TfrmParamVersao2*>(TelaVisivel("TfrmParamVersao2"));
  ASSERT_NE(valores, nullptr) << TDialogos::MensagemAtual().FTexto.toStdString();
  Avanca(2000);  // values come, with their formats
  TCelulaParametro* celula = valores->FArea->findChild<TCelulaParametro*>();
  ASSERT_NE(celula, nullptr);
  Clica(celula);  // on the graph
  ASSERT_EQ(sessao->GetQtdParamGrafSelecionados(), 1) << TDialogos::MensagemAtual().FTexto.toStdString();
  Clica(valores->btnGrafico);
  for (int t = 0; t < 5000 && !TelaVisivel("TfrmParamGrafico"); t += 100) Avanca(100);
  ASSERT_NE(TelaVisivel("TfrmParamGrafico"), nullptr);
  Avanca(1000);  // plotting
  ASSERT_NE(valores->Fluxo().Grafico(), nullptr);
  QPointer<TFluxoGrafico> grafico(valores->Fluxo().Grafico());
  QPointer<TfrmParamVersao2> telaValores(valores);

  simv->EnviaTexto("41");
  Avanca(100);
  EXPECT_TRUE(grafico.isNull()) << "the graph went once its read was over";
  EXPECT_TRUE(telaValores.isNull());
  EXPECT_EQ(TelaVisivel("TfrmParamVersao2"), nullptr);
  EXPECT_EQ(TelaVisivel("TfrmParamGrafico"), nullptr);
  Avanca(2000);
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto, TDialogos::TextoMensagem("ProtocoloInativo"));
  EXPECT_EQ(fatal, 0);
}

TEST_F(TelaDiagnostico, AbreComBotoesDeVisaoELeAsFalhasNaLista) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->Fluxo()->Fase(), TFaseDiagnostico::Ativo);
  d->resize(1280, 800);
  Processa();
  // Faults, parameters and actuators have content in the demo system; Zintra is not offered.
  EXPECT_TRUE(d->btnGridFalhas->isVisible());
  EXPECT_FALSE(d->btnGridZintra->isVisible());
  EXPECT_EQ(d->btnGridParam->isVisible(), !sessao->ParametrosSVG().IsEmpty() || !sessao->ParametrosCVG().IsEmpty());
  EXPECT_EQ(d->btnGridAtu->isVisible(), !sessao->ListaAtuadores().IsEmpty());
  // The present buttons share the row: equal widths, in order, side by side.
  QList<QPushButton*> presentes;
  for (QPushButton* b : {d->btnGridZintra, d->btnGridFalhas, d->btnGridParam, d->btnGridAtu, d->btnGridAju})
    if (b->isVisible()) presentes << b;
  for (int i = 1; i < presentes.size(); ++i) {
    EXPECT_EQ(presentes[i]->width(), presentes[0]->width());
    EXPECT_GT(presentes[i]->x(), presentes[i - 1]->x());
  }
  EXPECT_EQ(d->PaginaAtual(), "TframeFalhas/tbiListaFalhas");
  EXPECT_EQ(d->lblTitulo->text(), "FALHAS");

  TframeFalhas* f = d->FframeFalhas;
  Clica(f->btnSolicitaFalhas);
  for (int t = 0; t < 3000 && f->Fluxo().Linhas().size() < 2; t += 100) Avanca(100);
  ASSERT_GE(f->ltvFalhas->model()->rowCount(), 2);
  EXPECT_EQ(f->ltvFalhas->model()->index(0, 0).data().toString(), f->Fluxo().Linhas()[0].Texto);
  EXPECT_TRUE(f->Fluxo().Linhas()[0].Falha);
  Avanca(2000);  // the record on the device and the solution marks

  // Switching to the actuators and back keeps the faults.
  if (d->btnGridAtu->isVisible()) {
    Clica(d->btnGridAtu);
    EXPECT_EQ(d->lblTitulo->text(), "ATUADORES");
    EXPECT_EQ(d->PaginaAtual(), "tbiAtuadores");
    Clica(d->btnIniciaAtuador);  // no row chosen
    EXPECT_EQ(TDialogos::MensagemAtual().FTexto, TDialogos::TextoMensagem("SelecioneTeste"));
    TDialogos::PressionaOk();
    Clica(d->btnGridFalhas);
  }
  EXPECT_EQ(d->PaginaAtual(), "TframeFalhas/tbiListaFalhas");
  EXPECT_EQ(fatal, 0);
}

TEST_F(TelaDiagnostico, AVisaoDeParametrosListaOsParametrosDaSessaoAoAparecer) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  d->resize(1280, 800);
  Processa();
  ASSERT_TRUE(d->btnGridParam->isVisible());
  ASSERT_NE(d->FframeParamLista, nullptr);
  EXPECT_FALSE(d->FframeParamLista->FListaIniciada);
  Clica(d->btnGridParam);
  EXPECT_EQ(d->lblTitulo->text(), QString::fromUtf8("PARÂMETROS"));
  EXPECT_TRUE(d->FframeParamLista->FListaIniciada);
  // The parameters the device reports available, from the session's two lists.
  const int linhas = d->FframeParamLista->ltvParamCVG->count() + d->FframeParamLista->ltvParamSVG->count();
  EXPECT_GT(linhas, 0);
  EXPECT_LE(linhas, sessao->ParametrosCVG().Count() + sessao->ParametrosSVG().Count());
}

TEST_F(TelaDiagnostico, FecharPerguntaEAvisaQuemAbriu) {
  TfrmDiagnostico* d = Abre();
  ASSERT_NE(d, nullptr);
  QPointer<TfrmDiagnostico> p(d);
  Clica(d->btnFechar);
  EXPECT_EQ(DialogoVisivel(), "TfrmMensagem");
  EXPECT_EQ(TDialogos::MensagemAtual().FModo, TModoMensagem::mmOkCancel);
  TDialogos::PressionaOk();
  Processa();
  EXPECT_EQ(fechou, 1);
  EXPECT_TRUE(p.isNull()) << "the screen closed and freed itself";
  EXPECT_EQ(Navegador().Diagnostico(), nullptr);
  // Its timers are gone with it: time passes and nothing reaches the device.
  const int n = int(simv->FramesRecebidos.size());
  Avanca(20000);
  EXPECT_EQ(int(simv->FramesRecebidos.size()), n);
}

// The device holds Zintra data for the system: the diagnosis screen gives the
// Zintra view the system's category (an injection system asks about the engine
// before the run, another runs at once), its layout and the height of the title
// and button rows, and brings it back to its first page on every view change.
TEST_F(TelaDiagnostico, ZintraSabeOTipoDoSistemaSuaAlturaEVoltaAoInicioNaTrocaDeVisao) {
  const struct {
    const char* sigla;
    bool pergunta;
  } casos[] = {{"IJ", true}, {"AB", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sigla);
    s.Sigla = c.sigla;
    ASSERT_TRUE(sessao->Vexlin().RequestCheckZINTRA(s.ModeloFlx, 102));
    ASSERT_TRUE(sessao->Vexlin().ZintraAvailable());
    TfrmDiagnostico* d = Abre();
    ASSERT_NE(d, nullptr);
    d->resize(1280, 800);
    Processa();
    ASSERT_TRUE(d->btnGridZintra->isVisible());
    auto* z = qobject_cast<TframeZintra*>(d->FframeZintra);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->MasterLayout(), d);
    const QWidget* titulo = d->findChild<QWidget*>("recTitulo");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(z->AlturaTitulo(), titulo->height() + d->recBotoes->height());

    Clica(d->btnGridZintra);
    EXPECT_EQ(d->lblTitulo->text(), "ZINTRA");
    Clica(z->btnRodarZintra);
    if (c.pergunta) {
      ASSERT_TRUE(TDialogos::MensagemVisivel());
      EXPECT_TRUE(TDialogos::MensagemAtual().FTexto.startsWith("Para executar o ZINTRA, o veículo deve estar com:"))
          << TDialogos::MensagemAtual().FTexto.toStdString();
      EXPECT_TRUE(TDialogos::MensagemAtual().FTexto.contains("- Motor ligado"));
      TDialogos::PressionaCancel();
      EXPECT_EQ(TDialogos::MensagemAtual().FTexto, QString::fromUtf8("Operação cancelada!"));
      TDialogos::PressionaOk();
      EXPECT_EQ(z->PaginaAtual(), "Inicio");
    } else {
      EXPECT_FALSE(TDialogos::MensagemVisivel()) << TDialogos::MensagemAtual().FTexto.toStdString();
      EXPECT_EQ(z->PaginaAtual(), "Relatorio");  // the analysis ran and its report is shown
      EXPECT_FALSE(z->FViewsPid.isEmpty());
    }
    Clica(z->btnEstatisticas);
    EXPECT_EQ(z->PaginaAtual(), "Estatisticas");
    Clica(d->btnGridFalhas);
    Clica(d->btnGridZintra);
    EXPECT_EQ(z->PaginaAtual(), "Inicio");
    d->Fecha();
    Processa();
  }
}

TEST_F(TelaDiagnostico, BuscaNaWebSemNavegadorEmbutidoOfereceONavegadorDoSistema) {
  TfrmBuscaFalhas::PermiteWeb() = false;
  QList<QUrl> abertas;
  auto antes = TfrmBuscaFalhas::AbreNoNavegador();
  TfrmBuscaFalhas::AbreNoNavegador() = [&](const QUrl& u) {
    abertas << u;
    return true;
  };
  auto* b = new TfrmBuscaFalhas(Navegador());
  b->Busca("Volkswagen", "Gol", "Sensor de rotação - Presente", "P0123");
  EXPECT_FALSE(b->WebDisponivel());
  EXPECT_TRUE(b->lblSemWeb->isVisible());
  EXPECT_EQ(b->edtBusca->text(), "dtc volkswagen 'P0123'");
  EXPECT_EQ(b->lblFalha->text(), QString::fromUtf8("P0123 - Sensor de rotação - Presente"));
  // The mechanic reads where the search opens, not why nor at which address; the
  // embedded browser's own buttons are not offered.
  const QStringList textos = TextosVisiveis(b);
  EXPECT_TRUE(textos.contains(QString::fromUtf8("A pesquisa sobre esta falha abre no navegador de internet do computador.")));
  for (const QString& t : textos) {
    EXPECT_FALSE(t.contains("http", Qt::CaseInsensitive)) << t.toStdString();
    EXPECT_FALSE(t.contains("embutido")) << t.toStdString();
  }
  for (QWidget* w : {static_cast<QWidget*>(b->btnBack), static_cast<QWidget*>(b->btnNext),
                     static_cast<QWidget*>(b->btnHome)})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_TRUE(b->btnAbrirPesquisa->isVisible());
  Clica(b->btn02);
  EXPECT_EQ(b->edtBusca->text(), "dtc volkswagen gol 'P0123'");
  // One tap opens the search in the system's browser.
  Clica(b->btnAbrirPesquisa);
  ASSERT_EQ(abertas.size(), 1);
  EXPECT_EQ(abertas[0].query(QUrl::FullyEncoded), "q=dtc%20volkswagen%20gol%20'P0123'%20-app&lr=lang_pt");
  b->edtBusca->clear();
  Digita(b->edtBusca, "falha injecao");
  Tecla(b->edtBusca, Qt::Key_Return);
  EXPECT_EQ(b->ConsultaAtual(), "falha%20injecao%20-app&lr=lang_pt");
  b->Fecha();
  TfrmBuscaFalhas::AbreNoNavegador() = antes;
  TfrmBuscaFalhas::PermiteWeb() = true;
}

}  // namespace
