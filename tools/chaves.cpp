// tovra-chaves: the maker's signing keys and release signatures.
//
//   tovra-chaves gera PASTA [NOME]            a new Ed25519 key pair: PASTA/NOME.pub
//                                             (public, Base64) and PASTA/NOME.sec
//                                             (secret, Base64, mode 0600); NOME is
//                                             "chave" when not given
//   tovra-chaves assina SECRETA ARQUIVO...    writes ARQUIVO.sig beside each file
//   tovra-chaves confere PUBLICA ARQUIVO...   checks ARQUIVO against ARQUIVO.sig
//   tovra-chaves release SECRETA PASTA SEQ    signs a published folder: every zip,
//                                             and the manifest "tovra_manifesto.json"
//                                             of the folder (and of a sub-folder that
//                                             is the program file root) with release
//                                             sequence SEQ, which must grow with
//                                             every release
//
// The demo pair in tools/chaves/ was made with "gera tools/chaves demo"; the build
// compiles its public half into the program (trusted only by `tovra --demo` and the
// tests) and signs the demo release with its secret half when it builds it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "common/assinatura.h"
#include "tools/release/assina_release.h"

using namespace tovra;

namespace {

int Uso() {
  std::fputs("uso: tovra-chaves gera PASTA [NOME]\n"
             "     tovra-chaves assina SECRETA ARQUIVO...\n"
             "     tovra-chaves confere PUBLICA ARQUIVO...\n"
             "     tovra-chaves release SECRETA PASTA SEQUENCIA\n",
             stderr);
  return 2;
}

bool Grava(const QString& caminho, const QByteArray& dados, bool privado) {
  QFile f(caminho);
  const QFileDevice::Permissions p = privado ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther;
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, p) || f.write(dados) != dados.size()) return false;
  f.setPermissions(p);
  return true;
}

std::optional<QByteArray> LeChave(const QString& caminho, int tamanho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return ChaveDeTexto(f.readAll(), tamanho);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 3) return Uso();
  if (a[1] == "gera") {
    const QString pasta = a[2];
    const QString nome = a.size() > 3 ? a[3] : QStringLiteral("chave");
    QDir().mkpath(pasta);
    const TParChaves p = GeraParChaves();
    if (!Grava(pasta + "/" + nome + ".sec", TextoChave(p.FSecreta), true) ||
        !Grava(pasta + "/" + nome + ".pub", TextoChave(p.FPublica), false)) {
      std::fputs("falha ao gravar as chaves\n", stderr);
      return 1;
    }
    std::printf("%s\n", QString(pasta + "/" + nome + ".pub").toUtf8().constData());
    return 0;
  }
  if (a.size() < 4) return Uso();
  if (a[1] == "assina") {
    const auto secreta = LeChave(a[2], 64);
    if (!secreta) {
      std::fputs("chave secreta ilegível\n", stderr);
      return 1;
    }
    for (int i = 3; i < a.size(); ++i) {
      QString erro;
      if (!AssinaArquivo(a[i], *secreta, erro)) {
        std::fprintf(stderr, "%s\n", erro.toUtf8().constData());
        return 1;
      }
    }
    return 0;
  }
  if (a[1] == "release") {
    bool ok = false;
    const qint64 seq = a.size() > 4 ? a[4].toLongLong(&ok) : 0;
    if (!ok || seq <= 0) return Uso();
    try {
      release::AssinaRelease(a[3], release::LeChaveSecreta(a[2]), seq);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (a[1] == "confere") {
    const auto publica = LeChave(a[2], 32);
    if (!publica) {
      std::fputs("chave pública ilegível\n", stderr);
      return 1;
    }
    TChavesConfiaveis::Define({*publica});
    int r = 0;
    for (int i = 3; i < a.size(); ++i) {
      const TResultadoAssinatura v = VerificaAssinaturaArquivo(a[i]);
      std::printf("%s: %s\n", a[i].toUtf8().constData(), TextoResultadoAssinatura(v).toUtf8().constData());
      if (v != TResultadoAssinatura::raValida) r = 1;
    }
    return r;
  }
  return Uso();
}
