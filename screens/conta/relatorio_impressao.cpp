#include "screens/conta/relatorio_impressao.h"

#include <QDir>
#include <QLinearGradient>
#include <algorithm>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "common/pastas.h"
#include "online/relatorio_texto.h"
#include "common/textos.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

// A painter that moves down the page and starts a new one when the next block does not fit.
class TPagina {
 public:
  TPagina(QPagedPaintDevice& d, QPainter& p) : FDisp(d), FP(p) {
    FLargura = p.viewport().width();
    FAltura = p.viewport().height();
  }
  int Paginas() const { return FPaginas; }
  int Largura() const { return FLargura; }

  // Room for h more units, else a new page.
  void Garante(int h) {
    if (FY + h <= FAltura) return;
    FDisp.newPage();
    ++FPaginas;
    FY = 0;
  }
  // A text block wrapped to the width (from x); answers its height.
  int Texto(const QString& t, const QFont& f, const QColor& cor, int x = 0, int flags = Qt::TextWordWrap) {
    FP.setFont(f);
    const QRect r = FP.boundingRect(QRect(x, 0, FLargura - x, 100000), flags, t);
    Garante(r.height());
    FP.setPen(cor);
    FP.drawText(QRect(x, FY, FLargura - x, r.height()), flags, t);
    FY += r.height();
    return r.height();
  }
  void Espaco(int h) { FY += h; }
  void Faixa(int h, const QColor& cor) {
    Garante(h);
    FP.fillRect(QRect(0, FY, FLargura, h), cor);
    FY += h;
  }
  int Y() const { return FY; }
  QPainter& P() { return FP; }

 private:
  QPagedPaintDevice& FDisp;
  QPainter& FP;
  int FLargura = 0, FAltura = 0, FY = 0, FPaginas = 1;
};

QFont Fonte(int pontos, bool negrito = false) {
  QFont f("DejaVu Sans");
  f.setPointSize(pontos);
  f.setBold(negrito);
  return f;
}

}  // namespace

int DesenhaRelatorio(QPagedPaintDevice& d, const TClassBrevantaRelatorio& r) {
  QPainter p(&d);
  if (!p.isActive()) return 0;
  TPagina pg(d, p);
  const int un = std::max(1, pg.Largura() / 180);  // one layout unit, about 1 mm

  // Workshop header: name on the theme's band, then its data.
  // The page is in the report's language, not in the one the program shows now.
  const QString idioma = IdiomaRelatorio(r);
  const TBlocoEmpresa emp = BlocoEmpresa(r.FEmpresa, idioma);
  {
    QFont f = Fonte(16, true);
    p.setFont(f);
    const int h = p.fontMetrics().height() + 4 * un;
    pg.Garante(h);
    QLinearGradient g(0, 0, pg.Largura(), 0);
    g.setColorAt(0, tema::kLaranja);
    g.setColorAt(1, tema::kAmbar);
    p.fillRect(QRect(0, pg.Y(), pg.Largura(), h), g);
    p.setPen(tema::kTexto);
    p.drawText(QRect(2 * un, pg.Y(), pg.Largura() - 4 * un, h), Qt::AlignVCenter | Qt::AlignLeft, emp.FNome);
    pg.Espaco(h + un);
  }
  pg.Texto(emp.FLinhas.join('\n'), Fonte(9), tema::kTextoSecundario);
  pg.Espaco(3 * un);
  pg.Texto(TxEm("RELATÓRIO", idioma), Fonte(14, true), tema::kTexto);
  pg.Texto(TituloRelatorio(r), Fonte(10), tema::kTexto);
  const QStringList cliente = BlocoCliente(r);
  if (!cliente.isEmpty()) {
    pg.Espaco(2 * un);
    pg.Texto(TxEm("Cliente", idioma), Fonte(11, true), tema::kTexto);
    pg.Texto(cliente.join('\n'), Fonte(10), tema::kTexto);
  }
  pg.Espaco(3 * un);
  pg.Faixa(un / 2 + 1, tema::kLaranja);
  pg.Espaco(2 * un);

  // One fault per row, its solution under it.
  for (const TLinhaFalhaRelatorio& l : LinhasFalhas(r, true)) {
    if (!l.FSistema.isEmpty()) {
      pg.Espaco(un);
      pg.Texto(l.FSistema, Fonte(11, true), tema::kTexto);
      continue;
    }
    pg.Texto(l.FTexto, Fonte(10, !l.FSemFalha), l.FSemFalha ? tema::kVerde : tema::kTexto, 2 * un);
    if (!l.FSolucao.isEmpty()) pg.Texto(TxEm("Solução: ", idioma) + l.FSolucao, Fonte(9), tema::kTextoSecundario, 6 * un);
    pg.Espaco(un);
    pg.Faixa(1, tema::kLinha);
    pg.Espaco(un);
  }
  return pg.Paginas();
}

bool GravaPdfRelatorio(const TClassBrevantaRelatorio& r, const QString& arquivo) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QPdfWriter pdf(arquivo);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  pdf.setResolution(300);
  pdf.setTitle(TxEm("Relatório ", IdiomaRelatorio(r)) + r.FID);
  pdf.setCreator("Tovra");
  return DesenhaRelatorio(pdf, r) > 0 && QFileInfo(arquivo).size() > 0;
}

QString ArquivoRelatorio(const TClassBrevantaRelatorio& r, const QString& extensao) {
  QString id = r.FID;
  id.replace(QRegularExpression("[^A-Za-z0-9_-]"), "_");
  return Pastas::Base() + "relatorios/relatorio_" + id + extensao;
}

}  // namespace tovra
