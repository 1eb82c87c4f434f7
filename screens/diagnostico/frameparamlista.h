#pragma once
// The parameters view of the diagnosis screen: the system's available parameters
// in two lists (with graph data and without), each row toggled by a tap, a "Todos"
// switch per list, and "Inicia Contínuo" that asks the diagnosis screen to open the
// values screen.
#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QCheckBox;
class QPushButton;
class QLabel;

namespace tovra {

class TClassDiagVexlin;
class TClassParametro;

class TframeParamLista : public QWidget {
  Q_OBJECT
 public:
  explicit TframeParamLista(QWidget* pai = nullptr);

  // Fills both lists from the session (the first time the view is shown).
  void IniciaTela(TClassDiagVexlin& sessao);
  bool FListaIniciada = false;
  std::function<void()> Event_IniciaContinuo;

  // Handlers.
  void ltvParamCVGItemClick(QListWidgetItem* item);  // both lists
  void swtTodosCVGSwitch(bool ligado);
  void swtTodosSVGSwitch(bool ligado);
  void acnIniciaContinuoExecute();

  QListWidget *ltvParamCVG, *ltvParamSVG;
  QCheckBox *swtTodosCVG, *swtTodosSVG;
  QPushButton* btnIniciaContinuo;

 private:
  void Marca(QListWidgetItem* item, bool selecionado);
  TClassParametro* Parametro(QListWidgetItem* item) const;
  void Todos(QListWidget* lista, bool ligado);
  TClassDiagVexlin* FSessao = nullptr;
  QWidget *FColunaCVG, *FColunaSVG;
};

}  // namespace tovra
