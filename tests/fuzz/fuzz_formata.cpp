// The format patterns of the dictionary texts: any pattern, as a dictionary from
// the server may carry, with a few arguments. A pattern may be refused with
// std::invalid_argument (the dialogs then show the text unchanged); it must not
// crash, and what it gives stays in proportion to the pattern and the arguments,
// however large the widths and precisions it asks for.
//
// Input: the number of arguments (a byte, 0 to 3), each argument as a
// length-prefixed piece, then the pattern as UTF-8 up to the end.
#include "common/formata.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

int FuzzFormata(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  QStringList args;
  const int n = l.Byte() % 4;
  qsizetype maior = 0;
  for (int i = 0; i < n; ++i) {
    args << QString::fromUtf8(l.Pedaco(64));
    maior = std::max(maior, args.last().size());
  }
  const QString padrao = QString::fromUtf8(l.Resto());
  try {
    const QString r = FormataTexto(padrao, args);
    // Each directive takes two characters at least and gives at most the bounded
    // width, a number's own digits with the bounded precision, or an argument.
    const qsizetype porDiretiva = kLimiteLarguraFormato + 400 + maior;
    Exige(r.size() <= padrao.size() * porDiretiva, "a pattern gave more than its bounds allow");
  } catch (const std::invalid_argument&) {
  }
  return 0;
}

TOVRA_ALVO_FUZZ("formata", FuzzFormata)

}  // namespace tovra::fuzz
