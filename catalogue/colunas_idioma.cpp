#include "catalogue/colunas_idioma.h"

#include <map>
#include <tuple>

#include "catalogue/dmtovra.h"

namespace tovra {

QString ColunaIdioma(const QString& alias, const QString& stem, const QString& idioma) {
  const QString pt = alias + stem + "PT";
  if (idioma.isEmpty() || idioma.compare("PT", Qt::CaseInsensitive) == 0) return pt;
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
  // The schema changes only by the catalogue update, which writes through this
  // connection (total_changes) or another (data_version).
  static std::map<std::tuple<const void*, QString>, std::pair<QString, QString>> lembrados;
  QString marca;
  try {
    marca = QString::number(dm.Search("SELECT total_changes()")->Field(0).AsInteger()) + "|" +
            QString::number(dm.Search("PRAGMA data_version")->Field(0).AsInteger());
  } catch (...) {
    return "PT";
  }
  auto& lembrado = lembrados[{dm.Handle(), l}];
  if (lembrado.first != marca) lembrado = {marca, CatalogoTemIdioma(dm, l) ? l : QString("PT")};
  return lembrado.second;
}

}  // namespace tovra
