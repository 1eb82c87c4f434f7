// The program's header on every screen: one bar across the top that follows the
// screen's width, with the screen's own content below it; the title under the name
// tests, the tour and the screen dictionaries look for; the back icon (when there is
// a way back) at its left end, named and described "Voltar", doing what Escape does;
// the actions on its right, each named and described.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <ostream>

#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "fluxos/valores/fluxo_grafico.h"
#include "screens/ajustes/frmconfiguracoes.h"
#include "screens/ajustes/frmlistabt.h"
#include "screens/ajustes/frmmeuvexlin.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/tema.h"
#include "screens/base/tela.h"
#include "screens/busca/frmbuscaautomatica.h"
#include "screens/conta/frmbrevanta.h"
#include "screens/conta/frmbrevantanovorelatorio.h"
#include "screens/conta/frmbrevantasolucoes.h"
#include "screens/conta/frmloginbrevanta.h"
#include "screens/conta/frmrelatorio.h"
#include "screens/diagnostico/frmatuadorajuste.h"
#include "screens/diagnostico/frmbuscafalhas.h"
#include "screens/diagnostico/frmdiagnostico.h"
#include "screens/selecao/frmselecao.h"
#include "screens/selecao/frmultacessados.h"
#include "screens/valores/frmparamgrafico.h"
#include "screens/valores/frmparamversao2.h"
#include "tests/fluxos/sessao_simulada.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr int kAltura = 64;  // the header's height on every screen

// A screen of nothing but a body filling its layout, and its header.
class TTelaSimples : public TTela {
 public:
  explicit TTelaSimples(TNavegacao& navegador) : TTela("TTelaSimples", navegador) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    corpo = new QLabel("corpo", this);
    v->addWidget(corpo, 1);
  }
  using TTela::Cabecalho;
  using TTela::EsquerdaCabecalho;
  QLabel* corpo;
};

class CabecalhoTela : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    qApp->setStyleSheet(tema::FolhaDeEstilo());
    Relogio().DefineEsperaReal(false);
    Pastas::Inicializa();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
  }
  void TearDown() override {
    qApp->setStyleSheet(QString());
    TelasFixture::TearDown();
  }
  // The demo dictionaries in the base folder and the message dictionary loaded, as
  // the start sequence leaves them: the titles read as the mechanic reads them.
  void InstalaDicionariosDemo() {
    const QString pasta = test::SourceDir() + "/data/demo/dicionarios/";
    for (const QString& n : QDir(pasta).entryList({"*.ini"}, QDir::Files))
      ASSERT_TRUE(QFile::copy(pasta + n, Pastas::Base() + n)) << n.toStdString();
    TDicionario::Inicializa(Pastas::Base() + nomes::kDicMsgs, "PT");
  }
  // The screen laid in the host window at that size, its events run.
  template <class T>
  T* Poe(T* tela, QSize tamanho = QSize(1280, 800)) {
    tela->setParent(Janela());
    tela->setGeometry(QRect(QPoint(0, 0), tamanho));
    tela->show();
    Processa();
    return tela;
  }
  static QRect NaTela(const QWidget* w, const QWidget* tela) { return QRect(w->mapTo(tela, QPoint(0, 0)), w->size()); }
};

// ---------------------------------------------------------------- the header itself

TEST_F(CabecalhoTela, SpansTheTopAtEverySizeWithTheScreensLayoutBelowIt) {
  auto* t = Poe(new TTelaSimples(Navegador()));
  t->Cabecalho("TITULO");
  for (QSize tamanho : {QSize(1024, 640), QSize(1280, 800), QSize(1920, 1080), QSize(800, 600)}) {
    SCOPED_TRACE(QString("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
    t->resize(tamanho);
    Processa();
    EXPECT_EQ(t->BarraCabecalho().barra->geometry(), QRect(0, 0, tamanho.width(), kAltura));
    // The body fills what is left: from the header's foot to the screen's.
    EXPECT_EQ(t->corpo->geometry(), QRect(0, kAltura, tamanho.width(), tamanho.height() - kAltura));
  }
  delete t;
}

TEST_F(CabecalhoTela, TheScreensOwnBackButtonBecomesTheBackIconAndKeepsItsHandler) {
  auto* t = Poe(new TTelaSimples(Navegador()));
  auto* meu = new QPushButton("Sair daqui", t);
  meu->setObjectName("btnMeuVoltar");
  int voltou = 0;
  QObject::connect(meu, &QPushButton::clicked, [&] { ++voltou; });
  const tema::TBarraTitulo& h = t->Cabecalho("TITULO", meu);
  Processa();
  ASSERT_EQ(h.voltar, meu);
  EXPECT_EQ(meu->parentWidget(), h.barra);
  EXPECT_EQ(meu->objectName(), "btnMeuVoltar");
  // An icon, no words on it; its words are its name and tooltip.
  EXPECT_TRUE(meu->text().isEmpty());
  EXPECT_FALSE(meu->icon().isNull());
  EXPECT_EQ(meu->accessibleName(), "Voltar");
  EXPECT_EQ(meu->toolTip(), "Voltar");
  EXPECT_GE(meu->width(), 44);
  EXPECT_GE(meu->height(), 44);
  // At the left end, before the title.
  EXPECT_LE(meu->geometry().right(), h.titulo->geometry().left());
  EXPECT_LT(h.layout->indexOf(meu), h.layout->indexOf(h.titulo));
  Clica(meu);
  EXPECT_EQ(voltou, 1);
  delete t;
}

TEST_F(CabecalhoTela, TheTitleTakesTheNameTheScreenGivesAndANewTitleReplacesTheOld) {
  const struct {
    const char* nome;  // nullptr: the header's own
    const char* esperado;
  } casos[] = {{nullptr, "lblTitulo"}, {"lblTituloPagina", "lblTituloPagina"}, {"lblTituloLogin", "lblTituloLogin"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.esperado);
    auto* t = Poe(new TTelaSimples(Navegador()));
    const tema::TBarraTitulo& h = c.nome ? t->Cabecalho("PRIMEIRO", nullptr, c.nome) : t->Cabecalho("PRIMEIRO");
    auto* titulo = t->findChild<QLabel*>(c.esperado);
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo, h.titulo);
    EXPECT_EQ(titulo->text(), "PRIMEIRO");
    QFrame* barra = h.barra;
    c.nome ? t->Cabecalho("SEGUNDO", nullptr, c.nome) : t->Cabecalho("SEGUNDO");
    EXPECT_EQ(titulo->text(), "SEGUNDO");
    EXPECT_EQ(t->BarraCabecalho().barra, barra);
    EXPECT_EQ(t->findChildren<QFrame*>("recTitulo").size(), 1);
    delete t;
  }
}

TEST_F(CabecalhoTela, AButtonAtTheLeftEndStandsWhereTheBackIconStands) {
  auto* comVoltar = Poe(new TTelaSimples(Navegador()));
  const tema::TBarraTitulo& a = comVoltar->Cabecalho("TITULO", new QPushButton(comVoltar));
  auto* comMenu = Poe(new TTelaSimples(Navegador()));
  const tema::TBarraTitulo& b = comMenu->Cabecalho("TITULO");
  QPushButton* menu = tema::BotaoIcone("imgMenu", "menu_black", "Menu", comMenu);
  comMenu->EsquerdaCabecalho(menu);
  Processa();
  EXPECT_EQ(menu->parentWidget(), b.barra);
  EXPECT_LT(b.layout->indexOf(menu), b.layout->indexOf(b.titulo));
  // The same place and the same gap before the title as a back icon.
  EXPECT_EQ(menu->geometry().left(), a.voltar->geometry().left());
  EXPECT_EQ(b.titulo->geometry().left() - menu->geometry().right(),
            a.titulo->geometry().left() - a.voltar->geometry().right());
  EXPECT_EQ(b.titulo->geometry().left(), a.titulo->geometry().left());
  delete comVoltar;
  delete comMenu;
}

// ---------------------------------------------------------------- every screen

struct TCasoTela {
  const char* tela;
  std::function<TTela*(test::TNavegadorTeste&, test::TSessaoSimulada&)> cria;
  const char* titulo;    // the title's text as built; nullptr when it comes later
  const char* nomeTitulo;
  const char* voltar;    // the back icon's object name; nullptr without a way back
  QStringList acoes;     // the icon actions on the right, in order
};

TEST_F(CabecalhoTela, EveryScreenWithAHeaderHasTheProgramsHeader) {
  InstalaDicionariosDemo();
  ASSERT_TRUE(test::InstalaCatalogoDemo());
  auto sessao = std::make_unique<test::TSessaoSimulada>();
  std::unique_ptr<TFluxoGrafico> grafico;
  const TCasoTela casos[] = {
      {"TfrmSelecao", [](auto& n, auto&) { return new TfrmSelecao(n); }, "TOVRA", "lblTitulo", nullptr, {"imgSair"}},
      {"TfrmUltAcessados", [](auto& n, auto&) { return new TfrmUltAcessados(n); }, "ÚLTIMOS SISTEMAS TESTADOS",
       "lblTitulo", "imgVoltar", {"imgSA"}},
      {"TfrmMeuVexlin", [](auto& n, auto&) { return new TfrmMeuVexlin(n); }, nullptr, "lblTitulo", "imgFechar", {}},
      {"TfrmListaBT", [](auto& n, auto&) { return new TfrmListaBT(n, TEventosListaBT{}); }, "Dispositivos Bluetooth",
       "lblTitulo", "imgBack", {"imgReloadBT"}},
      {"TfrmConfiguracoes", [](auto& n, auto&) { return new TfrmConfiguracoes(n); }, "CONFIGURAÇÕES", "lblTitulo",
       "imgVoltar", {}},
      {"TfrmLoginBrevanta", [](auto& n, auto&) { return new TfrmLoginBrevanta(n); }, "BREVANTA", "lblTituloLogin",
       nullptr, {}},
      {"TfrmBrevanta", [](auto& n, auto&) { return new TfrmBrevanta(n); }, nullptr, "lblTituloPagina", "btnVoltar", {}},
      {"TfrmBrevantaSolucoes", [](auto& n, auto&) { return new TfrmBrevantaSolucoes(n); }, nullptr, "lblTitulo",
       nullptr, {"btnFechar"}},
      {"TfrmRelatorio", [](auto& n, auto&) { return new TfrmRelatorio(n); }, "RELATÓRIO", "lblTitulo", "btnVoltar", {}},
      {"TfrmBrevantaNovoRelatorio", [](auto& n, auto&) { return new TfrmBrevantaNovoRelatorio(n); }, "NOVO RELATÓRIO",
       "lblTitulo", "btnVoltar", {}},
      // The page arrows show with the embedded browser only.
      {"TfrmBuscaFalhas", [](auto& n, auto&) { return new TfrmBuscaFalhas(n); }, nullptr, "lblTitulo", nullptr,
       {"btnBuscar", "btnFechar"}},
      {"TfrmBuscaAutomatica", [](auto& n, auto&) { return new TfrmBuscaAutomatica(n); }, "Busca automática",
       "lblTitulo", "imgVoltar", {}},
      {"TfrmDiagnostico", [](auto& n, auto&) { return new TfrmDiagnostico(n); }, "FALHAS", "lblTitulo", nullptr,
       {"btnInfoSistema", "btnFechar"}},
      {"TfrmParamVersao2", [](auto& n, auto& s) { return new TfrmParamVersao2(n, *s.s); }, "Parâmetros", "lblTitulo",
       nullptr, {}},
      {"TfrmParamGrafico",
       [&grafico](auto& n, auto& s) {
         grafico = std::make_unique<TFluxoGrafico>(*s.s);
         return new TfrmParamGrafico(n, *grafico);
       },
       "GRÁFICO", "lblTitulo", "btnVoltar", {}},
      {"TfrmAtuadorAjuste",
       [](auto& n, auto& s) {
         auto* a = new TfrmAtuadorAjuste(n, *s.s);
         EXPECT_TRUE(a->Open(test::TSessaoSimulada::kAtuador, TTipoTeste::ttAtuador));
         return a;
       },
       "Atuadores", "lblTitulo", nullptr, {}},
  };
  for (const TCasoTela& c : casos) {
    SCOPED_TRACE(c.tela);
    QPointer<TTela> t = Poe(c.cria(Navegador(), *sessao));
    ASSERT_TRUE(t);
    const tema::TBarraTitulo& h = t->BarraCabecalho();
    ASSERT_NE(h.barra, nullptr) << "no header from Cabecalho";
    for (QSize tamanho : {QSize(1024, 640), QSize(1280, 800)}) {
      t->resize(tamanho);
      Processa();
      EXPECT_EQ(h.barra->geometry(), QRect(0, 0, tamanho.width(), kAltura));
      EXPECT_TRUE(h.barra->isVisible());
      // Nothing of the screen's own lies under the header.
      for (QWidget* w : t->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != h.barra && w->isVisible()) {
          EXPECT_GE(w->geometry().top(), kAltura) << w->objectName().toStdString() << " under the header";
        }
      }
    }
    // The title, by the name the screen's readers know it.
    EXPECT_EQ(h.titulo->objectName(), c.nomeTitulo);
    if (c.titulo) {
      EXPECT_EQ(h.titulo->text(), U(c.titulo));
    }
    // The back icon at the left end, when the screen has a way back.
    if (c.voltar) {
      ASSERT_NE(h.voltar, nullptr);
      EXPECT_EQ(h.voltar->objectName(), c.voltar);
      EXPECT_EQ(h.voltar->parentWidget(), h.barra);
      EXPECT_TRUE(h.voltar->isVisible());
      EXPECT_TRUE(h.voltar->text().isEmpty());
      EXPECT_EQ(h.voltar->accessibleName(), "Voltar");
      EXPECT_EQ(h.voltar->toolTip(), "Voltar");
      EXPECT_EQ(h.layout->indexOf(h.voltar), 0);
      EXPECT_LT(NaTela(h.voltar, t).right(), NaTela(h.titulo, t).left());
    } else {
      EXPECT_EQ(h.voltar, nullptr);
    }
    // The icon actions on the right of the title, in order, each named and described.
    int anterior = h.layout->indexOf(h.titulo);
    for (const QString& nome : c.acoes) {
      SCOPED_TRACE(nome.toStdString());
      auto* b = h.barra->findChild<QAbstractButton*>(nome, Qt::FindDirectChildrenOnly);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->isVisible());
      EXPECT_GT(h.layout->indexOf(b), anterior);
      anterior = h.layout->indexOf(b);
      EXPECT_TRUE(b->text().isEmpty());
      EXPECT_FALSE(b->icon().isNull());
      EXPECT_FALSE(b->accessibleName().trimmed().isEmpty());
      EXPECT_EQ(b->toolTip(), b->accessibleName());
      EXPECT_GE(b->width(), 44);
      EXPECT_GE(b->height(), 44);
    }
    delete t.data();
    Processa();
  }
  grafico.reset();
  sessao.reset();
}

// The back icon (or the close icon of a screen without a way back) and Escape do the
// same: each, on a fresh screen, leaves the screen once.
struct TCasoSaida {
  const char* tela;
  // Builds the screen with a counter of its ways out.
  std::function<TTela*(test::TNavegadorTeste&, int&)> cria;
  const char* botao;  // the header's icon that leaves
};

TEST_F(CabecalhoTela, TheBackIconAndEscapeLeaveTheScreenAlike) {
  auto fechando = [](TTela* t, int& saidas) {
    t->OnFechou = [&saidas] { ++saidas; };
    return t;
  };
  const TCasoSaida casos[] = {
      {"TfrmUltAcessados",
       [](auto& n, int& saidas) {
         auto* t = new TfrmUltAcessados(n);
         t->FEventClose = [&saidas] { ++saidas; };
         return t;
       },
       "imgVoltar"},
      {"TfrmListaBT",
       [](auto& n, int& saidas) {
         TEventosListaBT ev;
         ev.FEventClose = [&saidas] { ++saidas; };
         return new TfrmListaBT(n, ev);
       },
       "imgBack"},
      {"TfrmConfiguracoes",
       [](auto& n, int& saidas) {
         auto* t = new TfrmConfiguracoes(n);
         t->FEventClose = [&saidas] { ++saidas; };
         return t;
       },
       "imgVoltar"},
      {"TfrmMeuVexlin",
       [](auto& n, int& saidas) {
         auto* t = new TfrmMeuVexlin(n);
         t->FEvent_Close = [&saidas] { ++saidas; };
         return t;
       },
       "imgFechar"},
      {"TfrmRelatorio", [&](auto& n, int& saidas) { return fechando(new TfrmRelatorio(n), saidas); }, "btnVoltar"},
      {"TfrmBrevantaNovoRelatorio",
       [&](auto& n, int& saidas) { return fechando(new TfrmBrevantaNovoRelatorio(n), saidas); }, "btnVoltar"},
      {"TfrmBrevantaSolucoes",
       [](auto& n, int& saidas) {
         auto* t = new TfrmBrevantaSolucoes(n);
         t->FEvent_Close = [&saidas] { ++saidas; };
         return t;
       },
       "btnFechar"},
  };
  for (const TCasoSaida& c : casos) {
    SCOPED_TRACE(c.tela);
    {
      int saidas = 0;
      QPointer<TTela> t = Poe(c.cria(Navegador(), saidas));
      auto* b = t->BarraCabecalho().barra->findChild<QAbstractButton*>(c.botao);
      ASSERT_NE(b, nullptr);
      Clica(b);
      Processa();
      EXPECT_EQ(saidas, 1) << "by the icon";
      if (t) {
        t->OnFechou = nullptr;
        delete t.data();
      }
    }
    {
      int saidas = 0;
      QPointer<TTela> t = Poe(c.cria(Navegador(), saidas));
      t->setFocus();
      Tecla(t, Qt::Key_Escape);
      Processa();
      EXPECT_EQ(saidas, 1) << "by Escape";
      if (t) {
        t->OnFechou = nullptr;
        delete t.data();
      }
    }
    Processa();
  }
}

}  // namespace
