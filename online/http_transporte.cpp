/*
 * Runs one HTTP request to completion on the calling thread. ExecutaHttp first refuses addresses
 * through MotivoUrlRecusada and HostLoopback, then drives a libcurl easy handle inside a multi
 * handle so it can measure silence itself. The three callbacks share one TContexto, which records
 * the last activity and decides, on the first body piece, whether the body goes to the caller's
 * receiver or into the response. After the loop the outcome becomes FTransporteOk, FStatus and
 * FErro. The two encoders percent-encode path text for callers that build URLs.
 */
#include "online/http_transporte.h"

#include <QUrl>
#include <chrono>
#include <curl/curl.h>

#include "common/textos.h"

namespace tovra {

namespace {

using Relogio = std::chrono::steady_clock;

// A function-local static runs curl_global_init once, on the first exchange, and
// curl_global_cleanup at program exit.
struct TCurlGlobal {
  TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~TCurlGlobal() { curl_global_cleanup(); }
};
void GaranteCurl() { static TCurlGlobal g; }

// State shared by the header, write and progress callbacks of one exchange. It lives on
// ExecutaHttp's stack and points at that call's request and response, so it is valid only during
// that call.
struct TContexto {
  const TPedidoHttp* FPedido = nullptr;
  TRespostaHttp* FResposta = nullptr;
  CURL* FEasy = nullptr;
  // False until the connection is known to be up. Until then the loop applies the connect plus
  // read budget, not the per-silence read budget.
  bool FConectado = false;
  bool FIniciou = false;
  // Decided on the first body piece and kept for the rest of the transfer.
  bool FEntregaAoReceptor = false;
  bool FReceptorRecusou = false;
  long long FRecebidos = 0;
  // The last progress counters seen, so repeated progress calls without new bytes are not taken as
  // activity.
  curl_off_t FUltimoDl = 0, FUltimoUl = 0;
  Relogio::time_point FUltimaAtividade = Relogio::now();

  void Atividade() {
    FConectado = true;
    FUltimaAtividade = Relogio::now();
  }
};

size_t AoCabecalho(char*, size_t s, size_t n, void* ud) {
  static_cast<TContexto*>(ud)->Atividade();
  // Returning less than s * n would make libcurl abort the transfer.
  return s * n;
}

size_t AoEscrever(char* p, size_t s, size_t n, void* ud) {
  auto* c = static_cast<TContexto*>(ud);
  const size_t total = s * n;
  c->Atividade();
  if (!c->FIniciou) {
    c->FIniciou = true;
    long status = 0;
    // The headers are complete by the first body piece, so the status and Content-Length can be
    // read here.
    curl_easy_getinfo(c->FEasy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t cl = -1;
    curl_easy_getinfo(c->FEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
    c->FResposta->FTamanhoAnunciado = cl;
    // Only a successful reply goes to the receiver (the file); an error page is
    // kept as the body for the log.
    c->FEntregaAoReceptor = status >= 200 && status < 300 && c->FPedido->FAoReceber;
    if (status >= 200 && status < 300 && c->FPedido->FAoIniciar) c->FPedido->FAoIniciar(cl);
  }
  if (c->FEntregaAoReceptor) {
    if (!c->FPedido->FAoReceber(p, total)) {
      c->FReceptorRecusou = true;
      // Returning 0 makes libcurl stop with a write error. The flag lets ExecutaHttp report it as
      // a failure to store the data.
      return 0;
    }
    c->FRecebidos += static_cast<long long>(total);
    if (c->FPedido->FAoProgredir) c->FPedido->FAoProgredir(c->FRecebidos);
  } else {
    c->FResposta->FCorpo.append(p, static_cast<qsizetype>(total));
  }
  return total;
}

int AoProgresso(void* ud, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* c = static_cast<TContexto*>(ud);
  // libcurl calls this periodically even when nothing moves. Only a change in the counters renews
  // the activity time; otherwise a stalled transfer would never time out.
  if (dlnow != c->FUltimoDl || ulnow != c->FUltimoUl) {
    c->FUltimoDl = dlnow;
    c->FUltimoUl = ulnow;
    c->Atividade();
  }
  // Returning 0 lets the transfer go on.
  return 0;
}

}  // namespace

bool HostLoopback(const QString& host) {
  QString h = host.trimmed().toLower();
  // Strips the brackets of an IPv6 host as QUrl gives it: "[::1]" becomes "::1".
  if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
  // "localhost." would go to the resolver: only the plain name is this machine.
  if (h == "localhost") return true;
  if (h == "::1" || h == "0:0:0:0:0:0:0:1") return true;
  const QStringList partes = h.split('.');
  if (partes.size() != 4) return false;
  for (const QString& p : partes) {
    bool ok = false;
    const int v = p.toInt(&ok, 10);
    if (!ok || p.isEmpty() || p.size() > 3 || v < 0 || v > 255) return false;
  }
  return partes[0].toInt() == 127;
}

QString MotivoUrlRecusada(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  // A URL without a host, such as a file URL, is refused here.
  if (!u.isValid() || u.host().isEmpty()) return Tx("endereço inválido");
  const QString esquema = u.scheme().toLower();
  // An empty reason means the address is accepted.
  if (esquema == "https") return QString();
  if (esquema == "http") {
    if (HostLoopback(u.host())) return QString();
    return Tx("http sem criptografia só é aceito para esta máquina (%1)").arg(u.host());
  }
  return Tx("protocolo não aceito: %1").arg(esquema);
}

TRespostaHttp ExecutaHttp(const TPedidoHttp& pedido) {
  GaranteCurl();
  TRespostaHttp r;
  if (const QString motivo = MotivoUrlRecusada(pedido.FUrl); !motivo.isEmpty()) {
    // The caller logs FErro with the address as it may be shown (a password in a
    // path is the caller's to hide).
    r.FErro = Tx("Endereço recusado: %1").arg(motivo);
    return r;
  }
  // The multi interface lets the loop below check its own time-outs between short polls, which a
  // single blocking transfer call would not allow.
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    r.FErro = Tx("libcurl indisponível");
    return r;
  }

  TContexto ctx;
  ctx.FPedido = &pedido;
  ctx.FResposta = &r;
  ctx.FEasy = easy;

  const QByteArray url = pedido.FUrl.toUtf8();
  curl_easy_setopt(easy, CURLOPT_URL, url.constData());
  // Keeps libcurl from using signals for its own time-outs.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Dot segments in the path are sent as given, not collapsed.
  curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
  // Redirects are not followed, so a 3xx reply comes back to the caller as its status.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Plain http goes only to this machine, and never through a proxy (a proxy would
  // see, and could answer, what was meant for a local service); https follows the
  // user's proxy settings except for this machine.
  const bool textoPuro = QUrl(pedido.FUrl).scheme().compare("http", Qt::CaseInsensitive) == 0;
  // "*" turns the proxy off for every host. The list form turns it off only for the loopback
  // names.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, textoPuro ? "*" : "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tovra/" TOVRA_VERSION_TEXT);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(pedido.FTimeoutConexaoMs));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AoEscrever);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &ctx);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &AoCabecalho);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &ctx);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &AoProgresso);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &ctx);

  // Any method other than HEAD, POST or PUT is sent as GET.
  if (pedido.FMetodo == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (pedido.FMetodo == "POST" || pedido.FMetodo == "PUT") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size is given explicitly, so a body containing zero bytes is sent whole rather than cut
    // at the first one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.FCorpo.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, pedido.FCorpo.constData());
    if (pedido.FMetodo == "PUT") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  curl_slist* cabecalhos = nullptr;
  for (const auto& [nome, valor] : pedido.FCabecalhos) {
    QByteArray linha = nome + ": " + valor;
    cabecalhos = curl_slist_append(cabecalhos, linha.constData());
  }
  // An empty Expect header keeps libcurl from waiting for a 100 Continue before it sends a POST or
  // PUT body.
  cabecalhos = curl_slist_append(cabecalhos, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, cabecalhos);

  curl_multi_add_handle(multi, easy);
  const auto inicio = Relogio::now();
  const auto leitura = std::chrono::milliseconds(pedido.FTimeoutLeituraMs);
  const auto conexao = std::chrono::milliseconds(pedido.FTimeoutConexaoMs);
  bool esgotado = false;
  for (;;) {
    int ativos = 0;
    if (curl_multi_perform(multi, &ativos) != CURLM_OK) break;
    // No transfer is active any more: it finished, failed or was refused. The result is read from
    // the message queue below.
    if (ativos == 0) break;
    const auto agora = Relogio::now();
    if (!ctx.FConectado) {
      curl_off_t pre = 0;
      curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pre);
      // A non-zero pre-transfer time means connect and TLS are done. Example with the defaults:
      // with no connection after 10000 + 10000 = 20000 ms, the exchange ends as a time-out.
      if (pre > 0) ctx.Atividade();
      else if (agora - inicio > conexao + leitura) { esgotado = true; break; }
    } else if (agora - ctx.FUltimaAtividade > leitura) {
      // Once connected, any silence longer than the read time-out ends the exchange, however long
      // the transfer has already run.
      esgotado = true;
      break;
    }
    // Waits at most 20 ms for socket activity, so the time-outs are checked at least that often.
    curl_multi_poll(multi, nullptr, 0, 20, nullptr);
  }

  CURLcode codigo = CURLE_OK;
  bool terminou = false;
  int restantes = 0;
  // Only a DONE message for this handle gives a result. A loop ended by a time-out or a multi
  // error leaves terminou false.
  while (CURLMsg* m = curl_multi_info_read(multi, &restantes)) {
    if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
      codigo = m->data.result;
      terminou = true;
    }
  }
  // Read even on failure; it stays 0 when no reply arrived.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.FStatus);
  // Content-Length is still unknown when the write callback never ran, as for HEAD or an empty
  // body.
  if (r.FTamanhoAnunciado < 0) {
    curl_off_t cl = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &cl);
    r.FTamanhoAnunciado = cl;
  }
  // Precedence: the loop's own time-out, then an unfinished transfer, then a libcurl error, and
  // otherwise a whole reply.
  if (esgotado) {
    r.FTempoEsgotado = true;
    r.FErro = Tx("Tempo esgotado (%1 ms sem resposta)").arg(pedido.FTimeoutLeituraMs);
  } else if (!terminou) {
    r.FErro = Tx("Transferência interrompida");
  } else if (codigo != CURLE_OK) {
    r.FTempoEsgotado = codigo == CURLE_OPERATION_TIMEDOUT;
    r.FErro = ctx.FReceptorRecusou ? Tx("Falha ao gravar os dados recebidos")
                                   : QString::fromUtf8(curl_easy_strerror(codigo));
  } else {
    r.FTransporteOk = true;
    // A successful reply without body still starts the transfer (an empty file).
    if (!ctx.FIniciou && pedido.FMetodo != "HEAD" && r.FStatus >= 200 && r.FStatus < 300 &&
        pedido.FAoIniciar)
      pedido.FAoIniciar(r.FTamanhoAnunciado);
  }
  // A whole reply with a non-2xx status gets text such as "HTTP 404". Every earlier branch sets
  // FErro too, so FErro is filled whenever Sucesso() is false.
  if (r.FTransporteOk && !r.Sucesso() && r.FErro.isEmpty())
    r.FErro = QStringLiteral("HTTP %1").arg(r.FStatus);

  // The easy handle leaves the multi handle before it is cleaned up. The header list is freed only
  // once libcurl no longer uses it.
  curl_multi_remove_handle(multi, easy);
  curl_slist_free_all(cabecalhos);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  return r;
}

QString CodificaSegmento(const QString& segmento) {
  // Example: "a b/c" gives "a%20b%2Fc", and "@" stays as it is.
  return QString::fromLatin1(QUrl::toPercentEncoding(segmento, "@"));
}

QString CodificaCaminho(const QString& caminho) {
  // Empty segments survive the split, so leading, trailing and doubled slashes are kept: "/x y/"
  // gives "/x%20y/".
  QStringList partes = caminho.split('/');
  for (QString& p : partes) p = CodificaSegmento(p);
  return partes.join('/');
}

}  // namespace tovra

