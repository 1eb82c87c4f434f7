#pragma once
// The new report of a diagnosis: the customer (name, e-mail) and the vehicle
// (plate, year) typed in, and for every fault read the solution the mechanic picks
// among the workshops' tips or types. "Gerar relatório" stores the report on the
// Brevanta service and opens it in the report screen; nothing typed is lost when
// it cannot be stored.
#include <map>
#include <memory>
#include <vector>

#include "online/brevanta_registros.h"
#include "online/brevanta_relatorios.h"
#include "screens/base/tela.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tovra {

class TNavegacao;

class TfrmBrevantaNovoRelatorio : public TTela {
  Q_OBJECT
 public:
  explicit TfrmBrevantaNovoRelatorio(TNavegacao& navegador);
  ~TfrmBrevantaNovoRelatorio() override;

  // The systems whose faults were read; what was typed before stays for the same
  // vehicle (the fields are emptied for another one).
  void Abre(const std::vector<TSistemaLido>& sistemas);
  const std::vector<TSistemaLido>& Sistemas() const { return FSistemas; }

  QPushButton* btnVoltar = nullptr;
  QLabel* lblTitulo = nullptr;
  QPushButton* btnGerar = nullptr;
  QLineEdit* edtCliente = nullptr;
  QLineEdit* edtEmail = nullptr;
  QLineEdit* edtPlaca = nullptr;
  QLineEdit* edtAno = nullptr;
  QListWidget* ltvFalhas = nullptr;
  QLabel* lblFalha = nullptr;
  QListWidget* ltvDicas = nullptr;
  QLineEdit* edtSolucao = nullptr;

  // Checks, stores and opens the report; false (the message shown) when it did not.
  bool btnGerarClick();

 protected:
  bool TeclaEscape() override;

 private:
  void MostraFalhas();
  void SelecionaFalha(int linha);
  void EscolheDica(int linha);
  void SolucaoDigitada(const QString& texto);
  TFalhaLida* FalhaDaLinha(int linha);
  QLineEdit* Campo(TCampoRelatorio c) const;

  std::vector<TSistemaLido> FSistemas;
  // Per fault row: the system and the fault in FSistemas (-1 for a heading row).
  std::vector<std::pair<int, int>> FLinhas;
  int FLinhaAtual = -1;
  // The tips of each fault already asked for, by the service's fault id.
  std::map<int, std::unique_ptr<TListaSolucoesComEmpresa>> FDicas;
};

}  // namespace tovra
