#pragma once
// The desktop keyring behind a small interface: the Brevanta password is kept
// there when one answers, and the settings file then holds only the marker that a
// password is stored. The program installs the desktop keyring (QtKeychain: the
// Secret Service, KWallet) at start; without one installed (the tests unless they
// install a fake) the password stays in the 0600 settings file.
//
// A keyring may put a prompt on the desktop (unlock, allow) and wait for the user,
// so every request answers later through a continuation: the caller goes on and
// the window takes input meanwhile.
#include <QString>
#include <functional>
#include <memory>

namespace tovra {

enum class TResultadoChaveiro {
  Ok,          // stored, read or erased (erasing what is not there is no failure)
  Ausente,     // read: there is no secret under the key
  SemServico,  // no keyring service on this desktop at all
  Recusado,    // the keyring refused (locked, access denied)
  Cancelado,   // the keyring's prompt was dismissed
  Erro,        // any other failure
};

struct TRespostaChaveiro {
  TResultadoChaveiro FResultado = TResultadoChaveiro::Erro;
  QString FValor;  // read with Ok: the secret
  QString FErro;   // the keyring's own words on a failure (for the debug log)
};

using TAoResponderChaveiro = std::function<void(const TRespostaChaveiro& resposta)>;

class IChaveiro {
 public:
  virtual ~IChaveiro() = default;
  // Each request answers once through aoResponder, in the order the requests were
  // made; an answer may come at once or from the event loop later. A keyring
  // destroyed before it answered never answers.
  // Stores a secret under a key, replacing one that was there.
  virtual void Grava(const QString& chave, const QString& valor, TAoResponderChaveiro aoResponder) = 0;
  // The secret under the key.
  virtual void Le(const QString& chave, TAoResponderChaveiro aoResponder) = 0;
  // Removes the secret.
  virtual void Apaga(const QString& chave, TAoResponderChaveiro aoResponder) = 0;
};

// The name the program's secrets are filed under in the desktop keyring (what a
// user looks for in the desktop's password manager).
inline constexpr const char* kServicoChaveiro = "br.com.norvik.tovra";

// The desktop keyring through QtKeychain's asynchronous jobs. Without a keyring
// service on the session bus (no Secret Service, no KWallet) it answers
// SemServico without asking QtKeychain. Answers come from the event loop, never
// inside the request and never while a wait lets events run (BarreiraDeEventos).
std::unique_ptr<IChaveiro> CriaChaveiroDesktop(const QString& servico = QString::fromLatin1(kServicoChaveiro));

// Why a request failed, in the user's words ("o pedido do chaveiro foi cancelado").
QString MotivoChaveiro(const TRespostaChaveiro& resposta);

// The keyring in use (none: the settings file keeps the password).
IChaveiro* Chaveiro();
void DefineChaveiro(std::unique_ptr<IChaveiro> chaveiro);

}  // namespace tovra
