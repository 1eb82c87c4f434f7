/*
 * Decodes OBD-II answers. A table of mode 01/02 PIDs, each with its data length and one formula
 * per shown value, is built once and indexed by PID number. SeparaPids uses the table's lengths to
 * cut a multi-PID answer into per-PID pieces, Decodifica turns one piece into named values, and
 * FormataValor prints them. The remaining functions read trouble codes, readiness bits, mode 09
 * vehicle information (VIN, calibration ids, CVNs, unit name, all built on DadosModo09), the VIN's
 * own fields, and mode 06 monitor results with their unit-and-scaling table.
 */
#include "device/elm327/obd.h"

#include <QMap>
#include <array>
#include <algorithm>
#include <cmath>

#include "common/idioma.h"
#include "common/textos.h"

namespace tovra::obd {

namespace {
// The usual letters of the formulas: A is the first data byte.
inline double A(const quint8* d) { return d[0]; }
inline double B(const quint8* d) { return d[1]; }
inline double C(const quint8* d) { return d[2]; }
inline double D(const quint8* d) { return d[3]; }
// AB and CD read big-endian 16-bit words; for bytes 1A F8, AB gives 256 * 26 + 248 = 6904.
inline double AB(const quint8* d) { return 256.0 * d[0] + d[1]; }
inline double CD(const quint8* d) { return 256.0 * d[2] + d[3]; }
// Two bytes from byte i, four bytes from byte i, a byte from i as a percentage.
inline double W(const quint8* d, int i) { return 256.0 * d[i] + d[i + 1]; }
// Each byte is widened to quint32 before shifting, so the top byte's shift by 24 stays unsigned
// and the result covers the full 0 to 4294967295 range.
inline double L(const quint8* d, int i) {
  return double(quint32(d[i]) << 24 | quint32(d[i + 1]) << 16 | quint32(d[i + 2]) << 8 | d[i + 3]);
}
// P scales a byte from 0..255 to 0..100 %; 255 gives exactly 100 and 128 gives about 50.2.
inline double P(const quint8* d, int i) { return d[i] * 100.0 / 255.0; }
using TFormula = double (*)(const quint8*);

// The named formulas below take a pointer to the PID's first data byte, so they can be stored as
// TFormula function pointers in the table.
double Percentual(const quint8* d) { return A(d) * 100.0 / 255.0; }
double PercentualB(const quint8* d) { return B(d) * 100.0 / 255.0; }
// An offset of 40 lets one unsigned byte span -40 to 215 °C; a byte of 90 reads as 50 °C.
double Temperatura(const quint8* d) { return A(d) - 40; }
// Byte 128 is the zero point: 128 gives 0 %, 0 gives -100 % and 255 gives about +99.2 %.
double Ajuste(const quint8* d) { return A(d) * 100.0 / 128.0 - 100; }
double AjusteB(const quint8* d) { return B(d) * 100.0 / 128.0 - 100; }
double Bruto(const quint8* d) { return A(d); }
double Palavra(const quint8* d) { return AB(d); }
// Oxygen sensor voltage in 5 mV steps: A = 90 gives 0.45 V.
double TensaoSonda(const quint8* d) { return A(d) / 200.0; }
// A B byte of 0xFF yields 0 instead of running the trim formula, which would otherwise return
// about +99.2 %.
double AjusteSonda(const quint8* d) { return B(d) == 0xFF ? 0 : AjusteB(d); }
// The word is taken as a ratio with 32768 as 1.0: AB = 0x8000 gives lambda 1.0, and the full range
// stays just under 2.
double Lambda(const quint8* d) { return AB(d) * 2.0 / 65536.0; }
double TensaoLambda(const quint8* d) { return CD(d) * 8.0 / 65536.0; }
// The current is offset so CD = 0x8000 reads 0 mA; smaller words give negative currents, down to
// -128 mA at 0.
double CorrenteLambda(const quint8* d) { return CD(d) / 256.0 - 128; }
// Tenths of a degree with a 40 °C offset: AB = 4400 gives 440 - 40 = 400 °C.
double TempCatalisador(const quint8* d) { return AB(d) / 10.0 - 40; }
// Torque percentages are offset by 125, so a byte of 125 is 0 % and 0 is -125 %.
double Torque(const quint8* d) { return A(d) - 125; }

// A lambda with no capture converts to a plain function pointer, which is what lets these inline
// formulas sit in the same TFormula slot as the named ones.
#define F(expr) [](const quint8* d) -> double { return (expr); }

// Builds the PID list in any convenient order and sorts it by PID at the end; each entry's byte
// count is what SeparaPids relies on to step through a grouped answer, so a wrong count shifts
// every PID after it.
QList<TPid> MontaTabela() {
  QList<TPid> t;
  // Support-bitmap PIDs (00, 20, 40, ...) carry four bytes and no shown values, so Decodifica
  // returns nothing for them while SeparaPids can still skip over them.
  auto mapa = [&](quint8 p) { t << TPid{p, 4, {}}; };
  // Narrowband oxygen sensor PIDs: two bytes, the voltage from A and the trim from B.
  auto sonda = [&](quint8 p, const char* v, const char* a) {
    t << TPid{p, 2, {{v, "V", &TensaoSonda}, {a, "%", &AjusteSonda}}};
  };
  mapa(0x00);
  // The low seven bits of A hold the code count and the top bit the lamp; A = 0x83 gives 3 codes
  // with the lamp on.
  t << TPid{0x01, 4, {{"Códigos armazenados", "", F(d[0] & 0x7F)}, {"Lâmpada de falha (MIL)", "", F(d[0] >> 7)}}};
  t << TPid{0x02, 2, {{"Código que gravou o congelamento", "", &Palavra}}};
  // The second field uses the bare B helper directly as its formula, since it already has the
  // TFormula signature.
  t << TPid{0x03, 2, {{"Estado do sistema de combustível 1", "", &Bruto}, {"Estado do sistema de combustível 2", "", &B}}};
  t << TPid{0x04, 1, {{"Carga calculada do motor", "%", &Percentual}}};
  t << TPid{0x05, 1, {{"Temperatura do líquido de arrefecimento", "°C", &Temperatura}}};
  t << TPid{0x06, 1, {{"Ajuste de combustível curto prazo banco 1", "%", &Ajuste}}};
  t << TPid{0x07, 1, {{"Ajuste de combustível longo prazo banco 1", "%", &Ajuste}}};
  t << TPid{0x08, 1, {{"Ajuste de combustível curto prazo banco 2", "%", &Ajuste}}};
  t << TPid{0x09, 1, {{"Ajuste de combustível longo prazo banco 2", "%", &Ajuste}}};
  t << TPid{0x0A, 1, {{"Pressão do combustível", "kPa", F(3 * A(d))}}};
  t << TPid{0x0B, 1, {{"Pressão absoluta do coletor", "kPa", &Bruto}}};
  // Engine speed in quarter rpm: bytes 1A F8 give 6904 / 4 = 1726 rpm.
  t << TPid{0x0C, 2, {{"Rotação do motor", "rpm", F(AB(d) / 4.0)}}};
  t << TPid{0x0D, 1, {{"Velocidade do veículo", "km/h", &Bruto}}};
  // Half-degree steps offset by 64: A = 140 gives 6°, A = 100 gives -14°.
  t << TPid{0x0E, 1, {{"Avanço de ignição", "°", F(A(d) / 2.0 - 64)}}};
  t << TPid{0x0F, 1, {{"Temperatura do ar admitido", "°C", &Temperatura}}};
  t << TPid{0x10, 2, {{"Fluxo de ar (MAF)", "g/s", F(AB(d) / 100.0)}}};
  t << TPid{0x11, 1, {{"Posição da borboleta", "%", &Percentual}}};
  t << TPid{0x12, 1, {{"Estado do ar secundário", "", &Bruto}}};
  t << TPid{0x13, 1, {{"Sondas lambda presentes", "", &Bruto}}};
  sonda(0x14, "Sonda B1S1 tensão", "Sonda B1S1 ajuste");
  sonda(0x15, "Sonda B1S2 tensão", "Sonda B1S2 ajuste");
  sonda(0x16, "Sonda B1S3 tensão", "Sonda B1S3 ajuste");
  sonda(0x17, "Sonda B1S4 tensão", "Sonda B1S4 ajuste");
  sonda(0x18, "Sonda B2S1 tensão", "Sonda B2S1 ajuste");
  sonda(0x19, "Sonda B2S2 tensão", "Sonda B2S2 ajuste");
  sonda(0x1A, "Sonda B2S3 tensão", "Sonda B2S3 ajuste");
  sonda(0x1B, "Sonda B2S4 tensão", "Sonda B2S4 ajuste");
  t << TPid{0x1C, 1, {{"Norma OBD do veículo", "", &Bruto}}};
  t << TPid{0x1D, 1, {{"Sondas lambda presentes (4 bancos)", "", &Bruto}}};
  t << TPid{0x1E, 1, {{"Tomada de força ativa", "", F(d[0] & 1)}}};
  t << TPid{0x1F, 2, {{"Tempo desde a partida", "s", &Palavra}}};
  mapa(0x20);
  t << TPid{0x21, 2, {{"Distância com a MIL acesa", "km", &Palavra}}};
  t << TPid{0x22, 2, {{"Pressão do tubo de combustível (relativa)", "kPa", F(AB(d) * 0.079)}}};
  t << TPid{0x23, 2, {{"Pressão do tubo de combustível", "kPa", F(AB(d) * 10)}}};
  // PIDs 24 to 2B share one layout; the loop gives all eight the same field names, so the sensor
  // is told apart only by the PID number.
  for (quint8 p = 0x24; p <= 0x2B; ++p) t << TPid{p, 4, {{"Sonda banda larga lambda", "", &Lambda}, {"Sonda banda larga tensão", "V", &TensaoLambda}}};
  t << TPid{0x2C, 1, {{"EGR comandada", "%", &Percentual}}};
  t << TPid{0x2D, 1, {{"Erro da EGR", "%", &Ajuste}}};
  t << TPid{0x2E, 1, {{"Purga do canister comandada", "%", &Percentual}}};
  t << TPid{0x2F, 1, {{"Nível de combustível", "%", &Percentual}}};
  t << TPid{0x30, 1, {{"Aquecimentos desde o apagamento", "", &Bruto}}};
  t << TPid{0x31, 2, {{"Distância desde o apagamento", "km", &Palavra}}};
  // The word is reinterpreted as a signed 16-bit value before scaling, so FF FC becomes -4 and
  // reads as -1 Pa rather than a large positive number.
  t << TPid{0x32, 2, {{"Pressão de vapor do sistema evaporativo", "Pa", F(qint16(quint16(AB(d))) / 4.0)}}};
  t << TPid{0x33, 1, {{"Pressão barométrica", "kPa", &Bruto}}};
  // PIDs 34 to 3B carry the same lambda word as 24 to 2B but read C and D as a current rather than
  // a voltage.
  for (quint8 p = 0x34; p <= 0x3B; ++p) t << TPid{p, 4, {{"Sonda banda larga lambda", "", &Lambda}, {"Sonda banda larga corrente", "mA", &CorrenteLambda}}};
  t << TPid{0x3C, 2, {{"Temperatura do catalisador B1S1", "°C", &TempCatalisador}}};
  t << TPid{0x3D, 2, {{"Temperatura do catalisador B2S1", "°C", &TempCatalisador}}};
  t << TPid{0x3E, 2, {{"Temperatura do catalisador B1S2", "°C", &TempCatalisador}}};
  t << TPid{0x3F, 2, {{"Temperatura do catalisador B2S2", "°C", &TempCatalisador}}};
  mapa(0x40);
  t << TPid{0x41, 4, {{"Monitores neste ciclo", "", &Palavra}}};
  t << TPid{0x42, 2, {{"Tensão do módulo de controle", "V", F(AB(d) / 1000.0)}}};
  t << TPid{0x43, 2, {{"Carga absoluta", "%", F(AB(d) * 100.0 / 255.0)}}};
  t << TPid{0x44, 2, {{"Razão de equivalência comandada", "", &Lambda}}};
  t << TPid{0x45, 1, {{"Posição relativa da borboleta", "%", &Percentual}}};
  t << TPid{0x46, 1, {{"Temperatura ambiente", "°C", &Temperatura}}};
  t << TPid{0x47, 1, {{"Posição absoluta da borboleta B", "%", &Percentual}}};
  t << TPid{0x48, 1, {{"Posição absoluta da borboleta C", "%", &Percentual}}};
  t << TPid{0x49, 1, {{"Posição do pedal D", "%", &Percentual}}};
  t << TPid{0x4A, 1, {{"Posição do pedal E", "%", &Percentual}}};
  t << TPid{0x4B, 1, {{"Posição do pedal F", "%", &Percentual}}};
  t << TPid{0x4C, 1, {{"Atuador da borboleta comandado", "%", &Percentual}}};
  t << TPid{0x4D, 2, {{"Tempo com a MIL acesa", "min", &Palavra}}};
  t << TPid{0x4E, 2, {{"Tempo desde o apagamento", "min", &Palavra}}};
  // Four one-byte maxima, only the last one scaled; the shared helpers B and C serve directly as
  // formulas.
  t << TPid{0x4F, 4, {{"Máximo da razão de equivalência", "", &Bruto}, {"Máximo da tensão da sonda", "V", &B},
                      {"Máximo da corrente da sonda", "mA", &C}, {"Máximo da pressão do coletor", "kPa", F(D(d) * 10)}}};
  t << TPid{0x50, 4, {{"Máximo do fluxo de ar", "g/s", F(A(d) * 10)}}};
  t << TPid{0x51, 1, {{"Tipo de combustível", "", &Bruto}}};
  t << TPid{0x52, 1, {{"Percentual de etanol", "%", &Percentual}}};
  t << TPid{0x53, 2, {{"Pressão absoluta do sistema evaporativo", "kPa", F(AB(d) / 200.0)}}};
  t << TPid{0x54, 2, {{"Pressão do sistema evaporativo", "Pa", F(qint16(quint16(AB(d))))}}};
  t << TPid{0x55, 2, {{"Ajuste curto sonda secundária banco 1", "%", &Ajuste}, {"Ajuste curto sonda secundária banco 3", "%", &AjusteB}}};
  t << TPid{0x56, 2, {{"Ajuste longo sonda secundária banco 1", "%", &Ajuste}, {"Ajuste longo sonda secundária banco 3", "%", &AjusteB}}};
  t << TPid{0x57, 2, {{"Ajuste curto sonda secundária banco 2", "%", &Ajuste}, {"Ajuste curto sonda secundária banco 4", "%", &AjusteB}}};
  t << TPid{0x58, 2, {{"Ajuste longo sonda secundária banco 2", "%", &Ajuste}, {"Ajuste longo sonda secundária banco 4", "%", &AjusteB}}};
  t << TPid{0x59, 2, {{"Pressão absoluta do tubo de combustível", "kPa", F(AB(d) * 10)}}};
  t << TPid{0x5A, 1, {{"Posição relativa do pedal", "%", &Percentual}}};
  t << TPid{0x5B, 1, {{"Carga restante da bateria híbrida", "%", &Percentual}}};
  t << TPid{0x5C, 1, {{"Temperatura do óleo do motor", "°C", &Temperatura}}};
  t << TPid{0x5D, 2, {{"Ponto de injeção", "°", F(AB(d) / 128.0 - 210)}}};
  t << TPid{0x5E, 2, {{"Consumo de combustível", "L/h", F(AB(d) / 20.0)}}};
  t << TPid{0x5F, 1, {{"Norma de emissões", "", &Bruto}}};
  mapa(0x60);
  t << TPid{0x61, 1, {{"Torque pedido pelo motorista", "%", &Torque}}};
  t << TPid{0x62, 1, {{"Torque real do motor", "%", &Torque}}};
  t << TPid{0x63, 2, {{"Torque de referência do motor", "Nm", &Palavra}}};
  // Five bytes, each offset by 125; the fifth byte is read as d[4] since there is no letter helper
  // for it.
  t << TPid{0x64, 5, {{"Torque em marcha lenta", "%", &Torque}, {"Torque no ponto 1", "%", F(B(d) - 125)},
                      {"Torque no ponto 2", "%", F(C(d) - 125)}, {"Torque no ponto 3", "%", F(D(d) - 125)},
                      {"Torque no ponto 4", "%", F(d[4] - 125.0)}}};
  // From 65 on most PIDs start with a byte saying which of their sensors the unit has
  // (bit 0 the first); the values follow two bytes each where they are pressures,
  // temperatures over 215 °C, flows or times.
  const auto suporte = TCampoPid{"Sensores suportados", "", &Bruto};
  t << TPid{0x65, 2, {{"Entradas e saídas auxiliares suportadas", "", &Bruto}, {"Estado das entradas e saídas auxiliares", "", &B}}};
  // From here the shared suporte field leads each entry and decodes byte 0 unchanged; the values
  // start at byte 1, so a two-byte value read by W(d, 1) uses bytes 1 and 2.
  t << TPid{0x66, 5, {suporte, {"Fluxo de ar sensor A", "g/s", F(W(d, 1) / 32.0)}, {"Fluxo de ar sensor B", "g/s", F(W(d, 3) / 32.0)}}};
  t << TPid{0x67, 3, {suporte, {"Temperatura do líquido de arrefecimento sensor 1", "°C", F(B(d) - 40)},
                      {"Temperatura do líquido de arrefecimento sensor 2", "°C", F(C(d) - 40)}}};
  t << TPid{0x68, 7, {suporte, {"Temperatura do ar admitido B1S1", "°C", F(d[1] - 40.0)}, {"Temperatura do ar admitido B1S2", "°C", F(d[2] - 40.0)},
                      {"Temperatura do ar admitido B1S3", "°C", F(d[3] - 40.0)}, {"Temperatura do ar admitido B2S1", "°C", F(d[4] - 40.0)},
                      {"Temperatura do ar admitido B2S2", "°C", F(d[5] - 40.0)}, {"Temperatura do ar admitido B2S3", "°C", F(d[6] - 40.0)}}};
  t << TPid{0x69, 7, {suporte, {"EGR A comandada", "%", F(P(d, 1))}, {"EGR A real", "%", F(P(d, 2))},
                      {"Erro da EGR A", "%", F(d[3] * 100.0 / 128 - 100)}, {"EGR B comandada", "%", F(P(d, 4))},
                      {"EGR B real", "%", F(P(d, 5))}, {"Erro da EGR B", "%", F(d[6] * 100.0 / 128 - 100)}}};
  t << TPid{0x6A, 5, {suporte, {"Controle do fluxo de ar diesel A comandado", "%", F(P(d, 1))},
                      {"Posição relativa do fluxo de ar diesel A", "%", F(P(d, 2))},
                      {"Controle do fluxo de ar diesel B comandado", "%", F(P(d, 3))},
                      {"Posição relativa do fluxo de ar diesel B", "%", F(P(d, 4))}}};
  t << TPid{0x6B, 5, {suporte, {"Temperatura da EGR B1S1", "°C", F(d[1] - 40.0)}, {"Temperatura da EGR B1S2", "°C", F(d[2] - 40.0)},
                      {"Temperatura da EGR B2S1", "°C", F(d[3] - 40.0)}, {"Temperatura da EGR B2S2", "°C", F(d[4] - 40.0)}}};
  t << TPid{0x6C, 5, {suporte, {"Atuador da borboleta A comandado", "%", F(P(d, 1))}, {"Posição relativa da borboleta A", "%", F(P(d, 2))},
                      {"Atuador da borboleta B comandado", "%", F(P(d, 3))}, {"Posição relativa da borboleta B", "%", F(P(d, 4))}}};
  // Eleven bytes: the support byte, then for each rail two pressure words and a one-byte
  // temperature, which is why the B rail starts at byte 6.
  t << TPid{0x6D, 11, {suporte, {"Pressão do tubo A comandada", "kPa", F(W(d, 1) * 10)}, {"Pressão do tubo A", "kPa", F(W(d, 3) * 10)},
                       {"Temperatura do combustível no tubo A", "°C", F(d[5] - 40.0)}, {"Pressão do tubo B comandada", "kPa", F(W(d, 6) * 10)},
                       {"Pressão do tubo B", "kPa", F(W(d, 8) * 10)}, {"Temperatura do combustível no tubo B", "°C", F(d[10] - 40.0)}}};
  t << TPid{0x6E, 9, {suporte, {"Pressão de injeção A comandada", "kPa", F(W(d, 1) * 10)}, {"Pressão de injeção A", "kPa", F(W(d, 3) * 10)},
                      {"Pressão de injeção B comandada", "kPa", F(W(d, 5) * 10)}, {"Pressão de injeção B", "kPa", F(W(d, 7) * 10)}}};
  t << TPid{0x6F, 3, {suporte, {"Pressão na entrada do compressor A", "kPa", &B}, {"Pressão na entrada do compressor B", "kPa", &C}}};
  // Ten bytes: the support byte, four pressure words at 1, 3, 5 and 7, and a status byte at 9.
  t << TPid{0x70, 10, {suporte, {"Pressão do turbo A comandada", "kPa", F(W(d, 1) * 0.03125)}, {"Pressão do turbo A", "kPa", F(W(d, 3) * 0.03125)},
                       {"Pressão do turbo B comandada", "kPa", F(W(d, 5) * 0.03125)}, {"Pressão do turbo B", "kPa", F(W(d, 7) * 0.03125)},
                       {"Estado do controle do turbo", "", F(d[9])}}};
  t << TPid{0x71, 6, {suporte, {"Posição da turbina variável A comandada", "%", F(P(d, 1))}, {"Posição da turbina variável A", "%", F(P(d, 2))},
                      {"Posição da turbina variável B comandada", "%", F(P(d, 3))}, {"Posição da turbina variável B", "%", F(P(d, 4))},
                      {"Estado do controle da turbina variável", "", F(d[5])}}};
  t << TPid{0x72, 5, {suporte, {"Válvula de alívio A comandada", "%", F(P(d, 1))}, {"Válvula de alívio A", "%", F(P(d, 2))},
                      {"Válvula de alívio B comandada", "%", F(P(d, 3))}, {"Válvula de alívio B", "%", F(P(d, 4))}}};
  t << TPid{0x73, 5, {suporte, {"Pressão do escapamento banco 1", "kPa", F(W(d, 1) * 0.01)}, {"Pressão do escapamento banco 2", "kPa", F(W(d, 3) * 0.01)}}};
  t << TPid{0x74, 5, {suporte, {"Rotação do turbo A", "rpm", F(W(d, 1) * 10)}, {"Rotação do turbo B", "rpm", F(W(d, 3) * 10)}}};
  // PIDs 75 and 76 have the same layout and differ only in the A or B in the names, chosen by the
  // flag a.
  for (quint8 p : {quint8(0x75), quint8(0x76)}) {
    const bool a = p == 0x75;
    t << TPid{p, 7, {suporte, {a ? "Turbo A temperatura na entrada do compressor" : "Turbo B temperatura na entrada do compressor", "°C", F(d[1] - 40.0)},
                     {a ? "Turbo A temperatura na saída do compressor" : "Turbo B temperatura na saída do compressor", "°C", F(d[2] - 40.0)},
                     {a ? "Turbo A temperatura na entrada da turbina" : "Turbo B temperatura na entrada da turbina", "°C", F(W(d, 3) / 10.0 - 40)},
                     {a ? "Turbo A temperatura na saída da turbina" : "Turbo B temperatura na saída da turbina", "°C", F(W(d, 5) / 10.0 - 40)}}};
  }
  t << TPid{0x77, 5, {suporte, {"Temperatura do intercooler B1S1", "°C", F(d[1] - 40.0)}, {"Temperatura do intercooler B1S2", "°C", F(d[2] - 40.0)},
                      {"Temperatura do intercooler B2S1", "°C", F(d[3] - 40.0)}, {"Temperatura do intercooler B2S2", "°C", F(d[4] - 40.0)}}};
  // Nine-byte layout used by several PIDs: the support byte and four two-byte temperatures in
  // tenths of a degree with a 40 °C offset.
  auto escape = [&](quint8 p, const char* s1, const char* s2, const char* s3, const char* s4) {
    t << TPid{p, 9, {suporte, {s1, "°C", F(W(d, 1) / 10.0 - 40)}, {s2, "°C", F(W(d, 3) / 10.0 - 40)},
                     {s3, "°C", F(W(d, 5) / 10.0 - 40)}, {s4, "°C", F(W(d, 7) / 10.0 - 40)}}};
  };
  escape(0x78, "Temperatura dos gases B1S1", "Temperatura dos gases B1S2", "Temperatura dos gases B1S3", "Temperatura dos gases B1S4");
  escape(0x79, "Temperatura dos gases B2S1", "Temperatura dos gases B2S2", "Temperatura dos gases B2S3", "Temperatura dos gases B2S4");
  t << TPid{0x7A, 7, {suporte, {"Filtro de partículas B1 diferença de pressão", "kPa", F(W(d, 1) * 0.01)},
                      {"Filtro de partículas B1 pressão de entrada", "kPa", F(W(d, 3) * 0.01)},
                      {"Filtro de partículas B1 pressão de saída", "kPa", F(W(d, 5) * 0.01)}}};
  t << TPid{0x7B, 7, {suporte, {"Filtro de partículas B2 diferença de pressão", "kPa", F(W(d, 1) * 0.01)},
                      {"Filtro de partículas B2 pressão de entrada", "kPa", F(W(d, 3) * 0.01)},
                      {"Filtro de partículas B2 pressão de saída", "kPa", F(W(d, 5) * 0.01)}}};
  escape(0x7C, "Filtro de partículas B1 temperatura de entrada", "Filtro de partículas B1 temperatura de saída",
         "Filtro de partículas B2 temperatura de entrada", "Filtro de partículas B2 temperatura de saída");
  t << TPid{0x7D, 1, {{"Estado da área de controle NTE de NOx", "", &Bruto}}};
  t << TPid{0x7E, 1, {{"Estado da área de controle NTE de partículas", "", &Bruto}}};
  // Thirteen bytes: the support byte and three 32-bit second counters at bytes 1, 5 and 9.
  t << TPid{0x7F, 13, {suporte, {"Tempo total de funcionamento do motor", "s", F(L(d, 1))},
                       {"Tempo de funcionamento em marcha lenta", "s", F(L(d, 5))},
                       {"Tempo de funcionamento com tomada de força", "s", F(L(d, 9))}}};
  mapa(0x80);
  // Run times of the auxiliary emission control devices (AECD), four bytes each.
  auto aecd = [&](quint8 p, int primeiro, int porDispositivo) {
    // Both arrays are static, so the TCampoPid entries built from them keep pointing at data that
    // lives for the whole program.
    static const char* const nomes[] = {"AECD 1", "AECD 2", "AECD 3", "AECD 4", "AECD 5", "AECD 6", "AECD 7",
                                        "AECD 8", "AECD 9", "AECD 10", "AECD 11", "AECD 12", "AECD 13", "AECD 14",
                                        "AECD 15", "AECD 16", "AECD 17", "AECD 18", "AECD 19", "AECD 20"};
    static const TFormula tempos[] = {F(L(d, 1)), F(L(d, 5)), F(L(d, 9)), F(L(d, 13)), F(L(d, 17)),
                                      F(L(d, 21)), F(L(d, 25)), F(L(d, 29)), F(L(d, 33)), F(L(d, 37))};
    // Each device takes four bytes per timer, and five devices per PID: with one timer that is 1 +
    // 20 = 21 bytes, with two timers 1 + 40 = 41.
    TPid r{p, 1 + 5 * 4 * porDispositivo, {suporte}};
    // With two timers per device the first one of each is shown (time active in the first state).
    for (int i = 0; i < 5; ++i) r.campos << TCampoPid{nomes[primeiro + i], "s", tempos[i * porDispositivo]};
    t << r;
  };
  // Devices 1 to 5 go in 81 and 6 to 10 in 82, each with one timer read at offsets 1, 5, 9, 13 and
  // 17.
  aecd(0x81, 0, 1);
  aecd(0x82, 5, 1);
  t << TPid{0x83, 5, {suporte, {"NOx B1S1", "ppm", F(W(d, 1))}, {"NOx B2S1", "ppm", F(W(d, 3))}}};
  t << TPid{0x84, 1, {{"Temperatura da superfície do coletor", "°C", &Temperatura}}};
  t << TPid{0x85, 10, {suporte, {"Consumo do reagente (ARLA 32)", "L/h", F(W(d, 1) * 0.005)},
                       {"Demanda do reagente (ARLA 32)", "L/h", F(W(d, 3) * 0.005)}, {"Nível do reagente (ARLA 32)", "%", F(P(d, 5))},
                       {"Tempo do aviso de NOx", "s", F(L(d, 6))}}};
  t << TPid{0x86, 5, {suporte, {"Partículas banco 1", "mg/m³", F(W(d, 1) * 0.0125)}, {"Partículas banco 2", "mg/m³", F(W(d, 3) * 0.0125)}}};
  t << TPid{0x87, 5, {suporte, {"Pressão absoluta do coletor A", "kPa", F(W(d, 1) * 0.03125)},
                      {"Pressão absoluta do coletor B", "kPa", F(W(d, 3) * 0.03125)}}};
  t << TPid{0x88, 13, {{"Estado do sistema de indução do SCR", "", &Bruto}}};
  // With two timers per device, 89 shows devices 11 to 15 from tempos[0], [2], [4], [6] and [8],
  // that is offsets 1, 9, 17, 25 and 33.
  aecd(0x89, 10, 2);
  aecd(0x8A, 15, 2);
  t << TPid{0x8B, 7, {{"Estado do pós-tratamento diesel", "", &Bruto}}};
  t << TPid{0x8C, 17, {{"Sonda lambda banda larga: sensores suportados", "", &Bruto}}};
  t << TPid{0x8D, 1, {{"Posição da borboleta G", "%", &Percentual}}};
  t << TPid{0x8E, 1, {{"Torque de atrito do motor", "%", &Torque}}};
  t << TPid{0x8F, 7, {{"Sensor de partículas bancos 1 e 2: sensores suportados", "", &Bruto}}};
  t << TPid{0x90, 3, {{"Informação do sistema OBD (WWH-OBD)", "", &Bruto}}};
  t << TPid{0x91, 5, {{"Informação OBD da unidade (WWH-OBD)", "", &Bruto}}};
  t << TPid{0x92, 2, {{"Controle do sistema de combustível", "", &Bruto}}};
  t << TPid{0x93, 3, {suporte, {"Contador de horas com a MIL acesa (WWH-OBD)", "h", F(W(d, 1))}}};
  t << TPid{0x94, 12, {{"Sistema de aviso e indução de NOx", "", &Bruto}}};
  escape(0x98, "Temperatura dos gases B1S5", "Temperatura dos gases B1S6", "Temperatura dos gases B1S7", "Temperatura dos gases B1S8");
  escape(0x99, "Temperatura dos gases B2S5", "Temperatura dos gases B2S6", "Temperatura dos gases B2S7", "Temperatura dos gases B2S8");
  t << TPid{0x9A, 6, {{"Sistema híbrido/elétrico: dados suportados", "", &Bruto}}};
  t << TPid{0x9B, 4, {{"Sensor do ARLA 32: dados suportados", "", &Bruto}}};
  t << TPid{0x9C, 17, {{"Sondas lambda: dados suportados", "", &Bruto}}};
  t << TPid{0x9D, 4, {{"Consumo de combustível do motor", "g/s", F(AB(d) * 0.02)}, {"Consumo de combustível do veículo", "g/s", F(CD(d) * 0.02)}}};
  t << TPid{0x9E, 2, {{"Fluxo dos gases de escape", "kg/h", F(AB(d) * 0.2)}}};
  t << TPid{0x9F, 9, {{"Uso percentual do sistema de combustível: dados suportados", "", &Bruto}}};
  t << TPid{0xA1, 9, {suporte, {"NOx corrigido B1S1", "ppm", F(W(d, 1))}, {"NOx corrigido B1S2", "ppm", F(W(d, 3))},
                      {"NOx corrigido B2S1", "ppm", F(W(d, 5))}, {"NOx corrigido B2S2", "ppm", F(W(d, 7))}}};
  t << TPid{0xA2, 2, {{"Combustível por cilindro", "mg/curso", F(AB(d) / 32.0)}}};
  t << TPid{0xA3, 9, {{"Pressão de vapor do sistema evaporativo: sensores suportados", "", &Bruto}}};
  // The gear is the upper nibble of byte 1; the ratio is the word in bytes 2 and 3 in thousandths,
  // so 0x0BB8 gives 3.0.
  t << TPid{0xA4, 4, {suporte, {"Marcha engatada", "", F(d[1] >> 4)}, {"Relação da marcha", "", F(CD(d) / 1000.0)}}};
  t << TPid{0xA5, 4, {suporte, {"Dosagem de ARLA 32 comandada", "%", F(B(d) / 2.0)}}};
  t << TPid{0xA7, 4, {{"NOx sensores 3 e 4: dados suportados", "", &Bruto}}};
  t << TPid{0xA8, 4, {{"NOx corrigido sensores 3 e 4: dados suportados", "", &Bruto}}};
  t << TPid{0xA9, 4, {suporte, {"Interruptor de desligamento do ABS", "", F(d[1] & 1)}}};
  t << TPid{0xC3, 1, {{"Condição de condução (dados do fabricante)", "", &Bruto}}};
  t << TPid{0xC4, 1, {{"Pedido de marcha lenta ou parada do motor", "", &Bruto}}};
  // An unsigned 32-bit count in tenths of a kilometre: 00 00 27 10 gives 10000 / 10 = 1000 km.
  t << TPid{0xA6, 4, {{"Hodômetro", "km", F((double(quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3])) / 10.0)}}};
  mapa(0xA0);
  mapa(0xC0);
  // The sort makes the table's order independent of insertion order, so A6, A0 and C0 added out of
  // place still end up in PID order.
  std::sort(t.begin(), t.end(), [](const TPid& a, const TPid& b) { return a.pid < b.pid; });
  return t;
}
#undef F
}  // namespace

// Built on the first call only, through a function-local static, and returned by reference for the
// program's lifetime.
const QList<TPid>& TabelaPids() {
  static const QList<TPid> t = MontaTabela();
  return t;
}

// Maps a PID number to its table entry, or nullptr when the PID has no entry.
const TPid* Pid(quint8 pid) {
  // The 256-entry index is filled once from the static table; the stored pointers stay valid
  // because the table is never changed after it is built.
  static const auto indice = [] {
    std::array<const TPid*, 256> r{};
    for (const TPid& p : TabelaPids()) r[p.pid] = &p;
    return r;
  }();
  // A quint8 can only be 0 to 255, so the lookup can never fall outside the array.
  return indice[pid];
}

// Turns one PID's data bytes into its list of named values, one per field of the table entry.
QList<TValor> Decodifica(quint8 pid, const QByteArray& dados) {
  QList<TValor> r;
  const TPid* p = Pid(pid);
  // An unknown PID or a piece shorter than the entry's byte count gives an empty list; this length
  // check is what lets every formula index its bytes directly.
  if (!p || dados.size() < p->bytes) return r;
  // Extra bytes past the entry's count are ignored, since the formulas read only their own
  // offsets.
  const auto* d = reinterpret_cast<const quint8*>(dados.constData());
  for (const TCampoPid& c : p->campos)
    r << TValor{pid, QString::fromUtf8(c.nome), QString::fromUtf8(c.unidade), c.formula(d)};
  return r;
}

// Prints whole numbers without decimals and others with at most three, trailing zeros removed.
QString FormataValor(double v) {
  // A value within 1e-9 of an integer is printed as that integer, so 50.0000000001 gives "50".
  if (std::fabs(v - std::round(v)) < 1e-9) return QString::number(qint64(std::llround(v)));
  // With three decimals 12.5 becomes "12.500" and then "12.5"; 0.0001 becomes "0.000", loses its
  // zeros and then the point, and ends as "0".
  QString s = QString::number(v, 'f', 3);
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return s;
}

// Reads a four-byte support bitmap: the most significant bit of the first byte is PID base + 1 and
// the least significant bit of the fourth byte is base + 32.
QList<quint8> PidsDoMapa(quint8 base, const QByteArray& quatroBytes) {
  QList<quint8> r;
  // A bitmap shorter than four bytes gives an empty list instead of a partial one.
  if (quatroBytes.size() < 4) return r;
  for (int i = 0; i < 32; ++i)
    if (quint8(quatroBytes[i / 8]) & (0x80 >> (i % 8))) r << quint8(base + i + 1);
  return r;
}

// Cuts one mode 01 or 02 answer into PID pieces; for mode 02 each PID is followed by a frame
// number byte, so 42 0C 00 1A F8 gives PID 0C with the bytes 1A F8.
QList<TDadoPid> SeparaPids(const QByteArray& mensagem, quint8 modo) {
  QList<TDadoPid> r;
  // Only an answer whose first byte is 0x40 + mode is parsed; any other first byte gives an empty
  // list.
  if (mensagem.isEmpty() || quint8(mensagem[0]) != quint8(0x40 + modo)) return r;
  const int extra = modo == 0x02 ? 1 : 0;  // the freeze frame's number
  qsizetype i = 1;
  while (i < mensagem.size()) {
    const quint8 pid = quint8(mensagem[i]);
    int n = 0;
    // The length comes only from the table, so parsing stops at the first PID with no entry, since
    // the pieces after it cannot be located.
    if (const TPid* p = Pid(pid)) n = p->bytes;
    else if (modo == 0x02 && pid == 0x02) n = 2;
    else break;
    // A piece cut short by the end of the message ends the loop; the pieces already read are still
    // returned.
    if (i + 1 + extra + n > mensagem.size()) break;
    r << TDadoPid{pid, mensagem.mid(i + 1 + extra, n)};
    i += 1 + extra + n;
  }
  return r;
}

// Builds a five-character trouble code: the top two bits of a pick the letter, the next two bits
// the first digit, then the low nibble of a and both nibbles of b in hex. For a = 01, b = 33 this
// is P0133.
QString TextoCodigo(quint8 a, quint8 b) {
  static const char kLetra[] = {'P', 'C', 'B', 'U'};
  return QString("%1%2%3%4")
      .arg(QChar(kLetra[a >> 6]))
      .arg((a >> 4) & 0x03)
      .arg(a & 0x0F, 1, 16)
      .arg(b, 2, 16, QChar('0'))
      .toUpper();
}

// Collects the codes from all messages of mode 03, 07 or 0A in message order; messages with
// another first byte are skipped.
QStringList Codigos(const QList<QByteArray>& mensagens, quint8 modo, bool can) {
  QStringList r;
  const quint8 resposta = quint8(0x40 + modo);
  for (const QByteArray& m : mensagens) {
    if (m.isEmpty() || quint8(m[0]) != resposta) continue;
    qsizetype i = 1;
    qsizetype fim = m.size();
    // On CAN the second byte is the code count, so 43 02 01 33 02 20 reads two codes, ending at
    // byte 2 + 2 * 2 = 6; other protocols read pairs from byte 1 to the end.
    if (can) {
      if (m.size() < 2) continue;
      // The count can only shorten the range, never extend it past the message; a count larger
      // than the message holds is capped at its size.
      fim = std::min<qsizetype>(m.size(), 2 + 2 * qsizetype(quint8(m[1])));
      i = 2;
    }
    for (; i + 1 < fim; i += 2) {
      const quint8 a = quint8(m[i]), b = quint8(m[i + 1]);
      if (a == 0 && b == 0) continue;  // padding
      r << TextoCodigo(a, b);
    }
  }
  return r;
}

// Reads the four bytes of PID 01 into lamp, code count and monitor states; fewer than four bytes
// gives no result.
std::optional<TProntidao> Prontidao(const QByteArray& q) {
  if (q.size() < 4) return std::nullopt;
  const quint8 a = quint8(q[0]), b = quint8(q[1]), c = quint8(q[2]), d = quint8(q[3]);
  TProntidao p;
  // Bit 7 of A is the lamp and bits 0 to 6 the count, as for PID 01 in the table.
  p.mil = a & 0x80;
  p.qtdCodigos = a & 0x7F;
  // Bit 3 of B selects which names apply to the monitors in C and D.
  p.ignicaoCompressao = b & 0x08;
  // continuous monitors: bits 0 to 2 supported, bits 4 to 6 not complete
  const char* continuos[] = {"Falha de combustão", "Sistema de combustível", "Componentes"};
  for (int i = 0; i < 3; ++i)
    p.monitores << TMonitor{QString::fromUtf8(continuos[i]), bool(b & (1 << i)), !(b & (1 << (i + 4)))};
  static const char* const kFaisca[8] = {"Catalisador", "Catalisador aquecido", "Sistema evaporativo", "Ar secundário",
                                         "Refrigerante do ar-condicionado", "Sonda lambda", "Aquecedor da sonda lambda",
                                         "EGR"};
  static const char* const kCompressao[8] = {"Catalisador NMHC", "NOx/SCR", nullptr, "Pressão do turbo", nullptr,
                                             "Sensor de gases de escape", "Filtro de partículas", "EGR/VVT"};
  // Each bit of C says whether a monitor is supported and the same bit of D whether it is not yet
  // complete; the name table is picked by ignition type.
  const char* const* nomes = p.ignicaoCompressao ? kCompressao : kFaisca;
  for (int i = 0; i < 8; ++i) {
    // Bits with no name in the compression table are left out of the list.
    if (!nomes[i]) continue;
    p.monitores << TMonitor{QString::fromUtf8(nomes[i]), bool(c & (1 << i)), !(d & (1 << i))};
  }
  return p;
}

namespace {
// The data of one info type: a CAN answer is one message (49 tt n data...); the
// other protocols send one message per four bytes (49 tt seq b1 b2 b3 b4).
QByteArray DadosModo09(QList<QByteArray> mensagens) {
  // Messages shorter than three bytes or not starting with 0x49 are dropped before any header is
  // stripped, so m[2] and mid(3) are always in range below.
  mensagens.erase(std::remove_if(mensagens.begin(), mensagens.end(),
                                 [](const QByteArray& m) { return m.size() < 3 || quint8(m[0]) != 0x49; }),
                  mensagens.end());
  if (mensagens.isEmpty()) return {};
  // Several messages are ordered by their third byte; stable_sort keeps the arrival order of
  // messages that share a value.
  if (mensagens.size() > 1)
    std::stable_sort(mensagens.begin(), mensagens.end(),
                     [](const QByteArray& a, const QByteArray& b) { return quint8(a[2]) < quint8(b[2]); });
  QByteArray r;
  // The first three bytes of each message are the header, and only the bytes after them are
  // joined.
  for (const QByteArray& m : mensagens) r += m.mid(3);
  return r;
}

// Keeps only printable ASCII characters (0x20 to 0x7E), dropping padding and control bytes, then
// trims spaces at both ends.
QString Ascii(const QByteArray& b) {
  QString s;
  for (char c : b)
    if (c >= 0x20 && c <= 0x7E) s += QChar(c);
  return s.trimmed();
}
}  // namespace

// Joins the mode 09 VIN answer and returns its readable characters; an answer with no usable
// message gives an empty string.
QString Vin(const QList<QByteArray>& mensagens) {
  QByteArray d = DadosModo09(mensagens);
  while (!d.isEmpty() && d[0] == 0) d.remove(0, 1);  // the legacy answer's padding in front
  return Ascii(d);
}

// Cuts the joined data into 16-byte calibration ids; a trailing piece shorter than 16 bytes is
// dropped, and an id that prints as blank is skipped.
QStringList Calibracoes(const QList<QByteArray>& mensagens) {
  const QByteArray d = DadosModo09(mensagens);
  QStringList r;
  // With 40 bytes of data this reads ids from bytes 0 and 16 and ignores the last 8.
  for (qsizetype i = 0; i + 16 <= d.size(); i += 16) {
    const QString s = Ascii(d.mid(i, 16));
    if (!s.isEmpty()) r << s;
  }
  return r;
}

// The unit name is read from at most the first 20 bytes of the joined data.
QString NomeEcu(const QList<QByteArray>& mensagens) { return Ascii(DadosModo09(mensagens).left(20)); }

namespace {
QString Hex2(int b) { return QString("%1").arg(b, 2, 16, QChar('0')).toUpper(); }
}  // namespace

// Each four bytes of the joined data become one CVN in upper-case hex, so 12 AB 00 FF gives
// "12ABFF00" order-preserved as "12AB00FF"; leftover bytes under four are dropped.
QStringList Cvns(const QList<QByteArray>& mensagens) {
  const QByteArray d = DadosModo09(mensagens);
  QStringList r;
  for (qsizetype i = 0; i + 4 <= d.size(); i += 4) r << QString::fromLatin1(d.mid(i, 4).toHex().toUpper());
  return r;
}

// Names the OBD standard code read from PID 1C; codes not in the map are shown as "Código" with
// two hex digits.
QString TextoNormaObd(int codigo) {
  static const QMap<int, const char*> k = {
      {0x01, "OBD-II (Califórnia)"}, {0x02, "OBD (federal dos EUA)"}, {0x03, "OBD e OBD-II"},
      {0x04, "OBD-I"}, {0x05, "Sem exigência de OBD"}, {0x06, "EOBD (Europa)"},
      {0x07, "EOBD e OBD-II"}, {0x08, "EOBD e OBD"}, {0x09, "EOBD, OBD e OBD-II"},
      {0x0A, "JOBD (Japão)"}, {0x0B, "JOBD e OBD-II"}, {0x0C, "JOBD e EOBD"},
      {0x0D, "JOBD, EOBD e OBD-II"}, {0x11, "EMD"}, {0x12, "EMD+"}, {0x13, "HD OBD-C"},
      {0x14, "HD OBD"}, {0x15, "WWH-OBD"}, {0x17, "HD EOBD-I"}, {0x18, "HD EOBD-I N"},
      {0x19, "HD EOBD-II"}, {0x1A, "HD EOBD-II N"}, {0x1C, "OBDBr-1 (Brasil)"},
      {0x1D, "OBDBr-2 (Brasil)"}, {0x1E, "KOBD (Coreia)"}, {0x1F, "IOBD I (Índia)"},
      {0x20, "IOBD II (Índia)"}, {0x21, "HD EOBD-IV"}};
  // The map's default of nullptr is what tells an unknown code from a known one.
  if (const char* t = k.value(codigo, nullptr)) return Tx(t);
  return Tx("Código %1").arg(Hex2(codigo));
}

// Names the fuel type code read from PID 51 by its position in the list, 0 being "Não informado".
QString TextoCombustivel(int codigo) {
  static const char* const k[] = {"Não informado", "Gasolina", "Metanol", "Etanol", "Diesel", "GLP", "GNV",
                                  "Propano", "Elétrico", "Bicombustível: gasolina", "Bicombustível: metanol",
                                  "Bicombustível: etanol", "Bicombustível: GLP", "Bicombustível: GNV",
                                  "Bicombustível: propano", "Bicombustível: elétrico",
                                  "Bicombustível: elétrico e combustão", "Híbrido: gasolina", "Híbrido: etanol",
                                  "Híbrido: diesel", "Híbrido: elétrico", "Híbrido: elétrico e combustão",
                                  "Híbrido regenerativo", "Bicombustível: diesel"};
  // Negative codes and codes past the end of the list fall back to the hex text instead of
  // indexing out of bounds.
  if (codigo >= 0 && codigo < int(std::size(k))) return Tx(k[codigo]);
  return Tx("Código %1").arg(Hex2(codigo));
}

// Reads the fields of a VIN after trimming and upper-casing it; validity is only a flag, so the
// fields are still filled for a malformed VIN that is not empty.
TInfoVin InfoVin(const QString& bruto, int anoAtual) {
  TInfoVin r;
  const QString vin = bruto.trimmed().toUpper();
  // Valid means exactly 17 characters, each a digit or letter other than I, O and Q.
  r.valido = vin.size() == 17;
  for (QChar c : vin)
    if (!(c.isDigit() || (c >= 'A' && c <= 'Z')) || c == 'I' || c == 'O' || c == 'Q') r.valido = false;
  // An empty VIN returns here with every field left at its default.
  if (vin.isEmpty()) return r;
  r.fabricante = vin.left(3);
  const QChar c0 = vin[0];
  if (c0 >= 'A' && c0 <= 'H') r.regiao = QString::fromUtf8("África");
  else if (c0 >= 'J' && c0 <= 'R') r.regiao = QString::fromUtf8("Ásia");
  else if (c0 >= 'S' && c0 <= 'Z') r.regiao = QString::fromUtf8("Europa");
  else if (c0 >= '1' && c0 <= '5') r.regiao = QString::fromUtf8("América do Norte");
  else if (c0 == '6' || c0 == '7') r.regiao = QString::fromUtf8("Oceania");
  else if (c0 == '8' || c0 == '9') r.regiao = QString::fromUtf8("América do Sul");
  // The first matching prefix wins, so the two-character prefixes are listed before the
  // single-character ones.
  static const QList<QPair<QString, const char*>> kPaises = {
      {"9B", "Brasil"}, {"8A", "Argentina"}, {"1", "Estados Unidos"}, {"4", "Estados Unidos"},
      {"5", "Estados Unidos"}, {"2", "Canadá"}, {"3", "México"}, {"J", "Japão"}, {"L", "China"},
      {"W", "Alemanha"}, {"Z", "Itália"}};
  for (const auto& [prefixo, pais] : kPaises)
    if (vin.startsWith(prefixo)) {
      r.pais = QString::fromUtf8(pais);
      break;
    }
  // The model year needs the tenth character, so VINs shorter than 10 characters get no year.
  if (vin.size() >= 10) {
    static const QString kAnos = "ABCDEFGHJKLMNPRSTVWXY123456789";  // 1980 to 2009, then again from 2010
    // A character not in the list, such as I, O, Q, U, Z or 0, leaves the year unset.
    const qsizetype i = kAnos.indexOf(vin[9]);
    if (i >= 0) {
      const int antigo = 1980 + int(i), novo = antigo + 30;
      // Both candidates are 30 years apart: for the letter E, at index 4, they are 1980 + 4 and 30
      // years later. For the North American ranges a letter in the seventh position chooses the
      // later one; elsewhere the later one is chosen unless it passes anoAtual + 1.
      if (c0 >= '1' && c0 <= '5') r.anoModelo = vin[6].isLetter() ? novo : antigo;
      else r.anoModelo = novo <= anoAtual + 1 ? novo : antigo;
    }
  }
  return r;
}

namespace {
// The unit-and-scaling ids of the monitor tests. Unsigned ones first, then the
// signed ones (the same scale as id - 0x80 where one exists).
const QList<TEscalaTeste>& TabelaEscalas() {
  static const QList<TEscalaTeste> t = {
      {0x01, 1, 0, "", false, 0},
      {0x02, 0.1, 0, "", false, 1},
      {0x03, 0.01, 0, "", false, 2},
      {0x04, 0.001, 0, "", false, 3},
      {0x05, 0.0000305, 0, "", false, 5},
      {0x06, 0.000305, 0, "", false, 4},
      {0x07, 0.25, 0, "rpm", false, 2},
      {0x08, 0.01, 0, "km/h", false, 2},
      {0x09, 1, 0, "km/h", false, 0},
      {0x0A, 0.122, 0, "mV", false, 1},
      {0x0B, 0.001, 0, "V", false, 3},
      {0x0C, 0.01, 0, "V", false, 2},
      {0x0D, 0.00390625, 0, "mA", false, 3},
      {0x0E, 0.001, 0, "A", false, 3},
      {0x0F, 0.01, 0, "A", false, 2},
      {0x10, 1, 0, "ms", false, 0},
      {0x11, 100, 0, "ms", false, 0},
      {0x12, 1, 0, "s", false, 0},
      {0x13, 1, 0, "mΩ", false, 0},
      {0x14, 1, 0, "Ω", false, 0},
      {0x15, 1, 0, "kΩ", false, 0},
      {0x16, 0.1, -40, "°C", false, 1},
      {0x17, 0.01, 0, "kPa", false, 2},
      {0x18, 0.0117, 0, "kPa", false, 2},
      {0x19, 0.079, 0, "kPa", false, 1},
      {0x1A, 1, 0, "kPa", false, 0},
      {0x1B, 10, 0, "kPa", false, 0},
      {0x1C, 0.01, 0, "°", false, 2},
      {0x1D, 0.5, 0, "°", false, 1},
      {0x1E, 0.0000305, 0, "λ", false, 4},
      {0x1F, 0.05, 0, "A/F", false, 2},
      {0x20, 0.0039062, 0, "", false, 3},
      {0x21, 0.001, 0, "Hz", false, 3},
      {0x22, 1, 0, "Hz", false, 0},
      {0x23, 1, 0, "kHz", false, 0},
      {0x24, 1, 0, "contagens", false, 0},
      {0x25, 1, 0, "km", false, 0},
      {0x26, 0.0001, 0, "V/ms", false, 4},
      {0x27, 0.01, 0, "g/s", false, 2},
      {0x28, 1, 0, "g/s", false, 0},
      {0x29, 0.25, 0, "Pa/s", false, 2},
      {0x2A, 0.001, 0, "kg/h", false, 3},
      {0x2B, 1, 0, "comutações", false, 0},
      {0x2C, 0.01, 0, "g/cil", false, 2},
      {0x2D, 0.01, 0, "mg/curso", false, 2},
      {0x2E, 1, 0, "", false, 0},
      {0x2F, 0.01, 0, "%", false, 2},
      {0x30, 0.001526, 0, "%", false, 3},
      {0x31, 0.001, 0, "L", false, 3},
      {0x34, 1, 0, "min", false, 0},
      {0x35, 10, 0, "ms", false, 0},
      {0x36, 0.01, 0, "g", false, 2},
      {0x37, 0.1, 0, "g", false, 1},
      {0x38, 1, 0, "g", false, 0},
      {0x3A, 0.001, 0, "g", false, 3},
      {0x3B, 0.0001, 0, "g", false, 4},
      {0x3C, 0.1, 0, "µs", false, 1},
      {0x3D, 0.01, 0, "mA", false, 2},
      {0x3F, 0.01, 0, "L", false, 2},
      {0x40, 1, 0, "ppm", false, 0},
      {0x81, 1, 0, "", true, 0},
      {0x82, 0.1, 0, "", true, 1},
      {0x83, 0.01, 0, "", true, 2},
      {0x84, 0.001, 0, "", true, 3},
      {0x85, 0.0000305, 0, "", true, 5},
      {0x86, 0.000305, 0, "", true, 4},
      {0x8A, 0.122, 0, "mV", true, 1},
      {0x8B, 0.001, 0, "V", true, 3},
      {0x8C, 0.01, 0, "V", true, 2},
      {0x8D, 0.00390625, 0, "mA", true, 3},
      {0x8E, 0.001, 0, "A", true, 3},
      {0x90, 1, 0, "ms", true, 0},
      {0x96, 0.1, 0, "°C", true, 1},
      {0x9C, 0.01, 0, "°", true, 2},
      {0x9D, 0.5, 0, "°", true, 1},
      {0xA8, 1, 0, "g/s", true, 0},
      {0xA9, 0.25, 0, "Pa/s", true, 2},
      {0xAD, 0.01, 0, "mg/curso", true, 2},
      {0xAE, 0.1, 0, "mg/curso", true, 1},
      {0xAF, 0.01, 0, "%", true, 2},
      {0xB0, 0.003052, 0, "%", true, 3},
      {0xB1, 2, 0, "mV/s", true, 0},
      {0xFC, 0.01, 0, "kPa", true, 2},
      {0xFD, 0.001, 0, "kPa", true, 3},
      {0xFE, 0.25, 0, "Pa", true, 2},
  };
  return t;
}
}  // namespace

// Linear search of the scaling table by id, returning nullptr for an id it does not list.
const TEscalaTeste* EscalaTeste(quint8 id) {
  for (const TEscalaTeste& e : TabelaEscalas())
    if (e.id == id) return &e;
  return nullptr;
}

// Scales a raw test word: an unknown id returns the raw number unchanged. For id 16, raw 1620
// gives 162.0 - 40 = 122 °C; for signed id 96, raw FF9C is read as -100 and gives -10 °C.
double EscalaValor(quint8 id, quint16 bruto) {
  const TEscalaTeste* e = EscalaTeste(id);
  if (!e) return bruto;
  // Signed ids reinterpret the word as a 16-bit two's complement number before applying the
  // factor.
  const double v = e->comSinal ? double(qint16(bruto)) : double(bruto);
  return v * e->fator + e->deslocamento;
}

// Reads one mode 06 answer in the CAN layout: after the 0x46 byte come nine-byte records of MID,
// TID, scaling id and three big-endian words for value, minimum and maximum.
QList<TResultadoTeste> TestesMonitor(const QByteArray& m) {
  QList<TResultadoTeste> r;
  // Anything that does not start with 0x46 gives an empty list.
  if (m.isEmpty() || quint8(m[0]) != 0x46) return r;
  const auto* d = reinterpret_cast<const quint8*>(m.constData());
  // The loop runs only while a whole record remains, so a trailing partial record is ignored.
  for (qsizetype i = 1; i + 9 <= m.size(); i += 9) {
    TResultadoTeste t;
    t.mid = d[i];
    t.tid = d[i + 1];
    t.escala = d[i + 2];
    // Shifting d[k] promotes it to int, so the high byte is kept before the result is narrowed to
    // quint16.
    auto palavra = [&](qsizetype k) { return quint16(d[k] << 8 | d[k + 1]); };
    t.valor = EscalaValor(t.escala, palavra(i + 3));
    t.minimo = EscalaValor(t.escala, palavra(i + 5));
    t.maximo = EscalaValor(t.escala, palavra(i + 7));
    // An unlisted scaling id leaves unidade and casas at their defaults while the values stay raw.
    if (const TEscalaTeste* e = EscalaTeste(t.escala)) {
      t.unidade = QString::fromUtf8(e->unidade);
      t.casas = e->casas;
    }
    // compared on the raw scale's numbers, so rounding cannot flip a verdict
    t.aprovado = t.valor >= t.minimo && t.valor <= t.maximo;
    r << t;
  }
  return r;
}

// MID support bitmaps use the same bit layout as PID bitmaps, so the PID reader serves both.
QList<quint8> MidsDoMapa(quint8 base, const QByteArray& quatroBytes) { return PidsDoMapa(base, quatroBytes); }

// Names a monitor from its MID by range; any MID not covered comes back as "Monitor 0x" with its
// hex.
QString NomeMonitor(quint8 mid) {
  auto sonda = [](int banco, int sensor) { return Tx("Sonda lambda B%1S%2").arg(banco).arg(sensor); };
  // Four sensors per bank: MID 06 gives bank (6 - 1) / 4 + 1 = 2 and sensor (6 - 1) % 4 + 1 = 2,
  // that is B2S2.
  if (mid >= 0x01 && mid <= 0x10) return sonda((mid - 1) / 4 + 1, (mid - 1) % 4 + 1);
  if (mid >= 0x21 && mid <= 0x24) return Tx("Catalisador banco %1").arg(mid - 0x20);
  if (mid >= 0x31 && mid <= 0x34) return Tx("EGR/VVT banco %1").arg(mid - 0x30);
  if (mid >= 0x35 && mid <= 0x38) return Tx("VVT banco %1").arg(mid - 0x34);
  if (mid == 0x39) return Tx("Sistema evaporativo (tampa aberta)");
  if (mid == 0x3A) return Tx("Sistema evaporativo (vazamento 0,090\")");
  if (mid == 0x3B) return Tx("Sistema evaporativo (vazamento 0,040\")");
  if (mid == 0x3C) return Tx("Sistema evaporativo (vazamento 0,020\")");
  if (mid == 0x3D) return Tx("Fluxo de purga");
  // The heater MIDs use the same four-per-bank layout starting at 41, so 46 is also B2S2.
  if (mid >= 0x41 && mid <= 0x50)
    return Tx("Aquecedor da sonda lambda B%1S%2").arg((mid - 0x41) / 4 + 1).arg((mid - 0x41) % 4 + 1);
  if (mid >= 0x61 && mid <= 0x64) return Tx("Catalisador aquecido banco %1").arg(mid - 0x60);
  if (mid >= 0x71 && mid <= 0x74) return Tx("Ar secundário %1").arg(mid - 0x70);
  if (mid >= 0x81 && mid <= 0x84) return Tx("Sistema de combustível banco %1").arg(mid - 0x80);
  if (mid >= 0x85 && mid <= 0x88) return Tx("Pressão do turbo banco %1").arg(mid - 0x84);
  if (mid == 0xA1) return Tx("Falha de combustão (geral)");
  if (mid >= 0xA2 && mid <= 0xAD) return Tx("Falha de combustão cilindro %1").arg(mid - 0xA1);
  if (mid == 0xB0) return Tx("Filtro de partículas banco 1");
  return QString("Monitor 0x%1").arg(Hex2(mid));
}

// Only oxygen sensor MIDs 01 to 10 have named tests, for TIDs 01 to 0A; every other pair is shown
// as "Teste 0x" with the TID in hex.
QString NomeTeste(quint8 mid, quint8 tid) {
  static const char* const kSonda[] = {nullptr,
                                       "Tensão limite rico para pobre",
                                       "Tensão limite pobre para rico",
                                       "Tensão baixa para o tempo de comutação",
                                       "Tensão alta para o tempo de comutação",
                                       "Tempo de comutação rico para pobre",
                                       "Tempo de comutação pobre para rico",
                                       "Tensão mínima do sensor",
                                       "Tensão máxima do sensor",
                                       "Tempo entre transições",
                                       "Período do sensor"};
  // The range check starts at TID 1, so the empty first slot of kSonda is never read.
  if (mid >= 0x01 && mid <= 0x10 && tid >= 0x01 && tid <= 0x0A) return Tx(kSonda[tid]);
  return Tx("Teste 0x%1").arg(Hex2(tid));
}

// Formats a test value with the decimal places its scaling entry gives, through the locale
// formatter.
QString FormataTeste(double v, int casas) { return TFormatoLocal::Numero(v, casas); }

}  // namespace tovra::obd
