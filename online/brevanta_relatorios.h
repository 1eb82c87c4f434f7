#pragma once
// The report side of the Brevanta screens apart from their widgets: the searches
// of the report page (each behind its waiting status) and the e-mail flow of the
// report screen.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "online/brevanta_registros.h"

namespace tovra {

// The search options of the report page, in their order.
enum class TCampoPesquisa { Veiculo, Placa, Cliente, Data };
// "VEICULO", "PLACA", "CLIENTE" (empty for Data).
QString NomeCampoPesquisa(TCampoPesquisa c);

class TPesquisaRelatorios {
 public:
  // [PesquisandoUltimosRelatorios] the company's last reports; null when the call failed.
  static std::unique_ptr<TClassBrevantaListaRelatorios> Ultimos(int empresaId);
  // [PesquisandoRelatorios] by vehicle, plate or customer.
  static std::unique_ptr<TClassBrevantaListaRelatorios> PorTexto(int empresaId, const QString& texto,
                                                                TCampoPesquisa campo);
  // A start after the end shows "Falha" / "DataFinalInferior" and calls nothing.
  static std::unique_ptr<TClassBrevantaListaRelatorios> PorDatas(int empresaId, const QDate& inicio,
                                                                const QDate& fim);
  // [AbrindoRelatorio] one report; null when none came.
  static std::unique_ptr<TClassBrevantaRelatorio> Abre(const QString& id);
  // The start date the page shows after its first list: the last report's date.
  static QDate DataInicial(const TClassBrevantaListaRelatorios& lista);
};

// The report screen's e-mail button. Keeps the address typed in this screen.
class TEnvioRelatorioEmail {
 public:
  // Runs the flow over the dialog service; fim (optional) gets the service's answer,
  // empty when nothing was sent.
  void Envia(const TClassBrevantaRelatorio& relatorio, std::function<void(const QString&)> fim = {});
  QString EmailDigitado() const { return FEmailDigitado; }

 private:
  void ConfirmaDigitado(const QString& id, std::function<void(const QString&)> fim);
  static void MostraResposta(const QString& resposta, const std::function<void(const QString&)>& fim);
  QString FEmailDigitado;
};

}  // namespace tovra
