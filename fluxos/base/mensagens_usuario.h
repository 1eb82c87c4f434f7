#pragma once
// The device's user messages on the live-data and test screens: texts from the
// catalogue's user-message table, questions with the device's buttons whose answer
// goes back to the device with command code "50".
#include <QString>
#include <functional>

#include "catalogue/controller.h"
#include "diagnosis/conversa.h"

namespace tovra {

// Where the messages are read from: the diagnosis' catalogue the caller gives, or a
// source a test puts in its place. Without either the message id is shown instead
// of its text.
using TFonteMsgUsuario = std::function<TMsgUsuarioBotoes(qint64 msgId, qint64 btn1Id, qint64 btn2Id, const QString& extra)>;
void DefineFonteMensagens(TFonteMsgUsuario fonte);

// The message and its buttons.
TMsgUsuarioBotoes MsgUsuarioBotoes(TCatalogo* catalogo, int msgId, int btn1Id, int btn2Id, const QString& extra = {});
// The title of a user message in the current language.
QString TextoMsgUsuario(TCatalogo* catalogo, int msgId);

// Shows a device user message: with a button as the question "Informacao" whose
// chosen code goes to resposta, without one as a status notice.
void MostraMsgUsuarioDispositivo(TCatalogo* catalogo, int msgId, int btn1Id, int btn2Id, const QString& extra,
                                 const std::function<void(const QString& codigo)>& resposta);

// A values or test workflow hears the device's messages: a message shows in place
// of the status notice and the chosen button goes back through the conversation;
// the device's close of a message hides it. rotulo names a failure's dump.
void OuveMensagensDispositivo(TConversaDispositivo::TOuvinte& ouvinte, TConversaDispositivo& conversa,
                              TCatalogo* catalogo, const QString& rotulo);

}  // namespace tovra
