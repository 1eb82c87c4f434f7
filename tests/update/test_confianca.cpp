// A hostile or broken file server against the demo release: each row tampers with
// one thing the server sends after a first start brought the catalogue up to date.
// Every row is refused with a message that names the file, the catalogue stays
// byte for byte as it was, no file lands outside its folder and nothing that was
// refused stays on disk.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/manifesto.h"
#include "common/pastas.h"
#include "online/brevanta_relatorios.h"
#include "online/http_transporte.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"
#include "tests/support/release_assinada.h"
#include "tools/release/assina_release.h"
#include "update/atualizacao_fluxo.h"
#include "update/confianca.h"

namespace tovra {
namespace {

void CopiaPasta(const QString& de, const QString& para) {
  QDirIterator it(de, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString destino = para + "/" + QDir(de).relativeFilePath(f);
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QFile::copy(f, destino);
  }
}

// Every file below a folder with its SHA-256.
std::map<QString, QByteArray> Arvore(const QString& pasta) {
  std::map<QString, QByteArray> r;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    QFile a(f);
    a.open(QIODevice::ReadOnly);
    r[QDir(pasta).relativeFilePath(f)] = QCryptographicHash::hash(a.readAll(), QCryptographicHash::Sha256);
  }
  return r;
}

QByteArray ZipDe(const QString& nome, const QByteArray& conteudo) {
  QTemporaryDir d;
  const QString p = d.path() + "/z.zip";
  int erro = 0;
  zip_t* z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  zip_source_t* s = zip_source_buffer(z, conteudo.constData(), static_cast<zip_uint64_t>(conteudo.size()), 0);
  zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
  zip_close(z);
  QFile f(p);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

class ConfiancaTest : public test::ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    const QString demo = test::BinaryDir() + "/data/demo/release";
    ASSERT_TRUE(QFile::exists(demo + "/files/" + kManifesto)) << "demo release not built";
    CopiaPasta(demo, Servido());
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&FDialogos);
    WriteAll(Documents() + "dic.ini", "[_conf_idiomas]\nPT=Portugues\n\n[FalhaAtualizarDTB]\n"
                                      "PT=Falha ao atualizar as tabelas:\\n%s\n");
    TDicionario::Inicializa(Documents() + "dic.ini", "PT");
    // The first start: everything arrives and the catalogue is filled.
    ASSERT_EQ(Inicia(), "");
    FAtualizacao->TemArquivoNovo();
    ASSERT_TRUE(FluxoTemAtualizacao(*FAtualizacao));
    ASSERT_TRUE(FluxoAtualiza(*FAtualizacao));
    ASSERT_TRUE(FDialogos.mensagens.isEmpty()) << FDialogos.mensagens.join("\n").toStdString();
    FAtualizacao.reset();
    FDm->EncerraDataModule();
  }
  void TearDown() override {
    FAtualizacao.reset();
    if (FDm) FDm->EncerraDataModule();
    FDm.reset();
    DefineConfLocal(nullptr);
    TDialogos::DefineApresentador(nullptr);
    TDicionario::Limpa();
    ServidorFixture::TearDown();
  }

  // A start of the program: the signed manifest and the lists, the catalogue
  // opened, a fresh engine. Answers the start's failure text.
  QString Inicia(bool* recusado = nullptr) {
    FAtualizacao.reset();
    if (FDm) FDm->EncerraDataModule();
    FDm = std::make_unique<TDmTovra>();
    PromoveListasPacotes();
    const QString erro = BaixaListasCatalogo(BaixaPorHttp(&FHttp), TServicos::ReleaseServidor(), recusado);
    EXPECT_TRUE(FDm->IniciaDataModule(Pastas::Files(), "conf.json"));
    FAtualizacao = std::make_unique<TClassAtualizacao>(&FHttp, FDm.get(), TServicos::ReleaseServidor());
    return erro;
  }

  // The update as the selection screen applies it when something is stale (true);
  // otherwise the pictures are checked as an update checks them (false).
  bool Atualiza() {
    FAtualizacao->TemArquivoNovo();
    if (FluxoTemAtualizacao(*FAtualizacao)) {
      FluxoAtualiza(*FAtualizacao);
      return true;
    }
    FAtualizacao->AtualizaImagensLocalizacao();
    FAtualizacao->AtualizaImagensAdaptadores();
    return false;
  }
  // The served release's manifest entries, and the first one that fits.
  QList<TEntradaManifesto> Entradas() { return release::EntradasDaPasta(Servido() + "files"); }
  QString Primeiro(const std::function<bool(const TEntradaManifesto&)>& f) {
    for (const TEntradaManifesto& e : Entradas())
      if (f(e)) return e.FCaminho;
    ADD_FAILURE() << "no such file in the demo release";
    return {};
  }
  // A byte of a served file changed (the manifest stays as the maker signed it).
  void MudaUmByte(const QString& caminho) {
    QByteArray b = ReadAll(Servido() + "files/" + caminho);
    ASSERT_FALSE(b.isEmpty()) << caminho.toStdString();
    b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A);
    WriteAll(Servido() + "files/" + caminho, b);
  }
  // The maker signs the served release as it now stands, with its next sequence.
  void AssinaDeNovo() { test::AssinaReleaseServida(Servido(), ++FSequencia); }
  // The served release back to the demo's, signed as the next one.
  void ReleaseDemo() {
    QDir(Servido() + "files").removeRecursively();
    QDir(Servido() + "homolog").removeRecursively();
    CopiaPasta(test::BinaryDir() + "/data/demo/release", Servido());
    AssinaDeNovo();
  }
  // A table's SQL file replaced by another text, with a new CRC in the list, signed.
  QString TrocaArquivoDeTabela(const QByteArray& sql) {
    const QString zip = Primeiro([](const TEntradaManifesto& e) { return e.FTabela == "MONTADORAS"; });
    const QString sqlNome = QFileInfo(zip).completeBaseName() + ".sql";
    WriteAll(Servido() + "files/" + zip, ZipDe(sqlNome, sql));
    QByteArray lista = ReadAll(Servido() + "files/tovra_lista_filecrc.json");
    const qsizetype i = lista.indexOf("\"fileCRC\"", lista.indexOf(sqlNome.toUtf8()));
    const qsizetype aspas = lista.indexOf('"', lista.indexOf(':', i) + 1);
    lista.insert(aspas + 1, "9");  // another CRC text: the file changed
    WriteAll(Servido() + "files/tovra_lista_filecrc.json", lista);
    AssinaDeNovo();
    return sqlNome;
  }

  std::unique_ptr<TDmTovra> FDm;
  std::unique_ptr<TClassAtualizacao> FAtualizacao;
  TClassHttpLib FHttp;
  test::TGravadorDialogos FDialogos;
  qint64 FSequencia = 1;
};

TEST_F(ConfiancaTest, WhatTheServerSendsIsTakenOnlyAsTheMakerSignedIt) {
  struct Caso {
    const char* nome;
    // Tampers with the served release (and with what the program holds, where the
    // file would otherwise not be fetched again); answers the name the user reads.
    std::function<QString()> prepara;
    bool naPartida;  // refused by the start's fetch (else by the update)
    // The maker signed what the row publishes: the signed lists it brings may
    // replace the ones on disk; only the harm they carry must not land.
    bool assinadoPeloFabricante = false;
  };
  const auto some = [&](const QString& local) { QFile::remove(local); };
  const Caso casos[] = {
      {"conf.json", [&] { MudaUmByte("conf.json"); return QString("conf.json"); }, true},
      {"lista de tabelas", [&] { MudaUmByte("tovra_lista_filecrc.json"); return QString("tovra_lista_filecrc.json"); },
       true},
      {"lista de pacotes", [&] { MudaUmByte("zips/zinfocrc.json"); return QString("zinfocrc.json"); }, true},
      {"lista de firmware", [&] { MudaUmByte("zips/zfirmwarecrc.json"); return QString("zfirmwarecrc.json"); }, true},
      {"aplicativo do dispositivo", [&] { MudaUmByte("v3/00700_app.zip"); return QString("00700_app.zip"); }, true},
      {"zip de tabela", [&] {
         const QString c = Primeiro([](const TEntradaManifesto& e) { return !e.FTabela.isEmpty(); });
         MudaUmByte(c);
         some(Pastas::Files() + c);
         return c;
       }, false},
      {"figura", [&] {
         const QString c = Primeiro([](const TEntradaManifesto& e) { return e.FCaminho.startsWith("adaptadores/"); });
         MudaUmByte(c);
         some(Pastas::Files() + c);
         return QFileInfo(c).fileName();
       }, false},
      {"pacote de script", [&] {
         const QString c = Primeiro([](const TEntradaManifesto& e) {
           return e.FCaminho.startsWith("zips/") && e.FArquivo.endsWith(".flx");
         });
         MudaUmByte(c);
         for (const TEntradaManifesto& e : Entradas())
           if (e.FCaminho == c) some(Pastas::Zips() + e.FArquivo);
         some(Pastas::Zips() + QFileInfo(c).fileName());
         return QFileInfo(c).fileName();
       }, false},
      {"manifesto ausente", [&] {
         QFile::remove(Servido() + "files/" + kManifesto);
         return QString(kManifesto);
       }, true},
      {"manifesto de outra chave", [&] {
         release::GravaManifesto(Servido() + "files", Entradas(), 5, GeraParChaves().FSecreta);
         return QString(kManifesto);
       }, true},
      {"release mais antiga que a aceita", [&] {
         test::AssinaReleaseServida(Servido(), FSequencia - 1);  // the start above took FSequencia
         return QString(kManifesto);
       }, true},
      {"conf.json com ] no nome, assinado", [&] {
         QByteArray c = ReadAll(Servido() + "files/conf.json");
         c.replace("\"MONTADORAS\"", "\"x] (a int); attach database 'owned.db' as o; --\"");
         WriteAll(Servido() + "files/conf.json", c);
         AssinaDeNovo();
         return QString("conf.json");
       }, true},
      {"arquivo que o manifesto não nomeia", [&] {
         // The maker's manifest leaves one package out; the list still names it.
         const QString c = Primeiro([](const TEntradaManifesto& e) {
           return e.FCaminho.startsWith("zips/") && e.FArquivo.endsWith(".flx");
         });
         QList<TEntradaManifesto> l = Entradas();
         l.removeIf([&](const TEntradaManifesto& e) { return e.FCaminho == c; });
         release::GravaManifesto(Servido() + "files", l, ++FSequencia, test::ChaveSecretaDemo());
         for (const TEntradaManifesto& e : Entradas())
           if (e.FCaminho == c) some(Pastas::Zips() + e.FArquivo);
         some(Pastas::Zips() + QFileInfo(c).fileName());
         return QFileInfo(c).fileName();
       }, false},
      {"lista com ../x.flx, assinada", [&] {
         QByteArray l = ReadAll(Servido() + "files/zips/zinfocrc.json");
         const qsizetype i = l.indexOf("\"arquivo\"");
         const qsizetype aspas = l.indexOf('"', l.indexOf(':', i) + 1);
         l.insert(aspas + 1, "../x");
         WriteAll(Servido() + "files/zips/zinfocrc.json", l);
         AssinaDeNovo();
         return QString("../x");
       }, false, true},
      {"arquivo de tabela que grava 100 MB", [&] {
         return TrocaArquivoDeTabela("INSERT INTO MONTADORAS VALUES (901, 'x', 0, 1);\n"
                                     "INSERT INTO MONTADORAS SELECT 902, zeroblob(100000000), 0, 1;\n");
       }, false, true},
      {"arquivo de tabela que gera linhas sem fim", [&] {
         OrcamentoArquivoTabela().FMaximoPassos = 5000000;
         return TrocaArquivoDeTabela("INSERT INTO MONTADORAS VALUES (901, 'x', 0, 1);\n"
                                     "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n) "
                                     "INSERT INTO MONTADORAS SELECT i, 'y', 0, 1 FROM n;\n");
       }, false, true},
  };
  const QString base = Documents();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh copy of the demo release on the server, the program as after a start
    // on it; what is on disk now is what must stay.
    ReleaseDemo();
    ASSERT_EQ(Inicia(), "");
    FAtualizacao.reset();
    FDm->EncerraDataModule();
    const auto antes = Arvore(base);
    const QByteArray catalogo = ReadAll(Pastas::Files() + "Tovra.s3db");
    ASSERT_FALSE(catalogo.isEmpty());
    FDialogos.mensagens.clear();
    const QString nome = c.prepara();
    bool recusado = false;
    const QString erro = Inicia(&recusado);
    if (c.naPartida) {
      EXPECT_TRUE(recusado);
      EXPECT_TRUE(erro.startsWith(QString::fromUtf8("O servidor enviou um arquivo que não foi aceito: ") + nome))
          << erro.toStdString();
    } else {
      ASSERT_EQ(erro, "");
      if (!Atualiza())
        for (const QString& r : FAtualizacao->ArquivosRecusados()) FDialogos.mensagens << r;
      // The user reads what was refused.
      const QString lido = FDialogos.mensagens.join("\n");
      EXPECT_TRUE(lido.contains(nome)) << lido.toStdString() << " / " << nome.toStdString();
    }
    OrcamentoArquivoTabela() = TOrcamentoArquivoTabela{};
    EXPECT_FALSE(QFile::exists(Documents() + "x.flx"));
    EXPECT_FALSE(QFile::exists(Pastas::Base() + "x.flx"));
    EXPECT_FALSE(QFile::exists(Pastas::Files() + "x.flx"));
    FAtualizacao.reset();
    FDm->EncerraDataModule();
    EXPECT_EQ(ReadAll(Pastas::Files() + "Tovra.s3db"), catalogo) << "the catalogue changed";
    // Nothing new or changed on disk but the settings and logs; what was removed to
    // force a fetch may stay absent.
    for (const auto& [arquivo, hash] : Arvore(base)) {
      // (the settings, the logs, and the update's own record of what it checked)
      if (arquivo.endsWith("conf_locais.jsn") || arquivo.contains("/logs/") || arquivo.contains("/conferidos/") ||
          arquivo.endsWith("tovra_lista_filecrc_atual.json"))
        continue;
      const auto it = antes.find(arquivo);
      EXPECT_TRUE(it != antes.end()) << "new file: " << arquivo.toStdString();
      if (it != antes.end() && !c.assinadoPeloFabricante && !arquivo.endsWith(kManifesto) &&
          !arquivo.endsWith(QString(kManifesto) + ".sig"))
        EXPECT_EQ(it->second, hash) << "changed: " << arquivo.toStdString();
    }
    // Back to an up-to-date program for the next row.
    ReleaseDemo();
    ASSERT_EQ(Inicia(), "");
    Atualiza();
    FAtualizacao.reset();
    FDm->EncerraDataModule();
  }
}

// What reaches the device comes only from a package the signed manifest lists, as
// it lists it: unpacked into a folder of its own, its CRC the signed one.
TEST_F(ConfiancaTest, AScriptForTheDeviceComesOnlyFromAVerifiedPackage) {
  TEntradaManifesto pacote;
  for (const TEntradaManifesto& e : Entradas())
    if (e.FCaminho.startsWith("zips/") && e.FArquivo.endsWith(".flx")) {
      pacote = e;
      break;
    }
  ASSERT_FALSE(pacote.FArquivo.isEmpty());
  const QString zip = Pastas::Zips() + QFileInfo(pacote.FCaminho).fileName();
  QString erro;
  const std::optional<QString> script = ScriptConferido(pacote.FArquivo, erro);
  ASSERT_TRUE(script) << erro.toStdString();
  EXPECT_TRUE(script->startsWith(Pastas::Zips() + "conferidos/")) << script->toStdString();
  EXPECT_TRUE(ScriptAindaConfere(pacote.FArquivo, *script));
  const QByteArray original = ReadAll(zip);

  struct Caso { const char* nome; std::function<void()> estraga; };
  const Caso casos[] = {
      {"zip alterado no disco", [&] {
         QByteArray b = original;
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 1);
         WriteAll(zip, b);
       }},
      {"assinatura do pacote apagada", [&] { QFile::remove(zip + ".sig"); }},
      {"manifesto local de outra chave", [&] {
         QFile::copy(Pastas::Files() + kManifesto, Pastas::Files() + "guardado");
         WriteAll(Pastas::Files() + QString(kManifesto) + ".sig",
                  TextoAssinatura(AssinaDados(ReadAll(Pastas::Files() + kManifesto), GeraParChaves().FSecreta)));
       }},
  };
  const QByteArray sig = ReadAll(zip + ".sig");
  const QByteArray sigManifesto = ReadAll(Pastas::Files() + QString(kManifesto) + ".sig");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.estraga();
    erro.clear();
    EXPECT_FALSE(ScriptConferido(pacote.FArquivo, erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QDir(Pastas::Zips() + "conferidos/" + pacote.FArquivo).exists()) << "nothing of it stays unpacked";
    WriteAll(zip, original);
    WriteAll(zip + ".sig", sig);
    WriteAll(Pastas::Files() + QString(kManifesto) + ".sig", sigManifesto);
  }
  // A script changed after it was unpacked no longer goes to the device.
  ASSERT_TRUE(ScriptConferido(pacote.FArquivo, erro));
  WriteAll(*script, "outro script");
  EXPECT_FALSE(ScriptAindaConfere(pacote.FArquivo, *script));
  // Names that leave the folder, or that the manifest does not list.
  for (const char* nome : {"../x.flx", "99999.flx", "sub/00102.flx"}) EXPECT_FALSE(ScriptConferido(nome, erro)) << nome;
}

// What the user reads of a refused file, a server that does not answer and the
// report's e-mail question comes in the language chosen in the program.
TEST_F(ConfiancaTest, RefusalsTimeoutsAndQuestionsAreWrittenInTheChosenLanguage) {
  struct Caso {
    const char* idioma;
    const char* recusa;     // conf.json with one byte changed, at the next start
    const char* esgotado;   // a reply slower than the 300 ms read time-out
    const char* perguntaEmail;
    const char* semEmail;
  };
  const Caso casos[] = {
      {"PT", "O servidor enviou um arquivo que não foi aceito: conf.json (conteúdo diferente do assinado (SHA-256)).",
       "Tempo esgotado (300 ms sem resposta)", "Digite o e-mail para onde enviar o relatório:",
       "Nenhum e-mail informado"},
      {"ES", "El servidor envió un archivo que no fue aceptado: conf.json (contenido distinto del firmado (SHA-256)).",
       "Tiempo agotado (300 ms sin respuesta)", "Escriba el correo electrónico al que enviar el informe:",
       "No se indicó ningún correo electrónico"},
      {"EN", "The server sent a file that was not accepted: conf.json (content differs from the signed one (SHA-256)).",
       "Timed out (300 ms without a reply)", "Type the e-mail address to send the report to:",
       "No e-mail address given"},
  };
  struct VoltaAoPortugues {
    ~VoltaAoPortugues() { TIdioma::Limpa(); }
  } volta;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    ReleaseDemo();
    ASSERT_EQ(Inicia(), "");
    MudaUmByte("conf.json");
    bool recusado = false;
    EXPECT_EQ(Inicia(&recusado), QString::fromUtf8(c.recusa));
    EXPECT_TRUE(recusado);

    TPedidoHttp pedido;
    pedido.FUrl = Url() + "files/conf.json";
    pedido.FTimeoutLeituraMs = 300;
    Servidor().DefineFalha("/files/conf.json", devserver::TFalhaRota{0, 4000});
    const TRespostaHttp r = ExecutaHttp(pedido);
    Servidor().LimpaFalhas();
    EXPECT_TRUE(r.FTempoEsgotado);
    EXPECT_EQ(r.FErro, QString::fromUtf8(c.esgotado));

    FDialogos.mensagens.clear();
    TEnvioRelatorioEmail envio;
    envio.Envia(TClassBrevantaRelatorio{}, nullptr);
    ASSERT_TRUE(TDialogos::EntradaAberta());
    EXPECT_EQ(FDialogos.entrada.FMensagem, QString::fromUtf8(c.perguntaEmail));
    TDialogos::EntradaOk("");
    ASSERT_EQ(FDialogos.mensagens.size(), 1);
    EXPECT_TRUE(FDialogos.mensagens[0].endsWith(QString("|") + QString::fromUtf8(c.semEmail)))
        << FDialogos.mensagens[0].toStdString();
  }
}

}  // namespace
}  // namespace tovra
