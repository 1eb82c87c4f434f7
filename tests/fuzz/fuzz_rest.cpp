// The REST reply readers: any reply text through the envelope and sentinel
// mappings and then, as the service calls do, into the records and lists of the
// Brevanta services. A reply may be refused with a std::exception where the
// mapping or the record reader says so; the plain and .NET mappings never raise.
#include "online/brevanta_registros.h"
#include "online/restlib.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

// One record type read from an object already parsed.
template <class T>
void LeObjeto(const Json& j) {
  try {
    T v{};
    DeJson(j, v);
    (void)ParaJson(v).dump();
  } catch (const std::exception&) {
  }
}

// The records read from the method root (envelope, sentinels, one record). The
// mapping and the text-to-object step do not depend on the record type: they run
// once, through the whole reader of the first type; the other types read the
// object already parsed.
void Registros(const QString& resposta) {
  QString m;
  try {
    m = MapeiaRespostaObjStr(resposta);
  } catch (const std::runtime_error&) {
    return;
  }
  if (m == sentinela::kErro || m == sentinela::kVazio) return;
  try {
    (void)ParaJson(LeRegistro<TClassBrevantaEmpresa>(m)).dump();
  } catch (const std::exception&) {
  }
  const Json j = Json::parse(m.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return;
  LeObjeto<TClassBrevantaUsuario>(j);
  LeObjeto<TListaBrevantaScanners>(j);
  LeObjeto<TClassBrevantaCliente>(j);
  LeObjeto<TClassBrevantaRelatorio>(j);
  LeObjeto<TClassBrevantaListaRelatorios>(j);
  LeObjeto<TClassSolucaoObj>(j);
}

// The lists read from the core root: a bare JSON array, each element on its own
// (the first type through its whole reader, the second from the parsed element).
void Listas(const QString& resposta) {
  const QString m = MapeiaRespostaNETObjStr(resposta);
  const Json j = Json::parse(m.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return;
  for (const Json& e : j) {
    try {
      (void)LeRegistro<TClassFalhasComQtdSolucoesViewModel>(QString::fromStdString(e.dump()));
    } catch (const std::exception&) {
    }
    if (e.is_object()) LeObjeto<TClassSolucaoComEmpresaViewModel>(e);
  }
}

}  // namespace

int FuzzRest(const uint8_t* dados, size_t tamanho) {
  const QString resposta = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  const QString s = MapeiaRespostaString(resposta);
  Exige(s == resposta || s.size() <= 5, "a plain reply mapped to something else than a sentinel");
  Registros(resposta);
  Listas(resposta);
  const Json j = Json::parse(resposta.toStdString(), nullptr, false);
  if (!j.is_discarded()) (void)CorpoNET(j);
  return 0;
}

TOVRA_ALVO_FUZZ("rest", FuzzRest)

}  // namespace tovra::fuzz
