#pragma once
// The device object: one per program run. It owns the link, turns commands into
// frames, waits for the device's answer to each command by polling the link, and
// dispatches the frames the device sends on its own as events. Above the session it
// is reached through its ports (device/portas.h), which it implements.
//
// The class is spread over files by concern:
//   vexlin_motor.cpp     life cycle, exchanges and waits, state commands, errors
//   vexlin_recepcao.cpp  the receive path and the frame list
//   vexlin_despacho.cpp  the dispatcher of frames the device sends on its own
//   vexlin_localiza.cpp  finding the device on the serial ports
//   vexlin_bluetooth.cpp the Bluetooth device list
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "common/posse_eventos.h"
#include "device/conexao.h"
#include "device/eventos.h"
#include "device/frame.h"
#include "device/receptor.h"
#include "device/equipamento.h"
#include "device/portas.h"
#include "device/zintra.h"

namespace tovra {


// Time-outs of the engine's own exchanges, in milliseconds.
namespace tempos {
inline constexpr int kProbeUsbMs = 2000;            // 0x80 over a serial port
inline constexpr int kProbeBluetoothMs = 5000;      // 0x80 over Bluetooth
inline constexpr int kDiagnosticoAtivoMs = 3000;    // 0xDA
inline constexpr int kResetMs = 8000;               // 0x74
inline constexpr int kAguardaCCMs = 2000;           // the ready frame after a link opens
inline constexpr int kAguardaAckPassoMs = 200;      // step of the late-acknowledgement wait
inline constexpr int kAguardaAckLimiteMs = 30000;   // limit of the late-acknowledgement wait
}  // namespace tempos

// Opcodes the engine itself uses.
namespace opcodes {
inline constexpr const char* kProbe = "80";
inline constexpr const char* kDiagnosticoAtivo = "DA";
inline constexpr const char* kReset = "74";
inline constexpr const char* kHardReset = "76";
inline constexpr const char* kAck = "55";
inline constexpr const char* kAckReset = "55 74";
}  // namespace opcodes

// One row of the command table (vexlin_comandos.cpp).
struct TDescritorComandoVexlin;
// The device object's internals as its tests see them (tests/support/acesso_vexlin.h).
class TAcessoVexlin;

class TClass_Vexlin : public virtual TVidaEventos,
                      public ILigacaoVexlin,
                      public IInformacoesVexlin,
                      public IArquivosVexlin,
                      public IProtocoloVexlin,
                      public IValoresVexlin,
                      public ITestesVexlin,
                      public IZintraVexlin {
 public:
  // _Transporte replaces the serial port (the simulator's loopback in tests).
  explicit TClass_Vexlin(const QString& _Path, std::unique_ptr<ITransporteVexlin> _Transporte = nullptr);
  ~TClass_Vexlin();
  TClass_Vexlin(const TClass_Vexlin&) = delete;
  TClass_Vexlin& operator=(const TClass_Vexlin&) = delete;

  // --- life cycle and link
  void Conectar(const QString& _Value, TTypeConexao _Tipo) override;
  void Desconectar() override;
  bool Conectado() const override { return FConexao->Conectado(); }
  TTypeConexao TipoConexao() const override { return FConexao->TipoConexao(); }
  QString NomeConexao() const override { return FConexao->NomeDispositivo(); }
  QString PortaConectada() const { return FConexao->NomeDispositivo(); }
  bool BTEnabled() const override { return FConexao->BTEnabled(); }
  const QList<TClass_BTVexlin>& BTVexlinList() const { return FConexao->BTVexlinList(); }
  // Serial ports refused for lack of permission since the last EsquecePortasSemPermissao.
  QStringList PortasSemPermissao() const override { return FConexao->Serial().PortasSemPermissao(); }
  void EsquecePortasSemPermissao() { FConexao->Serial().EsquecePortasSemPermissao(); }
  // The connected handling: state cleared, then Event_Conectado.
  void TrataConectado();

  // --- exchanges
  bool EnviaAguarda(const HexaString& _ComandoEnvia, const HexaString& _DadosEnvia,
                    const QString& _ComandoAguarda, int _TimeoutLeitura, QString& _Erro);
  void RespondeAck(const HexaString& _Comando);
  bool AguardaCC() override;

  // --- liveness and polling
  bool ConexaoAtiva() override;
  bool DiagnosticoAtivo() override;
  void FazerLeitura(QString& _Erro);
  bool LendoFrames() const { return !FListaFrames.Vazia(); }
  quint16 TempoUltComando() const;
  void ResetTempoUltimoComando();

  // --- state commands
  bool Reset() override;
  void HardReset() override;
  void LimpaListaFrames() override;
  void IniciaNovoDiagnostico() override { FQtd5ARecebidos = 0; }
  void FinalizaDiagnostico() override;

  // --- serial discovery
  bool LocalizarVexlinNaUSB(const QString& _Porta) override;
  bool LocalizarVexlinEmTodasPortasUSB() override;
  bool LocalizarUSBVexlin(const QString& _Porta) override;

  // --- Bluetooth discovery (vexlin_bluetooth.cpp): the list arrives through Event_ListaLida.
  bool LocalizarBTVexlin();
  bool LimpaListaDevices();

  // --- receive path (the link's bytes-received handler)
  void RecebeBytes(const QByteArray& _Chunk);
  void RecebeBytes(const HexaString& _Chunk);

  // --- state
  quint8 Qtd5ARecebidos() const override { return FQtd5ARecebidos; }
  bool EmContinuo() const override { return FReceptor.EmContinuo; }
  TTypeStatusProtocolo ProtocoloAtivo() const override { return FProtocoloAtivo; }
  bool FalhaRespondida() const override { return FFalhaRespondida; }
  bool ZintraAvailable() const override { return FZintraAvailable; }
  HexaString FrameConfirmado() const { return FFrameConfirmado; }
  QString ComandoAguardado() const { return FComandoAguardado; }
  HexaString LastFileReceived() const override { return FBufferArqRecebido; }
  TClass_VexlinConexao& Conexao() { return *FConexao; }
  // The model of the script loaded (two bytes), sent with every item command.
  void DefineModeloFLX(const HexaString& _Valor) { FModeloFLX = _Valor; }

  // ===== diagnostic command set (vexlin_comandos.cpp)
  // Preparing the device for a vehicle, faults, live parameters, actuator tests
  // and adjustments, answers to the device's questions. Failures raise EVexlin,
  // answer false or are only logged, row by row as the command table says.
  void ProgramarAdaptador(const QString& _ProgramacaoV3) override;
  void ProgramarModeloFLX(int _ID) override;
  void InicioComunicacao() override;
  void SolicitaFalhas();
  void ApagaFalhas();
  bool LimpaPIDS() override;
  void ConfiguraPID(int _ID) override;
  void ComandoIniciaContinuo() override;
  bool ComandoFinalizaContinuo() override;
  void RespondeInfoAdicional(const QString& _Comando, const QString& _BtnCod) override;

  // ===== device files, information, diagnosis log, Zintra (vexlin_arquivos.cpp)
  bool CarregarFLX(int _SistemaID) override;
  bool GravaArquivo(const QString& _ArquivoOrigem, const QString& _ArquivoDestino) override;
  quint64 ReadCRC(const QString& _Arquivo) override;
  qint64 RequestFileSize(const QString& _FileName) override;
  bool RequestFileBytes(const QString& _FileName) override;
  bool GetInfo72();
  quint32 NrSerie() override;
  quint32 QtdDiagnosticos();
  QString VersaoFirmware() override;
  int TipoEquipamento() override;
  int VersaoServicePack() override;
  QString Idioma() override;
  int EmpresaID();
  QString UUID() override;
  QString DataHoraV4() override;
  bool RequestCheckZINTRA(int modelFlxID, int systemID, bool diesel);
  bool RequestCheckZINTRA(int modelFlxID, int systemID) override;
  bool RequestZINTRAType(quint8 typeID) override;
  // ===== end of the command set and files block

  // Monotonic milliseconds; tests may replace the clock.
  std::function<qint64()> Relogio;

  // --- events (single owner each; an unset event is skipped). The ports carry
  // the others.
  TNotifyEvent Event_EmContinuo;
  TEvent_RetornaStr Event_DebugStatus;
  TNotifyEvent Event_ListaLida;
  // raised by the dispatcher
  TNotifyEvent Event_FechaMsg, Event_StopKeepAlive, Event_StartKeepAlive;
  TEvent_ReturnFalha Event_DadosFalhasRecebidos;
  TOnReturnHexaString Event_ParamDisp, Event_DadosPidsRecebidos;
  TEvent_MostraMsgUsuario Event_MostraMsgUsuario;

 private:
  friend class TAcessoVexlin;
  using TLinhaDespacho = void (TClass_Vexlin::*)(const TTypeFrameVexlin&);
  static const std::array<TLinhaDespacho, 256>& TabelaDespacho();

  // --- link
  QString MacAddress() const override { return FConexao->MacAddress(); }
  TClass_BluetoothLib& Bluetooth() override { return FConexao->Bluetooth(); }
  bool DeviceIsOnline(const QString& _DeviceName) { return FConexao->DeviceIsOnline(_DeviceName); }
  QStringList GetUsbPortList() { return FConexao->GetUsbPortList(); }

  // --- exchanges
  bool EnviaComando(const HexaString& _ComandoEnvia, const HexaString& _DadosEnvia);
  bool AguardaComando(const QString& _ComandoEsperado, quint16 _Timeout, QString& _Erro);
  bool AguardaAckComando();

  // --- receive path
  void TrataFrameEmLista();
  void RegistraErro(const QString& _Texto);
  // Commands refused because another command's wait was running events.
  static constexpr const char* kTextoComandoRecusado =
      "Comando recusado: o aparelho aguarda a resposta de outro comando";
  int ComandosRecusados() const { return FComandosRecusados; }

  // --- state
  bool EmAjuste() const override { return FEmAjuste; }
  bool EmAtuador() const override { return FEmAtuador; }
  bool AckComandoRecebido() const override { return FAckComandoRecebido; }
  quint32 SistemaID() const { return FSistemaID; }
  HexaString ModeloFLX() const { return FModeloFLX; }
  HexaString DadosUCE() const { return FDadosUCE; }
  HexaString UltimaMensagem() const { return FUltimaMensagem; }
  HexaString Buffer() const { return FReceptor.BufferTexto(); }
  const TTypeListaFrame& ListaFrames() const { return FListaFrames; }
  // The command set sets these (streaming, tests, actuators, script load, file reads).
  void DefineEmContinuo(bool _Valor) { FReceptor.EmContinuo = _Valor; }
  void DefineEmAjuste(bool _Valor) { FEmAjuste = _Valor; }
  void DefineEmAtuador(bool _Valor) { FEmAtuador = _Valor; }
  void LimpaAckComando() { FAckComandoRecebido = false; }

  // --- commands only the device object itself or the ports send
  void GetUCE() override;
  void SelecionaTodosPids();
  void RespondeEntradaDados(const QString& _Dados, int _Tipo) override;
  void ConfiguraAtuador(int _ID) override;
  bool IniciaAtuador(int _ID) override;
  void IncAtuador(int _ID) override;
  void DecAtuador(int _ID) override;
  void FinalizaAtuador(int _ID) override;
  void PassoAtuador(int _ID) override;
  void ConfiguraAjuste(int _ID) override;
  bool IniciaAjuste(int _ID) override;
  void IncAjuste(int _ID) override;
  void DecAjuste(int _ID) override;
  void FinalizaAjuste(int _ID) override;
  void PassoAjuste(int _ID) override;
  QString GetVersaoFLX() override;
  void GravaDataHora(const QString& _DataHora);
  bool RequestSetInfoLastSystem(quint8 infoID, const QString& text) override;
  bool RequestSetInfoLastSystemEnd(int modelID, int systemID, bool diesel) override;
  bool RequestStartLogV4(int modelID, int systemID, bool diesel, quint8 adapID, const QString& adapProg) override;
  bool RequestSetInfoDtc(quint8 total, quint8 index, const QString& falhaPC, const QString& descricao,
                         const QString& status) override;
  const TListaDtcZintra& DtcZintraList() const override { return FDtcZintraList; }
  const TListaReportZintra& PidZintraList() const override { return FPidZintraList; }
  // Packet size of uploads: 128 bytes over Bluetooth, 512 over a serial port.
  int TamanhoPacote() const;

  // --- events only the device object's tests listen to
  TNotifyEvent Event_Desconectado;
  TOnReturnHexaString Event_BytesEnviados;
  TOnReturnHexaString Event_BytesRecebidos;
  TNotifyEvent Event_EndAutoSearch;

  qint64 Agora() const { return Relogio(); }
  void TrataDesconectado();
  void LimpaEstado();
  void ProcessaListaFrames();
  // The wait in progress: its awaited text and, once it came, its answer. A wait
  // that an event handler starts inside another one has a record of its own, so
  // the outer wait keeps an answer that arrived before the handler ran.
  struct TEspera {
    QString aguardado;
    bool respondida = false;
    HexaString frame;
  };
  TEspera* FEspera = nullptr;
  bool EsperaRespondida() const { return FEspera && FEspera->respondida; }
  // Polls until the dispatcher has seen the device's 01 00 FF FF (script loaded);
  // every frame meanwhile goes to the dispatcher.
  bool AguardaCargaConcluida(qint64 _Timeout, QString& _Erro);
  void TrataFrameEspecial(const TTypeFrameVexlin& _Frame);
  bool Sonda(const QString& _Porta, bool _AguardaCC);
  QString NomeLog(const char* prefixo) const;

  // dispatcher rows (vexlin_despacho.cpp)
  void DespConsome(const TTypeFrameVexlin&) {}
  void DespIdentificacaoUCE(const TTypeFrameVexlin& f);
  void DespFalha(const TTypeFrameVexlin& f);
  void DespParamDisp(const TTypeFrameVexlin& f);
  void DespDadosPids(const TTypeFrameVexlin& f);
  void DespFalhaRecebida(const TTypeFrameVexlin& f);
  void DespFalhasApagadas(const TTypeFrameVexlin& f);
  void DespFimPids(const TTypeFrameVexlin& f);
  void DespProtocoloInativoGen(const TTypeFrameVexlin& f);
  void DespFuncaoIndisp(const TTypeFrameVexlin& f);
  void DespProtocoloAtivo(const TTypeFrameVexlin& f);
  void DespProtocoloInativo(const TTypeFrameVexlin& f);
  void DespAtuadorAjusteFim(const TTypeFrameVexlin& f);
  void DespStatusUsuario(const TTypeFrameVexlin& f);
  void DespKeepAlive(const TTypeFrameVexlin& f);
  void DespStatusSinalizacao(const TTypeFrameVexlin& f);
  void DespAckApenas(const TTypeFrameVexlin& f);
  void DespMsgUsuario(const TTypeFrameVexlin& f);
  void DespMsgTemporizada(const TTypeFrameVexlin& f);
  void DespFechaMsg(const TTypeFrameVexlin& f);
  void DespAckTardio(const TTypeFrameVexlin& f);
  void DespEntradaDados(const TTypeFrameVexlin& f);
  void DespMsgComTexto(const TTypeFrameVexlin& f);
  void Desp5A(const TTypeFrameVexlin& f);
  void DespZintra(const TTypeFrameVexlin& f);
  void DespAtuadorAjusteInvalido(const TTypeFrameVexlin& f);
  void DespCarroInvalido(const TTypeFrameVexlin& f);
  void DespNotAck(const TTypeFrameVexlin& f);

  QString FPath;
  qint64 FDateTimeStartTimeout = 0;
  quint8 FQtd5ARecebidos = 0;
  bool FAborta = false;
  TTypeListaFrame FListaFrames;
  TClassReceptorFrames FReceptor{FListaFrames};  // FBuffer, FEmContinuo, FWaitingFile
  bool FEmAjuste = false;
  bool FEmAtuador = false;
  TTypeStatusProtocolo FProtocoloAtivo = TTypeStatusProtocolo::protNone;
  bool FFalhaRespondida = false;
  bool FZintraAvailable = false;
  quint32 FSistemaID = 0;
  HexaString FModeloFLX;
  HexaString FDados72;
  QString FComandoAguardado;
  HexaString FFrameConfirmado;
  bool FFrameRespondido = false;
  HexaString FBufferArqRecebido;
  bool FAckComandoRecebido = false;
  HexaString FUltimaMensagem;
  std::unique_ptr<TClass_VexlinConexao> FConexao;
  HexaString FDadosUCE;
  qint64 FNowUltComando = 0;
  int FComandosRecusados = 0;

  // ===== command set and files: private part
  bool ExecutaComando(const TDescritorComandoVexlin& _C, const HexaString& _Dados, const QString& _Id = {},
                      const HexaString& _Opcode = {});
  void ComandoItem(const TDescritorComandoVexlin& _C, int _ID);
  bool LerCodUCE();
  bool LerArquivo(qint64 _Qtd, QString& _Erro);
  bool Consulta(const char* _Nome, const HexaString& _Op, const HexaString& _Dados, int _Timeout,
                HexaString& _Resposta);
  bool RegistroLog(const char* _Nome, const HexaString& _Op, const HexaString& _Dados);
  HexaString DadosNomeArquivo(const QString& _Nome, const char* _Operacao, bool& _Ok);
  void TrataZintra(const HexaString& _Dados);
  void DespCargaConcluida(const TTypeFrameVexlin& f);  // 01 00 FF FF handed to the dispatcher
  bool FCargaConcluida = false;
  TListaDtcZintra FDtcZintraList;
  TListaReportZintra FPidZintraList;
  // ===== end of the command set and files private part
};

}  // namespace tovra
