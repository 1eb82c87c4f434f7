/*
 * Drives the automatic search over a candidate list of diagnoses. A step timer runs one step per
 * tick, and each step schedules the next through VaiPara or moves on to the next system. Device
 * events can jump the search forward: reading started, inactive protocol, lost link, user
 * messages. FGeracao is raised on every transition, so a step overtaken by an event can notice
 * this and stop. Each tried system adds a row; at the end, rows of systems that never communicated
 * are removed, a footer is added and the list is saved as JSON. Native systems over USB hard-reset
 * the device, and the session is rebuilt after a reconnect wait.
 */
#include "fluxos/busca/fluxo_busca_automatica.h"

#include "fluxos/base/navegacao_fluxos.h"
#include <QFile>
#include <QThread>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "catalogue/selecao.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/formata.h"
#include "common/jsonobj.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "device/equipamento.h"
#include "device/vexlin.h"
#include "diagnosis/carga_catalogo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/infoadicional.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "fluxos/base/navegacao_fluxos.h"
#include "update/confianca.h"
#include "update/filecrc.h"

namespace tovra {

namespace {

using E = TTypeEtapasBuscaAutom;

void Log(const QString& t) { TDebug::Linha(t); }

QString Cinco(int id) { return NumeroComZeros(id, 5); }

QString HexaBotao(int id) {
  // Only the low 16 bits are sent, high byte first. For example, 862 is 0x035E, which gives "03
  // 5E".
  return QString::asprintf("%02X %02X", unsigned((id >> 8) & 0xFF), unsigned(id & 0xFF));
}

QString NomeEtapa(E e) {
  static const char* nomes[] = {"ebaCarregaPrimeiroSistema", "ebaResetInicial",      "ebaConfereCRC",
                                "ebaProgAdap",               "ebaCarregaFlx",        "ebaProgModelo",
                                "ebaInfoAdicional",          "ebaIniciaComunicacao", "ebaAguardaComunicacao",
                                "ebaSolicitaFalhas",         "ebaAguardaFalhas",     "ebaProxSistema"};
  // The names are indexed by the enum's value, so they must keep the enum's order; a new step
  // needs its name at the same position.
  return nomes[int(e)];
}

// The header's model: group and model, the group once when the model's name
// already begins with it ("GOL G6 1.6 MSI", not "GOL GOL G6 1.6 MSI").
QString TextoModelo(const TClassDiagnostico& d) { return GrupoEModelo(d.FGrupoDesc, d.FModeloDesc); }

}  // namespace

TFluxoBuscaAutomatica::TFluxoBuscaAutomatica(INavegacaoFluxos& navegador) : FNavegador(navegador) {
  // Each timer handler runs inside Protege under its own label, so an exception in a step is
  // caught and labelled instead of leaving the handler.
  tmrEtapas.OnTimer = [this] { Protege("tmrEtapasErro", [this] { tmrEtapasTimer(); }); };
  tmrFinalizaDiagnosticoNovo.OnTimer = [this] {
    Protege("tmrFinalizaDiagnosticoNovoErro", [this] { tmrFinalizaDiagnosticoNovoTimer(); });
  };
  tmrReconecta.OnTimer = [this] { Protege("tmrReconectaErro", [this] { tmrReconectaTimer(); }); };
  // Destroys the connection manager's diagnosis session, so SessaoAberta is null afterwards.
  LiberaSessao = [this] { FNavegador.Conexao().DestroyDiag(); };
  RecriaSessao = [this](std::function<void(bool)> fim) {
    TClassTovraConexao& c = FNavegador.Conexao();
    FFimReconexao = std::move(fim);
    // Earlier subscriptions are handed back first, so two reconnects never both report a result.
    FEventosConexao.Devolve();
    // The result is only stored here; fim runs later from tmrRespostaConexao, after the connection
    // manager's event has returned.
    FEventosConexao.Assume(c, c.EventConnectionFinished, TEvent_ReturnBool([this](bool ok) {
                             FResultadoReconexao = ok;
                             tmrRespostaConexao.SetEnabled(true);
                           }));
    // Conecta is called after the subscription is set up, so a connection that finishes at once is
    // still heard.
    c.Conecta();
  };
  tmrRespostaConexao.OnTimer = [this] {
    Protege("tmrRespostaConexaoErro", [this] {
      tmrRespostaConexao.SetEnabled(false);
      FEventosConexao.Devolve();
      // The callback is moved out and cleared before it runs, so it may start another reconnect
      // without overwriting itself.
      auto fim = std::move(FFimReconexao);
      FFimReconexao = nullptr;
      if (fim) fim(FResultadoReconexao);
    });
  };
}

TFluxoBuscaAutomatica::~TFluxoBuscaAutomatica() {
  // Subscriptions are handed back before the members go, so no device event reaches a destroyed
  // search.
  FEventosConexao.Devolve();
  FEventos.Devolve();
  FConversa.reset();
}

// ------------------------------------------------------------------ helpers

void TFluxoBuscaAutomatica::Mudou() {
  if (OnMudou) OnMudou();
}

// The text's pauses are busy waits: the thread stays occupied, no event runs.
void TFluxoBuscaAutomatica::Espera(int ms) {
  // FTempoEsperas adds up every pause the search takes.
  FTempoEsperas += ms;
  const qint64 fim = Tempo().Agora() + ms;
  while (Tempo().Agora() < fim) {
    // Under virtual time the clock is stepped forward instead of sleeping, so the loop still ends.
    if (Tempo().Virtual())
      Tempo().PassoDeEspera();
    else
      Tempo().Dorme(1);
  }
}

void TFluxoBuscaAutomatica::VaiPara(E etapa, const QString& nome) {
  if (!FBuscando) return;
  if (FEmPasso && FGeracao != FGeracaoPasso) return;  // an event moved the search on already
  // Raising the generation makes any older step, still unwinding, see a different value and stop
  // scheduling.
  ++FGeracao;
  // The stop button only sets a flag; it is honoured here, at the next transition.
  if (FStopBuscaAutomatica) {
    Log(nome + " - Parar Busca Automatica");
    Finaliza();
    return;
  }
  // Every transition waits 200 ms before the next step is armed.
  Espera(200);
  FEtapasBuscaAutom = etapa;
  tmrEtapas.SetEnabled(true);
}

TLinhaBusca* TFluxoBuscaAutomatica::LinhaAtual() {
  if (!FDiagObjBuscaAutom) return nullptr;
  for (auto& l : FLinhas)
    if (!l.Rodape && l.Tag == FDiagObjBuscaAutom->FSistemaID) return &l;
  return nullptr;
}

void TFluxoBuscaAutomatica::StatusTexto(const QString& chave, const QString& texto) {
  if (FDiagObjBuscaAutom) FDiagObjBuscaAutom->FStatus = chave;
  if (TLinhaBusca* l = LinhaAtual()) l->Status = texto;
  Log("Alterando Status BA: " + texto);
  Mudou();
}

void TFluxoBuscaAutomatica::Status(const QString& chave, const QString& argumento) {
  QString t = TDicionario::Traduz(chave);
  // With argument "00123", a translation containing '%' is formatted with it, while one without
  // '%' gets " 00123" appended. A null argument leaves the translation as it is.
  if (!argumento.isNull()) t = t.contains('%') ? FormataTexto(t, {argumento}) : t + " " + argumento;
  StatusTexto(chave, t);
}

void TFluxoBuscaAutomatica::Icone(const QString& icone) {
  if (TLinhaBusca* l = LinhaAtual()) l->Icone = icone;
  Mudou();
}

void TFluxoBuscaAutomatica::Falha(const QString& chave, const QString& detalhe) {
  // The failure only ends this system: the row is marked and the search moves on to the next one.
  Status(chave);
  Icone("icon_nok");
  Log(detalhe);
  VaiPara(E::ebaProxSistema, "ebaProxSistema");
}

void TFluxoBuscaAutomatica::AdicionaLinha(TClassDiagnostico& d) {
  FDiagObjBuscaAutom = &d;
  // The reload count starts again for each system.
  FRecargas = 0;
  Log("*********************************** Sistema Definido: " + d.FMontadoraDesc + " - " + d.FModeloDesc + " - " +
      d.FSistemaDesc);
  // when the entry was tried, in UTC
  const QDateTime agora = Tempo().AgoraUtc().toUTC();
  // All three texts come from the same instant, so date, day and time always agree.
  d.FData = agora.toString("yyyy-MM-dd'T'HH:mm:ss'Z'");
  d.FDataSQL = agora.toString("yyyy-MM-dd");
  d.FHora = agora.toString("HH:mm:ss");
  // The row holds id, description, empty status and icon, not-footer and acronym, in that order.
  FLinhas.push_back({d.FSistemaID, d.FSistemaDesc, {}, {}, false, d.FSiglaDesc});
  if (OnDefineSelecao) OnDefineSelecao(d, false);
  Mudou();
}

void TFluxoBuscaAutomatica::AssumeEventos() {
  // Subscriptions to a previous session are dropped first, so a replaced session's events never
  // reach this search.
  FEventos.Devolve();
  FConversa.reset();
  FSessaoEventos = FNavegador.SessaoAberta();
  if (!FSessaoEventos) return;
  IProtocoloVexlin& protocolo = FSessaoEventos->Protocolo();
  ILigacaoVexlin& ligacao = FSessaoEventos->Ligacao();
  // The wrapper drops events once the search has stopped, and runs the rest through Protege.
  auto p = [this](const char* rotulo, std::function<void()> fn) {
    return TNotifyEvent([this, rotulo, fn] {
      if (FBuscando) Protege(rotulo, fn);
    });
  };
  FEventos.Assume(protocolo, protocolo.Event_ProtocoloInativo,
                  p("OnProtocoloInativoErro", [this] { OnProtocoloInativo(); }));
  // A failed load is handled exactly like an inactive protocol: the system is marked and skipped.
  FEventos.Assume(protocolo, protocolo.Event_FalhaCarga, p("OnFalhaCargaErro", [this] { OnProtocoloInativo(); }));
  FEventos.Assume(ligacao, ligacao.Event_PerdaComunicacao,
                  p("OnPerdaComunicacaoErro", [this] { PerdaComunicacao(); }));
  FEventos.Assume(protocolo, protocolo.Event_FuncaoIndisp, p("OnFuncaoIndispErro", [this] { OnFuncaoIndisp(); }));
  FEventos.Assume(protocolo, protocolo.Event_StartLeitura, p("OnStartLeituraErro", [this] { OnStartLeitura(); }));
  FEventos.Assume(ligacao, ligacao.Event_Conectado, p("OnConectadoErro", [this] { OnConectado(); }));
  // The device's messages and its keep-alive pause: the pause is not acknowledged,
  // the search moves on to the next system.
  TConversaDispositivo::TOuvinte o;
  // The message's extra text is not used; only its id and buttons decide the answer.
  o.MsgUsuario = [this](int m, int b1, int b2, const QString&) {
    if (FBuscando) Protege("OnMostraMsgUsuarioErro", [&] { OnMostraMsgUsuario(m, b1, b2); });
  };
  // The device closing a message clears the row's status.
  o.FechaMsg = p("OnFechaMsgErro", [this] { StatusTexto({}, {}); });
  o.KeepAliveParado = p("OnStopKeepAliveErro", [this] { OnStopKeepAlive(); });
  o.ConfirmaPausa = false;
  // The subscription lasts while FConversa holds it; ErroBusca and Finaliza reset it to end it.
  FConversa = FSessaoEventos->Conversa().Assina(std::move(o));
}

// The search cannot go on: everything stops, the stop button goes, the device
// events are handed back, and the caller is told why.
void TFluxoBuscaAutomatica::ErroBusca(const QString& texto) {
  // The generation bump makes any step still unwinding stop before it schedules another.
  ++FGeracao;
  FBuscando = false;
  tmrEtapas.SetEnabled(false);
  tmrFinalizaDiagnosticoNovo.SetEnabled(false);
  tmrReconecta.SetEnabled(false);
  tmrRespostaConexao.SetEnabled(false);
  FEventosConexao.Devolve();
  FFimReconexao = nullptr;
  FEventos.Devolve();
  FConversa.reset();
  if (OnBotaoParar) OnBotaoParar(false);
  Mudou();
  // The caller is told last, when every timer and subscription is already off.
  if (FEventErroBusca) FEventErroBusca(texto);
}

void TFluxoBuscaAutomatica::PerdaComunicacao() {
  TDebug::SalvaDump("PerdaDeComunicacao");
  if (TClassDiagVexlin* d = FNavegador.SessaoAberta()) {
    // A failed hard reset is only logged, so ErroBusca still runs.
    try {
      d->Ligacao().HardReset();
    } catch (const std::exception& e) {
      Log(TextoDe(e));
    }
  }
  ErroBusca("PerdaDeComunicacao");
}

// ------------------------------------------------------------------ start

void TFluxoBuscaAutomatica::AbreBuscaAutomatica(TListaDiagnosticos& lista) {
  Log("*********************************** Inicio da Busca Automatica");
  FListaDiag = &lista;
  lista.LimpaComunicou();
  // With no OBD-adapter system nothing starts: the rows and the flags stay as they were.
  if (lista.QtdSistemasComAdaptadorOBD() == 0) {
    if (FEventErroBusca) FEventErroBusca("NenhumSistemaAdapOBDII");
    return;
  }
  // The header's maker and model come from the first entry, even if that entry is later skipped.
  TClassDiagnostico& p = lista[0];
  FMontadora = p.FMontadoraDesc;
  FModelo = TextoModelo(p);
  FListaHabilitada = false;
  FLinhas.clear();
  FTerminou = false;
  if (OnBotaoParar) OnBotaoParar(true);
  // Events are taken before FBuscando is set, and the wrapper drops them until it is.
  AssumeEventos();
  FStopBuscaAutomatica = false;
  FBuscando = true;
  FEtapasBuscaAutom = E::ebaCarregaPrimeiroSistema;
  tmrEtapas.SetInterval(500);
  tmrEtapas.SetEnabled(true);
  Mudou();
}

void TFluxoBuscaAutomatica::PararBusca() {
  if (!FBuscando) return;
  TDialogos::StatusShow("Aguarde");
  // The step in progress finishes; VaiPara ends the search at the next transition.
  FStopBuscaAutomatica = true;
}

void TFluxoBuscaAutomatica::tmrEtapasTimer() {
  // The timer is disarmed first; only VaiPara or a step re-arms it, so each step runs once per
  // arming.
  tmrEtapas.SetEnabled(false);
  if (!FBuscando) return;
  FEmPasso = true;
  // The generation at the step's start; an event that raises it meanwhile makes VaiPara ignore
  // this step's scheduling.
  FGeracaoPasso = FGeracao;
  struct Fim {
    bool& f;
    // The destructor clears the in-step flag on every exit from the switch, including an
    // exception.
    ~Fim() { f = false; }
  } fim{FEmPasso};
  switch (FEtapasBuscaAutom) {
    case E::ebaCarregaPrimeiroSistema: CarregaPrimeiroSistema(); break;
    case E::ebaResetInicial: ResetInicial(); break;
    case E::ebaConfereCRC: ConfereCRC(); break;
    case E::ebaProgAdap: ProgAdap(); break;
    case E::ebaCarregaFlx: CarregaFlx(); break;
    case E::ebaProgModelo: ProgModelo(); break;
    case E::ebaInfoAdicional: InfoAdicional(); break;
    case E::ebaIniciaComunicacao: IniciaComunicacao(); break;
    case E::ebaAguardaComunicacao: Aguarda(false); break;
    case E::ebaSolicitaFalhas: SolicitaFalhas(); break;
    case E::ebaAguardaFalhas: Aguarda(true); break;
    case E::ebaProxSistema: ProxSistema(); break;
  }
}

// ------------------------------------------------------------------ steps

void TFluxoBuscaAutomatica::CarregaPrimeiroSistema() {
  TListaDiagnosticos& l = *FListaDiag;
  TClassDiagnostico* d = l.Primeiro();
  // Entries without adapter programming are skipped. Ultimo is checked before Proximo, so the end
  // of the list stops the loop.
  while (d && d->FAdaptadorProg.isEmpty()) {
    Log(QString::fromUtf8("CarregaPrimeiroSistemaValido - Adaptador inválido"));
    if (l.Ultimo()) {
      Log(QString::fromUtf8("CarregaPrimeiroSistemaValido - último sistema"));
      d = nullptr;
      break;
    }
    Log(QString::fromUtf8("CarregaPrimeiroSistemaValido - tenta o próximo"));
    d = l.Proximo();
  }
  if (!d) {
    Log(QString::fromUtf8("CarregaPrimeiroSistemaValido - não encontrou ninguém"));
    // No usable entry: the search ends with no rows and reports that nothing communicated.
    Finaliza();
    return;
  }
  Log("CarregaPrimeiroSistemaValido - Adaptador OK: " + d->FSistemaDesc + " - Prog: " + d->FAdaptadorProg);
  AdicionaLinha(*d);
  VaiPara(E::ebaResetInicial, "ebaResetInicial");
}

void TFluxoBuscaAutomatica::ResetInicial() {
  Status("IniciandoSistema");
  TClassDiagVexlin* s = FNavegador.SessaoAberta();
  if (!s) {
    ErroBusca("PerdaDeComunicacao");
    return;
  }
  ILigacaoVexlin& ligacao = s->Ligacao();
  s->Protocolo().IniciaNovoDiagnostico();
  const TClassDiagnostico& d = *FDiagObjBuscaAutom;
  const QString pastaFlx = Pastas::HomologFlx();
  // System 700 always counts as native. Other systems count only when a homolog folder is set and
  // SistemaNativo confirms it.
  const bool nativo = d.FSistemaID == 700 || (!pastaFlx.isEmpty() && d.SistemaNativo(pastaFlx));
  bool ok;
  if (nativo) {
    Log("Sistema Nativo");
    if (ligacao.TipoConexao() == TTypeConexao::tcUSB) {
      Log("USB");
      Status("Aguarde");
      Log("HardReset Vexlin");
      // After a USB hard reset no step is scheduled here; the search resumes through the reconnect
      // timers and OnConectado, which moves it to ConfereCRC.
      ligacao.HardReset();
      tmrFinalizaDiagnosticoNovo.SetEnabled(true);
      return;
    }
    Log("BLUETOOTH");
    ok = ligacao.Reset();
    if (ok) {
      Log("Reset Vexlin OK");
      Log("Aguarda 2s");
      // Over Bluetooth the session survives the reset, so 2 s is waited and the search goes
      // straight on.
      Espera(2000);
    }
  } else {
    Log("Sistema Antigo");
    ok = ligacao.Reset();
  }
  if (!ok) {
    Log("Reset Vexlin ERRO");
    // A device that does not answer a reset stops the whole search, not only this system.
    ErroBusca("VexlinNaoResponde");
    return;
  }
  VaiPara(E::ebaConfereCRC, "ebaConfereCRC");
}

// Decides whether the script on the device can be used, writing a replacement when it can. True
// also when the write succeeds.
bool TFluxoBuscaAutomatica::ScriptBom(TClassDiagVexlin& s, quint64 crcDevice, const QString& nomeFlx) {
  const QString crcTexto = QString::number(crcDevice);
  auto ehV3 = [&] { return s.Informacoes().TipoEquipamento() == int(TType_Equipamento::VexlinV3); };
  if (Pastas::ModoTeste()) {
    const QString local = Pastas::HomologFlx() + nomeFlx;
    if (!Pastas::HomologFlx().isEmpty() && QFile::exists(local)) {
      // In test mode a matching CRC, or a V3 device, accepts the script without writing.
      if (CrcArquivo(local) == crcTexto || ehV3()) return true;
      Status("GravandoAtualizacao");
      return s.Arquivos().GravaArquivo(local, nomeFlx);
    }
    // Without a local file, a device CRC other than 0 and 1 is accepted as it is.
    return crcDevice != 0 && crcDevice != 1;
  }
  std::unique_ptr<TLista_ZipInfo> lista = CarregaListaZipInfo(Pastas::Zips() + "zinfocrc.json");
  const TClass_ZipInfo* e = lista ? lista->GetInfoBySistemaID(uint32_t(FDiagObjBuscaAutom->FSistemaID)) : nullptr;
  // Names from the list are joined to the zips folder: they must name a file in it.
  if (e && (!NomeArquivoSeguro(e->FlxName()) || !NomeArquivoSeguro(e->ZipName()))) {
    Log("Nome recusado na lista de pacotes: " + e->FlxName());
    return false;
  }
  const QString zip = e ? Pastas::Zips() + e->ZipName() : QString();
  // Client mode with no list entry or no zip file follows the same rule of accepting any CRC but 0
  // and 1.
  if (!e || !QFile::exists(zip)) return crcDevice != 0 && crcDevice != 1;
  Log("Verificando FileExists: " + zip);
  Log("FileExists OK: " + zip + " Verificando CRC");
  // The CRCs are compared as decimal text, the list's value against QString::number of the
  // device's.
  if (e->Fcrc == crcTexto || ehV3()) return true;
  Log(QString::fromUtf8("CRC não confere: ") + e->Fcrc + " - " + crcTexto);
  // Only a script from the package the maker's signed manifest lists reaches the
  // device, unpacked into a folder of its own and checked once more right before.
  QString erro;
  const std::optional<QString> script = ScriptConferido(e->FlxName(), erro);
  if (!script) {
    Log("Script recusado: " + erro);
    return false;
  }
  if (!ScriptAindaConfere(e->FlxName(), *script)) return false;
  Log("Gravar FLX: " + *script);
  Status("GravandoAtualizacao");
  return s.Arquivos().GravaArquivo(*script, e->FlxName());
}

void TFluxoBuscaAutomatica::ConfereCRC() {
  TClassDiagVexlin* s = FNavegador.SessaoAberta();
  if (!s) {
    ErroBusca("PerdaDeComunicacao");
    return;
  }
  const TClassDiagnostico& d = *FDiagObjBuscaAutom;
  Log("Verificacao de CRC");
  Status("VerificandoArquivo", Cinco(d.FSistemaID));
  QString nome;
  if (Pastas::ModoTeste()) {
    Log("Em Homolog");
    // In test mode a ".v4" script in the homolog folder is preferred; otherwise the ".flx" name is
    // used.
    nome = Cinco(d.FSistemaID) + ".v4";
    if (Pastas::HomologFlx().isEmpty() || !QFile::exists(Pastas::HomologFlx() + nome))
      nome = Cinco(d.FSistemaID) + ".flx";
  } else {
    Log(QString::fromUtf8("Versão Cliente"));
    std::unique_ptr<TLista_ZipInfo> lista = CarregaListaZipInfo(Pastas::Zips() + "zinfocrc.json");
    const TClass_ZipInfo* e = lista ? lista->GetInfoBySistemaID(uint32_t(d.FSistemaID)) : nullptr;
    // Without a list entry the name falls back to the zero-padded system id plus ".flx".
    nome = e ? e->FlxName() : Cinco(d.FSistemaID) + ".flx";
    // A name from the list that is no plain file name never reaches the device.
    if (!NomeArquivoSeguro(nome)) {
      Log("Nome de script recusado: " + nome);
      Falha("CRCInvalido", QString::fromUtf8("CRC não confere"));
      return;
    }
  }
  Log("Lendo CRF Flx: " + nome);
  const quint64 crc = s->Arquivos().ReadCRC(nome);
  Espera(200);
  Log("CRF Lido: " + QString::number(crc));
  bool bom = false;
  try {
    // An exception while checking or writing counts as a bad script, and only ends this system.
    bom = ScriptBom(*s, crc, nome);
  } catch (const std::exception& e) {
    Log(TextoDe(e));
    bom = false;
  }
  if (!bom) {
    Falha("CRCInvalido", QString::fromUtf8("CRC não confere"));
    return;
  }
  Log("CRC OK");
  // Adapter programming is checked only after the CRC, so the script check still runs for such a
  // system.
  if (d.FAdaptadorProg.isEmpty()) {
    Falha("AdapNaoSuportado", QString::fromUtf8("Adaptador sem programação"));
    return;
  }
  VaiPara(E::ebaProgAdap, "ebaProgAdap");
}

void TFluxoBuscaAutomatica::ProgAdap() {
  Status("ConfigurandoAdaptador");
  try {
    FNavegador.SessaoAberta()->Protocolo().ProgramarAdaptador(FDiagObjBuscaAutom->FAdaptadorProg);
  } catch (const std::exception& e) {
    Falha("FalhaProgramacaoMA", TextoDe(e));
    return;
  }
  VaiPara(E::ebaCarregaFlx, "ebaCarregaFlx");
}

void TFluxoBuscaAutomatica::CarregaFlx() {
  Status("IniciandoCarga");
  TClassDiagVexlin& s = *FNavegador.SessaoAberta();
  bool ok = false;
  try {
    ok = s.Arquivos().CarregarFLX(FDiagObjBuscaAutom->FSistemaID);
  } catch (const std::exception& e) {
    Falha("FalhaCarga", TextoDe(e));
    return;
  }
  if (ok) {
    Log("CarregaFLX - carga OK");
    Espera(300);
    VaiPara(E::ebaProgModelo, "ebaProgModelo");
    return;
  }
  Status("FalhaCarga");
  // More than one 5A reply means reloading will not help, so the search moves to the next system.
  if (s.Protocolo().Qtd5ARecebidos() > 1) {
    Falha("FalhaCarga", "CarregaFLX - MAIS de 2x 0x5A - prox sistema");
    return;
  }
  // A load that fails with a single 5A every time would be retried for ever.
  if (++FRecargas > kMaxRecargas) {
    Falha("FalhaCarga", "CarregaFLX - falhou " + QString::number(kMaxRecargas + 1) + "x - prox sistema");
    return;
  }
  Log("CarregaFLX - MENOS de 2x 0x5A - tenta novamente");
  // A retry goes back through the reset, not straight to another load.
  VaiPara(E::ebaResetInicial, "ebaResetInicial");
}

void TFluxoBuscaAutomatica::ProgModelo() {
  Status("ConfigurandoModelo");
  try {
    FNavegador.SessaoAberta()->Protocolo().ProgramarModeloFLX(FDiagObjBuscaAutom->FModeloFlx);
  } catch (const std::exception& e) {
    Falha("FalhaConfModeloFLX", TextoDe(e));
    return;
  }
  VaiPara(E::ebaInfoAdicional, "ebaInfoAdicional");
}

void TFluxoBuscaAutomatica::InfoAdicional() {
  Status("Aguarde");
  try {
    TObjectList<TClassInfoAdicional> infos;
    // Without a catalogue no additional info is loaded, and the search goes straight on to
    // communication.
    if (TDmTovra* dm = FNavegador.Catalogo()) {
      TCatalogo cat(*dm);
      CarregaInfoAdicional(cat, cat.Idioma(), FDiagObjBuscaAutom->FModeloID, FDiagObjBuscaAutom->FSistemaID, infos);
    }
    Log("ProcessaInfoAdicional - qtd: " + QString::number(infos.Count()));
    IProtocoloVexlin& protocolo = FNavegador.SessaoAberta()->Protocolo();
    for (const TClassInfoAdicional& i : infos) {
      Log("ProcessaInfoAdicional - info: " + i.FTexto);
      protocolo.RespondeInfoAdicional(CodigoRespostaInfo(i.FCodigo), i.GetBtn1CodHex());
      // Each answer is followed by 200 ms, so the device gets them one at a time.
      Espera(200);
    }
  } catch (const std::exception& e) {
    Log(TextoDe(e));
    Status("FalhaResponderInfoAdicional");
    Icone("icon_nok");
    VaiPara(E::ebaProxSistema, "ebaProxSistema");
    return;
  }
  VaiPara(E::ebaIniciaComunicacao, "ebaIniciaComunicacao");
}

void TFluxoBuscaAutomatica::IniciaComunicacao() {
  Status("IniciandoComunicacao");
  try {
    FNavegador.SessaoAberta()->Protocolo().InicioComunicacao();
  } catch (const std::exception& e) {
    Falha("NaoComunicou", TextoDe(e));
  }
  // the search goes on when the device reports that reading started
}

void TFluxoBuscaAutomatica::OnStartLeitura() {
  // A start report in any other step is ignored, including late ones after the search moved on.
  if (FEtapasBuscaAutom != E::ebaIniciaComunicacao) return;
  Log("StartLeitura");
  FContador = kTicksComunicacao;
  FEtapasBuscaAutom = E::ebaAguardaComunicacao;
  // The generation bump makes a VaiPara still pending inside IniciaComunicacao do nothing.
  ++FGeracao;
  // One-second ticks, so the wait lasts about FContador seconds plus the time spent reading.
  tmrEtapas.SetInterval(1000);
  tmrEtapas.SetEnabled(true);
}

// The communication and fault waits: each tick looks at the device once.
void TFluxoBuscaAutomatica::Aguarda(bool falhas) {
  const QString nome = falhas ? "AguardaFalhas" : "AguardaComunicacao";
  Log(nome + " - Entrou");
  TClassDiagVexlin* s = FNavegador.SessaoAberta();
  if (!s) {
    Log(nome + QString::fromUtf8(" - gDiag Destruído"));
    ErroBusca("PerdaDeComunicacao");
    return;
  }
  IProtocoloVexlin& protocolo = s->Protocolo();
  TLeituraLigacao& leitura = s->Leitura();
  Log("********************** " + nome + " - Tag: " + QString::number(FContador));
  Status(falhas ? "AguardandoFalhas" : "AguardandoComunicacao", QString::number(FContador));
  auto le = [&]() -> bool {  // false: the link is lost
    QString erro;
    try {
      leitura.LeAgora(erro);
    } catch (const std::exception& e) {
      Log(nome + " Exception: " + TextoDe(e));
      return false;
    }
    if (!erro.isEmpty()) {
      Log(nome + " Erro: " + erro);
      return false;
    }
    return true;
  };
  // The fault wait ends on a fault answer, the communication wait on an active protocol.
  const bool pronto =
      falhas ? protocolo.FalhaRespondida() : protocolo.ProtocoloAtivo() == TTypeStatusProtocolo::protAtivo;
  if (FContador > 0 && !pronto) {
    // While a read is still in progress, the tick is only counted and no new read starts.
    if (leitura.Ocupada()) {
      Log(nome + " - LendoFrames");
    } else {
      Log(nome + " - FazerLeitura");
      const quint64 g = FGeracao;
      if (!le()) {
        PerdaComunicacao();
        return;
      }
      // The read can fire device events; if one moved the search on, this tick must not re-arm the
      // timer.
      if (!FBuscando || g != FGeracao) return;  // an event moved the search on
    }
    --FContador;
    tmrEtapas.SetEnabled(true);
    return;
  }
  if (pronto && !falhas) {
    Log("AguardaComunicacao - ProtocoloAtivo");
    FDiagObjBuscaAutom->FComunicou = true;
    Status("ComunicacaoOK");
    // A fixed 2 s pause, then up to 2 s more of reads while the protocol stays active. These reads
    // stop early on a read error, a moved generation or a stopped search.
    Espera(2000);
    const qint64 fim = Tempo().Agora() + 2000;
    const quint64 g = FGeracao;
    while (Tempo().Agora() < fim) {
      QString erro;
      leitura.LeAgora(erro);
      if (!erro.isEmpty() || g != FGeracao || !FBuscando ||
          protocolo.ProtocoloAtivo() != TTypeStatusProtocolo::protAtivo)
        break;
      Espera(1);
      FTempoEsperas -= 1;  // part of the 2000 ms counted below
    }
    // The whole 2000 ms is counted here, however early the loop left.
    FTempoEsperas += 2000;
    if (!FBuscando || g != FGeracao) return;
    // Faults are requested only while the protocol is still active after the pause.
    if (protocolo.ProtocoloAtivo() == TTypeStatusProtocolo::protAtivo) VaiPara(E::ebaSolicitaFalhas, "ebaSolicitaFalhas");
    return;
  }
  if (pronto && falhas) {
    Log("tmrAguardaFalhas - FalhaRespondida");
    const int n = s->ListaFalhas().Count();
    // the dictionary's total text opens the bracket that the count closes
    QString total = TDicionario::Traduz("TotalDeFalhas");
    if (!total.contains('(')) total = "(" + total + ": ";
    StatusTexto("ComunicacaoOK", TDicionario::Traduz("ComunicacaoOK") + " " + total + QString::number(n) + ")");
    // The displayed text, not a dictionary key, is stored as the entry's status.
    if (FDiagObjBuscaAutom) FDiagObjBuscaAutom->FStatus = LinhaAtual() ? LinhaAtual()->Status : QString();
    Icone("icon_ok");
    tmrEtapas.SetInterval(500);
    VaiPara(E::ebaProxSistema, "ebaProxSistema");
    return;
  }
  // counter at 0
  if (falhas) {
    Status("ComunicacaoOK");
    Icone("icon_ok");
  } else {
    Status("NaoComunicou");
    Icone("icon_nok");
  }
  tmrEtapas.SetInterval(500);
  VaiPara(E::ebaProxSistema, "ebaProxSistema");
}

void TFluxoBuscaAutomatica::SolicitaFalhas() {
  Status("SolicitandoFalhas");
  try {
    FNavegador.SessaoAberta()->SolicitaFalhas();
  } catch (const std::exception& e) {
    Falha("FalhaSolicitaFalhas", TextoDe(e));
    return;
  }
  // An event during the request may already have moved the search on, and then nothing here may be
  // scheduled.
  if (FGeracao != FGeracaoPasso || !FBuscando) return;
  Espera(200);
  FContador = kTicksFalhas;
  FEtapasBuscaAutom = E::ebaAguardaFalhas;
  // A new generation for the fault wait, like OnStartLeitura's for the communication wait.
  ++FGeracao;
  tmrEtapas.SetInterval(1000);
  tmrEtapas.SetEnabled(true);
}

void TFluxoBuscaAutomatica::ProxSistema() {
  Espera(500);
  tmrEtapas.SetInterval(500);
  TListaDiagnosticos& l = *FListaDiag;
  // Checked before Proximo, so the list never advances past its last entry.
  if (l.Ultimo()) {
    Log(QString::fromUtf8("ProximoDiag - último sistema"));
    Finaliza();
    return;
  }
  TClassDiagnostico* d = l.Proximo();
  // Entries without adapter programming are skipped, the same as in CarregaPrimeiroSistema.
  while (d && d->FAdaptadorProg.isEmpty()) {
    Log(QString::fromUtf8("ProximoDiag - Adaptador inválido: ") + d->FSistemaDesc);
    Log(QString::fromUtf8("ProximoDiag - tenta o próximo"));
    d = l.Proximo();
  }
  if (!d) {
    Finaliza();
    return;
  }
  Log("ProximoDiag - Adaptador OK: " + d->FSistemaDesc + " - Prog: " + d->FAdaptadorProg);
  AdicionaLinha(*d);
  VaiPara(E::ebaResetInicial, "ebaResetInicial");
}

void TFluxoBuscaAutomatica::Finaliza() {
  Log("*********************** FinalizaBuscaAutomatica");
  ++FGeracao;
  FBuscando = false;
  tmrEtapas.SetEnabled(false);
  TListaDiagnosticos& l = *FListaDiag;
  int ok = 0;
  // Each entry that communicated is counted; for each one that did not, its first non-footer row
  // is removed.
  for (int i = l.Count() - 1; i >= 0; --i) {
    const TClassDiagnostico& d = l[i];
    if (d.FComunicou) {
      ++ok;
      continue;
    }
    for (auto it = FLinhas.begin(); it != FLinhas.end(); ++it) {
      if (!it->Rodape && it->Tag == d.FSistemaID) {
        FLinhas.erase(it);
        break;
      }
    }
  }
  // The footer row is a translated text with tag 0 and the footer flag set.
  FLinhas.push_back({0, TDicionario::Traduz("FimBuscaAutomatica"), {}, {}, true});
  FListaHabilitada = true;
  FTerminou = true;
  try {
    // The whole list, with its flags and statuses, is saved for ChamaUltimaBusca. A failed write
    // is only logged.
    GravaArquivoAtomico(Pastas::Files() + nomes::kBuscaAutomatica,
                        QByteArray::fromStdString(ParaJson(l).dump(1)));
  } catch (const std::exception& e) {
    Log(TextoDe(e));
  }
  if (OnBotaoParar) OnBotaoParar(false);
  FEventos.Devolve();
  FConversa.reset();
  if (TClassDiagVexlin* s = FNavegador.SessaoAberta()) {
    try {
      // Over Bluetooth a plain reset is enough. Over USB the hard reset is followed by 2 s and the
      // session is released.
      if (s->Ligacao().TipoConexao() == TTypeConexao::tcBluetooth) {
        Log("BLUETOOTH");
        s->Ligacao().Reset();
      } else {
        Log("USB");
        Log("HardReset Vexlin");
        s->Ligacao().HardReset();
        Espera(2000);
        if (LiberaSessao) LiberaSessao();
      }
    } catch (const std::exception& e) {
      Log(TextoDe(e));
    }
  }
  TDialogos::StatusHide();
  Mudou();
  // The "nothing communicated" error comes only after the screen shows the finished state.
  if (ok == 0 && FEventErroBusca) FEventErroBusca("NenhumSistemaComunicou");
  TDebug::SalvaDump("FimBuscaAutomatica");
}

// ------------------------------------------------------------------ native systems

void TFluxoBuscaAutomatica::tmrFinalizaDiagnosticoNovoTimer() {
  tmrFinalizaDiagnosticoNovo.SetEnabled(false);
  if (!FBuscando) return;
  Log("Entrou - tmrFinalizaDiagnosticoNovo");
  Log(QString::fromUtf8("tmrFinalizaDiagnosticoNovo - destruindo gDiag após sistema novo"));
  try {
    TClassDiagVexlin* s = FNavegador.SessaoAberta();
    // Only USB sessions are dropped; events are handed back first so the dying session reports
    // nothing.
    if (s && s->Ligacao().TipoConexao() == TTypeConexao::tcUSB) {
      FEventos.Devolve();
      FConversa.reset();
      FSessaoEventos = nullptr;
      if (LiberaSessao) LiberaSessao();
    }
  } catch (const std::exception& e) {
    Log(QString::fromUtf8("Exceção ao destruir obj diag: ") + TextoDe(e));
  }
  // The reconnect wait counts from zero again each time a native system resets.
  FContadorReconecta = 0;
  tmrReconecta.SetEnabled(true);
}

// The device restarts after its hard reset; after the wait the session is made
// again through the connection manager, which finds the device and connects.
void TFluxoBuscaAutomatica::tmrReconectaTimer() {
  if (!FBuscando) {
    tmrReconecta.SetEnabled(false);
    return;
  }
  // The reconnect timer keeps ticking until kTicksReconecta ticks have passed; only then is
  // reconnection tried.
  if (++FContadorReconecta < kTicksReconecta) return;
  tmrReconecta.SetEnabled(false);
  if (FEventCriaDiag) FEventCriaDiag(FContadorReconecta);
  // After reconnecting, the events of the new session are taken, and OnConectado moves on from the
  // reset step to ConfereCRC.
  auto fim = [this](bool ok) {
    if (!FBuscando) return;
    if (!ok || !FNavegador.SessaoAberta()) {
      ErroBusca("PerdaDeComunicacao");
      return;
    }
    AssumeEventos();
    if (FEventLocalizarUSB) FEventLocalizarUSB();
    OnConectado();
  };
  // A session that is already open counts as a successful reconnect, so RecriaSessao is not
  // called.
  if (FNavegador.SessaoAberta()) {
    fim(true);
  } else if (RecriaSessao) {
    RecriaSessao(fim);
  } else {
    ErroBusca("PerdaDeComunicacao");
  }
}

void TFluxoBuscaAutomatica::OnConectado() {
  // Only the reset step waits for a connection; a connection at any other time does not move the
  // search.
  if (!FBuscando || FEtapasBuscaAutom != E::ebaResetInicial) return;
  Log("TfrmBuscaAutomatica.OnConectadoUSBBuscaAutom");
  AssumeEventos();
  ++FGeracao;
  FEtapasBuscaAutom = E::ebaConfereCRC;
  tmrEtapas.SetEnabled(true);
}

// ------------------------------------------------------------------ device events

void TFluxoBuscaAutomatica::OnMostraMsgUsuario(int m, int b1, int b2) {
  auto tem = [&](int b) { return b1 == b || b2 == b; };
  int botao = 0;
  // Fixed pairs of message and button are answered with that button. Otherwise the second button
  // is chosen, then the first.
  if (m == 1 && tem(74))
    botao = 74;
  else if (m == 193 && tem(862))
    botao = 862;
  else if (m == 261 && tem(76))
    botao = 76;
  else if ((m == 558 || m == 227) && tem(228))
    botao = 228;
  else if (b2 > 0)
    botao = b2;
  else if (b1 > 0)
    botao = b1;
  // With no button to press nothing is sent; the message's title is shown as the status.
  if (botao == 0) {
    QString titulo;
    if (TDmTovra* dm = FNavegador.Catalogo()) {
      TCatalogo cat(*dm);
      titulo = cat.MsgUsuarioBotoes(m, b1, b2).titulo;
    }
    StatusTexto(titulo, titulo);
    return;
  }
  try {
    Espera(100);
    // The chosen id goes to the device as two hex bytes, the format HexaBotao builds.
    FNavegador.SessaoAberta()->Conversa().RespondeMsgUsuario(HexaBotao(botao));
    Espera(200);
  } catch (const std::exception& e) {
    Falha("FalhaResponderMsgUsuario", TextoDe(e));
  }
}

void TFluxoBuscaAutomatica::OnProtocoloInativo() {
  Log("TfrmBuscaAutomatica.ProtocoloInativo");
  // The entry is marked as not communicated, so Finaliza removes its row.
  if (FDiagObjBuscaAutom) FDiagObjBuscaAutom->FComunicou = false;
  Status("ComunicacaoNOK");
  Icone("icon_nok");
  VaiPara(E::ebaProxSistema, "ebaProxSistema");
}

void TFluxoBuscaAutomatica::OnStopKeepAlive() {
  Log("********************** TfrmBuscaAutomatica.OnStopKeepAlive");
  // Frames already queued are dropped before moving on, so they are not read for the next system.
  if (TClassDiagVexlin* s = FNavegador.SessaoAberta()) s->Protocolo().LimpaListaFrames();
  if (FDiagObjBuscaAutom) FDiagObjBuscaAutom->FComunicou = false;
  Status("ComunicacaoNOK");
  Icone("icon_nok");
  VaiPara(E::ebaProxSistema, "ebaProxSistema");
}

void TFluxoBuscaAutomatica::OnFuncaoIndisp() {
  // An unavailable function gets the ok icon, but FComunicou is left as it was.
  Icone("icon_ok");
  VaiPara(E::ebaProxSistema, "ebaProxSistema");
}

// ------------------------------------------------------------------ after the search

void TFluxoBuscaAutomatica::EscolheLinha(int sistemaID) {
  // Rows can only be picked after the search; the first entry with the id is used.
  if (!FListaDiag || FBuscando) return;
  for (int i = 0; i < FListaDiag->Count(); ++i) {
    TClassDiagnostico& d = (*FListaDiag)[i];
    if (d.FSistemaID != sistemaID) continue;
    if (OnDefineSelecao) OnDefineSelecao(d, true);
    if (FEventClick) FEventClick(d);
    return;
  }
}

void TFluxoBuscaAutomatica::ChamaUltimaBusca(TListaDiagnosticos& lista) {
  FListaDiag = &lista;
  FBuscando = false;
  FLinhas.clear();
  if (lista.Count() > 0) {
    FMontadora = lista[0].FMontadoraDesc;
    FModelo = TextoModelo(lista[0]);
  }
  for (int i = 0; i < lista.Count(); ++i) {
    const TClassDiagnostico& d = lista[i];
    // Only entries that communicated get a row, with their saved status translated and the ok
    // icon.
    if (!d.FComunicou) continue;
    FLinhas.push_back({d.FSistemaID, d.FSistemaDesc, TDicionario::Traduz(d.FStatus), "icon_ok", false, d.FSiglaDesc});
  }
  FLinhas.push_back({0, TDicionario::Traduz("FimBuscaAutomatica"), {}, {}, true});
  FListaHabilitada = true;
  FTerminou = true;
  Mudou();
}

}  // namespace tovra
