#pragma once
// The actuator and adjustment screen's workflow (TfrmAtuadorAjuste without its
// widgets): one actuator test or adjustment, up to three command buttons with the
// catalogue's captions, the values of the parameters the test watches, and the
// device's side of the dialogue (status texts, blinking signal messages, timed
// messages, questions, data entry, the end of the test).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/posse_eventos.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "diagnosis/conversa.h"
#include "diagnosis/leitura.h"

namespace tovra {

class TCatalogo;

class TClassDiagVexlin;
class TClassAtuadorAjuste;

enum class TTipoTeste { ttNone, ttAtuador, ttAjuste };

// Where the test stands, for the words under its status line.
enum class TEstadoTeste {
  Preparando,      // the device is being set up for the test
  Pronto,          // set up; the first button starts it
  EmAndamento,     // running; the buttons send their commands
  AguardaDispositivo,  // running; the buttons wait for the device (a command, a signal message)
  Encerrando,      // ending on the device, or closing
};

// Where the command buttons go: each as x, y, width in a row of the button area.
struct TPosicaoBotao {
  int x = 0, linha = 0, largura = 0;
  bool operator==(const TPosicaoBotao&) const = default;
};
// One button centred (350 wide, or the window when narrower, 6 at each side); two
// sharing the width; three in thirds above 600, otherwise two and one below.
std::vector<TPosicaoBotao> LayoutBotoes(int quantos, int larguraJanela);

class TFluxoAtuadorAjuste : public QObject {
 public:
  struct TLinhaParam {
    uint32_t id = 0;
    QString titulo;   // title, and " (unit)" when the unit has a title
    QString detalhe;  // the formatted value shown
    QString ultimo;   // the raw value last shown
  };

  // The device's messages take their texts from catalogo (the diagnosis' catalogue
  // service; null: none, the message id is shown).
  explicit TFluxoAtuadorAjuste(TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr);
  ~TFluxoAtuadorAjuste() override;

  // Chooses the test, takes the device's events and builds the screen's content.
  // False when the test is unknown (logged with the dump "AjusteErro").
  bool Open(int id, TTipoTeste tipo);
  // The screen is shown: the test is prepared 200 ms later.
  void AoMostrar();
  // The device ended the test (also called by the diagnosis screen).
  void FechaForm();
  // Stops for good: the timers stop and none is armed again, not even by a handler
  // that is still running (the screen may be closed from inside its own read).
  void FormClose();

  // Handlers.
  void acnComandoOnExecute();
  void acnComandoOffExecute();
  void acnComandoAddExecute();
  void acnFecharExecute();

  // The state in words, and the way out that is always offered while the screen is
  // open: it ends what runs on the device (the exit icon's action) and closes.
  TEstadoTeste EstadoTeste() const;
  QString TextoEstado() const;
  QString TextoEncerrar() const { return Tx(Ajuste() ? "Encerrar ajuste" : "Encerrar teste"); }
  bool EncerrarHabilitado() const { return EstadoTeste() != TEstadoTeste::Encerrando; }

  TTipoTeste TipoTeste() const { return FTipoTeste; }
  QString Titulo() const { return FTitulo; }
  QString Status() const { return FStatus; }
  bool StatusVisivel() const { return FStatusVisivel; }
  QStringList Botoes() const { return FBotoes; }
  bool BotoesHabilitados() const { return FHabilitados; }
  const std::vector<TLinhaParam>& Linhas() const { return FLinhas; }
  // How many times each row's detail was written (a value that keeps its bytes is
  // not written again).
  int Redesenhos() const { return FRedesenhos; }
  // The session reads the link for this screen, and how often (25 ms while the test
  // watches parameters, the rows refreshed 100 ms after each read; 100 ms otherwise).
  bool LendoLigacao() const { return FLeitura && FLeitura->Ligada(); }
  int IntervaloLeitura() const { return FLeitura ? FLeitura->Intervalo() : 0; }

  std::function<void()> FEventClose;
  std::function<void()> FEventPerdaComunicacao;
  // The widgets' hooks.
  std::function<void()> AoMudarEstado;
  std::function<void(int linha)> AoMudarLinha;

  TTimer tmrInicia{200};
  TTimer tmrParam{100};
  TTimer tmrFechaMsg{200};
  TTimer tmrBlink{200};
  TTimer tmrErro{500};
  TTimer tmrLimpaPids{500};
  TTimer tmrFechaForm{500};
  // After the exit icon ended the test: the device's own end report is awaited
  // (read every 100 ms) for this long before the screen closes without it.
  TTimer tmrAguardaFim{1000};

 private:
  TClassAtuadorAjuste* Teste() const;
  bool Ajuste() const { return FTipoTeste == TTipoTeste::ttAjuste; }
  void AssumeEventos();
  void DevolveEventos();
  void Monta();
  void Estado();
  void Habilita(bool h);
  void ParaTimers();
  void LeFramesACada100();
  void Comando(int botao);
  void FechaAposFalha();
  void PerdaComunicacao();
  void StatusTemporizado(const QString& texto, int ms);
  void tmrIniciaTimer();
  void AposLeitura();
  void tmrParamTimer();
  void tmrErroTimer();
  void tmrBlinkTimer();
  void tmrLimpaPidsTimer();
  void tmrFechaFormTimer();

  TClassDiagVexlin& FSessao;
  TCatalogo* FCatalogo;
  TPosseEventos FEventos;
  std::unique_ptr<TAssinaturaConversa> FConversa;  // the device's messages and keep-alive pause
  std::unique_ptr<TAssinaturaLeitura> FLeitura;    // the link read while the test runs
  TTipoTeste FTipoTeste = TTipoTeste::ttNone;
  int FID = -1;
  QString FTitulo, FStatus;
  bool FStatusVisivel = true;
  QStringList FBotoes;
  bool FTemComandoOff = false;
  bool FHabilitados = false;
  std::vector<TLinhaParam> FLinhas;
  int FRedesenhos = 0;
  int FTempoEspera = 0;
  qint64 FInicioTimer = 0;
  int FBlinks = 0;
  bool FEncerrando = false;
  bool FPreparado = false;  // the device accepted the test's preparation
  bool FPedidoFim = false;  // the exit was asked: the device is ending the test
  bool FFechado = false;
};

}  // namespace tovra
