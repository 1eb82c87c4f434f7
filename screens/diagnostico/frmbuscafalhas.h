#pragma once
// The fault web search: an embedded browser on the search engine with four ready
// queries about the fault (code; manufacturer and model; description), the query
// in a search box of its own, back, forward, home, and the system browser. Where
// the embedded browser cannot start (no web engine in the build, no screen, a
// sandbox refusal) the screen says that the search opens in the computer's browser
// and opens it at one tap; the reason goes to the debug log.
#include <QUrl>
#include <functional>

#include "screens/base/tela.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tovra {

class TNavegacao;

class TfrmBuscaFalhas : public TTela {
  Q_OBJECT
 public:
  explicit TfrmBuscaFalhas(TNavegacao& navegador, QWidget* pai = nullptr);
  ~TfrmBuscaFalhas() override;

  // Stores the fault's data, shows code - description and runs search 1.
  void Busca(const QString& montadora, const QString& modelo, const QString& descricao, const QString& codigo);
  void SetScale(float escala) { FEscala = escala; }
  std::function<void()> FEventClose;

  // Whether the embedded browser is in use (otherwise the notice and the system browser).
  bool WebDisponivel() const { return FWeb != nullptr; }
  QString ConsultaAtual() const { return FConsulta; }
  QUrl UrlAtual() const;
  // Opens a web address in the system's browser (tests replace it).
  static std::function<bool(const QUrl&)>& AbreNoNavegador();
  // False keeps the embedded browser from starting (the tests, a machine without it).
  static bool& PermiteWeb();

  QLabel* lblFalha = nullptr;
  QLabel* lblStatus = nullptr;
  QLineEdit* edtBusca = nullptr;
  QPushButton* btnBuscar = nullptr;
  QPushButton* btn01 = nullptr;
  QPushButton* btn02 = nullptr;
  QPushButton* btn03 = nullptr;
  QPushButton* btn04 = nullptr;
  QPushButton* btnBack = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnHome = nullptr;
  QPushButton* btnAbrirBrowser = nullptr;
  QPushButton* btnFechar = nullptr;
  QLabel* lblSemWeb = nullptr;       // without the embedded browser: where the search opens
  QLabel* lblSemWebDica = nullptr;
  QPushButton* btnAbrirPesquisa = nullptr;  // and the one tap that opens it

 protected:
  bool TeclaEscape() override;

 private:
  void Pesquisa(int botao);
  void CarregaConsulta(const QString& consulta);
  void acnOpenURLExecute();
  void acnBackExecute();
  void acnNextExecute();
  void acnHomeExecute();
  void acnAbrirBrowserExecute();
  void acnFecharExecute();
  void webBrowserDidStartLoad();
  void webBrowserDidFinishLoad(bool ok);
  void SemWeb(const QString& motivo);

  QString FMontadora, FModelo, FDescricao, FCodigo, FConsulta;
  float FEscala = 1.0f;
  QStackedWidget* FPaginas = nullptr;
  QWidget* FPaginaSemWeb = nullptr;
  QWidget* FWeb = nullptr;  // the QWebEngineView when the build has one
};

}  // namespace tovra
