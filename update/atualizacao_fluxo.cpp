#include "update/atualizacao_fluxo.h"

#include <QFile>

#include "catalogue/esquema.h"
#include "common/assinatura.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/textos.h"
#include "online/restlib.h"
#include "update/confianca.h"

namespace tovra {

namespace {
void Promove(const QString& atual, const QString& nova) {
  if (!QFile::exists(atual) && QFile::exists(nova)) QFile::rename(nova, atual);
}
// The new list takes the current name; the old one goes only once the new one is there.
void Substitui(const QString& atual, const QString& nova) {
  if (!QFile::exists(nova)) return;
  QFile::remove(atual);
  QFile::rename(nova, atual);
}
QString Msg(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

void PromoveListasPacotes() {
  Promove(Pastas::Zips() + nomes::kZInfoCrc, Pastas::Zips() + nomes::kZInfoCrcNew);
  Promove(Pastas::Zips() + nomes::kZFirmwareCrc, Pastas::Zips() + nomes::kZFirmwareCrcNew);
}

QString BaixaListasCatalogo(const TBaixaArquivo& baixa, const QString& raizRelease, bool* _Recusado,
                            bool buscaManifesto) {
  bool recusado = false;
  auto fim = [&](const QString& erro) {
    if (_Recusado) *_Recusado = recusado;
    if (!erro.isEmpty()) TDebug::Linha(erro);
    return erro;
  };
  // The release's signed manifest first: it says which files to take.
  if (buscaManifesto) {
    const QString erro = BaixaManifesto(baixa, raizRelease, Pastas::Files());
    if (!erro.isEmpty()) {
      recusado = true;
      return fim(erro);
    }
  }
  QString motivoManifesto;
  const auto manifesto = ManifestoRelease(&motivoManifesto);
  if (!manifesto) {
    recusado = true;
    return fim(TextoArquivoRecusado(kManifesto, Tx(motivoManifesto)));
  }
  struct Passo { QString pastaServidor, pastaLocal, local, servidor; };
  const Passo passos[] = {
      {raizRelease, Pastas::Files(), nomes::kConfJson, nomes::kConfJson},
      {raizRelease, Pastas::Files(), nomes::kListaFileCrc, nomes::kListaFileCrc},
      {raizRelease + "zips/", Pastas::Zips(), nomes::kZInfoCrcNew, nomes::kZInfoCrc},
      {raizRelease + "zips/", Pastas::Zips(), nomes::kZFirmwareCrcNew, nomes::kZFirmwareCrc},
      {raizRelease + "v3/", Pastas::Zips(), nomes::kAppZip, nomes::kAppZip},
  };
  // Each file arrives beside the one in use (".novo") and is checked against the
  // manifest; the files in use are replaced only once all of them arrived and
  // passed, so a refusal leaves the start with what it had.
  const QString novo = ".novo";
  auto limpa = [&] {
    for (const Passo& p : passos) QFile::remove(p.pastaLocal + p.local + novo);
  };
  TBaixaConferida conferida(baixa, raizRelease, manifesto);
  for (const Passo& p : passos) {
    TDebug::Linha(QString(41, '*'));
    TDialogos::StatusShowFmt("BaixandoNomeArquivo", {p.servidor});
    const QString erro = conferida.Baixa(p.pastaServidor, p.pastaLocal, p.servidor, p.local + novo);
    if (!conferida.Recusas().isEmpty()) {
      limpa();
      recusado = true;
      return fim(TextoArquivoRecusado(p.servidor, erro));
    }
    if (!erro.isEmpty() || !QFile::exists(p.pastaLocal + p.local + novo)) {
      limpa();
      return fim(Tx("Falha ao baixar arquivo: %1").arg(p.local));
    }
  }
  // The table description is data: names that are not plain identifiers, or a table
  // the catalogue does not have, refuse it like a file the manifest does not name.
  if (const QString motivo = ConfereArquivoDescricao(Pastas::Files() + nomes::kConfJson + novo); !motivo.isEmpty()) {
    limpa();
    recusado = true;
    return fim(TextoArquivoRecusado(nomes::kConfJson, motivo));
  }
  // The device application is a script package too: its signature must verify.
  const QString sig = QString(nomes::kAppZip) + kExtensaoAssinatura;
  conferida.Baixa(raizRelease + "v3/", Pastas::Zips(), sig, sig + novo);
  const QString app = Pastas::Zips() + nomes::kAppZip + novo;
  const QString appSig = Pastas::Zips() + sig + novo;
  if (QFile::exists(appSig)) {
    QFile::remove(app + kExtensaoAssinatura);
    QFile::rename(appSig, app + kExtensaoAssinatura);
  }
  const TResultadoAssinatura a = VerificaAssinaturaArquivo(app);
  if (a != TResultadoAssinatura::raValida) {
    QFile::remove(app + kExtensaoAssinatura);
    limpa();
    recusado = true;
    return fim(TextoArquivoRecusado(nomes::kAppZip, Tx(TextoResultadoAssinatura(a))));
  }
  for (const Passo& p : passos) {
    const QString destino = p.pastaLocal + p.local;
    if (std::rename(QFile::encodeName(destino + novo).constData(), QFile::encodeName(destino).constData()) != 0) {
      limpa();
      return fim(Tx("Falha ao baixar arquivo: %1").arg(p.local));
    }
    TDebug::Linha("Baixou com sucesso: " + destino);
  }
  // The signature goes beside the package it covers.
  QFile::remove(Pastas::Zips() + sig);
  QFile::rename(app + kExtensaoAssinatura, Pastas::Zips() + sig);
  return fim(QString());
}

bool FluxoTemAtualizacao(TClassAtualizacao& a) {
  a.CarregarListasNew();
  const bool tabelas = a.TabelasAtualizadas();
  if (a.ZipsBaixados()) {
    EscreveConfString(conf::kAtualizacao, conf::kCrcFlx, CrcArquivo(Pastas::Zips() + nomes::kZInfoCrcNew));
    return !tabelas;
  }
  return true;
}

bool FluxoAtualiza(TClassAtualizacao& a) {
  bool ok = false;
  try {
    bool tabelas = false;
    try {
      QString erro;
      tabelas = a.AtualizaTabelas(erro);
      // Files the release's manifest does not vouch for: the user reads which and why.
      if (!a.ArquivosRecusados().isEmpty())
        TDialogos::MensagemShowDetalhe("Falha", TextoArquivosRecusados(a.ArquivosRecusados()),
                                       a.ArquivosRecusados().join("\n"));
      else if (!tabelas) TDialogos::MensagemShowFmt("Falha", "FalhaAtualizarDTB", {erro});
      // Files that failed and tables that could not be written stay as they were
      // (the rest of the update went in); the user hears of them.
      else if (!erro.isEmpty())
        TDialogos::MensagemShowFmt("Falha", "FalhaAtualizarDTB", {erro});
    } catch (const std::exception& e) {
      TDebug::Linha("Erro FAtualizacao.AtualizaTabelas: " + Msg(e));
    }
    if (tabelas) {
      try {
        const qsizetype recusadosAntes = a.ArquivosRecusados().size();
        ok = a.BaixarZips();
        if (a.ArquivosRecusados().size() > recusadosAntes)
          TDialogos::MensagemShowDetalhe("Falha", TextoArquivosRecusados(a.ArquivosRecusados().mid(recusadosAntes)),
                                         a.ArquivosRecusados().mid(recusadosAntes).join("\n"));
        else if (!ok && !a.PacotesRecusados().isEmpty())
          TDialogos::MensagemShowDetalhe("Falha", "FalhaAtualizarFlx",
                                         Tx("Pacote recusado: assinatura ausente ou inválida.") + "\n" + a.PacotesRecusados());
        else if (!ok)
          TDialogos::MensagemShow("Falha", "FalhaAtualizarFlx");
      } catch (const std::exception& e) {
        TDebug::Linha("Erro FAtualizacao.BaixarZips: " + Msg(e));
        ok = false;
      }
    }
    Substitui(Pastas::Zips() + nomes::kZInfoCrc, Pastas::Zips() + nomes::kZInfoCrcNew);
    Substitui(Pastas::Zips() + nomes::kZFirmwareCrc, Pastas::Zips() + nomes::kZFirmwareCrcNew);
    EscreveConfBoolean(conf::kAtualizacao, conf::kOkUpdate, false);
  } catch (const std::exception& e) {
    TDebug::Linha("Erro TfrmAtualizacao.Atualiza: " + Msg(e));
    ok = false;
  }
  return ok;
}

void VerificaAtualizacaoSelecao(TClassAtualizacao& a, std::function<void(bool)> aoTerminar) {
  auto fim = [aoTerminar](bool aplicou) {
    if (aoTerminar) aoTerminar(aplicou);
  };
  if (LeConfBoolean(conf::kAtualizacao, conf::kOkUpdate, false)) {
    // The check marks what is stale; the update runs whatever it found, so the new
    // package lists move into place and "OK_UPDATE" goes back to false.
    try {
      a.TemAtualizacao();
    } catch (const std::exception& e) {
      TDebug::Linha("Falha frmAtualizacao.TemAtualizacao: " + Msg(e));
    }
    FluxoAtualiza(a);
    fim(true);
    return;
  }
  bool novo = false, oferecer = false;
  try {
    novo = a.TemArquivoNovo();
  } catch (const std::exception& e) {
    TDebug::Linha("Falha frmAtualizacao.TemArquivoNovo: " + Msg(e));
  }
  if (novo) {
    try {
      oferecer = FluxoTemAtualizacao(a);
    } catch (const std::exception& e) {
      TDebug::Linha("Falha frmAtualizacao.TemAtualizacao: " + Msg(e));
    }
  }
  if (!oferecer) {
    fim(false);
    return;
  }
  TDialogos::PerguntaShow("Informacao", "ExisteAtualizacao", [&a, fim](int r) {
    if (r == kResultadoOk) {
      FluxoAtualiza(a);
      fim(true);
    } else {
      a.CarregaListasAtuais();
      fim(false);
    }
  });
}

TBaixaArquivo BaixaPorHttp(TClassHttpLib* http) {
  return [http](const QString& pastaServidor, const QString& pastaDestino, const QString& nomeServidor,
                const QString& nomeLocal) {
    return http && http->GetFile(pastaServidor, pastaDestino, nomeServidor, nomeLocal);
  };
}

}  // namespace tovra
