/*
 * Supplies the device's user messages to the workflows. Text and buttons come from a replaceable
 * source or else the caller's catalogue, and the id is used when neither has text. A message with
 * buttons becomes a question whose chosen code goes back to the device. A listener can be wired so
 * that device messages replace the status notice.
 */
#include "fluxos/base/mensagens_usuario.h"

#include "common/dialogos.h"
#include "common/protege.h"
#include "common/textos.h"

namespace tovra {

namespace {
TFonteMsgUsuario& Fonte() {
  // A single function-local instance holds the source that DefineFonteMensagens sets, for every
  // caller in the process.
  static TFonteMsgUsuario f;
  return f;
}
}  // namespace

void DefineFonteMensagens(TFonteMsgUsuario fonte) { Fonte() = std::move(fonte); }

TMsgUsuarioBotoes MsgUsuarioBotoes(TCatalogo* catalogo, int msgId, int btn1Id, int btn2Id, const QString& extra) {
  TMsgUsuarioBotoes m;
  // A source that has been set takes precedence over the catalogue, even when a catalogue is
  // passed.
  if (Fonte())
    m = Fonte()(msgId, btn1Id, btn2Id, extra);
  else if (catalogo)
    m = catalogo->MsgUsuarioBotoes(msgId, btn1Id, btn2Id, extra);
  if (m.titulo.isEmpty()) {
    // No text for it: the id, with a blank so it is not taken for a dictionary key.
    m.titulo = Tx("Mensagem %1").arg(msgId);
    // For msgId 12 and extra "x" the text is "Mensagem 12 x"; with no extra it equals the title.
    m.texto = extra.isEmpty() ? m.titulo : m.titulo + " " + extra;
  }
  return m;
}

QString TextoMsgUsuario(TCatalogo* catalogo, int msgId) { return MsgUsuarioBotoes(catalogo, msgId, 0, 0).titulo; }

void MostraMsgUsuarioDispositivo(TCatalogo* catalogo, int msgId, int btn1Id, int btn2Id, const QString& extra,
                                 const std::function<void(const QString& codigo)>& resposta) {
  const TMsgUsuarioBotoes m = MsgUsuarioBotoes(catalogo, msgId, btn1Id, btn2Id, extra);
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
                              TCatalogo* catalogo, const QString& rotulo) {
  // conversa is captured by reference, so it must outlive the listener that holds this lambda.
  ouvinte.MsgUsuario = [&conversa, catalogo, rotulo](int t, int b1, int b2, const QString& x) {
    Protege(rotulo, [&] {
      // The status notice is hidden first, so a question and a notice are not shown together.
      TDialogos::StatusHide();
      MostraMsgUsuarioDispositivo(catalogo, t, b1, b2, x, [&conversa, rotulo](const QString& codigo) {
        Protege(rotulo, [&] { conversa.RespondeMsgUsuario(codigo); });
      });
    });
  };
  ouvinte.FechaMsg = [] { TDialogos::HideMensagens(); };
}

}  // namespace tovra
