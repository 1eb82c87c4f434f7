/*
 * Keeps live columns for the chosen PIDs: the constructor makes one column per field of each PID
 * the table knows, with no unit yet, and wires the reading's callbacks. Inicia and Para switch the
 * reading on and off. Each answer goes through Chegou, which places values in columns, writes a
 * CSV row while recording and calls AoAtualizar. IniciaGravacao fixes how many columns the header
 * and the rows hold.
 */
#include "fluxos/generico/fluxo_valores_obd.h"

#include "common/tempo.h"
#include "common/textos.h"
#include "fluxos/generico/fluxo_diagnostico_generico.h"
#include "device/elm327/obd.h"

namespace tovra {

QString TColunaObd::Texto() const {
  // "--" until the first value arrives for the column.
  if (!lido) return "--";
  return TextoNumeroObd(valor, unidade);
}

TFluxoValoresObd::TFluxoValoresObd(TSessaoObd& sessao, const QList<quint8>& pids)
    : FSessao(sessao), FPids(pids), FLeitura(sessao) {
  // A PID missing from the table gets no column until an answer adds one.
  for (quint8 p : FPids)
    if (const obd::TPid* t = obd::Pid(p))
      for (const obd::TCampoPid& c : t->campos)
        FColunas << TColunaObd{p, QString(), QString::fromUtf8(c.nome), QString::fromUtf8(c.unidade), 0, false};
  FLeitura.DefinePids(FPids);
  FLeitura.AoLer = [this](const QList<elm327::TValoresEcu>& v) { Chegou(v); };
  FLeitura.AoFalhar = [this](const QString& t) {
    if (AoFalhar) AoFalhar(t);
  };
}

TFluxoValoresObd::~TFluxoValoresObd() {
  FLeitura.Desliga();
  FCsv.Fecha();
}

void TFluxoValoresObd::Inicia() { FLeitura.Liga(); }

void TFluxoValoresObd::Para() { FLeitura.Desliga(); }

void TFluxoValoresObd::Chegou(const QList<elm327::TValoresEcu>& valores) {
  ++FRespostas;
  for (const elm327::TValoresEcu& e : valores) {
    // a value goes to its PID's column of that name for this unit; the first unit
    // to answer takes the columns made beforehand
    for (const obd::TValor& v : e.valores) {
      // Matching: the column of this PID, name and unit; else the first one no unit has claimed
      // yet; else a new column appended. With 7E8 answering first and claiming them, 7E9 answering
      // the same value appends its own column.
      int achada = -1, livre = -1;
      for (int i = 0; i < FColunas.size(); ++i) {
        if (FColunas[i].pid != v.pid || FColunas[i].nome != v.nome) continue;
        if (FColunas[i].emissor == e.emissor) {
          achada = i;
          break;
        }
        if (FColunas[i].emissor.isEmpty() && livre < 0) livre = i;
      }
      if (achada < 0 && livre >= 0) {
        achada = livre;
        FColunas[achada].emissor = e.emissor;
      }
      if (achada < 0) {
        FColunas << TColunaObd{v.pid, e.emissor, v.nome, v.unidade, 0, false};
        achada = int(FColunas.size()) - 1;
      }
      FColunas[achada].valor = v.valor;
      FColunas[achada].lido = true;
    }
  }
  if (FCsv.Gravando()) {
    QStringList linha;
    // Only the columns present when recording began, so each row matches the header.
    for (int i = 0; i < FColunasGravadas && i < FColunas.size(); ++i) linha << FColunas[i].Texto();
    FCsv.Linha(Tempo().Agora(), linha);
  }
  if (AoAtualizar) AoAtualizar();
}

QString TFluxoValoresObd::NomeColuna(int i) const {
  if (i < 0 || i >= FColunas.size()) return {};
  const TColunaObd& c = FColunas[i];
  for (int j = 0; j < FColunas.size(); ++j)
    if (j != i && FColunas[j].pid == c.pid && FColunas[j].nome == c.nome && !c.emissor.isEmpty())
      return Tx(c.nome) + " (" + c.emissor + ")";
  return Tx(c.nome);
}

bool TFluxoValoresObd::IniciaGravacao(const QString& arquivo, QString* erro) {
  QStringList colunas;
  for (int i = 0; i < FColunas.size(); ++i) {
    const TColunaObd& c = FColunas[i];
    colunas << (c.unidade.isEmpty() ? NomeColuna(i) : NomeColuna(i) + " (" + Tx(c.unidade) + ")");
  }
  FColunasGravadas = int(FColunas.size());
  return FCsv.Inicia(arquivo, colunas, Tempo().Agora(), erro);
}

void TFluxoValoresObd::ParaGravacao() { FCsv.Fecha(); }

}  // namespace tovra
