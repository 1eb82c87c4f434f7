/*
 * Renders named SVGs from the resources into pixmaps and caches each one by name, size and
 * device-pixel ratio, so a repeated request returns the stored pixmap without drawing again. Icone
 * builds a four-size icon through the same cache.
 */
#include "screens/base/imagens.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "common/debug.h"

namespace tovra {

namespace {
QString Caminho(const QString& nome) { return ":/imagens/" + nome + ".svg"; }

QHash<QString, QPixmap>& Cache() {
  static QHash<QString, QPixmap> c;
  return c;
}
}  // namespace

bool TImagens::Existe(const QString& nome) { return QFile::exists(Caminho(nome)); }

QStringList TImagens::Nomes() {
  QStringList r;
  // chopped(4) drops ".svg", leaving the names that Imagem takes.
  for (const QString& f : QDir(":/imagens").entryList({"*.svg"}, QDir::Files, QDir::Name)) r << f.chopped(4);
  return r;
}

QPixmap TImagens::Imagem(const QString& nome, QSize tamanho, qreal dpr) {
  // A ratio of zero or less means the application's ratio, or 1 without an application.
  if (dpr <= 0) dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  if (tamanho.isEmpty()) return {};
  // Example key: "back_black@30x30x2".
  const QString chave = nome + QString("@%1x%2x%3").arg(tamanho.width()).arg(tamanho.height()).arg(dpr);
  auto it = Cache().constFind(chave);
  if (it != Cache().constEnd()) return *it;
  QSvgRenderer r(Caminho(nome));
  // A failed load is not cached, so each request for an unknown name logs again.
  if (!r.isValid()) {
    TDebug::Linha("TImagens: imagem inexistente " + nome);
    return {};
  }
  // The pixmap is in device pixels: 36x36 at ratio 2 gives 72x72, which setDevicePixelRatio below
  // lays out as 36x36.
  QPixmap p(tamanho * dpr);
  p.fill(Qt::transparent);
  {
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Keep the drawing's proportions, centred in the requested box.
    QSizeF s = r.defaultSize();
    // A 100x50 drawing in a 72x72 pixmap becomes 72x36, drawn from y 18.
    s.scale(QSizeF(p.size()), Qt::KeepAspectRatio);
    const QRectF alvo((p.width() - s.width()) / 2, (p.height() - s.height()) / 2, s.width(), s.height());
    r.render(&g, alvo);
  }
  p.setDevicePixelRatio(dpr);
  Cache().insert(chave, p);
  return p;
}

QIcon TImagens::Icone(const QString& nome) {
  QIcon i;
  for (int t : {24, 36, 48, 72}) i.addPixmap(Imagem(nome, QSize(t, t)));
  return i;
}

}  // namespace tovra
