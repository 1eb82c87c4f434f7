#pragma once
// The base of every screen: a page of the main window with a class name (the
// screen's name in the text, e.g. "TfrmSelecao"), the device and manager events it
// took over (handed back when it closes or dies), and the translate-screen walk
// over its widgets.
#include <QWidget>
#include <functional>

#include "common/dicionario.h"
#include "common/posse_eventos.h"
#include "screens/base/tema.h"

class QAbstractButton;

namespace tovra {

class TNavegacao;

class TTela : public QWidget {
  Q_OBJECT
 public:
  // The navigator shows the screen and opens the screens it asks for.
  TTela(const QString& nomeClasse, TNavegacao& navegador, QWidget* pai = nullptr);
  ~TTela() override;

  QString NomeClasse() const { return FNomeClasse; }
  TNavegacao& Navegador() const { return FNavegador; }
  // The page, tab or frame in front (the tour names it), empty when none.
  virtual QString PaginaAtual() const { return {}; }

  // Puts the screen in front in the main window (adding it there first; a window of
  // its own without one).
  void Mostra();
  // Closes the screen: FormClose runs, the events are handed back, the screen
  // leaves the main window, OnFechou is called and the screen is freed.
  void Fecha();
  bool Fechando() const { return FFechando; }
  // A screen laid over the one in front (a veil with a card, the tutorial): it
  // covers the screens without hiding the one below, which shows through its veil.
  bool Sobreposta() const { return FSobreposta; }

  // The events this screen took over from the device object, the session, the
  // connection manager or the update.
  TPosseEventos& Eventos() { return FEventos; }

  // Translates the screen's widgets from the screen dictionary by object name.
  void Traduz();

  // Puts the screen's texts in the language just chosen (de: the language they are
  // in, para: the new one). Runs on TIdioma's IdiomaMudou while the screen exists.
  // The base walks the screen's widgets and changes every program text (Tx) it
  // finds: captions, edit prompts, tooltips, accessible names, list and combo items.
  // A screen with texts the walk cannot know (a text joined to a value, a page of
  // rich text) overrides it, calls the base and sets those again.
  virtual void Retraduz(const QString& de, const QString& para);
  // The language the screen's texts are in.
  QString IdiomaTextos() const { return FIdiomaTextos; }

  std::function<void()> OnFechou;

  // The screen's header, when it has one from Cabecalho (null parts otherwise).
  const tema::TBarraTitulo& BarraCabecalho() const { return FCabecalho; }

 protected:
  // Gives the screen the program's header across its top, over whatever layout the
  // screen has (the layout keeps the rest of the screen): the back icon when there
  // is a way back (voltar: the screen's own back button, moved into the header and
  // drawn as its back icon, named "Voltar"), the title, and the layout for actions on
  // the right. nomeTitulo is the title label's object name (tests, the tour and the
  // screen dictionaries find the label by it). Called again, it changes the title.
  tema::TBarraTitulo& Cabecalho(const QString& titulo, QAbstractButton* voltar = nullptr,
                                const QString& nomeTitulo = QStringLiteral("lblTitulo"));
  // Puts a widget of the screen's own at the header's left end, where the back icon
  // sits on the other screens (the selection screen's menu). After Cabecalho.
  void EsquerdaCabecalho(QWidget* w);
  // Runs first when the screen closes (the text's FormClose).
  virtual void FormClose() {}
  void keyPressEvent(QKeyEvent* e) override;
  // Escape on a screen (the text's Escape handling); false leaves it unhandled.
  virtual bool TeclaEscape() { return false; }

  TPosseEventos FEventos;
  // Set in the constructor of a screen that is laid over the others.
  void DefineSobreposta(bool sobreposta) { FSobreposta = sobreposta; }

 private:
  QString FNomeClasse;
  TNavegacao& FNavegador;
  bool FFechando = false;
  bool FSobreposta = false;
  tema::TBarraTitulo FCabecalho;
  QString FIdiomaTextos;
};

// The translate-screen walk over a widget tree: components are the widgets with
// an object name; a label, button or check box takes the text, an edit box the prompt.
class TComponenteWidget : public IComponenteTraduzivel {
 public:
  explicit TComponenteWidget(QWidget* w) : FWidget(w) {}
  QString Nome() const override;
  void ParaCadaComponente(const std::function<void(IComponenteTraduzivel&)>& f) override;
  void DefineTexto(const QString& texto) override;

 private:
  QWidget* FWidget;
};

}  // namespace tovra
