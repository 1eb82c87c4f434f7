// The SQL data-file loader: any bytes as a table's data file (Windows-1252 or
// UTF-8 text, statements on lines run in batches) against a catalogue with the
// tables the input names. Each input runs inside a transaction that is rolled
// back, so inputs do not see each other's rows.
//
// The statements are the server's; what is checked here is the reading of the
// file around them. So that a statement cannot reach outside the database or run
// for ever, the harness denies attaching, pragmas, transactions and savepoints,
// limits texts to 1 MB and interrupts a statement after a bounded amount of work;
// those refusals arrive as the loader's ordinary failure.
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "catalogue/carga_sql.h"
#include "common/jsonobj.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

QByteArray ConfJson() {
  auto campo = [](const char* nome, const char* tipo, int size, bool pk) {
    return Json{{"nomeField", nome}, {"tipoDados", tipo}, {"size", size}, {"isAutoIncremento", false},
                {"isPK", pk}, {"notNull", pk}};
  };
  auto tabela = [](const char* nome, Json campos) {
    return Json{{"tableName", nome},
                {"fieldList", {{"ownsObjects", true}, {"listHelper", {campos.size()}}, {"items", campos}}},
                {"tipoDTB", "SQLITE"}};
  };
  Json itens = Json::array({tabela("FALHAS", Json::array({campo("ID_FALHA", "ftInteger", 0, true),
                                                           campo("TITULO", "ftString", 80, false)})),
                            tabela("MONTADORAS", Json::array({campo("ID_MONTADORA", "ftInteger", 0, true),
                                                               campo("NOME", "ftString", 60, false),
                                                               campo("VALOR", "ftFloat", 0, false)}))});
  Json j = {{"listaDeTabelas", {{"ownsObjects", true}, {"listHelper", {itens.size()}}, {"items", itens}}}};
  return QByteArray::fromStdString(j.dump());
}

int Autoriza(void*, int acao, const char* a, const char*, const char*, const char*) {
  switch (acao) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_DENY;
    case SQLITE_FUNCTION:
      return a && (qstrcmp(a, "load_extension") == 0) ? SQLITE_DENY : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

int Progresso(void* p) {
  int& passos = *static_cast<int*>(p);
  return ++passos > 2000 ? 1 : 0;  // about two million virtual-machine steps
}

TDmTovra& Banco() {
  static QTemporaryDir pasta;
  static TDmTovra dm;
  static bool pronto = [] {
    const QString p = pasta.path() + "/";
    GravaArquivoAtomico(p + "conf.json", ConfJson());
    Exige(dm.IniciaDataModule(p, "conf.json"), "the fuzz catalogue cannot be opened");
    sqlite3_limit(dm.Handle(), SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(dm.Handle(), SQLITE_LIMIT_ATTACHED, 0);
    return true;
  }();
  (void)pronto;
  return dm;
}

}  // namespace

int FuzzCargaSql(const uint8_t* dados, size_t tamanho) {
  TDmTovra& dm = Banco();
  const QByteArray conteudo(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  int passos = 0;
  dm.StartTransaction();
  sqlite3_set_authorizer(dm.Handle(), Autoriza, nullptr);
  sqlite3_progress_handler(dm.Handle(), 1000, Progresso, &passos);
  TEstatisticaCarga est;
  try {
    ExecutaTextoSql(dm, conteudo, &est);
    Exige(est.arquivos == 1, "a loaded file not counted");
  } catch (const std::exception&) {
    // a statement the database refused: the loader's ordinary failure
  }
  sqlite3_progress_handler(dm.Handle(), 0, nullptr, nullptr);
  sqlite3_set_authorizer(dm.Handle(), nullptr, nullptr);
  dm.Rollback();
  Exige(!dm.InTransaction(), "a transaction left open");
  return 0;
}

TOVRA_ALVO_FUZZ("carga_sql", FuzzCargaSql)

}  // namespace tovra::fuzz
