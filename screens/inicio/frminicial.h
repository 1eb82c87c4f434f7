#pragma once
// The main window: a normal top-level window, maximised, with the desktop's own
// frame. It shows the start background, holds the screens as pages (one in front
// at a time) with the dialogs laid over them, owns the start sequence from the
// internet check to the selection screen's start page, and the finish.
#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "common/tempo.h"
#include "update/autoupdate.h"

class QStackedWidget;
class QLabel;

namespace tovra {

class TTela;
class TClassHttpLib;
class TClassAtualizacao;
class TApresentadorWidgets;
class TfrmSelecao;
class TfrmAtualizacao;
class TNavegacao;

// What the start sequence takes from outside; the program fills it from the
// platform, tests put their own pieces in.
struct TOpcoesInicio {
  // The download of one file (default: the process-wide HTTP download object).
  TBaixaArquivo Baixa;
  // Starts the updater (default: a detached process).
  TIniciaPrograma IniciaPrograma;
  // Ends the process after a fatal report (default: the event loop quits with 1).
  std::function<void(int codigo)> Termina;
  // The running program's version (default: VersaoPrograma()).
  QString VersaoAtual;
  // Called once the selection screen's start page is shown.
  std::function<void()> AoFicarPronto;
  // Whether the last failed download got no answer at all from the server (default:
  // the process-wide download object says so).
  std::function<bool()> ServidorSemResposta;
};

class TfrmInicial : public QMainWindow {
  Q_OBJECT
 public:
  // Runs the creation step (internet check, folders, dictionary, settings, debug
  // decision); the window hosts the screens the navigator opens.
  explicit TfrmInicial(TNavegacao& navegador, TOpcoesInicio opcoes = {});
  ~TfrmInicial() override;

  TNavegacao& Navegador() const { return FNavegador; }

  // Screens as pages.
  void AdicionaTela(TTela* tela);
  void RemoveTela(TTela* tela);
  void TrazParaFrente(QWidget* tela);  // "bring forward"
  TTela* TelaNaFrente() const;
  // The layer the dialogs are drawn on (covers the pages).
  QWidget* CamadaDialogos() const;
  QWidget* AreaTelas() const;

  // FormShow: background, logs emptied when debug is off, the start timer.
  void Inicia();
  // The finish action (acnFinalizarExecute).
  void acnFinalizarExecute();

  TfrmSelecao* Selecao() const;
  TfrmAtualizacao* Atualizacao() const;

  // State of the start sequence (tests, the demo).
  bool Online() const { return FOnline; }
  // The maker's services did not answer at the start: it went on offline (and
  // said so once).
  bool ServicosInacessiveis() const { return FServicosInacessiveis; }
  // The notice's text while it is shown, empty otherwise.
  QString AvisoServicos() const;
  bool Pronto() const { return FPronto; }
  bool Encerrado() const { return FEncerrado; }
  float Escala() const;
  // The start timer (fires once).
  TTimer& TmrInicializa() { return FTmrInicializa; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormCreate();
  void tmrInicializaTimer();
  void VerificaVersaoPrograma();
  void ArquivosEBanco();
  void RelatorioFatal(const QString& erro);
  QString BaixaUm(const QString& pastaServidor, const QString& pastaDestino, const QString& nomeLocal,
                  const QString& nomeServidor);
  void Encerra(int codigo);
  void CalculaEscala();
  // A download found nobody answering: the rest of the start runs offline.
  bool FicaOfflineSeSemResposta();
  void FicaOffline();
  // The start page came: the one notice of an offline start.
  void AvisoInicio(bool semCatalogo);
  void RecusaServidor(const QString& texto);
  void PosicionaAviso();
  // The notice's text in the run's language; a new language puts it (and its
  // button) in that language.
  QString TextoAviso() const;
  void RetraduzAviso();

  TNavegacao& FNavegador;
  TOpcoesInicio FOpcoes;
  QStackedWidget* FPilha = nullptr;
  // The pages in the order they came forward: closing the one in front brings back
  // the one before it.
  QList<QPointer<QWidget>> FHistorico;
  QWidget* FFundo = nullptr;
  QWidget* FCamada = nullptr;
  QPointer<QWidget> FAvisoServicos;
  std::unique_ptr<TApresentadorWidgets> FApresentador;
  std::unique_ptr<TClassHttpLib> FHttp;
  TTimer FTmrInicializa{100};
  QPointer<TfrmSelecao> FSelecao;
  std::unique_ptr<TfrmAtualizacao> FAtualizacao;
  std::unique_ptr<TClassAtualizacao> FObjAtualizacao;
  bool FOnline = false;
  bool FServicosInacessiveis = false;
  // What the maker's server sent and the program refused (the first refusal, as
  // the user reads it); the start then goes on offline with what it had.
  QString FRecusaServidor;
  // The services' address the notice names (the one that did not answer).
  QString FEnderecoAviso;
  bool FManifestoAceito = false;
  bool FCriado = false;  // the creation step reached the dictionary and settings
  bool FPronto = false;
  bool FEncerrado = false;
};

// With TOVRA_MEDE_INICIO set, writes "<phase>: <ms since the first mark>" to the
// standard error (the start-up benchmark places the time with it).
void MarcaFaseInicio(const char* fase);


}  // namespace tovra
