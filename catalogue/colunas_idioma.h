#pragma once
// The catalogue's texts per language: a column "TITULO_ES" beside "TITULO_PT". A
// query asks for the language's column and shows the Portuguese text where the
// language's is empty or null; a catalogue built without the language's columns
// is read in Portuguese.
#include <QString>
#include <QStringList>

namespace tovra {

class TDmTovra;

// The SQL expression of a text column in a language: alias + stem + "PT" for
// Portuguese, else COALESCE(NULLIF(alias + stem + idioma, ''), alias + stem + "PT").
// The alias carries its dot ("TF."), or is empty.
QString ColunaIdioma(const QString& alias, const QString& stem, const QString& idioma);

// True when every column of the catalogue's tables whose name ends in "_PT" has
// its twin in the language (Portuguese itself always answers true). A closed
// catalogue answers false.
bool CatalogoTemIdioma(TDmTovra& dm, const QString& idioma);

// The language the queries read: the given one when the catalogue has its columns,
// else "PT". Remembered per connection and language until the schema changes.
QString IdiomaDasColunas(TDmTovra& dm, const QString& idioma);

// The rows of the catalogue whose Portuguese text is missing, one line each
// ("TITULOS_FALHAS ID_TITULO=7: TITULO_EN without TITULO_PT"): a row with a text
// in another language whose "_PT" column is empty or null, and a row whose every
// "_PT" column is empty. Portuguese is every other language's fallback, so a
// release with such a row would show an empty text. Rows are named by their
// table's first column.
QStringList LinhasSemTextoPt(TDmTovra& dm);

}  // namespace tovra
