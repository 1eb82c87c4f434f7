/*
 * Report logic over the service calls. Each search and opening runs inside a TStatus, which keeps
 * a waiting status on screen for the whole call, and inside Protegido, which turns any exception
 * into a null result. The e-mail flow chains dialogs that answer through callbacks: an address
 * typed earlier is confirmed and sent by report id, otherwise a customer address receives a copy
 * of the whole report, otherwise an input dialog asks for an address. New reports collect the
 * systems read in TSistemasLidos, are checked by ValidaDadosRelatorio, built by MontaRelatorio and
 * stored by GravaRelatorio.
 */
#include "online/brevanta_relatorios.h"

#include <QRegularExpression>

#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/textos.h"
#include "online/relatorio_texto.h"
#include "online/servicos.h"

namespace tovra {

namespace {

// Shows the status when built and hides it when destroyed, so it is hidden both on a normal return
// and when an exception leaves the scope.
class TStatus {
 public:
  explicit TStatus(const QString& chave) { TDialogos::StatusShow(chave); }
  ~TStatus() { TDialogos::StatusHide(); }
};

// Works only for calls whose result can be built from nullptr (the unique_ptr returns used here).
// Any std::exception becomes that null value.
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
    // TCampoPesquisa::Data falls to this branch. Date searches go through PorDatas and its own
    // service call.
    default: return {};
  }
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::Ultimos(int empresaId) {
  TStatus s("PesquisandoUltimosRelatorios");
  // s lives until this return finishes, so the status stays on screen through the whole call.
  return Protegido([&] { return TServicosBrevanta::GetUltimosRelatorios(empresaId); });
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::PorTexto(int empresaId, const QString& texto,
                                                                            TCampoPesquisa campo) {
  TStatus s("PesquisandoRelatorios");
  return Protegido([&] { return TServicosBrevanta::GetListaRelatorios(empresaId, texto, NomeCampoPesquisa(campo)); });
}

std::unique_ptr<TClassBrevantaListaRelatorios> TPesquisaRelatorios::PorDatas(int empresaId, const QDate& inicio,
                                                                            const QDate& fim) {
  // Equal dates pass, which allows a search over a single day.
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
  // A parsed reply with no id also becomes null, so the caller handles a failed call and a missing
  // report in the same way.
  if (r && r->FID.isEmpty()) return nullptr;  // "VAZIO": no such report
  return r;
}

QDate TPesquisaRelatorios::DataInicial(const TClassBrevantaListaRelatorios& lista) {
  if (lista.FLista.IsEmpty()) return {};
  // Uses the last entry's FDataSQL, reading only its yyyy-MM-dd part. Text in another form gives
  // an invalid QDate.
  return QDate::fromString(lista.FLista[lista.FLista.Count() - 1].FDataSQL.left(10), "yyyy-MM-dd");
}

void TEnvioRelatorioEmail::MostraResposta(const QString& resposta, const std::function<void(const QString&)>& fim) {
  // Only the exact text "OK" counts as sent. An empty answer appears as "ERRO" in the failure
  // detail.
  if (resposta == QLatin1String("OK"))
    TDialogos::MensagemShow("Informacao", "RelatorioEnviadoPorEmail");
  else
    TDialogos::MensagemShowDetalhe("Falha", "FalhaAoEnviarEmail", resposta.isEmpty() ? QString("ERRO") : resposta);
  // fim receives the raw answer, including an empty one.
  if (fim) fim(resposta);
}

void TEnvioRelatorioEmail::ConfirmaDigitado(const QString& id, std::function<void(const QString&)> fim) {
  const QString email = FEmailDigitado;
  // The callback captures this, so this object must still exist when the dialog answers. email is
  // captured by value, so the address confirmed is the one shown in the dialog.
  TDialogos::PerguntaShowFmt("Confirmacao", "EnviarRelatorioPara", {email}, [this, id, email, fim](int r) {
    if (r != kResultadoOk) {
      // A declined confirmation forgets the typed address, so the next Envia tries the customer's
      // address or asks again.
      FEmailDigitado.clear();
      if (fim) fim({});
      return;
    }
    QString resposta;
    {
      // The status is limited to this block, so it is hidden before MostraResposta shows its
      // message.
      TStatus s("EnviandoEmail");
      resposta = TServicosBrevanta::RelatorioPorEmail(id, email);
    }
    MostraResposta(resposta, fim);
  });
}

void TEnvioRelatorioEmail::Envia(const TClassBrevantaRelatorio& relatorio, std::function<void(const QString&)> fim) {
  const QString id = relatorio.FID;
  // A typed address comes before the customer's address and is reused for every report sent
  // through this object until a confirmation is declined.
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
        // This path sends the whole report, while ConfirmaDigitado sends only the id and the
        // address.
        resposta = TServicosBrevanta::PutRelatorioPorEmail(*copia);
      }
      MostraResposta(resposta, fim);
    });
    return;
  }
  TDialogos::InputEmail("Email", Tx("Digite o e-mail para onde enviar o relatório:"),
                        [this, id, fim](int r, const QString& texto) {
                          // The text is trimmed first, so input made only of spaces counts as no
                          // address.
                          const QString email = texto.trimmed();
                          if (r != kResultadoOk) {
                            if (fim) fim({});
                            return;
                          }
                          if (email.isEmpty()) {
                            TDialogos::MensagemShow("Informacao", Tx("Nenhum e-mail informado"));
                            if (fim) fim({});
                            return;
                          }
                          // The address is stored before confirmation, which lets a refusal in
                          // ConfirmaDigitado clear it.
                          FEmailDigitado = email;
                          ConfirmaDigitado(id, fim);
                        });
}

// ---------------------------------------------------------------------------
// A new report

void TSistemasLidos::Registra(const TSistemaLido& s) {
  // Every entry shares one model, so checking the front tells whether s belongs to another
  // vehicle. If it does, the list is cleared and s becomes its only entry.
  if (!FLista.empty() && FLista.front().ModeloID != s.ModeloID) FLista.clear();
  // Replacing the entry in place keeps systems in the order they were first read.
  for (TSistemaLido& x : FLista)
    if (x.SistemaID == s.SistemaID) {
      x = s;
      return;
    }
  FLista.push_back(s);
}

void TSistemasLidos::NovoDiagnostico(qint64 modeloId) {
  if (!FLista.empty() && FLista.front().ModeloID != modeloId) FLista.clear();
}

QString NormalizaPlaca(const QString& texto) {
  QString r;
  // For example, "abc-1d23" becomes "ABC1D23". Only ASCII letters and digits are kept, so accented
  // letters are dropped.
  for (QChar c : texto.toUpper())
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
  return r;
}

std::optional<TErroRelatorio> ValidaDadosRelatorio(const TDadosNovoRelatorio& d, int anoAtual) {
  if (d.Cliente.trimmed().isEmpty())
    return TErroRelatorio{TCampoRelatorio::Cliente, Tx("Informe o nome do cliente.")};
  const QString email = d.Email.trimmed();
  // An empty address passes. Any other address needs an '@' and a '.' and may contain no space.
  if (!email.isEmpty() && (!email.contains('@') || !email.contains('.') || email.contains(' ')))
    return TErroRelatorio{TCampoRelatorio::Email, Tx("O e-mail do cliente não é válido.")};
  // Brazilian plates: three letters and four digits, the Mercosul ones with a letter
  // in the fifth place (ABC1234, ABC1D23).
  static const QRegularExpression placa("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$");
  // The plate is normalised first, so "abc-1234" and "ABC1D23" both match.
  if (!placa.match(NormalizaPlaca(d.Placa)).hasMatch())
    return TErroRelatorio{TCampoRelatorio::Placa,
                          Tx("Informe a placa do veículo (como ABC1D23 ou ABC-1234).")};
  // The accepted range is 1950 through anoAtual + 1, both ends included.
  if (d.Ano < 1950 || d.Ano > anoAtual + 1)
    return TErroRelatorio{TCampoRelatorio::Ano, Tx("Informe o ano do veículo com quatro dígitos.")};
  return std::nullopt;
}

QString IdNovoRelatorio(quint32 nrSerie, const QDateTime& quando) {
  // The serial number, a dash and the moment to the second as 14 digits.
  return QString::number(nrSerie) + "-" + quando.toString("yyyyMMddHHmmss");
}

TClassBrevantaRelatorio MontaRelatorio(const std::vector<TSistemaLido>& sistemas, const TDadosNovoRelatorio& d,
                                       const TClassBrevantaEmpresa& empresa, const TClassBrevantaUsuario& usuario) {
  TClassBrevantaRelatorio r;
  r.FID = IdNovoRelatorio(d.NrSerie, d.Quando);
  r.FIdioma = TIdioma::Atual();
  r.FData = d.Quando.toString("dd/MM/yyyy");
  r.FHora = d.Quando.toString("HH:mm");
  r.FDataSQL = d.Quando.toString("yyyy-MM-dd");
  r.FHoraSQL = d.Quando.toString("HH:mm:ss");
  r.FNr_Serie = static_cast<int>(d.NrSerie);
  r.FService_Pack = d.ServicePack;
  r.FFirmware = d.Firmware;
  // Logs are numbered 1, 2, 3… in the order of sistemas.
  int log = 0;
  for (const TSistemaLido& s : sistemas) {
    TClassRelatorioLogPorCF& l = r.FListaLogs.AddNew();
    l.FID = QString::number(++log);
    l.FMODELO = static_cast<int>(s.ModeloID);
    l.FSISTEMA = static_cast<int>(s.SistemaID);
    l.FMONTADORA_STR = s.Montadora;
    l.FGRUPO_MODELO_STR = s.Grupo;
    l.FMODELO_STR = s.Modelo;
    l.FSISTEMA_STR = s.Sistema;
    // Fault indices start again at 1 in each log.
    int indice = 0;
    for (const TFalhaLida& f : s.Falhas) {
      TClassRelatorioFalha& x = l.FListaFalhas.AddNew();
      x.FID_LOG = l.FID;
      x.FINDICE = ++indice;
      x.FID_FALHA = QString::number(f.FalhaID);
      x.FID_GRUPO = QString::number(f.GrupoID);
      x.FID_SCANNER = QString::number(f.ScannerID);
      x.FID_TITULO = QString::number(f.TituloID);
      x.FFALHA_PC = f.Codigo;
      x.FFALHA_VX = f.Codigo;
      x.FFALHA_HEXA = f.Hexa;
      x.FDESCRICAO = f.Descricao;
      x.FSolucao.FDescricao = f.Solucao.trimmed();
      // A SolucaoID of zero or less leaves the id empty, which marks a typed solution.
      x.FSolucao.FID = f.SolucaoID > 0 ? QString::number(f.SolucaoID) : QString();
    }
  }
  // The copies go through JSON, so the report owns its own company record, phone list included,
  // and its own operator record.
  DeJson(ParaJson(empresa), r.FEmpresa);
  DeJson(ParaJson(usuario), r.FUsuario);
  // The password never travels inside a report.
  r.FUsuario.FPW.clear();
  r.FCliente.FNOME = d.Cliente.trimmed().toUpper();
  r.FCliente.FEMAIL = d.Email.trimmed().toLower();
  TClassBrevantaVeiculo& v = r.FCliente.FListaVeiculos.AddNew();
  v.FPLACA = NormalizaPlaca(d.Placa);
  // With no systems, the vehicle gets only its plate and year.
  if (!sistemas.empty()) {
    v.FMONTADORA_STR = sistemas.front().Montadora;
    v.FGRUPO_MODELO_STR = sistemas.front().Grupo;
    v.FMODELO_STR = sistemas.front().Modelo;
  }
  v.FANO = d.Ano;
  v.FSelecionado = true;
  return r;
}

QString GravaRelatorio(const TClassBrevantaRelatorio& r) {
  TStatus s(Tx("Gravando relatório..."));
  try {
    const QString resposta = TServicosBrevanta::PutRelatorio(r);
    // Only an "OK" answer keeps the language locally, so a report the service rejected leaves
    // nothing stored here.
    if (resposta == QLatin1String("OK")) {
      // The service keeps no language: this computer keeps it by the report's id.
      TClassBrevantaRelatorio copia;
      copia.FID = r.FID;
      copia.FIdioma = r.FIdioma;
      GuardaIdiomaRelatorio(copia);
    }
    return resposta;
  } catch (const std::exception&) {
    return QString();
  }
}

}  // namespace tovra
