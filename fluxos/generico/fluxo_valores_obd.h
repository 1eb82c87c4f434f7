#pragma once
// The live values of the chosen PIDs through an ELM327: the reading turns one
// request after another (TLeituraObd), each answer updates the columns (one per
// value a PID carries, per control unit when several answer), and a CSV recording
// (the values screens' TGravacaoCsv) takes one row per answer.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "diagnosis/sessao_obd.h"
#include "fluxos/valores/gravacao_csv.h"

namespace tovra {

struct TColunaObd {
  quint8 pid = 0;
  QString emissor;
  QString nome;
  QString unidade;
  double valor = 0;
  bool lido = false;
  QString Texto() const;  // "1726", "12,6"; "--" before the first answer
};

class TFluxoValoresObd {
 public:
  TFluxoValoresObd(TSessaoObd& sessao, const QList<quint8>& pids);
  ~TFluxoValoresObd();
  TFluxoValoresObd(const TFluxoValoresObd&) = delete;
  TFluxoValoresObd& operator=(const TFluxoValoresObd&) = delete;

  const QList<quint8>& Pids() const { return FPids; }
  // One column per value the chosen PIDs carry, in the order chosen (known before
  // the first answer from the PID table; a second unit answering adds its own).
  const QList<TColunaObd>& Colunas() const { return FColunas; }
  // The column's name for the screen and the recording: the value's name, with the
  // unit's address when another unit answers the same value ("Velocidade do
  // veículo (7E9)").
  QString NomeColuna(int i) const;
  void Inicia();
  void Para();
  bool Lendo() const { return FLeitura.Lendo(); }
  quint64 Respostas() const { return FRespostas; }
  TSessaoObd& Sessao() const { return FSessao; }

  // CSV: the file chosen by the caller (the save dialog); false with erro when it
  // cannot be written.
  bool IniciaGravacao(const QString& arquivo, QString* erro = nullptr);
  void ParaGravacao();
  const TGravacaoCsv& Gravacao() const { return FCsv; }

  std::function<void()> AoAtualizar;
  std::function<void(const QString&)> AoFalhar;  // NO DATA and the like, in words

 private:
  void Chegou(const QList<elm327::TValoresEcu>& valores);
  TSessaoObd& FSessao;
  QList<quint8> FPids;
  QList<TColunaObd> FColunas;
  TLeituraObd FLeitura;
  TGravacaoCsv FCsv;
  quint64 FRespostas = 0;
  // the columns the recording's header names: a unit that answers later adds a
  // column on screen, never a field the header lacks
  int FColunasGravadas = 0;
};

}  // namespace tovra
