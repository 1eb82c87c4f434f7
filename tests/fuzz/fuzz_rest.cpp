// The REST reply readers: any reply text through the envelope and sentinel
// mappings and then, as the service calls do, into the records and lists of the
// Brevanta services. A reply may be refused with a std::exception where the
// mapping or the record reader says so; the plain and .NET mappings never raise.
#include "online/brevanta_registros.h"
#include "online/restlib.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

// A record read from the method root (envelope, sentinels, one record).
template <class T>
void Registro(const QString& resposta) {
  QString m;
  try {
    m = MapeiaRespostaObjStr(resposta);
  } catch (const std::runtime_error&) {
    return;
  }
  if (m == sentinela::kErro || m == sentinela::kVazio) return;
  try {
    const T v = LeRegistro<T>(m);
    (void)ParaJson(v).dump();
  } catch (const std::exception&) {
  }
}

// A list read from the core root: a bare JSON array, each element on its own.
template <class T>
void Lista(const QString& resposta) {
  const QString m = MapeiaRespostaNETObjStr(resposta);
  const Json j = Json::parse(m.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return;
  for (const Json& e : j) {
    try {
      (void)LeRegistro<T>(QString::fromStdString(e.dump()));
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

int FuzzRest(const uint8_t* dados, size_t tamanho) {
  const QString resposta = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  const QString s = MapeiaRespostaString(resposta);
  Exige(s == resposta || s.size() <= 5, "a plain reply mapped to something else than a sentinel");
  Registro<TClassBrevantaEmpresa>(resposta);
  Registro<TClassBrevantaUsuario>(resposta);
  Registro<TListaBrevantaScanners>(resposta);
  Registro<TClassBrevantaCliente>(resposta);
  Registro<TClassBrevantaRelatorio>(resposta);
  Registro<TClassBrevantaListaRelatorios>(resposta);
  Registro<TClassSolucaoObj>(resposta);
  Lista<TClassFalhasComQtdSolucoesViewModel>(resposta);
  Lista<TClassSolucaoComEmpresaViewModel>(resposta);
  const Json j = Json::parse(resposta.toStdString(), nullptr, false);
  if (!j.is_discarded()) (void)CorpoNET(j);
  return 0;
}

TOVRA_ALVO_FUZZ("rest", FuzzRest)

}  // namespace tovra::fuzz
