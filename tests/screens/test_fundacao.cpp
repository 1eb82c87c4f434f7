// The screens' foundation: the virtual clock, the event guard, the re-entry rule,
// the exception guard, the dialogs as widgets and the Bluetooth device list.
#include <QLabel>
#include <QMainWindow>
#include <QPaintEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "common/posse_eventos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "device/vexlin.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/ajustes/frmlistabt.h"
#include "screens/base/tela.h"
#include "sim/loopback.h"
#include "tests/support/telas_teste.h"
#include "tests/support/acesso_vexlin.h"

using namespace tovra;
using tovra::test::TelasFixture;

namespace {

class Fundacao : public TelasFixture {};

// ---------------------------------------------------------------- virtual clock

TEST_F(Fundacao, TimersFireInTimeOrderAndOneShotsStopThemselves) {
  QStringList ordem;
  TTimer a(300), b(200);
  a.OnTimer = [&] { ordem << QString("a@%1").arg(Tempo().Agora()); };
  b.OnTimer = [&] {
    b.SetEnabled(false);  // a one-shot timer disables itself first
    ordem << QString("b@%1").arg(Tempo().Agora());
  };
  a.SetEnabled(true);
  b.SetEnabled(true);
  Avanca(1000);
  EXPECT_EQ(ordem, QStringList({"b@200", "a@300", "a@600", "a@900"}));
}

TEST_F(Fundacao, ACountdownOfThirtySecondsTakesNoWallTime) {
  int restante = 30;
  TTimer t(1000);
  t.OnTimer = [&] {
    if (--restante == 0) t.SetEnabled(false);
  };
  t.SetEnabled(true);
  QElapsedTimer parede;
  parede.start();
  Avanca(30000);
  EXPECT_EQ(restante, 0);
  EXPECT_LT(parede.elapsed(), 5000);
}

TEST_F(Fundacao, ADelayedCallDiesWithItsContext) {
  int chamadas = 0;
  auto* contexto = new QObject();
  ChamaApos(1500, contexto, [&] { ++chamadas; });
  ChamaApos(1500, Janela(), [&] { chamadas += 10; });
  delete contexto;
  Avanca(2000);
  EXPECT_EQ(chamadas, 10);
}

// ---------------------------------------------------------------- event guard

class TelaQueEscuta : public TTela {
 public:
  TelaQueEscuta(TNavegador& nav, TClass_Vexlin& v, QStringList& log) : TTela("TfrmTeste", nav), FLog(log) {
    FEventos.Assume(v, v.Event_MostraStatusUsuario, std::function<void(int)>([this](int) {
                      FLog << "tela";
                    }));
  }
  QStringList& FLog;
};

class GuardaEventos : public TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    FSim = std::make_unique<sim::TClassSimVexlin>(sim::TSimCenario{});
    vexlin = std::make_unique<TClass_Vexlin>(Pastas::Logs(), std::make_unique<sim::TClassLoopbackSim>(*FSim));
    vexlin->Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    ASSERT_TRUE(vexlin->Conectado());
  }
  void TearDown() override {
    vexlin.reset();
    FSim.reset();
    TelasFixture::TearDown();
  }
  // The device's status message 0x46 with text number t: length, opcode, the number
  // in two bytes, and the checksum that makes the bytes sum to zero.
  void StatusDoAparelho(int t) {
    QByteArray f;
    f.append(char(0x03)).append(char(0x46)).append(char(0x00)).append(char(t));
    quint16 soma = 0;
    for (char c : f) soma = quint16(soma + quint8(c));
    const quint16 cs = quint16(0x10000 - soma);
    f.append(char(cs >> 8)).append(char(cs & 0xFF));
    vexlin->RecebeBytes(f);
  }
  std::unique_ptr<sim::TClassSimVexlin> FSim;
  std::unique_ptr<TClass_Vexlin> vexlin;
};

TEST_F(GuardaEventos, AScreenDestroyedWhileTheDeviceKeepsSendingLeavesNoCallback) {
  QStringList log;
  vexlin->Event_MostraStatusUsuario = [&](int) { log << "antes"; };
  {
    auto* tela = new TelaQueEscuta(Navegador(), *vexlin, log);
    StatusDoAparelho(7);
    delete tela;  // destroyed without closing
  }
  StatusDoAparelho(8);
  StatusDoAparelho(9);
  EXPECT_EQ(log, QStringList({"tela", "antes", "antes"}));
}

TEST_F(GuardaEventos, ClosingHandsBackAndALaterOwnerKeepsTheEvent) {
  QStringList log;
  auto* primeira = new TelaQueEscuta(Navegador(), *vexlin, log);
  TPosseEventos segunda;
  segunda.Assume(*vexlin, vexlin->Event_MostraStatusUsuario,
                 std::function<void(int)>([&](int) { log << "segunda"; }));
  primeira->Fecha();  // not on top: the second owner keeps the event
  Processa();
  StatusDoAparelho(1);
  segunda.Devolve();
  StatusDoAparelho(2);  // nobody left: the frame is acknowledged and nothing runs
  EXPECT_EQ(log, QStringList({"segunda"}));
}

TEST_F(GuardaEventos, AGuardOutlivingTheDeviceTouchesNothing) {
  QStringList log;
  auto* tela = new TelaQueEscuta(Navegador(), *vexlin, log);
  vexlin.reset();  // the session went away first (a pulled cable, the finish)
  delete tela;     // must not write into the freed device object (ASan)
  SUCCEED();
}

// ---------------------------------------------------------------- re-entry

TEST_F(GuardaEventos, ATimerFiringInsideAnUploadCannotInterleaveACommand) {
  // The upload lets events run between packets; a screen timer due then tries a probe.
  QTemporaryFile arq;
  ASSERT_TRUE(arq.open());
  arq.write(QByteArray(64 * 1024, 'x'));
  arq.close();
  int tentativas = 0;
  bool respostaDoTimer = true;
  TTimer timer(1);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    ++tentativas;
    QString erro;
    respostaDoTimer = vexlin->EnviaAguarda("80", "", "55 80", 500, erro);
  };
  timer.SetEnabled(true);
  const int antes = FSim->FramesRecebidos.size();
  EXPECT_TRUE(vexlin->GravaArquivo(arq.fileName(), "TESTE.BIN"));
  EXPECT_EQ(tentativas, 1);
  EXPECT_FALSE(respostaDoTimer);
  EXPECT_EQ(test::Interno(*vexlin).ComandosRecusados(), 1);
  // No probe reached the device during the upload.
  for (int i = antes; i < FSim->FramesRecebidos.size(); ++i)
    EXPECT_NE(quint8(FSim->FramesRecebidos[i].at(1)), 0x80) << "frame " << i;
  // After the upload the same command goes through.
  QString erro;
  EXPECT_TRUE(vexlin->EnviaAguarda("80", "", "55 80", 500, erro));
}

// ---------------------------------------------------------------- exception guard

TEST_F(Fundacao, AnExceptionInAHandlerIsLoggedDumpedAndShown) {
  TDebug::DefineAtivo(true);
  const bool ok = Protege("tmrTesteErro", [] { throw std::runtime_error("leitura falhou"); }, "Falha",
                          "Falha ao ler o equipamento.");
  EXPECT_FALSE(ok);
  const QStringList dumps = QDir(Pastas::Logs()).entryList({"*_tmrTesteErro.dbg"}, QDir::Files);
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(ReadAll(Pastas::Logs() + dumps[0]).contains("tmrTesteErro: leitura falhou"));
  EXPECT_EQ(DialogoVisivel(), "TfrmMensagem");
  EXPECT_EQ(Dialogos()->Mensagem()->lblMensagem->text(), "Falha ao ler o equipamento.");
}

// ---------------------------------------------------------------- dialogs

class DialogosWidgets : public TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    const QString dic = Base() + "dic_tovra_msgs.ini";
    WriteAll(dic, "[Confirmacao]\nPT=Confirmação\n\n[Falha]\nPT=Falha\n\n[SairDoPrograma]\nPT=Deseja sair do "
                  "programa?\n");
    TDicionario::Inicializa(dic, "PT");
  }
  TfrmMensagem* Msg() { return Dialogos()->Mensagem(); }
};

TEST_F(DialogosWidgets, TheTextRuleOnTheWidgets) {
  TDialogos::MensagemShow("Confirmacao", "SairDoPrograma");
  EXPECT_EQ(Msg()->lblTitulo->text(), QString::fromUtf8("CONFIRMAÇÃO"));
  EXPECT_EQ(Msg()->lblMensagem->text(), "Deseja sair do programa?");
  // With a blank the text is never translated; an unknown key shows as itself.
  TDialogos::MensagemShow("Falha", "SairDoPrograma agora");
  EXPECT_EQ(Msg()->lblMensagem->text(), "SairDoPrograma agora");
  TDialogos::MensagemShow("Falha", "ChaveInexistente");
  EXPECT_EQ(Msg()->lblMensagem->text(), "ChaveInexistente");
}

// A message the device sends (or a service's text) is shown as it is: markup in
// it is text, never a picture, a link or a format.
TEST_F(DialogosWidgets, TextsFromOutsideAreShownAsPlainText) {
  const QString vindo = "<img src=\"file:///etc/passwd\"> <b>FALHA</b> <a href=\"http://x\">aqui</a>";
  TDialogos::MensagemShow("Falha", vindo);
  Processa();
  EXPECT_EQ(Msg()->lblMensagem->text(), vindo);
  EXPECT_EQ(Msg()->lblMensagem->textFormat(), Qt::PlainText);
  // Every label, also one a screen makes later, shows plain text.
  auto* rotulo = new QLabel("<h1>VEXLIN</h1>", Janela());
  rotulo->show();
  Processa();
  EXPECT_EQ(rotulo->textFormat(), Qt::PlainText);
  for (QLabel* l : Janela()->findChildren<QLabel*>()) {
    if (l->isVisible()) {
      EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
  }
  delete rotulo;
}

TEST_F(DialogosWidgets, ThirtyCharactersMakeOneLineThirtyOneTwo) {
  TDialogos::MensagemShow("Falha", QString(30, 'a'));
  const int uma = Msg()->Caixa()->height();
  TDialogos::MensagemShow("Falha", QString(31, 'a'));
  const int duas = Msg()->Caixa()->height();
  EXPECT_EQ(TDialogos::MensagemAtual().Linhas(), 2);
  EXPECT_GT(duas, uma);
}

TEST_F(DialogosWidgets, OneDialogAtATime) {
  TDialogos::StatusShow("Aguarde");
  EXPECT_EQ(DialogoVisivel(), "TfrmStatus");
  TDialogos::MensagemShow("Falha", "Algo deu errado aqui");
  EXPECT_EQ(DialogoVisivel(), "TfrmMensagem");
  EXPECT_FALSE(Dialogos()->Status()->isVisible());
  TDialogos::StatusHide();  // leaves the message open
  EXPECT_TRUE(Msg()->isVisible());
  TDialogos::StatusShow("Aguarde");
  EXPECT_FALSE(Msg()->isVisible());
  EXPECT_EQ(DialogoVisivel(), "TfrmStatus");
}

// The device's preparation is a row of notices, each closed and the next shown at
// once. The next one only changes the card: the page under the veil is not painted
// again (it was, twice per step, the whole window each time). A notice closed and
// left alone is gone once the event loop runs.
TEST_F(DialogosWidgets, ANoticeFollowingAClosedOneRepaintsOnlyItsCard) {
  struct TPinturas : QObject {
    QRegion regiao;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) regiao += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } pinturas;
  TDialogos::StatusShow("Configurando adaptador...");
  QCoreApplication::processEvents();
  TfrmStatus* status = Dialogos()->Status();
  const QRect camada = status->rect();
  status->installEventFilter(&pinturas);

  TDialogos::StatusHide();
  TDialogos::StatusShow("Iniciando carga...");
  QCoreApplication::processEvents();
  EXPECT_EQ(DialogoVisivel(), "TfrmStatus");
  EXPECT_EQ(status->lblStatus->text(), "Iniciando carga...");
  ASSERT_FALSE(pinturas.regiao.isEmpty());
  const QRect pintado = pinturas.regiao.boundingRect();
  EXPECT_LT(pintado.width() * pintado.height(), camada.width() * camada.height() / 4)
      << pintado.width() << "x" << pintado.height() << " of " << camada.width() << "x" << camada.height();
  status->removeEventFilter(&pinturas);

  TDialogos::StatusHide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(status->isVisible());
  EXPECT_EQ(DialogoVisivel(), "");
}

struct CasoTecla {
  TModoMensagem modo;
  int tecla;
  int esperado;  // 0: nothing answered, dialog stays
};

class TeclasMensagem : public DialogosWidgets, public ::testing::WithParamInterface<CasoTecla> {};

TEST_P(TeclasMensagem, EnterAndEscape) {
  const auto c = GetParam();
  int resposta = 0;
  auto aoResponder = [&](int r) { resposta = r; };
  if (c.modo == TModoMensagem::mmOk)
    TDialogos::MensagemShow("Falha", "Texto de teste aqui", aoResponder);
  else
    TDialogos::PerguntaShow("Confirmacao", "SairDoPrograma", aoResponder);
  Tecla(Msg(), c.tecla);
  EXPECT_EQ(resposta, c.esperado);
  EXPECT_EQ(Msg()->isVisible(), c.esperado == 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TeclasMensagem,
                         ::testing::Values(CasoTecla{TModoMensagem::mmOkCancel, Qt::Key_Return, 1},
                                           CasoTecla{TModoMensagem::mmOkCancel, Qt::Key_Escape, 2},
                                           CasoTecla{TModoMensagem::mmOk, Qt::Key_Escape, 0},
                                           CasoTecla{TModoMensagem::mmOk, Qt::Key_Return, 1}));

TEST_F(DialogosWidgets, ClicksAnswerOkCancelAndCustomButtons) {
  int r = 0;
  TDialogos::PerguntaShow("Confirmacao", "SairDoPrograma", [&](int x) { r = x; });
  Clica(Msg()->imgCancel);
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(Msg()->isVisible());

  QString codigo;
  int rp = 0;
  TDialogos::MensagemPersonShow("Confirmacao", "Escolha uma opção agora", "Continuar", "74", "", "",
                                [&](int x, const QString& c) { rp = x, codigo = c; });
  EXPECT_TRUE(Msg()->retBtn01->isVisible());
  EXPECT_FALSE(Msg()->retBtn02->isVisible());
  EXPECT_FALSE(Msg()->imgOk->isVisible());
  Clica(Msg()->retBtn01);
  EXPECT_EQ(rp, 1);
  EXPECT_EQ(codigo, "74");
}

TEST_F(DialogosWidgets, YearEntryTypedOnThePopup) {
  const int anoAtual = Tempo().AgoraUtc().date().year();
  struct Caso {
    QString digitado;
    bool aceito;
  };
  const Caso casos[] = {{"1989", false}, {"1990", true}, {QString::number(anoAtual), true},
                        {QString::number(anoAtual + 1), false}, {"199", false}};
  for (const auto& c : casos) {
    int r = 0;
    QString valor;
    TDialogos::InputAno("Ano", "Informe o ano", [&](int x, const QString& t) { r = x, valor = t; });
    auto* popup = Dialogos()->Entrada();
    ASSERT_FALSE(popup->Fechado());
    Digita(popup->FFrame->edtValue, c.digitado);
    Clica(popup->FFrame->imgOk);
    if (c.aceito) {
      EXPECT_EQ(r, 1) << c.digitado.toStdString();
      EXPECT_EQ(valor, c.digitado);
      EXPECT_TRUE(popup->Fechado());
    } else {
      EXPECT_EQ(r, 0) << c.digitado.toStdString();
      EXPECT_FALSE(popup->Fechado());
      ASSERT_TRUE(Dialogos()->Aviso() && Dialogos()->Aviso()->isVisible());
      EXPECT_TRUE(TextosVisiveis(Dialogos()->Aviso()).contains(QString::fromUtf8("Ano inválido.")));
      Dialogos()->Aviso()->hide();
      TDialogos::EntradaCancel();
    }
  }
}

TEST_F(DialogosWidgets, HexAndTextTypingFiltersAndValidation) {
  int r = 0;
  QString valor;
  auto aoResponder = [&](int x, const QString& t) { r = x, valor = t; };
  TDialogos::InputDados("Código", "Código hexadecimal", aoResponder, 8, 1);
  auto* edt = Dialogos()->Entrada()->FFrame->edtValue;
  Digita(edt, "0aG1f");
  EXPECT_EQ(edt->text(), "0A1F");  // upper case as typed, the G removed at once
  Tecla(edt, Qt::Key_Return);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(valor, "0A1F");

  r = 0;
  TDialogos::InputDados("Texto", "Um texto", aoResponder, 10, 2);
  edt->setFocus();
  QTest::keyClicks(edt, "AB");
  edt->insert("-1");  // pasted: only the last character is filtered
  EXPECT_EQ(edt->text(), "AB-1");
  Clica(Dialogos()->Entrada()->FFrame->imgOk);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(TextosVisiveis(Dialogos()->Aviso()).contains(QString::fromUtf8("Valor inválido.")));
}

TEST_F(DialogosWidgets, ASecondEntryRequestReplacesTheFirst) {
  TDialogos::InputDados("Primeiro", "Prompt um", {}, 10, 2);
  auto* frame = Dialogos()->Entrada()->FFrame;
  Digita(frame->edtValue, "ABC");
  TDialogos::InputEmail("Segundo", "Seu e-mail", {});
  EXPECT_EQ(frame->lblTitulo->text(), "SEGUNDO");
  EXPECT_EQ(frame->lblMensagem->text(), "Seu e-mail");
  EXPECT_EQ(frame->edtValue->text(), "");
  Digita(frame->edtValue, "Oficina@Exemplo.com");
  EXPECT_EQ(frame->edtValue->text(), "oficina@exemplo.com");
}

// A message raised while the main window is still being built (the start's first
// messages come from its constructor) is laid out at its full size once the
// window gets its size: never a small box in the corner.
TEST_F(DialogosWidgets, ADialogRaisedBeforeTheWindowIsShownIsLaidOutAtItsFullSize) {
  QMainWindow janela;
  auto* centro = new QWidget(&janela);
  janela.setCentralWidget(centro);
  TApresentadorWidgets apresentador(centro);
  TDialogos::DefineApresentador(&apresentador);
  TDialogos::MensagemShow("Falha", QString::fromUtf8("O servidor não respondeu e o programa segue sem ele"));
  janela.resize(1280, 800);
  janela.show();
  Processa();
  TfrmMensagem* m = apresentador.Mensagem();
  ASSERT_TRUE(m->isVisible());
  EXPECT_EQ(m->geometry(), centro->rect());
  const QRect caixa = m->Caixa()->geometry();
  // 300 design units wide, centred, tall enough for its title, text and buttons.
  EXPECT_EQ(caixa.width(), int(300 * m->Escala()));
  EXPECT_NEAR(caixa.center().x(), centro->width() / 2, 2);
  EXPECT_NEAR(caixa.center().y(), centro->height() / 2, 2);
  EXPECT_GE(caixa.height(), m->imgOk->height() + m->lblTitulo->height() + m->lblMensagem->sizeHint().height());
  EXPECT_TRUE(m->imgOk->isVisible());
  EXPECT_TRUE(caixa.contains(m->imgOk->mapTo(m, m->imgOk->rect().center())));
  TDialogos::DefineApresentador(Dialogos());
}

// ---------------------------------------------------------------- device list

TEST_F(Fundacao, APairedDeviceIsMarkedAndChoosingItHandsTheBareName) {
  QString escolhido;
  TEventosListaBT ev;
  ev.FEventSelected = [&](const QString& n) { escolhido = n; };
  auto* lista = new TfrmListaBT(Navegador(), ev);
  lista->setParent(Janela());
  lista->resize(800, 600);
  lista->show();
  lista->ListarPortas({{"BT-123", true}, {"BT-9", false}});
  ASSERT_EQ(lista->ltvDispositivos->count(), 2);
  EXPECT_EQ(lista->ltvDispositivos->item(0)->text(), "BT-123 (Pareado)");
  EXPECT_EQ(lista->ltvDispositivos->item(1)->text(), "BT-9");
  const QRect r = lista->ltvDispositivos->visualItemRect(lista->ltvDispositivos->item(0));
  QTest::mouseClick(lista->ltvDispositivos->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(escolhido, "BT-123");
  delete lista;
}

TEST_F(Fundacao, TheScreenDictionaryTranslatesWidgetsByName) {
  WriteAll(Base() + "dic_tovra_msgs.ini", "[_conf_idiomas]\nPT=Português\n");
  TDicionario::Inicializa(Base() + "dic_tovra_msgs.ini", "PT");
  // The screen dictionaries are used once the Brevanta dictionary has arrived.
  WriteAll(Base() + "dic_tovra_frmBrevanta.ini", "[_conf_idiomas]\nPT=Português\n");
  WriteAll(Base() + "dic_tovra_frmConexao.ini",
           "[_conf_idiomas]\nPT=Português\n\n[lblTitulo]\nPT=Conexão Bluetooth\n\n[imgBack]\nPT=Voltar\n");
  auto* lista = new TfrmListaBT(Navegador(), TEventosListaBT{});
  EXPECT_EQ(lista->findChild<QLabel*>("lblTitulo")->text(), QString::fromUtf8("Conexão Bluetooth"));
  EXPECT_EQ(lista->imgBack->text(), "Voltar");
  delete lista;
}

}  // namespace
