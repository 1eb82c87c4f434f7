#pragma once
// The Brevanta login screen: the terms of use, the registration by e-mail and the
// login with the forgotten password. It exists once at a time.
#include <QPointer>
#include <functional>

#include "screens/base/tela.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace tovra {

class TNavegacao;

class TfrmLoginBrevanta : public TTela {
  Q_OBJECT
 public:
  explicit TfrmLoginBrevanta(TNavegacao& navegador);
  ~TfrmLoginBrevanta() override;

  // A line over the login fields (the demo says which account it uses); hidden
  // when empty.
  void DefineAviso(const QString& texto);
  void AbreLogin(const QString& email);
  void AbreTermoDeUso();
  QString PaginaAtual() const override;
  void Retraduz(const QString& de, const QString& para) override;

  // 1 = logged in, 2 = cancelled.
  std::function<void(int)> FEvent_Result;
  // The terms were refused or the registration was cancelled.
  std::function<void()> FEvent_Close;

  QString FMacAddress;
  long long FNrSerie = 0;

  QStackedWidget* tbcLogin;
  QWidget* tbiTermo;
  QWidget* tbiCadastro;
  QWidget* tbiLogin;
  QLabel* lblAviso;
  QTextBrowser* txtTermo;
  QPushButton* btnAceitar;
  QPushButton* btnRecusar;
  QLineEdit* edtEmailCadastro;
  QLineEdit* edtEmailConfirmacao;
  QPushButton* btnCadastrar;
  QPushButton* btnCancelarCadastro;
  QLineEdit* edtEmail;
  QLineEdit* edtSenha;
  QPushButton* btnOlho;
  QCheckBox* swtManterConectado;
  QPushButton* btnEntrar;
  QPushButton* btnEsqueciSenha;
  QPushButton* btnCancelar;

  void btnEntrarClick();
  void btnCadastrarClick();
  void btnEsqueciSenhaClick();

 protected:
  bool TeclaEscape() override;

 private:
  void Resultado(int r);
  void Fechado();
  bool EmailOk(QLineEdit* e);
};

// The login of Brevanta from the selection and diagnosis screens (not logged in):
// the account of the device with serial number nrSerie looked up, then the login
// (or terms) page of the screen cria makes (null: one is open already). fim gets
// true once logged in.
void AbreLoginBrevantaFluxo(quint32 nrSerie, std::function<TfrmLoginBrevanta*()> cria,
                            std::function<void(bool logado)> fim);

// Letter case applied as the user types, and the field's limit.
void CampoMinusculo(QLineEdit* e, int maximo);
void CampoMaiusculo(QLineEdit* e, int maximo);

}  // namespace tovra
