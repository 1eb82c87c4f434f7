/*
 * Builds a test fixture that links a device object to an in-process simulator through a loopback
 * link and records each device event it hooks as a string. Prepara creates a fresh simulator from
 * a scenario and wraps it in a loopback that is handed to a new device object. It then hooks the
 * events and connects, so a test must call it before using vexlin. Hooked events append to eventos
 * in the order they are raised, and the failures-data event also keeps its data in ultimoDado.
 * TearDown destroys the device before the simulator because the loopback is built on the
 * simulator.
 */
#pragma once
// The device object against the in-process simulator, and a recorder of its events.
#include <QStringList>
#include <memory>

#include "common/pastas.h"
#include "device/vexlin.h"
#include "sim/loopback.h"
#include "sim/simproprio.h"
#include "tests/support/testsupport.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra::test {

class MotorSim : public DocumentsFixture {
 protected:
  void Prepara(sim::TSimCenario c = {}) {
    vexlin.reset();  // the old device object still talks to the old simulator
    eventos.clear();
    // The simulator must exist before the loopback on the next line is built on it, and it must
    // outlive the device that owns that loopback.
    FSim = std::make_unique<sim::TClassSimVexlin>(std::move(c));
    auto lb = std::make_unique<sim::TClassLoopbackSim>(*FSim);
    // loop is a non-owning pointer. Ownership moves into the device on the next line, so loop is
    // valid only while vexlin lives.
    loop = lb.get();
    vexlin = std::make_unique<TClass_Vexlin>(Pastas::Logs(), std::move(lb));
    // Events are hooked before Conectar so that anything raised while connecting is already
    // recorded.
    LigaEventos();
    vexlin->Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
    // An ASSERT inside a helper returns only from Prepara, so a failed connection still lets the
    // calling test go on.
    ASSERT_TRUE(vexlin->Conectado());
  }
  void TearDown() override {
    // The device goes first because it holds the loopback, which is built on FSim.
    vexlin.reset();
    FSim.reset();
    DocumentsFixture::TearDown();
  }
  sim::TClassSimVexlin& simv() { return *FSim; }

  // The frames the device received, as HexaString, after the first n.
  QStringList Recebidos(int desde = 0) const {
    QStringList r;
    for (int i = desde; i < FSim->FramesRecebidos.size(); ++i) r << FromBytes(FSim->FramesRecebidos[i]);
    return r;
  }
  // Feeds a device frame (opcode + data), built by the simulator, as if it had been read.
  void Chega(const QString& opcodeEDados) {
    // The first byte is the opcode and the rest is data. For example, "66 02 00 0A 03" becomes
    // opcode 0x66 with data 02 00 0A 03.
    const QByteArray b = ToBytes(opcodeEDados);
    vexlin->RecebeBytes(sim::FrameSim(quint8(b[0]), b.mid(1)));
  }

  void LigaEventos() {
    auto& v = *vexlin;
    // n returns a handler that captures the name pointer. Every name passed is a string literal,
    // so the pointer stays valid.
    auto n = [this](const char* nome) { return [this, nome] { eventos << nome; }; };
    v.Event_ProtocoloAtivo = n("ProtocoloAtivo");
    v.Event_ProtocoloInativo = n("ProtocoloInativo");
    v.Event_ProtocoloInativoGen = n("ProtocoloInativoGen");
    v.Event_FalhaCarga = n("FalhaCarga");
    v.Event_FalhaRecebida = n("FalhaRecebida");
    v.Event_FalhasApagadas = n("FalhasApagadas");
    v.Event_FimPids = n("FimPids");
    v.Event_AtuadorAjusteFinalizado = n("AtuadorAjusteFinalizado");
    v.Event_AtuadorAjusteInvalido = n("AtuadorAjusteInvalido");
    v.Event_FuncaoIndisp = n("FuncaoIndisp");
    v.Event_FechaMsg = n("FechaMsg");
    v.Event_StopKeepAlive = n("StopKeepAlive");
    v.Event_StartKeepAlive = n("StartKeepAlive");
    v.Event_EndLogV4 = n("EndLogV4");
    // This event is reached through the Interno accessor, which returns an assignable reference.
    Interno(v).Event_EndAutoSearch() = n("EndAutoSearch");
    v.Event_PerdaComunicacao = n("PerdaComunicacao");
    v.Event_CodigoUCELido = [this](const QString& s) { eventos << "CodigoUCELido:" + s; };
    v.Event_DadosFalhasRecebidos = [this](quint8 op, const HexaString& d) {
      // The opcode is written as two hex digits, so 0x16 is recorded as "DadosFalhas:16".
      eventos << "DadosFalhas:" + IntToHexa(op, 2);
      ultimoDado = d;
    };
    v.Event_ParamDisp = [this](const HexaString& f) { eventos << "ParamDisp:" + f; };
    v.Event_DadosPidsRecebidos = [this](const HexaString& d) { eventos << "Pids:" + d; };
    v.Event_MostraMsgUsuario = [this](int t, int b1, int b2, const QString& x) {
      // An empty text still leaves the trailing comma, as in "Msg:7,8,9,".
      eventos << QString("Msg:%1,%2,%3,%4").arg(t).arg(b1).arg(b2).arg(x);
    };
    v.Event_MostraStatusUsuario = [this](int t) { eventos << QString("StatusUsuario:%1").arg(t); };
    v.Event_MostraStatusSinalizacao = [this](int t) { eventos << QString("StatusSinalizacao:%1").arg(t); };
    v.Event_MostraMsgTemporizada = [this](int t, int s) { eventos << QString("MsgTemp:%1,%2").arg(t).arg(s); };
    v.Event_EntradaDados = [this](int t, int q) { eventos << QString("EntradaDados:%1,%2").arg(t).arg(q); };
  }

  std::unique_ptr<TClass_Vexlin> vexlin;
  sim::TClassLoopbackSim* loop = nullptr;
  QStringList eventos;
  HexaString ultimoDado;

 private:
  std::unique_ptr<sim::TClassSimVexlin> FSim;
};

}  // namespace tovra::test
