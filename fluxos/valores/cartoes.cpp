/*
 * Computes where one to four value cards go and how big their digits can be. GradeCartoes lays out
 * each candidate grid with Coloca and keeps the one whose smallest card gets the biggest digits,
 * and DisposicaoCartoes lays out that winner. AnguloPonteiro and EscalaMostrador turn a reading
 * into a gauge's scale and needle angle.
 */
#include "fluxos/valores/cartoes.h"

#include <algorithm>
#include <cmath>

namespace tovra {

int PixelsDigitos(int largura, int altura) {
  const double porAltura = kFracaoAlturaDigitos * altura;
  // The digit size is limited by both height and width. A 200x100 card gives 0.5*100 = 50 by
  // height and (200-24)/2.5 = 70.4 by width, so it gets 50 px. Cards narrower than the 24 px of
  // margins go negative and are held at 0.
  const double porLargura = (largura - kMargemDigitos) / kLarguraQuatroDigitos;
  return std::max(0, int(std::floor(std::min(porAltura, porLargura))));
}

namespace {

// The cards of each row: full rows of `colunas`, the rest in the last one.
std::vector<TRetanguloCartao> Coloca(int n, int colunas, int linhas, int largura, int altura) {
  std::vector<TRetanguloCartao> r;
  const int alturaLinha = altura / linhas;
  for (int linha = 0; linha < linhas; ++linha) {
    // For n = 3 in two columns, row 0 takes 2 cards and row 1 takes 1, which gets the whole row's
    // width.
    const int naLinha = std::min(colunas, n - linha * colunas);
    if (naLinha <= 0) break;
    const int larguraCartao = largura / naLinha;
    for (int c = 0; c < naLinha; ++c)
      r.push_back({c * larguraCartao + kFolgaCartao, linha * alturaLinha + kFolgaCartao,
                   larguraCartao - 2 * kFolgaCartao, alturaLinha - 2 * kFolgaCartao});
  }
  return r;
}

// The digits the smallest card of the arrangement gets.
int MenoresDigitos(const std::vector<TRetanguloCartao>& cartoes) {
  int menor = 1 << 30;
  for (const TRetanguloCartao& c : cartoes) menor = std::min(menor, PixelsDigitos(c.largura, c.altura));
  return menor;
}

}  // namespace

TGradeCartoes GradeCartoes(int n, int largura, int altura) {
  if (n < 1 || n > kCartoesQueEnchem) return {};
  // A row, a column, then two by two; the first of equals wins.
  std::vector<TGradeCartoes> candidatas = {{n, 1}};
  if (n > 1) candidatas.push_back({1, n});
  if (n > 2) candidatas.push_back({2, 2});
  TGradeCartoes melhor = candidatas.front();
  int digitos = -1;
  for (const TGradeCartoes& g : candidatas) {
    const int d = MenoresDigitos(Coloca(n, g.colunas, g.linhas, largura, altura));
    if (d > digitos) {
      digitos = d;
      melhor = g;
    }
  }
  return melhor;
}

std::vector<TRetanguloCartao> DisposicaoCartoes(int n, int largura, int altura) {
  const TGradeCartoes g = GradeCartoes(n, largura, altura);
  if (g.colunas == 0) return {};
  return Coloca(n, g.colunas, g.linhas, largura, altura);
}

double AnguloPonteiro(double valor, double minimo, double maximo) {
  // With no value the needle rests at the minimum, -135. For 75 on 0..100, t = 0.75, so the angle
  // is -135 + 270*0.75 = 67.5.
  if (std::isnan(valor)) return kAnguloMinimo;
  if (!(maximo > minimo)) return 0.0;
  const double t = std::clamp((valor - minimo) / (maximo - minimo), 0.0, 1.0);
  return kAnguloMinimo + (kAnguloMaximo - kAnguloMinimo) * t;
}

TEscalaMostrador EscalaMostrador(const TLeituraCartao& c) {
  TEscalaMostrador e;
  // The catalogue limits are used only when both are finite and max is above min. A seen range
  // with equal ends is still taken, and AnguloPonteiro then stands the needle up at 0.
  if (std::isfinite(c.minimo) && std::isfinite(c.maximo) && c.maximo > c.minimo) {
    e.minimo = c.minimo;
    e.maximo = c.maximo;
    e.doCatalogo = true;
  } else if (std::isfinite(c.menorVisto) && std::isfinite(c.maiorVisto)) {
    e.minimo = c.menorVisto;
    e.maximo = c.maiorVisto;
  }
  return e;
}

}  // namespace tovra
