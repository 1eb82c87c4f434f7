#pragma once
// The program's own texts, the ones written in its code (captions, tooltips,
// accessible names, notices) rather than looked up by a dictionary key. They are
// written in Portuguese and wrapped in Tx(): Tx("Início") answers the text in the
// run's language from the program's table of texts (common/textos_*.cpp),
// and the Portuguese text itself where the table has none for that language.
//
// A new Tx() text needs its line in the table: the test of the program's texts
// lists every Tx("...") of the translated families that has no ES or EN text.
#include <QString>
#include <vector>

namespace tovra {

// In the run's language (TIdioma::Atual()).
QString Tx(const char* pt);
QString Tx(const QString& pt);
// In the given language ("PT", "ES", "EN"; empty means the run's).
QString TxEm(const QString& pt, const QString& idioma);
// A text shown in language de, in language para: the table's text whose de (or
// Portuguese) text it is; the text itself when the table does not hold it. Screens
// on view use it to put their texts in the language just chosen.
QString TxTroca(const QString& texto, const QString& de, const QString& para);
// Whether the table holds a text for pt in that language.
bool TemTexto(const QString& pt, const QString& idioma);

// A row of the table: the Portuguese text and its Spanish and English (UTF-8).
struct TTextoPrograma {
  const char* pt;
  const char* es;
  const char* en;
};
// The table comes in parts, one file each (common/textos_*.cpp), so that the texts
// of one family of screens sit together.
struct TParteTextos {
  const TTextoPrograma* linhas;
  int qtd;
};
// Every part, in the order a text is looked up (the first part holding a
// Portuguese text wins).
const std::vector<TParteTextos>& PartesTextos();

}  // namespace tovra
