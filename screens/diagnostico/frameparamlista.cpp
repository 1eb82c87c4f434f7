#include "screens/diagnostico/frameparamlista.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/objparametros.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

TframeParamLista::TframeParamLista(QWidget* pai) : QWidget(pai) {
  setObjectName("frameParamLista");
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);
  auto* listas = new QHBoxLayout;
  auto coluna = [&](const QString& nome, const QString& titulo, QListWidget*& lista, QCheckBox*& todos) {
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout;
    auto* l = new QLabel(titulo, w);
    l->setObjectName("lbl" + nome);
    tema::Titulo(l, 13);
    todos = new QCheckBox(Tx("Todos"), w);
    todos->setObjectName("swtTodos" + nome);
    topo->addWidget(l, 1);
    topo->addWidget(todos);
    v->addLayout(topo);
    lista = new QListWidget(w);
    lista->setObjectName("ltvParam" + nome);
    lista->setUniformItemSizes(true);
    // NoSelection because the chosen state is drawn by Marca (icon, colour, bold) and kept in the
    // parameter, not in Qt's selection.
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(lista, 1);
    listas->addWidget(w, 1);
    return w;
  };
  FColunaCVG = coluna("CVG", Tx("Com Visualgraph"), ltvParamCVG, swtTodosCVG);
  FColunaSVG = coluna("SVG", Tx("Sem Visualgraph"), ltvParamSVG, swtTodosSVG);
  raiz->addLayout(listas, 1);
  btnIniciaContinuo = new QPushButton(Tx("Inicia Contínuo"), this);
  btnIniciaContinuo->setObjectName("btnIniciaContinuo");
  btnIniciaContinuo->setMinimumHeight(tema::kAlturaBotao);
  tema::BotaoPrimario(btnIniciaContinuo);
  raiz->addWidget(btnIniciaContinuo);

  // Both lists share one handler; Parametro tells their rows apart by the flag stored on each row.
  for (QListWidget* l : {ltvParamCVG, ltvParamSVG})
    connect(l, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Protege("ltvParamItemClick", [&] { ltvParamCVGItemClick(i); }); });
  connect(swtTodosCVG, &QCheckBox::toggled, this,
          [this](bool b) { Protege("swtTodosCVGSwitch", [&] { swtTodosCVGSwitch(b); }); });
  connect(swtTodosSVG, &QCheckBox::toggled, this,
          [this](bool b) { Protege("swtTodosSVGSwitch", [&] { swtTodosSVGSwitch(b); }); });
  connect(btnIniciaContinuo, &QPushButton::clicked, this,
          [this] { Protege("acnIniciaContinuoExecute", [this] { acnIniciaContinuoExecute(); }); });
}

void TframeParamLista::IniciaTela(TClassDiagVexlin& sessao) {
  FSessao = &sessao;
  // Unavailable parameters get no row, and the rest start unselected; UserRole holds the id and
  // UserRole+1 whether the row came from the CVG list, both read back by Parametro.
  auto enche = [](QListWidget* lista, auto& parametros, bool cvg) {
    lista->clear();
    for (auto& p : parametros) {
      if (!p.FDisponivel) continue;
      p.FSelecionado = false;
      auto* item = new QListWidgetItem(TituloCelula(p), lista);
      item->setData(Qt::UserRole, int(p.FID));
      item->setData(Qt::UserRole + 1, cvg);
      item->setSizeHint(QSize(0, tema::kAlturaLinha));
    }
  };
  enche(ltvParamCVG, sessao.ParametrosCVG(), true);
  enche(ltvParamSVG, sessao.ParametrosSVG(), false);
  for (QCheckBox* c : {swtTodosCVG, swtTodosSVG}) {
    const QSignalBlocker b(c);
    c->setChecked(false);
  }
  // Gives every row the unselected look, which also writes false again to each listed parameter.
  for (QListWidget* l : {ltvParamCVG, ltvParamSVG})
    for (int i = 0; i < l->count(); ++i) Marca(l->item(i), false);
  // A list without rows is hidden; with both shown they share the width.
  FColunaCVG->setVisible(ltvParamCVG->count() > 0);
  FColunaSVG->setVisible(ltvParamSVG->count() > 0);
  FListaIniciada = true;
}

// Keeps the row's look and the parameter's FSelecionado in step; with no session or no matching
// parameter only the look changes.
void TframeParamLista::Marca(QListWidgetItem* item, bool selecionado) {
  item->setIcon(selecionado ? TImagens::Icone("check_black") : QIcon());
  item->setForeground(selecionado ? tema::kLaranja : tema::kTexto);
  QFont f = item->font();
  f.setBold(selecionado);
  item->setFont(f);
  if (TClassParametro* p = Parametro(item)) p->FSelecionado = selecionado;
}

TClassParametro* TframeParamLista::Parametro(QListWidgetItem* item) const {
  if (!FSessao || !item) return nullptr;
  // The UserRole+1 flag decides which of the session's two lookups is asked for the id.
  const uint32_t id = uint32_t(item->data(Qt::UserRole).toInt());
  return item->data(Qt::UserRole + 1).toBool() ? FSessao->GetParamCVG(id) : FSessao->GetParamSVG(id);
}

void TframeParamLista::ltvParamCVGItemClick(QListWidgetItem* item) {
  if (!item || !FSessao) return;
  TClassParametro* p = Parametro(item);
  // Toggles from the parameter's flag, not from the row's look; a row whose parameter is not found
  // is marked selected.
  Marca(item, !(p && p->FSelecionado));
}

// Marks every row of one list alike, whatever each row's current state; the other list is
// untouched.
void TframeParamLista::Todos(QListWidget* lista, bool ligado) {
  for (int i = 0; i < lista->count(); ++i) Marca(lista->item(i), ligado);
}

void TframeParamLista::swtTodosCVGSwitch(bool ligado) { Todos(ltvParamCVG, ligado); }
void TframeParamLista::swtTodosSVGSwitch(bool ligado) { Todos(ltvParamSVG, ligado); }

void TframeParamLista::acnIniciaContinuoExecute() {
  // Counted here: the session's count is a byte and wraps past 255.
  int n = 0;
  if (FSessao) {
    for (const TClassParametroVG& p : FSessao->ParametrosCVG()) n += p.FSelecionado;
    for (const TClassParametro& p : FSessao->ParametrosSVG()) n += p.FSelecionado;
  }
  // With nothing chosen the user gets a message and the event is not fired.
  if (n == 0) {
    TDialogos::MensagemShow("Atencao", "NenhumParamSelecionado");
    return;
  }
  // Fired only when the diagnosis screen has assigned a handler.
  if (Event_IniciaContinuo) Event_IniciaContinuo();
}

}  // namespace tovra
