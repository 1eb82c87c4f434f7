#include "devserver/devserver.h"
#include "devserver/oficina_demo.h"

#include <httplib.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "devserver/banco_dev.h"
#include "devserver/servicos_dev.h"

namespace tovra::devserver {

namespace {

// Value of one hex digit, or -1 for any other character.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding of one segment; "+" stays "+".
std::string Decodifica(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A '%' is decoded only when the two characters after it are hex digits; otherwise it is
    // copied as is. "%zz" stays "%zz".
    if (s[i] == '%' && i + 2 < s.size()) {
      int a = Hex(s[i + 1]);
      int b = Hex(s[i + 2]);
      if (a >= 0 && b >= 0) {
        r.push_back(static_cast<char>(a * 16 + b));
        i += 2;
        continue;
      }
    }
    r.push_back(s[i]);
  }
  return r;
}

// The decoded segments of a request target (query left out, empty segments kept,
// the leading "/" dropped).
std::vector<std::string> Segmentos(const std::string& alvo) {
  std::string caminho = alvo.substr(0, alvo.find('?'));
  std::vector<std::string> segs;
  // Example: "/a//b/" gives the segments "a", "", "b" and "". A target of "/" gives one empty
  // segment.
  size_t inicio = caminho.empty() || caminho[0] != '/' ? 0 : 1;
  for (;;) {
    size_t barra = caminho.find('/', inicio);
    segs.push_back(Decodifica(caminho.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio)));
    if (barra == std::string::npos) break;
    inicio = barra + 1;
  }
  return segs;
}

}  // namespace

struct TDevServer::Impl {
  QString FPasta;
  std::unique_ptr<TDevBanco> FBanco;
  std::mutex FMutexBanco;
  mutable std::mutex FMutex;  // faults and request log
  std::map<std::string, TFalhaRota> FFalhas;
  std::vector<TPedidoVisto> FPedidos;
  httplib::Server FServidor;
  std::thread FThread;
  std::atomic<bool> FParando{false};
  int FPorta = 0;

  // Answers the fault whose prefix is the longest one starting the decoded path, and consumes one
  // use of it. A count of -1 never runs out. A positive count drops by one per hit, and at 0 the
  // fault is skipped. With vezes 2, the third matching request passes untouched.
  std::optional<TFalhaRota> Falha(const std::string& caminho) {
    std::lock_guard<std::mutex> g(FMutex);
    // The longest matching prefix wins.
    const TFalhaRota* melhor = nullptr;
    std::string chave;
    for (auto& [prefixo, f] : FFalhas) {
      if (caminho.rfind(prefixo, 0) == 0 && prefixo.size() >= chave.size() && f.FVezes != 0) {
        melhor = &f;
        chave = prefixo;
      }
    }
    if (!melhor) return std::nullopt;
    // Copies the fault before the count changes, so the caller gets the settings it matched with.
    TFalhaRota f = *melhor;
    if (FFalhas[chave].FVezes > 0) --FFalhas[chave].FVezes;
    return f;
  }

  // Sleeps in 10 ms steps so that Para cuts a delay short instead of waiting out the whole
  // interval.
  void Espera(int ms) {
    auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!FParando && std::chrono::steady_clock::now() < fim)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Sends the body whole, or truncated. The truncated form announces the full length but writes
  // only the first half: a 10-byte body sends 5 bytes. The provider then returns false, which ends
  // the response early.
  static void Responde(httplib::Response& res, int status, const std::string& corpo, const std::string& tipo,
                       bool truncado) {
    res.status = status;
    if (!truncado) {
      res.set_content(corpo, tipo.c_str());
      return;
    }
    // Half of the body, then the connection drops.
    auto dados = std::make_shared<std::string>(corpo);
    res.set_content_provider(dados->size(), tipo.c_str(),
                             [dados](size_t offset, size_t, httplib::DataSink& sink) {
                               size_t metade = dados->size() / 2;
                               if (offset < metade) {
                                 sink.write(dados->data() + offset, metade - offset);
                                 return true;
                               }
                               return false;
                             });
  }

  void Arquivo(const httplib::Request& req, httplib::Response& res, const std::vector<std::string>& segs,
               const std::optional<TFalhaRota>& falha) {
    // Without a served folder every file request is a 404.
    if (FPasta.isEmpty()) return Responde(res, 404, "ERRO", "text/plain", false);
    QString relativo;
    for (const std::string& s : segs) {
      // No way out of the served folder.
      if (s.empty() || s == "." || s == ".." || s.find('\\') != std::string::npos ||
          s.find('\0') != std::string::npos)
        return Responde(res, 404, "ERRO", "text/plain", false);
      relativo += (relativo.isEmpty() ? "" : "/") + QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    // Canonical paths resolve symbolic links, so a link that points outside the folder fails the
    // prefix test. A file that does not exist has an empty canonical path and also gets a 404.
    QFileInfo info(FPasta + "/" + relativo);
    const QString raiz = QFileInfo(FPasta).canonicalFilePath();
    const QString caminho = info.canonicalFilePath();
    if (!info.isFile() || caminho.isEmpty() || !caminho.startsWith(raiz + "/"))
      return Responde(res, 404, "ERRO", "text/plain", false);

    const long long tamanho = info.size();
    const bool truncado = falha && falha->FTruncado;
    // A HEAD advertises FTamanhoHead when a fault sets it to 0 or more, and otherwise the real
    // size. The provider writes nothing.
    if (req.method == "HEAD") {
      long long anunciado = falha && falha->FTamanhoHead >= 0 ? falha->FTamanhoHead : tamanho;
      res.status = 200;
      res.set_content_provider(static_cast<size_t>(anunciado), "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    auto arquivo = std::make_shared<QFile>(caminho);
    if (!arquivo->open(QIODevice::ReadOnly)) return Responde(res, 500, "ERRO", "text/plain", false);
    res.status = 200;
    // Each call seeks to the requested offset and reads at most 64 KiB. When the response is
    // truncated the limit is half the file: a 1000-byte file stops after 500 bytes. The QFile is
    // shared with the lambda so it stays open while httplib streams.
    res.set_content_provider(
        static_cast<size_t>(tamanho), "application/octet-stream",
        [arquivo, tamanho, truncado](size_t offset, size_t length, httplib::DataSink& sink) {
          size_t limite = truncado ? static_cast<size_t>(tamanho / 2) : static_cast<size_t>(tamanho);
          if (offset >= limite) return false;
          size_t n = std::min<size_t>({length, limite - offset, 64 * 1024});
          if (!arquivo->seek(static_cast<qint64>(offset))) return false;
          QByteArray bloco = arquivo->read(static_cast<qint64>(n));
          if (bloco.isEmpty()) return false;
          sink.write(bloco.constData(), static_cast<size_t>(bloco.size()));
          return true;
        });
  }

  void Admin(const httplib::Request& req, httplib::Response& res, const std::vector<std::string>& segs) {
    // Admin routes are matched before fault lookup, so an injected fault can never block them.
    if (segs.size() == 2 && segs[1] == "falha" && req.method == "DELETE") {
      std::lock_guard<std::mutex> g(FMutex);
      FFalhas.clear();
      return Responde(res, 200, "OK", "text/plain", false);
    }
    if (segs.size() == 2 && segs[1] == "falha" && req.method == "POST") {
      try {
        // Missing keys take the same defaults as TFalhaRota. Malformed JSON or a key of the wrong
        // type throws and gets a 400.
        auto j = nlohmann::json::parse(req.body);
        TFalhaRota f;
        f.FStatus = j.value("status", 0);
        f.FAtrasoMs = j.value("atrasoMs", 0);
        f.FTamanhoHead = j.value("tamanhoHead", -1LL);
        f.FTruncado = j.value("truncado", false);
        f.FVezes = j.value("vezes", -1);
        std::string prefixo = j.value("prefixo", std::string());
        // An empty prefix is rejected here because it would match every path.
        if (prefixo.empty()) return Responde(res, 400, "ERRO", "text/plain", false);
        std::lock_guard<std::mutex> g(FMutex);
        FFalhas[prefixo] = f;
        return Responde(res, 200, "OK", "text/plain", false);
      } catch (const std::exception&) {
        return Responde(res, 400, "ERRO", "text/plain", false);
      }
    }
    if (segs.size() == 2 && segs[1] == "oficina-demo" && req.method == "POST") {
      int id;
      {
        std::lock_guard<std::mutex> g(FMutexBanco);
        id = CriaOficinaDemoDev(*FBanco);
      }
      return Responde(res, 200, std::to_string(id), "text/plain", false);
    }
    Responde(res, 404, "ERRO", "text/plain", false);
  }

  // Handles every request in order: log it, route _admin, apply any fault, then pick a page, a
  // service root or a file.
  void Atende(const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> g(FMutex);
      // Records the target exactly as sent, still percent-encoded, so UltimoPedido prefixes must
      // be encoded too.
      FPedidos.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type"),
                          req.get_header_value("Cache-Control")});
    }
    {
      std::lock_guard<std::mutex> g(FMutexBanco);
      FBanco->Executa("INSERT INTO pedidos(metodo, alvo, quando) VALUES (?, ?, datetime('now'))",
                      {req.method, req.target});
    }
    std::vector<std::string> segs = Segmentos(req.target);
    std::string caminho;
    // Fault prefixes are matched against this decoded path. "/core/a%2Fb?x=1" becomes "/core/a/b".
    for (const std::string& s : segs) caminho += "/" + s;
    const std::string raiz = segs.empty() ? std::string() : segs[0];

    if (raiz == "_admin") return Admin(req, res, segs);

    std::optional<TFalhaRota> falha = Falha(caminho);
    // The delay runs before the 503 check, so a server being stopped answers a delayed request
    // with 503 and skips the rest.
    if (falha && falha->FAtrasoMs > 0) Espera(falha->FAtrasoMs);
    if (FParando) return Responde(res, 503, "ERRO", "text/plain", false);
    if (falha && falha->FStatus > 0) return Responde(res, falha->FStatus, "ERRO", "text/plain", false);

    if (raiz == "internet" && segs.size() == 1)
      return Responde(res, 200, "<html><body>ok</body></html>", "text/html", falha && falha->FTruncado);

    // The fault web search's stand-in: a results page that shows the query it got.
    if (raiz == "busca" && segs.size() == 1) {
      // Escapes the characters special in HTML before echoing the query in the title and the
      // paragraph.
      std::string q = req.has_param("q") ? req.get_param_value("q") : std::string();
      std::string h;
      for (char c : q) {
        switch (c) {
          case '<': h += "&lt;"; break;
          case '>': h += "&gt;"; break;
          case '&': h += "&amp;"; break;
          case '"': h += "&quot;"; break;
          default: h += c;
        }
      }
      return Responde(res, 200,
                      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Busca: " + h +
                          "</title></head><body style=\"font-family:sans-serif\"><h2>Resultados da busca</h2>"
                          "<p id=\"q\">" + h + "</p><ul><li>Página local de testes do tovra-devserver</li></ul>"
                          "</body></html>",
                      "text/html; charset=utf-8", falha && falha->FTruncado);
    }

    if (raiz == "portal" || raiz == "core" || raiz == "metodo" || raiz == "sync" || raiz == "cep") {
      std::vector<std::string> resto(segs.begin() + 1, segs.end());
      // "root//Usuario": the leading empty segments of a resource given with "/".
      while (!resto.empty() && resto.front().empty()) resto.erase(resto.begin());
      // Example: "/core//Usuario/" splits into "core", "", "Usuario" and "", which leaves just
      // "Usuario" for the service.
      if (!resto.empty() && resto.back().empty()) resto.pop_back();
      TRespostaDev r;
      {
        std::lock_guard<std::mutex> g(FMutexBanco);
        r = AtendeServico(*FBanco, raiz, resto, req.method, req.body);
      }
      return Responde(res, r.FStatus, r.FCorpo, r.FTipo, falha && falha->FTruncado);
    }
    // Any other path, including an unknown root, is looked up as a file.
    Arquivo(req, res, segs, falha);
  }
};

TDevServer::TDevServer(const QString& pastaArquivos, const QString& banco) : F(std::make_unique<Impl>()) {
  // Stores an absolute path so that the canonical-prefix check in Arquivo has a stable root.
  // Opening the database may throw, and that aborts construction.
  F->FPasta = pastaArquivos.isEmpty() ? QString() : QFileInfo(pastaArquivos).absoluteFilePath();
  F->FBanco = std::make_unique<TDevBanco>(banco.toStdString());
  // The same handler is registered for every method and path, so all routing happens in Atende.
  // httplib sends HEAD requests to the GET handlers.
  auto h = [this](const httplib::Request& req, httplib::Response& res) { F->Atende(req, res); };
  F->FServidor.Get(".*", h);
  F->FServidor.Post(".*", h);
  F->FServidor.Put(".*", h);
  F->FServidor.Delete(".*", h);
  // One request per connection, so a truncated response cannot leave a connection in an unknown
  // state for the next request.
  F->FServidor.set_keep_alive_max_count(1);
}

TDevServer::~TDevServer() { Para(); }

bool TDevServer::Inicia(int porta) {
  // A second call while the thread exists does nothing and answers true.
  if (F->FThread.joinable()) return true;
  F->FParando = false;
  if (porta == 0) {
    // bind_to_any_port answers the chosen port, or a value of 0 or less on failure. That value is
    // then checked on the next lines.
    F->FPorta = F->FServidor.bind_to_any_port("127.0.0.1");
  } else {
    F->FPorta = F->FServidor.bind_to_port("127.0.0.1", porta) ? porta : -1;
  }
  if (F->FPorta <= 0) return false;
  F->FThread = std::thread([this] { F->FServidor.listen_after_bind(); });
  // Returns once the server accepts connections.
  for (int i = 0; i < 500 && !F->FServidor.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The wait is bounded at 500 steps of 2 ms, about a second. After that the answer is whatever
  // is_running reports.
  return F->FServidor.is_running();
}

void TDevServer::Para() {
  // The flag is raised before stop so that requests waiting in Espera wake up and answer 503. The
  // join is skipped when no thread runs, so calling Para twice or before Inicia is harmless.
  F->FParando = true;
  F->FServidor.stop();
  if (F->FThread.joinable()) F->FThread.join();
}

int TDevServer::Porta() const { return F->FPorta; }


QString TDevServer::UrlBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(F->FPorta); }

void TDevServer::DefineFalha(const std::string& prefixo, const TFalhaRota& falha) {
  std::lock_guard<std::mutex> g(F->FMutex);
  F->FFalhas[prefixo] = falha;
}

void TDevServer::LimpaFalhas() {
  std::lock_guard<std::mutex> g(F->FMutex);
  F->FFalhas.clear();
}

std::vector<TPedidoVisto> TDevServer::Pedidos() const {
  std::lock_guard<std::mutex> g(F->FMutex);
  return F->FPedidos;
}

// Searches from the newest request backward. When nothing matches it answers a TPedidoVisto with
// all fields empty.
TPedidoVisto TDevServer::UltimoPedido(const std::string& prefixoAlvo) const {
  std::lock_guard<std::mutex> g(F->FMutex);
  for (auto it = F->FPedidos.rbegin(); it != F->FPedidos.rend(); ++it)
    if (it->FAlvo.rfind(prefixoAlvo, 0) == 0) return *it;
  return {};
}

void TDevServer::LimpaPedidos() {
  std::lock_guard<std::mutex> g(F->FMutex);
  F->FPedidos.clear();
}

void TDevServer::ComBanco(const std::function<void(TDevBanco&)>& f) {
  std::lock_guard<std::mutex> g(F->FMutexBanco);
  f(*F->FBanco);
}

int TDevServer::CriaConta(const std::string& email, const std::string& senha, const std::string& razaoSocial) {
  std::lock_guard<std::mutex> g(F->FMutexBanco);
  // The password is Base64-encoded before CriaContaDev stores it.
  return CriaContaDev(*F->FBanco, email, Base64(senha), razaoSocial);
}

int TDevServer::CriaOficinaDemo() {
  std::lock_guard<std::mutex> g(F->FMutexBanco);
  return CriaOficinaDemoDev(*F->FBanco);
}

void TDevServer::DefineLogHabilitado(long long nrSerie, bool habilitado) {
  std::lock_guard<std::mutex> g(F->FMutexBanco);
  // Upsert keyed by serial number: a second call overwrites the flag, stored as 1 or 0.
  F->FBanco->Executa("INSERT INTO log_habilitado(nr_serie, habilitado) VALUES(?, ?) "
                     "ON CONFLICT(nr_serie) DO UPDATE SET habilitado = excluded.habilitado",
                     {nrSerie, habilitado ? 1LL : 0LL});
}

void TDevServer::DefineCadastroNorvik(long long nrSerie, const std::string& json) {
  std::lock_guard<std::mutex> g(F->FMutexBanco);
  F->FBanco->Executa("INSERT INTO cadastro_norvik(nr_serie, json) VALUES(?, ?) "
                     "ON CONFLICT(nr_serie) DO UPDATE SET json = excluded.json",
                     {nrSerie, json});
}

}  // namespace tovra::devserver
