// The tour's states of the vehicle selection, the diagnosis start, the device
// information, the recent systems, the tutorials and the system-information popup.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/selecaoatual.h"
#include "diagnosis/tovraconexao.h"
#include "screens/frminicial.h"
#include "screens/frmmeuvexlin.h"
#include "screens/frmpopupinfosistema.h"
#include "screens/frmselecao.h"
#include "screens/frmtutorial.h"
#include "screens/frmultacessados.h"
#include "screens/tour.h"

namespace tovra {

namespace {

using P = TfrmSelecao::TPagina;

QString U(const char* s) { return QString::fromUtf8(s); }

// Scans the page's model in row order and returns the first row whose title matches exactly, or -1
// when none does; LinhaTag below does the same by tag.
int Linha(TfrmSelecao* s, P p, const QString& titulo) {
  for (int i = 0; i < s->Modelo(p).Quantidade(); ++i)
    if (s->Modelo(p).Linha(i).titulo == titulo) return i;
  return -1;
}
int LinhaTag(TfrmSelecao* s, P p, qint64 tag) {
  for (int i = 0; i < s->Modelo(p).Quantidade(); ++i)
    if (s->Modelo(p).Linha(i).tag == tag) return i;
  return -1;
}
// Clicks only when the row exists: a missing title leaves the page as it is, and the tour still
// takes the pictures that follow.
void Escolhe(TfrmSelecao* s, P p, const QString& titulo) {
  const int i = Linha(s, p, titulo);
  if (i >= 0) s->ClicaLinha(p, i);
}
// The text goes into the search box before the action runs.
void Busca(TfrmSelecao* s, const QString& texto) {
  s->edtBusca->setText(texto);
  s->acnBuscaExecute();
}

// Walks one light vehicle from manufacturer to system, taking a picture of each page, then opens
// each of the four lists; each list is followed by Voltar, so the next one starts from the system
// page. Returns at once when there is no selection screen.
void Selecao(TContextoTour& c) {
  TfrmSelecao* s = c.Inicial->Selecao();
  if (!s) return;
  s->ClicaModalidade("icon_auto");
  c.Foto("selecao_montadoras");
  Escolhe(s, P::Montadora, "VOLKSWAGEN");
  c.Foto("selecao_grupos");
  Escolhe(s, P::Grupo, "GOL");
  c.Foto("selecao_modelos");
  Escolhe(s, P::Modelo, "GOL G5 1.0 TOTAL FLEX");
  c.Foto("selecao_categorias");
  Escolhe(s, P::Categoria, U("INJEÇÃO ELETRÔNICA"));
  c.Foto("selecao_sistemas");
  // The system row is picked by tag, not by title; with no such row nothing is clicked, and the
  // next pictures show whatever page is current.
  const int i = LinhaTag(s, P::Sistema, 101);
  if (i >= 0) s->ClicaLinha(P::Sistema, i);
  c.Foto("selecao_sistema_localizacao");
  s->tbcSistema->setCurrentWidget(s->tbiAdaptador1);
  c.Foto("selecao_sistema_adaptador");
  s->acnListaFalhasExecute();
  c.Foto("selecao_lista_falhas");
  s->Voltar();
  s->acnListaAtuadoresExecute();
  c.Foto("selecao_lista_atuadores");
  s->Voltar();
  s->acnListaAjustesExecute();
  c.Foto("selecao_lista_ajustes");
  s->Voltar();
  s->acnListaParamExecute();
  c.Foto("selecao_lista_parametros");
  s->Voltar();

  // Searches from the model page.
  s->Voltar();
  s->Voltar();
  s->Voltar();
  Busca(s, "gol 1.0");
  c.Foto("selecao_busca_grupo_modelo");
  // Choosing the mode again, then the manufacturer and group, sets up the second search with a
  // group already chosen.
  s->ClicaModalidade("icon_auto");
  Escolhe(s, P::Montadora, "VOLKSWAGEN");
  Escolhe(s, P::Grupo, "GOL");
  Busca(s, U("gol injeção"));
  c.Foto("selecao_busca_sistemas");
  // Hides any message the searches left open before the heavy-vehicle mode is chosen.
  TDialogos::HideMensagens();

  // A heavy vehicle whose system takes two cables.
  s->ClicaModalidade("icon_diesel");
  c.Foto("selecao_montadoras_pesados");
  Escolhe(s, P::Montadora, "SCANIA (PESADOS)");
  Escolhe(s, P::Grupo, U("SÉRIE R"));
  Escolhe(s, P::Modelo, "R 450 A6X4");
  Escolhe(s, P::Categoria, U("INJEÇÃO DIESEL"));
  const int j = LinhaTag(s, P::Sistema, 203);
  if (j >= 0) s->ClicaLinha(P::Sistema, j);
  s->tbcSistema->setCurrentWidget(s->tbiAdaptador2);
  c.Foto("selecao_sistema_dois_adaptadores");
  // After the two-cable picture, the adapter choice gets its own picture, and then the selection
  // goes back to its start.
  s->MostraEscolhaAdaptador();
  c.Foto("selecao_escolha_adaptador");
  s->MostraInicio();
}

void Telas(TContextoTour& c) {
  TfrmSelecao* s = c.Inicial->Selecao();
  if (!s) return;
  // Device information over the simulated device on its serial port.
  EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
  EscreveConfString(conf::kEquipamento, conf::kPortaUsb, c.PortaSimulador);
  s->acnMeuVexlinExecute();
  // Waits for the screen or for a message, whichever comes first: at most 400 rounds, each
  // advancing the tour by 10 and sleeping 5 ms, so the sleeps alone add up to at most 2 s.
  for (int i = 0; i < 400 && !s->MeuVexlinAberto() && !TDialogos::MensagemVisivel(); ++i) {
    c.Avanca(10);
    QThread::msleep(5);
  }
  c.Avanca(50);
  c.Foto("meu_vexlin");
  // Closes the device screen only if it opened; a message shown instead is hidden on the next
  // line.
  if (TfrmMeuVexlin* m = s->MeuVexlinAberto()) m->acnFecharExecute();
  TDialogos::HideMensagens();
  c.Avanca(50);

  // Recent systems: four tiles.
  Json l = Json::array();
  const char* sistemas[][4] = {{"VOLKSWAGEN", "GOL", "G5 1.0 TOTAL FLEX", "BOSCH ME7.5.10"},
                               {"FIAT", "PALIO", "FIRE 1.0 FLEX", "MAGNETI MARELLI IAW 4SF"},
                               {"CHEVROLET", "ONIX", "1.0 SPE/4", "ABS BOSCH 9.0"},
                               {"TOYOTA", "COROLLA", "2.0 DUAL VVT-I", "DENSO 275700"}};
  int k = 0;
  for (const auto& r : sistemas) {
    Json e = Json::object();
    // The entry's text and its sistema_id both grow with k, so the four tiles differ, with ids 101
    // to 104.
    e["str_data"] = "0" + std::to_string(k + 1) + "/12/2026 09:1" + std::to_string(k);
    e["str_montadora"] = r[0];
    e["str_grupo_modelo"] = r[1];
    e["str_modelo"] = r[2];
    e["str_sistema"] = r[3];
    e["str_ano"] = "(08>12)";
    e["sistema_id"] = 101 + k;
    e["modelo_id"] = 1001;
    e["lista_dtc"] = Json::array({Json{{"codigo", "P0120"}}});
    l.push_back(e);
    ++k;
  }
  s->AbreUltAcessados(l);
  c.Avanca(50);
  c.Foto("ultimos_sistemas");
  if (TfrmUltAcessados* u = s->UltAcessadosAberto()) u->acnBackExecute();
  c.Avanca(50);

  // The tutorials.
  AbreTutorialListaFalhas(56, {});
  // Each tutorial is pictured page by page: a picture, then Proxima, four times, then it is
  // closed; if no tutorial opened, nothing is pictured.
  if (TfrmTutorial* t = TutorialAberto()) {
    for (const char* f : {"tutorial_falhas_1", "tutorial_falhas_2", "tutorial_falhas_3", "tutorial_falhas_4"}) {
      c.Foto(f);
      t->Proxima();
    }
    t->acnFecharExecute();
  }
  c.Avanca(50);
  AbreTutorialDicas({}, {});
  if (TfrmTutorial* t = TutorialAberto()) {
    for (const char* f : {"tutorial_dicas_1", "tutorial_dicas_2", "tutorial_dicas_3", "tutorial_dicas_4"}) {
      c.Foto(f);
      t->Proxima();
    }
    t->acnFecharExecute();
  }
  c.Avanca(50);

  // The system-information popup.
  AbrePopupInfoSistema({"VOLKSWAGEN GOL G5 1.0 TOTAL FLEX - BOSCH ME7.5.10 (08 > 12)", "OBD (06 01 10 0E 07 01)",
                        "FLX 00101 v1", "ECU BOSCH ME7.5.10\nSW 1037394113\nHW 0261208772"},
                       QSize(1000, 560), {});
  // The popup gets a moment to lay out before its picture is taken.
  c.Avanca(50);
  c.Foto("info_sistema");
  if (TfrmPopupInfoSistema* p = PopupInfoSistema()) p->acnFecharExecute();
  c.Avanca(50);
  // Leaves the selection at its start, with no message or status showing.
  s->MostraInicio();
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
}

// Constructed during static initialization, before main runs, each pairing a name with one of the
// two functions above.
TRegistraTour gTourSelecao(200, "selecao", Selecao);
TRegistraTour gTourTelas(210, "telas_selecao", Telas);

}  // namespace

}  // namespace tovra
