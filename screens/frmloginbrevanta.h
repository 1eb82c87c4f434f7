#pragma once
// The Brevanta login screen: the terms of use, the registration by e-mail and the
// login with the forgotten password. It exists once at a time.
#include <QPointer>
#include <functional>

#include "screens/tela.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace tovra {

class TfrmLoginBrevanta : public TTela {
  Q_OBJECT
 public:
  TfrmLoginBrevanta();
  ~TfrmLoginBrevanta() override;

  // The open login screen, or one made now (null when one is already open and crie is false).
  static TfrmLoginBrevanta* Instancia();
  static TfrmLoginBrevanta* Cria();

  void AbreLogin(const QString& email);
  void AbreTermoDeUso();
  QString PaginaAtual() const override;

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

// The opening of Brevanta from the selection and diagnosis screens: logged in
// already, or the device's account looked up and the login (or terms) page shown.
// fim gets true once logged in.
void AbreLoginBrevantaFluxo(std::function<void(bool logado)> fim);

// Letter case applied as the user types, and the field's limit.
void CampoMinusculo(QLineEdit* e, int maximo);
void CampoMaiusculo(QLineEdit* e, int maximo);

}  // namespace tovra
