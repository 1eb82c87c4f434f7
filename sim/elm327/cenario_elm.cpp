/*
 * Turns a scenario JSON document into a TSimCenarioElm. It starts from the struct's defaults and
 * overrides only the keys that are present. LeCenarioElmArquivo reads a file and passes its bytes
 * to LeCenarioElm; on any failure both return nullopt and put a message in erro. Hex text becomes
 * bytes through Bytes, PID maps are keyed by their hex key text, and string lists are taken
 * element by element, so a missing key yields an empty list or map.
 */
#include "sim/elm327/cenario_elm.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovra::sim {

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so "1A F8" gives the two bytes
// 0x1A 0xF8.
QByteArray Bytes(const QString& hex) { return QByteArray::fromHex(hex.toLatin1()); }

QMap<int, QByteArray> MapaPids(const QJsonObject& o) {
  QMap<int, QByteArray> r;
  // Keys are read as base 16, so "0C" becomes 12. A key that does not parse becomes 0, and keys
  // that parse to the same number overwrite one another.
  for (auto it = o.begin(); it != o.end(); ++it) r[it.key().toInt(nullptr, 16)] = Bytes(it.value().toString());
  return r;
}

QStringList Lista(const QJsonValue& v) {
  QStringList r;
  // Elements that are not strings come through as empty strings.
  for (const QJsonValue& x : v.toArray()) r << x.toString();
  return r;
}
}  // namespace

std::optional<TSimCenarioElm> LeCenarioElm(const QByteArray& json, QString& erro) {
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
  // Only a top-level object is accepted; an array is rejected here as well.
  if (!doc.isObject()) {
    erro = "scenario: " + pe.errorString();
    return std::nullopt;
  }
  const QJsonObject o = doc.object();
  TSimCenarioElm c;
  // toString(default) keeps the struct's default when the key is missing or is not a string.
  c.versao = o.value("versao").toString(c.versao);
  c.protocolo = o.value("protocolo").toInt(c.protocolo);
  c.tensao = o.value("tensao").toString(c.tensao);
  c.clone = o.value("clone").toBool(false);
  c.ignoraCabecalhos = o.value("ignoraCabecalhos").toBool(false);
  c.ignoraEspacos = o.value("ignoraEspacos").toBool(false);
  c.linhaEstrita = o.value("linhaEstrita").toBool(false);
  c.semComandos = Lista(o.value("semComandos"));
  c.preencherCan = o.value("preencherCan").toBool(false);
  c.baud = o.value("baud").toInt(0);
  // The range 0 to 9 matches the protocol name table of the simulator, where 0 means no vehicle.
  if (c.protocolo < 0 || c.protocolo > 9) {
    erro = "scenario: protocolo must be 0 to 9";
    return std::nullopt;
  }
  for (const QJsonValue& v : o.value("ecus").toArray()) {
    const QJsonObject e = v.toObject();
    TSimEcuObd ecu;
    // Upper-cased because the address is printed as the CAN header text and parsed as hex for the
    // other protocols.
    ecu.endereco = e.value("endereco").toString(ecu.endereco).toUpper();
    ecu.pids = MapaPids(e.value("pids").toObject());
    // The default monitor bytes stay unless the key exists; an empty string there gives no monitor
    // bytes.
    if (e.contains("monitores")) ecu.monitores = Bytes(e.value("monitores").toString());
    ecu.mil = e.value("mil").toBool(false);
    ecu.codigos = Lista(e.value("codigos"));
    ecu.pendentes = Lista(e.value("pendentes"));
    ecu.permanentes = Lista(e.value("permanentes"));
    const QJsonObject cg = e.value("congelado").toObject();
    ecu.codigoCongelado = cg.value("codigo").toString();
    ecu.congelado = MapaPids(cg.value("pids").toObject());
    ecu.vin = e.value("vin").toString();
    ecu.calibracoes = Lista(e.value("calibracoes"));
    ecu.nome = e.value("nome").toString();
    ecu.umPidPorPedido = e.value("umPidPorPedido").toBool(false);
    ecu.cvns = Lista(e.value("cvns"));
    for (const QJsonValue& tv : e.value("testes").toArray()) {
      const QJsonObject t = tv.toObject();
      TSimTesteMonitor x;
      x.mid = t.value("mid").toString().toInt(nullptr, 16);
      x.tid = t.value("tid").toString().toInt(nullptr, 16);
      // A missing scaling id reads as "01", giving 1; a missing mid or tid gives 0.
      x.escala = t.value("escala").toString("01").toInt(nullptr, 16);
      // The cast keeps the low 16 bits, so 70000 becomes 4464.
      x.valor = quint16(t.value("valor").toInt());
      x.minimo = quint16(t.value("min").toInt());
      x.maximo = quint16(t.value("max").toInt());
      ecu.testes << x;
    }
    const QJsonObject mv = e.value("movimento").toObject();
    for (auto it = mv.begin(); it != mv.end(); ++it) {
      const QJsonObject m = it.value().toObject();
      TSimMovimentoPid x;
      x.de = Bytes(m.value("de").toString());
      x.ate = Bytes(m.value("ate").toString());
      // At least one step, so the division in Movimenta never sees zero. A missing "passos" gives
      // 10.
      x.passos = std::max(1, m.value("passos").toInt(10));
      // Movimenta writes its result in the length of "de", so both ends must have that length and
      // must not be empty.
      if (x.de.size() != x.ate.size() || x.de.isEmpty()) {
        erro = "scenario: movimento " + it.key() + " needs de and ate of the same length";
        return std::nullopt;
      }
      // Keyed by the hex PID, like the mode 01 map; each movement starts at reading 0.
      ecu.movimento[it.key().toInt(nullptr, 16)] = x;
    }
    c.ecus << ecu;
  }
  const QJsonObject f = o.value("falhas").toObject();
  c.falhas.silencio = f.value("silencio").toBool(false);
  c.falhas.lixo = Bytes(f.value("lixo").toString());
  c.falhas.perderLinkNoPedido = f.value("perderLinkNoPedido").toInt(0);
  c.falhas.semRespostaNoPedido = f.value("semRespostaNoPedido").toInt(0);
  c.falhas.promptAtrasadoNoPedido = f.value("promptAtrasadoNoPedido").toInt(0);
  c.falhas.silencioNoPedido = f.value("silencioNoPedido").toInt(0);
  const QJsonObject resp = f.value("respostas").toObject();
  // Keys are upper-cased because PedidoVeiculo looks them up with the command upper-cased and
  // stripped of spaces.
  for (auto it = resp.begin(); it != resp.end(); ++it) c.falhas.respostas[it.key().toUpper()] = it.value().toString();
  return c;
}

std::optional<TSimCenarioElm> LeCenarioElmArquivo(const QString& caminho, QString& erro) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = "cannot read " + caminho;
    return std::nullopt;
  }
  return LeCenarioElm(f.readAll(), erro);
}

}  // namespace tovra::sim
