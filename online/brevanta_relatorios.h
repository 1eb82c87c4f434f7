#pragma once
// The report side of the Brevanta screens apart from their widgets: the searches
// of the report page (each behind its waiting status) and the e-mail flow of the
// report screen.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// ---------------------------------------------------------------------------
// A new report from the diagnoses of this vehicle

// One fault read in a diagnosis, as the report keeps it.
struct TFalhaLida {
  QString Codigo;     // as shown ("P0105")
  QString Hexa;       // as the device sent it
  QString Descricao;  // with its additional message
  qint64 FalhaID = 0, GrupoID = 0, TituloID = 0;
  quint64 ScannerID = 0;
  // The solution the mechanic picked (its id on the service) or typed (id 0).
  QString Solucao;
  int SolucaoID = 0;
};

// One system whose faults were read, with the faults found.
struct TSistemaLido {
  QString Montadora, Grupo, Modelo, Sistema;  // names as shown
  qint64 ModeloID = 0, SistemaID = 0;
  std::vector<TFalhaLida> Falhas;
};

// The systems of one vehicle whose faults were read in this run, in the order they
// were first read. A system read again replaces its entry in place; a system of
// another model starts a new vehicle (the list holds only it).
class TSistemasLidos {
 public:
  void Registra(const TSistemaLido& s);
  // A diagnosis of this model starts: the systems of another vehicle are forgotten.
  void NovoDiagnostico(qint64 modeloId);
  const std::vector<TSistemaLido>& Lista() const { return FLista; }
  void Limpa() { FLista.clear(); }

 private:
  std::vector<TSistemaLido> FLista;
};

// What the mechanic types for a new report, and the device it was made with.
struct TDadosNovoRelatorio {
  QString Cliente;  // name
  QString Email;    // may be empty
  QString Placa;
  int Ano = 0;
  quint32 NrSerie = 0;
  int ServicePack = 0;
  QString Firmware;
  QDateTime Quando;
};

// The plate as it is stored: capitals, letters and digits only.
QString NormalizaPlaca(const QString& texto);
// The fields a new report asks for.
enum class TCampoRelatorio { Cliente, Email, Placa, Ano };
struct TErroRelatorio {
  TCampoRelatorio Campo;
  QString Mensagem;
};
// What is wrong with the typed data (the field and the message to show); nothing
// when it can be stored. anoAtual bounds the model year (one year ahead is allowed).
std::optional<TErroRelatorio> ValidaDadosRelatorio(const TDadosNovoRelatorio& d, int anoAtual);
// The id a new report is stored under: the device's serial number and the moment,
// so two reports of one workshop never share one ("58123-20261213103012").
QString IdNovoRelatorio(quint32 nrSerie, const QDateTime& quando);
// The report of these systems for this workshop and operator: dates as the list
// shows them, one log per system with its faults and their solutions, the customer
// with the vehicle (the first system's names, the typed plate and year) selected;
// in the run's language (FIdioma).
TClassBrevantaRelatorio MontaRelatorio(const std::vector<TSistemaLido>& sistemas, const TDadosNovoRelatorio& d,
                                       const TClassBrevantaEmpresa& empresa, const TClassBrevantaUsuario& usuario);
// [GravandoRelatorio] stores the report with PutRelatorio; the service's answer
// ("OK" when stored, else its text; empty when it did not answer). Once stored,
// the report's language is kept on this computer by its id (GuardaIdiomaRelatorio).
QString GravaRelatorio(const TClassBrevantaRelatorio& r);

}  // namespace tovra
