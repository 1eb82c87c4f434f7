#pragma once
// The workflow of the faults view TframeFalhas, apart from its widgets: asking the
// control unit for its faults and waiting for them, erasing them, turning the
// faults read into rows with their catalogue texts, the diagnosis fault list and
// its record on the device, the Brevanta solution marks, and the fault detail with
// its solutions and likes. The fault web search's queries (TfrmBuscaFalhas) live
// here too; the solution editor's rules are the account's (online/solucoes.h).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/tempo.h"
#include "diagnosis/falhas.h"
#include "fluxos/diagnostico/contexto_diagnostico.h"
#include "online/brevanta_registros.h"
#include "online/solucoes.h"

namespace tovra {

class TClassDiagVexlin;
class TCatalogo;

// The solution mark of a fault row.
enum class TMarcaSolucao { Nenhuma, ComSolucao, SemServico };

struct TLinhaFalha {
  QString Texto;        // "txtMain": code + " - " + full description, or the informative text
  bool Falha = false;   // false: an informative row
  int FalhaID = 0;      // tag
  QString Json;         // tag string: the fault of this diagnosis in JSON form
  TClassFalhaDTB Dados; // the same, read back
  TMarcaSolucao Marca = TMarcaSolucao::Nenhuma;
  QString Codigo;       // shown code
  QString DescMsgAdic;  // description with its additional message
};


struct TFalhasHooks {
  std::function<bool()> Online;           // the internet answered at start-up
  std::function<bool()> Logado;           // a company is logged in to Brevanta
  std::function<int()> EmpresaID;         // the logged-in company's id (0: none)
  std::function<QString()> NomeEmpresa;   // its legal name
  std::function<long long()> NrSerie;     // the device's serial number
  std::function<void()> LinhasMudaram;    // the rows changed: redraw the list
  std::function<void(int linha)> SolicitaLogin;  // FEventSolicitaLogin
  std::function<void()> DetalheMudou;     // the detail page must show the selected fault
  std::function<void()> ApagandoFalhas;   // the erase was asked (the diagnosis shows the notice)
  // The tutorials: the fault-list one pointing at a row (after the solution marks),
  // the tips one (the first detail opened after a load).
  std::function<void(int linha)> MostraTutorialLista;
  std::function<void()> MostraTutorialDicas;
};

class TFluxoFalhas {
 public:
  static constexpr int kTicksFalhas = 40;
  static constexpr int kContagemFalhas = 30;

  // The faults of contexto's diagnosis (its session, system, state and catalogue).
  TFluxoFalhas(TContextoDiagnostico& contexto, TFalhasHooks hooks);
  ~TFluxoFalhas();

  // The status and message texts (the catalogue's when not given).
  void DefineTextos(TTextosFalha textos) { FTextos = std::move(textos); FTemTextos = true; }

  void IniciaTela();
  void SolicitaFalhas();   // acnSolicitaFalhasExecute
  void ApagaFalhas();      // acnApagaFalhasExecute
  void CarregaFalhas();    // the device reported the end of the faults
  void FalhasApagadas();   // after the "FalhasApagadas" notice
  void CloseFrame();
  // The tips tutorial's "Não mostrar mais": the setting is stored false and saved.
  void NaoMostrarDicas();
  // The tips are due: once per diagnosis, while the setting allows them.
  bool DicasDevidas() const;

  // A tap on a row: the detail, or the login request; nothing when the service
  // did not answer or the row holds no fault.
  void ClicaLinha(int linha);
  void CarregaDetalheFalha(int linha);
  void Anterior();
  void Proxima();
  // A tap at x on a solution row of the given width: toggles the like when it
  // falls in the last 60 pixels. True when a like was toggled.
  bool ClicaSolucao(int indice, int x, int largura);

  // The timers' bodies (public for the tests that drive them one by one).
  void VerificaSolucoes();
  void EnviaFalhasVx();

  const std::vector<TLinhaFalha>& Linhas() const { return FLinhas; }
  bool ServidorOK() const { return FServidorOK; }
  int Ticks() const { return FTicks; }
  bool AguardandoFalhas() const { return FTmrAguardaFalhas.Enabled(); }
  bool TimersParados() const;
  // The detail page.
  int LinhaSelecionada() const { return FLinhaSelecionada; }
  const TClassFalhaDTB& FalhaSelecionada() const { return FFalhaSelecionada; }
  QString Contador() const;             // "TotalFalhas: 001 / 003"
  bool NavegacaoVisivel() const;        // previous and next: more than one fault
  TListaSolucoesComEmpresa& Solucoes() { return FSolucoes; }
  int IdFalhaSelecionada() const;

 private:
  void TmrAguardaFalhas();
  void Informativa(const QString& chave);
  std::vector<int> LinhasComFalha() const;

  TClassDiagVexlin& FSessao;
  TCatalogo* FCatalogo;
  qint64 FSistemaId;
  QString FSistemaNome;
  TEstadoDiagnostico& FEstado;
  TListaFalhasObj& FConhecidas;  // the faults the workshop service knows for the run
  TFalhasHooks FHooks;
  TTextosFalha FTextos;
  bool FTemTextos = false;
  std::shared_ptr<bool> FVivo = std::make_shared<bool>(true);

  std::vector<TLinhaFalha> FLinhas;
  bool FServidorOK = false;
  bool FDicasPrimeiraVez = false;
  bool FLogAcessoGravado = false;
  int FTicks = 0;
  int FLinhaSelecionada = -1;
  TClassFalhaDTB FFalhaSelecionada;
  TListaSolucoesComEmpresa FSolucoes;

  TTimer FTmrAguardaFalhas{1000};
  TTimer FTmrEnviaFalhasVx{100};
  TTimer FTmrVerificaSolucaoFalhas{200};
};

// ---- the fault web search (TfrmBuscaFalhas)

// The query of search button 1 to 4, ending in "%20-app&lr=lang_pt".
QString ConsultaBuscaFalhas(int botao, const QString& montadora, const QString& modelo, const QString& descricao,
                            const QString& codigo);
// A typed search text as a query.
QString ConsultaDigitada(const QString& texto);
// The query as the search box shows it.
QString TextoDaConsulta(const QString& consulta);
// The page address: the search engine's root with the query as its "q" parameter.
QString EnderecoBusca(const QString& raiz, const QString& consulta);

}  // namespace tovra
