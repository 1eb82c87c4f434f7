#pragma once
// A picture of the release (where the diagnostic socket sits, an adapter cable)
// shown whole: scaled to fit the area it is given, proportions kept, centred, at
// any window size. Without a picture (none named, the file missing or unreadable)
// it shows the "no picture" state: an outline icon and "Imagem não disponível" in
// the muted text colour.
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

class QLabel;

namespace tovra {

class TFigura : public QWidget {
 public:
  explicit TFigura(QWidget* pai = nullptr);

  // Shows the picture of the file; false, and the "no picture" state, when the
  // file is missing or is not a picture.
  bool CarregaArquivo(const QString& arquivo);
  // Shows the picture; an empty one gives the "no picture" state.
  void DefineImagem(const QImage& imagem);
  // The "no picture" state.
  void Limpa();

  bool TemImagem() const { return !FImagem.isNull(); }
  QSize TamanhoOriginal() const { return FImagem.size(); }
  // Where the picture is drawn inside the widget (empty without a picture).
  QRect AreaDesenhada() const;
  // The text of the "no picture" state, for the screens that say it elsewhere.
  static QString TextoSemImagem();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QImage FImagem;
  QPixmap FEscalada;  // the picture at the size last drawn
  QWidget* FVazio;    // the "no picture" state
  QLabel* FIconeVazio;
  QLabel* FTextoVazio;
};

// A button that is a picture with its name under it (the choice between two
// adapter cables): the picture whole at any size, the name as the button's
// accessible name and tooltip, so a finger, a keyboard or a screen reader finds it.
class TBotaoFigura : public QPushButton {
 public:
  explicit TBotaoFigura(QWidget* pai = nullptr);
  // Shows the picture of the file (or the "no picture" state) and the name.
  void Mostra(const QString& arquivo, const QString& nome);
  TFigura* Figura() const { return FFigura; }
  QLabel* Nome() const { return FNome; }

  // Sized by its picture, not by a text it does not have: it takes the room the
  // page gives it.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  TFigura* FFigura;
  QLabel* FNome;
};

}  // namespace tovra
