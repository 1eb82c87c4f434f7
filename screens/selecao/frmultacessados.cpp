/*
 * Shows the recently tested systems as a scrolling grid of tiles, three per row. Each tile is a
 * frame with four text lines and a download icon. PrepareView rebuilds the tiles from a JSON
 * array, and clicking a tile or its icon hands that tile's record to the screen's
 * FEventItemClicked. Dimensiona derives tile sizes from the screen area and scale, and
 * PosicionaTiles places the tiles and sizes the grid; both run after every rebuild and resize. The
 * back icon and Escape call FEventClose, and the USB icon tests the device connection and reports
 * the result.
 */
#include "screens/selecao/frmultacessados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "diagnosis/tovraconexao.h"
#include "screens/base/navegacao.h"
#include "screens/base/imagens.h"
#include "screens/base/tema.h"

namespace tovra {

namespace {

// The area the screen is laid out on: the main window's screen area, or the screen itself.
QSize AreaTela(const TTela* w) {
  // Falls back to the widget's own size when the navigator reports an invalid size, such as a
  // default-constructed QSize.
  const QSize area = w->Navegador().AreaTelas();
  return area.isValid() ? area : w->size();
}

}  // namespace

// ---- a tile -----------------------------------------------------------------------

TViewUltAcessado::TViewUltAcessado(const TClassJsonUltAcessado& r, QWidget* pai) : QFrame(pai), FRegistro(r) {
  setObjectName("TViewUltAcessado");
  setCursor(Qt::PointingHandCursor);
  setStyleSheet("QFrame#TViewUltAcessado { background: #FFFFFF; border: 0.6px solid #E0E0DC; border-radius: 6px; }"
                "QFrame#TViewUltAcessado:hover { border: 2px solid #F9963B; }"
                "QLabel { font-size: 12pt; font-weight: bold; background: transparent; border: none; }");
  // The scale is floored at 0.1 so the later division by it never divides by zero or by a
  // negative.
  const float escala = qMax(0.1f, EscalaTela());
  const int pad = static_cast<int>(5 / escala * escala);  // 5 / scale in scaled units
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(pad + 6, pad, pad + 6, pad);
  auto* v = new QVBoxLayout;
  v->setSpacing(2);
  // The four lines are the date, then manufacturer - group model, then system and year, then the
  // fault count taken from the number of DTCs in the record; every line but the date is
  // upper-cased.
  const QStringList textos = {r.StrData, (r.StrMontadora + " - " + r.StrGrupoModelo + " " + r.StrModelo).toUpper(),
                              (r.StrSistema + " " + r.StrAno).toUpper(),
                              ("Qtd. Falhas: " + QString::number(r.ListaDtc.size())).toUpper()};
  for (const QString& t : textos) {
    auto* l = new QLabel(t, this);
    l->setWordWrap(true);
    v->addWidget(l);
    FLinhas.push_back(l);
  }
  // Only the first line, the date, gets the accent colour; index 0 always exists because textos
  // always has four entries.
  FLinhas[0]->setStyleSheet("color: #F9963B;");
  v->addStretch(1);
  h->addLayout(v, 1);
  imgDownload = tema::BotaoIcone("imgDownload", "download", Tx("Diagnosticar este sistema"), this, 36);
  h->addWidget(imgDownload, 0, Qt::AlignVCenter);
  connect(imgDownload, &QPushButton::clicked, this, [this] {
    Protege("TViewUltAcessadoClickErro", [this] {
      if (FEventClick) FEventClick(FRegistro);
    });
  });
}

QStringList TViewUltAcessado::Linhas() const {
  QStringList r;
  for (const QLabel* l : FLinhas) r << l->text();
  return r;
}

void TViewUltAcessado::mouseReleaseEvent(QMouseEvent* e) {
  QFrame::mouseReleaseEvent(e);
  // Only a left-button release that ends inside the tile counts, so dragging off the tile before
  // letting go cancels the click.
  if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
  Protege("TViewUltAcessadoClickErro", [this] {
    if (FEventClick) FEventClick(FRegistro);
  });
}

// ---- the screen -------------------------------------------------------------------

TfrmUltAcessados::TfrmUltAcessados(TNavegacao& navegador) : TTela("TfrmUltAcessados", navegador) {
  setStyleSheet("QWidget#TfrmUltAcessados { background: #F4F4F2; }");
  FLegenda = "Tovra - " + TDicionario::Traduz("frmUltAcessadosCaption");
  setWindowTitle(FLegenda);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* voltar = tema::BotaoIcone("imgVoltar", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& cabecalho = Cabecalho(TDicionario::Traduz("UltimosSistemasTestados").toUpper(), voltar);
  lblTitulo = cabecalho.titulo;
  imgSA = tema::AcaoCabecalho(cabecalho, "imgSA", "usb", Tx("Testar a conexão com o equipamento"));

  // A device that recorded no system yet: the page says so, and how systems get here.
  lblSemSistemas = new QLabel(this);
  lblSemSistemas->setObjectName("lblSemSistemas");
  const QString semSistemas = TDicionario::Traduz("SemSistemasTestados");
  // When Traduz hands back the key itself there is no translation, and the built-in text is used
  // instead.
  lblSemSistemas->setText(semSistemas != "SemSistemasTestados"
                              ? semSistemas
                              : Tx("Este equipamento ainda não tem sistemas testados. Cada sistema "
                                                  "diagnosticado com ele aparece aqui, pronto para ser testado de novo."));
  lblSemSistemas->setWordWrap(true);
  lblSemSistemas->setAlignment(Qt::AlignCenter);
  lblSemSistemas->setContentsMargins(48, 48, 48, 0);
  lblSemSistemas->setStyleSheet("font-size: 18px; color: #5F6368;");
  lblSemSistemas->hide();
  v->addWidget(lblSemSistemas);

  scrGrade = new QScrollArea(this);
  scrGrade->setObjectName("scrGrade");
  // Not widget-resizable: the grid keeps the fixed size PosicionaTiles gives it, and the scroll
  // area scrolls once that height exceeds the view.
  scrGrade->setWidgetResizable(false);
  scrGrade->setFrameShape(QFrame::NoFrame);
  scrGrade->setStyleSheet("QScrollArea { background: transparent; }");
  gridObjects = new QWidget;
  gridObjects->setObjectName("gridObjects");
  gridObjects->setStyleSheet("QWidget#gridObjects { background: transparent; }");
  scrGrade->setWidget(gridObjects);
  v->addWidget(scrGrade, 1);

  connect(voltar, &QPushButton::clicked, this, [this] { Protege("frmUltAcessadosErro", [this] { acnBackExecute(); }); });
  connect(imgSA, &QPushButton::clicked, this, [this] { Protege("frmUltAcessadosErro", [this] { imgSAClick(); }); });
  // Sizing here gives FLarguraTile and FAlturaTile usable values before the first PrepareView.
  Dimensiona();
}

TfrmUltAcessados::~TfrmUltAcessados() = default;  // the tiles are children of the grid

void TfrmUltAcessados::Dimensiona() {
  // Sizes in the screen's scaled units (the screen being width / scale wide), then
  // in pixels: the screen itself is drawn unscaled.
  const double escala = qMax(0.1f, EscalaTela());
  const QSize area = AreaTela(this);
  const double largura = area.width() / escala, altura = area.height() / escala;
  const double titulo = tema::kAlturaTitulo / escala;
  // Example: a 1280 by 800 area at scale 1 with a 60-unit title gives tiles floor(1258 / 3) = 419
  // wide and floor(738 / 5) = 147 high; at scale 2 the same width is 640 units, so floor(618 / 3)
  // = 206 units, or 412 pixels.
  FLarguraTile = static_cast<int>(std::floor((largura - 2 - 20) / 3) * escala);
  FAlturaTile = static_cast<int>(std::floor((altura - titulo - 2) / 5) * escala);
  // Clamped to 1 so a tiny area never yields a zero or negative tile size.
  FLarguraTile = qMax(FLarguraTile, 1);
  FAlturaTile = qMax(FAlturaTile, 1);
}

void TfrmUltAcessados::PosicionaTiles() {
  for (size_t i = 0; i < FTiles.size(); ++i) {
    // Tiles fill rows of three from left to right, so tile 4 lands at column 1, row 1; each is
    // inset 2 pixels on every side, leaving a 4-pixel gap between neighbours.
    const int col = static_cast<int>(i % 3), lin = static_cast<int>(i / 3);
    FTiles[i]->setGeometry(col * FLarguraTile + 2, lin * FAlturaTile + 2, FLarguraTile - 4, FAlturaTile - 4);
  }
  FAlturaGrade = static_cast<double>(FTiles.size()) / 3.0 * FAlturaTile;
  // The last, partly filled row still shows whole tiles.
  const int linhas = static_cast<int>((FTiles.size() + 2) / 3);
  // Example: 4 tiles 147 high give FAlturaGrade 196 but two rows, so the grid is made 294 high.
  gridObjects->setFixedSize(3 * FLarguraTile, qMax(static_cast<int>(std::ceil(FAlturaGrade)), linhas * FAlturaTile));
}

void TfrmUltAcessados::PrepareView(const Json& lista) {
  // The previous tiles are deleted first, so each call replaces the grid instead of appending to
  // it.
  for (TViewUltAcessado* t : FTiles) delete t;
  FTiles.clear();
  // A value that is not an array yields no tiles, and the empty-page text shows.
  if (lista.is_array()) {
    for (const Json& e : lista) {
      TClassJsonUltAcessado r;
      try {
        DeJson(e, r);
      } catch (const std::exception& ex) {
        TDebug::Linha(QString("frmUltAcessados: registro ignorado: ") + ex.what());
        continue;
      }
      auto* t = new TViewUltAcessado(r, gridObjects);
      t->FEventClick = [this](const TClassJsonUltAcessado& reg) {
        if (FEventItemClicked) FEventItemClicked(reg);
      };
      // Shown explicitly, since the grid may already be visible when the tiles are added to it.
      t->show();
      FTiles.push_back(t);
    }
  }
  lblSemSistemas->setVisible(FTiles.empty());
  Dimensiona();
  PosicionaTiles();
}

void TfrmUltAcessados::resizeEvent(QResizeEvent* e) {
  // A resize recomputes the tile sizes from the current area and places every tile again.
  TTela::resizeEvent(e);
  Dimensiona();
  PosicionaTiles();
}

void TfrmUltAcessados::acnBackExecute() {
  if (FEventClose) FEventClose();
}

bool TfrmUltAcessados::TeclaEscape() {
  acnBackExecute();
  // Escape acts as the back icon and returns true, reporting the key as handled.
  return true;
}

void TfrmUltAcessados::imgSAClick() {
  TClassTovraConexao& c = Navegador().Conexao();
  // A click during an attempt already running is ignored, so at most one attempt and one borrowed
  // finish event exist at a time.
  if (c.EmTentativa()) return;
  // The finish event is taken over before Conecta starts, so this attempt's result reaches this
  // handler and is shown as a simple notice.
  FEventos.Assume(c, c.EventConnectionFinished, TEvent_ReturnBool([this](bool ok) {
                    Protege("frmUltAcessadosErro", [ok] {
                      if (auto* a = TDialogos::Apresentador())
                        a->AvisoSimples(ok ? QString("Conectado") : Tx("Falha de conexão"));
                    });
                    // The event goes back to its owner once this handler has returned.
                    ChamaApos(0, this, [this] { FEventos.Devolve(); });
                  }));
  c.Conecta();
}

}  // namespace tovra
