// The readers of the program's JSON files: the local settings "conf_locais.jsn",
// the package lists, the table description "conf.json", the saved automatic-search
// list and the catalogue-fault lists, all owning lists in object JSON form. Any
// bytes as the file's content (UTF-8 with or without a byte-order mark, or
// Windows-1252).
//
// A reader may refuse a file with a std::exception (the callers catch it and start
// afresh); it must not crash. Settings that were read are written and read back:
// the second reading gives the same store.
#include "common/dbtojson.h"
#include "common/jsonini.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

template <class L>
void LeLista(const Json& j) {
  try {
    L lista;
    DeJson(j, lista);
    (void)ParaJson(lista).dump();
  } catch (const std::exception&) {
  }
}

void LeConfiguracoes(const Json& j) {
  TClass_JsonIni store;
  try {
    ListaDeJson<TClass_Categoria>(j, store);
  } catch (const std::exception&) {
    return;
  }
  for (const TClass_Categoria& c : store) {
    for (const TClass_Chave& k : c.FChaves) {
      (void)store.ReadString(c.FIdentificador, k.FIdentificador, "padrao");
      (void)store.ReadBoolean(c.FIdentificador, k.FIdentificador, false);
      (void)store.ReadUInt64(c.FIdentificador, k.FIdentificador, 0);
      try {
        (void)store.ReadInteger(c.FIdentificador, k.FIdentificador, 0);
      } catch (const std::invalid_argument&) {
      }
    }
  }
  const std::string escrito = store.ToJson().dump();
  const std::optional<Json> relido = TJsonLib::BytesToJson(QByteArray::fromStdString(escrito));
  Exige(relido.has_value(), "written settings are not read back");
  TClass_JsonIni de_novo;
  ListaDeJson<TClass_Categoria>(*relido, de_novo);
  Exige(de_novo.ToJson().dump() == escrito, "settings read back differ from those written");
}

}  // namespace

int FuzzJson(const uint8_t* dados, size_t tamanho) {
  const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  const std::optional<Json> j = TJsonLib::BytesToJson(bytes);
  if (!j) return 0;
  LeConfiguracoes(*j);
  LeLista<TLista_ZipInfo>(*j);
  LeLista<TListaDiagnosticos>(*j);
  LeLista<TListaFalhasDTB>(*j);
  try {
    TClassDbToJson d;
    DeJson(*j, d);
    for (const TClassNorvikTable& t : d.FListaDeTabelas) {
      (void)t.GetCreateToSqLite();
      (void)t.GetPkName();
    }
  } catch (const std::exception&) {
  }
  return 0;
}

TOVRA_ALVO_FUZZ("json", FuzzJson)

}  // namespace tovra::fuzz
