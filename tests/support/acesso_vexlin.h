#pragma once
// The device object as its tests reach it: a command through the port it belongs
// to (the device object implements them, device/portas.h), and what the object
// keeps to itself (its waits, the frame list, the mode flags, the events of its
// link) through TAcessoVexlin, the one class it lets in.
#include "device/vexlin.h"

namespace tovra {

class TAcessoVexlin {
 public:
  explicit TAcessoVexlin(TClass_Vexlin& v) : FV(v) {}

  bool EnviaComando(const HexaString& _Comando, const HexaString& _Dados) { return FV.EnviaComando(_Comando, _Dados); }
  bool AguardaComando(const QString& _Esperado, quint16 _Timeout, QString& _Erro) {
    return FV.AguardaComando(_Esperado, _Timeout, _Erro);
  }
  bool AguardaAckComando() { return FV.AguardaAckComando(); }
  bool DeviceIsOnline(const QString& _Nome) { return FV.DeviceIsOnline(_Nome); }
  void SelecionaTodosPids() { FV.SelecionaTodosPids(); }
  void GravaDataHora(const QString& _DataHora) { FV.GravaDataHora(_DataHora); }

  int ComandosRecusados() const { return FV.ComandosRecusados(); }
  HexaString ModeloFLX() const { return FV.ModeloFLX(); }
  HexaString DadosUCE() const { return FV.DadosUCE(); }
  HexaString UltimaMensagem() const { return FV.UltimaMensagem(); }
  HexaString Buffer() const { return FV.Buffer(); }
  const TTypeListaFrame& ListaFrames() const { return FV.ListaFrames(); }
  void DefineEmContinuo(bool _Valor) { FV.DefineEmContinuo(_Valor); }
  void DefineEmAjuste(bool _Valor) { FV.DefineEmAjuste(_Valor); }
  void DefineEmAtuador(bool _Valor) { FV.DefineEmAtuador(_Valor); }
  void LimpaAckComando() { FV.LimpaAckComando(); }

  TNotifyEvent& Event_Desconectado() { return FV.Event_Desconectado; }
  TOnReturnHexaString& Event_BytesEnviados() { return FV.Event_BytesEnviados; }
  TOnReturnHexaString& Event_BytesRecebidos() { return FV.Event_BytesRecebidos; }
  TNotifyEvent& Event_EndAutoSearch() { return FV.Event_EndAutoSearch; }

 private:
  TClass_Vexlin& FV;
};

namespace test {

inline TAcessoVexlin Interno(TClass_Vexlin& v) { return TAcessoVexlin(v); }

inline ILigacaoVexlin& Ligacao(TClass_Vexlin& v) { return v; }
inline IInformacoesVexlin& Informacoes(TClass_Vexlin& v) { return v; }
inline IArquivosVexlin& Arquivos(TClass_Vexlin& v) { return v; }
inline IProtocoloVexlin& Protocolo(TClass_Vexlin& v) { return v; }
inline ITestesVexlin& Testes(TClass_Vexlin& v) { return v; }
inline IZintraVexlin& Zintra(TClass_Vexlin& v) { return v; }

}  // namespace test
}  // namespace tovra
