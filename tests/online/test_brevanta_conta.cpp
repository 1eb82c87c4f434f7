// The Brevanta account sequences against the stand-in server: what the server
// holds afterwards, the statuses shown, the log lines and the saved login.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/debug.h"
#include "common/dialogos.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "devserver/banco_dev.h"
#include "online/brevanta_controller.h"
#include "online/brevanta_formularios.h"
#include "online/chaveiro.h"
#include "online/brevanta_validacao.h"
#include "tests/online/servidor_fixture.h"
#include "tests/support/gravador_dialogos.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra::test {
namespace {

using devserver::ComoInt;
using devserver::ComoTexto;
using devserver::TDevBanco;
using JsonS = nlohmann::ordered_json;

constexpr long long kSerie = 5000001;
const QString kMac = "00:11:22:33:44:55";

class ContaBrevantaTest : public ServidorFixture {
 protected:
  void SetUp() override {
    ServidorFixture::SetUp();
    DefineTempo(&FTempo);
    TDialogos::Reinicia();
    TDialogos::DefineApresentador(&FDialogos);
    DefineConfLocal(std::make_unique<TClass_JsonIni>());
    TDebug::DefineAtivo(true);
    BrevantaController().Limpa();
  }
  void TearDown() override {
    BrevantaController().Limpa();
    TDebug::Finaliza();
    TDebug::DefineAtivo(false);
    DefineConfLocal(nullptr);
    TDialogos::DefineApresentador(nullptr);
    TDialogos::Reinicia();
    DefineTempo(nullptr);
    ServidorFixture::TearDown();
  }

  // The log lines without their time stamps.
  static QStringList Log() {
    QStringList l;
    // The REST client's own lines ("GET http://...") left out.
    for (QString s : TDebug::Linhas()) {
      s.remove(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: "));
      if (!s.contains(QRegularExpression("^(GET|POST|PUT|HEAD) http"))) l << s;
    }
    return l;
  }
  QStringList Status() const {
    QStringList l;
    for (const QString& e : FDialogos.eventos)
      if (e.startsWith("status:")) l << e.mid(7);
    return l;
  }
  int Pedidos(const std::string& metodo, const std::string& alvo) {
    int n = 0;
    for (const auto& p : Servidor().Pedidos()) n += p.FMetodo == metodo && p.FAlvo == alvo;
    return n;
  }
  // A value of the server's stored company.
  std::string EmpresaServidor(int id, const char* chave) {
    std::string v;
    Servidor().ComBanco([&](TDevBanco& b) {
      auto l = b.Consulta("SELECT json FROM empresas WHERE id = ?", {(long long)id});
      if (!l.empty()) v = JsonS::parse(ComoTexto(l[0][0])).value(chave, std::string());
    });
    return v;
  }
  long long DonoDoScanner(long long serie) {
    long long dono = 0;
    Servidor().ComBanco([&](TDevBanco& b) {
      auto l = b.Consulta("SELECT empresa_id FROM scanners WHERE serie = ?", {serie});
      if (!l.empty()) dono = ComoInt(l[0][0]);
    });
    return dono;
  }
  void Executa(const char* sql, const std::vector<devserver::TValor>& p) {
    Servidor().ComBanco([&](TDevBanco& b) { b.Executa(sql, p); });
  }
  int ContaPronta(const std::string& email, bool comScanner) {
    const int id = Servidor().CriaConta(email, "segredo1", "OFICINA TESTE");
    Executa("UPDATE clientes SET ativo = 1 WHERE email = ?", {email});
    if (comScanner)
      Executa("INSERT INTO scanners(serie, empresa_id, mac, ativo) VALUES(?,?,?,'S')",
              {kSerie, (long long)id, kMac.toStdString()});
    return id;
  }
  static QString Senha(const char* s) { return ParaBase64(s); }
  // The start check; nothing when it has not ended yet (the keyring still asking:
  // FLoginSalvo gets the end when it comes).
  std::optional<bool> LoginSalvo() {
    FLoginSalvo.reset();
    BrevantaController().LoginSalvo([this](bool logado) { FLoginSalvo = logado; });
    return FLoginSalvo;
  }

  TTempoVirtual FTempo{QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc())};
  TGravadorDialogos FDialogos;
  std::optional<bool> FLoginSalvo;
};

TEST_F(ContaBrevantaTest, AceiteNuncaFeitoGravaHojeEEnviaAEmpresaUmaVez) {
  const int id = ContaPronta("ana@oficina.com", true);
  ASSERT_EQ(EmpresaServidor(id, "data_Aceite"), "1899-12-30");

  ASSERT_TRUE(BrevantaController().FazLogin("ana@oficina.com", Senha("segredo1")));
  EXPECT_EQ(Pedidos("POST", "/metodo/Empresa"), 1);
  EXPECT_EQ(EmpresaServidor(id, "data_Aceite"), "2026-12-01");
  ASSERT_NE(BrevantaController().Empresa(), nullptr);
  EXPECT_EQ(BrevantaController().Empresa()->FData_Aceite, "2026-12-01");
  EXPECT_EQ(BrevantaController().Empresa()->FID, id);
  ASSERT_NE(BrevantaController().Operador(), nullptr);
  ASSERT_NE(BrevantaController().Scanners(), nullptr);
  EXPECT_TRUE(BrevantaController().Scanners()->NrSerieNaLista(int(kSerie)));
  EXPECT_EQ(Log(), (QStringList{"LOGIN API OK", "BREVANTA EMPRESA OK", "BREVANTA OPERADOR OK", "BREVANTA SCANNERS OK",
                                "BREVANTA DATA ACEITE INVALIDA", "BREVANTA LOGIN FIM"}));
  EXPECT_EQ(Status(), (QStringList{"VerificandoLogin", "ObtendoEmpresa", "ObtendoOperador", "ObtendoEquipamentos",
                                   "GravandoTermo", "ObtendoEmpresa"}));
  EXPECT_FALSE(TDialogos::StatusVisivel());

  // The next login finds the date set and sends nothing.
  BrevantaController().Limpa();
  ASSERT_TRUE(BrevantaController().FazLogin("ana@oficina.com", Senha("segredo1")));
  EXPECT_EQ(Pedidos("POST", "/metodo/Empresa"), 1);
}

TEST_F(ContaBrevantaTest, LoginInativoEAtivadoESenhaErradaNaoLeNada) {
  const int id = ContaPronta("ana@oficina.com", true);
  Executa("UPDATE clientes SET ativo = 0 WHERE email = ?", {std::string("ana@oficina.com")});

  EXPECT_FALSE(BrevantaController().FazLogin("ana@oficina.com", Senha("errada")));
  EXPECT_FALSE(BrevantaController().Logado());
  EXPECT_EQ(Status(), QStringList{"VerificandoLogin"});
  EXPECT_TRUE(Log().isEmpty());

  ASSERT_TRUE(BrevantaController().FazLogin("ana@oficina.com", Senha("segredo1")));
  EXPECT_TRUE(Log().contains("BREVANTA LOGIN INATIVO"));
  EXPECT_TRUE(Status().contains("AtivandoLogin"));
  long long ativo = 0;
  Servidor().ComBanco([&](TDevBanco& b) {
    ativo = ComoInt(b.Consulta("SELECT ativo FROM clientes WHERE email = 'ana@oficina.com'")[0][0]);
  });
  EXPECT_EQ(ativo, 1);
  EXPECT_EQ(BrevantaController().EmpresaId(), id);
}

TEST_F(ContaBrevantaTest, ServidorForaDoArNaoLoga) {
  ContaPronta("ana@oficina.com", true);
  Servidor().DefineFalha("/metodo/ReverseString", devserver::TFalhaRota{503});
  EXPECT_FALSE(BrevantaController().FazLogin("ana@oficina.com", Senha("segredo1")));
  EXPECT_EQ(Pedidos("GET", "/metodo/LoginCliente/ana@oficina.com/" + Senha("segredo1").toStdString()), 0);
}

TEST_F(ContaBrevantaTest, EntrarRegistraODispositivoQueFaltaNaListaEGuardaOLogin) {
  const int id = ContaPronta("ana@oficina.com", false);
  ASSERT_EQ(BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", true, kSerie, kMac),
            TClassBrevantaController::TResultadoEntrar::Logado);
  EXPECT_EQ(DonoDoScanner(kSerie), id);
  const QStringList log = Log();
  const int i = log.indexOf("ADICIONANDO NR SERIE");
  ASSERT_GE(i, 0);
  EXPECT_EQ(log.mid(i), (QStringList{"ADICIONANDO NR SERIE",
                                     "Empresa: " + QString::number(id) + " nrserie: 5000001 _mac: " + kMac,
                                     "PUT DO SCANNER", "NR SERIE ADICIONADO"}));
  EXPECT_TRUE(log.contains("CONFIG LOCAL SALVO COM SUCESSO"));
  EXPECT_TRUE(Status().contains("AdicionandoScanner"));
  // Kept connected: the settings file holds the login at once.
  auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
  ASSERT_NE(salvo, nullptr);
  EXPECT_EQ(salvo->ReadString("BREVANTA", "PW", ""), Senha("segredo1"));
  EXPECT_EQ(DeBase64(salvo->ReadString("BREVANTA", "OPERADOR", "")), "ana@oficina.com");
  EXPECT_TRUE(salvo->ReadBoolean("BREVANTA", "MANTER_CONECTADO", false));
}

TEST_F(ContaBrevantaTest, DispositivoDeOutraEmpresaDesconecta) {
  const int outra = ContaPronta("outra@oficina.com", true);
  ContaPronta("ana@oficina.com", false);
  ASSERT_EQ(BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", true, kSerie, kMac),
            TClassBrevantaController::TResultadoEntrar::ScannerRecusado);
  EXPECT_EQ(DonoDoScanner(kSerie), outra);
  EXPECT_TRUE(FDialogos.mensagens.contains("FALHA|EquipoDeOutraEmpresa"));
  EXPECT_TRUE(Log().contains(QStringLiteral("NR SERIE NÃO ADICIONADO"))) << Log().join('|').toStdString();
  EXPECT_FALSE(BrevantaController().Logado());
  EXPECT_EQ(BrevantaController().Scanners(), nullptr);
  EXPECT_FALSE(LeConfBoolean("BREVANTA", "MANTER_CONECTADO", true));
}

// A run without a Vexlin (the car read through an ELM327 adapter) knows no serial
// number: the login stands, and no scanner is registered under the company.
TEST_F(ContaBrevantaTest, SemVexlinEntraSemRegistrarScanner) {
  ContaPronta("ana@oficina.com", false);
  ASSERT_EQ(BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", false, 0, QString()),
            TClassBrevantaController::TResultadoEntrar::Logado);
  EXPECT_TRUE(BrevantaController().Logado());
  EXPECT_EQ(DonoDoScanner(0), 0);
  EXPECT_FALSE(Log().contains("ADICIONANDO NR SERIE"));
  EXPECT_TRUE(FDialogos.mensagens.isEmpty()) << FDialogos.mensagens.join('|').toStdString();
}

TEST_F(ContaBrevantaTest, CadastroCriaContaRegistraDispositivoESincroniza) {
  Servidor().DefineCadastroNorvik(
      kSerie, R"({"cod_Norvik": 77, "razao_Social_Norvik": "OFICINA NORVIK", "cNPJ": "11222333000181",
                  "telefones": [{"dDI": "+55", "dDD": "31", "telefone": "32221111"}]})");
  ASSERT_TRUE(BrevantaController().CadastrarEmpresa("nova@oficina.com", kMac, kSerie));
  int id = 0;
  Servidor().ComBanco([&](TDevBanco& b) {
    id = int(ComoInt(b.Consulta("SELECT id FROM empresas WHERE email = 'nova@oficina.com'")[0][0]));
  });
  EXPECT_EQ(EmpresaServidor(id, "data_Aceite"), "2026-12-01");
  EXPECT_EQ(EmpresaServidor(id, "cNPJ"), "11222333000181");
  EXPECT_EQ(DonoDoScanner(kSerie), id);
  int fones = 0;
  Servidor().ComBanco([&](TDevBanco& b) {
    fones = int(ComoInt(b.Consulta("SELECT COUNT(*) FROM telefones WHERE empresa_id = ?", {(long long)id})[0][0]));
  });
  EXPECT_EQ(fones, 1);
  EXPECT_EQ(Pedidos("GET", "/sync/SincronizaNrSerie/5000001/" + std::to_string(id)), 1);
  EXPECT_EQ(Pedidos("GET", "/sync/SincronizaTelefones/" + std::to_string(id)), 1);
  EXPECT_EQ(Status().mid(0, 2), (QStringList{"CadastrandoEmpresa", "ObtendoEmpresa"}));
  EXPECT_TRUE(Status().contains("AtivandoLogin"));
  // The user logs in next: nothing of the registration stays.
  EXPECT_FALSE(BrevantaController().Logado());
  EXPECT_EQ(BrevantaController().Scanners(), nullptr);
}

TEST_F(ContaBrevantaTest, CadastroComNomeProvisorioNaoSincroniza) {
  BrevantaController().DefinePlaceholderEmpresa("CADASTRE SUA EMPRESA");
  Servidor().CriaConta("nova@oficina.com", "x", "CADASTRE SUA EMPRESA");
  ASSERT_TRUE(BrevantaController().CadastrarEmpresa("nova@oficina.com", kMac, kSerie));
  for (const auto& p : Servidor().Pedidos()) EXPECT_NE(p.FAlvo.rfind("/sync/", 0), 0u) << p.FAlvo;
  BrevantaController().DefinePlaceholderEmpresa({});
}

TEST_F(ContaBrevantaTest, CadastroSemSerieOuEmailNaoChamaNada) {
  EXPECT_FALSE(BrevantaController().CadastrarEmpresa("nova@oficina.com", kMac, 0));
  EXPECT_FALSE(BrevantaController().CadastrarEmpresa("", kMac, kSerie));
  for (const auto& p : Servidor().Pedidos()) EXPECT_EQ(p.FAlvo.find("CadastrarCliente"), std::string::npos);
}

TEST_F(ContaBrevantaTest, LoginSalvoSoComSenhaEManterConectado) {
  ContaPronta("ana@oficina.com", true);
  EscreveConfString("BREVANTA", "OPERADOR", ParaBase64("ana@oficina.com"));
  EscreveConfString("BREVANTA", "PW", Senha("segredo1"));
  EscreveConfBoolean("BREVANTA", "MANTER_CONECTADO", false);
  EXPECT_EQ(LoginSalvo(), false);
  EXPECT_TRUE(Servidor().Pedidos().empty());

  EscreveConfBoolean("BREVANTA", "MANTER_CONECTADO", true);
  ASSERT_EQ(LoginSalvo(), true);
  EXPECT_EQ(BrevantaController().EmailOperador(), "ana@oficina.com");
  EXPECT_TRUE(BrevantaController().Logado());
  // Logged in: the start check does nothing more.
  Servidor().LimpaPedidos();
  EXPECT_EQ(LoginSalvo(), false);
  EXPECT_TRUE(Servidor().Pedidos().empty());

  // A fault this company's service knows, with its solution count.
  TClassFalhaObj& conhecida = BrevantaController().FalhasConhecidas().AddNew();
  conhecida.FID = 7;
  conhecida.FFALHA_PC = "P0105";
  conhecida.FQTD_SOLUCOES = 3;

  BrevantaController().Logout();
  EXPECT_FALSE(BrevantaController().Logado());
  // The next company to log in does not see this one's solution marks.
  EXPECT_EQ(BrevantaController().FalhasConhecidas().Count(), 0);
  EXPECT_EQ(IdFalhaServico(BrevantaController().FalhasConhecidas(), "P0105", QString()), -1);
  auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
  ASSERT_NE(salvo, nullptr);
  EXPECT_FALSE(salvo->ReadBoolean("BREVANTA", "MANTER_CONECTADO", true));
}

// ---------------------------------------------------------------- saved password

// A keyring in memory standing in for the desktop's. Each kind of request answers
// as the test sets it (taken when the request is made); held, the answers wait, as
// behind a prompt on the desktop, until Responde() gives them in order.
struct TChaveiroFalso : IChaveiro {
  using R = TResultadoChaveiro;
  std::map<QString, QString>* FDados;
  R FGrava = R::Ok, FLe = R::Ok, FApaga = R::Ok;
  bool FSegura = false;
  std::deque<std::function<void()>> FPendentes;
  QStringList FPedidos;  // "grava", "le", "apaga", in order
  explicit TChaveiroFalso(std::map<QString, QString>* d) : FDados(d) {}

  void SemServico() { FGrava = FLe = FApaga = R::SemServico; }
  void Grava(const QString& c, const QString& v, TAoResponderChaveiro cb) override {
    Atende("grava", FGrava, std::move(cb), [this, c, v](TRespostaChaveiro&) { (*FDados)[c] = v; });
  }
  void Le(const QString& c, TAoResponderChaveiro cb) override {
    Atende("le", FLe, std::move(cb), [this, c](TRespostaChaveiro& r) {
      auto it = FDados->find(c);
      if (it == FDados->end()) r.FResultado = R::Ausente;
      else r.FValor = it->second;
    });
  }
  void Apaga(const QString& c, TAoResponderChaveiro cb) override {
    Atende("apaga", FApaga, std::move(cb), [this, c](TRespostaChaveiro&) { FDados->erase(c); });
  }
  void Responde() {
    while (!FPendentes.empty()) {
      auto passo = std::move(FPendentes.front());
      FPendentes.pop_front();
      passo();
    }
  }

 private:
  // faz runs only when the keyring does what it was asked.
  void Atende(const char* pedido, R resultado, TAoResponderChaveiro cb, std::function<void(TRespostaChaveiro&)> faz) {
    FPedidos << pedido;
    auto passo = [resultado, cb = std::move(cb), faz = std::move(faz)] {
      TRespostaChaveiro r;
      r.FResultado = resultado;
      if (resultado == R::Ok) faz(r);
      else r.FErro = "falha simulada";
      cb(r);
    };
    if (FSegura) FPendentes.push_back(std::move(passo));
    else passo();
  }
};

class SenhaSalvaTest : public ContaBrevantaTest {
 protected:
  void SetUp() override {
    ContaBrevantaTest::SetUp();
    QDir().mkpath(Pastas::Base());
    auto c = std::make_unique<TChaveiroFalso>(&FChaveiro);
    FFalso = c.get();
    DefineChaveiro(std::move(c));
  }
  void TearDown() override {
    DefineChaveiro(nullptr);
    ContaBrevantaTest::TearDown();
  }
  QByteArray Arquivo() const { return ReadAll(Pastas::Base() + "conf_locais.jsn"); }
  QString PwNoArquivo() const {
    auto salvo = TClass_JsonIni::LoadFromFile(Pastas::Base() + "conf_locais.jsn");
    return salvo ? salvo->ReadString("BREVANTA", "PW", "") : QString("<sem arquivo>");
  }
  std::optional<QString> NoChaveiro() const {
    auto it = FChaveiro.find(TClassBrevantaController::ChaveSenha());
    return it == FChaveiro.end() ? std::nullopt : std::optional<QString>(it->second);
  }
  // Answered at once (the keyring is not held).
  static std::optional<bool> CarregaLoginSalvo() {
    std::optional<bool> temSenha;
    BrevantaController().CarregaLoginSalvo([&](bool t) { temSenha = t; });
    return temSenha;
  }
  // The messages the user read, as "TITLE|text".
  QStringList Mensagens() const { return FDialogos.mensagens; }
  void Entra(bool manter) {
    ASSERT_EQ(BrevantaController().EntrarNoSistema("ana@oficina.com", "segredo1", manter, kSerie, kMac),
              TClassBrevantaController::TResultadoEntrar::Logado);
  }
  std::map<QString, QString> FChaveiro;
  TChaveiroFalso* FFalso = nullptr;
};

// With a keyring the password lives there; the settings file says only that one is stored.
TEST_F(SenhaSalvaTest, OLoginMantidoGuardaASenhaNoChaveiroENaoNoArquivo) {
  ContaPronta("ana@oficina.com", true);
  Entra(true);
  EXPECT_EQ(NoChaveiro(), Senha("segredo1"));
  EXPECT_EQ(PwNoArquivo(), TClassBrevantaController::kMarcaSenhaNoChaveiro);
  EXPECT_FALSE(Arquivo().contains(Senha("segredo1").toUtf8()));
  EXPECT_FALSE(Arquivo().contains("segredo1"));
  EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();
  // The next start logs in with the keyring's password.
  BrevantaController().Limpa();
  ASSERT_EQ(LoginSalvo(), true);
  EXPECT_TRUE(BrevantaController().Logado());
  // Logout erases it from both places.
  BrevantaController().Logout();
  EXPECT_EQ(NoChaveiro(), std::nullopt);
  EXPECT_EQ(PwNoArquivo(), "");
  BrevantaController().Limpa();
  EXPECT_EQ(CarregaLoginSalvo(), false);
}

// What each way of leaving the login leaves saved, with and without a keyring.
TEST_F(SenhaSalvaTest, ManterConectadoDesligadoEOSemChaveiro) {
  ContaPronta("ana@oficina.com", true);
  struct Caso { const char* nome; bool chaveiro; bool manter; const char* noArquivo; bool noChaveiro; };
  const std::string pw = Senha("segredo1").toStdString();
  const Caso casos[] = {
      {"chaveiro, mantido", true, true, TClassBrevantaController::kMarcaSenhaNoChaveiro, true},
      {"chaveiro, desligado", true, false, "", false},
      {"sem chaveiro, mantido", false, true, pw.c_str(), false},
      {"sem chaveiro, desligado", false, false, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A password saved before (in the keyring too, when there is one): switching
    // off erases every copy.
    FChaveiro.clear();
    if (c.chaveiro) FChaveiro[TClassBrevantaController::ChaveSenha()] = "antiga";
    EscreveConfString("BREVANTA", "PW", "YW50aWdh");
    SalvaConfLocal();
    if (c.chaveiro) *FFalso = TChaveiroFalso(&FChaveiro);
    else FFalso->SemServico();
    BrevantaController().Limpa();
    Entra(c.manter);
    EXPECT_EQ(PwNoArquivo(), c.noArquivo);
    if (c.noChaveiro) EXPECT_EQ(NoChaveiro(), Senha("segredo1"));
    else EXPECT_EQ(NoChaveiro(), std::nullopt);
  }
  EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();
}

// The keyring that exists but does not keep the password, and the one that is not
// there at all: what the settings file holds afterwards, what the user reads, and
// whether the next start logs in by itself. Each case runs with the keyring
// answering at once and with its answer coming later (a prompt on the desktop).
TEST_F(SenhaSalvaTest, OQueFicaNoDiscoEOQueOUsuarioLeConformeOChaveiro) {
  using R = TResultadoChaveiro;
  const QString base64 = Senha("segredo1");
  const QString marca = TClassBrevantaController::kMarcaSenhaNoChaveiro;
  struct Caso {
    const char* nome;
    R grava, apaga;
    bool sai;            // the user logs out after the login
    QString noArquivo;   // "PW" in conf_locais.jsn at the end
    bool noChaveiro;     // the password still in the keyring at the end
    QString mensagem;    // the start of what the user reads; empty: nothing
    bool proximoInicioEntra;
  };
  const Caso casos[] = {
      {"sem serviço de chaveiro", R::SemServico, R::SemServico, false, base64, false, "", true},
      {"chaveiro recusa", R::Recusado, R::Ok, false, "", false,
       "ATENCAO|A senha não foi guardada: o chaveiro da área de trabalho recusou.", false},
      {"pedido cancelado", R::Cancelado, R::Ok, false, "", false,
       "ATENCAO|A senha não foi guardada: o pedido do chaveiro foi cancelado.", false},
      {"falha ao apagar na saída", R::Ok, R::Recusado, true, marca, true,
       "ATENCAO|A senha do Brevanta não foi apagada: o chaveiro da área de trabalho recusou. Ela pode continuar "
       "guardada no chaveiro da área de trabalho",
       false},
  };
  ContaPronta("ana@oficina.com", true);
  for (const Caso& c : casos) {
    for (const bool depois : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (depois ? ", resposta depois" : ", resposta na hora"));
      FChaveiro.clear();
      EscreveConfString("BREVANTA", "PW", "");
      SalvaConfLocal();
      FDialogos.mensagens.clear();
      *FFalso = TChaveiroFalso(&FChaveiro);
      FFalso->FGrava = c.grava;
      FFalso->FApaga = c.apaga;
      FFalso->FSegura = depois;
      BrevantaController().Limpa();

      Entra(true);
      FFalso->Responde();
      // Logged in for this run whatever the keyring did.
      EXPECT_TRUE(BrevantaController().Logado());
      if (c.sai) {
        BrevantaController().Logout();
        FFalso->Responde();
        EXPECT_FALSE(LeConfBoolean("BREVANTA", "MANTER_CONECTADO", true));
      }

      EXPECT_EQ(PwNoArquivo(), c.noArquivo);
      if (c.noArquivo != base64) {
        EXPECT_FALSE(Arquivo().contains(base64.toUtf8()));
      }
      EXPECT_FALSE(Arquivo().contains("segredo1"));
      EXPECT_EQ(NoChaveiro().has_value(), c.noChaveiro);
      if (c.mensagem.isEmpty()) {
        EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();
      } else {
        ASSERT_EQ(Mensagens().size(), 1) << Mensagens().join('\n').toStdString();
        EXPECT_TRUE(Mensagens()[0].startsWith(c.mensagem)) << Mensagens()[0].toStdString();
      }
      // Read and answered: the message waits for the user until then.
      EXPECT_EQ(TDialogos::MensagemVisivel(), !c.mensagem.isEmpty());
      if (TDialogos::MensagemVisivel()) TDialogos::PressionaOk();

      // The next start: logged in by itself only from a password that was kept.
      BrevantaController().Limpa();
      Servidor().LimpaPedidos();
      LoginSalvo();
      FFalso->Responde();
      EXPECT_EQ(FLoginSalvo, c.proximoInicioEntra);
      EXPECT_EQ(BrevantaController().Logado(), c.proximoInicioEntra);
      if (!c.proximoInicioEntra) {
        EXPECT_TRUE(Servidor().Pedidos().empty());
      }
    }
  }
}

// The keyring's prompt on the desktop does not hold the login: the user is logged
// in and the login's settings are written while the keyring still asks; the
// dismissed prompt is then told once, and nothing of the password is on disk.
TEST_F(SenhaSalvaTest, OLoginNaoEsperaOChaveiro) {
  ContaPronta("ana@oficina.com", true);
  FFalso->FSegura = true;
  FFalso->FGrava = TResultadoChaveiro::Cancelado;
  Entra(true);
  EXPECT_TRUE(BrevantaController().Logado());
  EXPECT_EQ(FFalso->FPendentes.size(), 1u);
  EXPECT_TRUE(Mensagens().isEmpty());
  EXPECT_TRUE(LeConfBoolean("BREVANTA", "MANTER_CONECTADO", false));
  EXPECT_FALSE(Arquivo().contains(Senha("segredo1").toUtf8()));
  EXPECT_TRUE(Log().contains("CONFIG LOCAL SALVO COM SUCESSO"));

  FFalso->Responde();
  EXPECT_EQ(Mensagens(), QStringList{"ATENCAO|A senha não foi guardada: o pedido do chaveiro foi cancelado. Na "
                                     "próxima vez que abrir o programa, o Brevanta pedirá a senha de novo."});
  EXPECT_EQ(PwNoArquivo(), "");
  EXPECT_FALSE(Arquivo().contains(Senha("segredo1").toUtf8()));
  EXPECT_TRUE(BrevantaController().Logado());
}

// Answers overtaken by a later step change nothing: a logout while the keyring
// still asks to store leaves no password anywhere and no message about the store;
// a saved login the keyring gives after the user logged in and out by hand is not
// done.
TEST_F(SenhaSalvaTest, RespostasUltrapassadasNaoMudamNada) {
  ContaPronta("ana@oficina.com", true);
  FFalso->FSegura = true;
  FFalso->FGrava = TResultadoChaveiro::Cancelado;
  Entra(true);
  BrevantaController().Logout();
  FFalso->Responde();
  EXPECT_EQ(FFalso->FPedidos, (QStringList{"grava", "apaga"}));
  EXPECT_EQ(NoChaveiro(), std::nullopt);
  EXPECT_EQ(PwNoArquivo(), "");
  EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();

  // Saved login again; the start check asks the keyring, the user logs in and out meanwhile.
  *FFalso = TChaveiroFalso(&FChaveiro);
  Entra(true);
  BrevantaController().Limpa();
  FFalso->FSegura = true;
  EXPECT_EQ(LoginSalvo(), std::nullopt);
  Entra(true);
  BrevantaController().Logout();
  Servidor().LimpaPedidos();
  FFalso->Responde();
  EXPECT_EQ(FLoginSalvo, false);
  EXPECT_FALSE(BrevantaController().Logado());
  EXPECT_TRUE(Servidor().Pedidos().empty());
  EXPECT_EQ(NoChaveiro(), std::nullopt);
  EXPECT_EQ(PwNoArquivo(), "");
  EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();
}

// The start check when the keyring does not give the saved password: no login, a
// word to the user unless the user dismissed the prompt, and an entry erased by
// hand forgets the marker.
TEST_F(SenhaSalvaTest, OChaveiroQueNaoDaASenhaNoInicio) {
  using R = TResultadoChaveiro;
  const QString marca = TClassBrevantaController::kMarcaSenhaNoChaveiro;
  struct Caso { const char* nome; R le; bool entrada; QString noArquivo; QString mensagem; };
  const Caso casos[] = {
      {"recusa", R::Recusado, true, marca,
       "ATENCAO|O login salvo do Brevanta não foi feito: o chaveiro da área de trabalho recusou."},
      {"sem serviço", R::SemServico, true, marca,
       "ATENCAO|O login salvo do Brevanta não foi feito: não há chaveiro na área de trabalho."},
      {"cancelado", R::Cancelado, true, marca, ""},
      {"apagada à mão", R::Ok, false, "", ""},
  };
  ContaPronta("ana@oficina.com", true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EscreveConfString("BREVANTA", "OPERADOR", ParaBase64("ana@oficina.com"));
    EscreveConfString("BREVANTA", "PW", marca);
    EscreveConfBoolean("BREVANTA", "MANTER_CONECTADO", true);
    SalvaConfLocal();
    FChaveiro.clear();
    if (c.entrada) FChaveiro[TClassBrevantaController::ChaveSenha()] = Senha("segredo1");
    FFalso->FLe = c.le;
    FDialogos.mensagens.clear();
    BrevantaController().Limpa();
    Servidor().LimpaPedidos();
    EXPECT_EQ(LoginSalvo(), false);
    EXPECT_FALSE(BrevantaController().Logado());
    EXPECT_TRUE(Servidor().Pedidos().empty());
    EXPECT_EQ(PwNoArquivo(), c.noArquivo);
    if (c.mensagem.isEmpty()) {
      EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join('\n').toStdString();
    } else {
      ASSERT_EQ(Mensagens().size(), 1);
      EXPECT_TRUE(Mensagens()[0].startsWith(c.mensagem)) << Mensagens()[0].toStdString();
    }
    if (TDialogos::MensagemVisivel()) TDialogos::PressionaOk();
  }
}

// A password an older version wrote to the settings file moves to the keyring at the
// first start and leaves the file.
TEST_F(SenhaSalvaTest, ASenhaDeUmaVersaoAntigaVaiParaOChaveiro) {
  ContaPronta("ana@oficina.com", true);
  EscreveConfString("BREVANTA", "OPERADOR", ParaBase64("ana@oficina.com"));
  EscreveConfString("BREVANTA", "PW", Senha("segredo1"));
  EscreveConfBoolean("BREVANTA", "MANTER_CONECTADO", true);
  SalvaConfLocal();
  ASSERT_TRUE(Arquivo().contains(Senha("segredo1").toUtf8()));
  ASSERT_EQ(LoginSalvo(), true);
  EXPECT_EQ(NoChaveiro(), Senha("segredo1"));
  EXPECT_EQ(PwNoArquivo(), TClassBrevantaController::kMarcaSenhaNoChaveiro);
  EXPECT_FALSE(Arquivo().contains(Senha("segredo1").toUtf8()));
}

// The operator's password changed on the service: the saved login follows it, so the
// next automatic login does not fail.
TEST_F(SenhaSalvaTest, TrocarASenhaDoOperadorAtualizaASenhaSalva) {
  ContaPronta("ana@oficina.com", true);
  Entra(true);
  ASSERT_NE(BrevantaController().Operador(), nullptr);
  TClassBrevantaUsuario& u = *BrevantaController().Operador();
  TFormOperador f;
  f.Carrega(u, "OPERADOR");
  f.FSenha = "novasenha9";
  ASSERT_TRUE(f.Confirma(u, false));
  EXPECT_EQ(NoChaveiro(), Senha("novasenha9"));
  BrevantaController().Limpa();
  ASSERT_EQ(LoginSalvo(), true);
  EXPECT_TRUE(BrevantaController().Logado());
}

// A failed login call leaves no e-mail address in the debug log, whatever failed.
TEST_F(ContaBrevantaTest, OLogDeUmLoginQueFalhaNaoTemEmail) {
  ContaPronta("ana.souza@oficina.com", true);
  for (const char* prefixo : {"/metodo/LoginCliente", "/metodo/Empresa", "/metodo/"}) {
    Servidor().DefineFalha(prefixo, devserver::TFalhaRota{500});
    BrevantaController().Limpa();
    EXPECT_FALSE(BrevantaController().FazLogin("ana.souza@oficina.com", Senha("segredo1")));
    Servidor().LimpaFalhas();
  }
  TDebug::SalvaDump("LoginFalhou");
  QStringList lidos;
  for (const QFileInfo& a : QDir(Pastas::Logs()).entryInfoList(QDir::Files)) {
    const QByteArray t = ReadAll(a.absoluteFilePath());
    lidos << a.fileName();
    EXPECT_FALSE(t.contains("ana.souza")) << a.fileName().toStdString();
    EXPECT_FALSE(t.contains("@oficina")) << a.fileName().toStdString();
    EXPECT_FALSE(t.contains("%40oficina")) << a.fileName().toStdString();
    EXPECT_FALSE(t.contains(Senha("segredo1").toUtf8())) << a.fileName().toStdString();
  }
  EXPECT_GE(lidos.size(), 2) << "the failed calls were logged";
}

TEST_F(ContaBrevantaTest, EmpresaIlegivelMostraFalhaEMantemOEstado) {
  ContaPronta("ana@oficina.com", true);
  ASSERT_TRUE(BrevantaController().FazLogin("ana@oficina.com", Senha("segredo1")));
  const int id = BrevantaController().EmpresaId();
  // A method root whose company reply is not an object.
  Publica("m/ReverseString/ServidorOnline", R"({"result":["enilnOrodivreS"]})");
  Publica("m/Empresa/ana@oficina.com", R"({"result":[[1,2]]})");
  RaizDeArquivos(&TClassServicosConfig::FBrevantaMetodo, "m/");
  EXPECT_FALSE(BrevantaController().ObtemEmpresa("ana@oficina.com"));
  ASSERT_FALSE(FDialogos.mensagens.isEmpty());
  EXPECT_TRUE(FDialogos.mensagens.last().startsWith("FALHA|FalhaLerEmpresa\n")) << FDialogos.mensagens.last().toStdString();
  ASSERT_NE(BrevantaController().Empresa(), nullptr);
  EXPECT_EQ(BrevantaController().EmpresaId(), id);
}

}  // namespace
}  // namespace tovra::test
