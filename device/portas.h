#pragma once
// The device object seen in parts. A workflow or a screen reaches the device through
// the port that holds what it needs, never through the whole object: the session
// hands the ports out (TClassDiagVexlin::Ligacao(), Informacoes(), Arquivos(),
// Protocolo(), ValoresAoVivo(), Testes(), Zintra()). The device object
// (TClass_Vexlin) implements every port; the events a port carries are raised by
// the device object like its others, and an event guard that takes one over sees
// the device object's life through the port.
#include <QString>
#include <QStringList>

#include "common/posse_eventos.h"
#include "device/conexao.h"
#include "device/eventos.h"
#include "device/hexa.h"
#include "device/zintra.h"

namespace tovra {

class TClass_BluetoothLib;

enum class TTypeStatusProtocolo { protNone = 0, protAtivo = 1, protInativo = 2 };

// The link and finding the device on it.
class ILigacaoVexlin : public virtual TVidaEventos {
 public:
  virtual void Conectar(const QString& _Value, TTypeConexao _Tipo) = 0;
  virtual void Desconectar() = 0;
  virtual bool Conectado() const = 0;
  virtual TTypeConexao TipoConexao() const = 0;
  virtual QString NomeConexao() const = 0;
  virtual QString MacAddress() const = 0;
  // The device on one serial port (probe, then its ready frame), on any of them, or
  // on one port without waiting for the ready frame.
  virtual bool LocalizarVexlinNaUSB(const QString& _Porta) = 0;
  virtual bool LocalizarVexlinEmTodasPortasUSB() = 0;
  virtual bool LocalizarUSBVexlin(const QString& _Porta) = 0;
  // Serial ports the system refused to open for lack of permission.
  virtual QStringList PortasSemPermissao() const = 0;
  virtual bool BTEnabled() const = 0;
  // The Bluetooth link itself (its paired devices).
  virtual TClass_BluetoothLib& Bluetooth() = 0;
  // The ready frame after a link opened.
  virtual bool AguardaCC() = 0;
  // The device answers (80); the reset (74) and the hard reset (76) that clear its state.
  virtual bool ConexaoAtiva() = 0;
  virtual bool Reset() = 0;
  virtual void HardReset() = 0;

  TNotifyEvent Event_Conectado;
  TNotifyEvent Event_PerdaComunicacao;  // a read or a frame failed: the link is lost
  TEvent_StatusTemporizado Event_StatusTemp;

 protected:
  ~ILigacaoVexlin() = default;
};

// What the device says of itself.
class IInformacoesVexlin : public virtual TVidaEventos {
 public:
  virtual quint32 NrSerie() = 0;
  virtual QString VersaoFirmware() = 0;
  virtual int TipoEquipamento() = 0;  // TType_Equipamento value; 0 when the block cannot be read
  virtual int VersaoServicePack() = 0;
  virtual QString Idioma() = 0;
  virtual QString UUID() = 0;
  virtual QString DataHoraV4() = 0;
  // The version of the script loaded for the system.
  virtual QString GetVersaoFLX() = 0;

 protected:
  ~IInformacoesVexlin() = default;
};

// The device's files: the scripts, the files read back, and the records of a
// diagnosis it keeps (the system chosen, its faults).
class IArquivosVexlin : public virtual TVidaEventos {
 public:
  virtual bool CarregarFLX(int _SistemaID) = 0;
  // Raises EVexlin when the destination name breaks the 8.3 rule or has a
  // character outside Windows-1252 (the device's character set).
  virtual bool GravaArquivo(const QString& _ArquivoOrigem, const QString& _ArquivoDestino) = 0;
  virtual quint64 ReadCRC(const QString& _Arquivo) = 0;
  virtual qint64 RequestFileSize(const QString& _FileName) = 0;
  virtual bool RequestFileBytes(const QString& _FileName) = 0;
  virtual HexaString LastFileReceived() const = 0;
  virtual bool RequestSetInfoLastSystem(quint8 infoID, const QString& text) = 0;
  virtual bool RequestSetInfoLastSystemEnd(int modelID, int systemID, bool diesel) = 0;
  virtual bool RequestStartLogV4(int modelID, int systemID, bool diesel, quint8 adapID, const QString& adapProg) = 0;
  // The device acknowledged the command late (the end of the log record).
  virtual bool AckComandoRecebido() const = 0;
  virtual bool RequestSetInfoDtc(quint8 total, quint8 index, const QString& falhaPC, const QString& descricao,
                                 const QString& status) = 0;

  TNotifyEvent Event_EndLogV4;

 protected:
  ~IArquivosVexlin() = default;
};

// The vehicle's control unit: preparing the device for it (adapter, model,
// questions), the protocol, its identification and its faults.
class IProtocoloVexlin : public virtual TVidaEventos {
 public:
  virtual void IniciaNovoDiagnostico() = 0;
  virtual void FinalizaDiagnostico() = 0;
  virtual void LimpaListaFrames() = 0;
  // The load failures (5A) the device reported in this diagnosis.
  virtual quint8 Qtd5ARecebidos() const = 0;
  virtual void ProgramarAdaptador(const QString& _ProgramacaoV3) = 0;
  virtual void ProgramarModeloFLX(int _ID) = 0;
  virtual void RespondeInfoAdicional(const QString& _Comando, const QString& _BtnCod) = 0;
  virtual void InicioComunicacao() = 0;
  virtual TTypeStatusProtocolo ProtocoloAtivo() const = 0;
  virtual void GetUCE() = 0;
  virtual bool FalhaRespondida() const = 0;
  // The keep-alive query (DA).
  virtual bool DiagnosticoAtivo() = 0;

  TNotifyEvent Event_ProtocoloAtivo, Event_ProtocoloInativo, Event_ProtocoloInativoGen, Event_FalhaCarga,
      Event_FalhaRecebida, Event_FalhasApagadas, Event_StartLeitura, Event_FuncaoIndisp;
  TEvent_ReturnString Event_CodigoUCELido;

 protected:
  ~IProtocoloVexlin() = default;
};

// The live stream of parameter values.
class IValoresVexlin : public virtual TVidaEventos {
 public:
  virtual bool EmContinuo() const = 0;
  virtual bool LimpaPIDS() = 0;
  virtual void ConfiguraPID(int _ID) = 0;
  virtual void ComandoIniciaContinuo() = 0;
  virtual bool ComandoFinalizaContinuo() = 0;

  TNotifyEvent Event_FimPids;

 protected:
  ~IValoresVexlin() = default;
};

// Actuator tests and adjustments, and the device's side of their dialogue.
class ITestesVexlin : public virtual TVidaEventos {
 public:
  virtual bool EmAtuador() const = 0;
  virtual bool EmAjuste() const = 0;
  virtual void ConfiguraAtuador(int _ID) = 0;
  virtual bool IniciaAtuador(int _ID) = 0;
  virtual void IncAtuador(int _ID) = 0;
  virtual void DecAtuador(int _ID) = 0;
  virtual void PassoAtuador(int _ID) = 0;
  virtual void FinalizaAtuador(int _ID) = 0;
  virtual void ConfiguraAjuste(int _ID) = 0;
  virtual bool IniciaAjuste(int _ID) = 0;
  virtual void IncAjuste(int _ID) = 0;
  virtual void DecAjuste(int _ID) = 0;
  virtual void PassoAjuste(int _ID) = 0;
  virtual void FinalizaAjuste(int _ID) = 0;
  virtual void RespondeEntradaDados(const QString& _Dados, int _Tipo) = 0;

  TNotifyEvent Event_AtuadorAjusteFinalizado, Event_AtuadorAjusteInvalido;
  TEvent_MostraStatusUsuario Event_MostraStatusUsuario, Event_MostraStatusSinalizacao;
  TEvent_MostraMsgTemporizada Event_MostraMsgTemporizada;
  TEvent_MostraEntradaDados Event_EntradaDados;

 protected:
  ~ITestesVexlin() = default;
};

// The device's automatic analysis of the vehicle (Zintra).
class IZintraVexlin : public virtual TVidaEventos {
 public:
  virtual bool ZintraAvailable() const = 0;
  virtual bool RequestCheckZINTRA(int modelFlxID, int systemID) = 0;
  virtual bool RequestZINTRAType(quint8 typeID) = 0;
  virtual const TListaDtcZintra& DtcZintraList() const = 0;
  virtual const TListaReportZintra& PidZintraList() const = 0;

  TEvent_Progress Event_ProgressZintraRuning;

 protected:
  ~IZintraVexlin() = default;
};

}  // namespace tovra
