// The program's components as a user sees them: every dialog kind drawn the same
// way (the page dimmed, one card, secondary buttons outlined on the left, the
// primary one filled on the right), one dialog at a time with a question always on
// top of a progress box, and the start page's entries not left lit after returning.
#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QTest>
#include <algorithm>
#include <functional>

#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/selecaoatual.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/selecao/frmselecao.h"
#include "screens/base/framefloatbutton.h"
#include "screens/diagnostico/frmtutorial.h"
#include "screens/base/frmviewprogress.h"
#include "screens/base/tema.h"
#include "tests/support/telas_teste.h"

using namespace tovra;
using tovra::test::TelasFixture;

namespace {

int Luz(QColor c) { return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000; }

class Componentes : public TelasFixture {
 protected:
  // The program's look, as tovra sets it.
  void SetUp() override {
    TelasFixture::SetUp();
    qApp->setStyleSheet(tema::FolhaDeEstilo());
  }
  void TearDown() override {
    TfrmViewProgress::Fecha();
    qApp->setStyleSheet(QString());
    TelasFixture::TearDown();
  }
  QImage Foto() { return Janela()->grab().toImage(); }
  // The layer of the dialog in front (a direct child of the host), null when none.
  QWidget* Camada() {
    const QString nome = DialogoVisivel();
    if (nome.isEmpty()) return nullptr;
    const QString objeto = nome == "TframeEntradaDados" ? QString("TClassPopupEntradaDados") : nome;
    for (QWidget* w : Janela()->findChildren<QWidget*>(objeto, Qt::FindDirectChildrenOnly))
      if (w->isVisible()) return w;
    return nullptr;
  }
  QRect NaJanela(QWidget* w) const { return QRect(w->mapTo(Janela(), QPoint(0, 0)), w->size()); }
};

// ---------------------------------------------------------------- one look for every kind

struct CasoDialogo {
  const char* nome;
  std::function<void(QWidget* janela)> abre;
  QStringList botoes;  // the visible buttons' object names, left to right
};

class CadaDialogo : public Componentes, public ::testing::WithParamInterface<CasoDialogo> {};

TEST_P(CadaDialogo, DimmedPageOneCardSecondaryOutlinedLeftPrimaryFilledRight) {
  const CasoDialogo& c = GetParam();
  Processa();
  const QImage antes = Foto();
  c.abre(Janela());
  Processa();

  // Exactly one dialog in front, covering the whole page.
  QWidget* camada = Camada();
  ASSERT_NE(camada, nullptr) << c.nome;
  EXPECT_EQ(NaJanela(camada), Janela()->rect()) << c.nome;
  int abertos = 0;
  for (QWidget* w : Janela()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible() && (w->objectName().startsWith("Tfrm") || w->objectName().startsWith("TClassPopup"))) ++abertos;
  EXPECT_EQ(abertos, 1) << c.nome;

  // One card.
  QList<QFrame*> cartoes;
  for (QFrame* f : camada->findChildren<QFrame*>())
    if (f->isVisible() && (f->objectName() == "rdrPopup" || f->property("papel").toString() == "cartaoDialogo"))
      cartoes << f;
  ASSERT_EQ(cartoes.size(), 1) << c.nome;
  const QRect cartao = NaJanela(cartoes[0]);

  // The page is dimmed all round the card: a corner of the page is much darker
  // than it was, and the card is opaque (the same wherever the page lies under it).
  const QImage depois = Foto();
  EXPECT_LT(Luz(depois.pixelColor(8, 8)), Luz(antes.pixelColor(8, 8)) - 60) << c.nome;
  EXPECT_LT(Luz(depois.pixelColor(Janela()->width() - 8, Janela()->height() - 8)),
            Luz(antes.pixelColor(Janela()->width() - 8, Janela()->height() - 8)) - 60)
      << c.nome;
  EXPECT_EQ(depois.pixelColor(cartao.left() + cartao.width() / 2, cartao.bottom() - 4).alpha(), 255) << c.nome;

  // The buttons: in the card, on one row, in the fixed order; the last one primary
  // and filled, the others secondary and outlined.
  QList<QPushButton*> botoes;
  for (QPushButton* b : camada->findChildren<QPushButton*>())
    if (b->isVisible()) botoes << b;
  std::sort(botoes.begin(), botoes.end(), [&](QPushButton* a, QPushButton* b) { return NaJanela(a).x() < NaJanela(b).x(); });
  QStringList nomes;
  for (QPushButton* b : botoes) nomes << b->objectName();
  EXPECT_EQ(nomes, c.botoes) << c.nome;
  for (int i = 0; i < botoes.size(); ++i) {
    QPushButton* b = botoes[i];
    const QRect r = NaJanela(b);
    EXPECT_TRUE(cartao.contains(r)) << c.nome << " " << b->objectName().toStdString();
    EXPECT_EQ(r.center().y(), NaJanela(botoes[0]).center().y()) << c.nome;
    EXPECT_GE(r.height(), 44) << c.nome;
    const bool primario = i == botoes.size() - 1;
    EXPECT_EQ(b->property("papel").toString(), primario ? "primario" : "secundario") << c.nome;
    // Filled: the theme's orange inside; outlined: white inside, a darker edge.
    const QColor dentro = depois.pixelColor(r.left() + 10, r.top() + 6);
    if (primario) {
      EXPECT_GT(dentro.red(), 220) << c.nome;
      EXPECT_LT(dentro.blue(), 120) << c.nome;
    } else {
      EXPECT_GT(Luz(dentro), 245) << c.nome;
      EXPECT_LT(Luz(depois.pixelColor(r.left() + r.width() / 2, r.top())), Luz(dentro) - 25) << c.nome;
    }
  }
}

const CasoDialogo kDialogos[] = {
    {"mensagem", [](QWidget*) { TDialogos::MensagemShow("Falha", "O equipamento não respondeu ao comando"); }, {"imgOk"}},
    {"pergunta", [](QWidget*) { TDialogos::PerguntaShow("Confirmacao", "Deseja apagar as falhas agora?"); },
     {"imgCancel", "imgOk"}},
    {"um botao proprio",
     [](QWidget*) { TDialogos::MensagemPersonShow("Informacao", "Ligue a ignição e toque em continuar", "Continuar", "74", "", ""); },
     {"retBtn01"}},
    {"dois botoes proprios",
     [](QWidget*) {
       TDialogos::MensagemPersonShow("Atencao", "Você precisa entrar na sua conta", "Fazer login", "01", "Cancelar", "02");
     },
     {"retBtn02", "retBtn01"}},
    {"aviso titulado", [](QWidget*) { TDialogos::MensagemStatusShow("Gravando o relatório no equipamento"); }, {}},
    {"status", [](QWidget*) { TDialogos::StatusShow("Aguarde, lendo as falhas..."); }, {}},
    {"entrada", [](QWidget*) { TDialogos::InputDados("Rotação", "Informe a nova rotação", {}, 4, 2); },
     {"imgCancel", "imgOk"}},
    {"entrada invalida",
     [](QWidget*) {
       TDialogos::InputAno("Ano", "Informe o ano do veículo", {});
       TDialogos::EntradaOk("1989");
     },
     {"btnAvisoOk"}},
    {"progresso",
     [](QWidget* janela) { TfrmViewProgress::Mostra(janela, "Analisando veículo...", "Pode levar alguns minutos.", 1, 4); },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Tipos, CadaDialogo, ::testing::ValuesIn(kDialogos), [](const auto& i) {
  QString n = QString::fromUtf8(i.param.nome);
  n.replace(' ', '_');
  return n.toStdString();
});

// ---------------------------------------------------------------- one at a time

TEST_F(Componentes, AQuestionRaisedDuringProgressIsOnTopAndAnswerable) {
  TfrmViewProgress::Mostra(Janela(), "Analisando veículo...", "Pode levar alguns minutos.", 1, 4);
  Processa();
  TframeViewProgress* progresso = TfrmViewProgress::Frame();
  ASSERT_TRUE(progresso && progresso->isVisible());
  int resposta = 0;
  TDialogos::PerguntaShow("Confirmacao", "Deseja continuar a análise?", [&](int r) { resposta = r; });
  // The progress goes on under it: an update does not bring the box back over it.
  TfrmViewProgress::Atualiza(2, 4, "Analisando veículo... 50%");
  Processa();

  EXPECT_EQ(DialogoVisivel(), "TfrmMensagem");
  EXPECT_FALSE(progresso->isVisible());  // one dialog at a time: the box waits
  EXPECT_TRUE(TfrmViewProgress::Visivel());
  TfrmMensagem* m = Dialogos()->Mensagem();
  // Nothing lies over the OK button where a person would tap it.
  const QPoint alvo = m->imgOk->mapTo(Janela(), m->imgOk->rect().center());
  EXPECT_EQ(Janela()->childAt(alvo), m->imgOk);
  Clica(m->imgOk);
  EXPECT_EQ(resposta, kResultadoOk);
  // Answered: the running progress comes back, with what it reached meanwhile.
  Processa();
  EXPECT_TRUE(progresso->isVisible());
  EXPECT_EQ(progresso->lblAtualizacao->text(), QString::fromUtf8("Analisando veículo... 50%"));
  EXPECT_EQ(DialogoVisivel(), "TfrmViewProgress");
  TfrmViewProgress::Fecha();
  Processa();
  EXPECT_EQ(DialogoVisivel(), "");
}

TEST_F(Componentes, AnInvalidEntryNoticeHidesTheEntryAndGivesItBackWithTheText) {
  TDialogos::InputAno("Ano", "Informe o ano do veículo", {});
  auto* popup = Dialogos()->Entrada();
  Digita(popup->FFrame->edtValue, "1989");
  Clica(popup->FFrame->imgOk);
  ASSERT_TRUE(Dialogos()->Aviso()->isVisible());
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(DialogoVisivel(), "TfrmAviso");
  Clica(Dialogos()->Aviso()->findChild<QPushButton*>("btnAvisoOk"));
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->FFrame->edtValue->text(), "1989");
  EXPECT_EQ(DialogoVisivel(), "TframeEntradaDados");
}

// ---------------------------------------------------------------- the tutorial's card

// The fault-list tutorial over a page with a fault list: each page's card is
// opaque, and the pages about the list's rows open the veil over the first row,
// keep their card off it and point at it.
TEST_F(Componentes, TheTutorialCardIsOpaqueAndPointsAtTheRowItExplains) {
  // A page in a loud colour under everything, and a fault list on it.
  auto* pagina = new QWidget(Janela());
  pagina->setStyleSheet("background: #FF0000;");
  pagina->setGeometry(Janela()->rect());
  auto* lista = new QListWidget(pagina);
  lista->setObjectName("ltvFalhas");
  lista->setStyleSheet("QListWidget { background: #FFFFFF; } QListWidget::item { min-height: 56px; }");
  lista->setGeometry(16, 140, Janela()->width() - 32, 200);
  lista->addItems({"P0105 - Sensor MAP - circuito - Falha presente", "P0120 - Sensor de posição da borboleta"});
  pagina->show();
  auto* t = new TfrmTutorial(Navegador());
  t->setParent(Janela());
  t->setGeometry(Janela()->rect());
  t->MostraInfoFalha(56);
  Processa();

  auto cartao = [&] {
    for (QWidget* w : t->findChildren<QWidget*>())
      if (w->property("cartaoTutorial").toBool() && w->isVisible()) return NaJanela(w);
    return QRect();
  };
  const QRect linha(lista->viewport()->mapTo(Janela(), lista->visualRect(lista->model()->index(0, 0)).topLeft()),
                    lista->visualRect(lista->model()->index(0, 0)).size());
  QStringList paginas;
  for (int i = 0; i < 4; ++i) {
    const QString nome = t->PaginaAtual();
    paginas << nome;
    const QRect c = cartao();
    ASSERT_TRUE(c.isValid()) << nome.toStdString();
    const QImage f = Foto();
    // Opaque: the red page never shows in the card, not even between its texts.
    const QColor canto = f.pixelColor(c.left() + 8, c.top() + 8);
    EXPECT_EQ(canto, QColor(Qt::white)) << nome.toStdString();
    const bool sobreALinha = nome == "tbiInfoFalha" || nome == "tbiCliqueFalha";
    if (sobreALinha) {
      EXPECT_FALSE(c.intersects(linha)) << nome.toStdString();
      // The row shows as it is through the opening; the rest of the page is veiled.
      EXPECT_GT(Luz(f.pixelColor(linha.right() - 40, linha.center().y())), 230) << nome.toStdString();
      // The arrow: the theme's orange between the card and the row.
      const int x = std::clamp(linha.center().x(), c.left() + 24, c.right() - 24);
      const int y = (c.top() + linha.bottom()) / 2;
      const QColor seta = f.pixelColor(x, y);
      EXPECT_GT(seta.red(), 220) << nome.toStdString();
      EXPECT_LT(seta.blue(), 120) << nome.toStdString();
    } else {
      EXPECT_NEAR(c.center().x(), Janela()->width() / 2, 2) << nome.toStdString();
    }
    EXPECT_LT(Luz(f.pixelColor(4, Janela()->height() - 4)), 80) << nome.toStdString();
    if (t->FCircNext->isVisible()) Clica(t->FCircNext);
    Processa();
  }
  EXPECT_EQ(paginas, (QStringList{"tbiAberturaInfoFalha", "tbiOqueEDica", "tbiInfoFalha", "tbiCliqueFalha"}));
  t->acnFecharExecute();
  Processa();
  delete pagina;
}

// ---------------------------------------------------------------- no stuck pressed state

class EntradasInicio : public Componentes {
 protected:
  void SetUp() override {
    Componentes::SetUp();
    ASSERT_TRUE(test::InstalaSelecaoDemo());
    tela = test::AbreSelecao(Navegador(), Janela());
    Processa();
  }
  void TearDown() override {
    delete tela;
    Componentes::TearDown();
  }
  // The card's fill just under its top edge (above its picture).
  QColor Fundo(int linha) {
    QAbstractItemView* v = tela->ltvModalidades;
    const QRect r = v->visualRect(v->model()->index(linha, 0));
    const QImage foto = v->viewport()->grab().toImage();
    return foto.pixelColor(r.center().x(), r.top() + 14);
  }
  TfrmSelecao* tela = nullptr;
};

TEST_F(EntradasInicio, ACardPressedThenReturnedToIsNotHighlighted) {
  QListWidget* l = tela->ltvModalidades;
  ASSERT_GT(l->count(), 1);
  const QColor solto = Fundo(0);
  // The sampler sees a lit card (the control for the check below).
  l->item(0)->setSelected(true);
  ASSERT_NE(Fundo(0), solto);
  l->clearSelection();

  const QPoint centro = l->visualRect(l->model()->index(0, 0)).center();
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centro);
  Processa();
  ASSERT_EQ(tela->PaginaAtual(), "tbiMontadora");
  Tecla(tela, Qt::Key_Escape);
  Processa();
  ASSERT_EQ(tela->PaginaAtual(), "tbiModalidades");
  EXPECT_TRUE(l->selectedItems().isEmpty());
  for (int i = 0; i < l->count(); ++i) EXPECT_EQ(Fundo(i), solto) << i;
}

}  // namespace
