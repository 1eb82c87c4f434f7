// The tour's states of the start, the dialogs, the device list and the update panel.
#include <QApplication>
#include <QListWidget>
#include <QProgressBar>

#include "common/dialogos.h"
#include "common/tempo.h"
#include "diagnosis/tovraconexao.h"
#include "screens/dialogos_widgets.h"
#include "screens/frmatualizacao.h"
#include "screens/frminicial.h"
#include "screens/frmlistabt.h"
#include "screens/frmselecao.h"
#include "screens/frmviewprogress.h"
#include "screens/tour.h"

namespace tovra {

namespace {

void Inicio(TContextoTour& c) {
  c.Foto("inicio_modalidades");
  // The update check of the selection screen: a first start offers the update.
  TfrmAtualizacao* at = c.Inicial->Atualizacao();
  bool fotografou = false;
  if (at) {
    // Photographs the update panel once, at the first progress report where the panel is visible
    // and its bar stands at 20 or more.
    at->AoProgresso = [&] {
      auto* p = at->Painel();
      if (!fotografou && p && p->isVisible() && p->pgbAtualizacao->value() >= 20) {
        fotografou = true;
        c.Foto("atualizacao_em_andamento");
      }
    };
  }
  // Advancing the virtual clock 1100 ms lets the timers fire; a question shown by then is
  // photographed and accepted.
  c.Avanca(1100);
  if (TDialogos::MensagemVisivel()) {
    c.Foto("atualizacao_pergunta");
    TDialogos::PressionaOk();
  }
  c.Avanca(100);
  // The callback captures this step's locals by reference, so it is cleared before the step
  // returns.
  if (at) at->AoProgresso = nullptr;
  TDialogos::HideMensagens();

  if (auto* s = c.Inicial->Selecao()) {
    s->MostraMenu(true);
    c.Foto("inicio_menu");
    s->MostraMenu(false);
  }
}

void Dialogos(TContextoTour& c) {
  TDialogos::MensagemShow("Informacao", "Conexão com o equipamento estabelecida com sucesso.");
  c.Foto("dialogo_mensagem");
  TDialogos::PerguntaShow("Confirmacao", "ConfirmaFecharSW");
  c.Foto("dialogo_pergunta");
  TDialogos::MensagemPersonShow("Atencao", "Ligue a ignição e mantenha o motor desligado. Deseja continuar?", "Continuar",
                                "01", "Cancelar", "02");
  c.Foto("dialogo_botoes");
  TDialogos::HideMensagens();
  TDialogos::StatusShow("Aguarde");
  c.Foto("dialogo_status");
  TDialogos::MensagemStatusShow("Lendo informações do equipamento, aguarde...");
  c.Foto("dialogo_aviso");
  TDialogos::HideMensagens();
  TDialogos::InputAno("Ano do veículo", "Informe o ano de fabricação do veículo", {});
  c.Foto("entrada_ano");
  TDialogos::InputDados("Código", "Informe o código de acesso da central (hexadecimal)", {}, 8, 1);
  c.Foto("entrada_hexa");
  // Submitting "ABC-" produces the picture named entrada_invalida; the entry is cancelled
  // afterwards.
  TDialogos::EntradaOk("ABC-");
  c.Foto("entrada_invalida");
  TDialogos::EntradaCancel();
  // A notice window still left in the dialog layer is hidden before the progress picture is taken.
  if (auto* a = c.Inicial->CamadaDialogos()->findChild<QWidget*>("TfrmAviso")) a->hide();
  TfrmViewProgress::Mostra(c.Inicial->CamadaDialogos(), "Analisando os dados do veículo", "Parâmetro 12 de 40", 12, 40);
  // Insets the frame 340 px left and right and 250 px top and bottom: a 1280×800 layer gives a
  // 600×300 frame at (340, 250).
  TfrmViewProgress::Frame()->setGeometry(c.Inicial->CamadaDialogos()->rect().adjusted(340, 250, -340, -250));
  c.Foto("progresso");
  TfrmViewProgress::Fecha();
}

void ListaBT(TContextoTour& c) {
  TEventosListaBT ev;
  auto* l = new TfrmListaBT(ev);
  // Three ports are listed, the first flagged true and the other two false.
  l->ListarPortas({{"BT-123", true}, {"BT-2071", false}, {"BT-5540", false}});
  l->Mostra();
  c.Foto("lista_bluetooth");
  l->Fecha();
  // Advancing the clock lets the closed list be deleted before the next step starts.
  c.Avanca(10);
}

// Orders 100 to 120 fall in the start-up group of the header's numbering.
TRegistraTour r1(100, "inicio", Inicio);
TRegistraTour r2(110, "dialogos", Dialogos);
TRegistraTour r3(120, "lista_bluetooth", ListaBT);

}  // namespace
}  // namespace tovra
