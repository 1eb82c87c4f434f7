#include "online/chaveiro.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <qt6keychain/keychain.h>

#include "common/debug.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "common/textos.h"

namespace tovra {

namespace {

// The names a keyring service owns on the session bus, or may be started under.
const char* const kNomesDoChaveiro[] = {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5",
                                        "org.kde.kwalletd"};

// Asks the bus itself (never the keyring, so no prompt) whether a keyring service
// runs or can be started. The bus daemon answers at once; the call blocks on the
// socket without running the event loop. A bus that does not answer the question
// counts as one that may have a keyring: the keyring's own answer decides then.
bool ServicoNoBarramento() {
  QDBusConnection barramento = QDBusConnection::sessionBus();
  if (!barramento.isConnected()) return false;
  bool respondeu = false;
  for (const char* metodo : {"ListNames", "ListActivatableNames"}) {
    const QDBusMessage pedido = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", QString::fromLatin1(metodo));
    const QDBusMessage r = barramento.call(pedido, QDBus::Block, 2000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) continue;
    respondeu = true;
    const QStringList nomes = r.arguments().constFirst().toStringList();
    for (const char* nome : kNomesDoChaveiro)
      if (nomes.contains(QLatin1String(nome))) return true;
  }
  return !respondeu;
}

TRespostaChaveiro RespostaDoJob(QKeychain::Job& job, bool apagando) {
  TRespostaChaveiro r;
  r.FErro = job.errorString();
  switch (job.error()) {
    case QKeychain::NoError:
      r.FResultado = TResultadoChaveiro::Ok;
      r.FErro.clear();
      if (auto* leitura = qobject_cast<QKeychain::ReadPasswordJob*>(&job)) r.FValor = leitura->textData();
      break;
    case QKeychain::EntryNotFound:
      r.FResultado = apagando ? TResultadoChaveiro::Ok : TResultadoChaveiro::Ausente;
      break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      r.FResultado = TResultadoChaveiro::SemServico;
      break;
    case QKeychain::AccessDeniedByUser:
      r.FResultado = TResultadoChaveiro::Cancelado;
      break;
    case QKeychain::AccessDenied:
      r.FResultado = TResultadoChaveiro::Recusado;
      break;
    default:
      // The Secret Service reports a dismissed prompt as a cancelled operation,
      // which QtKeychain passes on only as text.
      r.FResultado = r.FErro.contains(QLatin1String("cancel"), Qt::CaseInsensitive) ||
                             r.FErro.contains(QLatin1String("dismiss"), Qt::CaseInsensitive)
                         ? TResultadoChaveiro::Cancelado
                         : TResultadoChaveiro::Erro;
      break;
  }
  return r;
}

class TChaveiroDesktop : public IChaveiro {
 public:
  explicit TChaveiroDesktop(QString servico) : FServico(std::move(servico)) {}

  void Grava(const QString& chave, const QString& valor, TAoResponderChaveiro aoResponder) override {
    auto* job = new QKeychain::WritePasswordJob(FServico);
    job->setTextData(valor);
    Inicia(job, chave, "gravar", std::move(aoResponder));
  }

  void Le(const QString& chave, TAoResponderChaveiro aoResponder) override {
    Inicia(new QKeychain::ReadPasswordJob(FServico), chave, "ler", std::move(aoResponder));
  }

  void Apaga(const QString& chave, TAoResponderChaveiro aoResponder) override {
    Inicia(new QKeychain::DeletePasswordJob(FServico), chave, "apagar", std::move(aoResponder));
  }

 private:
  // The job runs on its own (QtKeychain queues the jobs and runs them one after
  // the other) and frees itself once it has finished.
  void Inicia(QKeychain::Job* job, const QString& chave, const char* acao, TAoResponderChaveiro aoResponder) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(chave);
    if (!ServicoNoBarramento()) {
      delete job;
      TRespostaChaveiro r;
      r.FResultado = TResultadoChaveiro::SemServico;
      r.FErro = "nenhum chaveiro no barramento da sessão";
      Entrega(std::move(aoResponder), r);
      return;
    }
    const bool apagando = qobject_cast<QKeychain::DeletePasswordJob*>(job) != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, &FContexto,
                     [this, acao, apagando, aoResponder = std::move(aoResponder)](QKeychain::Job* j) mutable {
                       const TRespostaChaveiro r = RespostaDoJob(*j, apagando);
                       if (r.FResultado != TResultadoChaveiro::Ok && r.FResultado != TResultadoChaveiro::Ausente)
                         TDebug::Linha(QStringLiteral("Chaveiro: falha ao %1: %2").arg(acao, r.FErro));
                       Entrega(std::move(aoResponder), r);
                     });
    job->start();
  }

  // Hands the answer over from the event loop (a job without a keyring may finish
  // inside start()), and not while a wait lets events run: the continuation may
  // call the services or show a dialog.
  void Entrega(TAoResponderChaveiro aoResponder, const TRespostaChaveiro& r, int ms = 0) {
    ChamaApos(ms, &FContexto, [this, aoResponder = std::move(aoResponder), r]() mutable {
      if (BarreiraDeEventos()) return Entrega(std::move(aoResponder), r, 20);
      if (aoResponder) Protege("ChaveiroErro", [&] { aoResponder(r); });
    });
  }

  QString FServico;
  // Owns the pending answers: a keyring destroyed before its jobs finished drops them.
  QObject FContexto;
};

std::unique_ptr<IChaveiro>& Global() {
  static std::unique_ptr<IChaveiro> c;
  return c;
}

}  // namespace

std::unique_ptr<IChaveiro> CriaChaveiroDesktop(const QString& servico) {
  return std::make_unique<TChaveiroDesktop>(servico);
}

QString MotivoChaveiro(const TRespostaChaveiro& resposta) {
  switch (resposta.FResultado) {
    case TResultadoChaveiro::Ok:
      return {};
    case TResultadoChaveiro::Ausente:
      return Tx("o chaveiro da área de trabalho não tem a senha");
    case TResultadoChaveiro::SemServico:
      return Tx("não há chaveiro na área de trabalho");
    case TResultadoChaveiro::Recusado:
      return Tx("o chaveiro da área de trabalho recusou");
    case TResultadoChaveiro::Cancelado:
      return Tx("o pedido do chaveiro foi cancelado");
    case TResultadoChaveiro::Erro:
      break;
  }
  return Tx("o chaveiro da área de trabalho falhou");
}

IChaveiro* Chaveiro() { return Global().get(); }
void DefineChaveiro(std::unique_ptr<IChaveiro> chaveiro) { Global() = std::move(chaveiro); }

}  // namespace tovra
