#include "online/brevanta_controller.h"

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "online/brevanta_validacao.h"
#include "online/chaveiro.h"
#include "online/servicos.h"

namespace tovra {

namespace {

void Log(const QString& texto) { TDebug::Linha(texto); }

// The waiting status around one server step.
class TStatus {
 public:
  explicit TStatus(const QString& chave) { TDialogos::StatusShow(chave); }
  ~TStatus() { TDialogos::StatusHide(); }
  TStatus(const TStatus&) = delete;
  TStatus& operator=(const TStatus&) = delete;
};

QString TextoErro(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A message about the saved password, kept until the user answers it: a status
// notice that comes meanwhile puts it aside instead of closing it.
void AvisaSenha(const QString& texto) { TDialogos::MensagemShow("Atencao", texto, [](int) {}); }

// True when a PUT's reply says the device belongs to another company: {"result":["OUTRA_EMPRESA"]}.
bool RespostaOutraEmpresa(const QString& resposta) {
  try {
    Json j = Json::parse(resposta.toStdString());
    auto it = j.find("result");
    return it != j.end() && it->is_array() && !it->empty() && (*it)[0].is_string() &&
           (*it)[0].get<std::string>() == "OUTRA_EMPRESA";
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TClassBrevantaController& TClassBrevantaController::Instancia() {
  static TClassBrevantaController c;
  return c;
}

QDate TClassBrevantaController::Hoje() { return Tempo().AgoraUtc().toLocalTime().date(); }

QString TClassBrevantaController::PlaceholderEmpresa() const {
  return FPlaceholderEmpresa.isEmpty() ? TDicionario::Traduz("lbl_CadastrarEmpresa") : FPlaceholderEmpresa;
}

void TClassBrevantaController::Limpa() {
  FEmpresa.reset();
  FOperador.reset();
  FScanners.reset();
  FEmailOperador.clear();
  FSenhaTexto.clear();
  FManterConectado = false;
  FFalhasConhecidas.Clear();
}

bool TClassBrevantaController::ObtemEmpresa(const QString& email) {
  if (email.isEmpty() || !TServicosBrevanta::ServidorOnline()) return false;
  try {
    std::unique_ptr<TClassBrevantaEmpresa> e;
    {
      TStatus s("ObtendoEmpresa");
      e = TServicosBrevanta::GetEmpresa(email);
    }
    if (!e) return false;
    FEmpresa = std::move(e);
    return true;
  } catch (const std::exception& ex) {
    TDialogos::MensagemShowDetalhe("Falha", "FalhaLerEmpresa", TextoErro(ex));
    return false;
  }
}

bool TClassBrevantaController::ObtemOperador(const QString& email) {
  if (email.isEmpty() || !TServicosBrevanta::ServidorOnline()) return false;
  try {
    std::unique_ptr<TClassBrevantaUsuario> u;
    {
      TStatus s("ObtendoOperador");
      u = TServicosBrevanta::GetUsuario(email);
    }
    if (!u) return false;
    FOperador = std::move(u);
    return true;
  } catch (const std::exception& ex) {
    TDialogos::MensagemShowDetalhe("Falha", "FalhaLerOperador", TextoErro(ex));
    return false;
  }
}

bool TClassBrevantaController::ObtemScanners(int empresaId) {
  if (empresaId == 0 || !TServicosBrevanta::ServidorOnline()) return false;
  try {
    std::unique_ptr<TListaBrevantaScanners> l;
    {
      TStatus s("ObtendoEquipamentos");
      l = TServicosBrevanta::GetScanners(empresaId);
    }
    if (!l) return false;
    FScanners = std::move(l);
    return true;
  } catch (const std::exception& ex) {
    TDialogos::MensagemShowDetalhe("Falha", "FalhaLerScanners", TextoErro(ex));
    return false;
  }
}

bool TClassBrevantaController::FazLogin(const QString& email, const QString& senhaTexto) {
  if (!TServicosBrevanta::ServidorOnline()) return false;
  {
    TStatus s("VerificandoLogin");
    if (!TServicosBrevanta::LoginCliente(email, senhaTexto)) return false;
  }
  Log("LOGIN API OK");
  FEmailOperador = email;
  if (!ObtemEmpresa(email)) return false;
  Log("BREVANTA EMPRESA OK");
  ObtemOperador(email);
  Log("BREVANTA OPERADOR OK");
  ObtemScanners(FEmpresa->FID);
  Log("BREVANTA SCANNERS OK");
  if (!TServicosBrevanta::LoginAtivo(email)) {
    Log("BREVANTA LOGIN INATIVO");
    TStatus s("AtivandoLogin");
    TServicosBrevanta::AtivarLogin(email);
  }
  if (FEmpresa->FData_Aceite == QLatin1String(kDataAceiteNunca)) {
    Log("BREVANTA DATA ACEITE INVALIDA");
    FEmpresa->FData_Aceite = Hoje().toString("yyyy-MM-dd");
    {
      TStatus s("GravandoTermo");
      TServicosBrevanta::PostEmpresa(*FEmpresa);
    }
    ObtemEmpresa(email);
  }
  Log("BREVANTA LOGIN FIM");
  return true;
}

bool TClassBrevantaController::AdicionaScanner(int empresaId, long long nrSerie, const QString& macAddress) {
  if (!TServicosBrevanta::ServidorOnline()) return false;
  Log("Empresa: " + QString::number(empresaId) + " nrserie: " + QString::number(nrSerie) + " _mac: " + macAddress);
  if (nrSerie == 0 || empresaId == 0) return false;
  if (!FScanners) ObtemScanners(empresaId);
  if (!FScanners) {
    Log("NÃO CARREGOU SCANNERS");
    return false;
  }
  if (!FScanners->FLista.IsEmpty() && FScanners->NrSerieNaLista(int(nrSerie))) {
    Log("SCANNER JA ESTA NA LISTA");
    return false;
  }
  Log("PUT DO SCANNER");
  auto& novo = FScanners->FLista.AddNew();
  novo.FSerieReduzido = int(nrSerie);
  novo.FMacAddress = macAddress;
  novo.FEmpresaID = empresaId;
  novo.FAtivo = "S";
  QString resposta;
  {
    TStatus s("AdicionandoScanner");
    resposta = TServicosBrevanta::PutScanner(novo);
  }
  if (resposta == QLatin1String("OK")) return true;
  FScanners->FLista.Delete(FScanners->FLista.Count() - 1);
  TDialogos::MensagemShow("Falha", RespostaOutraEmpresa(resposta) ? "EquipoDeOutraEmpresa" : "FalhaAssocEquipBrevanta");
  return false;
}

bool TClassBrevantaController::SincronizaEmpresa(int empresaId, long long nrSerie, const QString& email) {
  if (empresaId == 0 || nrSerie == 0) return false;
  bool ok;
  {
    TStatus s("SincronizandoEmpresa");
    ok = TServicosSincronismo::SincronizaNrSerie(nrSerie, empresaId);
  }
  ObtemEmpresa(email);
  return ok;
}

bool TClassBrevantaController::SincronizaTelefonesSeNecessario() {
  if (!FEmpresa) return false;
  if (FEmpresa->FCod_Norvik == 0 || !FEmpresa->FListaTelefone.IsEmpty()) return true;
  TStatus s("SincronizandoEmpresa");
  return TServicosSincronismo::SincronizaTelefones(FEmpresa->FID);
}

bool TClassBrevantaController::CadastrarEmpresa(const QString& email, const QString& macAddress, long long nrSerie) {
  if (email.isEmpty() || nrSerie == 0 || !TServicosBrevanta::ServidorOnline()) return false;
  // The user logs in next: the company and the scanners read here never stay.
  struct TLibera {
    TClassBrevantaController* c;
    ~TLibera() {
      c->FEmpresa.reset();
      c->FScanners.reset();
    }
  } libera{this};
  {
    TStatus s("CadastrandoEmpresa");
    TServicosBrevanta::CadastrarCliente(email);
  }
  if (!ObtemEmpresa(email)) return false;
  if (FEmpresa->FData_Aceite == QLatin1String(kDataAceiteNunca)) {
    FEmpresa->FData_Aceite = Hoje().toString("yyyy-MM-dd");
    TStatus s("AtivandoLogin");
    TServicosBrevanta::PostEmpresa(*FEmpresa);
  }
  const int id = FEmpresa->FID;
  if (!ObtemScanners(id)) return false;
  if (!AdicionaScanner(id, nrSerie, macAddress)) return false;
  if (FEmpresa->FRazao_Social == PlaceholderEmpresa()) return true;
  if (SincronizaEmpresa(id, nrSerie, email)) SincronizaTelefonesSeNecessario();
  return true;
}

QString TClassBrevantaController::ChaveSenha() { return "BREVANTA PW " + Pastas::Base(); }

void TClassBrevantaController::GuardaSenha(const QString& senhaTexto, const QString& linhaOk) {
  const quint64 pedido = ++FPedidoSenha;
  IChaveiro* c = Chaveiro();
  if (!c) {
    TRespostaChaveiro semChaveiro;
    semChaveiro.FResultado = TResultadoChaveiro::SemServico;
    AoGuardarSenha(semChaveiro, senhaTexto, linhaOk);
    return;
  }
  // Until the keyring answers, the settings file says a password may be there.
  EscreveConfString(conf::kBrevanta, conf::kPw, kMarcaSenhaNoChaveiro);
  c->Grava(ChaveSenha(), senhaTexto, [this, pedido, senhaTexto, linhaOk](const TRespostaChaveiro& r) {
    if (pedido == FPedidoSenha) AoGuardarSenha(r, senhaTexto, linhaOk);
  });
}

void TClassBrevantaController::AoGuardarSenha(const TRespostaChaveiro& r, const QString& senhaTexto,
                                              const QString& linhaOk) {
  switch (r.FResultado) {
    case TResultadoChaveiro::Ok:
      EscreveConfString(conf::kBrevanta, conf::kPw, kMarcaSenhaNoChaveiro);
      Log(linhaOk);
      break;
    case TResultadoChaveiro::SemServico:
      // No keyring on this desktop: the settings file (mode 0600) keeps it.
      EscreveConfString(conf::kBrevanta, conf::kPw, senhaTexto);
      Log("SENHA NO ARQUIVO DE CONFIGURACAO: SEM CHAVEIRO");
      break;
    default:
      // A keyring that exists but did not take it: the password is kept nowhere.
      EscreveConfString(conf::kBrevanta, conf::kPw, QString());
      Log("SENHA NAO GUARDADA: " + r.FErro);
      AvisaSenha(Tx("A senha não foi guardada: %1. Na próxima vez que abrir o programa, o Brevanta pedirá a senha "
                    "de novo.")
                     .arg(MotivoChaveiro(r)));
      break;
  }
  SalvaConfLocal();
}

void TClassBrevantaController::ApagaSenhaSalva() {
  const quint64 pedido = ++FPedidoSenha;
  const bool marcada = LeConfString(conf::kBrevanta, conf::kPw) == QLatin1String(kMarcaSenhaNoChaveiro);
  IChaveiro* c = Chaveiro();
  // The marker stays until the keyring confirms; any other copy goes at once.
  if (!c || !marcada) EscreveConfString(conf::kBrevanta, conf::kPw, QString());
  if (!c) return;
  // Asked even without the marker: a copy a run that ended early left there goes too.
  c->Apaga(ChaveSenha(), [this, pedido, marcada](const TRespostaChaveiro& r) {
    if (pedido != FPedidoSenha) return;
    if (r.FResultado == TResultadoChaveiro::Ok) {
      if (marcada) {
        EscreveConfString(conf::kBrevanta, conf::kPw, QString());
        SalvaConfLocal();
      }
      return;
    }
    Log("SENHA NAO APAGADA DO CHAVEIRO: " + r.FErro);
    // Only a password the settings file says is there is worth a word to the user.
    if (!marcada) return;
    AvisaSenha(Tx("A senha do Brevanta não foi apagada: %1. Ela pode continuar guardada no chaveiro da área de "
                  "trabalho; apague-a pelo gerenciador de senhas (procure por \"%2\").")
                   .arg(MotivoChaveiro(r), QString::fromLatin1(kServicoChaveiro)));
  });
}

void TClassBrevantaController::CarregaLoginSalvo(std::function<void(bool temSenha)> fim) {
  FEmailOperador = DeBase64(LeConfString(conf::kBrevanta, conf::kOperador));
  FManterConectado = LeConfBoolean(conf::kBrevanta, conf::kManterConectado, false);
  FSenhaTexto.clear();
  const QString pw = LeConfString(conf::kBrevanta, conf::kPw);
  IChaveiro* c = Chaveiro();
  if (pw != QLatin1String(kMarcaSenhaNoChaveiro)) {
    FSenhaTexto = pw;
    // A password an older version kept in the file moves to the keyring.
    if (!pw.isEmpty() && c) GuardaSenha(pw, "SENHA MOVIDA PARA O CHAVEIRO");
    fim(!pw.isEmpty());
    return;
  }
  if (!c) {
    fim(false);
    return;
  }
  const quint64 pedido = FPedidoSenha;
  c->Le(ChaveSenha(), [this, pedido, fim = std::move(fim)](const TRespostaChaveiro& r) {
    // A login or logout came first: what the keyring gives is no longer wanted.
    if (pedido != FPedidoSenha) return fim(false);
    switch (r.FResultado) {
      case TResultadoChaveiro::Ok:
        FSenhaTexto = r.FValor;
        break;
      case TResultadoChaveiro::Ausente:
        // Erased from the keyring by hand: nothing is saved any more.
        EscreveConfString(conf::kBrevanta, conf::kPw, QString());
        SalvaConfLocal();
        Log("SENHA SALVA AUSENTE DO CHAVEIRO");
        break;
      case TResultadoChaveiro::Cancelado:
        // The user dismissed the prompt and knows it: the login screen asks later.
        Log("SENHA SALVA NAO LIDA: " + r.FErro);
        break;
      default:
        Log("SENHA SALVA NAO LIDA: " + r.FErro);
        AvisaSenha(Tx("O login salvo do Brevanta não foi feito: %1. Entre no Brevanta pelo menu para continuar.")
                       .arg(MotivoChaveiro(r)));
        break;
    }
    fim(!FSenhaTexto.isEmpty());
  });
}

void TClassBrevantaController::Logout() {
  EscreveConfBoolean(conf::kBrevanta, conf::kManterConectado, false);
  ApagaSenhaSalva();
  SalvaConfLocal();
  Limpa();
}

void TClassBrevantaController::AtualizaSenhaSalva(const QString& senhaTexto) {
  if (Logado()) FSenhaTexto = senhaTexto;
  if (LeConfString(conf::kBrevanta, conf::kPw).isEmpty()) return;  // nothing saved
  GuardaSenha(senhaTexto, "SENHA SALVA ATUALIZADA");
}

void TClassBrevantaController::LoginSalvo(std::function<void(bool logado)> fim) {
  auto responde = [fim = std::move(fim)](bool logado) {
    if (fim) fim(logado);
  };
  // Keep-connected off: the keyring is not even asked.
  if (Logado() || !LeConfBoolean(conf::kBrevanta, conf::kManterConectado, false)) return responde(false);
  CarregaLoginSalvo([this, responde](bool temSenha) {
    // The user may have logged in by hand while the keyring asked.
    if (!temSenha || !FManterConectado || Logado()) return responde(false);
    responde(FazLogin(FEmailOperador, FSenhaTexto));
  });
}

TClassBrevantaController::TResultadoEntrar TClassBrevantaController::EntrarNoSistema(
    const QString& email, const QString& senha, bool manterConectado, long long nrSerie, const QString& macAddress) {
  const QString senhaTexto = ParaBase64(senha);
  if (!FazLogin(email, senhaTexto)) return TResultadoEntrar::LoginInvalido;
  Log("LOGIN BREVANTA OK");
  FSenhaTexto = senhaTexto;
  FManterConectado = manterConectado;
  EscreveConfString(conf::kBrevanta, conf::kOperador, ParaBase64(email));
  EscreveConfBoolean(conf::kBrevanta, conf::kManterConectado, manterConectado);
  // The password is kept for the next start only when the user asks to stay
  // connected; otherwise any saved copy goes. Neither waits for the keyring.
  if (manterConectado)
    GuardaSenha(senhaTexto, "SENHA GUARDADA NO CHAVEIRO");
  else
    ApagaSenhaSalva();
  SalvaConfLocal();
  Log("CONFIG LOCAL SALVO COM SUCESSO");
  if (FScanners && FScanners->NrSerieNaLista(int(nrSerie))) return TResultadoEntrar::Logado;
  // No Vexlin has answered in this run (a workshop reading a car through an ELM327
  // adapter): the account stands without a scanner to register; the company's device
  // list is checked when a Vexlin connects.
  if (nrSerie <= 0) {
    Log("SEM VEXLIN: LOGIN SEM REGISTRO DE SCANNER");
    return TResultadoEntrar::Logado;
  }
  Log("ADICIONANDO NR SERIE");
  if (AdicionaScanner(FEmpresa->FID, nrSerie, macAddress)) {
    Log("NR SERIE ADICIONADO");
    return TResultadoEntrar::Logado;
  }
  Log("NR SERIE NÃO ADICIONADO");
  Logout();
  return TResultadoEntrar::ScannerRecusado;
}

}  // namespace tovra
