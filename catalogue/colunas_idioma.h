#pragma once
// The catalogue's texts per language: a column "TITULO_ES" beside "TITULO_PT". A
// query asks for the language's column and shows the Portuguese text where the
// language's is empty or null; a catalogue built without the language's columns
// is read in Portuguese.
#include <QString>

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
// else "PT". Remembered per connection and language until the catalogue changes.
QString IdiomaDasColunas(TDmTovra& dm, const QString& idioma);

}  // namespace tovra
