#pragma once
// The desktop keyring behind a small interface: the Brevanta password is kept
// there when one answers, and the settings file then holds only the marker that a
// password is stored. The program installs the desktop keyring (QtKeychain: the
// Secret Service, KWallet) at start; without one installed (the tests unless they
// install a fake) the password stays in the 0600 settings file.
#include <QString>
#include <memory>
#include <optional>

namespace tovra {

class IChaveiro {
 public:
  virtual ~IChaveiro() = default;
  // Stores a secret under a key (replacing one that was there); false when the
  // keyring did not take it.
  virtual bool Grava(const QString& chave, const QString& valor) = 0;
  // The secret under the key; nothing when there is none or the keyring failed.
  virtual std::optional<QString> Le(const QString& chave) = 0;
  // Removes the secret; true also when there was none.
  virtual bool Apaga(const QString& chave) = 0;
};

// The desktop keyring through QtKeychain. Each call waits for the keyring's answer
// (the event loop runs meanwhile without user input).
std::unique_ptr<IChaveiro> CriaChaveiroDesktop(const QString& servico = QStringLiteral("br.com.norvik.tovra"));

// The keyring in use (none: the settings file keeps the password).
IChaveiro* Chaveiro();
void DefineChaveiro(std::unique_ptr<IChaveiro> chaveiro);

}  // namespace tovra
