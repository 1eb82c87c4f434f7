#pragma once
// The rows of the selection lists as a model for list views: a title, up to three
// lines under it, a picture name, the id tag and the tag string a click hands back.
// The whole list is replaced at once (one reset), so long lists fill in one step.
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

namespace tovra {

struct TLinhaSelecao {
  QString titulo;
  QStringList linhas;  // shown under the title
  QString figura;      // picture name (TImagens), may be empty
  qint64 tag = 0;
  QString tagString;
  bool negrito = false;
};

class TModeloListaSelecao : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Papeis { PapelLinhas = Qt::UserRole + 1, PapelFigura, PapelTag, PapelTagString, PapelNegrito };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& i, int papel) const override;

  // Replaces every row (begin/end reset: the view scrolls back to the top).
  void DefineLinhas(std::vector<TLinhaSelecao> linhas);
  void Limpa() { DefineLinhas({}); }
  const TLinhaSelecao& Linha(int i) const { return FLinhas[static_cast<size_t>(i)]; }
  int Quantidade() const { return static_cast<int>(FLinhas.size()); }

 private:
  std::vector<TLinhaSelecao> FLinhas;
};

// Draws a row: picture on the left, title (bold when asked) and the lines under it.
class TDelegadoSelecao : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
  QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const override;
  int TamanhoFigura = 40;
  // Where the pictures come from (the screens hand in the image store).
  std::function<QPixmap(const QString& nome, QSize tamanho)> Figura;
};

}  // namespace tovra
