// The settings page: the service addresses it accepts and refuses, the link it
// saves and shows again, and what its connection test says of a port the system
// refuses to open.
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "devserver/devserver.h"
#include "device/serial.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "online/servicos_config.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/ajustes/frmconfiguracoes.h"
#include "tests/support/telas_teste.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class Configuracoes : public test::TelasFixture {
 protected:
  void SetUp() override {
    TelasFixture::SetUp();
    FUrlBase = qgetenv("TOVRA_URL_BASE");
    FPortas = qgetenv("TOVRA_PORTAS");
    qunsetenv("TOVRA_URL_BASE");
    Pastas::Inicializa();
    Pastas::CriaPastas();
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    // A port the system does not announce, named to the program.
    FPorta = Documents() + "porta_oficina";
    WriteAll(FPorta, "");
    qputenv("TOVRA_PORTAS", FPorta.toUtf8());
  }
  void TearDown() override {
    if (auto* t = Navegador().Configuracoes()) t->Fecha();
    Processa();
    TClassTovraConexao::GetInstance().DefineFabricaDiag({});
    FUrlBase.isNull() ? qunsetenv("TOVRA_URL_BASE") : qputenv("TOVRA_URL_BASE", FUrlBase);
    FPortas.isNull() ? qunsetenv("TOVRA_PORTAS") : qputenv("TOVRA_PORTAS", FPortas);
    TServicos::Recarrega();
    TelasFixture::TearDown();
  }
  TfrmConfiguracoes* Abre() {
    TfrmConfiguracoes* t = Navegador().AbreConfiguracoes();
    Processa();
    return t;
  }
  int LinhaCom(TfrmConfiguracoes* t, const QString& parte) {
    for (int i = 0; i < t->ltvLigacao->count(); ++i)
      if (t->ltvLigacao->item(i)->text().contains(parte)) return i;
    return -1;
  }
  QByteArray FUrlBase, FPortas;
  QString FPorta;
};

TEST_F(Configuracoes, ServiceAddressesMustBeHttpsExceptOnThisMachine) {
  struct Caso {
    const char* digitado;
    const char* salvo;  // nullptr: refused
  };
  const Caso casos[] = {{"https://servidor.oficina.com.br/tovra", "https://servidor.oficina.com.br/tovra/"},
                        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
                        {"http://localhost:9000/tovra/", "http://localhost:9000/tovra/"},
                        {"http://servidor.oficina.com.br/tovra/", nullptr},
                        {"ftp://servidor.oficina.com.br/", nullptr}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.digitado);
    EscreveConfString("CONFIGURACOES", "URL_ARQUIVOS", "https://antes.local/");
    TDialogos::HideMensagens();
    TfrmConfiguracoes* t = Abre();
    t->edtUrlArquivos->setText(U(k.digitado));
    Clica(t->btnSalvar);
    ASSERT_TRUE(TDialogos::MensagemVisivel());
    if (k.salvo) {
      EXPECT_EQ(TDialogos::MensagemAtual().FTexto, U("Configurações salvas."));
      EXPECT_EQ(LeConfString("CONFIGURACOES", "URL_ARQUIVOS"), U(k.salvo));
      EXPECT_EQ(TServicos::ServidorArquivos(), U(k.salvo));
    } else {
      EXPECT_TRUE(TDialogos::MensagemAtual().FTexto.startsWith(U("Endereço recusado: "))) << TDialogos::MensagemAtual().FTexto.toStdString();
      EXPECT_EQ(LeConfString("CONFIGURACOES", "URL_ARQUIVOS"), "https://antes.local/");
    }
    t->Fecha();
    Processa();
  }
}

TEST_F(Configuracoes, TheChosenPortIsSavedAndChosenAgainWhenThePageReopens) {
  TfrmConfiguracoes* t = Abre();
  ASSERT_EQ(t->ltvLigacao->item(0)->text(), "Procurar automaticamente");
  EXPECT_EQ(t->ltvLigacao->currentRow(), 0);  // nothing chosen yet: the automatic search
  const int linha = LinhaCom(t, FPorta);
  ASSERT_GT(linha, 0);
  t->ltvLigacao->setCurrentRow(linha);
  Clica(t->btnSalvar);
  EXPECT_EQ(LeConfString("CONFIGURACOES", "LIGACAO"), "USB");
  EXPECT_EQ(LeConfString("CONFIGURACOES", "PORTA"), FPorta);
  t->Fecha();
  Processa();

  t = Abre();
  EXPECT_EQ(t->ltvLigacao->currentRow(), LinhaCom(t, FPorta));
  EXPECT_TRUE(t->lblLigacaoEscolhida->text().startsWith(U("Ligação escolhida: ") + FPorta));
  t->Fecha();
  Processa();

  // A saved port that is gone is still shown as the choice, marked as not found.
  EscreveConfString("CONFIGURACOES", "PORTA", "/dev/ttyUSB9");
  t = Abre();
  EXPECT_EQ(t->ltvLigacao->currentItem()->text(), U("/dev/ttyUSB9 (não encontrado agora)"));
}

// "Testar" calls each address: the stand-in server answers (even a 404 shows the
// server is there), a closed port does not.
TEST_F(Configuracoes, TheServiceTestSaysWhichAddressAnswersAndWhichDoesNot) {
  QDir().mkpath(Documents() + "release");
  devserver::TDevServer servidor(Documents() + "release", Documents() + "devserver.s3db");
  ASSERT_TRUE(servidor.Inicia());
  TfrmConfiguracoes* t = Abre();
  for (QLineEdit* e : {t->edtUrlArquivos, t->edtUrlBrevantaCore, t->edtUrlBrevantaMetodo, t->edtUrlBrevantaSync})
    e->setText(servidor.UrlBase());
  t->edtUrlPortal->setText("http://127.0.0.1:9/");
  Clica(t->btnTestarServicos);
  const QStringList linhas = t->lblResultadoServicos->text().split('\n');
  ASSERT_EQ(linhas.size(), 5) << t->lblResultadoServicos->text().toStdString();
  EXPECT_TRUE(linhas[0].startsWith(U("Servidor de arquivos: ") + servidor.UrlBase() + U(" — responde (HTTP ")))
      << linhas[0].toStdString();
  EXPECT_TRUE(linhas[1].startsWith(U("Portal: http://127.0.0.1:9/ — sem resposta: "))) << linhas[1].toStdString();
  // Nothing was saved by the test.
  EXPECT_EQ(LeConfString("CONFIGURACOES", "URL_PORTAL"), "");
}

// The system refuses the port (EACCES): the test says which port, the group and
// the command, and leaves nothing open.
class PortaRecusada : public TClass_USB {
 public:
  QStringList PortasDoSistema() override { return {}; }
  QSerialPort::SerialPortError AbreNoSistema(QSerialPort&) override { return QSerialPort::PermissionError; }
};

TEST_F(Configuracoes, TestingARefusedPortNamesTheGroupAndTheCommand) {
  TClassTovraConexao::GetInstance().DefineFabricaDiag([](const QString& path) {
    return std::make_unique<TClassDiagVexlin>(path, std::make_unique<PortaRecusada>());
  });
  TfrmConfiguracoes* t = Abre();
  t->ltvLigacao->setCurrentRow(LinhaCom(t, FPorta));
  Clica(t->btnTestarLigacao);
  const QString r = t->lblResultadoLigacao->text();
  EXPECT_EQ(r, TextoSemPermissaoSerial(FPorta));
  for (const char* parte : {"dialout", "sudo usermod -aG dialout $USER"}) EXPECT_TRUE(r.contains(U(parte))) << parte;
  EXPECT_TRUE(r.contains(FPorta));
  EXPECT_FALSE(TDialogos::StatusVisivel());
}

// "Idioma": the combo shows the language in use; the one chosen is applied when the
// page is saved, kept in the settings file, and the page is in it at once: its
// captions, the combo's items, a group's title, the row of a port not found now,
// the chosen link and a test's answer already on view (texts made of a text and a
// value), and the notice that the settings were saved.
TEST_F(Configuracoes, TheLanguageChosenIsSavedAndThePageIsInItAtOnce) {
  struct Volta {
    ~Volta() {
      TIdioma::Define("PT");
      TIdioma::Limpa();
    }
  } volta;
  EscreveConfString("CONFIGURACOES", "LIGACAO", "USB");
  EscreveConfString("CONFIGURACOES", "PORTA", "/dev/ttyUSB9");
  TfrmConfiguracoes* t = Abre();
  EXPECT_EQ(t->cbxIdioma->currentText(), U("Português"));
  ASSERT_EQ(t->cbxIdioma->count(), 3);
  EXPECT_EQ(t->cbxIdioma->accessibleName(), U("Idioma do programa"));
  EXPECT_FALSE(t->cbxIdioma->toolTip().isEmpty());
  // A test's answer on view: "Outra porta" without a path.
  t->ltvLigacao->setCurrentRow(t->ltvLigacao->count() - 2);  // "Outra porta", before the port not found
  ASSERT_EQ(t->ltvLigacao->currentItem()->text(), U("Outra porta"));
  Clica(t->btnTestarLigacao);
  ASSERT_EQ(t->lblResultadoLigacao->text(), U("Digite o caminho da porta em \"Outra porta\"."));
  t->ltvLigacao->setCurrentRow(t->ltvLigacao->count() - 1);
  ASSERT_EQ(t->ltvLigacao->currentItem()->text(), U("/dev/ttyUSB9 (não encontrado agora)"));

  const struct {
    const char *idioma, *nome, *titulo, *salvar, *velocidade, *ausente, *escolhida, *resultado, *grupo, *aviso;
  } casos[] = {
      {"EN", "English", "SETTINGS", "Save", "38400 bit/s (most adapters)", "/dev/ttyUSB9 (not found now)",
       "Chosen link: /dev/ttyUSB9 (not found now) · adapter automatic (Vexlin, then ELM327 at 38400 bit/s)",
       "Type the port's path in \"Other port\".", "Online services", "Settings saved."},
      {"ES", "Español", "CONFIGURACIÓN", "Guardar", "38400 bit/s (la mayoría de los adaptadores)",
       "/dev/ttyUSB9 (no encontrado ahora)",
       "Conexión elegida: /dev/ttyUSB9 (no encontrado ahora) · adaptador automático (Vexlin, luego ELM327 a 38400 "
       "bit/s)",
       "Escriba la ruta del puerto en \"Otro puerto\".", "Servicios en línea", "Configuración guardada."},
      {"PT", "Português", "CONFIGURAÇÕES", "Salvar", "38400 bit/s (a maioria dos adaptadores)",
       "/dev/ttyUSB9 (não encontrado agora)",
       "Ligação escolhida: /dev/ttyUSB9 (não encontrado agora) · adaptador automático (Vexlin, depois ELM327 a 38400 "
       "bit/s)",
       "Digite o caminho da porta em \"Outra porta\".", "Serviços online", "Configurações salvas."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.idioma);
    t->cbxIdioma->setCurrentIndex(t->cbxIdioma->findText(U(c.nome)));
    // Chosen, not yet saved: nothing changes.
    EXPECT_NE(TIdioma::Atual(), c.idioma);
    Clica(t->btnSalvar);
    EXPECT_EQ(TIdioma::Atual(), c.idioma);
    ASSERT_TRUE(TDialogos::MensagemVisivel());
    EXPECT_EQ(TDialogos::MensagemAtual().FTexto, U(c.aviso));
    TDialogos::HideMensagens();
    // In the settings file, not only in memory.
    const auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
    ASSERT_TRUE(salvo);
    EXPECT_EQ(salvo->ReadString("CONFIGURACOES", "IDIOMA", "?"), c.idioma);
    EXPECT_EQ(t->lblTitulo->text(), U(c.titulo));
    EXPECT_EQ(t->btnSalvar->text(), U(c.salvar));
    EXPECT_EQ(t->cbxVelocidadeElm->itemText(0), U(c.velocidade));
    EXPECT_EQ(t->ltvLigacao->currentItem()->text(), U(c.ausente));
    EXPECT_EQ(t->lblLigacaoEscolhida->text(), U(c.escolhida));
    EXPECT_EQ(t->lblResultadoLigacao->text(), U(c.resultado));
    QStringList grupos;
    for (QGroupBox* g : t->findChildren<QGroupBox*>()) grupos << g->title();
    EXPECT_TRUE(grupos.contains(U(c.grupo))) << grupos.join(" | ").toStdString();
    // The language's own names stay as they are.
    EXPECT_EQ(t->cbxIdioma->itemText(1), U("Español"));
    EXPECT_EQ(t->cbxIdioma->currentText(), U(c.nome));
  }
}

}  // namespace
