#pragma once
// How the values screen's cards take the room when few parameters are shown, how
// big their digits are, and where a gauge's needle stands. Plain arithmetic: the
// screen applies it to its widgets.
//
// One to four cards fill the page: one takes the whole area; two, three or four
// stand in a row, a column or two rows of two (three: two over one), whichever
// leaves the digits biggest; the cards of a row share its width. Five or more keep
// the grid's pages.
#include <vector>

#include "fluxos/valores/fonte_valores.h"

namespace tovra {

// The most cards that fill the page.
inline constexpr int kCartoesQueEnchem = 4;
// Each card leaves 2 px on every side of its place.
inline constexpr int kFolgaCartao = 2;
// A filled card's digits: their font's pixel size is at most this share of the
// card's height, and a four-digit value ("1234", about 2.5 times the pixel size
// wide) fits the card's width less its 24 px of margins.
inline constexpr double kFracaoAlturaDigitos = 0.5;
inline constexpr double kLarguraQuatroDigitos = 2.5;
inline constexpr int kMargemDigitos = 24;

struct TRetanguloCartao {
  int x = 0, y = 0, largura = 0, altura = 0;
  bool operator==(const TRetanguloCartao&) const = default;
};

// The pixel size of a filled card's digits for a card of largura x altura.
int PixelsDigitos(int largura, int altura);

// The columns and rows n cards (1..4) take over an area of largura x altura:
// {colunas, linhas}; {0, 0} when n is outside 1..4 (the pages stay).
struct TGradeCartoes {
  int colunas = 0, linhas = 0;
  bool operator==(const TGradeCartoes&) const = default;
};
TGradeCartoes GradeCartoes(int n, int largura, int altura);

// The places of the n cards (1..4) in that grid, in reading order; empty when n is
// outside 1..4.
std::vector<TRetanguloCartao> DisposicaoCartoes(int n, int largura, int altura);

// A gauge sweeps 270 degrees: its needle's angle in degrees clockwise from straight
// up, -135 at the minimum, +135 at the maximum, held at the ends beyond them; with
// no span (max not above min) it stands up (0); without a value, at the minimum.
inline constexpr double kAnguloMinimo = -135.0;
inline constexpr double kAnguloMaximo = 135.0;
double AnguloPonteiro(double valor, double minimo, double maximo);

// The gauge's scale for a card: the catalogue's limits when the parameter has them,
// otherwise the range seen so far (NaN ends: nothing seen yet).
struct TEscalaMostrador {
  double minimo = TLeituraCartao::kNada, maximo = TLeituraCartao::kNada;
  bool doCatalogo = false;
};
TEscalaMostrador EscalaMostrador(const TLeituraCartao& c);

}  // namespace tovra
