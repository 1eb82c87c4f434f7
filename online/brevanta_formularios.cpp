/*
 * Models the company and operator edit forms. Carrega copies a record into display fields and
 * shows placeholder values through the FPh helpers. Alterado compares the fields back with the
 * record. Confirma checks the server and validates documents, then fills a copy of the record and
 * posts it. Only when the reply is "OK" does it copy the result back into the caller's record.
 * Phone rows keep their index in the record and their original DDD and number, so edits and
 * deletions reach the service as updates.
 */
#include "online/brevanta_formularios.h"

#include "common/debug.h"
#include "common/dialogos.h"
#include "online/brevanta_controller.h"
#include "online/servicos.h"

namespace tovra {

namespace {

// Shows the status key until the enclosing scope ends.
class TStatus {
 public:
  explicit TStatus(const QString& chave) { TDialogos::StatusShow(chave); }
  ~TStatus() { TDialogos::StatusHide(); }
};

// A non-empty field that differs from the record.
bool Difere(const QString& campo, const QString& registro) { return !campo.isEmpty() && campo != registro; }

}  // namespace

QString CPFFormatado(const QString& d) {
  // "12345678901" becomes "123.456.789-01"; any other length is returned as given.
  if (d.size() == 11) return d.left(3) + "." + d.mid(3, 3) + "." + d.mid(6, 3) + "-" + d.mid(9, 2);
  return d;
}

void TFormEmpresa::Carrega(const TClassBrevantaEmpresa& e, const QString& placeholderEmpresa,
                           const QString& indefinido) {
  // Placeholders are set first because Mostra uses them.
  FPhRazao.FPlaceholder = placeholderEmpresa;
  FPhCep.FPlaceholder = kCepIndefinido;
  FPhEndereco.FPlaceholder = indefinido;
  FPhBairro.FPlaceholder = indefinido;
  FPhCidade.FPlaceholder = indefinido;
  FDocumento = e.CNPJFormatado();
  FRazaoSocial = FPhRazao.Mostra(e.FRazao_Social);
  FCep = FPhCep.Mostra(e.FCep);
  FEndereco = FPhEndereco.Mostra(e.FEndereco);
  FBairro = FPhBairro.Mostra(e.FBairro);
  FCidade = FPhCidade.Mostra(e.FCidade);
  FNumero = e.FNumero;
  FComplemento = e.FComplemento;
  FEstado = e.FEstado;
  FEmail = e.FEmail;
  FSite = e.FSite;
  FTelefones.clear();
  for (int i = 0; i < e.FListaTelefone.Count(); ++i) {
    const auto& t = e.FListaTelefone[i];
    TLinhaTelefone l;
    l.FDDI = t.FDDI;
    l.FDDD = t.FDDD;
    l.FNumero = t.FTelefone;
    // FOrigem indexes the record's phone list; Alterado and Confirma use it to find the row's
    // stored phone.
    l.FOrigem = i;
    l.FDDDOriginal = t.FDDD;
    l.FNumeroOriginal = t.FTelefone;
    FTelefones << l;
  }
}

int TFormEmpresa::TelefonesVisiveis() const {
  int n = 0;
  // Hidden rows count as deleted.
  for (const auto& t : FTelefones) n += t.FVisivel ? 1 : 0;
  return n;
}

bool TFormEmpresa::ExisteTelefoneVazio() const {
  for (const auto& t : FTelefones)
    if (t.FVisivel && t.FNumero.trimmed().isEmpty()) return true;
  return false;
}

bool TFormEmpresa::Alterado(const TClassBrevantaEmpresa& e) const {
  // Only digits are compared, so formatting alone is no change.
  if (ApenasDigitos(FDocumento) != ApenasDigitos(e.FCNPJ)) return true;
  if (Difere(FRazaoSocial, e.FRazao_Social) || Difere(FCep, e.FCep) || Difere(FEndereco, e.FEndereco) ||
      Difere(FBairro, e.FBairro) || Difere(FCidade, e.FCidade))
    return true;
  if (FNumero != e.FNumero || FComplemento != e.FComplemento || FEmail != e.FEmail || FSite != e.FSite) return true;
  if (FEstado != e.FEstado) return true;
  // A row added or hidden changes one of these counts.
  if (FTelefones.size() != e.FListaTelefone.Count() || TelefonesVisiveis() != e.FListaTelefone.Count()) return true;
  // A phone row deleted or edited in place counts too, whatever the number of rows
  // (else the change would be dropped as "no change").
  for (const auto& t : FTelefones) {
    // Rows outside the record's list have no stored phone to compare.
    if (t.FOrigem < 0 || t.FOrigem >= e.FListaTelefone.Count()) continue;
    const auto& f = e.FListaTelefone[t.FOrigem];
    if (!t.FVisivel || t.FDDI != f.FDDI || t.FDDD != f.FDDD || ApenasDigitos(t.FNumero) != f.FTelefone) return true;
  }
  return false;
}

bool TFormEmpresa::ConsultaCep(QString& _Erro) {
  FCep = FormataCep(FCep);
  TClassWSCEP ws;
  // A CEP with no digits is sent as an empty string; on failure _Erro is filled and the fields
  // stay as they were.
  if (!ws.Consulta(ApenasDigitos(FCep).isEmpty() ? QString() : FCep, _Erro)) return false;
  FEndereco = ws.FLogradouro.toUpper();
  FBairro = ws.FBairro.toUpper();
  FCidade = ws.FCidade.toUpper();
  const QString uf = ws.FEstado.toUpper();
  // A state outside the Brazilian list leaves FEstado as it was.
  if (EstadosBrasil().contains(uf)) FEstado = uf;
  return true;
}

bool TFormEmpresa::Confirma(TClassBrevantaEmpresa& empresa, bool avisaSemAlteracao) {
  // Without a change, the server is never asked.
  if (!Alterado(empresa)) {
    if (avisaSemAlteracao) TDialogos::MensagemShow("Atencao", "NaoHouveAlteracao");
    return false;
  }
  try {
    {
      TStatus s("VerificandoInternet");
      if (!TServicosBrevanta::ServidorOnline()) {
        TDialogos::StatusHide();
        TDialogos::MensagemShow("Atencao", "ServidorOffline");
        return false;
      }
    }
    // Changes go to a copy, so a failed post leaves the caller's record untouched.
    auto novo = CopiaRegistro(empresa);
    const TResultadoDocumento doc = VerificaDocumento(FDocumento, empresa.FCNPJ);
    // A non-empty key is a message for a rejected document. Only Valido replaces the CNPJ; other
    // accepted results keep the stored one.
    if (!ChaveDocumento(doc).isEmpty()) {
      TDialogos::MensagemShow("Atencao", ChaveDocumento(doc));
      return false;
    }
    if (doc == TResultadoDocumento::Valido) novo->FCNPJ = ApenasDigitos(FDocumento);
    // Grava turns placeholder text back into the stored value.
    novo->FRazao_Social = FPhRazao.Grava(FRazaoSocial);
    novo->FCep = FPhCep.Grava(FCep);
    novo->FEndereco = FPhEndereco.Grava(FEndereco);
    novo->FNumero = FNumero;
    novo->FComplemento = FComplemento;
    novo->FBairro = FPhBairro.Grava(FBairro);
    novo->FCidade = FPhCidade.Grava(FCidade);
    novo->FEstado = FEstado;
    novo->FEmail = FEmail;
    novo->FSite = FSite;
    const QDate hoje = TClassBrevantaController::Hoje();
    for (const auto& t : FTelefones) {
      // A loaded row whose DDD or number was edited gives up its old phone first.
      if (t.FOrigem >= 0 && (t.FDDDOriginal != t.FDDD || ApenasDigitos(t.FNumeroOriginal) != ApenasDigitos(t.FNumero)))
        AddOuAtualizaTel(*novo, t.FDDI, t.FDDDOriginal, false, t.FNumeroOriginal, hoje);
      // Each row is sent with its visibility, so a hidden row goes as false.
      AddOuAtualizaTel(*novo, t.FDDI, t.FDDD, t.FVisivel, t.FNumero, hoje);
    }
    QString resposta;
    {
      TStatus s("SalvandoDados");
      resposta = TServicosBrevanta::PostEmpresa(*novo);
    }
    if (resposta != QLatin1String("OK")) {
      TDialogos::MensagemShowDetalhe("Falha", "FalhaAtualizarEmpresa", resposta);
      return false;
    }
    // A JSON round trip copies the posted record into the caller's.
    DeJson(ParaJson(*novo), empresa);
    return true;
  } catch (const std::exception& e) {
    TDialogos::MensagemShow("Falha", QString::fromUtf8(e.what()));
    return false;
  }
}

void TFormOperador::Carrega(const TClassBrevantaUsuario& u, const QString& placeholderOperador) {
  FPhNome.FPlaceholder = placeholderOperador;
  FCPF = CPFFormatado(u.FCPF);
  FNome = FPhNome.Mostra(u.FNome);
  // The record holds the password in Base64; the form holds it as plain text.
  FSenha = DeBase64(u.FPW);
}

bool TFormOperador::Alterado(const TClassBrevantaUsuario& u) const {
  // The password is compared in Base64, the record's form.
  return ApenasDigitos(FCPF) != ApenasDigitos(u.FCPF) || Difere(FNome, u.FNome) || ParaBase64(FSenha) != u.FPW;
}

bool TFormOperador::Confirma(TClassBrevantaUsuario& usuario, bool avisaSemAlteracao) {
  if (!Alterado(usuario)) {
    if (avisaSemAlteracao) TDialogos::MensagemShow("Atencao", "NaoHouveAlteracao");
    return false;
  }
  if (FSenha.isEmpty()) {
    TDialogos::MensagemShow("Atencao", "PreenchaSenha");
    return false;
  }
  try {
    {
      TStatus s("VerificandoInternet");
      if (!TServicosBrevanta::ServidorOnline()) {
        TDialogos::StatusHide();
        TDialogos::MensagemShow("Atencao", "ServidorOffline");
        return false;
      }
    }
    auto novo = CopiaRegistro(usuario);
    const QString cpf = ApenasDigitos(FCPF);
    // The CPF is replaced only when it changed and has 11 digits; other lengths keep the stored
    // one.
    if (cpf != ApenasDigitos(usuario.FCPF) && cpf.size() == 11) {
      if (!CpfValido(cpf)) {
        TDialogos::MensagemShow("Atencao", "CpfInvalido");
        return false;
      }
      novo->FCPF = cpf;
    }
    novo->FNome = FPhNome.Grava(FNome);
    novo->FPW = ParaBase64(FSenha);
    QString resposta;
    {
      TStatus s("SalvandoDados");
      resposta = TServicosBrevanta::PostUsuario(*novo);
    }
    if (resposta != QLatin1String("OK")) {
      TDialogos::MensagemShowDetalhe("Falha", "FalhaAtualizarOperador", resposta);
      return false;
    }
    // The operator's new password: a login kept for the next start follows it.
    if (usuario.FEmail.compare(BrevantaController().EmailOperador(), Qt::CaseInsensitive) == 0 &&
        novo->FPW != usuario.FPW)
      BrevantaController().AtualizaSenhaSalva(novo->FPW);
    DeJson(ParaJson(*novo), usuario);
    return true;
  } catch (const std::exception& e) {
    TDialogos::MensagemShow("Falha", QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace tovra
