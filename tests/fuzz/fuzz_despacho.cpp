// The dispatcher: well-formed frames of every opcode with any data, handed to a
// diagnostic session whose lists hold parameters of several formats, so the
// fault, live-value, availability and automatic-diagnosis rows run their decoding.
//
// Input: a mode byte (bit 0 continuous mode, bit 1 actuator test, bit 2
// adjustment, bit 3 every client event set), then frames: an opcode byte and a
// data piece (a length byte and that many bytes).
#include "diagnosis/diagvexlin.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/acesso_vexlin.h"

namespace tovra::fuzz {

namespace {

// Parameters 0..15 with format codes of every kind (0 = taken from the device).
void PreparaParametros(TClassDiagVexlin& s) {
  static const uint8_t formatos[] = {0x00, 0x12, 0x6F, 0x60, 0x8E, 0x8F, 0x91, 0x93,
                                     0x80, 0x55, 0x5A, 0xFF, 0x6F, 0x00, 0x19, 0x89};
  for (int i = 0; i < 16; ++i) {
    TClassParametro& p = s.ParametrosSVG().AddNew();
    p.FID = uint32_t(i);
    p.SetFormato(formatos[i]);
    p.FVisible = i % 2 == 0;
    p.SetGraficoSelecionado(i % 3 == 0);
    TClassParametroVG& g = s.ParametrosCVG().AddNew();
    g.FID = uint32_t(i + 8);
    g.SetFormato(formatos[15 - i]);
    g.FVisible = true;
  }
}

void LigaEventos(TClass_Vexlin& v, int& n) {
  auto conta = [&n] { ++n; };
  for (TNotifyEvent* e :
       {&v.Event_PerdaComunicacao, &v.Event_ProtocoloAtivo, &v.Event_ProtocoloInativo, &v.Event_ProtocoloInativoGen,
        &v.Event_FalhaCarga, &v.Event_FalhaRecebida, &v.Event_FalhasApagadas, &v.Event_FimPids,
        &v.Event_AtuadorAjusteFinalizado, &v.Event_AtuadorAjusteInvalido, &v.Event_FuncaoIndisp, &v.Event_FechaMsg,
        &v.Event_StopKeepAlive, &v.Event_StartKeepAlive, &v.Event_EndLogV4, &test::Interno(v).Event_EndAutoSearch()})
    *e = conta;
  v.Event_CodigoUCELido = [&n](const QString& t) { n += int(t.size() > 0); };
  v.Event_MostraMsgUsuario = [&n](int, int, int, const QString& t) { n += int(t.size() > 0); };
  v.Event_MostraStatusUsuario = [&n](int) { ++n; };
  v.Event_MostraStatusSinalizacao = [&n](int) { ++n; };
  v.Event_MostraMsgTemporizada = [&n](int, int) { ++n; };
  v.Event_EntradaDados = [&n](int, int) { ++n; };
  v.Event_ProgressZintraRuning = [&n](int, int) { ++n; };
}

}  // namespace

int FuzzDespacho(const uint8_t* dados, size_t tamanho) {
  TLeitor l(dados, tamanho);
  const uint8_t modo = l.Byte();
  int eventos = 0;
  TSemEsperaReal semEspera;
  auto t = std::make_unique<TTransporteFuzz>();
  TTransporteFuzz* link = t.get();
  TClassDiagVexlin sessao(QString(), std::move(t));
  TClass_Vexlin& v = sessao.Vexlin();
  Liga(v, *link);
  PreparaParametros(sessao);
  if (modo & 8) LigaEventos(v, eventos);
  test::Interno(v).DefineEmContinuo(modo & 1);
  test::Interno(v).DefineEmAtuador(modo & 2);
  test::Interno(v).DefineEmAjuste(modo & 4);

  while (!l.Fim()) {
    const quint8 opcode = l.Byte();
    const QByteArray d = l.Pedaco(254);
    v.RecebeBytes(MontaFrameBytes(opcode, d));
    Exige(test::Interno(v).ListaFrames().Vazia(), "a dispatched frame stays in the list");
  }
  // The session's lists stay readable.
  for (TClassFalha& f : sessao.ListaFalhas()) Exige(!f.FFalhaHexa.isEmpty(), "a fault without code bytes");
  for (const TClassParametro& p : sessao.ParametrosSVG()) (void)p.MenorValorFormatado();
  for (const auto& z : test::Zintra(v).DtcZintraList()) Exige(z->FSolutionList.size() <= 256 * 256, "too many Zintra solutions");
  return 0;
}

TOVRA_ALVO_FUZZ("despacho", FuzzDespacho)

}  // namespace tovra::fuzz
