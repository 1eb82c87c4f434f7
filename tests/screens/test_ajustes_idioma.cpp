// The Bluetooth device list and the device page on view when the language
// changes: their dictionary texts (the title, the hint, the screen dictionary's
// captions) and their own (a paired device's mark, the field names, the icons'
// names) are in the new language at once, the row chosen stays chosen.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/dicionario.h"
#include "common/idioma.h"
#include "screens/ajustes/frmlistabt.h"
#include "screens/ajustes/frmmeuvexlin.h"
#include "screens/base/dialogos_widgets.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class AjustesIdioma : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    WriteAll(Base() + "dic_tovra_msgs.ini",
             "[_conf_idiomas]\nPT=Português\nES=Español\nEN=English\n\n"
             "[frmConexaoCaption]\nPT=Conexão Bluetooth\nES=Conexión Bluetooth\nEN=Bluetooth connection\n\n"
             "[SelecioneDispBT]\nPT=Selecione o dispositivo\nES=Seleccione el dispositivo\nEN=Pick the device\n\n"
             "[TituloScanner]\nPT=Equipamento\nES=Equipo\nEN=Device\n");
    TDicionario::Inicializa(Base() + "dic_tovra_msgs.ini", "PT");
    // The screen dictionaries are used once the Brevanta dictionary has arrived.
    WriteAll(Base() + "dic_tovra_frmBrevanta.ini", "[_conf_idiomas]\nPT=Português\n");
    WriteAll(Base() + "dic_tovra_frmConexao.ini",
             "[_conf_idiomas]\nPT=Português\nES=Español\nEN=English\n\n"
             "[lblTitulo]\nPT=Dispositivos por perto\nES=Dispositivos cercanos\nEN=Devices nearby\n");
  }
  void TearDown() override {
    TIdioma::Define("PT");
    TIdioma::Limpa();
    TelasFixture::TearDown();
  }
};

TEST_F(AjustesIdioma, TheDeviceListFollowsTheLanguageAndKeepsItsChoice) {
  auto* lista = new TfrmListaBT(Navegador(), TEventosListaBT{});
  lista->setParent(Janela());
  lista->show();
  lista->ListarPortas({{"BT-123", true}, {"BT-9", false}});
  lista->ltvDispositivos->setCurrentRow(1);
  auto* titulo = lista->findChild<QLabel*>("lblTitulo");
  ASSERT_NE(titulo, nullptr);
  EXPECT_EQ(titulo->text(), U("Dispositivos por perto"));
  const struct {
    const char *idioma, *titulo, *janela, *dica, *pareado, *recarregar, *voltar;
  } casos[] = {
      {"EN", "Devices nearby", "Tovra - Bluetooth connection", "Pick the device", "BT-123 (Paired)",
       "Search for devices again", "Back"},
      {"ES", "Dispositivos cercanos", "Tovra - Conexión Bluetooth", "Seleccione el dispositivo", "BT-123 (Emparejado)",
       "Buscar dispositivos de nuevo", "Volver"},
      {"PT", "Dispositivos por perto", "Tovra - Conexão Bluetooth", "Selecione o dispositivo", "BT-123 (Pareado)",
       "Procurar dispositivos de novo", "Voltar"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    EXPECT_EQ(titulo->text(), U(c.titulo));
    EXPECT_EQ(lista->windowTitle(), U(c.janela));
    EXPECT_EQ(lista->lblListaPortas->text(), U(c.dica));
    ASSERT_EQ(lista->ltvDispositivos->count(), 2);
    EXPECT_EQ(lista->ltvDispositivos->item(0)->text(), U(c.pareado));
    EXPECT_EQ(lista->ltvDispositivos->item(1)->text(), "BT-9");
    EXPECT_EQ(lista->ltvDispositivos->currentRow(), 1);
    // The bare name is still what a choice hands on.
    EXPECT_EQ(lista->ltvDispositivos->item(0)->data(Qt::UserRole).toString(), "BT-123");
    EXPECT_EQ(lista->imgReloadBT->accessibleName(), U(c.recarregar));
    EXPECT_EQ(lista->imgReloadBT->toolTip(), U(c.recarregar));
    EXPECT_EQ(lista->imgBack->accessibleName(), U(c.voltar));
  }
  delete lista;
}

TEST_F(AjustesIdioma, TheDevicePageFollowsTheLanguage) {
  auto* t = new TfrmMeuVexlin(Navegador());
  t->Show();  // no device connected: the title only, the fields empty
  EXPECT_EQ(t->lblTitulo->text(), U("EQUIPAMENTO"));
  auto rotulos = [&] {
    QStringList r;
    for (QLabel* l : t->findChildren<QLabel*>())
      if (l->objectName().isEmpty() && !l->text().isEmpty()) r << l->text();
    return r;
  };
  const struct {
    const char *idioma, *titulo, *serie, *identificacao, *idiomaCampo, *dataHora;
  } casos[] = {
      {"ES", "EQUIPO", "Número de serie", "Identificación", "Idioma", "Fecha/Hora"},
      {"EN", "DEVICE", "Serial number", "Identification", "Language", "Date/Time"},
      {"PT", "EQUIPAMENTO", "Número de Série", "Identificação", "Idioma", "Data/Hora"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.idioma);
    ASSERT_TRUE(TIdioma::Define(c.idioma));
    EXPECT_EQ(t->lblTitulo->text(), U(c.titulo));
    const QStringList r = rotulos();
    for (const char* esperado : {c.serie, c.identificacao, c.idiomaCampo, c.dataHora})
      EXPECT_TRUE(r.contains(U(esperado))) << esperado << " in " << r.join(" | ").toStdString();
    // Names of things stay as they are.
    EXPECT_TRUE(r.contains("Firmware"));
  }
  t->Fecha();
  Processa();
}

}  // namespace
