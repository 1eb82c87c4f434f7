// Texts of the generic codes read through an ELM327: the demo catalogue's generic
// system first, the shipped table next, and a plain notice for the rest.
#include <gtest/gtest.h>

#include "catalogue/codigos_genericos.h"
#include "catalogue/dmtovra.h"
#include "tests/catalogue/catalogo_teste.h"
#include "tests/support/testsupport.h"

namespace tovra::test {
namespace {

class CodigosGenericos : public DocumentsFixture {};

TEST_F(CodigosGenericos, CatalogueFirstThenTheTableThenTheNotice) {
  const QString pasta = Documents() + "files/";
  CopiaCatalogoDemo(pasta);
  TDmTovra dm;
  ASSERT_TRUE(dm.IniciaDataModule(pasta, "conf.json"));
  const struct {
    const char* codigo;
    TOrigemTextoCodigo origem;
    const char* texto;  // null: only the origin is checked
  } casos[] = {
      // in the generic system's fault group, with the catalogue's own wording
      {"P0100", TOrigemTextoCodigo::Catalogo, "Sensor de fluxo de massa de ar (MAF) - circuito"},
      {"p0100", TOrigemTextoCodigo::Catalogo, "Sensor de fluxo de massa de ar (MAF) - circuito"},
      // in the generic fault group (network codes)
      {"U0151", TOrigemTextoCodigo::Catalogo, nullptr},
      // known to other systems of the catalogue only: the shipped table answers
      {"P0171", TOrigemTextoCodigo::Tabela, "Mistura pobre demais (banco 1)"},
      {"P0133", TOrigemTextoCodigo::Tabela, "Sonda lambda (banco 1, sensor 1) - resposta lenta"},
      // neither the generic system nor the table
      {"P0237", TOrigemTextoCodigo::Nenhuma, "Código genérico sem descrição"},
      {"P1999", TOrigemTextoCodigo::Nenhuma, "Código genérico sem descrição"},
  };
  for (const auto& c : casos) {
    const TTextoCodigo t = TextoCodigoGenerico(&dm, c.codigo);
    EXPECT_EQ(t.origem, c.origem) << c.codigo;
    if (c.texto) {
      EXPECT_EQ(t.texto, QString::fromUtf8(c.texto)) << c.codigo;
    }
    EXPECT_FALSE(t.texto.isEmpty()) << c.codigo;
  }
  dm.EncerraDataModule();
}

TEST_F(CodigosGenericos, WithoutACatalogueTheTableStillAnswers) {
  EXPECT_EQ(TextoCodigoGenerico(nullptr, "P0301").texto, QString::fromUtf8("Falha de combustão no cilindro 1"));
  EXPECT_EQ(TextoCodigoGenerico(nullptr, "U0100").origem, TOrigemTextoCodigo::Tabela);
  EXPECT_EQ(TextoCodigoGenerico(nullptr, "B1234").origem, TOrigemTextoCodigo::Nenhuma);
}

}  // namespace
}  // namespace tovra::test
