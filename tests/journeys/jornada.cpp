#include "tests/journeys/jornada.h"

#include <QProcess>
#include <QStandardPaths>

#include "app/condutor.h"
#include "app/programa.h"
#include "common/tempo.h"
#include "screens/inicio/frminicial.h"
#include "sim/elm327/simelm327.h"
#include "sim/simvexlin.h"
#include "tests/support/telas_teste.h"

namespace tovra::test {

Jornada::Jornada() = default;
Jornada::~Jornada() = default;

void Jornada::SetUp() {
  DocumentsFixture::SetUp();
  ASSERT_TRUE(AbrePrograma());
}

void Jornada::TearDown() {
  Encerra();
  ReiniciaTudo();
  DocumentsFixture::TearDown();
}

bool Jornada::AbrePrograma(int largura, int altura) {
  Encerra();
  FTempo = std::make_unique<TTempoVirtual>();
  TOpcoesPrograma o;
  o.Demo = true;
  o.Tempo = FTempo.get();
  o.DispositivoNoProcesso = true;
  o.PastaPrograma = BinaryDir() + "/app";
  o.Adaptador = FAdaptador;
  o.CenarioElm = FCenarioElm;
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
  const bool ok = Espera(QString::fromUtf8("Veículos leves"), 120000);
  if (!ok) {
    ADD_FAILURE() << "the start page did not come: " << Tela();
    return false;
  }
  // A first start offers the catalogue update of the demo release: not now.
  if (!FDeixaPerguntaAtualizacao &&
      Espera(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"), 15000))
    Clica("Cancelar");
  return true;
}

bool Jornada::Percorre(const QStringList& passos) {
  for (const QString& p : passos) {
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
  return passo(Clica(QString::fromUtf8("Fechar o diagnóstico")), "the close icon") &&
         passo(Espera(QString::fromUtf8("Deseja encerrar o diagnóstico?")), "the question") && passo(Clica("OK"), "OK") &&
         passo(Espera(QString::fromUtf8("Não esqueça o equipamento conectado ao veículo")), "the reminder") &&
         passo(Clica("OK"), "the reminder's OK");
}

void Jornada::Encerra() {
  FCondutor.reset();
  FPrograma.reset();
  FTempo.reset();
}

QWidget* Jornada::Janela() const { return FPrograma ? &FPrograma->Inicial() : nullptr; }

sim::TClassSimVexlin& Jornada::Dispositivo() const { return *FPrograma->Dispositivo(); }
sim::TClassSimElm327& Jornada::AdaptadorElm() const { return *FPrograma->AdaptadorElm(); }

void Jornada::Avanca(int ms) { FCondutor->Avanca(ms); }
QStringList Jornada::Textos() const { return FCondutor->Textos(); }
bool Jornada::Visivel(const QString& texto) const { return FCondutor->Visivel(texto); }
bool Jornada::Espera(const QString& texto, int ms) { return FCondutor->Espera(texto, ms); }
bool Jornada::EsperaQue(const std::function<bool()>& ate, int ms) { return FCondutor->EsperaQue(ate, ms); }
QString Jornada::ArquivoDaMensagem(const QString& prefixo, int ms) {
  if (!EsperaQue([&] { return !Textos().filter(prefixo).isEmpty(); }, ms)) return {};
  const QString linha = Textos().filter(prefixo).first();
  return linha.mid(linha.indexOf(prefixo) + prefixo.size()).trimmed();
}
std::optional<QString> Jornada::TextoDoPdf(const QString& arquivo) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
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
  const QString op = QString::asprintf("%02X", opcode);
  for (const auto& x : FPrograma->Dispositivo()->Transcricao()) {
    if (x.direcao != "rx") continue;
    QStringList b = x.frame.split(' ');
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
  qputenv("TOVRA_URL_BASE", urlServicos.toUtf8());
  FTempo = std::make_unique<TTempoVirtual>();
  TOpcoesPrograma o;
  o.Tempo = FTempo.get();
  o.PastaPrograma = BinaryDir() + "/app";
  o.Adaptador = FAdaptador;
  o.CenarioElm = FCenarioElm;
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
  if (!Espera(QString::fromUtf8("Veículos leves"), ms)) {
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
  FPrograma = std::make_unique<TPrograma>(o);
  if (!FPrograma->Monta()) {
    ADD_FAILURE() << FPrograma->Erro().toStdString();
    return false;
  }
  FCondutor = std::make_unique<TCondutor>(FPrograma->Inicial(), FTempo.get());
  FPrograma->Inicial().resize(1280, 800);
  FPrograma->Inicial().show();
  FPrograma->Inicia();
  if (!Espera(QString::fromUtf8("Veículos leves"), 120000)) {
    ADD_FAILURE() << "the start page did not come: " << Tela();
    return false;
  }
  if (Espera(QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?"), 15000))
    Clica("Cancelar");
  return true;
}

}  // namespace tovra::test
