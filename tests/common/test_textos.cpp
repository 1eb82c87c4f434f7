// The program's own texts (Tx): the run's language from the table, Portuguese where
// the table has none; and every Tx("...") of the translated screens and of the
// command line has its Spanish and English text.
#include <QDirIterator>
#include <QSet>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/idioma.h"
#include "common/textos.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

TEST(Textos, TheRunsLanguageFromTheTableAndPortugueseWhereItHasNone) {
  TIdioma::Limpa();
  EXPECT_EQ(Tx("Início").toStdString(), "Início");
  EXPECT_EQ(TxEm("Início", "ES").toStdString(), "Inicio");
  EXPECT_EQ(TxEm("Início", "en").toStdString(), "Home");
  // A text the table does not know is shown as written.
  EXPECT_EQ(TxEm("Texto que ninguém traduziu", "EN").toStdString(), "Texto que ninguém traduziu");
  EXPECT_FALSE(TemTexto("Texto que ninguém traduziu", "ES"));
  EXPECT_TRUE(TemTexto("Texto que ninguém traduziu", "PT"));
  ASSERT_TRUE(TIdioma::Define("EN"));
  EXPECT_EQ(Tx("Próxima falha").toStdString(), "Next fault");
  TIdioma::Limpa();
  EXPECT_EQ(Tx("Próxima falha").toStdString(), "Próxima falha");
}

TEST(Textos, TheTableHoldsEachPortugueseTextOnceWithBothTranslations) {
  QStringList erros;
  QSet<QString> vistos;
  for (int i = 0; i < kQtdTextosPrograma; ++i) {
    const TTextoPrograma& t = kTextosPrograma[i];
    const QString pt = QString::fromUtf8(t.pt);
    if (vistos.contains(pt)) erros << "twice: " + pt;
    vistos.insert(pt);
    if (!t.es || !*t.es) erros << "no ES: " + pt;
    if (!t.en || !*t.en) erros << "no EN: " + pt;
    // A text's frame (a leading or trailing blank, a line break) joins it to the
    // text around it: the translations keep it.
    for (const char* outro : {t.es, t.en}) {
      const QString o = QString::fromUtf8(outro ? outro : "");
      if (o.isEmpty()) continue;
      if (o.startsWith(' ') != pt.startsWith(' ') || o.endsWith(' ') != pt.endsWith(' ') ||
          o.count('\n') != pt.count('\n'))
        erros << "frame differs: \"" + pt + "\" / \"" + o + "\"";
    }
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join("\n").toStdString();
}

// Every Tx("...") literal (adjacent literals joined) of the files.
QStringList TextosDoCodigo(const QString& raiz, const QStringList& pastas, QStringList* arquivos,
                           const QStringList& filtros = {"*.cpp", "*.h"}) {
  static const QRegularExpression chamada(R"re(\bTx\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re");
  static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
  QStringList r;
  for (const QString& p : pastas) {
    QDirIterator it(raiz + "/" + p, filtros, QDir::Files);
    while (it.hasNext()) {
      const QString caminho = it.next();
      if (caminho.endsWith("app/cli_obd.cpp")) continue;  // another branch's file, not yet translated
      QFile f(caminho);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString texto = QString::fromUtf8(f.readAll());
      bool algum = false;
      for (auto m = chamada.globalMatch(texto); m.hasNext();) {
        QString junto;
        const QString corpo = m.next().captured(1);
        for (auto l = literal.globalMatch(corpo); l.hasNext();) junto += l.next().captured(1);
        junto.replace("\\n", "\n").replace("\\\"", "\"").replace("\\\\", "\\");
        r << junto;
        algum = true;
      }
      if (algum && arquivos) *arquivos << caminho;
    }
  }
  return r;
}

TEST(Textos, TheScanJoinsAdjacentLiteralsAndUnescapesThem) {
  const QString raiz = test::SourceDir() + "/tests/common/dados_textos";
  QStringList arquivos;
  const QStringList t = TextosDoCodigo(raiz, {"."}, &arquivos, {"*.txt"});
  EXPECT_EQ(t, QStringList({"Um texto", "Duas partes\nem linhas", "Com \"aspas\""}));
}

TEST(Textos, EveryTextOfTheTranslatedScreensAndTheCommandLineHasItsSpanishAndEnglish) {
  QStringList arquivos;
  const QStringList textos =
      TextosDoCodigo(test::SourceDir(), {"screens/base", "screens/conta", "screens/diagnostico", "screens/busca",
                                         "screens/selecao", "app"},
                     &arquivos);
  // The scan sees the screens: texts of the selection and of the diagnosis.
  ASSERT_TRUE(textos.contains(QString::fromUtf8("Início")));
  ASSERT_TRUE(textos.contains(QString::fromUtf8("Próxima falha")));
  QStringList faltam;
  for (const QString& t : textos)
    for (const char* l : {"ES", "EN"})
      if (!TemTexto(t, l)) faltam << QString("%1: \"%2\"").arg(l, t);
  faltam.removeDuplicates();
  EXPECT_TRUE(faltam.isEmpty()) << "Tx texts without a translation in common/textos_programa.cpp:\n"
                                << faltam.join("\n").toStdString();
}

}  // namespace
}  // namespace tovra
