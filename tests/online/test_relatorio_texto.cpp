// A diagnosis report laid out as the report screen and the shared text show it.
#include <gtest/gtest.h>

#include "common/idioma.h"
#include "online/relatorio_texto.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("\", \"").toStdString() << '}'; }

namespace tovra {
namespace {

// A report as the service sends it: two systems (one without faults), a fault with
// and one without a solution, a hand-added fault, a customer with e-mail.
TClassBrevantaRelatorio Relatorio(bool comEmail, int fones) {
  TClassBrevantaRelatorio r;
  r.FID = "D1";
  r.FData = "28/11/2026";
  r.FHora = "09:15";
  r.FNr_Serie = 5000001;
  r.FUsuario.FNome = "CARLOS ALMEIDA";
  auto& e = r.FEmpresa;
  e.FRazao_Social = "AUTO MECANICA BOA VIAGEM LTDA";
  e.FCNPJ = "11222333000181";
  e.FEndereco = "PRAÇA DA SÉ";
  e.FNumero = "100";
  e.FBairro = "SÉ";
  e.FCidade = "SÃO PAULO";
  e.FEstado = "SP";
  e.FSite = "www.boaviagem.demo";
  const char* numeros[] = {"33334444", "987654321"};
  for (int i = 0; i < fones; ++i) {
    auto& t = e.FListaTelefone.AddNew();
    t.FDDD = "11";
    t.FTelefone = numeros[i];
  }
  auto& c = r.FCliente;
  c.FNOME = "MARIA SOUZA";
  if (comEmail) c.FEMAIL = "maria@cliente.demo";
  auto& outro = c.FListaVeiculos.AddNew();
  outro.FPLACA = "OUT0000";
  auto& v = c.FListaVeiculos.AddNew();
  v.FPLACA = "ABC1D23";
  v.FMONTADORA_STR = "VOLKSWAGEN";
  v.FGRUPO_MODELO_STR = "GOL";
  v.FMODELO_STR = "1.0 MPI";
  v.FANO = 2019;
  v.FSelecionado = true;
  auto& s1 = r.FListaLogs.AddNew();
  s1.FMONTADORA_STR = "VOLKSWAGEN";
  s1.FMODELO_STR = "1.0 MPI";
  s1.FSISTEMA_STR = "INJEÇÃO";
  auto& f1 = s1.FListaFalhas.AddNew();
  f1.FFALHA_PC = "P0100";
  f1.FDESCRICAO = "Sensor de fluxo de ar";
  f1.FSolucao.FDescricao = "Verificar conector";
  auto& f2 = s1.FListaFalhas.AddNew();
  f2.FFALHA_PC = "P0300";
  f2.FDESCRICAO = "Falha de ignição";
  auto& s2 = r.FListaLogs.AddNew();
  s2.FSISTEMA_STR = "ABS";
  auto& x = r.FListaFalhasExtra.AddNew();
  x.FFalhaExtra.FDescricao = "Ruído na suspensão";
  x.FSolucao.FDescricao = "Trocar buchas";
  return r;
}

TEST(RelatorioTexto, BlocosDaTela) {
  const auto r = Relatorio(true, 2);
  EXPECT_EQ(TituloRelatorio(r), "Operador: CARLOS ALMEIDA - Dt/Hr: 28/11/2026 09:15");
  const TBlocoEmpresa b = BlocoEmpresa(r.FEmpresa);
  EXPECT_EQ(b.FNome, "AUTO MECANICA BOA VIAGEM LTDA");
  EXPECT_EQ(b.FLinhas, (QStringList{"CNPJ: 11.222.333/0001-81", "End.: PRAÇA DA SÉ, 100 - SÃO PAULO/SP",
                                    "Tels: (11) 3333-4444 / (11) 98765-4321", "Site: www.boaviagem.demo"}));
  EXPECT_EQ(LinhaTelefones(Relatorio(true, 1).FEmpresa, false), "Tel: (11) 3333-4444");
  EXPECT_EQ(LinhaTelefones(Relatorio(true, 0).FEmpresa, false), "");
  // The selected vehicle, not the first one.
  EXPECT_EQ(BlocoCliente(r), (QStringList{"MARIA SOUZA e-mail: maria@cliente.demo",
                                          "Placa: ABC1D23 - Veí.: VOLKSWAGEN GOL 1.0 MPI - Ano: 2019"}));
  EXPECT_TRUE(BlocoCliente(Relatorio(false, 1)).isEmpty());
}

TEST(RelatorioTexto, LinhasDeFalhaComSistemaSemFalhas) {
  const auto linhas = LinhasFalhas(Relatorio(true, 1), false);
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0].FTexto, "P0100 - SENSOR DE FLUXO DE AR");
  EXPECT_EQ(linhas[0].FSolucao, "Verificar conector");
  EXPECT_EQ(linhas[1].FTexto, "P0300 - FALHA DE IGNIÇÃO");
  EXPECT_EQ(linhas[1].FSolucao, "");
  EXPECT_EQ(linhas[2].FTexto, "NENHUMA FALHA NO SISTEMA");
  EXPECT_TRUE(linhas[2].FSemFalha);
  EXPECT_EQ(linhas[3].FTexto, "RUÍDO NA SUSPENSÃO");
  EXPECT_TRUE(linhas[3].FManual);
  const auto comSistemas = LinhasFalhas(Relatorio(true, 1), true);
  ASSERT_EQ(comSistemas.size(), 6u);
  EXPECT_EQ(comSistemas[0].FSistema, "VOLKSWAGEN 1.0 MPI - INJEÇÃO");
  EXPECT_EQ(comSistemas[4].FTexto, "NENHUMA FALHA NO SISTEMA");
}

TEST(RelatorioTexto, TextoCompartilhado) {
  const QString sep(43, '-');
  EXPECT_EQ(TextoCompartilhar(Relatorio(true, 1)).split('\n'),
            (QStringList{"RELATÓRIO BREVANTA", "ID: D1", "OPERADOR: CARLOS ALMEIDA", "DATA/HORA: 28/11/2026 09:15",
                         "*** DADOS DA EMPRESA ***", "AUTO MECANICA BOA VIAGEM LTDA", "CNPJ: 11.222.333/0001-81",
                         "END.: PRAÇA DA SÉ, 100 - SÉ - SÃO PAULO/SP", "TEL: (11) 3333-4444",
                         "SITE: www.boaviagem.demo", "*** DADOS DO CLIENTE ***", "MARIA SOUZA",
                         "E-MAIL: maria@cliente.demo", "Placa: ABC1D23", "Veí.: VOLKSWAGEN GOL 1.0 MPI - Ano: 2019",
                         "*** FALHAS / SOLUÇÕES ***", "FALHA: P0100 - SENSOR DE FLUXO DE AR",
                         "SOLUÇÃO: Verificar conector", sep, "FALHA: P0300 - FALHA DE IGNIÇÃO", sep,
                         "FALHA: RUÍDO NA SUSPENSÃO", "SOLUÇÃO: Trocar buchas", sep}));
  // Without a customer e-mail and a site, their lines are left out; two phones.
  auto r = Relatorio(false, 2);
  r.FEmpresa.FSite.clear();
  const QStringList l = TextoCompartilhar(r).split('\n');
  EXPECT_FALSE(l.contains("*** DADOS DO CLIENTE ***"));
  EXPECT_FALSE(l.join('|').contains("SITE:"));
  EXPECT_TRUE(l.contains("TELS: (11) 3333-4444 / (11) 98765-4321"));
}

// A report made in Spanish or English is laid out in that language whatever the
// program shows now, its date as the language writes it (month first in English).
TEST(RelatorioTexto, NoIdiomaEmQueFoiFeito) {
  struct Caso {
    const char* idioma;
    QStringList inicio;     // the shared text's first lines
    QString titulo;         // the screen's title line
    QString semFalha;       // a system without faults
    QString endereco;       // the workshop block's address line
  };
  const Caso casos[] = {
      {"ES",
       {"INFORME BREVANTA", "ID: D1", "OPERADOR: CARLOS ALMEIDA", "FECHA/HORA: 28/11/2026 09:15",
        "*** DATOS DE LA EMPRESA ***"},
       "Operador: CARLOS ALMEIDA - Fecha/Hora: 28/11/2026 09:15", "NINGUNA FALLA EN EL SISTEMA",
       "Dir.: PRAÇA DA SÉ, 100 - SÃO PAULO/SP"},
      {"EN",
       {"BREVANTA REPORT", "ID: D1", "OPERATOR: CARLOS ALMEIDA", "DATE/TIME: 11/28/2026 09:15",
        "*** COMPANY DETAILS ***"},
       "Operator: CARLOS ALMEIDA - Date/Time: 11/28/2026 09:15", "NO FAULT IN THE SYSTEM",
       "Addr.: PRAÇA DA SÉ, 100 - SÃO PAULO/SP"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.idioma);
    auto r = Relatorio(true, 1);
    r.FDataSQL = "2026-11-28";
    r.FIdioma = c.idioma;
    const QStringList l = TextoCompartilhar(r).split('\n');
    EXPECT_EQ(l.mid(0, 5), c.inicio);
    EXPECT_FALSE(l.join('|').contains(QStringLiteral("SOLUÇÃO"))) << l.join('|').toStdString();
    EXPECT_EQ(TituloRelatorio(r), c.titulo);
    EXPECT_EQ(LinhasFalhas(r, false)[2].FTexto, c.semFalha);
    EXPECT_EQ(BlocoEmpresa(r.FEmpresa, IdiomaRelatorio(r)).FLinhas[1], c.endereco);
  }
  // Without a language of its own or kept for its id: the run's (Portuguese here).
  EXPECT_EQ(IdiomaRelatorio(Relatorio(true, 1)), "PT");
}

TEST(RelatorioTexto, LinhasDaLista) {
  EXPECT_EQ(LinhasListaRelatorio(Relatorio(true, 1)),
            (QStringList{"Data/Hora: 28/11/2026 09:15 - Cliente: MARIA SOUZA", "Nr. Série: 5000001 - Placa: OUT0000",
                         " -   Ano: 0"}));
  EXPECT_EQ(LinhaQtdRelatorios(4), "Qtd. de Relatórios: 4");
}

// The report list writes the server's "HH:mm" times as the language writes times.
TEST(RelatorioTexto, HorasDaListaComoOIdiomaEscreve) {
  struct Caso {
    const char* hora;
    const char* idioma;
    const char* esperado;
  };
  const Caso casos[] = {
      {"09:15", "PT", "09:15"},       {"09:15", "ES", "09:15"},       {"09:15", "EN", "9:15 AM"},
      {"21:05", "EN", "9:05 PM"},     {"00:40", "EN", "12:40 AM"},    {"12:00", "EN", "12:00 PM"},
      {"21:05:30", "EN", "9:05:30 PM"}, {"21:05:30", "PT", "21:05:30"}, {"9:15", "PT", "09:15"},
      // Not a time: shown as the server wrote it.
      {"", "EN", ""},                 {"25:10", "EN", "25:10"},       {"manhã", "PT", "manhã"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(HoraListaRelatorio(QString::fromUtf8(c.hora), c.idioma), QString::fromUtf8(c.esperado))
        << c.hora << " " << c.idioma;

  struct VoltaAoPortugues {
    ~VoltaAoPortugues() { TIdioma::Limpa(); }
  } volta;
  ASSERT_TRUE(TIdioma::Define("EN"));
  EXPECT_EQ(LinhasListaRelatorio(Relatorio(true, 1)).first(), "Date/Time: 11/28/2026 9:15 AM - Customer: MARIA SOUZA");
}

}  // namespace
}  // namespace tovra
