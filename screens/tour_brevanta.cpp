// The tour's states of the Brevanta account, the workshop pages, the reports with
// their PDF, and the Zintra panel.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QVBoxLayout>
#include <cstring>
#include <iterator>

#include "common/dialogos.h"
#include "common/pastas.h"
#include "device/frame.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/parametros.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_relatorios.h"
#include "online/brevanta_validacao.h"
#include "online/http_transporte.h"
#include "screens/framezintra.h"
#include "screens/frmbrevanta.h"
#include "screens/frmloginbrevanta.h"
#include "screens/frminicial.h"
#include "screens/frmrelatorio.h"
#include "screens/relatorio_impressao.h"
#include "screens/tela.h"
#include "screens/tour.h"

namespace tovra {

namespace {

const char* kEmailDemo = "oficina@boaviagem.demo";
const char* kSenhaDemo = "tovra123";

// The stand-in server's demo workshop (already there when the server was started with --demo).
void GaranteOficinaDemo(TContextoTour& c) {
  // The result is not checked, so the steps go on whether or not the server answers within the 3 s
  // connect limit and the 5 s read limit.
  TPedidoHttp p;
  p.FMetodo = "POST";
  p.FUrl = c.UrlServidor + "_admin/oficina-demo";
  p.FTimeoutConexaoMs = 3000;
  p.FTimeoutLeituraMs = 5000;
  ExecutaHttp(p);
}

void Conta(TContextoTour& c) {
  GaranteOficinaDemo(c);
  // The controller is cleared before the screen opens, just as Oficina clears it when it ends.
  BrevantaController().Limpa();
  TfrmLoginBrevanta* t = TfrmLoginBrevanta::Cria();
  // Without a login screen, the step takes no picture.
  if (!t) return;
  t->AbreTermoDeUso();
  c.Foto("brevanta_termo");
  t->btnAceitar->click();
  t->edtEmailCadastro->setText("contato@minhaoficina.com.br");
  t->edtEmailConfirmacao->setText("contato@minhaoficina.com.br");
  c.Foto("brevanta_cadastro");
  t->AbreLogin(kEmailDemo);
  t->edtSenha->setText(kSenhaDemo);
  c.Foto("brevanta_login");
  // Closing and then advancing the clock lets the deferred deletion run, which leaves the start
  // page in front, as every tour step must.
  t->Fecha();
  c.Avanca(10);
}

void Oficina(TContextoTour& c) {
  GaranteOficinaDemo(c);
  // The password is sent Base64-encoded; if the login fails, the step ends with no pictures.
  if (!BrevantaController().FazLogin(kEmailDemo, ParaBase64(kSenhaDemo))) return;
  TfrmBrevanta* b = TfrmBrevanta::Abre(TfrmBrevanta::TPagina::Empresa);
  c.Foto("brevanta_empresa");
  b->MostraPagina(TfrmBrevanta::TPagina::Operador);
  c.Foto("brevanta_operador");
  b->MostraPagina(TfrmBrevanta::TPagina::Relatorios);
  c.Foto("brevanta_relatorios");
  if (auto rel = TPesquisaRelatorios::Abre("D1")) {
    // The PDF is written before rel is moved into the report screen, which owns it from then on.
    GravaPdfRelatorio(*rel, c.Pasta + "relatorio_brevanta.pdf");
    TfrmRelatorio* r = TfrmRelatorio::Abre(std::move(rel));
    c.Foto("brevanta_relatorio");
    r->Fecha();
  }
  b->Fecha();
  c.Avanca(10);
  BrevantaController().Limpa();
}

// ---------------------------------------------------------------- Zintra

// The diagnosis screen's place for the panel, for the pictures.
class TTelaZintraTour : public TTela {
 public:
  TTelaZintraTour() : TTela("TframeZintra") {}
  TframeZintra* Painel = nullptr;
  // Reports the panel's page, so DescreveJanela records it under the class name TframeZintra.
  QString PaginaAtual() const override { return Painel ? Painel->PaginaAtual() : QString(); }
};

// Gives a float's four IEEE bytes as hex, most significant first: 1.0f is 0x3F800000, so it
// becomes "3F 80 00 00".
QString Single(float f) {
  quint32 u;
  std::memcpy(&u, &f, 4);
  return QString("%1 %2 %3 %4")
      .arg(u >> 24, 2, 16, QChar('0'))
      .arg((u >> 16) & 0xFF, 2, 16, QChar('0'))
      .arg((u >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg(u & 0xFF, 2, 16, QChar('0'))
      .toUpper();
}

void Zintra(TContextoTour& c) {
  // A device object fed the records the demo device streams for an injection system.
  TClassDiagVexlin sessao(Pastas::Logs());
  auto& v = sessao.Vexlin();
  // Each record is hex text. Its first byte goes to MontaFrameBytes apart from the rest, and the
  // framed bytes enter the device object as if they had been received.
  auto chega = [&v](const QString& h) {
    const QByteArray b = ToBytes(h.toUpper());
    v.RecebeBytes(MontaFrameBytes(quint8(b[0]), b.mid(1)));
  };
  struct P {
    int id;
    const char* titulo;
    const char* unidade;
    int classe;
    float min, max;
  };
  const P ps[] = {{1001, "Rotação do motor", "rpm", 0, 780, 820},
                  {1002, "Temperatura do líquido de arrefecimento", "°C", 1, 88, 104},
                  {1003, "Tensão da bateria", "V", 3, 11.2f, 11.6f},
                  {1005, "Pressão do coletor de admissão", "kPa", 2, 30.5f, 48.25f},
                  {1006, "Sonda lambda banco 1", "V", 0, 0.1f, 0.85f},
                  {1007, "Avanço de ignição", "°", 0, 8, 14},
                  {1008, "Correção de combustível curto prazo", "%", 1, -6.5f, 7.25f},
                  {1009, "Posição da borboleta", "%", 4, 2, 3}};
  TObjectList<TClassParametro> params;
  const int n = int(std::size(ps));
  for (int i = 0; i < n; ++i) {
    auto& p = params.AddNew();
    p.FID = uint32_t(ps[i].id);
    p.FTitulo = ps[i].titulo;
    p.AddUnidade(1, ps[i].unidade);
    // The parameter record carries the count n, the 1-based index, the id as two bytes, the class,
    // and min and max as floats. For example, id 1001 is 0x03E9, written "03 e9" and upper-cased
    // by chega.
    chega(QString("66 03 00 00 %1 00 %2 %3 %4 ")
              .arg(n, 2, 16, QChar('0'))
              .arg(i + 1, 2, 16, QChar('0'))
              .arg(QString("%1").arg(ps[i].id, 4, 16, QChar('0')).insert(2, ' '))
              .arg(ps[i].classe, 2, 16, QChar('0')) +
          Single(ps[i].min) + " " + Single(ps[i].max));
  }
  const char* falhas[] = {"P0171: Mistura pobre - banco 1", "P0300: Falha de ignição aleatória",
                          "P0420: Eficiência do catalisador abaixo do limite", "P0115: Sensor de temperatura do motor"};
  const float ocorr[] = {31.5f, 22.0f, 14.75f, 9.5f};
  for (int i = 0; i < 4; ++i) {
    // Each fault record carries its 1-based index, the occurrence as a float, and the text in hex
    // ending in a zero byte. Three hint records follow, each naming the fault and the hint by
    // their 1-based index.
    chega(QString("66 01 00 04 %1 ").arg(i + 1, 2, 16, QChar('0')) + Single(ocorr[i]) + " " +
          TextoToHexa(QString::fromUtf8(falhas[i])) + " 00");
    const char* dicas[] = {"Verificar conector e chicote", "Verificar vazamento de ar na admissão",
                           "Substituir o sensor"};
    for (int k = 0; k < 3; ++k)
      chega(QString("66 01 01 %1 03 %2 ").arg(i + 1, 2, 16, QChar('0')).arg(k + 1, 2, 16, QChar('0')) +
            TextoToHexa(QString::fromUtf8(dicas[k])) + " 00");
  }

  auto* tela = new TTelaZintraTour();
  auto* lay = new QVBoxLayout(tela);
  lay->setContentsMargins(0, 0, 0, 0);
  // The lookup scans params by FID and gives null for an unknown id. It captures the local params,
  // so the panel must be gone before Zintra returns.
  auto* painel = new TframeZintra(&v, [&params](uint32_t id) -> const TClassParametro* {
    for (const auto& p : params)
      if (p.FID == id) return &p;
    return nullptr;
  }, tela);
  tela->Painel = painel;
  lay->addWidget(painel);
  tela->Mostra();
  painel->IniciaTela(tela, 0);
  c.Foto("zintra_inicio");
  painel->btnRelatorioClick();
  c.Foto("zintra_relatorio");
  painel->btnEstatisticasClick();
  c.Foto("zintra_estatisticas");
  // The solution window opens only when the panel shows at least one fault view, and it opens for
  // the first fault the device object holds.
  if (!painel->FViewsDtc.isEmpty()) {
    TfrmZintraSolucao::CarregaInfo(tela, *v.DtcZintraList().front());
    c.Foto("zintra_solucao");
    if (auto* s = TfrmZintraSolucao::Instancia()) s->hide();
  }
  // If Instancia gives null, delete does nothing.
  delete TfrmZintraSolucao::Instancia();
  tela->Fecha();
  c.Avanca(10);
  // Runs the deletions queued by Fecha right away, so the screen and the panel are destroyed
  // before sessao and params, which they reference, leave scope.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Orders 600 to 620 sort these three steps among themselves in this order.
TRegistraTour r1(600, "brevanta_conta", Conta);
TRegistraTour r2(610, "brevanta_oficina", Oficina);
TRegistraTour r3(620, "zintra", Zintra);

}  // namespace
}  // namespace tovra
