/*
 * Turns the device's fault, live-value and availability frames into the session's lists, and
 * drives the device through the start and end of actuator tests, adjustments and the live stream.
 * The session owns the device object and builds the conversation and the link reading on it, so
 * both are destroyed before it. Opening a system (CarregaListas) fills the lists that the frame
 * handlers look parameters up in. SetAtuador or SetAjuste picks the test that the
 * Comandos/Inicia/Finaliza calls then act on. The process-wide session pointer is kept here and
 * cleared by the session it names.
 */
#include "diagnosis/diagvexlin.h"

#include <stdexcept>

#include "common/debug.h"
#include "device/hexa.h"
#include "device/resultados.h"
#include "device/transporte.h"
#include "diagnosis/carga_catalogo.h"

namespace tovra {

namespace {
// The pointer is a function-local static, returned by reference so that DefineDiagVexlin can
// assign through it.
TClassDiagVexlin*& Sessao() {
  static TClassDiagVexlin* s = nullptr;
  return s;
}
QString Msg(const std::exception& e) { return QString::fromUtf8(e.what()); }
// QByteArray::at gives a signed char; the cast keeps bytes of 0x80 and up positive, so 0xC8 reads
// as 200.
uint8_t Byte(const QByteArray& d, qsizetype i) { return static_cast<uint8_t>(d.at(i)); }
}  // namespace

TClassDiagVexlin* DiagVexlin() { return Sessao(); }
void DefineDiagVexlin(TClassDiagVexlin* sessao) { Sessao() = sessao; }

// The two families of tests differ only in the device operations, the mode flag and
// the dump labels.
struct TClassDiagVexlin::TFamilia {
  // A pointer to member, so one sequence reads and writes either FAtuadorEmUso or FAjusteEmUso.
  TClassAtuadorAjuste* TClassDiagVexlin::*emUso;
  void (ITestesVexlin::*configura)(int);
  bool (ITestesVexlin::*inicia)(int);
  void (ITestesVexlin::*finaliza)(int);
  bool (ITestesVexlin::*emModo)() const;
  const char* rotuloConfigura;
  const char* rotuloIniciar;
};

// FConversa and FLeitura are built on *FVexlin, which relies on FVexlin being declared before
// them.
TClassDiagVexlin::TClassDiagVexlin(const QString& _Path, std::unique_ptr<ITransporteVexlin> _Transporte)
    : FVexlin(std::make_unique<TClass_Vexlin>(_Path, std::move(_Transporte))),
      FConversa(std::make_unique<TConversaDispositivo>(*FVexlin)),
      FLeitura(std::make_unique<TLeituraLigacao>(*FVexlin)) {
  FVexlin->Event_DadosFalhasRecebidos = [this](quint8 c, const HexaString& d) { OnDadosFalhas(c, d); };
  FVexlin->Event_DadosPidsRecebidos = [this](const HexaString& d) { OnDadosPids(d); };
  FVexlin->Event_ParamDisp = [this](const HexaString& f) { OnParamDisp(f); };
}

// The in-use pointers point into the test lists, so they are nulled before the lists are cleared.
// The conversation and the reading hold the device object, so they go before it.
TClassDiagVexlin::~TClassDiagVexlin() {
  TDebug::Linha("TClassDiagVexlin.Destroy");
  // A later session may already be registered; only the registered one clears the pointer.
  if (Sessao() == this) Sessao() = nullptr;
  FAtuadorEmUso = FAjusteEmUso = nullptr;
  FListaFalhas.Clear();
  FListaFalhasDTB.Clear();
  FParametrosSVG.Clear();
  FParametrosCVG.Clear();
  FListaAtuadores.Clear();
  FListaAjustes.Clear();
  FLeitura.reset();
  FConversa.reset();
  FVexlin.reset();
}

void TClassDiagVexlin::SetEvent_DebugStatus(TEvent_RetornaStr handler) {
  FEvent_DebugStatus = std::move(handler);
  // The device event goes through the stored member and checks it, so an empty handler is
  // tolerated and a later call only swaps the member.
  FVexlin->Event_DebugStatus = [this](const QString& t) {
    if (FEvent_DebugStatus) FEvent_DebugStatus(t);
  };
}

bool TClassDiagVexlin::CarregaListas(TCatalogo& cat, qint64 _Modelo, qint64 _Sistema) {
  // These point into FListaAtuadores and FListaAjustes, which are emptied just below.
  FAtuadorEmUso = FAjusteEmUso = nullptr;
  // Nothing of the system opened before stays: not when this one has no
  // association, not when a load fails half-way.
  FListaFalhasDTB.Clear();
  FParametrosSVG.Clear();
  FParametrosCVG.Clear();
  FListaAtuadores.Clear();
  FListaAjustes.Clear();
  TGruposAssociacao g;
  // The device faults in FListaFalhas are left untouched; only the catalogue lists are rebuilt.
  if (!cat.GruposAssociacao(_Modelo, _Sistema, g)) return false;
  CarregaListaFalhas(cat, g, FListaFalhasDTB);
  CarregaListaParametros(cat, _Modelo, _Sistema, FParametrosSVG);
  CarregaListaParametrosVG(cat, _Modelo, _Sistema, FParametrosCVG);
  CarregaListaAtuadores(cat, g, FListaAtuadores);
  CarregaListaAjustes(cat, g, FListaAjustes);
  return true;
}

// ---------------------------------------------------------------- faults

void TClassDiagVexlin::SolicitaFalhas() {
  // Faults come back later as frames appended by OnDadosFalhas, so the list is emptied before
  // asking, not when they arrive.
  FListaFalhas.Clear();
  FVexlin->SolicitaFalhas();
}

void TClassDiagVexlin::ApagaFalhas() {
  FListaFalhas.Clear();
  FVexlin->ApagaFalhas();
}

void AdicionaFalhasDoFrame(quint8 _Comando, const HexaString& _Dados, TObjectList<TClassFalha>& _Lista) {
  TTipoFalha tipo;
  switch (_Comando) {
    case 0x16: tipo = TTipoFalha::tfNew; break;
    case 0x17: tipo = TTipoFalha::tfNewMsgAdicExt; break;
    case 0x32: tipo = TTipoFalha::tfGenerico; break;
    case 0x34: tipo = TTipoFalha::tfOldReservado; break;
    case 0x36: tipo = TTipoFalha::tfOldConhecido; break;
    // Unknown opcodes return before decoding. Known ones append, so several frames of one reading
    // add up in the same list.
    default: return;
  }
  for (const TFalhaFrame& f : DecodificaFalhas(_Comando, _Dados)) {
    TClassFalha& falha = _Lista.AddNew();
    falha.FTipoFalha = tipo;
    falha.FFalhaHexa = f.falhaHexa;
    falha.FStatusID = f.status;
    falha.FMsgAdicionalID = f.msgAdicionalID;
    falha.FPaginaFalha = static_cast<uint32_t>(f.pagina);
  }
}

void TClassDiagVexlin::OnDadosFalhas(quint8 _Comando, const HexaString& _Dados) {
  AdicionaFalhasDoFrame(_Comando, _Dados, FListaFalhas);
}

// ---------------------------------------------------------------- parameters

TClassParametro* TClassDiagVexlin::GetParamSVG(uint32_t _ID) { return FParametrosSVG.GetParamByID(_ID); }
TClassParametro* TClassDiagVexlin::GetParamCVG(uint32_t _ID) { return FParametrosCVG.GetParamByID(_ID); }
TClassParametro* TClassDiagVexlin::GetParamAtuador(uint32_t _ID) {
  return FAtuadorEmUso ? FAtuadorEmUso->GetParamByID(_ID) : nullptr;
}
TClassParametro* TClassDiagVexlin::GetParamAjuste(uint32_t _ID) {
  return FAjusteEmUso ? FAjusteEmUso->GetParamByID(_ID) : nullptr;
}

// The running test's list takes precedence, and then nothing else is searched, even when the test
// has no such parameter. Otherwise an id present in both catalogue lists resolves to the graph
// (CVG) one.
TClassParametro* TClassDiagVexlin::GetParam(uint32_t _ID) {
  if (Testes().EmAtuador()) return GetParamAtuador(_ID);
  if (Testes().EmAjuste()) return GetParamAjuste(_ID);
  if (TClassParametro* p = GetParamCVG(_ID)) return p;
  return GetParamSVG(_ID);
}

template <class F>
void TClassDiagVexlin::ParaCadaParametro(F f) const {
  // The method is const but the callbacks change flags, hence the const_cast. SVG parameters are
  // visited before CVG ones.
  for (const TClassParametro& p : FParametrosSVG) f(const_cast<TClassParametro&>(p));
  for (const TClassParametroVG& p : FParametrosCVG) f(const_cast<TClassParametroVG&>(p));
}

uint8_t TClassDiagVexlin::GetQtdParamSelecionados() const {
  uint8_t n = 0;
  ParaCadaParametro([&](TClassParametro& p) { n = static_cast<uint8_t>(n + (p.FSelecionado ? 1 : 0)); });
  return n;
}
uint8_t TClassDiagVexlin::GetQtdParamGrafSelecionados() const {
  uint8_t n = 0;
  ParaCadaParametro([&](TClassParametro& p) { n = static_cast<uint8_t>(n + (p.FGraficoSelecionado ? 1 : 0)); });
  return n;
}
uint8_t TClassDiagVexlin::GetQtdParamDisponivel() const {
  uint8_t n = 0;
  ParaCadaParametro([&](TClassParametro& p) { n = static_cast<uint8_t>(n + (p.FDisponivel ? 1 : 0)); });
  return n;
}

void TClassDiagVexlin::ResetParamVisible() {
  ParaCadaParametro([](TClassParametro& p) { p.FVisible = false; });
}

void TClassDiagVexlin::SetGraficoUnchecked() {
  FParametrosSVG.SetGraficoUnchecked();
  FParametrosCVG.SetGraficoUnchecked();
}

void TClassDiagVexlin::OnDadosPids(const HexaString& _Dados) {
  const bool emTeste = Testes().EmAtuador() || Testes().EmAjuste();
  // A parameter is looked up once per record, and an exception from the lookup counts as an
  // unknown id.
  for (const TRegistroPid& r : DecodificaPids(_Dados)) {
    TClassParametro* p = nullptr;
    try {
      p = GetParam(static_cast<uint32_t>(r.id));
    } catch (const std::exception&) {
      p = nullptr;
    }
    if (!p) continue;
    const bool conta = emTeste || p->GraficoSelecionado() || p->FVisible;
    // A value is only stored for a parameter that is displayed (test running, graph selected or
    // visible). Parameters whose format is still unknown (0) or text (0x6F) are updated anyway.
    if (!conta && p->Formato() != 0 && p->Formato() != 0x6F) continue;
    // The first value received fixes an unknown format from the record's format.
    if (p->Formato() == 0) p->SetFormato(static_cast<uint8_t>(r.formato));
    // Text comes in the order sent; a number most significant byte first, stored little-endian.
    p->SetValue(p->Formato() == 0x6F ? r.valor : Inverte(r.valor));
  }
}

// In the frame, byte 0 is the index of the last byte to read and byte 3 equal to 1 clears every
// parameter's availability first. From byte 4 onwards come two-byte ids, high byte first.
void TClassDiagVexlin::OnParamDisp(const HexaString& _Frame) {
  const QByteArray f = ToBytes(_Frame);
  if (f.size() < 4) return;
  if (Byte(f, 3) == 1) ParaCadaParametro([](TClassParametro& p) { p.FDisponivel = false; });
  const int ultimo = Byte(f, 0);
  // The loop stops at whichever comes first, the declared last index or the frame's end. Example:
  // bytes 07 .. .. 01 00 0C 00 0D mark ids 0x000C and 0x000D available.
  for (int i = 4; i <= ultimo && i + 1 < f.size(); i += 2) {
    const uint32_t id = (uint32_t(Byte(f, i)) << 8) | Byte(f, i + 1);
    if (TClassParametro* p = GetParam(id)) p->FDisponivel = true;
  }
}

bool TClassDiagVexlin::IniciarContinuoVisible(const std::vector<int>& _Params) {
  // If the stream cannot be stopped, the PID list is left as it was.
  if (!FVexlin->ComandoFinalizaContinuo()) return false;
  FVexlin->LimpaPIDS();
  // The PIDs are configured in the order given, which sets the order of the stream.
  for (int id : _Params) FVexlin->ConfiguraPID(id);
  FVexlin->ComandoIniciaContinuo();
  return true;
}

void TClassDiagVexlin::FinalizaContinuo() {
  FVexlin->ComandoFinalizaContinuo();
  FVexlin->LimpaPIDS();
}

// ---------------------------------------------------------------- tests

namespace {
TClassAtuadorAjuste* Busca(TListaAtuadoresAjustes& l, int id) {
  for (TClassAtuadorAjuste& a : l)
    if (a.FID >= 0 && a.FID == id) return &a;
  return nullptr;
}
}  // namespace

TClassAtuadorAjuste* TClassDiagVexlin::GetAtuador(int _ID) { return Busca(FListaAtuadores, _ID); }
TClassAtuadorAjuste* TClassDiagVexlin::GetAjuste(int _ID) { return Busca(FListaAjustes, _ID); }

void TClassDiagVexlin::SetAtuador(int _ID) {
  // The lookup result is stored before the check, so an unknown id leaves no test in use.
  FAtuadorEmUso = GetAtuador(_ID);
  if (!FAtuadorEmUso) throw std::runtime_error("Atuador não encontrado");
  FAtuadorEmUso->FIniciado = false;
}

void TClassDiagVexlin::SetAjuste(int _ID) {
  FAjusteEmUso = GetAjuste(_ID);
  if (!FAjusteEmUso) throw std::runtime_error("Ajuste não encontrado");
  FAjusteEmUso->FIniciado = false;
}

bool TClassDiagVexlin::ComandosInicia(const TFamilia& f) {
  try {
    // Clearing the PIDs is best effort: a failure is logged and the sequence goes on.
    FVexlin->LimpaPIDS();
  } catch (const std::exception& e) {
    TDebug::Linha(Msg(e));
  }
  TClassAtuadorAjuste* teste = this->*f.emUso;
  if (!teste) return false;
  try {
    (Testes().*f.configura)(teste->FID);
  } catch (const std::exception& e) {
    TDebug::Erro(Msg(e), f.rotuloConfigura);
    return false;
  }
  // A configuration that did not put the device into the family's mode ends the sequence with
  // false.
  if (!(Testes().*f.emModo)()) return false;
  // The in-use test is read again rather than reused, so a test cleared during the device calls
  // above is not touched.
  teste = this->*f.emUso;
  if (!teste) return false;
  for (const TClassParametro& p : teste->FListaParam) {
    try {
      FVexlin->ConfiguraPID(static_cast<int>(p.FID));
    } catch (const std::exception& e) {
      TDebug::Linha(Msg(e));
    }
  }
  // Only a test marked to start while executing is started here; FIniciado is set only when the
  // device accepts it.
  if (teste->FIniciaExecutando == 1) {
    try {
      if ((Testes().*f.inicia)(teste->FID)) teste->FIniciado = true;
    } catch (const std::exception& e) {
      TDebug::Erro(Msg(e), f.rotuloIniciar);
      return false;
    }
  }
  // The stream runs only for a test with parameters to show; a failed stream start is logged and
  // still returns true.
  if (!teste->TemParam()) return true;
  try {
    FVexlin->ComandoIniciaContinuo();
  } catch (const std::exception& e) {
    TDebug::Linha(Msg(e));
  }
  return true;
}

void TClassDiagVexlin::Inicia(const TFamilia& f) {
  TClassAtuadorAjuste* teste = this->*f.emUso;
  if (!teste) return;
  try {
    (Testes().*f.inicia)(teste->FID);
    // FIniciado mirrors whether the start call returned; on an exception it is reset and the
    // exception goes to the caller.
    teste->FIniciado = true;
  } catch (...) {
    teste->FIniciado = false;
    throw;
  }
}

void TClassDiagVexlin::Finaliza(const TFamilia& f) {
  TClassAtuadorAjuste* teste = this->*f.emUso;
  if (!teste) return;
  // Read once, so the stream stop and the PID clear around the finish are done as a pair.
  const bool temParam = teste->TemParam();
  // The stream is stopped before the test is finished and the PIDs are cleared after. Exceptions
  // here are not caught.
  if (temParam) FVexlin->ComandoFinalizaContinuo();
  (Testes().*f.finaliza)(teste->FID);
  if (temParam) FVexlin->LimpaPIDS();
}

const TClassDiagVexlin::TFamilia& TClassDiagVexlin::FamiliaAtuador() {
  // Built once on first use; the two labels go to TDebug::Erro when the configuration or the start
  // fails.
  static const TFamilia f{&TClassDiagVexlin::FAtuadorEmUso, &ITestesVexlin::ConfiguraAtuador,
                          &ITestesVexlin::IniciaAtuador,   &ITestesVexlin::FinalizaAtuador,
                          &ITestesVexlin::EmAtuador,       "IniAtuConfAtuErro",
                          "IniAtuIniciarErro"};
  return f;
}
const TClassDiagVexlin::TFamilia& TClassDiagVexlin::FamiliaAjuste() {
  static const TFamilia f{&TClassDiagVexlin::FAjusteEmUso, &ITestesVexlin::ConfiguraAjuste,
                          &ITestesVexlin::IniciaAjuste,   &ITestesVexlin::FinalizaAjuste,
                          &ITestesVexlin::EmAjuste,       "IniAjuConfAjuErro",
                          "IniAjuIniciarErro"};
  return f;
}

bool TClassDiagVexlin::ComandosIniciaAtuador() { return ComandosInicia(FamiliaAtuador()); }
bool TClassDiagVexlin::ComandosIniciaAjuste() { return ComandosInicia(FamiliaAjuste()); }
void TClassDiagVexlin::IniciaAtuador() { Inicia(FamiliaAtuador()); }
void TClassDiagVexlin::IniciaAjuste() { Inicia(FamiliaAjuste()); }
void TClassDiagVexlin::FinalizaAtuador() { Finaliza(FamiliaAtuador()); }
void TClassDiagVexlin::FinalizaAjuste() { Finaliza(FamiliaAjuste()); }

void TClassDiagVexlin::AtuadorAjusteFinalizado() {
  // With both pointers null, GetParam falls back to the catalogue lists and the test sequences do
  // nothing.
  FAtuadorEmUso = nullptr;
  FAjusteEmUso = nullptr;
}

}  // namespace tovra
