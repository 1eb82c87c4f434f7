/*
 * Chooses which language's text columns the queries read. ColunaIdioma builds the COALESCE
 * expression, CatalogoTemIdioma checks the schema for every '_PT' column's twin, and
 * IdiomaDasColunas caches that check per connection and language, keyed by SQLite's
 * schema_version. LinhasSemTextoPt scans every table for rows whose Portuguese text, the fallback
 * of all other languages, is missing.
 */
#include "catalogue/colunas_idioma.h"

#include <map>
#include <tuple>

#include "catalogue/dmtovra.h"

namespace tovra {

QString ColunaIdioma(const QString& alias, const QString& stem, const QString& idioma) {
  const QString pt = alias + stem + "PT";
  if (idioma.isEmpty() || idioma.compare("PT", Qt::CaseInsensitive) == 0) return pt;
  // Example: ('TF.', 'TITULO_', 'es') gives COALESCE(NULLIF(TF.TITULO_ES, ''), TF.TITULO_PT), so
  // an empty or null ES title shows the PT one.
  return "COALESCE(NULLIF(" + alias + stem + idioma.toUpper() + ", ''), " + pt + ")";
}

bool CatalogoTemIdioma(TDmTovra& dm, const QString& idioma) {
  const QString l = idioma.toUpper();
  if (l == "PT") return true;
  if (!dm.Conectado()) return false;
  try {
    TQueryRef tabelas = dm.Search("SELECT name FROM sqlite_master WHERE type = 'table'");
    for (tabelas->First(); !tabelas->Eof(); tabelas->Next()) {
      const QString t = tabelas->Field(0).AsString();
      // The name comes from the catalogue itself: quoted as an identifier.
      TQueryRef c = dm.Search("SELECT name FROM pragma_table_info(?)", {QVariant(t)});
      QStringList nomes;
      for (c->First(); !c->Eof(); c->Next()) nomes << c->Field(0).AsString().toUpper();
      for (const QString& n : nomes)
        if (n.endsWith("_PT") && !nomes.contains(n.left(n.size() - 2) + l)) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

QString IdiomaDasColunas(TDmTovra& dm, const QString& idioma) {
  const QString l = idioma.toUpper();
  if (l.isEmpty() || l == "PT" || !dm.Conectado()) return "PT";
  // The answer holds while the schema does: its version counts every change of a
  // table's columns (the catalogue update's, on any connection).
  static std::map<std::tuple<const void*, QString>, std::pair<QString, QString>> lembrados;
  QString marca;
  try {
    marca = QString::number(dm.Search("PRAGMA schema_version")->Field(0).AsInteger());
  } catch (...) {
    return "PT";
  }
  auto& lembrado = lembrados[{dm.Handle(), l}];
  // A new entry starts with an empty mark, which never equals a number, so its first use always
  // runs CatalogoTemIdioma.
  if (lembrado.first != marca) lembrado = {marca, CatalogoTemIdioma(dm, l) ? l : QString("PT")};
  return lembrado.second;
}

QStringList LinhasSemTextoPt(TDmTovra& dm) {
  QStringList r;
  TQueryRef tabelas = dm.Search("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  for (tabelas->First(); !tabelas->Eof(); tabelas->Next()) {
    const QString t = tabelas->Field(0).AsString();
    TQueryRef c = dm.Search("SELECT name FROM pragma_table_info(?)", {QVariant(t)});
    QStringList colunas;
    for (c->First(); !c->Eof(); c->Next()) colunas << c->Field(0).AsString();
    QStringList pt;
    for (const QString& n : colunas)
      if (n.toUpper().endsWith("_PT")) pt << n;
    if (pt.isEmpty()) continue;
    auto vazio = [](const QString& col) { return "COALESCE(" + col + ", '') = ''"; };
    auto cheio = [](const QString& col) { return "COALESCE(" + col + ", '') <> ''"; };
    const QString id = colunas.first();
    // citado doubles embedded double quotes, so a name containing '"' still reads as one
    // identifier.
    auto citado = [](const QString& n) { return "\"" + QString(n).replace("\"", "\"\"") + "\""; };
    // Every "_PT" column empty.
    QStringList todos;
    for (const QString& col : pt) todos << vazio(citado(col));
    TQueryRef q = dm.Search("SELECT " + citado(id) + " FROM " + citado(t) + " WHERE " + todos.join(" AND "));
    for (q->First(); !q->Eof(); q->Next())
      r << QString("%1 %2=%3: no Portuguese text").arg(t, id, q->Field(0).AsString());
    // Another language's text without its Portuguese one.
    for (const QString& col : pt) {
      const QString stem = col.left(col.size() - 2);
      for (const QString& outra : colunas) {
        // A candidate must share the stem and the length of the '_PT' column: for TITULO_PT,
        // TITULO_EN qualifies, while TITULO_PT itself and TITULO_ABREV do not.
        if (outra.compare(col, Qt::CaseInsensitive) == 0 || !outra.startsWith(stem, Qt::CaseInsensitive) ||
            outra.size() != col.size())
          continue;
        TQueryRef l = dm.Search("SELECT " + citado(id) + " FROM " + citado(t) + " WHERE " + cheio(citado(outra)) +
                                " AND " + vazio(citado(col)) + " AND NOT (" + todos.join(" AND ") + ")");
        for (l->First(); !l->Eof(); l->Next())
          r << QString("%1 %2=%3: %4 without %5").arg(t, id, l->Field(0).AsString(), outra, col);
      }
    }
  }
  return r;
}

}  // namespace tovra
