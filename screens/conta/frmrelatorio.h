#pragma once
// The report screen: one diagnosis report with the workshop, the customer and the
// faults with their solutions; sent by e-mail, shared as text (copied to the
// clipboard and saved as a text file), printed or saved as PDF.
#include <memory>

#include "online/brevanta_registros.h"
#include "online/brevanta_relatorios.h"
#include "screens/base/tela.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tovra {

class TNavegacao;

class TfrmRelatorio : public TTela {
  Q_OBJECT
 public:
  explicit TfrmRelatorio(TNavegacao& navegador);
  ~TfrmRelatorio() override;
  // Shows this report (the screen is laid out anew).
  void DefineRelatorio(std::unique_ptr<TClassBrevantaRelatorio> r);
  void AbreRelatorio();
  const TClassBrevantaRelatorio* Relatorio() const { return FRelatorio.get(); }

  QPushButton* btnVoltar;
  QLabel* lblTitulo;
  QLabel* lblOperador;
  QLabel* lblEmpresaNome;
  QLabel* lblEmpresaDados;
  QLabel* lblCliente;
  QListWidget* ltvFalhas;
  QPushButton* btnEmail;
  QPushButton* btnCompartilhar;
  QPushButton* btnImprimir;
  QPushButton* btnPdf;

  void btnEmailClick();
  // Copies the text to the clipboard and saves it; answers the file.
  QString btnCompartilharClick();
  // Saves the PDF; answers the file (empty on failure).
  QString btnPdfClick();
  void btnImprimirClick();
  // Prints the report to a PDF file of its own (no printer installed); its path, empty on failure.
  QString ImprimeEmArquivo();

 protected:
  bool TeclaEscape() override;
  void Retraduz(const QString& de, const QString& para) override;

 private:
  std::unique_ptr<TClassBrevantaRelatorio> FRelatorio;
  TEnvioRelatorioEmail FEnvio;
  QString FEmpresaMostrada;
};

}  // namespace tovra
