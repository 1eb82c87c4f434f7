// The release's pictures on screen: shown whole in whatever room the window
// leaves, the "no picture" state where a picture is missing or unreadable, and the
// selection screen's connector and adapter pages at the smallest window.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "catalogue/dmtovra.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/base/figura.h"
#include "screens/selecao/frmselecao.h"
#include "tests/support/telas_teste.h"
#include "tests/support/testsupport.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// A picture whose middle is red inside a blue frame, so a look at the screen tells
// whether it is drawn whole.
QImage Quadro(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QPainter p(&img);
  p.fillRect(QRect(w / 10, h / 10, w * 8 / 10, h * 8 / 10), Qt::red);
  return img;
}

bool SemImagemVisivel(const TFigura& f) {
  const auto* texto = f.findChild<QLabel*>("lblSemImagem");
  const auto* icone = f.findChild<QLabel*>("imgSemImagem");
  return texto && icone && texto->isVisible() && texto->text() == U("Imagem não disponível") && icone->isVisible() &&
         !icone->pixmap().isNull();
}

class Figura : public test::TelasFixture {
 protected:
  QTemporaryDir FDir;
};

TEST_F(Figura, AMissingOrUnreadablePictureShowsTheNoPictureState) {
  QFile lixo(FDir.filePath("estragada.png"));
  ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
  lixo.write("\x89PNG\r\n\x1a\n isto nao e uma figura");
  lixo.close();
  const QString casos[] = {FDir.filePath("nao_existe.png"), FDir.filePath("estragada.png"), QString(), FDir.path()};
  for (const QString& arquivo : casos) {
    TFigura f(Janela());
    f.setGeometry(0, 0, 400, 300);
    f.show();
    Processa();
    EXPECT_FALSE(f.CarregaArquivo(arquivo)) << arquivo.toStdString();
    Processa();
    EXPECT_FALSE(f.TemImagem());
    EXPECT_TRUE(f.AreaDesenhada().isEmpty());
    EXPECT_TRUE(SemImagemVisivel(f)) << arquivo.toStdString();
  }
}

TEST_F(Figura, APictureReplacesTheNoPictureStateAndAMissingOneBringsItBack) {
  const QString arquivo = FDir.filePath("quadro.png");
  ASSERT_TRUE(Quadro(160, 100).save(arquivo));
  TFigura f(Janela());
  f.setGeometry(0, 0, 400, 300);
  f.show();
  ASSERT_TRUE(f.CarregaArquivo(arquivo));
  Processa();
  EXPECT_FALSE(f.findChild<QLabel*>("lblSemImagem")->isVisible());
  EXPECT_FALSE(f.CarregaArquivo(FDir.filePath("outra.png")));
  Processa();
  EXPECT_TRUE(SemImagemVisivel(f));
}

// A 1600 x 1000 picture in areas smaller than itself, wide and tall: drawn whole
// inside the area, proportions kept, touching the side that limits it, centred.
TEST_F(Figura, ALargePictureIsShownWholeInASmallArea) {
  const QString arquivo = FDir.filePath("grande.png");
  ASSERT_TRUE(Quadro(1600, 1000).save(arquivo));
  struct Caso {
    QSize area;
    QRect esperado;
  };
  const Caso casos[] = {
      {{480, 300}, {0, 0, 480, 300}},    // same proportions
      {{400, 500}, {0, 125, 400, 250}},  // tall: full width, centred vertically
      {{800, 200}, {240, 0, 320, 200}},  // wide: full height, centred horizontally
      {{2400, 1200}, {240, 0, 1920, 1200}},  // larger than the picture: it grows to fit
  };
  for (const Caso& c : casos) {
    TFigura f(Janela());
    f.resize(c.area);
    f.show();
    ASSERT_TRUE(f.CarregaArquivo(arquivo));
    Processa();
    EXPECT_EQ(f.AreaDesenhada(), c.esperado) << c.area.width() << "x" << c.area.height();
    EXPECT_TRUE(f.rect().contains(f.AreaDesenhada()));
    // What is painted: red in the middle, the blue frame just inside the drawn
    // rectangle's corners, and nothing of the picture outside it.
    const QImage tela = f.grab().toImage();
    const QRect r = c.esperado;
    EXPECT_EQ(QColor(tela.pixel(r.center())), QColor(Qt::red));
    EXPECT_EQ(QColor(tela.pixel(r.topLeft() + QPoint(2, 2))), QColor(Qt::blue));
    EXPECT_EQ(QColor(tela.pixel(r.bottomRight() - QPoint(2, 2))), QColor(Qt::blue));
    if (r.left() > 2) {
      EXPECT_NE(QColor(tela.pixel(r.left() - 2, r.center().y())), QColor(Qt::blue));
    }
    if (r.top() > 2) {
      EXPECT_NE(QColor(tela.pixel(r.center().x(), r.top() - 2)), QColor(Qt::blue));
    }
    EXPECT_FALSE(f.findChild<QLabel*>("lblSemImagem")->isVisible());
  }
}

// A picture the catalogue update replaced under the same name is the new one on
// screen, not the one decoded before.
TEST_F(Figura, APictureReplacedOnDiskIsReadAgain) {
  const QString arquivo = FDir.filePath("conector.png");
  ASSERT_TRUE(Quadro(160, 100).save(arquivo));
  TFigura f(Janela());
  ASSERT_TRUE(f.CarregaArquivo(arquivo));
  EXPECT_EQ(f.TamanhoOriginal(), QSize(160, 100));
  QImage nova(300, 120, QImage::Format_RGB32);
  nova.fill(Qt::green);
  ASSERT_TRUE(nova.save(arquivo));
  ASSERT_TRUE(f.CarregaArquivo(arquivo));
  EXPECT_EQ(f.TamanhoOriginal(), QSize(300, 120));
}

// A picture far larger than any screen is reduced while it is read.
TEST_F(Figura, AHugePictureIsReducedOnLoading) {
  const QString arquivo = FDir.filePath("enorme.png");
  ASSERT_TRUE(Quadro(8000, 200).save(arquivo));
  TFigura f(Janela());
  ASSERT_TRUE(f.CarregaArquivo(arquivo));
  EXPECT_LE(f.TamanhoOriginal().width(), 2048);
  EXPECT_EQ(f.TamanhoOriginal().width() / f.TamanhoOriginal().height(), 40);
}

TEST_F(Figura, APictureButtonIsNamedByItsAdapter) {
  const QString arquivo = FDir.filePath("cabo.png");
  ASSERT_TRUE(Quadro(1280, 800).save(arquivo));
  TBotaoFigura b(Janela());
  b.resize(320, 240);
  b.show();
  int cliques = 0;
  QObject::connect(&b, &QPushButton::clicked, [&] { ++cliques; });
  b.Mostra(arquivo, "CABO Y AUXILIAR");
  Processa();
  EXPECT_EQ(b.accessibleName(), "CABO Y AUXILIAR");
  EXPECT_EQ(b.toolTip(), "CABO Y AUXILIAR");
  EXPECT_EQ(b.Nome()->text(), "CABO Y AUXILIAR");
  EXPECT_TRUE(b.Figura()->TemImagem());
  // A tap on the picture is a tap on the button.
  Clica(&b);
  EXPECT_EQ(cliques, 1);
  b.Mostra(FDir.filePath("nenhum.png"), "SCANIA 16 PINOS");
  Processa();
  EXPECT_TRUE(SemImagemVisivel(*b.Figura()));
}

// The selection screen with the release's pictures in place, as the catalogue
// update leaves them.
class FiguraSelecao : public test::TelasFixture {
 protected:
  using P = TfrmSelecao::TPagina;
  void SetUp() override {
    TelasFixture::SetUp();
    ASSERT_TRUE(test::InstalaSelecaoDemo());
    const QString release = test::BinaryDir() + "/data/demo/release/files/";
    for (const QString& pasta : {QString("localizacao/"), QString("adaptadores/")}) {
      const QString destino = pasta == "localizacao/" ? Pastas::Localizacao() : Pastas::Adaptadores();
      for (const QString& n : QDir(release + pasta).entryList(QDir::Files)) {
        QFile::remove(destino + n);
        ASSERT_TRUE(QFile::copy(release + pasta + n, destino + n)) << n.toStdString();
      }
    }
    tela = test::AbreSelecao(Navegador(), Janela(), QSize(1024, 640));
    Processa();
  }
  void TearDown() override {
    delete tela;
    TelasFixture::TearDown();
  }
  // Rows are chosen by their catalogue ids, whatever their names read.
  void Escolhe(P p, qint64 id, const QString& sigla = {}) {
    for (int i = 0; i < tela->Modelo(p).Quantidade(); ++i) {
      const TLinhaSelecao& l = tela->Modelo(p).Linha(i);
      if ((sigla.isEmpty() && l.tag == id) || (!sigla.isEmpty() && l.tagString == sigla)) {
        tela->ClicaLinha(p, i);
        Processa();
        return;
      }
    }
    ADD_FAILURE() << "no row " << id << " " << sigla.toStdString();
  }
  // Down to a system: class, manufacturer, group, model, category, system.
  void AteSistema(const char* classe, qint64 montadora, qint64 grupo, qint64 modelo, const char* sigla, qint64 sistema) {
    tela->ClicaModalidade(classe);
    Escolhe(P::Montadora, montadora);
    Escolhe(P::Grupo, grupo);
    Escolhe(P::Modelo, modelo);
    Escolhe(P::Categoria, 0, sigla);
    Escolhe(P::Sistema, sistema);
    ASSERT_EQ(tela->PaginaAtual(), "tbiSistemaSelecionado");
  }
  // The widget lies whole inside the screen.
  bool Inteiro(QWidget* w) const {
    return w->isVisible() && tela->rect().contains(QRect(w->mapTo(tela, QPoint(0, 0)), w->size()));
  }

  TfrmSelecao* tela = nullptr;
};

// The PALIO's injection: its socket's place and its three-pin cable, whole in the
// window from 1024 x 640 to 1920 x 1080, with the diagnosis button still on screen
// and the picture growing with the window.
TEST_F(FiguraSelecao, TheSystemPageShowsBothPicturesWholeAtEveryWindowSize) {
  AteSistema("icon_auto", 2, 201, 2001, "IJ", 102);
  int alturaAnterior = 0;
  for (const QSize janela : {QSize(1024, 640), QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(std::to_string(janela.width()) + "x" + std::to_string(janela.height()));
    tela->setGeometry(QRect(QPoint(0, 0), janela));
    tela->tbcSistema->setCurrentWidget(tela->tbiLocalizacao);
    Processa();
    TFigura* f = tela->imgLocalizacao;
    EXPECT_TRUE(f->TemImagem());
    EXPECT_TRUE(Inteiro(f));
    EXPECT_TRUE(f->rect().contains(f->AreaDesenhada()));
    EXPECT_GE(f->AreaDesenhada().height(), 150);
    EXPECT_GT(f->AreaDesenhada().height(), alturaAnterior);
    // The drawing's own proportions, 16:10, within a pixel of rounding.
    EXPECT_NEAR(f->AreaDesenhada().width() * 10.0 / 16.0, f->AreaDesenhada().height(), 1.0);
    alturaAnterior = f->AreaDesenhada().height();
    EXPECT_TRUE(Inteiro(tela->recDiagnostico));
    EXPECT_TRUE(Inteiro(tela->btnParametros));
    tela->tbcSistema->setCurrentWidget(tela->tbiAdaptador1);
    Processa();
    EXPECT_TRUE(tela->imgAdaptador1->TemImagem());
    EXPECT_TRUE(Inteiro(tela->imgAdaptador1));
    EXPECT_TRUE(tela->imgAdaptador1->rect().contains(tela->imgAdaptador1->AreaDesenhada()));
    EXPECT_TRUE(Inteiro(tela->lblAdaptador1));
    EXPECT_EQ(tela->lblAdaptador1->text(), "FIAT 3 PINOS");
    EXPECT_TRUE(Inteiro(tela->recDiagnostico));
  }
}

// A picture the release lacks: the tab shows the "no picture" state, not a blank;
// the same for the connector code "+" (no picture named) and an empty code.
TEST_F(FiguraSelecao, AMissingPictureShowsTheNoPictureState) {
  ASSERT_TRUE(QFile::remove(Pastas::Localizacao() + "LOC_GEN_A1.png"));
  ASSERT_TRUE(QFile::remove(Pastas::Adaptadores() + "fiat_3pinos.png"));
  AteSistema("icon_auto", 2, 201, 2001, "IJ", 102);
  EXPECT_FALSE(tela->imgLocalizacao->TemImagem());
  EXPECT_TRUE(SemImagemVisivel(*tela->imgLocalizacao));
  tela->tbcSistema->setCurrentWidget(tela->tbiAdaptador1);
  Processa();
  EXPECT_TRUE(SemImagemVisivel(*tela->imgAdaptador1));
  EXPECT_EQ(tela->lblAdaptador1->text(), "FIAT 3 PINOS");
  // The same model's system whose connector code is "+".
  for (int i = 0; i < 3 && tela->PaginaAtual() != "tbiCategoria"; ++i) tela->Voltar();
  ASSERT_EQ(tela->PaginaAtual(), "tbiCategoria");
  Escolhe(P::Categoria, 0, "IM");
  if (tela->PaginaAtual() == "tbiSistema") Escolhe(P::Sistema, 601);
  ASSERT_EQ(tela->Inicio().Selecao().SistemaID, 601);
  EXPECT_TRUE(tela->lblLocalizacao->isHidden());
  EXPECT_TRUE(SemImagemVisivel(*tela->imgLocalizacao));
}

// The heavy vehicle's two cables: both tabs and the choice page show each cable
// whole at 1024 x 640; tapping a picture takes its adapter.
TEST_F(FiguraSelecao, TheTwoCablesOfAHeavyVehicleAreShownWhole) {
  AteSistema("icon_diesel", 10, 1001, 10001, "DI", 203);
  for (QWidget* aba : {tela->tbiAdaptador1, tela->tbiAdaptador2}) {
    tela->tbcSistema->setCurrentWidget(aba);
    Processa();
    TFigura* f = aba == tela->tbiAdaptador1 ? tela->imgAdaptador1 : tela->imgAdaptador2;
    EXPECT_TRUE(f->TemImagem());
    EXPECT_TRUE(Inteiro(f));
    EXPECT_TRUE(f->rect().contains(f->AreaDesenhada()));
  }
  // Its connector code is empty: the tab stays, and says there is no picture.
  ASSERT_TRUE(tela->tbcSistema->isTabVisible(0));
  tela->tbcSistema->setCurrentWidget(tela->tbiLocalizacao);
  Processa();
  EXPECT_TRUE(SemImagemVisivel(*tela->imgLocalizacao));
  tela->MostraEscolhaAdaptador();
  Processa();
  ASSERT_EQ(tela->PaginaAtual(), "tbiEscolherAdaptador");
  for (TBotaoFigura* b : {tela->imgEscolheAdaptador1, tela->imgEscolheAdaptador2}) {
    EXPECT_TRUE(Inteiro(b));
    EXPECT_TRUE(b->Figura()->TemImagem());
    EXPECT_TRUE(b->Figura()->rect().contains(b->Figura()->AreaDesenhada()));
    // A cable one can recognise, not a stamp: at least a third of the window's height.
    EXPECT_GE(b->Figura()->AreaDesenhada().height(), 640 / 3) << b->objectName().toStdString();
    EXPECT_TRUE(Inteiro(b->Nome()));
  }
  EXPECT_EQ(tela->imgEscolheAdaptador1->accessibleName(), "SCANIA 16 PINOS");
  EXPECT_EQ(tela->imgEscolheAdaptador2->accessibleName(), "CABO Y AUXILIAR");
}

}  // namespace
