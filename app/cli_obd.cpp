// tovra-cli obd: generic OBD-II through an ELM327-compatible adapter.
//
//   tovra-cli obd probe|info|codes|pending|permanent|clear|freeze|readiness|vin|live
//             [--port P] [--baud 38400] [--device auto|elm327|vexlin] [--json] [--db DB]
//             [--pids 0C,0D,05] [--seconds N] [--interval MS] [--per-request N] [--yes]
//
// The port is probed for a Vexlin first and then for an ELM327 (--device skips the
// other probe); without --port every port the serial link lists is probed in order. Codes are shown with the catalogue's description of the generic
// system, else the shipped table's, else "Código genérico sem descrição". live
// prints CSV as the run's language writes it (a "sep=" line naming the field
// separator, decimal comma for PT and ES): a time column in milliseconds, then one
// column per value headed by its name and unit, one row per answer as fast as the
// adapter answers, or one row every --interval MS. clear asks first; --yes answers
// the question. Every line is in the run's language (TOVRA_IDIOMA, the settings).
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <iostream>

#include "app/cli.h"
#include "catalogue/codigos_genericos.h"
#include "catalogue/dmtovra.h"
#include "common/idioma.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "device/elm327/sondagem.h"
#include "device/serial.h"

namespace tovra::cli {
namespace {

using namespace tovra::elm327;

// Default for --baud, used both for probing the ports and for the serial link that is opened
// afterwards.
constexpr qint32 kBaudPadrao = 38400;

// Printed after the translated word for "usage", which is why the text starts with a colon and the
// later lines are indented to line up under the command.
const char* kUso =
    ": tovra-cli obd probe|info|codes|pending|permanent|clear|freeze|readiness|vin|live [--port P]\n"
    "       [--baud 38400] [--device auto|elm327|vexlin] [--json] [--db DB]\n"
    "       [--pids 0C,0D,05] [--seconds N] [--interval MS] [--per-request N] [--yes]";

// The indented JSON is trimmed because Out adds its own newline, so the trailing newline from
// toJson would otherwise leave a blank line.
void Json(const QJsonObject& o) { Out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed()); }

// Fixed English names for the JSON "source" field, which are not translated; Nenhuma falls out of
// the switch to "none".
QString NomeOrigem(TOrigemTextoCodigo o) {
  switch (o) {
    case TOrigemTextoCodigo::Catalogo: return "catalogue";
    case TOrigemTextoCodigo::Tabela: return "table";
    case TOrigemTextoCodigo::Nenhuma: break;
  }
  return "none";
}

// Wraps the read-only catalogue that supplies code descriptions; when it is absent or does not
// open, Texto passes a null data module to TextoCodigoGenerico.
class TCatalogoCodigos {
 public:
  // The path comes from --db, else the program's files folder plus Tovra.s3db. A folder gets the
  // file name appended: --db /data becomes /data/Tovra.s3db.
  explicit TCatalogoCodigos(const TArgs& a) {
    QString db = a.Opcao("db");
    if (db.isEmpty()) db = Pastas::Files() + "Tovra.s3db";
    if (QFileInfo(db).isDir()) db += "/Tovra.s3db";
    if (QFile::exists(db) && FDm.AbreSomenteLeitura(db)) FAberto = true;
  }
  // The data module is closed only when the constructor managed to open it.
  ~TCatalogoCodigos() {
    if (FAberto) FDm.EncerraDataModule();
  }
  TTextoCodigo Texto(const QString& c) { return TextoCodigoGenerico(FAberto ? &FDm : nullptr, c); }

 private:
  TDmTovra FDm;
  bool FAberto = false;
};

// Parses hex tokens split on commas or whitespace, so "0C, 0d 05" gives 0x0C, 0x0D, 0x05. Any
// token that is not hex or falls outside 0..255 (such as "1FF", which is 511) sets ok to false and
// returns an empty list. Empty text returns an empty list with ok true, which Live rejects.
QList<quint8> LePids(const QString& texto, bool& ok) {
  QList<quint8> r;
  ok = true;
  for (const QString& p : texto.split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts)) {
    bool k = false;
    const int v = p.toInt(&k, 16);
    if (!k || v < 0 || v > 255) {
      ok = false;
      return {};
    }
    r << quint8(v);
  }
  return r;
}

// Returns 1 so callers can write "return Falha(...)" to print the error and set the exit code in
// one step.
int Falha(const QString& texto) {
  Err(Tx("erro: %1").arg(texto));
  return 1;
}

// A name or unit of the PID table in the run's language.
QString Nome(const QString& pt) { return Tx(pt); }
// Builds a CSV column heading such as name (unit), with both parts translated; the parentheses are
// left out when the field has no unit.
QString ComUnidade(const QString& nome, const QString& unidade) {
  return unidade.isEmpty() ? Nome(nome) : Nome(nome) + " (" + Nome(unidade) + ")";
}
// A value as the run's language writes it: "13,5" (PT, ES), "13.5" (EN).
QString Numero(double v) { return obd::FormataValor(v).replace('.', TFormatoLocal::SeparadorDecimal()); }
// The adapter's "12.6V" as "12,6 V" (PT, ES) or "12.6 V" (EN); unknown when it gave none.
QString Tensao(const QString& bruta) {
  // The adapter's "12.6V" loses the trailing V and parses as 12.6, which is printed with one
  // decimal in the run's number format.
  QString t = bruta.trimmed();
  if (t.endsWith('V', Qt::CaseInsensitive)) t.chop(1);
  bool ok = false;
  const double v = t.trimmed().toDouble(&ok);
  // Checked after the parse because empty text fails to parse. Both "" and a bare "V" end up here
  // as unknown.
  if (t.trimmed().isEmpty()) return Tx("desconhecida");
  // Text that is not a number is shown as the adapter sent it, trimmed.
  return ok ? TFormatoLocal::Numero(v, 1) + " V" : bruta.trimmed();
}
// An empty sender means the answers came without headers, so there is no unit address to show.
QString Unidade(const QString& emissor) { return emissor.isEmpty() ? Tx("(sem cabeçalho)") : emissor; }

// Probes the one port named with --port. It exits with 1 when no adapter answered, in both JSON
// and text form.
int Probe(const TArgs& a, TEscolhaAdaptador escolha, qint32 baud) {
  const QString porta = a.Opcao("port");
  const TResultadoSondagem r = SondaPorta(porta, escolha, FabricaSerial(baud));
  if (a.TemOpcao("json")) {
    Json({{"port", porta}, {"device", NomeAdaptador(r.tipo)}, {"version", r.versao}, {"text", r.texto}});
  } else {
    Out(Tx("porta: %1").arg(porta));
    Out(Tx("dispositivo: %1").arg(NomeAdaptador(r.tipo) + (r.versao.isEmpty() ? QString() : " (" + r.versao + ")")));
    // In text mode the probe's explanation is printed on standard error, and only when nothing was
    // found.
    if (r.tipo == TAdaptadorPorta::Nenhum) Err(r.texto);
  }
  return r.tipo == TAdaptadorPorta::Nenhum ? 1 : 0;
}

// Combines the adapter details gathered by Inicializa with the PID support map of each answering
// unit. The failure record f is not examined: whatever map PidsSuportados returns is printed.
void Info(TClassElm327& elm, TClassObdGenerico& obd, bool json) {
  const TInfoAdaptador& i = elm.Info();
  TFalhaObd f;
  const QMap<QString, QList<quint8>> sup = obd.PidsSuportados(f);
  if (json) {
    QJsonArray ecus;
    for (auto it = sup.begin(); it != sup.end(); ++it) {
      QJsonArray pids;
      for (quint8 p : it.value()) pids << HexByte(p);
      ecus << QJsonObject{{"sender", it.key()}, {"pids", pids}};
    }
    Json({{"adapter", i.versao},
          {"protocol", i.nomeProtocolo},
          {"protocolNumber", int(i.protocolo)},
          {"automatic", i.protocoloAutomatico},
          {"voltage", i.tensao},
          {"headers", i.cabecalhos},
          {"clone", i.clone},
          {"unsupported", QJsonArray::fromStringList(i.semSuporte)},
          {"controlUnits", ecus}});
    return;
  }
  // The clone note is added after the version so the mechanic knows the adapter's OK answers may
  // not mean much.
  Out(Tx("adaptador: %1").arg(i.versao + (i.clone ? Tx(" (um clone: responde OK a comandos que não tem)") : QString())));
  Out(Tx("protocolo: %1").arg(Tx(i.nomeProtocolo) + (i.protocoloAutomatico ? Tx(" (achado pelo adaptador)") : QString())));
  Out(Tx("tensão: %1").arg(Tensao(i.tensao)));
  if (!i.semSuporte.isEmpty()) Out(Tx("comandos que o adaptador não tem: %1").arg(i.semSuporte.join(' ')));
  for (auto it = sup.begin(); it != sup.end(); ++it) {
    QStringList pids;
    for (quint8 p : it.value()) pids << HexByte(p);
    Out(Tx("unidade de controle %1: PIDs %2").arg(Unidade(it.key()), pids.join(' ')));
  }
}

// The modo byte picks which list is read: 0x03 for stored codes, 0x07 for pending and 0x0A for
// permanent.
int Codigos(TClassObdGenerico& obd, quint8 modo, TCatalogoCodigos& cat, bool json) {
  TFalhaObd f;
  const QList<TCodigosEcu> r = obd.Codigos(modo, f);
  // NO DATA from every unit just means there are no codes of this kind, so it is cleared here and
  // not reported as an error.
  if (f.tipo == TTipoResposta::SemDados) f = {};  // no unit had codes of this kind to report
  // Exits with an error only when nothing was read. If some units answered and a failure also
  // happened, the codes read are shown with a warning and the exit code is 1.
  if (r.isEmpty() && f.Houve()) return Falha(f.texto);
  if (json) {
    QJsonArray ecus;
    for (const TCodigosEcu& e : r) {
      QJsonArray cs;
      for (const QString& c : e.codigos) {
        const TTextoCodigo t = cat.Texto(c);
        cs << QJsonObject{{"code", c}, {"text", Tx(t.texto)}, {"source", NomeOrigem(t.origem)}};
      }
      ecus << QJsonObject{{"sender", e.emissor}, {"codes", cs}};
    }
    QJsonObject o{{"controlUnits", ecus}};
    if (f.Houve()) o["warning"] = f.texto;
    Json(o);
    return f.Houve() ? 1 : 0;
  }
  int total = 0;
  for (const TCodigosEcu& e : r) {
    Out(Tx("unidade de controle %1: %2 código(s)").arg(Unidade(e.emissor)).arg(e.codigos.size()));
    for (const QString& c : e.codigos) Out("  " + c + "  " + Tx(cat.Texto(c).texto));
    total += int(e.codigos.size());
  }
  // "No codes" is printed only when no unit listed a code and no failure happened; otherwise an
  // empty list could hide a failed read.
  if (total == 0 && !f.Houve()) Out(Tx("nenhum código"));
  if (f.Houve()) {
    // what was read is shown, but the list may lack codes
    Err(Tx("aviso: %1: a lista pode estar incompleta").arg(f.texto));
    return 1;
  }
  return 0;
}

// The question goes to standard error so standard output holds only the result. One line is read
// from standard input: s, S, y or Y confirm, while end of input or any other answer leaves the
// codes in place and exits with 1. --yes skips the question.
int Limpa(TClassObdGenerico& obd, const TArgs& a) {
  if (!a.TemOpcao("yes")) {
    Err(Tx("Apagar os códigos e os dados congelados de todas as unidades? A lâmpada de falha apaga e "
           "os monitores de prontidão recomeçam do zero. [s/N]"));
    std::string resposta;
    if (!std::getline(std::cin, resposta) || (resposta != "s" && resposta != "S" && resposta != "y" && resposta != "Y")) {
      Out(Tx("não apagado"));
      return 1;
    }
  }
  TFalhaObd f;
  if (!obd.Limpa(f)) return Falha(f.texto);
  Out(Tx("apagado"));
  return 0;
}

// NO DATA with no frames is not an error and prints "no freeze frame". Other failures stop the
// command only when nothing came back; partial results are shown with exit code 0.
int Congelado(TClassObdGenerico& obd, TCatalogoCodigos& cat, bool json) {
  TFalhaObd f;
  const QList<TCongeladoEcu> r = obd.Congelado(f);
  if (r.isEmpty() && f.Houve() && f.tipo != TTipoResposta::SemDados) return Falha(f.texto);
  if (json) {
    QJsonArray ecus;
    for (const TCongeladoEcu& e : r) {
      QJsonArray vs;
      for (const obd::TValor& v : e.valores)
        vs << QJsonObject{{"pid", HexByte(v.pid)}, {"name", v.nome}, {"value", v.valor}, {"unit", v.unidade}};
      ecus << QJsonObject{{"sender", e.emissor}, {"code", e.codigo}, {"values", vs}};
    }
    Json({{"controlUnits", ecus}});
    return 0;
  }
  if (r.isEmpty()) Out(Tx("nenhum dado congelado"));
  for (const TCongeladoEcu& e : r) {
    // When the frame names the code that stored it, the header adds the code and its catalogue
    // description.
    Out(e.codigo.isEmpty() ? Tx("unidade de controle %1: dados congelados").arg(Unidade(e.emissor))
                           : Tx("unidade de controle %1: dados congelados de %2  %3")
                                 .arg(Unidade(e.emissor), e.codigo, Tx(cat.Texto(e.codigo).texto)));
    for (const obd::TValor& v : e.valores)
      Out("  " + HexByte(v.pid) + "  " + Nome(v.nome) + ": " + Numero(v.valor) + (v.unidade.isEmpty() ? "" : " " + Nome(v.unidade)));
  }
  return 0;
}

// An empty result fails with the adapter's text, or with the fallback when no failure was
// recorded. A failure alongside some answers is not reported.
int Prontidao(TClassObdGenerico& obd, bool json) {
  TFalhaObd f;
  const QList<TProntidaoEcu> r = obd.Prontidao(f);
  if (r.isEmpty()) return Falha(f.Houve() ? f.texto : Tx("sem resposta ao 01 01"));
  if (json) {
    QJsonArray ecus;
    for (const TProntidaoEcu& e : r) {
      QJsonArray ms;
      for (const obd::TMonitor& m : e.prontidao.monitores)
        ms << QJsonObject{{"name", m.nome}, {"supported", m.suportado}, {"complete", m.completo}};
      ecus << QJsonObject{{"sender", e.emissor},
                          {"mil", e.prontidao.mil},
                          {"codes", e.prontidao.qtdCodigos},
                          {"engine", e.prontidao.ignicaoCompressao ? "compression" : "spark"},
                          {"monitors", ms}};
    }
    Json({{"controlUnits", ecus}});
    return 0;
  }
  for (const TProntidaoEcu& e : r) {
    const obd::TProntidao& p = e.prontidao;
    Out(Tx("unidade de controle %1: lâmpada de falha %2, %3 código(s) gravado(s), motor %4")
            .arg(Unidade(e.emissor), p.mil ? Tx("ACESA") : Tx("apagada"))
            .arg(p.qtdCodigos)
            .arg(p.ignicaoCompressao ? Tx("a compressão") : Tx("a centelha")));
    // Pads each translated monitor name to 33 characters so the status lines up. A longer name is
    // not cut; it pushes its own status to the right.
    for (const obd::TMonitor& m : p.monitores)
      Out("  " + Nome(m.nome).leftJustified(33) + " " +
          (m.suportado ? (m.completo ? Tx("completo") : Tx("NÃO completo")) : Tx("não suportado")));
  }
  return 0;
}

// A unit may answer with only a name, or only calibration IDs; the VIN line is printed only when
// one came back.
int Vin(TClassObdGenerico& obd, bool json) {
  TFalhaObd f;
  const QList<TInfoEcu> r = obd.InfoVeiculo(f);
  if (r.isEmpty()) return Falha(f.Houve() ? f.texto : Tx("sem resposta ao modo 09"));
  if (json) {
    QJsonArray ecus;
    for (const TInfoEcu& e : r)
      ecus << QJsonObject{{"sender", e.emissor}, {"vin", e.vin}, {"calibrationIds", QJsonArray::fromStringList(e.calibracoes)},
                          {"name", e.nome}};
    Json({{"controlUnits", ecus}});
    return 0;
  }
  for (const TInfoEcu& e : r) {
    Out(Tx("unidade de controle %1").arg(Unidade(e.emissor)) + (e.nome.isEmpty() ? QString() : " (" + e.nome + ")"));
    if (!e.vin.isEmpty()) Out("  VIN: " + e.vin);
    for (const QString& c : e.calibracoes) Out("  " + Tx("calibração: %1").arg(c));
  }
  return 0;
}

int Live(TClassObdGenerico& obd, const TArgs& a) {
  bool ok = false;
  // Without --pids the columns are 0C, 0D and 05.
  const QList<quint8> pids = LePids(a.Opcao("pids", "0C,0D,05"), ok);
  if (!ok || pids.isEmpty()) {
    Err(Tx("--pids recebe PIDs em hexadecimal separados por vírgulas, por exemplo 0C,0D,05"));
    return 2;
  }
  // Text that does not parse reads as 0. A --seconds of 0 means the loop never runs, so the output
  // is only the header. A --interval of 0 asks again as soon as each answer arrives.
  const double segundos = a.Opcao("seconds", "5").toDouble();
  const int intervalo = a.Opcao("interval", "0").toInt();
  const int porPedido = a.Opcao("per-request", "6").toInt();
  // The header has one column per field of every PID. An unknown PID exits with 2 before any CSV
  // line has been printed.
  QStringList cab{"ms"};
  for (quint8 p : pids) {
    const obd::TPid* d = obd::Pid(p);
    if (!d) {
      Err(Tx("PID desconhecido %1").arg(HexByte(p)));
      return 2;
    }
    for (const obd::TCampoPid& c : d->campos) cab << ComUnidade(QString::fromUtf8(c.nome), QString::fromUtf8(c.unidade));
  }
  // The "sep=" line naming the field separator comes first, then the header row.
  Out(TFormatoLocal::CabecalhoCsv());
  Out(TFormatoLocal::LinhaCsv(cab));
  // PIDs no unit declares stay in the table as empty columns but are not asked for
  // (each would cost a request that ends in NO DATA).
  QList<quint8> pedidos;
  {
    TFalhaObd f;
    const QMap<QString, QList<quint8>> sup = obd.PidsSuportados(f);
    for (quint8 p : pids) {
      // An empty support map means no unit answered the support query; every PID is then asked for
      // instead of none.
      bool algum = sup.isEmpty();  // no maps: ask for everything
      for (const QList<quint8>& l : sup) algum = algum || l.contains(p);
      if (algum) pedidos << p;
      else Err(Tx("PID %1: nenhuma unidade de controle o declara").arg(HexByte(p)));
    }
  }
  const qint64 inicio = Tempo().Agora();
  qint64 proxima = inicio;
  int linhas = 0;
  // The run lasts segundos×1000 ms, so --seconds 2.5 runs for 2500 ms.
  while (Tempo().Agora() - inicio < qint64(segundos * 1000)) {
    // Requests are paced on a fixed schedule. With --interval 200, the first request goes at once
    // and the next ones aim at 200, 400 ms and so on. A slow answer makes espera zero or less, so
    // the following requests skip the sleep until the schedule catches up.
    if (intervalo > 0) {
      const qint64 espera = proxima - Tempo().Agora();
      if (espera > 0) Tempo().Dorme(int(espera));
      proxima += intervalo;
      // The deadline is checked again after sleeping so that no row is started past the end of the
      // run.
      if (Tempo().Agora() - inicio >= qint64(segundos * 1000)) break;
    }
    const qint64 t = Tempo().Agora() - inicio;
    TFalhaObd f;
    // Valores is not called with an empty list; the next line then ends the run with an error,
    // after the header has already been printed.
    const QList<TValoresEcu> r = pedidos.isEmpty() ? QList<TValoresEcu>{} : obd.Valores(pedidos, f, porPedido);
    if (pedidos.isEmpty()) return Falha(Tx("nenhum dos PIDs pedidos é declarado pelo veículo"));
    // A lost link ends the run. Any other empty answer is reported, no row is written, and the
    // loop asks again.
    if (f.tipo == TTipoResposta::LinkPerdido) return Falha(f.texto);
    if (r.isEmpty()) {
      Err(Tx("sem resposta: %1").arg(f.texto));
      continue;
    }
    // one column per value: the first unit that gave the PID
    QStringList linha{QString::number(t)};
    // Fills the cells for every column PID, including those not asked for, which stay empty. The
    // values come from the first unit that gave that PID, in field order; fields that are missing
    // leave empty cells. Pid(p) cannot be null here because the header loop rejected unknown PIDs.
    for (quint8 p : pids) {
      const int campos = int(obd::Pid(p)->campos.size());
      QList<obd::TValor> achados;
      for (const TValoresEcu& e : r) {
        for (const obd::TValor& v : e.valores)
          if (v.pid == p) achados << v;
        if (!achados.isEmpty()) break;
      }
      for (int c = 0; c < campos; ++c) linha << (c < achados.size() ? Numero(achados[c].valor) : QString());
    }
    Out(TFormatoLocal::LinhaCsv(linha));
    ++linhas;
  }
  // The summary goes to standard error so standard output stays pure CSV.
  Err(Tx("%1 linhas em %2 ms").arg(linhas).arg(Tempo().Agora() - inicio));
  return 0;
}

int Obd(const TArgs& a) {
  // The first positional argument is the subcommand. A missing or unknown subcommand prints the
  // usage and exits with 2.
  const QString sub = a.Posicionais().value(0);
  QString porta = a.Opcao("port");
  static const QStringList subs = {"probe", "info", "codes", "pending", "permanent", "clear",
                                   "freeze", "readiness", "vin", "live"};
  if (!subs.contains(sub)) {
    Err(Tx("uso") + kUso);
    return 2;
  }
  const QString disp = a.Opcao("device", "auto");
  TEscolhaAdaptador escolha = TEscolhaAdaptador::Automatica;
  if (disp == "elm327") escolha = TEscolhaAdaptador::Elm327;
  else if (disp == "vexlin") escolha = TEscolhaAdaptador::Vexlin;
  else if (disp != "auto") {
    Err(Tx("--device recebe auto, elm327 ou vexlin"));
    return 2;
  }
  // Text that does not parse as an integer gives 0.
  const qint32 baud = a.Opcao("baud", QString::number(kBaudPadrao)).toInt();
  if (porta.isEmpty()) {
    // No port named: every port the serial link lists (USB adapters, CDC-ACM
    // devices, Bluetooth serial ports), in order.
    TClass_USB usb;
    // With no port named, probe reports on every listed port and exits with 0 even when none
    // answered. The other subcommands let SondaPortas pick the adapter. porta is still empty when
    // it is passed in, and afterwards it is the port that gets opened and reported.
    const QStringList portas = usb.GetPortList();
    if (sub == "probe") {
      if (portas.isEmpty()) return Falha(Tx("Nenhuma porta serial disponível"));
      for (const QString& p : portas) {
        const TResultadoSondagem r = SondaPorta(p, escolha, FabricaSerial(baud));
        Out(p + ": " + NomeAdaptador(r.tipo) + (r.versao.isEmpty() ? QString() : " (" + r.versao + ")"));
      }
      return 0;
    }
    const TResultadoSondagem r = SondaPortas(portas, escolha, FabricaSerial(baud), porta);
    // A Vexlin is turned away here, with the commands that do talk to it, because the code that
    // follows only speaks ELM327.
    if (r.tipo == TAdaptadorPorta::Vexlin) {
      Err(Tx("%1: o diagnóstico genérico do Vexlin é feito por tovra-cli info, faults e live (sistema 700); obd fala "
             "com adaptadores ELM327")
              .arg(r.texto));
      return 1;
    }
    if (r.tipo != TAdaptadorPorta::Elm327) return Falha(r.texto);
    // The chosen port and adapter version are printed on standard error, so JSON or CSV on
    // standard output stays parseable.
    Err(Tx("porta: %1").arg(porta + " (" + r.versao + ")"));
  } else if (sub == "probe") {
    return Probe(a, escolha, baud);
  } else if (escolha != TEscolhaAdaptador::Elm327) {
    const TResultadoSondagem s = SondaPorta(porta, escolha, FabricaSerial(baud));
    if (s.tipo == TAdaptadorPorta::Vexlin) {
      Err(Tx("%1: o diagnóstico genérico do Vexlin é feito por tovra-cli info, faults e live (sistema 700); obd fala "
             "com adaptadores ELM327")
              .arg(s.texto));
      return 1;
    }
    if (s.tipo == TAdaptadorPorta::Nenhum) return Falha(s.texto);
  }
  // The serial link gets its baud rate and the ELM327 read wait before it is moved into
  // TClassElm327, which holds it from then on.
  auto usb = std::make_unique<TClass_USB>();
  usb->DefineVelocidade(baud);
  usb->DefineEsperaLeitura(serial::kEsperaLeituraElmMs);
  TClassElm327 elm(std::move(usb));
  QString erro;
  if (!elm.Abre(porta, erro)) return Falha(erro);
  if (!elm.Inicializa(erro)) {
    // When initialization fails but the adapter identified itself, info still shows the version
    // and voltage before the error.
    if (sub == "info" && !elm.Info().versao.isEmpty()) {
      Out(Tx("adaptador: %1").arg(elm.Info().versao));
      Out(Tx("tensão: %1").arg(Tensao(elm.Info().tensao)));
    }
    return Falha(erro);
  }
  TClassObdGenerico obd(elm);
  const bool json = a.TemOpcao("json");
  // The catalogue is opened only after the adapter is ready; codes, pending, permanent and freeze
  // use it for descriptions.
  TCatalogoCodigos cat(a);
  if (sub == "info") {
    Info(elm, obd, json);
    return 0;
  }
  if (sub == "codes") return Codigos(obd, 0x03, cat, json);
  if (sub == "pending") return Codigos(obd, 0x07, cat, json);
  if (sub == "permanent") return Codigos(obd, 0x0A, cat, json);
  if (sub == "clear") return Limpa(obd, a);
  if (sub == "freeze") return Congelado(obd, cat, json);
  if (sub == "readiness") return Prontidao(obd, json);
  if (sub == "vin") return Vin(obd, json);
  // Every other subcommand has been handled above, so the one left is live.
  return Live(obd, a);
}

// The object registers the command while static objects are built, before main runs, which is how
// the command gets its entry in the registry.
TCliRegistro rObd{"obd", "probe|info|codes|pending|permanent|clear|freeze|readiness|vin|live --port P: OBD-II genérico por um "
                         "adaptador ELM327",
                  &Obd};

}  // namespace
}  // namespace tovra::cli
