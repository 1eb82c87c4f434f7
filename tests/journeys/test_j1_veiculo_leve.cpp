// J1: a light vehicle diagnosed from the start page, as a mechanic does it.
#include <QRegularExpression>

#include "device/hexa.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

class J1 : public test::Jornada {};

// The script name as the device's load command carries it (text as hex pairs).
QString NomeHexa(const QString& nome) { return TextoToHexa(nome); }

TEST_F(J1, PalioFireFromTheStartPageToTheFaultsWithTheSystemsAdapterAndScriptOnTheWire) {
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  ASSERT_TRUE(Espera("FIAT")) << Tela();
  ASSERT_TRUE(Clica("FIAT")) << Tela();
  ASSERT_TRUE(Espera("PALIO")) << Tela();
  ASSERT_TRUE(Clica("PALIO")) << Tela();
  ASSERT_TRUE(Espera("PALIO FIRE 1.0 FLEX")) << Tela();
  ASSERT_TRUE(Clica("PALIO FIRE 1.0 FLEX")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("INJEÇÃO ELETRÔNICA"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("INJEÇÃO ELETRÔNICA"))) << Tela();
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();

  // The diagnosis prepares the device for this system: its cable's code (FIAT 3
  // pins) and its script.
  // The preparation ends with the control unit answering.
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  EXPECT_TRUE(Recebidos(0x61).contains("61 03 21 0A 05 02")) << Recebidos(0x61).join(" / ").toStdString();
  bool carregou = false;
  for (const QString& f : Recebidos(0xB3)) carregou |= f.contains(NomeHexa("00102.flx"));
  EXPECT_TRUE(carregou) << Recebidos(0xB3).join(" / ").toStdString();

  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).size() > 0; })) << Tela();
  Avanca(3000);
  std::printf("A %s\n", Tela().c_str());
  for (int i = 0; i < 6 && Visivel("Bem-vindo ao Brevanta"); ++i) {
    for (const QString& b : {QString::fromUtf8("Próximo"), QString("Concluir"), QString("Fechar")}) if (Clica(b)) break;
    std::printf("T %s\n", Tela().c_str());
  }
  ASSERT_TRUE(ClicaLinhaCom("P0105")) << Tela();
  Avanca(3000);
  std::printf("B %s\n", Tela().c_str());
}

}  // namespace
