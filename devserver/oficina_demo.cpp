/*
 * Seeds a demo workshop into the database and answers its company id. CriaContaDev makes or reuses
 * the account, and the code then rewrites the company JSON, adds phones, names the operator,
 * activates the client, links a scanner serial and records an accepted term. It also stores one
 * fault with two repair tips and four reports, each built from the nested JSON that Lista, Falha,
 * Sistema and Cliente return. Phones, the fault and each report are inserted only when missing, so
 * a repeat call adds no duplicates.
 */
#include "devserver/oficina_demo.h"

#include <nlohmann/json.hpp>

#include "devserver/servicos_dev.h"

namespace tovra::devserver {

namespace {

using Json = nlohmann::ordered_json;

// Wraps items in the list object used throughout the JSON, with listHelper holding the count: two
// items give [2].
Json Lista(const Json& itens) {
  Json o;
  o["ownsObjects"] = true;
  o["listHelper"] = Json::array({itens.size()});
  o["items"] = itens;
  return o;
}

Json Falha(int indice, const std::string& codigo, const std::string& descricao, const std::string& solucao) {
  Json f;
  f["iD_LOG"] = "";
  f["iNDICE"] = indice;
  // Ids are derived from the index: index 1 gives fault "1001" and solution "501". An empty
  // solution text gets an empty id.
  f["iD_FALHA"] = std::to_string(1000 + indice);
  f["iD_GRUPO"] = "1";
  f["iD_SCANNER"] = "";
  f["iD_TITULO"] = "";
  f["fALHA_PC"] = codigo;
  f["fALHA_VX"] = codigo;
  f["fALHA_HEXA"] = "";
  f["dESCRICAO"] = descricao;
  Json s;
  s["iD"] = solucao.empty() ? "" : std::to_string(500 + indice);
  s["descricao"] = solucao;
  f["solucao"] = s;
  return f;
}

// The numeric model, system and log fields are fixed at 0, and the screen count at 3.
Json Sistema(const std::string& id, const std::string& montadora, const std::string& grupo, const std::string& modelo,
             const std::string& sistema, const Json& falhas) {
  Json s;
  s["iD"] = id;
  s["iD_LOG_SW"] = 0;
  s["mODELO"] = 0;
  s["sISTEMA"] = 0;
  s["mONTADORA_STR"] = montadora;
  s["gRUPO_MODELO_STR"] = grupo;
  s["mODELO_STR"] = modelo;
  s["sISTEMA_STR"] = sistema;
  s["iD_IDE"] = "";
  s["qTD_TELAS"] = 3;
  s["listaFalhas"] = Lista(falhas);
  return s;
}

// A client that owns a single vehicle, marked as selected.
Json Cliente(const std::string& nome, const std::string& email, const std::string& placa, const std::string& montadora,
             const std::string& grupo, const std::string& modelo, int ano) {
  Json v;
  v["iD"] = 1;
  v["pLACA"] = placa;
  v["cHASSI"] = "";
  v["mONTADORA_STR"] = montadora;
  v["gRUPO_MODELO_STR"] = grupo;
  v["mODELO_STR"] = modelo;
  v["aNO"] = ano;
  v["selecionado"] = true;
  Json c;
  c["eMAIL"] = email;
  c["cPF"] = "";
  c["iD"] = 0;
  c["pW"] = "";
  c["nOME"] = nome;
  c["listaVeiculos"] = Lista(Json::array({v}));
  return c;
}

}  // namespace

int CriaOficinaDemoDev(TDevBanco& b, long long nrSerie) {
  const std::string email = kEmailOficinaDemo;
  const long long id = CriaContaDev(b, email, Base64(kSenhaOficinaDemo), kRazaoOficinaDemo);

  // The company as the workshop filled it in.
  Json e = Json::parse(ComoTexto(b.Consulta("SELECT json FROM empresas WHERE id = ?", {id})[0][0]));
  // The company JSON is read from its row, the listed fields are overwritten, and listaTelefone is
  // dropped because phones live in the telefones table.
  e["cNPJ"] = "11222333000181";
  e["razao_Social"] = kRazaoOficinaDemo;
  e["nome_Fantasia"] = "BOA VIAGEM";
  e["site"] = "www.boaviagem.demo";
  e["estado"] = "SP";
  e["cidade"] = "SÃO PAULO";
  e["endereco"] = "PRAÇA DA SÉ";
  e["bairro"] = "SÉ";
  e["cep"] = "01001-000";
  e["numero"] = "100";
  e["data_Aceite"] = "2026-01-15";
  e.erase("listaTelefone");
  b.Executa("UPDATE empresas SET json = ? WHERE id = ?", {e.dump(), id});
  // Phones are added only when the company has none, so a repeat call keeps exactly two.
  if (b.Consulta("SELECT 1 FROM telefones WHERE empresa_id = ?", {id}).empty()) {
    for (auto [ddd, numero] : {std::pair{"11", "33334444"}, std::pair{"11", "987654321"}}) {
      // A placeholder row is inserted first to get its autoincrement id, which the JSON then
      // embeds as its own iD.
      b.Executa("INSERT INTO telefones(empresa_id, json) VALUES(?, '{}')", {id});
      const long long fid = b.UltimoId();
      Json t;
      t["iD"] = fid;
      t["dDI"] = "+55";
      t["dDD"] = ddd;
      t["telefone"] = numero;
      t["ult_Alteracao"] = "2026-01-15";
      t["num_Lig_OK"] = 0;
      t["info_Extra"] = "";
      t["origem"] = "Brevanta";
      b.Executa("UPDATE telefones SET json = ? WHERE id = ?", {t.dump(), fid});
    }
  }
  // json_set edits just two fields in place inside the stored operator JSON.
  b.Executa("UPDATE usuarios SET json = json_set(json, '$.nome', 'CARLOS ALMEIDA', '$.cPF', '52998224725') "
            "WHERE email = ?",
            {email});
  b.Executa("UPDATE clientes SET ativo = 1 WHERE email = ?", {email});
  // On a serial that already exists, only the company link moves. The stored mac and ativo keep
  // their earlier values.
  b.Executa("INSERT INTO scanners(serie, empresa_id, mac, ativo) VALUES(?,?,?,'S') "
            "ON CONFLICT(serie) DO UPDATE SET empresa_id = excluded.empresa_id",
            {nrSerie, id, std::string("00:11:22:33:44:55")});
  // DO NOTHING keeps any earlier acceptance row with its original time.
  b.Executa("INSERT INTO termos(empresa_id, termo, aceito, quando) VALUES(?, 'DICAS', 1, '2026-01-15') "
            "ON CONFLICT(empresa_id, termo) DO NOTHING",
            {id});

  // Repair tips the workshop wrote for a fault of the demo vehicle (PALIO FIRE 1.0
  // FLEX, MAGNETI MARELLI IAW 4SF): the fault as the program names it, the code and
  // the catalogue's text.
  if (b.Consulta("SELECT 1 FROM falhas WHERE sistema_id = ? AND falha_pc = ? AND falha_desc = ?",
                 {kDicaSistemaDemo, std::string(kDicaFalhaDemo), std::string(kDicaDescricaoDemo)})
          .empty()) {
    // The fault is keyed by system id, code and description. The two tips below are added only
    // together with this first insert.
    b.Executa("INSERT INTO falhas(sistema_id, sistema_str, falha_pc, falha_desc, qtd, qtd_diag4) VALUES(?,?,?,?,1,1)",
              {kDicaSistemaDemo, std::string("INJ. MAGNETI MARELLI IAW 4SF"), std::string(kDicaFalhaDemo),
               std::string(kDicaDescricaoDemo)});
    // Read right after the insert so the tips link to this fault.
    const long long falha = b.UltimoId();
    for (const char* dica : {"Verificar o conector e o chicote do sensor MAP (oxidação nos terminais)",
                             "Medir a alimentação de 5 V e o sinal do sensor MAP com a ignição ligada"})
      b.Executa("INSERT INTO solucoes(falha_id, empresa_id, descricao) VALUES(?,?,?)", {falha, id, std::string(dica)});
  }

  // The reports (ids "D1".."D4"; created once).
  Json empresa = e;
  // One company snapshot, with its id and the phones read back in id order, is embedded in every
  // report.
  empresa["iD"] = id;
  Json fones = Json::array();
  for (auto& l : b.Consulta("SELECT json FROM telefones WHERE empresa_id = ? ORDER BY id", {id}))
    fones.push_back(Json::parse(ComoTexto(l[0])));
  empresa["listaTelefone"] = Lista(fones);
  Json usuario;
  usuario["iD"] = 1;
  usuario["cPF"] = "52998224725";
  usuario["nome"] = "CARLOS ALMEIDA";
  usuario["email"] = email;
  usuario["enderecoID"] = 0;
  usuario["pW"] = "";
  usuario["admin"] = "S";
  usuario["ativo"] = "S";
  usuario["ultAlteracao"] = "2026-01-15";
  struct TRel {
    std::string id, data, hora;
    Json cliente, logs, extras;
  };
  Json extra;
  extra["rELATORIO_ID"] = "D4";
  extra["iNDICE"] = 1;
  extra["falhaExtra"] = Json{{"iD", "1"}, {"descricao", "Ruído na suspensão dianteira"}};
  extra["solucao"] = Json{{"iD", "2"}, {"descricao", "Trocar as buchas da bandeja"}};
  // Four reports. Only the last one carries an extra fault entry.
  const TRel rels[] = {
      {"D1", "2026-11-28", "09:15:00",
       Cliente("MARIA SOUZA", "maria.souza@cliente.demo", "ABC1D23", "VOLKSWAGEN", "GOL", "1.0 MPI", 2019),
       Json::array({Sistema("1", "VOLKSWAGEN", "GOL", "1.0 MPI", "INJEÇÃO ELETRÔNICA",
                            Json::array({Falha(1, "P0100", "Sensor de fluxo de ar - circuito",
                                               "Verificar conector e chicote do sensor MAF"),
                                         Falha(2, "P0300", "Falha de ignição aleatória", "")})),
                    Sistema("2", "VOLKSWAGEN", "GOL", "1.0 MPI", "ABS", Json::array())}),
       Json::array()},
      {"D2", "2026-11-29", "14:40:00",
       Cliente("JOÃO PEREIRA", "", "XYZ9F87", "FIAT", "ARGO", "1.3 DRIVE", 2021),
       Json::array({Sistema("3", "FIAT", "ARGO", "1.3 DRIVE", "INJEÇÃO ELETRÔNICA",
                            Json::array({Falha(1, "P0115", "Sensor de temperatura do motor",
                                               "Substituir o sensor de temperatura")}))}),
       Json::array()},
      {"D3", "2026-11-30", "10:05:00",
       Cliente("ANA LIMA", "ana.lima@cliente.demo", "QWE4R56", "CHEVROLET", "ONIX", "1.0 TURBO", 2022),
       Json::array({Sistema("4", "CHEVROLET", "ONIX", "1.0 TURBO", "AIRBAG", Json::array())}), Json::array()},
      {"D4", "2026-12-01", "11:30:00",
       Cliente("PEDRO COSTA", "pedro.costa@cliente.demo", "RTY7U89", "FORD", "KA", "1.5 SE", 2018),
       Json::array({Sistema("5", "FORD", "KA", "1.5 SE", "INJEÇÃO ELETRÔNICA",
                            Json::array({Falha(1, "P0171", "Mistura pobre - banco 1",
                                               "Verificar vazamento de ar na admissão"),
                                         Falha(2, "P0420", "Eficiência do catalisador abaixo do limite",
                                               "Substituir o catalisador")}))}),
       Json::array({extra})},
  };
  for (const TRel& r : rels) {
    // A report whose id already exists is left as it is.
    if (!b.Consulta("SELECT 1 FROM relatorios WHERE id = ?", {r.id}).empty()) continue;
    Json j;
    j["iD"] = r.id;
    // Reorders YYYY-MM-DD into DD/MM/YYYY. The time keeps only HH:MM.
    j["data"] = r.data.substr(8, 2) + "/" + r.data.substr(5, 2) + "/" + r.data.substr(0, 4);
    j["hora"] = r.hora.substr(0, 5);
    j["dataSQL"] = r.data;
    j["horaSQL"] = r.hora;
    j["nr_Serie"] = nrSerie;
    j["service_Pack"] = 3;
    j["firmware"] = "4.2.0";
    j["listaLogs"] = Lista(r.logs);
    j["listaFalhasExtra"] = Lista(r.extras);
    j["empresa"] = empresa;
    j["usuario"] = usuario;
    j["cliente"] = r.cliente;
    b.Executa("INSERT INTO relatorios(id, empresa_id, data_sql, hora_sql, json) VALUES(?,?,?,?,?)",
              {r.id, id, r.data, r.hora, j.dump()});
  }
  // The id is narrowed to int for the return.
  return int(id);
}

}  // namespace tovra::devserver
