// The settings page: the service addresses it accepts and refuses, the link it
// saves and shows again, and what its connection test says of a port the system
// refuses to open.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/dialogos.h"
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

}  // namespace
