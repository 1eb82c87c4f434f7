// tovra-cli services: the service roots in force and whether each answers;
// tovra-cli download: one file from the file server with the size check.
#include "app/cli.h"
#include "common/textos.h"
#include "online/restlib.h"
#include "online/servicos.h"
#include "online/servicos_config.h"

namespace tovra::cli {
namespace {

// Prints each service root from the configuration in force, then three live checks. Each check
// makes a network call, so the command can take a while when offline.
int Servicos(const TArgs&) {
  const TClassServicosConfig& c = TServicos::Config();
  // The column width comes from the longest translated label plus two. Each label passed to Linha
  // must be one of these strings, or its value will not line up.
  const TColunas col{"núcleo do portal", "núcleo brevanta", "método brevanta", "sincronismo brevanta",
                     "servidor de arquivos", "arquivos do programa", "CEPs", "teste de internet"};
  Out(col.Linha("núcleo do portal", c.FPortalCore));
  Out(col.Linha("núcleo brevanta", c.FBrevantaCore));
  Out(col.Linha("método brevanta", c.FBrevantaMetodo));
  Out(col.Linha("sincronismo brevanta", c.FBrevantaSync));
  // The file server line also shows the release path that download and update fetch from.
  Out(col.Linha("servidor de arquivos", c.FServidorArquivos + "  (release: " + TServicos::ReleaseServidor() + ")"));
  Out(col.Linha("arquivos do programa", c.FArquivosPrograma));
  Out(col.Linha("CEPs", c.FCep));
  Out(col.Linha("teste de internet", c.FPaginaInternet));
  auto sim = [](bool v) { return v ? Tx("sim") : Tx("não"); };
  Out(Tx("internet acessível: %1").arg(sim(VerificaInternet(true))));
  Out(Tx("servidor de métodos no ar: %1").arg(sim(TServicosBrevanta::ServidorOnline())));
  Out(Tx("servidor de sincronismo no ar: %1").arg(sim(TServicosSincronismo::ServidorSincronismoOnline())));
  return 0;
}

// tovra-cli download <name on the release path> [--to folder] [--as local name]
int Baixa(const TArgs& a) {
  // The file name on the release path is the first positional argument; without it the usage is
  // printed and the exit code is 2.
  if (a.Posicionais().isEmpty()) {
    Err(Tx("uso") + ": tovra-cli download <file> [--to folder] [--as name]");
    return 2;
  }
  // The destination folder defaults to the current one and is given a trailing slash before being
  // passed to GetFile.
  QString destino = a.Opcao("to", ".");
  if (!destino.endsWith('/')) destino += '/';
  TClassHttpLib http;
  bool ok = http.GetFile(TServicos::ReleaseServidor(), destino, a.Posicionais().first(), a.Opcao("as"));
  // On success the number of bytes received is printed; any failure prints one word and exits with
  // 1.
  Out(ok ? QString("ok: %1 bytes").arg(http.BytesBaixados()) : Tx("falhou"));
  return ok ? 0 : 1;
}

// Both commands join the registry while static objects are built, before main looks them up.
TCliRegistro rServicos{"services", "mostra os endereços dos serviços em vigor e se respondem", &Servicos};
TCliRegistro rBaixa{"download", "baixa um arquivo do caminho da release conferindo o tamanho", &Baixa};

}  // namespace
}  // namespace tovra::cli
