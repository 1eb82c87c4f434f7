// The catalogue's pictures as a mechanic meets them in a 1024 x 640 window: the
// update taken at the first start brings the drawings; the PALIO's system page
// shows where its socket sits and its cable; the heavy vehicle's system, whose
// connector has no picture, says so, and shows both of its cables.
#include <QRegularExpression>
#include <QWidget>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class JFiguras : public test::Jornada {
 protected:
  JFiguras() { FDeixaPerguntaAtualizacao = true; }
};

TEST_F(JFiguras, TheUpdateBringsThePicturesAndAMissingOneIsSaid) {
  Janela()->resize(1024, 640);
  ASSERT_TRUE(Espera(U("Existe uma atualização do catálogo. Deseja atualizar agora?"), 15000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Visivel(U("Veículos leves")) &&
                                     Textos().filter(QRegularExpression("Baixando|Atualizando|Aguarde")).isEmpty(); },
                        10 * 60 * 1000))
      << Tela();
  const QString semImagem = U("Imagem não disponível");

  ASSERT_TRUE(Percorre({U("Veículos leves"), "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", U("INJEÇÃO ELETRÔNICA")}));
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(U("Executar Diagnóstico"))) << Tela();
  // Where the socket sits: a picture, not the notice.
  EXPECT_TRUE(Visivel(U("Localização do conector"))) << Tela();
  EXPECT_FALSE(Visivel(semImagem)) << Tela();
  ASSERT_TRUE(Clica("Adaptador")) << Tela();
  EXPECT_TRUE(Visivel("FIAT 3 PINOS")) << Tela();
  EXPECT_FALSE(Visivel(semImagem)) << Tela();

  ASSERT_TRUE(Clica(U("Início"))) << Tela();
  ASSERT_TRUE(Percorre({U("Veículos pesados"), "SCANIA (PESADOS)", U("SÉRIE R"), "R 450 A6X4", U("INJEÇÃO DIESEL")}));
  ASSERT_TRUE(ClicaLinhaCom("SCANIA EMS S8")) << Tela();
  ASSERT_TRUE(Espera(U("Executar Diagnóstico"))) << Tela();
  // This system names no connector picture: the tab says so instead of standing blank.
  ASSERT_TRUE(Clica(U("Localização do conector"))) << Tela();
  EXPECT_TRUE(Visivel(semImagem)) << Tela();
  for (const char* aba : {"Adaptador 1", "Adaptador 2"}) {
    ASSERT_TRUE(Clica(aba)) << Tela();
    EXPECT_FALSE(Visivel(semImagem)) << aba << Tela();
  }
  // The choice between the two cables: each a picture with its name.
  ASSERT_TRUE(Clica(U("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera("Escolha o adaptador", 60000)) << Tela();
  EXPECT_TRUE(Visivel("SCANIA 16 PINOS")) << Tela();
  EXPECT_TRUE(Visivel("CABO Y AUXILIAR")) << Tela();
  EXPECT_FALSE(Visivel(semImagem)) << Tela();
  ASSERT_TRUE(Clica("SCANIA 16 PINOS")) << Tela();
  ASSERT_TRUE(Espera("Solicitar Falhas", 120000)) << Tela();
}

}  // namespace
