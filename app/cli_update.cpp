// tovra-cli update: the start-up fetch of the catalogue lists and the catalogue
// update, as the program runs them, with progress on standard error.
#include <QFile>
#include <csignal>
#include <cstdio>

#include "app/cli.h"
#include "common/textos.h"
#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dialogos_texto.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "online/restlib.h"
#include "online/servicos_config.h"
#include "update/atualizacao_fluxo.h"
#include "update/confianca.h"

namespace tovra::cli {
namespace {

QString Titulo(const QString& chave, const QStringList& args, int n) {
  if (chave.isEmpty()) return QString();
  return n < 0 ? TDicionario::Traduz(chave) : TDialogos::TextoMensagem(chave, args);
}

// TOVRA_CLI_PARA_EM: the process stops itself (SIGSTOP) at the first progress
// caption whose key and arguments, written "key(a,b)", begin with this text, after
// saying so on standard error. A test kills it there: at a point the update itself
// reports ("InserindoTabela(2," the second table, "InserindoArquivo(2," inside a
// table), not at a guessed moment.
void ParaSePedido(const QString& chave, const QStringList& args) {
  static const QString alvo = qEnvironmentVariable("TOVRA_CLI_PARA_EM");
  static bool parou = false;
  if (alvo.isEmpty() || parou || chave.isEmpty()) return;
  const QString ponto = chave + "(" + args.join(',') + ")";
  if (!ponto.startsWith(alvo)) return;
  parou = true;
  std::fprintf(stderr, "parado em %s\n", ponto.toUtf8().constData());
  std::fflush(stderr);
  std::raise(SIGSTOP);
}

int Update(const TArgs& a) {
  if (a.TemOpcao("server")) TServicos::Define(TClassServicosConfig::DoServidorLocal(a.Opcao("server")));
  // The demo key signs only the demo release: it is trusted when asked for, and
  // never for the user's own folders.
  if (a.TemOpcao("demo")) {
    if (qEnvironmentVariable("TOVRA_DOCUMENTS").isEmpty()) {
      Err(Tx("--demo só com TOVRA_DOCUMENTS: a chave de demonstração nunca vale para as pastas do usuário."));
      return 2;
    }
    TChavesConfiaveis::ConfiaChaveDemo();
  }
  const bool aplicar = a.TemOpcao("apply");
  TApresentadorTexto apresentador(kResultadoCancel);
  TDialogos::DefineApresentador(&apresentador);
  Pastas::CriaPastas();
  CarregaConfLocal();
  if (a.TemOpcao("debug")) TDebug::DefineAtivo(true);

  PromoveListasPacotes();
  auto http = std::make_unique<TClassHttpLib>();
  const QString release = TServicos::ReleaseServidor();
  Err("release: " + release);
  // The release's signed manifest, then the dictionary, so progress reads in the
  // user's language.
  // A refusal: what was refused, the demo key's rule when it may be the cause, and
  // that nothing changed.
  const auto recusa = [&a](const QString& erro, bool talvezDemo) {
    Err(erro);
    if (talvezDemo && !a.TemOpcao("demo"))
      Err(Tx("Uma release assinada com a chave de demonstração só é aceita com --demo."));
    Err(Tx("Nada foi atualizado: o catálogo e os arquivos deste computador continuam como estavam."));
    return 1;
  };
  const QString recusaManifesto = BaixaManifesto(BaixaPorHttp(http.get()), release, Pastas::Files());
  if (!recusaManifesto.isEmpty()) return recusa(recusaManifesto, true);
  TBaixaConferida conferida(BaixaPorHttp(http.get()), release, ManifestoRelease());
  if (conferida.Baixa(release, Pastas::Base(), nomes::kDicionariosZip, QString()).isEmpty()) {
    try {
      QFile::remove(Pastas::Base() + nomes::kDicMsgs);
      QFile::remove(Pastas::Base() + nomes::kDicFrmBrevanta);
      ExtraiDicionarios(Pastas::Base() + nomes::kDicionariosZip, Pastas::Base());
    } catch (const std::exception& e) {
      Err(QString::fromUtf8(e.what()));
    }
  }
  CarregaDicionario();

  bool recusado = false;
  const QString erro = BaixaListasCatalogo(BaixaPorHttp(http.get()), release, &recusado, false);
  if (recusado) return recusa(erro, erro.contains(QString::fromUtf8("assinatura inválida")));
  if (!erro.isEmpty()) {
    Err(erro + "\n" + Tx("Este arquivo é essencial para o funcionamento do aplicativo!"));
    return 1;
  }
  TDmTovra dm;
  TDmTovra::DefineInstancia(&dm);
  QString erroCatalogo;
  if (!AbreCatalogo(Pastas::Files(), erroCatalogo)) {
    Err(erroCatalogo);
    return 1;
  }
  TClassAtualizacao atualizacao(http.get(), &dm, release);
  int ultimoPorc = -1;
  atualizacao.Event_TituloAtualizacao = [](const QString& k, const QStringList& args, int n) {
    const QString t = Titulo(k, args, n);
    if (!t.isEmpty()) Err("  " + t);
    ParaSePedido(k, args);
  };
  atualizacao.Event_TituloDownload = [](const QString& k, const QStringList& args, int) { ParaSePedido(k, args); };
  atualizacao.Event_PorcAtualizacao = [&ultimoPorc](int p) {
    if (p / 25 != ultimoPorc / 25) Err(QString("  %1%").arg(p));
    ultimoPorc = p;
  };

  const bool novo = atualizacao.TemArquivoNovo();
  Out(QString("server has news: %1").arg(novo ? "yes" : "no"));
  const bool disponivel = novo && FluxoTemAtualizacao(atualizacao);
  bool falhou = false;
  if (!disponivel) {
    atualizacao.CarregaListasAtuais();
    Out("catalogue is up to date");
  } else if (!aplicar) {
    atualizacao.CarregaListasAtuais();
    Out("update available (run with --apply to apply it)");
  } else {
    const bool ok = FluxoAtualiza(atualizacao);
    falhou = !ok;
    Out(QString("update applied: %1").arg(ok ? "yes" : "with failures"));
  }
  Out("catalogue version: " + TextoVersaoLocal(&dm));
  dm.EncerraDataModule();
  TDmTovra::DefineInstancia(nullptr);
  SalvaConfLocal();
  TDialogos::DefineApresentador(nullptr);
  TDebug::Finaliza();
  return falhou ? 1 : 0;
}

TCliRegistro rUpdate{"update",
                     "[--server URL] [--demo] [--apply] [--debug]: fetches the release's signed manifest and the "
                     "catalogue lists, checks for an update and applies it (--demo trusts the demo signing key, only "
                     "with TOVRA_DOCUMENTS set)", &Update};

}  // namespace
}  // namespace tovra::cli
