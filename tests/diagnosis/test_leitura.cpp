// The session's reading of the link between commands: one read serves every
// subscriber whose turn it is, nothing reads while nobody needs frames, and
// nothing at all once the diagnosis ended. Reads are counted on the transport.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/diagnosis/sessao_loopback.h"

namespace tovra {
namespace {

class LeituraTest : public test::SessaoLoopback {
 protected:
  // Reads of the link the transport saw from now on.
  int LeiturasDesde(int antes) const { return FLink->Leituras - antes; }
  int Leituras() const { return FLink->Leituras; }
  // A subscriber that counts what it hears.
  struct Ouvinte {
    int lidos = 0;
    int perdas = 0;
    QString erro;
  };
  std::unique_ptr<TAssinaturaLeitura> Assina(Ouvinte& o, int ms, bool ligada = true) {
    TLeituraLigacao::TOuvinte l;
    l.IntervaloMs = ms;
    l.Lido = [&o] { ++o.lidos; };
    l.LigacaoPerdida = [&o](const QString& e) {
      ++o.perdas;
      o.erro = e;
    };
    return s->Leitura().Assina(std::move(l), ligada);
  }
};

TEST_F(LeituraTest, OneReadServesEverySubscriberWhoseTurnItIs) {
  Ouvinte rapido, lento;
  auto a = Assina(rapido, 25);
  auto b = Assina(lento, 100);
  const int antes = Leituras();
  tempo.Avanca(1000);
  // Each read takes a millisecond of the line: the fast one hears about 38 reads.
  EXPECT_GE(rapido.lidos, 36);
  EXPECT_LE(rapido.lidos, 40);
  EXPECT_GE(lento.lidos, 9);
  EXPECT_LE(lento.lidos, 10);
  EXPECT_EQ(LeiturasDesde(antes), rapido.lidos) << "the slow one's turns come with the fast one's reads";
}

TEST_F(LeituraTest, NothingReadsWhileNoSubscriptionIsOn) {
  Ouvinte o;
  int antes = Leituras();
  tempo.Avanca(1000);
  EXPECT_EQ(LeiturasDesde(antes), 0) << "nobody subscribed";
  auto a = Assina(o, 25, false);
  tempo.Avanca(1000);
  EXPECT_EQ(LeiturasDesde(antes), 0) << "subscribed, off";
  EXPECT_FALSE(s->Leitura().Lendo());
  a->Liga(true);
  tempo.Avanca(500);
  EXPECT_GT(LeiturasDesde(antes), 0);
  a->Liga(false);
  antes = Leituras();
  const int lidos = o.lidos;
  tempo.Avanca(1000);
  EXPECT_EQ(LeiturasDesde(antes), 0) << "switched off";
  a->Liga(true);
  a.reset();
  tempo.Avanca(1000);
  EXPECT_EQ(LeiturasDesde(antes), 0) << "ended";
  EXPECT_EQ(o.lidos, lidos);
  EXPECT_FALSE(s->Leitura().Lendo());
  EXPECT_EQ(tempo.TimersLigados(), 0);
}

TEST_F(LeituraTest, WhenTheDiagnosisEndsNothingReadsTheLinkAnyMore) {
  Ouvinte valores, supervisao;
  auto a = Assina(valores, 25);
  auto b = Assina(supervisao, 500);
  tempo.Avanca(1000);
  ASSERT_GT(valores.lidos, 0);
  s->Leitura().Encerra();
  const int antes = Leituras();
  a->Liga(true);  // a screen that still holds its subscription cannot start it again
  b->Agenda(1);
  tempo.Avanca(10000);
  EXPECT_EQ(LeiturasDesde(antes), 0);
  EXPECT_FALSE(s->Leitura().Lendo());
  EXPECT_FALSE(a->Ligada());
  // The next diagnosis subscribes anew.
  Ouvinte proximo;
  auto c = Assina(proximo, 100);
  tempo.Avanca(1000);
  EXPECT_GE(proximo.lidos, 9);
}

TEST_F(LeituraTest, EndedFromInsideItsOwnTurnNothingReadsAfterwards) {
  Ouvinte outro;
  auto b = Assina(outro, 25);
  std::unique_ptr<TAssinaturaLeitura> a;
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = 25;
  l.Lido = [&] { s->Leitura().Encerra(); };  // the diagnosis ends on what it read
  a = s->Leitura().Assina(std::move(l), true);
  tempo.Avanca(100);
  const int antes = Leituras();
  tempo.Avanca(5000);
  EXPECT_EQ(LeiturasDesde(antes), 0);
  EXPECT_LE(outro.lidos, 1);
}

TEST_F(LeituraTest, AHandlerThatThrowsLeavesTheReadingGoing) {
  Ouvinte outro;
  auto b = Assina(outro, 25);
  int lancados = 0;
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = 25;
  l.Lido = [&] {
    ++lancados;
    throw std::runtime_error("a broken handler");
  };
  auto a = s->Leitura().Assina(std::move(l), true);
  tempo.Avanca(100);
  ASSERT_GE(lancados, 1);
  const int lidos = outro.lidos;
  tempo.Avanca(500);
  EXPECT_GE(outro.lidos - lidos, 15);
  EXPECT_EQ(lancados, outro.lidos) << "each read still reaches both";
}

TEST_F(LeituraTest, TheFramesReadAreHandledBeforeTheSubscriberHearsOfTheRead) {
  std::vector<QString> ordem;
  TConversaDispositivo::TOuvinte c;
  c.MsgUsuario = [&](int t, int, int, const QString&) { ordem.push_back(QString("mensagem %1").arg(t)); };
  auto conversa = s->Conversa().Assina(std::move(c));
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = 100;
  l.Lido = [&] {
    if (ordem.empty() || ordem.back() != "lido") ordem.push_back("lido");
  };
  auto a = s->Leitura().Assina(std::move(l), true);
  tempo.Avanca(150);
  FSim->Envia(0x52, QByteArray::fromHex("0000000700080009"));
  tempo.Avanca(100);
  EXPECT_EQ(ordem, (std::vector<QString>{"lido", "mensagem 7", "lido"}));
}

TEST_F(LeituraTest, AFailedReadIsTheLinkLostAndASubscriberThatWaitsIsNotRead) {
  Ouvinte o;
  bool aguarda = true;
  TLeituraLigacao::TOuvinte l;
  l.IntervaloMs = 50;
  l.Aguarda = [&] { return aguarda; };  // a message the user must answer is open
  l.Lido = [&] { ++o.lidos; };
  l.LigacaoPerdida = [&](const QString& e) {
    ++o.perdas;
    o.erro = e;
  };
  auto a = s->Leitura().Assina(std::move(l), true);
  const int antes = Leituras();
  tempo.Avanca(1000);
  EXPECT_EQ(LeiturasDesde(antes), 0);
  EXPECT_EQ(o.lidos, 0);
  aguarda = false;
  tempo.Avanca(100);
  EXPECT_GE(o.lidos, 1);
  s->Vexlin().Desconectar();  // the cable comes out
  const int lidos = o.lidos;
  tempo.Avanca(60);
  EXPECT_EQ(o.lidos, lidos);
  EXPECT_GE(o.perdas, 1);
  EXPECT_EQ(o.erro, QString::fromUtf8("Não conectado"));
}

}  // namespace
}  // namespace tovra
