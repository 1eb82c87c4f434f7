#include "common/formata.h"

#include <algorithm>
#include <limits>

namespace tovra {

namespace {
// Reads the run of digits at i (moving i past it) as a number no greater than teto:
// the digits after the bound are consumed but no longer counted.
long long LeDigitos(const QString& padrao, qsizetype& i, long long teto) {
  long long v = 0;
  for (; i < padrao.size() && padrao[i].isDigit(); ++i)
    if (v <= teto) v = v * 10 + padrao[i].digitValue();
  return std::min(v, teto);
}
}  // namespace

QString FormataTexto(const QString& padrao, const QStringList& args) {
  QString out;
  qsizetype proximo = 0;
  const qsizetype n = padrao.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = padrao[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= n) throw std::invalid_argument("formato inválido");
    if (padrao[i] == '%') {
      out += '%';
      continue;
    }
    // [index:] [-] [width] [.prec] type
    const qsizetype ini = i;
    long long indice = -1;
    // An index past every argument list stays past it (never wraps to a small one).
    const long long lido = LeDigitos(padrao, i, std::numeric_limits<int>::max());
    if (i < n && padrao[i] == ':' && i > ini) {
      indice = lido;
      ++i;
    } else {
      i = ini;
    }
    bool esquerda = false;
    if (i < n && padrao[i] == '-') { esquerda = true; ++i; }
    const int largura = static_cast<int>(LeDigitos(padrao, i, kLimiteLarguraFormato));
    int precisao = -1;
    if (i < n && padrao[i] == '.') {
      ++i;
      precisao = static_cast<int>(LeDigitos(padrao, i, kLimiteLarguraFormato));
    }
    if (i >= n) throw std::invalid_argument("formato inválido");
    const QChar tipo = padrao[i].toLower();
    const qsizetype a = indice >= 0 ? indice : proximo;
    if (a < 0 || a >= args.size()) throw std::invalid_argument("argumento ausente no formato");
    proximo = a + 1;
    const QString& arg = args[a];
    QString v;
    bool ok = true;
    switch (tipo.unicode()) {
      case 's': v = precisao >= 0 ? arg.left(precisao) : arg; break;
      case 'd': {
        const long long x = arg.trimmed().toLongLong(&ok);
        v = QString::number(x);
        if (precisao > 0) v = v.rightJustified(precisao, '0');
        break;
      }
      case 'u': v = QString::number(arg.trimmed().toULongLong(&ok)); break;
      case 'x': v = QString::number(arg.trimmed().toLongLong(&ok), 16).toUpper(); break;
      case 'f':
      case 'n': v = QString::number(arg.trimmed().toDouble(&ok), 'f', precisao >= 0 ? precisao : 2); break;
      default: throw std::invalid_argument("formato inválido");
    }
    if (!ok) throw std::invalid_argument("argumento não numérico no formato");
    if (v.size() < largura) v = esquerda ? v.leftJustified(largura) : v.rightJustified(largura);
    out += v;
  }
  return out;
}

}  // namespace tovra
