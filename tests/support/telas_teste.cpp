/*
 * Provides the screens' test support. ReiniciaTudo tears down every process-wide object the
 * program keeps. TNavegadorTeste passes each navigator call on to the program's navigator unless
 * the test has put a Troca hand-over in its place. TelasFixture builds the virtual clock, host
 * window, widget presenter and navigator in SetUp and undoes them in the reverse order in
 * TearDown. The input helpers send real Qt events through QTest and then run the event loop once,
 * so the widgets have reacted before the test checks them; main runs all tests under one offscreen
 * QApplication.
 */
#include "tests/support/telas_teste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "diagnosis/tovraconexao.h"
#include "online/brevanta_controller.h"
#include "online/restlib.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/inicio/frminicial.h"
#include "screens/selecao/frmselecao.h"
#include "screens/base/frmviewprogress.h"
#include "screens/navegador.h"

namespace tovra::test {

// Screens and dialogs are closed first, then the session, the factories and the data module, and
// finally the settings, account, dictionary, log, HTTP layer and clock.
void ReiniciaTudo() {
  TfrmViewProgress::Fecha();
  TDialogos::Reinicia();
  TDialogos::DefineApresentador(nullptr);
  // Any exception from destroying the session is swallowed so that the rest of the reset still
  // runs.
  try {
    TClassTovraConexao::GetInstance().DestroyDiag();
  } catch (...) {
  }
  // Empty factories: a later test that needs a simulated device installs its own, as
  // LigaDispositivoSimulado does.
  TClassTovraConexao::GetInstance().DefineFabricaListaBT({});
  TClassTovraConexao::GetInstance().DefineFabricaDiag({});
  // The instance is closed and unregistered before it is deleted, so the global pointer never
  // refers to freed memory.
  if (auto* dm = TDmTovra::Instancia()) {
    dm->EncerraDataModule();
    TDmTovra::DefineInstancia(nullptr);
    delete dm;
  }
  DefineConfLocal(nullptr);
  // The workshop account of one test is not the next one's.
  BrevantaController().Limpa();
  TDicionario::Limpa();
  TDebug::DefineAtivo(false);
  DefineHttpLibGlobal(nullptr);
  EsqueceVerificacaoInternet();
  // Widgets handed to deleteLater are deleted here, within this test, rather than in a later
  // test's event loop; this is skipped when no application exists.
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The clock object itself is destroyed by TelasFixture::TearDown only after this point.
  DefineTempo(nullptr);
}

// Each return is recorded as "titulo/texto" and is still carried out by the program's navigator.
void TNavegadorTeste::VoltaSelecao(const QString& titulo, const QString& texto) {
  Voltas << titulo + "/" + texto;
  TNavegador::VoltaSelecao(titulo, texto);
}

void TNavegadorTeste::AbreDiagnostico(TClassDiagVexlin& sessao, const TSistemaDiagnostico& sistema,
                                      std::function<void()> aoFechar,
                                      std::function<void(const QString&)> aoErroFatal) {
  // With a hand-over set, the program's navigator is not called at all: the test receives aoFechar
  // and aoErroFatal and decides when the diagnosis ends.
  if (TrocaAbreDiagnostico) return TrocaAbreDiagnostico(sistema, std::move(aoFechar), std::move(aoErroFatal));
  TNavegador::AbreDiagnostico(sessao, sistema, std::move(aoFechar), std::move(aoErroFatal));
}

void TNavegadorTeste::FechaDiagnostico() {
  if (TrocaFechaDiagnostico) return TrocaFechaDiagnostico();
  TNavegador::FechaDiagnostico();
}

void TNavegadorTeste::AbreBrevanta() {
  if (TrocaAbreBrevanta) return TrocaAbreBrevanta();
  TNavegador::AbreBrevanta();
}

// Without TrocaContaLogada, the program's own account check answers.
bool TNavegadorTeste::ContaLogada() const { return TrocaContaLogada ? TrocaContaLogada() : TNavegador::ContaLogada(); }

// The clock is installed before the window, presenter and navigator are built, so anything they
// start afterwards reads virtual time.
void TelasFixture::SetUp() {
  DocumentsFixture::SetUp();
  FTempo = std::make_unique<TTempoVirtual>();
  DefineTempo(FTempo.get());
  FJanela = std::make_unique<QWidget>();
  FJanela->setObjectName("janelaTeste");
  FJanela->resize(1280, 800);
  // The host is shown so that widgets placed over it report isVisible, which Clica and
  // TextosVisiveis depend on.
  FJanela->show();
  FDialogos = std::make_unique<TApresentadorWidgets>(FJanela.get());
  FNavegador = std::make_unique<TNavegadorTeste>();
  TDialogos::DefineApresentador(FDialogos.get());
}

// Reverse of SetUp: the presenter is unregistered before it is destroyed, and ReiniciaTudo runs
// while the navigator still exists. The clock is dropped only once the time source no longer
// points at it.
void TelasFixture::TearDown() {
  TDialogos::DefineApresentador(nullptr);
  FDialogos.reset();
  FJanela.reset();
  ReiniciaTudo();
  FNavegador.reset();
  DefineTempo(nullptr);
  FTempo.reset();
  DocumentsFixture::TearDown();
}

QWidget* TelasFixture::Janela() const { return FJanela.get(); }
TApresentadorWidgets* TelasFixture::Dialogos() const { return FDialogos.get(); }
void TelasFixture::Avanca(int ms) { FTempo->Avanca(ms); }
void TelasFixture::Processa() { FTempo->Processa(); }

// An ASSERT here returns from this helper only; the calling test carries on unless it checks
// HasFatalFailure. The click lands at the widget's centre.
void TelasFixture::Clica(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString() << " is not visible";
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString() << " is not enabled";
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  QCoreApplication::processEvents();
}

// Focus is set first so the keys reach w; keyClicks sends a press and a release for each
// character.
void TelasFixture::Digita(QWidget* w, const QString& texto) {
  ASSERT_NE(w, nullptr);
  w->setFocus();
  QTest::keyClicks(w, texto);
  QCoreApplication::processEvents();
}

void TelasFixture::Tecla(QWidget* w, int tecla) {
  ASSERT_NE(w, nullptr);
  // tecla must hold a Qt::Key value such as Qt::Key_Return, since it is cast straight to that
  // enum.
  QTest::keyClick(w, Qt::Key(tecla));
  QCoreApplication::processEvents();
}

QStringList TelasFixture::TextosVisiveis(QWidget* w) {
  // What a person reads on the window.
  QStringList r;
  // Depth-first walk: a widget's own text comes before its children's, in children() order. A
  // hidden widget is skipped together with everything below it.
  std::function<void(QWidget*)> coleta = [&](QWidget* x) {
    if (!x->isVisible()) return;
    if (auto* l = qobject_cast<QLabel*>(x)) {
      if (!l->text().isEmpty()) r << l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(x)) {
      if (!b->text().isEmpty()) r << b->text();
    } else if (auto* e = qobject_cast<QLineEdit*>(x)) {
      if (!e->text().isEmpty()) r << e->text();
    }
    for (QObject* o : x->children())
      if (auto* f = qobject_cast<QWidget*>(o)) coleta(f);
  };
  coleta(w);
  return r;
}

QString TelasFixture::DialogoVisivel() const { return ::tovra::DialogoVisivel(FJanela.get()); }

// QFile::copy does not overwrite, so a catalogue already in the files folder is kept. The module
// becomes the global instance only when it opens; otherwise the unique_ptr deletes it.
bool InstalaCatalogoDemo() {
  const QString demo = BinaryDir() + "/data/demo/";
  QFile::copy(demo + "Tovra.s3db", Pastas::Files() + "Tovra.s3db");
  QFile::copy(demo + "conf.json", Pastas::Files() + "conf.json");
  auto dm = std::make_unique<TDmTovra>();
  if (!dm->IniciaDataModule(Pastas::Files(), "conf.json")) return false;
  TDmTovra::DefineInstancia(dm.release());
  return true;
}

bool InstalaSelecaoDemo() {
  Pastas::Inicializa();
  // The folders must exist before InstalaCatalogoDemo copies into the files folder.
  Pastas::CriaPastas();
  DefineConfLocal(std::make_unique<TClass_JsonIni>());
  if (!InstalaCatalogoDemo()) return false;
  return true;
}

// With janela as its parent, the screen paints inside the host, and Qt also deletes it if janela
// goes first.
TfrmSelecao* AbreSelecao(TNavegador& navegador, QWidget* janela, QSize tamanho) {
  auto* tela = new TfrmSelecao(navegador);
  tela->setParent(janela);
  tela->setGeometry(QRect(QPoint(0, 0), tamanho));
  tela->ShowModalidades();
  tela->show();
  return tela;
}

}  // namespace tovra::test

// One QApplication for the whole test program (offscreen).
int main(int argc, char** argv) {
  // Offscreen is used only when the environment names no platform, and it must be set before
  // QApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test reaches a real user's folder.
  std::unique_ptr<QTemporaryDir> documentos;
  // The temporary folder lives until main returns; failing to create it ends the run with exit
  // code 2.
  if (qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) {
    documentos = std::make_unique<QTemporaryDir>();
    if (!documentos->isValid()) return 2;
    qputenv("TOVRA_DOCUMENTS", documentos->path().toUtf8());
  }
  QApplication app(argc, argv);
  // The tests play against the stand-in server, which signs with the demo key.
  tovra::TChavesConfiaveis::ConfiaChaveDemo();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
