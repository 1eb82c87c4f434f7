#include "common/textos.h"

#include <QHash>

#include "common/idioma.h"

namespace tovra {


namespace {

const QHash<QString, const TTextoPrograma*>& Indice() {
  static const QHash<QString, const TTextoPrograma*> i = [] {
    QHash<QString, const TTextoPrograma*> h;
    for (int k = 0; k < kQtdTextosPrograma; ++k) h.insert(QString::fromUtf8(kTextosPrograma[k].pt), &kTextosPrograma[k]);
    return h;
  }();
  return i;
}

const char* Coluna(const TTextoPrograma& t, const QString& idioma) {
  if (idioma == "ES") return t.es;
  if (idioma == "EN") return t.en;
  return nullptr;
}

}  // namespace

QString TxEm(const QString& pt, const QString& idioma) {
  const QString l = idioma.isEmpty() ? TIdioma::Atual() : idioma.toUpper();
  if (l == "PT") return pt;
  const auto it = Indice().constFind(pt);
  if (it == Indice().constEnd()) return pt;
  const char* t = Coluna(**it, l);
  return t && *t ? QString::fromUtf8(t) : pt;
}

QString Tx(const QString& pt) { return TxEm(pt, QString()); }
QString Tx(const char* pt) { return TxEm(QString::fromUtf8(pt), QString()); }

bool TemTexto(const QString& pt, const QString& idioma) {
  const QString l = idioma.toUpper();
  if (l == "PT") return true;
  const auto it = Indice().constFind(pt);
  if (it == Indice().constEnd()) return false;
  const char* t = Coluna(**it, l);
  return t && *t;
}

}  // namespace tovra
