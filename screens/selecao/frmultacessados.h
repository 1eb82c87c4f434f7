#pragma once
// The recent systems: one tile per system the device loaded lately (date, vehicle,
// system with its years, number of faults), three to a row; a tile chosen starts
// that system's diagnosis. The header icon tests the connection.
#include <QFrame>
#include <functional>
#include <vector>

#include "common/jsonobj.h"
#include "diagnosis/ultacessados.h"
#include "screens/base/tela.h"

class QLabel;
class QScrollArea;
class QPushButton;

namespace tovra {

class TNavegacao;

class TViewUltAcessado : public QFrame {
  Q_OBJECT
 public:
  TViewUltAcessado(const TClassJsonUltAcessado& registro, QWidget* pai);
  const TClassJsonUltAcessado& Registro() const { return FRegistro; }
  QStringList Linhas() const;
  std::function<void(const TClassJsonUltAcessado&)> FEventClick;
  QPushButton* imgDownload;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TClassJsonUltAcessado FRegistro;
  std::vector<QLabel*> FLinhas;
};

class TfrmUltAcessados : public TTela {
  Q_OBJECT
 public:
  explicit TfrmUltAcessados(TNavegacao& navegador);
  ~TfrmUltAcessados() override;

  // One tile per element of the array, in order; the grid is as high as the tiles
  // take (number of tiles / 3 tile heights).
  void PrepareView(const Json& lista);

  std::function<void(const TClassJsonUltAcessado&)> FEventItemClicked;
  std::function<void()> FEventClose;

  void acnBackExecute();
  void imgSAClick();

  int LarguraTile() const { return FLarguraTile; }
  int AlturaTile() const { return FAlturaTile; }
  double AlturaGrade() const { return FAlturaGrade; }
  int QtdTiles() const { return static_cast<int>(FTiles.size()); }
  TViewUltAcessado* Tile(int i) const { return FTiles[static_cast<size_t>(i)]; }
  QString Legenda() const { return FLegenda; }

  QWidget* gridObjects;
  QScrollArea* scrGrade;
  QPushButton* imgSA;
  QLabel* lblTitulo;
  QLabel* lblSemSistemas;  // shown while there is no tile

 protected:
  bool TeclaEscape() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Dimensiona();
  void PosicionaTiles();

  std::vector<TViewUltAcessado*> FTiles;
  int FLarguraTile = 0;
  int FAlturaTile = 0;
  double FAlturaGrade = 0;
  QString FLegenda;
};

}  // namespace tovra
