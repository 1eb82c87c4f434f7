#pragma once
// The image store: every picture the screens name, drawn from our own SVGs in the
// program's resources (":/imagens/<name>.svg"). A screen adds a picture by putting
// its SVG in screens/base/imagens/.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tovra {

class TImagens {
 public:
  // The picture at the given size in logical pixels (device-pixel ratio applied);
  // an unknown name gives an empty pixmap and a debug line.
  static QPixmap Imagem(const QString& nome, QSize tamanho, qreal dpr = 0);
  static QIcon Icone(const QString& nome);
  static bool Existe(const QString& nome);
  static QStringList Nomes();
};

}  // namespace tovra
