// The company and operator pages' rules: check digits, placeholders, the changed
// test, the phone rows and the postal-code lookup, with the stand-in server.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/tempo.h"
#include "devserver/banco_dev.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_formularios.h"
#include "online/servicos.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Together with the QString overload above, gtest finds these when an EXPECT on QString or
// QStringList fails, so the failure message prints the text instead of raw bytes.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra::test {
namespace {

using devserver::ComoInt;
using devserver::ComoTexto;
using devserver::TDevBanco;
using JsonS = nlohmann::ordered_json;

// Each case goes through both validators, so a string that passes one must fail the other. In
// these cases only 14-digit strings pass CnpjValido and only 11-digit strings pass CpfValido. A
// single wrong check digit, a digit repeated throughout, a wrong length, an empty string or a
// letter fails both.
TEST(DocumentoBrevanta, DigitosVerificadores) {
  struct Caso {
    const char* digitos;
    bool cnpj, cpf;
  };
  const Caso casos[] = {
      {"11222333000181", true, false},   // published example
      {"11444777000161", true, false},
      {"11222333000182", false, false},  // last check digit wrong
      {"11222333000171", false, false},  // first check digit wrong
      {"00000000000000", false, false},  // one repeated digit
      {"99999999999999", false, false},
      {"52998224725", false, true},
      {"11144477735", false, true},
      {"52998224724", false, false},
      {"52998224715", false, false},
      {"11111111111", false, false},
      {"1122233300018", false, false},   // 13 digits
      {"", false, false},
      {"1122233300018a", false, false},
  };
  // The streamed digits name the failing case, because one loop covers every row.
  for (const Caso& c : casos) {
    EXPECT_EQ(CnpjValido(c.digitos), c.cnpj) << c.digitos;
    EXPECT_EQ(CpfValido(c.digitos), c.cpf) << c.digitos;
  }
}

// VerificaDocumento compares the typed field's digits with the stored digits. When they match, no
// key is returned, even though the stored all-ones value has wrong check digits. A changed value
// is judged by its digit count: 14 gives CnpjInvalido, 11 gives CpfInvalido, and any other count
// gives CpfOuCnpjInvalido (seven digits in the last case). The stored value may belong to the
// other kind of document, as in the fifth case.
TEST(DocumentoBrevanta, SoOValorAlteradoEValidado) {
  struct Caso {
    const char* campo;
    const char* armazenado;
    const char* chave;
    bool valido;
  };
  const Caso casos[] = {
      {"11.111.111/1111-11", "11111111111111", "", false},  // unchanged: not checked again
      {"11.222.333/0001-82", "11111111111111", "CnpjInvalido", false},
      {"11.222.333/0001-81", "", "", true},
      {"529.982.247-24", "", "CpfInvalido", false},
      {"529.982.247-25", "11222333000181", "", true},
      {"1234567", "", "CpfOuCnpjInvalido", false},
  };
  for (const Caso& c : casos) {
    const TResultadoDocumento r = VerificaDocumento(c.campo, c.armazenado);
    EXPECT_EQ(ChaveDocumento(r), c.chave) << c.campo;
    EXPECT_EQ(r == TResultadoDocumento::Valido, c.valido) << c.campo;
  }
}

// Worked values: ApenasDigitos drops spaces, parentheses, dots, hyphens and letters. FormataCep
// adds a hyphen after the fifth of eight digits, keeps an already formatted CEP, and leaves a
// four-digit one as typed. The placeholder field shows its placeholder as empty and saves an empty
// entry back as the placeholder. The state list's size and the position of SP are pinned here.
TEST(DocumentoBrevanta, FormatosECampos) {
  EXPECT_EQ(ApenasDigitos("(11) 9.8765-4321 x"), "11987654321");
  EXPECT_EQ(FormataCep("01001-000"), "01001-000");
  EXPECT_EQ(FormataCep("01001000"), "01001-000");
  EXPECT_EQ(FormataCep("0100"), "0100");
  EXPECT_TRUE(EmailAceitavel("A@B.COM"));
  EXPECT_FALSE(EmailAceitavel("ab.com"));
  EXPECT_FALSE(EmailAceitavel("a@bcom"));
  EXPECT_EQ(CPFFormatado("52998224725"), "529.982.247-25");
  TCampoComPlaceholder ph{"00000-000"};
  EXPECT_EQ(ph.Mostra("00000-000"), "");
  EXPECT_EQ(ph.Grava(""), "00000-000");
  EXPECT_EQ(ph.Grava("01001-000"), "01001-000");
  EXPECT_EQ(EstadosBrasil().size(), 27);
  EXPECT_EQ(EstadosBrasil().indexOf("SP"), 24);
}

// Every test starts logged in to an account whose company has a stored CNPJ with wrong check
// digits, the city placeholder and two phones with DDD 11. The form is loaded from that company,
// and the requests and messages are cleared, so each test sees only what it did itself.
class EmpresaPaginaTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    // The clock, the dialog presenter and the local config are installed before the login, so the
    // login and Carrega already use them.
    DefineTempo(&FTempo);
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&FDialogos);
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    FId = Servidor().CriaConta("ana@oficina.com", "segredo1", "OFICINA DA ANA");
    // The rows are edited before FazLogin, so the company and phones the controller fetches at
    // login already carry these values.
    Servidor().ComBanco([&](TDevBanco& b) {
      b.Executa("UPDATE clientes SET ativo = 1");
      // The city is stored as 'INDEFINIDO', the same placeholder passed to Carrega, so the form
      // shows it as empty.
      b.Executa("UPDATE empresas SET json = json_set(json, '$.cNPJ', '11111111111111', '$.data_Aceite', "
                "'2026-01-01', '$.cidade', 'INDEFINIDO')");
      for (const char* n : {"33334444", "987654321"})
        b.Executa("INSERT INTO telefones(empresa_id, json) VALUES(?, json_object('dDI','+55','dDD','11',"
                  "'telefone',?, 'origem','Brevanta'))",
                  {(long long)FId, std::string(n)});
    });
    // A fatal failure in SetUp stops gtest from running the test body, so no test runs on a
    // half-built fixture.
    ASSERT_TRUE(BrevantaController().FazLogin("ana@oficina.com", ParaBase64("segredo1")));
    // The two texts are the placeholders for the razão social and the city. They are shown as
    // empty and written back when the field is left empty.
    FForm.Carrega(*BrevantaController().Empresa(), "CADASTRE SUA EMPRESA", "INDEFINIDO");
    Servidor().LimpaPedidos();
    FDialogos.mensagens.clear();
  }
  void TearDown() override {
    BrevantaController().Limpa();
    DefineConfLocal(nullptr);
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    DefineTempo(nullptr);
    ServidorFixture::TearDown();
  }
  TClassBrevantaEmpresa& Empresa() { return *BrevantaController().Empresa(); }
  // This counts only POSTs made since SetUp cleared the requests. Zero means a Confirma was
  // refused before anything was sent.
  int Posts() {
    int n = 0;
    for (const auto& p : Servidor().Pedidos()) n += p.FMetodo == "POST";
    return n;
  }
  // The server's phones of the company: "DDD numero" with its id.
  std::vector<std::pair<long long, std::string>> FonesServidor() {
    std::vector<std::pair<long long, std::string>> r;
    Servidor().ComBanco([&](TDevBanco& b) {
      // The rows are ordered by id, so a row inserted later appears after the older ones.
      for (auto& l : b.Consulta("SELECT id, json FROM telefones WHERE empresa_id = ? ORDER BY id", {(long long)FId})) {
        JsonS j = JsonS::parse(ComoTexto(l[1]));
        // value() falls back to an empty string when the JSON lacks the key.
        r.push_back({ComoInt(l[0]), j.value("dDD", "") + " " + j.value("telefone", "")});
      }
    });
    return r;
  }
  // This reads the company row's JSON straight from the server's database, so the tests check what
  // was really saved, not the client's copy. It returns an empty string for a missing key.
  std::string CampoServidor(const char* chave) {
    std::string v;
    Servidor().ComBanco([&](TDevBanco& b) {
      v = JsonS::parse(ComoTexto(b.Consulta("SELECT json FROM empresas WHERE id = ?", {(long long)FId})[0][0]))
              .value(chave, "");
    });
    return v;
  }

  // The virtual clock fixes the day written into FUlt_Alteracao when a phone is updated.
  TTempoVirtual FTempo{QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc())};
  TGravadorDialogos FDialogos;
  TFormEmpresa FForm;
  int FId = 0;
};

TEST_F(EmpresaPaginaTest, CamposComPlaceholderAparecemVazios) {
  // The document is shown with CNPJ punctuation, while the server stores digits only.
  EXPECT_EQ(FForm.FDocumento, "11.111.111/1111-11");
  EXPECT_EQ(FForm.FRazaoSocial, "OFICINA DA ANA");
  EXPECT_EQ(FForm.FCep, "");  // "00000-000"
  EXPECT_EQ(FForm.FCidade, "");
  ASSERT_EQ(FForm.FTelefones.size(), 2);
  EXPECT_FALSE(FForm.Alterado(Empresa()));

  // With no field changed, Confirma only warns NaoHouveAlteracao and posts nothing.
  EXPECT_FALSE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(FDialogos.mensagens, QStringList{"ATENCAO|NaoHouveAlteracao"});
  EXPECT_EQ(Posts(), 0);

  // An emptied field goes back as its placeholder.
  FForm.FRazaoSocial = "";
  // Changing the number makes the form count as altered, so the emptied razão social is saved as
  // its placeholder. Untouched empty fields (cep, cidade) are also written as their placeholders.
  FForm.FNumero = "12";
  ASSERT_TRUE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(CampoServidor("razao_Social"), "CADASTRE SUA EMPRESA");
  EXPECT_EQ(CampoServidor("cep"), "00000-000");
  EXPECT_EQ(CampoServidor("cidade"), "INDEFINIDO");
  EXPECT_EQ(CampoServidor("numero"), "12");
  // Confirma also updates the controller's company object, not only the server.
  EXPECT_EQ(Empresa().FNumero, "12");
}

TEST_F(EmpresaPaginaTest, DocumentoInalteradoNaoEValidadoDeNovo) {
  // The stored document has no valid check digits; saving another field keeps it.
  FForm.FSite = "www.ana.demo";
  // The saved document still has wrong check digits. Because it is unchanged, it is not validated
  // and is sent as it was.
  ASSERT_TRUE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(CampoServidor("cNPJ"), "11111111111111");
  EXPECT_EQ(CampoServidor("site"), "www.ana.demo");
  EXPECT_TRUE(FDialogos.mensagens.isEmpty());
}

TEST_F(EmpresaPaginaTest, DocumentoAlteradoComDigitosErradosERecusadoAntesDoEnvio) {
  FForm.FDocumento = "11.222.333/0001-82";
  // The refusal happens before any POST, and the company object keeps its old digits.
  EXPECT_FALSE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(FDialogos.mensagens, QStringList{"ATENCAO|CnpjInvalido"});
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(Empresa().FCNPJ, "11111111111111");

  FForm.FDocumento = "11.222.333/0001-81";
  // Once the check digit is correct, the punctuated field is saved as bare digits.
  ASSERT_TRUE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(CampoServidor("cNPJ"), "11222333000181");
}

// The first row is hidden rather than removed from FTelefones, and hiding it deletes the phone on
// the server. The typed row's digits, 98765-4321 → 987654321, match the second phone's number
// under the same DDD. So that row is updated under its old id (depois[0] equals antes[1]) and no
// row is inserted.
TEST_F(EmpresaPaginaTest, LinhaApagadaRemoveOTelefoneEMesmoNumeroAtualiza) {
  const auto antes = FonesServidor();
  ASSERT_EQ(antes.size(), 2u);
  // Delete the first row; type a new row with the second phone's DDD and number.
  FForm.FTelefones[0].FVisivel = false;
  TLinhaTelefone nova;
  nova.FDDI = "+1";
  nova.FDDD = "11";
  nova.FNumero = "98765-4321";
  FForm.FTelefones << nova;
  ASSERT_TRUE(FForm.Confirma(Empresa(), true)) << FDialogos.mensagens.join('|').toStdString();
  const auto depois = FonesServidor();
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0], antes[1]);  // the same phone, updated
  ASSERT_EQ(Empresa().FListaTelefone.Count(), 1);
  EXPECT_EQ(Empresa().FListaTelefone[0].FDDI, "+1");
  // The update date comes from the virtual clock set in the fixture.
  EXPECT_EQ(Empresa().FListaTelefone[0].FUlt_Alteracao, "2026-12-01");

  // A new number is added with the program as its origin.
  FForm.Carrega(Empresa(), "CADASTRE SUA EMPRESA", "INDEFINIDO");
  // The new row has no DDI, and the saved phone gets +55. Its origin is Brevanta, and the hyphen
  // is stripped, giving "21 22223333" on the server.
  TLinhaTelefone outra;
  outra.FDDD = "21";
  outra.FNumero = "2222-3333";
  FForm.FTelefones << outra;
  ASSERT_TRUE(FForm.Confirma(Empresa(), true));
  ASSERT_EQ(FonesServidor().size(), 2u);
  EXPECT_EQ(FonesServidor()[1].second, "21 22223333");
  EXPECT_EQ(Empresa().FListaTelefone[1].FOrigem, "Brevanta");
  EXPECT_EQ(Empresa().FListaTelefone[1].FDDI, "+55");
}

// Editing the number inside a row does not keep the row's id. The old phone 33334444 disappears
// and the new number appears after 987654321 in id order, which means a new row was inserted.
TEST_F(EmpresaPaginaTest, NumeroEditadoNaLinhaTrocaOTelefone) {
  FForm.FTelefones[0].FNumero = "3333-5555";
  ASSERT_TRUE(FForm.Alterado(Empresa()));
  ASSERT_TRUE(FForm.Confirma(Empresa(), true));
  const auto f = FonesServidor();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].second, "11 987654321");
  EXPECT_EQ(f[1].second, "11 33335555");
}

// Only visible rows count, so an empty row that was hidden no longer blocks adding another.
TEST_F(EmpresaPaginaTest, TelefoneVazioImpedeNovaLinha) {
  EXPECT_FALSE(FForm.ExisteTelefoneVazio());
  FForm.FTelefones << TLinhaTelefone{};
  EXPECT_TRUE(FForm.ExisteTelefoneVazio());
  FForm.FTelefones.last().FVisivel = false;
  EXPECT_FALSE(FForm.ExisteTelefoneVazio());
}

// The hyphen is dropped only in the request path. The field keeps the formatted CEP, and the
// address, district, city and state come back in upper case.
TEST_F(EmpresaPaginaTest, CepComHifenVaiComOitoDigitos) {
  FForm.FCep = "01001-000";
  QString erro;
  ASSERT_TRUE(FForm.ConsultaCep(erro)) << erro.toStdString();
  EXPECT_EQ(Alvo("/cep/"), "/cep/01001000/json/");
  EXPECT_EQ(FForm.FCep, "01001-000");
  EXPECT_EQ(FForm.FEndereco, "PRAÇA DA SÉ");
  EXPECT_EQ(FForm.FBairro, "SÉ");
  EXPECT_EQ(FForm.FCidade, "SÃO PAULO");
  EXPECT_EQ(FForm.FEstado, "SP");

  FForm.FCep = "99999999";
  EXPECT_FALSE(FForm.ConsultaCep(erro));
  EXPECT_EQ(erro, "CEP não encontrado.");
  // Seven digits yields the length error, which differs from the not-found message given for an
  // eight-digit CEP the lookup doesn't know.
  FForm.FCep = "0100100";
  EXPECT_FALSE(FForm.ConsultaCep(erro));
  EXPECT_EQ(erro, "CEP inválido, não possui 8 dígitos.");
}

TEST_F(EmpresaPaginaTest, ServidorForaDoArNaoEnvia) {
  FForm.FNumero = "7";
  // Only the ReverseString route fails, yet Confirma shows ServidorOffline and posts nothing, so
  // that route is called before any save.
  Servidor().DefineFalha("/metodo/ReverseString", devserver::TFalhaRota{503});
  EXPECT_FALSE(FForm.Confirma(Empresa(), true));
  EXPECT_EQ(FDialogos.mensagens, QStringList{"ATENCAO|ServidorOffline"});
  EXPECT_EQ(Posts(), 0);
}

// Carrega fills FSenha with the login password. The CPF is checked before the password, and
// Confirma stores the CPF as digits. The password saved through this form is the one that later
// logs in.
TEST_F(EmpresaPaginaTest, OperadorCpfSenhaENome) {
  ASSERT_NE(BrevantaController().Operador(), nullptr);
  TClassBrevantaUsuario& u = *BrevantaController().Operador();
  TFormOperador f;
  f.Carrega(u, "CADASTRE O OPERADOR");
  EXPECT_EQ(f.FSenha, "segredo1");
  f.FCPF = "529.982.247-24";
  f.FNome = "ANA SILVA";
  EXPECT_FALSE(f.Confirma(u, true));
  EXPECT_EQ(FDialogos.mensagens.last(), "ATENCAO|CpfInvalido");
  f.FCPF = "529.982.247-25";
  f.FSenha = "";
  EXPECT_FALSE(f.Confirma(u, true));
  EXPECT_EQ(FDialogos.mensagens.last(), "ATENCAO|PreenchaSenha");
  f.FSenha = "nova-senha";
  ASSERT_TRUE(f.Confirma(u, true));
  EXPECT_EQ(u.FCPF, "52998224725");
  EXPECT_EQ(u.FNome, "ANA SILVA");
  // The operator's password is the new login password.
  EXPECT_TRUE(TServicosBrevanta::LoginCliente("ana@oficina.com", ParaBase64("nova-senha")));
}

}  // namespace
}  // namespace tovra::test
