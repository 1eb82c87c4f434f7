// Questions with two answers, the catalogue entry of a system with its JSON form,
// the lists of entries, and the recent-vehicle record.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "diagnosis/infoadicional.h"
#include "diagnosis/infodiagnostico.h"
#include "diagnosis/ultacessados.h"

// Gives gtest a quoted, readable form of QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tovra {
namespace {

// Collects member names in the order the Json iterator yields them, so the tests can check the
// order of members as well as their presence.
std::vector<std::string> Membros(const Json& j) {
  std::vector<std::string> r;
  for (auto it = j.begin(); it != j.end(); ++it) r.push_back(it.key());
  return r;
}

TEST(InfoAdicional, AnswerCodes) {
  // Codes 1 to 8 and 99 map to two-digit hex answer bytes, and the mapping is not in sequence: 4
  // gives 44, 8 gives 3E and 99 gives 43.
  const std::vector<std::pair<int, QString>> casos = {{1, "40"}, {2, "41"}, {3, "42"}, {4, "44"}, {5, "45"},
                                                      {6, "46"}, {7, "47"}, {8, "3E"}, {99, "43"}};
  for (const auto& [c, b] : casos) EXPECT_EQ(CodigoRespostaInfo(c), b) << c;
  // Every other code, including 0 and negatives, must throw invalid_argument with that exact
  // message. ADD_FAILURE flags a code that returned a value instead.
  for (int c : {0, 9, 98, 100, -1}) {
    try {
      CodigoRespostaInfo(c);
      ADD_FAILURE() << c;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Código de Info inválido");
    }
  }
  TClassInfoAdicional i;
  i.FBtn1Cod = 5;
  i.FBtn2Cod = 300;
  // Button codes print as uppercase hex with at least two digits: 5 becomes "05" and 300 becomes
  // "12C".
  EXPECT_EQ(i.GetBtn1CodHex(), "05");
  EXPECT_EQ(i.GetBtn2CodHex(), "12C");
}

TEST(TClassDiagnostico, CreationFillsIdAndDates) {
  const QDateTime t(QDate(2021, 3, 4), QTime(5, 6, 7));
  TClassDiagnostico d(1234, "2.1.0", 3, 9999, t);
  // FDiagID joins the creation time as yyMMddhhmmss with the first and fourth constructor
  // arguments: 210304050607 + 1234 + 9999. The case with 7 and 12 shows these are not padded:
  // ...0607 + 7 + 0012? No, simply 7 then 0012 would pad; the result 70012 is 7 followed by 0012
  // only if 12 is padded to four digits.
  EXPECT_EQ(d.FDiagID, "21030405060712349999");
  EXPECT_EQ(d.FData, "04/03/2021");
  EXPECT_EQ(d.FDataSQL, "2021-03-04");
  EXPECT_EQ(d.FHora, "05:06:07");
  EXPECT_EQ(TClassDiagnostico(7, "", 0, 12, t).FDiagID, "21030405060770012");
  EXPECT_TRUE(d.FListaFalhas.IsEmpty());
}

TEST(TClassDiagnostico, JsonFormRoundTripsWithQuotesAndAccents) {
  // Quotes, an apostrophe, accents and '>' in the description, plus accents in the client object,
  // must survive a dump and parse.
  TClassDiagnostico d(1234, "2.1.0", 3, 9999);
  d.FSistemaDesc = "INJ. \"MAGNETI\" D'ÁGUA (09 >)";
  d.FComunicou = true;
  d.FCliente = std::make_unique<TObjetoJson>();
  d.FCliente->valor = {{"nome", "Oficina São João"}};
  TClassFalhaDTB& f = d.FListaFalhas.AddNew();
  f.FFalhaPC = "P0105";
  const Json j = ParaJson(d);
  const auto m = Membros(j);
  // The JSON form has exactly 35 members in a fixed order. The checked indices pin the first two,
  // two in the middle and the last two.
  ASSERT_EQ(m.size(), 35u);
  EXPECT_EQ(m[0], "pk_Value");
  EXPECT_EQ(m[1], "diagID");
  EXPECT_EQ(m[7], "nrSerieDiag");
  EXPECT_EQ(m[8], "sP");
  EXPECT_EQ(m[32], "dataSQL");
  EXPECT_EQ(m[34], "listaFalhas");
  // An absent vehicle is written as null and read back as an empty pointer, while the client
  // object is rebuilt.
  EXPECT_TRUE(j["veiculo"].is_null());
  TClassDiagnostico e;
  DeJson(Json::parse(j.dump()), e);
  EXPECT_EQ(e.FSistemaDesc, d.FSistemaDesc);
  EXPECT_EQ(e.FDiagID, d.FDiagID);
  ASSERT_TRUE(e.FCliente);
  EXPECT_EQ(e.FCliente->valor["nome"], "Oficina São João");
  EXPECT_FALSE(e.FVeiculo);
  ASSERT_EQ(e.FListaFalhas.Count(), 1);
  EXPECT_EQ(e.FListaFalhas[0].FFalhaPC, "P0105");
}

TEST(TClassDiagnostico, NativeSystem) {
  QTemporaryDir dir;
  // A system counts as native when the folder holds its id, padded to five digits, with the .v4
  // extension: 123 finds 00123.v4 and 124 finds nothing. Id 700 is native with no file present.
  QFile f(dir.path() + "/00123.v4");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  TClassDiagnostico d;
  d.FSistemaID = 123;
  EXPECT_TRUE(d.SistemaNativo(dir.path()));
  d.FSistemaID = 124;
  EXPECT_FALSE(d.SistemaNativo(dir.path()));
  d.FSistemaID = 700;
  EXPECT_TRUE(d.SistemaNativo(dir.path()));
}

TEST(TListaDiagnosticos, CursorCountsAndJsonForm) {
  TListaDiagnosticos l(TTipoListaDiagnostico::ldUltimosSistemas);
  // Primeiro returns null on an empty list. Otherwise it puts the cursor on the first item, and
  // Proximo advances it.
  EXPECT_EQ(l.Primeiro(), nullptr);
  for (int i = 0; i < 3; ++i) {
    auto d = std::make_unique<TClassDiagnostico>();
    d->FSistemaID = 100 + i;
    d->FComunicou = i != 1;
    if (i == 2) d->FAdaptadorProg = "06 01 10";
    l.Add(std::move(d));
  }
  EXPECT_EQ(l.Primeiro()->FSistemaID, 100);
  EXPECT_FALSE(l.Ultimo());
  EXPECT_EQ(l.Proximo()->FSistemaID, 101);
  EXPECT_EQ(l.Proximo()->FSistemaID, 102);
  EXPECT_TRUE(l.Ultimo());
  // Past the end, Proximo returns null but Atual stays on the last item, which is why the JSON
  // index below is 2.
  EXPECT_EQ(l.Proximo(), nullptr);
  EXPECT_EQ(l.Atual()->FSistemaID, 102);
  // Ids 100 and 102 communicated, giving 2. Only 102 has FAdaptadorProg set, giving the single
  // adapter count.
  EXPECT_EQ(l.QtdSistemasOk(), 2);
  EXPECT_EQ(l.QtdSistemasComAdaptadorOBD(), 1);

  const Json j = ParaJson(l);
  // listHelper's first element carries the item count, and tipo is written as the enumerator's
  // name.
  EXPECT_EQ(Membros(j), (std::vector<std::string>{"ownsObjects", "listHelper", "items", "index", "tipo"}));
  EXPECT_EQ(j["index"], 2);
  EXPECT_EQ(j["tipo"], "ldUltimosSistemas");
  EXPECT_EQ(j["listHelper"][0], 3);
  TListaDiagnosticos r;
  DeJson(Json::parse(j.dump()), r);
  EXPECT_EQ(r.Count(), 3);
  EXPECT_EQ(r.FIndex, 2);
  EXPECT_EQ(r.FTipo, TTipoListaDiagnostico::ldUltimosSistemas);
  // LimpaComunicou clears FComunicou on every item, so the count of systems that communicated
  // drops to zero.
  r.LimpaComunicou();
  EXPECT_EQ(r.QtdSistemasOk(), 0);
}

// The recent-vehicle record reads and writes the snake_case names of the device's JSON, not its
// field names. Nested lista_dtc and zintra.lista_pids become vectors.
TEST(TClassJsonUltAcessado, ExplicitMemberNames) {
  const char* texto = R"J({"str_data":"04/03/2021","str_montadora":"VOLKSWAGEN","str_grupo_modelo":"GOL",
    "str_modelo":"GOL G5 1.0","str_sistema":"INJEÇÃO \"ME7\"","str_ano":" (08 > 12)","sistema_id":101,
    "modelo_id":1001,"categoria":1,"lista_dtc":[{"codigo":"P0105","descricao":"Sensor MAP","status":"Presente"}],
    "zintra":{"lista_pids":[{"pid":1001,"valor_min":650.5,"valor_max":900,"formatacao":129,"classificacao":2}]}})J";
  TClassJsonUltAcessado u;
  DeJson(Json::parse(texto), u);
  EXPECT_EQ(u.StrSistema, "INJEÇÃO \"ME7\"");
  EXPECT_EQ(u.SistemaId, 101);
  ASSERT_EQ(u.ListaDtc.size(), 1u);
  EXPECT_EQ(u.ListaDtc[0].Status, "Presente");
  ASSERT_EQ(u.Zintra.ListaPids.size(), 1u);
  EXPECT_DOUBLE_EQ(u.Zintra.ListaPids[0].Valor_min, 650.5);
  EXPECT_EQ(u.Zintra.ListaPids[0].Classificacao, 2);
  const Json j = ParaJson(u);
  EXPECT_EQ(Membros(j), (std::vector<std::string>{"str_data", "str_montadora", "str_grupo_modelo", "str_modelo",
                                                  "str_sistema", "str_ano", "sistema_id", "modelo_id", "categoria",
                                                  "lista_dtc", "zintra"}));
  TClassJsonUltAcessado vazio;
  // A default record still writes zintra as an object rather than null.
  EXPECT_TRUE(ParaJson(vazio)["zintra"].is_object());
}

// The device's file of recent systems as read from it: a three-byte header, then
// a JSON array with tabs and line ends, in Windows-1252.
TEST(TClassJsonUltAcessado, DecodingTheDevicesRecentSystemsFile) {
  // A three-byte "LS\x01" header comes before the array. C7 and C3 are the Windows-1252 bytes of Ç
  // and Ã in "INJEÇÃO".
  const QByteArray arquivo = QByteArray("LS\x01[\n\t{\"str_sistema\":\"INJE\xC7\xC3O\",\"sistema_id\":512},\n") +
                             "\t{\"sistema_id\":513,\"lista_dtc\":[{\"codigo\":\"P0100\"}]}\n]";
  std::vector<TClassJsonUltAcessado> lista;
  // Tabs and line ends inside the array are accepted, and members an object lacks keep their
  // defaults.
  ASSERT_TRUE(DecodificaUltAcessados(FromBytes(arquivo), lista));
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].StrSistema, QString::fromUtf8("INJEÇÃO"));
  EXPECT_EQ(lista[0].SistemaId, 512);
  ASSERT_EQ(lista[1].ListaDtc.size(), 1u);
  EXPECT_EQ(lista[1].ListaDtc[0].Codigo, "P0100");

  struct Caso {
    const char* nome;
    QByteArray arquivo;
  } ruins[] = {
      {"cut short", "LS\x01[{\"sistema_id\":5"},
      {"an object, not an array", "LS\x01{\"sistema_id\":5}"},
      {"a member of the wrong type", "LS\x01[{\"lista_dtc\":5}]"},
      {"nothing after the header", "LS\x01"},
  };
  for (const Caso& c : ruins) {
    // The list is filled first, so each failing case shows that a failed decode empties it rather
    // than leaving stale entries.
    lista.resize(3);
    EXPECT_FALSE(DecodificaUltAcessados(FromBytes(c.arquivo), lista)) << c.nome;
    EXPECT_TRUE(lista.empty()) << c.nome;
  }
}

}  // namespace
}  // namespace tovra
