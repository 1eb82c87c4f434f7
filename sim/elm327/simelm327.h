#pragma once
// The ELM327 stand-in: takes the bytes the program writes, answers as the adapter
// and the vehicle behind it would, and queues the bytes to send back. No threads,
// no clocks: the pseudo-terminal runner or the in-process loopback moves the bytes.
#include <QByteArray>
#include <QStringList>

#include "sim/elm327/cenario_elm.h"

namespace tovra::sim {

class TClassSimElm327 {
 public:
  explicit TClassSimElm327(TSimCenarioElm cenario);

  void Recebe(const QByteArray& bytes);
  bool TemSaida() const { return !FSaida.isEmpty(); }
  QByteArray RetiraSaida(qsizetype max = -1);
  // The scenario closed the link (a pulled adapter).
  bool LinkFechado() const { return FFechado; }
  // The adapter is pulled from the socket or the port: nothing more comes.
  void Puxa() {
    FFechado = true;
    FSaida.clear();
  }
  void AoConectar() {}
  void AoDesconectar() {}

  const TSimCenarioElm& Cenario() const { return FC; }
  // Every command line received, as typed (for the tests).
  QStringList Recebidos;
  int PedidosVeiculo = 0;

 private:
  void Reinicia();
  void Executa(const QString& linha);
  QString ComandoAt(const QString& cmd, bool& conhecido);
  void PedidoVeiculo(const QString& hex);
  QList<QByteArray> RespostaEcu(TSimEcuObd& e, const QByteArray& pedido);
  QStringList Linhas(const TSimEcuObd& e, const QByteArray& mensagem) const;
  QString Hex(const QByteArray& b) const;
  static QByteArray Movimenta(TSimMovimentoPid& mv);
  static bool LinhaDeComando(const QString& linha);
  void Responde(const QStringList& linhas);

  TSimCenarioElm FC;
  QByteArray FEntrada;
  QByteArray FSaida;
  bool FFechado = false;
  bool FPendurado = false;
  bool FPromptAtrasado = false;  // an answer whose prompt is still to come
  QString FUltimo;               // the last command: a bare carriage return repeats it
  // adapter settings
  bool FEco = true, FFimLinha = false, FEspacos = true, FCabecalhos = false;
  bool FAutomatico = true;
  int FProtocoloPedido = 0;
  bool FProcurou = false;
};

// The code text "P0301" as its two bytes (P, C, B, U and four hex digits).
QByteArray CodigoParaBytes(const QString& codigo);

}  // namespace tovra::sim
