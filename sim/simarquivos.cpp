// The simulated device's files and information: a file store with the CRC-64 of
// what it holds, raw packet uploads, file reads, "LSYSLOAD.INF", the script load,
// the information block, serial number, diagnosis count, clock and the
// diagnosis-log records.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "common/jsonobj.h"
#include "common/texto.h"
#include "device/hexa.h"
#include "sim/simproprio.h"
#include "sim/simvexlin.h"

namespace tovra::sim {

namespace {
using Sim = TClassSimVexlin;

// Little-endian: byte i holds bits 8i to 8i+7 of v, so LE(0x0102, 2) gives 02 01; bits above 8n
// are dropped.
QByteArray LE(quint64 v, int n) {
  QByteArray r;
  for (int i = 0; i < n; ++i) r.append(char((v >> (8 * i)) & 0xFF));
  return r;
}
// Big-endian form of LE: BE(0x0102, 2) gives 01 02.
QByteArray BE(quint64 v, int n) {
  QByteArray r = LE(v, n);
  std::reverse(r.begin(), r.end());
  return r;
}
// 00 00, the name, 00 -> the name (Windows-1252 bytes taken one per character).
QString NomeDe(const QByteArray& d, int desde = 2) {
  QByteArray n = d.mid(desde);
  // With no terminating 00 the whole rest is the name; a d no longer than desde gives an empty
  // name.
  const qsizetype z = n.indexOf('\0');
  if (z >= 0) n.truncate(z);
  return QString::fromLatin1(n);
}
// Loading a script takes the device a moment: its answer comes after the acknowledgement.
constexpr qint64 kCargaMs = 20;
// Packs a two-digit decimal into one BCD byte: 25 becomes 0x25 (2*16+5); it expects 0 to 99.
int Bcd(int v) { return (v / 10) * 16 + v % 10; }

// Names the device may be given for its files: no folders, nothing hidden.
bool NomeSeguro(const QString& nome) {
  // The first character cannot be a dot, tilde or hyphen, the whole is at most 64 characters, and
  // a slash never matches, so a name cannot reach outside the store folder.
  static const QRegularExpression ok("^[A-Za-z0-9_][A-Za-z0-9_.~-]{0,63}$");
  return ok.match(nome).hasMatch() && !nome.contains("..");
}

// The texts of a 0x64 record: one after the other, each ending in 00.
QStringList Textos(const QByteArray& d, qsizetype desde) {
  // A missing final 00 still yields the last text up to the end; two 00 bytes in a row give an
  // empty text, and desde at or past the end gives an empty list.
  QStringList r;
  while (desde < d.size()) {
    qsizetype z = d.indexOf('\0', desde);
    if (z < 0) z = d.size();
    r << DecodeWin1252(d.mid(desde, z - desde));
    desde = z + 1;
  }
  return r;
}

// The file of recent systems keeps at most this many records.
constexpr int kMaxUltimos = 10;
}  // namespace

// Each record is one JSON object in UTF-8, encoded to Windows-1252 when it can be (else Latin-1)
// and placed on its own tab-indented line, comma-separated, so after the header the file is a JSON
// array.
QByteArray MontaUltimosSistemas(const QList<QByteArray>& registrosJson) {
  QByteArray inf = "LS\x01[\n";
  for (qsizetype i = 0; i < registrosJson.size(); ++i) {
    const QString linha = QString::fromUtf8(registrosJson[i]);
    inf += '\t' + EncodeWin1252(linha).value_or(linha.toLatin1()) + (i + 1 < registrosJson.size() ? ",\n" : "\n");
  }
  inf += "]";
  return inf;
}

// Inverse of MontaUltimosSistemas: it skips the three header bytes, parses the rest as JSON and
// keeps only the array elements that are objects, each dumped compactly. A file under four bytes,
// invalid JSON or a non-array gives an empty list.
QList<QByteArray> LeUltimosSistemas(const QByteArray& arquivo) {
  QList<QByteArray> r;
  if (arquivo.size() < 4) return r;
  const Json j = Json::parse(DecodeWin1252(arquivo.mid(3)).toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return r;
  for (const Json& e : j)
    if (e.is_object()) r << QByteArray::fromStdString(e.dump());
  return r;
}

// Writes to the in-memory device first. The file also goes to disk only when a store folder is set
// and NomeSeguro accepts the name. Any stored file whose name differs only in case is removed
// first, or the next run could load either spelling last. A disk failure is logged, and the
// in-memory copy stays.
void Sim::GravaArquivo(const QString& nome, const QByteArray& bytes) {
  FDisp.GravaArquivo(nome, bytes);
  if (FArmazem.isEmpty()) return;
  if (!NomeSeguro(nome)) {
    Registra("rx", {}, "arquivo " + nome + " fora do armazenamento: nome inválido");
    return;
  }
  // a file kept under another case of the same name goes first
  for (const QString& n : QDir(FArmazem).entryList(QDir::Files))
    if (n.compare(nome, Qt::CaseInsensitive) == 0 && n != nome) QFile::remove(FArmazem + "/" + n);
  try {
    GravaArquivoAtomico(FArmazem + "/" + nome, bytes);
  } catch (const std::exception& e) {
    Registra("rx", {}, "arquivo " + nome + " não gravado no armazenamento: " + QString::fromUtf8(e.what()));
  }
}

// Creates the folder if needed and keeps its absolute path so later GravaArquivo calls mirror to
// it. It then loads every file whose name passes NomeSeguro, skipping unreadable ones without an
// error. Only a folder that cannot be created fails.
bool Sim::UsaArmazem(const QString& pasta, QString& erro) {
  if (!QDir().mkpath(pasta)) {
    erro = "não foi possível criar " + pasta;
    return false;
  }
  FArmazem = QDir(pasta).absolutePath();
  for (const QFileInfo& fi : QDir(FArmazem).entryInfoList(QDir::Files)) {
    if (!NomeSeguro(fi.fileName())) continue;
    QFile f(fi.filePath());
    if (f.open(QIODevice::ReadOnly)) FDisp.GravaArquivo(fi.fileName(), f.readAll());
  }
  return true;
}

// Types 0 to 5 store one text each in registro, the fields of the next record. Type 6 files that
// record and type 7 adds a fault to the newest one. Any other type, a record that is too short, or
// a type 7 with no record yet changes nothing. Types 6 and 7 rewrite LSYSLOAD.INF through
// GravaArquivo, so the store sees it too.
void Sim::RegistroLog(const QByteArray& d) {
  if (d.isEmpty()) return;
  auto& x = FDisp;
  const int tipo = quint8(d[0]);
  if (tipo <= 5) {
    x.registro[tipo] = Textos(d, 1).value(0);
    return;
  }
  const QByteArray* atual = x.Arquivo("LSYSLOAD.INF");
  QList<QByteArray> registros = atual ? LeUltimosSistemas(*atual) : QList<QByteArray>();
  if (tipo == 6 && d.size() >= 5) {
    // the diagnosis is filed: newest first, one record per model and system
    const int modelo = quint8(d[1]) << 8 | quint8(d[2]);
    const int sistema = quint8(d[3]) << 8 | quint8(d[4]);
    Json r = Json::object();
    r["str_data"] = x.registro[0].toStdString();
    r["str_montadora"] = x.registro[1].toStdString();
    r["str_grupo_modelo"] = x.registro[2].toStdString();
    r["str_modelo"] = x.registro[3].toStdString();
    r["str_sistema"] = x.registro[4].toStdString();
    r["str_ano"] = x.registro[5].toStdString();
    r["sistema_id"] = sistema;
    r["modelo_id"] = modelo;
    r["categoria"] = 0;
    r["lista_dtc"] = Json::array();
    r["zintra"] = Json{{"lista_pids", Json::array()}};
    // Walking backwards lets removeAt drop a match without skipping the entry after it.
    for (qsizetype i = registros.size() - 1; i >= 0; --i) {
      const Json e = Json::parse(registros[i].toStdString(), nullptr, false);
      if (e.value("sistema_id", -1) == sistema && e.value("modelo_id", -1) == modelo) registros.removeAt(i);
    }
    // The newest record goes first, and trimming from the end drops the oldest ones beyond
    // kMaxUltimos.
    registros.prepend(QByteArray::fromStdString(r.dump()));
    while (registros.size() > kMaxUltimos) registros.removeLast();
    // Clearing the texts makes any field not sent again before the next type 6 come out empty.
    for (QString& t : x.registro) t.clear();
  } else if (tipo == 7 && d.size() >= 3 && !registros.isEmpty()) {
    // a fault read in this diagnosis: it goes with the newest record
    const QStringList t = Textos(d, 3);
    Json r = Json::parse(registros[0].toStdString(), nullptr, false);
    if (r.is_discarded() || !r.is_object()) return;
    // A value of 0 or 1 in byte 2 empties the fault list before adding; higher values append to
    // it.
    if (quint8(d[2]) <= 1 || !r.contains("lista_dtc")) r["lista_dtc"] = Json::array();
    r["lista_dtc"].push_back(
        {{"codigo", t.value(0).toStdString()}, {"descricao", t.value(1).toStdString()}, {"status", t.value(2).toStdString()}});
    registros[0] = QByteArray::fromStdString(r.dump());
  } else {
    return;
  }
  GravaArquivo("LSYSLOAD.INF", MontaUltimosSistemas(registros));
}

// Case-insensitive lookup by a linear scan of the map; null when no name matches.
const QByteArray* TSimDispositivo::Arquivo(const QString& nome) const {
  for (auto it = arquivos.cbegin(); it != arquivos.cend(); ++it)
    if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return &it.value();
  return nullptr;
}

// Removes the first entry matching in any case, then inserts under the new spelling, so writing
// A.TXT over a.txt leaves one file named A.TXT.
void TSimDispositivo::GravaArquivo(const QString& nome, const QByteArray& bytes) {
  for (auto it = arquivos.begin(); it != arquivos.end(); ++it) {
    if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
      arquivos.erase(it);
      break;
    }
  }
  arquivos.insert(nome, bytes);
}

// Loads every readable file of the folder into the device without mirroring to the store, and
// returns how many it loaded; a missing folder gives 0.
int Sim::CarregaPasta(const QString& pasta) {
  int n = 0;
  for (const QFileInfo& fi : QDir(pasta).entryInfoList(QDir::Files)) {
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    FDisp.GravaArquivo(fi.fileName(), f.readAll());
    ++n;
  }
  return n;
}

// Takes raw upload bytes from FEntrada starting at p, no more than the upload still needs, and
// returns how many it used so the caller can go on parsing after them. Example: size 10 with 6
// received and 8 bytes available takes 4. When the size is reached, the file is stored, logged and
// acknowledged with 0xB0.
qsizetype Sim::ConsomeUpload(qsizetype p) {
  const qsizetype n = std::min<qsizetype>(FDisp.tamanhoUpload - FDisp.upload.size(), FEntrada.size() - p);
  FDisp.upload.append(FEntrada.constData() + p, n);
  if (FDisp.upload.size() >= FDisp.tamanhoUpload) {
    FDisp.recebendo = false;
    GravaArquivo(FDisp.nomeUpload, FDisp.upload);
    Registra("rx", {}, QString("arquivo %1: %2 bytes").arg(FDisp.nomeUpload).arg(FDisp.upload.size()));
    FDisp.upload.clear();
    EnviaAck(0xB0);  // the whole file arrived
  }
  return n;
}

// Sets the clock and diagnosis count from the scenario, then registers the file, information and
// log commands. The clock text is read two digits at a time, at most six pairs, so "123456" gives
// the BCD bytes 12 34 56.
void Sim::RegistraArquivos() {
  {
    const QString r = FCenario.dispositivo.relogio;
    for (int i = 0; i + 1 < r.size() && i < 12; i += 2) FDisp.relogio.append(char(Bcd(r.mid(i, 2).toInt())));
  }
  FDisp.diagnosticos = FCenario.dispositivo.qtdDiagnosticos;

  // upload: 00 00, size (4 bytes, low first), name; then the raw bytes
  RegistraComando(0xB0, [](Sim& s, quint8 op, const QByteArray& d) {
    auto& x = s.Dispositivo();
    // The header is 00 00, four size bytes and at least one name byte, so anything under 7 bytes
    // is refused with FF and the opcode.
    if (d.size() < 7) {
      s.Envia(0xFF, QByteArray(1, char(op)));
      return;
    }
    quint64 tam = 0;
    // Size bytes 10 27 00 00 give 10000 (0x2710).
    for (int i = 0; i < 4; ++i) tam |= quint64(quint8(d[2 + i])) << (8 * i);
    x.nomeUpload = QString::fromLatin1(d.mid(6));
    x.tamanhoUpload = qint64(tam);
    x.upload.clear();
    // Only a nonzero size puts the device into raw receiving, where ConsomeUpload takes the bytes
    // that follow. An empty file is stored at once and acknowledged a second time, like the
    // acknowledgement a completed upload gets.
    x.recebendo = tam > 0;
    s.EnviaAck(op);
    if (tam == 0) {
      s.GravaArquivo(x.nomeUpload, {});
      s.EnviaAck(op);
    }
  });
  RegistraComando(0xB2, [](Sim& s, quint8 op, const QByteArray& d) {
    const QByteArray* a = s.Dispositivo().Arquivo(NomeDe(d));
    // The CRC of an empty or missing file is reported as 0, most significant byte first.
    const quint64 crc = a && !a->isEmpty() ? Crc64WeBits(*a) : 0;
    s.Envia(op, BE(crc, 8));
  });
  RegistraComando(0xC0, [](Sim& s, quint8 op, const QByteArray& d) {
    const QByteArray* a = s.Dispositivo().Arquivo(NomeDe(d));
    // The size goes out in eight little-endian bytes; a missing file reads as size 0.
    s.Envia(op, LE(a ? quint64(a->size()) : 0, 8));
  });
  RegistraComando(0xB1, [](Sim& s, quint8 op, const QByteArray& d) {
    const QByteArray* a = s.Dispositivo().Arquivo(NomeDe(d));
    const QByteArray bytes = a ? *a : QByteArray();
    // The size comes in a frame, then the contents as raw bytes outside any frame; a missing file
    // sends size 0 and no bytes.
    s.Envia(op, LE(quint64(bytes.size()), 4));
    s.EnviaBrutos(bytes, QString("arquivo %1: %2 bytes").arg(NomeDe(d)).arg(bytes.size()));
  });

  // script load: id (2 bytes, low first), the file name, 00
  RegistraComando(0xB3, [](Sim& s, quint8 op, const QByteArray& d) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    // This id is little-endian, unlike the big-endian ids of the log records; with fewer than two
    // bytes it is -1.
    const int id = d.size() >= 2 ? (quint8(d[0]) | quint8(d[1]) << 8) : -1;
    const QString pedido = NomeDe(d);
    // the name asked for; else the script of that system under any extension
    QString nome;
    if (!pedido.isEmpty() && x.Arquivo(pedido)) {
      nome = pedido;
    } else {
      // The fallback takes any file whose name starts with the five-digit id and a dot, so id 42
      // matches a name beginning "00042."; with several matches, the last in map order wins.
      const QString raiz = QString("%1.").arg(id, 5, 10, QChar('0'));
      for (auto it = x.arquivos.cbegin(); it != x.arquivos.cend(); ++it)
        if (it.key().startsWith(raiz, Qt::CaseInsensitive)) nome = it.key();
    }
    QString erro;
    std::optional<TSimScript> script;
    if (!nome.isEmpty()) script = LeScript(*x.Arquivo(nome), erro);
    // The previous session is cleared before the outcome is known, so a failed load leaves no
    // communication, continuous stream, model or parameter list behind.
    x.comunicando = false;
    x.continuo = false;
    x.modelo.clear();
    x.pids.clear();
    x.aguardaRespostaMsg = false;
    // a control unit whose loads fail a given number of times
    const TSimComportamento& b = s.Cenario().Comportamento(id);
    // The failure count is kept per id, so once falhasCarga attempts have failed, later loads of
    // the same unit succeed; each failed attempt schedules qtd5A frames of 0x5A.
    if (script && x.cargasFalhadas.value(id) < b.falhasCarga) {
      x.cargasFalhadas[id] += 1;
      x.script.reset();
      for (int i = 0; i < b.qtd5A; ++i) s.Agenda(kCargaMs, 0x5A);
      return;
    }
    if (!script) {
      x.script.reset();
      s.Agenda(kCargaMs, 0x5A);  // the load failed
      s.Agenda(kCargaMs, 0x5A);
      return;
    }
    // Faults the user erased stay absent across reloads through the system:code keys in apagadas.
    // Unless the scenario allows generic faults, only faults of the script's own group can be
    // present.
    for (auto& k : script->falhas) {
      if (x.apagadas.contains(QString("%1:%2").arg(script->sistemaID).arg(k.codHexa))) k.presente = false;
      if (!s.Cenario().dispositivo.falhasGenericas && k.grupoID != script->sistemaID) k.presente = false;
    }
    x.script = std::move(script);
    x.arquivoScript = nome;
    s.Agenda(kCargaMs, 0x00);  // 01 00 FF FF: script loaded
  });
  RegistraComando(0x0F, [](Sim& s, quint8 op, const QByteArray&) {
    const auto& x = s.Dispositivo();
    // Version text such as "FLX 00042 v3", or only the terminating 00 when no script is loaded.
    const QByteArray v = x.script ? QString("FLX %1 v%2").arg(x.script->sistemaID, 5, 10, QChar('0')).arg(x.script->versao).toLatin1()
                                  : QByteArray();
    s.Envia(op, v + '\0');
  });

  // information block
  RegistraComando(0x72, [](Sim& s, quint8 op, const QByteArray&) {
    // Fields in order: firmware major and minor, model type, service pack (big-endian), language
    // (ES 1, EN 2, else 0), a 00, the company id, eight uuid bytes, hardware version, bootloader
    // major, two 00 bytes and the clock bytes.
    const auto& id = s.Cenario().identidade;
    const auto& c = s.Cenario().dispositivo;
    const QStringList fw = id.versaoFirmware.split('.');
    QByteArray d;
    d.append(char(fw.value(0).toInt()));
    d.append(char(fw.value(1).toInt()));
    d.append(char(id.tipoModelo));
    d += BE(quint64(c.servicePack), 2);
    d.append(char(id.idioma == "ES" ? 1 : id.idioma == "EN" ? 2 : 0));
    d.append('\0');
    d.append(char(c.empresaID));
    // The uuid hex is padded on the left, or cut to its last eight bytes, then reversed: "0102"
    // becomes 02 01 00 00 00 00 00 00.
    QByteArray uuid = QByteArray::fromHex(c.uuid.toLatin1()).rightJustified(8, '\0').right(8);
    std::reverse(uuid.begin(), uuid.end());  // least significant first
    d += uuid;
    d.append(char(id.versaoHardware.toInt()));
    d.append(char(id.versaoBootloader.split('.').value(0).toInt()));
    d.append(2, '\0');
    d += s.Dispositivo().relogio;
    s.Envia(op, d);
  });
  RegistraComando(0x69, [](Sim& s, quint8 op, const QByteArray&) {
    // Only the digits of the serial count: "AB-1234" gives 1234, sent in four big-endian bytes as
    // 00 00 04 D2.
    QString digitos;
    for (QChar ch : s.Cenario().identidade.numeroSerie)
      if (ch.isDigit()) digitos += ch;
    s.Envia(op, BE(digitos.toULongLong(), 4));
  });
  RegistraComando(0xBE, [](Sim& s, quint8 op, const QByteArray&) {
    s.Envia(op, BE(quint64(s.Dispositivo().diagnosticos), 2));
  });
  RegistraComando(0x77, [](Sim& s, quint8 op, const QByteArray& d) {
    // A clock of any length other than six bytes is ignored but still acknowledged.
    if (d.size() == 6) s.Dispositivo().relogio = d;
    s.EnviaAck(op);
  });
  // diagnosis log: records, and the start that is acknowledged twice
  RegistraComando(0x64, [](Sim& s, quint8 op, const QByteArray& d) {
    s.RegistroLog(d);
    s.EnviaAck(op);
  });
  // Each start adds to the diagnosis count that 0xBE reports.
  RegistraComando(0x62, [](Sim& s, quint8 op, const QByteArray&) {
    ++s.Dispositivo().diagnosticos;
    s.EnviaAck(op);
    if (s.Cenario().dispositivo.ackLogJunto)
      s.EnviaAck(op);  // the log is ready at once: both acknowledgements in one read
    else
      s.Agenda(50, 0x55, QByteArray(1, char(0x62)));  // the log is ready
  });
}

}  // namespace tovra::sim
