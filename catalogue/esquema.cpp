/*
 * Checks a table description against the fixed list of catalogue tables: a name must pass
 * IdentificadorSeguro and, after upper-casing, be one of the listed tables. Each table's fields
 * must also pass IdentificadorSeguro, must not repeat, and must have a size within bounds. The
 * first problem found ends the check and becomes the message.
 */
#include "catalogue/esquema.h"

#include <QSet>


namespace tovra {

QStringList TabelasDoCatalogo() {
  return {"MONTADORAS", "GRUPO_MODELOS", "MODELOS", "SIGLAS_SISTEMA", "SISTEMAS", "ADAPTADORES",
          "GRUPO_ADAPTADORES", "ASSOCIACAO_MODELO_SISTEMA", "TITULOS_FALHAS", "FALHAS", "FALHAS_OLD",
          "STATUS_FALHA", "MSG_ADIC_FALHAS", "UNIDADES", "PARAMETROS", "PARAMETROS_POR_GRUPO",
          "PARAMETROS_POR_GRUPO_OLD", "VISUALGRAPH", "VISUALGRAPH_OLD", "STATUS_PARAMETROS", "ATUADORES",
          "COMANDO_ATUADOR", "ASSOCIACAO_GRUPO_ATUADORES", "ASSOCIACAO_GRUPO_ATUADORES_OLD",
          "PARAMETRO_POR_ATUADOR", "AJUSTES", "COMANDO_AJUSTE", "ASSOCIACAO_GRUPO_AJUSTES",
          "ASSOCIACAO_GRUPO_AJUSTES_OLD", "PARAMETRO_POR_AJUSTE", "MSG_USUARIO", "INFO_SOLICITADA",
          "OPCOES_INFO_SOLICITADA", "ASSOC_INFO_SOLICITADA", "REGISTRODECRIACAO"};
}

bool TabelaDoCatalogo(const QString& nome) {
  // The set is built once, on first use, from the list above; every entry there is upper case, so
  // upper-casing the asked name makes the lookup ignore case.
  static const QSet<QString> tabelas = [] {
    QSet<QString> s;
    for (const QString& t : TabelasDoCatalogo()) s.insert(t);
    return s;
  }();
  return IdentificadorSeguro(nome) && tabelas.contains(nome.toUpper());
}

// Duplicates are found by comparing upper-cased names, so "Modelos" after "MODELOS" is refused.
// Invalid names are cut to 80 characters in the message.
QString ConfereDescricao(const TClassDbToJson& d) {
  QSet<QString> vistas;
  for (const TClassNorvikTable& t : d.FListaDeTabelas) {
    if (!IdentificadorSeguro(t.FTableName)) return "nome de tabela inválido: " + t.FTableName.left(80);
    if (!TabelaDoCatalogo(t.FTableName)) return QString::fromUtf8("tabela desconhecida: ") + t.FTableName;
    if (vistas.contains(t.FTableName.toUpper())) return "tabela repetida: " + t.FTableName;
    vistas.insert(t.FTableName.toUpper());
    QSet<QString> campos;
    for (const TClassNorvikField& f : t.FFieldList) {
      if (!IdentificadorSeguro(f.FNomeField))
        return "nome de campo inválido em " + t.FTableName + ": " + f.FNomeField.left(80);
      if (campos.contains(f.FNomeField.toUpper())) return "campo repetido em " + t.FTableName + ": " + f.FNomeField;
      campos.insert(f.FNomeField.toUpper());
      // The size bounds are inclusive: 0 and 100000 pass, while -1 and 100001 refuse the file.
      if (f.FSize < 0 || f.FSize > 100000) return "tamanho de campo inválido em " + t.FTableName + ": " + f.FNomeField;
    }
  }
  return QString();
}

QString ConfereArquivoDescricao(const QString& arquivo) {
  try {
    // Any exception while reading becomes the refusal, with its text as the message; carriage
    // returns become spaces so the message stays on one line.
    return ConfereDescricao(*TClassDbToJson::LerArquivo(arquivo));
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what()).replace('\r', ' ');
  }
}

}  // namespace tovra
