#pragma once
// The release's pictures: our own drawings of where the diagnostic socket sits and
// of the adapter cables, kept as SVG under the data folder's "figuras/" and
// rendered here to PNG under the names the program reads:
//
//   figuras/localizacao/LOC_GEN_<code>.svg  ->  localizacao/LOC_GEN_<code>.png
//   figuras/adaptadores/<file>.svg          ->  adaptadores/<file>   (file as the catalogue names it)
//
// One picture for every connector location and every adapter picture file the
// catalogue names, and the default "OBD.png". A name without its drawing stops the
// build: a release must not go out with a picture missing.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <stdexcept>

#include "catalogue/dmtovra.h"
#include "tools/ferramentas.h"

namespace tovra::ferramentas {

// The width the pictures are drawn at (the height follows the drawing's own
// proportions): the program scales them to the room it has.
inline constexpr int kLarguraFigura = 1280;

// The drawing of an SVG file as a PNG of the given width, transparent behind.
inline QByteArray PngDeSvg(const QString& svg, int largura) {
  QSvgRenderer r(svg);
  if (!r.isValid() || r.viewBoxF().isEmpty()) throw std::runtime_error(("desenho inválido: " + svg).toStdString());
  const QSizeF caixa = r.viewBoxF().size();
  const QSize tamanho(largura, qRound(largura * caixa.height() / caixa.width()));
  QImage img(tamanho, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    r.render(&p);
  }
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  if (!img.save(&b, "PNG")) throw std::runtime_error(("falha ao gravar o PNG de " + svg).toStdString());
  return png;
}

// The connector locations the catalogue names (the codes that have a picture).
inline QStringList LocalizacoesDoCatalogo(TDmTovra& dm) {
  QStringList r;
  auto q = dm.Search("SELECT DISTINCT A.LOCAL_CONECT FROM ASSOCIACAO_MODELO_SISTEMA A WHERE (1=1) "
                     "AND A.LOCAL_CONECT IS NOT NULL AND A.LOCAL_CONECT <> '0' AND A.LOCAL_CONECT <> '+' "
                     "AND A.LOCAL_CONECT <> '--' AND A.LOCAL_CONECT <> '' ORDER BY 1");
  for (q->First(); !q->Eof(); q->Next()) r << q->Field(0).AsString();
  return r;
}

// The adapter picture files the catalogue names, and the default "OBD.png".
inline QStringList AdaptadoresDoCatalogo(TDmTovra& dm) {
  QStringList r;
  auto q = dm.Search("SELECT DISTINCT A.arquivo_adaptador_v3 FROM ADAPTADORES A "
                     "WHERE A.arquivo_adaptador_v3 IS NOT NULL AND A.arquivo_adaptador_v3 <> '' ORDER BY 1");
  for (q->First(); !q->Eof(); q->Next()) r << q->Field(0).AsString();
  if (!r.contains("OBD.png")) r << "OBD.png";
  return r;
}

// Writes every picture the catalogue names into the release's files folder.
inline void GravaFigurasRelease(TDmTovra& dm, const QString& dados, const QString& files) {
  auto desenho = [&](const QString& pasta, const QString& nome) {
    const QString svg = dados + "figuras/" + pasta + "/" + nome + ".svg";
    if (!QFile::exists(svg))
      throw std::runtime_error(("sem desenho para " + pasta + "/" + nome + " (falta " + svg + ")").toStdString());
    return PngDeSvg(svg, kLarguraFigura);
  };
  for (const QString& codigo : LocalizacoesDoCatalogo(dm))
    GravaArquivo(files + "localizacao/LOC_GEN_" + codigo + ".png", desenho("localizacao", "LOC_GEN_" + codigo));
  for (const QString& arquivo : AdaptadoresDoCatalogo(dm))
    GravaArquivo(files + "adaptadores/" + arquivo, desenho("adaptadores", QFileInfo(arquivo).completeBaseName()));
}

}  // namespace tovra::ferramentas
