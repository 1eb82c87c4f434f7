/*
 * Loads INI dictionary files into memory and answers translated texts from them. TIniMemoria
 * parses text into sections and lines and keeps a hash of folded section names, plus one per
 * section once it grows past eight lines. Every write goes through GravaLinha or SecaoParaEscrever
 * so the hashes stay in step with the lists, and every section removal rebuilds the section hash.
 * TDicionarioBase wraps one file and keeps its language list and key set apart from the INI, so
 * keys can be added or dropped before Salva prunes the sections. TDicionario holds a process-wide
 * message dictionary, screen dictionary and language; until Inicializa loads a file, Traduz
 * answers the key itself.
 */
#include "common/dicionario.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "common/debug.h"
#include "common/formata.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "common/texto.h"

namespace tovra {

// ---------------------------------------------------------------- TIniMemoria

QString TIniMemoria::NomeDobrado(const QString& nome) {
  // Code point by code point, as the case-insensitive compare folds them.
  QString r;
  r.reserve(nome.size());
  const qsizetype n = nome.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = nome[i].unicode();
    // ASCII path: only A–Z change, so "Idioma" becomes "idioma" and every other ASCII character is
    // copied as it is.
    if (c < 0x80) {  // the common case, without the Unicode tables
      r += QChar(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
      continue;
    }
    // A surrogate pair is joined into one code point before folding, so a character outside the
    // Basic Multilingual Plane folds as one unit; a lone surrogate is folded as it stands.
    if (QChar::isHighSurrogate(c) && i + 1 < n && nome[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(nome[i], nome[i + 1]);
      ++i;
    }
    c = QChar::toCaseFolded(c);
    // The folded code point may lie above 0xFFFF, and then it is written back as two UTF-16 units.
    if (QChar::requiresSurrogates(c)) {
      r += QChar(QChar::highSurrogate(c));
      r += QChar(QChar::lowSurrogate(c));
    } else {
      r += QChar(static_cast<char16_t>(c));
    }
  }
  return r;
}

qsizetype TIniMemoria::PosicaoSecao(const QString& nome) const { return FIndice.value(NomeDobrado(nome), -1); }

qsizetype TIniMemoria::PosicaoLinha(const Secao& s, const QString& nome) {
  // A small section has no index and is scanned with the case-insensitive compare that NomeDobrado
  // mirrors.
  if (!s.FIndice.isEmpty()) return s.FIndice.value(NomeDobrado(nome), -1);
  for (qsizetype i = 0; i < s.linhas.size(); ++i)
    if (s.linhas[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TIniMemoria::GravaLinha(Secao& s, const QString& nome, const QString& valor) {
  const qsizetype i = PosicaoLinha(s, nome);
  // A repeated name only overwrites the value, so the line keeps its first name and its place.
  if (i >= 0) {
    s.linhas[i].valor = valor;
    return;
  }
  s.linhas.append(Linha{nome, valor});
  // An indexed section gets the new line added to its hash. Otherwise, on the ninth line (past
  // kLinhasSemIndice = 8), the hash is built over all lines at once and then kept up to date from
  // then on.
  if (!s.FIndice.isEmpty()) {
    s.FIndice.insert(NomeDobrado(nome), s.linhas.size() - 1);
  } else if (s.linhas.size() > kLinhasSemIndice) {
    for (qsizetype k = 0; k < s.linhas.size(); ++k) s.FIndice.insert(NomeDobrado(s.linhas[k].nome), k);
  }
}

TIniMemoria::Secao& TIniMemoria::SecaoParaEscrever(const QString& nome) {
  const QString chave = NomeDobrado(nome);
  const auto it = FIndice.constFind(chave);
  // A section named again returns the existing one, so the lines under both headers land in the
  // same section.
  if (it != FIndice.constEnd()) return FSecoes[*it];
  FSecoes.append(Secao(nome));
  FIndice.insert(chave, FSecoes.size() - 1);
  return FSecoes.last();
}

// Places shift after a removal, so the whole hash is rebuilt instead of patched.
void TIniMemoria::ReconstroiIndice() {
  FIndice.clear();
  FIndice.reserve(FSecoes.size());
  for (qsizetype i = 0; i < FSecoes.size(); ++i) FIndice.insert(NomeDobrado(FSecoes[i].nome), i);
}

TIniMemoria TIniMemoria::DeTexto(const QString& texto) {
  TIniMemoria ini;
  Secao* atual = nullptr;
  // Line by line over the text itself: only the names and values kept are copied.
  const QStringView t(texto);
  // The bound includes the size so a last line without '\n' is read. For "a\n" (size 2), the
  // second pass finds no '\n', slices the empty tail at 2, skips it and stops.
  for (qsizetype ini_linha = 0; ini_linha <= t.size();) {
    qsizetype fim = t.indexOf(u'\n', ini_linha);
    if (fim < 0) fim = t.size();
    const QStringView l = t.sliced(ini_linha, fim - ini_linha).trimmed();
    ini_linha = fim + 1;
    if (l.isEmpty() || l.startsWith(u';') || l.startsWith(u'#')) continue;
    // "[ Ajuda ]" gives the section "Ajuda"; the name inside the brackets is trimmed.
    if (l.startsWith(u'[') && l.endsWith(u']')) {
      atual = &ini.SecaoParaEscrever(l.sliced(1, l.size() - 2).trimmed().toString());
      continue;
    }
    // Lines before the first section header are dropped.
    if (!atual) continue;
    const qsizetype eq = l.indexOf(u'=');
    // Only the first '=' splits, so a value may contain '='. A line without '=', or with an empty
    // name before it, is skipped. For example, "a = b" gives the name "a" and the value "b".
    if (eq <= 0) continue;
    GravaLinha(*atual, l.first(eq).trimmed().toString(), l.sliced(eq + 1).trimmed().toString());
  }
  return ini;
}

TIniMemoria TIniMemoria::Carrega(const QString& arquivo) {
  QFile f(arquivo);
  // A file that cannot be opened gives an empty INI, the same as a missing one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return DeTexto(DecodeTextFile(f.readAll()));
}

// Sections are written in order with a blank line after each; comments and skipped lines from the
// read are not kept.
QString TIniMemoria::Texto() const {
  QString t;
  for (const Secao& s : FSecoes) {
    t += "[" + s.nome + "]\n";
    for (const Linha& l : s.linhas) t += l.nome + "=" + l.valor + "\n";
    t += "\n";
  }
  return t;
}

void TIniMemoria::Salva(const QString& arquivo) const { GravaArquivoAtomico(arquivo, Texto().toUtf8()); }

const TIniMemoria::Secao* TIniMemoria::BuscaSecao(const QString& nome) const {
  const qsizetype i = PosicaoSecao(nome);
  return i >= 0 ? &FSecoes[i] : nullptr;
}

QString TIniMemoria::Le(const QString& secao, const QString& nome, const QString& padrao) const {
  const Secao* s = BuscaSecao(secao);
  if (!s) return padrao;
  const qsizetype i = PosicaoLinha(*s, nome);
  return i >= 0 ? s->linhas[i].valor : padrao;
}

void TIniMemoria::Escreve(const QString& secao, const QString& nome, const QString& valor) {
  GravaLinha(SecaoParaEscrever(secao), nome, valor);
}

void TIniMemoria::ApagaSecao(const QString& nome) {
  const qsizetype i = PosicaoSecao(nome);
  if (i < 0) return;
  FSecoes.removeAt(i);
  ReconstroiIndice();
}

void TIniMemoria::ApagaSecoes(const std::function<bool(const Secao&)>& apagar) {
  if (FSecoes.removeIf(apagar) > 0) ReconstroiIndice();
}

QStringList TIniMemoria::Secoes() const {
  QStringList r;
  r.reserve(FSecoes.size());
  for (const Secao& s : FSecoes) r << s.nome;
  return r;
}

// ------------------------------------------------------------ TDicionarioBase

TDicionarioBase::TDicionarioBase(const QString& arquivo) : FArquivo(arquivo), FIni(TIniMemoria::Carrega(arquivo)) {
  // Each line of the language section becomes a (code, description) pair in file order; every
  // other section becomes a key.
  if (const auto* s = FIni.BuscaSecao(kSecaoIdiomas))
    for (const auto& l : s->linhas) FIdiomas.append({l.nome, l.valor});
  for (const QString& nome : FIni.Secoes())
    if (nome.compare(kSecaoIdiomas, Qt::CaseInsensitive) != 0) {
      FChavesTrad.append(nome);
      FChavesDobradas.insert(TIniMemoria::NomeDobrado(nome));
    }
}

bool TDicionarioBase::TemChave(const QString& chave) const {
  return FChavesDobradas.contains(TIniMemoria::NomeDobrado(chave));
}

QString TDicionarioBase::TextoNoIdioma(const QString& chave, const QString& idioma) const {
  // Language codes are stored upper-case, so the code asked for is upper-cased before the lookup.
  return FIni.Le(chave, idioma.toUpper());
}

QString TDicionarioBase::Traduz(const QString& chave, const QString& idioma) const {
  QString v = TextoNoIdioma(chave, idioma);
  // A key not yet translated into the language shows its Portuguese text.
  if (v.isEmpty()) v = FIni.Le(chave, "PT");
  return v.isEmpty() ? chave : v;
}

void TDicionarioBase::NovoIdioma(const QString& codigo, const QString& descricao) {
  const QString c = codigo.toUpper();
  // A code already listed, compared without case, leaves both the list and the file as they are.
  for (const auto& i : FIdiomas)
    if (i.first.compare(c, Qt::CaseInsensitive) == 0) return;
  FIdiomas.append({c, descricao.toUpper()});
  FIni.Escreve(kSecaoIdiomas, c, descricao.toUpper());
}

int TDicionarioBase::NovaChave(const QString& chave) {
  if (TemChave(chave)) throw std::runtime_error(("Já existe uma chave de tradução '" + chave + "'").toStdString());
  FChavesTrad.append(chave);
  FChavesDobradas.insert(TIniMemoria::NomeDobrado(chave));
  // The answer is the new key's place in ChavesTrad.
  return static_cast<int>(FChavesTrad.size() - 1);
}

void TDicionarioBase::ApagarChave(const QString& chave) {
  if (chave.isEmpty()) return;
  // Only the first key that matches without case is removed. Its section stays in the INI until
  // Salva prunes it.
  for (qsizetype i = 0; i < FChavesTrad.size(); ++i)
    if (FChavesTrad[i].compare(chave, Qt::CaseInsensitive) == 0) {
      FChavesTrad.removeAt(i);
      FChavesDobradas.remove(TIniMemoria::NomeDobrado(chave));
      return;
    }
  throw std::runtime_error("Chave de tradução não encontrada!");
}

void TDicionarioBase::LimparChaves() {
  FChavesTrad.clear();
  FChavesDobradas.clear();
}

void TDicionarioBase::DefineTraducao(const QString& chave, const QString& idioma, const QString& texto) {
  FIni.Escreve(chave, idioma.toUpper(), texto);
}

void TDicionarioBase::Salva() {
  // Every section that is neither the language list nor a current key is dropped, so keys removed
  // with ApagarChave or LimparChaves vanish from the file before it is written.
  FIni.ApagaSecoes([this](const TIniMemoria::Secao& s) {
    return s.nome.compare(kSecaoIdiomas, Qt::CaseInsensitive) != 0 && !TemChave(s.nome);
  });
  FIni.Salva(FArquivo);
}

// ---------------------------------------------------------------- TDicionario

namespace {
struct EstadoDic {
  std::unique_ptr<TDicionarioBase> mensagens;
  std::unique_ptr<TDicionarioBase> tela;
  QString idioma;
};
// A function-local static, so the state is created on first use and shared by every TDicionario
// call.
EstadoDic& Dic() {
  static EstadoDic d;
  return d;
}

void TraduzComponentes(IComponenteTraduzivel& c, const TDicionarioBase& dic, const QString& idioma) {
  // A child whose name is a key takes its translation and its own children are not visited; any
  // other child is walked into. The component passed in is never looked up itself.
  c.ParaCadaComponente([&](IComponenteTraduzivel& filho) {
    if (dic.TemChave(filho.Nome()))
      filho.DefineTexto(dic.Traduz(filho.Nome(), idioma));
    else
      TraduzComponentes(filho, dic, idioma);
  });
}
}  // namespace

void TDicionario::Inicializa(const QString& arquivo, const QString& idioma) {
  // A missing file leaves the dictionary and language loaded earlier in place.
  if (!QFile::exists(arquivo)) return;
  EstadoDic& d = Dic();
  d.mensagens = std::make_unique<TDicionarioBase>(arquivo);
  // With no language given, the first listed language is used. With none listed, idioma stays
  // empty and Traduz answers keys.
  if (!idioma.isEmpty())
    d.idioma = idioma;
  else
    d.idioma = d.mensagens->Idiomas().isEmpty() ? QString() : d.mensagens->Idiomas().first().first;
}

void TDicionario::InicializaForm(const QString& arquivo) {
  if (!QFile::exists(arquivo)) return;
  Dic().tela = std::make_unique<TDicionarioBase>(arquivo);
}

void TDicionario::DefineIdioma(const QString& idioma) {
  // The language is stored as given; TextoNoIdioma upper-cases it at each lookup.
  if (Dic().mensagens) Dic().idioma = idioma;
}

QString TDicionario::Idioma() { return Dic().idioma; }

QString TDicionario::Traduz(const QString& chave, const QString& idioma) {
  EstadoDic& d = Dic();
  if (!d.mensagens) return chave;
  const QString l = !idioma.isEmpty() ? idioma.toUpper() : d.idioma;
  if (l.isEmpty()) return chave;
  // The language's text, the screen dictionary's first; then the Portuguese text in
  // the same order; then the key.
  for (const QString& idi : {l, QStringLiteral("PT")}) {
    if (d.tela)
      if (QString t = d.tela->TextoNoIdioma(chave, idi); !t.isEmpty()) return t;
    if (QString t = d.mensagens->TextoNoIdioma(chave, idi); !t.isEmpty()) return t;
  }
  return chave;
}

QString TDicionario::TraduzUpper(const QString& chave, const QString& idioma) {
  return Traduz(chave, idioma).toUpper();
}

int TDicionario::GetIndiceChave(const QString& chave) {
  if (!Dic().mensagens) return -1;
  const QStringList& k = Dic().mensagens->ChavesTrad();
  for (qsizetype i = 0; i < k.size(); ++i)
    if (k[i].compare(chave, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

void TDicionario::TraduzTela(IComponenteTraduzivel& tela) {
  EstadoDic& d = Dic();
  if (!d.tela || d.idioma.isEmpty()) return;
  TraduzComponentes(tela, *d.tela, d.idioma);
}

void TDicionario::CarregaDicionarioTela(const QString& arquivo, IComponenteTraduzivel& tela, const QString& labelErro) {
  try {
    // The downloaded package marks itself by its Brevanta dictionary; without it
    // the dictionaries shipped with the program serve.
    const bool baixados = QFile::exists(Pastas::Base() + nomes::kDicFrmBrevanta);
    const QString instalados = Pastas::DicionariosDoPrograma();
    // With no downloaded package and no installed folder, the screen keeps its built-in texts.
    if (!baixados && instalados.isEmpty()) return;
    // For the installed dictionaries, only the file name of arquivo is kept and joined to the
    // installed folder.
    InicializaForm(baixados ? arquivo : instalados + QFileInfo(arquivo).fileName());
    TraduzTela(tela);
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), labelErro);
  }
}

QString TDicionario::TextoDialogo(const QString& texto, const QStringList& args) {
  // FormataTexto throws on a bad pattern or a missing or non-numeric argument; the catch then
  // shows the text as it was given.
  if (texto.contains(' ') || texto.isEmpty()) return texto;
  try {
    const QString t = Traduz(texto);
    return args.isEmpty() ? t : FormataTexto(t, args);
  } catch (const std::exception&) {
    return texto;
  }
}

QString TDicionario::TituloDialogo(const QString& texto) {
  // "ajuda" gives its translation upper-cased, while "Ajuda geral" is shown unchanged and not
  // upper-cased.
  if (texto.contains(' ')) return texto;
  return TraduzUpper(texto);
}

TDicionarioBase* TDicionario::Mensagens() { return Dic().mensagens.get(); }
TDicionarioBase* TDicionario::Tela() { return Dic().tela.get(); }
void TDicionario::Limpa() {
  Dic().mensagens.reset();
  Dic().tela.reset();
  Dic().idioma.clear();
}

}  // namespace tovra
