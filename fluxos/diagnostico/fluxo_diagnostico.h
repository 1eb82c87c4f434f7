#pragma once
// The workflow of the diagnosis screen TfrmDiagnostico, apart from its widgets:
// preparing the device for the vehicle system (reset, the diagnosis-log records,
// adapter, script load with its retries, model, additional questions), starting
// communication with the control unit and waiting up to 30 s for it, supervising
// the link with the keep-alive rules after each read the session makes for it
// (every 500 ms), the device's unsolicited events, and the ways a diagnosis ends
// (close, cancel, fatal error).
//
// Everything runs on the program's time source (TTimer) and talks to the user
// through the dialog service; the widgets (view buttons, fault view, parameter
// and actuator screens) are reached through the hooks, so the whole flow runs in
// tests against the simulator on the virtual clock.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/objectlist.h"
#include "common/posse_eventos.h"
#include "common/tempo.h"
#include "diagnosis/conversa.h"
#include "diagnosis/leitura.h"
#include "diagnosis/falhas.h"
#include "diagnosis/sistema_diagnostico.h"
#include "diagnosis/infoadicional.h"
#include "fluxos/diagnostico/contexto_diagnostico.h"

namespace tovra {

class TClassDiagVexlin;
class TCatalogo;

// The views of the diagnosis screen, in tab order.
enum class TVisaoDiagnostico { Falhas = 0, Zintra = 1, Parametros = 2, Atuadores = 3, Ajustes = 4 };

struct TBotaoVisao {
  TVisaoDiagnostico Visao;
  int X = 0;
  int Largura = 0;
};
// The row of view buttons: only the views that have content, in the order Zintra,
// faults, parameters, actuators, adjustments, sharing the width equally (rounded down).
std::vector<TBotaoVisao> BotoesVisao(bool zintra, bool falhas, bool parametros, bool atuadores, bool ajustes,
                                     int larguraLinha);

// "Cancela_" + the system id in five digits.
QString RotuloCancela(qint64 sistemaId);

enum class TFaseDiagnostico { Preparando, AguardandoProtocolo, Ativo, Encerrado };

// What the workflow asks of the screen and of the screens around it.
struct TDiagnosticoHooks {
  std::function<void()> EventClose;       // the diagnosis closed (close or cancel)
  std::function<void()> EventFatalError;  // the link failed
  // The faults view: the device reported the end of the faults / their erasure.
  std::function<void()> CarregaFalhas;
  std::function<void()> FalhasApagadas;
  // The parameter screen over the visible parameters; false when it did not start.
  // aoFechar runs when it closes, aoPerdaLigacao when it lost the link (closed first).
  std::function<bool(std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao)> AbreParametros;
  // The actuator (ajuste false) or adjustment screen; false when it did not start
  // (the screen said why).
  std::function<bool(int id, bool ajuste, std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao)>
      AbreAtuadorAjuste;
  // Closes the parameter and actuator screens when they are open.
  std::function<void()> FechaTelas;
  std::function<void(int total, int valor)> ProgressoZintra;
  // The faults view is put in front (the preparation opens it first).
  std::function<void()> MostraVisaoFalhas;
};

class TFluxoDiagnostico {
 public:
  static constexpr int kEsperaComunicacaoS = 30;
  static constexpr int kMaxFalhasCarga = 2;
  static constexpr int kSemComandoS = 5;  // keep-alive after more than 4 s without a command
  static constexpr int kSupervisaoMs = 500;

  // The diagnosis of contexto (its session, system, state and catalogue).
  TFluxoDiagnostico(TContextoDiagnostico& contexto, TDiagnosticoHooks hooks);
  ~TFluxoDiagnostico();
  TFluxoDiagnostico(const TFluxoDiagnostico&) = delete;
  TFluxoDiagnostico& operator=(const TFluxoDiagnostico&) = delete;

  // Step 1: a new diagnosis, the catalogue lists loaded, the shared state fresh.
  void DownloadDoSistema(const QString& programacaoV2, const QString& programacaoV3);
  // The screen is shown: the preparation starts.
  void AoMostrar();

  // The parameters view asks for continuous reading; supervision opens the screen.
  void PedeContinuo();
  // A view change: continuous reading, an adjustment or an actuator running ends first.
  void MudaVisao(TVisaoDiagnostico v);
  // Actuator or adjustment start from the list (id -1: no row selected).
  void IniciaAtuadorAjuste(int id, bool ajuste);
  // The erase was asked: the "FalhasApagadas" notice follows the device's confirmation.
  void ApagandoFalhas() { FApagandoFalhas = true; }
  // The close button: asks, then ends the diagnosis.
  void Fechar();
  // The screen closes: every timer stops, every event is handed back.
  void FormClose();
  void PararTimers();

  // State, for the screen and the tests.
  TFaseDiagnostico Fase() const { return FFase; }
  int QtdCargas() const { return FQtdCargas; }
  QString CodigoUCE() const { return FCodigoUCE; }
  bool Supervisionando() const { return FSupervisao && FSupervisao->Ligada(); }
  bool AguardandoComunicacao() const { return FTmrTimeoutComunicOK.Enabled(); }
  // The rest of supervision after the faults arrived (tmrSolicitaFalhas).
  bool SupervisaoEmPausaFalhas() const { return FTmrSolicitaFalhas.Enabled(); }
  bool TimersParados() const;
  const TSistemaDiagnostico& Sistema() const { return FSistema; }
  QString ProgramacaoV3() const { return FProgramacaoV3; }
  TClassDiagVexlin& Sessao() { return FSessao; }
  // The selection, adapter and identification lines of the system-information popup.
  QStringList InfoSistema();

 private:
  void TmrIniciaDownload();
  void RegistroSistema();
  void Carga();
  void ProgramaModelo();
  void ProximaPergunta();
  void IniciaComunicacao();
  void TmrTimeoutComunicOK();
  void Supervisiona();
  void TmrGetUCE();
  void TmrFechaMsg();
  void StatusTemporizado(const QString& texto, int ms);
  void OnProtocoloAtivo();
  void OnProtocoloInativo(bool generico);
  void OnFalhaCarga();
  void OnMsgUsuario(int textoId, int btn1, int btn2, const QString& extra);
  void OnFalhasApagadas();
  void AbreParametros();
  void FalhaPreparacao(const QString& texto);
  void Cancela();
  void ErroFatal();
  void Encerra();
  void RetomaSupervisao();
  void ParaSupervisao();
  void FinalizaTestes();

  TContextoDiagnostico& FContexto;
  TClassDiagVexlin& FSessao;
  std::weak_ptr<void> FVidaSessao;  // the session may end before this screen
  TCatalogo* FCatalogo;
  const TSistemaDiagnostico& FSistema;
  TEstadoDiagnostico& FEstado;
  TDiagnosticoHooks FHooks;
  TPosseEventos FEventos;
  std::unique_ptr<TAssinaturaConversa> FConversa;  // the device's messages and keep-alive pause
  std::unique_ptr<TAssinaturaLeitura> FSupervisao;  // the link read while supervision runs
  std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

  QString FProgramacaoV3;
  TObjectList<TClassInfoAdicional> FListaInfoAdicional;
  TClassInfoAdicional* FInfoAdicionalAtual = nullptr;
  int FQtdCargas = 0;
  QString FCodigoUCE;
  bool FShowing = false;
  bool FRodouProtocoloAtivo = false;
  bool FIniciaContinuo = false;
  bool FApagandoFalhas = false;
  bool FEncerrado = false;
  bool FInativoGenerico = false;
  bool FFalhaCargaDispositivo = false;
  int FTempoEspera = 0;
  qint64 FInicioTimer = 0;
  TFaseDiagnostico FFase = TFaseDiagnostico::Preparando;

  TTimer FTmrIniciaDownload{200};
  TTimer FTmrTimeoutComunicOK{1000};
  TTimer FTmrGetUCE{200};
  TTimer FTmrFechaMsg{200};
  TTimer FTmrConexaoInativa{1500};
  TTimer FTmrSolicitaFalhas{1000};
  // The load starts after the device's end of the log record: out of the wait that saw it.
  TTimer FTmrCarga{10};
  TTimer FTmrModelo{1000};
};

}  // namespace tovra
