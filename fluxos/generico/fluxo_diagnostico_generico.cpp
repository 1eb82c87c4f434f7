/*
 * Reads each view's data from the ELM327 session through the OBD layer and puts it into workshop
 * texts through Tx. Each Le* method clears the last failure's words, returns early once the
 * diagnosis has ended, and passes each read's failure to Nota. Nota keeps the first failure in
 * words and hands every failure to the session, whose AoPerder hook calls Perdeu. Perdeu ends the
 * diagnosis once, shows the connection message and runs AoEncerrar. FVivo, a shared flag owned by
 * the object, lets callbacks see through a weak_ptr that it is gone, and FNomes keeps the units'
 * names from 09 0A between reads.
 */
#include "fluxos/generico/fluxo_diagnostico_generico.h"

#include <cmath>

#include <algorithm>

#include "catalogue/codigos_genericos.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/idioma.h"
#include "common/tempo.h"
#include "common/textos.h"

namespace tovra {

using namespace elm327;

namespace {
// Decomposes to NFD so an accented letter splits into its base letter and a combining mark, drops
// the non-spacing marks and lowers case: "Rotação" becomes "rotacao", so Filtra matches with
// accents and case aside.
QString SemAcento(const QString& s) {
  QString r;
  for (QChar c : s.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) r += c;
  return r.toLower();
}

// The one data byte of a coded PID from the first unit that answers it.
std::optional<int> ByteDoPid(TClassObdGenerico& obd, quint8 pid, TFalhaObd& falha) {
  // Units are taken in answer order and the first value with this pid wins; nullopt when no unit
  // gave it, with any failure left in falha for the caller's Nota.
  for (const TValoresEcu& e : obd.Valores({pid}, falha))
    for (const obd::TValor& v : e.valores)
      if (v.pid == pid) return int(v.valor);
  return std::nullopt;
}
}  // namespace

QString TextoNumeroObd(double valor, const QString& unidade) {
  // Only percentages are rounded, to one decimal: 50.196 gives round(501.96) = 502, then 50.2, and
  // with the separator swapped "50,2".
  if (unidade == "%") valor = std::round(valor * 10) / 10;
  return obd::FormataValor(valor).replace('.', TFormatoLocal::SeparadorDecimal());
}

QString NomeTipoFalha(TTipoFalhaObd t) {
  switch (t) {
    case TTipoFalhaObd::Armazenada: return Tx("Armazenada");
    case TTipoFalhaObd::Pendente: return Tx("Pendente");
    case TTipoFalhaObd::Permanente: return Tx("Permanente");
  }
  // Reached only by a value outside the three enumerators, which gets an empty name.
  return {};
}

TFluxoDiagnosticoGenerico::TFluxoDiagnosticoGenerico(TSessaoObd& sessao, TDmTovra* catalogo)
    : FSessao(sessao), FCatalogo(catalogo) {
  // The weak_ptr expires once the object is destroyed, so a loss reported afterwards calls nothing
  // on a dead this.
  FSessao.AoPerder = [this, vivo = std::weak_ptr<bool>(FVivo)](const QString& texto) {
    if (!vivo.expired()) Perdeu(texto);
  };
}

TFluxoDiagnosticoGenerico::~TFluxoDiagnosticoGenerico() {
  *FVivo = false;
  // The session outlives this object, so its hook must not keep the lambda that captured this.
  FSessao.AoPerder = nullptr;
}

QString TFluxoDiagnosticoGenerico::TextoPerguntaApagar() {
  return Tx(
      "Apagar as falhas de todas as unidades? Os monitores de prontidão voltam a \"incompleto\" e o veículo "
      "precisa rodar um ciclo de condução antes de uma inspeção de emissões.");
}

// Fills the adapter, protocol and voltage from the session and rebuilds the VIN text: region, then
// " (country)" when known, then the model year and the non-standard warning. Norm and fuel get
// words only when their bytes were read (>= 0).
void TFluxoDiagnosticoGenerico::Traduz(TDadosVeiculo& d) const {
  d.adaptador = FSessao.Adaptador();
  d.protocolo = FSessao.Protocolo();
  d.bateria = FSessao.Bateria();
  d.textoVin.clear();
  if (!d.vin.isEmpty()) {
    QString lugar = Tx(d.infoVin.regiao);
    if (!d.infoVin.pais.isEmpty()) lugar += " (" + Tx(d.infoVin.pais) + ")";
    d.textoVin = lugar;
    if (d.infoVin.anoModelo) d.textoVin += Tx(", ano-modelo %1").arg(d.infoVin.anoModelo);
    if (!d.infoVin.valido) d.textoVin += Tx(" (VIN fora do padrão de 17 caracteres)");
  }
  d.norma = d.codigoNorma >= 0 ? obd::TextoNormaObd(d.codigoNorma) : QString();
  d.combustivel = d.codigoCombustivel >= 0 ? obd::TextoCombustivel(d.codigoCombustivel) : QString();
}

void TFluxoDiagnosticoGenerico::Traduz(TDadosProntidao& d) {
  // Unread readiness keeps an empty summary. Otherwise there are four cases: nothing incomplete
  // with the lamp off means ready, nothing incomplete with the lamp on gives the lamp text, and
  // one or several missing monitors give the singular or the plural text with the names joined by
  // ", ".
  if (!d.lida) return;
  QStringList nomes;
  for (const QString& n : d.incompletos) nomes << Tx(n);
  if (d.incompletos.isEmpty() && !d.mil)
    d.resumo = Tx("Pronto para inspeção");
  else if (d.incompletos.isEmpty())
    d.resumo = Tx("Não pronto para inspeção: a lâmpada de falha está acesa");
  else if (d.incompletos.size() == 1)
    d.resumo = Tx("Não pronto para inspeção: falta o monitor %1").arg(nomes.first());
  else
    d.resumo = Tx("Não pronto para inspeção: faltam os monitores %1").arg(nomes.join(", "));
}

void TFluxoDiagnosticoGenerico::Traduz(QList<TFalhasEcu>& falhas) const {
  for (TFalhasEcu& e : falhas)
    for (TFalhaGenerica& f : e.falhas) f.texto = Tx(TextoCodigoGenerico(FCatalogo, f.codigo).texto);
}

void TFluxoDiagnosticoGenerico::Traduz(TPidSuportado& p) {
  QStringList nomes, unidades;
  // A PID missing from the table gets empty name and unit; fields without a name are skipped, and
  // a unit shared by two fields is listed once.
  if (const obd::TPid* t = obd::Pid(p.pid))
    for (const obd::TCampoPid& c : t->campos) {
      const QString nome = QString::fromUtf8(c.nome), unidade = QString::fromUtf8(c.unidade);
      if (nome.isEmpty()) continue;
      nomes << Tx(nome);
      if (!unidade.isEmpty() && !unidades.contains(Tx(unidade))) unidades << Tx(unidade);
    }
  p.nome = nomes.join(" / ");
  p.unidade = unidades.join(" / ");
}

void TFluxoDiagnosticoGenerico::Traduz(TLinhaTesteMonitor& l) {
  const obd::TResultadoTeste& t = l.bruto;
  l.monitor = obd::NomeMonitor(t.mid);
  l.teste = obd::NomeTeste(t.mid, t.tid);
  l.valor = obd::FormataTeste(t.valor, t.casas);
  l.minimo = obd::FormataTeste(t.minimo, t.casas);
  l.maximo = obd::FormataTeste(t.maximo, t.casas);
  l.unidade = t.unidade.isEmpty() ? QString() : Tx(t.unidade);
  l.aprovado = t.aprovado;
}

void TFluxoDiagnosticoGenerico::Nota(const TFalhaObd& f) {
  // FUltimaFalha is cleared when each read starts, so only that read's first failure is kept in
  // words, while every failure still reaches Verifica, which may end the diagnosis.
  if (f.Houve() && FUltimaFalha.isEmpty()) FUltimaFalha = TSessaoObd::OQueVerificar(f);
  FSessao.Verifica(f);
}

void TFluxoDiagnosticoGenerico::Perdeu(const QString& texto) {
  // Perdeu runs its message and AoEncerrar only once, however many losses are reported.
  if (FEncerrado) return;
  FEncerrado = true;
  TDebug::Linha("TFluxoDiagnosticoGenerico: " + texto);
  // the same words as a Vexlin diagnosis that lost its link
  TDialogos::MensagemShowDetalhe("FalhaDeConexao", "PerdaDeComunicacao", "ReinicieTenteNovamente");
  if (AoEncerrar) {
    // The copy lets the callback replace or clear AoEncerrar while it runs without destroying the
    // function being called.
    auto f = AoEncerrar;
    f();
  }
}

TDadosVeiculo TFluxoDiagnosticoGenerico::LeVeiculo() {
  FUltimaFalha.clear();
  TDadosVeiculo d;
  // Called before any read so that a return after a loss still carries the adapter, protocol and
  // voltage.
  Traduz(d);
  if (FEncerrado) return d;
  TFalhaObd f;
  const QList<TInfoEcu> info = FSessao.Obd().InfoVeiculo(f);
  Nota(f);
  if (FEncerrado) return d;
  for (const TInfoEcu& i : info) {
    if (d.vin.isEmpty() && !i.vin.isEmpty()) d.vin = i.vin;
    TEcuVeiculo e{i.emissor, i.nome, i.calibracoes, i.cvns};
    while (e.cvns.size() < e.calibracoes.size()) e.cvns << QString();
    d.ecus << e;
    // LeFalhas reuses these names instead of asking 09 0A again.
    if (!i.nome.isEmpty()) FNomes[i.emissor] = i.nome;
  }
  if (!d.vin.isEmpty()) FVin = d.vin;
  if (!d.vin.isEmpty()) d.infoVin = obd::InfoVin(d.vin, Tempo().AgoraUtc().date().year());
  const QMap<QString, QList<quint8>> pids = FSessao.Obd().PidsSuportados(f);
  Nota(f);
  // A PID counts as supported when any unit lists it in its support maps.
  auto suportado = [&](quint8 p) {
    return std::any_of(pids.begin(), pids.end(), [&](const QList<quint8>& l) { return l.contains(p); });
  };
  if (!FEncerrado && suportado(0x1C)) {
    TFalhaObd g;
    // The byte stays -1 when no unit answers, and Traduz then leaves the norm or the fuel empty.
    if (auto b = ByteDoPid(FSessao.Obd(), 0x1C, g)) d.codigoNorma = *b;
    Nota(g);
  }
  if (!FEncerrado && suportado(0x51)) {
    TFalhaObd g;
    if (auto b = ByteDoPid(FSessao.Obd(), 0x51, g)) d.codigoCombustivel = *b;
    Nota(g);
  }
  Traduz(d);
  return d;
}

TDadosProntidao TFluxoDiagnosticoGenerico::LeProntidao() {
  FUltimaFalha.clear();
  TDadosProntidao d;
  if (FEncerrado) return d;
  TFalhaObd f;
  const QList<TProntidaoEcu> pr = FSessao.Obd().Prontidao(f);
  Nota(f);
  // No readiness answer leaves lida false, so no summary is written.
  if (pr.isEmpty() || FEncerrado) return d;
  d.lida = true;
  // this drive cycle (01 41), from the units that have it; its bytes B to D read as 01 01's
  QMap<QString, obd::TProntidao> ciclo;
  // 01 41 is sent raw through the adapter; its failure goes to Verifica but not to FUltimaFalha,
  // and a vehicle without it simply leaves ciclo empty.
  const TResultadoObd rc = FSessao.Elm().Pede("0141");
  if (!rc.Ok()) FSessao.Verifica(TFalhaObd{rc.tipo, rc.erro});
  // A loss during 01 41 returns unread readiness rather than the half-merged data.
  if (FEncerrado) return {};
  for (const TRespostaEcu& e : rc.ecus)
    for (const QByteArray& m : e.mensagens)
      for (const obd::TDadoPid& dp : obd::SeparaPids(m, 0x01))
        if (dp.pid == 0x41)
          if (auto p = obd::Prontidao(dp.dados)) ciclo[e.emissor] = *p;
  // Every unit's monitors together: a monitor counts as complete when every unit
  // that supports it says so.
  for (const TProntidaoEcu& e : pr) {
    // The lamp counts as lit when any unit lights it; the stored-code counts of all units are
    // added.
    d.mil = d.mil || e.prontidao.mil;
    d.qtdCodigos += e.prontidao.qtdCodigos;
    for (const obd::TMonitor& m : e.prontidao.monitores) {
      if (!m.suportado) continue;
      auto it = std::find_if(d.monitores.begin(), d.monitores.end(), [&](const TMonitorProntidao& x) { return x.nome == m.nome; });
      // Monitors are merged by name in first-seen order, and only those some unit supports.
      if (it == d.monitores.end()) {
        d.monitores << TMonitorProntidao{m.nome, true, false, false};
        it = d.monitores.end() - 1;
      }
      if (ciclo.contains(e.emissor)) {
        for (const obd::TMonitor& c : ciclo[e.emissor].monitores)
          if (c.nome == m.nome) {
            const bool primeiro = !it->cicloDisponivel;
            it->cicloDisponivel = true;
            // AND across the units that report this cycle: the first one's answer is taken as is,
            // and later ones can only clear it (A complete and B incomplete give false).
            it->completoNoCiclo = (primeiro || it->completoNoCiclo) && c.completo;
          }
      }
    }
  }
  // since the codes were cleared
  for (TMonitorProntidao& m : d.monitores) {
    bool completo = true;
    for (const TProntidaoEcu& e : pr)
      for (const obd::TMonitor& x : e.prontidao.monitores)
        if (x.nome == m.nome && x.suportado) completo = completo && x.completo;
    // Only units that support the monitor vote, so a unit lacking it cannot make it incomplete.
    m.completoDesdeApagamento = completo;
    if (!m.completoDesdeApagamento) d.incompletos << m.nome;
  }
  Traduz(d);
  return d;
}

QList<TFalhasEcu> TFluxoDiagnosticoGenerico::LeFalhas() {
  FUltimaFalha.clear();
  QList<TFalhasEcu> r;
  if (FEncerrado) return r;
  // Only when LeVeiculo has not filled the names. Only a lost link or a timeout here goes to
  // Verifica, and nothing goes to FUltimaFalha, since a unit that does not name itself is no
  // failure.
  if (FNomes.isEmpty()) {
    // the units' names (09 0A) head their codes
    TFalhaObd f;
    for (const TInfoEcu& i : FSessao.Obd().InfoVeiculo(f))
      if (!i.nome.isEmpty()) FNomes[i.emissor] = i.nome;
    if (f.tipo == TTipoResposta::LinkPerdido || f.tipo == TTipoResposta::TempoEsgotado) FSessao.Verifica(f);
    if (FEncerrado) return r;
  }
  // Finds the unit's entry or appends one headed by its name ("" when unknown).
  auto ecu = [&](const QString& emissor) -> TFalhasEcu& {
    for (TFalhasEcu& e : r)
      if (e.emissor == emissor) return e;
    r << TFalhasEcu{emissor, FNomes.value(emissor), {}, {}, {}};
    return r.back();
  };
  // Stored, pending, then permanent: a code in two modes shows twice, once with each type.
  const QList<QPair<quint8, TTipoFalhaObd>> modos = {{0x03, TTipoFalhaObd::Armazenada},
                                                     {0x07, TTipoFalhaObd::Pendente},
                                                     {0x0A, TTipoFalhaObd::Permanente}};
  for (const auto& [modo, tipo] : modos) {
    TFalhaObd f;
    const QList<TCodigosEcu> cs = FSessao.Obd().Codigos(modo, f);
    // a vehicle without permanent codes (older than the rule) answers NO DATA to 0A
    if (!(modo == 0x0A && f.tipo == TTipoResposta::SemDados)) Nota(f);
    if (FEncerrado) return {};
    for (const TCodigosEcu& c : cs)
      for (const QString& codigo : c.codigos)
        ecu(c.emissor).falhas << TFalhaGenerica{codigo, Tx(TextoCodigoGenerico(FCatalogo, codigo).texto), tipo};
  }
  TFalhaObd f;
  const QList<TCongeladoEcu> cg = FSessao.Obd().Congelado(f);
  if (f.tipo != TTipoResposta::SemDados) Nota(f);  // no freeze frame is no failure
  if (FEncerrado) return {};
  for (const TCongeladoEcu& c : cg) {
    // Empty freeze frames are skipped; a unit with a freeze frame but no codes still gets an
    // entry.
    if (c.codigo.isEmpty() && c.valores.isEmpty()) continue;
    TFalhasEcu& e = ecu(c.emissor);
    e.codigoCongelado = c.codigo;
    e.congelado = c.valores;
  }
  // Units ordered by address text, "7E8" before "7E9".
  std::sort(r.begin(), r.end(), [](const TFalhasEcu& a, const TFalhasEcu& b) { return a.emissor < b.emissor; });
  return r;
}

void TFluxoDiagnosticoGenerico::ApagaFalhas(std::function<void(bool)> aoTerminar) {
  // Returns at once; the clearing runs in the dialog's callback, which may come after this object
  // is gone.
  if (FEncerrado) return;
  TDialogos::PerguntaShow("Confirmacao", TextoPerguntaApagar(),
                          [this, vivo = std::weak_ptr<bool>(FVivo), aoTerminar = std::move(aoTerminar)](int r) {
                            if (vivo.expired() || r != kResultadoOk || FEncerrado) return;
                            FUltimaFalha.clear();
                            TFalhaObd f;
                            const bool ok = FSessao.Obd().Limpa(f);
                            if (!ok) FUltimaFalha = TSessaoObd::OQueVerificar(f);
                            FSessao.Verifica(f);
                            // Verifica may have ended the diagnosis through Perdeu, so aoTerminar
                            // is not called then.
                            if (vivo.expired() || FEncerrado) return;
                            if (aoTerminar) aoTerminar(ok);
                          });
}

QList<TPidSuportado> TFluxoDiagnosticoGenerico::LePids() {
  FUltimaFalha.clear();
  QList<TPidSuportado> r;
  if (FEncerrado) return r;
  TFalhaObd f;
  const QMap<QString, QList<quint8>> pids = FSessao.Obd().PidsSuportados(f);
  Nota(f);
  QList<quint8> todos;
  for (const QList<quint8>& l : pids)
    for (quint8 p : l)
      if (!todos.contains(p) && p % 0x20 != 0 && p != 0x01 && p != 0x41) todos << p;  // maps and readiness aside
  std::sort(todos.begin(), todos.end());
  for (quint8 p : todos) {
    // PIDs missing from the table are left out, having no names to show.
    if (!obd::Pid(p)) continue;
    TPidSuportado s{p, {}, {}};
    Traduz(s);
    r << s;
  }
  return r;
}

QList<TPidSuportado> TFluxoDiagnosticoGenerico::Filtra(const QList<TPidSuportado>& pids, const QString& texto) {
  // Every word must appear in "number name unit"; an empty text keeps every row, since all_of
  // holds on no words.
  const QStringList palavras = SemAcento(texto).split(' ', Qt::SkipEmptyParts);
  QList<TPidSuportado> r;
  for (const TPidSuportado& p : pids) {
    const QString alvo = SemAcento(QString("%1 %2 %3").arg(HexByte(p.pid), p.nome, p.unidade));
    if (std::all_of(palavras.begin(), palavras.end(), [&](const QString& w) { return alvo.contains(w); })) r << p;
  }
  return r;
}

QList<TLinhaTesteMonitor> TFluxoDiagnosticoGenerico::LeTestes() {
  FUltimaFalha.clear();
  QList<TLinhaTesteMonitor> r;
  if (FEncerrado) return r;
  TFalhaObd f;
  const QList<TTestesEcu> ts = FSessao.Obd().TestesMonitores(f);
  Nota(f);
  for (const TTestesEcu& e : ts)
    for (const obd::TResultadoTeste& t : e.testes) {
      // One line per test per unit, in answer order.
      TLinhaTesteMonitor l;
      l.emissor = e.emissor;
      l.bruto = t;
      Traduz(l);
      r << l;
    }
  return r;
}

TDadosRelatorioObd TFluxoDiagnosticoGenerico::DadosRelatorio(const QString& cliente, const QString& placa) {
  TDadosRelatorioObd d;
  d.cliente = cliente;
  d.placa = placa;
  d.veiculo = LeVeiculo();
  // After a loss the rest stays default: readiness unread and no faults.
  if (!FEncerrado) d.prontidao = LeProntidao();
  if (!FEncerrado) d.falhas = LeFalhas();
  return d;
}

QStringList TDadosRelatorioObd::Linhas() const {
  // The report's lines: customer, plate, VIN, readiness when read, then each unit's codes as "code
  // - text [type] unit", with the unit shown as "name (address)" or its address alone.
  QStringList l;
  l << Tx("Cliente: %1").arg(cliente);
  l << Tx("Placa: %1").arg(placa);
  l << Tx("VIN: %1").arg(veiculo.vin.isEmpty() ? Tx("não informado") : veiculo.vin);
  if (!veiculo.textoVin.isEmpty()) l << veiculo.textoVin;
  if (prontidao.lida) {
    l << Tx("Prontidão: %1").arg(prontidao.resumo);
    l << Tx("Lâmpada de falha: %1").arg(prontidao.mil ? Tx("acesa") : Tx("apagada"));
  }
  bool alguma = false;
  for (const TFalhasEcu& e : falhas) {
    const QString unidade = e.nome.isEmpty() ? e.emissor : e.nome + " (" + e.emissor + ")";
    for (const TFalhaGenerica& f : e.falhas) {
      l << QString("%1 - %2 [%3] %4").arg(f.codigo, f.texto, NomeTipoFalha(f.tipo), unidade);
      alguma = true;
    }
    if (!e.codigoCongelado.isEmpty() || !e.congelado.isEmpty()) {
      // "?" stands for a freeze frame whose code the unit did not give.
      l << Tx("Congelamento de %1 (%2):").arg(e.codigoCongelado.isEmpty() ? QString("?") : e.codigoCongelado, unidade);
      for (const obd::TValor& v : e.congelado)
        l << QString("  %1: %2").arg(Tx(v.nome), TextoNumeroObd(v.valor, v.unidade)) +
                 (v.unidade.isEmpty() ? QString() : " " + Tx(v.unidade));
    }
  }
  // Depends on codes only, so freeze frames printed above do not prevent this line.
  if (!alguma) l << Tx("Nenhuma falha registrada");
  return l;
}

}  // namespace tovra
