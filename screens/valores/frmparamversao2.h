#pragma once
// The values screen: the selected parameters page by page while the device
// streams, with their lowest and highest values (and limits and a bar for the
// parameters with graph data), the page and list switches, the graph, recording to
// a CSV file and the way back.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>

#include "diagnosis/objparametros.h"
#include "screens/base/tela.h"

class QLabel;
class QPushButton;

namespace tovra {

class TCatalogo;

class TNavegacao;

class TClassDiagVexlin;
class TFluxoParametros;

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

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void PosicionaBarra();
  void AjustaFonteValor();
  void EstiloValor();
  QLabel *FTitulo, *FValor, *FMin, *FMax;
  QLabel *FLimInf = nullptr, *FLimSup = nullptr;
  QFrame *FBarra = nullptr, *FBarraValor = nullptr;
  QWidget* FBlocoMinMax;
  int FPorcento = 0;
  // What the cell's and the bar's style sheets show now (-1: not set yet): a sheet
  // is set again only when that changes, not on every reading.
  int FSelecionada = -1;
  int FAlertaBarra = -1;
  int FPontos = 22;
  int FPxValor = 0;
  bool FAlertaValor = false;
};

// The page area: makes the cells where the grid places them.
class TAreaCelulas : public QWidget, public IContainerCelulas {
 public:
  explicit TAreaCelulas(QWidget* pai);
  std::unique_ptr<IDesenhoCelula> CriaCelula(int coluna, int linha, int largura, int altura, bool grafico) override;
};

class TfrmParamVersao2 : public TTela {
  Q_OBJECT
 public:
  explicit TfrmParamVersao2(TNavegacao& navegador, TClassDiagVexlin& sessao, TCatalogo* catalogo = nullptr,
                            QWidget* pai = nullptr);
  ~TfrmParamVersao2() override;

  // Takes the device's events; false on failure. Then Mostra() shows it and the
  // first start follows a second later.
  bool IniciarParam();
  QString PaginaAtual() const override;

  TFluxoParametros& Fluxo() { return *FFluxo; }
  std::function<void()> FEventClose;
  std::function<void()> FEventPerdaComunicacao;

  QPushButton *btnFinalizar, *btnProximo, *btnAnterior, *btnGrafico, *btnComVisual, *btnSemVisual, *btnGravar;
  QLabel* lblPagina;
  TAreaCelulas* FArea;

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* e) override;

 private:
  void AtualizaBotoes();
  void acnGravarExecute();
  std::unique_ptr<TFluxoParametros> FFluxo;
  bool FMostrada = false;
};

}  // namespace tovra
