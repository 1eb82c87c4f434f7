// J6: the catalogue update as a user meets it: the first start offers it, it is
// taken and applied; the program started again on the same documents finds nothing
// to update, asks nothing and downloads nothing; the home icon never goes to the
// server; and a diagnosis runs on the updated catalogue.
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <sqlite3.h>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

const QString kPergunta = QString::fromUtf8("Existe uma atualização do catálogo. Deseja atualizar agora?");

class J6 : public test::Jornada {
 protected:
  J6() { FDeixaPerguntaAtualizacao = true; }
  QString Arvore() const {
    QString r;
    QDirIterator it(Documents(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) r += it.next().mid(Documents().size()) + "\n";
    return r;
  }
  // The requests the stand-in server received, as "METHOD target" (its own record).
  QStringList PedidosServidor() const {
    QStringList r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((Documents() + "devserver.s3db").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT metodo, alvo FROM pedidos ORDER BY id", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
          r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
      }
    }
    sqlite3_close(db);
    return r;
  }
};

TEST_F(J6, TheUpdateTakenOnceIsNotOfferedAgainAndHomeNeverGoesToTheServer) {
  ASSERT_TRUE(Espera(kPergunta, 15000)) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(kPergunta) && Visivel(QString::fromUtf8("Veículos leves")) &&
                                     Textos().filter(QRegularExpression("Baixando|Atualizando|Aguarde")).isEmpty(); },
                        10 * 60 * 1000))
      << Tela();
  // The script packages the update fetched, and the scripts in them, are in the
  // program's zips folder, where the script check looks for them.
  QStringList pacotes, scripts;
  QDirIterator it(Documents(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (!f.contains("/files/zips/")) continue;
    if (QRegularExpression("/0\\d{4}_(flx|v4)_\\d+\\.zip$").match(f).hasMatch()) pacotes << f;
    if (QRegularExpression("/0\\d{4}\\.(flx|v4)$").match(f).hasMatch()) scripts << f;
  }
  EXPECT_GE(pacotes.size(), 30) << Arvore().toStdString();
  EXPECT_TRUE(scripts.filter("/00102.flx").size() == 1) << scripts.join("\n").toStdString();

  // Started again on the same documents: nothing offered, nothing downloaded.
  Encerra();
  const qsizetype antes = PedidosServidor().size();
  ASSERT_TRUE(AbrePrograma()) << Tela();
  Avanca(15000);
  EXPECT_FALSE(Visivel(kPergunta)) << Tela();
  const QStringList segundo = PedidosServidor().mid(antes);
  // (the start's own fetches of every online start stay: texts, settings, lists)
  EXPECT_TRUE(segundo.filter(QRegularExpression("^GET /files/(zips/\\d{5}_|[a-z_]+_\\d\\d\\.zip)")).isEmpty())
      << segundo.join("\n").toStdString();

  // The home icon, three times: no request reaches the server.
  const qsizetype antesInicio = PedidosServidor().size();
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Espera("FIAT")) << Tela();
    ASSERT_TRUE(Clica(QString::fromUtf8("Início"))) << Tela();
    ASSERT_TRUE(Espera(QString::fromUtf8("Veículos leves"))) << Tela();
    Avanca(3000);
    EXPECT_FALSE(Visivel(kPergunta)) << Tela();
    if (i < 2) ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  }
  EXPECT_EQ(PedidosServidor().mid(antesInicio), QStringList()) << Tela();

  // A diagnosis on the updated catalogue.
  ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
  for (const char* passo : {"FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJEÇÃO ELETRÔNICA"}) {
    ASSERT_TRUE(Espera(QString::fromUtf8(passo))) << Tela();
    ASSERT_TRUE(Clica(QString::fromUtf8(passo))) << Tela();
  }
  ASSERT_TRUE(ClicaLinhaCom("MAGNETI MARELLI IAW 4SF")) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
}

}  // namespace
