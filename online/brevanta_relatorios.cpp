#include "online/brevanta_relatorios.h"

#include "common/dialogos.h"
#include "online/servicos.h"

namespace tovra {

namespace {

class TStatus {
 public:
  explicit TStatus(const QString& chave) { TDialogos::StatusShow(chave); }
  ~TStatus() { TDialogos::StatusHide(); }
};

template <class F>
auto Protegido(F f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception&) {
    // A reply that cannot be read shows as no list.
    return nullptr;
  }
}

}  // namespace

QString NomeCampoPesquisa(TCampoPesquisa c) {
  switch (c) {
    case TCampoPesquisa::Veiculo: return "VEICULO";
    case TCampoPesquisa::Placa: return "PLACA";
    case TCampoPesquisa::Cliente: return "CLIENTE";
    default: return {};
  }
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::Ultimos(int empresaId) {
  TStatus s("PesquisandoUltimosRelatorios");
  return Protegido([&] { return TServicosBrevanta::GetUltimosRelatorios(empresaId); });
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::PorTexto(int empresaId, const QString& texto,
                                                                            TCampoPesquisa campo) {
  TStatus s("PesquisandoRelatorios");
  return Protegido([&] { return TServicosBrevanta::GetListaRelatorios(empresaId, texto, NomeCampoPesquisa(campo)); });
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::PorDatas(int empresaId, const QDate& inicio,
                                                                            const QDate& fim) {
  if (inicio > fim) {
    TDialogos::MensagemShow("Falha", "DataFinalInferior");
    return nullptr;
  }
  TStatus s("PesquisandoRelatorios");
  return Protegido([&] { return TServicosBrevanta::GetListaRelatoriosPorData(empresaId, inicio, fim); });
}

std::unique_ptr<TClassBrevantaRelatorio> TPesquisaRelatorios::Abre(const QString& id) {
  TStatus s("AbrindoRelatorio");
  auto r = Protegido([&] { return TServicosBrevanta::GetRelatorio(id); });
  if (r && r->FID.isEmpty()) return nullptr;  // "VAZIO": no such report
  return r;
}

QDate TPesquisaRelatorios::DataInicial(const TClassBrevantaListaRelatorios& lista) {
  if (lista.FLista.IsEmpty()) return {};
  return QDate::fromString(lista.FLista[lista.FLista.Count() - 1].FDataSQL.left(10), "yyyy-MM-dd");
}

void TEnvioRelatorioEmail::MostraResposta(const QString& resposta, const std::function<void(const QString&)>& fim) {
  if (resposta == QLatin1String("OK"))
    TDialogos::MensagemShow("Informacao", "RelatorioEnviadoPorEmail");
  else
    TDialogos::MensagemShowDetalhe("Falha", "FalhaAoEnviarEmail", resposta.isEmpty() ? QString("ERRO") : resposta);
  if (fim) fim(resposta);
}

void TEnvioRelatorioEmail::ConfirmaDigitado(const QString& id, std::function<void(const QString&)> fim) {
  const QString email = FEmailDigitado;
  TDialogos::PerguntaShowFmt("Confirmacao", "EnviarRelatorioPara", {email}, [this, id, email, fim](int r) {
    if (r != kResultadoOk) {
      FEmailDigitado.clear();
      if (fim) fim({});
      return;
    }
    QString resposta;
    {
      TStatus s("EnviandoEmail");
      resposta = TServicosBrevanta::RelatorioPorEmail(id, email);
    }
    MostraResposta(resposta, fim);
  });
}

void TEnvioRelatorioEmail::Envia(const TClassBrevantaRelatorio& relatorio, std::function<void(const QString&)> fim) {
  const QString id = relatorio.FID;
  if (!FEmailDigitado.isEmpty()) return ConfirmaDigitado(id, std::move(fim));
  const QString emailCliente = relatorio.FCliente.FEMAIL;
  if (!emailCliente.isEmpty()) {
    // The report travels whole to the customer's address.
    auto copia = std::make_shared<TClassBrevantaRelatorio>();
    DeJson(ParaJson(relatorio), *copia);
    TDialogos::PerguntaShowFmt("Confirmacao", "EnviarRelatorioPara", {emailCliente}, [copia, fim](int r) {
      if (r != kResultadoOk) {
        if (fim) fim({});
        return;
      }
      QString resposta;
      {
        TStatus s("EnviandoEmail");
        resposta = TServicosBrevanta::PutRelatorioPorEmail(*copia);
      }
      MostraResposta(resposta, fim);
    });
    return;
  }
  TDialogos::InputEmail("Email", "Digite o e-mail para onde enviar o relatório:",
                        [this, id, fim](int r, const QString& texto) {
                          const QString email = texto.trimmed();
                          if (r != kResultadoOk) {
                            if (fim) fim({});
                            return;
                          }
                          if (email.isEmpty()) {
                            TDialogos::MensagemShow("Informacao", "Nenhum e-mail informado");
                            if (fim) fim({});
                            return;
                          }
                          FEmailDigitado = email;
                          ConfirmaDigitado(id, fim);
                        });
}

}  // namespace tovra
