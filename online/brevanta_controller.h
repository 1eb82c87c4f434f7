#pragma once
// The Brevanta account: the login and registration sequences, the device's
// registration to the company, the account-state records (company, operator,
// scanners) and the saved login. Every server step shows a waiting status by
// dictionary key and hides it afterwards; failures shown to the user go through
// the dialog service. One account state per program.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "online/brevanta_registros.h"
#include "online/chaveiro.h"

namespace tovra {

class TClassBrevantaController {
 public:
  static TClassBrevantaController& Instancia();

  // ---- account state ----
  TClassBrevantaEmpresa* Empresa() const { return FEmpresa.get(); }
  TClassBrevantaUsuario* Operador() const { return FOperador.get(); }
  TListaBrevantaScanners* Scanners() const { return FScanners.get(); }
  bool Logado() const { return FEmpresa != nullptr; }
  int EmpresaId() const { return FEmpresa ? FEmpresa->FID : 0; }
  QString EmailOperador() const { return FEmailOperador; }
  QString SenhaTexto() const { return FSenhaTexto; }  // Base64 of the password
  bool ManterConectado() const { return FManterConectado; }
  // The company name that stands for "not filled in" (the "lbl_CadastrarEmpresa" text).
  QString PlaceholderEmpresa() const;
  void DefinePlaceholderEmpresa(const QString& texto) { FPlaceholderEmpresa = texto; }
  // The faults the service knows for this run, with their solution counts (the
  // fault views add what they ask the service).
  TListaFalhasObj& FalhasConhecidas() { return FFalhasConhecidas; }

  // ---- sequences ----
  bool FazLogin(const QString& email, const QString& senhaTexto);
  bool CadastrarEmpresa(const QString& email, const QString& macAddress, long long nrSerie);
  bool AdicionaScanner(int empresaId, long long nrSerie, const QString& macAddress);
  bool SincronizaEmpresa(int empresaId, long long nrSerie, const QString& email);
  bool SincronizaTelefonesSeNecessario();
  bool ObtemEmpresa(const QString& email);
  bool ObtemOperador(const QString& email);
  bool ObtemScanners(int empresaId);
  // Loads the saved e-mail, password text and keep-connected flag; fim gets true
  // when a saved password exists. With a keyring the password comes from it ("PW"
  // holds only kMarcaSenhaNoChaveiro), and fim runs once the keyring has answered;
  // a password an older version left in the settings file moves to the keyring
  // here and leaves the file.
  void CarregaLoginSalvo(std::function<void(bool temSenha)> fim);
  // Keep-connected off (the settings file saved at once), the account state
  // emptied and the saved password erased from the settings file and the keyring.
  // A keyring that cannot erase it is reported to the user and logged; the marker
  // then stays in "PW", so the next erase tries again.
  void Logout();
  // The operator's password changed on the service: a saved password follows it.
  void AtualizaSenhaSalva(const QString& senhaTexto);

  // What "PW" holds when the password is in the keyring (never a Base64 text).
  static constexpr const char* kMarcaSenhaNoChaveiro = "*CHAVEIRO*";
  // The keyring entry of this installation's saved password (per base folder).
  static QString ChaveSenha();

  // The selection screen's start check: without a company, a saved password with
  // keep-connected on logs in without the login screen. fim gets true when it
  // logged in (once the keyring has given the password).
  void LoginSalvo(std::function<void(bool logado)> fim = {});

  // What the login page's "Entrar no Sistema" ends in.
  enum class TResultadoEntrar { LoginInvalido, Logado, ScannerRecusado };
  // The login button after the field checks: FazLogin with the Base64 of the
  // password, the saved login written, and the device registered to the company
  // when it is not in its list (a refusal logs the user out again). The password
  // goes to the keyring without waiting for it: when the keyring refuses or its
  // prompt is dismissed, the user is told that the password was not kept and
  // stays logged in for this run.
  TResultadoEntrar EntrarNoSistema(const QString& email, const QString& senha, bool manterConectado,
                                   long long nrSerie, const QString& macAddress);

  // The account state emptied without touching the settings (program end, tests).
  void Limpa();

  // Today's date for the records ("yyyy-mm-dd"), from the program's clock.
  static QDate Hoje();

 private:
  TClassBrevantaController() = default;
  // Saves the password for the next start: in the keyring, or in the settings
  // file only when there is no keyring service at all; linhaOk is logged once the
  // keyring took it. The settings file is written when the keyring has answered.
  void GuardaSenha(const QString& senhaTexto, const QString& linhaOk);
  void AoGuardarSenha(const TRespostaChaveiro& resposta, const QString& senhaTexto, const QString& linhaOk);
  // Erases every saved copy (the keyring's, when the settings file says it holds one).
  void ApagaSenhaSalva();
  // Each request to the keyring about the saved password takes the next number; an
  // answer whose number is no longer the last one was overtaken by a later login
  // or logout and changes nothing.
  quint64 FPedidoSenha = 0;
  std::unique_ptr<TClassBrevantaEmpresa> FEmpresa;
  std::unique_ptr<TClassBrevantaUsuario> FOperador;
  std::unique_ptr<TListaBrevantaScanners> FScanners;
  TListaFalhasObj FFalhasConhecidas;
  QString FEmailOperador;
  QString FSenhaTexto;
  bool FManterConectado = false;
  QString FPlaceholderEmpresa;
};

inline TClassBrevantaController& BrevantaController() { return TClassBrevantaController::Instancia(); }

}  // namespace tovra
