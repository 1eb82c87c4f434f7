#include "online/chaveiro.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include "common/debug.h"

namespace tovra {

namespace {

class TChaveiroDesktop : public IChaveiro {
 public:
  explicit TChaveiroDesktop(QString servico) : FServico(std::move(servico)) {}

  bool Grava(const QString& chave, const QString& valor) override {
    QKeychain::WritePasswordJob job(FServico);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chave);
    job.setTextData(valor);
    Espera(job);
    if (job.error() != QKeychain::NoError) TDebug::Linha("Chaveiro: falha ao gravar: " + job.errorString());
    return job.error() == QKeychain::NoError;
  }

  std::optional<QString> Le(const QString& chave) override {
    QKeychain::ReadPasswordJob job(FServico);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chave);
    Espera(job);
    if (job.error() == QKeychain::NoError) return job.textData();
    if (job.error() != QKeychain::EntryNotFound) TDebug::Linha("Chaveiro: falha ao ler: " + job.errorString());
    return std::nullopt;
  }

  bool Apaga(const QString& chave) override {
    QKeychain::DeletePasswordJob job(FServico);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chave);
    Espera(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
      TDebug::Linha("Chaveiro: falha ao apagar: " + job.errorString());
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
  }

 private:
  static void Espera(QKeychain::Job& job) {
    QEventLoop loop;
    bool terminou = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
      terminou = true;
      loop.quit();
    });
    job.start();
    // Without a backend the job may finish inside start().
    if (!terminou) loop.exec(QEventLoop::ExcludeUserInputEvents);
  }

  QString FServico;
};

std::unique_ptr<IChaveiro>& Global() {
  static std::unique_ptr<IChaveiro> c;
  return c;
}

}  // namespace

std::unique_ptr<IChaveiro> CriaChaveiroDesktop(const QString& servico) {
  return std::make_unique<TChaveiroDesktop>(servico);
}

IChaveiro* Chaveiro() { return Global().get(); }
void DefineChaveiro(std::unique_ptr<IChaveiro> chaveiro) { Global() = std::move(chaveiro); }

}  // namespace tovra
