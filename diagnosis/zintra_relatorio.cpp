/*
 * Builds the Zintra panel's texts and order from the device's report and fault records. The
 * classification byte picks a tile colour and the pass a record joins. Each record's range becomes
 * a line in the locale's number format. Titles and units are copied in from a parameter lookup the
 * caller supplies. Fault occurrences are written in a "#.00" pattern, and the legend lists each
 * colour with its meaning.
 */
#include "diagnosis/zintra_relatorio.h"

#include <cmath>

#include "common/textos.h"
#include "diagnosis/parametros.h"

namespace tovra {

// Only classifications 0 to 3 map to a colour; any other byte, such as 7, gives Nenhuma.
TCorZintra CorZintra(quint8 c) {
  switch (c) {
    case 3: return TCorZintra::Vermelho;
    case 2: return TCorZintra::Laranja;
    case 1: return TCorZintra::Amarelo;
    case 0: return TCorZintra::Verde;
    default: return TCorZintra::Nenhuma;
  }
}

namespace {
// The locale's decimal separator without thousands grouping ("0.00").
QLocale SemGrupos(const QLocale& l) {
  QLocale r = l;
  // Without this, 1234.5 in a grouping locale would read "1.234,50"; with it the result is
  // "1234,50".
  r.setNumberOptions(r.numberOptions() | QLocale::OmitGroupSeparator);
  return r;
}
}  // namespace

QString FaixaZintra(double minimo, double maximo, const QString& unidade, const QLocale& localDado) {
  const QLocale local = SemGrupos(localDado);
  double inteira = 0;
  // The size of the fractional part decides, whatever the sign.
  const double fracao = std::fabs(std::modf(minimo, &inteira));
  // Whole numbers only for values a whole number can hold: NaN, an infinity or a
  // value beyond 64 bits takes the two-decimal form (no integer conversion).
  const auto inteiro = [](double v) { return std::isfinite(v) && std::fabs(v) < 9.0e18; };
  QString a, b;
  // Only the minimum's fraction decides. A minimum of 12.004 gives round(0.4) = 0, so both values
  // are whole numbers. A minimum of 12.5 gives round(50) = 50, so both get two decimals, even when
  // the maximum is whole.
  if (inteiro(minimo) && inteiro(maximo) && std::round(fracao * 100.0) < 1.0) {
    // std::round before the cast, so 15.6 shows as 16 rather than 15.
    a = local.toString(static_cast<long long>(std::round(minimo)));
    b = local.toString(static_cast<long long>(std::round(maximo)));
  } else {
    a = local.toString(minimo, 'f', 2);
    b = local.toString(maximo, 'f', 2);
  }
  return Tx("%1 a %2%3").arg(a, b, unidade);
}

QString TextoTileZintra(const V1_ReportZintraClass& r, const QLocale& local) {
  return Tx("Faixa lida no veículo: %1").arg(FaixaZintra(r.FMinValue, r.FMaxValue, r.FUnidade, local));
}

std::vector<V1_ReportZintraClass*> OrdemRelatorioZintra(const TListaReportZintra& lista) {
  std::vector<V1_ReportZintraClass*> r;
  // One pass per class from 3 down to 0. Null entries, and entries with any other class, never
  // match and get no tile.
  for (int classe : {3, 2, 1, 0})
    for (const auto& p : lista)
      if (p && p->FClassification == classe) r.push_back(p.get());
  return r;
}

void PreencheTitulosZintra(const TListaReportZintra& lista,
                           const std::function<const TClassParametro*(uint32_t)>& parametro) {
  for (const auto& r : lista) {
    if (!r) continue;
    // Without a lookup function every record is treated as unknown, and both texts are cleared.
    const TClassParametro* p = parametro ? parametro(uint32_t(r->FParamId)) : nullptr;
    r->FTitulo = p ? p->FTitulo : QString();
    // The unit title is filled only when the parameter has a unit object; otherwise it is empty.
    r->FUnidade = p && p->FUnidade ? p->FUnidade->FTitulo : QString();
  }
}

QString OcorrenciaZintra(double ocorrencia, const QLocale& localDado) {
  const QLocale local = SemGrupos(localDado);
  QString t = local.toString(ocorrencia, 'f', 2);
  // "#.00": the integer digit is optional.
  const QString zero = local.toString(0) + local.decimalPoint();
  const QString zeroNeg = local.negativeSign() + zero;
  // For 0.5 in a "." locale the text is "0.50", zero is "0." and mid(1) leaves ".50". For -0.25
  // the text is "-0.25", which becomes "-" + ".25". The decimal point stays because the cut stops
  // just before it.
  if (t.startsWith(zero)) t = t.mid(zero.size() - local.decimalPoint().size());
  else if (t.startsWith(zeroNeg)) t = local.negativeSign() + t.mid(zeroNeg.size() - local.decimalPoint().size());
  return t;
}

QString TituloDtcZintra(const V1_Dtc_ZintraClass& d) { return Tx("Código de Falha: %1").arg(d.FCodeDtc); }

QString LinhaOcorrenciaZintra(const V1_Dtc_ZintraClass& d, const QLocale& local) {
  return Tx("Percentual dos diagnósticos deste sistema que apresentam esta falha: %1%")
      .arg(OcorrenciaZintra(d.FOcurrence, local));
}

std::vector<TLegendaZintra> LegendaZintra() {
  return {
      {TCorZintra::Vermelho, Tx("Vermelho"), Tx("Parâmetro muito fora do limite dos valores típicos do veículo.")},
      {TCorZintra::Laranja, Tx("Laranja"), Tx("Parâmetro fora dos limites dos valores típicos do veículo.")},
      {TCorZintra::Amarelo, Tx("Amarelo"), Tx("Parâmetro próximo limites dos valores típicos do veículo.")},
      {TCorZintra::Verde, Tx("Verde"), Tx("Parâmetro dentro dos valores típicos do veículo.")},
      {TCorZintra::Nenhuma, Tx("Ausente"),
       Tx("Os parâmetros não apresentados não possuem dados suficientes para análise.")},
  };
}

}  // namespace tovra
