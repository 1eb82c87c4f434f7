#include "screens/base/figura.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "screens/base/imagens.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {
constexpr int kLadoIconeVazio = 56;
// The largest picture kept in memory: the release draws its pictures 1280 wide,
// a bigger file is reduced once on loading.
constexpr int kLadoMaximo = 2048;

// Pictures already decoded, by file, its size and its time: the system page shows
// the same connector and cable pictures each time it comes back, and a file the
// catalogue update replaced is read again. Bounded in kilobytes.
QCache<QString, QImage>& Decodificadas() {
  static QCache<QString, QImage> c(48 * 1024);
  return c;
}

QImage Le(const QString& arquivo) {
  const QFileInfo info(arquivo);
  if (arquivo.isEmpty() || !info.isFile()) return {};
  const QString chave = info.absoluteFilePath() + '|' + QString::number(info.size()) + '|' +
                        QString::number(info.lastModified().toMSecsSinceEpoch());
  if (const QImage* pronta = Decodificadas().object(chave)) return *pronta;
  QImageReader leitor(arquivo);
  // A damaged or hostile file must not cost the screen its memory: reduce a huge
  // picture while it is read, never decode it whole.
  const QSize original = leitor.size();
  if (original.isValid() && (original.width() > kLadoMaximo || original.height() > kLadoMaximo))
    leitor.setScaledSize(original.scaled(kLadoMaximo, kLadoMaximo, Qt::KeepAspectRatio));
  const QImage imagem = leitor.read();
  if (!imagem.isNull())
    Decodificadas().insert(chave, new QImage(imagem), std::max<int>(1, int(imagem.sizeInBytes() / 1024)));
  return imagem;
}
}  // namespace

QString TFigura::TextoSemImagem() { return Tx("Imagem não disponível"); }

TFigura::TFigura(QWidget* pai) : QWidget(pai) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  FVazio = new QWidget(this);
  FVazio->setObjectName("laySemImagem");
  auto* l = new QVBoxLayout(FVazio);
  l->setContentsMargins(8, 8, 8, 8);
  l->setSpacing(8);
  l->addStretch(1);
  FIconeVazio = new QLabel(FVazio);
  FIconeVazio->setObjectName("imgSemImagem");
  FIconeVazio->setAlignment(Qt::AlignCenter);
  FIconeVazio->setPixmap(TImagens::Imagem("sem_imagem", QSize(kLadoIconeVazio, kLadoIconeVazio)));
  FTextoVazio = new QLabel(TextoSemImagem(), FVazio);
  FTextoVazio->setObjectName("lblSemImagem");
  FTextoVazio->setAlignment(Qt::AlignCenter);
  FTextoVazio->setWordWrap(true);
  FTextoVazio->setStyleSheet(QString("color: %1; font-size: 15px; background: transparent;")
                                 .arg(tema::kTextoSecundario.name()));
  l->addWidget(FIconeVazio);
  l->addWidget(FTextoVazio);
  l->addStretch(1);
  FVazio->setAttribute(Qt::WA_TransparentForMouseEvents);
  Limpa();
}

bool TFigura::CarregaArquivo(const QString& arquivo) {
  DefineImagem(Le(arquivo));
  return TemImagem();
}

void TFigura::DefineImagem(const QImage& imagem) {
  FImagem = imagem;
  FEscalada = QPixmap();
  FVazio->setVisible(FImagem.isNull());
  FVazio->setGeometry(rect());
  update();
}

void TFigura::Limpa() { DefineImagem(QImage()); }

QRect TFigura::AreaDesenhada() const {
  if (FImagem.isNull() || width() <= 0 || height() <= 0) return {};
  const QSize s = FImagem.size().scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

QSize TFigura::sizeHint() const { return {640, 400}; }

// Small on purpose: the picture follows the room the layout leaves, so it never
// pushes the page's buttons out of a small window.
QSize TFigura::minimumSizeHint() const { return {160, 100}; }

void TFigura::paintEvent(QPaintEvent*) {
  const QRect alvo = AreaDesenhada();
  if (alvo.isEmpty()) return;
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = alvo.size() * dpr;
  if (FEscalada.size() != pixels) {
    FEscalada = QPixmap::fromImage(FImagem.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    FEscalada.setDevicePixelRatio(dpr);
  }
  QPainter p(this);
  p.drawPixmap(alvo.topLeft(), FEscalada);
}

void TFigura::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FVazio->setGeometry(rect());
}

TBotaoFigura::TBotaoFigura(QWidget* pai) : QPushButton(pai) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A full-height card would dwarf the picture's name on a large screen.
  setMaximumHeight(480);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(12, 12, 12, 12);
  l->setSpacing(8);
  FFigura = new TFigura(this);
  FFigura->setAttribute(Qt::WA_TransparentForMouseEvents);
  FNome = new QLabel(this);
  FNome->setObjectName("lblNomeFigura");
  FNome->setAlignment(Qt::AlignCenter);
  FNome->setWordWrap(true);
  FNome->setStyleSheet("font-size: 17px; font-weight: bold; background: transparent; border: none;");
  FNome->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->addWidget(FFigura, 1);
  l->addWidget(FNome);
}

QSize TBotaoFigura::sizeHint() const { return {420, 320}; }
QSize TBotaoFigura::minimumSizeHint() const { return {240, 200}; }

void TBotaoFigura::Mostra(const QString& arquivo, const QString& nome) {
  FFigura->CarregaArquivo(arquivo);
  FNome->setText(nome);
  setAccessibleName(nome);
  setToolTip(nome);
}

}  // namespace tovra
