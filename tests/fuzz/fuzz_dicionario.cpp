// The dictionary files ("dic_tovra_msgs.ini" and the screens' ones) as the server
// may send them: any bytes as the file's content. Reading never fails; every line
// read is found again under its section and line names in another case, with the
// value a plain scan of the sections finds (first section and first line whose
// names compare equal without case), and the text written from what was read
// reads back to the same text.
#include "common/dicionario.h"
#include "common/texto.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

// The value a linear scan finds, or a null text.
QString Procura(const TIniMemoria& ini, const QString& secao, const QString& nome) {
  for (const TIniMemoria::Secao& s : ini.Todas()) {
    if (s.nome.compare(secao, Qt::CaseInsensitive) != 0) continue;
    for (const TIniMemoria::Linha& l : s.linhas)
      if (l.nome.compare(nome, Qt::CaseInsensitive) == 0) return l.valor;
    return QString();
  }
  return QString();
}

}  // namespace

int FuzzDicionario(const uint8_t* dados, size_t tamanho) {
  const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
  const TIniMemoria ini = TIniMemoria::DeTexto(DecodeTextFile(bytes));
  const QString ausente = QStringLiteral("\x01ausente");
  int vistas = 0;
  for (const TIniMemoria::Secao& s : ini.Todas()) {
    Exige(ini.BuscaSecao(s.nome) == &s, "a section is not found under its own name");
    for (const TIniMemoria::Linha& l : s.linhas) {
      if (++vistas > 2000) break;  // the scan is quadratic; enough for a fuzz input
      Exige(ini.Le(s.nome, l.nome) == l.valor, "a line is not found under its own names");
      const QString secao = s.nome.toUpper(), nome = l.nome.toLower();
      const QString esperado = Procura(ini, secao, nome);
      Exige(ini.Le(secao, nome, ausente) == (esperado.isNull() ? ausente : esperado),
            "a look-up in another case differs from a plain scan");
    }
  }
  const QString texto = ini.Texto();
  Exige(TIniMemoria::DeTexto(texto).Texto() == texto, "the text written does not read back the same");
  return 0;
}

TOVRA_ALVO_FUZZ("dicionario", FuzzDicionario)

}  // namespace tovra::fuzz
