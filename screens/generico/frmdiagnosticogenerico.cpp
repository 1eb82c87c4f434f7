/*
 * Hosts the generic OBD diagnosis. The constructor builds one workflow over the owned session, the
 * six view frames in a stacked widget with a checkable button each, and wires the frames'
 * callbacks back here. MostraVisao reads a view the first time it is shown. Fault lists from the
 * Falhas view become a system read registered with the navigator; the workshop report reads
 * readiness again, registers the last faults with it and, after login, passes customer and plate
 * to the new report screen. Closing stops the values screen, closes the session and reports
 * whether the end was fatal.
 */
#include "screens/generico/frmdiagnosticogenerico.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "catalogue/codigos_genericos.h"
#include "common/dialogos.h"
#include "device/elm327/obd.h"
#include "common/protege.h"
#include "common/textos.h"
#include "screens/base/navegacao.h"
#include "screens/base/tema.h"
#include "screens/conta/frmbrevantanovorelatorio.h"
#include "screens/generico/framegenericofalhas.h"
#include "screens/generico/framegenericoparametros.h"
#include "screens/generico/framegenericoprontidao.h"
#include "screens/generico/framegenericorelatorio.h"
#include "screens/generico/framegenericotestes.h"
#include "screens/generico/framegenericoveiculo.h"
#include "fluxos/generico/fonte_valores_obd.h"

namespace tovra {

TfrmDiagnosticoGenerico::TfrmDiagnosticoGenerico(TNavegacao& navegador, std::unique_ptr<TSessaoObd> sessao,
                                                 QWidget* pai)
    : TTela("TfrmDiagnosticoGenerico", navegador, pai), FSessao(std::move(sessao)) {
  // The workflow keeps a reference to *FSessao, so the session must exist first and outlive it;
  // the destructor resets them in that order.
  FFluxo = std::make_unique<TFluxoDiagnosticoGenerico>(*FSessao, navegador.Catalogo());
  QPointer<TfrmDiagnosticoGenerico> eu(this);
  FFluxo->AoEncerrar = [eu] {
    // the message is up; the screen goes once the read that found the loss has returned
    if (!eu) return;
    eu->FFatal = true;
    // The close is queued so the read that found the lost adapter returns before the screen goes;
    // FFatal is set now so FormClose reports the end as fatal.
    QMetaObject::invokeMethod(
        eu,
        [eu] {
          if (eu && !eu->Fechando()) eu->Fecha();
        },
        Qt::QueuedConnection);
  };

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  raiz->setSpacing(0);
  tema::TBarraTitulo& cabecalho = Cabecalho(Tx("Veículo").toUpper());
  lblTitulo = cabecalho.titulo;
  btnFechar = tema::AcaoCabecalho(cabecalho, "btnFechar", "close_black", Tx("Fechar o diagnóstico"));
  btnFechar->setFixedSize(tema::kAlturaBotao, tema::kAlturaBotao);
  connect(btnFechar, &QPushButton::clicked, this, [this] { Protege("acnFecharExecute", [this] { Fechar(); }); });

  auto* recBotoes = new QWidget;
  recBotoes->setObjectName("recBotoes");
  auto* linha = new QHBoxLayout(recBotoes);
  linha->setContentsMargins(8, 4, 8, 4);
  tbcGenerico = new QStackedWidget;
  tbcGenerico->setObjectName("tbcGenerico");

  FframeParametros = new TframeGenericoParametros(*FFluxo);
  auto* falhas = new TframeGenericoFalhas(*FFluxo);
  auto* relatorio = FframeRelatorio = new TframeGenericoRelatorio(*FFluxo);
  // This order matches FTitulos and the button names below: index 0 is Veículo, 5 is Relatório.
  FFrames = {new TframeGenericoVeiculo(*FFluxo), new TframeGenericoProntidao(*FFluxo), falhas,
             FframeParametros, new TframeGenericoTestes(*FFluxo), relatorio};
  falhas->AoLer = [this](const QList<TFalhasEcu>& f) { RegistraFalhasLidas(f); };
  relatorio->AoRelatorioOficina = [this] { RelatorioOficina(); };
  // a new vehicle for the workshop's report: the generic system of the catalogue
  navegador.NovoDiagnosticoLido(codigos_genericos::kModelo);
  FTitulos = {QString::fromUtf8("Veículo"), QString::fromUtf8("Prontidão"), "Falhas", QString::fromUtf8("Parâmetros"),
              "Testes de monitores", QString::fromUtf8("Relatório")};
  const char* nomes[] = {"btnVisaoVeiculo", "btnVisaoProntidao", "btnVisaoFalhas",
                         "btnVisaoParametros", "btnVisaoTestes", "btnVisaoRelatorio"};
  // FFrames, FTitulos and nomes hold six entries each; the loop runs over FFrames, so a new view
  // needs an entry in all three.
  for (int i = 0; i < FFrames.size(); ++i) {
    auto* b = new QPushButton(Tx(FTitulos[i]), recBotoes);
    b->setObjectName(nomes[i]);
    b->setCheckable(true);
    b->setFixedHeight(tema::kAlturaBotao);
    tema::BotaoSecundario(b);
    b->setStyleSheet(b->styleSheet() + "QPushButton{min-height:44px;padding:0 8px;}"
                                       "QPushButton:checked{background:#F7B932;border-color:#F9963B;font-weight:bold;}");
    connect(b, &QPushButton::clicked, this, [this, i] { Protege("btnVisaoClick", [this, i] { MostraVisao(i); }); });
    linha->addWidget(b, 1);
    botoesVisao << b;
    tbcGenerico->addWidget(FFrames[i]);
  }
  raiz->addWidget(recBotoes);
  raiz->addWidget(tbcGenerico, 1);

  // The values screen opened earlier from here is closed before a new one is opened over the same
  // session.
  FframeParametros->AoVerValores = [this](const QList<quint8>& pids) {
    // the values screen owns its source and reading; this screen stays below it
    FechaValores();
    FValoresTela = Navegador().AbreValores(std::make_unique<TFonteValoresObd>(*FSessao, pids), nullptr, nullptr);
  };
}

void TfrmDiagnosticoGenerico::FechaValores() {
  // the values screen's reading goes while the session it reads is still open
  if (TTela* t = FValoresTela.data(); t && !t->Fechando()) t->Fecha();
  FValoresTela = nullptr;
}

TfrmDiagnosticoGenerico::~TfrmDiagnosticoGenerico() {
  FechaValores();
  // The workflow goes before the session it refers to, and FechaValores first because the values
  // source reads that session too.
  FFluxo.reset();
  FSessao.reset();
}

// FVisao is -1 until a view is shown, giving an empty page name.
QString TfrmDiagnosticoGenerico::PaginaAtual() const { return FVisao >= 0 ? FTitulos.value(FVisao) : QString(); }

void TfrmDiagnosticoGenerico::Retraduz(const QString& de, const QString& para) {
  TTela::Retraduz(de, para);
  for (int i = 0; i < botoesVisao.size(); ++i) botoesVisao[i]->setText(Tx(FTitulos[i]));
  // Before any view was shown the title uses Veículo's.
  lblTitulo->setText(Tx(FTitulos.value(FVisao < 0 ? 0 : FVisao)).toUpper());
  for (TframeGenerico* f : FFrames) f->Retraduz();
}

void TfrmDiagnosticoGenerico::MostraVisao(int indice) {
  // After the adapter is lost no view is shown or read.
  if (indice < 0 || indice >= FFrames.size() || FFluxo->Encerrado()) return;
  FVisao = indice;
  for (int i = 0; i < botoesVisao.size(); ++i) botoesVisao[i]->setChecked(i == indice);
  tbcGenerico->setCurrentIndex(indice);
  lblTitulo->setText(Tx(FTitulos[indice]).toUpper());
  TframeGenerico* f = FFrames[indice];
  if (!f->Lida()) {
    TDialogos::StatusShow(Tx("Lendo o veículo..."));
    f->Le();
    if (!FFluxo->Encerrado()) TDialogos::StatusHide();
  }
}

void TfrmDiagnosticoGenerico::RegistraFalhasLidas(const QList<TFalhasEcu>& falhas, const QString& prontidao) {
  FFalhasLidas = falhas;
  FFalhasForamLidas = true;
  TSistemaLido s;
  s.Montadora = Tx("GENÉRICO");
  s.Grupo = "AUTO";
  // Without a VIN the model is just "OBD"; otherwise "OBD VIN " followed by the VIN.
  s.Modelo = FFluxo->Vin().isEmpty() ? QString("OBD") : "OBD VIN " + FFluxo->Vin();
  s.Sistema = Tx("OBD-II genérico (ELM327)");
  // the readiness for the emission inspection travels beside the system's name
  if (!prontidao.isEmpty()) s.Sistema += " - " + prontidao;
  s.ModeloID = codigos_genericos::kModelo;
  s.SistemaID = codigos_genericos::kSistema;
  for (const TFalhasEcu& e : falhas) {
    // The unit's name, else its sender address, else a fixed text.
    const QString unidade = !e.nome.isEmpty() ? e.nome : !e.emissor.isEmpty() ? e.emissor : Tx("unidade sem endereço");
    for (const TFalhaGenerica& x : e.falhas) {
      TFalhaLida l;
      l.Codigo = x.codigo;
      l.Descricao = QString("%1 (%2, %3)").arg(x.texto, NomeTipoFalha(x.tipo).toLower(), unidade);
      // Freeze-frame values go only on the stored code the unit reported as frozen; the same code
      // with another type gets none.
      if (x.codigo == e.codigoCongelado && x.tipo == TTipoFalhaObd::Armazenada) {
        QStringList v;
        for (const obd::TValor& c : e.congelado)
          v << (Tx(c.nome) + " " + TextoNumeroObd(c.valor, c.unidade) + " " + Tx(c.unidade)).trimmed();
        if (!v.isEmpty()) l.Descricao += Tx(". Congelamento: ") + v.join("; ");
      }
      s.Falhas.push_back(std::move(l));
    }
  }
  // a read without codes keeps the vehicle on the report with none
  Navegador().RegistraSistemaLido(s);
}

void TfrmDiagnosticoGenerico::RelatorioOficina() {
  // RegistraFalhasLidas both sets the flag and registers a system, so a Falhas read must come
  // first.
  if (!FFalhasForamLidas || Navegador().SistemasLidos().empty()) {
    TDialogos::MensagemShow("Atencao", Tx("Leia as falhas antes de gerar o relatório."));
    return;
  }
  // the readiness as it is now goes on the report with the codes last read
  TDialogos::StatusShow(Tx("Lendo o veículo..."));
  const TDadosProntidao p = FFluxo->LeProntidao();
  // A lost adapter here stops before anything is registered or the login opens.
  if (FFluxo->Encerrado()) return;
  TDialogos::StatusHide();
  // An unread readiness passes an empty text, which leaves the system name without a readiness
  // part.
  RegistraFalhasLidas(FFalhasLidas, p.lida ? p.resumo : QString());
  QPointer<TfrmDiagnosticoGenerico> eu(this);
  // The screen may close while the login is up, hence the QPointer and Fechando checks.
  Navegador().AbreLoginBrevanta([eu](bool logado) {
    if (!eu || eu->Fechando()) return;
    if (logado) {
      // the customer and plate typed on the Relatório view go on, where nothing was typed there yet
      auto* novo = qobject_cast<TfrmBrevantaNovoRelatorio*>(eu->Navegador().AbreNovoRelatorio());
      if (novo && eu->FframeRelatorio) {
        const std::pair<QLineEdit*, QLineEdit*> campos[] = {{eu->FframeRelatorio->edtCliente, novo->edtCliente},
                                                            {eu->FframeRelatorio->edtPlaca, novo->edtPlaca}};
        // A field is copied, trimmed, only when the report's field is blank and the frame's is
        // not: a plate typed as " ABC1234 " into an empty report field becomes "ABC1234".
        for (const auto& [de, para] : campos)
          if (para && para->text().trimmed().isEmpty() && !de->text().trimmed().isEmpty()) para->setText(de->text().trimmed());
      }
    } else
      TDialogos::MensagemShow("Informacao", "LoginCancelado");
  });
}

void TfrmDiagnosticoGenerico::Fechar() {
  QPointer<TfrmDiagnosticoGenerico> eu(this);
  TDialogos::PerguntaShow("Confirmacao", "ConfirmaFecharDiag", [eu](int r) {
    // Only an OK answer closes, and never a screen already closing.
    if (!eu || r != kResultadoOk || eu->Fechando()) return;
    eu->Fecha();
  });
}

bool TfrmDiagnosticoGenerico::TeclaEscape() {
  Fechar();
  return true;
}

void TfrmDiagnosticoGenerico::FormClose() {
  FechaValores();
  // AoTerminar is copied before the call so the callable stays alive even if the call replaces or
  // clears the member.
  if (FSessao) FSessao->Fecha();
  if (AoTerminar) {
    auto f = AoTerminar;
    f(FFatal);
  }
}

}  // namespace tovra
