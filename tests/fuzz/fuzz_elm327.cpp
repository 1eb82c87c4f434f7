// The ELM327 adapter's answers: any text taken apart as the lines of every protocol,
// with and without headers, and decoded by every service; and the same bytes as
// what the adapter sends back to the session's commands.
//
// Input: a mode byte, then chunks (a length byte and that many bytes).
//   mode bit 0  the chunks answer the opening (reset, settings, search); else only
//               single requests are made
//   mode bit 1  the link fails once the chunks are delivered
// Checks: nothing escapes; a decoded CAN message is never longer than a transfer
// can be; a CAN code list never holds more codes than its count says; a session
// whose link failed answers every later call at once with the lost link.
#include <QRegularExpression>
#include <QStringList>

#include "device/elm327/elm327.h"
#include "device/elm327/generico.h"
#include "device/elm327/obd.h"
#include "device/elm327/protocolos.h"
#include "tests/fuzz/fuzz.h"

namespace tovra::fuzz {

namespace {

// Each poll delivers the next queued chunk; with falha, a poll with nothing left
// fails as a pulled adapter does.
class TTransporteElmFuzz : public ITransporteVexlin {
 public:
  void Conectar(const QString&) override { FConectado = true; }
  void Desconectar() override { FConectado = false; }
  bool Conectado() const override { return FConectado; }
  QString NomeDispositivo() const override { return "fuzz"; }
  void EnviaFrame(const HexaString&) override {
    if (!FConectado) throw EVexlin("EXCP_USB_W_0001");
  }
  bool LerFrame(QString& _Erro) override {
    _Erro.clear();
    if (!FConectado) return false;
    if (Fila.empty()) {
      if (Falha) Desconectar();
      return false;
    }
    const QByteArray c = Fila.front();
    Fila.pop_front();
    EntregaBytes(c);
    return true;
  }
  std::deque<QByteArray> Fila;
  bool Falha = false;

 private:
  bool FConectado = false;
};

void Decodifica(const QList<QByteArray>& ms, bool can) {
  for (const QByteArray& m : ms) {
    obd::SeparaPids(m, 0x01);
    obd::SeparaPids(m, 0x02);
    const QStringList c = obd::Codigos({m}, 0x03, can);
    if (can && m.size() >= 2) Exige(c.size() <= quint8(m[1]), "more codes than the count says");
    Exige(c.size() <= (m.size() - 1) / 2, "more codes than bytes");
    obd::Prontidao(m.mid(2));
    for (const obd::TDadoPid& d : obd::SeparaPids(m, 0x01)) obd::Decodifica(d.pid, d.dados);
  }
  obd::Vin(ms);
  obd::Calibracoes(ms);
  obd::NomeEcu(ms);
}

}  // namespace

int FuzzElm327(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t modo = l.Byte();
  std::deque<QByteArray> chunks;
  QByteArray tudo;
  while (!l.Fim()) {
    chunks.push_back(l.Pedaco());
    tudo += chunks.back();
  }

  // the lines of every protocol
  const QStringList linhas = QString::fromLatin1(tudo).split(QRegularExpression("[\r\n>]"), Qt::SkipEmptyParts);
  for (const QString& x : linhas) elm327::ClassificaLinha(x);
  for (int p = 1; p <= 12; ++p)
    for (bool cab : {true, false}) {
      const elm327::TAnalise a = elm327::AnalisaLinhas(linhas, elm327::TProtocoloObd(p), cab);
      for (const elm327::TRespostaEcu& e : a.ecus) {
        if (elm327::EhCan(elm327::TProtocoloObd(p)))
          for (const QByteArray& m : e.mensagens) Exige(m.size() <= 0xFFF, "a CAN message longer than a transfer");
        Decodifica(e.mensagens, elm327::EhCan(elm327::TProtocoloObd(p)));
      }
    }

  // the same bytes as the adapter's answers
  TSemEsperaReal semEspera;
  auto t = std::make_unique<TTransporteElmFuzz>();
  TTransporteElmFuzz* link = t.get();
  link->Fila = chunks;
  link->Falha = modo & 2;
  elm327::TClassElm327 elm(std::move(t));
  QString erro;
  elm.Abre("fuzz", erro);
  if (modo & 1) elm.Inicializa(erro);
  elm.Comando("ATI", 50);
  elm.Pede("0100", 50);
  elm.Pede("010C0D", 50);
  elm327::TClassObdGenerico obd(elm);
  elm327::TFalhaObd f;
  obd.Codigos(0x03, f);
  obd.InfoVeiculo(f);
  if (!elm.Conectado()) {
    Exige(elm.Pede("0100", 5000).tipo == elm327::TTipoResposta::LinkPerdido, "a closed session answered");
    Exige(link->Fila.empty() || !link->Conectado(), "bytes read from a closed link");
  }
  return 0;
}

TOVRA_ALVO_FUZZ("elm327", FuzzElm327)

}  // namespace tovra::fuzz
