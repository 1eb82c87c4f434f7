/*
 * Turns a catalogue table description into SQLite text and loads the description from a JSON file.
 * Every table and column name is checked by IdentificadorSeguro before it is placed inside
 * brackets, so a bad name raises std::invalid_argument instead of reaching the statement.
 * LerArquivo turns every failure into one runtime_error that names the file.
 */
#include "common/dbtojson.h"

#include <stdexcept>

namespace tovra {

bool IdentificadorSeguro(const QString& nome) {
  // An empty name, or one of 65 characters or more, is refused before the character scan.
  if (nome.isEmpty() || nome.size() > 64) return false;
  for (QChar c : nome) {
    const char16_t u = c.unicode();
    // Only ASCII letters, digits and underscore pass. An accented letter such as "ç" lies above
    // 127 and fails even though QChar counts it as a letter.
    if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_')) return false;
  }
  return true;
}

namespace {
// A bracketed SQLite name has no escape: a name with anything but letters, digits
// and "_" never reaches the statement.
const QString& Nome(const QString& nome) {
  if (!IdentificadorSeguro(nome))
    throw std::invalid_argument(("nome inválido na descrição de tabelas: " + nome.left(80)).toStdString());
  return nome;
}
}  // namespace

QString TClassNorvikTable::GetCreateToSqLite() const {
  QString sql = "CREATE TABLE IF NOT EXISTS [" + Nome(FTableName).toUpper() + "] ( ";
  for (const TClassNorvikField& f : FFieldList) {
    QString tipo;
    switch (f.FTipoDados) {
      case TFieldType::ftString:
        // A string column of size 1 or 2 becomes CHAR(n), and size 3 or more becomes VARCHAR(n).
        // For example, FSize 2 gives " CHAR(2) " and FSize 40 gives " VARCHAR(40) ".
        tipo = f.FSize < 3 ? " CHAR(" + QString::number(f.FSize) + ") "
                           : " VARCHAR(" + QString::number(f.FSize) + ") ";
        break;
      case TFieldType::ftInteger: tipo = " INT "; break;
      case TFieldType::ftFloat: tipo = " FLOAT "; break;
      case TFieldType::ftDate: tipo = " DATE "; break;
      case TFieldType::ftTime: tipo = " TIME "; break;
      // Every other kind gets no type text, so the column is written with only its name and flags.
      default: break;
    }
    sql += "[" + Nome(f.FNomeField).toUpper() + "]" + tipo + (f.FIsPK ? " PRIMARY KEY " : " ") +
           (f.FNotNull ? " NOT NULL " : " ") + ", ";
  }
  // Drops the ", " after the last column. With no columns nothing is chopped and the statement
  // ends in "( );".
  if (sql.endsWith(", ")) sql.chop(2);
  sql += ");";
  return sql;
}

QString TClassNorvikTable::GetPkName() const {
  for (const TClassNorvikField& f : FFieldList)
    if (f.FIsPK) return f.FNomeField;
  return QString();
}

std::unique_ptr<TClassDbToJson> TClassDbToJson::LerArquivo(const QString& arquivo) {
  try {
    std::optional<Json> j = TJsonLib::LoadFileToJson(arquivo);
    if (!j) throw std::runtime_error("não é um objeto JSON");
    auto d = std::make_unique<TClassDbToJson>();
    DeJson(*j, *d);
    return d;
  } catch (const std::exception&) {
    throw std::runtime_error(("Arquivo inválido!\r" + arquivo).toStdString());
  }
}

}  // namespace tovra
