#pragma once
// The catalogue's schema as the program knows it: which tables exist, and what a
// table description ("conf.json", which arrives from the maker's server) may
// name. The description is data, never SQL: a name that is not a plain
// identifier, or a table the program does not know, refuses the whole file.
#include <QString>
#include <QStringList>

#include "common/dbtojson.h"

namespace tovra {

// A table of the catalogue (the comparison ignores case, as SQLite's does).
bool TabelaDoCatalogo(const QString& nome);
QStringList TabelasDoCatalogo();
// Empty when every table of the description is a catalogue table and every
// table and field name a plain identifier; otherwise why not.
QString ConfereDescricao(const TClassDbToJson& descricao);
// The same for a description file; an unreadable one is refused too.
QString ConfereArquivoDescricao(const QString& arquivo);

}  // namespace tovra
