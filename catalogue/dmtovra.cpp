/*
 * Holds the connection to the SQLite catalogue file and runs all of the program's SQL through it.
 * IniciaDataModule opens or creates the file, then AlinhaTabelas reshapes the tables after the
 * JSON description and, when FCriaIndices is set, CriaIndices adds the TVX_ indexes. Search and
 * Exec both go through Executa, which prepares the SQL text one statement at a time and binds the
 * parameters to the first statement only. A search copies every row into TQuery, so the results
 * can be read after the statement is finalized. One instance pointer is shared process-wide;
 * AbreCatalogo, CatalogoTemConteudo and VersaoCatalogo fall back to it when no data module is
 * passed.
 */
#include "catalogue/dmtovra.h"
#include "catalogue/esquema.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

#include "common/dbtojson.h"
#include "common/debug.h"
#include "common/textos.h"

namespace tovra {

namespace {

// Set only through DefineInstancia; the destructor clears it only when it still points at the
// instance being destroyed.
TDmTovra* gInstancia = nullptr;

// Index name prefix: every index the program adds starts with it, so they can be
// found and dropped again without touching the catalogue's own ones.
constexpr const char* kPrefixoIndice = "TVX_";

// Names are upper case and are matched against upper-cased catalogue names; the columns are listed
// in index order.
struct TIndice {
  const char* tabela;
  std::vector<const char*> colunas;
};

// The columns the catalogue queries filter and join by.
const std::vector<TIndice>& Indices() {
  // Built once, on the first call. A table listed twice gets two indexes whose names differ by
  // their columns, e.g. TVX_MODELOS_ID_MODELO and TVX_MODELOS_ID_GRUPO_MODELO.
  static const std::vector<TIndice> lista = {
      {"MONTADORAS", {"ID_MONTADORA"}},
      {"GRUPO_MODELOS", {"ID_GRUPO_MODELO"}},
      {"GRUPO_MODELOS", {"ID_MONTADORA"}},
      {"MODELOS", {"ID_MODELO"}},
      {"MODELOS", {"ID_GRUPO_MODELO"}},
      {"SISTEMAS", {"ID_SISTEMA"}},
      {"SISTEMAS", {"ID_SIGLA"}},
      {"SIGLAS_SISTEMA", {"ID_SIGLA"}},
      {"ASSOCIACAO_MODELO_SISTEMA", {"ID_MODELO", "ID_SISTEMA"}},
      {"ASSOCIACAO_MODELO_SISTEMA", {"ID_SISTEMA"}},
      {"ADAPTADORES", {"ID_ADAPTADOR"}},
      {"GRUPO_ADAPTADORES", {"ID_GRUPO_ADAPTADOR"}},
      {"FALHAS", {"ID_GRUPO_FALHAS"}},
      {"FALHAS_OLD", {"ID_GRUPO_FALHAS"}},
      {"TITULOS_FALHAS", {"ID_TITULO"}},
      {"STATUS_FALHA", {"ID_STATUS_FALHA"}},
      {"MSG_ADIC_FALHAS", {"ID_MSG"}},
      {"PARAMETROS", {"ID_PARAMETRO"}},
      {"UNIDADES", {"ID_UNIDADE"}},
      {"PARAMETROS_POR_GRUPO", {"ID_GRUPO_PARAMETROS"}},
      {"PARAMETROS_POR_GRUPO_OLD", {"ID_GRUPO_PARAMETROS"}},
      {"VISUALGRAPH", {"ID_GRUPO_VISUALGRAPH"}},
      {"VISUALGRAPH_OLD", {"ID_GRUPO_VISUALGRAPH"}},
      {"STATUS_PARAMETROS", {"ID_STATUS"}},
      {"ATUADORES", {"ID_ATUADOR"}},
      {"ASSOCIACAO_GRUPO_ATUADORES", {"ID_GRUPO_ATUADORES"}},
      {"ASSOCIACAO_GRUPO_ATUADORES_OLD", {"ID_GRUPO_ATUADORES"}},
      {"COMANDO_ATUADOR", {"ID_COMANDO"}},
      {"PARAMETRO_POR_ATUADOR", {"ID_GRUPO_ATUADORES", "ID_ATUADOR"}},
      {"AJUSTES", {"ID_AJUSTE"}},
      {"ASSOCIACAO_GRUPO_AJUSTES", {"ID_GRUPO_AJUSTES"}},
      {"ASSOCIACAO_GRUPO_AJUSTES_OLD", {"ID_GRUPO_AJUSTES"}},
      {"COMANDO_AJUSTE", {"ID_COMANDO"}},
      {"PARAMETRO_POR_AJUSTE", {"ID_GRUPO_AJUSTES", "ID_AJUSTE"}},
      {"MSG_USUARIO", {"ID_MSGUSER"}},
      {"INFO_SOLICITADA", {"ID_INFO"}},
      {"OPCOES_INFO_SOLICITADA", {"ID_OPCAO"}},
      {"ASSOC_INFO_SOLICITADA", {"ID_MODELO", "ID_SISTEMA"}},
  };
  return lista;
}

// db can be null when sqlite3_open_v2 failed before it made a handle.
QString Mensagem(sqlite3* db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("sem conexão"); }

// Binds by position. The count must match exactly, so a statement without "?" needs an empty list
// and any extra value throws before anything is bound.
void Liga(sqlite3* db, sqlite3_stmt* st, const QVariantList& params) {
  const int n = sqlite3_bind_parameter_count(st);
  if (n != params.size())
    throw EBancoDados(QString("parâmetros: %1 esperados, %2 dados").arg(n).arg(params.size()).toStdString());
  for (int i = 0; i < n; ++i) {
    const QVariant& v = params[i];
    int rc = SQLITE_OK;
    // A null or invalid QVariant becomes SQL NULL whatever its type.
    if (v.isNull() || !v.isValid()) {
      rc = sqlite3_bind_null(st, i + 1);
    } else {
      switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool: case QMetaType::Char:
        case QMetaType::UChar: case QMetaType::SChar:
          rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
          break;
        case QMetaType::ULongLong: case QMetaType::ULong:
          rc = sqlite3_bind_int64(st, i + 1, static_cast<sqlite3_int64>(v.toULongLong()));
          break;
        case QMetaType::Double: case QMetaType::Float:
          rc = sqlite3_bind_double(st, i + 1, v.toDouble());
          break;
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          // SQLITE_TRANSIENT makes SQLite copy the bytes; b is destroyed at the end of this case
          // block, before the statement steps.
          rc = sqlite3_bind_blob(st, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          // Strings and any other type go as UTF-8 text through toString.
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
          break;
        }
      }
    }
    // The first failing bind throws, and later parameters are not bound.
    if (rc != SQLITE_OK) throw EBancoDados(Mensagem(db).toStdString());
  }
}

// Converts by the storage class of this row's value, not by the declared column type, because
// SQLite lets each value carry its own type. Text is read with its byte count.
QVariant ValorColuna(sqlite3_stmt* st, int c) {
  switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                        sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    default: return QVariant();
  }
}

bool SoEspacos(const char* p) {
  // Blanks, line ends and "--" / "/* */" comments only.
  while (*p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') { ++p; continue; }
    if (p[0] == '-' && p[1] == '-') { while (*p && *p != '\n') ++p; continue; }
    if (p[0] == '/' && p[1] == '*') {
      p += 2;
      while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
      if (*p) p += 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace

// ---- TCampo -------------------------------------------------------------------

qint64 TCampo::AsInteger() const {
  // A Double truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. Text such as " 12.7 " fails
  // toLongLong, is read as a double and gives 12. Text that cannot be read at all gives 0, the
  // same as null.
  if (IsNull()) return 0;
  if (FValor.typeId() == QMetaType::Double) return static_cast<qint64>(FValor.toDouble());
  bool ok = false;
  qint64 v = FValor.toLongLong(&ok);
  if (!ok) v = static_cast<qint64>(FValor.toString().trimmed().toDouble(&ok));
  return ok ? v : 0;
}

// Text that cannot be read gives 0, so callers cannot tell it from a stored zero or a null.
double TCampo::AsFloat() const {
  if (IsNull()) return 0;
  bool ok = false;
  double v = FValor.toDouble(&ok);
  return ok ? v : 0;
}

QString TCampo::AsString() const {
  if (IsNull()) return QString();
  return FValor.toString();
}

QDateTime TCampo::AsDateTime() const {
  if (IsNull()) return {};
  // 2440587.5 is the Julian day of the Unix epoch. Worked example: jd 2440588.0 gives 0.5 ×
  // 86400000 = 43200000 ms, which is noon UTC on that day, returned in local time.
  if (FValor.typeId() == QMetaType::Double || FValor.typeId() == QMetaType::LongLong) {
    // Julian day number, as SQLite's date functions keep it.
    const double jd = FValor.toDouble();
    const qint64 ms = static_cast<qint64>((jd - 2440587.5) * 86400000.0 + 0.5);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
  }
  const QString s = FValor.toString().trimmed();
  // The formats are tried in order and the first valid parse wins; ISO with milliseconds is the
  // last try, and an invalid QDateTime comes back when none fits.
  for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                        "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                        "dd/MM/yyyy"}) {
    QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
  return d;
}

// ---- TQuery -------------------------------------------------------------------

TCampo TQuery::FieldByName(const QString& nome) const {
  // Returns the first column whose name matches without regard to case. A missing name throws even
  // when there are no rows.
  for (int c = 0; c < FColunas.size(); ++c)
    if (FColunas[c].compare(nome, Qt::CaseInsensitive) == 0) return Field(c);
  throw EBancoDados(("Campo não encontrado: " + nome).toStdString());
}

TCampo TQuery::Field(int coluna) const {
  // The index is checked before Eof, so a bad index throws even on an empty result; past the last
  // row a valid index gives a null field.
  if (coluna < 0 || coluna >= FColunas.size()) throw EBancoDados("Índice de campo inválido");
  if (Eof()) return TCampo();
  return TCampo(FLinhas[static_cast<size_t>(FPos)][coluna]);
}

void TQuery::Close() {
  FColunas.clear();
  FLinhas.clear();
  FPos = 0;
}

// ---- quoting ------------------------------------------------------------------

QString SqlTexto(const QString& valor) {
  // Removes NULs and doubles single quotes, so d'agua becomes 'd''agua'.
  QString s = valor;
  s.remove(QChar(0));
  s.replace("'", "''");
  return "'" + s + "'";
}

QString SqlLikeContem(const QString& valor) {
  QString s = valor;
  // Backslashes must be escaped first; otherwise the backslashes added before % and _ would be
  // doubled again. Example: "50%" gives '%50\%%' ESCAPE '\'.
  s.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
  return SqlTexto("%" + s + "%") + " ESCAPE '\\'";
}

// ---- TDmTovra -----------------------------------------------------------------

TDmTovra::TDmTovra() = default;

// Destructors must not throw, so a failed close is dropped here.
TDmTovra::~TDmTovra() {
  try {
    EncerraDataModule();
  } catch (...) {
  }
  if (gInstancia == this) gInstancia = nullptr;
}

TDmTovra* TDmTovra::Instancia() { return gInstancia; }
void TDmTovra::DefineInstancia(TDmTovra* dm) { gInstancia = dm; }

// With an empty path the file name is relative to the working directory.
QString TDmTovra::ArquivoBanco() const { return FPath + "Tovra.s3db"; }

// Returns false without touching any connection when the description file is missing. An existing
// connection is kept, so a second call neither reopens the file nor realigns the tables.
bool TDmTovra::IniciaDataModule(const QString& path, const QString& confJson) {
  FPath = path;
  if (!FPath.isEmpty() && !FPath.endsWith('/')) FPath += '/';
  FConfJson = confJson;
  if (!QFile::exists(FPath + FConfJson)) return false;
  if (!Conectado()) Conecta();
  if (!Conectado()) throw EBancoDados("Falha de Conexão");
  return true;
}

void TDmTovra::Conecta() {
  sqlite3* db = nullptr;
  const QByteArray arq = ArquivoBanco().toUtf8();
  // SQLITE_OPEN_CREATE makes an empty file when none exists; AlinhaTabelas then creates the tables
  // from the description.
  int rc = sqlite3_open_v2(arq.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    if (TDebug::Ativo()) TDebug::Linha("Falha ao abrir o banco: " + Mensagem(db));
    sqlite3_close(db);
    return;
  }
  // Waits up to 5 s for locks held by other connections before a statement fails with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 5000);
  FDb = db;
  // FDb must be set before this call, because the alignment queries go through it.
  AlinhaTabelas();
}

// The current connection is closed first, so a failure here leaves the module with no connection.
// FPath changes only on success, and no alignment runs on a read-only file.
bool TDmTovra::AbreSomenteLeitura(const QString& arquivo) {
  EncerraDataModule();
  if (!QFile::exists(arquivo)) return false;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // open_v2 can return a handle even when it fails, and that handle must still be closed.
    sqlite3_close(db);
    return false;
  }
  FDb = db;
  FPath = QFileInfo(arquivo).absolutePath() + "/";
  return true;
}

void TDmTovra::EncerraDataModule() {
  if (!FDb) return;
  // An open transaction is committed, not dropped.
  if (InTransaction()) {
    try {
      Commit();
    } catch (...) {
      // Commit already rolled back.
    }
  }
  sqlite3_close_v2(FDb);
  FDb = nullptr;
}

void TDmTovra::ExigeConexao() const {
  if (!FDb) throw EBancoDados("Banco de dados não conectado");
}

// Without rows, every statement in the text runs in order, and statements after the first get an
// empty parameter list. A "?" in them therefore throws from Liga.
void TDmTovra::Executa(TQuery& q, bool comLinhas) {
  ExigeConexao();
  q.Close();
  const QByteArray texto = q.SQL.toUtf8();
  const char* p = texto.constData();
  bool primeiro = true;
  while (p && *p) {
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(FDb, p, -1, &st, &resto) != SQLITE_OK)
      throw EBancoDados(Mensagem(FDb).toStdString());
    // prepare gives a null statement for text that holds only blanks or comments.
    if (!st) {  // blanks or a comment
      p = resto;
      continue;
    }
    // Finalizes the statement on every exit path, throws included.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
    Liga(FDb, st, primeiro ? q.Params : QVariantList());
    if (primeiro && comLinhas) {
      const int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) q.FColunas << QString::fromUtf8(sqlite3_column_name(st, c));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (!comLinhas) continue;
      QVariantList linha;
      linha.reserve(q.FColunas.size());
      for (int c = 0; c < q.FColunas.size(); ++c) linha << ValorColuna(st, c);
      q.FLinhas.push_back(std::move(linha));
    }
    // Statements that already ran from the same text stay applied unless an enclosing transaction
    // is rolled back.
    if (rc != SQLITE_DONE) throw EBancoDados(Mensagem(FDb).toStdString());
    primeiro = false;
    p = resto;
    if (comLinhas) {
      // A search runs one statement; anything after it is refused rather than run.
      if (p && !SoEspacos(p)) {
        // The first statement has already run by this point; only its rows are thrown away.
        q.Close();
        throw EBancoDados("Mais de um comando na consulta");
      }
      break;
    }
  }
  q.FPos = 0;
}

// With inicializaNil false the same TQuery is reused, and any Params it already holds are bound
// again.
void TDmTovra::Search(TQueryRef& q, const QString& sql, bool inicializaNil) {
  if (inicializaNil) q.reset();
  if (!q) q = std::make_unique<TQuery>();
  q->SQL = sql;
  Executa(*q, true);
  q->First();
}

// Executa leaves the cursor on the first row, so no First call is needed.
TQueryRef TDmTovra::Search(const QString& sql, const QVariantList& params) {
  auto q = std::make_unique<TQuery>();
  q->SQL = sql;
  q->Params = params;
  Executa(*q, true);
  return q;
}

// On failure Rollback runs whether or not this call opened the transaction, so a transaction the
// caller opened is also rolled back.
void TDmTovra::Exec(TQueryRef& q, const QString& sql, bool startTransaction, bool inicializaNil) {
  if (inicializaNil) q.reset();
  if (!q) q = std::make_unique<TQuery>();
  q->SQL = sql;
  // Inside a transaction the caller already opened, the statement joins it.
  const bool propria = startTransaction && !InTransaction();
  try {
    if (propria) StartTransaction();
    Executa(*q, false);
    if (propria) Commit();
  } catch (const std::exception& e) {
    const std::string msg = e.what();
    try {
      Rollback();
    } catch (...) {
    }
    throw EBancoDados(msg);
  }
}

void TDmTovra::Exec(const QString& sql, bool startTransaction, const QVariantList& params) {
  // A fresh query, so no parameters from an earlier call can be bound.
  TQueryRef q = std::make_unique<TQuery>();
  q->Params = params;
  Exec(q, sql, startTransaction, false);
}

// Autocommit off means a BEGIN is in effect, whichever path issued it.
bool TDmTovra::InTransaction() const { return FDb && sqlite3_get_autocommit(FDb) == 0; }

void TDmTovra::StartTransaction() {
  ExigeConexao();
  // SQLite has no nested BEGIN, so a second start is refused.
  if (InTransaction()) throw EBancoDados("Transação já iniciada");
  ExecDireto("BEGIN");
}

void TDmTovra::Commit() {
  // Does nothing when no transaction is open, so callers can call it unconditionally.
  if (!InTransaction()) return;
  try {
    ExecDireto("COMMIT");
  } catch (const std::exception& e) {
    const std::string msg = e.what();
    Rollback();
    throw EBancoDados(msg);
  }
}

void TDmTovra::Rollback() {
  if (!InTransaction()) return;
  // The result of ROLLBACK is ignored.
  sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Runs exactly one statement without parameters; it is used for the alignment DDL.
void TDmTovra::ExecUmComando(const QString& sql) {
  ExigeConexao();
  const QByteArray texto = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const char* resto = nullptr;
  if (sqlite3_prepare_v2(FDb, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK)
    throw EBancoDados(Mensagem(FDb).toStdString());
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
  // Exactly one statement: anything after it is refused, not run.
  if (!st || (resto && !QByteArray(resto).trimmed().isEmpty()))
    throw EBancoDados("comando recusado: mais de um comando ou nenhum");
  // SQLITE_ROW is accepted as well as SQLITE_DONE, so a statement that returns rows runs only up
  // to its first row.
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw EBancoDados(Mensagem(FDb).toStdString());
}

void TDmTovra::ExecDireto(const QString& sql) {
  ExigeConexao();
  char* erro = nullptr;
  // sqlite3_exec runs every statement in the text, with no parameters.
  if (sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
    QString m = erro ? QString::fromUtf8(erro) : Mensagem(FDb);
    sqlite3_free(erro);
    throw EBancoDados(m.toStdString());
  }
}

bool TDmTovra::TableExists(const QString& nome) {
  // Tables are created with upper-cased names; SQLite compares identifiers
  // without case, and so does this look-up.
  try {
    // Any error, including having no connection, makes the answer false.
    TQueryRef q = Search("SELECT * FROM sqlite_master WHERE TYPE = ? AND UPPER(TBL_NAME) = UPPER(?)",
                         {QString("table"), nome});
    return !q->IsEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

void TDmTovra::DestroyQuery(TQueryRef& q) {
  if (q) q->Close();
  q.reset();
}

// A description file that cannot be read is deleted, so the next start does not try it again. Each
// table is created when absent. When present, its stored CREATE text must contain every field
// name, and "FLOAT" when any field is a float; otherwise the table is dropped and recreated.
void TDmTovra::AlinhaTabelas() {
  const QString arquivo = FPath + FConfJson;
  if (!QFile::exists(arquivo)) return;
  std::unique_ptr<TClassDbToJson> desc;
  try {
    desc = TClassDbToJson::LerArquivo(arquivo);
  } catch (const std::exception& e) {
    TDebug::Linha(QString::fromUtf8(e.what()));
    QFile::remove(arquivo);
    return;
  }
  // The description is data: a name that is not a plain identifier, or a table the
  // catalogue does not have, refuses the whole file and the tables stay as they are.
  if (const QString motivo = ConfereDescricao(*desc); !motivo.isEmpty()) {
    TDebug::Erro(QString::fromUtf8("Descrição de tabelas recusada: ") + motivo, "InicializacaoTabelasErro");
    return;
  }
  // One transaction around the whole alignment: each statement would otherwise
  // wait for its own write to disk.
  const bool propria = !InTransaction();
  if (propria) ExecDireto("BEGIN");
  for (const TClassNorvikTable& t : desc->FListaDeTabelas) {
    const QString nome = t.FTableName.toUpper();
    if (nome.isEmpty()) continue;
    try {
      // Here TBL_NAME is compared exactly with the upper-cased name, not without case as in
      // TableExists.
      TQueryRef q = Search("SELECT * FROM sqlite_master WHERE TYPE = ? AND TBL_NAME = ?", {QString("table"), nome});
      if (q->IsEmpty()) {
        ExecUmComando(t.GetCreateToSqLite());
        continue;
      }
      const QString criado = q->FieldByName("SQL").AsString().toUpper();
      bool emOrdem = true;
      for (const TClassNorvikField& f : t.FFieldList) {
        // This is a substring test, so a field named ID is satisfied by ID_MODELO in the stored
        // text.
        if (!criado.contains(f.FNomeField.toUpper())) { emOrdem = false; break; }
        if (f.FTipoDados == TFieldType::ftFloat && !criado.contains("FLOAT")) { emOrdem = false; break; }
      }
      if (!emOrdem) {
        if (TDebug::Ativo()) TDebug::Linha("Recriando tabela: " + nome);
        // Dropping loses the table's rows; the table comes back empty.
        ExecUmComando("DROP TABLE [" + nome + "]");
        ExecUmComando(t.GetCreateToSqLite());
      }
    } catch (const std::exception& e) {
      // A failure on one table is logged and the loop moves on to the next table.
      TDebug::Erro("Falha ao alinhar a tabela " + nome + ": " + QString::fromUtf8(e.what()), "InicializacaoTabelasErro");
    }
  }
  if (FCriaIndices) {
    try {
      CriaIndices();
    } catch (const std::exception& e) {
      TDebug::Linha("Falha ao criar índices: " + QString::fromUtf8(e.what()));
    }
  }
  // When the COMMIT fails, the rollback undoes every create and drop of this alignment.
  if (propria) {
    try {
      ExecDireto("COMMIT");
    } catch (const std::exception& e) {
      TDebug::Erro("Falha ao alinhar as tabelas: " + QString::fromUtf8(e.what()), "InicializacaoTabelasErro");
      Rollback();
    }
  }
}

// Uses the table name as stored in the catalogue and skips an index when any of its columns is
// missing. IF NOT EXISTS makes repeated calls add nothing.
void TDmTovra::CriaIndices() {
  ExigeConexao();
  for (const TIndice& ind : Indices()) {
    TQueryRef q = Search("SELECT NAME FROM sqlite_master WHERE TYPE = 'table' AND UPPER(NAME) = ?",
                         {QString::fromLatin1(ind.tabela)});
    if (q->IsEmpty()) continue;
    const QString tabela = q->FieldByName("NAME").AsString();
    TQueryRef cols = Search("SELECT UPPER(name) AS N FROM pragma_table_info(?)", {tabela});
    QSet<QString> existentes;
    for (cols->First(); !cols->Eof(); cols->Next()) existentes.insert(cols->Field(0).AsString());
    QString nomeIndice = QString::fromLatin1(kPrefixoIndice) + QString::fromLatin1(ind.tabela);
    QStringList lista;
    bool completo = true;
    for (const char* c : ind.colunas) {
      if (!existentes.contains(QString::fromLatin1(c))) { completo = false; break; }
      lista << "[" + QString::fromLatin1(c) + "]";
      nomeIndice += "_" + QString::fromLatin1(c);
    }
    if (!completo) continue;
    ExecUmComando("CREATE INDEX IF NOT EXISTS [" + nomeIndice + "] ON [" + tabela + "] (" + lista.join(", ") + ")");
  }
}

QStringList TDmTovra::IndicesCriados() {
  QStringList r;
  // In LIKE an unescaped "_" matches any single character, so the prefix is escaped to "TVX\_%"
  // and only names with the literal prefix match.
  TQueryRef q = Search("SELECT NAME FROM sqlite_master WHERE TYPE = 'index' AND NAME LIKE ? ESCAPE '\\' ORDER BY NAME",
                       {QString::fromLatin1(kPrefixoIndice).replace("_", "\\_") + "%"});
  for (q->First(); !q->Eof(); q->Next()) r << q->Field(0).AsString();
  return r;
}

void TDmTovra::RemoveIndices() {
  // Only indexes with the program's prefix are dropped; the catalogue's own indexes stay.
  for (const QString& n : IndicesCriados()) ExecDireto("DROP INDEX IF EXISTS [" + n + "]");
}

// ---- process-wide operations --------------------------------------------------

bool AbreCatalogo(const QString& pastaFiles, QString& erro) {
  // erro is set only for a missing conf.json. Without an instance the answer is false with erro
  // unchanged, and IniciaDataModule can still throw.
  QString pasta = pastaFiles;
  if (!pasta.endsWith('/')) pasta += '/';
  if (!QFile::exists(pasta + "conf.json")) {
    erro = Tx("Arquivo de configuração não encontrado");
    return false;
  }
  TDmTovra* dm = TDmTovra::Instancia();
  if (!dm) return false;
  return dm->IniciaDataModule(pasta, "conf.json");
}

// The name is compared exactly, so only an upper-case MONTADORAS table counts.
bool CatalogoTemConteudo(TDmTovra* dm) {
  if (!dm) dm = TDmTovra::Instancia();
  if (!dm || !dm->Conectado()) return false;
  try {
    TQueryRef q = dm->Search("SELECT NAME FROM SQLITE_MASTER WHERE TYPE='table' AND NAME ='MONTADORAS'");
    return !q->IsEmpty() && !q->FieldByName("NAME").IsNull();
  } catch (const std::exception&) {
    return false;
  }
}

// Answers nullopt only when there is no data module or no registroDeCriacao table. Read failures
// answer a text instead; otherwise it gives the createDate of the highest id as dd/MM/yyyy
// HH:mm:ss.
std::optional<QString> VersaoCatalogo(TDmTovra* dm) {
  if (!dm) dm = TDmTovra::Instancia();
  if (!dm || !dm->TableExists("registroDeCriacao")) return std::nullopt;
  try {
    TQueryRef q = dm->Search("SELECT createDate FROM registroDeCriacao order by id desc limit 1");
    if (q->IsEmpty()) return QString("exceção ao localizar data");
    const QDateTime d = q->FieldByName("createDate").AsDateTime();
    if (!d.isValid()) return QString("exceção ao localizar data");
    return d.toString("dd/MM/yyyy HH:mm:ss");
  } catch (const std::exception&) {
    return QString("exceção ao localizar data");
  }
}

// nullopt is shown as "<indefinida>"; the error texts of VersaoCatalogo are shown as they are.
QString TextoVersaoLocal(TDmTovra* dm) {
  auto v = VersaoCatalogo(dm);
  return "Versão Local: " + (v ? *v : QString("<indefinida>"));
}

}  // namespace tovra
