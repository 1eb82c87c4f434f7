#pragma once
// The queries of the vehicle selection: the lists of manufacturers, groups, models,
// categories and systems (each restricted to what takes part in a usable model-
// system association), the global search over group-and-model names and over whole
// system paths, the system page (connector location, adapters, its four lists) and
// the fault-code search.
//
// The search box text reaches SQL only as a bound parameter: in the list queries
// it is matched literally ("%" and "_" typed by the user are plain characters); the
// global search works on the normalised pattern, whose only wildcards are the ones
// the normalisation put there. Ids enter as integers.
#include <QString>
#include <QStringList>
#include <vector>

#include "catalogue/dmtovra.h"

namespace tovra {

// What narrows every list: the vehicle class chosen on the start page, the
// test-server flag and the test switch of the side menu.
struct TFiltroSelecao {
  QString Classe;             // "icon_auto", "icon_diesel" or empty
  bool ServidorTeste = false;  // the program runs against the test server
  bool ChaveHomolog = false;   // the side menu's "HOMOLOGAÇÃO" switch
};

// The page a search started from; it shapes the system search's pattern.
enum class TPaginaBusca { Montadora, Grupo, Modelo, Categoria, Sistema, GrupoComModelo };

struct TItemLista {
  qint64 id = 0;
  QString nome;
};

struct TItemSigla {
  QString id;
  QString titulo;
};

struct TItemSistema {
  qint64 id = 0;
  QString nome;
  QString siglaID, siglaTitulo;
  QString anoDe, anoAte;
};

// A row of the global search: a model (group-and-model search) or a whole system
// path (system search; the system fields are then filled).
struct TItemBusca {
  qint64 montadoraID = 0;
  QString montadora;
  qint64 icone = 0;
  qint64 grupoID = 0;
  QString grupo;
  qint64 modeloID = 0;
  QString modelo;
  QString siglaID, siglaTitulo;
  qint64 sistemaID = 0;
  QString sistema;
  QString anoDe, anoAte;
  QString composto;
  bool operator==(const TItemBusca&) const = default;
};

// One adapter of an association: its id, shown name and picture file.
struct TAdaptadorSelecao {
  qint64 id = 0;
  QString nome;
  QString arquivo;
};

// What the system page shows of an association.
struct TInfoAssociacao {
  bool existe = false;
  bool localNulo = true;  // LOCAL_CONECT is null
  QString local;           // LOCAL_CONECT as stored
  qint64 idAdap = 0;
  std::vector<TAdaptadorSelecao> adaptadores;  // one or two
};

// Programming texts of an adapter.
struct TProgramacaoAdaptador {
  QString progV2, progV3;
};

// A row of one of the system page's lists.
struct TItemInfo {
  qint64 id = 0;
  QString titulo;
  QString extra;  // fault code (faults), short title (actuators, adjustments), unit (parameters)
};

// The first fault found by the fault-code search.
struct TFalhaBusca {
  bool achou = false;
  QString falhaPC;
  QString titulo;
};

enum class TListaInfo { Falhas, Atuadores, Ajustes, Parametros };

// ---- rows and tags of the selection lists ----------------------------------------

struct TSelecaoAtual;

// A system row built from a category list: name, text, year from and year to joined by "||".
QString TagSistemaCategoria(const QString& nome, const QString& texto, const QString& de, const QString& ate);
// A search-result row: manufacturer, group and model, each "id|name;".
QString TagGrupoModelo(const TItemBusca& b);
// A system row built from the global search: the whole path, each pair "id|name;",
// then "system id|name|text|from|to;".
QString TagSistemaBusca(const TItemBusca& b, const QString& texto);
// Takes a search-result row's tag into the selection (manufacturer, group, model).
bool LeTagGrupoModelo(const QString& tag, TSelecaoAtual& s);
// Takes a system row into the selection: the whole path (search rows), or name,
// text and years with the system id of the row's tag (category rows); a tag without
// any separator is the system text, its first 20 characters the name.
void LeTagSistema(const QString& tag, qint64 idSistema, TSelecaoAtual& s);
// The text of a system row's third line: the name without its category and the years.
QString TextoSistema(const QString& sigla, const QString& nome, const QString& de, const QString& ate);
// Group and model as one line for a row: the group once when the model's name
// already begins with it ("PALIO FIRE 1.0 FLEX", not "PALIO PALIO FIRE 1.0 FLEX").
QString GrupoEModelo(const QString& grupo, const QString& modelo);
// The path line of a page: the chosen names so far, in their short forms, joined by " > ".
QString LinhaCaminho(const TSelecaoAtual& s, int niveis);

class TConsultasSelecao {
 public:
  explicit TConsultasSelecao(TDmTovra& dm);

  // Only letters make a language code; anything else keeps the language as it
  // was. Until one is given the language follows the run's (TIdioma); names are
  // read in Portuguese where the language's text is empty.
  void DefineIdioma(const QString& idioma);
  QString Idioma() const;

  // The availability subquery: DISTINCT column over the usable associations
  // (publication filter, class filter, manufacturers 45, 47 and 48 left out),
  // for one model when modelo > 0. No user text in it.
  QString SubDisponiveis(const QString& coluna, const TFiltroSelecao& f, qint64 modelo = 0) const;
  // The publication filter as conditions, each beginning with " AND ".
  static QString FiltroPublicacao(const TFiltroSelecao& f);

  // The lists; an empty busca lists all.
  std::vector<TItemLista> Montadoras(const TFiltroSelecao& f, const QString& busca);
  std::vector<TItemLista> Grupos(const TFiltroSelecao& f, qint64 montadora, const QString& busca);
  std::vector<TItemLista> Modelos(const TFiltroSelecao& f, qint64 grupo, const QString& busca);
  std::vector<TItemSigla> Siglas(const TFiltroSelecao& f, qint64 modelo, const QString& busca);
  std::vector<TItemSistema> Sistemas(const TFiltroSelecao& f, qint64 modelo, const QString& sigla,
                                     const QString& busca);
  // Every system of the model (the automatic search's list), no text filter.
  std::vector<TItemSistema> TodosSistemas(const TFiltroSelecao& f, qint64 modelo);

  // The search normalisation: trimmed, upper case; ".", digits and A to Z stay,
  // a blank or "+" becomes "%", anything else "_".
  static QString NormalizaBusca(const QString& texto);
  // The system search's LIKE pattern for the page the search started on: the
  // names of the current selection that page implies, then the normalised text,
  // all between "%".
  static QString PadraoBuscaSistema(TPaginaBusca pagina, const QString& normalizado, const QString& montadora,
                                    const QString& grupo, const QString& modelo);

  // Global search, group and model: the rows whose "group model" matches the
  // normalised text anywhere. A pattern without a single letter, digit or "." would
  // match every name: it finds nothing.
  std::vector<TItemBusca> BuscaGrupoModelo(const TFiltroSelecao& f, const QString& normalizado);
  // Global search, systems, with the whole pattern (PadraoBuscaSistema).
  std::vector<TItemBusca> BuscaSistemas(const TFiltroSelecao& f, const QString& padrao);
  // The same searches as one scan over the joined tables (reference for the
  // tests and the benchmark; the answers are the same rows in the same order).
  std::vector<TItemBusca> BuscaGrupoModeloLiteral(const TFiltroSelecao& f, const QString& normalizado);
  std::vector<TItemBusca> BuscaSistemasLiteral(const TFiltroSelecao& f, const QString& padrao);

  // The system page.
  TInfoAssociacao InfoAssociacao(qint64 modelo, qint64 sistema);
  // Raises "Adaptador não encontrado: " + id without a row.
  TProgramacaoAdaptador ProgramacaoAdaptador(qint64 adaptador);
  // The lists of the system page. Outside test-server mode the twin tables are
  // read first and the current ones only when the twins give no row.
  std::vector<TItemInfo> ListaInfo(TListaInfo lista, bool servidorTeste, qint64 grupoFalhas, qint64 grupoFalhasGen,
                                   qint64 grupoAtuadores, qint64 grupoAjustes, qint64 grupoParametros,
                                   qint64 grupoVisualGraph);
  // The fault whose hex code is the text (any case), first by group and code.
  TFalhaBusca BuscaCodigoFalha(bool servidorTeste, qint64 grupoFalhas, qint64 grupoFalhasGen, const QString& codigo);

 private:
  // The text column stem of the alias in the language, with the Portuguese text
  // behind it (catalogue/colunas_idioma.h).
  QString C(const QString& alias, const QString& stem) const;
  QString ClausulaBusca(const QString& coluna, const QString& busca, QVariantList& params) const;
  std::vector<TItemLista> ListaSimples(const QString& sql, const QVariantList& params);
  std::vector<TItemSistema> ListaSistemas(const TFiltroSelecao& f, qint64 modelo, const QString* sigla,
                                          const QString& busca);
  std::vector<TItemBusca> LeBusca(TQuery& q, bool sistemas);
  // Runs the text with the twins in place of the tables first (outside test-server
  // mode), then as given when that gave no row.
  TQueryRef BuscaComGemeos(const QString& sql, const QVariantList& params, bool servidorTeste,
                           const QList<QPair<QString, QString>>& trocas);
  QString SelectSistemas(const TFiltroSelecao& f) const;
  // The composite names of every association (manufacturer, group, model, category
  // and system), prepared once per connection in a temporary table and prepared
  // again when the catalogue changed.
  void PreparaCompostos();

  TDmTovra& FDm;
  QString FIdioma;  // empty: the run's language
};

}  // namespace tovra
