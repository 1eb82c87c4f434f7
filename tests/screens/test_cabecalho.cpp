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

}  // namespace
