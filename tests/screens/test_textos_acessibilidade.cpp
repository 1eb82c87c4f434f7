// What the mechanic reads and what assistive tools find: no dictionary key on the
// selection pages, the recent-systems page that says when it has nothing to show,
// every icon-only button with an accessible name and a tooltip, and the screen
// dictionaries naming components that their screens have.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <ostream>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/framefloatbutton.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "screens/diagnostico/framefalhas.h"
#include "screens/diagnostico/frameparamlista.h"
#include "screens/diagnostico/framezintra.h"
#include "screens/diagnostico/frmatuadorajuste.h"
#include "screens/ajustes/frmatualizacao.h"
#include "screens/conta/frmbrevanta.h"
#include "screens/conta/frmbrevantasolucoes.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/diagnostico/frmbuscafalhas.h"
#include "screens/diagnostico/frmdiagnostico.h"
#include "screens/ajustes/frmlistabt.h"
#include "screens/conta/frmloginbrevanta.h"
#include "screens/ajustes/frmmeuvexlin.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "screens/diagnostico/frmpopupinfosistema.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/selecao/frmselecao.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/selecao/frmultacessados.h"
#include "tests/fluxos/sessao_simulada.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Turns a UTF-8 literal into a QString, so that expected texts with accents, such as the
// empty-page sentence and "Início", compare equal to what the screens show.
QString U(const char* s) { return QString::fromUtf8(s); }

// The demo dictionaries are kept in the source tree. InstalaDicionariosDemo copies every .ini file
// found here into the base folder.
QString PastaDicionariosDemo() { return test::SourceDir() + "/data/demo/dicionarios/"; }

// A button that shows only a picture, or only a sign standing for one ("‹", "✕", "+").
bool SoIcone(const QAbstractButton* b) {
  // The text decides. An empty text counts as icon-only only when an icon is set, so a blank
  // button with no icon is not checked. A non-empty text counts only if none of its characters is
  // a letter or a digit: "‹" or "✕" qualifies, while "OK" or "+1" does not.
  const QString t = b->text();
  if (t.isEmpty()) return !b->icon().isNull();
  for (QChar c : t)
    if (c.isLetterOrNumber()) return false;
  return true;
}

// One button met by the walk: the screen label it came from, its object name (or its class name),
// and the accessible name and tooltip it carried. These are kept as text so that one failure can
// list every offender.
struct TBotaoVisto {
  QString tela, nome, nomeAcessivel, dica;
};

// Every icon-only button and floating button under the widget (itself included).
QList<TBotaoVisto> BotoesDeIcone(QWidget* raiz, const QString& tela) {
  QList<TBotaoVisto> r;
  // findChildren returns only descendants, so the root is prepended. Without this, a root that is
  // itself a floating button, or any button, would be skipped.
  QList<QWidget*> todos = raiz->findChildren<QWidget*>();
  todos.prepend(raiz);
  for (QWidget* w : todos) {
    const auto* b = qobject_cast<QAbstractButton*>(w);
    const bool flutuante = qobject_cast<TClassFloatButton*>(w) != nullptr;
    // Floating buttons are kept whatever their text. Other widgets are kept only when they are
    // buttons that pass SoIcone.
    if (!flutuante && !(b && SoIcone(b))) continue;
    // Unnamed widgets fall back to their class name. The "screen/name" keys asserted later can
    // therefore only match buttons that have an object name set.
    const QString nome = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    r << TBotaoVisto{tela, nome, w->accessibleName(), w->toolTip()};
  }
  return r;
}

// A single recent-system record with identity strings, system and model ids and an empty fault
// list. One record is enough to make the recent page build a tile.
Json RegistroRecente() {
  Json e = Json::object();
  e["str_data"] = "10/12/2026";
  e["str_montadora"] = "Fiat";
  e["str_grupo_modelo"] = "Palio";
  e["str_modelo"] = "Fire 1.0 Flex";
  e["str_sistema"] = "IAW 4SF";
  e["str_ano"] = "(05>16)";
  e["sistema_id"] = 102;
  e["modelo_id"] = 2001;
  e["lista_dtc"] = Json::array();
  return e;
}

class TextosTela : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    // The folders are initialised and created before any test copies dictionaries into
    // Pastas::Base().
    Pastas::Inicializa();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
  }
  // The demo dictionaries in the base folder, the message dictionary loaded, as
  // the start sequence leaves them.
  void InstalaDicionariosDemo() {
    // QFile::copy does not overwrite, so a copy that fails can mean a file of that name is already
    // in the base folder.
    for (const QString& n : QDir(PastaDicionariosDemo()).entryList({"*.ini"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(PastaDicionariosDemo() + n, Pastas::Base() + n)) << n.toStdString();
    // The message dictionary is loaded from the copied file with "PT". ChavesComTexto reads it
    // back through Mensagens().
    TDicionario::Inicializa(Pastas::Base() + nomes::kDicMsgs, "PT");
    ASSERT_NE(TDicionario::Mensagens(), nullptr);
  }
  // The keys of the message dictionary that have a text of their own.
  static QSet<QString> ChavesComTexto() {
    QSet<QString> r;
    // A key whose Portuguese translation equals the key itself has no text of its own and is left
    // out. Only keys that would look different when shown raw are searched for on screen.
    for (const QString& k : TDicionario::Mensagens()->ChavesTrad())
      if (TDicionario::Mensagens()->Traduz(k, "PT") != k) r << k;
    return r;
  }
};

// ---------------------------------------------------------------- no key on screen

TEST_F(TextosTela, TheSelectionPagesOfTheJourneyShowTextsNeverKeys) {
  InstalaDicionariosDemo();
  ASSERT_TRUE(test::InstalaCatalogoDemo());
  using P = TfrmSelecao::TPagina;
  // Each call to confere after a click records the current page name. It then fails for any
  // visible text that equals a translated key.
  auto* tela = test::AbreSelecao(Navegador(), Janela());
  Processa();
  const QSet<QString> chaves = ChavesComTexto();
  // Finds a row by its exact title on the given page. A missing row records a failure and returns
  // row 0, so the walk goes on instead of stopping.
  auto linha = [&](P p, const QString& titulo) {
    for (int i = 0; i < tela->Modelo(p).Quantidade(); ++i)
      if (tela->Modelo(p).Linha(i).titulo == titulo) return i;
    ADD_FAILURE() << "no row " << titulo.toStdString();
    return 0;
  };
  QStringList vistas;
  auto confere = [&] {
    // The page names collected here are compared with the expected journey at the end. That
    // comparison also proves that every click reached the next page.
    vistas << tela->PaginaAtual();
    for (const QString& t : TextosVisiveis(tela))
      EXPECT_FALSE(chaves.contains(t)) << "the key " << t.toStdString() << " is on " << tela->PaginaAtual().toStdString();
  };
  confere();
  // Choosing the mode opens the manufacturers page. Each ClicaLinha then goes down one level:
  // group, model, category, system, and finally the selected system.
  tela->ClicaModalidade("icon_auto");
  confere();
  EXPECT_EQ(tela->lblTituloPagina->text(), "Montadoras");
  tela->ClicaLinha(P::Montadora, linha(P::Montadora, "FIAT"));
  confere();
  EXPECT_EQ(tela->lblTituloPagina->text(), "Grupos de modelos");
  tela->ClicaLinha(P::Grupo, linha(P::Grupo, "PALIO"));
  confere();
  tela->ClicaLinha(P::Modelo, linha(P::Modelo, "PALIO FIRE 1.0 FLEX"));
  confere();
  tela->ClicaLinha(P::Categoria, linha(P::Categoria, U("INJEÇÃO ELETRÔNICA")));
  confere();
  ASSERT_GT(tela->Modelo(P::Sistema).Quantidade(), 0);
  tela->ClicaLinha(P::Sistema, 0);
  confere();
  // The search result page of groups with models.
  tela->ClicaModalidade("icon_auto");
  // Going back to the mode and searching by text reaches the groups-with-models result page. The
  // drill-down never shows that page.
  tela->edtBusca->setText("PALIO FIRE");
  Clica(tela->btnBusca);
  Processa();
  EXPECT_EQ(tela->PaginaAtual(), "tbiGrupoComModelo");
  confere();
  EXPECT_EQ(tela->lblTituloPagina->text(), "Modelos encontrados");
  EXPECT_EQ(vistas, QStringList({"tbiModalidades", "tbiMontadora", "tbiGrupo", "tbiModelo", "tbiCategoria", "tbiSistema",
                                 "tbiSistemaSelecionado", "tbiGrupoComModelo"}));
  delete tela;
}

// ---------------------------------------------------------------- recent systems

TEST_F(TextosTela, RecentSystemsWithNoSystemSayWhyThePageIsEmptyAndHowSystemsGetThere) {
  struct Caso {
    bool dicionario;
    QString esperado;
  };
  // The demo dictionary's text, and the screen's own while the dictionary lacks the key.
  const Caso casos[] = {
      {true, U("Este equipamento ainda não tem sistemas testados. Cada sistema diagnosticado com ele aparece aqui, "
               "pronto para ser testado de novo.")},
      {false, U("Este equipamento ainda não tem sistemas testados. Cada sistema diagnosticado com ele aparece aqui, "
                "pronto para ser testado de novo.")},
  };
  // Both cases expect the same sentence: with the demo dictionary it comes from the dictionary,
  // and without it from the screen's own text.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dicionario ? "demo dictionary" : "no dictionary");
    // Clearing first keeps the no-dictionary case from seeing the dictionaries that the previous
    // case loaded.
    TDicionario::Limpa();
    if (c.dicionario) InstalaDicionariosDemo();
    // QPointer becomes null if the parent destroys the page first, so the explicit delete below
    // never acts on a dangling pointer.
    QPointer<TfrmUltAcessados> t = new TfrmUltAcessados(Navegador());
    t->setParent(Janela());
    t->setGeometry(0, 0, 1280, 800);
    t->show();
    // Before the list arrives the page does not claim anything.
    EXPECT_FALSE(t->lblSemSistemas->isVisible());
    // An empty list is what brings up the empty-state line. Before this call the label must stay
    // hidden.
    t->PrepareView(Json::array());
    EXPECT_EQ(t->QtdTiles(), 0);
    EXPECT_TRUE(t->lblSemSistemas->isVisible());
    EXPECT_TRUE(TextosVisiveis(t).contains(c.esperado));
    // The raw key must never be shown in place of the sentence.
    EXPECT_FALSE(TextosVisiveis(t).contains("SemSistemasTestados"));
    // A list with a system shows its tile and no longer the line; emptied, the line is back.
    t->PrepareView(Json::array({RegistroRecente()}));
    EXPECT_EQ(t->QtdTiles(), 1);
    EXPECT_FALSE(t->lblSemSistemas->isVisible());
    EXPECT_FALSE(TextosVisiveis(t).contains(c.esperado));
    // Emptying the list again brings the line back, so the label follows every PrepareView and not
    // only the first one.
    t->PrepareView(Json::array());
    EXPECT_TRUE(t->lblSemSistemas->isVisible());
    delete t;
  }
}

// ---------------------------------------------------------------- icon-only buttons

TEST_F(TextosTela, EveryIconOnlyButtonHasAnAccessibleNameAndATooltip) {
  ASSERT_TRUE(test::InstalaCatalogoDemo());
  // Real waiting is switched off on the test clock before the screens and dialogs below are built.
  Relogio().DefineEsperaReal(false);
  auto sessao = std::make_unique<test::TSessaoSimulada>();
  TCatalogo catalogo(*TDmTovra::Instancia());
  TSistemaDiagnostico injecao;
  injecao.SistemaID = 102;
  injecao.Sistema = "INJ";
  // A diagnosis context for system 102 over the simulated session, which TframeFalhas takes in its
  // constructor.
  TContextoDiagnostico diagnostico(*sessao->s, injecao, &catalogo);

  // Every screen and view, as their openers build them.
  std::vector<std::pair<QString, QPointer<QWidget>>> telas;
  // Screens are held by QPointer, so one destroyed before the walk fails the ASSERT_TRUE below
  // instead of being dereferenced.
  auto junta = [&](const QString& nome, QWidget* w) { telas.push_back({nome, w}); };
  junta("TfrmSelecao", new TfrmSelecao(Navegador()));
  auto* recentes = new TfrmUltAcessados(Navegador());
  // The recent page gets one record so that its tile exists before the walk; the tile's imgSA and
  // imgDownload are among the buttons expected below.
  recentes->PrepareView(Json::array({RegistroRecente()}));
  junta("TfrmUltAcessados", recentes);
  junta("TfrmMeuVexlin", new TfrmMeuVexlin(Navegador()));
  junta("TfrmPopupInfoSistema", new TfrmPopupInfoSistema(Navegador()));
  junta("TfrmListaBT", new TfrmListaBT(Navegador(), TEventosListaBT{}));
  junta("TfrmLoginBrevanta", new TfrmLoginBrevanta(Navegador()));
  junta("TfrmBrevanta", new TfrmBrevanta(Navegador()));
  junta("TfrmBrevantaSolucoes", new TfrmBrevantaSolucoes(Navegador()));
  junta("TfrmBuscaFalhas", new TfrmBuscaFalhas(Navegador()));
  junta("TfrmBuscaAutomatica", new TfrmBuscaAutomatica(Navegador()));
  junta("TfrmTutorial", new TfrmTutorial(Navegador()));
  junta("TfrmRelatorio", new TfrmRelatorio(Navegador()));
  junta("TfrmDiagnostico", new TfrmDiagnostico(Navegador()));
  junta("TframeAtualizacao", new TframeAtualizacao());
  junta("TframeFalhas", new TframeFalhas(Navegador(), diagnostico));
  junta("TframeZintra", new TframeZintra(&sessao->s->Vexlin(), {}));
  junta("TframeParamLista", new TframeParamLista());
  junta("TfrmAtuadorAjuste", new TfrmAtuadorAjuste(Navegador(), *sessao->s));
  junta("TfrmParamVersao2", new TfrmParamVersao2(Navegador(), *sessao->s));
  auto grafico = std::make_unique<TFluxoGrafico>(*sessao->s);
  // The graph screen is built over the flow object, which is released only after the screens are
  // deleted.
  junta("TfrmParamGrafico", new TfrmParamGrafico(Navegador(), *grafico));
  // The dialogs over the host window, each of them made once.
  TDialogos::PerguntaShow("Atencao", "Texto com espaço");
  TDialogos::MensagemPersonShow("Atencao", "Texto com espaço", "Sim", "01", "Nao", "02");
  TDialogos::MensagemStatusShow("Aguarde");
  TDialogos::StatusShow("Aguarde");
  TDialogos::InputDados("EntradaDados", "Valor", {}, 4, 1);
  Processa();
  junta("dialogos", Janela());
  // A plain container with one floating button for each of the four icon types, so each of those
  // types is checked.
  auto* flutuantes = new QWidget(Janela());
  for (TIconType tipo : {TIconType::itNext, TIconType::itClose, TIconType::itBack, TIconType::itCheck})
    new TClassFloatButton(flutuantes, Qt::yellow, tipo, 0, 0);
  junta("TClassFloatButton", flutuantes);

  QList<TBotaoVisto> botoes;
  for (auto& [nome, w] : telas) {
    ASSERT_TRUE(w) << nome.toStdString();
    botoes << BotoesDeIcone(w, nome);
  }
  QStringList semNome, vistos;
  for (const TBotaoVisto& b : botoes) {
    vistos << b.tela + "/" + b.nome;
    // A name or tooltip made only of whitespace counts as missing. Every offender is collected so
    // that one failure lists them all.
    if (b.nomeAcessivel.trimmed().isEmpty() || b.dica.trimmed().isEmpty())
      semNome << b.tela + "/" + b.nome + " (name \"" + b.nomeAcessivel + "\", tooltip \"" + b.dica + "\")";
  }
  // The names of the expected buttons are checked next, so a screen that lost a button, or its
  // object name, also fails.
  EXPECT_TRUE(semNome.isEmpty()) << semNome.join("\n").toStdString();
  // The walk met the icon buttons the mechanic uses on the journey: menu, exit,
  // back, home, search, the recent system's tile icon and connection test, close,
  // system information, reload, the fault detail's arrows and the tutorial's buttons.
  for (const char* b : {"TfrmSelecao/imgMenu", "TfrmSelecao/imgSair", "TfrmSelecao/imgVoltar", "TfrmSelecao/imgHome",
                        "TfrmSelecao/btnBusca", "TfrmUltAcessados/imgVoltar", "TfrmUltAcessados/imgSA",
                        "TfrmUltAcessados/imgDownload", "TfrmMeuVexlin/imgFechar", "TfrmPopupInfoSistema/imgFechar",
                        "TfrmListaBT/imgBack", "TfrmListaBT/imgReloadBT", "TfrmLoginBrevanta/btnOlho",
                        "TfrmBrevanta/btnVoltar", "TfrmBrevantaSolucoes/btnFechar", "TfrmBuscaFalhas/btnBack",
                        "TfrmBuscaFalhas/btnNext", "TfrmBuscaFalhas/btnHome", "TfrmBuscaFalhas/btnBuscar",
                        "TfrmBuscaFalhas/btnFechar", "TfrmBuscaAutomatica/imgVoltar", "TfrmTutorial/FCircNext",
                        "TfrmTutorial/FCircClose", "TfrmTutorial/FCircOK", "TfrmRelatorio/btnVoltar",
                        "TfrmDiagnostico/btnInfoSistema", "TfrmDiagnostico/btnFechar", "TframeFalhas/btnAnterior",
                        "TframeFalhas/btnProxima", "TframeFalhas/btnAddSolucao", "TfrmAtuadorAjuste/btnFechar"})
    EXPECT_TRUE(vistos.contains(QString(b))) << "not met: " << b;
  // What the names say, for the buttons whose words the mechanic hears first.
  auto nomeDe = [&](const QString& chave) {
    // Returns the accessible name of the first button with that screen/name key. When none was met
    // it returns an empty QString, which then fails the EXPECT_EQ.
    for (const TBotaoVisto& b : botoes)
      if (b.tela + "/" + b.nome == chave) return b.nomeAcessivel;
    return QString();
  };
  EXPECT_EQ(nomeDe("TfrmSelecao/imgVoltar"), "Voltar");
  EXPECT_EQ(nomeDe("TfrmSelecao/imgHome"), U("Início"));
  EXPECT_EQ(nomeDe("TfrmSelecao/imgMenu"), "Menu");
  EXPECT_EQ(nomeDe("TfrmTutorial/FCircClose"), "Fechar");

  // Teardown order: close the dialogs and cancel the input, delete the screens, release the flow,
  // process events, and only then drop the session the screens were built on.
  TDialogos::HideMensagens();
  TDialogos::EntradaCancel();
  // The host window belongs to the fixture, so only the widgets created here are deleted.
  for (auto& [nome, w] : telas)
    if (w && w != Janela()) delete w.data();
  grafico.reset();
  Processa();
  sessao.reset();
}

// ---------------------------------------------------------------- screen dictionaries

TEST_F(TextosTela, TheScreenDictionariesNameComponentsOfTheirScreensAndNoIconButton) {
  InstalaDicionariosDemo();
  auto sessao = std::make_unique<test::TSessaoSimulada>();
  struct Caso {
    const char* dicionario;
    std::function<QWidget*()> cria;
  };
  const Caso casos[] = {
      {nomes::kDicFrmConexao, [this] { return new TfrmListaBT(Navegador(), TEventosListaBT{}); }},
      {nomes::kDicFrameZintra,
       [&] {
         auto* z = new TframeZintra(&sessao->s->Vexlin(), {});
         // The frame is started on the host window before its components are looked up.
         z->IniciaTela(Janela(), 64);
         return z;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dicionario);
    // Each case reads one screen dictionary from the base folder. An empty key list would make the
    // loop below prove nothing, hence the assertion.
    const TDicionarioBase dic(Pastas::Base() + c.dicionario);
    ASSERT_FALSE(dic.ChavesTrad().isEmpty());
    QWidget* tela = c.cria();
    // Every key must be the object name of a child of the screen built for that case.
    for (const QString& chave : dic.ChavesTrad()) {
      auto* w = tela->findChild<QWidget*>(chave);
      ASSERT_NE(w, nullptr) << "no component " << chave.toStdString();
      auto* b = qobject_cast<QAbstractButton*>(w);
      // A key must not name an icon-only button, that is, one with an empty text and an icon set.
      EXPECT_FALSE(b && b->text().isEmpty() && !b->icon().isNull()) << chave.toStdString() << " is an icon button";
      // The walk gave the component its text.
      const QString texto = dic.Traduz(chave, "PT");
      if (auto* l = qobject_cast<QLabel*>(w)) {
        EXPECT_EQ(l->text(), texto);
      }
      if (b) {
        EXPECT_EQ(b->text(), texto);
      }
    }
    delete tela;
  }
}

}  // namespace
