/*
 * Runs the faults view of a diagnosis and builds its web-search queries. SolicitaFalhas asks the
 * session for the faults and starts a countdown wait. CarregaFalhas builds the rows and records
 * each fault in the shared state, then starts a chain of one-shot timers: the faults are sent to
 * the device, then the online service is asked how many solutions each fault has, and each row is
 * marked. The detail, navigation and like methods need that service check to have passed, and they
 * use the rows and the known-faults list that the chain fills.
 */
#include "fluxos/diagnostico/fluxo_falhas.h"

#include <QUrl>
#include <algorithm>

#include "catalogue/controller.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/protege.h"
#include "common/textos.h"
#include "device/vexlin.h"
#include "diagnosis/carga_catalogo.h"
#include "diagnosis/diagvexlin.h"
#include "fluxos/diagnostico/fluxo_diagnostico.h"
#include "online/servicos.h"

namespace tovra {

namespace {
constexpr const char* kTermoDicas = "DICAS";

// Pads to three digits with zeros: 7 gives "007". Values over 999 keep all their digits, so 1234
// stays "1234".
QString Tres(int n) { return QString("%1").arg(n, 3, 10, QChar('0')); }

}  // namespace

// Tips are due only while the shared state still allows them and the local setting, which defaults
// to true, has not been turned off.
bool TFluxoFalhas::DicasDevidas() const {
  if (!FEstado.FMostraDicas) return false;
  return LeConfBoolean(conf::kTutorialBrevanta, conf::kMostrarDicasFalha, true);
}

void TFluxoFalhas::NaoMostrarDicas() {
  EscreveConfBoolean(conf::kTutorialBrevanta, conf::kMostrarDicasFalha, false);
  SalvaConfLocal();
}

// The system id and name are copied here. The timer handlers are wrapped by guarda below.
TFluxoFalhas::TFluxoFalhas(TContextoDiagnostico& contexto, TFalhasHooks hooks)
    : FSessao(contexto.Sessao()),
      FCatalogo(contexto.Catalogo()),
      FSistemaId(contexto.Sistema().SistemaID),
      FSistemaNome(contexto.Sistema().Sistema),
      FEstado(contexto.Estado()),
      FConhecidas(contexto.FalhasConhecidas()),
      FHooks(std::move(hooks)) {
  // Each handler holds only a weak pointer, so a timer that fires after destruction does nothing;
  // otherwise the work runs inside Protege under the handler's label.
  std::weak_ptr<bool> vivo = FVivo;
  auto guarda = [vivo](const char* rotulo, std::function<void()> fn) {
    return [vivo, rotulo, fn = std::move(fn)] {
      if (!vivo.expired()) Protege(QString::fromUtf8(rotulo), fn);
    };
  };
  FTmrAguardaFalhas.OnTimer = guarda("tmrAguardaFalhasTimer", [this] { TmrAguardaFalhas(); });
  // The send and verify timers are one-shot: they are disabled before their work, so a slow step
  // is not run again by the next tick.
  FTmrEnviaFalhasVx.OnTimer = guarda("tmrEnviaFalhasVxTimer", [this] {
    FTmrEnviaFalhasVx.SetEnabled(false);
    EnviaFalhasVx();
  });
  FTmrVerificaSolucaoFalhas.OnTimer = guarda("tmrVerificaSolucaoFalhasTimer", [this] {
    FTmrVerificaSolucaoFalhas.SetEnabled(false);
    VerificaSolucoes();
  });
}

// Clearing and dropping the owned pointer makes the handlers' weak pointers expire.
TFluxoFalhas::~TFluxoFalhas() {
  *FVivo = false;
  FVivo.reset();
}

bool TFluxoFalhas::TimersParados() const {
  return !FTmrAguardaFalhas.Enabled() && !FTmrEnviaFalhasVx.Enabled() && !FTmrVerificaSolucaoFalhas.Enabled();
}

// Replaces every row with a single row that has only its translated text, so it holds no fault
// data.
void TFluxoFalhas::Informativa(const QString& chave) {
  FLinhas.clear();
  TLinhaFalha l;
  l.Texto = TDicionario::Traduz(chave);
  FLinhas.push_back(l);
  if (FHooks.LinhasMudaram) FHooks.LinhasMudaram();
}

void TFluxoFalhas::IniciaTela() { Informativa("SoliciteFalhas"); }

void TFluxoFalhas::SolicitaFalhas() {
  FLinhas.clear();
  if (FHooks.LinhasMudaram) FHooks.LinhasMudaram();
  TDialogos::StatusShow("SolicitandoFalhas");
  // The timer starts before the request. If CarregaFalhas runs during the call, it can still stop
  // the wait.
  FTicks = 0;
  FTmrAguardaFalhas.SetEnabled(true);
  FSessao.SolicitaFalhas();
}

void TFluxoFalhas::TmrAguardaFalhas() {
  // Further ticks after the timeout are ignored until SolicitaFalhas resets the count.
  if (FTicks >= kTicksFalhas) return;
  // While the device holds the keep-alive, the control unit is busy: the wait holds too.
  if (FEstado.FStopKeepAlive) return;
  ++FTicks;
  // The countdown is skipped while a message is on screen so it does not cover it. After 3 ticks
  // it shows kContagemFalhas minus 3, never below 0.
  if (!TDialogos::MensagemVisivel())
    TDialogos::StatusShowFmt("AguardandoFalhas", {QString::number(std::max(0, kContagemFalhas - FTicks))});
  // At the limit, the wait ends once: the timer stops, the status hides and the no-answer notice
  // is shown.
  if (FTicks >= kTicksFalhas) {
    FTmrAguardaFalhas.SetEnabled(false);
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Informacao", "FalhaRespostaFalhas");
  }
}

void TFluxoFalhas::ApagaFalhas() {
  TDialogos::StatusShow("ApagandoFalhas");
  // The hook runs before the request, so whoever waits for the device's confirmation is already
  // marked when it arrives.
  if (FHooks.ApagandoFalhas) FHooks.ApagandoFalhas();
  try {
    FSessao.ApagaFalhas();
  } catch (const std::exception& e) {
    TDebug::Linha("FalhaAoApagarFalhas: " + TextoDe(e));
    TDialogos::StatusHide();
    TDialogos::MensagemShow("Falha", "FalhaAoApagarFalhas");
  }
}

void TFluxoFalhas::FalhasApagadas() { Informativa("FalhasApagadasSucesso"); }

// Each load resets the first-detail tips flag and the once-per-load access log. Fault texts come
// from the stored set, else from the catalogue, else only the reserved-code text.
void TFluxoFalhas::CarregaFalhas() {
  FTmrAguardaFalhas.SetEnabled(false);
  FLinhas.clear();
  FDicasPrimeiraVez = true;
  FLogAcessoGravado = false;
  TTextosFalha textos;
  if (FTemTextos) {
    textos = FTextos;
  } else if (FCatalogo) {
    textos = TextosFalhaDoCatalogo(*FCatalogo);
  } else {
    textos.codigoReservado = TDicionario::Traduz("CodigoReservado");
  }
  TListaFalhasDTB& encontradas = FEstado.FFalhasDiagnostico;
  for (const TClassFalha& f : FSessao.ListaFalhas()) {
    // Each session fault is resolved against the session's DTB list and registered in the shared
    // FFalhasDiagnostico. The row then carries its own copy of the registered record, made through
    // a JSON round trip.
    const TFalhaResolvida r = ResolveFalha(f, FSessao.ListaFalhasDTB(), textos);
    if (f.FTipoFalha == TTipoFalha::tfNew || f.FTipoFalha == TTipoFalha::tfNewMsgAdicExt)
      TDebug::Linha(QString::fromUtf8("Descrição: ") + r.descricao);
    TClassFalhaDTB& e = RegistraFalhaEncontrada(encontradas, f, r);
    TLinhaFalha l;
    l.Falha = true;
    l.Codigo = r.codigo;
    // For code "P0101", description "Sensor", additional message "Circuit" and status "Present",
    // DescMsgAdic is "Sensor - Circuit" and Texto is "P0101 - Sensor - Circuit - Present". Code
    // plus DescMsgAdic is the key used with the service and the known-faults list.
    l.DescMsgAdic = r.msgAdicional.isEmpty() ? r.descricao : r.descricao + " - " + r.msgAdicional;
    const QString completa = r.status.isEmpty() ? l.DescMsgAdic : l.DescMsgAdic + " - " + r.status;
    l.Texto = r.codigo + " - " + completa;
    l.FalhaID = int(e.FFalhaID);
    l.Dados = TClassFalhaDTB();
    DeJson(ParaJson(e), l.Dados);
    l.Dados.FStatusDesc = r.status;  // this row's own status
    // The JSON is what CarregaDetalheFalha parses back into the selected fault.
    l.Json = QString::fromStdString(ParaJson(l.Dados).dump());
    FLinhas.push_back(std::move(l));
  }
  // Informativa notifies the view itself, hence the else branch.
  if (FLinhas.empty()) {
    Informativa("NenhumaFalhaEncontradaVeiculo");
  } else if (FHooks.LinhasMudaram) {
    FHooks.LinhasMudaram();
  }
  TDialogos::StatusHide();
  // The send step follows only when the session reported faults.
  if (!FSessao.ListaFalhas().IsEmpty()) FTmrEnviaFalhasVx.SetEnabled(true);
}

void TFluxoFalhas::EnviaFalhasVx() {
  TDebug::Linha("tmrEnviaFalhasVxTimer - entrou");
  TDialogos::StatusShow(Tx("Enviando informações"));
  // numero counts every registered entry, including those skipped as already sent, so each fault
  // keeps its position in the list. Both values are clamped to 255 to fit the byte fields.
  const int total = FSessao.ListaFalhas().Count();
  int numero = 0;
  for (TClassFalhaDTB& e : FEstado.FFalhasDiagnostico) {
    ++numero;
    if (e.FEnviadoVx) continue;
    bool ok = false;
    try {
      ok = FSessao.Arquivos().RequestSetInfoDtc(quint8(std::min(total, 255)), quint8(std::min(numero, 255)),
                                                e.FFalhaPC, e.DescMsgAdic(), e.FStatusDesc);
    } catch (const std::exception& ex) {
      TDebug::Linha("RequestSetInfoDtc: " + TextoDe(ex));
    }
    // A fault that failed, or whose request threw, keeps FEnviadoVx false, so a later send tries
    // it again.
    if (ok)
      e.FEnviadoVx = true;
    else
      TDebug::Linha("Falha ao enviar falha para o vexlin: " + e.FFalhaPC + ": " + e.DescMsgAdic());
  }
  TDialogos::StatusHide();
  TDebug::Linha("tmrEnviaFalhasVxTimer - saiu");
  if (!FSessao.ListaFalhas().IsEmpty()) FTmrVerificaSolucaoFalhas.SetEnabled(true);
}

void TFluxoFalhas::VerificaSolucoes() {
  // Without an Online hook the service is treated as reachable; without EmpresaID, company 0 is
  // used.
  const bool online = !FHooks.Online || FHooks.Online();
  const int empresa = FHooks.EmpresaID ? FHooks.EmpresaID() : 0;
  TDialogos::StatusShow("Aguarde");
  // The faults to ask about: those not yet known to have solutions, once each.
  TListaFalhasObj consulta;
  try {
    for (const TLinhaFalha& l : FLinhas) {
      if (!l.Falha) continue;
      bool conhecida = false;
      // A fault is skipped when it is already known with at least one solution, or is already in
      // this query.
      for (const TClassFalhaObj& k : FConhecidas)
        if (k.FFALHA_PC == l.Codigo && k.FFALHA_DESC == l.DescMsgAdic && k.FQTD_SOLUCOES > 0) conhecida = true;
      for (const TClassFalhaObj& k : consulta)
        if (k.FFALHA_PC == l.Codigo && k.FFALHA_DESC == l.DescMsgAdic) conhecida = true;
      if (conhecida) continue;
      TClassFalhaObj& o = consulta.AddNew();
      o.FSISTEMA_ID = int(FSistemaId);
      o.FSISTEMA_STR = FSistemaNome;
      o.FFALHA_PC = l.Codigo;
      o.FFALHA_DESC = l.DescMsgAdic;
      o.FQTD = 0;
      o.FQTD_DIAG4 = 1;
    }
  } catch (const std::exception& e) {
    if (TDialogos::Apresentador())
      TDialogos::Apresentador()->AvisoSimples(Tx("Falha ao montar lista para consulta:") + " \n" + TextoDe(e));
  }

  std::unique_ptr<TListaFalhasComQtdSolucoes> resposta;
  bool respondeu = false;
  // FServidorOK starts from online and turns false on a failed term check, a missing answer or an
  // exception. ClicaLinha and ClicaSolucao refuse to work while it is false.
  FServidorOK = online;
  if (online) {
    try {
      bool falhou = false;
      const bool existe = TServicosBrevantaCore::ExisteRegistroTermo(empresa, kTermoDicas, falhou);
      if (falhou) {
        FServidorOK = false;
      } else {
        // The tips term is accepted for the company before the first query when no record of it
        // exists.
        if (!existe) TServicosBrevantaCore::AceitarTermo(empresa, kTermoDicas);
        if (consulta.IsEmpty()) {
          // An empty query counts as answered, so the rows are marked from the known list instead
          // of as without service.
          respondeu = true;  // every fault is known already
        } else {
          resposta = TServicosBrevantaCore::QtdSolucoes(empresa, consulta);
          respondeu = resposta != nullptr;
          if (!respondeu) {
            FServidorOK = false;
            TDebug::Linha("Falha ao consultar servidor: \nsem resposta");
          }
        }
      }
    } catch (const std::exception& e) {
      FServidorOK = false;
      TDebug::Linha("Falha ao consultar servidor: \n" + TextoDe(e));
    }
  }

  auto aviso = [](const QString& t) {
    if (TDialogos::Apresentador()) TDialogos::Apresentador()->AvisoSimples(t);
  };
  try {
    for (TLinhaFalha& l : FLinhas) {
      if (!l.Falha) continue;
      // Without an answer, every fault row is marked as without service.
      if (!respondeu) {
        l.Marca = TMarcaSolucao::SemServico;
        continue;
      }
      const TClassFalhasComQtdSolucoesViewModel* r = nullptr;
      if (resposta)
        for (const auto& a : *resposta)
          if (a.FFALHA_PC == l.Codigo && a.FFALHA_DESC == l.DescMsgAdic) r = &a;
      // A fault the service answered for is marked by its count. Its known entry is updated, or
      // added, with the service id and count, so later loads skip asking about faults that have
      // solutions.
      if (r) {
        try {
          l.Marca = r->FQTD_SOLUCOES > 0 ? TMarcaSolucao::ComSolucao : TMarcaSolucao::Nenhuma;
          TClassFalhaObj* k = nullptr;
          for (TClassFalhaObj& c : FConhecidas)
            if (c.FFALHA_PC == l.Codigo && c.FFALHA_DESC == l.DescMsgAdic) k = &c;
          if (!k) {
            k = &FConhecidas.AddNew();
            k->FSISTEMA_ID = int(FSistemaId);
            k->FSISTEMA_STR = FSistemaNome;
            k->FFALHA_PC = l.Codigo;
            k->FFALHA_DESC = l.DescMsgAdic;
          }
          k->FID = r->FID;
          k->FQTD_SOLUCOES = r->FQTD_SOLUCOES;
        } catch (const std::exception& e) {
          aviso(Tx("Falha ao verificar qtd de falha consultada:") + " \n" + TextoDe(e));
        }
      } else {
        try {
          const TClassFalhaObj* k = nullptr;
          for (const TClassFalhaObj& c : FConhecidas)
            if (c.FFALHA_PC == l.Codigo && c.FFALHA_DESC == l.DescMsgAdic) k = &c;
          // A fault not in the answer is marked from the known list: with solutions when its count
          // is positive, without service when the count is zero, and with no mark when it is
          // unknown.
          l.Marca = !k ? TMarcaSolucao::Nenhuma
                       : (k->FQTD_SOLUCOES > 0 ? TMarcaSolucao::ComSolucao : TMarcaSolucao::SemServico);
        } catch (const std::exception& e) {
          aviso(Tx("Falha ao verificar qtd de falha não consultada:") + " \n" + TextoDe(e));
        }
      }
    }
  } catch (const std::exception& e) {
    aviso(Tx("Falha ao montar ícones:") + " \n" + TextoDe(e));
  }
  TDialogos::StatusHide();
  if (FHooks.LinhasMudaram) FHooks.LinhasMudaram();
  // The fault-list tutorial points at the first row, once in a diagnosis.
  if (DicasDevidas() && !FEstado.FDicasListaMostradas && !LinhasComFalha().empty() &&
      FHooks.MostraTutorialLista) {
    // The flag in the shared state limits this tutorial to once per diagnosis. It receives the
    // index of the first fault row.
    FEstado.FDicasListaMostradas = true;
    FHooks.MostraTutorialLista(LinhasComFalha().front());
  }
}

// Indices in FLinhas of the rows built from faults; informative rows are left out.
std::vector<int> TFluxoFalhas::LinhasComFalha() const {
  std::vector<int> r;
  for (int i = 0; i < int(FLinhas.size()); ++i)
    if (FLinhas[size_t(i)].Falha) r.push_back(i);
  return r;
}

void TFluxoFalhas::ClicaLinha(int linha) {
  if (!FServidorOK || linha < 0 || linha >= int(FLinhas.size()) || !FLinhas[size_t(linha)].Falha) return;
  // A logged-in user gets the detail at once; otherwise the row is passed to the login request.
  if (FHooks.Logado && FHooks.Logado()) {
    CarregaDetalheFalha(linha);
  } else if (FHooks.SolicitaLogin) {
    FHooks.SolicitaLogin(linha);
  }
}

void TFluxoFalhas::CarregaDetalheFalha(int linha) {
  // Out-of-range and informative rows are ignored.
  if (linha < 0 || linha >= int(FLinhas.size()) || !FLinhas[size_t(linha)].Falha) return;
  TDialogos::StatusShow("Aguarde");
  FLinhaSelecionada = linha;
  FFalhaSelecionada = TClassFalhaDTB();
  DeJson(Json::parse(FLinhas[size_t(linha)].Json.toStdString()), FFalhaSelecionada);
  const int empresa = FHooks.EmpresaID ? FHooks.EmpresaID() : 0;
  FSolucoes.Clear();
  // The id comes from the known-faults list by code and description, so it depends on
  // VerificaSolucoes having filled that entry.
  const int id = IdFalhaSelecionada();
  if (FServidorOK) {
    if (auto l = TServicosBrevantaCore::ListaSolucoes(empresa, id)) FSolucoes = std::move(*l);
    // The access log is written at most once per load; CarregaFalhas clears the flag.
    if (!FLogAcessoGravado) {
      FLogAcessoGravado = true;
      TServicosBrevantaCore::GravaLogAcesso(empresa, FHooks.NrSerie ? FHooks.NrSerie() : 0, FSistemaId);
    }
  }
  if (FHooks.DetalheMudou) FHooks.DetalheMudou();
  TDialogos::StatusHide();
  // The first detail opened in a load may show the tips tutorial. Clearing FMostraDicas makes
  // DicasDevidas false for the rest of the diagnosis.
  if (FDicasPrimeiraVez) {
    FDicasPrimeiraVez = false;
    if (DicasDevidas()) {
      FEstado.FMostraDicas = false;
      if (FHooks.MostraTutorialDicas) FHooks.MostraTutorialDicas();
    }
  }
}

int TFluxoFalhas::IdFalhaSelecionada() const {
  // With no row selected, the id is -1.
  if (FLinhaSelecionada < 0 || FLinhaSelecionada >= int(FLinhas.size())) return -1;
  const TLinhaFalha& l = FLinhas[size_t(FLinhaSelecionada)];
  return IdFalhaServico(FConhecidas, l.Codigo, l.DescMsgAdic);
}

QString TFluxoFalhas::Contador() const {
  const std::vector<int> f = LinhasComFalha();
  const auto it = std::find(f.begin(), f.end(), FLinhaSelecionada);
  // With faults in rows 0, 2 and 5 and row 5 selected, this gives "003 / 003". With no selection,
  // the position is "000".
  const int pos = it == f.end() ? 0 : int(it - f.begin()) + 1;
  return TDicionario::Traduz("TotalFalhas") + ": " + Tres(pos) + " / " + Tres(int(f.size()));
}

bool TFluxoFalhas::NavegacaoVisivel() const { return LinhasComFalha().size() > 1; }

void TFluxoFalhas::Anterior() {
  const std::vector<int> f = LinhasComFalha();
  if (f.empty()) return;
  auto it = std::find(f.begin(), f.end(), FLinhaSelecionada);
  const int i = it == f.end() ? 0 : int(it - f.begin());
  // Wraps around: from the first fault, or with none selected, it goes to the last; with three
  // faults, i = 0 gives (0 + 3 - 1) % 3 = 2.
  CarregaDetalheFalha(f[size_t((i + int(f.size()) - 1) % int(f.size()))]);
}

void TFluxoFalhas::Proxima() {
  const std::vector<int> f = LinhasComFalha();
  if (f.empty()) return;
  auto it = std::find(f.begin(), f.end(), FLinhaSelecionada);
  // With none selected, i is -1, so the first fault is opened; from the last fault it wraps to the
  // first.
  const int i = it == f.end() ? -1 : int(it - f.begin());
  CarregaDetalheFalha(f[size_t((i + 1) % int(f.size()))]);
}

bool TFluxoFalhas::ClicaSolucao(int indice, int x, int largura) {
  if (!FServidorOK || indice < 0 || indice >= FSolucoes.Count()) return false;
  // Only a click in the last 60 pixels of the row counts. The result is true whenever the click
  // reached that area, even if the service failed.
  if (x < largura - 60) return false;
  TClassSolucaoComEmpresaViewModel& s = FSolucoes[indice];
  const int empresa = FHooks.EmpresaID ? FHooks.EmpresaID() : 0;
  const int falha = IdFalhaSelecionada();
  TDialogos::StatusShow("Aguarde");
  bool falhou = false;
  const int likes = s.FLIKED ? TServicosBrevantaCore::RemoveLike(empresa, falha, s.FID, &falhou)
                             : TServicosBrevantaCore::AddLike(empresa, falha, s.FID, &falhou);
  TDialogos::StatusHide();
  // Without the service's answer the mark and the count stay as they were.
  if (falhou) {
    TDebug::Linha("Falha ao registrar o like da solução " + QString::number(s.FID));
    return true;
  }
  s.FLIKES = likes;
  // On success, the count shown is the service's and the liked mark flips.
  s.FLIKED = !s.FLIKED;
  if (FHooks.DetalheMudou) FHooks.DetalheMudou();
  return true;
}

// Stops all three timers, which breaks the send and verify chain wherever it is.
void TFluxoFalhas::CloseFrame() {
  TDebug::Linha("PararTimers - entrou");
  FTmrAguardaFalhas.SetEnabled(false);
  FTmrEnviaFalhasVx.SetEnabled(false);
  FTmrVerificaSolucaoFalhas.SetEnabled(false);
  TDebug::Linha("PararTimers - saiu");
  TDebug::Linha("TframeFalhas.CloseFrame - frmBuscaFalhas");
}

// ---------------------------------------------------------------- fault web search

namespace {
// This suffix ends every query; TextoDaConsulta strips it again.
constexpr const char* kFimConsulta = "%20-app&lr=lang_pt";

// A word of the query: percent-encoded so that no character of a name or a
// description can end the parameter.
QString Palavra(const QString& p) { return QString::fromLatin1(QUrl::toPercentEncoding(p.trimmed(), "'")); }
// Quotes a value and doubles inner single quotes: it's becomes 'it''s'.
QString Literal(const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; }

QString DescricaoNormalizada(const QString& d) {
  QString t = d.toLower();
  // The longer phrases are removed first, so "Sensor X - não presente" becomes "sensor x" with no
  // dash left over.
  for (const char* x : {" - não presente", " - presente", "não presente", "presente"})
    t.remove(QString::fromUtf8(x));
  return t.trimmed();
}
}  // namespace

QString ConsultaBuscaFalhas(int botao, const QString& montadora, const QString& modelo, const QString& descricao,
                            const QString& codigo) {
  const QString mont = Palavra(montadora.toLower());
  const QString mod = Palavra(modelo.toLower());
  const QString cod = Palavra(Literal(codigo.toUpper()));
  const QString desc = Palavra(Literal(DescricaoNormalizada(descricao)));
  QStringList w;
  // Buttons 1 to 3 pick narrower word sets; any other value uses the broad set. Button 1 with
  // maker "abc" and code "p0101" gives dtc%20abc%20'P0101' plus the suffix; the quotes stay
  // because Palavra leaves them unencoded.
  switch (botao) {
    case 1: w = {"dtc", mont, cod}; break;
    case 2: w = {"dtc", mont, mod, cod}; break;
    case 3: w = {"dtc", mont, mod, desc}; break;
    default: w = {"trouble+code~falha~erro", mont, mod, cod, desc}; break;
  }
  return w.join("%20") + kFimConsulta;
}

QString ConsultaDigitada(const QString& texto) {
  QStringList w;
  // Empty pieces from repeated spaces are dropped, and each word is encoded on its own.
  for (const QString& p : texto.split(' ', Qt::SkipEmptyParts)) w << Palavra(p);
  return w.join("%20") + kFimConsulta;
}

QString TextoDaConsulta(const QString& consulta) {
  QString q = consulta;
  // The suffix is cut from the end, and any other copy of its tail is removed, before decoding
  // turns %20 back into spaces.
  if (q.endsWith(kFimConsulta)) q.chop(int(qstrlen(kFimConsulta)));
  q.remove("-app&lr=lang_pt");
  return QUrl::fromPercentEncoding(q.toUtf8());
}

QString EnderecoBusca(const QString& raiz, const QString& consulta) {
  // The query is added with "&" when the root already has a query string, otherwise with "?".
  return raiz + (raiz.contains('?') ? "&" : "?") + "q=" + consulta;
}

}  // namespace tovra
