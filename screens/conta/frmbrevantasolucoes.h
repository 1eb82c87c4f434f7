#pragma once
// The editor of a new repair tip for a fault: at most 100 characters, typed in
// capitals, with the characters left; saved to the Brevanta service and put in
// the fault's solution list, the workshop's own tips first.
#include <functional>

#include "online/brevanta_registros.h"
#include "screens/base/tela.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovra {

class TNavegacao;

class TfrmBrevantaSolucoes : public TTela {
  Q_OBJECT
 public:
  explicit TfrmBrevantaSolucoes(TNavegacao& navegador, QWidget* pai = nullptr);

  // Opens the editor for the fault (code and description with its additional
  // message); a stored tip goes into lista.
  void AddSolucao(const QString& codigo, const QString& descricao, int falhaId, TListaSolucoesComEmpresa* lista);

  std::function<void(int resultado)> FEvent_Result;  // 1: a tip was stored
  std::function<void()> FEvent_Close;

  QLabel* lblTitulo = nullptr;
  QLabel* lblFalha = nullptr;
  QLabel* lblPrompt = nullptr;
  QLineEdit* edtSolucao = nullptr;
  QLabel* lblCharDisp = nullptr;
  QPushButton* btnSalvar = nullptr;
  QPushButton* btnFechar = nullptr;

 protected:
  bool TeclaEscape() override;

 private:
  void edtSolucaoTyping(const QString& texto);
  void btnSalvarClick();
  void Sai();

  int FFalhaID = -1;
  TListaSolucoesComEmpresa* FLista = nullptr;
};

}  // namespace tovra
