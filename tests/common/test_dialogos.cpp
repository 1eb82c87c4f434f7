/*
 * Tests the static TDialogos layer by installing a recording presenter and checking what it was
 * asked to show and what the handlers received. SetUp writes a small Portuguese message
 * dictionary, loads it, resets TDialogos and installs the recorder `g`. The tests then read the
 * last message from `g.ultima`, the last entry from `g.entrada` and the event log from
 * `g.eventos`, and can script answers through `g.respostas`. The cases cover the text and
 * translation rules, one visible dialog at a time, answers by key and button, entry validation and
 * the questions a notice sets aside.
 */
#include <QDate>
#include <gtest/gtest.h>

#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

using Gravador = test::TGravadorDialogos;

class DialogosTest : public test::DocumentsFixture {
 protected:
  // The dictionary is reloaded before TDialogos is reset and the presenter installed, so every
  // dialog in a test translates against this file and starts with no dialog open.
  void SetUp() override {
    DocumentsFixture::SetUp();
    TDicionario::Limpa();
    // The key "Texto com" exists only so the status notice can be shown translating a literal
    // sentence. "Conferindo" takes two %d arguments for the format cases.
    WriteAll(Pastas::Base() + "dic_tovra_msgs.ini",
             "[_conf_idiomas]\nPT=Português\n[Falha]\nPT=Falha\n[Informacao]\nPT=Informação\n"
             "[Aguarde]\nPT=Aguarde...\n[ExisteAtualizacao]\nPT=Existe atualização. Deseja atualizar?\n"
             "[Conferindo]\nPT=Conferindo %d de %d\n[Sim]\nPT=Sim\n[Nao]\nPT=Não\n"
             "[Detalhe]\nPT=Verifique o cabo\n[Texto com]\nPT=nunca usado\n");
    TDicionario::Inicializa(Pastas::Base() + "dic_tovra_msgs.ini", "PT");
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&g);
  }
  void TearDown() override {
    // The presenter is removed before `g`, a member of the fixture, is destroyed with it, so
    // TDialogos keeps no pointer to the recorder.
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    TDicionario::Limpa();
    DocumentsFixture::TearDown();
  }
  Gravador g;
};

// Titles are translated and upper-cased. A text that is a key is translated. A text with a blank
// or an unknown key is shown as it was passed.
TEST_F(DialogosTest, TheTextRule) {
  TDialogos::MensagemShow("Falha", "ExisteAtualizacao");
  EXPECT_EQ(g.ultima.FTitulo, "FALHA");
  EXPECT_EQ(g.ultima.FTexto, "Existe atualização. Deseja atualizar?");
  TDialogos::MensagemShow("Informacao", "Texto com espaço");  // a blank: shown as it is
  EXPECT_EQ(g.ultima.FTitulo, "INFORMAÇÃO");
  EXPECT_EQ(g.ultima.FTexto, "Texto com espaço");
  TDialogos::MensagemShow("Falha", "ChaveQueNaoExiste");
  EXPECT_EQ(g.ultima.FTexto, "ChaveQueNaoExiste");
  TDialogos::MensagemShowFmt("Falha", "Conferindo", {"3", "10"});
  EXPECT_EQ(g.ultima.FTexto, "Conferindo 3 de 10");
  // With one argument for two %d the format fails, and the key itself is shown rather than the
  // translated pattern "Conferindo %d de %d".
  TDialogos::MensagemShowFmt("Falha", "Conferindo", {"3"});  // a failing format shows the text
  EXPECT_EQ(g.ultima.FTexto, "Conferindo");
  // The detail goes on a second line. It is translated when it is a key ("Detalhe" becomes
  // "Verifique o cabo") and kept literally otherwise.
  TDialogos::MensagemShowDetalhe("Falha", "Aguarde", "Detalhe");
  EXPECT_EQ(g.ultima.FTexto, "Aguarde...\nVerifique o cabo");
  TDialogos::MensagemShowDetalhe("Falha", "Aguarde", "porta /dev/ttyUSB0");
  EXPECT_EQ(g.ultima.FTexto, "Aguarde...\nporta /dev/ttyUSB0");
}

// Lines grow by one for every 30 characters, rounded up. 0 gives 0 lines, 30 gives 1, 31 gives 2
// and 61 gives 3.
TEST_F(DialogosTest, LinesForSizing) {
  TMensagemDialogo m;
  const std::pair<int, int> casos[] = {{0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}};
  for (auto [n, linhas] : casos) {
    m.FTexto = QString(n, 'x');
    EXPECT_EQ(m.Linhas(), linhas) << n;
  }
}

// Opening the status, a message or the titled status closes whichever of the others is visible.
// StatusHide closes only the status.
TEST_F(DialogosTest, OneDialogAtATime) {
  TDialogos::StatusShow("Aguarde");
  EXPECT_TRUE(TDialogos::StatusVisivel());
  EXPECT_EQ(TDialogos::StatusAtual(), "Aguarde...");
  TDialogos::MensagemShow("Falha", "Aguarde");
  EXPECT_FALSE(TDialogos::StatusVisivel());
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::StatusHide();  // leaves the message open
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::StatusShow("Aguarde");
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  TDialogos::MensagemStatusShow("Aguarde");
  EXPECT_FALSE(TDialogos::StatusVisivel());
  EXPECT_TRUE(TDialogos::MensagemStatusVisivel());
  // The titled status is logged as "msgstatus:" followed by the upper-cased title "INFORMAÇÃO", a
  // bar and the translated text.
  EXPECT_EQ(g.eventos.last(), "msgstatus:INFORMAÇÃO|Aguarde...");
  TDialogos::HideMensagemStatus();
  EXPECT_FALSE(TDialogos::MensagemStatusVisivel());
  // The status notice translates even literal sentences when such a key exists.
  TDialogos::StatusShow("Texto com");
  // Unlike a message text, the status text "Texto com" contains a blank and is still translated,
  // because a key of that name exists.
  EXPECT_EQ(TDialogos::StatusAtual(), "nunca usado");
  TDialogos::StatusShowFmt("Conferindo", {"1", "2"});
  EXPECT_EQ(TDialogos::StatusAtual(), "Conferindo 1 de 2");
}

// OK/Cancel answers 1 to Enter or OK and 2 to Escape or Cancel. An OK-only message answers 1 to
// Enter, while Escape and Cancel leave it open with the handler never called.
TEST_F(DialogosTest, AnswersAndKeys) {
  struct Caso { TModoMensagem modo; const char* acao; int esperado; };
  const Caso casos[] = {
      {TModoMensagem::mmOkCancel, "enter", 1}, {TModoMensagem::mmOkCancel, "escape", 2},
      {TModoMensagem::mmOkCancel, "ok", 1},    {TModoMensagem::mmOkCancel, "cancel", 2},
      {TModoMensagem::mmOk, "escape", 0},      {TModoMensagem::mmOk, "enter", 1},
      {TModoMensagem::mmOk, "cancel", 0},
  };
  for (const Caso& c : casos) {
    int resposta = 0;
    auto h = [&](int r) { resposta = r; };
    if (c.modo == TModoMensagem::mmOk) TDialogos::MensagemShow("Falha", "Aguarde", h);
    else TDialogos::PerguntaShow("Informacao", "ExisteAtualizacao", h);
    const QString a = c.acao;
    if (a == "enter") TDialogos::TeclaEnter();
    if (a == "escape") TDialogos::TeclaEscape();
    if (a == "ok") TDialogos::PressionaOk();
    if (a == "cancel") TDialogos::PressionaCancel();
    EXPECT_EQ(resposta, c.esperado) << c.acao;
    // The dialog stays visible exactly in the cases where no answer was given.
    EXPECT_EQ(TDialogos::MensagemVisivel(), c.esperado == 0) << c.acao;
    // Clears any message still open, so the next case starts with nothing shown.
    TDialogos::HideMensagens();
  }
}

// The handler of the first question opens a second message. That message stays visible, so closing
// the first does not undo what its handler opened.
TEST_F(DialogosTest, AHandlerMayOpenTheNextMessage) {
  int segunda = 0;
  TDialogos::PerguntaShow("Informacao", "ExisteAtualizacao", [&](int) {
    TDialogos::MensagemShow("Falha", "Aguarde", [&](int r) { segunda = r; });
  });
  TDialogos::PressionaOk();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(g.ultima.FTexto, "Aguarde...");
  TDialogos::PressionaOk();
  EXPECT_EQ(segunda, 1);
}

TEST_F(DialogosTest, AScriptedPresenterAnswersInOrder) {
  // Each dialog shown takes the next scripted answer at once. The first question gets Cancel (2),
  // the second gets OK (1), and the custom dialog gets 2, which selects the second button and its
  // code "N".
  g.respostas = {kResultadoCancel, kResultadoOk, 2};
  QList<int> vistas;
  QString codigo;
  TDialogos::PerguntaShow("Informacao", "ExisteAtualizacao", [&](int r) { vistas << r; });
  TDialogos::PerguntaShow("Informacao", "ExisteAtualizacao", [&](int r) { vistas << r; });
  TDialogos::MensagemPersonShow("Informacao", "ExisteAtualizacao", "Sim", "S", "Nao", "N",
                                [&](int, const QString& c) { codigo = c; });
  EXPECT_EQ(vistas, (QList<int>{2, 1}));
  EXPECT_EQ(codigo, "N");
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  // With the script used up, the presenter gives no answer, so the message stays open.
  TDialogos::MensagemShow("Falha", "Aguarde");  // the script is used up: it stays open
  EXPECT_TRUE(TDialogos::MensagemVisivel());
}

// Custom buttons are translated ("Nao" becomes "Não"). Every button reports result 1, and only the
// returned code tells them apart.
TEST_F(DialogosTest, CustomButtons) {
  QString codigo;
  int r = 0;
  TDialogos::MensagemPersonShow("Informacao", "ExisteAtualizacao", "Sim", "S", "", "",
                                [&](int res, const QString& c) { r = res; codigo = c; });
  EXPECT_EQ(g.ultima.FModo, TModoMensagem::mmPerson);
  EXPECT_EQ(g.ultima.FBotao1Texto, "Sim");
  EXPECT_TRUE(g.ultima.FBotao2Texto.isEmpty());
  // An empty second caption means there is no second button, so pressing it is ignored and the
  // dialog stays open.
  TDialogos::PressionaBotaoPerson(2);  // there is no second button
  EXPECT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::TeclaEnter();  // one button: Enter chooses it
  EXPECT_EQ(r, 1);
  EXPECT_EQ(codigo, "S");

  TDialogos::MensagemPersonShow("Informacao", "ExisteAtualizacao", "Sim", "S", "Nao", "N",
                                [&](int res, const QString& c) { r = res; codigo = c; });
  EXPECT_EQ(g.ultima.FBotao2Texto, "Não");
  TDialogos::TeclaEnter();
  TDialogos::TeclaEscape();
  EXPECT_TRUE(TDialogos::MensagemVisivel()) << "Enter and Escape choose nothing between two own buttons";
  TDialogos::PressionaBotaoPerson(2);
  EXPECT_EQ(codigo, "N");
  // Result 1 even though the second button was pressed; "N" identifies it.
  EXPECT_EQ(r, 1);
}

TEST_F(DialogosTest, EntryValidation) {
  // The current year is read at run time, so the upper bound of the year range follows the clock.
  const int ano = QDate::currentDate().year();
  struct Caso { TTipoInfo tipo; QString texto; bool valido; QString valor; };
  // A year must be four digits after non-digits are removed ("2 0-1 5" gives 2015) and lie between
  // 1990 and the current year. Hex accepts an empty entry. Texto rejects "-" and "Ç". Email is not
  // checked at all.
  const Caso casos[] = {
      {TTipoInfo::Ano, "1989", false, ""},
      {TTipoInfo::Ano, "1990", true, "1990"},
      {TTipoInfo::Ano, QString::number(ano), true, QString::number(ano)},
      {TTipoInfo::Ano, QString::number(ano + 1), false, ""},
      {TTipoInfo::Ano, "199", false, ""},
      {TTipoInfo::Ano, "2 0-1 5", true, "2015"},
      {TTipoInfo::Hexa, "", true, ""},
      {TTipoInfo::Hexa, "0A1F", true, "0A1F"},
      {TTipoInfo::Hexa, "0G", false, ""},
      {TTipoInfo::Texto, "AB1", true, "AB1"},
      {TTipoInfo::Texto, "AB-1", false, ""},
      {TTipoInfo::Texto, QString::fromUtf8("AÇ"), false, ""},
      {TTipoInfo::Email, "qualquer coisa@", true, "qualquer coisa@"},
  };
  for (const Caso& c : casos) {
    QString v;
    auto erro = TDialogos::ValidaEntrada(c.tipo, c.texto, &v);
    EXPECT_EQ(!erro.has_value(), c.valido) << c.texto.toStdString();
    if (c.valido) {
      EXPECT_EQ(v, c.valor);
    } else {
      EXPECT_EQ(erro.value_or(""), c.tipo == TTipoInfo::Ano ? "Ano inválido." : "Valor inválido.");
    }
  }
  // Only the last typed character is filtered: "A-B" keeps its inner "-", and years are not
  // filtered while typing.
  EXPECT_EQ(TDialogos::FiltraDigitacao(TTipoInfo::Hexa, "0AG"), "0A");
  EXPECT_EQ(TDialogos::FiltraDigitacao(TTipoInfo::Texto, "AB-"), "AB");
  EXPECT_EQ(TDialogos::FiltraDigitacao(TTipoInfo::Texto, "A-B"), "A-B");  // only the last is filtered
  EXPECT_EQ(TDialogos::FiltraDigitacao(TTipoInfo::Ano, "19x"), "19x");
}

TEST_F(DialogosTest, DataEntryFlow) {
  int r = 0;
  QString texto;
  auto h = [&](int res, const QString& t) { r = res; texto = t; };
  // The caption is translated and upper-cased like a title, and a year entry is limited to 4
  // characters.
  TDialogos::InputAno("ano do veículo", "Informe o ano", h);
  ASSERT_TRUE(TDialogos::EntradaAberta());
  EXPECT_EQ(g.entrada.FTitulo, "ANO DO VEÍCULO");
  EXPECT_EQ(g.entrada.FTipo, TTipoInfo::Ano);
  EXPECT_EQ(g.entrada.FTamanhoMaximo, 4);
  // An invalid OK logs an "aviso:" event with the error, keeps the entry open and does not call
  // the handler.
  TDialogos::EntradaOk("1800");
  EXPECT_TRUE(TDialogos::EntradaAberta());
  EXPECT_EQ(g.eventos.last(), "aviso:Ano inválido.");
  EXPECT_EQ(r, 0);
  TDialogos::EntradaOk("2010");
  EXPECT_FALSE(TDialogos::EntradaAberta());
  EXPECT_EQ(r, 1);
  EXPECT_EQ(texto, "2010");

  // A second request while open replaces the first.
  TDialogos::InputDados("codigo", "Informe", h, 8, 1);
  TDialogos::InputDados("nome", "Informe o nome", h, 20, 2);
  EXPECT_EQ(g.entrada.FTipo, TTipoInfo::Texto);
  EXPECT_EQ(g.entrada.FTitulo, "NOME");
  EXPECT_FALSE(g.manteve);
  // An unknown kind number keeps the previous kind and text.
  TDialogos::InputDados("outro", "x", h, 3, 7);
  EXPECT_EQ(g.entrada.FTipo, TTipoInfo::Texto);
  EXPECT_EQ(g.entrada.FTamanhoMaximo, 20);
  EXPECT_TRUE(g.manteve);
  // Cancel answers 2.
  TDialogos::EntradaCancel();
  EXPECT_EQ(r, 2);

  // A caption that is a key shows as its translation, upper-cased, like a title.
  TDialogos::InputDados("Informacao", "Informe o valor", h, 4, 1);
  EXPECT_EQ(g.entrada.FTitulo, "INFORMAÇÃO");
  // The caption "Detalhe" is a key, so the title becomes its upper-cased translation. A cancelled
  // entry hands back empty text.
  TDialogos::InputEmail("Detalhe", "Digite o e-mail", h);
  EXPECT_EQ(g.entrada.FTitulo, "VERIFIQUE O CABO");
  TDialogos::EntradaCancel();
  EXPECT_EQ(texto, "");

  // E-mail entries are lower-cased and allow up to 150 characters.
  TDialogos::InputEmail("e-mail", "Informe", h);
  EXPECT_TRUE(g.entrada.FMinusculas);
  EXPECT_EQ(g.entrada.FTamanhoMaximo, 150);
}

// A notice that comes while a question waits for its answer (another flow's status,
// the update check's notice over the connection question) puts the question aside;
// once the notice has gone, and any message shown meanwhile has been answered, the
// same question is back and its answer reaches the one who asked.
TEST_F(DialogosTest, ANoticeNeverDiscardsAQuestionWaitingForItsAnswer) {
  // Each case combines a question with a handler, either the plain status or the titled notice,
  // and a way the notice ends.
  enum class Pergunta { OkCancel, Person, OkComResposta };
  enum class Fim { StatusHide, HideMensagemStatus, MensagemRespondida };
  struct Caso {
    const char* nome;
    Pergunta pergunta;
    bool tituloDoAviso;  // the titled notice instead of the status notice
    Fim fim;
  };
  const Caso casos[] = {
      {"question, status, StatusHide", Pergunta::OkCancel, false, Fim::StatusHide},
      {"question, status, HideMensagemStatus", Pergunta::OkCancel, false, Fim::HideMensagemStatus},
      {"question, titled notice, HideMensagemStatus", Pergunta::OkCancel, true, Fim::HideMensagemStatus},
      {"question, status, result message answered", Pergunta::OkCancel, false, Fim::MensagemRespondida},
      {"custom buttons, status, StatusHide", Pergunta::Person, false, Fim::StatusHide},
      {"custom buttons, titled notice, HideMensagemStatus", Pergunta::Person, true, Fim::HideMensagemStatus},
      {"OK with a handler, status, StatusHide", Pergunta::OkComResposta, false, Fim::StatusHide},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Reset and clear the log per case, so the `g.eventos.last()` check sees only this case's
    // events.
    TDialogos::Reinicia();
    g.eventos.clear();
    int resposta = 0;
    QString codigo;
    switch (c.pergunta) {
      case Pergunta::OkCancel:
        TDialogos::PerguntaShow("Informacao", "Deseja conectar agora?", [&](int r) { resposta = r; });
        break;
      case Pergunta::Person:
        TDialogos::MensagemPersonShow("Informacao", "Qual cabo está ligado?", "Sim", "A", "Nao", "B",
                                      [&](int r, const QString& k) {
                                        resposta = r;
                                        codigo = k;
                                      });
        break;
      case Pergunta::OkComResposta:
        TDialogos::MensagemShow("Informacao", "Ligue a ignição e confirme.", [&](int r) { resposta = r; });
        break;
    }
    // The text is captured before the notice, so the restored question can be compared with it
    // afterwards.
    const QString texto = TDialogos::MensagemAtual().FTexto;
    if (c.tituloDoAviso)
      TDialogos::MensagemStatusShow("Aguarde");
    else
      TDialogos::StatusShow("Aguarde");
    // Only the notice is on screen; the question cannot be answered under it.
    EXPECT_FALSE(TDialogos::MensagemVisivel());
    EXPECT_TRUE(TDialogos::StatusVisivel() || TDialogos::MensagemStatusVisivel());
    // While the notice covers the question, OK and the first button must not reach the hidden
    // question's handler.
    TDialogos::PressionaOk();
    TDialogos::PressionaBotaoPerson(1);
    EXPECT_EQ(resposta, 0);
    switch (c.fim) {
      case Fim::StatusHide: TDialogos::StatusHide(); break;
      case Fim::HideMensagemStatus: TDialogos::HideMensagemStatus(); break;
      // A message shown and answered while the question is set aside gets that answer, and the
      // question's handler still receives nothing.
      case Fim::MensagemRespondida:
        // The work behind the notice ends with a message of its own.
        TDialogos::MensagemShow("Falha", "Servidor não respondeu.");
        EXPECT_EQ(TDialogos::MensagemAtual().FTexto, "Servidor não respondeu.");
        TDialogos::PressionaOk();
        EXPECT_EQ(resposta, 0);
        break;
    }
    ASSERT_TRUE(TDialogos::MensagemVisivel());
    EXPECT_EQ(TDialogos::MensagemAtual().FTexto, texto);
    // The returning question is presented again and logged as "msg:" with its title and text.
    EXPECT_EQ(g.eventos.last(), "msg:INFORMAÇÃO|" + texto);
    if (c.pergunta == Pergunta::Person) {
      TDialogos::PressionaBotaoPerson(2);
      EXPECT_EQ(codigo, "B");
      EXPECT_EQ(resposta, kResultadoOk);
    } else if (c.pergunta == Pergunta::OkCancel) {
      TDialogos::TeclaEscape();
      EXPECT_EQ(resposta, kResultadoCancel);
    } else {
      TDialogos::TeclaEnter();
      EXPECT_EQ(resposta, kResultadoOk);
    }
    EXPECT_FALSE(TDialogos::MensagemVisivel());
  }
}

// A plain message that waits for nothing is closed by a notice, as before, and
// does not come back; two questions put aside come back the latest first; closing
// every dialog on purpose ends them.
TEST_F(DialogosTest, PlainMessagesGoQuestionsComeBackInTurn) {
  // This message waits for no answer, so the notice discards it and StatusHide does not bring it
  // back.
  TDialogos::MensagemShow("Informacao", "Arquivo salvo.");
  TDialogos::StatusShow("Aguarde");
  TDialogos::StatusHide();
  EXPECT_FALSE(TDialogos::MensagemVisivel());

  QStringList respostas;
  // Two questions are set aside by successive notices and come back latest first: the second is
  // answered OK (1), then the first Cancel (2).
  TDialogos::PerguntaShow("Informacao", "Primeira pergunta?", [&](int r) { respostas << "1:" + QString::number(r); });
  TDialogos::StatusShow("Aguarde");
  TDialogos::PerguntaShow("Informacao", "Segunda pergunta?", [&](int r) { respostas << "2:" + QString::number(r); });
  TDialogos::StatusShow("Aguarde");
  TDialogos::StatusHide();
  ASSERT_EQ(TDialogos::MensagemAtual().FTexto, "Segunda pergunta?");
  TDialogos::PressionaOk();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTexto, "Primeira pergunta?");
  TDialogos::PressionaCancel();
  EXPECT_EQ(respostas, QStringList({"2:1", "1:2"}));
  EXPECT_FALSE(TDialogos::MensagemVisivel());

  // Closing every dialog on purpose (the device closed its message) ends the ones
  // put aside too.
  TDialogos::PerguntaShow("Informacao", "Terceira pergunta?", [&](int r) { respostas << "3:" + QString::number(r); });
  TDialogos::StatusShow("Aguarde");
  // HideMensagens also discards the questions set aside, so the third question's handler never
  // runs and only two answers are recorded.
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  EXPECT_EQ(respostas.size(), 2);
}

}  // namespace
}  // namespace tovra
