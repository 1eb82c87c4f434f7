/*
 * Shows a stored report read-only and offers four outputs: e-mail through FEnvio, text copied to
 * the clipboard and saved to a .txt file, a PDF file, and printing. DefineRelatorio takes
 * ownership of the report, fixes its language and lays it out; AbreRelatorio fills the labels and
 * the list from the report helpers and runs again after each retranslation. Each output does
 * nothing while no report is set. FEmpresaMostrada remembers which company and language the
 * company block shows, so that block is rebuilt only when one of them changes.
 */
#include "screens/conta/frmrelatorio.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogos.h"
#include "common/protege.h"
#include "online/relatorio_texto.h"
#include "screens/conta/relatorio_impressao.h"
#include "screens/base/tema.h"
#include "common/textos.h"

namespace tovra {

namespace {

}  // namespace

TfrmRelatorio::TfrmRelatorio(TNavegacao& navegador) : TTela("TfrmRelatorio", navegador) {
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  btnVoltar = tema::BotaoIcone("btnVoltar", "back_black", Tx("Voltar"), this);
  tema::TBarraTitulo& cabecalho = Cabecalho(Tx("RELATÓRIO"), btnVoltar);
  lblTitulo = cabecalho.titulo;
  btnEmail = tema::NovoBotao("btnEmail", Tx("Enviar por e-mail"), cabecalho.barra, false);
  btnCompartilhar = tema::NovoBotao("btnCompartilhar", Tx("Compartilhar texto"), cabecalho.barra, false);
  btnImprimir = tema::NovoBotao("btnImprimir", Tx("Imprimir"), cabecalho.barra, false);
  btnPdf = tema::NovoBotao("btnPdf", Tx("Salvar PDF"), cabecalho.barra, true);
  // The four output buttons go on the header bar after the title, in this order.
  for (auto* b : {btnEmail, btnCompartilhar, btnImprimir, btnPdf}) cabecalho.layout->addWidget(b);

  auto* corpo = new QWidget(this);
  auto* v = new QVBoxLayout(corpo);
  v->setContentsMargins(24, 16, 24, 16);
  v->setSpacing(8);
  lblOperador = new QLabel(corpo);
  lblOperador->setObjectName("lblOperador");
  lblOperador->setProperty("papel", "subtitulo");
  auto* cartao = new QFrame(corpo);
  cartao->setProperty("papel", "cartao");
  auto* vc = new QHBoxLayout(cartao);
  auto* ve = new QVBoxLayout();
  lblEmpresaNome = new QLabel(cartao);
  lblEmpresaNome->setObjectName("lblEmpresaNome");
  tema::Titulo(lblEmpresaNome, 14);
  lblEmpresaDados = new QLabel(cartao);
  lblEmpresaDados->setObjectName("lblEmpresaDados");
  ve->addWidget(lblEmpresaNome);
  ve->addWidget(lblEmpresaDados);
  lblCliente = new QLabel(cartao);
  lblCliente->setObjectName("lblCliente");
  lblCliente->setAlignment(Qt::AlignTop | Qt::AlignRight);
  vc->addLayout(ve, 1);
  vc->addWidget(lblCliente, 1);
  ltvFalhas = new QListWidget(corpo);
  ltvFalhas->setObjectName("ltvFalhas");
  ltvFalhas->setWordWrap(true);
  v->addWidget(lblOperador);
  v->addWidget(cartao);
  v->addWidget(ltvFalhas, 1);
  raiz->addWidget(corpo, 1);

  connect(btnVoltar, &QPushButton::clicked, this, [this] { Protege("btnVoltarErro", [this] { Fecha(); }); });
  connect(btnEmail, &QPushButton::clicked, this, [this] { Protege("btnEmailErro", [this] { btnEmailClick(); }); });
  connect(btnCompartilhar, &QPushButton::clicked, this,
          [this] { Protege("btnCompartilharErro", [this] { btnCompartilharClick(); }); });
  connect(btnPdf, &QPushButton::clicked, this, [this] { Protege("btnPdfErro", [this] { btnPdfClick(); }); });
  connect(btnImprimir, &QPushButton::clicked, this,
          [this] { Protege("btnImprimirErro", [this] { btnImprimirClick(); }); });
}

TfrmRelatorio::~TfrmRelatorio() = default;

void TfrmRelatorio::DefineRelatorio(std::unique_ptr<TClassBrevantaRelatorio> r) {
  // The screen owns the report from here; a later call replaces it, and a null one leaves the
  // screen as it was.
  FRelatorio = std::move(r);
  // Its language is fixed as it opens: a change of the program's language later
  // changes the buttons, not the report.
  if (FRelatorio) FRelatorio->FIdioma = IdiomaRelatorio(*FRelatorio);
  AbreRelatorio();
}

void TfrmRelatorio::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  // The walk may have taken a text of the report for one of the screen's: the
  // report is laid out again in its own language.
  FEmpresaMostrada.clear();
  AbreRelatorio();
}

void TfrmRelatorio::AbreRelatorio() {
  if (!FRelatorio) return;
  const auto& r = *FRelatorio;
  lblOperador->setText(TituloRelatorio(r));
  // The company block in the report's language: rebuilt when the company or the language differs.
  const QString empresa = r.FEmpresa.FRazao_Social + '\n' + IdiomaRelatorio(r);
  // A blank name label also forces the rebuild, whatever the key says.
  if (FEmpresaMostrada != empresa || lblEmpresaNome->text().isEmpty()) {
    const TBlocoEmpresa b = BlocoEmpresa(r.FEmpresa, IdiomaRelatorio(r));
    lblEmpresaNome->setText(b.FNome);
    lblEmpresaDados->setText(b.FLinhas.join('\n'));
    FEmpresaMostrada = empresa;
  }
  lblCliente->setText(BlocoCliente(r).join('\n'));
  // The list is cleared and filled again on each call, so a retranslation leaves no old rows
  // behind.
  ltvFalhas->clear();
  for (const TLinhaFalhaRelatorio& l : LinhasFalhas(r, true)) {
    // A row with a system name is a heading in bold on the background colour; other rows show
    // their own text, green when marked as no fault, with any chosen solution on an indented line
    // labelled in the report's language.
    QString t = l.FSistema.isEmpty() ? l.FTexto : l.FSistema;
    if (!l.FSolucao.isEmpty()) t += TxEm("\n   Solução: ", IdiomaRelatorio(r)) + l.FSolucao;
    auto* item = new QListWidgetItem(t, ltvFalhas);
    if (!l.FSistema.isEmpty()) {
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
      item->setBackground(tema::kFundo);
    } else if (l.FSemFalha) {
      item->setForeground(tema::kVerde);
    }
  }
}

void TfrmRelatorio::btnEmailClick() {
  if (FRelatorio) FEnvio.Envia(*FRelatorio);
}

QString TfrmRelatorio::btnCompartilharClick() {
  if (!FRelatorio) return {};
  const QString texto = TextoCompartilhar(*FRelatorio);
  // The clipboard is set first, so it holds the text even when saving the file fails.
  if (auto* cb = QApplication::clipboard()) cb->setText(texto);
  const QString arquivo = ArquivoRelatorio(*FRelatorio, ".txt");
  // The report's folder is created when missing; a failed open or write shows the path and returns
  // an empty string, which callers can test for.
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0) {
    TDialogos::MensagemShow("Falha", Tx("Não foi possível salvar o texto do relatório em ") + arquivo);
    return {};
  }
  f.close();
  TDialogos::MensagemShow("Informacao", Tx("Texto do relatório copiado e salvo em ") + arquivo);
  return arquivo;
}

QString TfrmRelatorio::btnPdfClick() {
  if (!FRelatorio) return {};
  const QString arquivo = ArquivoRelatorio(*FRelatorio, ".pdf");
  // The path is returned on success; on failure an empty string, after the message.
  if (!GravaPdfRelatorio(*FRelatorio, arquivo)) {
    TDialogos::MensagemShow("Falha", Tx("Não foi possível salvar o PDF em ") + arquivo);
    return {};
  }
  TDialogos::MensagemShow("Informacao", Tx("Relatório salvo em PDF: ") + arquivo);
  return arquivo;
}

void TfrmRelatorio::btnImprimirClick() {
  if (!FRelatorio) return;
  // With printers installed the system's print dialog chooses among them (and offers
  // a file too). Without any it would offer nothing but a file, in a window of its
  // own: the report is printed to a PDF file of its own after a question instead.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
    QPrinter impressora(QPrinter::HighResolution);
    // The print job's name uses the report's language and its id.
    impressora.setDocName(TxEm("Relatório ", IdiomaRelatorio(*FRelatorio)) + FRelatorio->FID);
    QPrintDialog dlg(&impressora, this);
    // Cancelling the dialog prints nothing.
    if (dlg.exec() != QDialog::Accepted) return;
    DesenhaRelatorio(impressora, *FRelatorio);
    return;
  }
  TDialogos::PerguntaShow(Tx("Imprimir"),
                          Tx("Nenhuma impressora está instalada neste computador. Deseja imprimir o "
                                            "relatório em um arquivo PDF?"),
                          [this](int r) {
                            // Runs inside Protege, and only when the answer is OK.
                            if (r == kResultadoOk) Protege("btnImprimirErro", [this] { ImprimeEmArquivo(); });
                          });
}

QString TfrmRelatorio::ImprimeEmArquivo() {
  if (!FRelatorio) return {};
  // Given a different suffix from btnPdfClick's ".pdf", so printing to a file and saving a PDF
  // make separate files.
  const QString arquivo = ArquivoRelatorio(*FRelatorio, "_impressao.pdf");
  if (!GravaPdfRelatorio(*FRelatorio, arquivo)) {
    TDialogos::MensagemShow("Falha", Tx("Não foi possível imprimir o relatório em ") + arquivo);
    return {};
  }
  TDialogos::MensagemShow("Informacao", Tx("Relatório impresso no arquivo: ") + arquivo);
  return arquivo;
}

bool TfrmRelatorio::TeclaEscape() {
  Fecha();
  return true;
}

}  // namespace tovra
