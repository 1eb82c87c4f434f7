/*
 * Declares the account screen class with its widgets as public members and its loading, reading
 * and closing helpers as private. The loaded company and operator forms, the phone rows, the
 * chosen search field and the owned report list are the state its handlers share.
 */
#pragma once
// The Brevanta screen: the company page (with its phones, the postal-code lookup
// and the sharing switch), the operator page and the report page.
#include <QList>
#include <QPointer>
#include <memory>

#include "online/brevanta_formularios.h"
#include "online/brevanta_relatorios.h"
#include "screens/base/tela.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tovra {

class TNavegacao;

class TfrmBrevanta : public TTela {
  Q_OBJECT
 public:
  // The values are the stacked-widget indices: Empresa 0, Operador 1, Relatorios 2.
  enum class TPagina { Empresa, Operador, Relatorios };
  explicit TfrmBrevanta(TNavegacao& navegador);
  ~TfrmBrevanta() override;

  void MostraPagina(TPagina p);
  QString PaginaAtual() const override;

  // One phone row of the company page.
  struct TLinhaFone {
    // linha is the parent of the row's other widgets, so deleting it frees them all.
    QWidget* linha;
    QLineEdit* edtDDI;
    QLineEdit* edtDDD;
    QLineEdit* edtTelefone;
    QPushButton* btnApagar;
    // dados holds the phone as loaded, including FVisivel, and is the base LeEmpresa copies before
    // applying the typed text.
    TLinhaTelefone dados;
  };

  QPushButton* btnVoltar;
  QPushButton* btnTabEmpresa;
  QPushButton* btnTabOperador;
  QPushButton* btnTabRelatorios;
  QLabel* lblTituloPagina;
  QStackedWidget* tbcBrevanta;
  // company
  QLineEdit* edtDocumento;
  QLineEdit* edtRazaoSocial;
  QLineEdit* edtCep;
  QPushButton* btnConsultaCep;
  QLineEdit* edtEndereco;
  QLineEdit* edtNumero;
  QLineEdit* edtComplemento;
  QLineEdit* edtBairro;
  QLineEdit* edtCidade;
  QComboBox* cbxEstado;
  QLineEdit* edtEmailEmpresa;
  QLineEdit* edtSite;
  QVBoxLayout* layTelefones;
  QPushButton* btnAddTelefone;
  QPushButton* btnSalvarEmpresa;
  QCheckBox* swtCompartilhar;
  // One entry per row made since the last rebuild, in display order, with rows hidden by their
  // delete button still included.
  QList<TLinhaFone> FFones;
  // operator
  QLineEdit* edtCPF;
  QLineEdit* edtNomeOperador;
  QLineEdit* edtSenhaOperador;
  QPushButton* btnSalvarOperador;
  // reports
  QPushButton* btnOpVeiculo;
  QPushButton* btnOpPlaca;
  QPushButton* btnOpCliente;
  QPushButton* btnOpData;
  QLineEdit* edtPesquisa;
  QPushButton* btnPesquisar;
  QDateEdit* dtpInicio;
  QDateEdit* dtpFim;
  QWidget* layDatas;
  QListWidget* ltvRelatorios;
  QLabel* lblQtdRelatorios;
  QPushButton* btnAbrirRelatorio;

  // The company page's actions.
  void btnSalvarEmpresaClick();
  void btnConsultaCepClick();
  void btnAddTelefoneClick();
  void btnSalvarOperadorClick();
  void btnPesquisarClick();
  void btnAbrirRelatorioClick();
  TCampoPesquisa CampoPesquisa() const { return FCampo; }
  void EscolheCampo(TCampoPesquisa c);
  bool EmpresaAlterada();

 protected:
  bool TeclaEscape() override;

 private:
  void CarregaEmpresa();
  void CarregaOperador();
  void CarregaRelatorios();
  void MostraLista(std::unique_ptr<TClassBrevantaListaRelatorios> l);
  TFormEmpresa LeEmpresa();
  void MostraFormEmpresa(const TFormEmpresa& f);
  TLinhaFone& NovaLinhaFone(const TLinhaTelefone& t);
  void Voltar();
  // The company form as last loaded, whose placeholders LeEmpresa reuses.
  TFormEmpresa FFormEmpresa;
  // The operator form as last loaded, copied as the base of each save.
  TFormOperador FFormOperador;
  TCampoPesquisa FCampo = TCampoPesquisa::Veiculo;
  // Owns the report list on screen; MostraLista replaces it.
  std::unique_ptr<TClassBrevantaListaRelatorios> FLista;
  // Set on the first load, so MostraPagina loads the reports only once.
  bool FRelatoriosCarregados = false;
};

}  // namespace tovra
