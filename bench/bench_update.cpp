// The catalogue update's apply phase at full scale, against the sqlite3 command-line
// tool executing the same statements inside one transaction, in the same run.
//
//   build/tools/tovra-gera_catalogo_grande          # once: writes data/fullscale/
//   build/bench/bench_update                         # TOVRA_FULLSCALE_DIR overrides the folder
//
// Both sides build the same database, the catalogue's indexes included, and both
// build the indexes once after the rows: the program drops a refilled table's
// indexes and creates them again before its commit; the reference creates the
// tables, then inside one transaction inserts every row and creates the indexes.
// TOVRA_BENCH_REFERENCIA_SEM_INDICES=1 gives the tool bare tables instead.
//
// The update runs as the program runs it: the release (one stored zip per SQL file
// and the CRC list) is served by the stand-in server on 127.0.0.1, the engine
// downloads and unpacks it and then applies every table. The apply phase is timed
// from the first "InserindoTabela" caption to the picture check that follows it.
// Each benchmark runs once (the work is minutes of CPU); the table shows its time,
// rows per second and, on the reference's row, the ratio apply / sqlite3 (goal: at
// most 1.2). The release is signed as the maker signs one; ConfereRelease times the
// checks that trust adds (manifest signature, SHA-256 of every file) against the
// whole update (goal: under 5 %).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <zip.h>

#include "catalogue/carga_sql.h"
#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/dbtojson.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/texto.h"
#include "devserver/devserver.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "tools/release/assina_release.h"
#include "update/atualizacao_fluxo.h"
#include "update/confianca.h"

using namespace tovra;

namespace {

void Falha(const QString& t) {
  std::fprintf(stderr, "%s\n", t.toUtf8().constData());
  std::exit(1);
}

bool ZipArmazenado(const QString& zipPath, const QString& nome, const QString& origem) {
  int erro = 0;
  zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!z) return false;
  zip_source_t* s = zip_source_file(z, QFile::encodeName(origem).constData(), 0, -1);
  const zip_int64_t i = zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
  zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  return zip_close(z) == 0;
}

struct TEstado {
  QString t;                // the temporary folder, ending in "/"
  QString sqlite3;          // the tool
  QStringList todos;        // every SQL file, in the order of the list
  TListaArquivosPorTabela lista;
  std::unique_ptr<TClassDbToJson> conf;
  QStringList indices;      // the catalogue's CREATE INDEX statements
  std::unique_ptr<devserver::TDevServer> srv;
  double aplicacao = 0;     // the program's apply phase, seconds
  double total = 0;         // the whole update (download, checks, unzip, apply), seconds
  qint64 linhas = 0;
};
TEstado g;

void BM_AplicaAtualizacao(benchmark::State& st) {
  for (auto _ : st) {
    TClassHttpLib http;
    const QString erro = BaixaListasCatalogo(BaixaPorHttp(&http), TServicos::ReleaseServidor());
    if (!erro.isEmpty()) Falha(erro);
    TDmTovra dm;
    if (!dm.IniciaDataModule(Pastas::Files(), "conf.json")) Falha("catalogue did not open");
    g.indices.clear();
    {
      TQueryRef q = dm.Search("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
      for (q->First(); !q->Eof(); q->Next()) g.indices << q->Field(0).AsString() + ";";
    }
    TClassAtualizacao a(&http, &dm, TServicos::ReleaseServidor());
    QElapsedTimer relogio;
    qint64 inicioAplicacao = -1, fimAplicacao = -1;
    a.Event_TituloAtualizacao = [&](const QString& k, const QStringList&, int) {
      if (k == "InserindoTabela" && inicioAplicacao < 0) inicioAplicacao = relogio.nsecsElapsed();
      if (k == "VerificandoLocalizacoes" && fimAplicacao < 0) fimAplicacao = relogio.nsecsElapsed();
    };
    relogio.start();
    a.TabelasAtualizadas();
    QString erroTabelas;
    if (!a.AtualizaTabelas(erroTabelas) || !erroTabelas.isEmpty()) Falha("update failed: " + erroTabelas);
    const double total = relogio.nsecsElapsed() / 1e9;
    g.aplicacao = (fimAplicacao - inicioAplicacao) / 1e9;
    g.linhas = 0;
    for (const TClassArquivosPorTabela& e : g.lista) {
      TQueryRef q = dm.Search("SELECT COUNT(*) FROM \"" + e.FNomeTabela + "\"");
      g.linhas += q->Field(0).AsInteger();
    }
    dm.EncerraDataModule();
    st.SetIterationTime(g.aplicacao);
    st.counters["rows"] = double(g.linhas);
    st.counters["rows_per_s"] = g.linhas / g.aplicacao;
    st.counters["indexes"] = double(g.indices.size());
    st.counters["whole_update_s"] = total;  // download, checks, unzip and apply
    g.total = total;
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    st.counters["peak_rss_MB"] = uso.ru_maxrss / 1024.0;  // the process's peak so far
  }
}

// What trusting the server adds to an update: the manifest's signature and the
// SHA-256 of every file the update fetched, against the same files as they lie in
// the documents now. Its time over the whole update's is the share the checks add.
void BM_ConfereRelease(benchmark::State& st) {
  for (auto _ : st) {
    QElapsedTimer r;
    r.start();
    QString erro;
    const auto m = ManifestoRelease(&erro);
    if (!m) Falha("manifest: " + erro);
    qint64 arquivos = 0, bytes = 0;
    for (const TEntradaManifesto& e : m->Entradas()) {
      if (!e.FTabela.isEmpty() || e.FCaminho == "conf.json" || e.FCaminho == "tovra_lista_filecrc.json") {
        if (!m->ConfereArquivo(e.FCaminho, Pastas::Files() + e.FCaminho).isEmpty()) Falha("file: " + e.FCaminho);
        ++arquivos;
        bytes += e.FTamanho;
      }
    }
    const double t = r.nsecsElapsed() / 1e9;
    st.SetIterationTime(t);
    st.counters["files"] = double(arquivos);
    st.counters["MB"] = bytes / 1e6;
    if (g.total > 0) st.counters["share_of_whole_update"] = t / g.total;
  }
}

void BM_ReferenciaSqlite3(benchmark::State& st) {
  // The same schema, then one transaction: every statement, then the indexes.
  const QString script = g.t + "tudo.sql";
  {
    QFile s(script);
    s.open(QIODevice::WriteOnly);
    for (const TClassNorvikTable& tab : g.conf->FListaDeTabelas) s.write((tab.GetCreateToSqLite() + "\n").toUtf8());
    s.write("BEGIN;\n");
    for (const QString& a : g.todos) {
      QFile f(a);
      f.open(QIODevice::ReadOnly);
      s.write(DecodeTextFile(f.readAll()).toUtf8());
      s.write("\n");
    }
    if (!qEnvironmentVariableIsSet("TOVRA_BENCH_REFERENCIA_SEM_INDICES"))
      for (const QString& i : g.indices) s.write((i + "\n").toUtf8());
    s.write("COMMIT;\n");
  }
  for (auto _ : st) {
    QFile::remove(g.t + "referencia.s3db");
    QProcess p;
    p.setStandardInputFile(script);
    QElapsedTimer r;
    r.start();
    p.start(g.sqlite3, {g.t + "referencia.s3db"});
    p.waitForFinished(-1);
    const double ferramenta = r.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0) Falha("sqlite3 failed: " + QString::fromUtf8(p.readAllStandardError()));
    st.SetIterationTime(ferramenta);
    if (g.linhas > 0) {
      st.counters["rows"] = double(g.linhas);
      st.counters["rows_per_s"] = g.linhas / ferramenta;
    }
    st.counters["indexes"] = double(g.indices.size());
    if (g.aplicacao > 0) st.counters["ratio_apply_to_sqlite3"] = g.aplicacao / ferramenta;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The release is signed as the maker signs one, with a key of this run.
  const TParChaves chaves = GeraParChaves();
  TChavesConfiaveis::Define({chaves.FPublica});
  benchmark::Initialize(&argc, argv);
  QString dados = qEnvironmentVariable("TOVRA_FULLSCALE_DIR", "data/fullscale");
  if (!dados.endsWith('/')) dados += '/';
  if (!QFile::exists(dados + "conf.json") || !QDir(dados + "sql").exists())
    Falha("no catalogue in " + dados + ": run build/tools/tovra-gera_catalogo_grande from the project root "
          "(or set TOVRA_FULLSCALE_DIR)");
  g.sqlite3 = QStandardPaths::findExecutable("sqlite3");
  if (g.sqlite3.isEmpty()) Falha("the sqlite3 command-line tool is missing (scripts/setup installs it)");

  QTemporaryDir tmp;
  g.t = tmp.path() + "/";
  const QString& t = g.t;
  qputenv("TOVRA_DOCUMENTS", (t + "docs").toUtf8());
  Pastas::Inicializa();
  Pastas::CriaPastas();
  DefineConfLocal(std::make_unique<TClass_JsonIni>());

  // The release: conf.json, one stored zip per SQL file, the CRC list, empty package lists.
  const QString rel = t + "release/files/";
  QDir().mkpath(rel + "zips");
  QDir().mkpath(rel + "v3");
  QFile::copy(dados + "conf.json", rel + "conf.json");
  g.conf = TClassDbToJson::LerArquivo(dados + "conf.json");
  qint64 bytes = 0;
  for (const TClassNorvikTable& tab : g.conf->FListaDeTabelas) {
    QStringList arquivos;
    for (const QString& a : ArquivosDaTabela(dados + "sql/", tab.FTableName)) arquivos << QFileInfo(a).fileName();
    if (arquivos.isEmpty()) continue;
    auto& e = g.lista.AddNew();
    e.FNomeTabela = tab.FTableName;
    for (const QString& a : arquivos) {
      TClassFileCRC f;
      f.FFileName = a;
      f.FFileCRC = "1";
      if (!ZipArmazenado(rel + f.ZipName(), a, dados + "sql/" + a)) Falha("zip failed: " + a);
      e.FListaFiles.Add(std::move(f));
      g.todos << dados + "sql/" + a;
      bytes += QFileInfo(dados + "sql/" + a).size();
    }
  }
  g.lista.SalvaArquivo(rel + "tovra_lista_filecrc.json");
  const QByteArray vazia = R"({"ownsObjects":true,"listHelper":[0],"items":[]})";
  for (const char* n : {"zips/zinfocrc.json", "zips/zfirmwarecrc.json", "v3/00700.app"}) {
    QFile f(rel + n);
    f.open(QIODevice::WriteOnly);
    f.write(vazia);
  }
  if (!ZipArmazenado(rel + "v3/00700_app.zip", "00700.app", rel + "v3/00700.app")) Falha("zip failed: 00700_app.zip");
  QFile::remove(rel + "v3/00700.app");
  std::fprintf(stderr, "release: %lld files, %.1f MB of SQL\n", static_cast<long long>(g.todos.size()), bytes / 1e6);
  {
    QElapsedTimer r;
    r.start();
    release::AssinaRelease(t + "release/files", chaves.FSecreta, 1);
    std::fprintf(stderr, "release signed (manifest and package signatures) in %.2f s\n", r.nsecsElapsed() / 1e9);
  }

  g.srv = std::make_unique<devserver::TDevServer>(t + "release", ":memory:");
  if (!g.srv->Inicia(0)) Falha("the stand-in server did not start");
  TServicos::Define(TClassServicosConfig::DoServidorLocal(g.srv->UrlBase()));

  // The program first: the reference takes its row count and its indexes.
  benchmark::RegisterBenchmark("AplicaAtualizacao", BM_AplicaAtualizacao)
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("ConfereRelease", BM_ConfereRelease)
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("ReferenciaSqlite3", BM_ReferenciaSqlite3)
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g.srv->Para();
  return 0;
}
