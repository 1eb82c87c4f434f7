/*
 * Turns the device's recent-systems file, given as space-separated hex byte pairs, into a list of
 * records: the first 8 characters go, tab and line-end bytes go, and the rest becomes text that is
 * parsed as a JSON array.
 */
#include "diagnosis/ultacessados.h"

#include <QStringList>

#include "device/equipamento.h"

namespace tovra {

bool DecodificaUltAcessados(const HexaString& _Arquivo, std::vector<TClassJsonUltAcessado>& _Lista) {
  _Lista.clear();
  QStringList pares = _Arquivo.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  pares.removeAll(QStringLiteral("0A"));
  pares.removeAll(QStringLiteral("09"));
  const QString texto = TextoDoDispositivo(pares.join(QLatin1Char(' ')));
  const Json j = Json::parse(texto.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return false;
  try {
    for (const Json& e : j) {
      TClassJsonUltAcessado r;
      DeJson(e, r);
      _Lista.push_back(std::move(r));
    }
  } catch (const std::exception&) {
    // Any record that fails to convert empties the list, so false never comes with a partial list.
    _Lista.clear();
    return false;
  }
  return true;
}

}  // namespace tovra
