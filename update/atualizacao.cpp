/*
 * Brings the local catalogue database, the script packages and the pictures up to date from the
 * release server, accepting only what the signed manifest lists. The usual path starts with
 * TemAtualizacao, which loads the new lists and flags table files through ConferirArquivos and
 * packages through ZipsBaixados. AtualizaTabelas follows: BaixarEUnzip fetches and unpacks the
 * flagged table files, AplicaTabela refills each table inside a transaction, SalvaListas stores
 * the list as current, and pictures are refreshed. BaixarZips then handles flagged packages. The
 * flags FAtualizar, FErro, FInserido and Fbaixar on list items carry state between these calls, so
 * the checks must run before the matching downloads.
 */
#include "update/atualizacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <chrono>
#include <cmath>
#include <sqlite3.h>
#include <stdexcept>

#include "catalogue/dmtovra.h"
#include "catalogue/esquema.h"
#include "common/assinatura.h"
#include "common/dbtojson.h"
#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/texto.h"
#include "common/textos.h"
#include "online/restlib.h"
#include "update/confianca.h"

namespace tovra {

namespace {
// Whole percent rounded down, and 0 when total is not positive; 1 of 3 gives 33 and 2 of 3 gives
// 66.
int Porcento(long long parte, long long total) {
  return total <= 0 ? 0 : static_cast<int>(std::floor(static_cast<double>(parte) / static_cast<double>(total) * 100.0));
}
QString Msg(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A file name from a list or the catalogue must name a file inside its folder.
bool NomeSeguro(const QString& nome) { return NomeArquivoSeguro(nome); }
}  // namespace

namespace {
// While a table's SQL file runs, the database lets it do only what a table file
// does: insert into its own table (and read it, call functions, select values).
// ATTACH, PRAGMA, transaction statements, schema changes and any other table are
// refused when the statement is prepared, so the batch fails as a bad batch does.
struct TAutorizacaoTabela {
  // The table the current file may insert into, held as UTF-8 so it can be compared with SQLite's
  // C strings.
  QByteArray FTabela;
};

// SQLite authorizer callback. For INSERT and READ the third argument is the table name, compared
// case-insensitively. A null database name is accepted like "main", so only a reference to another
// attached database is denied.
int AutorizaArquivoTabela(void* ud, int acao, const char* a1, const char*, const char* banco, const char*) {
  const auto* aut = static_cast<const TAutorizacaoTabela*>(ud);
  const auto daTabela = [&] {
    return a1 && qstricmp(a1, aut->FTabela.constData()) == 0 && (!banco || qstricmp(banco, "main") == 0);
  };
  switch (acao) {
    case SQLITE_INSERT:
    case SQLITE_READ:
      return daTabela() ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// Installs the authorizer for one table file and removes it at the end of the scope.
class TGuardaAutorizacao {
 public:
  // FAut lives inside the guard and SQLite keeps a pointer to it, which is why copying is deleted;
  // a null handle installs nothing.
  TGuardaAutorizacao(sqlite3* db, const QString& tabela) : FDb(db) {
    FAut.FTabela = tabela.toUtf8();
    if (FDb) sqlite3_set_authorizer(FDb, &AutorizaArquivoTabela, &FAut);
  }
  // Removing the authorizer on destruction restores the unrestricted handle even when Exec throws
  // inside the scope.
  ~TGuardaAutorizacao() {
    if (FDb) sqlite3_set_authorizer(FDb, nullptr, nullptr);
  }
  TGuardaAutorizacao(const TGuardaAutorizacao&) = delete;
  TGuardaAutorizacao& operator=(const TGuardaAutorizacao&) = delete;

 private:
  sqlite3* FDb;
  TAutorizacaoTabela FAut;
};
}  // namespace

// One budget shared by the whole process. A guard copies it when constructed, so a change affects
// only files started afterwards.
TOrcamentoArquivoTabela& OrcamentoArquivoTabela() {
  static TOrcamentoArquivoTabela o;
  return o;
}

namespace {
// While a table file runs: SQLite's own limits on one value and one statement,
// and a progress handler that stops the file once it wrote more rows or ran
// longer than its budget.
class TGuardaOrcamento {
 public:
  // sqlite3_limit returns the previous limit, which is kept so the destructor can restore it. The
  // row count starts from the connection's running total, so only this file's changes count
  // against the budget.
  TGuardaOrcamento(sqlite3* db) : FDb(db), FOrc(OrcamentoArquivoTabela()) {
    if (!FDb) return;
    FValor = sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, FOrc.FMaiorValor);
    FComando = sqlite3_limit(FDb, SQLITE_LIMIT_SQL_LENGTH, FOrc.FMaiorComando);
    FLinhasAntes = sqlite3_total_changes64(FDb);
    FInicio = std::chrono::steady_clock::now();
    sqlite3_progress_handler(FDb, kPassosPorChamada, &TGuardaOrcamento::Progresso, this);
  }
  ~TGuardaOrcamento() {
    if (!FDb) return;
    sqlite3_progress_handler(FDb, 0, nullptr, nullptr);
    sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, FValor);
    sqlite3_limit(FDb, SQLITE_LIMIT_SQL_LENGTH, FComando);
  }
  TGuardaOrcamento(const TGuardaOrcamento&) = delete;
  TGuardaOrcamento& operator=(const TGuardaOrcamento&) = delete;
  // Why the file was stopped, empty while it was not.
  QString Motivo() const { return FMotivo; }

 private:
  // SQLite calls this roughly every kPassosPorChamada virtual-machine steps. Returning 1
  // interrupts the running statement, which makes Exec fail, and FMotivo records which budget ran
  // out. The counters span every batch of the file, since the guard lives for the whole file.
  static int Progresso(void* ud) {
    auto* g = static_cast<TGuardaOrcamento*>(ud);
    g->FPassos += kPassosPorChamada;
    if (g->FPassos > g->FOrc.FMaximoPassos) {
      g->FMotivo = QString::fromUtf8("o arquivo trabalha demais (passos)");
      return 1;
    }
    if (sqlite3_total_changes64(g->FDb) - g->FLinhasAntes > g->FOrc.FMaximoLinhas) {
      g->FMotivo = QString::fromUtf8("o arquivo grava linhas demais");
      return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g->FInicio);
    if (ms.count() > g->FOrc.FMaximoMs) {
      g->FMotivo = QString::fromUtf8("o arquivo demora demais");
      return 1;
    }
    return 0;
  }
  static constexpr int kPassosPorChamada = 10000;
  sqlite3* FDb;
  TOrcamentoArquivoTabela FOrc;
  qint64 FPassos = 0;
  int FValor = 0, FComando = 0;
  sqlite3_int64 FLinhasAntes = 0;
  std::chrono::steady_clock::time_point FInicio;
  QString FMotivo;
};
}  // namespace

// Quotes a name as an SQL identifier, doubling inner quotes: a"b becomes "a""b".
QString SqlIdentificador(const QString& nome) {
  QString n = nome;
  n.replace("\"", "\"\"");
  return "\"" + n + "\"";
}

QStringList LotesSql(const QStringList& linhas) {
  QStringList lotes;
  QString lote;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    lote += linhas[i];
    if (i % 100 == 0) {
      lotes << lote;
      lote.clear();
    }
  }
  if (!lote.isEmpty()) lotes << lote;
  return lotes;
}

TClassAtualizacao::TClassAtualizacao(TClassHttpLib* _PHttp, TDmTovra* dm, const QString& raizServidor)
    : FPHttp(_PHttp), FDm(dm), FRaiz(raizServidor) {
  // The unzip folder receives the extracted SQL files and is created up front.
  FPathUnzip = Pastas::Files() + "unzip/";
  QDir().mkpath(FPathUnzip);
  FLista_Zips = std::make_unique<TLista_ZipInfo>();
  FLista_Firmware = std::make_unique<TLista_ZipInfo>();
  // Table lists load only when both the configuration JSON and the new list exist. Without a
  // current list the new one also stands as current, so the first check finds every file in it.
  const QString nova = Pastas::Files() + nomes::kListaFileCrc;
  const QString atual = Pastas::Files() + nomes::kListaFileCrcAtual;
  if (QFile::exists(Pastas::Files() + nomes::kConfJson) && QFile::exists(nova)) {
    FLista = TListaArquivosPorTabela::LerArquivo(nova);
    FLista_Atual = TListaArquivosPorTabela::LerArquivo(QFile::exists(atual) ? atual : nova);
  }
  // The release's signed manifest, as the start-up accepted it: without it nothing
  // is fetched, unpacked or applied.
  QString erro;
  FManifesto = ManifestoRelease(&erro);
  if (!FManifesto) TDebug::Linha(QString::fromUtf8("Atualização sem manifesto assinado: ") + erro);
}

TClassAtualizacao::~TClassAtualizacao() = default;

// Each notification is dropped when no handler is set.
void TClassAtualizacao::TituloAtualizacao(const QString& chave, const QStringList& args, int n) {
  if (Event_TituloAtualizacao) Event_TituloAtualizacao(chave, args, n);
}
void TClassAtualizacao::TituloDownload(const QString& chave, const QStringList& args, int n) {
  if (Event_TituloDownload) Event_TituloDownload(chave, args, n);
}
void TClassAtualizacao::PorcAtualizacao(int p) {
  if (Event_PorcAtualizacao) Event_PorcAtualizacao(p);
}
void TClassAtualizacao::PorcDownload(int p) {
  if (Event_PorcDownload) Event_PorcDownload(p);
}

// When detalhe is given, it fills %1 of the reason in both the logged and the translated text.
void TClassAtualizacao::Recusa(const QString& nome, const char* motivo, const QString& detalhe) {
  const auto monta = [&](const QString& t) { return detalhe.isEmpty() ? t : t.arg(detalhe); };
  // The log keeps the Portuguese reason; the user reads it in the run's language.
  TDebug::Linha("Arquivo recusado: " + nome + " - " + monta(QString::fromUtf8(motivo)));
  FArquivosRecusados << nome + ": " + monta(Tx(motivo));
}

QString TClassAtualizacao::Baixa(const QString& raiz, const QString& pasta, const QString& nome) {
  // Without an HTTP client nothing is fetched, and the translated reason is returned as the error.
  if (!FPHttp) return Tx("sem conexão");
  TituloDownload("BaixandoNomeArquivo", {nome}, 1);
  FPHttp->SetWorkStart([this] { PorcDownload(0); });
  FPHttp->SetOnWork([this] { PorcDownload(FPHttp->PorcentagemBaixada()); });
  // The downloader gets a copy of the client pointer, and TBaixaConferida receives the server root
  // and the manifest; its refusals join this object's list.
  TClassHttpLib* http = FPHttp;
  TBaixaConferida conferida(
      [http](const QString& ps, const QString& pd, const QString& ns, const QString& nl) {
        return http->GetFile(ps, pd, ns, nl);
      },
      FRaiz, FManifesto);
  // An empty result means success. The progress callbacks are removed again whatever the outcome.
  const QString erro = conferida.Baixa(raiz, pasta, nome, QString());
  for (const QString& r : conferida.Recusas()) FArquivosRecusados << r;
  FPHttp->SetWorkStart(nullptr);
  FPHttp->SetOnWork(nullptr);
  TituloDownload(QString());
  PorcDownload(0);
  return erro;
}

void TClassAtualizacao::CarregarListasNew() {
  // Each list is reset to empty first, so a missing or unloadable file leaves an empty list rather
  // than the previous one; only the package list's absence is logged.
  FLista_Zips = std::make_unique<TLista_ZipInfo>();
  const QString zips = Pastas::Zips() + nomes::kZInfoCrcNew;
  if (!QFile::exists(zips)) TDebug::Linha("Arquivo não encontrado: " + zips);
  else if (auto l = CarregaListaZipInfo(zips)) FLista_Zips = std::move(l);
  FLista_Firmware = std::make_unique<TLista_ZipInfo>();
  if (auto l = CarregaListaZipInfo(Pastas::Zips() + nomes::kZFirmwareCrcNew)) FLista_Firmware = std::move(l);
}

void TClassAtualizacao::CarregaListasAtuais() {
  // Same as CarregarListasNew, but for the lists currently in use.
  FLista_Zips = std::make_unique<TLista_ZipInfo>();
  const QString zips = Pastas::Zips() + nomes::kZInfoCrc;
  if (!QFile::exists(zips)) TDebug::Linha("Arquivo não encontrado: " + zips);
  else if (auto l = CarregaListaZipInfo(zips)) FLista_Zips = std::move(l);
  FLista_Firmware = std::make_unique<TLista_ZipInfo>();
  if (auto l = CarregaListaZipInfo(Pastas::Zips() + nomes::kZFirmwareCrc)) FLista_Firmware = std::move(l);
}

// Answers true in three cases: there is no stored CRC of the package list or no current table
// list; the new package list's CRC differs from the stored one; or any file in the new table list
// is missing from the current list or has another CRC. Files dropped from the new list are not
// looked at.
bool TClassAtualizacao::TemArquivoNovo() {
  CarregarListasNew();
  const QString atual = Pastas::Files() + nomes::kListaFileCrcAtual;
  const QString crcFlx = LeConfString(conf::kAtualizacao, conf::kCrcFlx);
  if (crcFlx.isEmpty() || !QFile::exists(atual)) {
    TDebug::Linha("TemArquivoNovo - Result: true");
    return true;
  }
  if (CrcArquivo(Pastas::Zips() + nomes::kZInfoCrcNew) != crcFlx) return true;
  auto listaAtual = TListaArquivosPorTabela::LerArquivo(atual);
  auto listaNova = TListaArquivosPorTabela::LerArquivo(Pastas::Files() + nomes::kListaFileCrc);
  for (const TClassArquivosPorTabela& t : *listaNova)
    for (const TClassFileCRC& f : t.FListaFiles) {
      const TClassFileCRC* c = listaAtual->Busca(t.FNomeTabela, f.ZipName());
      if (!c || c->FFileCRC != f.FFileCRC) return true;
    }
  return false;
}

// An empty result, a query error or a missing table all count as 0 rows, which later makes every
// file of that table be refilled.
qint64 TClassAtualizacao::ContaLinhas(const QString& tabela) {
  try {
    TQueryRef q = FDm->Search("SELECT COUNT(*) AS QTD FROM " + SqlIdentificador(tabela));
    if (!q || q->IsEmpty()) return 0;
    return q->FieldByName("QTD").AsInteger();
  } catch (const std::exception&) {
    return 0;  // a table that cannot be counted is as good as empty
  }
}

bool TClassAtualizacao::TabelasAtualizadas() {
  // Without both lists and a database nothing can be checked, so the tables count as not up to
  // date. An exception while reading the configuration JSON or while checking has the same result.
  if (!FLista || !FLista_Atual || !FDm) return false;
  try {
    TClassDbToJson::LerArquivo(Pastas::Files() + nomes::kConfJson);
  } catch (const std::exception& e) {
    TDebug::Linha("Exception ReadJsonToDb: " + Msg(e));
    return false;
  }
  try {
    return ConferirArquivos();
  } catch (const std::exception& e) {
    TDebug::Linha("Exception ConferirArquivos: " + Msg(e));
    return false;
  }
}

// Sets FAtualizar on each file of FLista that must be loaded again. The checks run in order: empty
// table, file not marked inserted in the current list, zip missing from the files folder, CRC
// changed. A file that passes all four is marked inserted. FAtualizar is only ever set here, never
// cleared.
bool TClassAtualizacao::ConferirArquivos() {
  bool tudoEmDia = true;
  const int total = FLista->Count();
  for (int ti = 0; ti < total; ++ti) {
    TClassArquivosPorTabela& t = (*FLista)[ti];
    const qint64 linhas = ContaLinhas(t.FNomeTabela);
    const int nf = t.FListaFiles.Count();
    for (int fi = 0; fi < nf; ++fi) {
      TClassFileCRC& f = t.FListaFiles[fi];
      // Table progress goes to the update bar and file progress to the download bar.
      TituloAtualizacao("ConferindoArquivos", {QString::number(ti + 1), QString::number(total)}, 2);
      PorcAtualizacao(Porcento(ti + 1, total));
      TituloDownload("ConferindoArquivos", {QString::number(fi + 1), QString::number(nf)}, 2);
      PorcDownload(Porcento(fi + 1, nf));
      const TClassFileCRC* atual = FLista_Atual->Busca(t.FNomeTabela, f.ZipName());
      if (linhas <= 0) {
        f.FAtualizar = true;
        TDebug::Linha("Tabela vazia: " + t.FNomeTabela);
      } else if (!atual || !atual->FInserido) {
        f.FAtualizar = true;
        TDebug::Linha("Arquivo não inserido: " + f.FFileName);
      } else if (!QFile::exists(Pastas::Files() + f.ZipName())) {
        f.FAtualizar = true;
        TDebug::Linha("Zip não existe: " + f.ZipName());
      } else if (atual->FFileCRC != f.FFileCRC) {
        f.FAtualizar = true;
        TDebug::Linha("Crc invalido: " + f.FFileName);
      } else {
        f.FInserido = true;
        TDebug::Linha("Crc confere: " + f.FFileName);
      }
      if (f.FAtualizar) tudoEmDia = false;
    }
  }
  return tudoEmDia;
}

void TClassAtualizacao::ApagaArquivosNaoUsados() {
  const QFileInfoList arquivos = QDir(Pastas::Zips()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  const int pacotes = FLista_Zips ? FLista_Zips->Count() : 0;
  // A package's signature file sits beside its zip and does not count.
  qsizetype contados = 0;
  for (const QFileInfo& fi : arquivos) contados += !fi.fileName().endsWith(kExtensaoAssinatura);
  // Signatures are not counted, and pruning starts only above twice the package count plus ten:
  // with 50 packages, 111 files trigger it and 110 do not.
  if (contados <= 2 * pacotes + 10) return;
  // Kept are the four list files and, for each package, its script, zip and zip signature; every
  // other file in the zips folder, hidden ones included, is deleted.
  QSet<QString> manter{nomes::kZInfoCrc, nomes::kZFirmwareCrc, nomes::kZInfoCrcNew, nomes::kZFirmwareCrcNew};
  if (FLista_Zips)
    for (const TClass_ZipInfo& z : *FLista_Zips) {
      manter.insert(z.Farquivo);
      manter.insert(z.ZipName());
      manter.insert(z.ZipName() + kExtensaoAssinatura);
    }
  for (qsizetype i = 0; i < arquivos.size(); ++i) {
    if (i % 100 == 0)
      TituloAtualizacao("ConferindoArquivos", {QString::number(i), QString::number(arquivos.size())}, 2);
    if (!manter.contains(arquivos[i].fileName())) QFile::remove(arquivos[i].absoluteFilePath());
  }
}

// Returns true when the package must be downloaded. It tries to restore the script from the zip
// already on disk, but only after that zip passes the manifest check and its detached signature. A
// name that leaves the folder, a missing or empty zip, or any failed check means a download.
bool TClassAtualizacao::ConfereZip(TClass_ZipInfo& zip) {
  const QString arquivoZip = Pastas::Zips() + zip.ZipName();
  if (!NomeSeguro(zip.Farquivo)) return true;
  if (!QFile::exists(arquivoZip) || QFileInfo(arquivoZip).size() == 0) return true;
  // Only the package the release's manifest lists, signed by the maker, is unpacked;
  // otherwise it is fetched again.
  if (const QString motivo = FManifesto ? FManifesto->ConfereArquivo("zips/" + zip.ZipName(), arquivoZip)
                                        : QString::fromUtf8("sem manifesto assinado");
      !motivo.isEmpty()) {
    TDebug::Linha("Pacote fora do manifesto (" + motivo + "): " + arquivoZip);
    return true;
  }
  if (const TResultadoAssinatura a = VerificaAssinaturaArquivo(arquivoZip); a != TResultadoAssinatura::raValida) {
    TDebug::Linha("Pacote sem assinatura válida (" + TextoResultadoAssinatura(a) + "): " + arquivoZip);
    return true;
  }
  // An extraction failure is only logged; the existence and CRC checks below decide the result.
  try {
    ExtraiZip(arquivoZip, Pastas::Zips(), false);
  } catch (const std::exception& e) {
    TDebug::Linha("Falha ao descompactar: " + arquivoZip + " " + Msg(e));
  }
  const QString arquivo = Pastas::Zips() + zip.Farquivo;
  if (!QFile::exists(arquivo)) {
    TDebug::Linha("Falha ao descompactar? Arq. não encontrado " + arquivo);
    return true;
  }
  const QString crc = CrcArquivo(arquivo);
  // An empty CRC means the script could not be read.
  if (crc.isEmpty()) return true;
  if (crc != zip.Fcrc) {
    TDebug::Linha("CRC não bate: " + arquivo + " - Lista: " + zip.Fcrc + " - Arq: " + crc);
    return true;
  }
  return false;
}

// Prunes first, then sets Fbaixar per package and answers whether none needs a download. A script
// already present with its listed CRC leaves Fbaixar unchanged. One with another CRC is deleted
// and restored from its zip when possible. An empty file is fetched, and a missing one is restored
// from the zip when possible.
bool TClassAtualizacao::ZipsBaixados() {
  ApagaArquivosNaoUsados();
  bool tudo = true;
  const int total = FLista_Zips ? FLista_Zips->Count() : 0;
  for (int p = 0; p < total; ++p) {
    TClass_ZipInfo& z = (*FLista_Zips)[p];
    // Progress is reported only on every 100th package.
    if (p % 100 == 0) {
      TituloAtualizacao("ConferindoArquivos", {QString::number(p + 1), QString::number(total)}, 2);
      PorcAtualizacao(Porcento(p + 1, total));
    }
    const QString arquivo = Pastas::Zips() + z.Farquivo;
    const QFileInfo fi(arquivo);
    if (!NomeSeguro(z.Farquivo)) {
      z.Fbaixar = true;
    } else if (fi.exists() && fi.size() > 0) {
      const QString crc = CrcArquivo(arquivo);
      if (crc.isEmpty()) {
        z.Fbaixar = true;
      } else if (crc != z.Fcrc) {
        QFile::remove(arquivo);
        z.Fbaixar = ConfereZip(z);
      }
    } else if (fi.exists()) {
      z.Fbaixar = true;
    } else {
      z.Fbaixar = ConfereZip(z);
    }
    if (z.Fbaixar) tudo = false;
  }
  return tudo;
}

// Both checks always run, because each sets the flags that the later download steps read; an
// update is pending unless both are up to date.
bool TClassAtualizacao::TemAtualizacao() {
  CarregarListasNew();
  const bool tabelas = TabelasAtualizadas();
  const bool zips = ZipsBaixados();
  return !(tabelas && zips);
}

// Fetches and unpacks every table file flagged by ConferirArquivos. It stops at the first failure
// and reports that zip's name in _ErroTabelas.
bool TClassAtualizacao::BaixarEUnzip(QString& _ErroTabelas) {
  for (TClassArquivosPorTabela& t : *FLista)
    for (TClassFileCRC& f : t.FListaFiles) {
      if (!f.FAtualizar) continue;
      const QString zip = f.ZipName();
      if (!NomeSeguro(zip)) {
        f.FErro = true;
      } else {
        // Removing the zip before the download means only a fresh copy passes the existence check
        // below. A download error is only logged, because that check decides.
        QFile::remove(Pastas::Files() + zip);
        if (const QString e = Baixa(FRaiz, Pastas::Files(), zip); !e.isEmpty())
          TDebug::Linha("BaixarEUnzip - DownloadFile - FPathServidor: " + FRaiz + " - FPathFiles: " +
                        Pastas::Files() + " - FileNameZip: " + zip + " Error: " + e);
        if (!QFile::exists(Pastas::Files() + zip)) {
          f.FErro = true;
        } else {
          try {
            // The old SQL file is removed before extracting for the same reason, so a stale copy
            // cannot satisfy the check that follows.
            QFile::remove(FPathUnzip + f.SqlName());
            ExtraiZip(Pastas::Files() + zip, FPathUnzip, false);
            if (!QFile::exists(FPathUnzip + f.SqlName()))
              throw std::runtime_error(("arquivo não encontrado no zip: " + f.SqlName()).toStdString());
            f.FErro = false;
          } catch (const std::exception& e) {
            TDebug::Linha("BaixarEUnzip - Unzip - _FolderZip: " + Pastas::Files() + " - _FolderSql: " + FPathUnzip +
                          " - _File: " + zip + " Error: " + Msg(e));
            f.FErro = true;
          }
        }
      }
      if (f.FErro) {
        _ErroTabelas = zip;
        TDebug::Linha("falha na atualização de tabelas");
        return false;
      }
    }
  return true;
}

// Refills one table from its files inside one transaction: it deletes all rows, drops the indexes,
// runs each file's SQL batch by batch under the authorizer and budget guards, rebuilds the indexes
// and commits. A table with an errored file is only named in erro, and one with nothing to update
// is left untouched.
void TClassAtualizacao::AplicaTabela(TClassArquivosPorTabela& t, int pos, int total, QString& erro) {
  TDebug::Linha("Verificando tabela: " + t.FNomeTabela);
  bool temErro = false, temAtualizacao = false;
  for (const TClassFileCRC& f : t.FListaFiles) {
    temErro |= f.FErro;
    temAtualizacao |= f.FAtualizar;
  }
  if (temErro) {
    erro += t.FNomeTabela + "\n";
    return;
  }
  if (!temAtualizacao) return;
  TDebug::Linha("Tabela tem atualização: " + t.FNomeTabela);
  // On any failure the table goes back to its state before the DELETE and none of
  // its files counts as inserted, so the next check fills it again.
  auto desfaz = [&] {
    FDm->Rollback();
    for (TClassFileCRC& f : t.FListaFiles) f.FInserido = false;
  };
  FDm->StartTransaction();
  const QString apaga = "DELETE FROM " + SqlIdentificador(t.FNomeTabela);
  TDebug::Linha("Apagando dados da tabela: " + t.FNomeTabela + " - " + apaga);
  // The table's indexes are dropped for the refill and built again before the
  // commit, inside the same transaction: building an index once is far cheaper
  // than keeping it up to date row by row, and a rollback restores them with the rows.
  QStringList indices;
  try {
    FDm->Exec(apaga);
    // Indexes with NULL sql are the ones SQLite creates itself for constraints; they cannot be
    // dropped or recreated from text, so the query leaves them out.
    TQueryRef q = FDm->Search(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ? COLLATE NOCASE",
        {t.FNomeTabela});
    for (q->First(); !q->Eof(); q->Next()) {
      indices << q->Field(1).AsString();
      FDm->Exec("DROP INDEX " + SqlIdentificador(q->Field(0).AsString()));
    }
  } catch (const std::exception& e) {
    TDebug::Linha("Falha na tabela: " + t.FNomeTabela + " - " + Msg(e));
    erro += t.FNomeTabela + "\n";
    desfaz();
    return;
  }
  const int nf = t.FListaFiles.Count();
  for (int fi = 0; fi < nf; ++fi) {
    TClassFileCRC& f = t.FListaFiles[fi];
    TDebug::Linha("vArquivo.Inserido: " + f.SqlName());
    // The table a file may fill is the one the signed manifest gives it, and it
    // must be a table of the catalogue.
    const TEntradaManifesto* em = FManifesto ? FManifesto->Entrada(f.ZipName()) : nullptr;
    // This check runs per file, so a file whose manifest entry is missing or names another table
    // rolls back the whole table, including files applied before it.
    if (!em || em->FTabela.compare(t.FNomeTabela, Qt::CaseInsensitive) != 0 || !TabelaDoCatalogo(t.FNomeTabela)) {
      if (!em)
        Recusa(f.ZipName(), "o arquivo não consta do manifesto assinado");
      else
        Recusa(f.ZipName(), "o manifesto não o deixa gravar na tabela %1", t.FNomeTabela);
      erro += f.FFileName + "\n";
      desfaz();
      return;
    }
    // The file is marked inserted before reading so SalvaListas records it; each failure below
    // clears this mark again.
    f.FInserido = true;
    QFile arq(FPathUnzip + f.SqlName());
    if (!arq.open(QIODevice::ReadOnly)) {
      desfaz();
      // An unreadable SQL file rolls back and escapes as an exception, which AtualizaTabelas holds
      // until the lists are saved.
      throw std::runtime_error(("Falha ao ler arquivo: \n" + f.SqlName()).toStdString());
    }
    // The maker's SQL files are Windows-1252 text.
    QStringList linhas = DecodeTextFile(arq.readAll()).split('\n');
    // Windows line ends are stripped, and the empty piece after a final newline is dropped.
    for (QString& l : linhas)
      if (l.endsWith('\r')) l.chop(1);
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    TituloAtualizacao("InserindoTabela", {QString::number(pos), QString::number(total)}, 2);
    PorcAtualizacao(Porcento(pos, total));
    TituloDownload("InserindoArquivo", {QString::number(fi + 1), QString::number(nf)}, 2);
    const QStringList lotes = LotesSql(linhas);
    qsizetype linha = 0;
    // One budget guard covers all batches of this file, so its step, row and time limits apply to
    // the file as a whole.
    TGuardaOrcamento orcamento(FDm->Handle());
    for (qsizetype b = 0; b < lotes.size(); ++b) {
      // Progress uses the batch's last line number, capped at the last line: with 250 lines, batch
      // 3 reports 249, which is 99 percent, and 100 is set after the loop.
      linha = b == 0 ? 0 : std::min<qsizetype>(b * 100, linhas.size() - 1);
      try {
        if (!lotes[b].trimmed().isEmpty()) {
          // The authorizer is installed for each non-empty batch and removed when the batch ends,
          // so the index rebuild and the commit run without it.
          TGuardaAutorizacao guarda(FDm->Handle(), t.FNomeTabela);
          try {
            FDm->Exec(lotes[b]);
          } catch (const std::exception&) {
            // When the budget interrupted the batch, its reason replaces SQLite's message.
            if (!orcamento.Motivo().isEmpty()) throw std::runtime_error(orcamento.Motivo().toStdString());
            throw;
          }
        }
      } catch (const std::exception& e) {
        TDebug::Linha("Falha no arquivo: " + f.FFileName + " - " + Msg(e));
        erro += f.FFileName + "\n";
        // A failed batch deletes this file's zip so it is fetched again, and rolls the table back
        // to its state before the DELETE.
        QFile::remove(Pastas::Files() + f.ZipName());
        f.FInserido = false;
        FDm->Rollback();
        return;
      }
      PorcDownload(Porcento(linha, linhas.size()));
    }
    PorcDownload(100);
  }
  try {
    // Indexes are recreated from the SQL text saved before they were dropped.
    for (const QString& i : indices) FDm->Exec(i);
  } catch (const std::exception& e) {
    TDebug::Linha("Falha na tabela: " + t.FNomeTabela + " - " + Msg(e));
    erro += t.FNomeTabela + "\n";
    desfaz();
    return;
  }
  // A COMMIT that fails (disk full, a lock held past the busy time-out) leaves the
  // table as it was: none of its files counts as inserted, so the next check
  // fills it again, and the user is told.
  try {
    FDm->Commit();
  } catch (const std::exception& e) {
    TDebug::Linha("Falha ao gravar a tabela: " + t.FNomeTabela + " - " + Msg(e));
    erro += t.FNomeTabela + "\n";
    FTabelasNaoGravadas += t.FNomeTabela + "\n";
    desfaz();
  }
}

// Writes FLista, carrying the inserted marks set during the refill, as the current list and reads
// it back, so the next ConferirArquivos compares against what was applied.
void TClassAtualizacao::SalvaListas() {
  const QString atual = Pastas::Files() + nomes::kListaFileCrcAtual;
  TDebug::Linha("Verificando se lista atual existe");
  if (QFile::exists(atual)) TDebug::Linha("lista atual existe - apagar");
  TDebug::Linha("destruindo FLista_Atual");
  FLista_Atual.reset();
  TDebug::Linha("FLista_Atual apagada");
  // The new list replaces the old one in a single rename: a crash leaves one of them.
  TDebug::Linha("lista atual existe - apagada");
  TDebug::Linha("salvando lista nova");
  FLista->SalvaArquivo(atual);
  TDebug::Linha("lista nova salva");
  TDebug::Linha("lendo lista nova");
  FLista_Atual = TListaArquivosPorTabela::LerArquivo(atual);
  TDebug::Linha("lista nova lida");
}

// Returns false only when the lists or the database are missing or a table file could not be
// fetched. Per-table failures still return true and are listed in _ErroTabelas; tables whose
// commit failed are also listed in FTabelasNaoGravadas.
bool TClassAtualizacao::AtualizaTabelas(QString& _ErroTabelas) {
  _ErroTabelas.clear();
  FTabelasNaoGravadas.clear();
  if (!FLista || !FDm) return false;
  if (!BaixarEUnzip(_ErroTabelas)) return false;
  QString erro;
  std::exception_ptr escapou;
  try {
    const int total = FLista->Count();
    // An exception escaping a table is held so the list is still saved with the marks reached so
    // far, and then rethrown; in that case the pictures are not refreshed.
    for (int t = 0; t < total; ++t) AplicaTabela((*FLista)[t], t + 1, total, erro);
  } catch (...) {
    escapou = std::current_exception();
  }
  if (!erro.isEmpty()) {
    TDebug::Linha(erro);
    _ErroTabelas = erro;
  }
  SalvaListas();
  if (escapou) std::rethrow_exception(escapou);
  AtualizaImagensLocalizacao();
  AtualizaImagensAdaptadores();
  TDebug::Linha("resultado ok atualização de tabelas");
  return true;
}

// Fetches the detached signature next to the zip. The download's own result is ignored, because
// verifying the zip decides. A zip that fails is deleted with its signature and named in
// FPacotesRecusados.
bool TClassAtualizacao::PacoteAssinado(const QString& raiz, const QString& pasta, const QString& nomeZip) {
  const QString sig = nomeZip + kExtensaoAssinatura;
  Baixa(raiz, pasta, sig);
  const TResultadoAssinatura a = VerificaAssinaturaArquivo(pasta + nomeZip);
  if (a == TResultadoAssinatura::raValida) return true;
  // A package the maker did not sign is never unpacked, and does not stay.
  TDebug::Linha("Pacote recusado (" + TextoResultadoAssinatura(a) + "): " + nomeZip);
  QFile::remove(pasta + nomeZip);
  QFile::remove(pasta + sig);
  FPacotesRecusados += nomeZip + "\n";
  return false;
}

// Downloads, verifies and unpacks each package with Fbaixar set, returning false at the first
// failure. That package keeps its Fbaixar flag, while each package finished before it has Fbaixar
// cleared. Progress is reported on every tenth package.
bool TClassAtualizacao::BaixarZips() {
  FPacotesRecusados.clear();
  const int total = FLista_Zips ? FLista_Zips->Count() : 0;
  for (int p = 0; p < total; ++p) {
    TClass_ZipInfo& z = (*FLista_Zips)[p];
    if ((p + 1) % 10 == 0) {
      TituloAtualizacao("BaixandoArquivoFLX", {QString::number(p + 1), QString::number(total)}, 2);
      PorcAtualizacao(Porcento(p + 1, total));
    }
    if (!z.Fbaixar) continue;
    const QString nomeZip = z.ZipName();
    if (!NomeSeguro(z.Farquivo) || !NomeSeguro(nomeZip)) {
      Recusa(z.Farquivo, "nome que sai da pasta dos pacotes");
      z.FErro = true;
    } else {
      // The old zip and signature are removed first, so only a fresh download can pass the checks
      // that follow.
      QFile::remove(Pastas::Zips() + nomeZip);
      QFile::remove(Pastas::Zips() + nomeZip + kExtensaoAssinatura);
      const bool ok = Baixa(FRaiz + "zips/", Pastas::Zips(), nomeZip).isEmpty();
      if (!ok || !QFile::exists(Pastas::Zips() + nomeZip)) {
        z.FErro = true;
      } else if (!PacoteAssinado(FRaiz + "zips/", Pastas::Zips(), nomeZip)) {
        z.FErro = true;
      } else {
        try {
          ExtraiZip(Pastas::Zips() + nomeZip, Pastas::Zips(), false);
        } catch (const std::exception& e) {
          TDebug::Linha("Falha ao descompactar: " + Pastas::Zips() + nomeZip + " " + Msg(e));
          z.FErro = true;
        }
      }
    }
    if (z.FErro) return false;
    z.Fbaixar = false;
  }
  return true;
}

// Builds picture names from the first column of sql, skipping empty, "+" and "--", wrapping each
// in prefixo and sufixo and appending extras. A query failure is logged and leaves only the
// extras. A problem with one picture is logged and the loop goes on.
void TClassAtualizacao::AtualizaImagens(const QString& sql, const QString& pastaServidor, const QString& pastaLocal,
                                        const QStringList& extras, const QString& prefixo, const QString& sufixo,
                                        const QString& rotuloErro) {
  TituloDownload(QString());
  PorcDownload(0);
  QDir().mkpath(pastaLocal);
  QStringList nomesImagens;
  try {
    TQueryRef q = FDm->Search(sql);
    for (q->First(); !q->Eof(); q->Next()) {
      const QString v = q->Field(0).AsString();
      if (v.isEmpty() || v == "+" || v == "--") continue;
      nomesImagens << prefixo + v + sufixo;
    }
  } catch (const std::exception& e) {
    TDebug::Linha(rotuloErro + Msg(e));
  }
  nomesImagens << extras;
  const int total = static_cast<int>(nomesImagens.size());
  for (int i = 0; i < total; ++i) {
    const QString& nome = nomesImagens[i];
    try {
      if (!NomeSeguro(nome)) throw std::runtime_error(("nome de imagem inválido: " + nome).toStdString());
      // A picture is the one the signed manifest lists: one already here with the
      // same hash stays, any other is fetched and checked.
      const auto caminho = CaminhoNaRaiz(FRaiz, pastaServidor, nome);
      // The picture's server path is resolved against the root and must be a manifest entry; with
      // no manifest, every picture is rejected.
      const TEntradaManifesto* e = caminho && FManifesto ? FManifesto->Entrada(*caminho) : nullptr;
      if (!e) throw std::runtime_error(("não consta do manifesto assinado: " + nome).toStdString());
      const QFileInfo local(pastaLocal + nome);
      // The local copy stays only when its size and SHA-256 match the entry, and hashing reads at
      // most the listed size. Without an HTTP client, a picture that differs is left as it is.
      const bool igual = local.exists() && local.size() == e->FTamanho &&
                         Sha256Arquivo(local.absoluteFilePath(), e->FTamanho) == e->FSha256;
      if (!igual && FPHttp) {
        TituloDownload("BaixandoImagem", {nome}, 1);
        if (const QString falha = Baixa(pastaServidor, pastaLocal, nome); !falha.isEmpty())
          throw std::runtime_error(("falha ao baixar " + nome + ": " + falha).toStdString());
        TituloDownload(QString());
      }
    } catch (const std::exception& e) {
      TDebug::Linha(rotuloErro + Msg(e));
    }
    PorcAtualizacao(Porcento(i + 1, total));
  }
}

void TClassAtualizacao::AtualizaImagensLocalizacao() {
  TituloAtualizacao("VerificandoLocalizacoes", {}, -1);
  // A LOCAL_CONECT value of 12 becomes the file LOC_GEN_12.png. The query also excludes '0',
  // besides the values AtualizaImagens skips itself.
  AtualizaImagens(
      "SELECT DISTINCT A.LOCAL_CONECT FROM ASSOCIACAO_MODELO_SISTEMA A  WHERE (1=1)     AND A.LOCAL_CONECT IS NOT "
      "NULL     AND A.LOCAL_CONECT <> '0'     AND A.LOCAL_CONECT <> '+'     AND A.LOCAL_CONECT <> '--' ",
      FRaiz + "localizacao/", Pastas::Localizacao(), {}, "LOC_GEN_", ".png", "Erro DownloadLocalizacao: ");
}

void TClassAtualizacao::AtualizaImagensAdaptadores() {
  TituloAtualizacao("VerificandoAdaptadores", {}, -1);
  // Adapter names are used as they are, and the default adapter picture is always added to the
  // list.
  AtualizaImagens("SELECT DISTINCT A.arquivo_adaptador_v3 FROM ADAPTADORES A WHERE A.arquivo_adaptador_v3 IS NOT NULL",
                  FRaiz + "adaptadores/", Pastas::Adaptadores(), {nomes::kAdaptadorPadrao}, "", "",
                  "Erro DownloadAdaptadores: ");
}

}  // namespace tovra
