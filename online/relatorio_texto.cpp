#include "online/relatorio_texto.h"

namespace tovra {

QString TituloRelatorio(const TClassBrevantaRelatorio& r) {
  return "Operador: " + r.FUsuario.FNome + " - Dt/Hr: " + r.FData + " " + r.FHora;
}

QString LinhaTelefones(const TClassBrevantaEmpresa& e, bool maiusculas) {
  const auto& f = e.FListaTelefone;
  if (f.IsEmpty()) return {};
  auto um = [](const TClassBrevantaTelefone& t) { return "(" + t.FDDD + ") " + t.TelefoneFormatado(); };
  if (f.Count() == 1) return (maiusculas ? "TEL: " : "Tel: ") + um(f[0]);
  return (maiusculas ? "TELS: " : "Tels: ") + um(f[0]) + " / " + um(f[1]);
}

TBlocoEmpresa BlocoEmpresa(const TClassBrevantaEmpresa& e) {
  TBlocoEmpresa b;
  b.FNome = e.FRazao_Social;
  b.FLinhas << "CNPJ: " + e.CNPJFormatado();
  b.FLinhas << "End.: " + e.FEndereco + ", " + e.FNumero + " - " + e.FCidade + "/" + e.FEstado;
  const QString fones = LinhaTelefones(e, false);
  if (!fones.isEmpty()) b.FLinhas << fones;
  b.FLinhas << "Site: " + e.FSite;
  return b;
}

namespace {
QString Veiculo(const TClassBrevantaVeiculo& v) {
  return v.FMONTADORA_STR + " " + v.FGRUPO_MODELO_STR + " " + v.FMODELO_STR;
}
}  // namespace

QStringList BlocoCliente(const TClassBrevantaRelatorio& r) {
  const auto& c = r.FCliente;
  if (c.FEMAIL.isEmpty()) return {};
  QStringList l;
  l << c.FNOME + " e-mail: " + c.FEMAIL;
  if (const auto* v = c.VeiculoSelecionado())
    l << "Placa: " + v->FPLACA + " - Veí.: " + Veiculo(*v) + " - Ano: " + QString::number(v->FANO);
  return l;
}

std::vector<TLinhaFalhaRelatorio> LinhasFalhas(const TClassBrevantaRelatorio& r, bool sistemas) {
  std::vector<TLinhaFalhaRelatorio> l;
  for (const auto& s : r.FListaLogs) {
    if (sistemas) {
      TLinhaFalhaRelatorio t;
      t.FSistema = s.FMONTADORA_STR + " " + s.FMODELO_STR + " - " + s.FSISTEMA_STR;
      l.push_back(t);
    }
    if (s.FListaFalhas.IsEmpty()) {
      TLinhaFalhaRelatorio t;
      t.FTexto = kNenhumaFalha;
      t.FSemFalha = true;
      l.push_back(t);
      continue;
    }
    for (const auto& f : s.FListaFalhas) {
      TLinhaFalhaRelatorio t;
      t.FTexto = f.FFALHA_PC + " - " + f.FDESCRICAO.toUpper();
      t.FSolucao = f.FSolucao.FDescricao;
      l.push_back(t);
    }
  }
  for (const auto& x : r.FListaFalhasExtra) {
    TLinhaFalhaRelatorio t;
    t.FTexto = x.FFalhaExtra.FDescricao.toUpper();
    t.FSolucao = x.FSolucao.FDescricao;
    t.FManual = true;
    l.push_back(t);
  }
  return l;
}

QStringList LinhasListaRelatorio(const TClassBrevantaRelatorio& r) {
  const auto& vs = r.FCliente.FListaVeiculos;
  const TClassBrevantaVeiculo* v = vs.IsEmpty() ? nullptr : &vs[0];
  QStringList l;
  l << "Data/Hora: " + r.FData + " " + r.FHora + " - Cliente: " + r.FCliente.FNOME;
  l << "Nr. Série: " + QString::number(r.FNr_Serie) + " - Placa: " + (v ? v->FPLACA : QString());
  l << (v ? v->FMONTADORA_STR + " - " + v->FGRUPO_MODELO_STR + " " + v->FMODELO_STR + " Ano: " + QString::number(v->FANO)
          : QString());
  return l;
}

QString LinhaQtdRelatorios(int qtd) { return "Qtd. de Relatórios: " + QString::number(qtd); }

QString TextoCompartilhar(const TClassBrevantaRelatorio& r) {
  const auto& e = r.FEmpresa;
  QStringList l;
  l << "RELATÓRIO BREVANTA";
  l << "ID: " + r.FID;
  l << "OPERADOR: " + r.FUsuario.FNome;
  l << "DATA/HORA: " + r.FData + " " + r.FHora;
  l << "*** DADOS DA EMPRESA ***";
  l << e.FRazao_Social;
  l << "CNPJ: " + e.CNPJFormatado();
  l << "END.: " + e.FEndereco + ", " + e.FNumero + " - " + e.FBairro + " - " + e.FCidade + "/" + e.FEstado;
  const QString fones = LinhaTelefones(e, true);
  if (!fones.isEmpty()) l << fones;
  if (!e.FSite.isEmpty()) l << "SITE: " + e.FSite;
  const auto& c = r.FCliente;
  if (!c.FEMAIL.isEmpty()) {
    l << "*** DADOS DO CLIENTE ***";
    l << c.FNOME;
    l << "E-MAIL: " + c.FEMAIL;
    if (const auto* v = c.VeiculoSelecionado()) {
      l << "Placa: " + v->FPLACA;
      l << "Veí.: " + Veiculo(*v) + " - Ano: " + QString::number(v->FANO);
    }
  }
  l << "*** FALHAS / SOLUÇÕES ***";
  const QString separador(43, QLatin1Char('-'));
  for (const auto& s : r.FListaLogs)
    for (const auto& f : s.FListaFalhas) {
      l << "FALHA: " + f.FFALHA_PC + " - " + f.FDESCRICAO.toUpper();
      if (!f.FSolucao.FDescricao.isEmpty()) l << "SOLUÇÃO: " + f.FSolucao.FDescricao;
      l << separador;
    }
  for (const auto& x : r.FListaFalhasExtra) {
    l << "FALHA: " + x.FFalhaExtra.FDescricao.toUpper();
    if (!x.FSolucao.FDescricao.isEmpty()) l << "SOLUÇÃO: " + x.FSolucao.FDescricao;
    l << separador;
  }
  return l.join('\n');
}

}  // namespace tovra
