/*
 * Decides from a one-byte format code whether a parameter is numeric and how it is written, and
 * turns value bytes into shown text. TClassParametro stores the code with its derived pattern,
 * joins 6Fh text values that arrive in pieces, and widens its lowest/highest record on each
 * numeric reading. Lowest, highest and limits are all written through FormataNumero, so they share
 * one decimal separator.
 */
#include "diagnosis/parametros.h"

#include <cmath>

#include "common/idioma.h"
#include "common/texto.h"
#include "diagnosis/dominio_hexa.h"

namespace tovra {

using namespace dominio;

// Examples: 12h and 84h are numeric; 60h and 8Fh are not.
bool FormatoNumerico(uint8_t f) { return (f >= 0x11 && f <= 0x55) || (f >= 0x81 && f <= 0x89); }

QString PadraoNumerico(uint8_t f) {
  // Examples: 84h has high digit 8 and gives "0"; 23h gives "0.000"; 1Ah gives "0.00".
  const int alto = f >> 4, baixo = f & 0x0F;
  if (alto == 8) return "0";
  // A second digit A..F is no decimal count; such values show two decimals.
  const int casas = baixo <= 9 ? baixo : 2;
  return "0." + QString(casas, '0');
}

QString FormataNumero(double valor, const QString& padrao) {
  const qsizetype ponto = padrao.indexOf('.');
  // Decimals are the characters after the point: "0.00" gives 2, while "0." and "0" give 0.
  const int casas = ponto < 0 ? 0 : static_cast<int>(padrao.size() - ponto - 1);
  // As the run's language writes it (a decimal comma in Portuguese and Spanish),
  // not the desktop's: the same program shows the same number the same way.
  return TFormatoLocal::Numero(valor, casas);
}

TClassParametro::TClassParametro() : FUnidade(std::make_unique<TClassUnidade>()) {}
TClassParametro::~TClassParametro() = default;

void TClassParametro::AddUnidade(uint32_t id, const QString& titulo) {
  FUnidade->FID = id;
  FUnidade->FTitulo = titulo;
}

bool TClassParametro::ParamNumerico() const { return FormatoNumerico(FFormato); }

void TClassParametro::SetFormato(uint8_t formato) {
  FFormato = formato;
  // Deriving the pattern here keeps FFormatoStr in step with FFormato; setting FFormato directly
  // leaves the default "0.00".
  FFormatoStr = FormatoNumerico(formato) ? PadraoNumerico(formato) : QString();
}

void TClassParametro::SetGraficoSelecionado(bool v) { FGraficoSelecionado = ParamNumerico() ? v : false; }

void TClassParametro::SetValue(const QString& hexa) {
  if (FFormato == 0x6F) {
    const QByteArray b = BytesDeHexa(hexa);
    // A piece whose fourth byte is FFh adds only its first three bytes and waits; FNewValueStr
    // marks that the last text was finished, so the next piece starts a new one.
    if (b.size() >= 4 && static_cast<unsigned char>(b[3]) == 0xFF) {
      if (FNewValueStr) {
        FValueAux.clear();
        FNewValueStr = false;
      }
      const QString parte = HexaDeBytes(b.left(3));
      FValueAux = FValueAux.isEmpty() ? parte : FValueAux + " " + parte;
    } else {
      if (FNewValueStr) FValueAux.clear();
      const QString parte = HexaDeBytes(b);
      FValueAux = FValueAux.isEmpty() ? parte : FValueAux + " " + parte;
      // Only a final piece publishes the joined pieces (separated by spaces) into FValue; text
      // values never touch the lowest/highest record.
      FValue = FValueAux;
      FNewValueStr = true;
    }
    return;
  }
  FValue = hexa;
  float v;
  try {
    v = SingleLE(hexa);
  } catch (const std::invalid_argument&) {
    return;  // no number to remember
  }
  // A value that is not a number would poison the history; it is not counted.
  if (std::isnan(v)) return;
  // The starting values ±99999999 mean the first reading sets both the lowest and the highest.
  if (v < FMenorValor) FMenorValor = v;
  if (v > FMaiorValor) FMaiorValor = v;
}

QString TClassParametro::MenorValorFormatado() const {
  return ParamNumerico() ? FormataNumero(FMenorValor, PadraoNumerico(FFormato)) : FValue;
}
QString TClassParametro::MaiorValorFormatado() const {
  return ParamNumerico() ? FormataNumero(FMaiorValor, PadraoNumerico(FFormato)) : FValue;
}

QString TClassParametroVG::LimInfFormatado() const { return FormataNumero(FLimiteInferior, FFormatoStr); }
QString TClassParametroVG::LimSupFormatado() const { return FormataNumero(FLimiteSuperior, FFormatoStr); }

QString TextoValorParametro(const QString& valor, uint8_t f, const QString& padrao,
                            const std::function<QString(double)>& statusParametro) {
  // Numeric codes are formatted outside the try, so a throw from SingleLE reaches the caller.
  if (FormatoNumerico(f)) return FormataNumero(SingleLE(valor), padrao.isEmpty() ? PadraoNumerico(f) : padrao);
  try {
    switch (f) {
      case 0x60: {
        const QByteArray b = BytesDeHexa(valor);
        QByteArray t;
        for (int i = 0; i < 3 && i < b.size(); ++i)
          if (b[i] != '\0') t.append(b[i]);
        return DecodeWin1252(t);
      }
      case 0x6F: {
        const QByteArray b = BytesDeHexa(valor);
        const qsizetype fim = b.indexOf('\0');
        return DecodeWin1252(fim < 0 ? b : b.left(fim));
      }
      case 0x8E: return SemEspacos(valor);
      case 0x8F: {
        const float v = SingleLE(valor);
        return statusParametro ? statusParametro(v) : QString();
      }
      case 0x91: {
        const double v = SingleLE(valor);
        // A single reaches 3.4e38: a count of seconds that no 64-bit integer holds
        // is shown like a value that is not a number.
        if (!std::isfinite(v) || std::fabs(std::trunc(v)) >= 9223372036854775808.0)
          throw std::invalid_argument("tempo inválido");
        // Seconds are shown as h:mm:ss: -3725.9 truncates to -3725 and shows "-1:02:05".
        const long long s = static_cast<long long>(std::trunc(v));
        const long long a = s < 0 ? -s : s;
        return QString(s < 0 ? "-" : "") + QString::asprintf("%lld:%2.2lld:%2.2lld", a / 3600, (a % 3600) / 60, a % 60);
      }
      case 0x93: {
        const QByteArray b = BytesDeHexa(valor);
        QString bits;
        for (char c : b)
          for (int k = 7; k >= 0; --k) bits += ((static_cast<unsigned char>(c) >> k) & 1) ? '1' : '0';
        return "8-" + bits + "-1";
      }
      default: break;
    }
    return FormataNumero(SingleLE(valor), "0.00");
  } catch (const std::exception&) {
    // Any failure shows the code in hex instead, for example "Desc.: 60".
    return "Desc.: " + QString::asprintf("%02X", f);
  }
}

}  // namespace tovra
