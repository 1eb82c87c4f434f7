// The five fault layouts (0x16, 0x17, 0x32, 0x34, 0x36) with their resolution
// against catalogue faults, the live-value records of 0x35, and the shown text of
// a value under every format code.
//
// Input: a selector byte, a format byte, then the data bytes.
#include "device/resultados.h"
#include "diagnosis/falhas.h"
#include "diagnosis/parametros.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

const quint8 kLayouts[] = {0x16, 0x17, 0x32, 0x34, 0x36};

TTipoFalha TipoDe(quint8 op) {
  switch (op) {
    case 0x16: return TTipoFalha::tfNew;
    case 0x17: return TTipoFalha::tfNewMsgAdicExt;
    case 0x32: return TTipoFalha::tfGenerico;
    case 0x34: return TTipoFalha::tfOldReservado;
    default: return TTipoFalha::tfOldConhecido;
  }
}

TListaFalhasDTB& Catalogo() {
  static TListaFalhasDTB c = [] {
    TListaFalhasDTB l;
    const char* hexas[] = {"1", "12", "A0", "100", "7F"};
    for (int i = 0; i < 5; ++i) {
      TClassFalhaDTB& f = l.AddNew();
      f.FScannerID = uint64_t(i * 129);
      f.FCodHexa = hexas[i];
      f.FFalhaPC = QString("P%1").arg(i, 4, 10, QChar('0'));
      f.FDescricao = "Falha de teste";
    }
    return l;
  }();
  return c;
}

}  // namespace

int FuzzFalhas(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t seletor = l.Byte();
  const uint8_t formato = l.Byte();
  const QByteArray bytes = l.Resto();
  const HexaString d = FromBytes(bytes);

  // Faults: every decoded fault resolves without an error (its texts are hex).
  const quint8 op = kLayouts[seletor % std::size(kLayouts)];
  TTextosFalha textos;
  textos.statusFalha = [](int64_t id) { return QString::number(id); };
  textos.msgAdicional = [](int64_t id) { return id % 2 ? QString("Msg %1").arg(id) : QString(); };
  textos.codigoReservado = "Reservado";
  TListaFalhasDTB encontradas;
  for (const TFalhaFrame& f : DecodificaFalhas(op, d)) {
    Exige(!f.falhaHexa.isEmpty(), "a decoded fault without code bytes");
    TClassFalha falha;
    falha.FTipoFalha = TipoDe(op);
    falha.FFalhaHexa = f.falhaHexa;
    falha.FStatusID = f.status;
    falha.FMsgAdicionalID = f.msgAdicionalID;
    falha.FPaginaFalha = uint32_t(f.pagina);
    const TFalhaResolvida r = ResolveFalha(falha, Catalogo(), textos);
    RegistraFalhaEncontrada(encontradas, falha, r);
    (void)falha.CodPCBU();
  }

  // Live values: the 7-byte records of a 0x35 frame.
  for (const TRegistroPid& p : DecodificaPids(d)) {
    Exige(QtdBytes(p.valor) == 4, "a live value that is not four bytes");
    (void)ValorNumerico(p.valor);
  }

  // The shown text of a value: numeric formats may refuse a value shorter than
  // four bytes; every other format answers a text for any bytes.
  const auto status = [](double v) { return QString::number(v); };
  if (FormatoNumerico(formato)) {
    try {
      (void)TextoValorParametro(d, formato, QString(), status);
    } catch (const std::invalid_argument&) {
      Exige(bytes.size() < 4, "a numeric value of four bytes refused");
    }
  } else {
    (void)TextoValorParametro(d, formato, QString(), status);
  }
  // A parameter receiving the value in pieces (text values) or whole.
  TClassParametro p;
  p.SetFormato(formato);
  for (qsizetype i = 0; i < bytes.size(); i += 4) p.SetValue(FromBytes(bytes.mid(i, 4)));
  (void)p.MenorValorFormatado();
  (void)p.MaiorValorFormatado();
  return 0;
}

TOVRA_ALVO_FUZZ("falhas", FuzzFalhas)

}  // namespace tovra::fuzz
