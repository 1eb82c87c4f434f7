// Every dictionary key the program's code uses has its text in each language (PT, ES, EN) in the demo
// message dictionary, so no key ever shows on screen as it is ("GRUPOMODELOS").
//
// The sources are read as they are at test time. A key is a string literal made of
// letters, digits and "_" only (a text with a blank, an accent or a sign is shown
// as it is) that the code hands to the dictionary:
// - an argument of the dialog service or of the dictionary in the positions that
//   the text rule reads (titles, texts, details, custom button texts, captions);
// - an argument of one of the functions below that pass it on to them;
// - an entry of one of the tables below whose entries are passed on.
// A literal joined to other text with "+" is a piece of a text, not a key.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

#include "common/dicionario.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

// ---------------------------------------------------------------- a small C++ lexer

struct TToken {
  enum Tipo { Nome, Texto, Sinal } tipo;
  QString valor;  // a name, the text of a literal, or the sign
  int linha;
};

// Names, string literals (plain, prefixed and raw) and single signs; comments,
// numbers, character literals and preprocessor lines are left out.
std::vector<TToken> Tokens(const QString& s) {
  std::vector<TToken> r;
  int linha = 1;
  const int n = int(s.size());
  auto letra = [](QChar c) { return c.isLetterOrNumber() || c == '_'; };
  bool inicioLinha = true;
  for (int i = 0; i < n;) {
    const QChar c = s[i];
    if (c == '\n') {
      ++linha;
      ++i;
      inicioLinha = true;
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (inicioLinha && c == '#') {  // a preprocessor line, with its continuations
      while (i < n && s[i] != '\n') {
        if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
          ++linha;
          ++i;
        }
        ++i;
      }
      continue;
    }
    inicioLinha = false;
    if (s.mid(i, 2) == "//") {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (s.mid(i, 2) == "/*") {
      const int f = s.indexOf("*/", i + 2);
      const int fim = f < 0 ? n : f + 2;
      linha += int(s.mid(i, fim - i).count('\n'));
      i = fim;
      continue;
    }
    if (c == '\'') {
      ++i;
      while (i < n && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    if (letra(c)) {
      int j = i;
      while (j < n && letra(s[j])) ++j;
      const QString nome = s.mid(i, j - i);
      // A raw literal: R"delim( ... )delim", with or without an encoding prefix.
      if (j < n && s[j] == '"' && nome.endsWith('R') && QStringList{"R", "u8R", "uR", "UR", "LR"}.contains(nome)) {
        const int abre = s.indexOf('(', j);
        const QString fecho = ")" + s.mid(j + 1, abre - j - 1) + "\"";
        const int f = s.indexOf(fecho, abre);
        const int fim = f < 0 ? n : f + int(fecho.size());
        r.push_back({TToken::Texto, s.mid(abre + 1, (f < 0 ? n : f) - abre - 1), linha});
        linha += int(s.mid(i, fim - i).count('\n'));
        i = fim;
        continue;
      }
      if (j < n && s[j] == '"' && QStringList{"u8", "u", "U", "L"}.contains(nome)) {
        i = j;  // an encoding prefix: the literal follows
        continue;
      }
      if (!c.isDigit()) r.push_back({TToken::Nome, nome, linha});
      i = j;
      continue;
    }
    if (c == '"') {
      QString t;
      int j = i + 1;
      while (j < n && s[j] != '"' && s[j] != '\n') {
        if (s[j] == '\\' && j + 1 < n) {
          const QChar e = s[j + 1];
          t += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e;
          j += 2;
        } else {
          t += s[j++];
        }
      }
      r.push_back({TToken::Texto, t, linha});
      i = j + 1;
      continue;
    }
    r.push_back({TToken::Sinal, QString(c), linha});
    ++i;
  }
  return r;
}

bool FormaDeChave(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == '_'))) return false;
  return true;
}

// The arguments of the call whose "(" is at abre: token ranges [inicio, fim).
std::vector<std::pair<size_t, size_t>> Argumentos(const std::vector<TToken>& t, size_t abre) {
  std::vector<std::pair<size_t, size_t>> r;
  int nivel = 0;
  size_t inicio = abre + 1;
  for (size_t i = abre; i < t.size(); ++i) {
    if (t[i].tipo != TToken::Sinal) continue;
    const QString& v = t[i].valor;
    if (v == "(" || v == "[" || v == "{") {
      ++nivel;
    } else if (v == ")" || v == "]" || v == "}") {
      if (--nivel == 0) {
        if (i > inicio) r.push_back({inicio, i});
        return r;
      }
    } else if (v == "," && nivel == 1) {
      r.push_back({inicio, i});
      inicio = i + 1;
    }
  }
  return r;
}

// ---------------------------------------------------------------- where keys come from

// A function that hands the arguments in these positions to the dictionary; arquivo
// limits it to the sources whose path begins so (empty: everywhere).
struct TFuncaoChave {
  const char* nome;
  std::vector<int> posicoes;
  const char* arquivo;
};

const TFuncaoChave kFuncoes[] = {
    // The dictionary and the dialog service (titles, texts, details, button texts, captions).
    {"Traduz", {0}, ""},
    {"TraduzUpper", {0}, ""},
    {"TextoDialogo", {0}, ""},
    {"TituloDialogo", {0}, ""},
    {"TextoMensagem", {0}, ""},
    {"TituloMensagem", {0}, ""},
    {"StatusShow", {0}, ""},
    {"StatusShowFmt", {0}, ""},
    {"MensagemShow", {0, 1}, ""},
    {"MensagemShowDetalhe", {0, 1, 2}, ""},
    {"MensagemShowFmt", {0, 1}, ""},
    {"PerguntaShow", {0, 1}, ""},
    {"PerguntaShowFmt", {0, 1}, ""},
    {"MensagemPersonShow", {0, 1, 2, 4}, ""},
    {"MensagemStatusShow", {0}, ""},
    {"InputDados", {0}, ""},
    {"InputAno", {0}, ""},
    {"InputEmail", {0}, ""},
    // The exception guard shows its title and text through the message dialog.
    {"Protege", {2, 3}, ""},
    // Functions and events that pass a key on.
    {"TraduzOu", {0}, "screens/"},
    {"Texto", {0}, "screens/diagnostico/frmtutorial.cpp"},
    {"Informativa", {0}, "fluxos/diagnostico/fluxo_falhas.cpp"},
    {"Status", {0}, "fluxos/busca/fluxo_busca_automatica.cpp"},
    {"StatusTexto", {0}, "fluxos/busca/fluxo_busca_automatica.cpp"},
    {"ErroBusca", {0}, "fluxos/busca/fluxo_busca_automatica.cpp"},
    {"FEventErroBusca", {0}, "fluxos/busca/fluxo_busca_automatica.cpp"},
    {"volta", {0, 1}, "screens/busca/frmbuscaautomatica.cpp"},
    {"VoltaSelecao", {0, 1}, "screens/"},
    {"FalhaPreparacao", {0}, "fluxos/diagnostico/fluxo_diagnostico.cpp"},
    {"StatusTemporizado", {0}, "screens/"},
    {"aoErroFatal", {0}, "screens/diagnostico/frmdiagnostico.cpp"},
    {"Legenda", {0}, "screens/ajustes/frmatualizacao.cpp"},
    {"TituloAtualizacao", {0}, "update/"},
    {"TituloDownload", {0}, "update/"},
    {"TStatus", {0}, "online/"},
    {"EventShowMessage", {0}, "diagnosis/objparametros.cpp"},
};

// A table whose entries are handed to the dictionary: the braces after the anchor;
// coluna is the position of the key inside each entry, -1 for every literal.
struct TTabelaChaves {
  const char* arquivo;
  const char* ancora;
  int coluna;
};

const TTabelaChaves kTabelas[] = {
    {"screens/selecao/frmselecao.cpp", "kEntradas[] =", 0},           // start entries: key, tag
    {"screens/selecao/frmselecao.cpp", "static const TDef defs[] =", -1},  // status, title, count
    {"screens/conta/frmbrevanta.cpp", "titulos[] =", -1},             // page titles
    {"online/brevanta_validacao.cpp", "ChaveDocumento(TResultadoDocumento r)", -1},  // its answers
};

// Literals of key shape that the code hands to the dialogs and that are not keys.
const QMap<QString, QString> kNaoSaoChaves = {
    {"ERRO", "the services' failure answer, shown as the reply it is when a call gives nothing else"},
};

const char* kPastas[] = {"screens", "fluxos", "common", "device", "diagnosis", "online", "update"};

struct TUso {
  QString arquivo;
  int linha;
};

// The literals of key shape in the token range; one joined to a text by "+" is a
// piece of that text, not a key.
QStringList ChavesDoTrecho(const std::vector<TToken>& t, size_t de, size_t ate) {
  QStringList r;
  for (size_t i = de; i < ate; ++i) {
    if (t[i].tipo != TToken::Texto || !FormaDeChave(t[i].valor)) continue;
    const bool somado = (i > de && t[i - 1].valor == "+") || (i + 1 < ate && t[i + 1].valor == "+");
    if (!somado) r << t[i].valor;
  }
  return r;
}

class ChavesDoCodigo {
 public:
  explicit ChavesDoCodigo(const QString& raiz) : FRaiz(raiz) {
    for (const char* p : kPastas) {
      QDirIterator it(raiz + "/" + p, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) Le(it.next());
    }
  }
  const QMap<QString, std::vector<TUso>>& Chaves() const { return FChaves; }
  QStringList Erros() const { return FErros; }
  int Arquivos() const { return FArquivos; }

 private:
  void Le(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
      FErros << "unreadable: " + caminho;
      return;
    }
    ++FArquivos;
    const QString rel = QDir(FRaiz).relativeFilePath(caminho);
    const QString texto = QString::fromUtf8(f.readAll());
    const std::vector<TToken> t = Tokens(texto);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].tipo != TToken::Nome || t[i + 1].valor != "(" || t[i + 1].tipo != TToken::Sinal) continue;
      for (const TFuncaoChave& fc : kFuncoes) {
        if (t[i].valor != fc.nome || !rel.startsWith(QString::fromUtf8(fc.arquivo))) continue;
        const auto args = Argumentos(t, i + 1);
        for (int p : fc.posicoes)
          if (p < int(args.size()))
            for (const QString& k : ChavesDoTrecho(t, args[size_t(p)].first, args[size_t(p)].second))
              FChaves[k].push_back({rel, t[i].linha});
      }
    }
    for (const TTabelaChaves& tab : kTabelas) {
      if (rel != tab.arquivo) continue;
      const int a = texto.indexOf(QString::fromUtf8(tab.ancora));
      if (a < 0) {
        FErros << QString("the table \"%1\" is no longer in %2: update this test").arg(tab.ancora, rel);
        continue;
      }
      LeTabela(Tokens(texto.mid(a)), rel, texto.left(a).count('\n'), tab.coluna);
    }
  }

  // The first brace block of the tokens: its entries (or every literal in it).
  void LeTabela(const std::vector<TToken>& t, const QString& rel, int linhaBase, int coluna) {
    size_t abre = 0;
    while (abre < t.size() && t[abre].valor != "{") ++abre;
    const auto entradas = Argumentos(t, abre);
    for (const auto& [de, ate] : entradas) {
      if (coluna < 0) {
        for (size_t i = de; i < ate; ++i)
          if (t[i].tipo == TToken::Texto && FormaDeChave(t[i].valor))
            FChaves[t[i].valor].push_back({rel, linhaBase + t[i].linha});
        continue;
      }
      if (t[de].valor != "{") continue;
      const auto campos = Argumentos(t, de);
      if (coluna < int(campos.size()))
        for (const QString& k : ChavesDoTrecho(t, campos[size_t(coluna)].first, campos[size_t(coluna)].second))
          FChaves[k].push_back({rel, linhaBase + t[campos[size_t(coluna)].first].linha});
    }
  }

  QString FRaiz;
  QMap<QString, std::vector<TUso>> FChaves;
  QStringList FErros;
  int FArquivos = 0;
};

QString DicionarioDemo() { return test::SourceDir() + "/data/demo/dicionarios/dic_tovra_msgs.ini"; }

// ---------------------------------------------------------------- the lexer itself

TEST(ChavesDoCodigoLexer, FindsTheKeysOfCallsAndLeavesTextsCommentsAndRawStringsOut) {
  const QString fonte = QString::fromUtf8(
      "// MensagemShow(\"NoComentario\", \"X\");\n"
      "auto css = R\"(QLabel { font: \"DejaVu Sans\"; })\";\n"
      "char c = '\"';\n"
      "void f() { TDialogos::MensagemShow(\"Atencao\", ok ? \"ChaveA\" : \"ChaveB\", [](int) {});\n"
      "  TDialogos::StatusShow(\"Texto com espaço\");\n"
      "  TDialogos::MensagemShow(\"Falha\", erro + \"\\n\" + U(\"Uma frase.\") + \"ERRO\");\n"
      "  TDialogos::MensagemPersonShow(\"T\", \"Pergunta\", \"Sim\", \"01\", \"Nao\", \"02\");\n"
      "}\n");
  const auto t = Tokens(fonte);
  QStringList chaves;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i].tipo != TToken::Nome || t[i + 1].valor != "(") continue;
    for (const TFuncaoChave& fc : kFuncoes) {
      if (t[i].valor != fc.nome || QString(fc.arquivo) != "") continue;
      const auto args = Argumentos(t, i + 1);
      for (int p : fc.posicoes)
        if (p < int(args.size())) chaves << ChavesDoTrecho(t, args[size_t(p)].first, args[size_t(p)].second);
    }
  }
  // The button codes (positions 3 and 5) are not keys; "Falha" stays a key while
  // the text it goes with is built of pieces ("ERRO" among them).
  EXPECT_EQ(chaves, QStringList({"Atencao", "ChaveA", "ChaveB", "Falha", "T", "Pergunta", "Sim", "Nao"}));
}

// ---------------------------------------------------------------- the program's keys

TEST(ChavesDoCodigo, EveryKeyTheCodeUsesHasItsTextInEachLanguageOfTheDemoDictionary) {
  ASSERT_TRUE(QFile::exists(DicionarioDemo())) << DicionarioDemo().toStdString();
  const ChavesDoCodigo c(test::SourceDir());
  ASSERT_TRUE(c.Erros().isEmpty()) << c.Erros().join("\n").toStdString();
  // The scan sees the program: its sources and the keys of the start page and of
  // the dialogs' fixed titles.
  ASSERT_GT(c.Arquivos(), 100);
  for (const char* k : {"Atencao", "Aguarde", "GRUPOMODELOS", "EntradaDados", "VeiculosLeves", "FalhasSistema",
                        "CnpjInvalido", "ConferindoArquivos", "PerdaDeComunicacao"})
    EXPECT_TRUE(c.Chaves().contains(k)) << "the scan misses " << k;

  const TIniMemoria dic = TIniMemoria::Carrega(DicionarioDemo());
  // Each language the program offers: a key without its text there would show the
  // Portuguese one to a mechanic who chose Spanish or English.
  for (const char* idioma : {"PT", "ES", "EN"}) {
    QStringList faltam;
    for (auto it = c.Chaves().begin(); it != c.Chaves().end(); ++it) {
      if (kNaoSaoChaves.contains(it.key())) continue;
      if (!dic.Le(it.key(), idioma).isEmpty()) continue;
      QStringList onde;
      for (const TUso& u : it.value()) onde << QString("%1:%2").arg(u.arquivo).arg(u.linha);
      faltam << it.key() + " (" + onde.join(", ") + ")";
    }
    EXPECT_TRUE(faltam.isEmpty()) << "keys without a " << idioma << " text in " << DicionarioDemo().toStdString()
                                  << ":\n" << faltam.join("\n").toStdString();
  }
}

// The format directives of a text ("%d", "%s", "%0:s", "\n"), in order: a
// translation that drops or swaps one shows a wrong count or fails to format.
QStringList Diretivas(const QString& texto) {
  static const QRegularExpression d("%(\\d+:)?-?\\d*(\\.\\d+)?[a-zA-Z%]|\\\\n");
  QStringList r;
  for (auto it = d.globalMatch(texto); it.hasNext();) r << it.next().captured(0);
  return r;
}

TEST(ChavesDoCodigo, EveryShippedDictionaryHasTheThreeLanguagesWithThePortugueseDirectives) {
  EXPECT_EQ(Diretivas("%d de %d, %s\\n%0:s %.2f %%"), QStringList({"%d", "%d", "%s", "\\n", "%0:s", "%.2f", "%%"}));
  const QDir pasta(test::SourceDir() + "/data/demo/dicionarios");
  const QStringList arquivos = pasta.entryList({"dic_tovra_*.ini"}, QDir::Files);
  ASSERT_GE(arquivos.size(), 6);
  QStringList erros;
  for (const QString& a : arquivos) {
    const TIniMemoria dic = TIniMemoria::Carrega(pasta.filePath(a));
    for (const char* idioma : {"PT", "ES", "EN"})
      if (dic.Le(kSecaoIdiomas, idioma).isEmpty()) erros << a + ": " + idioma + " is not in " + kSecaoIdiomas;
    for (const auto& s : dic.Todas()) {
      if (s.nome.compare(kSecaoIdiomas, Qt::CaseInsensitive) == 0) continue;
      const QString pt = dic.Le(s.nome, "PT");
      for (const char* idioma : {"ES", "EN"}) {
        const QString t = dic.Le(s.nome, idioma);
        if (t.isEmpty()) erros << a + ": [" + s.nome + "] has no " + idioma + " line";
        else if (Diretivas(t) != Diretivas(pt))
          erros << a + ": [" + s.nome + "] " + idioma + " \"" + t + "\" does not carry the directives of \"" + pt + "\"";
      }
    }
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join("\n").toStdString();
}

TEST(ChavesDoCodigo, TheDemoDictionaryAnswersInPortugueseAndNeverWithAKey) {
  TDicionario::Limpa();
  TDicionario::Inicializa(DicionarioDemo(), "PT");
  // The texts the mechanic meets first on the journey, as the Parts give them.
  EXPECT_EQ(TDicionario::Traduz("Aguarde").toStdString(), "Aguarde...");
  EXPECT_NE(TDicionario::Traduz("GRUPOMODELOS").toStdString(), "GRUPOMODELOS");
  EXPECT_NE(TDicionario::Traduz("GRUPOCOMMODELOS").toStdString(), "GRUPOCOMMODELOS");
  EXPECT_NE(TDicionario::TraduzUpper("EntradaDados").toStdString(), "ENTRADADADOS");
  // Every text of the file reads as Portuguese words, never as another key.
  const TIniMemoria dic = TIniMemoria::Carrega(DicionarioDemo());
  QStringList chaves;
  for (const auto& s : dic.Todas()) {
    if (s.nome.compare(kSecaoIdiomas, Qt::CaseInsensitive) == 0) continue;
    const QString pt = dic.Le(s.nome, "PT");
    if (pt.isEmpty()) chaves << s.nome + " (no PT line)";
    else if (FormaDeChave(pt) && pt.size() > 1 && pt.mid(1).contains(QRegularExpression("[A-Z]")) && pt != pt.toUpper())
      chaves << s.nome + " = " + pt;
  }
  EXPECT_TRUE(chaves.isEmpty()) << chaves.join("\n").toStdString();
  // The other languages answer in their own words.
  EXPECT_EQ(TDicionario::Traduz("Aguarde", "ES").toStdString(), "Espere...");
  EXPECT_EQ(TDicionario::Traduz("Aguarde", "EN").toStdString(), "Please wait...");
  EXPECT_EQ(TDicionario::Traduz("Voltar", "EN").toStdString(), "Back");
  EXPECT_EQ(TDicionario::Traduz("VeiculosPesados", "ES").toStdString(), "Vehículos pesados");
  TDicionario::Limpa();
}

}  // namespace
}  // namespace tovra
