#include "fluxos/generico/fluxo_diagnostico_generico.h"

#include <cmath>

#include <algorithm>

#include "catalogue/codigos_genericos.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/tempo.h"

namespace tovra {

using namespace elm327;

namespace {
QString SemAcento(const QString& s) {
  QString r;
  for (QChar c : s.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) r += c;
  return r.toLower();
}

// The one data byte of a coded PID from the first unit that answers it.
std::optional<int> ByteDoPid(TClassObdGenerico& obd, quint8 pid, TFalhaObd& falha) {
  for (const TValoresEcu& e : obd.Valores({pid}, falha))
    for (const obd::TValor& v : e.valores)
      if (v.pid == pid) return int(v.valor);
  return std::nullopt;
}
}  // namespace

QString TextoNumeroObd(double valor, const QString& unidade) {
  if (unidade == "%") valor = std::round(valor * 10) / 10;
  return obd::FormataValor(valor).replace('.', ',');
}

QString NomeTipoFalha(TTipoFalhaObd t) {
  switch (t) {
    case TTipoFalhaObd::Armazenada: return QString::fromUtf8("Armazenada");
    case TTipoFalhaObd::Pendente: return QString::fromUtf8("Pendente");
    case TTipoFalhaObd::Permanente: return QString::fromUtf8("Permanente");
  }
  return {};
}

TFluxoDiagnosticoGenerico::TFluxoDiagnosticoGenerico(TSessaoObd& sessao, TDmTovra* catalogo)
    : FSessao(sessao), FCatalogo(catalogo) {
  FSessao.AoPerder = [this, vivo = std::weak_ptr<bool>(FVivo)](const QString& texto) {
    if (!vivo.expired()) Perdeu(texto);
  };
}

TFluxoDiagnosticoGenerico::~TFluxoDiagnosticoGenerico() {
  *FVivo = false;
  FSessao.AoPerder = nullptr;
}

QString TFluxoDiagnosticoGenerico::TextoPerguntaApagar() {
  return QString::fromUtf8(
      "Apagar as falhas de todas as unidades? Os monitores de prontidão voltam a \"incompleto\" e o veículo "
      "precisa rodar um ciclo de condução antes de uma inspeção de emissões.");
}

void TFluxoDiagnosticoGenerico::Nota(const TFalhaObd& f) {
  if (f.Houve() && FUltimaFalha.isEmpty()) FUltimaFalha = TSessaoObd::OQueVerificar(f);
  FSessao.Verifica(f);
}

void TFluxoDiagnosticoGenerico::Perdeu(const QString& texto) {
  if (FEncerrado) return;
  FEncerrado = true;
  TDebug::Linha("TFluxoDiagnosticoGenerico: " + texto);
  // the same words as a Vexlin diagnosis that lost its link
  TDialogos::MensagemShowDetalhe("FalhaDeConexao", "PerdaDeComunicacao", "ReinicieTenteNovamente");
  if (AoEncerrar) {
    auto f = AoEncerrar;
    f();
  }
}

TDadosVeiculo TFluxoDiagnosticoGenerico::LeVeiculo() {
  FUltimaFalha.clear();
  TDadosVeiculo d;
  d.adaptador = FSessao.Adaptador();
  d.protocolo = FSessao.Protocolo();
  d.bateria = FSessao.Bateria();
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
    if (!i.nome.isEmpty()) FNomes[i.emissor] = i.nome;
  }
  if (!d.vin.isEmpty()) FVin = d.vin;
  if (!d.vin.isEmpty()) {
    d.infoVin = obd::InfoVin(d.vin, Tempo().AgoraUtc().date().year());
    QString lugar = d.infoVin.regiao;
    if (!d.infoVin.pais.isEmpty()) lugar += " (" + d.infoVin.pais + ")";
    d.textoVin = lugar;
    if (d.infoVin.anoModelo) d.textoVin += QString::fromUtf8(", ano-modelo %1").arg(d.infoVin.anoModelo);
    if (!d.infoVin.valido) d.textoVin += QString::fromUtf8(" (VIN fora do padrão de 17 caracteres)");
  }
  const QMap<QString, QList<quint8>> pids = FSessao.Obd().PidsSuportados(f);
  Nota(f);
  auto suportado = [&](quint8 p) {
    return std::any_of(pids.begin(), pids.end(), [&](const QList<quint8>& l) { return l.contains(p); });
  };
  if (!FEncerrado && suportado(0x1C)) {
    TFalhaObd g;
    if (auto b = ByteDoPid(FSessao.Obd(), 0x1C, g)) d.norma = obd::TextoNormaObd(*b);
    Nota(g);
  }
  if (!FEncerrado && suportado(0x51)) {
    TFalhaObd g;
    if (auto b = ByteDoPid(FSessao.Obd(), 0x51, g)) d.combustivel = obd::TextoCombustivel(*b);
    Nota(g);
  }
  return d;
}

TDadosProntidao TFluxoDiagnosticoGenerico::LeProntidao() {
  FUltimaFalha.clear();
  TDadosProntidao d;
  if (FEncerrado) return d;
  TFalhaObd f;
  const QList<TProntidaoEcu> pr = FSessao.Obd().Prontidao(f);
  Nota(f);
  if (pr.isEmpty() || FEncerrado) return d;
  d.lida = true;
  // this drive cycle (01 41), from the units that have it; its bytes B to D read as 01 01's
  QMap<QString, obd::TProntidao> ciclo;
  const TResultadoObd rc = FSessao.Elm().Pede("0141");
  if (!rc.Ok()) FSessao.Verifica(TFalhaObd{rc.tipo, rc.erro});
  if (FEncerrado) return {};
  for (const TRespostaEcu& e : rc.ecus)
    for (const QByteArray& m : e.mensagens)
      for (const obd::TDadoPid& dp : obd::SeparaPids(m, 0x01))
        if (dp.pid == 0x41)
          if (auto p = obd::Prontidao(dp.dados)) ciclo[e.emissor] = *p;
  // Every unit's monitors together: a monitor counts as complete when every unit
  // that supports it says so.
  for (const TProntidaoEcu& e : pr) {
    d.mil = d.mil || e.prontidao.mil;
    d.qtdCodigos += e.prontidao.qtdCodigos;
    for (const obd::TMonitor& m : e.prontidao.monitores) {
      if (!m.suportado) continue;
      auto it = std::find_if(d.monitores.begin(), d.monitores.end(), [&](const TMonitorProntidao& x) { return x.nome == m.nome; });
      if (it == d.monitores.end()) {
        d.monitores << TMonitorProntidao{m.nome, true, false, false};
        it = d.monitores.end() - 1;
      }
      if (ciclo.contains(e.emissor)) {
        for (const obd::TMonitor& c : ciclo[e.emissor].monitores)
          if (c.nome == m.nome) {
            const bool primeiro = !it->cicloDisponivel;
            it->cicloDisponivel = true;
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
    m.completoDesdeApagamento = completo;
    if (!m.completoDesdeApagamento) d.incompletos << m.nome;
  }
  if (d.incompletos.isEmpty() && !d.mil)
    d.resumo = QString::fromUtf8("Pronto para inspeção");
  else if (d.incompletos.isEmpty())
    d.resumo = QString::fromUtf8("Não pronto para inspeção: a lâmpada de falha está acesa");
  else
    d.resumo = QString::fromUtf8("Não pronto para inspeção: %1 %2")
                   .arg(d.incompletos.size() == 1 ? QString::fromUtf8("falta o monitor") : QString::fromUtf8("faltam os monitores"),
                        d.incompletos.join(", "));
  return d;
}

QList<TFalhasEcu> TFluxoDiagnosticoGenerico::LeFalhas() {
  FUltimaFalha.clear();
  QList<TFalhasEcu> r;
  if (FEncerrado) return r;
  if (FNomes.isEmpty()) {
    // the units' names (09 0A) head their codes
    TFalhaObd f;
    for (const TInfoEcu& i : FSessao.Obd().InfoVeiculo(f))
      if (!i.nome.isEmpty()) FNomes[i.emissor] = i.nome;
    if (f.tipo == TTipoResposta::LinkPerdido || f.tipo == TTipoResposta::TempoEsgotado) FSessao.Verifica(f);
    if (FEncerrado) return r;
  }
  auto ecu = [&](const QString& emissor) -> TFalhasEcu& {
    for (TFalhasEcu& e : r)
      if (e.emissor == emissor) return e;
    r << TFalhasEcu{emissor, FNomes.value(emissor), {}, {}, {}};
    return r.back();
  };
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
        ecu(c.emissor).falhas << TFalhaGenerica{codigo, TextoCodigoGenerico(FCatalogo, codigo).texto, tipo};
  }
  TFalhaObd f;
  const QList<TCongeladoEcu> cg = FSessao.Obd().Congelado(f);
  if (f.tipo != TTipoResposta::SemDados) Nota(f);  // no freeze frame is no failure
  if (FEncerrado) return {};
  for (const TCongeladoEcu& c : cg) {
    if (c.codigo.isEmpty() && c.valores.isEmpty()) continue;
    TFalhasEcu& e = ecu(c.emissor);
    e.codigoCongelado = c.codigo;
    e.congelado = c.valores;
  }
  std::sort(r.begin(), r.end(), [](const TFalhasEcu& a, const TFalhasEcu& b) { return a.emissor < b.emissor; });
  return r;
}

void TFluxoDiagnosticoGenerico::ApagaFalhas(std::function<void(bool)> aoTerminar) {
  if (FEncerrado) return;
  TDialogos::PerguntaShow("Confirmacao", TextoPerguntaApagar(),
                          [this, vivo = std::weak_ptr<bool>(FVivo), aoTerminar = std::move(aoTerminar)](int r) {
                            if (vivo.expired() || r != kResultadoOk || FEncerrado) return;
                            FUltimaFalha.clear();
                            TFalhaObd f;
                            const bool ok = FSessao.Obd().Limpa(f);
                            if (!ok) FUltimaFalha = TSessaoObd::OQueVerificar(f);
                            FSessao.Verifica(f);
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
    const obd::TPid* t = obd::Pid(p);
    if (!t) continue;
    QStringList nomes, unidades;
    for (const obd::TCampoPid& c : t->campos) {
      if (QString::fromUtf8(c.nome).isEmpty()) continue;
      nomes << QString::fromUtf8(c.nome);
      if (!QString::fromUtf8(c.unidade).isEmpty() && !unidades.contains(QString::fromUtf8(c.unidade)))
        unidades << QString::fromUtf8(c.unidade);
    }
    r << TPidSuportado{p, nomes.join(" / "), unidades.join(" / ")};
  }
  return r;
}

QList<TPidSuportado> TFluxoDiagnosticoGenerico::Filtra(const QList<TPidSuportado>& pids, const QString& texto) {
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
    for (const obd::TResultadoTeste& t : e.testes)
      r << TLinhaTesteMonitor{e.emissor,
                              obd::NomeMonitor(t.mid),
                              obd::NomeTeste(t.mid, t.tid),
                              obd::FormataTeste(t.valor, t.casas),
                              obd::FormataTeste(t.minimo, t.casas),
                              obd::FormataTeste(t.maximo, t.casas),
                              t.unidade,
                              t.aprovado};
  return r;
}

TDadosRelatorioObd TFluxoDiagnosticoGenerico::DadosRelatorio(const QString& cliente, const QString& placa) {
  TDadosRelatorioObd d;
  d.cliente = cliente;
  d.placa = placa;
  d.veiculo = LeVeiculo();
  if (!FEncerrado) d.prontidao = LeProntidao();
  if (!FEncerrado) d.falhas = LeFalhas();
  return d;
}

QStringList TDadosRelatorioObd::Linhas() const {
  QStringList l;
  l << QString::fromUtf8("Cliente: %1").arg(cliente);
  l << QString::fromUtf8("Placa: %1").arg(placa);
  l << QString::fromUtf8("VIN: %1").arg(veiculo.vin.isEmpty() ? QString::fromUtf8("não informado") : veiculo.vin);
  if (!veiculo.textoVin.isEmpty()) l << veiculo.textoVin;
  if (prontidao.lida) {
    l << QString::fromUtf8("Prontidão: %1").arg(prontidao.resumo);
    l << QString::fromUtf8("Lâmpada de falha: %1").arg(prontidao.mil ? QString::fromUtf8("acesa") : QString::fromUtf8("apagada"));
  }
  bool alguma = false;
  for (const TFalhasEcu& e : falhas) {
    const QString unidade = e.nome.isEmpty() ? e.emissor : e.nome + " (" + e.emissor + ")";
    for (const TFalhaGenerica& f : e.falhas) {
      l << QString("%1 - %2 [%3] %4").arg(f.codigo, f.texto, NomeTipoFalha(f.tipo), unidade);
      alguma = true;
    }
    if (!e.codigoCongelado.isEmpty() || !e.congelado.isEmpty()) {
      l << QString::fromUtf8("Congelamento de %1 (%2):").arg(e.codigoCongelado.isEmpty() ? QString("?") : e.codigoCongelado, unidade);
      for (const obd::TValor& v : e.congelado)
        l << QString("  %1: %2").arg(v.nome, TextoNumeroObd(v.valor, v.unidade)) +
                 (v.unidade.isEmpty() ? QString() : " " + v.unidade);
    }
  }
  if (!alguma) l << QString::fromUtf8("Nenhuma falha registrada");
  return l;
}

}  // namespace tovra
