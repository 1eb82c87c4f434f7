// The names the adapter's data is shown with (values of the PIDs, readiness and
// on-board monitors, tests, OBD standards, fuels, where a VIN comes from, protocols,
// the adapter's answers) in the chosen language.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "common/idioma.h"
#include "common/textos.h"
#include "device/elm327/obd.h"
#include "device/elm327/protocolos.h"

namespace tovra {
namespace {

using namespace tovra::obd;
using elm327::TProtocoloObd;
using elm327::TTipoResposta;

class NomesObd : public ::testing::Test {
 protected:
  void TearDown() override { TIdioma::Limpa(); }
  static QString Em(const char* idioma, const std::function<QString()>& f) {
    TIdioma::Limpa();
    if (QString(idioma) != "PT") TIdioma::Define(idioma);
    const QString r = f();
    TIdioma::Limpa();
    return r;
  }
};

// The names kept in Portuguese as data (the PID table's, the readiness monitors',
// where a VIN comes from, the protocols') each have their line in the table of texts.
TEST_F(NomesObd, EveryNameKeptAsDataHasItsSpanishAndEnglish) {
  QStringList nomes;
  // Names that read the same in every language (codes and formulas).
  static const QRegularExpression igual("^(AECD \\d+|NOx B\\dS\\d)$");
  for (const TPid& p : TabelaPids())
    for (const TCampoPid& c : p.campos)
      if (!igual.match(QString::fromUtf8(c.nome)).hasMatch()) nomes << QString::fromUtf8(c.nome);
  // both engine kinds: every monitor supported
  for (const char* bytes : {"\x00\x07\xFF\xFF", "\x00\x0F\xFF\xFF"}) {
    const auto p = Prontidao(QByteArray(bytes, 4));
    for (const TMonitor& m : p->monitores) nomes << m.nome;
  }
  for (QChar c : QString("ABCDEFGHJKLMNPRSTUVWXYZ123456789")) {
    const TInfoVin i = InfoVin(QString(c) + "BWZZZ377VT004251", 2026);
    nomes << i.regiao;
    if (!i.pais.isEmpty()) nomes << i.pais;
  }
  nomes << InfoVin("9BWZZZ377VT004251", 2026).pais << InfoVin("8AWZZZ377VT004251", 2026).pais;
  for (int p : {0, 1, 2, 3, 4, 5, 11, 12, 99}) nomes << elm327::NomeProtocolo(TProtocoloObd(p));
  nomes.removeDuplicates();
  ASSERT_GT(nomes.size(), 250);
  QStringList faltam;
  for (const QString& n : nomes)
    for (const char* l : {"ES", "EN"})
      if (!TemTexto(n, l)) faltam << QString("%1: \"%2\"").arg(l, n);
  EXPECT_TRUE(faltam.isEmpty()) << faltam.join("\n").toStdString();
}

// Names built when shown: in English every one differs from the Portuguese, but
// for the ones that are a number ("Monitor 0x90").
TEST_F(NomesObd, NamesBuiltWhenShownAreInTheChosenLanguage) {
  QStringList iguais;
  for (int mid = 1; mid < 256; ++mid) {
    const QString pt = Em("PT", [&] { return NomeMonitor(quint8(mid)); });
    if (pt.startsWith("Monitor 0x")) continue;
    if (Em("EN", [&] { return NomeMonitor(quint8(mid)); }) == pt) iguais << pt;
  }
  for (int tid = 1; tid <= 0x0A; ++tid) {
    const QString pt = Em("PT", [&] { return NomeTeste(0x01, quint8(tid)); });
    if (Em("EN", [&] { return NomeTeste(0x01, quint8(tid)); }) == pt) iguais << pt;
  }
  for (int t = int(TTipoResposta::Procurando); t <= int(TTipoResposta::PedidoInvalido); ++t) {
    const QString pt = Em("PT", [&] { return elm327::TextoResposta(TTipoResposta(t)); });
    if (Em("EN", [&] { return elm327::TextoResposta(TTipoResposta(t)); }) == pt) iguais << pt;
  }
  for (int c = 0; c <= 0x17; ++c) {
    const QString pt = Em("PT", [&] { return TextoCombustivel(c); });
    if (pt != "Diesel" && Em("EN", [&] { return TextoCombustivel(c); }) == pt) iguais << pt;
  }
  EXPECT_TRUE(iguais.isEmpty()) << iguais.join("\n").toStdString();
}

TEST_F(NomesObd, WorkedExamplesInEachLanguage) {
  struct Caso {
    const char* idioma;
    std::function<QString()> f;
    const char* esperado;
  };
  const Caso casos[] = {
      {"PT", [] { return NomeMonitor(0x22); }, "Catalisador banco 2"},
      {"EN", [] { return NomeMonitor(0x22); }, "Catalyst bank 2"},
      {"ES", [] { return NomeMonitor(0xA3); }, "Falla de encendido cilindro 2"},
      {"EN", [] { return NomeMonitor(0x46); }, "Oxygen sensor heater B2S2"},
      {"EN", [] { return NomeMonitor(0x3B); }, "Evaporative system (0.040\" leak)"},
      {"EN", [] { return NomeMonitor(0x90); }, "Monitor 0x90"},
      {"EN", [] { return NomeTeste(0x01, 0x05); }, "Rich to lean switch time"},
      {"ES", [] { return NomeTeste(0x21, 0x80); }, "Prueba 0x80"},
      {"EN", [] { return TextoNormaObd(0x1C); }, "OBDBr-1 (Brazil)"},
      {"ES", [] { return TextoNormaObd(0x02); }, "OBD (federal de EE. UU.)"},
      {"EN", [] { return TextoNormaObd(0x30); }, "Code 30"},
      {"ES", [] { return TextoCombustivel(0x17); }, "Bicombustible: diésel"},
      {"EN", [] { return TextoCombustivel(0x06); }, "CNG"},
      // the decimal separator of the language: 409,44 rounded to one decimal
      {"PT", [] { return FormataTeste(409.44, 1); }, "409,4"},
      {"ES", [] { return FormataTeste(409.44, 1); }, "409,4"},
      {"EN", [] { return FormataTeste(409.44, 1); }, "409.4"},
      {"EN", [] { return FormataTeste(-0.004, 2); }, "0.00"},
      {"EN", [] { return elm327::TextoResposta(TTipoResposta::SemConexao); },
       "The adapter did not find the vehicle's protocol: ignition off? (UNABLE TO CONNECT)"},
      {"ES", [] { return elm327::TextoResposta(TTipoResposta::SemDados); },
       "El vehículo no respondió al pedido (NO DATA)"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Em(c.idioma, c.f).toStdString(), c.esperado) << c.idioma;
}

}  // namespace
}  // namespace tovra
