#pragma once
// The values screen: the selected parameters page by page while the device
// streams, with their lowest and highest values (and limits and a bar for the
// parameters with graph data), the page and list switches, the graph, recording to
// a CSV file and the way back.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "diagnosis/objparametros.h"
#include "fluxos/valores/fonte_valores.h"
#include "screens/base/tela.h"

class QLabel;
class QPushButton;

namespace tovra {

class TCatalogo;

class TNavegacao;

class TClassDiagVexlin;
class TFluxoParametros;
class TMostrador;

// One cell of the grid.
class TCelulaParametro : public QFrame, public IDesenhoCelula {
 public:
  TCelulaParametro(QWidget* pai, bool grafico);
  void DefineTitulo(const QString& texto) override;
  void DefineSelecionada(bool selecionada) override;
  void DefineValor(const QString& texto, int pontos) override;
  void DefineAlertaValor(bool alerta) override;
  void MostraMinMax(bool visivel) override;
  void DefineMinimo(const QString& texto) override;
  void DefineMaximo(const QString& texto) override;
  void DefineAlertaMinimo(bool alerta) override;
  void DefineAlertaMaximo(bool alerta) override;
  void DefineLimiteInferior(const QString& texto) override;
  void DefineLimiteSuperior(const QString& texto) override;
  void DefineBarra(int porcento, bool alerta) override;
  int Barra() const { return FPorcento; }

  // Filling the page (one to four cards): the digits as big as the card allows and
  // the gauge button on numeric cards.
  void DefineCheia(bool cheia);
  bool Cheia() const { return FCheia; }
  void DefineNumerico(bool numerico);
  // The gauge look instead of the digits.
  void DefineMostrador(bool mostrador);
  bool EmMostrador() const { return FEmMostrador; }
  // What the gauge shows (its digits are the value text of DefineValor).
  void DefineLeitura(const TLeituraCartao& leitura);
  // The value's font size now, in pixels.
  int PixelsValor() const { return FPxValor; }
  QLabel* Valor() const { return FValor; }
  QPushButton* BotaoMostrador() const { return FBotaoMostrador; }
  TMostrador* Mostrador() const { return FMostrador; }
  // The gauge button was pressed.
  std::function<void()> AoAlternarMostrador;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void AtualizaBotaoMostrador();
  void PosicionaBarra();
  void AjustaFonteValor();
  void EstiloValor();
  QLabel *FTitulo, *FValor, *FMin, *FMax;
  QLabel *FLimInf = nullptr, *FLimSup = nullptr;
  QFrame *FBarra = nullptr, *FBarraValor = nullptr;
  QWidget* FBlocoMinMax;
  QPushButton* FBotaoMostrador;
  TMostrador* FMostrador;
  bool FCheia = false, FNumerico = false, FEmMostrador = false;
  int FPorcento = 0;
  // What the cell's and the bar's style sheets show now (-1: not set yet): a sheet
  // is set again only when that changes, not on every reading.
  int FSelecionada = -1;
  int FAlertaBarra = -1;
  int FPontos = 22;
  int FPxValor = 0;
  bool FAlertaValor = false;
};

// The page area: makes the cells where the grid places them; one to four cards of
// a selection that small fill it instead, laid out again on every resize.
class TAreaCelulas : public QWidget, public IContainerCelulas {
 public:
  explicit TAreaCelulas(QWidget* pai);
  std::unique_ptr<IDesenhoCelula> CriaCelula(int coluna, int linha, int largura, int altura, bool grafico) override;
  void PaginaLimpa() override;
  // Lays the cards out for a selection of `selecionados` parameters.
  void Dispoe(int selecionados);
  // The cards of the page in the order they were made.
  std::vector<TCelulaParametro*> Celulas() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct TCelulaNaArea {
    QPointer<TCelulaParametro> celula;
    QRect lugarNaGrade;
  };
  std::vector<TCelulaNaArea> FCelulas;
  int FSelecionados = 0;
};

class TfrmParamVersao2 : public TTela {
  Q_OBJECT
 public:
  // The Vexlin's values.
  explicit TfrmParamVersao2(TNavegacao& navegador, TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr,
                            QWidget* pai = nullptr);
  // Another source's values (see fluxos/valores/fonte_valores.h).
  TfrmParamVersao2(TNavegacao& navegador, std::unique_ptr<IFonteValores> fonte, QWidget* pai = nullptr);
  ~TfrmParamVersao2() override;

  // Takes the device's events; false on failure. Then Mostra() shows it and the
  // first start follows a second later.
  bool IniciarParam();
  QString PaginaAtual() const override;

  IFonteValores& Fonte() { return *FFonte; }
  // The Vexlin's workflow (only for a screen made over the Vexlin's session).
  TFluxoParametros& Fluxo();
  std::function<void()> FEventClose;
  std::function<void()> FEventPerdaComunicacao;

  QPushButton *btnFinalizar, *btnProximo, *btnAnterior, *btnGrafico, *btnComVisual, *btnSemVisual, *btnGravar;
  QLabel* lblPagina;
  TAreaCelulas* FArea;

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* e) override;

 private:
  void Monta();
  void AtualizaBotoes();
  void AoMudarPagina();
  void AplicaMostradores();
  void AtualizaMostradores();
  void acnGravarExecute();
  std::unique_ptr<IFonteValores> FFonte;
  // The parameters the mechanic asked to see as gauges (by name), while the screen is open.
  std::set<QString> FMostradores;
  bool FMostrada = false;
};

}  // namespace tovra
