#pragma once
// The generic diagnosis through an ELM327: the same header and row of view buttons
// as the Vexlin's diagnosis, and the views "Veículo", "Prontidão", "Falhas",
// "Parâmetros", "Testes de monitores" and "Relatório", one frame each
// (framegenerico<view>.*). The screen owns the adapter's session and the workflow; a lost
// adapter closes it (the workflow has shown the connection message).
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "diagnosis/sessao_obd.h"
#include "fluxos/generico/fluxo_diagnostico_generico.h"
#include "fluxos/generico/fluxo_valores_obd.h"
#include "screens/base/tela.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tovra {

class TframeGenerico;
class TframeGenericoParametros;
class TframeGenericoRelatorio;

class TfrmDiagnosticoGenerico : public TTela {
  Q_OBJECT
 public:
  // The session is open (the navigator opened it, with progress).
  TfrmDiagnosticoGenerico(TNavegacao& navegador, std::unique_ptr<TSessaoObd> sessao, QWidget* pai = nullptr);
  ~TfrmDiagnosticoGenerico() override;

  QString PaginaAtual() const override;
  TFluxoDiagnosticoGenerico& Fluxo() { return *FFluxo; }
  TSessaoObd& Sessao() { return *FSessao; }
  // Puts a view in front (0 Veículo ... 5 Relatório), reading it the first time.
  void MostraVisao(int indice);

  // The diagnosis closed: by the user (fatal false) or because the adapter was lost.
  std::function<void(bool fatal)> AoTerminar;

  QLabel* lblTitulo = nullptr;
  QPushButton* btnFechar = nullptr;
  QList<QPushButton*> botoesVisao;
  QStackedWidget* tbcGenerico = nullptr;
  TframeGenericoParametros* FframeParametros = nullptr;
  TframeGenericoRelatorio* FframeRelatorio = nullptr;

 protected:
  void FormClose() override;
  // The views draw what they read again in the language just chosen.
  void Retraduz(const QString& de, const QString& para) override;
  void FechaValores();
  bool TeclaEscape() override;

 private:
  void Fechar();
  void RegistraFalhasLidas(const QList<TFalhasEcu>& falhas, const QString& prontidao = QString());
  void RelatorioOficina();
  QList<TFalhasEcu> FFalhasLidas;  // the last codes read, for the workshop's report
  bool FFalhasForamLidas = false;
  std::unique_ptr<TSessaoObd> FSessao;
  std::unique_ptr<TFluxoDiagnosticoGenerico> FFluxo;
  QPointer<TTela> FValoresTela;
  QList<TframeGenerico*> FFrames;
  QList<QString> FTitulos;  // in Portuguese (shown through Tx)
  int FVisao = -1;
  bool FFatal = false;
};

}  // namespace tovra
