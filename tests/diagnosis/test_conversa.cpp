// The session's conversation with the device: who hears the device's messages and
// its keep-alive pause, and how often the pause is acknowledged on the wire.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "sim/simproprio.h"
#include "tests/diagnosis/sessao_loopback.h"

namespace tovra {
namespace {

class ConversaTest : public test::SessaoLoopback {
 protected:
  // The device sends a frame (opcode and data as the simulator writes them); the
  // program reads the link once.
  void DispositivoEnvia(quint8 op, const QByteArray& dados) {
    FSim->Envia(op, dados);
    QString erro;
    s->Vexlin().FazerLeitura(erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
  }
  void PausaKeepAlive() { DispositivoEnvia(0x4A, QByteArray::fromHex("00")); }
  void RetomaKeepAlive() { DispositivoEnvia(0x4A, QByteArray::fromHex("01")); }
  // Frames the device received that acknowledge the keep-alive pause (55 4A).
  int ConfirmacoesDaPausa() const {
    const QByteArray esperado = sim::FrameSim(0x55, QByteArray::fromHex("4A"));
    int n = 0;
    for (const QByteArray& f : FSim->FramesRecebidos) n += int(f == esperado);
    return n;
  }
};

// Device message 7 with buttons 8 and 9 (after the two bytes of the model).
const QByteArray kMensagem = QByteArray::fromHex("0000000700080009");

TEST_F(ConversaTest, TheDeviceMessageReachesTheLatestSubscriberAndComesBackWhenItEnds) {
  std::vector<QString> ouvido;
  auto ouvinte = [&](const char* nome) {
    TConversaDispositivo::TOuvinte o;
    o.MsgUsuario = [&ouvido, nome](int t, int b1, int b2, const QString&) {
      ouvido.push_back(QString("%1:%2,%3,%4").arg(nome).arg(t).arg(b1).arg(b2));
    };
    o.FechaMsg = [&ouvido, nome] { ouvido.push_back(QString("%1:fecha").arg(nome)); };
    return o;
  };
  auto a = s->Conversa().Assina(ouvinte("A"));
  DispositivoEnvia(0x52, kMensagem);
  {
    auto b = s->Conversa().Assina(ouvinte("B"));
    DispositivoEnvia(0x54, {});  // the device closes its message: the same one may come again
    DispositivoEnvia(0x52, kMensagem);
    DispositivoEnvia(0x54, {});
  }
  DispositivoEnvia(0x52, kMensagem);
  a.reset();
  DispositivoEnvia(0x54, {});
  DispositivoEnvia(0x52, kMensagem);  // nobody listens: the device object's event is free again
  EXPECT_EQ(ouvido, (std::vector<QString>{"A:7,8,9", "B:fecha", "B:7,8,9", "B:fecha", "A:7,8,9"}));
  EXPECT_FALSE(s->Vexlin().Event_MostraMsgUsuario);
  EXPECT_FALSE(s->Vexlin().Event_FechaMsg);
}

TEST_F(ConversaTest, TheKeepAlivePauseIsAcknowledgedOnceByWhoeverHoldsIt) {
  struct Caso {
    const char* nome;
    std::vector<bool> confirmam;  // the subscribers, oldest first: does each acknowledge the pause?
    int confirmacoes;             // 55 4A frames on the wire for one pause
  };
  const std::vector<Caso> casos = {
      {"nobody listens", {}, 0},
      {"one subscriber", {true}, 1},
      {"two subscribers, the latest holds it", {true, true}, 1},
      {"the search holds it and moves on", {true, false}, 0},
      {"the search below, a screen on top", {false, true}, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    FSim->FramesRecebidos.clear();
    std::vector<int> pausas(c.confirmam.size(), 0);
    std::vector<std::unique_ptr<TAssinaturaConversa>> assinaturas;
    for (size_t i = 0; i < c.confirmam.size(); ++i) {
      TConversaDispositivo::TOuvinte o;
      o.KeepAliveParado = [&pausas, i] { ++pausas[i]; };
      o.ConfirmaPausa = c.confirmam[i];
      assinaturas.push_back(s->Conversa().Assina(std::move(o)));
    }
    PausaKeepAlive();
    EXPECT_EQ(ConfirmacoesDaPausa(), c.confirmacoes);
    // The session hears the pause only while someone listens to it.
    EXPECT_EQ(s->Conversa().KeepAliveParado(), !assinaturas.empty());
    for (size_t i = 0; i < pausas.size(); ++i) EXPECT_EQ(pausas[i], i + 1 == pausas.size() ? 1 : 0) << i;
    for (size_t i = 0; i < assinaturas.size(); ++i)
      EXPECT_EQ(assinaturas[i]->KeepAliveParado(), i + 1 == assinaturas.size()) << i;
    RetomaKeepAlive();
    EXPECT_FALSE(s->Conversa().KeepAliveParado());
    for (const auto& a : assinaturas) EXPECT_FALSE(a->KeepAliveParado());
    while (!assinaturas.empty()) assinaturas.pop_back();  // newest first, as workflows close
    EXPECT_FALSE(s->Vexlin().Event_StopKeepAlive);
  }
}

TEST_F(ConversaTest, ASubscriberThatEndsInsideThePauseStillHasItAcknowledged) {
  std::unique_ptr<TAssinaturaConversa> a;
  TConversaDispositivo::TOuvinte o;
  o.KeepAliveParado = [&a] { a.reset(); };  // the screen closes from inside the handler
  a = s->Conversa().Assina(std::move(o));
  PausaKeepAlive();
  EXPECT_FALSE(a);
  EXPECT_EQ(ConfirmacoesDaPausa(), 1);
  PausaKeepAlive();  // nobody holds the pause now
  EXPECT_EQ(ConfirmacoesDaPausa(), 1);
}

TEST_F(ConversaTest, TheAnswerToADeviceMessageCarriesTheModelAndTheButton) {
  s->Vexlin().DefineModeloFLX("00 07");
  FSim->RegistraComando(0x50, [](sim::TClassSimVexlin& sim, quint8 op, const QByteArray&) { sim.EnviaAck(op); });
  s->Conversa().RespondeMsgUsuario("00 09");
  s->Conversa().RespondeAno(2014);
  ASSERT_GE(FSim->FramesRecebidos.size(), 2);
  EXPECT_EQ(FSim->FramesRecebidos[0], sim::FrameSim(0x50, QByteArray::fromHex("00070009")));
  EXPECT_EQ(FSim->FramesRecebidos[1], sim::FrameSim(0x43, QByteArray::fromHex("000707DE")));
}

}  // namespace
}  // namespace tovra
