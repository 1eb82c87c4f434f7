#pragma once
// The program's look: the theme's orange and amber, black text on them, the dark
// translucent status notice, sizes large enough for a workshop touch screen.
#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class QPushButton;
class QLabel;
class QLineEdit;
class QFrame;
class QHBoxLayout;
class QAbstractItemView;
class QAbstractButton;

namespace tovra::tema {

inline const QColor kLaranja{0xF9, 0x96, 0x3B};   // FFF9963B
inline const QColor kAmbar{0xF7, 0xB9, 0x32};     // FFF7B932
inline const QColor kTexto{0x1E, 0x1E, 0x1E};
inline const QColor kTextoSecundario{0x5F, 0x63, 0x68};
inline const QColor kFundo{0xF4, 0xF4, 0xF2};
inline const QColor kCartao{0xFF, 0xFF, 0xFF};
inline const QColor kLinha{0xE0, 0xE0, 0xDC};
inline const QColor kVerde{0x2E, 0x9E, 0x5B};
inline const QColor kVermelho{0xD6, 0x3B, 0x30};
inline const QColor kAzul{0x2D, 0x6C, 0xDF};

// The veil every dialog lays over the whole page before its card.
inline const QColor kVeu{0, 0, 0, 110};

inline constexpr int kAlturaLinha = 56;    // list rows
inline constexpr int kAlturaBotao = 48;    // buttons
inline constexpr int kAlturaTitulo = 64;   // title bars

// The application-wide style sheet (fonts, lists, buttons, edits, scroll bars).
QString FolhaDeEstilo();
// Paints a horizontal orange-to-amber gradient behind the widget (title bars, buttons).
void AplicaGradiente(QWidget* w, int raio = 0);

// Every label of the application shows its text as plain text: texts from the
// device (names, messages, values) or the services never render as markup.
// Installed once (an application-wide filter); screens and dialogs call it.
void GaranteRotulosSoTexto();
// A primary button (gradient, black text) and a secondary one (outlined).
void BotaoPrimario(QPushButton* b);
void BotaoSecundario(QPushButton* b);
// A title bar's label: the headers' bold title (the size is the theme's, the same on
// every screen; pontos is kept for callers that still pass one).
void Titulo(QLabel* l, int pontos = 16);
// A tab of a row of tabs (checkable; the one in front is drawn raised and underlined).
void Aba(QAbstractButton* b);
// A filter among several (checkable; the one in use is drawn filled and outlined).
void Filtro(QAbstractButton* b);
// A list whose rows act as buttons (the start page's entries, the catalogue lists):
// a row is highlighted while pressed and under the pointer, never kept selected once
// its page comes back, so no row stays lit after returning.
void LinhasComoBotoes(QAbstractItemView* v);

// A button of workshop size with its object name, primary or secondary.
QPushButton* NovoBotao(const QString& nome, const QString& texto, QWidget* pai, bool primario);
// A text field of workshop size with its object name and grey prompt.
QLineEdit* NovoCampo(const QString& nome, const QString& prompt, QWidget* pai);

// An icon-only button (a picture of TImagens, no text) with its object name and
// the words that say what it does ("Voltar", "Fechar"): they are its accessible
// name and its tooltip, so screen readers, keyboard users and UI automation find it.
QPushButton* BotaoIcone(const QString& nome, const QString& figura, const QString& descricao, QWidget* pai,
                        int lado = 30);
// Gives a button that shows only an icon or a sign ("‹", "✕", "+") its accessible
// name and tooltip.
void DescreveIcone(QWidget* botao, const QString& descricao);

// A screen's title bar: the back icon on the left (left out when nomeVoltar is
// empty), the title in bold, and the layout to put more buttons on the right.
struct TBarraTitulo {
  QFrame* barra = nullptr;
  QHBoxLayout* layout = nullptr;
  QPushButton* voltar = nullptr;
  QLabel* titulo = nullptr;
};
TBarraTitulo BarraTitulo(QWidget* pai, const QString& titulo, const QString& nomeVoltar = QStringLiteral("imgVoltar"),
                         const QString& nomeTitulo = QStringLiteral("lblTitulo"));
// An icon action on the right of a title bar (accessible name and tooltip set).
QPushButton* AcaoCabecalho(TBarraTitulo& barra, const QString& nome, const QString& figura, const QString& descricao);

}  // namespace tovra::tema

namespace tovra {

// The display scale and popup margin handed to the screens and dialogs. The main
// window sets the scale from its screen (tests and the tour set their own).
float EscalaTela();
float MargemPopup();
void DefineEscalaTela(float escala);
// The screen-size table: scale for a screen of width x height (anterior kept above 5000).
float EscalaParaTela(int largura, int altura, float anterior);

}  // namespace tovra
