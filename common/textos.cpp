/*
 * Translates the program's Portuguese texts through the parts of the text table, indexed on first
 * use by their Portuguese, Spanish and English columns. PartesTextos gives the parts in lookup
 * order, Indice keys every row by its Portuguese text, and IndiceEm keys rows by their Spanish or
 * English text. TxEm finds a row by its Portuguese and answers the wanted column, falling back to
 * the Portuguese where the row or the column is missing or empty. Tx asks for the run's language,
 * and TxTroca finds a row by the text shown in one language and passes its Portuguese to TxEm for
 * the other.
 */
#include "common/textos.h"

#include <QHash>

#include "common/idioma.h"

namespace tovra {

// Each part's lines and count (common/textos_*.cpp).
extern const TTextoPrograma kTextosPrograma[];
extern const int kQtdTextosPrograma;
extern const TTextoPrograma kTextosInicio[];
extern const int kQtdTextosInicio;
extern const TTextoPrograma kTextosValores[];
extern const int kQtdTextosValores;
extern const TTextoPrograma kTextosAjustes[];
extern const int kQtdTextosAjustes;
extern const TTextoPrograma kTextosGenerico[];
extern const int kQtdTextosGenerico;
extern const TTextoPrograma kTextosComplementos[];
extern const int kQtdTextosComplementos;
extern const TTextoPrograma kTextosServicos[];
extern const int kQtdTextosServicos;

const std::vector<TParteTextos>& PartesTextos() {
  // Built once, on the first call; the order here is the lookup order, so a Portuguese text held
  // by two parts resolves to the earlier part's row.
  static const std::vector<TParteTextos> p = {{kTextosPrograma, kQtdTextosPrograma},
                                              {kTextosInicio, kQtdTextosInicio},
                                              {kTextosValores, kQtdTextosValores},
                                              {kTextosAjustes, kQtdTextosAjustes},
                                              {kTextosGenerico, kQtdTextosGenerico},
                                              {kTextosComplementos, kQtdTextosComplementos},
                                              {kTextosServicos, kQtdTextosServicos}};
  return p;
}

namespace {

// The hash is built once, on first use, and holds pointers into the parts' static arrays, so they
// stay valid for the whole run.
const QHash<QString, const TTextoPrograma*>& Indice() {
  static const QHash<QString, const TTextoPrograma*> i = [] {
    QHash<QString, const TTextoPrograma*> h;
    for (const TParteTextos& p : PartesTextos())
      for (int k = 0; k < p.qtd; ++k) {
        const QString pt = QString::fromUtf8(p.linhas[k].pt);
        // Keeping the first row means a repeated Portuguese text always translates as in the
        // earliest part.
        if (!h.contains(pt)) h.insert(pt, &p.linhas[k]);
      }
    return h;
  }();
  return i;
}

// Any language but ES or EN, PT included, gives nullptr, and callers then answer the Portuguese
// text.
const char* Coluna(const TTextoPrograma& t, const QString& idioma) {
  if (idioma == "ES") return t.es;
  if (idioma == "EN") return t.en;
  return nullptr;
}

// The entries by their text in one language ("ES" or "EN"); the first entry wins
// where two share a translation.
const QHash<QString, const TTextoPrograma*>& IndiceEm(const QString& idioma) {
  static const auto monta = [](bool es) {
    QHash<QString, const TTextoPrograma*> h;
    for (const TParteTextos& p : PartesTextos())
      for (int k = 0; k < p.qtd; ++k) {
        // Rows with a null or empty translation are skipped, so an empty text never maps to a row.
        const char* t = es ? p.linhas[k].es : p.linhas[k].en;
        if (t && *t && !h.contains(QString::fromUtf8(t))) h.insert(QString::fromUtf8(t), &p.linhas[k]);
      }
    return h;
  };
  // Both indexes are built together on the first call, whichever language asked.
  static const QHash<QString, const TTextoPrograma*> es = monta(true), en = monta(false);
  // Any language but "EN" gets the Spanish index; TxTroca calls this only for ES or EN.
  return idioma == "EN" ? en : es;
}

}  // namespace

QString TxTroca(const QString& texto, const QString& de, const QString& para) {
  const QString d = de.toUpper();
  const TTextoPrograma* e = nullptr;
  // For "PT" or any other de, only the Portuguese index below is tried.
  if (d == "ES" || d == "EN") {
    const auto& i = IndiceEm(d);
    const auto it = i.constFind(texto);
    if (it != i.constEnd()) e = *it;
  }
  // A text shown as Portuguese (the run's language, or no translation in it).
  if (!e) {
    const auto it = Indice().constFind(texto);
    if (it != Indice().constEnd()) e = *it;
  }
  // An empty para means Portuguese here, not the run's language: TxTroca("Refresh list", "en",
  // "es") finds the row "Atualizar lista" in the English index and answers "Actualizar lista",
  // while para "" answers "Atualizar lista".
  return e ? TxEm(QString::fromUtf8(e->pt), para.isEmpty() ? QStringLiteral("PT") : para) : texto;
}

QString TxEm(const QString& pt, const QString& idioma) {
  // The language is upper-cased, so "es" and "ES" behave alike.
  const QString l = idioma.isEmpty() ? TIdioma::Atual() : idioma.toUpper();
  if (l == "PT") return pt;
  const auto it = Indice().constFind(pt);
  // A text the table does not hold comes back unchanged.
  if (it == Indice().constEnd()) return pt;
  const char* t = Coluna(**it, l);
  return t && *t ? QString::fromUtf8(t) : pt;
}

QString Tx(const QString& pt) { return TxEm(pt, QString()); }
QString Tx(const char* pt) { return TxEm(QString::fromUtf8(pt), QString()); }

bool TemTexto(const QString& pt, const QString& idioma) {
  const QString l = idioma.toUpper();
  // Answers true for any pt in Portuguese, even one absent from the table.
  if (l == "PT") return true;
  const auto it = Indice().constFind(pt);
  if (it == Indice().constEnd()) return false;
  const char* t = Coluna(**it, l);
  // An empty translation counts as none, matching the fallback of TxEm.
  return t && *t;
}

}  // namespace tovra
