/*
 * Shows a list of Bluetooth devices that the caller hands in. Choosing a row passes that device's
 * bare name to FEventSelected, and the back icon, the reload icon and Escape go to FEventClose and
 * FEventReload. TListaBTWidgets puts the screen behind IListaDispositivosBT. It builds the screen
 * on the first ListarPortas or Mostra and holds it in a QPointer, so a screen that has been freed
 * is built again on the next request. A change of language rebuilds the texts and the rows from
 * the kept copy FLista.
 */
#include "screens/ajustes/frmlistabt.h"

#include "diagnosis/tovraconexao.h"
#include "screens/base/navegacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/debug.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/textos.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

TfrmListaBT::TfrmListaBT(TNavegacao& navegador, const TEventosListaBT& eventos) : TTela("TfrmListaBT", navegador), FEventos(eventos) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  imgBack = tema::BotaoIcone("imgBack", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& cabecalho = Cabecalho(TDicionario::Traduz("frmConexaoCaption"), imgBack);
  imgReloadBT = tema::AcaoCabecalho(cabecalho, "imgReloadBT", "reload_black", Tx("Procurar dispositivos de novo"));
  imgReloadBT->setIconSize(QSize(32, 32));

  auto* corpo = new QWidget(this);
  auto* vc = new QVBoxLayout(corpo);
  vc->setContentsMargins(24, 16, 24, 24);
  vc->setSpacing(12);
  lblListaPortas = new QLabel(corpo);
  lblListaPortas->setObjectName("lblListaPortas");
  lblListaPortas->setProperty("papel", "subtitulo");
  ltvDispositivos = new QListWidget(corpo);
  ltvDispositivos->setObjectName("ltvDispositivos");
  ltvDispositivos->setIconSize(QSize(28, 28));
  vc->addWidget(lblListaPortas);
  vc->addWidget(ltvDispositivos, 1);
  v->addWidget(corpo, 1);

  AplicaTextos();

  // Clicks and activations (Enter or a double click) go to the same handler, so a choice made with
  // the keyboard selects the device too.
  connect(ltvDispositivos, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
    Protege("frmListaBTItemClickErro", [&] { ltvDispositivosItemClick(i); });
  });
  connect(ltvDispositivos, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
    Protege("frmListaBTItemClickErro", [&] { ltvDispositivosItemClick(i); });
  });
  connect(imgBack, &QPushButton::clicked, this, [this] {
    Protege("frmListaBTBackErro", [this] {
      if (FEventos.FEventClose) FEventos.FEventClose();
    });
  });
  connect(imgReloadBT, &QPushButton::clicked, this, [this] {
    Protege("frmListaBTReloadErro", [this] {
      if (FEventos.FEventReload) FEventos.FEventReload();
    });
  });
}

TfrmListaBT::~TfrmListaBT() = default;

void TfrmListaBT::ListarPortas(const QList<TClass_BTVexlin>& lista) {
  FLista = lista;
  ltvDispositivos->clear();
  for (const auto& d : lista) {
    // The shown text may carry the paired mark, so the name is also stored as the row's user data.
    // For example, a paired "HC-05" shows "HC-05 (Pareado)" but its data is still "HC-05".
    auto* item = new QListWidgetItem(d.Pareado ? Tx("%1 (Pareado)").arg(d.Name) : d.Name, ltvDispositivos);
    item->setData(Qt::UserRole, d.Name);  // the tag text: the bare name
    item->setIcon(TImagens::Icone("bluetooth"));
    item->setSizeHint(QSize(0, tema::kAlturaLinha));
  }
}

void TfrmListaBT::ltvDispositivosItemClick(QListWidgetItem* item) {
  if (!item) return;
  // Hands on the stored bare name, never the shown text. Nothing happens when no handler is set.
  if (FEventos.FEventSelected) FEventos.FEventSelected(item->data(Qt::UserRole).toString());
}

void TfrmListaBT::AplicaTextos() {
  setWindowTitle(QStringLiteral("Tovra - ") + TDicionario::Traduz("frmConexaoCaption"));
  Cabecalho(TDicionario::Traduz("frmConexaoCaption"));
  // The screen's own dictionary, then the hint line.
  TComponenteWidget c(this);
  TDicionario::CarregaDicionarioTela(Pastas::Base() + nomes::kDicFrmConexao, c, "frmUltAcessadosErro");
  lblListaPortas->setText(TDicionario::Traduz("SelecioneDispBT"));
}

void TfrmListaBT::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  // The dictionaries' texts, in the new language, as the screen first set them;
  // the list again (the row chosen stays chosen).
  AplicaTextos();
  // ListarPortas clears the widget, which drops the current row. FLista keeps its order, so
  // putting the same row index back chooses the same device again.
  const int linha = ltvDispositivos->currentRow();
  ListarPortas(FLista);
  if (linha >= 0) ltvDispositivos->setCurrentRow(linha);
}

bool TfrmListaBT::TeclaEscape() {
  if (FEventos.FEventClose) FEventos.FEventClose();
  return true;
}

// Empties every handler. After this, clicks, reload and Escape still reach their checks but call
// nothing.
void TfrmListaBT::FormClose() { FEventos = {}; }

namespace {
// The manager's view of the list: the screen frees itself when closed, so a later
// request creates it again.
class TListaBTWidgets : public IListaDispositivosBT {
 public:
  TListaBTWidgets(TNavegacao& navegador, TEventosListaBT ev) : FNavegador(navegador), FEv(std::move(ev)) {}
  ~TListaBTWidgets() override {
    // The QPointer goes null once the screen is freed, so only a screen that still exists gets
    // closed.
    if (FTela) FTela->Fecha();
  }
  void ListarPortas(const QList<TClass_BTVexlin>& lista) override { Tela()->ListarPortas(lista); }
  void Mostra() override { Tela()->Mostra(); }
  // Closing never builds a screen; only ListarPortas and Mostra build one, through Tela.
  void Fecha() override {
    if (FTela) FTela->Fecha();
  }

 private:
  TfrmListaBT* Tela() {
    if (!FTela) FTela = new TfrmListaBT(FNavegador, FEv);
    return FTela;
  }
  TNavegacao& FNavegador;
  TEventosListaBT FEv;
  QPointer<TfrmListaBT> FTela;
};
}  // namespace

std::unique_ptr<IListaDispositivosBT> CriaListaBTWidgets(TNavegacao& navegador, const TEventosListaBT& eventos) {
  return std::make_unique<TListaBTWidgets>(navegador, eventos);
}

}  // namespace tovra
