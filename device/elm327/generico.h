#pragma once
// The generic OBD services over an open ELM327 session: each call sends its
// requests, groups the answers by control unit and decodes them with obd.h.
// Failures come back as the adapter's answer kind and a text; nothing throws.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "device/elm327/elm327.h"
#include "device/elm327/obd.h"

namespace tovra::elm327 {

struct TFalhaObd {
  TTipoResposta tipo = TTipoResposta::Dados;
  QString texto;
  bool Houve() const { return tipo != TTipoResposta::Dados; }
};

struct TCodigosEcu {
  QString emissor;
  QStringList codigos;
};

struct TValoresEcu {
  QString emissor;
  QList<obd::TValor> valores;
};

struct TInfoEcu {
  QString emissor;
  QString vin;
  QStringList calibracoes;
  QStringList cvns;  // one per calibration id, in the same order
  QString nome;
};

struct TTestesEcu {
  QString emissor;
  QList<obd::TResultadoTeste> testes;  // in MID order, each MID's tests as the unit sent them
};

struct TProntidaoEcu {
  QString emissor;
  obd::TProntidao prontidao;
};

struct TCongeladoEcu {
  QString emissor;
  QString codigo;  // the code that stored the frame; empty when the unit did not say
  QList<obd::TValor> valores;
};

class TClassObdGenerico {
 public:
  explicit TClassObdGenerico(TClassElm327& elm) : FElm(elm) {}

  // Supported PIDs of mode 01 (or 02 for the freeze frame) per control unit.
  QMap<QString, QList<quint8>> PidsSuportados(TFalhaObd& falha, quint8 modo = 0x01);
  // Stored (03), pending (07) or permanent (0A) codes per control unit.
  QList<TCodigosEcu> Codigos(quint8 modo, TFalhaObd& falha);
  // Mode 04: clears the codes and freeze frames; true when a unit confirmed (44).
  bool Limpa(TFalhaObd& falha);
  QList<TProntidaoEcu> Prontidao(TFalhaObd& falha);
  QList<TInfoEcu> InfoVeiculo(TFalhaObd& falha);
  QList<TCongeladoEcu> Congelado(TFalhaObd& falha);
  // Mode 06: the supported MIDs (06 00, 06 20, ...), then each MID's test results.
  // Vehicles outside CAN answer mode 06 in another layout: they get NO DATA here.
  QList<TTestesEcu> TestesMonitores(TFalhaObd& falha);
  // Current values of the PIDs, per control unit. On CAN up to porPedido PIDs go
  // in one request (the standard allows six); other protocols ask one at a time.
  // A unit that answers a grouped request with fewer PIDs than it gives one by one
  // takes no grouped requests: the session asks one at a time from then on.
  QList<TValoresEcu> Valores(const QList<quint8>& pids, TFalhaObd& falha, int porPedido = 6);

 private:
  TResultadoObd Pede(const QString& pedido, TFalhaObd& falha);
  TClassElm327& FElm;
  int FPidsPorPedido = 6;
};

QString HexByte(quint8 b);

}  // namespace tovra::elm327
