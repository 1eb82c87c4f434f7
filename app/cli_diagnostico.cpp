// tovra-cli info | faults | clear | live | upload | crc | read: a diagnosis through
// the device from the command line.
//
//   tovra-cli info   --port P [--json]
//   tovra-cli faults --port P --system ID --model FLXID --adapter PROG [--script FILE] [--db DB] [--raw] [--json]
//   tovra-cli clear  --port P --system ID --model FLXID --adapter PROG [--script FILE] [--db DB] [--raw] [--json]
//   tovra-cli live   --port P --system ID --model FLXID --adapter PROG --pids 1,2,3 --seconds N [--db DB] [--json]
//   tovra-cli upload FILE --as NAME --port P
//   tovra-cli crc NAME --port P
//   tovra-cli read NAME --port P [--out FILE]
//
// --script makes sure the device holds that script first (CRC compare, upload
// when it differs); FILE may be the script or its package zip.
//
// Faults are listed as the fault view lists them ("P0110 - description - message -
// status"), resolved against the catalogue in force under the base folder, or the
// one given with --db (the database file or its folder); --raw prints the device's
// bytes instead. Live values are headed by the parameter's title and unit and
// written with its format. --vehicle M names the catalogue model when the script
// model (--model) does not find it. --json prints one JSON document for scripts.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "app/cli.h"
#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/dicionario.h"
#include "common/idioma.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "device/crc.h"
#include "device/resultados.h"
#include "device/vexlin.h"
#include "diagnosis/carga_catalogo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/parametros.h"

namespace tovra::cli {

namespace {

constexpr int kAguardaProtocoloMs = 10000;
constexpr int kAguardaFalhasMs = 10000;

// Connects to the port and waits for the ready frame; nullptr (message given) when the port cannot be opened.
std::unique_ptr<TClass_Vexlin> Liga(const TArgs& args) {
  const QString porta = args.Opcao("port");
  if (porta.isEmpty()) {
    Err(Tx("--port é obrigatório"));
    return nullptr;
  }
  auto v = std::make_unique<TClass_Vexlin>(Pastas::Logs());
  v->Conectar(porta, TTypeConexao::tcUSB);
  if (!v->Conectado()) {
    Err(Tx("não é possível abrir %1").arg(porta));
    return nullptr;
  }
  v->AguardaCC();
  return v;
}

// Polls until the predicate holds or ms passed.
template <typename P>
bool Espera(TClass_Vexlin& v, int ms, P pronto) {
  QElapsedTimer t;
  t.start();
  while (!pronto()) {
    if (t.elapsed() > ms || !v.Conectado()) return false;
    QString erro;
    v.FazerLeitura(erro);
    if (!erro.isEmpty()) return false;
    AguardaMs(1);
  }
  return true;
}

QString TextoJson(const Json& j) { return QString::fromStdString(j.dump(1)); }

int Info(const TArgs& args) {
  auto v = Liga(args);
  if (!v) return 1;
  if (!v->GetInfo72()) {
    Err(Tx("o equipamento não respondeu à consulta de informações"));
    return 1;
  }
  const int tipo = v->TipoEquipamento();
  if (args.TemOpcao("json")) {
    Json j;
    j["firmware"] = v->VersaoFirmware().toStdString();
    j["model"] = NomeEquipamento(tipo).toStdString();
    j["modelId"] = tipo;
    j["servicePack"] = v->VersaoServicePack();
    j["language"] = v->Idioma().toStdString();
    j["company"] = v->EmpresaID();
    j["uniqueId"] = v->UUID().toStdString();
    j["clock"] = v->DataHoraV4().toStdString();
    j["serialNumber"] = v->NrSerie();
    j["diagnoses"] = v->QtdDiagnosticos();
    Out(TextoJson(j));
    v->Desconectar();
    return 0;
  }
  const TColunas c{"firmware", "modelo", "pacote de serviço", "idioma", "empresa", "id único", "relógio",
                   "número de série", "diagnósticos"};
  Out(c.Linha("firmware", v->VersaoFirmware()));
  Out(c.Linha("modelo", QString("%1 (%2)").arg(NomeEquipamento(tipo)).arg(tipo)));
  Out(c.Linha("pacote de serviço", QString::number(v->VersaoServicePack())));
  Out(c.Linha("idioma", v->Idioma()));
  Out(c.Linha("empresa", QString::number(v->EmpresaID())));
  Out(c.Linha("id único", v->UUID()));
  Out(c.Linha("relógio", v->DataHoraV4()));
  Out(c.Linha("número de série", QString::number(v->NrSerie())));
  Out(c.Linha("diagnósticos", QString::number(v->QtdDiagnosticos())));
  v->Desconectar();
  return 0;
}

// The catalogue in force, read-only, and what it knows of the system being
// diagnosed: its faults and parameters. Without a catalogue (or when it does not
// know the system) faults show as unknown codes and parameters by their ids.
class TCatalogoCli {
 public:
  explicit TCatalogoCli(const TArgs& args) {
    QString db = args.Opcao("db");
    if (db.isEmpty()) db = Pastas::Files() + "Tovra.s3db";
    if (QFileInfo(db).isDir()) db += "/Tovra.s3db";
    if (!QFile::exists(db) || !FDm.AbreSomenteLeitura(db)) {
      Err(Tx("sem catálogo em %1: os textos ficam sem resolver").arg(db));
      return;
    }
    FCat = std::make_unique<TCatalogo>(FDm);
    bool okS = false, okM = false;
    const qint64 s = args.Opcao("system").toLongLong(&okS);
    qint64 m = args.Opcao("vehicle").toLongLong(&okM);
    try {
      if (!okM && okS) m = FCat->ModeloDoModeloFlx(s, args.Opcao("model").toLongLong());
      TGruposAssociacao g;
      if (!okS || m <= 0 || !FCat->GruposAssociacao(m, s, g)) {
        Err(Tx("o catálogo em %1 não conhece o sistema %2 com o modelo de script %3 (--vehicle indica o modelo)")
                .arg(db, args.Opcao("system"), args.Opcao("model")));
        return;
      }
      CarregaListaFalhas(*FCat, g, FFalhas);
      CarregaListaParametros(*FCat, m, s, FParametros);
      CarregaListaParametrosVG(*FCat, m, s, FParametrosVG);
    } catch (const std::exception& e) {
      Err(Tx("catálogo %1: %2").arg(db, QString::fromUtf8(e.what())));
    }
  }
  ~TCatalogoCli() {
    FCat.reset();
    FDm.EncerraDataModule();
  }

  TFalhaResolvida Resolve(const TClassFalha& f) {
    TTextosFalha textos;
    if (FCat) {
      textos = TextosFalhaDoCatalogo(*FCat);
    } else {
      textos.codigoReservado = TDicionario::Traduz("CodigoReservado");
      textos.statusFalha = [](int64_t) { return QString(); };
      textos.msgAdicional = [](int64_t) { return QString(); };
    }
    return ResolveFalha(f, FFalhas, textos);
  }
  // The catalogue's parameter of that id, or none.
  const TClassParametro* Parametro(uint32_t id) {
    if (TClassParametro* p = FParametros.GetParamByID(id)) return p;
    return FParametrosVG.GetParamByID(id);
  }
  QString StatusParametro(double v) { return FCat ? FCat->StatusParametro(v).titulo : QString(); }

 private:
  TDmTovra FDm;
  std::unique_ptr<TCatalogo> FCat;
  TListaFalhasDTB FFalhas;
  TListaParametros FParametros;
  TListaParametrosVG FParametrosVG;
};

// The script to make sure of: a file, or the one entry of a package zip.
QString ArquivoScript(const QString& caminho, QTemporaryDir& tmp, QString& erro) {
  if (!caminho.endsWith(".zip", Qt::CaseInsensitive)) return caminho;
  try {
    ExtraiZip(caminho, tmp.path(), false);
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
    return {};
  }
  const QStringList l = QDir(tmp.path()).entryList(QDir::Files);
  if (l.size() != 1) {
    erro = Tx("o pacote deveria conter um só script");
    return {};
  }
  return tmp.path() + "/" + l.first();
}

bool Upload(TClass_Vexlin& v, const QString& origem, const QString& nome) {
  v.Event_StatusTemp = [](const QString& s, quint16) { Err(s); };
  try {
    return v.GravaArquivo(origem, nome);
  } catch (const EVexlin& e) {
    Err(QString(e.Texto()).replace('\r', ' '));
    return false;
  }
}

// The device holds the script (same CRC) or receives it now.
bool GaranteScript(TClass_Vexlin& v, const QString& caminho) {
  QTemporaryDir tmp;
  QString erro;
  const QString arq = ArquivoScript(caminho, tmp, erro);
  if (arq.isEmpty()) {
    Err("script " + caminho + ": " + erro);
    return false;
  }
  TMemoryStreamCrc s;
  if (!s.LoadFromFile(arq) || s.Size() == 0) {
    Err(Tx("não é possível ler o script %1").arg(arq));
    return false;
  }
  const QString nome = QFileInfo(arq).fileName();
  const quint64 local = s.CalcCRC64();
  if (v.ReadCRC(nome) == local) {
    Err(Tx("script %1: o equipamento já o tem").arg(nome));
    return true;
  }
  Err(Tx("script %1: enviando").arg(nome));
  if (!Upload(v, arq, nome)) {
    Err(Tx("script %1: o envio falhou").arg(nome));
    return false;
  }
  return true;
}

// New diagnosis, reset, adapter, script load, a second's pause, model, start of
// communication, and the device's word that the control unit answers (0x40).
bool Prepara(TClass_Vexlin& v, const TArgs& args) {
  bool okSis = false, okMod = false;
  const int sistema = args.Opcao("system").toInt(&okSis);
  const int modelo = args.Opcao("model").toInt(&okMod);
  const QString adaptador = args.Opcao("adapter");
  if (!okSis || !okMod || adaptador.isEmpty()) {
    Err(Tx("--system ID --model FLXID --adapter PROG são obrigatórios"));
    return false;
  }
  if (args.TemOpcao("script") && !GaranteScript(v, args.Opcao("script"))) return false;
  try {
    v.IniciaNovoDiagnostico();
    if (!v.Reset()) {
      Err(Tx("o equipamento não respondeu ao reset"));
      return false;
    }
    v.ProgramarAdaptador(adaptador);
    if (!v.CarregarFLX(sistema)) {
      Err(Tx("o equipamento não conseguiu carregar o script do sistema %1").arg(sistema));
      return false;
    }
    AguardaMs(1000);
    v.ProgramarModeloFLX(modelo);
    v.InicioComunicacao();
  } catch (const EVexlin& e) {
    Err(e.Texto());
    return false;
  }
  if (!Espera(v, kAguardaProtocoloMs, [&] { return v.ProtocoloAtivo() != TTypeStatusProtocolo::protNone; })) {
    Err(Tx("o equipamento não informou a ligação com a unidade de controle"));
    return false;
  }
  if (v.ProtocoloAtivo() != TTypeStatusProtocolo::protAtivo) {
    Err(Tx("a unidade de controle não responde"));
    return false;
  }
  return true;
}

QString TextoFalhaBruta(const TFalhaFrame& f) {
  QString t = IntToHexa(f.opcode, 2) + "  " + Tx("código %1").arg(f.falhaHexa);
  if (!f.status.isEmpty()) t += "  " + Tx("status %1").arg(f.status);
  if (!f.msgAdicionalID.isEmpty()) t += "  " + Tx("mensagem %1").arg(f.msgAdicionalID);
  if (f.opcode == 0x32 || f.opcode == 0x36) t += "  " + Tx("página %1").arg(f.pagina);
  return t;
}

// The faults the vehicle reports: the device's frames, and the same as faults.
struct TFalhasLidas {
  QList<TFalhaFrame> frames;
  TObjectList<TClassFalha> falhas;
  bool fim = false;
};

TFalhasLidas LeFalhas(TClass_Vexlin& v) {
  TFalhasLidas r;
  v.Event_DadosFalhasRecebidos = [&r](quint8 op, const HexaString& d) {
    r.frames << DecodificaFalhas(op, d);
    AdicionaFalhasDoFrame(op, d, r.falhas);
  };
  v.Event_FalhaRecebida = [&r] { r.fim = true; };
  v.SolicitaFalhas();
  if (!Espera(v, kAguardaFalhasMs, [&r] { return r.fim; })) Err(Tx("a lista de falhas não terminou"));
  v.Event_DadosFalhasRecebidos = nullptr;
  v.Event_FalhaRecebida = nullptr;
  return r;
}

// Each fault as the fault view lists it: code - description - message - status.
void MostraFalhas(const TArgs& args, TFalhasLidas& lidas) {
  const bool json = args.TemOpcao("json");
  if (args.TemOpcao("raw") && !json) {
    Out(Tx("falhas: %1").arg(lidas.frames.size()));
    for (const auto& f : lidas.frames) Out(TextoFalhaBruta(f));
    return;
  }
  TCatalogoCli cat(args);
  Json lista = Json::array();
  QStringList linhas;
  for (int i = 0; i < lidas.falhas.Count(); ++i) {
    const TClassFalha& f = lidas.falhas[i];
    const TFalhaFrame& b = lidas.frames[i];
    TFalhaResolvida r;
    try {
      r = cat.Resolve(f);
    } catch (const std::exception&) {
      r.codigo = f.FalhaHexa();
      r.descricao = TDicionario::Traduz("CodigoReservado");
    }
    QString texto = r.codigo + " - " + r.descricao;
    if (!r.msgAdicional.isEmpty()) texto += " - " + r.msgAdicional;
    if (!r.status.isEmpty()) texto += " - " + r.status;
    linhas << texto;
    Json j;
    j["code"] = r.codigo.toStdString();
    j["description"] = r.descricao.toStdString();
    j["message"] = r.msgAdicional.toStdString();
    j["status"] = r.status.toStdString();
    j["text"] = texto.toStdString();
    j["known"] = r.catalogo != nullptr;
    j["opcode"] = IntToHexa(b.opcode, 2).toStdString();
    j["faultBytes"] = b.falhaHexa.toStdString();
    j["statusBytes"] = b.status.toStdString();
    j["messageBytes"] = b.msgAdicionalID.toStdString();
    j["page"] = b.pagina;
    lista.push_back(j);
  }
  if (json) {
    Out(TextoJson(lista));
    return;
  }
  Out(Tx("falhas: %1").arg(linhas.size()));
  for (const QString& l : linhas) Out(l);
}

int Faults(const TArgs& args) {
  auto v = Liga(args);
  if (!v || !Prepara(*v, args)) return 1;
  TFalhasLidas lidas = LeFalhas(*v);
  MostraFalhas(args, lidas);
  v->FinalizaDiagnostico();
  v->Desconectar();
  return lidas.fim ? 0 : 1;
}

// Lists the faults present, then clears them.
int Clear(const TArgs& args) {
  auto v = Liga(args);
  if (!v || !Prepara(*v, args)) return 1;
  TFalhasLidas lidas = LeFalhas(*v);
  MostraFalhas(args, lidas);
  bool apagadas = false;
  v->Event_FalhasApagadas = [&] { apagadas = true; };
  v->ApagaFalhas();
  const bool ok = Espera(*v, kAguardaFalhasMs, [&] { return apagadas; });
  const QString fim = ok ? Tx("falhas apagadas") : Tx("o equipamento não confirmou o apagamento das falhas");
  if (args.TemOpcao("json"))
    Err(fim);
  else
    Out(fim);
  v->FinalizaDiagnostico();
  v->Desconectar();
  return ok ? 0 : 1;
}

int Live(const TArgs& args) {
  QList<int> pids;
  for (const QString& p : args.Opcao("pids").split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = p.trimmed().toInt(&ok);
    if (!ok) {
      Err(Tx("--pids recebe ids separados por vírgulas"));
      return 2;
    }
    pids << id;
  }
  bool okSeg = false;
  const double segundos = args.Opcao("seconds", "5").toDouble(&okSeg);
  if (pids.isEmpty() || !okSeg || segundos <= 0) {
    Err(Tx("uso") + ": tovra-cli live --port P --system ID --model FLXID --adapter PROG --pids 1,2,3 --seconds N");
    return 2;
  }
  auto v = Liga(args);
  if (!v || !Prepara(*v, args)) return 1;
  if (v->EmContinuo()) v->ComandoFinalizaContinuo();
  v->LimpaPIDS();
  for (int id : pids) v->ConfiguraPID(id);

  // Head: the catalogue's title and unit, the id where the catalogue does not know it.
  TCatalogoCli cat(args);
  const bool json = args.TemOpcao("json");
  std::map<int, TClassParametro> estado;  // the value being assembled and its format, per id
  QStringList linha{"t_ms"};
  Json cabecalho = Json::array();
  for (int id : pids) {
    const TClassParametro* p = cat.Parametro(uint32_t(id));
    QString titulo = p ? p->FTitulo : QString::number(id);
    const QString unidade = p ? p->Unidade().Titulo() : QString();
    linha << (unidade.isEmpty() || !p ? titulo : titulo + " (" + unidade + ")");
    Json c;
    c["id"] = id;
    c["title"] = titulo.toStdString();
    c["unit"] = unidade.toStdString();
    c["known"] = p != nullptr;
    cabecalho.push_back(c);
  }
  // The CSV as the run's language writes it: a "sep=" line naming the field
  // separator (";" where the decimal separator is a comma), then the fields.
  if (!json) {
    Out(TFormatoLocal::CabecalhoCsv());
    Out(TFormatoLocal::LinhaCsv(linha));
  }
  Json amostras = Json::array();
  std::map<int, QString> valores;
  QElapsedTimer t;
  v->Event_DadosPidsRecebidos = [&](const HexaString& d) {
    for (const TRegistroPid& r : DecodificaPids(d)) {
      TClassParametro& p = estado[r.id];
      if (p.Formato() != r.formato) p.SetFormato(r.formato);
      // Text comes in the order sent, in pieces (Value() is the last whole text); a
      // number comes most significant byte first and is kept little-endian.
      p.SetValue(r.formato == 0x6F ? r.valor : Inverte(r.valor));
      if (r.formato == 0x6F && ByteEm(r.valor, 3) == QLatin1String("FF")) continue;
      valores[r.id] = TextoValorParametro(p.Value(), r.formato, p.FormatoStr(),
                                          [&cat](double x) { return cat.StatusParametro(x); });
    }
    if (json) {
      Json a;
      a["t_ms"] = t.elapsed();
      Json vals = Json::object();
      for (int id : pids) vals[std::to_string(id)] = valores[id].toStdString();
      a["values"] = vals;
      amostras.push_back(a);
      return;
    }
    QStringList l{QString::number(t.elapsed())};
    for (int id : pids) l << valores[id];
    Out(TFormatoLocal::LinhaCsv(l));
  };
  t.start();
  try {
    v->ComandoIniciaContinuo();
  } catch (const EVexlin& e) {
    Err(e.Texto());
  }
  Espera(*v, int(segundos * 1000), [] { return false; });
  v->Event_DadosPidsRecebidos = nullptr;
  v->ComandoFinalizaContinuo();
  v->LimpaPIDS();
  v->FinalizaDiagnostico();
  v->Desconectar();
  if (json) {
    Json j;
    j["parameters"] = cabecalho;
    j["samples"] = amostras;
    Out(TextoJson(j));
  }
  return 0;
}

int UploadCmd(const TArgs& args) {
  const QString nome = args.Opcao("as");
  if (args.Posicionais().isEmpty() || nome.isEmpty()) {
    Err(Tx("uso") + ": tovra-cli upload FILE --as NAME --port P");
    return 2;
  }
  const QString origem = args.Posicionais().first();
  auto v = Liga(args);
  if (!v) return 1;
  QElapsedTimer t;
  t.start();
  const bool ok = Upload(*v, origem, nome);
  const qint64 ms = t.elapsed();
  v->Desconectar();
  if (!ok) {
    Err(Tx("o envio de %1 como %2 falhou").arg(origem, nome));
    return 1;
  }
  Out(Tx("%1 enviado como %2 em %3 ms, CRC confirmado").arg(origem, nome).arg(ms));
  return 0;
}

int Crc(const TArgs& args) {
  if (args.Posicionais().isEmpty()) {
    Err(Tx("uso") + ": tovra-cli crc NAME --port P");
    return 2;
  }
  auto v = Liga(args);
  if (!v) return 1;
  const quint64 crc = v->ReadCRC(args.Posicionais().first());
  v->Desconectar();
  Out(QString::number(crc));
  return crc == 0 ? 1 : 0;
}

int Read(const TArgs& args) {
  if (args.Posicionais().isEmpty()) {
    Err(Tx("uso") + ": tovra-cli read NAME --port P [--out FILE]");
    return 2;
  }
  const QString nome = args.Posicionais().first();
  auto v = Liga(args);
  if (!v) return 1;
  const qint64 tam = v->RequestFileSize(nome);
  Err(QString("%1: %2 bytes").arg(nome).arg(tam));
  if (tam <= 0) {
    v->Desconectar();
    return 1;
  }
  const bool ok = v->RequestFileBytes(nome);
  const QByteArray bytes = ToBytes(v->LastFileReceived());
  v->Desconectar();
  if (!ok) {
    Err(Tx("a leitura de %1 falhou").arg(nome));
    return 1;
  }
  if (args.TemOpcao("out")) {
    QFile f(args.Opcao("out"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
      Err(Tx("não é possível gravar %1").arg(args.Opcao("out")));
      return 1;
    }
  } else {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
  }
  return 0;
}

TCliRegistro rInfo{"info", "--port P [--json]: o bloco de informações do equipamento, número de série e contagem de diagnósticos",
                   &Info};
TCliRegistro rFaults{"faults",
                     "--port P --system ID --model FLXID --adapter PROG [--script FILE] [--db DB] [--vehicle M] "
                     "[--raw] [--json]: lê as falhas e as lista com os textos do catálogo",
                     &Faults};
TCliRegistro rClear{"clear", "--port P --system ID --model FLXID --adapter PROG [...como faults]: lista e depois apaga as falhas",
                    &Clear};
TCliRegistro rLive{"live", "... --pids 1,2,3 --seconds N [--db DB] [--json]: valores ao vivo em CSV sob títulos e unidades",
                   &Live};
TCliRegistro rUpload{"upload", "FILE --as NAME --port P: grava um arquivo no equipamento", &UploadCmd};
TCliRegistro rCrc{"crc", "NAME --port P: o CRC-64 de um arquivo que o equipamento tem", &Crc};
TCliRegistro rRead{"read", "NAME --port P [--out FILE]: um arquivo que o equipamento tem", &Read};

}  // namespace
}  // namespace tovra::cli
