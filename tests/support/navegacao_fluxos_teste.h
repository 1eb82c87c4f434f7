#pragma once
// The navigator as a workflow sees it, without screens: the run's connection
// manager, a catalogue and a session of the test's, and a note of what the
// workflow asked for (a diagnosis opened, the search called back, the account).
#include <QStringList>
#include <functional>

#include "diagnosis/sistema_diagnostico.h"
#include "diagnosis/tovraconexao.h"
#include "fluxos/base/navegacao_fluxos.h"
#include "online/brevanta_controller.h"

namespace tovra::test {

class TNavegacaoFluxosTeste : public INavegacaoFluxos {
 public:
  // The connection manager; by default the run's own.
  TClassTovraConexao* ConexaoTeste = nullptr;
  TDmTovra* CatalogoTeste = nullptr;
  // The open session; by default the connection manager's.
  TClassDiagVexlin* SessaoTeste = nullptr;
  // The workshop account: a real one when given, else Logada and a serial number
  // outside the company's list.
  TClassBrevantaController* Conta = nullptr;
  bool Logada = false;
  quint32 NrSerieForaDaLista = 0;

  // What was asked, in order: "AbreDiagnostico", "ChamaUltimaBusca", ...
  QStringList Pedidos;
  std::vector<TSistemaDiagnostico> Sistemas;
  std::function<void()> AoFecharDiagnostico;
  std::function<void(const QString&)> AoErroFatal;
  TListaDiagnosticos* ListaBusca = nullptr;

  TClassTovraConexao& Conexao() const override {
    return ConexaoTeste ? *ConexaoTeste : TClassTovraConexao::GetInstance();
  }
  TDmTovra* Catalogo() const override { return CatalogoTeste; }
  TEscolhaAdaptador EscolhaAdaptador() const override { return EscolhaTeste; }
  TEscolhaAdaptador EscolhaTeste;
  TClassDiagVexlin* SessaoAberta() const override { return SessaoTeste ? SessaoTeste : Conexao().Diag(); }

  // A test's own hand-over when a diagnosis opens or closes.
  std::function<void(const TSistemaDiagnostico&, std::function<void()>, std::function<void(const QString&)>)>
      NoAbreDiagnostico;
  std::function<void()> NoFechaDiagnostico;

  void AbreDiagnostico(TClassDiagVexlin&, const TSistemaDiagnostico& sistema, std::function<void()> aoFechar,
                       std::function<void(const QString&)> aoErroFatal) override {
    Pedidos << "AbreDiagnostico";
    Sistemas.push_back(sistema);
    if (NoAbreDiagnostico) return NoAbreDiagnostico(sistema, std::move(aoFechar), std::move(aoErroFatal));
    AoFecharDiagnostico = std::move(aoFechar);
    AoErroFatal = std::move(aoErroFatal);
  }
  void FechaDiagnostico() override {
    Pedidos << "FechaDiagnostico";
    if (NoFechaDiagnostico) NoFechaDiagnostico();
  }
  void AbreBuscaAutomatica(TListaDiagnosticos& lista) override {
    Pedidos << "AbreBuscaAutomatica";
    ListaBusca = &lista;
  }
  void ChamaUltimaBusca(TListaDiagnosticos& lista) override {
    Pedidos << "ChamaUltimaBusca";
    ListaBusca = &lista;
  }
  void TrazBuscaAutomatica() override { Pedidos << "TrazBuscaAutomatica"; }
  void FechaBuscaAutomatica() override { Pedidos << "FechaBuscaAutomatica"; }
  bool ContaLogada() const override { return Conta ? Conta->Logado() : Logada; }
  void AbreBrevanta() override { Pedidos << "AbreBrevanta"; }
  void Logout() override {
    Pedidos << "Logout";
    if (Conta) Conta->Logout();
    Logada = false;
  }
  bool EquipamentoForaListaBrevanta(quint32 nrSerie) const override {
    if (Conta) {
      const TListaBrevantaScanners* s = Conta->Scanners();
      return s != nullptr && !s->NrSerieNaLista(static_cast<int>(nrSerie));
    }
    return NrSerieForaDaLista != 0 && nrSerie == NrSerieForaDaLista;
  }
};

}  // namespace tovra::test
