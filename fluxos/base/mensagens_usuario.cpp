#include "fluxos/base/mensagens_usuario.h"

#include "catalogue/dmtovra.h"
#include "common/dialogos.h"
#include "common/protege.h"

namespace tovra {

namespace {
TCatalogo*& Catalogo() {
  static TCatalogo* c = nullptr;
  return c;
}
TFonteMsgUsuario& Fonte() {
  static TFonteMsgUsuario f;
  return f;
}
}  // namespace

void DefineCatalogoMensagens(TCatalogo* cat) { Catalogo() = cat; }
void DefineFonteMensagens(TFonteMsgUsuario fonte) { Fonte() = std::move(fonte); }

TMsgUsuarioBotoes MsgUsuarioBotoes(int msgId, int btn1Id, int btn2Id, const QString& extra) {
  TMsgUsuarioBotoes m;
  if (Fonte())
    m = Fonte()(msgId, btn1Id, btn2Id, extra);
  else if (TCatalogo* c = Catalogo())
    m = c->MsgUsuarioBotoes(msgId, btn1Id, btn2Id, extra);
  else if (TDmTovra* dm = TDmTovra::Instancia(); dm && dm->Conectado())
    m = TCatalogo(*dm).MsgUsuarioBotoes(msgId, btn1Id, btn2Id, extra);
  if (m.titulo.isEmpty()) {
    // No text for it: the id, with a blank so it is not taken for a dictionary key.
    m.titulo = QString("Mensagem %1").arg(msgId);
    m.texto = extra.isEmpty() ? m.titulo : m.titulo + " " + extra;
  }
  return m;
}

QString TextoMsgUsuario(int msgId) { return MsgUsuarioBotoes(msgId, 0, 0).titulo; }

void MostraMsgUsuarioDispositivo(int msgId, int btn1Id, int btn2Id, const QString& extra,
                                 const std::function<void(const QString& codigo)>& resposta) {
  const TMsgUsuarioBotoes m = MsgUsuarioBotoes(msgId, btn1Id, btn2Id, extra);
  if (!m.TemBotao()) {
    TDialogos::StatusShow(m.texto);
    return;
  }
  TDialogos::MensagemPersonShow("Informacao", m.texto, m.btn1, m.btn1Cod, m.btn2, m.btn2Cod,
                                [resposta](int, const QString& codigo) {
                                  if (resposta) resposta(codigo);
                                });
}

void OuveMensagensDispositivo(TConversaDispositivo::TOuvinte& ouvinte, TConversaDispositivo& conversa,
                              const QString& rotulo) {
  ouvinte.MsgUsuario = [&conversa, rotulo](int t, int b1, int b2, const QString& x) {
    Protege(rotulo, [&] {
      TDialogos::StatusHide();
      MostraMsgUsuarioDispositivo(t, b1, b2, x, [&conversa, rotulo](const QString& codigo) {
        Protege(rotulo, [&] { conversa.RespondeMsgUsuario(codigo); });
      });
    });
  };
  ouvinte.FechaMsg = [] { TDialogos::HideMensagens(); };
}

}  // namespace tovra
