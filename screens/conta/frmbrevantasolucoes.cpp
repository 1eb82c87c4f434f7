/*
 * Builds the tip editor once and reuses it: AddSolucao fills it for one fault and shows it, each
 * edit is passed through FiltraSolucao and the counter label refreshed, and saving hands
 * SalvaNovaSolucao a TNovaSolucao made from the field and the navigator's company data. FFalhaID
 * and FLista, set by AddSolucao, are the state the save reads, so AddSolucao must run before any
 * save. The save, the close button and Escape all leave through Sai, which raises FEvent_Close
 * before the screen closes; only a stored tip also reports 1 through FEvent_Result first.
 */
#include "screens/conta/frmbrevantasolucoes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dicionario.h"
#include "common/protege.h"
#include "online/solucoes.h"
#include "screens/base/navegacao.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

TfrmBrevantaSolucoes::TfrmBrevantaSolucoes(TNavegacao& navegador, QWidget* pai) : TTela("TfrmBrevantaSolucoes", navegador, pai) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  // The title comes with the fault (AddSolucao); the header's close icon, as on the
  // other screens.
  tema::TBarraTitulo& cabecalho = Cabecalho(QString());
  lblTitulo = cabecalho.titulo;
  btnFechar = tema::AcaoCabecalho(cabecalho, "btnFechar", "close_black", Tx("Fechar"));

  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(32, 24, 32, 24);
  corpo->setSpacing(12);
  lblFalha = new QLabel;
  lblFalha->setObjectName("lblFalha");
  lblFalha->setWordWrap(true);
  tema::Titulo(lblFalha, 14);
  lblPrompt = new QLabel(Tx("Digite a solução para a falha:"));
  lblPrompt->setObjectName("lblPrompt");
  edtSolucao = new QLineEdit;
  edtSolucao->setObjectName("edtSolucao");
  edtSolucao->setMaxLength(kMaxSolucao);
  edtSolucao->setMinimumHeight(tema::kAlturaBotao);
  lblCharDisp = new QLabel;
  lblCharDisp->setObjectName("lblCharDisp");
  lblCharDisp->setAlignment(Qt::AlignRight);
  lblCharDisp->setStyleSheet("color:#5F6368");
  btnSalvar = new QPushButton;
  btnSalvar->setObjectName("btnSalvar");
  tema::BotaoPrimario(btnSalvar);
  btnSalvar->setMinimumHeight(tema::kAlturaBotao);
  corpo->addWidget(lblFalha);
  corpo->addWidget(lblPrompt);
  corpo->addWidget(edtSolucao);
  corpo->addWidget(lblCharDisp);
  corpo->addWidget(btnSalvar, 0, Qt::AlignRight);
  corpo->addStretch();
  raiz->addLayout(corpo, 1);

  // textEdited fires on user edits only, not on setText, so writing the filtered text back in
  // edtSolucaoTyping does not run this handler again.
  connect(edtSolucao, &QLineEdit::textEdited, this,
          [this](const QString& t) { Protege("edtSolucaoTyping", [&] { edtSolucaoTyping(t); }); });
  connect(btnSalvar, &QPushButton::clicked, this, [this] { Protege("btnSalvarClick", [this] { btnSalvarClick(); }); });
  connect(btnFechar, &QPushButton::clicked, this, [this] { Protege("btnFecharClick", [this] { Sai(); }); });
}

void TfrmBrevantaSolucoes::AddSolucao(const QString& codigo, const QString& descricao, int falhaId,
                                      TListaSolucoesComEmpresa* lista) {
  // Kept for btnSalvarClick; lista is held as a raw pointer, so it must outlive the editor's use,
  // and a null one is accepted.
  FFalhaID = falhaId;
  FLista = lista;
  lblTitulo->setText(TDicionario::TraduzUpper("NovaSolucao"));
  lblFalha->setText(codigo + " - " + descricao);
  edtSolucao->clear();
  // The counter starts from an empty text because the field was just cleared.
  lblCharDisp->setText(TextoCharDisp(QString()));
  btnSalvar->setText(TDicionario::Traduz("SalvarSolucao"));
  Mostra();
  edtSolucao->setFocus();
}

void TfrmBrevantaSolucoes::edtSolucaoTyping(const QString& texto) {
  const QString f = FiltraSolucao(texto);
  if (f != texto) {
    // The cursor is kept but clamped to the filtered length, since filtering can remove
    // characters: cursor 5 in a text filtered down to 3 characters lands at 3.
    const int cursor = edtSolucao->cursorPosition();
    edtSolucao->setText(f);
    edtSolucao->setCursorPosition(std::min(cursor, int(f.size())));
  }
  lblCharDisp->setText(TextoCharDisp(f));
}

void TfrmBrevantaSolucoes::btnSalvarClick() {
  // With no list given, the tip is saved against this local empty list, discarded afterwards, so
  // SalvaNovaSolucao always receives a reference.
  TListaSolucoesComEmpresa vazia;
  TNovaSolucao n;
  n.Texto = edtSolucao->text();
  n.FalhaID = FFalhaID;
  n.EmpresaID = Navegador().EmpresaID();
  n.NomeEmpresa = Navegador().NomeEmpresa();
  n.Online = Navegador().Online();
  // On failure the editor stays open with the typed text, and neither event fires.
  if (!SalvaNovaSolucao(n, FLista ? *FLista : vazia)) return;
  if (FEvent_Result) FEvent_Result(1);
  Sai();
}

bool TfrmBrevantaSolucoes::TeclaEscape() {
  Sai();
  return true;
}

void TfrmBrevantaSolucoes::Sai() {
  if (FEvent_Close) FEvent_Close();
  Fecha();
}

}  // namespace tovra
