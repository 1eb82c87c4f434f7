#pragma once
// The links between screens that are built apart: a screen that must open another
// screen (or ask the account) goes through these slots, which the other screen's
// file fills when the program starts. An empty slot means the screen is not there
// yet: callers show "Indisponivel"/"SolicitacaoNaoDisponivel" (MostraIndisponivel).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tovra {

class TTela;
struct TSistemaDiagnostico;

struct TLigacoes {
  // ---- diagnosis screen (TfrmDiagnostico) ----
  // DownloadDoSistema of the chosen system (with its adapter programming code);
  // aoFechar runs when the diagnosis closes, aoErroFatal with the fatal error's text.
  std::function<void(const TSistemaDiagnostico& sistema, std::function<void()> aoFechar,
                     std::function<void(const QString&)> aoErroFatal)>
      AbreDiagnostico;

  // ---- live data (TfrmParamVersao2, TfrmAtuadorAjuste) ----
  // The values screen over the session's visible parameters; aoFechar when it closes,
  // aoPerdaLigacao when it lost the link (it is closed first). Answers the screen
  // shown, nullptr when it did not start (the caller says so).
  std::function<TTela*(std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao)> AbreParametros;
  // One actuator test (ajuste false) or adjustment (ajuste true) by catalogue id; as
  // above, but a test that does not start has said so itself.
  std::function<TTela*(int id, bool ajuste, std::function<void()> aoFechar, std::function<void()> aoPerdaLigacao)>
      AbreAtuadorAjuste;

  // ---- Brevanta account (online) ----
  std::function<bool()> ContaLogada;                 // a company is in the account state
  std::function<QString()> NomeEmpresa;              // the logged-in company's name
  std::function<int()> EmpresaID;                    // the logged-in company's id (0: none)
  std::function<void(std::function<void(bool logado)>)> AbreLoginBrevanta;
  std::function<void()> AbreBrevanta;                // the company/reports screen
  std::function<void()> Logout;
  std::function<void()> CarregaLoginSalvo;           // the selection screen's start check
  // The Zintra panel hosted by the diagnosis screen (nullptr when not built).
  std::function<QWidget*(QWidget* pai)> CriaFrameZintra;
  // A diagnosis report of the faults read (the fault view's report button).
  std::function<void()> AbreRelatorio;
  // Frees the account state at the finish (no call to the server).
  std::function<void()> LiberaConta;
  // True when the account holds a list of the company's devices and this serial
  // number is not in it (the diagnosis start then logs out).
  std::function<bool(quint32 nrSerie)> EquipamentoForaListaBrevanta;

  // ---- selection and diagnosis start (TfrmSelecao) ----
  // Back to the selection screen after a diagnosis, showing a message when given.
  std::function<void(const QString& titulo, const QString& texto)> VoltaSelecao;
  // Starts the diagnosis of the current selection's system for the automatic search
  // (connects first when needed); the candidate list is ListaBuscaAutomatica().
  std::function<void()> IniciaSistemaBuscaAutomatica;
  // The diagnosis screen closes itself (fatal error, diagnosis ended elsewhere).
  std::function<void()> FechaDiagnostico;
  // The tutorials of the fault views; a request while one is shown does nothing.
  std::function<void(int alturaLinhaFalha, std::function<void()> aoFechar)> AbreTutorialListaFalhas;
  std::function<void(std::function<void()> aoNaoMostrar, std::function<void()> aoFechar)> AbreTutorialDicas;
  // The system-information popup of the diagnosis screen: selection line, adapter,
  // script version, control-unit identification, the diagnosis layout's size.
  std::function<void(const QString& selecao, const QString& adaptador, const QString& versaoSistema,
                     const QString& uce, int larguraLayout, int alturaLayout, std::function<void()> aoFechar)>
      AbrePopupInfoSistema;

  // ---- automatic search (TfrmBuscaAutomatica) ----
  std::function<void()> AbreBuscaAutomatica;
  std::function<void()> ChamaUltimaBusca;
  // Brings the automatic-search screen forward (a diagnosis it started has closed).
  std::function<void()> TrazBuscaAutomatica;
};

TLigacoes& Ligacoes();
// Shows "Indisponivel"/"SolicitacaoNaoDisponivel".
void MostraIndisponivel();

// A screen file registers its slots with a static object of this type:
//   static TRegistraLigacao r([](TLigacoes& l) { l.AbreDiagnostico = ...; });
struct TRegistraLigacao {
  explicit TRegistraLigacao(const std::function<void(TLigacoes&)>& f);
};
// Runs every registration again (tests reset the slots between cases).
void ReaplicaLigacoes();

}  // namespace tovra
