#pragma once
// The diagnosis report on paper or as a PDF, laid out like the report screen: the
// workshop header, the title line, the customer, then one fault per row with its
// solution under it, a new page whenever the current one is full.
#include <QString>

#include "online/brevanta_registros.h"

class QPagedPaintDevice;
class QPainter;

namespace tovra {

// Draws the report on the device's pages; answers the number of pages.
int DesenhaRelatorio(QPagedPaintDevice& dispositivo, const TClassBrevantaRelatorio& r);
// Writes the report as an A4 PDF; false when the file cannot be written.
bool GravaPdfRelatorio(const TClassBrevantaRelatorio& r, const QString& arquivo);
// Where the report's PDF and text file are saved: base folder + "relatorios/relatorio_<id>" + extensao.
QString ArquivoRelatorio(const TClassBrevantaRelatorio& r, const QString& extensao);

}  // namespace tovra
