#pragma once
// The selection screen: where the user works between diagnoses. It lives for the
// whole run: the start page (the five start entries), the catalogue pages from the
// manufacturers to the chosen system with its connector, adapters and lists, the
// search on every page, the side menu, the exit and the update check. The
// diagnosis start and end run in TFluxoInicioDiagnostico, which this screen serves.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/selecao.h"
#include "common/tempo.h"
#include "diagnosis/infodiagnostico.h"
#include "fluxos/selecao/fluxo_inicio_diagnostico.h"
#include "screens/base/modelo_lista.h"
#include "screens/base/tela.h"

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QCheckBox;
class QLineEdit;
class QListView;
class QTabWidget;
class QModelIndex;

namespace tovra {

class TNavegacao;

class TIconeBrevanta;
class TFigura;
class TBotaoFigura;

// The message of a start without a catalogue on disk and without a server to fetch
// it from: what is missing and how to get it. With recusa, the server answered but
// what it sent was refused (the refusal as the user reads it).
void AvisoSemCatalogo(const QString& recusa = QString());

class TfrmSelecao : public TTela, public IPaginasSelecao {
  Q_OBJECT
 public:
  // The list pages, each with its list and its count while the search box was empty.
  enum class TPagina { Montadora, Grupo, Modelo, Categoria, Sistema, GrupoComModelo, Info, Nenhuma };

  explicit TfrmSelecao(TNavegacao& navegador);
  ~TfrmSelecao() override;

  // Builds the start entries, shows the start page and the screen.
  void ShowModalidades();
  // What the start refused from the server, for the notice of a missing catalogue.
  void DefineRecusaServidor(const QString& texto) { FRecusaServidor = texto; }
  // The exit icon's question ("Confirmacao"/"ConfirmaFecharSW").
  void PerguntaFechar();
  QString PaginaAtual() const override;

  // The close event (the main window's finish action).
  std::function<void()> FEventClose;

  // Widgets (names of the text).
  QFrame* recTitulo;
  QLabel* lblTitulo;
  QPushButton* imgMenu;
  QPushButton* imgSair;
  TIconeBrevanta* imgBrevanta;  // logged in to Brevanta or not (its own 1000 ms timer)
  QStackedWidget* tbcPrincipal;
  QWidget* tbiModalidades;
  QListWidget* ltvModalidades;
  QFrame* mvwMenu;
  QLabel* lblVersao;
  QWidget* layHomolog;
  QLabel* lblVersaoLocal;
  QLabel* lblVersaoHost;
  QPushButton* btnMeuVexlin;
  QCheckBox* swtBrevanta;
  QPushButton* btnBrevanta;
  QPushButton* btnLogoutBrevanta;
  QPushButton* btnConferirArquivos;
  QPushButton* btnConfiguracoes;

  QCheckBox* swtHomolog;

  // The catalogue pages.
  QWidget* layCabecalho;  // page title, path line, back and home icons, search box
  QLabel* lblTituloPagina;
  QLabel* lblCaminho;
  QPushButton* imgVoltar;
  QPushButton* imgHome;
  QLineEdit* edtBusca;
  QPushButton* btnBusca;
  QWidget* tbiMontadora;
  QWidget* tbiGrupo;
  QWidget* tbiModelo;
  QWidget* tbiCategoria;
  QWidget* tbiSistema;
  QWidget* tbiGrupoComModelo;
  QWidget* tbiSistemaSelecionado;
  QWidget* tbiInfoSistema;
  QWidget* tbiEscolherAdaptador;
  QListView* ltvMont;
  QListView* ltvGRModelos;
  QListView* ltvModelos;
  QListView* ltvCategorias;
  QListView* ltvSistemas;
  QListView* ltvGrupoComModelo;
  QListView* ltvInfoSistema;
  QLabel* lblContagem;
  QTabWidget* tbcSistema;
  QWidget* tbiLocalizacao;
  QWidget* tbiAdaptador1;
  QWidget* tbiAdaptador2;
  QLabel* lblLocalizacao;
  TFigura* imgLocalizacao;
  TFigura* imgAdaptador1;
  TFigura* imgAdaptador2;
  QLabel* lblAdaptador1;
  QLabel* lblAdaptador2;
  QWidget* layOpcoes;  // the options bar of the system page
  QPushButton* btnFalhas;
  QPushButton* btnAtuadores;
  QPushButton* btnAjustes;
  QPushButton* btnParametros;
  QPushButton* recDiagnostico;
  QLabel* lblEscolhaAdaptador;
  TBotaoFigura* imgEscolheAdaptador1;
  TBotaoFigura* imgEscolheAdaptador2;

  TTimer tmrVerificaAtualizacao{1000};
  bool FAtualizacaoVerificada = false;  // the start page came once: the catalogue was checked

  void MostraMenu(bool mostra);
  bool MenuVisivel() const;

  // ---- handlers (public: the tour and the tests drive them)
  void ltvModalidadesItemClick(QListWidgetItem* item);
  void ClicaModalidade(const QString& tag);
  void ClicaLinha(TPagina pagina, int linha);
  void acnBuscaExecute();
  void Voltar();
  void acnVoltarMontadorasExecute();
  void acnListaFalhasExecute();
  void acnListaAtuadoresExecute();
  void acnListaAjustesExecute();
  void acnListaParamExecute();
  void recDiagnosticoClick();
  void acnEscolherAdaptadorExecute(int n);
  void acnMeuVexlinExecute();
  void acnBrevantaExecute();
  // The width of each option button of the system page.
  int LarguraOpcao() const;

  // ---- state
  TModeloListaSelecao& Modelo(TPagina p);
  QListView* Lista(TPagina p) const;
  TPagina PaginaLista() const;  // the list page in front, Nenhuma when none
  int QtdTotal(TPagina p) const { return FQtdTotal[static_cast<int>(p)]; }
  TFiltroSelecao Filtro() const;
  TFluxoInicioDiagnostico& Inicio() { return *FInicio; }
  const TInfoAssociacao& InfoSistema() const { return FInfoSistema; }
  TListaInfo ListaInfoAtual() const { return FListaInfo; }
  TListaDiagnosticos& ListaBuscaAutomaticaCategorias() { return FListaBuscaAutomaticaCategorias; }
  TListaDiagnosticos& ListaBuscaAutomaticaSistemas() { return FListaBuscaAutomaticaSistemas; }

  // ---- what the diagnosis start asks of this screen
  void MostraInicio() override;
  void MostraSistema() override;
  void MostraEscolhaAdaptador() override;
  void TrazSelecaoParaFrente() override;
  std::vector<TAdaptadorSelecao> AdaptadoresSistema() const override;
  void AbreUltAcessados(const Json& lista) override;
  void AbreMeuVexlin() override;
  void AbreBuscaAutomatica(TOrigemConexao origem) override;

 protected:
  bool TeclaEscape() override;
  void resizeEvent(QResizeEvent* e) override;
  // The dictionary's texts (the kinds of diagnosis, the question over them, the
  // page's title) in the dictionary's new language, after the program's own.
  void Retraduz(const QString& de, const QString& para) override;

 private:
  void tmrVerificaAtualizacaoTimer();
  void acnConferirArquivosExecute();
  void AtualizaPainelTeste();
  void DimensionaOpcoes();
  void DimensionaModalidades();
  void AtualizaBarra();
  void CriaPaginas(QVBoxLayout* v);
  QListView* CriaLista(const char* nome, TPagina p, QWidget* pagina);
  void MostraPagina(QWidget* pagina);
  void AtualizaCabecalho();
  // The list loads; an empty search box stores the page's full count.
  void CarregaMontadoras();
  void CarregaGrupos();
  void CarregaModelos();
  void CarregaCategorias();
  void CarregaSistemas();
  void Carrega(TPagina p);
  void Preenche(TPagina p, std::vector<TLinhaSelecao> linhas, int qtdDados);
  // A system row of rule 13 (the vehicle's names from the selection or the search).
  TLinhaSelecao LinhaSistema(const QString& montadora, const QString& grupo, const QString& modelo,
                             const QString& siglaTitulo, const QString& sistema, const QString& de,
                             const QString& ate, qint64 id, const QString& tag) const;
  void MontaListaBuscaAutomatica(TListaDiagnosticos& lista, const std::vector<TItemSistema>& sistemas);
  bool BuscaGlobal(TPagina origem);
  void EscolheSistema(qint64 id, const QString& tag);
  void MostraLocalizacao();
  void MostraAdaptadores();
  void AbreListaInfo(TListaInfo lista);
  void VoltaParaLista(TPagina p);
  void FechaMeuVexlin();

  std::unique_ptr<TFluxoInicioDiagnostico> FInicio;
  TModeloListaSelecao FModelos[7];
  int FQtdTotal[7] = {-1, -1, -1, -1, -1, -1, -1};
  TPagina FUltTab = TPagina::Modelo;        // where the category list was opened from
  TPagina FOrigemSistemas = TPagina::Categoria;  // where the search that filled the systems page started
  bool FSistemasDaBusca = false;                 // the systems page holds search results
  QString FRecusaServidor;                       // what the start refused from the server
  TPagina FOrigemBusca = TPagina::Montadora;     // where the search-result page was opened from
  TInfoAssociacao FInfoSistema;
  TListaInfo FListaInfo = TListaInfo::Falhas;
  TListaDiagnosticos FListaBuscaAutomaticaCategorias{TTipoListaDiagnostico::ldBuscaAutomaticaCategoria};
  TListaDiagnosticos FListaBuscaAutomaticaSistemas{TTipoListaDiagnostico::ldBuscaAutomaticaSistema};
};

}  // namespace tovra
