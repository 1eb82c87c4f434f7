/*
 * Takes a diagnosis from a request on the selection screens to an open diagnosis, and frees the
 * device once it ends. Each entry point first frees any session still waiting on the close timer.
 * It then records in FOrigemConexao where the request came from, and connects when needed.
 * OnConexaoFinalizada binds to the session's link-loss and status events, then branches on that
 * origin. Most branches go through PodeFazerDownload, VerificaFlx (script name and CRC checks),
 * Prossegue and AbreDiagnostico. DiagnosticoFechado, OnFatalError and three timers finish the
 * device side and destroy the session. FSelecao, FOrigemConexao, FQuemChamouDiag and
 * FDiagnosticoAberto are the state these steps share.
 */
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"

#include <QDir>
#include <QFile>

#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/pastas.h"
#include "common/protege.h"
#include "common/selecaoatual.h"
#include "common/textos.h"
#include "device/equipamento.h"
#include "device/hexa.h"
#include "device/vexlin.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/flx.h"
#include "diagnosis/tovraconexao.h"
#include "fluxos/base/navegacao_fluxos.h"
#include "update/confianca.h"
#include "update/filecrc.h"

namespace tovra {

namespace {

void Log(const QString& t) { TDebug::Linha(t); }

bool EhV3(IInformacoesVexlin& i) { return i.TipoEquipamento() == static_cast<int>(TType_Equipamento::VexlinV3); }

}  // namespace

// Drops the first 8 characters and splits the rest into space-separated tokens. It removes every
// "0A" and "09" token, converts what is left with ToTexto and parses it as JSON without
// exceptions. Text that does not parse, or that parses to something other than an array, gives
// nullopt.
std::optional<Json> DecodificaUltAcessados(const QString& hexa) {
  QStringList pares = hexa.mid(8).split(' ', Qt::SkipEmptyParts);
  pares.removeAll("0A");
  pares.removeAll("09");
  const QByteArray texto = ToTexto(pares.join(' ')).toUtf8();
  Json j = Json::parse(texto.constData(), texto.constData() + texto.size(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return std::nullopt;
  return j;
}

// Each timer and the connection-finished event run inside Protege, which receives a name for the
// handler. The connection binding is held in FEventos and released in the destructor.
TFluxoInicioDiagnostico::TFluxoInicioDiagnostico(INavegacaoFluxos& navegador, IPaginasSelecao& paginas, QObject* pai)
    : QObject(pai), FNavegador(navegador), FPaginas(paginas) {
  FTmrDestroygDiag.OnTimer = [this] { Protege("tmrDestroygDiagErro", [this] { tmrDestroygDiagTimer(); }); };
  FTmrFinalizaNovo.OnTimer = [this] {
    Protege("tmrFinalizaDiagnosticoNovoErro", [this] { tmrFinalizaDiagnosticoNovoTimer(); });
  };
  FTmrIniciaComunicacao.OnTimer = [this] {
    Protege("tmrIniciaComunicacaoErro", [this] { tmrIniciaComunicacaoTimer(); });
  };
  TClassTovraConexao& c = FNavegador.Conexao();
  FEventos.Assume(c, c.EventConnectionFinished, TEvent_ReturnBool([this](bool v) {
                    Protege("OnConexaoFinalizadaErro", [this, v] { OnConexaoFinalizada(v); }, "Atencao",
                            Tx("Não foi possível acessar conexão."));
                  }));
}

// The session's event bindings are released before the connection's, so no handler of either can
// reach this object after destruction.
TFluxoInicioDiagnostico::~TFluxoInicioDiagnostico() {
  FEventosDevice.Devolve();
  FEventos.Devolve();
}

TClassDiagVexlin* TFluxoInicioDiagnostico::Sessao() const { return FNavegador.Conexao().Diag(); }

bool TFluxoInicioDiagnostico::Conectado() const {
  TClassDiagVexlin* d = Sessao();
  return d && d->Ligacao().Conectado();
}

bool TFluxoInicioDiagnostico::ScriptV4() const {
  return EhScriptV4(FNomeFlx, static_cast<uint32_t>(FSelecao.SistemaID));
}

// Returns FListaZips when it is set. Otherwise the list is loaded from the zips folder on each
// call, and a failed load gives nullptr, which VerificaFlx treats as having no package entry.
std::shared_ptr<TLista_ZipInfo> TFluxoInicioDiagnostico::ListaZips() {
  if (FListaZips) return FListaZips;
  std::unique_ptr<TLista_ZipInfo> l = CarregaListaZipInfo(Pastas::Zips() + nomes::kZInfoCrc);
  return l ? std::shared_ptr<TLista_ZipInfo>(std::move(l)) : nullptr;
}

// The current group values go in as the starting point, the catalogue fills them for the model and
// system, and the result is copied back. Without a catalogue the selection keeps its groups.
void TFluxoInicioDiagnostico::CarregaGrupos() {
  TDmTovra* dm = FNavegador.Catalogo();
  if (!dm) return;
  TCatalogo cat(*dm);
  TSelecaoAtual& s = FSelecao;
  TGruposAssociacao g{s.AssociacaoID, s.GrupoFalhas, s.GrupoFalhasGen, s.GrupoParametros, s.GrupoVisualGraph,
                      s.GrupoAjustes, s.GrupoAtuadores};
  cat.GruposAssociacao(s.ModeloID, s.SistemaID, g);
  s.AssociacaoID = g.associacao;
  s.GrupoFalhas = g.falhas;
  s.GrupoFalhasGen = g.falhasGen;
  s.GrupoParametros = g.parametros;
  s.GrupoVisualGraph = g.visualGraph;
  s.GrupoAjustes = g.ajustes;
  s.GrupoAtuadores = g.atuadores;
}

// With completa false only model, system and years are copied, and the groups are left alone. The
// full copy also takes names, adapter and script models, then reloads the groups for the new model
// and system.
void TFluxoInicioDiagnostico::DefineSelecaoDaBusca(const TClassDiagnostico& d, bool completa) {
  TSelecaoAtual& s = FSelecao;
  s.ModeloID = d.FModeloID;
  s.SistemaID = d.FSistemaID;
  s.AnoDe = d.FDe;
  s.AnoAte = d.FAte;
  if (!completa) return;
  s.MontadoraID = d.FMontadoraID;
  s.MontadoraNome = d.FMontadoraDesc;
  s.GrupoID = d.FGrupoID;
  s.GrupoNome = d.FGrupoDesc;
  s.ModeloNome = d.FModeloDesc;
  s.SiglaID = d.FSiglaID;
  s.SiglaNome = d.FSiglaDesc;
  s.SistemaNome = d.FSistemaSimplesDesc;
  s.SistemaTexto = d.FSistemaDesc;
  s.AdaptadorID = d.FAdaptadorID;
  s.AdaptadorNome = d.FAdaptadorDesc;
  s.AdaptadorProgramacao = d.FAdaptadorProg;
  s.ModeloFlx = d.FModeloFlx;
  s.ModeloCF = d.FModeloCF;
  CarregaGrupos();
}

// ---- entry points --------------------------------------------------------------

// A new-format diagnosis that has just closed frees its session 200 ms later: a
// start within that time frees it first, or the timer would free the session under
// the new diagnosis (which then works on a session that is gone).
void TFluxoInicioDiagnostico::LiberaSessaoPendente() {
  if (!FTmrFinalizaNovo.Enabled()) return;
  FTmrFinalizaNovo.SetEnabled(false);
  Log(QString::fromUtf8("tmrFinalizaDiagnosticoNovo - destruindo gDiag após sistema novo"));
  LiberaSessaoUsb();
}

// A second request while an attempt is running just returns. The running attempt's result reaches
// OnConexaoFinalizada with whatever origin was recorded last.
void TFluxoInicioDiagnostico::Conecta() {
  LiberaSessaoPendente();
  TClassTovraConexao& c = FNavegador.Conexao();
  if (c.EmTentativa()) return;  // the attempt under way answers
  c.Conecta();
}

void TFluxoInicioDiagnostico::ExecutarDiagnostico() {
  LiberaSessaoPendente();
  FOrigemConexao = TOrigemConexao::ocSistema;
  FQuemChamouDiag = TQuemChamouDiag::qcdSelecao;
  Conecta();
}

void TFluxoInicioDiagnostico::BuscaAutomatica(TOrigemConexao origem) {
  LiberaSessaoPendente();
  FOrigemConexao = origem;
  FQuemChamouDiag = TQuemChamouDiag::qcdSelecao;
  Conecta();
}

// FQuemChamouDiag is left as it was. OnConexaoFinalizada only reads it for the automatic-search
// origins.
void TFluxoInicioDiagnostico::UltimosSistemas() {
  LiberaSessaoPendente();
  FOrigemConexao = TOrigemConexao::ocChamaUltAcessados;
  Conecta();
}

// Fills a fixed generic OBD selection. AnoAte is the last two digits of the current UTC year,
// zero-padded.
void TFluxoInicioDiagnostico::DiagnosticoGenerico() {
  LiberaSessaoPendente();
  TSelecaoAtual& s = FSelecao;
  s.LimpaVeiculo();
  s.MontadoraID = 48;
  s.MontadoraNome = QString::fromUtf8("GENÉRICO");
  s.GrupoID = 407;
  s.GrupoNome = "AUTO";
  s.ModeloID = 1107;
  s.ModeloNome = "OBD";
  s.SiglaID = "IJ";
  s.SiglaNome = QString::fromUtf8("INJEÇÃO ELETRÔNICA");
  s.ModeloFlx = 1;
  s.ModeloCF = 0;
  s.SistemaID = 700;
  s.SistemaNome = "J1962";
  s.SistemaTexto = "J1962";
  s.AnoDe = "09";
  s.AnoAte = QString("%1").arg(Tempo().AgoraUtc().date().year() % 100, 2, 10, QChar('0'));
  s.AdaptadorID = 76;
  s.AdaptadorNome = "OBDII (SAE J1962)";
  s.AdaptadorProgramacao = "0x0000000000";
  CarregaGrupos();
  FOrigemConexao = TOrigemConexao::ocGenericoAuto;
  // When not yet connected, the ocGenericoAuto branch of OnConexaoFinalizada shows the start page
  // and then runs the same checks.
  if (!Conectado()) {
    Conecta();
    return;
  }
  if (PodeFazerDownload()) VerificaFlx();
}

void TFluxoInicioDiagnostico::MeuVexlin() {
  LiberaSessaoPendente();
  FOrigemConexao = TOrigemConexao::ocMenu;
  if (Conectado()) {
    // A connected session whose link does not answer is dropped, with its event bindings, and a
    // fresh connection is made.
    if (Sessao()->Ligacao().ConexaoAtiva()) {
      FPaginas.AbreMeuVexlin();
      return;
    }
    FEventosDevice.Devolve();
    FSessaoEventos = nullptr;
    FNavegador.Conexao().DestroyDiag();
  }
  Conecta();
}

void TFluxoInicioDiagnostico::Brevanta() {
  LiberaSessaoPendente();
  // Without an account the login looks the device's serial number up on the
  // service: the device is connected first when it is not.
  if (FNavegador.ContaLogada() || Conectado()) {
    FNavegador.AbreBrevanta();
    return;
  }
  // After connecting, the ocBrevanta branch shows the start page and opens Brevanta.
  FOrigemConexao = TOrigemConexao::ocBrevanta;
  Conecta();
}

// Does not connect. The stored search result is loaded, and a file that fails to parse or convert
// leaves an empty list, so the user sees the no-systems message. The origin set here later sends
// OnConexaoFinalizada straight to the script checks.
void TFluxoInicioDiagnostico::UltimaBuscaAutomatica() {
  const QString arquivo = Pastas::Files() + nomes::kBuscaAutomatica;
  if (!QFile::exists(arquivo)) {
    TDialogos::MensagemShow("Atencao", "NenhumaBuscaAutomatica");
    return;
  }
  QFile f(arquivo);
  TListaDiagnosticos& lista = FListaBusca;
  lista.Clear();
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray dados = f.readAll();
    const Json j = Json::parse(dados.constData(), dados.constData() + dados.size(), nullptr, false);
    if (!j.is_discarded()) {
      try {
        DeJson(j, lista);
      } catch (const std::exception& e) {
        Log(QString("busca_automatica.json: ") + e.what());
        lista.Clear();
      }
    }
  }
  if (lista.QtdSistemasOk() == 0) {
    TDialogos::MensagemShow("Atencao", "NenhumSisOKBuscaAutom");
    return;
  }
  FOrigemConexao = TOrigemConexao::ocBuscaAutomLista;
  FNavegador.ChamaUltimaBusca(FListaBusca);
}

void TFluxoInicioDiagnostico::IniciaSistemaBuscaAutomatica() {
  LiberaSessaoPendente();
  // This marker makes the search branches of OnConexaoFinalizada start the chosen system instead
  // of reopening the search.
  FQuemChamouDiag = TQuemChamouDiag::qcdBuscaAutomatica;
  if (!Conectado()) {
    Conecta();
    return;
  }
  if (PodeFazerDownload()) VerificaFlx();
}

void TFluxoInicioDiagnostico::SistemaRecente(const TClassJsonUltAcessado& r) {
  LiberaSessaoPendente();
  TDmTovra* dm = FNavegador.Catalogo();
  if (!dm) return;
  TCatalogo cat(*dm);
  const qint64 m = r.ModeloId, sis = r.SistemaId;
  TAdaptadorAssociacao ad = cat.AdaptadorAssociacao(m, sis);
  // ad.id == 0 means the association query found no adapter. The first adapter of the full
  // association is then used, when one exists.
  if (ad.id == 0) {
    // The association's query answers only the plain OBD cable; a system diagnosed
    // through another cable (or a group of two) is started with its first cable and
    // that cable's programming code, as its system page would take it.
    TConsultasSelecao consultas(*dm);
    const TInfoAssociacao info = consultas.InfoAssociacao(m, sis);
    if (!info.adaptadores.empty()) {
      const TAdaptadorSelecao& a = info.adaptadores.front();
      ad.id = a.id;
      ad.nome = a.nome;
      ad.arquivo = a.arquivo;
      ad.programacao = consultas.ProgramacaoAdaptador(a.id).progV3;
    }
  }
  const TSiglaSistema sigla = cat.SiglaDoSistema(sis);
  const TModelosScript ms = cat.ModelosScript(m, sis);
  TSelecaoAtual& s = FSelecao;
  s.LimpaVeiculo();
  s.GrupoID = cat.GrupoDoModelo(m);
  s.MontadoraID = cat.MontadoraDoModelo(m);
  s.MontadoraNome = r.StrMontadora;
  s.GrupoNome = r.StrGrupoModelo;
  s.ModeloID = m;
  s.ModeloNome = r.StrModelo;
  s.SiglaID = sigla.id;
  s.SiglaNome = sigla.titulo;
  s.SistemaID = sis;
  s.SistemaNome = r.StrSistema;
  // The from and to years are the two characters at positions 1-2 and 4-5 of StrAno.
  s.AnoDe = r.StrAno.mid(1, 2);
  s.AnoAte = r.StrAno.mid(4, 2);
  s.SistemaTexto = TCatalogo::SistemaSemSigla(sigla.titulo, r.StrSistema) + TCatalogo::TextoAnos(s.AnoDe, s.AnoAte);
  s.AdaptadorID = ad.id;
  s.AdaptadorNome = ad.nome;
  s.AdaptadorProgramacao = ad.programacao;
  s.ModeloFlx = ms.modeloFlx;
  s.ModeloCF = ms.modeloCF;
  CarregaGrupos();
  FOrigemConexao = TOrigemConexao::ocUltSistemas;
  TDialogos::StatusShow("Aguarde");
  if (!Conectado()) {
    Conecta();
    return;
  }
  ILigacaoVexlin& ligacao = Sessao()->Ligacao();
  // The link is reset before checking whether it answers. When it does not, the timer recreates
  // the session and connects again, and the ocUltSistemas origin then resumes at the checks.
  ligacao.Reset();
  if (ligacao.ConexaoAtiva()) {
    if (PodeFazerDownload()) VerificaFlx();
  } else {
    FTmrIniciaComunicacao.SetEnabled(true);
  }
}

// ---- connection finished ---------------------------------------------------------

void TFluxoInicioDiagnostico::OnConexaoFinalizada(bool sucesso) {
  TClassTovraConexao& c = FNavegador.Conexao();
  // On failure the status is hidden and the connection's own error text is shown, with a fixed
  // restart message when that text is empty.
  if (!sucesso) {
    TDialogos::StatusHide();
    const QString erro = c.LastError();
    TDialogos::MensagemShow("Atencao", erro.isEmpty() ? Tx("Reinicie o equipamento e tente novamente!") : erro);
    return;
  }
  // The session's link loss and its passing status texts come to us from now on.
  // (a new session may sit where a freed one was: its life token tells them apart)
  if (TClassDiagVexlin* d = Sessao(); d && (FSessaoEventos != d || FVidaSessaoEventos.expired())) {
    FEventosDevice.Devolve();
    FSessaoEventos = d;
    FVidaSessaoEventos = d->Vida();
    FEventosDevice.Assume(d->Ligacao().Event_PerdaComunicacao, TNotifyEvent([this] {
                            Protege("PerdaComunicacaoErro", [this] { OnFatalError(); });
                          }),
                          d->Vida());
    FEventosDevice.Assume(d->Ligacao().Event_StatusTemp,
                          TEvent_StatusTemporizado([](const QString& st, quint16) { TDialogos::StatusShow(st); }),
                          d->Vida());
  }
  // A device whose serial number the navigator reports as outside the Brevanta list logs the
  // account out and stops here, whatever the origin.
  if (FNavegador.EquipamentoForaListaBrevanta(c.InfoEquipamento().NrSerie)) {
    FNavegador.Logout();
    TDialogos::MensagemShow("Atencao", "EquipForaListaBrevanta");
    return;
  }
  switch (FOrigemConexao) {
    case TOrigemConexao::ocSistema:
      if (PodeFazerDownload()) {
        const auto adaptadores = FPaginas.AdaptadoresSistema();
        // Two or more adapters let the user pick one, and EscolheAdaptador resumes from that
        // choice. One adapter is taken directly, and none goes on with an empty adapter.
        if (adaptadores.size() >= 2) {
          FPaginas.MostraEscolhaAdaptador();
          TDialogos::StatusHide();
        } else if (!adaptadores.empty()) {
          TomaAdaptador(adaptadores.front());
        } else {
          TomaAdaptador({});
        }
      }
      break;
    case TOrigemConexao::ocBuscaAutomCateg:
    case TOrigemConexao::ocBuscaAutomSistemas:
      // A system chosen in the search's result (the search released the device at
      // its end): that system's diagnosis starts; the search is not run again.
      if (FQuemChamouDiag == TQuemChamouDiag::qcdBuscaAutomatica) {
        if (PodeFazerDownload()) VerificaFlx();
        break;
      }
      TDialogos::StatusHide();
      FPaginas.AbreBuscaAutomatica(FOrigemConexao);
      break;
    case TOrigemConexao::ocChamaUltAcessados:
      LeUltAcessados();
      break;
    case TOrigemConexao::ocGenericoAuto:
      FPaginas.MostraInicio();
      // The generic origin only adds showing the start page, then follows the list and
      // recent-system path.
      [[fallthrough]];
    case TOrigemConexao::ocBuscaAutomLista:
    case TOrigemConexao::ocUltSistemas:
      if (PodeFazerDownload()) VerificaFlx();
      break;
    case TOrigemConexao::ocMenu:
      FPaginas.MostraInicio();
      FPaginas.AbreMeuVexlin();
      break;
    case TOrigemConexao::ocBrevanta:
      FPaginas.MostraInicio();
      FNavegador.AbreBrevanta();
      break;
  }
}

// ---- device check ----------------------------------------------------------------

bool TFluxoInicioDiagnostico::PodeFazerDownload() {
  TClassDiagVexlin* d = Sessao();
  if (!d) {
    Log("PodeFazerDownload - gDiag null");
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Falha", Tx("Não foi possível acessar conexão."));
    return false;
  }
  TDialogos::StatusShow("Aguarde");
  const int sp = d->Informacoes().VersaoServicePack();
  Log("SP: " + QString::number(sp));
  if (sp == 0) {
    OnFatalError();
    return false;
  }
  if (ScriptV4() && sp < 83) {
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Atencao", "AtualizarEquipamento");
    return false;
  }
  Log("Resetando Vexlin 74h");
  if (d->Ligacao().Reset()) {
    Log("Vexlin Resetado");
    return true;
  }
  FTmrDestroygDiag.SetEnabled(true);
  return false;
}

// ---- adapter ---------------------------------------------------------------------

void TFluxoInicioDiagnostico::EscolheAdaptador(int n) {
  // n counts from 1, as the choice is shown to the user, and any other value is ignored.
  const auto adaptadores = FPaginas.AdaptadoresSistema();
  if (n < 1 || n > static_cast<int>(adaptadores.size())) return;
  TomaAdaptador(adaptadores[static_cast<size_t>(n - 1)]);
}

// Without a catalogue nothing happens, so neither the system page nor the checks follow. The
// programming code stored is the adapter's progV3 value.
void TFluxoInicioDiagnostico::TomaAdaptador(const TAdaptadorSelecao& a) {
  TDmTovra* dm = FNavegador.Catalogo();
  if (!dm) return;
  const TProgramacaoAdaptador p = TConsultasSelecao(*dm).ProgramacaoAdaptador(a.id);
  TSelecaoAtual& s = FSelecao;
  s.AdaptadorID = a.id;
  s.AdaptadorNome = a.nome;
  s.AdaptadorProgramacao = p.progV3;
  FPaginas.MostraSistema();
  VerificaFlx();
}

// ---- script check ----------------------------------------------------------------

void TFluxoInicioDiagnostico::VerificaFlx() {
  // FTemEntradaFlx and FNomeFlx are recomputed on every check. ScriptV4 and Compara read FNomeFlx,
  // so they rely on this run first. With no script name, the device CRC is taken as 0 without
  // asking the device.
  Log("verificando flx");
  FTemEntradaFlx = false;
  TClassDiagVexlin* d = Sessao();
  if (!d) {
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Falha", Tx("Não foi possível acessar conexão."));
    return;
  }
  const uint32_t sid = static_cast<uint32_t>(FSelecao.SistemaID);
  const bool teste = Pastas::ModoTeste();
  const bool v3 = EhV3(d->Informacoes());
  const auto lista = ListaZips();
  FTemEntradaFlx = lista && lista->GetInfoBySistemaID(sid) != nullptr;
  FNomeFlx = EscolheScriptSistema(lista.get(), sid, teste, Pastas::HomologFlx(), v3);
  // The name comes from the package list: it is joined to folders and sent to the
  // device, so it must name a file and nothing else.
  if (!FNomeFlx.isEmpty() && !NomeArquivoSeguro(FNomeFlx)) {
    Log("Nome de script recusado: " + FNomeFlx);
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Atencao", "FlxNaoEncontrado");
    return;
  }
  Log("lendo crc do sistema do vexlin");
  const quint64 crc = FNomeFlx.isEmpty() ? 0 : d->Arquivos().ReadCRC(FNomeFlx);
  // Test mode compares against a local copy when one exists. Otherwise it goes on when the device
  // CRC is neither 0 nor 1, or when the package list has an entry, and reports the script missing
  // in any other case.
  if (teste) {
    const QString local = Pastas::HomologFlx() + FNomeFlx;
    if (!FNomeFlx.isEmpty() && QFile::exists(local)) {
      Compara(local, crc, *d);
    } else if (crc != 0 && crc != 1) {
      Prossegue();
    } else if (FTemEntradaFlx) {
      Prossegue();
    } else {
      TDialogos::StatusHide();
      TDialogos::MensagemShow("Atencao", "FlxNaoEncontrado");
    }
    return;
  }
  // Outside test mode only system 700 on a V3 device has its CRC checked, against the application
  // in the package. Every other case goes on without comparing.
  if (sid == 700 && v3) {
    ConfereApp(crc);
    return;
  }
  Prossegue();
}

// CRCs are compared as decimal text. When they differ, a V3 device is not written to: the user is
// warned and only OK continues. Other devices get the local file written under FNomeFlx, and a
// failed write stops with its name in the message.
void TFluxoInicioDiagnostico::Compara(const QString& local, quint64 crcDevice, TClassDiagVexlin& sessao) {
  if (CrcArquivo(local) == QString::number(crcDevice)) {
    Prossegue();
    return;
  }
  if (EhV3(sessao.Informacoes())) {
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Atencao", "AtualizacaoSomenteIDE", [this](int r) {
      if (r == kResultadoOk) Protege("ProssegueErro", [this] { Prossegue(); });
    });
    return;
  }
  TDialogos::StatusShow("GravandoAtualizacao");
  if (sessao.Arquivos().GravaArquivo(local, FNomeFlx)) {
    Prossegue();
  } else {
    TDialogos::StatusHide();
    TDialogos::MensagemShowFmt("Falha", "FalhaAtualizarArquivo", {FNomeFlx});
  }
}

void TFluxoInicioDiagnostico::ConfereApp(quint64 crcDevice) {
  const QString zip = Pastas::Zips() + nomes::kAppZip;
  const QString app = Pastas::Zips() + nomes::kApp;
  auto naoEncontrado = [] {
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Atencao", "FlxNaoEncontrado");
  };
  if (!QFile::exists(zip)) {
    naoEncontrado();
    return;
  }
  // Always from the package, and only the one the maker's signed manifest lists: a
  // stale application left in the folder is not used.
  if (QFile::exists(app)) QFile::remove(app);
  QString erro;
  const std::optional<QString> conferido = ScriptConferido(nomes::kApp, erro);
  if (!conferido) {
    Log("Aplicativo recusado: " + erro);
    naoEncontrado();
    return;
  }
  // A mismatch offers the same OK-to-continue warning as Compara, and any other answer leaves the
  // diagnosis unopened.
  if (CrcArquivo(*conferido) != QString::number(crcDevice)) {
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Atencao", "AtualizacaoSomenteIDE", [this](int r) {
      if (r == kResultadoOk) Protege("ProssegueErro", [this] { Prossegue(); });
    });
    return;
  }
  Prossegue();
}

// ---- proceed -----------------------------------------------------------------------

void TFluxoInicioDiagnostico::Prossegue() {
  TDialogos::StatusHide();
  Log("Iniciando download do sistema");
  TClassDiagVexlin* d = Sessao();
  if (!d) return;
  const int tipo = d->Informacoes().TipoEquipamento();
  // Only V5 and Pad3 devices ask about ZINTRA. It fails only when the check request succeeded,
  // ZINTRA is available and the type request fails. A refused check request still opens the
  // diagnosis.
  if (tipo == static_cast<int>(TType_Equipamento::VexlinV5) || tipo == static_cast<int>(TType_Equipamento::VexlinPad3)) {
    TDialogos::StatusShow(Tx("Obtendo informações do ZINTRA"));
    const TSelecaoAtual& s = FSelecao;
    IZintraVexlin& zintra = d->Zintra();
    const bool pedido = zintra.RequestCheckZINTRA(static_cast<int>(s.ModeloFlx), static_cast<int>(s.SistemaID));
    if (pedido && zintra.ZintraAvailable() && !zintra.RequestZINTRAType(1)) {
      TDialogos::StatusHide();
      TDialogos::MensagemShow("Falha", Tx("Não foi possível obter informações do ZINTRA"));
      return;
    }
    TDialogos::StatusHide();
  }
  AbreDiagnostico();
}

// Copies the selection into what the diagnosis screen receives. Diesel is looked up only with a
// catalogue and a positive system id, and otherwise keeps its default.
TSistemaDiagnostico SistemaDaSelecao(const TSelecaoAtual& s, bool scriptV4, TDmTovra* dm) {
  TSistemaDiagnostico r;
  r.Montadora = s.MontadoraNome;
  r.Grupo = s.GrupoNome;
  r.Modelo = s.ModeloNome;
  r.Sistema = s.SistemaNome;
  r.SistemaTexto = s.SistemaTexto;
  r.Sigla = s.SiglaID;
  r.SiglaNome = s.SiglaNome;
  r.AnoDe = s.AnoDe;
  r.AnoAte = s.AnoAte;
  r.ModeloID = s.ModeloID;
  r.SistemaID = s.SistemaID;
  r.ModeloFlx = static_cast<int>(s.ModeloFlx);
  r.AdaptadorID = static_cast<int>(s.AdaptadorID);
  r.AdaptadorNome = s.AdaptadorNome;
  r.AdaptadorProgramacao = s.AdaptadorProgramacao;
  r.ScriptV4 = scriptV4;
  if (dm && s.SistemaID > 0) {
    try {
      r.Diesel = TCatalogo(*dm).SistemaDiesel(s.SistemaID);
    } catch (const std::exception& e) {
      // A system the catalogue does not list is not a diesel one.
      TDebug::Linha(QString("SistemaDiesel: ") + e.what());
    }
  }
  return r;
}

void TFluxoInicioDiagnostico::AbreDiagnostico() {
  TClassDiagVexlin* sessao = Sessao();
  if (!sessao) {
    TDialogos::MensagemShow("Falha", "FalhaDeConexao");
    return;
  }
  // The flag is set before opening, so a fatal error raised while the screen opens still closes
  // it. Both callbacks run inside Protege.
  FDiagnosticoAberto = true;
  FNavegador.AbreDiagnostico(
      *sessao, SistemaDaSelecao(FSelecao, ScriptV4(), FNavegador.Catalogo()),
      [this] { Protege("acnFecharDiagnosticoErro", [this] { DiagnosticoFechado(); }); },
      [this](const QString& texto) { Protege("OnFatalErrorErro", [this, texto] { OnFatalError(texto); }); });
}

// ---- the end -------------------------------------------------------------------------

void TFluxoInicioDiagnostico::OnFatalError(const QString& texto) {
  TDialogos::HideMensagens();
  TDialogos::StatusHide();
  FPaginas.TrazSelecaoParaFrente();
  if (FDiagnosticoAberto) {
    Log("OnFatalError - frmDiagnostico.Close");
    FDiagnosticoAberto = false;
    FNavegador.FechaDiagnostico();
  }
  // A diagnosis opened from the automatic search's list takes the search with it:
  // the link is gone and the selection is in front; left open out of sight it would
  // keep every later search from opening.
  if (DaBuscaAutomatica()) FNavegador.FechaBuscaAutomatica();
  if (!texto.isEmpty()) Log(texto);
  TDebug::SalvaDump("FatalError");
  // With a session still present, the timer destroys it later, so this handler does not destroy
  // the session it was called from.
  if (Sessao()) FTmrDestroygDiag.SetEnabled(true);
}

bool TFluxoInicioDiagnostico::DaBuscaAutomatica() const {
  return FOrigemConexao == TOrigemConexao::ocBuscaAutomCateg || FOrigemConexao == TOrigemConexao::ocBuscaAutomSistemas ||
         FOrigemConexao == TOrigemConexao::ocBuscaAutomLista;
}

// A diagnosis from the automatic search returns to the search and does not start the delayed
// release. Otherwise the selection comes forward, and a V4 script frees its USB session through
// FTmrFinalizaNovo, which LiberaSessaoPendente can run early.
void TFluxoInicioDiagnostico::DiagnosticoFechado() {
  TDialogos::HideMensagens();
  TDialogos::StatusShow("FinalizandoDiagnostico");
  if (FDiagnosticoAberto) {
    FDiagnosticoAberto = false;
    FNavegador.FechaDiagnostico();
  }
  if (DaBuscaAutomatica()) {
    FinalizaLadoEquipamento();
    FNavegador.TrazBuscaAutomatica();
    return;
  }
  FPaginas.TrazSelecaoParaFrente();
  FinalizaLadoEquipamento();
  if (ScriptV4()) FTmrFinalizaNovo.SetEnabled(true);
}

// A link that does not answer is hard-reset and its session destroyed by timer, as is any
// exception. The user is always told to remember the scanner, even when nothing was connected.
void TFluxoInicioDiagnostico::FinalizaLadoEquipamento() {
  try {
    if (Conectado()) {
      TClassDiagVexlin& sessao = *Sessao();
      if (sessao.Ligacao().ConexaoAtiva()) {
        sessao.Protocolo().FinalizaDiagnostico();
      } else {
        Log(QString::fromUtf8("Saiu do diag e não responde comando de conexão ativa"));
        sessao.Ligacao().HardReset();
        FTmrDestroygDiag.SetEnabled(true);
      }
    }
  } catch (...) {
    Log(TextoExcecaoAtual());
    FTmrDestroygDiag.SetEnabled(true);
  }
  TDialogos::StatusHide();
  TDialogos::MensagemShow("Atencao", "NaoEsquecaScanner");
}

void TFluxoInicioDiagnostico::tmrDestroygDiagTimer() {
  // Each timer handler turns its timer off first, so it runs once per arming.
  FTmrDestroygDiag.SetEnabled(false);
  TDialogos::StatusShow("Desconectando");
  Log("TfrmSelecao.FalhaComunicacao - destruindo gDiag");
  FEventosDevice.Devolve();
  FSessaoEventos = nullptr;
  FNavegador.Conexao().DestroyDiag();
  TDialogos::StatusHide();
  TDialogos::MensagemShowDetalhe("FalhaDeConexao", "PerdaDeComunicacao", "ReinicieTenteNovamente");
}

void TFluxoInicioDiagnostico::tmrFinalizaDiagnosticoNovoTimer() {
  FTmrFinalizaNovo.SetEnabled(false);
  TDialogos::StatusShow("Desconectando");
  Log(QString::fromUtf8("tmrFinalizaDiagnosticoNovo - destruindo gDiag após sistema novo"));
  LiberaSessaoUsb();
  TDialogos::StatusHide();
  TDialogos::HideMensagens();
  TDialogos::MensagemShow("Atencao", "NaoEsquecaScanner");
}

// Only USB sessions are destroyed here. A session over another connection type stays open, along
// with its event bindings.
void TFluxoInicioDiagnostico::LiberaSessaoUsb() {
  if (TClassDiagVexlin* d = Sessao(); d && d->Ligacao().TipoConexao() == TTypeConexao::tcUSB) {
    FEventosDevice.Devolve();
    FSessaoEventos = nullptr;
    FNavegador.Conexao().DestroyDiag();
  }
}

// The session is destroyed and rebuilt by a new connection. The result comes back through
// OnConexaoFinalizada with the origin recorded earlier.
void TFluxoInicioDiagnostico::tmrIniciaComunicacaoTimer() {
  FTmrIniciaComunicacao.SetEnabled(false);
  FEventosDevice.Devolve();
  FSessaoEventos = nullptr;
  FNavegador.Conexao().DestroyDiag();
  Conecta();
}

// ---- recent systems ----------------------------------------------------------------

void TFluxoInicioDiagnostico::LeUltAcessados() {
  TClassDiagVexlin* d = Sessao();
  if (!d) return;
  IArquivosVexlin& arquivos = d->Arquivos();
  // A size of zero or less opens the screen with an empty list and requests no bytes.
  const qint64 tamanho = arquivos.RequestFileSize("LSYSLOAD.INF");
  if (tamanho <= 0) {
    // Nothing recorded yet: the screen opens empty.
    TDialogos::StatusHide();
    FPaginas.AbreUltAcessados(Json::array());
    return;
  }
  TDialogos::StatusShow(Tx("Solicitando informações. Aguarde..."));
  // The kind of file requested is recorded before the request.
  FTipoArquivoSolicitado = TTipoArquivoSolicitado::tasUltAcessados;
  const bool ok = arquivos.RequestFileBytes("LSYSLOAD.INF");
  TDialogos::StatusHide();
  if (!ok) {
    TDialogos::MensagemShow("Atencao", Tx("Não foi possível ler informações."));
    return;
  }
  const auto lista = DecodificaUltAcessados(arquivos.LastFileReceived());
  if (!lista) {
    // A record the device wrote and we cannot read: the mechanic hears of it rather
    // than seeing nothing happen.
    Log("NOK");
    TDialogos::MensagemShow("Atencao", Tx("Não foi possível ler informações."));
    return;
  }
  FPaginas.AbreUltAcessados(*lista);
}

}  // namespace tovra
