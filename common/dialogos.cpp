/*
 * Keeps the state of the program's dialogs (a status notice, a message or question, a
 * message-status notice and a text entry) in one function-local static, and reports every change
 * to the registered presenter, which may be absent. A status or message-status notice puts an
 * unanswered question aside on a stack. The question comes back, latest first, once the status and
 * both messages are closed. Answers arrive through the Pressiona and Tecla methods, which take the
 * handler out before closing so the handler can open a new dialog. Entry requests run on the
 * interface thread, and their text is filtered and validated by kind.
 */
#include "common/dialogos.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <exception>
#include <vector>

#include "common/debug.h"
#include "common/dicionario.h"
#include "common/formata.h"

namespace tovra {

int TMensagemDialogo::Linhas() const {
  const auto n = FTexto.size();
  // One line per 30 characters, rounded up: a text of 61 characters gives 3.
  return static_cast<int>(n / 30 + (n % 30 ? 1 : 0));
}

namespace {
struct EstadoDialogos {
  IApresentadorDialogos* apresentador = nullptr;
  bool statusVisivel = false;
  QString statusTexto;
  bool mensagemVisivel = false;
  TMensagemDialogo mensagem;
  TEventoResultado aoResponder;
  TEventoResultadoPerson aoResponderPerson;
  bool mensagemStatusVisivel = false;
  bool entradaAberta = false;
  // Stays true after the entry closes and is cleared only by Reinicia. InputDados uses it to
  // decide whether earlier typed text is kept.
  bool entradaCriada = false;
  TPedidoEntrada entrada;
  TEventoEntrada aoResponderEntrada;
  // Questions a notice put aside, the latest last: each comes back, with its
  // handler, once nothing else is on screen.
  struct TGuardada {
    TMensagemDialogo mensagem;
    TEventoResultado aoResponder;
    TEventoResultadoPerson aoResponderPerson;
  };
  std::vector<TGuardada> guardadas;
};
EstadoDialogos& S() {
  static EstadoDialogos s;
  return s;
}

// Runs f on the user-interface thread: at once from it, queued from any other.
void NaThreadDaTela(std::function<void()> f) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object the function runs at once on the calling thread.
  if (!app || QThread::currentThread() == app->thread()) {
    f();
    return;
  }
  // Queued on the application object, so f runs later in its event loop and the caller returns
  // first.
  QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// A question waits for its answer when it has a second choice or a handler; a
// plain message without a handler waits for nothing.
bool AguardaResposta(const EstadoDialogos& s) {
  // An mmOk message without handlers gives false, so a notice simply closes it instead of putting
  // it aside.
  return s.mensagemVisivel && (s.mensagem.FModo != TModoMensagem::mmOk || s.aoResponder || s.aoResponderPerson);
}

// A notice is coming: the question on screen steps aside instead of being lost.
void GuardaPergunta() {
  EstadoDialogos& s = S();
  if (!AguardaResposta(s)) return;
  // The handlers move with the question, and the stack holds them until DevolvePergunta or
  // HideMensagens.
  s.guardadas.push_back({s.mensagem, std::move(s.aoResponder), std::move(s.aoResponderPerson)});
  s.aoResponder = nullptr;
  s.aoResponderPerson = nullptr;
  s.mensagemVisivel = false;
  // Only the presenter is told; no handler runs, because the question has not been answered.
  if (s.apresentador) s.apresentador->FechaMensagem();
}

// Nothing is on screen any more: the last question put aside comes back.
void DevolvePergunta() {
  EstadoDialogos& s = S();
  // Any of the three dialogs still showing keeps the stack waiting; an open entry does not count.
  if (s.guardadas.empty() || s.statusVisivel || s.mensagemVisivel || s.mensagemStatusVisivel) return;
  EstadoDialogos::TGuardada g = std::move(s.guardadas.back());
  s.guardadas.pop_back();
  s.mensagem = std::move(g.mensagem);
  s.aoResponder = std::move(g.aoResponder);
  s.aoResponderPerson = std::move(g.aoResponderPerson);
  s.mensagemVisivel = true;
  if (s.apresentador) s.apresentador->MostraMensagem(s.mensagem);
}

void FechaStatusSeVisivel() {
  EstadoDialogos& s = S();
  if (!s.statusVisivel) return;
  s.statusVisivel = false;
  s.statusTexto.clear();
  if (s.apresentador) s.apresentador->FechaStatus();
}
void FechaMensagemSeVisivel() {
  EstadoDialogos& s = S();
  if (!s.mensagemVisivel) return;
  s.mensagemVisivel = false;
  if (s.apresentador) s.apresentador->FechaMensagem();
}
void FechaMensagemStatusSeVisivel() {
  EstadoDialogos& s = S();
  if (!s.mensagemStatusVisivel) return;
  s.mensagemStatusVisivel = false;
  if (s.apresentador) s.apresentador->FechaMensagemStatus();
}

// Closes the three dialogs; a question put aside stays aside.
void FechaTodos() {
  FechaStatusSeVisivel();
  FechaMensagemSeVisivel();
  FechaMensagemStatusSeVisivel();
}

void Mostra(TMensagemDialogo m, TEventoResultado r, TEventoResultadoPerson rp) {
  // A question put aside by a notice comes back once this message is answered.
  FechaTodos();
  EstadoDialogos& s = S();
  // The fields are overwritten directly. A question already on screen was closed by FechaTodos and
  // its handler replaced, not put aside.
  s.mensagem = std::move(m);
  s.aoResponder = std::move(r);
  s.aoResponderPerson = std::move(rp);
  s.mensagemVisivel = true;
  if (s.apresentador) s.apresentador->MostraMensagem(s.mensagem);
}

TMensagemDialogo Monta(const QString& titulo, const QString& texto, TModoMensagem modo) {
  TMensagemDialogo m;
  // The title is translated and upper-cased here; the text is taken as given, since callers pass
  // it through TextoMensagem.
  m.FTitulo = TDialogos::TituloMensagem(titulo);
  m.FTexto = texto;
  m.FModo = modo;
  return m;
}

// Closes the message and answers through the handler taken before closing, so a
// handler that opens another message is not undone.
void Responde(int resultado, const QString& codigo, bool person) {
  EstadoDialogos& s = S();
  TEventoResultado r = std::move(s.aoResponder);
  TEventoResultadoPerson rp = std::move(s.aoResponderPerson);
  s.aoResponder = nullptr;
  s.aoResponderPerson = nullptr;
  s.mensagem.FTexto.clear();
  FechaMensagemSeVisivel();
  // A custom-button answer calls only rp and a plain answer only r. A message without the matching
  // handler answers no one.
  if (person) {
    if (rp) rp(resultado, codigo);
  } else if (r) {
    r(resultado);
  }
  // Runs after the handler, so a handler that opened a new message keeps the put-aside question
  // waiting.
  DevolvePergunta();
}

// Upper-case hexadecimal digits only: "a" fails.
bool HexaOk(QChar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool TextoOk(QChar c) {
  // ASCII letters and digits only; spaces and punctuation fail.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AbreEntrada(TPedidoEntrada p, bool manterTexto, TEventoEntrada r) {
  EstadoDialogos& s = S();
  s.entrada = std::move(p);
  s.aoResponderEntrada = std::move(r);
  s.entradaAberta = true;
  s.entradaCriada = true;
  if (s.apresentador) s.apresentador->MostraEntrada(s.entrada, manterTexto);
}

TPedidoEntrada PedidoBase(const QString& titulo, const QString& mensagem) {
  TPedidoEntrada p;
  // The caption follows the title rule of the message dialog: a key shows as its
  // translation ("EntradaDados" is never shown as "ENTRADADADOS").
  p.FTitulo = TDialogos::TituloMensagem(titulo);
  p.FMensagem = mensagem;
  return p;
}

void FechaEntrada(int resultado, const QString& texto) {
  EstadoDialogos& s = S();
  // The handler is taken and entradaAberta cleared before the handler runs, so a handler that
  // opens a new entry leaves it open.
  TEventoEntrada r = std::move(s.aoResponderEntrada);
  s.aoResponderEntrada = nullptr;
  s.entradaAberta = false;
  if (s.apresentador) s.apresentador->FechaEntrada();
  if (r) r(resultado, texto);
}
}  // namespace

void TDialogos::DefineApresentador(IApresentadorDialogos* apresentador) { S().apresentador = apresentador; }
IApresentadorDialogos* TDialogos::Apresentador() { return S().apresentador; }

QString TDialogos::TextoMensagem(const QString& texto, const QStringList& args) {
  return TDicionario::TextoDialogo(texto, args);
}

QString TDialogos::TituloMensagem(const QString& titulo) { return TDicionario::TraduzUpper(titulo); }

void TDialogos::StatusShowFmt(const QString& texto, const QStringList& args) {
  try {
    // The question is put aside before FechaTodos, which would otherwise close it and drop its
    // handler.
    GuardaPergunta();
    FechaTodos();
    QString t = texto;
    // A translation or formatting failure falls back to the raw text, so the notice is still
    // shown.
    try {
      t = TDicionario::Traduz(texto);
      if (!args.isEmpty()) t = FormataTexto(t, args);
    } catch (const std::exception&) {
      t = texto;
    }
    EstadoDialogos& s = S();
    s.statusTexto = t;
    s.statusVisivel = true;
    if (s.apresentador) s.apresentador->MostraStatus(t);
  } catch (const std::exception& e) {
    // Failures are logged under a fixed label and are not passed on to the caller.
    TDebug::Erro(QString::fromUtf8(e.what()), "ControllerStatusShowErro");
  }
}

void TDialogos::StatusShow(const QString& texto) { StatusShowFmt(texto, {}); }

void TDialogos::StatusHide() {
  FechaStatusSeVisivel();
  // Closing the status may free the screen for a question that was put aside.
  DevolvePergunta();
}

void TDialogos::MensagemShow(const QString& titulo, const QString& texto, TEventoResultado aoResponder) {
  Mostra(Monta(titulo, TextoMensagem(texto), TModoMensagem::mmOk), std::move(aoResponder), nullptr);
}

void TDialogos::MensagemShowDetalhe(const QString& titulo, const QString& texto, const QString& detalhe,
                                    TEventoResultado aoResponder) {
  QString t = TextoMensagem(texto);
  // A detail containing a space is used as ready text, and a single word as a dictionary key:
  // "Timeout" is translated, "port 3 busy" is not.
  if (detalhe.contains(' '))
    t += "\n" + detalhe;
  else if (!detalhe.isEmpty())
    t += "\n" + TDicionario::Traduz(detalhe);
  Mostra(Monta(titulo, t, TModoMensagem::mmOk), std::move(aoResponder), nullptr);
}

void TDialogos::MensagemShowFmt(const QString& titulo, const QString& texto, const QStringList& args,
                                TEventoResultado aoResponder) {
  Mostra(Monta(titulo, TextoMensagem(texto, args), TModoMensagem::mmOk), std::move(aoResponder), nullptr);
}

void TDialogos::PerguntaShow(const QString& titulo, const QString& texto, TEventoResultado aoResponder) {
  Mostra(Monta(titulo, TextoMensagem(texto), TModoMensagem::mmOkCancel), std::move(aoResponder), nullptr);
}

void TDialogos::PerguntaShowFmt(const QString& titulo, const QString& texto, const QStringList& args,
                                TEventoResultado aoResponder) {
  Mostra(Monta(titulo, TextoMensagem(texto, args), TModoMensagem::mmOkCancel), std::move(aoResponder), nullptr);
}

void TDialogos::MensagemPersonShow(const QString& titulo, const QString& texto, const QString& botao1,
                                   const QString& codigo1, const QString& botao2, const QString& codigo2,
                                   TEventoResultadoPerson aoResponder) {
  TMensagemDialogo m = Monta(titulo, TextoMensagem(texto), TModoMensagem::mmPerson);
  m.FBotao1Texto = TextoMensagem(botao1);
  m.FBotao1Codigo = codigo1;
  // Without a second label the message has a single button, which TeclaEnter and
  // PressionaBotaoPerson check.
  if (!botao2.isEmpty()) {
    m.FBotao2Texto = TextoMensagem(botao2);
    m.FBotao2Codigo = codigo2;
  }
  Mostra(std::move(m), nullptr, std::move(aoResponder));
}

void TDialogos::MensagemStatusShow(const QString& texto) {
  GuardaPergunta();
  FechaTodos();
  EstadoDialogos& s = S();
  s.mensagemStatusVisivel = true;
  if (s.apresentador) s.apresentador->MostraMensagemStatus(TituloMensagem("Informacao"), TextoMensagem(texto));
}

void TDialogos::HideMensagens() {
  try {
    // Every dialog, the questions a notice put aside too: the caller ends them all
    // (the device closed its message, the diagnosis was cancelled).
    FechaTodos();
    S().guardadas.clear();
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "ControllerHideMensagensErro");
  }
}

void TDialogos::HideMensagemStatus() {
  try {
    FechaStatusSeVisivel();
    FechaMensagemStatusSeVisivel();
    DevolvePergunta();
  } catch (const std::exception& e) {
    TDebug::Erro(QString::fromUtf8(e.what()), "ControllerHideMensagemStatusErro");
  }
}

bool TDialogos::MensagemVisivel() { return S().mensagemVisivel; }
bool TDialogos::StatusVisivel() { return S().statusVisivel; }
bool TDialogos::MensagemStatusVisivel() { return S().mensagemStatusVisivel; }
const TMensagemDialogo& TDialogos::MensagemAtual() { return S().mensagem; }
QString TDialogos::StatusAtual() { return S().statusTexto; }

void TDialogos::PressionaOk() {
  const EstadoDialogos& s = S();
  // mmPerson messages ignore OK and answer only through their own buttons; mmOk and mmOkCancel
  // both accept it.
  if (!s.mensagemVisivel || s.mensagem.FModo == TModoMensagem::mmPerson) return;
  Responde(kResultadoOk, QString(), false);
}

void TDialogos::PressionaCancel() {
  const EstadoDialogos& s = S();
  if (!s.mensagemVisivel || s.mensagem.FModo != TModoMensagem::mmOkCancel) return;
  Responde(kResultadoCancel, QString(), false);
}

void TDialogos::PressionaBotaoPerson(int botao) {
  const EstadoDialogos& s = S();
  if (!s.mensagemVisivel || s.mensagem.FModo != TModoMensagem::mmPerson) return;
  // Button 2 of a one-button message is ignored, and any number other than 2 chooses button 1.
  if (botao == 2 && s.mensagem.FBotao2Texto.isEmpty()) return;
  const QString codigo = botao == 2 ? s.mensagem.FBotao2Codigo : s.mensagem.FBotao1Codigo;
  // A custom-button answer always reports kResultadoOk together with the chosen button's code.
  Responde(kResultadoOk, codigo, true);
}

void TDialogos::TeclaEnter() {
  const EstadoDialogos& s = S();
  if (!s.mensagemVisivel) return;
  if (s.mensagem.FModo == TModoMensagem::mmPerson) {
    // With the caller's own buttons Enter chooses only when there is one choice.
    if (s.mensagem.FBotao2Texto.isEmpty()) PressionaBotaoPerson(1);
    return;
  }
  PressionaOk();
}

// Escape answers only mmOkCancel questions; on every other message it does nothing.
void TDialogos::TeclaEscape() { PressionaCancel(); }

void TDialogos::InputDados(const QString& titulo, const QString& mensagem, TEventoEntrada aoResponder,
                           int tamanhoMaximo, int tipoNumero) {
  // The lambda captures every argument by value, so they outlive a caller on another thread.
  NaThreadDaTela([=]() {
    TPedidoEntrada p = PedidoBase(titulo, mensagem);
    bool manter = false;
    // Kind 1 asks for hexadecimal and kind 2 for plain text; both take the given maximum length
    // and upper case.
    if (tipoNumero == 1 || tipoNumero == 2) {
      p.FTipo = tipoNumero == 1 ? TTipoInfo::Hexa : TTipoInfo::Texto;
      p.FTamanhoMaximo = tamanhoMaximo;
      p.FMaiusculas = true;
    } else {
      // An unknown kind number keeps the previous kind and typed text.
      const TPedidoEntrada& antes = S().entrada;
      p.FTipo = antes.FTipo;
      p.FTamanhoMaximo = antes.FTamanhoMaximo;
      p.FMaiusculas = antes.FMaiusculas;
      p.FMinusculas = antes.FMinusculas;
      p.FTecladoNumerico = antes.FTecladoNumerico;
      p.FTecladoEmail = antes.FTecladoEmail;
      // Earlier text is kept only if an entry was ever opened.
      manter = S().entradaCriada;
    }
    AbreEntrada(std::move(p), manter, aoResponder);
  });
}

void TDialogos::InputAno(const QString& titulo, const QString& mensagem, TEventoEntrada aoResponder) {
  NaThreadDaTela([=]() {
    TPedidoEntrada p = PedidoBase(titulo, mensagem);
    p.FTipo = TTipoInfo::Ano;
    p.FTamanhoMaximo = 4;
    p.FTecladoNumerico = true;
    AbreEntrada(std::move(p), false, aoResponder);
  });
}

void TDialogos::InputEmail(const QString& titulo, const QString& mensagem, TEventoEntrada aoResponder) {
  NaThreadDaTela([=]() {
    TPedidoEntrada p = PedidoBase(titulo, mensagem);
    p.FTipo = TTipoInfo::Email;
    p.FTamanhoMaximo = 150;
    p.FMinusculas = true;
    p.FTecladoEmail = true;
    AbreEntrada(std::move(p), false, aoResponder);
  });
}

bool TDialogos::EntradaAberta() { return S().entradaAberta; }
const TPedidoEntrada& TDialogos::EntradaAtual() { return S().entrada; }

QString TDialogos::FiltraDigitacao(TTipoInfo tipo, const QString& texto) {
  // Only the last character is checked: for Hexa, "1G" gives "1", while "G1" comes back unchanged.
  if (texto.isEmpty() || (tipo != TTipoInfo::Hexa && tipo != TTipoInfo::Texto)) return texto;
  const QChar ultimo = texto.back();
  const bool ok = tipo == TTipoInfo::Hexa ? HexaOk(ultimo) : TextoOk(ultimo);
  return ok ? texto : texto.left(texto.size() - 1);
}

std::optional<QString> TDialogos::ValidaEntrada(TTipoInfo tipo, const QString& texto, QString* valor) {
  switch (tipo) {
    case TTipoInfo::Ano: {
      QString digitos;
      for (QChar c : texto)
        if (c.isDigit() && c.unicode() < 128) digitos += c;
      const int ano = digitos.toInt();
      // Exactly four digits from 1990 up to the current year are accepted; 1989 and next year are
      // refused.
      if (digitos.size() != 4 || ano < 1990 || ano > QDate::currentDate().year()) return QString("Ano inválido.");
      if (valor) *valor = digitos;
      return std::nullopt;
    }
    case TTipoInfo::Hexa:
      for (QChar c : texto)
        if (!HexaOk(c)) return QString("Valor inválido.");
      break;
    case TTipoInfo::Texto:
      for (QChar c : texto)
        if (!TextoOk(c)) return QString("Valor inválido.");
      break;
    default:
      break;
  }
  // Email and any other kind reach here without a character check.
  if (valor) *valor = texto;
  return std::nullopt;
}

void TDialogos::EntradaOk(const QString& texto) {
  if (!S().entradaAberta) return;
  QString valor;
  // On an invalid value the entry stays open and no handler runs; only a notice is shown, on the
  // interface thread.
  if (auto erro = ValidaEntrada(S().entrada.FTipo, texto, &valor)) {
    const QString msg = *erro;
    NaThreadDaTela([msg]() {
      if (S().apresentador) S().apresentador->AvisoSimples(msg);
    });
    return;
  }
  FechaEntrada(kResultadoOk, valor);
}

void TDialogos::EntradaCancel() {
  if (!S().entradaAberta) return;
  FechaEntrada(kResultadoCancel, QString());
}

void TDialogos::Reinicia() {
  IApresentadorDialogos* a = S().apresentador;
  // Everything is reset, including put-aside questions and handlers, without calling any handler;
  // only the presenter is kept.
  S() = EstadoDialogos{};
  S().apresentador = a;
}

}  // namespace tovra
