/*
 * Builds and runs the SQL behind the catalogue's selection screens: lists of manufacturers, model
 * groups, models, siglas and systems, a global search, and the data of the system page. Most
 * queries combine three things: SubDisponiveis for the ids that take part in a usable association,
 * FiltroPublicacao for the server mode, and C for the column name in the current language. Ids are
 * written into the text as numbers, while searched text and sigla ids go in as bound parameters,
 * in the order their "?" appear. Rows are read by column position into item structures. The free
 * functions build and parse the "|" and ";" tags that carry a selection as text.
 */
#include "catalogue/selecao.h"

#include <QRegularExpression>
#include <map>

#include "catalogue/colunas_idioma.h"
#include "catalogue/controller.h"
#include "common/idioma.h"
#include "common/selecaoatual.h"

namespace tovra {

namespace {

// Only qint64 values are written into statement text through this function.
QString N(qint64 v) { return QString::number(v); }

// A text matched literally inside LIKE (with ESCAPE '\').
QString Literal(const QString& texto) {
  // The backslash must be doubled first; otherwise the escapes added afterwards for "%" and "_"
  // would be doubled as well. Example: 50%_a\b becomes 50\%\_a\\b, which matches only that literal
  // text under ESCAPE '\'.
  QString s = texto;
  s.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
  return s;
}

// Join conditions for the aliases A, M, S, G, MT and SS. Each one starts with " AND", so the text
// is appended after a WHERE (1=1) clause, and every query that uses it must have all six aliases
// in its FROM.
const char* kJuncoes =
    " AND M.ID_MODELO = A.ID_MODELO AND S.ID_SISTEMA = A.ID_SISTEMA AND G.ID_GRUPO_MODELO = M.ID_GRUPO_MODELO"
    " AND MT.ID_MONTADORA = G.ID_MONTADORA AND SS.ID_SIGLA = S.ID_SIGLA";

}  // namespace

// Only a reference is kept, so the data module must outlive this object.
TConsultasSelecao::TConsultasSelecao(TDmTovra& dm) : FDm(dm) {}

void TConsultasSelecao::DefineIdioma(const QString& idioma) {
  // Only 1 to 8 ASCII letters are accepted, and they are upper-cased. Anything else leaves the
  // previous choice in place, because the language goes into the column names that C builds.
  static const QRegularExpression letras("^[A-Za-z]{1,8}$");
  if (letras.match(idioma).hasMatch()) FIdioma = idioma.toUpper();
}

// When no language was set, the process-wide current language is used.
QString TConsultasSelecao::Idioma() const { return FIdioma.isEmpty() ? TIdioma::Atual() : FIdioma; }

QString TConsultasSelecao::C(const QString& alias, const QString& stem) const {
  return ColunaIdioma(alias, stem, IdiomaDasColunas(FDm, Idioma()));
}

QString TConsultasSelecao::FiltroPublicacao(const TFiltroSelecao& f) {
  // There are three cases. Outside the test server, all four rows must be LIBERADO = 1. On the
  // test server with ChaveHomolog, only the system STATUS is checked. On the test server without
  // it, no filter is added.
  if (!f.ServidorTeste) return " AND M.LIBERADO = 1 AND S.LIBERADO = 1 AND G.LIBERADO = 1 AND MT.LIBERADO = 1";
  if (f.ChaveHomolog) return " AND ((S.STATUS <> 0) AND (S.STATUS <> 6))";
  return {};
}

QString TConsultasSelecao::SubDisponiveis(const QString& coluna, const TFiltroSelecao& f, qint64 modelo) const {
  // The text is left open and ends with the joins, so callers wrap it in IN ( ... ) and may add
  // their own " AND" conditions, such as a correlation with the outer row, before the closing
  // parenthesis. The three manufacturer ids are always excluded.
  QString sql = "SELECT DISTINCT " + coluna +
                " FROM ASSOCIACAO_MODELO_SISTEMA A, MODELOS M, SISTEMAS S, GRUPO_MODELOS G, MONTADORAS MT, "
                "SIGLAS_SISTEMA SS WHERE (1=1)" +
                FiltroPublicacao(f) + TCatalogo::FiltroClasseVeiculo(f.Classe, "MT.ICONE") +
                " AND MT.ID_MONTADORA <> 45 AND MT.ID_MONTADORA <> 47 AND MT.ID_MONTADORA <> 48";
  // A model of 0 or below means no narrowing to one model.
  if (modelo > 0) sql += " AND A.ID_MODELO = " + N(modelo);
  return sql + kJuncoes;
}

QString TConsultasSelecao::ClausulaBusca(const QString& coluna, const QString& busca, QVariantList& params) const {
  // An empty search adds neither a condition nor a parameter. Because the pattern is appended to
  // params here, the clause must be built after every other "?" in the statement. Example: 50%
  // binds "%50\%%".
  if (busca.isEmpty()) return {};
  params << QVariant("%" + Literal(busca) + "%");
  return " AND " + coluna + " LIKE ? ESCAPE '\\'";
}

std::vector<TItemLista> TConsultasSelecao::ListaSimples(const QString& sql, const QVariantList& params) {
  // The SQL must return the id in column 0 and the name in column 1.
  TQueryRef q = FDm.Search(sql, params);
  std::vector<TItemLista> r;
  r.reserve(static_cast<size_t>(q->RecordCount()));
  for (q->First(); !q->Eof(); q->Next()) r.push_back({q->Field(0).AsInteger(), q->Field(1).AsString()});
  return r;
}

std::vector<TItemLista> TConsultasSelecao::Montadoras(const TFiltroSelecao& f, const QString& busca) {
  const QString nome = C("X.", "NOME_MONTADORA_");
  QVariantList p;
  // The availability is asked per manufacturer (a handful of rows): the same ids, less to scan.
  const QString sql = "SELECT X.ID_MONTADORA, " + nome + " FROM MONTADORAS X WHERE (1=1) AND X.ID_MONTADORA IN (" +
                      SubDisponiveis("MT.ID_MONTADORA", f) + " AND MT.ID_MONTADORA = X.ID_MONTADORA)" +
                      TCatalogo::FiltroClasseVeiculo(f.Classe, "X.ICONE") +
                      ClausulaBusca(nome, busca, p) + " ORDER BY " + nome + ", X.ID_MONTADORA";
  // The class filter is applied inside the subquery and again on X. The id after the name in ORDER
  // BY keeps the order stable when names are equal.
  return ListaSimples(sql, p);
}

std::vector<TItemLista> TConsultasSelecao::Grupos(const TFiltroSelecao& f, qint64 montadora, const QString& busca) {
  // The empty alias is used because the outer query has only GRUPO_MODELOS, with no alias.
  const QString nome = C("", "NOME_GRUPO_MODELO_");
  QVariantList p;
  // The subquery is narrowed to the manufacturer: the same ids for this list, less to scan.
  const QString sql = "SELECT ID_GRUPO_MODELO, " + nome + " FROM GRUPO_MODELOS WHERE (1=1) AND ID_MONTADORA = " +
                      N(montadora) + " AND ID_GRUPO_MODELO IN (" + SubDisponiveis("G.ID_GRUPO_MODELO", f) +
                      " AND G.ID_MONTADORA = " + N(montadora) + ")" + ClausulaBusca(nome, busca, p) + " ORDER BY " +
                      nome + ", ID_GRUPO_MODELO";
  return ListaSimples(sql, p);
}

std::vector<TItemLista> TConsultasSelecao::Modelos(const TFiltroSelecao& f, qint64 grupo, const QString& busca) {
  const QString nome = C("", "NOME_MODELO_");
  QVariantList p;
  // Built the same way as Grupos, one level down: both the outer query and the subquery are
  // limited to the group.
  const QString sql = "SELECT ID_MODELO, " + nome + " FROM MODELOS WHERE (1=1) AND ID_GRUPO_MODELO = " + N(grupo) +
                      " AND ID_MODELO IN (" + SubDisponiveis("M.ID_MODELO", f) + " AND M.ID_GRUPO_MODELO = " +
                      N(grupo) + ")" + ClausulaBusca(nome, busca, p) + " ORDER BY " + nome + ", ID_MODELO";
  return ListaSimples(sql, p);
}

std::vector<TItemSigla> TConsultasSelecao::Siglas(const TFiltroSelecao& f, qint64 modelo, const QString& busca) {
  const QString titulo = C("SS.", "TITULO_");
  QVariantList p;
  // The sigla id is read as text, not as an integer. Passing the model to SubDisponiveis narrows
  // the availability check to that model's associations.
  const QString sql = "SELECT DISTINCT SS.ID_SIGLA, " + titulo +
                      " FROM ASSOCIACAO_MODELO_SISTEMA A, MODELOS M, SISTEMAS S, SIGLAS_SISTEMA SS WHERE (1=1)"
                      " AND A.ID_MODELO = " + N(modelo) +
                      " AND M.ID_MODELO = A.ID_MODELO AND S.ID_SISTEMA = A.ID_SISTEMA AND SS.ID_SIGLA = S.ID_SIGLA"
                      " AND SS.ID_SIGLA IN (" + SubDisponiveis("SS.ID_SIGLA", f, modelo) + ")" +
                      ClausulaBusca(titulo, busca, p) + " ORDER BY " + titulo + ", SS.ID_SIGLA";
  TQueryRef q = FDm.Search(sql, p);
  std::vector<TItemSigla> r;
  for (q->First(); !q->Eof(); q->Next()) r.push_back({q->Field(0).AsString(), q->Field(1).AsString()});
  return r;
}

std::vector<TItemSistema> TConsultasSelecao::ListaSistemas(const TFiltroSelecao& f, qint64 modelo,
                                                           const QString* sigla, const QString& busca) {
  const QString nome = C("S.", "NOME_SISTEMA_");
  QVariantList p;
  // Columns 0 to 5 are read back by position in the loop below, so their order must stay as
  // written. The years are taken as text.
  QString sql = "SELECT DISTINCT S.ID_SISTEMA, " + nome + " AS NOME_SISTEMA, SS.ID_SIGLA, " + C("SS.", "TITULO_") +
                " AS NOME_SIGLA, A.ANO_DE, A.ANO_ATE FROM ASSOCIACAO_MODELO_SISTEMA A, MODELOS M, SISTEMAS S, "
                "SIGLAS_SISTEMA SS WHERE (1=1) AND A.ID_MODELO = " + N(modelo) +
                " AND M.ID_MODELO = A.ID_MODELO AND S.ID_SISTEMA = A.ID_SISTEMA AND SS.ID_SIGLA = S.ID_SIGLA"
                " AND S.ID_SISTEMA IN (" + SubDisponiveis("S.ID_SISTEMA", f, modelo) + ")";
  // A null sigla means systems of every sigla. Its "?" is added before ClausulaBusca, which keeps
  // the parameters in placeholder order.
  if (sigla) {
    sql += " AND S.ID_SIGLA = ?";
    p << QVariant(*sigla);
  }
  sql += ClausulaBusca(nome, busca, p) + " ORDER BY " + nome + ", S.ID_SISTEMA";
  TQueryRef q = FDm.Search(sql, p);
  std::vector<TItemSistema> r;
  for (q->First(); !q->Eof(); q->Next()) {
    TItemSistema s;
    s.id = q->Field(0).AsInteger();
    s.nome = q->Field(1).AsString();
    s.siglaID = q->Field(2).AsString();
    s.siglaTitulo = q->Field(3).AsString();
    s.anoDe = q->Field(4).AsString();
    s.anoAte = q->Field(5).AsString();
    r.push_back(std::move(s));
  }
  return r;
}

std::vector<TItemSistema> TConsultasSelecao::Sistemas(const TFiltroSelecao& f, qint64 modelo, const QString& sigla,
                                                      const QString& busca) {
  // Only the address of sigla is passed; ListaSistemas uses it during the call and keeps nothing.
  return ListaSistemas(f, modelo, &sigla, busca);
}

std::vector<TItemSistema> TConsultasSelecao::TodosSistemas(const TFiltroSelecao& f, qint64 modelo) {
  return ListaSistemas(f, modelo, nullptr, QString());
}

// ---- global search --------------------------------------------------------------

QString TConsultasSelecao::NormalizaBusca(const QString& texto) {
  // Letters, digits and "." are kept; space and "+" become "%", which matches any run of
  // characters; every other character becomes "_", which matches exactly one. Example: " fiat
  // uno+1.0 " gives FIAT%UNO%1.0, and Gol-G5 gives GOL_G5. The result holds no backslash, so it
  // needs no escaping.
  const QString t = texto.trimmed().toUpper();
  QString r;
  r.reserve(t.size());
  for (const QChar c : t) {
    const ushort u = c.unicode();
    if (u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
      r += c;
    else if (u == ' ' || u == '+')
      r += '%';
    else
      r += '_';
  }
  return r;
}

QString TConsultasSelecao::PadraoBuscaSistema(TPaginaBusca pagina, const QString& normalizado,
                                              const QString& montadora, const QString& grupo,
                                              const QString& modelo) {
  // The names chosen higher up are escaped and placed before the search text, so the pattern
  // follows the order of the composite name. Example: on the Modelo page with VW, GOL and 1.0, the
  // pattern is %VW%GOL%1.0%.
  QStringList partes;
  switch (pagina) {
    case TPaginaBusca::Grupo:
      partes << Literal(montadora);
      break;
    case TPaginaBusca::Modelo:
      partes << Literal(montadora) << Literal(grupo);
      break;
    case TPaginaBusca::Categoria:
      partes << Literal(montadora) << Literal(grupo) << Literal(modelo);
      break;
    default:
      break;
  }
  partes << normalizado;
  return "%" + partes.join('%') + "%";
}

namespace {

// True when the pattern holds something to match besides wildcards.
bool TemLiteral(const QString& padrao) {
  // Without a literal character, a pattern such as "%_%" would match almost every row, so the
  // searches return nothing instead. "%\%%" counts as literal.
  for (int i = 0; i < padrao.size(); ++i) {
    const QChar c = padrao[i];
    if (c == '\\') return true;  // an escaped character is a literal one
    if (c != '%' && c != '_') return true;
  }
  return false;
}

}  // namespace

std::vector<TItemBusca> TConsultasSelecao::LeBusca(TQuery& q, bool sistemas) {
  // The column layout must match the search SELECTs. Columns 0 to 6 are common to both. For
  // systems, columns 7 to 13 hold sigla, system, years and the composite name. Otherwise, the
  // composite name is column 7.
  std::vector<TItemBusca> r;
  r.reserve(static_cast<size_t>(q.RecordCount()));
  for (q.First(); !q.Eof(); q.Next()) {
    TItemBusca b;
    b.montadoraID = q.Field(0).AsInteger();
    b.montadora = q.Field(1).AsString();
    b.icone = q.Field(2).AsInteger();
    b.grupoID = q.Field(3).AsInteger();
    b.grupo = q.Field(4).AsString();
    b.modeloID = q.Field(5).AsInteger();
    b.modelo = q.Field(6).AsString();
    if (sistemas) {
      b.siglaID = q.Field(7).AsString();
      b.siglaTitulo = q.Field(8).AsString();
      b.sistemaID = q.Field(9).AsInteger();
      b.sistema = q.Field(10).AsString();
      b.anoDe = q.Field(11).AsString();
      b.anoAte = q.Field(12).AsString();
      b.composto = q.Field(13).AsString();
    } else {
      b.composto = q.Field(7).AsString();
    }
    r.push_back(std::move(b));
  }
  return r;
}

std::vector<TItemBusca> TConsultasSelecao::BuscaGrupoModeloLiteral(const TFiltroSelecao& f,
                                                                    const QString& normalizado) {
  // The normalized text is wrapped in "%" on both sides, so it matches anywhere within "group
  // model".
  if (!TemLiteral(normalizado)) return {};
  const QString mt = C("MT.", "NOME_MONTADORA_"), g = C("G.", "NOME_GRUPO_MODELO_"), m = C("M.", "NOME_MODELO_");
  const QString composto = "(" + g + " || ' ' || " + m + ")";
  const QString sql = "SELECT DISTINCT MT.ID_MONTADORA, " + mt + ", MT.ICONE, G.ID_GRUPO_MODELO, " + g +
                      ", M.ID_MODELO, " + m + ", " + composto +
                      " AS NOME_COMPOSTO FROM ASSOCIACAO_MODELO_SISTEMA A, MONTADORAS MT, GRUPO_MODELOS G, MODELOS M"
                      " WHERE (1=1) AND M.ID_MODELO = A.ID_MODELO AND G.ID_GRUPO_MODELO = M.ID_GRUPO_MODELO"
                      " AND MT.ID_MONTADORA = G.ID_MONTADORA AND M.ID_MODELO IN (" +
                      SubDisponiveis("M.ID_MODELO", f) + ")" + TCatalogo::FiltroClasseVeiculo(f.Classe, "MT.ICONE") +
                      " AND " + composto + " LIKE ? ESCAPE '\\' ORDER BY " + mt + ", " + g + ", " + m +
                      ", MT.ID_MONTADORA, G.ID_GRUPO_MODELO, M.ID_MODELO";
  TQueryRef q = FDm.Search(sql, {QVariant("%" + normalizado + "%")});
  return LeBusca(*q, false);
}

std::vector<TItemBusca> TConsultasSelecao::BuscaGrupoModelo(const TFiltroSelecao& f, const QString& normalizado) {
  // Returns the same columns as BuscaGrupoModeloLiteral. Here the availability is checked with
  // EXISTS, using the same three excluded manufacturers and the publication filter, instead of an
  // IN subquery.
  if (!TemLiteral(normalizado)) return {};
  // The names are matched on the models first (a few thousand rows); only the
  // models that match are checked for a usable association.
  const QString mt = C("MT.", "NOME_MONTADORA_"), g = C("G.", "NOME_GRUPO_MODELO_"), m = C("M.", "NOME_MODELO_");
  const QString composto = "(" + g + " || ' ' || " + m + ")";
  const QString sql = "SELECT DISTINCT MT.ID_MONTADORA, " + mt + ", MT.ICONE, G.ID_GRUPO_MODELO, " + g +
                      ", M.ID_MODELO, " + m + ", " + composto +
                      " AS NOME_COMPOSTO FROM MODELOS M JOIN GRUPO_MODELOS G ON G.ID_GRUPO_MODELO = M.ID_GRUPO_MODELO"
                      " JOIN MONTADORAS MT ON MT.ID_MONTADORA = G.ID_MONTADORA WHERE (1=1) AND " + composto +
                      " LIKE ? ESCAPE '\\'" + TCatalogo::FiltroClasseVeiculo(f.Classe, "MT.ICONE") +
                      " AND MT.ID_MONTADORA <> 45 AND MT.ID_MONTADORA <> 47 AND MT.ID_MONTADORA <> 48"
                      " AND EXISTS (SELECT 1 FROM ASSOCIACAO_MODELO_SISTEMA A, SISTEMAS S, SIGLAS_SISTEMA SS"
                      " WHERE A.ID_MODELO = M.ID_MODELO AND S.ID_SISTEMA = A.ID_SISTEMA AND SS.ID_SIGLA = S.ID_SIGLA" +
                      FiltroPublicacao(f) + ") ORDER BY " + mt + ", " + g + ", " + m +
                      ", MT.ID_MONTADORA, G.ID_GRUPO_MODELO, M.ID_MODELO";
  TQueryRef q = FDm.Search(sql, {QVariant("%" + normalizado + "%")});
  return LeBusca(*q, false);
}

QString TConsultasSelecao::SelectSistemas(const TFiltroSelecao& f) const {
  const QString mt = C("MT.", "NOME_MONTADORA_"), g = C("G.", "NOME_GRUPO_MODELO_"), m = C("M.", "NOME_MODELO_"),
                ss = C("SS.", "TITULO_"), s = C("S.", "NOME_SISTEMA_");
  // Produces 14 columns in the order LeBusca reads them when sistemas is true. The composite joins
  // the five translated names with single spaces.
  return "SELECT DISTINCT MT.ID_MONTADORA, " + mt + ", MT.ICONE, G.ID_GRUPO_MODELO, " + g + ", M.ID_MODELO, " + m +
         ", SS.ID_SIGLA, " + ss + ", S.ID_SISTEMA, " + s + ", A.ANO_DE, A.ANO_ATE, (" + mt + " || ' ' || " + g +
         " || ' ' || " + m + " || ' ' || " + ss + " || ' ' || " + s + ") AS NOME_COMPOSTO";
}

std::vector<TItemBusca> TConsultasSelecao::BuscaSistemasLiteral(const TFiltroSelecao& f, const QString& padrao) {
  // The pattern is bound as given, so it must already hold its wildcards, as PadraoBuscaSistema
  // builds them. SQLite resolves the result alias NOME_COMPOSTO in the WHERE clause.
  if (!TemLiteral(padrao)) return {};
  const QString mt = C("MT.", "NOME_MONTADORA_"), g = C("G.", "NOME_GRUPO_MODELO_"), m = C("M.", "NOME_MODELO_"),
                ss = C("SS.", "TITULO_"), s = C("S.", "NOME_SISTEMA_");
  // The system must take part in a usable association, and so must the model: a
  // model that is not published is not offered through one of its systems.
  const QString sql = SelectSistemas(f) +
                      " FROM ASSOCIACAO_MODELO_SISTEMA A, MONTADORAS MT, GRUPO_MODELOS G, MODELOS M, SISTEMAS S,"
                      " SIGLAS_SISTEMA SS WHERE (1=1)" + kJuncoes + " AND S.ID_SISTEMA IN (" +
                      SubDisponiveis("S.ID_SISTEMA", f) + ") AND M.ID_MODELO IN (" + SubDisponiveis("M.ID_MODELO", f) +
                      ")" + TCatalogo::FiltroClasseVeiculo(f.Classe, "MT.ICONE") + " AND NOME_COMPOSTO LIKE ? ESCAPE '\\'" +
                      " ORDER BY " + mt + ", " + g + ", " + m + ", " + ss + ", " + s +
                      ", A.ANO_ATE, MT.ID_MONTADORA, G.ID_GRUPO_MODELO, M.ID_MODELO, S.ID_SISTEMA, A.ANO_DE";
  TQueryRef q = FDm.Search(sql, {QVariant(padrao)});
  return LeBusca(*q, true);
}

void TConsultasSelecao::PreparaCompostos() {
  // The table is kept for the connection while nothing changed in the catalogue:
  // no write on this connection (total_changes) nor on another (data_version). The
  // table dies with its connection, so a key without its table means nothing.
  static std::map<const void*, QString> chaves;
  // The key joins the column language, total_changes() and data_version; if any of them differs,
  // the table is rebuilt.
  auto chaveAtual = [this] {
    const qint64 mudancas = FDm.Search("SELECT total_changes()")->Field(0).AsInteger();
    const qint64 versao = FDm.Search("PRAGMA data_version")->Field(0).AsInteger();
    return QString("%1|%2|%3").arg(IdiomaDasColunas(FDm, Idioma())).arg(mudancas).arg(versao);
  };
  const void* conexao = FDm.Handle();
  // The table is looked up in sqlite_temp_master because a temp table lives only on its own
  // connection.
  const bool existe = !FDm.Search("SELECT name FROM sqlite_temp_master WHERE name = 'TVX_COMPOSTOS'")->IsEmpty();
  if (existe && chaves.count(conexao) && chaves[conexao] == chaveAtual()) return;
  const QString mt = C("MT.", "NOME_MONTADORA_"), g = C("G.", "NOME_GRUPO_MODELO_"), m = C("M.", "NOME_MODELO_"),
                ss = C("SS.", "TITULO_"), sis = C("S.", "NOME_SISTEMA_");
  // The old table is dropped first, since CREATE TEMP TABLE fails when the name already exists.
  FDm.Exec("DROP TABLE IF EXISTS temp.TVX_COMPOSTOS");
  // Only rowids and the composite name are stored. BuscaSistemas joins back through the rowids to
  // read the remaining columns.
  FDm.Exec("CREATE TEMP TABLE TVX_COMPOSTOS AS SELECT A.rowid AS RA, M.rowid AS RM, G.rowid AS RG, MT.rowid AS RMT, "
           "S.rowid AS RS, SS.rowid AS RSS, (" + mt + " || ' ' || " + g + " || ' ' || " + m + " || ' ' || " + ss +
           " || ' ' || " + sis + ") AS NOME_COMPOSTO FROM ASSOCIACAO_MODELO_SISTEMA A, MONTADORAS MT, GRUPO_MODELOS G, "
           "MODELOS M, SISTEMAS S, SIGLAS_SISTEMA SS WHERE (1=1)" + QString(kJuncoes));
  // The key is taken after the build, so any change the build itself counts is part of the key and
  // does not make the next check miss.
  chaves[conexao] = chaveAtual();
}

std::vector<TItemBusca> TConsultasSelecao::BuscaSistemas(const TFiltroSelecao& f, const QString& padrao) {
  if (!TemLiteral(padrao)) return {};
  // PreparaCompostos must run first, because the query reads temp.TVX_COMPOSTOS.
  PreparaCompostos();
  // The prepared names are matched first; the rows that match are joined back and
  // their system and model checked for a usable association one by one.
  const QString mt = C("MTX.", "NOME_MONTADORA_"), g = C("GX.", "NOME_GRUPO_MODELO_"),
                m = C("MX.", "NOME_MODELO_"), ss = C("SSX.", "TITULO_"), s = C("SX.", "NOME_SISTEMA_");
  // The correlation conditions after each SubDisponiveis tie the availability subquery to the
  // current SX or MX row, so each matched row is checked for its own system and model.
  const QString sql =
      "SELECT DISTINCT MTX.ID_MONTADORA, " + mt + ", MTX.ICONE, GX.ID_GRUPO_MODELO, " + g + ", MX.ID_MODELO, " + m +
      ", SSX.ID_SIGLA, " + ss + ", SX.ID_SISTEMA, " + s + ", AX.ANO_DE, AX.ANO_ATE, C.NOME_COMPOSTO"
      " FROM temp.TVX_COMPOSTOS C JOIN ASSOCIACAO_MODELO_SISTEMA AX ON AX.rowid = C.RA JOIN MODELOS MX ON MX.rowid = C.RM"
      " JOIN GRUPO_MODELOS GX ON GX.rowid = C.RG JOIN MONTADORAS MTX ON MTX.rowid = C.RMT"
      " JOIN SISTEMAS SX ON SX.rowid = C.RS JOIN SIGLAS_SISTEMA SSX ON SSX.rowid = C.RSS"
      " WHERE C.NOME_COMPOSTO LIKE ? ESCAPE '\\'" + TCatalogo::FiltroClasseVeiculo(f.Classe, "MTX.ICONE") +
      " AND SX.ID_SISTEMA IN (" + SubDisponiveis("S.ID_SISTEMA", f) + " AND S.ID_SISTEMA = SX.ID_SISTEMA)" +
      " AND MX.ID_MODELO IN (" + SubDisponiveis("M.ID_MODELO", f) + " AND M.ID_MODELO = MX.ID_MODELO)" +
      " ORDER BY " + mt + ", " + g + ", " + m + ", " + ss + ", " + s +
      ", AX.ANO_ATE, MTX.ID_MONTADORA, GX.ID_GRUPO_MODELO, MX.ID_MODELO, SX.ID_SISTEMA, AX.ANO_DE";
  TQueryRef q = FDm.Search(sql, {QVariant(padrao)});
  return LeBusca(*q, true);
}

// ---- the system page ----------------------------------------------------------

TInfoAssociacao TConsultasSelecao::InfoAssociacao(qint64 modelo, qint64 sistema) {
  // When ID_ADAP is below 100, it is an adapter id and AD2 is NULL. From 100 upward, it is a group
  // in GRUPO_ADAPTADORES that names two adapters. Example: 7 gives AD1 = 7; 105 gives the
  // ID_ADAPTADOR_1 and ID_ADAPTADOR_2 of group 105.
  TInfoAssociacao r;
  TQueryRef q = FDm.Search(
      "SELECT A.LOCAL_CONECT, A.ID_ADAP, CASE WHEN A.ID_ADAP < 100 THEN A.ID_ADAP ELSE GA.ID_ADAPTADOR_1 END AS AD1,"
      " CASE WHEN A.ID_ADAP < 100 THEN NULL ELSE GA.ID_ADAPTADOR_2 END AS AD2,"
      " D1.NOME_ADAPTADOR_V3, D1.ARQUIVO_ADAPTADOR_V3, D2.NOME_ADAPTADOR_V3, D2.ARQUIVO_ADAPTADOR_V3"
      " FROM ASSOCIACAO_MODELO_SISTEMA A"
      " LEFT JOIN GRUPO_ADAPTADORES GA ON A.ID_ADAP >= 100 AND GA.ID_GRUPO_ADAPTADOR = A.ID_ADAP"
      " LEFT JOIN ADAPTADORES D1 ON D1.ID_ADAPTADOR = (CASE WHEN A.ID_ADAP < 100 THEN A.ID_ADAP ELSE GA.ID_ADAPTADOR_1 END)"
      " LEFT JOIN ADAPTADORES D2 ON A.ID_ADAP >= 100 AND D2.ID_ADAPTADOR = GA.ID_ADAPTADOR_2"
      " WHERE (1=1) AND A.ID_MODELO = " + N(modelo) + " AND A.ID_SISTEMA = " + N(sistema));
  // Only the first row is read. With no association, existe stays false and the list stays empty.
  if (q->IsEmpty()) return r;
  r.existe = true;
  // This is kept apart because AsString reads NULL as empty text, which would hide the difference
  // from an empty location.
  r.localNulo = q->Field(0).IsNull();
  r.local = q->Field(0).AsString();
  r.idAdap = q->Field(1).AsInteger();
  if (!q->Field(2).IsNull()) r.adaptadores.push_back({q->Field(2).AsInteger(), q->Field(4).AsString(), q->Field(5).AsString()});
  if (!q->Field(3).IsNull()) r.adaptadores.push_back({q->Field(3).AsInteger(), q->Field(6).AsString(), q->Field(7).AsString()});
  return r;
}

TProgramacaoAdaptador TConsultasSelecao::ProgramacaoAdaptador(qint64 adaptador) {
  // Both programming texts come back upper-cased. A missing adapter raises EBancoDados instead of
  // returning empty values.
  TQueryRef q = FDm.Search(
      "SELECT UPPER(PROGRAMACAO_MA) AS PROG_V2, UPPER(PROGRAMACAO_V3) AS PROG_V3 FROM ADAPTADORES WHERE (1=1)  AND "
      "ID_ADAPTADOR = " + N(adaptador));
  if (q->IsEmpty()) throw EBancoDados(("Adaptador não encontrado: " + N(adaptador)).toStdString());
  return {q->FieldByName("PROG_V2").AsString(), q->FieldByName("PROG_V3").AsString()};
}

TQueryRef TConsultasSelecao::BuscaComGemeos(const QString& sql, const QVariantList& params, bool servidorTeste,
                                            const QList<QPair<QString, QString>>& trocas) {
  // Outside the test server, the text is first run with each table replaced by its _OLD twin, and
  // the main text runs only when that returns no rows. Each replacement includes the surrounding
  // spaces and alias, so " FALHAS F " does not touch "TITULOS_FALHAS TF".
  if (!servidorTeste) {
    QString gemeo = sql;
    for (const auto& [tabela, twin] : trocas) gemeo.replace(tabela, twin);
    TQueryRef q = FDm.Search(gemeo, params);
    if (!q->IsEmpty()) return q;
  }
  return FDm.Search(sql, params);
}

std::vector<TItemInfo> TConsultasSelecao::ListaInfo(TListaInfo lista, bool servidorTeste, qint64 grupoFalhas,
                                                    qint64 grupoFalhasGen, qint64 grupoAtuadores, qint64 grupoAjustes,
                                                    qint64 grupoParametros, qint64 grupoVisualGraph) {
  std::vector<TItemInfo> r;
  TQueryRef q;
  switch (lista) {
    // Faults of the model's group and of the generic group are listed together, at most 100 rows,
    // ordered by id.
    case TListaInfo::Falhas:
      q = BuscaComGemeos("SELECT F.ID_FALHA, " + C("TF.", "TITULO_") + ", F.FALHA_PC FROM FALHAS F LEFT JOIN "
                         "TITULOS_FALHAS TF ON TF.ID_TITULO = F.ID_TITULO WHERE (1=1) AND ((F.ID_GRUPO_FALHAS = " +
                             N(grupoFalhas) + ") OR (F.ID_GRUPO_FALHAS = " + N(grupoFalhasGen) +
                             ")) ORDER BY F.ID_FALHA LIMIT 100",
                         {}, servidorTeste, {{" FALHAS F ", " FALHAS_OLD F "}});
      break;
    case TListaInfo::Atuadores:
    case TListaInfo::Ajustes: {
      // Actuators and adjustments share one query shape. Only the table, master, id and group
      // column names differ between them.
      const bool aj = lista == TListaInfo::Ajustes;
      const QString tab = aj ? "ASSOCIACAO_GRUPO_AJUSTES" : "ASSOCIACAO_GRUPO_ATUADORES";
      const QString mestre = aj ? "AJUSTES" : "ATUADORES";
      const QString id = aj ? "ID_AJUSTE" : "ID_ATUADOR";
      const QString grupoCol = aj ? "ID_GRUPO_AJUSTES" : "ID_GRUPO_ATUADORES";
      q = BuscaComGemeos("SELECT AGA." + id + ", " + C("A.", "TITULO_") + ", " + C("A.", "ABREV_VX_") + " FROM " + tab +
                             " AGA LEFT JOIN " + mestre + " A ON A." + id + " = AGA." + id + " WHERE (1=1) AND AGA." +
                             grupoCol + " = " + N(aj ? grupoAjustes : grupoAtuadores) + " ORDER BY " + C("A.", "TITULO_") +
                             ", AGA." + id,
                         {}, servidorTeste, {{" " + tab + " AGA ", " " + tab + "_OLD AGA "}});
      break;
    }
    case TListaInfo::Parametros: {
      const QString colunas = "P.ID_PARAMETRO, " + C("P.", "TITULO_") + " AS TITULO, " + C("U.", "TITULO_") +
                              " AS TITULO_UNIDADE, X.INDICE_PAINEL";
      const QString juntaP = " INNER JOIN PARAMETROS P ON P.ID_PARAMETRO = X.ID_PARAMETRO LEFT JOIN UNIDADES U ON "
                             "U.ID_UNIDADE = P.ID_UNIDADE";
      // VISUALGRAPH rows come first (PARTE 0), then the group's parameters (PARTE 1). A NULL
      // category is kept explicitly, because NOT IN on NULL is not true and would drop the row.
      // The third column read below is the unit title.
      q = BuscaComGemeos(
          "SELECT * FROM (SELECT " + colunas + ", 0 AS PARTE FROM VISUALGRAPH X " + juntaP +
              " WHERE X.ID_GRUPO_VISUALGRAPH = " + N(grupoVisualGraph) + " UNION ALL SELECT " + colunas +
              ", 1 AS PARTE FROM PARAMETROS_POR_GRUPO X " + juntaP + " WHERE X.ID_GRUPO_PARAMETROS = " +
              N(grupoParametros) +
              " AND ((X.CATEGORIA_PARAMETRO IS NULL) OR (X.CATEGORIA_PARAMETRO NOT IN ('VGC', 'VGA')))) "
              "ORDER BY PARTE, INDICE_PAINEL, ID_PARAMETRO",
          {}, servidorTeste,
          {{" VISUALGRAPH X ", " VISUALGRAPH_OLD X "}, {" PARAMETROS_POR_GRUPO X ", " PARAMETROS_POR_GRUPO_OLD X "}});
      break;
    }
  }
  // Every list puts id, title and a third text in columns 0 to 2.
  for (q->First(); !q->Eof(); q->Next()) r.push_back({q->Field(0).AsInteger(), q->Field(1).AsString(), q->Field(2).AsString()});
  return r;
}

TFalhaBusca TConsultasSelecao::BuscaCodigoFalha(bool servidorTeste, qint64 grupoFalhas, qint64 grupoFalhasGen,
                                                const QString& codigo) {
  // The code is trimmed and upper-cased to match UPPER(COD_HEXA). When both groups hold the code,
  // the row with the lower group id wins.
  TQueryRef q = BuscaComGemeos(
      "SELECT F.FALHA_PC, " + C("TF.", "TITULO_") + " FROM FALHAS F LEFT JOIN TITULOS_FALHAS TF ON TF.ID_TITULO = "
      "F.ID_TITULO WHERE (1=1) AND UPPER(F.COD_HEXA) = ? AND ((F.ID_GRUPO_FALHAS = " + N(grupoFalhas) +
          ") OR (F.ID_GRUPO_FALHAS = " + N(grupoFalhasGen) + ")) ORDER BY F.ID_GRUPO_FALHAS, F.FALHA_PC",
      {QVariant(codigo.trimmed().toUpper())}, servidorTeste, {{" FALHAS F ", " FALHAS_OLD F "}});
  if (q->IsEmpty()) return {};
  return {true, q->Field(0).AsString(), q->Field(1).AsString()};
}

// ---- rows and tags -------------------------------------------------------------------

QString TagSistemaCategoria(const QString& nome, const QString& texto, const QString& de, const QString& ate) {
  // The fields are separated by "||". LeTagSistema's second branch splits this form back into
  // name, text and years.
  return QStringList{nome, texto, de, ate}.join("||");
}

QString TagGrupoModelo(const TItemBusca& b) {
  // Example: ids 3, 12 and 40 with FIAT, UNO and UNO 1.0 give 3|FIAT;12|UNO;40|UNO 1.0;.
  return QString("%1|%2;%3|%4;%5|%6;").arg(b.montadoraID).arg(b.montadora).arg(b.grupoID).arg(b.grupo).arg(b.modeloID).arg(b.modelo);
}

QString TagSistemaBusca(const TItemBusca& b, const QString& texto) {
  // Two more groups are appended: sigla id and title, then five system fields. LeTagSistema's
  // first branch expects exactly this shape.
  return TagGrupoModelo(b) + b.siglaID + "|" + b.siglaTitulo + ";" +
         QStringList{QString::number(b.sistemaID), b.sistema, texto, b.anoDe, b.anoAte}.join('|') + ";";
}

namespace {

// "id|name" pairs ended by ";"; false when the tag has fewer than n of them.
bool Pares(const QString& tag, int n, QList<QStringList>& pares) {
  // The trailing ";" leaves an empty last part, so a three-pair tag splits into four parts. Only
  // the first n must hold an id and a name.
  const QStringList partes = tag.split(';');
  if (partes.size() < n) return false;
  for (int i = 0; i < partes.size(); ++i) pares << partes[i].split('|');
  for (int i = 0; i < n; ++i)
    if (pares[i].size() < 2) return false;
  return true;
}

}  // namespace

bool LeTagGrupoModelo(const QString& tag, TSelecaoAtual& s) {
  QList<QStringList> p;
  if (!Pares(tag, 3, p)) return false;
  // toLongLong gives 0 when the text is not a number.
  s.MontadoraID = p[0][0].toLongLong();
  s.MontadoraNome = p[0][1];
  s.GrupoID = p[1][0].toLongLong();
  s.GrupoNome = p[1][1];
  s.ModeloID = p[2][0].toLongLong();
  s.ModeloNome = p[2][1];
  return true;
}

void LeTagSistema(const QString& tag, qint64 idSistema, TSelecaoAtual& s) {
  QList<QStringList> p;
  // There are three forms. A search tag holds five pairs, the fifth with at least five fields; in
  // that form the system id comes from the tag and idSistema is ignored.
  if (tag.contains(';') && Pares(tag, 5, p) && p.size() > 4 && p[4].size() >= 5) {
    LeTagGrupoModelo(tag, s);
    s.SiglaID = p[3][0];
    s.SiglaNome = p[3][1];
    s.SistemaID = p[4][0].toLongLong();
    s.SistemaNome = p[4][1];
    s.SistemaTexto = p[4][2];
    s.AnoDe = p[4][3];
    s.AnoAte = p[4][4];
    return;
  }
  // Outside the search form, the caller's id is used for the system.
  s.SistemaID = idSistema;
  if (tag.contains("||")) {
    const QStringList c = tag.split("||");
    s.SistemaNome = c.value(0);
    s.SistemaTexto = c.value(1);
    s.AnoDe = c.value(2);
    s.AnoAte = c.value(3);
    return;
  }
  // A tag of neither form is plain text. It becomes the system text, and its first 20 characters
  // become the name.
  s.SistemaTexto = tag;
  s.SistemaNome = tag.left(20);
}

QString GrupoEModelo(const QString& grupo, const QString& modelo) {
  // The group is not repeated when the model already begins with it, compared without case.
  // Example: Gol with Gol G5 gives Gol G5, and Gol with G5 gives Gol G5.
  const QString g = grupo.trimmed();
  if (g.isEmpty()) return modelo;
  if (modelo.compare(g, Qt::CaseInsensitive) == 0 || modelo.startsWith(g + " ", Qt::CaseInsensitive)) return modelo;
  return g + " " + modelo;
}

QString TextoSistema(const QString& sigla, const QString& nome, const QString& de, const QString& ate) {
  return TCatalogo::SistemaSemSigla(sigla, nome) + TCatalogo::TextoAnos(de, ate);
}

QString LinhaCaminho(const TSelecaoAtual& s, int niveis) {
  QStringList r;
  // niveis sets how deep the path goes; 3 stops at the model. An empty name is skipped, not shown
  // as a gap. Manufacturer and sigla use their short names.
  if (niveis >= 1 && !s.MontadoraNome.isEmpty()) r << TCatalogo::NomeCurtoMontadora(s.MontadoraNome);
  if (niveis >= 2 && !s.GrupoNome.isEmpty()) r << s.GrupoNome;
  if (niveis >= 3 && !s.ModeloNome.isEmpty()) r << s.ModeloNome;
  if (niveis >= 4 && !s.SiglaNome.isEmpty()) r << TCatalogo::NomeCurtoSigla(s.SiglaNome);
  if (niveis >= 5 && !s.SistemaTexto.isEmpty()) r << s.SistemaTexto;
  return r.join(" > ");
}

}  // namespace tovra
