#pragma once
// The catalogue update: keeps the catalogue tables, the script packages and the
// pictures in step with the maker's file server, downloading only what changed and
// re-filling a changed table completely inside one transaction.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/manifesto.h"
#include "common/posse_eventos.h"
#include "diagnosis/flx.h"
#include "update/filecrc.h"

namespace tovra {

class TClassHttpLib;
class TDmTovra;

// Caption handler: a dictionary key, its arguments and their count (-1: show the
// text unchanged). An empty key clears the line.
using TEventoTitulo = std::function<void(const QString& chave, const QStringList& args, int quantidade)>;
using TEventoPorcentagem = std::function<void(int porcentagem)>;

class TClassAtualizacao : public TVidaEventos {
 public:
  // Creates the unzip folder and loads the CRC lists. Without a download object
  // (offline) nothing can be fetched. raizServidor is the catalogue file root
  // (ending in "files/" or "homolog/").
  TClassAtualizacao(TClassHttpLib* _PHttp, TDmTovra* dm, const QString& raizServidor);
  ~TClassAtualizacao();

  void CarregarListasNew();
  void CarregaListasAtuais();
  // The quick check: true when the server has news.
  bool TemArquivoNovo();
  bool TabelasAtualizadas();
  bool ZipsBaixados();
  bool TemAtualizacao();
  // False when a table file failed to download; _ErroTabelas gets the failing names.
  bool AtualizaTabelas(QString& _ErroTabelas);
  bool BaixarZips();
  // The tables whose COMMIT failed in the last AtualizaTabelas, one name a line;
  // they are back as they were and their files count as not inserted.
  QString TabelasNaoGravadas() const { return FTabelasNaoGravadas; }
  // The packages of the last BaixarZips refused for a missing or wrong signature,
  // one zip name a line; they were deleted and nothing of them was unpacked.
  QString PacotesRecusados() const { return FPacotesRecusados; }
  // Every file of this engine's work refused against the release's signed
  // manifest ("name: reason"), in the order met.
  const QStringList& ArquivosRecusados() const { return FArquivosRecusados; }
  // The release's manifest the engine works with (none: nothing is taken).
  const TManifesto* Manifesto() const { return FManifesto.get(); }

  // The steps, public for the screens and the tests.
  bool ConferirArquivos();
  void ApagaArquivosNaoUsados();
  bool ConfereZip(TClass_ZipInfo& zip);
  void AtualizaImagensLocalizacao();
  void AtualizaImagensAdaptadores();

  TLista_ZipInfo* ListaZips() const { return FLista_Zips.get(); }
  TLista_ZipInfo* ListaFirmware() const { return FLista_Firmware.get(); }
  TListaArquivosPorTabela* Lista() const { return FLista.get(); }
  TListaArquivosPorTabela* ListaAtual() const { return FLista_Atual.get(); }
  QString PathUnzip() const { return FPathUnzip; }

  TEventoPorcentagem Event_PorcAtualizacao;
  TEventoPorcentagem Event_PorcDownload;
  TEventoTitulo Event_TituloAtualizacao;
  TEventoTitulo Event_TituloDownload;

 private:
  // Fetches one file of the release; it takes its name only when it is the one the
  // manifest lists. Empty on success, else the reason.
  QString Baixa(const QString& raiz, const QString& pasta, const QString& nome);
  // A file the manifest does not vouch for: the reason (Portuguese, a "%1" taking
  // detalhe) goes to the log as it is and to ArquivosRecusados in the run's language.
  void Recusa(const QString& nome, const char* motivo, const QString& detalhe = QString());
  void TituloAtualizacao(const QString& chave, const QStringList& args = {}, int n = -1);
  void TituloDownload(const QString& chave, const QStringList& args = {}, int n = -1);
  void PorcAtualizacao(int p);
  void PorcDownload(int p);
  bool BaixarEUnzip(QString& _ErroTabelas);
  // Fetches the package's signature beside it and checks it; a package without a
  // valid one is deleted (with its signature) and listed in PacotesRecusados.
  bool PacoteAssinado(const QString& raiz, const QString& pasta, const QString& nomeZip);
  void AplicaTabela(TClassArquivosPorTabela& tabela, int t, int total, QString& erro);
  void SalvaListas();
  qint64 ContaLinhas(const QString& tabela);
  void AtualizaImagens(const QString& sql, const QString& pastaServidor, const QString& pastaLocal,
                       const QStringList& extras, const QString& prefixo, const QString& sufixo,
                       const QString& rotuloErro);

  QString FPathUnzip;
  TClassHttpLib* FPHttp = nullptr;
  TDmTovra* FDm = nullptr;
  QString FRaiz;
  std::unique_ptr<TListaArquivosPorTabela> FLista;
  std::unique_ptr<TListaArquivosPorTabela> FLista_Atual;
  std::unique_ptr<TLista_ZipInfo> FLista_Zips;
  std::unique_ptr<TLista_ZipInfo> FLista_Firmware;
  QString FTabelasNaoGravadas;
  QString FPacotesRecusados;
  QStringList FArquivosRecusados;
  std::shared_ptr<const TManifesto> FManifesto;
};

// A table name as it enters assembled SQL: double-quoted, inner quotes doubled.
QString SqlIdentificador(const QString& nome);

// What one table file may make the database do: its longest text or blob and
// statement, the rows it may write, and how long it may run. A file past any of
// them fails as a bad batch does and its table goes back to what it was.
struct TOrcamentoArquivoTabela {
  int FMaiorValor = 8 << 20;     // bytes of one text or blob
  int FMaiorComando = 16 << 20;  // bytes of one batch's SQL
  qint64 FMaximoLinhas = 5000000;
  // Virtual-machine steps: a statement that keeps making rows (a recursive query
  // without end) is stopped here, before it counts as rows written.
  qint64 FMaximoPassos = 4000000000LL;
  qint64 FMaximoMs = 120000;
};
TOrcamentoArquivoTabela& OrcamentoArquivoTabela();

// The SQL file's batches: line 0 alone, then every 100 lines, then the rest; lines
// are joined with nothing between them.
QStringList LotesSql(const QStringList& linhas);

}  // namespace tovra
