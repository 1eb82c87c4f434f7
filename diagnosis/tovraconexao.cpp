/*
 * Carries one connection attempt from Conecta to a single reported outcome. Conecta keeps a
 * session that still answers a reset; otherwise it frees that session, waits and builds a new one.
 * It then picks the link from the run's choice, the settings page and the remembered settings, and
 * searches the serial ports or goes to Bluetooth. Bluetooth discovery ends in OnListasLidas, which
 * connects to the remembered or only device or shows the list; the list's handlers come back
 * through the one-shot timer. A device that links raises OnConectado, which saves the link and
 * device data and checks the model. Every ending goes through CallResult, so only the first
 * outcome counts, and the timer then runs ReturnResult, which on failure forgets the link and
 * frees the session before calling EventConnectionFinished.
 */
#include "diagnosis/tovraconexao.h"

#include <QSysInfo>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "device/equipamento.h"
#include "device/hexa.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"

namespace tovra {

namespace {

// Turns a UTF-8 literal into a QString so the accented log and message texts keep their
// characters.
QString U(const char* s) { return QString::fromUtf8(s); }
void Linha(const QString& s) { TDebug::Linha(s); }
// A dump that cannot be written must not turn a handled failure into another one.
void Dump(const QString& label) {
  try {
    TDebug::SalvaDump(label);
  } catch (const std::exception& e) {
    // The dump's own failure is only logged and not rethrown, so the caller's handling goes on.
    TDebug::Linha("SalvaDump " + label + ": " + QString::fromUtf8(e.what()));
  }
}

// Any value other than tcUSB is named tcBluetooth.
QString NomeTipoConexao(TTypeConexao t) { return t == TTypeConexao::tcUSB ? "tcUSB" : "tcBluetooth"; }

constexpr int kIntervaloTimerMs = 25;
// Pause, in milliseconds, between freeing a session that stopped answering and building the next
// one; it goes through the AguardaMs member.
constexpr int kEsperaReconexaoMs = 6000;

}  // namespace

// Translated text with the refused port put in place of %1.
QString TextoSemPermissaoSerial(const QString& _Porta) {
  return Tx("Sem permissão para abrir a porta %1. O usuário precisa pertencer ao grupo dialout: execute sudo "
            "usermod -aG dialout $USER, saia da sessão e entre de novo.")
      .arg(_Porta);
}

QString TextoBluetoothDesligado() {
  return Tx("O Bluetooth deste computador está desligado ou não foi encontrado. Ligue-o nas configurações do "
            "sistema (ou execute rfkill unblock bluetooth); sem adaptador Bluetooth, ligue o equipamento pelo "
            "cabo USB.");
}

// The raw number is cast to the enum, so any number outside the seven listed cases, known or not,
// counts as unsupported.
bool EquipamentoSuportado(int _Tipo) {
  switch (TType_Equipamento(_Tipo)) {
    case TType_Equipamento::VexlinV3:
    case TType_Equipamento::Quadrel2:
    case TType_Equipamento::VexlinPad:
    case TType_Equipamento::VexlinV4:
    case TType_Equipamento::VexlinPad2:
    case TType_Equipamento::VexlinV5:
    case TType_Equipamento::VexlinPad3:
      return true;
    default:
      return false;
  }
}

// Function-local static: built on the first call and kept until the program exits.
TClassTovraConexao& TClassTovraConexao::GetInstance() {
  static TClassTovraConexao instancia;
  return instancia;
}

TClassTovraConexao::TClassTovraConexao() {
  Linha("TClassTovraConexao.Create");
  // One shot on the program's time source: it disables itself before it acts.
  FTimer.OnTimer = [this] {
    FTimer.SetEnabled(false);
    OnTimer();
  };
  // The qualified name reaches the free function; unqualified, the capture-less lambda would find
  // this member of the same name instead.
  AguardaMs = [](int ms) { ::tovra::AguardaMs(ms); };
}

// The timer stops first so no deferred step runs during teardown. The global pointer is cleared
// only while it still points at this session, and an exception from freeing is swallowed because a
// destructor must not throw.
TClassTovraConexao::~TClassTovraConexao() {
  FTimer.SetEnabled(false);
  FListaBT.reset();
  if (FDiag) {
    if (DiagVexlin() == FDiag.get()) DefineDiagVexlin(nullptr);
    try {
      FDiag.reset();
    } catch (...) {
    }
  }
}

// ------------------------------------------------------------------ the attempt

void TClassTovraConexao::Conecta() {
  Linha("TClassTovraConexao.Conecta");
  if (FEmTentativa) {
    // The running attempt reports to the same handler.
    Linha(U("TClassTovraConexao.Conecta - tentativa em andamento"));
    return;
  }
  // Per-attempt state is reset here; with FResultadoChamado false, the next CallResult is the one
  // that reports this attempt.
  FEmTentativa = true;
  FResultadoChamado = false;
  FLastError.clear();

  // A session that is still connected is tested with a reset; if it answers, the attempt succeeds
  // without any search.
  if (FDiag && FDiag->Vexlin().Conectado()) {
    bool responde = false;
    try {
      // Reset runs only when ConexaoAtiva is true, and an exception counts as no answer.
      responde = FDiag->Vexlin().ConexaoAtiva() && FDiag->Vexlin().Reset();
    } catch (const std::exception& e) {
      Linha("TClassTovraConexao.Conecta: " + TextoDe(e));
    }
    if (responde) {
      Linha(U("Equipamento já conectado"));
      CallResult(true);
      return;
    }
    Linha(U("Equipamento não respondeu"));
    TDialogos::StatusShow(Tx("Reconectando. Aguarde..."));
    // A session that could not be freed ends the attempt; DestroyDiag has already set FLastError.
    if (!DestroyDiag()) {
      CallResult(false);
      return;
    }
    AguardaMs(kEsperaReconexaoMs);
  } else if (FDiag) {
    Linha(U("gDiag existe, mas não está conectado"));
  } else {
    Linha("gDiag nulo");
  }

  TDialogos::StatusShow("LocalizandoEquipamento");
  if (!CriaDiag()) return;  // CriaDiag ended the attempt

  // The remembered link comes first: a type of "USB" or "BLUETOOTH" (or empty) and the last serial
  // port.
  QString tipo = LeConfString(conf::kEquipamento, conf::kTipoConexao);
  QString porta = LeConfString(conf::kEquipamento, conf::kPortaUsb);
  // The link chosen on the settings page comes before the remembered one.
  const QString escolha = LeConfString(conf::kConfiguracoes, conf::kLigacao);
  const QString portaEscolhida = LeConfString(conf::kConfiguracoes, conf::kLigacaoPorta);
  const QString btEscolhido = LeConfString(conf::kConfiguracoes, conf::kLigacaoBluetooth);
  // A settings-page choice wins only when it has a value. A Bluetooth choice does not set a port;
  // it sets the remembered device name that EscolherDevices matches later.
  if (escolha == "USB" && !portaEscolhida.isEmpty()) {
    tipo = "USB";
    porta = portaEscolhida;
  } else if (escolha == "BLUETOOTH" && !btEscolhido.isEmpty()) {
    tipo = "BLUETOOTH";
    EscreveConfString(conf::kEquipamento, conf::kDeviceName, btEscolhido);
  }
  // A run for an ELM327 (--device elm327) leaves its port to that adapter.
  if (const std::optional<TEscolhaAdaptador> execucao = EscolhaDaExecucao ? EscolhaDaExecucao() : std::nullopt;
      execucao && execucao->tipo != TTipoAdaptador::Elm327) {
    // A run with no port clears both values, so the code below searches every serial port.
    if (execucao->porta.isEmpty()) {
      tipo.clear();  // every serial port, then the Bluetooth question
      porta.clear();
    } else {
      tipo = "USB";
      porta = execucao->porta;
    }
    Linha(U("TClassTovraConexao.Conecta - porta desta execução: ") +
          (porta.isEmpty() ? U("procura automática") : porta));
  }
  TClass_Vexlin& v = FDiag->Vexlin();
  v.EsquecePortasSemPermissao();
  // Captures v by reference; it is only called inside this function, while FDiag still holds the
  // session. The user's answer to the question goes to RespostaBluetooth.
  auto perguntaBluetooth = [this, &v] {
    // A port that is there but may not be opened is the likely device: say what
    // fixes it instead of searching elsewhere.
    if (const QStringList recusadas = v.PortasSemPermissao(); !recusadas.isEmpty()) {
      const QString texto = TextoSemPermissaoSerial(recusadas.first());
      Linha(texto);
      // The attempt ends only when the user closes the message, and FLastError is set then.
      TDialogos::MensagemShow("Atencao", texto, [this, texto](int) {
        FLastError = texto;
        CallResult(false);
      });
      return;
    }
    TDialogos::PerguntaShow("Confirmacao", "TentarBluetooth", [this](int r) { RespostaBluetooth(r); });
  };
  try {
    // Each search that returns false leads on only when no result was reported during it, since a
    // search that linked has already gone through OnConectado. Example: remembered "USB" on a port
    // that fails, then every port fails, then the Bluetooth question is asked.
    if (tipo.isEmpty() || porta.isEmpty()) {
      if (tipo == "BLUETOOTH") {
        TentaConexaoBluetooth();
        return;
      }
      if (!v.LocalizarVexlinEmTodasPortasUSB() && !FResultadoChamado) perguntaBluetooth();
    } else if (tipo == "BLUETOOTH") {
      TentaConexaoBluetooth();
    } else if (tipo == "USB") {
      if (!v.LocalizarVexlinNaUSB(porta) && !FResultadoChamado && !v.LocalizarVexlinEmTodasPortasUSB() &&
          !FResultadoChamado)
        perguntaBluetooth();
    } else {
      // A value this program never writes: the remembered link is unusable, so the
      // attempt ends (and forgets it) instead of leaving the caller waiting.
      FLastError = Tx("Tipo de conexão desconhecido: %1").arg(tipo);
      Linha(FLastError);
      CallResult(false);
    }
  } catch (const std::exception& e) {
    FLastError = "Ex - Conecta: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_Conecta");
    CallResult(false);
  }
}

void TClassTovraConexao::TentaConexaoBluetooth() {
  Linha("TClassTovraConexao.TentaConexaoBluetooth");
  if (!FDiag) {
    FLastError = "Ex - Ao criar objeto de conexão: sem sessão";
    CallResult(false);
    return;
  }
  TClass_Vexlin& v = FDiag->Vexlin();
  bool ligado = false;
  try {
    // An exception while reading the Bluetooth state counts as Bluetooth being off.
    ligado = v.BTEnabled();
  } catch (const std::exception& e) {
    Linha("TClassTovraConexao.TentaConexaoBluetooth: " + TextoDe(e));
  }
  if (!ligado) {
    Linha("Bluetooth desligado");
    TDialogos::MensagemShow("BTDesligado", TextoBluetoothDesligado(), [this](int) {
      FLastError = TextoBluetoothDesligado();
      CallResult(false);
    });
    return;
  }
  Linha("localizar BT");
  TDialogos::StatusShow("LocalizandoListaBT");
  // Discovery reports its end to OnListasLidas; a failure to start it ends the attempt here.
  v.Event_ListaLida = [this] { OnListasLidas(); };
  try {
    v.LocalizarBTVexlin();
  } catch (const std::exception& e) {
    FLastError = "Ex - Ao localizar BT: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_TentaConexaoBluetooth");
    CallResult(false);
  }
}

void TClassTovraConexao::RespostaBluetooth(int _Resultado) {
  // Only kResultadoOk goes on to Bluetooth; any other answer cancels the attempt.
  if (_Resultado == kResultadoOk) {
    TentaConexaoBluetooth();
    return;
  }
  FLastError = Tx("Conexão cancelada");
  CallResult(false);
}

// Also runs for the list's reload icon, through the timer. The old device list is cleared before a
// new discovery.
void TClassTovraConexao::StartSeachBT() {
  Linha("TClassTovraConexao.StartSeachBT");
  TDialogos::StatusShow("LocalizandoEquipamento");
  if (!FDiag) {
    FLastError = "Ex - Ao localizar BT: sem sessão";
    CallResult(false);
    return;
  }
  TClass_Vexlin& v = FDiag->Vexlin();
  v.Event_ListaLida = [this] { OnListasLidas(); };
  try {
    v.LimpaListaDevices();
    v.LocalizarBTVexlin();
  } catch (const std::exception& e) {
    FLastError = "Ex - Ao localizar BT: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_StartSeachBT");
    CallResult(false);
  }
}

void TClassTovraConexao::OnListasLidas() {
  Linha("TClassTovraConexao.OnListasLidas");
  if (!FEmTentativa || FResultadoChamado || !FDiag) return;  // a discovery outside an attempt
  // An empty discovery shows a message, and the attempt fails when the message is closed.
  if (FDiag->Vexlin().BTVexlinList().isEmpty()) {
    TDialogos::MensagemShow("Atencao", "NenhumDispositivo", [this](int) { CallResult(false); });
    return;
  }
  EscolherDevices();
}

// The remembered name is matched exactly. With no match, a list of one device connects to that
// device, and a longer list is shown. Example: list [A, B] with C remembered shows the list; list
// [A] with C remembered connects to A.
void TClassTovraConexao::EscolherDevices() {
  Linha("TClassTovraConexao.EscolherDevices");
  const QString nome = LeConfString(conf::kEquipamento, conf::kDeviceName);
  const QList<TClass_BTVexlin>& lista = FDiag->Vexlin().BTVexlinList();
  if (nome.isEmpty()) {
    ListarDispositivos();
    return;
  }
  int indice = -1;
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].Name == nome) {
      indice = i;
      break;
    }
  if (indice >= 0) {
    Linha(QString("Encontrou dispositivo. Indice: %1").arg(indice));
    Linha(QString("Indice %1: %2").arg(nome).arg(indice));
    Linha(U("Tentanto conexão com últ testado: ") + nome);
    ConectarBT(nome);
    return;
  }
  if (lista.size() == 1) {
    const QString unico = lista.first().Name;
    Linha(U("Conectar com o único dispositivo disponível: ") + unico);
    ConectarBT(unico);
    return;
  }
  ListarDispositivos();
}

void TClassTovraConexao::ListarDispositivos() {
  Linha("TClassTovraConexao.ListarDispositivos");
  // The status is hidden so the list stays in view while the user chooses.
  TDialogos::StatusHide();
  CriarFrmListaBT();
  if (!FListaBT) {
    // Nobody can choose: the attempt ends instead of waiting for ever.
    FLastError = Tx("Lista de dispositivos indisponível");
    Linha(FLastError);
    CallResult(false);
    return;
  }
  FListaBT->ListarPortas(FDiag->Vexlin().BTVexlinList());
  FListaBT->Mostra();
}

void TClassTovraConexao::CriarFrmListaBT() {
  // The list is built once, and only when a factory was given; its three handlers lead back to
  // this manager.
  if (FListaBT || !FFabricaListaBT) return;
  TEventosListaBT ev;
  ev.FEventClose = [this] { OnCloseListaBT(); };
  ev.FEventReload = [this] { OnReloadBT(); };
  ev.FEventSelected = [this](const QString& n) { OnDeviceSelected(n); };
  FListaBT = FFabricaListaBT(ev);
}

void TClassTovraConexao::FechaListaBT() {
  if (FListaBT) FListaBT->Fecha();
}

// Closes the list and leaves the connection to the timer, so ConectarBT runs outside the list's
// own handler.
void TClassTovraConexao::OnDeviceSelected(const QString& _Name) {
  Linha("TClassTovraConexao.OnDeviceSelected: " + _Name);
  FDeviceSelected = _Name;
  FechaListaBT();
  IniciaTimer(TTipoEventoTimer::etDeviceSelected);
}

void TClassTovraConexao::OnReloadBT() { IniciaTimer(TTipoEventoTimer::etReloadBT); }

// Closing the list without a choice cancels the attempt.
void TClassTovraConexao::OnCloseListaBT() {
  FechaListaBT();
  FLastError = Tx("Operação cancelada");
  CallResult(false);
}

void TClassTovraConexao::IniciaTimer(TTipoEventoTimer _Evento) {
  FEventoTimer = _Evento;
  // Disabling and then enabling restarts the countdown. FEventoTimer has just been overwritten, so
  // only the latest requested step runs.
  FTimer.SetEnabled(false);
  FTimer.SetEnabled(true);
}

void TClassTovraConexao::OnTimer() {
  FTimer.SetEnabled(false);
  Linha("TClassTovraConexao.OnTimer");
  // The event is read and cleared before the dispatch, so a step that calls IniciaTimer (for
  // example ConectarBT failing into CallResult's etResult) keeps the new event.
  const TTipoEventoTimer ev = FEventoTimer;
  FEventoTimer = TTipoEventoTimer::etNone;
  switch (ev) {
    case TTipoEventoTimer::etDeviceSelected:
      ConectarBT(FDeviceSelected);
      break;
    case TTipoEventoTimer::etReloadBT:
      StartSeachBT();
      break;
    case TTipoEventoTimer::etResult:
      ReturnResult();
      break;
    case TTipoEventoTimer::etNone:
      break;
  }
}

void TClassTovraConexao::ConectarBT(const QString& _Name) {
  Linha("TClassTovraConexao.ConectarBT: " + _Name);
  // Stale calls are ignored: there is no attempt, its result has been reported, or there is no
  // session.
  if (!FEmTentativa || FResultadoChamado || !FDiag) return;
  TDialogos::StatusShow(Tx("Tentando conexão com : %1").arg(_Name));
  try {
    FDiag->Vexlin().Conectar(_Name, TTypeConexao::tcBluetooth);
  } catch (const std::exception& e) {
    if (FResultadoChamado) return;  // the checks after the link already answered
    FLastError = "Ex - Ao conectar BT: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_ConectarBT");
    CallResult(false);
    return;
  }
  // A link that comes up continues at OnConectado (inside Conectar); one that
  // returned quietly without a socket must still end the attempt.
  if (!FResultadoChamado && !(FDiag && FDiag->Vexlin().Conectado())) {
    FLastError = U("Ex - Ao conectar BT: não foi possível conectar com ") + _Name;
    Linha(FLastError);
    Dump("TClassTovraConexao_ConectarBT");
    CallResult(false);
  }
}

void TClassTovraConexao::OnConectado() {
  Linha("TClassTovraConexao.OnConectado");
  if (!FEmTentativa || FResultadoChamado) return;  // a reconnection outside an attempt
  TDialogos::StatusShow("VerificandoInfo");
  // A false result means FLastError is already set, so only the outcome is reported.
  if (!SalvaInfoConfLocal()) {
    CallResult(false);
    return;
  }
  // AtualizaDebugInfoEquip can end the attempt while SalvaInfoConfLocal still returns true; this
  // check stops the model check from running after that.
  if (FResultadoChamado) return;
  try {
    Linha("Verificando Tipo Equipamento");
    const int tipo = FDiag->Vexlin().TipoEquipamento();
    if (EquipamentoSuportado(tipo)) {
      CallResult(true);
      return;
    }
    Linha(U("Tipo incompatível: ") + NomeEquipamento(tipo));
    FLastError = Tx("Tipo incompatível: %1").arg(NomeEquipamento(tipo));
    // FLastError is set now, and the failure is reported when the message is closed.
    TDialogos::MensagemShow("ScannerIncompativel", "TipoIncompativel", [this](int) { CallResult(false); });
  } catch (const std::exception& e) {
    FLastError = "Ex - Ao obter tipo equipamento: " + TextoDe(e);
    Linha(FLastError);
    Dump("ClassTovraConexao_OnConectado");
    CallResult(false);
  }
}

bool TClassTovraConexao::SalvaInfoConfLocal() {
  Linha("TClassTovraConexao.SalvaInfoConfLocal");
  try {
    TClass_Vexlin& v = FDiag->Vexlin();
    // The link is saved before the serial-number check; on failure, ReturnResult clears these keys
    // again. A Bluetooth link waits in AguardaCC before anything is read.
    if (v.TipoConexao() == TTypeConexao::tcBluetooth) {
      EscreveConfString(conf::kEquipamento, conf::kDeviceName, v.NomeConexao());
      EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "BLUETOOTH");
      Linha("Aguardando CC");
      v.AguardaCC();
      Linha("Saiu do AguardaCC");
    } else {
      EscreveConfString(conf::kEquipamento, conf::kPortaUsb, v.PortaConectada());
      EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
    }
    Linha("Solicitando NrSerie");
    const quint32 nr = v.NrSerie();
    FInfo.NrSerie = nr;
    // A zero serial number makes the device unusable; the caller ends the attempt with this error.
    if (nr == 0) {
      FLastError = Tx("Não foi possível obter número de série do equipamento.");
      Linha("NrSerie Zerado");
      Dump("SalvaInfoConfLocal_NrSerie");
      return false;
    }
    EscreveConfString(conf::kEquipamento, conf::kNrSerie, QString::number(nr));
    FInfo.ServicePack = v.VersaoServicePack();
    FInfo.Firmware = v.VersaoFirmware();
    // A failure here has ended the attempt already.
    AtualizaDebugInfoEquip();
    return true;
  } catch (const std::exception& e) {
    FLastError = "Ex - SalvaInfoConfLocal: " + TextoDe(e);
    Linha(FLastError);
    Dump("SalvaInfoConfLocal");
    return false;
  }
}

// Clears and refills the debug info block with the device data and build details; NDEBUG picks
// "Release" or "Debug".
bool TClassTovraConexao::AtualizaDebugInfoEquip() {
  Linha("TClassTovraConexao.AtualizaDebugInfoEquip");
  try {
    TClass_Vexlin& v = FDiag->Vexlin();
    const int tipo = v.TipoEquipamento();
#ifdef NDEBUG
    const QString compilacao = "Release";
#else
    const QString compilacao = "Debug";
#endif
    TDebug::LimpaInfo();
    TDebug::AddInfo(QString("NrSerie: %1").arg(FInfo.NrSerie));
    TDebug::AddInfo(QString("SP: %1").arg(FInfo.ServicePack));
    TDebug::AddInfo("Firmware: " + FInfo.Firmware);
    TDebug::AddInfo(QString("Tovra: ") + TOVRA_VERSION_TEXT);
    TDebug::AddInfo("Tipo Equip: " + NomeEquipamento(tipo));
    TDebug::AddInfo(U("Tipo Conexão: ") + NomeTipoConexao(v.TipoConexao()));
    TDebug::AddInfo("SO: " + QSysInfo::kernelType().toUpper());
    TDebug::AddInfo(U("Compilação: ") + compilacao);
    TDebug::AddInfo(Pastas::ModoTeste() ? U("Rodando: Em Homologação") : U("Rodando: Versão Produção"));
    return true;
  } catch (const std::exception& e) {
    FLastError = "Ex - Ao adicionar info debug: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_AtualizaDebugInfoEquip");
    CallResult(false);
    return false;
  }
}

void TClassTovraConexao::OnFatalError() {
  Linha("TClassTovraConexao.OnFatalError");
  // Outside an attempt the link loss belongs to the screen that owns the device.
  if (!FEmTentativa || FResultadoChamado) return;
  FLastError = Tx("Falha desconhecida");
  Dump("ClassTovraConexao_OnFatalError");
  CallResult(false);
}

// Only the first call counts. A later one, such as ConectarBT's catch after OnConectado has
// already reported, is logged and ignored. The result reaches the handler through the timer, never
// from inside the caller's own call.
void TClassTovraConexao::CallResult(bool _Value) {
  Linha("TClassTovraConexao.CallResult");
  if (FResultadoChamado) {
    Linha(U("TClassTovraConexao.CallResult - resultado já informado"));
    return;
  }
  FResultadoChamado = true;
  FResultadoConexao = _Value;
  IniciaTimer(TTipoEventoTimer::etResult);
}

void TClassTovraConexao::ReturnResult() {
  Linha(FResultadoConexao ? "TClassTovraConexao.ReturnResult: true" : "TClassTovraConexao.ReturnResult: false");
  TDialogos::StatusHide();
  TDialogos::HideMensagens();
  // On failure the four remembered keys are cleared, so the next attempt starts from the search,
  // and the session is freed; DestroyDiag's result is not checked here.
  if (!FResultadoConexao) {
    EscreveConfString(conf::kEquipamento, conf::kDeviceName, "");
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "");
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, "");
    EscreveConfString(conf::kEquipamento, conf::kNrSerie, "");
    DestroyDiag();
  }
  // Cleared before the handler runs, so the handler can start a new attempt at once.
  FEmTentativa = false;
  const bool r = FResultadoConexao;
  if (EventConnectionFinished) EventConnectionFinished(r);
}

// ------------------------------------------------------------------ the session

bool TClassTovraConexao::CriaDiag() {
  // An existing session is reused. A new one comes from the injected factory, or the default over
  // the logs folder; it is made global and its four device events are wired to this manager.
  Linha("TClassTovraConexao.CriaDiag");
  if (FDiag) return true;
  try {
    FDiag = FFabricaDiag ? FFabricaDiag(Pastas::Logs()) : std::make_unique<TClassDiagVexlin>(Pastas::Logs());
    // A factory that returns null counts as a failed creation.
    if (!FDiag) throw std::runtime_error("sessão não criada");
    DefineDiagVexlin(FDiag.get());
    TClass_Vexlin& v = FDiag->Vexlin();
    v.Event_ListaLida = [this] { OnListasLidas(); };
    v.Event_PerdaComunicacao = [this] { OnFatalError(); };
    FDiag->SetEvent_DebugStatus([](const QString& s) { TDebug::Linha(s); });
    v.Event_Conectado = [this] { OnConectado(); };
    return true;
  } catch (const std::exception& e) {
    // On failure the partial session is dropped and the attempt ends; the caller then returns at
    // once.
    FDiag.reset();
    FLastError = "Ex - Ao criar objeto de conexão: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_CriaDiag");
    CallResult(false);
    return false;
  }
}

// Built like the manager's own session, but neither made global nor wired to the manager's events.
std::unique_ptr<TClassDiagVexlin> TClassTovraConexao::NovaSessao() const {
  if (FFabricaDiag) return FFabricaDiag(Pastas::Logs());
  return std::make_unique<TClassDiagVexlin>(Pastas::Logs());
}

bool TClassTovraConexao::DestroyDiag() {
  Linha("TClassTovraConexao.DestroyDiag");
  // Having no session counts as success.
  if (!FDiag) return true;
  // The global pointer is cleared before the reset, so it never points at a freed session.
  if (DiagVexlin() == FDiag.get()) DefineDiagVexlin(nullptr);
  try {
    FDiag.reset();
    return true;
  } catch (const std::exception& e) {
    FLastError = "Ex - Ao destruir objeto de conexão: " + TextoDe(e);
    Linha(FLastError);
    Dump("TClassTovraConexao_DestroyDiag");
    return false;
  }
}

}  // namespace tovra
