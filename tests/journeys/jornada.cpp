/*
 * Test fixture for journeys: it builds the whole program over virtual time (demo, service-backed
 * or with the simulator) and drives it through TCondutor by the texts on screen. It also sets up
 * the language for a test: PreparaIdioma saves and changes environment variables or the local
 * settings file before the program is built, and TearDown puts the variables back. Portugues
 * builds, once per language, the Portuguese lines taken from the program's texts and the demo
 * dictionaries, so TextosEmPortugues can report which on-screen texts were left untranslated.
 * FIdioma and FLocaleDesktop must be set before a program is opened, because every opener calls
 * PreparaIdioma.
 */
#include "tests/journeys/jornada.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include "app/condutor.h"
#include "app/programa.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "screens/inicio/frminicial.h"
#include "sim/elm327/simelm327.h"
#include "sim/simvexlin.h"
#include "tests/support/telas_teste.h"

namespace tovra::test {

namespace {

// What the fixture itself waits for and taps, in Portuguese, Spanish and English
// (the message dictionary's and the program's own texts).
struct TTresIdiomas {
  const char* pt;
  const char* es;
  const char* en;
};
const TTresIdiomas kVeiculosLeves{"Veículos leves", "Vehículos livianos", "Light vehicles"};
const TTresIdiomas kPerguntaAtualizacao{"Existe uma atualização do catálogo. Deseja atualizar agora?",
                                        "Hay una actualización del catálogo. ¿Desea actualizar ahora?",
                                        "A catalogue update is available. Update now?"};
const TTresIdiomas kCancelar{"Cancelar", "Cancelar", "Cancel"};
const TTresIdiomas kFecharDiagnostico{"Fechar o diagnóstico", "Cerrar el diagnóstico", "Close the diagnosis"};
const TTresIdiomas kEncerrarDiagnostico{"Deseja encerrar o diagnóstico?", "¿Desea terminar el diagnóstico?",
                                        "End the diagnosis?"};
const TTresIdiomas kEquipamentoConectado{"Não esqueça o equipamento conectado ao veículo",
                                         "No olvide el equipo conectado al vehículo",
                                         "Do not forget the device plugged into the vehicle"};

// The lines of a text as the driver reads them off a widget (a dictionary writes a
// line break as "\\n").
QStringList Linhas(QString t) {
  // The literal backslash-n is turned into a real break first, so escaped and real breaks both
  // split; blank lines are dropped and the rest simplified, e.g. "Linha A\\n\\n  Linha  B" gives
  // "Linha A" and "Linha B".
  t.replace(QLatin1String("\\n"), QLatin1String("\n"));
  QStringList r;
  for (const QString& l : t.split('\n'))
    if (!l.simplified().isEmpty()) r << l.simplified();
  return r;
}

// A line with format directives ("%1", "%s", "%d") as a pattern whose directives
// stand for any text; nothing when too little of it is fixed text to tell it apart.
std::optional<QRegularExpression> Padrao(const QString& linha) {
  // A directive is a percent sign and one character only, so "%10" counts as "%1" followed by the
  // fixed text "0".
  static const QRegularExpression diretiva("%(\\d|s|d)");
  if (!linha.contains(diretiva)) return std::nullopt;
  const QStringList partes = linha.split(diretiva);
  int fixo = 0;
  QStringList escapadas;
  for (const QString& p : partes) {
    // Fixed text is counted trimmed: "Erro %1 em %2" has 4 + 2 + 0 = 6 fixed characters, under 8,
    // so it gives no pattern.
    fixo += p.trimmed().size();
    escapadas << QRegularExpression::escape(p);
  }
  if (fixo < 8) return std::nullopt;
  // Each directive becomes ".+", so it must stand for at least one character, and the anchors make
  // the pattern match the whole line.
  return QRegularExpression("^" + escapadas.join(".+") + "$");
}

// The Portuguese lines whose text in idioma is another one, and the lines that are
// the language's own (which a Portuguese line may equal: "Cancelar" in Spanish).
struct TPortugues {
  // Portuguese lines without directives, matched exactly against a widget line.
  QSet<QString> exatos;
  QList<QRegularExpression> padroes;
  // Every line of every translation; TextosEmPortugues never reports these, even when a Portuguese
  // line is the same.
  QSet<QString> doIdioma;
  // Each Portuguese text (simplified) and its texts in the language.
  QHash<QString, QStringList> traducoes;
};

// A pair with either side empty adds nothing. A Portuguese text whose lines equal its
// translation's lines is recorded as a translation but not kept as a Portuguese leftover.
void Junta(TPortugues& r, QList<QString>& pts, const QString& pt, const QString& traducao) {
  if (pt.isEmpty() || traducao.isEmpty()) return;
  QStringList& t = r.traducoes[pt.simplified()];
  if (!t.contains(traducao.simplified())) t << traducao.simplified();
  for (const QString& l : Linhas(traducao)) r.doIdioma.insert(l);
  if (Linhas(pt) == Linhas(traducao)) return;
  for (const QString& l : Linhas(pt)) pts << l;
}

const TPortugues& Portugues(const QString& idioma) {
  // Built once per language for the whole process and never cleared, so later tests reuse it.
  static QHash<QString, TPortugues> cache;
  auto it = cache.find(idioma);
  if (it != cache.end()) return *it;
  TPortugues r;
  QList<QString> pts;
  for (const TParteTextos& parte : PartesTextos())
    for (int i = 0; i < parte.qtd; ++i) {
      const TTextoPrograma& t = parte.linhas[i];
      // Any language other than ES reads the English column.
      Junta(r, pts, QString::fromUtf8(t.pt), QString::fromUtf8(idioma == "ES" ? t.es : t.en));
    }
  const QDir pasta(SourceDir() + "/data/demo/dicionarios");
  for (const QString& arquivo : pasta.entryList({"*.ini"}, QDir::Files)) {
    const TIniMemoria ini = TIniMemoria::Carrega(pasta.filePath(arquivo));
    for (const auto& secao : ini.Todas()) {
      QString pt, traducao;
      for (const auto& l : secao.linhas) {
        if (l.nome.compare("PT", Qt::CaseInsensitive) == 0) pt = l.valor;
        // Names are compared without case, and a later line with the same name overrides an
        // earlier one in the section.
        if (l.nome.compare(idioma, Qt::CaseInsensitive) == 0) traducao = l.valor;
      }
      Junta(r, pts, pt, traducao);
    }
  }
  // Sorting is left until every source is read, so doIdioma is complete and a Portuguese line
  // equal to any translated line anywhere is dropped.
  for (const QString& l : pts) {
    if (r.doIdioma.contains(l)) continue;
    if (auto p = Padrao(l))
      r.padroes << *p;
    else
      r.exatos.insert(l);
  }
  return *cache.insert(idioma, r);
}

}  // namespace

Jornada::Jornada() = default;
Jornada::~Jornada() = default;

void Jornada::SetUp() {
  DocumentsFixture::SetUp();
  ASSERT_TRUE(AbrePrograma());
}

void Jornada::TearDown() {
  // The program is closed before the environment is restored, so nothing it still runs sees a
  // half-restored state.
  Encerra();
  ReiniciaTudo();
  if (FAmbienteGuardado) {
    if (FIdiomaAmbiente)
      qputenv("TOVRA_IDIOMA", *FIdiomaAmbiente);
    else
      qunsetenv("TOVRA_IDIOMA");
    // Each variable returns to its saved value, or is unset when it was not set before the test.
    for (const auto& [nome, valor] : FLocaleGuardado)
      if (valor)
        qputenv(nome, *valor);
      else
        qunsetenv(nome);
  }
  // The next test starts in Portuguese.
  TIdioma::Limpa();
  DocumentsFixture::TearDown();
}

// An empty FIdioma means the default language; any other value is upper-cased, so "es" becomes
// "ES".
QString Jornada::Idioma() const { return FIdioma.isEmpty() ? QString(kIdiomaPadrao) : FIdioma.toUpper(); }

QString Jornada::NoIdioma(const char* pt, const char* es, const char* en) const {
  const QString i = Idioma();
  // Any language besides ES and EN falls back to the Portuguese text.
  return QString::fromUtf8(i == "ES" ? es : i == "EN" ? en : pt);
}

void Jornada::PreparaIdioma() {
  // Runs once per test; a restart finds FAmbienteGuardado already set and changes nothing.
  if (FIdioma.isEmpty() || FAmbienteGuardado) return;
  FAmbienteGuardado = true;
  if (qEnvironmentVariableIsSet("TOVRA_IDIOMA")) FIdiomaAmbiente = qgetenv("TOVRA_IDIOMA");
  // TOVRA_IDIOMA is saved and removed so it cannot override the language chosen for the test.
  qunsetenv("TOVRA_IDIOMA");
  // With a desktop locale, LC_ALL and LC_MESSAGES are cleared and only LANG carries the language;
  // the settings file is left alone.
  if (!FLocaleDesktop.isEmpty()) {
    // A desktop in that language, and no language in the settings yet.
    for (const char* nome : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      FLocaleGuardado.push_back(
          {nome, qEnvironmentVariableIsSet(nome) ? std::optional<QByteArray>(qgetenv(nome)) : std::nullopt});
      qunsetenv(nome);
    }
    qputenv("LANG", FLocaleDesktop);
    return;
  }
  // The mechanic's settings file with the language in it, before the first start
  // (a restart finds what the program wrote there itself).
  auto conf = TClass_JsonIni::LoadFromFile(Pastas::ConfLocais());
  // An existing settings file keeps its other entries; a missing or unreadable one starts empty.
  if (!conf) conf = std::make_unique<TClass_JsonIni>();
  conf->AddString(conf::kConfiguracoes, conf::kIdioma, FIdioma);
  // The base folder may not exist on a first start, and saving into it needs it.
  QDir().mkpath(Pastas::Base());
  conf->SaveToFile(Pastas::ConfLocais());
}

QStringList Jornada::Traducoes(const QString& pt) const {
  const QString idioma = Idioma();
  QStringList r;
  // The translations are found by the simplified text, and the Portuguese text is always added
  // last when absent, e.g. "Cancelar" in Spanish gives just "Cancelar".
  if (idioma != "PT") r = Portugues(idioma).traducoes.value(pt.simplified());
  if (!r.contains(pt)) r << pt;
  return r;
}

QStringList Jornada::TextosEmPortugues() const {
  const QString idioma = Idioma();
  if (idioma == "PT") return {};
  const TPortugues& pt = Portugues(idioma);
  QStringList r;
  for (const QString& t : Textos()) {
    // An exact Portuguese match wins even over a language's own line; only after that are the
    // language's own lines skipped before the patterns are tried.
    if (pt.exatos.contains(t)) {
      r << t;
      continue;
    }
    if (pt.doIdioma.contains(t)) continue;
    for (const auto& p : pt.padroes)
      if (p.match(t).hasMatch()) {
        r << t;
        break;
      }
  }
  r.removeDuplicates();
  return r;
}

bool Jornada::AbrePrograma(int largura, int altura) {
  // Any earlier program is closed first; the new clock is made before the options so both the
  // program and the driver share it.
  Encerra();
  FTempo = std::make_unique<TTempoVirtual>();
  TOpcoesPrograma o;
  o.Demo = true;
  o.Tempo = FTempo.get();
  o.DispositivoNoProcesso = true;
  o.PastaPrograma = BinaryDir() + "/app";
  o.Adaptador = FAdaptador;
  o.CenarioElm = FCenarioElm;
  // Called before the program is built, so the environment and settings file are already in place.
  PreparaIdioma();
  FPrograma = std::make_unique<TPrograma>(o);
  if (!FPrograma->Monta()) {
    ADD_FAILURE() << FPrograma->Erro().toStdString();
    return false;
  }
  FCondutor = std::make_unique<TCondutor>(FPrograma->Inicial(), FTempo.get());
  FPrograma->Inicial().resize(largura, altura);
  FPrograma->Inicial().show();
  FPrograma->Inicia();
  // The start page: its first entry is on screen.
  const bool ok = Espera(NoIdioma(kVeiculosLeves.pt, kVeiculosLeves.es, kVeiculosLeves.en), 120000);
  if (!ok) {
    ADD_FAILURE() << "the start page did not come: " << Tela();
    return false;
  }
  // A first start offers the catalogue update of the demo release: not now.
  if (!FDeixaPerguntaAtualizacao &&
      Espera(NoIdioma(kPerguntaAtualizacao.pt, kPerguntaAtualizacao.es, kPerguntaAtualizacao.en), 15000))
    Clica(NoIdioma(kCancelar.pt, kCancelar.es, kCancelar.en));
  return true;
}

bool Jornada::Percorre(const QStringList& passos) {
  for (const QString& p : passos) {
    // Each step is waited for and then clicked; the first one missing ends the path with the
    // screen texts in the failure.
    if (!Espera(p) || !Clica(p)) {
      ADD_FAILURE() << "the path stopped at " << p.toStdString() << Tela();
      return false;
    }
  }
  return true;
}

bool Jornada::FechaDiagnostico() {
  const auto passo = [&](bool ok, const char* nome) {
    if (!ok) ADD_FAILURE() << "closing the diagnosis stopped at " << nome << Tela();
    return ok;
  };
  const auto em = [&](const TTresIdiomas& t) { return NoIdioma(t.pt, t.es, t.en); };
  // The && chain stops at the first failed step, so only that step is reported and no later click
  // is made.
  return passo(Clica(em(kFecharDiagnostico)), "the close icon") &&
         passo(Espera(em(kEncerrarDiagnostico)), "the question") && passo(Clica("OK"), "OK") &&
         passo(Espera(em(kEquipamentoConectado)), "the reminder") &&
         passo(Clica("OK"), "the reminder's OK");
}

void Jornada::Encerra() {
  // Destroyed in reverse order of creation: the driver, then the program, then the clock both of
  // them use.
  FCondutor.reset();
  FPrograma.reset();
  FTempo.reset();
}

QWidget* Jornada::Janela() const { return FPrograma ? &FPrograma->Inicial() : nullptr; }

// The program must be open: FPrograma is dereferenced without a check.
sim::TClassSimVexlin& Jornada::Dispositivo() const { return *FPrograma->Dispositivo(); }
sim::TClassSimElm327& Jornada::AdaptadorElm() const { return *FPrograma->AdaptadorElm(); }

void Jornada::Avanca(int ms) { FCondutor->Avanca(ms); }
QStringList Jornada::Textos() const { return FCondutor->Textos(); }
bool Jornada::Visivel(const QString& texto) const { return FCondutor->Visivel(texto); }
bool Jornada::Espera(const QString& texto, int ms) { return FCondutor->Espera(texto, ms); }
bool Jornada::EsperaQue(const std::function<bool()>& ate, int ms) { return FCondutor->EsperaQue(ate, ms); }
QString Jornada::ArquivoDaMensagem(const QString& prefixo, int ms) {
  // Waits until some text contains the prefix and returns what follows it in the first such text,
  // trimmed, e.g. "Salvo em /tmp/a.pdf" with "Salvo em" gives "/tmp/a.pdf"; a timeout gives an
  // empty text.
  if (!EsperaQue([&] { return !Textos().filter(prefixo).isEmpty(); }, ms)) return {};
  const QString linha = Textos().filter(prefixo).first();
  return linha.mid(linha.indexOf(prefixo) + prefixo.size()).trimmed();
}
std::optional<QString> Jornada::TextoDoPdf(const QString& arquivo) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // No pdftotext gives nullopt, while a run not finished in 30000 ms gives an empty text; "-"
  // sends the text to standard output.
  if (pdftotext.isEmpty()) return std::nullopt;
  QProcess p;
  p.start(pdftotext, {"-layout", arquivo, "-"});
  if (!p.waitForFinished(30000)) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}
bool Jornada::Clica(const QString& texto) { return FCondutor->Clica(texto); }
bool Jornada::ClicaLinhaCom(const QString& texto) { return FCondutor->ClicaLinhaCom(texto); }
void Jornada::Digita(const QString& texto) { FCondutor->Digita(texto); }
void Jornada::Tecla(int tecla) { FCondutor->Tecla(tecla); }

QStringList Jornada::Recebidos(quint8 opcode) const {
  QStringList r;
  // Two upper-case hex digits, matching how the transcript writes each byte.
  const QString op = QString::asprintf("%02X", opcode);
  for (const auto& x : FPrograma->Dispositivo()->Transcricao()) {
    if (x.direcao != "rx") continue;
    QStringList b = x.frame.split(' ');
    // A frame with fewer than two fields yields an empty second field and is skipped; "05 72 01 02
    // AB CD" is kept as "72 01 02".
    if (b.value(1) != op) continue;
    // Length, opcode, data, two checksum bytes: the opcode and data are kept.
    r << b.mid(1, b.size() - 3).join(' ');
  }
  return r;
}

std::string Jornada::Tela() const {
  return ("\n  on screen: " + Textos().join(" | ")).toStdString();
}

bool Jornada::AbreProgramaSemDemo(const QString& urlServicos, int ms) {
  Encerra();
  // The services address is set only while the program is built and removed afterwards, whether or
  // not building succeeded.
  qputenv("TOVRA_URL_BASE", urlServicos.toUtf8());
  FTempo = std::make_unique<TTempoVirtual>();
  // Without the Demo flag, and with the caller's wait in ms for the start page.
  TOpcoesPrograma o;
  o.Tempo = FTempo.get();
  o.PastaPrograma = BinaryDir() + "/app";
  o.Adaptador = FAdaptador;
  o.CenarioElm = FCenarioElm;
  PreparaIdioma();
  FPrograma = std::make_unique<TPrograma>(o);
  const bool montou = FPrograma->Monta();
  qunsetenv("TOVRA_URL_BASE");
  if (!montou) {
    ADD_FAILURE() << FPrograma->Erro().toStdString();
    return false;
  }
  FCondutor = std::make_unique<TCondutor>(FPrograma->Inicial(), FTempo.get());
  FPrograma->Inicial().resize(1280, 800);
  FPrograma->Inicial().show();
  FPrograma->Inicia();
  if (!Espera(NoIdioma(kVeiculosLeves.pt, kVeiculosLeves.es, kVeiculosLeves.en), ms)) {
    ADD_FAILURE() << "the start page did not come: " << Tela();
    return false;
  }
  return true;
}

bool Jornada::AbreProgramaComSimulador() {
  Encerra();
  FTempo = std::make_unique<TTempoVirtual>();
  TOpcoesPrograma o;
  o.Demo = true;
  o.Tempo = FTempo.get();
  o.PastaPrograma = BinaryDir() + "/app";
  o.Adaptador = FAdaptador;
  o.CenarioElm = FCenarioElm;
  PreparaIdioma();
  FPrograma = std::make_unique<TPrograma>(o);
  if (!FPrograma->Monta()) {
    ADD_FAILURE() << FPrograma->Erro().toStdString();
    return false;
  }
  FCondutor = std::make_unique<TCondutor>(FPrograma->Inicial(), FTempo.get());
  FPrograma->Inicial().resize(1280, 800);
  FPrograma->Inicial().show();
  FPrograma->Inicia();
  if (!Espera(NoIdioma(kVeiculosLeves.pt, kVeiculosLeves.es, kVeiculosLeves.en), 120000)) {
    ADD_FAILURE() << "the start page did not come: " << Tela();
    return false;
  }
  // Unlike AbrePrograma, the update question is always cancelled here, whatever
  // FDeixaPerguntaAtualizacao says.
  if (Espera(NoIdioma(kPerguntaAtualizacao.pt, kPerguntaAtualizacao.es, kPerguntaAtualizacao.en), 15000))
    Clica(NoIdioma(kCancelar.pt, kCancelar.es, kCancelar.en));
  return true;
}

}  // namespace tovra::test
