/*
 * Wraps each remote operation of the service roots in a small function that builds a path from its
 * arguments, calls the REST client from TClass_RestLib::GetInstance and turns the reply into a
 * boolean, number, record, list or text. The anonymous helpers hold the shared steps: reading
 * booleans and integers from the core root, comparing a method-root reply with a fixed sentinel,
 * reading one record or a JSON array of records, and logging a caught exception under the resource
 * name. Each root address is read from TServicos on every call, so a reloaded configuration
 * applies to the next request. The postal-code lookup goes straight through the HTTP transport,
 * with time-outs kept in file-level variables that every TClassWSCEP shares.
 */
#include "online/servicos.h"

#include "common/debug.h"
#include "common/textos.h"
#include "online/http_transporte.h"
#include "online/restlib.h"
#include "online/servicos_config.h"

namespace tovra {

namespace {

TClass_RestLib& Rest() { return TClass_RestLib::GetInstance(); }
QString Seg(const QString& s) { return CodificaSegmento(s); }
QString Num(long long n) { return QString::number(n); }

// Logging happens only while the debug switch is on, so caught failures leave no trace otherwise;
// callers still get their fallback value.
void Log(const QString& texto) {
  if (TDebug::Ativo()) TDebug::Linha(texto);
}

// A reply read as a boolean: true/false in any case, or an integer (0 is false).
bool LeBooleano(const QString& texto, bool& ok) {
  // Surrounding spaces are trimmed first, so " true\n" reads as true; ok is preset to true and
  // cleared only when neither word nor integer matched.
  QString t = texto.trimmed();
  ok = true;
  if (t.compare("true", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("false", Qt::CaseInsensitive) == 0) return false;
  bool num = false;
  // An integer reply counts: "2" gives true and "0" gives false, while any other text such as
  // "ERRO" leaves ok false and returns false.
  long long n = t.toLongLong(&num);
  if (num) return n != 0;
  ok = false;
  return false;
}

// Asks the core root for a yes/no answer; "ERRO", a reply that is not a boolean and a thrown
// exception all come back as false, the same value as a real "no".
bool BooleanoCore(const QString& resource, const QString& param) {
  try {
    QString r = Rest().GetNETResponseAsObjStr(TServicos::BrevantaCore(), resource, param);
    if (r == sentinela::kErro) return false;
    bool ok = false;
    bool v = LeBooleano(r, ok);
    return ok && v;
  } catch (const std::exception& e) {
    Log(resource + ": " + QString::fromUtf8(e.what()));
    return false;
  }
}

// Reads an integer reply; falhou starts true so that a thrown exception, which skips the later
// assignment, leaves it marking a failure.
int InteiroCore(const QString& resource, const QString& param, bool* falhou = nullptr) {
  if (falhou) *falhou = true;
  try {
    QString r = Rest().GetNETResponseAsObjStr(TServicos::BrevantaCore(), resource, param);
    bool ok = false;
    // A reply that is not an integer, "ERRO" included, gives ok false and so 0 with falhou true,
    // while " 42 " gives 42 with falhou false.
    int n = r.trimmed().toInt(&ok);
    if (falhou) *falhou = !ok;
    return ok ? n : 0;
  } catch (const std::exception& e) {
    Log(resource + ": " + QString::fromUtf8(e.what()));
    return 0;
  }
}

// A GET of the method (or sync) root whose mapped reply must equal `esperado`.
bool SentinelaMetodo(const QString& raiz, const QString& resource, const QString& param, const char* esperado,
                     bool sigiloso = false) {
  // The whole mapped reply must match exactly, so a sentinel with extra text around it counts as
  // false, as does an exception; sigiloso is handed to the client unchanged, and only the login
  // call sets it.
  try {
    return Rest().GetResponseAsString(raiz, resource, param, sigiloso) == QLatin1String(esperado);
  } catch (const std::exception& e) {
    Log(resource + ": " + QString::fromUtf8(e.what()));
    return false;
  }
}

// A core reply holding a JSON array read element by element; an element that
// cannot be read is skipped.
template <class T>
std::unique_ptr<TObjectList<T>> LeListaCore(const QString& resposta) {
  // Text that is not valid JSON throws here and is not caught in this helper; both list callers
  // catch it and answer null.
  Json j = Json::parse(resposta.toStdString());
  // Valid JSON that is not an array, such as an object or a number, gives null rather than an
  // empty list.
  if (!j.is_array()) return nullptr;
  auto lista = std::make_unique<TObjectList<T>>();
  for (const Json& e : j) {
    try {
      // Each element is dumped back to text and read as one record, so an unreadable element is
      // logged and dropped while the rest are kept: three elements with one bad one give a list of
      // two.
      auto item = std::make_unique<T>(LeRegistro<T>(QString::fromStdString(e.dump())));
      lista->Add(std::move(item));
    } catch (const std::exception& ex) {
      Log("Elemento ignorado: " + QString::fromUtf8(ex.what()));
    }
  }
  return lista;
}

// Reads one record from the method root without catching, so transport errors and records that
// cannot be read propagate to the caller.
template <class T>
std::unique_ptr<T> RegistroMetodo(const QString& resource, const QString& param, bool vazioDaVazio) {
  QString r = Rest().GetResponseAsObjStr(TServicos::BrevantaMetodo(), resource, param);
  if (r == sentinela::kErro) return nullptr;
  // vazioDaVazio decides what "VAZIO" means: a default-constructed record (an empty list or
  // report) when true, null when false, as for the company and user getters.
  if (r == sentinela::kVazio) return vazioDaVazio ? std::make_unique<T>() : nullptr;
  return std::make_unique<T>(LeRegistro<T>(r));
}

// Runs one send and turns any std::exception into an empty string logged under resource; a send
// that succeeds returns the client's reply unchanged.
template <class F>
QString EnvioMetodo(const QString& resource, F envia) {
  try {
    return envia();
  } catch (const std::exception& e) {
    Log(resource + ": " + QString::fromUtf8(e.what()));
    return QString();
  }
}

// The exact envelope both online checks must get back from ReverseString; any other reply, an
// error text included, counts as offline.
const char* kServidorOnlineInvertido = "{\"result\":[\"enilnOrodivreS\"]}";

}  // namespace

// ---------------------------------------------------------------------------
// Portal core root

bool TServicosPortal::LogHabilitado(long long nrSerie) {
  // Only the exact reply "true" enables logging; "True" or " true" do not, unlike the core helpers
  // that go through LeBooleano.
  try {
    return Rest().GetResponseAsString(TServicos::PortalCore(), "v1/GER_COMPACTFLASH/",
                                      Num(nrSerie) + "/LogHabilitado") == "true";
  } catch (const std::exception&) {
    return false;
  }
}

QString TServicosPortal::VersaoHost() {
  try {
    // The reply is returned as given, except that the error sentinel becomes an empty string, as
    // does an exception.
    QString r = Rest().GetResponseAsString(TServicos::PortalCore(), "v1/JsonConverter/", "localDbDate");
    return r == sentinela::kErro ? QString() : r;
  } catch (const std::exception&) {
    return QString();
  }
}

// ---------------------------------------------------------------------------
// Brevanta core root

bool TServicosBrevantaCore::GravaLogAcesso(int empresaId, long long nrSerie, long long sistemaId) {
  try {
    QString r = Rest().GetNETResponseAsObjStr(TServicos::BrevantaCore(), "v1/LogAcesso/Save/",
                                              Num(empresaId) + "/" + Num(nrSerie) + "/" + Num(sistemaId));
    // Success here means an empty mapped reply; any text, "ERRO" included, counts as failure.
    return r.isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

bool TServicosBrevantaCore::AceitarTermo(int empresaId, const QString& termo) {
  return BooleanoCore("v1/TermosUso/", Num(empresaId) + "/" + Seg(termo) + "/Aceitar");
}

bool TServicosBrevantaCore::RecusarTermo(int empresaId, const QString& termo) {
  return BooleanoCore("v1/TermosUso/", Num(empresaId) + "/" + Seg(termo) + "/Recusar");
}

bool TServicosBrevantaCore::ExisteRegistroTermo(int empresaId, const QString& termo, bool& _Falhou) {
  // _Falhou is set before the request so that an exception or "ERRO" leaves it true; it is cleared
  // only when the reply reads as a boolean.
  _Falhou = true;
  try {
    QString r = Rest().GetNETResponseAsObjStr(TServicos::BrevantaCore(), "v1/TermosUso/",
                                              Num(empresaId) + "/" + Seg(termo) + "/ExisteRegistroTermo");
    if (r == sentinela::kErro) return false;
    bool ok = false;
    bool v = LeBooleano(r, ok);
    _Falhou = !ok;
    return ok && v;
  } catch (const std::exception&) {
    return false;
  }
}

bool TServicosBrevantaCore::TermoAceito(int empresaId, const QString& termo) {
  return BooleanoCore("v1/TermosUso/", Num(empresaId) + "/" + Seg(termo) + "/TermoAceito");
}

int TServicosBrevantaCore::AddLike(int empresaId, int falhaId, int solucaoId, bool* _Falhou) {
  return InteiroCore("v1/Solucoes/", Num(empresaId) + "/" + Num(falhaId) + "/" + Num(solucaoId) + "/AddLike",
                     _Falhou);
}

int TServicosBrevantaCore::RemoveLike(int empresaId, int falhaId, int solucaoId, bool* _Falhou) {
  return InteiroCore("v1/Solucoes/", Num(empresaId) + "/" + Num(falhaId) + "/" + Num(solucaoId) + "/RemoveLike",
                     _Falhou);
}

std::unique_ptr<TListaFalhasComQtdSolucoes> TServicosBrevantaCore::QtdSolucoes(int empresaId,
                                                                                const TListaFalhasObj& falhas) {
  try {
    // The fault list goes as the JSON body, and the company id goes in the path.
    QString r = Rest().POSTNETObject(TServicos::BrevantaCore(), ListaParaJson(falhas),
                                     "v1/Falhas/" + Num(empresaId) + "/QtdSolucoes");
    // An empty body or one whose mapped form is "ERRO" stops before parsing; LeListaCore then
    // parses the raw reply r, not its mapped form.
    if (r.trimmed().isEmpty() || MapeiaRespostaNETObjStr(r) == sentinela::kErro) return nullptr;
    return LeListaCore<TClassFalhasComQtdSolucoesViewModel>(r);
  } catch (const std::exception& e) {
    Log("QtdSolucoes: " + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

std::unique_ptr<TListaSolucoesComEmpresa> TServicosBrevantaCore::ListaSolucoes(int empresaId, int falhaId) {
  try {
    QString r = Rest().GetNETResponseAsObjStr(TServicos::BrevantaCore(), "v1/Solucoes/",
                                              Num(empresaId) + "/" + Num(falhaId));
    // Here "VAZIO" also yields null, the same result as an error.
    if (r.trimmed().isEmpty() || r == sentinela::kErro || r == sentinela::kVazio) return nullptr;
    return LeListaCore<TClassSolucaoComEmpresaViewModel>(r);
  } catch (const std::exception& e) {
    Log("ListaSolucoes: " + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

std::unique_ptr<TClassSolucaoObj> TServicosBrevantaCore::PostNovaSolucao(
    const TClassEditorSolucaoParaFalhaViewModel& editor, int falhaId) {
  // r is declared outside the try so the log line below can show the reply that could not be read.
  QString r;
  try {
    r = Rest().POSTNETObject(TServicos::BrevantaCore(), ParaJson(editor), "v1/Solucoes/" + Num(falhaId));
    // An empty reply gives null without a log entry; a reply that does not read as
    // TClassSolucaoObj throws inside LeRegistro and is logged below.
    if (r.trimmed().isEmpty()) return nullptr;
    return std::make_unique<TClassSolucaoObj>(LeRegistro<TClassSolucaoObj>(r));
  } catch (const std::exception& e) {
    Log("PostNovaSolucao: resposta " + r + " erro " + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Brevanta method root

bool TServicosBrevanta::ServidorOnline() {
  // The same check as ServidorSincronismoOnline, made against the method root.
  try {
    return Rest().GetResponseAsString(TServicos::BrevantaMetodo(), "ReverseString/", "ServidorOnline") ==
           QLatin1String(kServidorOnlineInvertido);
  } catch (const std::exception&) {
    return false;
  }
}

// The account calls lowercase the email before encoding, so "A@B" and "a@b" reach the same path.
bool TServicosBrevanta::ClienteCadastrado(const QString& email) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "ClienteCadastrado/", Seg(email.toLower()), sentinela::kS);
}

bool TServicosBrevanta::CadastrarCliente(const QString& email) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "CadastrarCliente/", Seg(email.toLower()), sentinela::kS);
}

// The email and the Base64 password form two encoded segments, and this is the one call that
// passes sigiloso as true.
bool TServicosBrevanta::LoginCliente(const QString& email, const QString& senhaBase64) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "LoginCliente/",
                         Seg(email.toLower()) + "/" + Seg(senhaBase64), sentinela::kS, true);
}

bool TServicosBrevanta::LoginAtivo(const QString& email) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "LoginAtivo/", Seg(email.toLower()), sentinela::kS);
}

bool TServicosBrevanta::AtivarLogin(const QString& email) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "AtivarLogin/", Seg(email.toLower()), sentinela::kS);
}

// Unlike the other account calls, this one trims the email instead of lowercasing it and expects
// kOk rather than kS.
bool TServicosBrevanta::GetPassUsuario(const QString& email) {
  return SentinelaMetodo(TServicos::BrevantaMetodo(), "getPassUsuario/", Seg(email.trimmed()), sentinela::kOk);
}

// The email is encoded as given, without lowercasing; "VAZIO" gives null here, as in GetUsuario.
std::unique_ptr<TClassBrevantaEmpresa> TServicosBrevanta::GetEmpresa(const QString& email) {
  return RegistroMetodo<TClassBrevantaEmpresa>("Empresa/", Seg(email), false);
}

QString TServicosBrevanta::PostEmpresa(const TClassBrevantaEmpresa& empresa) {
  // "Empresa" serves both as the log label and as the posted path; the user, scanner and report
  // sends below use paths that start with "/".
  return EnvioMetodo("Empresa", [&] {
    return Rest().POSTObject(TServicos::BrevantaMetodo(), ParaJson(empresa), "Empresa");
  });
}

std::unique_ptr<TClassBrevantaUsuario> TServicosBrevanta::GetUsuario(const QString& email) {
  return RegistroMetodo<TClassBrevantaUsuario>("Usuario/", Seg(email), false);
}

QString TServicosBrevanta::PostUsuario(const TClassBrevantaUsuario& usuario) {
  return EnvioMetodo("/Usuario", [&] {
    return Rest().POSTObject(TServicos::BrevantaMetodo(), ParaJson(usuario), "/Usuario");
  });
}

// A company with no scanners gets an empty list rather than null, because vazioDaVazio is true.
std::unique_ptr<TListaBrevantaScanners> TServicosBrevanta::GetScanners(int empresaId) {
  return RegistroMetodo<TListaBrevantaScanners>("Scanner/", Num(empresaId), true);
}

QString TServicosBrevanta::PutScanner(const TClassBrevantaScanner& scanner) {
  return EnvioMetodo("/Scanner", [&] {
    return Rest().PUTObject(TServicos::BrevantaMetodo(), ParaJson(scanner), "/Scanner");
  });
}

QString TServicosBrevanta::GetEmailPorNrSerie(long long nrSerie) {
  // There is no try here: a transport exception propagates to the caller, as does the
  // runtime_error thrown below.
  QString r = Rest().GetResponseAsString(TServicos::BrevantaMetodo(), "GETEmailPorNrSerie/", Num(nrSerie));
  // The envelope holding one empty string means no owner and gives an empty result.
  if (r == "{\"result\":[\"\"]}") return QString();
  // Any other reply without an at sign, an error text included, is treated as a failure.
  if (!r.contains('@')) throw std::runtime_error("Falha");
  // Takes the first string of the envelope by hand: for {"result":["x@y"]} the marker :[" is
  // found, the start moves 3 characters past it, and the text up to the next quote gives x@y.
  int inicio = r.indexOf(":[\"");
  if (inicio < 0) throw std::runtime_error("Falha");
  inicio += 3;
  int fim = r.indexOf('"', inicio);
  // Without a closing quote, the rest of the reply from the start position is returned.
  return fim < 0 ? r.mid(inicio) : r.mid(inicio, fim - inicio);
}

std::unique_ptr<TClassBrevantaRelatorio> TServicosBrevanta::GetRelatorio(const QString& id) {
  return RegistroMetodo<TClassBrevantaRelatorio>("Relatorio/", Seg(id), true);
}

std::unique_ptr<TClassBrevantaListaRelatorios> TServicosBrevanta::GetListaRelatoriosPorData(int empresaId,
                                                                                           const QDate& primeiro,
                                                                                           const QDate& ultimo) {
  // Both dates go into the path in yyyy-MM-dd form, with month and day padded to two digits.
  return RegistroMetodo<TClassBrevantaListaRelatorios>(
      "GetListaRelatoriosPorData/",
      Num(empresaId) + "/" + primeiro.toString("yyyy-MM-dd") + "/" + ultimo.toString("yyyy-MM-dd"), true);
}

std::unique_ptr<TClassBrevantaListaRelatorios> TServicosBrevanta::GetListaRelatorios(int empresaId,
                                                                                    const QString& texto,
                                                                                    const QString& campo) {
  return RegistroMetodo<TClassBrevantaListaRelatorios>(
      "GetListaRelatorios/", Num(empresaId) + "/" + Seg(texto) + "/" + Seg(campo), true);
}

std::unique_ptr<TClassBrevantaListaRelatorios> TServicosBrevanta::GetUltimosRelatorios(int empresaId) {
  return RegistroMetodo<TClassBrevantaListaRelatorios>("GetUltimosRelatorios/", Num(empresaId), true);
}

QString TServicosBrevanta::PutRelatorio(const TClassBrevantaRelatorio& relatorio) {
  return EnvioMetodo("/Relatorio", [&] {
    return Rest().PUTObject(TServicos::BrevantaMetodo(), ParaJson(relatorio), "/Relatorio");
  });
}

QString TServicosBrevanta::PutRelatorioPorEmail(const TClassBrevantaRelatorio& relatorio) {
  return EnvioMetodo("/RelatorioPorEmail", [&] {
    return Rest().PUTObject(TServicos::BrevantaMetodo(), ParaJson(relatorio), "/RelatorioPorEmail");
  });
}

// The reply text is returned as is; only an exception becomes an empty string, which a caller can
// tell apart from "OK".
QString TServicosBrevanta::RelatorioPorEmail(const QString& id, const QString& email) {
  try {
    return Rest().GetResponseAsString(TServicos::BrevantaMetodo(), "RelatorioPorEmail/",
                                      Seg(id) + "/" + Seg(email.toLower()));
  } catch (const std::exception&) {
    return QString();
  }
}

// ---------------------------------------------------------------------------
// Brevanta sync root

bool TServicosSincronismo::ServidorSincronismoOnline() {
  try {
    return Rest().GetResponseAsString(TServicos::BrevantaSync(), "ReverseString/", "ServidorOnline") ==
           QLatin1String(kServidorOnlineInvertido);
  } catch (const std::exception&) {
    return false;
  }
}

// Both sync calls succeed only on the kOk sentinel; any other reply or an exception gives false.
bool TServicosSincronismo::SincronizaNrSerie(long long nrSerie, int empresaId) {
  return SentinelaMetodo(TServicos::BrevantaSync(), "SincronizaNrSerie/", Num(nrSerie) + "/" + Num(empresaId),
                         sentinela::kOk);
}

bool TServicosSincronismo::SincronizaTelefones(int empresaId) {
  return SentinelaMetodo(TServicos::BrevantaSync(), "SincronizaTelefones/", Num(empresaId), sentinela::kOk);
}

// ---------------------------------------------------------------------------
// Postal-code lookup

namespace {
// Time-outs of the postal-code lookup, in milliseconds; every TClassWSCEP shares them, and they
// change only through DefineTimeouts.
int GCepConexaoMs = 3000;
int GCepLeituraMs = 3000;
}  // namespace

// The new values apply from the next Consulta and are stored as given, with no range check.
void TClassWSCEP::DefineTimeouts(int conexaoMs, int leituraMs) {
  GCepConexaoMs = conexaoMs;
  GCepLeituraMs = leituraMs;
}

bool TClassWSCEP::Consulta(const QString& cep, QString& _Erro) {
  // _Erro is cleared first, so a successful lookup leaves it empty even when the caller reuses the
  // string.
  _Erro.clear();
  QString codigo = cep.trimmed();
  if (codigo.isEmpty()) {
    _Erro = Tx("CEP em branco. Verifique!");
    return false;
  }
  // Only dashes are removed before the length check: "12345-678" becomes "12345678" and passes,
  // while an inner space or a ninth character gives the 8-digit message.
  codigo.remove('-');
  if (codigo.size() != 8) {
    _Erro = Tx("CEP inválido, não possui 8 dígitos.");
    return false;
  }
  try {
    TPedidoHttp p;
    p.FUrl = TServicos::Cep() + Seg(codigo) + "/json/";
    p.FTimeoutConexaoMs = GCepConexaoMs;
    p.FTimeoutLeituraMs = GCepLeituraMs;
    TRespostaHttp r = ExecutaHttp(p);
    // A failed transport result is rethrown so that it ends in the generic failure message below,
    // carrying the transport's error text.
    if (!r.Sucesso()) throw std::runtime_error(r.FErro.toStdString());
    QString texto = QString::fromUtf8(r.FCorpo);
    // The not-found reply is recognised by the quoted word erro before any parsing, so such a body
    // never reaches the field reads.
    if (texto.contains("\"erro\"")) {
      _Erro = Tx("CEP não encontrado.");
      return false;
    }
    // A body that is not JSON, or is not an object, throws and becomes the generic failure
    // message.
    Json j = Json::parse(r.FCorpo.toStdString());
    ExigeObjeto(j);
    // A missing key or a value that is not a string reads as empty text, so a partial reply still
    // succeeds with some fields left blank.
    auto le = [&j](const char* chave) {
      auto it = j.find(chave);
      return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    // The fields are written only on success; a failed lookup leaves the values of an earlier one
    // in place.
    FCEP = codigo;
    FLogradouro = le("logradouro");
    FBairro = le("bairro");
    FCidade = le("localidade");
    FEstado = le("uf");
    return true;
  } catch (const std::exception& e) {
    _Erro = Tx("Falha ao consultar CEP.") + "\n" + QString::fromUtf8(e.what());
    return false;
  }
}

}  // namespace tovra
