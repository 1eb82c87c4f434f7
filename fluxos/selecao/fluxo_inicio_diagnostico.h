#pragma once
// The diagnosis start and end, apart from the selection screen's widgets: connect
// the device through the connection manager, continue by the reason of the
// connection, check the device, let the user take one of two adapter cables, make
// sure the device holds the system's script, open the diagnosis screen; and, when
// the diagnosis closes or the link fails, end the device side and release the
// session. The selection screen hands in its pages (IPaginasSelecao).
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/selecao.h"
#include "common/jsonobj.h"
#include "common/posse_eventos.h"
#include "common/selecaoatual.h"
#include "common/tempo.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/ultacessados.h"
#include "fluxos/diagnostico/fluxo_diagnostico.h"

namespace tovra {

class INavegacaoFluxos;

class TDmTovra;
class TLista_ZipInfo;
class TClass_ZipInfo;

// Why the device is being connected.
enum class TOrigemConexao {
  ocSistema,
  ocBuscaAutomCateg,
  ocBuscaAutomSistemas,
  ocBuscaAutomLista,
  ocChamaUltAcessados,
  ocUltSistemas,
  ocGenericoAuto,
  ocMenu,
  ocBrevanta
};
enum class TQuemChamouDiag { qcdSelecao, qcdBuscaAutomatica };
enum class TTipoArquivoSolicitado { tasUltAcessados, tasBuscaAutomatica };

// What the workflow asks of the selection screen.
class IPaginasSelecao {
 public:
  virtual ~IPaginasSelecao() = default;
  virtual void MostraInicio() = 0;
  virtual void MostraSistema() = 0;
  virtual void MostraEscolhaAdaptador() = 0;
  virtual void TrazSelecaoParaFrente() = 0;
  // The adapters the system page shows (one or two).
  virtual std::vector<TAdaptadorSelecao> AdaptadoresSistema() const = 0;
  virtual void AbreUltAcessados(const Json& lista) = 0;
  virtual void AbreMeuVexlin() = 0;
  // The automatic search over the list of the page the origin names.
  virtual void AbreBuscaAutomatica(TOrigemConexao origem) = 0;
};

// The recent-systems file of the device ("LSYSLOAD.INF" as hex text): its header
// dropped, its tabs and line ends left out, the rest read as a JSON array.
std::optional<Json> DecodificaUltAcessados(const QString& hexa);

// What the diagnosis screen is handed of the current selection: names, years,
// model and system, the model inside the script, the adapter with its programming
// code, the category, the diesel flag (from the catalogue dm) and the V4-script flag.
TSistemaDiagnostico SistemaDaSelecao(const TSelecaoAtual& s, bool scriptV4, TDmTovra* dm);

class TFluxoInicioDiagnostico : public QObject {
  Q_OBJECT
 public:
  TFluxoInicioDiagnostico(INavegacaoFluxos& navegador, IPaginasSelecao& paginas, QObject* pai = nullptr);
  ~TFluxoInicioDiagnostico() override;

  // ---- entry points
  void ExecutarDiagnostico();                        // "Executar Diagnóstico"
  void BuscaAutomatica(TOrigemConexao origem);       // the "BuscaAutomatica" rows
  void UltimosSistemas();                            // "icon_testados"
  void DiagnosticoGenerico();                        // "icon_generico"
  void MeuVexlin();                                  // menu "Meu Vexlin"
  void Brevanta();                                   // menu Brevanta
  void UltimaBuscaAutomatica();                      // "icon_last_buscaautom"
  void SistemaRecente(const TClassJsonUltAcessado& r);  // a recent system chosen
  // The adapter-choice page: 1 or 2.
  void EscolheAdaptador(int n);
  // Start one system for the automatic search (with the current selection).
  void IniciaSistemaBuscaAutomatica();

  // ---- the steps (public for the screens that share them and for the tests)
  void OnConexaoFinalizada(bool sucesso);
  bool PodeFazerDownload();
  void VerificaFlx();
  void Prossegue();
  void OnFatalError(const QString& texto = {});
  void DiagnosticoFechado();
  void FinalizaLadoEquipamento();

  TOrigemConexao Origem() const { return FOrigemConexao; }
  TQuemChamouDiag QuemChamou() const { return FQuemChamouDiag; }
  QString NomeFlx() const { return FNomeFlx; }
  bool ScriptV4() const;
  TTimer& TmrDestroygDiag() { return FTmrDestroygDiag; }
  TTimer& TmrFinalizaDiagnosticoNovo() { return FTmrFinalizaNovo; }
  TTimer& TmrIniciaComunicacao() { return FTmrIniciaComunicacao; }
  // The packaged script lists (default: zips + "zinfocrc.json" read when needed).
  void DefineListaZips(std::shared_ptr<TLista_ZipInfo> lista) { FListaZips = std::move(lista); }
  // The association's group ids of the selection's model and system, from the catalogue.
  void CarregaGrupos();

  // What the user has chosen (or the automatic search has put in front): the one
  // selection the diagnoses of this screen start from.
  TSelecaoAtual& Selecao() { return FSelecao; }
  const TSelecaoAtual& Selecao() const { return FSelecao; }
  // The candidate list of the automatic search: the systems of the page the search
  // was started from, or the saved last search.
  TListaDiagnosticos& ListaBusca() { return FListaBusca; }
  // An entry of the automatic search into the selection: while searching the model,
  // system and years; when chosen, every field and the association's group ids.
  void DefineSelecaoDaBusca(const TClassDiagnostico& d, bool completa);

 private:
  TClassDiagVexlin* Sessao() const;
  bool Conectado() const;
  void Conecta();
  void ComOrigem(TOrigemConexao o) { FOrigemConexao = o; }
  void TomaAdaptador(const TAdaptadorSelecao& a);
  void LeUltAcessados();
  void Compara(const QString& local, quint64 crcDevice, TClassDiagVexlin& sessao);
  void ConfereApp(quint64 crcDevice);
  void AbreDiagnostico();
  std::shared_ptr<TLista_ZipInfo> ListaZips();
  void tmrDestroygDiagTimer();
  void tmrFinalizaDiagnosticoNovoTimer();
  // Frees the session of a new-format diagnosis on a USB link (the device restarts).
  void LiberaSessaoUsb();
  // A start frees at once the session a closed new-format diagnosis still owes.
  void LiberaSessaoPendente();
  // The diagnosis was started from the automatic search (its list or a search).
  bool DaBuscaAutomatica() const;
  void tmrIniciaComunicacaoTimer();

  INavegacaoFluxos& FNavegador;
  IPaginasSelecao& FPaginas;
  TSelecaoAtual FSelecao;
  TListaDiagnosticos FListaBusca;
  TOrigemConexao FOrigemConexao = TOrigemConexao::ocSistema;
  TQuemChamouDiag FQuemChamouDiag = TQuemChamouDiag::qcdSelecao;
  TTipoArquivoSolicitado FTipoArquivoSolicitado = TTipoArquivoSolicitado::tasUltAcessados;
  QString FNomeFlx;
  bool FTemEntradaFlx = false;
  bool FDiagnosticoAberto = false;
  std::shared_ptr<TLista_ZipInfo> FListaZips;
  TTimer FTmrDestroygDiag{200};
  TTimer FTmrFinalizaNovo{200};
  TTimer FTmrIniciaComunicacao{2000};
  TPosseEventos FEventos;         // the connection manager's event, for the whole run
  TPosseEventos FEventosDevice;   // the session's device events, while a session lives
  void* FSessaoEventos = nullptr;  // the session whose events FEventosDevice holds
  std::weak_ptr<void> FVidaSessaoEventos;
};

}  // namespace tovra
