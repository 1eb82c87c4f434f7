// J7: the automatic search of a whole vehicle, from the start page: every system of
// GOL G6 1.6 MSI is tried against the demo vehicle (units with faults, one without,
// a silent one, one whose script does not load), the search ends with the units that
// answered, a row opens that system's diagnosis, closing it comes back to the list,
// and the start page's "Última busca automática" shows the same rows again.
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

const QString kFim = QString::fromUtf8("Fim da busca automática");
const QString kInjecao = QString::fromUtf8("INJEÇÃO ELETRÔNICA – BOSCH ME7.5.10 (13 > 16)");
const QString kMudo = QString::fromUtf8("INJEÇÃO ELETRÔNICA – SIEMENS SIMOS 7.3 (13 > 16)");
const QString kSemCarga = QString::fromUtf8("CONTROLE DE CARROCERIA – BSI (13 > 16)");

class J7 : public test::Jornada {
 protected:
  // The list as shown: each system row's text with the status line under it.
  QMap<QString, QString> Linhas() const {
    QMap<QString, QString> r;
    const QStringList t = Textos();
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
      if (t[i].contains(QString::fromUtf8(" – ")) && t[i].endsWith(")")) r[t[i]] = t[i + 1];
    return r;
  }
  void AbreBusca() {
    ASSERT_TRUE(Clica(QString::fromUtf8("Veículos leves"))) << Tela();
    for (const char* passo : {"VOLKSWAGEN", "GOL", "GOL G6 1.6 MSI"}) {
      ASSERT_TRUE(Espera(QString::fromUtf8(passo))) << Tela();
      ASSERT_TRUE(Clica(QString::fromUtf8(passo))) << Tela();
    }
    ASSERT_TRUE(Espera(QString::fromUtf8("Busca automática"))) << Tela();
    ASSERT_TRUE(Clica(QString::fromUtf8("Busca automática"))) << Tela();
  }
};

TEST_F(J7, TheSearchTriesEverySystemEndsWithItsCountsAndARowOpensItsDiagnosis) {
  AbreBusca();
  // While it runs, each unit's row says how it went.
  QMap<QString, QSet<QString>> vistos;
  ASSERT_TRUE(EsperaQue(
      [&] {
        const auto l = Linhas();
        for (auto it = l.begin(); it != l.end(); ++it) vistos[it.key()] << it.value();
        return Visivel(kFim);
      },
      15 * 60 * 1000))
      << Tela();
  // The silent unit and the one whose script did not load were tried, then left out.
  EXPECT_TRUE(vistos.contains(kMudo)) << Tela();
  EXPECT_TRUE(vistos.contains(kSemCarga)) << Tela();
  const QMap<QString, QString> fim = Linhas();
  const QMap<QString, QString> esperado = {
      {QString::fromUtf8("ABS – BOSCH 8.1 (13 > 16)"), QString::fromUtf8("Comunicação estabelecida (Total de falhas: 2)")},
      {QString::fromUtf8("AC/AQUECIMENTO – VALEO CLIMATRONIC (13 > 16)"),
       QString::fromUtf8("Comunicação estabelecida (Total de falhas: 1)")},
      {QString::fromUtf8("AIRBAG – TRW (13 > 16)"), QString::fromUtf8("Comunicação estabelecida (Total de falhas: 2)")},
      {QString::fromUtf8("IMOBILIZADOR – DELPHI (13 > 16)"), QString::fromUtf8("Comunicação estabelecida (Total de falhas: 2)")},
      {kInjecao, QString::fromUtf8("Comunicação estabelecida (Total de falhas: 2)")},
      {QString::fromUtf8("PAINEL – CONTINENTAL VDO (13 > 16)"), QString::fromUtf8("Comunicação estabelecida")},
  };
  EXPECT_EQ(fim, esperado) << Tela();

  // A row opens that system's diagnosis; its faults are read.
  ASSERT_TRUE(Clica(kInjecao)) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Visivel(QString::fromUtf8("Comunicação ativa")); })) << Tela();
  ASSERT_TRUE(Clica("Solicitar Falhas")) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Textos().filter(QRegularExpression("^P[0-9A-F]{4} - ")).size() == 2; })) << Tela();

  // Closing it comes back to the list as it was.
  ASSERT_TRUE(Clica(QString::fromUtf8("Fechar o diagnóstico"))) << Tela();
  ASSERT_TRUE(Espera(QString::fromUtf8("Deseja encerrar o diagnóstico?"))) << Tela();
  ASSERT_TRUE(Clica("OK")) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    if (Visivel(QString::fromUtf8("Não esqueça o equipamento conectado ao veículo"))) Clica("OK");
    return Visivel(kFim) && !Visivel(QString::fromUtf8("Não esqueça o equipamento conectado ao veículo"));
  })) << Tela();
  EXPECT_EQ(Linhas(), esperado) << Tela();

  // Back on the start page, the last search shows the same rows.
  ASSERT_TRUE(Clica("Voltar")) << Tela();
  ASSERT_TRUE(EsperaQue([&] {
    if (!Visivel(QString::fromUtf8("Última busca automática"))) Clica(QString::fromUtf8("Início"));
    return Visivel(QString::fromUtf8("Última busca automática"));
  })) << Tela();
  ASSERT_TRUE(Clica(QString::fromUtf8("Última busca automática"))) << Tela();
  ASSERT_TRUE(Espera(kFim)) << Tela();
  EXPECT_EQ(Linhas(), esperado) << Tela();
}

}  // namespace
