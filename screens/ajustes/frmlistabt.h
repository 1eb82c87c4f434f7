#pragma once
// The Bluetooth device list: the devices found by the discovery, the paired ones
// marked " (Pareado)"; choosing one hands its bare name to the connection manager.
#include <QPointer>

#include "diagnosis/tovraconexao.h"
#include "screens/base/tela.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tovra {

class TNavegacao;

class TfrmListaBT : public TTela {
  Q_OBJECT
 public:
  explicit TfrmListaBT(TNavegacao& navegador, const TEventosListaBT& eventos);
  ~TfrmListaBT() override;
  void ListarPortas(const QList<TClass_BTVexlin>& lista);

  QLabel* lblListaPortas;
  QListWidget* ltvDispositivos;
  QPushButton* imgBack;
  QPushButton* imgReloadBT;

 protected:
  void FormClose() override;
  void Retraduz(const QString& de, const QString& para) override;
  bool TeclaEscape() override;

 private:
  // The title, the screen dictionary's captions and the hint, in the run's language.
  void AplicaTextos();
  void ltvDispositivosItemClick(QListWidgetItem* item);
  TEventosListaBT FEventos;
  QList<TClass_BTVexlin> FLista;
};

// The connection manager's device list as this screen (made when first shown).
std::unique_ptr<IListaDispositivosBT> CriaListaBTWidgets(TNavegacao& navegador, const TEventosListaBT& eventos);

}  // namespace tovra
