/*
 * Describes generic OBD fault codes from two sources. TextoCodigoDoCatalogo queries the
 * catalogue's fault titles for the generic model and system, and TextoCodigoDaTabela looks the
 * code up in a Portuguese table that MontaTabela builds once. TextoCodigoGenerico tries the
 * catalogue, then the table, then the fixed 'no description' text, and reports which source
 * answered. Codes are trimmed and upper-cased before either lookup, so ' p0300' and 'P0300' find
 * the same entry.
 */
#include "catalogue/codigos_genericos.h"

#include <QHash>

#include "catalogue/colunas_idioma.h"
#include "catalogue/dmtovra.h"
#include "common/idioma.h"

namespace tovra {

QString TextoCodigoDoCatalogo(TDmTovra& dm, const QString& codigo) {
  // A closed catalogue answers empty, which TextoCodigoGenerico treats as not found, so it falls
  // back to the table.
  if (!dm.Conectado()) return {};
  // the run's language, Portuguese where the catalogue has no text in it
  auto q = dm.Search(
      "SELECT " + ColunaIdioma("TF.", "TITULO_", IdiomaDasColunas(dm, TIdioma::Atual())) +
          " FROM FALHAS F INNER JOIN TITULOS_FALHAS TF ON TF.ID_TITULO = F.ID_TITULO "
      "INNER JOIN ASSOCIACAO_MODELO_SISTEMA A ON A.ID_MODELO = ? AND A.ID_SISTEMA = ? "
      "AND (F.ID_GRUPO_FALHAS = A.ID_GRUPO_FALHAS OR F.ID_GRUPO_FALHAS = A.ID_GRUPO_FALHAS_GEN) "
      "WHERE F.FALHA_PC = ? AND TF.TITULO_PT IS NOT NULL AND TF.TITULO_PT <> '' "
      "ORDER BY F.ID_GRUPO_FALHAS, F.ID_FALHA LIMIT 1",
      {codigos_genericos::kModelo, codigos_genericos::kSistema, codigo.trimmed().toUpper()});
  // The three '?' are bound in order: model, system, then the normalised code. Titles with an
  // empty Portuguese text are skipped even when another language is read. Of the matching faults,
  // the lowest group id and then the lowest fault id wins, so a code found in both the specific
  // and the generic group takes the lower-numbered group's title.
  return q->IsEmpty() ? QString() : q->Field(0).AsString();
}

namespace {
// Keys are upper-case code strings and values are Portuguese titles; QHash::insert replaces, so a
// repeated key would keep its last text.
QHash<QString, QString> MontaTabela() {
  QHash<QString, QString> t;
  // u converts the key as Latin-1 and the text as UTF-8, because the titles carry accented
  // letters.
  auto u = [&](const char* c, const char* texto) { t.insert(QString::fromLatin1(c), QString::fromUtf8(texto)); };
  u("P0010", "Atuador do comando de válvulas de admissão (banco 1) - circuito");
  u("P0011", "Comando de válvulas de admissão adiantado demais (banco 1)");
  u("P0016", "Correlação entre virabrequim e comando de válvulas (banco 1, sensor A)");
  u("P0087", "Pressão do tubo de combustível baixa demais");
  u("P0100", "Sensor de fluxo de ar (MAF) - circuito");
  u("P0101", "Sensor de fluxo de ar (MAF) - faixa ou desempenho");
  u("P0102", "Sensor de fluxo de ar (MAF) - sinal baixo");
  u("P0103", "Sensor de fluxo de ar (MAF) - sinal alto");
  u("P0105", "Sensor de pressão do coletor (MAP) - circuito");
  u("P0106", "Sensor de pressão do coletor (MAP) - faixa ou desempenho");
  u("P0107", "Sensor de pressão do coletor (MAP) - sinal baixo");
  u("P0108", "Sensor de pressão do coletor (MAP) - sinal alto");
  u("P0110", "Sensor de temperatura do ar admitido - circuito");
  u("P0112", "Sensor de temperatura do ar admitido - sinal baixo");
  u("P0113", "Sensor de temperatura do ar admitido - sinal alto");
  u("P0115", "Sensor de temperatura do líquido de arrefecimento - circuito");
  u("P0116", "Sensor de temperatura do líquido de arrefecimento - faixa ou desempenho");
  u("P0117", "Sensor de temperatura do líquido de arrefecimento - sinal baixo");
  u("P0118", "Sensor de temperatura do líquido de arrefecimento - sinal alto");
  u("P0120", "Sensor de posição da borboleta A - circuito");
  u("P0121", "Sensor de posição da borboleta A - faixa ou desempenho");
  u("P0122", "Sensor de posição da borboleta A - sinal baixo");
  u("P0123", "Sensor de posição da borboleta A - sinal alto");
  u("P0125", "Temperatura do líquido insuficiente para o controle em malha fechada");
  u("P0128", "Termostato: líquido de arrefecimento abaixo da temperatura de regulagem");
  u("P0130", "Sonda lambda (banco 1, sensor 1) - circuito");
  u("P0131", "Sonda lambda (banco 1, sensor 1) - tensão baixa");
  u("P0132", "Sonda lambda (banco 1, sensor 1) - tensão alta");
  u("P0133", "Sonda lambda (banco 1, sensor 1) - resposta lenta");
  u("P0134", "Sonda lambda (banco 1, sensor 1) - sem atividade");
  u("P0135", "Aquecedor da sonda lambda (banco 1, sensor 1) - circuito");
  u("P0136", "Sonda lambda (banco 1, sensor 2) - circuito");
  u("P0137", "Sonda lambda (banco 1, sensor 2) - tensão baixa");
  u("P0138", "Sonda lambda (banco 1, sensor 2) - tensão alta");
  u("P0141", "Aquecedor da sonda lambda (banco 1, sensor 2) - circuito");
  u("P0171", "Mistura pobre demais (banco 1)");
  u("P0172", "Mistura rica demais (banco 1)");
  u("P0174", "Mistura pobre demais (banco 2)");
  u("P0175", "Mistura rica demais (banco 2)");
  u("P0200", "Circuito dos injetores");
  // Generates P0201 to P0208, one per cylinder: i = 3 gives the key 'P0203' with 'Injetor do
  // cilindro 3 - circuito'.
  for (int i = 1; i <= 8; ++i)
    t.insert(QString("P020%1").arg(i), QString::fromUtf8("Injetor do cilindro %1 - circuito").arg(i));
  u("P0217", "Superaquecimento do motor");
  u("P0219", "Rotação do motor acima do limite");
  u("P0230", "Relé da bomba de combustível - circuito primário");
  u("P0234", "Sobrepressão do turbo");
  u("P0299", "Pressão do turbo abaixo da esperada");
  u("P0300", "Falha de combustão em vários cilindros ou aleatória");
  // Same pattern for P0301–P0308; the P0300 entry above covers the multiple-cylinder or random
  // case.
  for (int i = 1; i <= 8; ++i)
    t.insert(QString("P030%1").arg(i), QString::fromUtf8("Falha de combustão no cilindro %1").arg(i));
  u("P0325", "Sensor de detonação 1 (banco 1) - circuito");
  u("P0327", "Sensor de detonação 1 (banco 1) - sinal baixo");
  u("P0328", "Sensor de detonação 1 (banco 1) - sinal alto");
  u("P0335", "Sensor de posição do virabrequim A - circuito");
  u("P0336", "Sensor de posição do virabrequim A - faixa ou desempenho");
  u("P0340", "Sensor de posição do comando de válvulas A (banco 1) - circuito");
  u("P0341", "Sensor de posição do comando de válvulas A (banco 1) - faixa ou desempenho");
  // Letters instead of numbers: i = 0 gives 'P0351' with coil A, and so on up to i = 3, which
  // gives 'P0354' with coil D.
  for (int i = 0; i < 4; ++i)
    t.insert(QString("P035%1").arg(i + 1), QString::fromUtf8("Bobina de ignição %1 - circuito").arg(QChar('A' + i)));
  u("P0380", "Vela aquecedora, circuito A");
  u("P0400", "Recirculação dos gases de escape (EGR) - fluxo");
  u("P0401", "Recirculação dos gases de escape (EGR) - fluxo insuficiente");
  u("P0402", "Recirculação dos gases de escape (EGR) - fluxo excessivo");
  u("P0403", "Recirculação dos gases de escape (EGR) - circuito");
  u("P0410", "Sistema de ar secundário");
  u("P0420", "Eficiência do catalisador abaixo do limite (banco 1)");
  u("P0430", "Eficiência do catalisador abaixo do limite (banco 2)");
  u("P0440", "Sistema evaporativo (canister)");
  u("P0441", "Sistema evaporativo - fluxo de purga incorreto");
  u("P0442", "Sistema evaporativo - vazamento pequeno");
  u("P0443", "Válvula de purga do canister - circuito");
  u("P0446", "Ventilação do sistema evaporativo - circuito");
  u("P0455", "Sistema evaporativo - vazamento grande");
  u("P0456", "Sistema evaporativo - vazamento muito pequeno");
  u("P0461", "Sensor de nível de combustível - faixa ou desempenho");
  u("P0480", "Ventoinha 1 - circuito de comando");
  u("P0500", "Sensor de velocidade do veículo A");
  u("P0505", "Controle da marcha lenta");
  u("P0506", "Rotação de marcha lenta abaixo da esperada");
  u("P0507", "Rotação de marcha lenta acima da esperada");
  u("P0562", "Tensão do sistema baixa");
  u("P0563", "Tensão do sistema alta");
  u("P0600", "Comunicação serial entre módulos");
  u("P0601", "Módulo de controle - memória com soma de verificação errada");
  u("P0603", "Módulo de controle - memória permanente (KAM)");
  u("P0605", "Módulo de controle - memória de programa (ROM)");
  u("P0606", "Módulo de controle - processador");
  u("P0615", "Relé do motor de partida - circuito");
  u("P0650", "Lâmpada de falha (MIL) - circuito");
  u("P0700", "Sistema de controle da transmissão (pedido de acender a MIL)");
  u("P0705", "Sensor da faixa da transmissão - circuito");
  u("P0715", "Sensor de velocidade da turbina ou de entrada da transmissão");
  u("P0720", "Sensor de velocidade de saída da transmissão");
  u("P0740", "Embreagem do conversor de torque - circuito");
  u("P0750", "Solenoide de troca de marcha A");
  // A few C and U codes follow. The table holds no B codes, so those get the catalogue's text or
  // kSemDescricao.
  u("C0035", "Sensor de velocidade da roda dianteira esquerda - circuito");
  u("C0040", "Sensor de velocidade da roda dianteira direita - circuito");
  u("C0045", "Sensor de velocidade da roda traseira esquerda - circuito");
  u("C0050", "Sensor de velocidade da roda traseira direita - circuito");
  u("U0001", "Barramento CAN de alta velocidade");
  u("U0100", "Comunicação perdida com o módulo de controle do motor");
  u("U0101", "Comunicação perdida com o módulo de controle da transmissão");
  u("U0121", "Comunicação perdida com o módulo do ABS");
  u("U0140", "Comunicação perdida com o módulo da carroceria");
  u("U0155", "Comunicação perdida com o painel de instrumentos");
  return t;
}
}  // namespace

QString TextoCodigoDaTabela(const QString& codigo) {
  // Built on the first call only. C++ initialises a local static once even with concurrent
  // callers, and later calls only read it.
  static const QHash<QString, QString> tabela = MontaTabela();
  // A missing code gives an empty QString, which is the signal TextoCodigoGenerico uses to move
  // on.
  return tabela.value(codigo.trimmed().toUpper());
}

// dm may be null; the catalogue step is then skipped and the shipped table answers first.
TTextoCodigo TextoCodigoGenerico(TDmTovra* dm, const QString& codigo) {
  if (dm) {
    // Only std::exception is caught here. The catalogue text must be non-empty to win, so an empty
    // title counts as absent.
    try {
      const QString t = TextoCodigoDoCatalogo(*dm, codigo);
      if (!t.isEmpty()) return {t, TOrigemTextoCodigo::Catalogo};
    } catch (const std::exception&) {
      // a catalogue without these tables: the shipped table answers
    }
  }
  const QString t = TextoCodigoDaTabela(codigo);
  if (!t.isEmpty()) return {t, TOrigemTextoCodigo::Tabela};
  // Neither source knows the code, so the fixed text is returned with origin Nenhuma and callers
  // can tell it apart from a real description.
  return {QString::fromUtf8(codigos_genericos::kSemDescricao), TOrigemTextoCodigo::Nenhuma};
}

}  // namespace tovra
