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

// A text on view, shown in one language, put in another: the screens use it when
// the language changes.
TEST(Textos, ATextOnViewGoesFromOneLanguageToAnother) {
  struct Caso {
    const char *texto, *de, *para, *esperado;
  };
  const Caso casos[] = {
      {"Início", "PT", "EN", "Home"},
      {"Inicio", "ES", "EN", "Home"},
      {"Home", "EN", "ES", "Inicio"},
      {"Home", "en", "PT", "Início"},
      // Spanish and Portuguese alike: the entry is found by either.
      {"Cancelar", "ES", "EN", "Cancel"},
      // A text the table does not hold (a name, a value) stays.
      {"PALIO FIRE 1.0", "PT", "EN", "PALIO FIRE 1.0"},
      {"Home", "PT", "ES", "Home"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TxTroca(QString::fromUtf8(c.texto), c.de, c.para).toStdString(), c.esperado)
        << c.texto << " " << c.de << ">" << c.para;
}

TEST(Textos, TheTableHoldsEachPortugueseTextOnceWithBothTranslations) {
  QStringList erros;
  QSet<QString> vistos;
  for (const TParteTextos& parte : PartesTextos()) {
    for (int i = 0; i < parte.qtd; ++i) {
      const TTextoPrograma& t = parte.linhas[i];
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
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join("\n").toStdString();
}

// Every family of screens (screens/*): a new family is scanned from its first day.
QStringList FamiliasDeTelas() {
  QStringList r;
  for (const QString& f : QDir(test::SourceDir() + "/screens").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    r << "screens/" + f;
  return r;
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
      TextosDoCodigo(test::SourceDir(),
                     FamiliasDeTelas() + QStringList{"fluxos/valores", "fluxos/generico", "device/elm327", "app",
                                                     "update", "online", "diagnosis", "fluxos/base", "fluxos/busca",
                                                     "fluxos/diagnostico", "fluxos/selecao", "catalogue"},
                     &arquivos);
  // The scan sees the screens: texts of the selection and of the diagnosis.
  ASSERT_TRUE(textos.contains(QString::fromUtf8("Início")));
  ASSERT_TRUE(textos.contains(QString::fromUtf8("Próxima falha")));
  QStringList faltam;
  for (const QString& t : textos)
    for (const char* l : {"ES", "EN"})
      if (!TemTexto(t, l)) faltam << QString("%1: \"%2\"").arg(l, t);
  faltam.removeDuplicates();
  EXPECT_TRUE(faltam.isEmpty()) << "Tx texts without a translation in the table (common/textos_*.cpp):\n"
                                << faltam.join("\n").toStdString();
}

// The texts a screen shows that are written in its code without Tx(): a literal
// with a letter in the text argument of a caption, prompt, tooltip or accessible
// name (a bare literal, QString::fromUtf8/QStringLiteral of one, or either branch
// of a "? :"). Answers "file:line: call text" for each.
QStringList LiteraisSemTx(const QString& raiz, const QStringList& pastas, const QStringList& filtros = {"*.cpp"}) {
  // The call and which argument (from 0) carries the text.
  static const QList<QPair<QString, int>> kChamadas = {
      {"NovoBotao", 1}, {"BotaoIcone", 2}, {"NovoCampo", 1}, {"AcaoCabecalho", 3}, {"DescreveIcone", 1},
      {"Cabecalho", 0}, {"Rotulo", 0}, {"QLabel", 0}, {"QCheckBox", 0}, {"QPushButton", 0},
      {"QRadioButton", 0}, {"QListWidgetItem", 0}, {"QGroupBox", 0}, {"QToolButton", 0}, {"setText", 0},
      {"setPlaceholderText", 0}, {"setToolTip", 0}, {"setAccessibleName", 0}, {"setAccessibleDescription", 0},
      {"setWindowTitle", 0}, {"addItem", 0}, {"addTab", 1}, {"setTabText", 1},
      // tovra-cli's lines
      {"Out", 0}, {"Err", 0}};
  // Proper names shown as they are in every language.
  static const QStringList kNomes = {"TOVRA", "BREVANTA"};
  static const QRegularExpression literal(
      R"re(^\s*(?:QString::fromUtf8\(|QStringLiteral\()?\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)?\s*$)re");
  static const QRegularExpression partes(R"re("((?:[^"\\]|\\.)*)")re");
  static const QRegularExpression letra("[A-Za-z\u00C0-\u00FF]");
  QStringList r;
  for (const QString& p : pastas) {
    QDirIterator it(raiz + "/" + p, filtros, QDir::Files);
    while (it.hasNext()) {
      const QString caminho = it.next();
      QFile f(caminho);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QString s = QString::fromUtf8(f.readAll());
      for (const auto& [nome, arg] : kChamadas) {
        const QRegularExpression chamada("\\b" + nome + "\\(");
        for (auto m = chamada.globalMatch(s); m.hasNext();) {
          const auto c = m.next();
          // The arguments at the call's own level, split at its commas.
          QStringList args;
          QString atual;
          int nivel = 0;
          for (int j = c.capturedEnd(); j < s.size(); ++j) {
            const QChar ch = s[j];
            if (ch == '"') {
              int k = j + 1;
              while (k < s.size() && s[k] != '"') k += s[k] == '\\' ? 2 : 1;
              atual += s.mid(j, k - j + 1);
              j = k;
              continue;
            }
            if (ch == '\'') {
              const int k = s.indexOf('\'', j + (s[j + 1] == '\\' ? 2 : 1));
              atual += s.mid(j, k - j + 1);
              j = k;
              continue;
            }
            if (ch == '(' || ch == '[' || ch == '{') ++nivel;
            if (ch == ')' || ch == ']' || ch == '}') {
              if (nivel == 0) {
                args << atual;
                break;
              }
              --nivel;
            }
            if (ch == ',' && nivel == 0) {
              args << atual;
              atual.clear();
              continue;
            }
            atual += ch;
          }
          if (args.size() <= arg) continue;
          QStringList ramos = {args[arg]};
          // cond ? "a" : "b" (no nested ternary in a caption)
          const int q = args[arg].indexOf(" ? "), dp = args[arg].lastIndexOf(" : ");
          if (q > 0 && dp > q) ramos = {args[arg].mid(q + 3, dp - q - 3), args[arg].mid(dp + 3)};
          for (const QString& ramo : ramos) {
            const auto l = literal.match(ramo);
            if (!l.hasMatch()) continue;
            QString texto;
            for (auto pp = partes.globalMatch(l.captured(1)); pp.hasNext();) texto += pp.next().captured(1);
            if (!texto.contains(letra) || kNomes.contains(texto)) continue;
            const int linha = s.left(c.capturedStart()).count('\n') + 1;
            r << QString("%1:%2: %3 \"%4\"").arg(caminho.mid(raiz.size() + 1)).arg(linha).arg(nome, texto);
          }
        }
      }
    }
  }
  r.sort();
  return r;
}

TEST(Textos, TheLiteralScanFindsCaptionsWrittenWithoutTx) {
  const QStringList achados =
      LiteraisSemTx(test::SourceDir() + "/tests/common/dados_textos", {"."}, {"*.literais"});
  EXPECT_EQ(achados, QStringList({"./tela.literais:1: NovoBotao \"Salvar\"",
                                  "./tela.literais:2: QLabel \"Duas linhas\"",
                                  "./tela.literais:4: setToolTip \"Fechar\"",
                                  "./tela.literais:5: setText \"N\u00e3o\"",
                                  "./tela.literais:5: setText \"Sim\""}));
}

TEST(Textos, TheTranslatedFamiliesShowNoCaptionWrittenWithoutTx) {
  const QStringList achados =
      LiteraisSemTx(test::SourceDir(), FamiliasDeTelas() + QStringList{"fluxos/valores", "update", "online",
                                                                         "diagnosis", "fluxos/base", "fluxos/busca",
                                                                         "fluxos/diagnostico", "fluxos/selecao",
                                                                         "catalogue"});
  EXPECT_TRUE(achados.isEmpty()) << "texts shown without Tx():\n" << achados.join("\n").toStdString();
}

TEST(Textos, TheCommandLineWritesNoLineWithoutTx) {
  const QStringList achados = LiteraisSemTx(test::SourceDir(), {"app"}, {"cli*.cpp"});
  EXPECT_TRUE(achados.isEmpty()) << "tovra-cli lines written without Tx():\n" << achados.join("\n").toStdString();
}

}  // namespace
}  // namespace tovra
