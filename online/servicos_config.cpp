/*
 * Builds the service-root configuration in force and keeps it in one process-wide optional that
 * the TServicos accessors fill lazily. Recarrega starts from the built-in defaults and lays over
 * them, in turn, the settings file, the locally saved settings and the environment, each through
 * Sobrepoe, so a later source wins for every member it sets. Sobrepoe expands a base address into
 * the full layout before copying single members, and makes roots end in a slash. Define skips all
 * sources and sets the configuration directly.
 */
#include "online/servicos_config.h"

#include <QFile>
#include <optional>

#include "common/debug.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/http_transporte.h"

namespace tovra {

namespace {

// Trims and adds a closing slash unless one is there: " srv:8080 " gives "srv:8080/", "srv/" stays
// as it is, and empty stays empty so it still means unset.
QString ComBarra(QString s) {
  s = s.trimmed();
  if (!s.isEmpty() && !s.endsWith('/')) s += '/';
  return s;
}

// Empty until the first Config, Recarrega or Define; each accessor goes through Config, which
// fills it on first use.
std::optional<TClassServicosConfig> GConfig;

QString Env(const char* nome) { return QString::fromUtf8(qgetenv(nome)).trimmed(); }

TClassServicosConfig DoArquivo() {
  TClassServicosConfig c;
  QString arquivo = Env("TOVRA_SERVICOS");
  if (arquivo.isEmpty()) arquivo = Pastas::Base() + "servicos.json";
  // A missing file gives an all-empty config, which Sobrepoe treats as changing nothing; a file
  // that cannot be read is logged and also gives an empty one.
  if (!QFile::exists(arquivo)) return c;
  try {
    auto j = TJsonLib::LoadFileToJson(arquivo);
    if (j) DeJson(*j, c);
    else TDebug::Linha("Arquivo de serviços inválido: " + arquivo);
  } catch (const std::exception& e) {
    TDebug::Linha("Arquivo de serviços inválido: " + arquivo + " " + QString::fromUtf8(e.what()));
  }
  return c;
}

// The addresses saved by the settings page (category CONFIGURACOES of the local
// settings); read from the file when the settings are not loaded yet (the start's
// internet check runs before they are).
TClassServicosConfig DoConfLocal() {
  TClassServicosConfig c;
  std::unique_ptr<TClass_JsonIni> doArquivo;
  const TClass_JsonIni* ini = ConfLocal();
  // When the settings are not loaded yet, they are read from their file into doArquivo, which owns
  // them and outlives every use of ini below; a load that throws leaves ini null.
  if (!ini && QFile::exists(Pastas::ConfLocais())) {
    try {
      doArquivo = TClass_JsonIni::LoadFromFile(Pastas::ConfLocais());
    } catch (const std::exception&) {
    }
    ini = doArquivo.get();
  }
  // Only the five service roots come from here; base, postal code, program, internet and search
  // stay empty and so keep their earlier values.
  if (!ini) return c;
  auto le = [ini](const char* chave) { return ini->ReadString(conf::kConfiguracoes, chave, QString()).trimmed(); };
  c.FServidorArquivos = le(conf::kUrlArquivos);
  c.FPortalCore = le(conf::kUrlPortal);
  c.FBrevantaCore = le(conf::kUrlBrevantaCore);
  c.FBrevantaMetodo = le(conf::kUrlBrevantaMetodo);
  c.FBrevantaSync = le(conf::kUrlBrevantaSync);
  return c;
}

TClassServicosConfig DoAmbiente() {
  TClassServicosConfig c;
  // Each variable is trimmed, and one that is unset reads as empty and overrides nothing.
  c.FBase = Env("TOVRA_URL_BASE");
  c.FPortalCore = Env("TOVRA_URL_PORTAL");
  c.FBrevantaCore = Env("TOVRA_URL_BREVANTA_CORE");
  c.FBrevantaMetodo = Env("TOVRA_URL_BREVANTA_METODO");
  c.FBrevantaSync = Env("TOVRA_URL_BREVANTA_SYNC");
  c.FServidorArquivos = Env("TOVRA_URL_ARQUIVOS");
  c.FArquivosPrograma = Env("TOVRA_URL_PROGRAMA");
  c.FCep = Env("TOVRA_URL_CEP");
  c.FPaginaInternet = Env("TOVRA_URL_INTERNET");
  c.FBuscaFalhas = Env("TOVRA_URL_BUSCA");
  return c;
}

}  // namespace

TClassServicosConfig TClassServicosConfig::DoServidorLocal(const QString& base) {
  TClassServicosConfig c;
  // The base is slash-terminated first: "srv" gives "srv/portal/", "srv/core/" and
  // "srv/files/exe/", while the internet and search entries get no trailing slash; FBase itself
  // stays empty here.
  QString b = ComBarra(base);
  c.FPortalCore = b + "portal/";
  c.FBrevantaCore = b + "core/";
  c.FBrevantaMetodo = b + "metodo/";
  c.FBrevantaSync = b + "sync/";
  c.FServidorArquivos = b;
  c.FArquivosPrograma = b + "files/exe/";
  c.FCep = b + "cep/";
  c.FPaginaInternet = b + "internet";
  c.FBuscaFalhas = b + "busca";
  return c;
}

TClassServicosConfig TClassServicosConfig::Padrao() {
  TClassServicosConfig c;
  c.FPortalCore = "https://portal.norvik.com.br/api/";
  c.FBrevantaCore = "https://brevanta.norvik.com.br/core/";
  c.FBrevantaMetodo = "https://brevanta.norvik.com.br/metodos/";
  c.FBrevantaSync = "https://sync.brevanta.norvik.com.br/metodos/";
  c.FServidorArquivos = "https://arquivos.norvik.com.br/tovra/";
  // The program root is derived from the file-server default while the defaults are built.
  c.FArquivosPrograma = c.FServidorArquivos + "files/exe/";
  c.FCep = "https://viacep.com.br/ws/";
  c.FPaginaInternet = "https://www.google.com/";
  c.FBuscaFalhas = "https://www.google.com/search";
  return c;
}

void TClassServicosConfig::Sobrepoe(const TClassServicosConfig& o) {
  // Recorded before the base expansion, because it must reflect what o itself gives, not what the
  // expansion fills in.
  const bool novoServidorArquivos = !o.FServidorArquivos.trimmed().isEmpty();
  // A non-empty base discards every member built so far in favour of the layout below that base,
  // and the single members of o are then laid over it.
  if (!o.FBase.trimmed().isEmpty()) {
    TClassServicosConfig b = DoServidorLocal(o.FBase);
    b.FBase = ComBarra(o.FBase);
    *this = b;
  }
  auto copia = [](QString& destino, const QString& valor) {
    if (!valor.trimmed().isEmpty()) destino = ComBarra(valor);
  };
  copia(FPortalCore, o.FPortalCore);
  copia(FBrevantaCore, o.FBrevantaCore);
  copia(FBrevantaMetodo, o.FBrevantaMetodo);
  copia(FBrevantaSync, o.FBrevantaSync);
  copia(FServidorArquivos, o.FServidorArquivos);
  // The program file root follows a moved file server unless given itself.
  if (novoServidorArquivos && o.FArquivosPrograma.trimmed().isEmpty())
    FArquivosPrograma = FServidorArquivos + "files/exe/";
  // Applied after the derivation, so an explicit program root in o wins: file server "a" alone
  // gives program root "a/files/exe/", while file server "a" with program root "b" gives "b/".
  copia(FArquivosPrograma, o.FArquivosPrograma);
  copia(FCep, o.FCep);
  // These two are pages rather than roots, so they are trimmed but get no trailing slash.
  if (!o.FPaginaInternet.trimmed().isEmpty()) FPaginaInternet = o.FPaginaInternet.trimmed();
  if (!o.FBuscaFalhas.trimmed().isEmpty()) FBuscaFalhas = o.FBuscaFalhas.trimmed();
}

const TClassServicosConfig& TServicos::Config() {
  // Loads lazily on first use; a Define made before that keeps Recarrega from running here.
  if (!GConfig) Recarrega();
  return *GConfig;
}

void TServicos::Recarrega() {
  TClassServicosConfig c = TClassServicosConfig::Padrao();
  c.Sobrepoe(DoArquivo());
  c.Sobrepoe(DoConfLocal());
  c.Sobrepoe(DoAmbiente());
  // A root that the transport will refuse (plain http to another machine) is said
  // once here; every call to it then fails with the same reason.
  const std::pair<const char*, const QString*> raizes[] = {
      {"portal", &c.FPortalCore},          {"brevanta core", &c.FBrevantaCore},
      {"brevanta metodo", &c.FBrevantaMetodo}, {"brevanta sync", &c.FBrevantaSync},
      {"arquivos", &c.FServidorArquivos},  {"programa", &c.FArquivosPrograma},
      {"cep", &c.FCep},                    {"internet", &c.FPaginaInternet},
      {"busca", &c.FBuscaFalhas}};
  // A refused root is only logged; it is still stored, so each call to it fails in the transport.
  for (const auto& [nome, raiz] : raizes) {
    const QString motivo = MotivoUrlRecusada(*raiz);
    if (!motivo.isEmpty()) TDebug::Linha(QStringLiteral("Serviço %1 recusado: %2").arg(nome, motivo));
  }
  // Assigned last, so a reload replaces any configuration set through Define.
  GConfig = c;
}

void TServicos::Define(const TClassServicosConfig& config) { GConfig = config; }

QString TServicos::PortalCore() { return Config().FPortalCore; }
QString TServicos::BrevantaCore() { return Config().FBrevantaCore; }
QString TServicos::BrevantaMetodo() { return Config().FBrevantaMetodo; }
QString TServicos::BrevantaSync() { return Config().FBrevantaSync; }
QString TServicos::ServidorArquivos() { return Config().FServidorArquivos; }
// Appends the Pastas folder name to the current file-server root on each call.
QString TServicos::ReleaseServidor() { return Config().FServidorArquivos + Pastas::PastaServidor(); }
QString TServicos::ArquivosPrograma() { return Config().FArquivosPrograma; }
QString TServicos::Cep() { return Config().FCep; }
QString TServicos::PaginaInternet() { return Config().FPaginaInternet; }
QString TServicos::BuscaFalhas() { return Config().FBuscaFalhas; }

}  // namespace tovra
