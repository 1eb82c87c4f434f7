#include <gtest/gtest.h>

#include <QDir>

#include "common/debug.h"
#include "common/dicionario.h"
#include "common/pastas.h"
#include "common/texto.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

const char* kMsgs =
    "[_conf_idiomas]\n"
    "ES=Español\n"
    "PT=Português\n"
    "\n"
    "[Aguarde]\n"
    "PT=Aguarde...\n"
    "ES=Espere...\n"
    "\n"
    "[FalhaConexao]\n"
    "PT=Não foi possível a Conexão. Atenção ao cabo.\n"
    "\n"
    "[SomenteES]\n"
    "ES=Solo\n"
    "\n"
    "[Titulo]\n"
    "PT=Atenção\n"
    "\n"
    "[Contagem]\n"
    "PT=%d falhas em %s\n";

class DicionarioTest : public test::DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    TDicionario::Limpa();
    Pastas::CriaPastas();
  }
  void TearDown() override {
    TDicionario::Limpa();
    DocumentsFixture::TearDown();
  }
  QString Escreve(const QString& nome, const QByteArray& bytes) {
    const QString p = Pastas::Base() + nome;
    WriteAll(p, bytes);
    return p;
  }
};

TEST_F(DicionarioTest, TheFirstLanguageIsTheDefaultAndLookupsIgnoreCase) {
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "");
  EXPECT_EQ(TDicionario::Idioma(), "ES");
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Espere...");
  EXPECT_EQ(TDicionario::Traduz("aguarde", "pt"), "Aguarde...");
  TDicionario::DefineIdioma("PT");
  EXPECT_EQ(TDicionario::Traduz("AGUARDE"), "Aguarde...");
  EXPECT_EQ(TDicionario::TraduzUpper("Titulo"), "ATENÇÃO");
  EXPECT_EQ(TDicionario::GetIndiceChave("FalhaConexao"), 1);
  EXPECT_EQ(TDicionario::GetIndiceChave("Inexistente"), -1);
}

TEST_F(DicionarioTest, AMissingKeyOrLanguageLineAnswersTheKey) {
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Aguarde");  // no message dictionary yet
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "PT");
  EXPECT_EQ(TDicionario::Traduz("NaoExiste"), "NaoExiste");
  EXPECT_EQ(TDicionario::Traduz("SomenteES"), "SomenteES");
  // A missing file changes nothing.
  TDicionario::Inicializa(Pastas::Base() + "nenhum.ini", "ES");
  EXPECT_EQ(TDicionario::Idioma(), "PT");
}

TEST_F(DicionarioTest, Windows1252AndUtf8FilesGiveTheSameTexts) {
  const QString texto = QString::fromUtf8(kMsgs);
  const QByteArray utf8 = texto.toUtf8();
  const QByteArray bom = QByteArray("\xEF\xBB\xBF") + utf8;
  const QByteArray cp1252 = *EncodeWin1252(QString(texto).replace("\n", "\r\n"));
  ASSERT_NE(cp1252, utf8);
  for (const QByteArray& bytes : {utf8, bom, cp1252}) {
    TDicionario::Limpa();
    TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", bytes), "PT");
    EXPECT_EQ(TDicionario::Traduz("FalhaConexao"), "Não foi possível a Conexão. Atenção ao cabo.");
    EXPECT_EQ(TDicionario::Traduz("Titulo"), "Atenção");
    EXPECT_EQ(TDicionario::Mensagens()->Idiomas().first().first, "ES");
    EXPECT_EQ(TDicionario::Mensagens()->Idiomas().first().second, "Español");
  }
}

TEST_F(DicionarioTest, TheScreenDictionaryComesBeforeTheMessageDictionary) {
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "PT");
  TDicionario::InicializaForm(
      Escreve("dic_tovra_frmConexao.ini", "[_conf_idiomas]\nPT=Português\n[Aguarde]\nPT=Procurando...\n"));
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Procurando...");
  EXPECT_EQ(TDicionario::Traduz("Titulo"), "Atenção");
  // A missing screen file keeps the previous screen dictionary.
  TDicionario::InicializaForm(Pastas::Base() + "nao_existe.ini");
  EXPECT_EQ(TDicionario::Traduz("Aguarde"), "Procurando...");
}

TEST_F(DicionarioTest, DialogTextsFollowTheKeyConvention) {
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "PT");
  EXPECT_EQ(TDicionario::TextoDialogo("Aguarde"), "Aguarde...");
  EXPECT_EQ(TDicionario::TextoDialogo("Texto com espaço"), "Texto com espaço");
  EXPECT_EQ(TDicionario::TextoDialogo("Contagem", {"3", "ABS"}), "3 falhas em ABS");
  EXPECT_EQ(TDicionario::TituloDialogo("Titulo"), "ATENÇÃO");
  // A format that fails shows the text unchanged.
  EXPECT_EQ(TDicionario::TextoDialogo("Contagem", {"tres", "ABS"}), "Contagem");
  EXPECT_EQ(TDicionario::TextoDialogo("Contagem", {"3"}), "Contagem");
}

TEST_F(DicionarioTest, EditingAndSavingADictionary) {
  const QString arq = Escreve("edit.ini", kMsgs);
  TDicionarioBase d(arq);
  EXPECT_THROW(d.NovaChave("aguarde"), std::runtime_error);
  EXPECT_THROW(d.ApagarChave("Inexistente"), std::runtime_error);
  EXPECT_NO_THROW(d.ApagarChave(""));
  d.ApagarChave("SomenteES");
  EXPECT_EQ(d.NovaChave("Nova"), 4);
  d.DefineTraducao("Nova", "pt", "Texto novo");
  d.NovoIdioma("en", "English");
  d.NovoIdioma("PT", "outro");  // already there: nothing changes
  d.Salva();

  TDicionarioBase r(arq);
  EXPECT_FALSE(r.ChavesTrad().contains("SomenteES"));
  EXPECT_EQ(r.Traduz("Nova", "PT"), "Texto novo");
  EXPECT_EQ(r.Traduz("Aguarde", "PT"), "Aguarde...");
  ASSERT_EQ(r.Idiomas().size(), 3);
  EXPECT_EQ(r.Idiomas()[2].first, "EN");
  EXPECT_EQ(r.Idiomas()[2].second, "ENGLISH");
  EXPECT_EQ(r.Idiomas()[1].second, "Português");
}

// A name given twice: the section keeps its first name and gathers the lines of
// both; a line keeps its first name and place and takes the last value. The same
// in a section of a few lines and in one large enough to be indexed.
TEST(IniMemoria, NamesGivenTwiceMergeAsTheFileIsRead) {
  // The second "[CHAVE]" brings "l3": a new line in the small section, the line "L3"
  // again in the large one.
  struct Caso {
    int extras;
    qsizetype linhas;
  };
  for (const Caso& c : {Caso{0, 3}, Caso{40, 42}}) {
    SCOPED_TRACE(c.extras);
    QString texto = "[Chave]\nPT=um\n";
    for (int k = 0; k < c.extras; ++k) texto += QString("L%1=v%1\n").arg(k);
    texto += "pt = dois\n[outra]\nES=tres\n[CHAVE]\nPt=quatro\nl3=novo\nEN=cinco\n";
    const TIniMemoria ini = TIniMemoria::DeTexto(texto);
    EXPECT_EQ(ini.Secoes(), (QStringList{"Chave", "outra"}));
    const TIniMemoria::Secao* s = ini.BuscaSecao("chave");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->linhas.size(), c.linhas);
    EXPECT_EQ(s->linhas.first().nome, "PT");
    EXPECT_EQ(s->linhas.first().valor, "quatro");
    EXPECT_EQ(s->linhas.last().nome, "EN");
    EXPECT_EQ(ini.Le("CHAVE", "pt"), "quatro");
    EXPECT_EQ(ini.Le("chave", "en"), "cinco");
    EXPECT_EQ(ini.Le("chave", "L3"), "novo");
    EXPECT_EQ(s->linhas[1].nome, c.extras > 0 ? "L0" : "l3");
    EXPECT_EQ(ini.Le("chave", "L39", "nenhum"), c.extras > 0 ? "v39" : "nenhum");
    EXPECT_EQ(ini.Le("chave", "L40", "nenhum"), "nenhum");
    EXPECT_EQ(ini.Le("nenhuma", "PT", "padrao"), "padrao");
    // What is written goes to the first place too, and reads back the same.
    TIniMemoria copia = TIniMemoria::DeTexto(ini.Texto());
    EXPECT_EQ(copia.Texto(), ini.Texto());
    copia.Escreve("chave", "en", "seis");
    copia.Escreve("CHAVE", "ES", "sete");
    copia.Escreve("Nova", "PT", "oito");
    EXPECT_EQ(copia.Le("Chave", "EN"), "seis");
    EXPECT_EQ(copia.BuscaSecao("chave")->linhas.last().nome, "ES");
    EXPECT_EQ(copia.Secoes(), (QStringList{"Chave", "outra", "Nova"}));
    copia.ApagaSecao("OUTRA");
    EXPECT_EQ(copia.Secoes(), (QStringList{"Chave", "Nova"}));
    EXPECT_EQ(copia.Le("nova", "pt"), "oito");
  }
}

// Names match as the case-insensitive compare of the texts does (letter by letter,
// simple case folding): the accented capitals of Portuguese, but not a letter that
// folds to two.
TEST(IniMemoria, NamesMatchWithoutCaseLetterByLetter) {
  struct Caso {
    const char* escrito;
    const char* pedido;
    bool acha;
  };
  const Caso casos[] = {
      {"Aguarde", "AGUARDE", true},
      {"ATENÇÃO", "atenção", true},
      {"Ação", "ACAO", false},
      {"Straße", "STRASSE", false},
      {"ǅ", "ǆ", true},
      {"Ǆ", "ǅ", true},
      {"Σ", "ς", true},
      {"\u212A", "k", true},  // the Kelvin sign
      {"µ", "Μ", true},        // the micro sign and the Greek capital mu
      {"İ", "i", false},
      {"𐐀", "𐐨", true},  // beyond the first 64k code points
      {"𐐀", "𐐁", false},
  };
  for (const int extras : {0, 40}) {
    for (const Caso& c : casos) {
      const QString escrito = QString::fromUtf8(c.escrito), pedido = QString::fromUtf8(c.pedido);
      SCOPED_TRACE(std::string(c.escrito) + " / " + c.pedido + " / " + std::to_string(extras));
      ASSERT_EQ(escrito.compare(pedido, Qt::CaseInsensitive) == 0, c.acha) << "the compare itself";
      QString texto = "[" + escrito + "]\n";
      for (int k = 0; k < extras; ++k) texto += QString("L%1=v\n").arg(k);
      texto += escrito + "=valor\n";
      const TIniMemoria ini = TIniMemoria::DeTexto(texto);
      EXPECT_EQ(ini.BuscaSecao(pedido) != nullptr, c.acha);
      EXPECT_EQ(ini.Le(escrito, pedido, "nada"), c.acha ? "valor" : "nada");
      // Written again under the other name: the same line, or a new one.
      TIniMemoria e = ini;
      e.Escreve(pedido, pedido, "outro");
      EXPECT_EQ(e.Secoes().size(), c.acha ? 1 : 2);
      EXPECT_EQ(e.Le(escrito, escrito), c.acha ? "outro" : "valor");
    }
  }
}

// A small component tree standing in for a screen.
struct Comp : IComponenteTraduzivel {
  QString nome, texto;
  std::vector<std::unique_ptr<Comp>> filhos;
  Comp(QString n, QString t) : nome(std::move(n)), texto(std::move(t)) {}
  Comp& Filho(const QString& n, const QString& t) {
    filhos.push_back(std::make_unique<Comp>(n, t));
    return *filhos.back();
  }
  QString Nome() const override { return nome; }
  void ParaCadaComponente(const std::function<void(IComponenteTraduzivel&)>& f) override {
    for (auto& c : filhos) f(*c);
  }
  void DefineTexto(const QString& t) override { texto = t; }
};

TEST_F(DicionarioTest, TranslatingAScreenWalksItsComponents) {
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "PT");
  Escreve("dic_tovra_frmBrevanta.ini", "[x]\nPT=y\n");  // marks the extracted package
  const QString dic = Escreve("dic_tovra_frmUltAcessados.ini",
                              "[_conf_idiomas]\nPT=Português\n"
                              "[lblTitulo]\nPT=Últimos acessados\n"
                              "[edtBusca]\nPT=Buscar veículo\n"
                              "[pnlTopo]\nES=solo es\n");
  Comp tela("frmUltAcessados", "");
  Comp& painel = tela.Filho("pnlLista", "");
  Comp& titulo = painel.Filho("lblTitulo", "Recent");
  Comp& busca = painel.Filho("edtBusca", "");
  Comp& topo = tela.Filho("pnlTopo", "topo");
  Comp& dentroDoTopo = topo.Filho("lblTitulo", "nao muda");
  Comp& outro = tela.Filho("btnFechar", "Fechar");

  TDicionario::CarregaDicionarioTela(dic, tela, "frmUltAcessadosErro");
  EXPECT_EQ(titulo.texto, "Últimos acessados");
  EXPECT_EQ(busca.texto, "Buscar veículo");
  // A component that is a key takes its translation (here the key, no PT line) and
  // its own components are not visited.
  EXPECT_EQ(topo.texto, "pnlTopo");
  EXPECT_EQ(dentroDoTopo.texto, "nao muda");
  EXPECT_EQ(outro.texto, "Fechar");
}

// A program shipped without dictionaries (TOVRA_DICIONARIOS names an empty folder).
class SemDicionariosInstalados {
 public:
  explicit SemDicionariosInstalados(const QString& pasta) : FAntes(qgetenv("TOVRA_DICIONARIOS")) {
    QDir().mkpath(pasta);
    qputenv("TOVRA_DICIONARIOS", pasta.toUtf8());
  }
  ~SemDicionariosInstalados() { FAntes.isNull() ? qunsetenv("TOVRA_DICIONARIOS") : qputenv("TOVRA_DICIONARIOS", FAntes); }

 private:
  QByteArray FAntes;
};

TEST_F(DicionarioTest, ScreensKeepBuiltInTextsUntilThePackageIsExtracted) {
  SemDicionariosInstalados sem(Documents() + "sem_dicionarios");
  TDicionario::Inicializa(Escreve("dic_tovra_msgs.ini", kMsgs), "PT");
  const QString dic = Escreve("dic_tovra_frmConexao.ini", "[lblTitulo]\nPT=Dispositivos\n");
  Comp tela("frmListaBT", "");
  Comp& titulo = tela.Filho("lblTitulo", "Devices");
  TDicionario::CarregaDicionarioTela(dic, tela, "frmListaBTErro");
  EXPECT_EQ(titulo.texto, "Devices");
}

// With the dictionaries shipped beside the program and no package extracted, a
// screen takes the shipped translation (a stray file in the base folder does not count).
TEST_F(DicionarioTest, WithoutThePackageScreensTakeTheShippedDictionary) {
  const QString instalados = Documents() + "instalados/";
  QDir().mkpath(instalados);
  WriteAll(instalados + "dic_tovra_msgs.ini", kMsgs);
  WriteAll(instalados + "dic_tovra_frmConexao.ini", "[lblTitulo]\nPT=Dispositivos do pacote\n");
  const QByteArray antes = qgetenv("TOVRA_DICIONARIOS");
  qputenv("TOVRA_DICIONARIOS", instalados.toUtf8());
  TDicionario::Inicializa(instalados + "dic_tovra_msgs.ini", "PT");
  const QString perdido = Escreve("dic_tovra_frmConexao.ini", "[lblTitulo]\nPT=Perdido\n");
  Comp tela("frmListaBT", "");
  Comp& titulo = tela.Filho("lblTitulo", "Devices");
  TDicionario::CarregaDicionarioTela(perdido, tela, "frmListaBTErro");
  EXPECT_EQ(titulo.texto, "Dispositivos do pacote");
  antes.isNull() ? qunsetenv("TOVRA_DICIONARIOS") : qputenv("TOVRA_DICIONARIOS", antes);
}

}  // namespace
}  // namespace tovra
