/*
 * Builds the Brevanta login screen as a QStackedWidget of three cards (terms, registration, login)
 * and moves between them. AbreTermoDeUso or AbreLogin pick the starting card, accepting the terms
 * leads to registration, and a registration that succeeds or finds the e-mail already known leads
 * to login. Each handler runs inside Protege, while dialogs, status messages and the navigator's
 * account controller do the work. The screen answers through two callbacks: Resultado gives 1 or 2
 * to FEvent_Result, and Fechado calls FEvent_Close. AbreLoginBrevantaFluxo looks up the account of
 * a serial number and opens the screen at login or, after a question, at the terms.
 */
#include "screens/conta/frmloginbrevanta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "online/brevanta_controller.h"
#include "screens/base/navegacao.h"
#include "online/brevanta_validacao.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {

// The terms of use, a page of rich text.
QString TextoTermo() {
  // Built on each call, so Tx gives the current language; Retraduz calls it again after a language
  // change.
  return Tx(
    "<h3>Termos de uso do Brevanta</h3>"
    "<p>O Brevanta guarda, para a sua oficina, os dados da empresa, do operador, dos equipamentos "
    "registrados e os relatórios de diagnóstico enviados aos seus clientes.</p>"
    "<p>Ao aceitar, você autoriza o registro do equipamento conectado na conta da oficina e o envio "
    "dos relatórios por e-mail aos endereços que informar. As dicas de reparo só são compartilhadas "
    "com a comunidade quando você ligar essa opção nos dados da empresa.</p>"
    "<p>Os dados podem ser corrigidos a qualquer momento na tela do Brevanta. A senha de acesso é "
    "enviada ao e-mail cadastrado e pode ser trocada nos dados do operador.</p>");
}

// Returns an outer widget that centres a card 620 pixels wide; the card's layout comes back
// through v, so the caller adds the card's contents below its centred title.
QWidget* Cartao(QWidget* pai, QVBoxLayout*& v, const QString& titulo) {
  auto* fora = new QWidget(pai);
  auto* h = new QVBoxLayout(fora);
  h->setAlignment(Qt::AlignCenter);
  auto* c = new QFrame(fora);
  c->setProperty("papel", "cartao");
  c->setFixedWidth(620);
  v = new QVBoxLayout(c);
  v->setContentsMargins(32, 24, 32, 28);
  v->setSpacing(12);
  auto* t = new QLabel(titulo, c);
  t->setProperty("papel", "titulo");
  t->setAlignment(Qt::AlignCenter);
  v->addWidget(t);
  h->addWidget(c);
  return fora;
}

void AplicaCaixa(QLineEdit* e, bool maiusculas) {
  // Forces the case on each user edit; setText does not emit textEdited, so writing the converted
  // text does not loop. The cursor is put back because setText would move it to the end, which
  // would break typing in the middle of the text.
  QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString& t) {
    const QString n = maiusculas ? t.toUpper() : t.toLower();
    // Text already in the right case is left alone, so a normal keystroke does not reset text and
    // cursor.
    if (n == t) return;
    const int cursor = e->cursorPosition();
    e->setText(n);
    e->setCursorPosition(cursor);
  });
}

}  // namespace

void CampoMinusculo(QLineEdit* e, int maximo) {
  e->setMaxLength(maximo);
  AplicaCaixa(e, false);
}
void CampoMaiusculo(QLineEdit* e, int maximo) {
  e->setMaxLength(maximo);
  AplicaCaixa(e, true);
}

TfrmLoginBrevanta::TfrmLoginBrevanta(TNavegacao& navegador) : TTela("TfrmLoginBrevanta", navegador) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Cabecalho("BREVANTA", nullptr, "lblTituloLogin");
  tbcLogin = new QStackedWidget(this);
  raiz->addWidget(tbcLogin, 1);

  // Terms
  QVBoxLayout* v;
  // Each Cartao call points v at the new card's layout, so the widgets added after it land on that
  // card.
  tbiTermo = Cartao(tbcLogin, v, Tx("Termos de uso"));
  txtTermo = new QTextBrowser(tbiTermo);
  txtTermo->setObjectName("txtTermo");
  txtTermo->setHtml(TextoTermo());
  txtTermo->setMinimumHeight(260);
  v->addWidget(txtTermo);
  auto* ht = new QHBoxLayout();
  btnRecusar = tema::NovoBotao("btnRecusar", Tx("Recusar"), tbiTermo, false);
  btnAceitar = tema::NovoBotao("btnAceitar", Tx("Aceitar"), tbiTermo, true);
  ht->addWidget(btnRecusar);
  ht->addWidget(btnAceitar);
  v->addLayout(ht);
  tbcLogin->addWidget(tbiTermo);

  // Registration
  tbiCadastro = Cartao(tbcLogin, v, Tx("Cadastro"));
  auto* nota = new QLabel(Tx("Cadastre-se com o e-mail da empresa ou oficina."), tbiCadastro);
  nota->setObjectName("lblNotaCadastro");
  nota->setWordWrap(true);
  v->addWidget(nota);
  edtEmailCadastro = tema::NovoCampo("edtEmailCadastro", Tx("e-mail"), tbiCadastro);
  edtEmailConfirmacao = tema::NovoCampo("edtEmailConfirmacao", Tx("confirme o e-mail"), tbiCadastro);
  // Both registration fields are forced to lower case, so the exact comparison of e-mail and
  // confirmation in btnCadastrarClick cannot fail on letter case alone.
  CampoMinusculo(edtEmailCadastro, 250);
  CampoMinusculo(edtEmailConfirmacao, 250);
  v->addWidget(edtEmailCadastro);
  v->addWidget(edtEmailConfirmacao);
  auto* hc = new QHBoxLayout();
  btnCancelarCadastro = tema::NovoBotao("btnCancelarCadastro", Tx("Cancelar"), tbiCadastro, false);
  btnCadastrar = tema::NovoBotao("btnCadastrar", Tx("Cadastrar"), tbiCadastro, true);
  hc->addWidget(btnCancelarCadastro);
  hc->addWidget(btnCadastrar);
  v->addLayout(hc);
  tbcLogin->addWidget(tbiCadastro);

  // Login
  tbiLogin = Cartao(tbcLogin, v, Tx("Entrar"));
  lblAviso = new QLabel(tbiLogin);
  lblAviso->setObjectName("lblAviso");
  lblAviso->setWordWrap(true);
  // The warning stays hidden until DefineAviso is given a non-empty text.
  lblAviso->setStyleSheet("QLabel#lblAviso { background: #FFF4E5; border-radius: 6px; padding: 8px; }");
  lblAviso->hide();
  v->addWidget(lblAviso);
  edtEmail = tema::NovoCampo("edtEmail", Tx("e-mail"), tbiLogin);
  CampoMinusculo(edtEmail, 250);
  v->addWidget(edtEmail);
  auto* hs = new QHBoxLayout();
  edtSenha = tema::NovoCampo("edtSenha", Tx("senha"), tbiLogin);
  // The password only gets a length limit; unlike the e-mail fields its case is left as typed.
  edtSenha->setMaxLength(20);
  edtSenha->setEchoMode(QLineEdit::Password);
  btnOlho = new QPushButton(tbiLogin);
  btnOlho->setObjectName("btnOlho");
  btnOlho->setIcon(TImagens::Icone("olho_black"));
  btnOlho->setIconSize(QSize(28, 28));
  btnOlho->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);
  tema::DescreveIcone(btnOlho, Tx("Mostrar a senha"));
  hs->addWidget(edtSenha, 1);
  hs->addWidget(btnOlho);
  v->addLayout(hs);
  swtManterConectado = new QCheckBox(Tx("Manter conectado"), tbiLogin);
  swtManterConectado->setObjectName("swtManterConectado");
  swtManterConectado->setMinimumHeight(40);
  v->addWidget(swtManterConectado);
  btnEntrar = tema::NovoBotao("btnEntrar", Tx("Entrar no Sistema"), tbiLogin, true);
  v->addWidget(btnEntrar);
  auto* hl = new QHBoxLayout();
  btnEsqueciSenha = tema::NovoBotao("btnEsqueciSenha", Tx("Esqueci a senha"), tbiLogin, false);
  btnCancelar = tema::NovoBotao("btnCancelar", Tx("Cancelar"), tbiLogin, false);
  hl->addWidget(btnEsqueciSenha);
  hl->addWidget(btnCancelar);
  v->addLayout(hl);
  tbcLogin->addWidget(tbiLogin);

  // Accepting always starts registration with empty fields and the cursor in the first one.
  connect(btnAceitar, &QPushButton::clicked, this, [this] {
    Protege("btnAceitarErro", [this] {
      edtEmailCadastro->clear();
      edtEmailConfirmacao->clear();
      tbcLogin->setCurrentWidget(tbiCadastro);
      edtEmailCadastro->setFocus();
    });
  });
  // Refusing the terms and cancelling registration leave through Fechado (FEvent_Close), while the
  // login card's Cancelar and Escape go through Resultado(2); in AbreLoginBrevantaFluxo only the
  // latter shows LoginCancelado.
  connect(btnRecusar, &QPushButton::clicked, this, [this] { Protege("btnRecusarErro", [this] { Fechado(); }); });
  connect(btnCancelarCadastro, &QPushButton::clicked, this,
          [this] { Protege("btnCancelarCadastroErro", [this] { Fechado(); }); });
  connect(btnCadastrar, &QPushButton::clicked, this,
          [this] { Protege("btnCadastrarErro", [this] { btnCadastrarClick(); }, "Falha", "FalhaCadastroEmail"); });
  connect(btnEntrar, &QPushButton::clicked, this,
          [this] { Protege("btnEntrarErro", [this] { btnEntrarClick(); }, "Falha", "LoginInvalido"); });
  // Enter in the password field logs in exactly as the button does, with the same error message.
  connect(edtSenha, &QLineEdit::returnPressed, this,
          [this] { Protege("btnEntrarErro", [this] { btnEntrarClick(); }, "Falha", "LoginInvalido"); });
  connect(btnEsqueciSenha, &QPushButton::clicked, this,
          [this] { Protege("btnEsqueciSenhaErro", [this] { btnEsqueciSenhaClick(); }); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { Protege("btnCancelarErro", [this] { Resultado(2); }); });
  connect(btnOlho, &QPushButton::clicked, this, [this] {
    Protege("btnOlhoErro", [this] {
      edtSenha->setEchoMode(QLineEdit::Normal);
      // The password shows as plain text and is masked again 2000 ms later; each click schedules
      // its own reset.
      ChamaApos(2000, this, [this] { edtSenha->setEchoMode(QLineEdit::Password); });
    });
  });

  // The connected device.
  if (TClassDiagVexlin* d = Navegador().SessaoAberta()) FMacAddress = d->Ligacao().MacAddress();
  // FMacAddress, read just above only while a diagnosis session is open (empty otherwise), and
  // this serial number are sent with both login and registration.
  FNrSerie = Navegador().Conexao().InfoEquipamento().NrSerie;
}

TfrmLoginBrevanta::~TfrmLoginBrevanta() = default;


// Any card other than terms and registration is reported as Login.
QString TfrmLoginBrevanta::PaginaAtual() const {
  QWidget* w = tbcLogin->currentWidget();
  if (w == tbiTermo) return "Termo";
  if (w == tbiCadastro) return "Cadastro";
  return "Login";
}

void TfrmLoginBrevanta::DefineAviso(const QString& texto) {
  lblAviso->setText(texto);
  // Visibility follows the text, so an empty string hides the warning box again.
  lblAviso->setVisible(!texto.isEmpty());
}

void TfrmLoginBrevanta::AbreLogin(const QString& email) {
  edtEmail->setText(email);
  edtSenha->clear();
  const bool temSenha = !LeConfString(conf::kBrevanta, conf::kPw).isEmpty();
  // Keep connected is ticked by default when no password is stored; with one stored it follows the
  // saved choice, false if that setting is missing.
  swtManterConectado->setChecked(temSenha ? LeConfBoolean(conf::kBrevanta, conf::kManterConectado, false) : true);
  tbcLogin->setCurrentWidget(tbiLogin);
  // Focus goes where typing is needed next: the e-mail when none was given, the password
  // otherwise.
  if (email.isEmpty())
    edtEmail->setFocus();
  else
    edtSenha->setFocus();
}

void TfrmLoginBrevanta::AbreTermoDeUso() { tbcLogin->setCurrentWidget(tbiTermo); }

// On a rejected e-mail the warning is shown and focus moves to that field, so callers only need to
// return on false.
bool TfrmLoginBrevanta::EmailOk(QLineEdit* e) {
  if (EmailAceitavel(e->text())) return true;
  TDialogos::MensagemShow("Atencao", "PreenchaEmail");
  e->setFocus();
  return false;
}

void TfrmLoginBrevanta::btnEntrarClick() {
  if (!EmailOk(edtEmail)) return;
  if (edtSenha->text().isEmpty()) {
    TDialogos::MensagemShow("Atencao", "PreenchaSenha");
    edtSenha->setFocus();
    return;
  }
  using R = TClassBrevantaController::TResultadoEntrar;
  // The controller decides the outcome: LoginInvalido warns and stays, Logado closes with result
  // 1, and any other outcome leaves the screen open with no message here.
  const R r = Navegador().Conta().EntrarNoSistema(edtEmail->text(), edtSenha->text(),
                                                   swtManterConectado->isChecked(), FNrSerie, FMacAddress);
  if (r == R::LoginInvalido) {
    TDialogos::MensagemShow("Atencao", "LoginInvalido");
    return;
  }
  if (r == R::Logado) Resultado(1);
  // A refused device: logged out again, the screen stays.
}

void TfrmLoginBrevanta::btnCadastrarClick() {
  // Registration needs an open session with a live link, since its MAC address and the serial
  // number go to CadastrarEmpresa; with no session the click does nothing.
  TClassDiagVexlin* d = Navegador().SessaoAberta();
  if (!d) return;
  if (!d->Ligacao().Conectado()) {
    TDialogos::MensagemShow("Falha", "PerdaDeComunicacao");
    return;
  }
  if (!VerificaInternet(true)) {
    TDialogos::MensagemShow("Atencao", "NaoTemInternet");
    return;
  }
  bool online;
  {
    TDialogos::StatusShow("Aguarde");
    // The status message shows while both servers are checked; && stops at the first one that is
    // offline, and registration goes on only when both answer.
    online = TServicosSincronismo::ServidorSincronismoOnline() && TServicosBrevanta::ServidorOnline();
    TDialogos::StatusHide();
  }
  if (!online) {
    TDialogos::MensagemShow("Falha", "ServidorOffline");
    return;
  }
  // The checks run in order: a valid e-mail, then a non-empty confirmation, then an exact match of
  // the two.
  if (!EmailOk(edtEmailCadastro)) return;
  if (edtEmailConfirmacao->text().isEmpty()) {
    TDialogos::MensagemShow("Atencao", "PreenchaEmail");
    edtEmailConfirmacao->setFocus();
    return;
  }
  const QString email = edtEmailCadastro->text();
  if (email != edtEmailConfirmacao->text()) {
    TDialogos::MensagemShow("Atencao", "EmailDivergente");
    return;
  }
  bool cadastrado;
  {
    TDialogos::StatusShow("VerificandoInfo");
    cadastrado = TServicosBrevanta::ClienteCadastrado(email);
    TDialogos::StatusHide();
  }
  if (cadastrado) {
    // The device's serial number is filled into the message.
    const QString texto = TDicionario::TextoDialogo("EmailJaCadastrado", {QString::number(FNrSerie)});
    // The answer comes through a callback that may run after the screen has closed; the QPointer
    // lets the callback return when the screen is gone.
    QPointer<TfrmLoginBrevanta> eu(this);
    TDialogos::MensagemPersonShow("Atencao", texto, Tx("Fazer login"), "01", Tx("Cancelar"), "02",
                                  [eu, email](int botao, const QString&) {
                                    if (!eu) return;
                                    Protege("EmailJaCadastradoErro", [&] {
                                      // Any button other than Fazer login (1) closes the screen
                                      // through Fechado.
                                      if (botao != 1) return eu->Fechado();
                                      auto& c = eu->Navegador().Conta();
                                      // On a failed read the message is shown and the registration
                                      // card stays.
                                      if (!c.ObtemEmpresa(email)) {
                                        TDialogos::MensagemShow("Falha", "FalhaLerEmpresa");
                                        return;
                                      }
                                      const QString emailEmpresa = c.Empresa()->FEmail;
                                      // Read for its e-mail only: not logged in yet.
                                      c.Limpa();
                                      // The company's stored e-mail is preferred for the login
                                      // field; the registration e-mail is used when it is empty.
                                      eu->AbreLogin(emailEmpresa.isEmpty() ? email : emailEmpresa);
                                    });
                                  });
    return;
  }
  if (Navegador().Conta().CadastrarEmpresa(email, FMacAddress, FNrSerie)) {
    AbreLogin(email);
    // Keep connected is ticked after AbreLogin, replacing the choice AbreLogin made from the saved
    // settings.
    swtManterConectado->setChecked(true);
    TDialogos::MensagemShow("Informacao", "CadastroOK");
    edtSenha->setFocus();
  } else {
    TDialogos::MensagemShow("Falha", "FalhaCadastroEmail");
  }
}

void TfrmLoginBrevanta::btnEsqueciSenhaClick() {
  if (!EmailOk(edtEmail)) return;
  if (!VerificaInternet(false)) {
    TDialogos::MensagemShow("Atencao", "NaoTemInternet");
    return;
  }
  bool ok;
  {
    TDialogos::StatusShow("VerificandoInfo");
    ok = TServicosBrevanta::GetPassUsuario(edtEmail->text());
    TDialogos::StatusHide();
  }
  // Only the service's yes or no is reported; the login card stays open either way.
  if (ok)
    TDialogos::MensagemShow("Informacao", "SenhaEnviada");
  else
    TDialogos::MensagemShow("Falha", "FalhaObterSenha");
}

bool TfrmLoginBrevanta::TeclaEscape() {
  // Escape cancels with result 2 on every card, including terms and registration, whose own
  // buttons use Fechado instead.
  Resultado(2);
  return true;
}

void TfrmLoginBrevanta::Resultado(int r) {
  // The callback is copied before Fecha, so the call does not rely on the screen's members once it
  // has closed.
  auto ev = FEvent_Result;
  Fecha();
  if (ev) ev(r);
}

void TfrmLoginBrevanta::Fechado() {
  auto ev = FEvent_Close;
  Fecha();
  if (ev) ev();
}

// ---------------------------------------------------------------- opening

void AbreLoginBrevantaFluxo(quint32 nrSerie, std::function<TfrmLoginBrevanta*()> cria,
                            std::function<void(bool logado)> fim) {
  QString email;
  {
    TDialogos::StatusShow("VerificandoCadastroScanner");
    try {
      // A failed lookup is only logged and handled like an unknown device: email stays empty and
      // the user is asked whether an account exists.
      email = TServicosBrevanta::GetEmailPorNrSerie(nrSerie);
    } catch (const std::exception& e) {
      TDebug::Linha("GetEmailPorNrSerie: " + QString::fromUtf8(e.what()));
    }
    TDialogos::StatusHide();
  }
  // abre captures cria and fim by value, and is itself copied into the question's callback below,
  // so it stays valid after this function returns.
  auto abre = [cria, fim](bool termo, const QString& email) {
    TfrmLoginBrevanta* t = cria();
    // A null from cria opens nothing, and fim is not called.
    if (!t) return;
    t->FEvent_Result = [fim](int r) {
      // Result 1 finishes with true; any other result, such as 2 for cancelled, shows
      // LoginCancelado and finishes with false, while FEvent_Close gives false without the
      // message.
      if (r == 1) {
        if (fim) fim(true);
        return;
      }
      TDialogos::MensagemShow("Informacao", "LoginCancelado");
      if (fim) fim(false);
    };
    t->FEvent_Close = [fim] {
      if (fim) fim(false);
    };
    if (termo)
      t->AbreTermoDeUso();
    else
      t->AbreLogin(email);
  };
  // A known e-mail goes straight to the login card with it filled in.
  if (!email.isEmpty()) return abre(false, email);
  TDialogos::PerguntaShow("Atencao", "PossuiCadastroBrevanta", [abre](int r) {
    // OK means an account exists, so the login card opens with an empty e-mail; any other answer
    // opens the terms, which lead to registration.
    Protege("PossuiCadastroBrevantaErro", [&] { abre(r != kResultadoOk, QString()); });
  });
}

void TfrmLoginBrevanta::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  // The terms are set again so the rich text follows the new language too.
  txtTermo->setHtml(TextoTermo());
}

}  // namespace tovra
