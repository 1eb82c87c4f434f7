/*
 * Serves the selection rows to a list view through custom roles, and the delegate draws each row
 * from those roles. The display text is the title with the lines joined under it by newlines. The
 * delegate takes the title back as the first section and the lines from their own role. Row height
 * grows with the number of lines.
 */
#include "screens/base/modelo_lista.h"

#include <QApplication>
#include <QPainter>

#include "screens/base/tema.h"

namespace tovra {

int TModeloListaSelecao::rowCount(const QModelIndex& pai) const {
  // The list is flat, so a valid parent has no rows.
  return pai.isValid() ? 0 : static_cast<int>(FLinhas.size());
}

QVariant TModeloListaSelecao::data(const QModelIndex& i, int papel) const {
  if (!i.isValid() || i.row() < 0 || i.row() >= rowCount()) return {};
  const TLinhaSelecao& l = FLinhas[static_cast<size_t>(i.row())];
  switch (papel) {
    case Qt::DisplayRole:
      // A title with lines "a" and "b" gives "title\na\nb".
      return l.linhas.isEmpty() ? l.titulo : l.titulo + "\n" + l.linhas.join('\n');
    case PapelLinhas:
      return l.linhas;
    case PapelFigura:
      return l.figura;
    case PapelTag:
      return l.tag;
    case PapelTagString:
      return l.tagString;
    case PapelNegrito:
      return l.negrito;
    default:
      return {};
  }
}

void TModeloListaSelecao::DefineLinhas(std::vector<TLinhaSelecao> linhas) {
  // A reset makes attached views drop their selection and read every row again.
  beginResetModel();
  FLinhas = std::move(linhas);
  endResetModel();
}

QSize TDelegadoSelecao::sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
  const int linhas = i.data(TModeloListaSelecao::PapelLinhas).toStringList().size();
  // The height is the largest of the theme's row height, the picture plus 12, and 16 plus one text
  // row of font height plus 4 for the title and each line. With font height 16 and two lines that
  // is 16 + 3 × 20 = 76.
  const int altura = qMax(qMax(tema::kAlturaLinha, TamanhoFigura + 12), 16 + (linhas + 1) * (opcao.fontMetrics.height() + 4));
  return {opcao.rect.width(), altura};
}

void TDelegadoSelecao::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
  p->save();
  const QRect r = opcao.rect;
  const bool selecionada = opcao.state & QStyle::State_Selected;
  p->fillRect(r, selecionada ? tema::kAmbar.lighter(150) : tema::kCartao);
  p->setPen(tema::kLinha);
  p->drawLine(r.bottomLeft(), r.bottomRight());
  int x = r.left() + 16;
  const QString figura = i.data(TModeloListaSelecao::PapelFigura).toString();
  // Without a picture name or a Figura source, the text starts 16 in. With one, the space stays
  // reserved even when the pixmap comes back null.
  if (!figura.isEmpty() && Figura) {
    const QSize t(TamanhoFigura, TamanhoFigura);
    const QPixmap px = Figura(figura, t);
    if (!px.isNull()) p->drawPixmap(QRect(QPoint(x, r.center().y() - t.height() / 2), t), px);
    x += TamanhoFigura + 16;
  }
  const QString texto = i.data(Qt::DisplayRole).toString();
  const QString titulo = texto.section('\n', 0, 0);
  const QStringList linhas = i.data(TModeloListaSelecao::PapelLinhas).toStringList();
  QFont f = opcao.font;
  // The title is bold when asked or whenever lines sit under it.
  f.setBold(i.data(TModeloListaSelecao::PapelNegrito).toBool() || !linhas.isEmpty());
  const QFontMetrics fm(f);
  const int alturaLinha = fm.height() + 4;
  // The title and lines are centred as one block on the row's middle.
  int y = r.center().y() - (alturaLinha * (linhas.size() + 1)) / 2;
  p->setFont(f);
  p->setPen(tema::kTexto);
  // The text stops 16 short of the right edge and is elided to that width.
  const int largura = r.right() - x - 16;
  p->drawText(QRect(x, y, largura, alturaLinha), Qt::AlignVCenter | Qt::AlignLeft,
              fm.elidedText(titulo, Qt::ElideRight, largura));
  f.setBold(false);
  p->setFont(f);
  p->setPen(tema::kTextoSecundario);
  for (const QString& l : linhas) {
    y += alturaLinha;
    p->drawText(QRect(x, y, largura, alturaLinha), Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(f).elidedText(l, Qt::ElideRight, largura));
  }
  p->restore();
}

}  // namespace tovra
