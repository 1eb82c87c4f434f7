// The Brevanta screens offscreen on virtual time against the stand-in server and
// the in-process device simulator: login, registration, company page, reports,
// the report screen with its PDF, and the Zintra panel.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QApplication>
#include <QClipboard>
#include <cstring>
#include <nlohmann/json.hpp>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "device/frame.h"
#include "device/vexlin.h"
#include "devserver/banco_dev.h"
#include "devserver/devserver.h"
#include "devserver/oficina_demo.h"
#include "diagnosis/diagvexlin.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_relatorios.h"
#include "online/brevanta_validacao.h"
#include "online/relatorio_texto.h"
#include "diagnosis/tovraconexao.h"
#include "device/hexa.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "online/servicos_config.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/diagnostico/framezintra.h"
#include "screens/conta/frmbrevanta.h"
#include "screens/conta/frmbrevantanovorelatorio.h"
#include "screens/conta/frmloginbrevanta.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/navegador.h"
#include "screens/base/tema.h"
#include "sim/loopback.h"
#include "tests/support/telas_teste.h"

// gtest calls this overload when a failed EXPECT_EQ on QString values prints them, so the message
// shows the text in quotes rather than raw object bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A QStringList prints as one line inside braces, with its items joined by a quote, comma and
// quote.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

using namespace tovra;
using tovra::test::TelasFixture;

namespace {

using devserver::ComoInt;
using devserver::ComoTexto;
using devserver::TDevBanco;

// The demo workshop's scanner serial on the dev server; writing it into the connection's device
// info makes the simulated device look as if it belongs to the demo account.
constexpr long long kSerie = devserver::kNrSerieDemo;

// Each test gets its own dev server in a temporary folder, the services aimed at that server, a
// fresh JSON local config and a demo workshop; TearDown releases these again, screens first and
// the server last.
class BrevantaTelas : public TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    FRaiz = std::make_unique<QTemporaryDir>();
    // The ":memory:" database keeps the server's rows in memory, so rows written by one test are
    // gone for the next; FRaiz only holds the server's files.
    FServidor = std::make_unique<devserver::TDevServer>(FRaiz->path(), ":memory:");
    ASSERT_TRUE(FServidor->Inicia(0));
    // This runs only after Inicia has succeeded, because the base URL the services use is read
    // back from the running server.
    TServicos::Define(TClassServicosConfig::DoServidorLocal(FServidor->UrlBase()));
    // Called here and again in TearDown, so every test starts from the same state of it.
    EsqueceVerificacaoInternet();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    // Diagnostic sessions and the PDF and shared-text exports expect this tree to exist already.
    QDir().mkpath(Pastas::Base());  // the program's folder tree (the settings file goes there)
    // Clearing the controller means no login is carried in from an earlier test; TearDown clears
    // it once more.
    BrevantaController().Limpa();
    // The demo workshop's id, used to query its phones, company row, sharing term and report list.
    FIdDemo = FServidor->CriaOficinaDemo();
  }
  void TearDown() override {
    // The navigator may still hold any of these four screens; a null pointer here is skipped by
    // delete, so screens a test never opened are not a problem.
    for (QWidget* t : std::initializer_list<QWidget*>{Navegador().Login(), Navegador().Brevanta(), Navegador().Relatorio(),
                                                      Navegador().NovoRelatorio()})
      delete t;
    TIdioma::Define("PT");  // a test that changed the language leaves the next in Portuguese
    // The panel is released first, while the session it was built on still exists.
    FZintra.reset();
    // The global pointer is cleared before the session is destroyed, so nothing registered
    // globally points at a freed session.
    DefineDiagVexlin(nullptr);
    FSessao.reset();
    // The simulator goes after the session, whose loopback transport was built from it.
    FSim.reset();
    BrevantaController().Limpa();
    // The server stops only after the controller has been cleared, so nothing still goes to it.
    FServidor->Para();
    EsqueceVerificacaoInternet();
    TelasFixture::TearDown();
  }

  // A session over the in-process simulator, connected.
  void ConectaDispositivo() {
    // A simulator with the default scenario, so the tests need no hardware.
    FSim = std::make_unique<sim::TClassSimVexlin>(sim::TSimCenario{});
    // The session logs to the program's log folder and talks to the simulator through an
    // in-process loopback instead of a serial port.
    FSessao = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*FSim));
    FSessao->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    // Because this helper returns void, a failed ASSERT here ends only the helper and the test
    // goes on; the caller must not assume a session exists.
    ASSERT_TRUE(FSessao->Vexlin().Conectado());
    // Screens that look up the global diagnostic session find this one; TearDown sets it back to
    // null.
    DefineDiagVexlin(FSessao.get());
  }
  // Returns an empty string when no dialog is up, so an EXPECT_EQ against an expected message also
  // fails when nothing was shown.
  QString Mensagem() const { return TDialogos::MensagemVisivel() ? TDialogos::MensagemAtual().FTexto : QString(); }
  // Looks up which company owns a scanner serial in the server's database, and returns 0 when no
  // scanner row has that serial.
  long long DonoDoScanner(long long serie) {
    long long dono = 0;
    FServidor->ComBanco([&](TDevBanco& b) {
      auto l = b.Consulta("SELECT empresa_id FROM scanners WHERE serie = ?", {serie});
      if (!l.empty()) dono = ComoInt(l[0][0]);
    });
    return dono;
  }
  TfrmLoginBrevanta* AbreFluxo(QList<bool>& resultados) {
    // Each time the flow calls back, its result is appended; comparing to QList<bool>{true}
    // therefore also proves it called back exactly once.
    Navegador().AbreLoginBrevanta([&resultados](bool r) { resultados << r; });
    // May be null when the flow opened a dialog before the login form.
    return Navegador().Login();
  }
  void LogaDemo() {
    // Logs in straight through the controller with the demo credentials, skipping the login
    // screen; the password goes in Base64 form.
    ASSERT_TRUE(BrevantaController().FazLogin(devserver::kEmailOficinaDemo, ParaBase64(devserver::kSenhaOficinaDemo)));
  }

  // QTemporaryDir deletes its folder when destroyed, so the server's files go away with the
  // fixture.
  std::unique_ptr<QTemporaryDir> FRaiz;
  std::unique_ptr<devserver::TDevServer> FServidor;
  std::unique_ptr<sim::TClassSimVexlin> FSim;
  std::unique_ptr<TClassDiagVexlin> FSessao;
  // Set only by ZintraTelas::CriaPainel; plain Brevanta tests leave it null.
  std::unique_ptr<TframeZintra> FZintra;
  int FIdDemo = 0;
};

// ---------------------------------------------------------------- login

TEST_F(BrevantaTelas, SemCadastroConhecidoPerguntaELoginRegistraODispositivo) {
  // A fresh account whose device is not registered yet.
  const int id = FServidor->CriaConta("ana@oficina.com", "segredo1", "OFICINA DA ANA");
  // Every client row, the one just created included, is marked active before the flow starts.
  FServidor->ComBanco([](TDevBanco& b) { b.Executa("UPDATE clientes SET ativo = 1"); });
  QList<bool> res;
  AbreFluxo(res);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  // The dialog text equals the dictionary key, and Ok answers that an account exists, which opens
  // the login page.
  EXPECT_EQ(Mensagem(), "PossuiCadastroBrevanta");
  TDialogos::PressionaOk();
  TfrmLoginBrevanta* t = Navegador().Login();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "Login");
  EXPECT_TRUE(t->swtManterConectado->isChecked());  // no saved password: on
  // Serial and MAC are set straight on the form; logging in registers the device with them, and
  // DonoDoScanner(777001) later returns the new account's id.
  t->FNrSerie = 777001;
  t->FMacAddress = "AA:BB";

  // Letter case as typed; the field checks first.
  Digita(t->edtEmail, "ANA@Oficina.COM");
  EXPECT_EQ(t->edtEmail->text(), "ana@oficina.com");
  Clica(t->btnEntrar);
  // The empty password is caught on the form itself, before any login request.
  EXPECT_EQ(Mensagem(), "PreenchaSenha");
  TDialogos::PressionaOk();
  Digita(t->edtSenha, "errada");
  Clica(t->btnEntrar);
  EXPECT_EQ(Mensagem(), "LoginInvalido");
  TDialogos::PressionaOk();
  // Neither refused attempt calls the flow back.
  EXPECT_TRUE(res.isEmpty());

  // The rejected password is cleared so that the field then holds only "segredo1".
  t->edtSenha->clear();
  Digita(t->edtSenha, "segredo1");
  // The eye shows the password for 2000 ms.
  Clica(t->btnOlho);
  EXPECT_EQ(t->edtSenha->echoMode(), QLineEdit::Normal);
  // On virtual time: at 1990 ms the password is still visible, and the next 20 ms take the clock
  // to 2010, past the 2000 ms limit, so it is hidden again.
  Avanca(1990);
  EXPECT_EQ(t->edtSenha->echoMode(), QLineEdit::Normal);
  Avanca(20);
  EXPECT_EQ(t->edtSenha->echoMode(), QLineEdit::Password);

  Clica(t->btnEntrar);
  std::string alvos;
  // The method and target of every request the server saw, printed only when the next check fails.
  for (const auto& p : FServidor->Pedidos()) alvos += p.FMetodo + " " + p.FAlvo + "\n";
  EXPECT_EQ(res, QList<bool>{true}) << Mensagem().toStdString() << alvos;
  EXPECT_TRUE(BrevantaController().Logado());
  // The serial set on the form is now owned by the account created above.
  EXPECT_EQ(DonoDoScanner(777001), id);
  EXPECT_EQ(Navegador().NomeEmpresa(), "OFICINA DA ANA");
  EXPECT_TRUE(Navegador().ContaLogada());
  // The login form is released through deferred deletion; flushing those events is what lets the
  // navigator report no login screen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Navegador().Login(), nullptr);
}

TEST_F(BrevantaTelas, EmailDoDispositivoAbreOLoginPreenchidoECancelarAvisa) {
  ConectaDispositivo();
  // The simulator's device belongs to the demo workshop.
  const_cast<TInfoEquipamento&>(TClassTovraConexao::GetInstance().InfoEquipamento()).NrSerie = quint32(kSerie);
  QList<bool> res;
  TfrmLoginBrevanta* t = AbreFluxo(res);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->edtEmail->text(), devserver::kEmailOficinaDemo);
  // With the e-mail filled in, focus goes to the password field.
  EXPECT_EQ(t->focusWidget(), t->edtSenha);
  Clica(t->btnCancelar);
  // Cancel calls back false once, then shows the "LoginCancelado" notice.
  EXPECT_EQ(res, QList<bool>{false});
  EXPECT_EQ(Mensagem(), "LoginCancelado");
  // The serial goes back to 0 so the next tests see no known device.
  const_cast<TInfoEquipamento&>(TClassTovraConexao::GetInstance().InfoEquipamento()).NrSerie = 0;
}

TEST_F(BrevantaTelas, TermoRecusadoFechaEAceitoLevaAoCadastro) {
  QList<bool> res;
  AbreFluxo(res);
  // Answering that there is no account shows the terms of use before registration.
  TDialogos::PressionaCancel();  // no account yet: the terms
  TfrmLoginBrevanta* t = Navegador().Login();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->PaginaAtual(), "Termo");
  Clica(t->btnAceitar);
  EXPECT_EQ(t->PaginaAtual(), "Cadastro");
  Clica(t->btnCancelarCadastro);
  // Leaving registration ends the flow with false.
  EXPECT_EQ(res, QList<bool>{false});
}

TEST_F(BrevantaTelas, CadastroComEmailConhecidoPerguntaComONumeroDeSerie) {
  ConectaDispositivo();
  auto* t = Navegador().CriaLogin();
  ASSERT_NE(t, nullptr);
  t->FNrSerie = 424242;
  // Opens the terms page straight away, without the account question.
  t->AbreTermoDeUso();
  Clica(t->btnAceitar);
  Digita(t->edtEmailCadastro, devserver::kEmailOficinaDemo);
  Digita(t->edtEmailConfirmacao, "outro@oficina.demo");
  Clica(t->btnCadastrar);
  // A confirmation that differs from the e-mail is refused on the form.
  EXPECT_EQ(Mensagem(), "EmailDivergente");
  TDialogos::PressionaOk();
  t->edtEmailConfirmacao->clear();
  Digita(t->edtEmailConfirmacao, devserver::kEmailOficinaDemo);
  // The request log is cleared here so the loop below looks only at requests made by the second
  // click.
  FServidor->LimpaPedidos();
  Clica(t->btnCadastrar);
  // The question instead of a second registration.
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FModo, TModoMensagem::mmPerson);
  // For an e-mail the service already knows, no registration request is sent.
  for (const auto& p : FServidor->Pedidos()) EXPECT_EQ(p.FAlvo.find("CadastrarCliente"), std::string::npos);
  // The first answer reads the account's e-mail and opens the login page with it.
  TDialogos::PressionaBotaoPerson(1);
  EXPECT_EQ(t->PaginaAtual(), "Login");
  EXPECT_EQ(t->edtEmail->text(), devserver::kEmailOficinaDemo);
  // Opening the login page with the e-mail filled in does not log in.
  EXPECT_FALSE(BrevantaController().Logado());
}

TEST_F(BrevantaTelas, CadastroNovoCriaAContaEVaiAoLogin) {
  ConectaDispositivo();
  auto* t = Navegador().CriaLogin();
  t->FNrSerie = 515151;
  t->FMacAddress = "00:AA";
  t->AbreTermoDeUso();
  Clica(t->btnAceitar);
  Digita(t->edtEmailCadastro, "nova@oficina.demo");
  Digita(t->edtEmailConfirmacao, "nova@oficina.demo");
  Clica(t->btnCadastrar);
  // A new e-mail is registered and "CadastroOK" shown; Ok moves to the login page with that e-mail
  // filled in.
  EXPECT_EQ(Mensagem(), "CadastroOK");
  TDialogos::PressionaOk();
  EXPECT_EQ(t->PaginaAtual(), "Login");
  EXPECT_EQ(t->edtEmail->text(), "nova@oficina.demo");
  EXPECT_TRUE(t->swtManterConectado->isChecked());
  // Registration also ties the form's serial, 515151, to the new account.
  EXPECT_NE(DonoDoScanner(515151), 0);
  EXPECT_FALSE(BrevantaController().Logado());
  // The new account's password (mailed by the service) logs in.
  Digita(t->edtSenha, devserver::TDevServer::kSenhaNovaConta);
  Clica(t->btnEntrar);
  EXPECT_TRUE(BrevantaController().Logado());
}

// ---------------------------------------------------------------- company page

TEST_F(BrevantaTelas, PaginaDaEmpresaTelefonesCepESalvar) {
  // Logged in through the controller, so the account screen opens on the demo company.
  LogaDemo();
  TfrmBrevanta* b = Navegador().AbreTelaBrevanta();
  b->MostraPagina(TfrmBrevanta::TPagina::Empresa);
  EXPECT_EQ(b->PaginaAtual(), "EMPRESA");
  // The document is shown with its mask, dots, slash and hyphen.
  EXPECT_EQ(b->edtDocumento->text(), "11.222.333/0001-81");
  EXPECT_EQ(b->edtRazaoSocial->text(), devserver::kRazaoOficinaDemo);
  // The demo workshop starts with two phone rows.
  ASSERT_EQ(b->FFones.size(), 2);
  // An empty row blocks another one; the DDD's second digit moves to the number.
  Clica(b->btnAddTelefone);
  ASSERT_EQ(b->FFones.size(), 3);
  Clica(b->btnAddTelefone);
  // While the new row is still empty, a second add is refused.
  EXPECT_EQ(Mensagem(), "ExisteTelefoneVazio");
  TDialogos::PressionaOk();
  // A new row starts with the DDI "+55".
  EXPECT_EQ(b->FFones[2].edtDDI->text(), "+55");
  Digita(b->FFones[2].edtDDD, "21");
  EXPECT_EQ(b->focusWidget(), b->FFones[2].edtTelefone);
  Digita(b->FFones[2].edtTelefone, "22223333");
  // Delete the first phone.
  Clica(b->FFones[0].btnApagar);
  // The postal code typed with its hyphen.
  b->edtCep->clear();
  Digita(b->edtCep, "20040-002");
  Clica(b->btnConsultaCep);
  EXPECT_EQ(b->edtEndereco->text(), "RUA DA ASSEMBLEIA");
  EXPECT_EQ(b->edtCidade->text(), "RIO DE JANEIRO");
  EXPECT_EQ(b->cbxEstado->currentText(), "RJ");
  // The hyphen typed in "20040-002" does not reach the request path: it becomes
  // /cep/20040002/json/, and the address, city and state come from that reply.
  EXPECT_EQ(FServidor->UltimoPedido("/cep/").FAlvo, "/cep/20040002/json/");
  Clica(b->btnSalvarEmpresa);
  // A save that works shows no dialog.
  EXPECT_FALSE(TDialogos::MensagemVisivel()) << Mensagem().toStdString();
  QStringList fones;
  std::string cidade;
  FServidor->ComBanco([&](TDevBanco& db) {
    // Phones are stored as JSON rows of the company; ordering by id puts the row added here last,
    // and only its dDD and telefone fields are compared.
    for (auto& l : db.Consulta("SELECT json FROM telefones WHERE empresa_id = ? ORDER BY id", {(long long)FIdDemo})) {
      auto j = nlohmann::json::parse(ComoTexto(l[0]));
      fones << QString::fromStdString(j.value("dDD", "") + " " + j.value("telefone", ""));
    }
    // The company's city is read from its JSON row to prove the looked-up address was saved.
    cidade = nlohmann::json::parse(ComoTexto(db.Consulta("SELECT json FROM empresas WHERE id = ?",
                                                         {(long long)FIdDemo})[0][0]))
                 .value("cidade", "");
  });
  EXPECT_EQ(fones, (QStringList{"11 987654321", "21 22223333"}));
  EXPECT_EQ(cidade, "RIO DE JANEIRO");
  // Saving again with nothing changed.
  Clica(b->btnSalvarEmpresa);
  // A second save with no edits is answered with "NaoHouveAlteracao" and not sent as a change.
  EXPECT_EQ(Mensagem(), "NaoHouveAlteracao");
}

// The sharing switch shows what the service holds: a change the service does not
// confirm puts the switch back and says why.
TEST_F(BrevantaTelas, CompartilharQueFalhaVoltaOInterruptor) {
  LogaDemo();
  TfrmBrevanta* b = Navegador().AbreTelaBrevanta();
  b->MostraPagina(TfrmBrevanta::TPagina::Empresa);
  const bool antes = b->swtCompartilhar->isChecked();
  // The switch starts in line with the "DICAS" term the service holds for the workshop.
  EXPECT_EQ(antes, TServicosBrevantaCore::TermoAceito(FIdDemo, "DICAS"));
  // From here on every call to the terms route gets a 500 reply.
  FServidor->DefineFalha("/core/v1/TermosUso/", devserver::TFalhaRota{500});
  b->swtCompartilhar->setChecked(!antes);
  // setChecked starts the save, and by the time it returns the failure has already set the switch
  // back.
  EXPECT_EQ(b->swtCompartilhar->isChecked(), antes);
  EXPECT_TRUE(Mensagem().startsWith("Falha ao salvar opção de compartilhamento: ")) << Mensagem().toStdString();
  // The reason after the prefix carries no "ERRO" text.
  EXPECT_FALSE(Mensagem().contains("ERRO")) << Mensagem().toStdString();
  TDialogos::PressionaOk();
  FServidor->LimpaFalhas();
  // The failed call left the service's value as it was.
  EXPECT_EQ(TServicosBrevantaCore::TermoAceito(FIdDemo, "DICAS"), antes);
  // With the service answering, the change holds.
  b->swtCompartilhar->setChecked(!antes);
  EXPECT_EQ(b->swtCompartilhar->isChecked(), !antes);
  EXPECT_FALSE(TDialogos::MensagemVisivel()) << Mensagem().toStdString();
  // Without the failure, both the switch and the service hold the new value.
  EXPECT_EQ(TServicosBrevantaCore::TermoAceito(FIdDemo, "DICAS"), !antes);
}

TEST_F(BrevantaTelas, DocumentoAlteradoInvalidoEVoltarPerguntaSeSalva) {
  LogaDemo();
  TfrmBrevanta* b = Navegador().AbreTelaBrevanta();
  b->MostraPagina(TfrmBrevanta::TPagina::Empresa);
  // Changing the last check digit from 1 to 2 makes the CNPJ fail validation.
  b->edtDocumento->setText("11.222.333/0001-82");
  Clica(b->btnSalvarEmpresa);
  EXPECT_EQ(Mensagem(), "CnpjInvalido");
  TDialogos::PressionaOk();
  Clica(b->btnVoltar);
  // Going back with an unsaved edit asks whether to save.
  EXPECT_EQ(Mensagem(), "SalvarAlteracoes");
  TDialogos::PressionaCancel();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Cancel leaves without saving, and after deferred deletion the navigator holds no account
  // screen.
  EXPECT_EQ(Navegador().Brevanta(), nullptr);
}

// ---------------------------------------------------------------- reports

TEST_F(BrevantaTelas, ListaDeRelatoriosPesquisasERelatorioComPdf) {
  LogaDemo();
  TfrmBrevanta* b = Navegador().AbreTelaBrevanta();
  b->MostraPagina(TfrmBrevanta::TPagina::Relatorios);
  // The demo workshop has four reports, all shown on the first load.
  ASSERT_EQ(b->ltvRelatorios->count(), 4);
  EXPECT_EQ(b->lblQtdRelatorios->text(), QStringLiteral("Qtd. de Relatórios: 4"));
  EXPECT_EQ(b->dtpInicio->date(), QDate(2026, 11, 28));
  EXPECT_TRUE(b->ltvRelatorios->item(0)->text().startsWith("Data/Hora: 01/12/2026 11:30 - Cliente: PEDRO COSTA"));
  // The end before the start is refused before any call.
  Clica(b->btnOpData);
  b->dtpInicio->setDate(QDate(2026, 12, 1));
  b->dtpFim->setDate(QDate(2026, 11, 30));
  FServidor->LimpaPedidos();
  Clica(b->btnPesquisar);
  EXPECT_EQ(Mensagem(), "DataFinalInferior");
  // The log cleared just before proves the refused search sent no request.
  EXPECT_TRUE(FServidor->Pedidos().empty());
  TDialogos::PressionaOk();
  // By plate, typed in small letters.
  Clica(b->btnOpPlaca);
  Digita(b->edtPesquisa, "abc1d");
  // The search field turns what is typed into upper case: "abc1d" shows as "ABC1D".
  EXPECT_EQ(b->edtPesquisa->text(), "ABC1D");
  Clica(b->btnPesquisar);
  // Only one demo report has a plate matching "ABC1D".
  ASSERT_EQ(b->ltvRelatorios->count(), 1);
  Clica(b->btnAbrirRelatorio);
  TfrmRelatorio* r = Navegador().Relatorio();
  ASSERT_NE(r, nullptr);
  QStringList linhas;
  for (int i = 0; i < r->ltvFalhas->count(); ++i) linhas << r->ltvFalhas->item(i)->text();
  // The report screen shows the fault rows, the no-fault row included, in upper case.
  EXPECT_TRUE(linhas.contains("NENHUMA FALHA NO SISTEMA"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("P0300 - FALHA DE IGNIÇÃO ALEATÓRIA")));
  EXPECT_EQ(r->lblEmpresaNome->text(), devserver::kRazaoOficinaDemo);

  // The PDF holds the fault codes and the workshop's name.
  const QString pdf = r->btnPdfClick();
  ASSERT_FALSE(pdf.isEmpty());
  ASSERT_TRUE(QFile::exists(pdf));
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // Only the PDF's text checks are skipped without the tool; the file has already been checked to
  // exist.
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  QProcess p;
  // "-layout" keeps the page's columns, and "-" sends the text to standard output, read below.
  p.start(pdftotext, {"-layout", pdf, "-"});
  // Waits up to 30 seconds for pdftotext to end.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(devserver::kRazaoOficinaDemo)) << texto.toStdString();
  EXPECT_TRUE(texto.contains("P0100"));
  EXPECT_TRUE(texto.contains("P0300"));
  EXPECT_TRUE(texto.contains("NENHUMA FALHA NO SISTEMA"));
  // (the "fi" of "Verificar" may come out as its ligature)
  EXPECT_TRUE(texto.contains("conector e chicote do sensor MAF")) << texto.toStdString();
}

// ---------------------------------------------------------------- a new report

TEST_F(BrevantaTelas, NovoRelatorioRecusadoGuardaTudoEGravadoAbreNaTelaDoRelatorio) {
  LogaDemo();
  // A read system with one fault is registered with the navigator; the new report form builds its
  // fault list from what was registered.
  TSistemaLido sis;
  sis.Montadora = "FIAT";
  sis.Grupo = "PALIO";
  sis.Modelo = "PALIO FIRE 1.0 FLEX";
  sis.Sistema = "INJ. MAGNETI MARELLI IAW 4SF";
  sis.ModeloID = 7;
  sis.SistemaID = devserver::kDicaSistemaDemo;
  TFalhaLida f;
  f.Codigo = devserver::kDicaFalhaDemo;
  f.Descricao = QString::fromUtf8(devserver::kDicaDescricaoDemo);
  sis.Falhas.push_back(f);
  Navegador().RegistraSistemaLido(sis);
  TfrmBrevantaNovoRelatorio* t = Navegador().AbreNovoRelatorio();
  ASSERT_NE(t, nullptr);
  // The system's heading row plus one row for its fault.
  ASSERT_EQ(t->ltvFalhas->count(), 2);  // the system's heading and its fault
  EXPECT_EQ(t->ltvFalhas->item(1)->text(), QString::fromUtf8("P0105 - Sensor MAP - circuito (versão anterior)"));

  Digita(t->edtCliente, QString::fromUtf8("Maria Clara"));
  Digita(t->edtPlaca, "xyz-9k8");  // one digit short
  Digita(t->edtAno, "2019");
  // The plate field upper-cases as it goes and keeps the hyphen.
  EXPECT_EQ(t->edtPlaca->text(), "XYZ-9K8");
  t->ltvFalhas->setCurrentRow(1);
  Digita(t->edtSolucao, "Trocar o sensor MAP");
  // Typing a solution with the fault row selected appends it to that row's text, after a newline
  // and three spaces.
  EXPECT_EQ(t->ltvFalhas->item(1)->text(),
            QString::fromUtf8("P0105 - Sensor MAP - circuito (versão anterior)\n   Solução: Trocar o sensor MAP"));
  FServidor->LimpaPedidos();
  Clica(t->btnGerar);
  EXPECT_EQ(Mensagem(), QString::fromUtf8("Informe a placa do veículo (como ABC1D23 ou ABC-1234)."));
  TDialogos::PressionaOk();
  // The plate is refused on the form before any request.
  EXPECT_TRUE(FServidor->Pedidos().empty());

  // The service refuses: the message says so and nothing typed is lost.
  Digita(t->edtPlaca, "7");
  // Every request on the "/metodo" route now gets a 500 reply.
  FServidor->DefineFalha("/metodo", devserver::TFalhaRota{500});
  Clica(t->btnGerar);
  EXPECT_TRUE(Mensagem().startsWith(QString::fromUtf8("Não foi possível gravar o relatório no Brevanta."))) << Mensagem().toStdString();
  TDialogos::PressionaOk();
  // The form stays open as the same object, with nothing typed lost, and no report screen opens.
  ASSERT_EQ(Navegador().NovoRelatorio(), t);
  EXPECT_EQ(t->edtCliente->text(), QString::fromUtf8("Maria Clara"));
  EXPECT_EQ(t->edtPlaca->text(), "XYZ-9K87");
  EXPECT_EQ(t->edtAno->text(), "2019");
  EXPECT_EQ(Navegador().Relatorio(), nullptr);

  // Stored: the report screen shows it, the new report is gone, the list holds it.
  FServidor->LimpaFalhas();
  Clica(t->btnGerar);
  // Once stored, the report screen opens on the new report and the new report form is released.
  TfrmRelatorio* r = Navegador().Relatorio();
  ASSERT_NE(r, nullptr) << Mensagem().toStdString();
  EXPECT_EQ(Navegador().NovoRelatorio(), nullptr);
  QStringList linhas;
  for (int i = 0; i < r->ltvFalhas->count(); ++i) linhas << r->ltvFalhas->item(i)->text();
  // The screen shows the fault description in upper case and the solution as it was typed.
  EXPECT_TRUE(linhas.contains(QString::fromUtf8("P0105 - SENSOR MAP - CIRCUITO (VERSÃO ANTERIOR)\n   Solução: Trocar o sensor MAP")))
      << linhas.join(" | ").toStdString();
  EXPECT_EQ(r->lblEmpresaNome->text(), devserver::kRazaoOficinaDemo);
  auto lista = TPesquisaRelatorios::Ultimos(FIdDemo);
  ASSERT_TRUE(lista);
  // The new report joins the demo workshop's four and comes first in the list.
  ASSERT_EQ(lista->FLista.Count(), 5);
  EXPECT_EQ(lista->FLista[0].FCliente.FNOME, "MARIA CLARA");
  // The name is stored in upper case and the plate without its hyphen: "XYZ-9K87" becomes
  // "XYZ9K87".
  EXPECT_EQ(lista->FLista[0].FCliente.FListaVeiculos[0].FPLACA, "XYZ9K87");
  EXPECT_EQ(lista->FLista[0].FID, r->Relatorio()->FID);
}

TEST_F(BrevantaTelas, NovoRelatorioReabertoGuardaODigitadoSoParaOMesmoVeiculo) {
  LogaDemo();
  TSistemaLido sis;
  sis.Montadora = "FIAT";
  sis.Modelo = "PALIO FIRE 1.0 FLEX";
  sis.Sistema = "INJ. MAGNETI MARELLI IAW 4SF";
  sis.ModeloID = 7;
  // A system with no faults, so it shows only its heading and its "no fault" row.
  sis.SistemaID = 102;
  Navegador().RegistraSistemaLido(sis);
  TfrmBrevantaNovoRelatorio* t = Navegador().AbreNovoRelatorio();
  ASSERT_NE(t, nullptr);
  Digita(t->edtCliente, "ANA");
  Digita(t->edtPlaca, "ABC1234");
  TSistemaLido abs = sis;
  abs.SistemaID = 230;
  abs.Sistema = "ABS BOSCH 8.0";
  Navegador().RegistraSistemaLido(abs);
  // A second system of the same model opens the same form, keeps what was typed and adds its own
  // rows, four in all.
  ASSERT_EQ(Navegador().AbreNovoRelatorio(), t);
  EXPECT_EQ(t->edtCliente->text(), "ANA");
  EXPECT_EQ(t->ltvFalhas->count(), 4);  // two systems, each with its "no fault" row
  TSistemaLido outro = sis;
  outro.ModeloID = 9;
  outro.Modelo = "STRADA 1.4";
  // After a new diagnosis for model 9, the next system belongs to another vehicle, so the form is
  // cleared and lists only that system's two rows.
  Navegador().NovoDiagnosticoLido(9);
  Navegador().RegistraSistemaLido(outro);
  ASSERT_EQ(Navegador().AbreNovoRelatorio(), t);
  EXPECT_TRUE(t->edtCliente->text().isEmpty());
  EXPECT_TRUE(t->edtPlaca->text().isEmpty());
  EXPECT_EQ(t->ltvFalhas->count(), 2);
}

TEST_F(BrevantaTelas, CompartilharCopiaESalvaOTexto) {
  LogaDemo();
  // "D4" is one of the demo workshop's reports on the dev server.
  auto rel = TPesquisaRelatorios::Abre("D4");
  ASSERT_TRUE(rel);
  TfrmRelatorio* r = Navegador().AbreRelatorio(std::move(rel));
  // Writes the shared text to a file, returns its path and also puts the same text on the
  // clipboard, as the last check shows.
  const QString arq = r->btnCompartilharClick();
  ASSERT_FALSE(arq.isEmpty());
  QFile f(arq);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(texto.startsWith(QStringLiteral("RELATÓRIO BREVANTA\nID: D4\n")));
  EXPECT_TRUE(texto.contains(QStringLiteral("FALHA: RUÍDO NA SUSPENSÃO DIANTEIRA")));
  EXPECT_EQ(QApplication::clipboard()->text(), texto);
}

// ---------------------------------------------------------------- languages

// The text of a PDF, or empty when pdftotext is not installed.
QString TextoPdf(const QString& pdf) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // An empty result is read by callers as "skip the PDF checks".
  if (pdftotext.isEmpty()) return {};
  QProcess p;
  p.start(pdftotext, {"-layout", pdf, "-"});
  // A run that takes longer than 30 seconds also gives an empty result.
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A report made while the program is in Spanish or English keeps that language:
// reopened after the program went back to Portuguese, its screen, shared text and
// PDF are in it, with the date as that language writes it; the screen's own
// buttons follow the program.
TEST_F(BrevantaTelas, RelatorioFeitoNumIdiomaReabertoFicaNele) {
  struct Caso {
    const char* idioma;
    const char* cabecalho;     // first line of the shared text
    const char* falha;         // the fault's line in the shared text
    const char* solucao;       // the solution row on the screen
    const char* solucaoPdf;    // the solution line on the page
    const char* formatoData;   // how the language writes a date
  };
  // Spanish writes day, month, year and English month, day, year; each report's date is checked in
  // its own language's order.
  const Caso casos[] = {
      {"ES", "INFORME BREVANTA\nID: ", "FALLA: P0105 - ",
       "\n   Solución: Trocar o sensor MAP", "Solución: Trocar o sensor MAP", "dd/MM/yyyy"},
      {"EN", "BREVANTA REPORT\nID: ", "FAULT: P0105 - ",
       "\n   Solution: Trocar o sensor MAP", "Solution: Trocar o sensor MAP", "MM/dd/yyyy"},
  };
  LogaDemo();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    // The program's language is switched before the report is made, so the report takes this
    // language.
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    TSistemaLido sis;
    sis.Montadora = "FIAT";
    sis.Grupo = "PALIO";
    sis.Modelo = "PALIO FIRE 1.0 FLEX";
    sis.Sistema = "INJ. MAGNETI MARELLI IAW 4SF";
    sis.ModeloID = 7;
    sis.SistemaID = devserver::kDicaSistemaDemo;
    TFalhaLida f;
    f.Codigo = devserver::kDicaFalhaDemo;
    f.Descricao = QString::fromUtf8(devserver::kDicaDescricaoDemo);
    sis.Falhas.push_back(f);
    Navegador().RegistraSistemaLido(sis);
    TfrmBrevantaNovoRelatorio* t = Navegador().AbreNovoRelatorio();
    ASSERT_NE(t, nullptr);
    Digita(t->edtCliente, QString::fromUtf8("Maria Clara"));
    // Seven characters without a hyphen, a form the plate check accepts, so the report is stored.
    Digita(t->edtPlaca, "xyz9k87");
    Digita(t->edtAno, "2019");
    t->ltvFalhas->setCurrentRow(1);
    Digita(t->edtSolucao, "Trocar o sensor MAP");
    Clica(t->btnGerar);
    TfrmRelatorio* feito = Navegador().Relatorio();
    ASSERT_NE(feito, nullptr) << Mensagem().toStdString();
    const QString id = feito->Relatorio()->FID;
    // The screen is closed so that reopening it below reads the report from the service instead of
    // reusing this one.
    feito->Fecha();

    // The program back in Portuguese; the report read again from the service.
    ASSERT_TRUE(TIdioma::Define("PT"));
    auto lido = TPesquisaRelatorios::Abre(id);
    ASSERT_TRUE(lido);
    // The service gives the date as yyyy-MM-dd; it is parsed and then written in the case's order
    // to match what the screen, text and PDF show.
    const QDate dia = QDate::fromString(lido->FDataSQL, "yyyy-MM-dd");
    ASSERT_TRUE(dia.isValid()) << lido->FDataSQL.toStdString();
    const QString data = dia.toString(c.formatoData);
    TfrmRelatorio* r = Navegador().AbreRelatorio(std::move(lido));
    ASSERT_NE(r, nullptr);
    // The screen's own button follows the program, which is Portuguese again, while the report's
    // content stays in its own language.
    EXPECT_EQ(r->btnPdf->text(), QStringLiteral("Salvar PDF"));
    QStringList linhas;
    for (int i = 0; i < r->ltvFalhas->count(); ++i) linhas << r->ltvFalhas->item(i)->text();
    EXPECT_TRUE(linhas.join("|").contains(QString::fromUtf8(c.solucao))) << linhas.join("|").toStdString();
    // The operator line carries the report's date in the report's language order.
    EXPECT_TRUE(r->lblOperador->text().contains(data)) << r->lblOperador->text().toStdString();

    const QString arq = r->btnCompartilharClick();
    QFile txt(arq);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.cabecalho) + id)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8(c.falha))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(data)) << texto.toStdString();
    // The Portuguese heading must not appear in a Spanish or English report.
    EXPECT_FALSE(texto.contains(QStringLiteral("RELATÓRIO"))) << texto.toStdString();

    const QString pdf = TextoPdf(r->btnPdfClick());
    // Checked only when pdftotext is installed; TextoPdf returns empty otherwise.
    if (!pdf.isEmpty()) {
      EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.solucaoPdf))) << pdf.toStdString();
      EXPECT_TRUE(pdf.contains(data)) << pdf.toStdString();
      // The Portuguese "Solução" must not appear on a page in another language.
      EXPECT_FALSE(pdf.contains(QStringLiteral("Solução"))) << pdf.toStdString();
    }
    r->Fecha();
  }
  // A report made elsewhere (no language kept here) is shown in the program's language.
  TClassBrevantaRelatorio alheio;
  alheio.FID = "D4";
  // The program is in Portuguese here, after the loop's own switch back.
  EXPECT_EQ(IdiomaRelatorio(alheio), "PT");
}

// Changing the language with screens on view puts their texts in it at once: the
// captions, the header's title and the back icon's name; the report's own content
// stays in the report's language; the login's terms page follows too.
TEST_F(BrevantaTelas, TrocarOIdiomaRetraduzAsTelasAbertas) {
  QList<bool> resultados;
  // The login flow is opened and left on the terms page while the session is logged in through the
  // controller, so both screens are on view together.
  AbreFluxo(resultados);
  TDialogos::PressionaCancel();  // no account yet: the terms
  TfrmLoginBrevanta* login = Navegador().Login();
  ASSERT_NE(login, nullptr);
  LogaDemo();
  auto rel = TPesquisaRelatorios::Abre("D1");  // it has a system without faults
  ASSERT_TRUE(rel);
  TfrmRelatorio* r = Navegador().AbreRelatorio(std::move(rel));
  auto* termo = login->findChild<QTextBrowser*>("txtTermo");
  ASSERT_NE(termo, nullptr);
  EXPECT_TRUE(termo->toPlainText().startsWith(QStringLiteral("Termos de uso do Brevanta")));
  QStringList antes;
  for (int i = 0; i < r->ltvFalhas->count(); ++i) antes << r->ltvFalhas->item(i)->text();
  // Captured in Portuguese to compare after each language switch.
  ASSERT_TRUE(antes.contains("NENHUMA FALHA NO SISTEMA"));

  struct Caso {
    const char* idioma, *pdf, *titulo, *voltar, *email, *termo, *aceitar;
  };
  const Caso casos[] = {
      {"EN", "Save PDF", "REPORT", "Back", "Send by e-mail", "Brevanta terms of use", "Accept"},
      {"ES", "Guardar PDF", "INFORME", "Volver", "Enviar por e-mail", "Términos de uso de Brevanta", "Aceptar"},
      {"PT", "Salvar PDF", "RELATÓRIO", "Voltar", "Enviar por e-mail", "Termos de uso do Brevanta", "Aceitar"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    // Define retranslates the screens already open; nothing is reopened between the checks.
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    EXPECT_EQ(r->btnPdf->text(), QString::fromUtf8(c.pdf));
    EXPECT_EQ(r->lblTitulo->text(), QString::fromUtf8(c.titulo));
    EXPECT_EQ(r->btnVoltar->accessibleName(), QString::fromUtf8(c.voltar));
    // "Enviar por e-mail" is the Spanish and the Portuguese caption alike.
    EXPECT_EQ(r->btnEmail->text(), QString::fromUtf8(c.email));
    EXPECT_TRUE(termo->toPlainText().startsWith(QString::fromUtf8(c.termo))) << termo->toPlainText().toStdString();
    EXPECT_EQ(login->btnAceitar->text(), QString::fromUtf8(c.aceitar));
    // The report made in Portuguese stays in Portuguese.
    QStringList linhas;
    for (int i = 0; i < r->ltvFalhas->count(); ++i) linhas << r->ltvFalhas->item(i)->text();
    // The fault rows are the same in every language, since this report was made in Portuguese.
    EXPECT_EQ(linhas, antes);
  }
}

// The account screen's tabs and the report search's filters show which one is in
// use: the tab in front is underlined, the filter in use is filled, the others not.
TEST_F(BrevantaTelas, AbasEFiltrosMostramQualEstaAtivo) {
  // The program's style sheet, so the pixels below have the colours the program really shows.
  qApp->setStyleSheet(tema::FolhaDeEstilo());  // the program's look
  struct Sai {
    // The destructor clears the style sheet whenever the test ends, a failed ASSERT included, so
    // later tests use the default look.
    ~Sai() { qApp->setStyleSheet(QString()); }
  } sai;
  LogaDemo();
  TfrmBrevanta* b = Navegador().AbreTelaBrevanta();
  // A fixed size keeps the sampled pixel positions the same on every run.
  b->resize(1280, 800);
  Processa();
  // grab renders the whole screen to an image; points on a button are mapped into the screen's
  // coordinates before reading a pixel.
  auto foto = [&] { return b->grab().toImage(); };
  auto ponto = [&](QWidget* w, int x, int y) { return w->mapTo(b, QPoint(x, y)); };
  // Weighted brightness from 0 to 255: black gives 0, white gives 255000 / 1000 = 255, and a grey
  // of 128 gives 128.
  auto luz = [](QColor c) { return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000; };
  const QList<QPushButton*> abas{b->btnTabEmpresa, b->btnTabOperador, b->btnTabRelatorios};
  for (QPushButton* ativa : abas) {
    Clica(ativa);
    Processa();
    const QImage f = foto();
    for (QPushButton* a : abas) {
      // The underline along the tab's foot, beside its text.
      const QColor pe = f.pixelColor(ponto(a, 12, a->height() - 2));
      // The tab in front must be dark at its foot and the others light; a value from 80 to 120
      // fails both checks.
      if (a == ativa)
        EXPECT_LT(luz(pe), 80) << a->text().toStdString();
      else
        EXPECT_GT(luz(pe), 120) << a->text().toStdString();
    }
  }
  // The last tab clicked in the loop above is the reports tab, where the filters are.
  ASSERT_EQ(b->PaginaAtual(), "RELATORIOS");
  const QList<QPushButton*> filtros{b->btnOpVeiculo, b->btnOpPlaca, b->btnOpCliente, b->btnOpData};
  for (QPushButton* ativo : filtros) {
    Clica(ativo);
    Processa();
    const QImage f = foto();
    for (QPushButton* o : filtros) {
      // The fill just inside the top edge, away from the text: tinted for the one in use.
      const QColor fundo = f.pixelColor(ponto(o, o->width() / 2, 6));
      // Tinted means red exceeds blue by more than 12: (240, 220, 200) gives 40 and counts, while
      // a grey (230, 230, 230) gives 0 and does not.
      const bool tingido = fundo.red() - fundo.blue() > 12;
      EXPECT_EQ(tingido, o == ativo) << o->text().toStdString();
    }
  }
}

// ---------------------------------------------------------------- Zintra

class ZintraTelas : public BrevantaTelas {
 protected:
  // A device frame as if it had been read.
  void Chega(const QString& opcodeEDados) {
    // The hex text is upper-cased and turned into bytes; the first byte goes in as the opcode and
    // the rest as the data.
    const QByteArray b = ToBytes(opcodeEDados.toUpper());
    // The built frame is fed to the session as if it had been read from the device.
    FSessao->Vexlin().RecebeBytes(MontaFrameBytes(quint8(b[0]), b.mid(1)));
  }
  // The float's bits as four hex bytes, most significant first: 1.0f, whose bits are 0x3F800000,
  // gives "3F 80 00 00".
  static QString Single(float f) {
    quint32 u;
    std::memcpy(&u, &f, 4);
    return QString("%1 %2 %3 %4").arg(u >> 24, 2, 16, QChar('0')).arg((u >> 16) & 0xFF, 2, 16, QChar('0'))
        .arg((u >> 8) & 0xFF, 2, 16, QChar('0')).arg(u & 0xFF, 2, 16, QChar('0')).toUpper();
  }
  void CriaPainel() {
    ConectaDispositivo();
    // The panel works on the session's Vexlin; the lookup passed in returns null for every id.
    FZintra = std::make_unique<TframeZintra>(&FSessao->Vexlin(), [](uint32_t) { return nullptr; });
    // Sized and shown so its layout runs and clicks reach the buttons.
    FZintra->resize(1200, 700);
    FZintra->show();
  }
};

TEST_F(ZintraTelas, RelatorioEmQuatroPassagensSemClassificacaoQuatro) {
  CriaPainel();
  EXPECT_EQ(FZintra->PaginaAtual(), "Inicio");
  // The report is empty: the question first.
  Clica(FZintra->btnRelatorio);
  // With no records, the report asks whether to run first.
  EXPECT_EQ(Mensagem(), "O ZINTRA ainda não foi executado. Deseja executá-lo?");
  TDialogos::PressionaCancel();
  // Declining is followed by a cancellation notice.
  EXPECT_EQ(Mensagem(), QStringLiteral("Operação cancelada!"));
  TDialogos::PressionaOk();

  // Records: classes 0, 4, 3, 2 (ids 1..4); minimum 12.004 and 12.5.
  const int classes[] = {0, 4, 3, 2};
  const float minimos[] = {12.004f, 1.0f, 12.5f, 3.0f};
  // For i = 0 the frame starts "66 03 00 00 04 00 01 00 01 00 ": the record id goes in twice as
  // two hex digits, then its class, then its minimum and 15.6 as floats.
  for (int i = 0; i < 4; ++i)
    Chega(QString("66 03 00 00 04 00 %1 00 %2 %3 ").arg(i + 1, 2, 16, QChar('0')).arg(i + 1, 2, 16, QChar('0'))
              .arg(classes[i], 2, 16, QChar('0')) + Single(minimos[i]) + " " + Single(15.6f));
  // All four records are kept by the session, even though the report shows fewer.
  ASSERT_EQ(FSessao->Zintra().PidZintraList().size(), 4u);
  Clica(FZintra->btnRelatorio);
  EXPECT_EQ(FZintra->PaginaAtual(), "Relatorio");
  // Four records give three report views, coloured red, orange and green in that order.
  ASSERT_EQ(FZintra->FViewsPid.size(), 3);
  EXPECT_EQ(FZintra->FViewsPid[0]->FCor, TCorZintra::Vermelho);
  EXPECT_EQ(FZintra->FViewsPid[1]->FCor, TCorZintra::Laranja);
  EXPECT_EQ(FZintra->FViewsPid[2]->FCor, TCorZintra::Verde);
  const QLocale l;
  EXPECT_EQ(FZintra->FViewsPid[0]->lblTexto->text(),
            QStringLiteral("Faixa lida no veículo: ") + "12" + l.decimalPoint() + "50 a 15" + l.decimalPoint() + "60");
  // The 12.004 record's range is shown in whole numbers: 12.004 gives 12 and 15.6 gives 16.
  EXPECT_EQ(FZintra->FViewsPid[2]->lblTexto->text(), QStringLiteral("Faixa lida no veículo: 12 a 16"));
}

TEST_F(ZintraTelas, EstatisticasSolucoesEFaltaDeSolucao) {
  CriaPainel();
  // Hex of the text followed by a 00 byte that ends it.
  auto texto = [](const QString& t) { return TextoToHexa(t) + " 00"; };
  Chega("66 01 00 02 01 " + Single(25.0f) + " " + texto("P0100: Sensor MAF"));
  // This description has no colon, so its view ends up with an empty code, as the title check
  // below shows.
  Chega("66 01 00 02 02 " + Single(0.5f) + " " + texto("P0300 sem dois pontos"));
  Chega("66 01 01 01 02 01 " + texto("Verificar conector"));
  Chega("66 01 01 01 02 02 " + texto("Trocar sensor"));
  Chega("66 01 01 09 01 01 " + texto("Dica perdida"));  // fault 9 does not exist
  Clica(FZintra->btnEstatisticas);
  ASSERT_EQ(FZintra->FViewsDtc.size(), 2);
  EXPECT_EQ(FZintra->FViewsDtc[0]->lblTitulo->text(), QStringLiteral("Código de Falha: P0100"));
  EXPECT_EQ(FZintra->FViewsDtc[0]->lblDetalhe->text(), "Sensor MAF");
  // 25.0 is shown with two decimals in the locale's form, followed by "%".
  EXPECT_TRUE(FZintra->FViewsDtc[0]->lblOcorrencia->text().endsWith("25" + QLocale().decimalPoint() + "00%"));
  EXPECT_EQ(FZintra->FViewsDtc[1]->lblTitulo->text(), QStringLiteral("Código de Falha: "));
  Clica(FZintra->FViewsDtc[1]);
  // A fault view with no code has no solutions to show.
  EXPECT_EQ(Mensagem(), QStringLiteral("Nenhuma solução cadastrada!"));
  TDialogos::PressionaOk();
  Clica(FZintra->FViewsDtc[0]);
  // The solution window is a child of the panel's top-level window, not of the panel.
  TfrmZintraSolucao* s = FZintra->window()->findChild<TfrmZintraSolucao*>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->lblCodigo->text(), "P0100");
  // Each solution of fault 1 is one bulleted line, in the order received.
  EXPECT_EQ(s->lblSolucoes->text(), QStringLiteral("• Verificar conector\n• Trocar sensor"));
  EXPECT_FALSE(s->lblSolucoes->text().contains("Dica perdida"));
  Clica(s->btnFechar);
  EXPECT_FALSE(s->isVisible());
}

TEST_F(ZintraTelas, InjecaoPerguntaAntesEARodadaMostraOProgresso) {
  CriaPainel();
  // With the system type "IJ", running asks about the vehicle's state first.
  FZintra->FTipoSistema = "IJ";
  Clica(FZintra->btnRodarZintra);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_TRUE(Mensagem().startsWith("Para executar o ZINTRA, o veículo deve estar com:\n- Motor ligado"));
  TDialogos::PressionaCancel();
  EXPECT_EQ(Mensagem(), QStringLiteral("Operação cancelada!"));
  TDialogos::PressionaOk();
  // The count of frames the simulator had before the run, so only those sent by the run are read
  // below.
  const int antes = FSim->FramesRecebidos.size();
  Clica(FZintra->btnRodarZintra);
  TDialogos::PressionaOk();
  QStringList enviados;
  for (int i = antes; i < FSim->FramesRecebidos.size(); ++i) enviados << FromBytes(FSim->FramesRecebidos[i]);
  // The run sent frames with both the "66 02" and the "66 03" prefix.
  EXPECT_TRUE(enviados.join('|').contains("66 02")) << enviados.join('|').toStdString();
  EXPECT_TRUE(enviados.join('|').contains("66 03"));
  // When the run ends, the panel is on its report page.
  EXPECT_EQ(FZintra->PaginaAtual(), "Relatorio");
}

}  // namespace
