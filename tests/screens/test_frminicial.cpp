// The program's start, from the main window's creation to the selection screen's
// start page, and its finish, against the stand-in server serving the demo release.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "devserver/devserver.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/inicio/frminicial.h"
#include "screens/selecao/frmselecao.h"
#include "screens/base/tela.h"
#include "tests/support/release_assinada.h"
#include "tests/support/telas_teste.h"
#include "tests/support/servidor_mudo.h"

using namespace tovra;
using tovra::devserver::TDevServer;
using tovra::devserver::TFalhaRota;

namespace {

using test::TServidorMudo;


void CopiaPasta(const QString& de, const QString& para) {
  QDir().mkpath(para);
  for (const QFileInfo& f : QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (f.isDir())
      CopiaPasta(f.absoluteFilePath(), para + "/" + f.fileName());
    else
      QFile::copy(f.absoluteFilePath(), para + "/" + f.fileName());
  }
}

class Inicio : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    FRelease = Documents() + "release";
    CopiaPasta(test::BinaryDir() + "/data/demo/release", FRelease);
    ASSERT_TRUE(QFile::exists(FRelease + "/files/conf.json")) << "demo release not built";
    FServidor = std::make_unique<TDevServer>(FRelease, Documents() + "devserver.s3db");
    ASSERT_TRUE(FServidor->Inicia());
    Online(true);
    opcoes.VersaoAtual = "0.1.0.0";
    opcoes.Termina = [this](int c) { terminou = c; };
    opcoes.IniciaPrograma = [this](const QString& exe) {
      iniciados << exe;
      return true;
    };
  }
  void TearDown() override {
    inicial.reset();
    FServidor.reset();
    TelasFixture::TearDown();
  }
  void Online(bool online) {
    auto c = TClassServicosConfig::DoServidorLocal(FServidor->UrlBase());
    // Offline: the check page is a port nobody listens on.
    if (!online) c.FPaginaInternet = "http://127.0.0.1:9/";
    TServicos::Define(c);
    EsqueceVerificacaoInternet();
    DefineTimeoutsVerificaInternet(500, 500);
  }
  // The catalogue a workshop already has on disk.
  void CatalogoNoDisco(const QString& pastaFiles) {
    QDir().mkpath(pastaFiles);
    QFile::copy(test::BinaryDir() + "/data/demo/Tovra.s3db", pastaFiles + "Tovra.s3db");
    QFile::copy(test::BinaryDir() + "/data/demo/conf.json", pastaFiles + "conf.json");
  }
  void DicionarioNoDisco() {
    Pastas::Inicializa();
    QDir().mkpath(Pastas::Base());
    WriteAll(Pastas::Base() + "dic_tovra_msgs.ini",
             "[Falha]\nPT=Falha\n\n[Informacao]\nPT=Informação\n\n[AtualizarExecutavel]\nPT=Existe uma nova "
             "versão do programa. Deseja atualizar?\n\n[AplicativoSeraEncerrado]\nPT=O aplicativo será "
             "encerrado\n\n[FalhaBancoDados]\nPT=Falha ao abrir o banco de dados\n");
  }
  // Creates the main window and runs the start until it settles. The served
  // release is signed as it stands first, unless the test tampers with it after.
  void Inicia(bool assina = true) {
    if (assina) test::AssinaReleaseServida(FRelease, ++FSequencia);
    inicial = std::make_unique<TfrmInicial>(Navegador(), opcoes);
    inicial->Inicia();
    for (int i = 0; i < 100 && !inicial->Pronto() && terminou < 0 && !TDialogos::MensagemVisivel(); ++i) Avanca(100);
  }
  QString Mensagem() const { return TDialogos::MensagemAtual().FTexto; }
  int PedidosA(const std::string& prefixo) const {
    int n = 0;
    for (const auto& p : FServidor->Pedidos())
      if (p.FAlvo.rfind(prefixo, 0) == 0) ++n;
    return n;
  }

  QString FRelease;
  qint64 FSequencia = 100;
  std::unique_ptr<TDevServer> FServidor;
  TOpcoesInicio opcoes;
  std::unique_ptr<TfrmInicial> inicial;
  int terminou = -1;
  QStringList iniciados;
};

TEST_F(Inicio, AnOnlineStartFetchesTheFilesAndReachesTheStartPage) {
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_TRUE(inicial->Online());
  for (const char* f : {"conf.json", "tovra_lista_filecrc.json", "zips/zinfocrc_new.json", "zips/zfirmwarecrc_new.json",
                        "zips/00700_app.zip", "update_tovra.json"})
    EXPECT_TRUE(QFile::exists(Pastas::Files() + f)) << f;
  EXPECT_TRUE(QFile::exists(Pastas::Base() + "dic_tovra_msgs.ini"));
  auto* s = inicial->Selecao();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(inicial->TelaNaFrente(), s);
  EXPECT_EQ(s->PaginaAtual(), "tbiModalidades");
  ASSERT_EQ(s->ltvModalidades->count(), 5);
  QStringList tags;
  for (int i = 0; i < 5; ++i) tags << s->ltvModalidades->item(i)->data(Qt::UserRole).toString();
  EXPECT_EQ(tags, QStringList({"icon_auto", "icon_diesel", "icon_testados", "icon_last_buscaautom", "icon_generico"}));
  EXPECT_TRUE(s->layHomolog->isHidden());
}

TEST_F(Inicio, AnOfflineStartWithTheCatalogueOnDiskAsksNothingAndFetchesNothing) {
  Online(false);
  DicionarioNoDisco();
  CatalogoNoDisco(Pastas::Files());
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_FALSE(inicial->Online());
  Avanca(3000);  // the selection screen's update check has run
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  EXPECT_EQ(FServidor->Pedidos().size(), 0u);
  // Said once, in the notice at the foot of the window: nothing asked.
  EXPECT_TRUE(inicial->AvisoServicos().contains(FServidor->UrlBase())) << inicial->AvisoServicos().toStdString();
}

// The language changed with the start page on view: the notice at the foot of the
// window and the start page's buttons read the new language at once, the address
// the notice names kept.
TEST_F(Inicio, ANewLanguagePutsTheStartPageAndItsNoticeInThatLanguage) {
  struct VoltaAoPortugues {
    ~VoltaAoPortugues() { TIdioma::Define("PT"); }
  } volta;
  Online(false);
  DicionarioNoDisco();
  CatalogoNoDisco(Pastas::Files());
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  inicial->resize(1280, 800);
  inicial->show();
  Processa();
  const QString endereco = FServidor->UrlBase();
  ASSERT_TRUE(inicial->AvisoServicos().startsWith(QString::fromUtf8("Os serviços online não responderam (") + endereco + ")"))
      << inicial->AvisoServicos().toStdString();
  auto* ok = inicial->findChild<QPushButton*>("btnAvisoServicosOk");
  ASSERT_NE(ok, nullptr);
  struct Caso {
    const char *idioma, *aviso, *configuracoes, *sair;
  };
  const Caso casos[] = {
      {"EN",
       "The online services did not answer (%1). The program goes on without them, with the catalogue on this "
       "computer. The services' address can be changed in Settings, in the side menu.",
       "Settings", "Quit the program"},
      {"ES",
       "Los servicios en línea no respondieron (%1). El programa continúa sin ellos, con el catálogo de esta "
       "computadora. La dirección de los servicios puede cambiarse en Configuración, en el menú lateral.",
       "Configuración", "Salir del programa"},
      {"PT",
       "Os serviços online não responderam (%1). O programa segue sem eles, com o catálogo deste computador. O "
       "endereço dos serviços pode ser mudado em Configurações, no menu lateral.",
       "Configurações", "Sair do programa"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    Processa();
    EXPECT_EQ(inicial->AvisoServicos(), QString::fromUtf8(c.aviso).arg(endereco));
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(inicial->Selecao()->btnConfiguracoes->text(), QString::fromUtf8(c.configuracoes));
    EXPECT_EQ(inicial->Selecao()->imgSair->toolTip(), QString::fromUtf8(c.sair));
  }
  // The notice still goes away with its button.
  Clica(ok);
  EXPECT_EQ(inicial->AvisoServicos(), "");
}

// A saved workshop login is not tried on an offline start: the services were
// found silent once already.
TEST_F(Inicio, AnOfflineStartDoesNotTryTheSavedLogin) {
  Online(false);
  DicionarioNoDisco();
  CatalogoNoDisco(Pastas::Files());
  TClass_JsonIni ini;
  ini.AddString("BREVANTA", "OPERADOR", QString("oficina@exemplo.com").toUtf8().toBase64());
  ini.AddString("BREVANTA", "PW", QString("c2VncmVkbw=="));
  ini.AddString("BREVANTA", "MANTER_CONECTADO", "TRUE");
  ini.SaveToFile(Pastas::Base() + "conf_locais.jsn");
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  Avanca(3000);  // the selection screen's first tick has run
  EXPECT_EQ(FServidor->Pedidos().size(), 0u);
}

// The program ships its dictionaries: with none downloaded the start reads them.
TEST_F(Inicio, WithoutADownloadedDictionaryTheShippedTextsAreUsed) {
  Online(false);
  CatalogoNoDisco(Pastas::Files());
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_FALSE(QFile::exists(Pastas::Base() + "dic_tovra_msgs.ini"));
  // The start page's entries in their words, not their keys.
  QStringList entradas;
  for (int i = 0; i < inicial->Selecao()->ltvModalidades->count(); ++i)
    entradas << inicial->Selecao()->ltvModalidades->item(i)->text();
  EXPECT_TRUE(entradas.contains(QString::fromUtf8("Veículos leves"))) << entradas.join(", ").toStdString();
  EXPECT_FALSE(inicial->AvisoServicos().isEmpty());
}

// A program without shipped texts (TOVRA_DICIONARIOS names an empty folder) and
// nothing downloaded cannot talk to its user: it says so and ends.
TEST_F(Inicio, WithoutADictionaryTheProgramEndsAfterTheMessage) {
  const QByteArray antes = qgetenv("TOVRA_DICIONARIOS");
  QDir().mkpath(Documents() + "sem_dicionarios");
  qputenv("TOVRA_DICIONARIOS", (Documents() + "sem_dicionarios").toUtf8());
  struct Restaura {
    QByteArray v;
    ~Restaura() { v.isEmpty() ? qunsetenv("TOVRA_DICIONARIOS") : qputenv("TOVRA_DICIONARIOS", v); }
  } restaura{antes};
  Online(false);
  Inicia();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(Mensagem(), QString::fromUtf8("Falha ao acessar Dicionário"));
  EXPECT_EQ(terminou, -1);
  TDialogos::PressionaOk();
  EXPECT_EQ(terminou, 1);
  EXPECT_FALSE(inicial->Pronto());
}

TEST_F(Inicio, AFailedVersionDescriptorIsFatal) {
  TFalhaRota f;
  f.FStatus = 404;
  FServidor->DefineFalha("/files/exe/update_tovra.json", f);
  Inicia();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(Mensagem(), QString::fromUtf8("Falha ao baixar arquivo:update_tovra.json\n"
                                          "Este arquivo é essencial para o funcionamento do aplicativo!"));
  TDialogos::PressionaOk();
  EXPECT_EQ(terminou, 1);
}

// The maker's server on a port nobody listens on, a fresh documents folder: the
// start page comes with the shipped texts, no fatal message, and the one notice
// says what is missing, where the address is and how to get the demo.
TEST_F(Inicio, NoServerAndNoCatalogueStillReachTheStartPageAndSayWhatIsMissing) {
  auto c = TClassServicosConfig::DoServidorLocal("http://127.0.0.1:9/");
  TServicos::Define(c);
  EsqueceVerificacaoInternet();
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_EQ(terminou, -1);
  EXPECT_TRUE(inicial->ServicosInacessiveis());
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FModo, TModoMensagem::mmOk);
  EXPECT_TRUE(Mensagem().contains("http://127.0.0.1:9/")) << Mensagem().toStdString();
  EXPECT_TRUE(Mensagem().contains(QString::fromUtf8("Configurações"))) << Mensagem().toStdString();
  EXPECT_TRUE(Mensagem().contains("tovra-demo")) << Mensagem().toStdString();
  TDialogos::PressionaOk();
  Avanca(3000);
  EXPECT_EQ(terminou, -1);
  EXPECT_EQ(inicial->TelaNaFrente(), inicial->Selecao());
}

// The internet answers, the maker's file server accepts and never says a word: the
// start waits for it once (one connection), then goes on offline with the
// catalogue on disk and says so once.
TEST_F(Inicio, AFileServerThatNeverAnswersCostsTheStartOneTimeOut) {
  TServidorMudo mudo;  // listens; connections wait in its backlog, never answered
  ASSERT_GT(mudo.Porta(), 0);
  const QString endereco = mudo.Url();
  auto c = TClassServicosConfig::DoServidorLocal(FServidor->UrlBase());
  c.FServidorArquivos = endereco;
  c.FArquivosPrograma = endereco + "files/exe/";
  TServicos::Define(c);
  auto http = std::make_unique<TClassHttpLib>();
  http->DefineTimeouts(500, 500);
  DefineHttpLibGlobal(std::move(http));
  DicionarioNoDisco();
  CatalogoNoDisco(Pastas::Files());
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_FALSE(inicial->Online());
  EXPECT_TRUE(inicial->ServicosInacessiveis());
  EXPECT_EQ(HttpLibGlobal(), nullptr);
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  EXPECT_TRUE(inicial->AvisoServicos().contains(endereco)) << inicial->AvisoServicos().toStdString();
  EXPECT_TRUE(inicial->AvisoServicos().contains(QString::fromUtf8("Configurações")));
  EXPECT_EQ(mudo.Conexoes(), 1);
  // Only the internet check went to the stand-in server.
  EXPECT_EQ(PedidosA("/files"), 0);
  inicial->resize(1280, 800);
  inicial->show();
  Processa();
  Clica(inicial->findChild<QWidget*>("btnAvisoServicosOk"));
  Avanca(3000);
  EXPECT_EQ(inicial->AvisoServicos(), "");  // said once
  EXPECT_FALSE(TDialogos::MensagemVisivel());
  EXPECT_EQ(terminou, -1);
}

// A server that sends what the maker did not sign: the start goes on offline with
// the workshop's catalogue and files, and the notice at the foot of the start page
// names the file refused and why. Nothing on disk changed.
TEST_F(Inicio, WhatTheMakerDidNotSignIsRefusedAndTheStartGoesOnOffline) {
  struct Caso {
    const char* nome;
    std::function<void()> estraga;  // after the release was signed
    const char* arquivo;            // what the notice names
    bool antesDosTextos;            // refused before the texts were fetched
  };
  const auto mudaUmByte = [this](const QString& relativo) {
    QFile f(FRelease + "/" + relativo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20);
    f.seek(0);
    f.write(b);
  };
  const Caso casos[] = {
      {"pacote de dicionários", [&] { mudaUmByte("files/dicionarios.zip"); }, "dicionarios.zip", true},
      {"descrição do catálogo", [&] { mudaUmByte("files/conf.json"); }, "conf.json", false},
      {"descritor do programa", [&] {
         WriteAll(FRelease + "/files/exe/update_tovra.json", R"({"fileName":"Tovra_9.0.0.0.zip","versao":"9.0.0.0"})");
       }, "update_tovra.json", false},
      {"manifesto de outra chave", [&] {
         release::GravaManifesto(FRelease + "/files", release::EntradasDaPasta(FRelease + "/files"), ++FSequencia,
                                 GeraParChaves().FSecreta);
       }, "tovra_manifesto.json", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    inicial.reset();
    DicionarioNoDisco();
    CatalogoNoDisco(Pastas::Files());
    const QByteArray catalogo = ReadAll(Pastas::Files() + "Tovra.s3db");
    const QByteArray conf = ReadAll(Pastas::Files() + "conf.json");
    const QByteArray dicionario = ReadAll(Pastas::Base() + "dic_tovra_msgs.ini");
    test::AssinaReleaseServida(FRelease, ++FSequencia);
    c.estraga();
    Inicia(false);
    ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
    EXPECT_FALSE(inicial->Online());
    EXPECT_FALSE(TDialogos::MensagemVisivel()) << Mensagem().toStdString();
    EXPECT_TRUE(inicial->AvisoServicos().startsWith(QString::fromUtf8("O servidor enviou um arquivo que não foi aceito: ") +
                                                    c.arquivo))
        << inicial->AvisoServicos().toStdString();
    EXPECT_EQ(ReadAll(Pastas::Files() + "Tovra.s3db"), catalogo);
    EXPECT_EQ(ReadAll(Pastas::Files() + "conf.json"), conf);
    if (c.antesDosTextos) EXPECT_EQ(ReadAll(Pastas::Base() + "dic_tovra_msgs.ini"), dicionario);
    EXPECT_TRUE(iniciados.isEmpty());
    EXPECT_EQ(terminou, -1);
    // The release back as the maker signed it.
    QDir(FRelease).removeRecursively();
    CopiaPasta(test::BinaryDir() + "/data/demo/release", FRelease);
  }
}

// A first start (no catalogue yet) whose server sends a description the maker did
// not sign: the start page comes and says the catalogue is missing because what
// the server sent was refused, not that the server did not answer.
TEST_F(Inicio, AFirstStartWhoseServerSendsWhatTheMakerDidNotSignSaysWhy) {
  DicionarioNoDisco();
  test::AssinaReleaseServida(FRelease, ++FSequencia);
  WriteAll(FRelease + "/files/conf.json", ReadAll(FRelease + "/files/conf.json") + " ");
  Inicia(false);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_TRUE(Mensagem().startsWith(QString::fromUtf8("O catálogo de veículos não está neste computador. O servidor "
                                                      "enviou um arquivo que não foi aceito: conf.json (tamanho")))
      << Mensagem().toStdString();
  EXPECT_FALSE(QFile::exists(Pastas::Files() + "conf.json"));
  EXPECT_EQ(terminou, -1);
}

// The server stops answering half way through the catalogue files: the start goes
// on offline with the catalogue description it had (the download deletes a file
// before fetching it anew).
TEST_F(Inicio, AServerThatStopsAnsweringHalfWayLeavesTheCatalogueOnDiskUsable) {
  auto http = std::make_unique<TClassHttpLib>();
  http->DefineTimeouts(500, 500);
  DefineHttpLibGlobal(std::move(http));
  TFalhaRota lento;
  lento.FAtrasoMs = 1500;
  FServidor->DefineFalha("/files/conf.json", lento);
  CatalogoNoDisco(Pastas::Files());
  const QByteArray conf = [] {
    QFile f(Pastas::Files() + "conf.json");
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_FALSE(inicial->Online());
  EXPECT_FALSE(TDialogos::MensagemVisivel()) << Mensagem().toStdString();
  QFile f(Pastas::Files() + "conf.json");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), conf);
  EXPECT_FALSE(inicial->AvisoServicos().isEmpty());
}

TEST_F(Inicio, ACatalogueWithoutManufacturersEndsTheProgram) {
  Online(false);
  DicionarioNoDisco();
  QDir().mkpath(Pastas::Files());
  WriteAll(Pastas::Files() + "conf.json", "{}");  // describes no table
  Inicia();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FTitulo, QString::fromUtf8("O APLICATIVO SERÁ ENCERRADO"));
  EXPECT_EQ(Mensagem(), "Falha ao abrir o banco de dados");
  TDialogos::PressionaOk();
  EXPECT_EQ(terminou, 1);
}

TEST_F(Inicio, AHomologFolderSelectsTheTestPathsAndShowsTheTestPanel) {
  Online(false);
  DicionarioNoDisco();
  QDir().mkpath(Pastas::Base() + "homolog");
  CatalogoNoDisco(Pastas::Base() + "homolog/");
  Inicia();
  ASSERT_TRUE(inicial->Pronto()) << Mensagem().toStdString();
  EXPECT_TRUE(Pastas::ModoTeste());
  EXPECT_EQ(Pastas::Files(), Pastas::Base() + "homolog/");
  EXPECT_TRUE(QDir(Pastas::Base() + "homolog_flx").exists());
  auto* s = inicial->Selecao();
  s->MostraMenu(true);
  EXPECT_FALSE(s->layHomolog->isHidden());
  EXPECT_TRUE(s->lblVersaoLocal->text().startsWith(QString::fromUtf8("Versão Local: ")));
}

struct CasoDebug {
  const char* nome;
  bool arquivoDebugAll;
  QString nrSerie;
  bool portalHabilita;
  bool esperado;
  bool perguntaPortal;
};

class DecisaoDebug : public Inicio, public ::testing::WithParamInterface<CasoDebug> {};

TEST_P(DecisaoDebug, MarkerFileAndSerialNumberDecide) {
  const auto c = GetParam();
  DicionarioNoDisco();
  if (c.arquivoDebugAll) WriteAll(Pastas::Base() + "tovra_debug_all.txt", "");
  if (!c.nrSerie.isEmpty()) {
    TClass_JsonIni ini;
    ini.AddString("EQUIPAMENTO", "NR_SERIE", c.nrSerie);
    ini.SaveToFile(Pastas::Base() + "conf_locais.jsn");
    FServidor->DefineLogHabilitado(c.nrSerie.toLongLong(), c.portalHabilita);
  }
  inicial = std::make_unique<TfrmInicial>(Navegador(), opcoes);
  EXPECT_EQ(TDebug::Ativo(), c.esperado) << c.nome;
  EXPECT_EQ(PedidosA("/portal/") > 0, c.perguntaPortal) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, DecisaoDebug,
                         ::testing::Values(CasoDebug{"arquivo", true, "100", false, true, false},
                                           CasoDebug{"dez", false, "10", false, true, false},
                                           CasoDebug{"noventaenove", false, "99", false, true, false},
                                           CasoDebug{"nove", false, "9", false, false, true},
                                           CasoDebug{"cem_habilitado", false, "100", true, true, true},
                                           CasoDebug{"vazio", false, "", false, false, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(Inicio, ANewerProgramVersionIsOfferedAndOkStartsTheUpdater) {
  opcoes.VersaoAtual = "1.2.9.0";
  WriteAll(FRelease + "/files/exe/update_tovra.json", R"({"fileName":"Tovra_1.2.10.0.zip","versao":"1.2.10.0"})");
  QFile::copy(FRelease + "/files/exe/Tovra_0.1.0.0.zip", FRelease + "/files/exe/Tovra_1.2.10.0.zip");
  // The updater's package holds a stand-in "AutoUpdate.exe" (the fake start records it).
  QDir().mkpath(Documents() + "pacote");
  WriteAll(Documents() + "pacote/AutoUpdate.exe", "#!/bin/sh\n");
  ASSERT_EQ(QProcess::execute("zip", {"-q", "-j", FRelease + "/files/exe/AutoUpdate_2.0.0.0.zip",
                                      Documents() + "pacote/AutoUpdate.exe"}),
            0);
  WriteAll(FRelease + "/files/exe/autoupdate.json", R"({"fileName":"AutoUpdate_2.0.0.0.zip","versao":"2.0.0.0"})");
  Inicia();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_EQ(TDialogos::MensagemAtual().FModo, TModoMensagem::mmOkCancel);
  EXPECT_EQ(Mensagem(), "Existe uma nova versão do programa. Deseja atualizar?");
  TDialogos::PressionaOk();
  ASSERT_EQ(iniciados.size(), 1) << Mensagem().toStdString();
  EXPECT_TRUE(iniciados[0].endsWith("AutoUpdate.exe"));
  EXPECT_EQ(terminou, 0);
}

// The updater's package changed on the server after the maker signed it: it is
// refused, the user reads why, nothing is started and the program goes on as it is.
TEST_F(Inicio, AnUpdaterPackageChangedAfterSigningIsRefused) {
  opcoes.VersaoAtual = "1.2.9.0";
  WriteAll(FRelease + "/files/exe/update_tovra.json", R"({"fileName":"Tovra_1.2.10.0.zip","versao":"1.2.10.0"})");
  QDir().mkpath(Documents() + "pacote");
  WriteAll(Documents() + "pacote/AutoUpdate.exe", "#!/bin/sh\n");
  const QString zip = FRelease + "/files/exe/AutoUpdate_2.0.0.0.zip";
  ASSERT_EQ(QProcess::execute("zip", {"-q", "-j", zip, Documents() + "pacote/AutoUpdate.exe"}), 0);
  WriteAll(FRelease + "/files/exe/autoupdate.json", R"({"fileName":"AutoUpdate_2.0.0.0.zip","versao":"2.0.0.0"})");
  test::AssinaReleaseServida(FRelease, ++FSequencia);
  WriteAll(Documents() + "pacote/AutoUpdate.exe", "#!/bin/sh\necho outro programa\n");
  ASSERT_EQ(QProcess::execute("zip", {"-q", "-j", zip, Documents() + "pacote/AutoUpdate.exe"}), 0);
  Inicia(false);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::PressionaOk();
  EXPECT_TRUE(iniciados.isEmpty());
  EXPECT_TRUE(Mensagem().startsWith(QString::fromUtf8("Não foi possível iniciar a atualização do programa.")))
      << Mensagem().toStdString();
  EXPECT_TRUE(Mensagem().contains(QString::fromUtf8("não foi aceito: AutoUpdate_2.0.0.0.zip")))
      << Mensagem().toStdString();
  EXPECT_FALSE(QFile::exists(Pastas::AutoUpdate() + "AutoUpdate.exe"));
}

// An older updater the maker once signed, offered by its descriptor as a newer one
// ("999"): the descriptor is not the one the signed manifest lists, so nothing is
// unpacked or started and no version is written that would stop later updates.
TEST_F(Inicio, AnOlderSignedUpdaterOfferedAsNewerIsRefused) {
  opcoes.VersaoAtual = "1.2.9.0";
  WriteAll(FRelease + "/files/exe/update_tovra.json", R"({"fileName":"Tovra_1.2.10.0.zip","versao":"1.2.10.0"})");
  QFile::copy(FRelease + "/files/exe/Tovra_0.1.0.0.zip", FRelease + "/files/exe/Tovra_1.2.10.0.zip");
  test::AssinaReleaseServida(FRelease, ++FSequencia);
  WriteAll(FRelease + "/files/exe/autoupdate.json", R"({"fileName":"AutoUpdate_1.0.0.0.zip","versao":"999.0.0.0"})");
  Inicia(false);
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::PressionaOk();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  EXPECT_TRUE(Mensagem().contains(QString::fromUtf8("não foi aceito: autoupdate.json"))) << Mensagem().toStdString();
  EXPECT_TRUE(iniciados.isEmpty());
  EXPECT_FALSE(QFile::exists(Pastas::AutoUpdate() + "AutoUpdate.exe"));
  EXPECT_FALSE(QFile::exists(Pastas::AutoUpdate() + "AutoUpdate.exe.versao"));
}

TEST_F(Inicio, EqualVersionsStartWithoutAsking) {
  opcoes.VersaoAtual = "0.1.0.0";
  Inicia();
  EXPECT_TRUE(inicial->Pronto());
  EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(Inicio, CancelOnTheNewerVersionGoesOnWithTheStart) {
  opcoes.VersaoAtual = "0.0.9.0";
  Inicia();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::PressionaCancel();
  for (int i = 0; i < 20 && !inicial->Pronto(); ++i) Avanca(100);
  EXPECT_TRUE(inicial->Pronto());
  EXPECT_TRUE(iniciados.isEmpty());
}

TEST_F(Inicio, TheFinishSavesTheSettingsAndClosesTheCatalogue) {
  Online(false);
  DicionarioNoDisco();
  CatalogoNoDisco(Pastas::Files());
  Inicia();
  ASSERT_TRUE(inicial->Pronto());
  EscreveConfString("EQUIPAMENTO", "PORTA_USB", "/dev/ttyUSB7");
  auto* s = inicial->Selecao();
  s->PerguntaFechar();
  ASSERT_TRUE(TDialogos::MensagemVisivel());
  TDialogos::PressionaOk();
  EXPECT_EQ(terminou, 0);
  EXPECT_FALSE(TDmTovra::Instancia() && TDmTovra::Instancia()->Conectado());
  auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
  ASSERT_TRUE(salvo);
  EXPECT_EQ(salvo->ReadString("EQUIPAMENTO", "PORTA_USB", ""), "/dev/ttyUSB7");
}

}  // namespace

// A screen that closes gives the front back to the one that was there before it
// (the diagnosis after the login it asked for), not always to the selection.
TEST_F(Inicio, ClosingAScreenBringsBackTheOneBeforeIt) {
  Inicia();
  ASSERT_TRUE(inicial->Pronto());
  auto* diagnostico = new TTela("TfrmDiagnostico", Navegador());
  diagnostico->Mostra();
  auto* login = new TTela("TfrmLoginBrevanta", Navegador());
  login->Mostra();
  ASSERT_EQ(inicial->TelaNaFrente(), login);
  login->Fecha();
  EXPECT_EQ(inicial->TelaNaFrente(), diagnostico);
  diagnostico->Fecha();
  ASSERT_NE(inicial->TelaNaFrente(), nullptr);
  EXPECT_EQ(inicial->TelaNaFrente()->NomeClasse(), "TfrmSelecao");
  Processa();
}
