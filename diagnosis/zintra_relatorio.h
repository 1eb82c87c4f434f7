#pragma once
// What the Zintra panel shows of the device's records: the report tiles in four
// passes by classification, each parameter's range as read in the vehicle, and the
// statistics tiles of frequent faults with their share of diagnoses.
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

#include "device/zintra.h"

namespace tovra {

class TClassParametro;

// The colour class of a report tile.
enum class TCorZintra { Vermelho, Laranja, Amarelo, Verde, Nenhuma };
TCorZintra CorZintra(quint8 classificacao);

// The range: when the fractional part of the minimum, times 100 and rounded, is below
// 1 both values are whole numbers, else both have two decimals; minimum " a " maximum
// and the unit right after the maximum ("12 a 16°C", "12,50 a 15,60bar").
QString FaixaZintra(double minimo, double maximo, const QString& unidade, const QLocale& local = QLocale());
// "Faixa lida no veículo: " and the range.
QString TextoTileZintra(const V1_ReportZintraClass& r, const QLocale& local = QLocale());

// The records with a tile, in their order: classification 3 first, then 2, 1 and 0,
// list order within a pass; other classifications get none.
std::vector<V1_ReportZintraClass*> OrdemRelatorioZintra(const TListaReportZintra& lista);

// Each record takes its title and unit title from the parameter of its id (found
// by the lookup); an unknown id leaves them empty.
void PreencheTitulosZintra(const TListaReportZintra& lista,
                           const std::function<const TClassParametro*(uint32_t id)>& parametro);

// The occurrence in the "#.00" pattern (no leading zero below one) with the locale's separator.
QString OcorrenciaZintra(double ocorrencia, const QLocale& local = QLocale());
// Title, text and occurrence line of a statistics tile.
QString TituloDtcZintra(const V1_Dtc_ZintraClass& d);
QString LinhaOcorrenciaZintra(const V1_Dtc_ZintraClass& d, const QLocale& local = QLocale());

// The legend under the report grid, in order: colour name and meaning.
struct TLegendaZintra {
  TCorZintra FCor;
  QString FNome;
  QString FTexto;
};
// In the run's language.
std::vector<TLegendaZintra> LegendaZintra();

}  // namespace tovra
