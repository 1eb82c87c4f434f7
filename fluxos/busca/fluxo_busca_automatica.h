#pragma once
// The automatic system search, apart from its widgets: for every candidate system
// of the list that the plain OBD adapter reaches, the device is prepared as for a
// diagnosis (reset, script check, adapter, script load, model, additional
// questions answered on their own), communication is started and the faults are
// asked for; the outcome goes into the entry and its row, and the search moves on.
// Every failure of one system leads to the next; only a device that does not
// answer its reset, a lost link or a missing session end the search.
//
// The steps run from tmrEtapas on the program's time source; the fixed pauses
// between steps are busy waits on the same source, so tests walk a whole search
// on the virtual clock.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "common/posse_eventos.h"
#include "common/tempo.h"
#include "diagnosis/conversa.h"

namespace tovra {

class INavegacaoFluxos;
class TClassDiagnostico;
class TListaDiagnosticos;
class TClassDiagVexlin;

enum class TTypeEtapasBuscaAutom {
  ebaCarregaPrimeiroSistema,
  ebaResetInicial,
  ebaConfereCRC,
  ebaProgAdap,
  ebaCarregaFlx,
  ebaProgModelo,
  ebaInfoAdicional,
  ebaIniciaComunicacao,
  ebaAguardaComunicacao,
  ebaSolicitaFalhas,
  ebaAguardaFalhas,
  ebaProxSistema
};

// One row of the search list: tag = system id; the footer row has no system.
struct TLinhaBusca {
  int Tag = 0;
  QString Texto;   // "ItemSelecao"
  QString Status;  // "ItemStatus", translated
  QString Icone;   // "ItemImage": "icon_ok", "icon_nok" or empty
  bool Rodape = false;
  QString Categoria;  // the system's category title (shown before the system text)
};

class TFluxoBuscaAutomatica {
 public:
  // The navigator hands the search the run's connection manager, catalogue and
  // open session.
  explicit TFluxoBuscaAutomatica(INavegacaoFluxos& navegador);
  ~TFluxoBuscaAutomatica();
  TFluxoBuscaAutomatica(const TFluxoBuscaAutomatica&) = delete;
  TFluxoBuscaAutomatica& operator=(const TFluxoBuscaAutomatica&) = delete;

  // Starts a search over the list (kept by the caller for the life of the search).
  void AbreBuscaAutomatica(TListaDiagnosticos& lista);
  // Shows a saved result: one row per entry that communicated, then the footer.
  void ChamaUltimaBusca(TListaDiagnosticos& lista);
  // The stop button: the search ends at the next step transition.
  void PararBusca();
  // A row chosen after the search: the entry is handed to FEventClick.
  void EscolheLinha(int sistemaID);

  // ---- events out
  std::function<void()> FEventClose;
  std::function<void(const QString&)> FEventErroBusca;
  std::function<void(const TClassDiagnostico&)> FEventClick;
  std::function<void(int)> FEventCriaDiag;
  std::function<void()> FEventLocalizarUSB;

  // ---- what the screen draws
  std::function<void()> OnMudou;             // rows, header or list state changed: repaint at once
  std::function<void(bool)> OnBotaoParar;    // the floating stop button shown or removed
  // The current selection takes an entry (model, system and years while searching;
  // every field when a row is chosen).
  std::function<void(const TClassDiagnostico&, bool completa)> OnDefineSelecao;
  // Frees the session (default: the connection manager frees its own).
  std::function<void()> LiberaSessao;
  // Re-creates the session after a native system's hard reset on a serial link and
  // reports the outcome (default: the connection manager connects again).
  std::function<void(std::function<void(bool)>)> RecriaSessao;

  const std::vector<TLinhaBusca>& Linhas() const { return FLinhas; }
  QString Montadora() const { return FMontadora; }
  QString Modelo() const { return FModelo; }
  bool ListaHabilitada() const { return FListaHabilitada; }
  bool Buscando() const { return FBuscando; }
  bool Terminou() const { return FTerminou; }
  TTypeEtapasBuscaAutom Etapa() const { return FEtapasBuscaAutom; }
  TListaDiagnosticos* Lista() const { return FListaDiag; }

  TTimer tmrEtapas{500};
  TTimer tmrFinalizaDiagnosticoNovo{200};
  TTimer tmrReconecta{1000};
  // Hands the connection manager's answer to the search once the manager's own
  // call has returned (its event is ours for one answer only).
  TTimer tmrRespostaConexao{1};

  // Milliseconds spent in the fixed pauses of the search (200, 300, 500, 2000 ms).
  qint64 TempoEsperas() const { return FTempoEsperas; }

  // Limits of the waits, in ticks of tmrEtapas.
  static constexpr int kTicksComunicacao = 30;
  static constexpr int kTicksFalhas = 40;
  static constexpr int kTicksReconecta = 15;
  // A load that keeps failing with a single 5A is retried at most this many times.
  static constexpr int kMaxRecargas = 3;

 private:
  // steps
  void tmrEtapasTimer();
  void CarregaPrimeiroSistema();
  void ResetInicial();
  void ConfereCRC();
  bool ScriptBom(TClassDiagVexlin& s, quint64 crcDevice, const QString& nomeFlx);
  void ProgAdap();
  void CarregaFlx();
  void ProgModelo();
  void InfoAdicional();
  void IniciaComunicacao();
  void Aguarda(bool falhas);
  void SolicitaFalhas();
  void ProxSistema();
  void Finaliza();
  void tmrFinalizaDiagnosticoNovoTimer();
  void tmrReconectaTimer();
  void OnConectado();

  // helpers
  void VaiPara(TTypeEtapasBuscaAutom etapa, const QString& nome);
  void Espera(int ms);
  void Status(const QString& chave, const QString& argumento = {});
  void StatusTexto(const QString& chave, const QString& texto);
  void Icone(const QString& icone);
  void Falha(const QString& chave, const QString& detalhe);
  void AdicionaLinha(TClassDiagnostico& d);
  TLinhaBusca* LinhaAtual();
  void AssumeEventos();
  void PerdaComunicacao();
  void ErroBusca(const QString& texto);
  void Mudou();

  // device events
  void OnMostraMsgUsuario(int msg, int b1, int b2);
  void OnProtocoloInativo();
  void OnStopKeepAlive();
  void OnFuncaoIndisp();
  void OnStartLeitura();

  INavegacaoFluxos& FNavegador;
  TListaDiagnosticos* FListaDiag = nullptr;
  TClassDiagnostico* FDiagObjBuscaAutom = nullptr;
  TTypeEtapasBuscaAutom FEtapasBuscaAutom = TTypeEtapasBuscaAutom::ebaCarregaPrimeiroSistema;
  bool FStopBuscaAutomatica = false;
  bool FBuscando = false;
  bool FTerminou = false;
  bool FListaHabilitada = false;
  int FContador = 0;
  int FContadorReconecta = 0;
  int FRecargas = 0;
  // One transition per step run: a device event that moved the search on while
  // the step was running wins over the step's own next move.
  quint64 FGeracao = 0;
  quint64 FGeracaoPasso = 0;
  bool FEmPasso = false;
  qint64 FTempoEsperas = 0;
  QString FMontadora, FModelo;
  std::vector<TLinhaBusca> FLinhas;
  TPosseEventos FEventos;
  std::unique_ptr<TAssinaturaConversa> FConversa;  // the device's messages and keep-alive pause
  TClassDiagVexlin* FSessaoEventos = nullptr;
  TPosseEventos FEventosConexao;  // the manager's answer while the session is re-created
  std::function<void(bool)> FFimReconexao;
  bool FResultadoReconexao = false;
};

}  // namespace tovra
