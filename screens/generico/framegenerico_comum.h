#pragma once
// What the generic diagnosis' frames share: a list of rows, a button, a tap.
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

namespace tovra::generico {

// The column headers are Portuguese texts, shown through Tx (Colunas puts them in the
// run's language again).
QTreeWidget* Arvore(const QString& nome, const QStringList& colunas, QWidget* pai);
void Colunas(QTreeWidget* t, const QStringList& colunas);
QPushButton* Botao(const QString& nome, const QString& texto, bool primario, QWidget* pai);
void Item(QTreeWidget* t, const QStringList& colunas);
void Liga(QPushButton* b, QObject* dono, const char* rotulo, std::function<void()> fn);
// "Unidade 7E8"; an adapter that leaves out the headers (old clones) gives no address.
QString NomeUnidade(const QString& emissor);

}  // namespace tovra::generico
