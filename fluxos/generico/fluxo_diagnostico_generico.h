#pragma once
// The generic diagnosis through an ELM327, without widgets: what each view of the
// screen reads from the adapter and how it is put for the workshop.
//
//   Veículo      09 02 VIN (and what it says), 09 04 calibration ids with 09 06 CVNs,
//                09 0A unit names, 01 1C OBD standard, 01 51 fuel type; the adapter,
//                its protocol and the voltage at the socket
//   Prontidão    01 01 (since the codes were cleared) and 01 41 (this drive cycle),
//                the warning lamp, and one line for the emission inspection
//   Falhas       03 stored, 07 pending, 0A permanent per unit with texts (the
//                catalogue's generic system, the shipped table, else "Código genérico
//                sem descrição"); 02 the freeze frame of the code that stored it;
//                04 behind a question warning that the monitors reset, then read again
//   Parâmetros   the supported PIDs (01 00, 01 20, ...), searchable
//   Testes       06: each monitor's tests with value, limits, unit and verdict
//   Relatório    the data of the workshop's report
//
// A lost adapter (pulled, or silent: TSessaoObd) ends the diagnosis with the same
// connection message as the Vexlin's diagnosis, then AoEncerrar runs.
//
// What a read gives carries its texts in the run's language; each kind of data keeps
// what it was read from (codes, PIDs, raw values, Portuguese names), so that the
// Traduz functions write its texts again in a language chosen afterwards.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "device/elm327/generico.h"
#include "diagnosis/sessao_obd.h"

namespace tovra {

class TDmTovra;

struct TEcuVeiculo {
  QString emissor;     // "7E8"
  QString nome;        // 09 0A, "" when the unit does not say
  QStringList calibracoes;
  QStringList cvns;    // beside each calibration id, "" where the unit gave none
};

struct TDadosVeiculo {
  QString vin;            // "" when no unit answered 09 02
  obd::TInfoVin infoVin;
  QString textoVin;       // "América do Sul (Brasil), ano-modelo 2014"
  QList<TEcuVeiculo> ecus;
  QString norma;          // PID 1C in words; "" when not supported
  QString combustivel;    // PID 51 in words; "" when not supported
  QString adaptador, protocolo, bateria;
  int codigoNorma = -1, codigoCombustivel = -1;  // the PIDs' bytes; -1 when not read
};

struct TMonitorProntidao {
  QString nome;  // Portuguese, as the table of texts holds it (shown through Tx)
  bool completoDesdeApagamento = false;
  bool cicloDisponivel = false;  // the vehicle answers 01 41
  bool completoNoCiclo = false;
};

struct TDadosProntidao {
  bool lida = false;
  bool mil = false;
  int qtdCodigos = 0;
  QList<TMonitorProntidao> monitores;  // the supported ones only
  QStringList incompletos;  // Portuguese names
  QString resumo;  // "Pronto para inspeção" or "Não pronto para inspeção: faltam os monitores ..."
};

enum class TTipoFalhaObd { Armazenada, Pendente, Permanente };

struct TFalhaGenerica {
  QString codigo;
  QString texto;
  TTipoFalhaObd tipo = TTipoFalhaObd::Armazenada;
};

struct TFalhasEcu {
  QString emissor;
  QString nome;
  QList<TFalhaGenerica> falhas;
  QString codigoCongelado;              // "" without a freeze frame
  QList<obd::TValor> congelado;
};

struct TPidSuportado {
  quint8 pid = 0;
  QString nome;      // the values' names, joined by " / "
  QString unidade;
};

struct TLinhaTesteMonitor {
  QString emissor;
  QString monitor;   // "Catalisador banco 1"
  QString teste;     // "Teste 0x80"
  QString valor, minimo, maximo, unidade;
  bool aprovado = true;
  obd::TResultadoTeste bruto;  // what the texts are written from
};

struct TDadosRelatorioObd {
  QString cliente, placa;
  TDadosVeiculo veiculo;
  TDadosProntidao prontidao;
  QList<TFalhasEcu> falhas;
  // The report as text lines (the report screen's body).
  QStringList Linhas() const;
};

QString NomeTipoFalha(TTipoFalhaObd t);
// A value's number as the workshop reads it, with the language's decimal separator:
// a percentage to one decimal ("50,2"; the wire's steps of 100/255 would give
// "50,196"), anything else as the scaling gives it ("0,45"; "0.45" in English).
QString TextoNumeroObd(double valor, const QString& unidade);

class TFluxoDiagnosticoGenerico {
 public:
  // catalogo may be null (the shipped table alone gives texts).
  TFluxoDiagnosticoGenerico(TSessaoObd& sessao, TDmTovra* catalogo);
  ~TFluxoDiagnosticoGenerico();
  TFluxoDiagnosticoGenerico(const TFluxoDiagnosticoGenerico&) = delete;
  TFluxoDiagnosticoGenerico& operator=(const TFluxoDiagnosticoGenerico&) = delete;

  TSessaoObd& Sessao() { return FSessao; }

  TDadosVeiculo LeVeiculo();
  TDadosProntidao LeProntidao();
  QList<TFalhasEcu> LeFalhas();
  // The question first; OK clears (04) and reads the codes again. aoTerminar gets
  // whether the vehicle confirmed. Cancel leaves the codes and calls nothing.
  void ApagaFalhas(std::function<void(bool)> aoTerminar);
  QList<TPidSuportado> LePids();
  // Rows whose number ("0C"), name or unit holds every word of the text, accents and case aside.
  static QList<TPidSuportado> Filtra(const QList<TPidSuportado>& pids, const QString& texto);
  QList<TLinhaTesteMonitor> LeTestes();
  TDadosRelatorioObd DadosRelatorio(const QString& cliente, const QString& placa);

  // The VIN of the last vehicle read ("" before LeVeiculo or when no unit gave it).
  QString Vin() const { return FVin; }
  // The last read's failure in words ("" when the read went well).
  QString UltimaFalha() const { return FUltimaFalha; }
  bool Encerrado() const { return FEncerrado; }
  // The diagnosis ended because the adapter was lost (the message is up).
  std::function<void()> AoEncerrar;

  // The question's text, exact.
  static QString TextoPerguntaApagar();

  // The texts of what was read, written again in the run's language.
  void Traduz(TDadosVeiculo& d) const;
  static void Traduz(TDadosProntidao& d);
  void Traduz(QList<TFalhasEcu>& falhas) const;
  static void Traduz(TPidSuportado& p);
  static void Traduz(TLinhaTesteMonitor& l);

 private:
  void Nota(const elm327::TFalhaObd& f);
  void Perdeu(const QString& texto);
  TSessaoObd& FSessao;
  TDmTovra* FCatalogo;
  QString FUltimaFalha;
  QString FVin;
  bool FEncerrado = false;
  QMap<QString, QString> FNomes;  // unit names read from 09 0A
  std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);
};

}  // namespace tovra
