/*
 * Builds the text lines of a workshop report for the screen, for printing and for sharing. Labels
 * on the report itself go through IdiomaRelatorio, which takes the report's own language, else the
 * one remembered in the settings under the report's ID, else the current one.
 * GuardaIdiomaRelatorio fixes that choice in the report and in the settings. The block and line
 * builders read the company, client, vehicle and fault lists of one report and translate their
 * labels with TxEm in that language. The report list lines use Tx instead.
 */
#include "online/relatorio_texto.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "common/idioma.h"
#include "common/jsonini.h"
#include "common/textos.h"

namespace tovra {

namespace {
// The settings category that keeps each report's language by its id.
const char* kCategoriaIdiomas = "RELATORIOS_IDIOMA";
}  // namespace

QString IdiomaRelatorio(const TClassBrevantaRelatorio& r) {
  QString l = TIdioma::Normaliza(r.FIdioma);
  // A report without an ID skips the settings lookup.
  if (l.isEmpty() && !r.FID.isEmpty()) l = TIdioma::Normaliza(LeConfString(kCategoriaIdiomas, r.FID));
  return l.isEmpty() ? TIdioma::Atual() : l;
}

void GuardaIdiomaRelatorio(TClassBrevantaRelatorio& r) {
  // Calling this pins the language, so later renderings keep it even after the program's language
  // changes. A report without an ID keeps it only in memory.
  r.FIdioma = IdiomaRelatorio(r);
  if (!r.FID.isEmpty()) EscreveConfString(kCategoriaIdiomas, r.FID, r.FIdioma);
}

QString DataRelatorio(const TClassBrevantaRelatorio& r) {
  const QDate d = QDate::fromString(r.FDataSQL, "yyyy-MM-dd");
  // Without a valid SQL date, the server's own date text is shown as it came.
  return d.isValid() ? TFormatoLocal::Data(d, IdiomaRelatorio(r)) : r.FData;
}

QString TituloRelatorio(const TClassBrevantaRelatorio& r) {
  const QString l = IdiomaRelatorio(r);
  return TxEm("Operador: ", l) + r.FUsuario.FNome + TxEm(" - Dt/Hr: ", l) + DataRelatorio(r) + " " + r.FHora;
}

QString LinhaTelefones(const TClassBrevantaEmpresa& e, bool maiusculas, const QString& idioma) {
  const auto& f = e.FListaTelefone;
  if (f.IsEmpty()) return {};
  auto um = [](const TClassBrevantaTelefone& t) { return "(" + t.FDDD + ") " + t.TelefoneFormatado(); };
  // At most the first two phones are shown; with exactly one, the label is singular.
  if (f.Count() == 1) return TxEm(maiusculas ? "TEL: " : "Tel: ", idioma) + um(f[0]);
  return TxEm(maiusculas ? "TELS: " : "Tels: ", idioma) + um(f[0]) + " / " + um(f[1]);
}

TBlocoEmpresa BlocoEmpresa(const TClassBrevantaEmpresa& e, const QString& idioma) {
  TBlocoEmpresa b;
  b.FNome = e.FRazao_Social;
  b.FLinhas << TxEm("CNPJ: ", idioma) + e.CNPJFormatado();
  b.FLinhas << TxEm("End.: ", idioma) + e.FEndereco + ", " + e.FNumero + " - " + e.FCidade + "/" + e.FEstado;
  const QString fones = LinhaTelefones(e, false, idioma);
  if (!fones.isEmpty()) b.FLinhas << fones;
  // The site line is added even when the site is empty, unlike in TextoCompartilhar.
  b.FLinhas << TxEm("Site: ", idioma) + e.FSite;
  return b;
}

namespace {
QString Veiculo(const TClassBrevantaVeiculo& v) {
  return v.FMONTADORA_STR + " " + v.FGRUPO_MODELO_STR + " " + v.FMODELO_STR;
}
}  // namespace

QStringList BlocoCliente(const TClassBrevantaRelatorio& r) {
  const auto& c = r.FCliente;
  // Without an e-mail the whole client block is left out, vehicle included.
  if (c.FEMAIL.isEmpty()) return {};
  const QString id = IdiomaRelatorio(r);
  QStringList l;
  l << c.FNOME + TxEm(" e-mail: ", id) + c.FEMAIL;
  if (const auto* v = c.VeiculoSelecionado())
    l << TxEm("Placa: ", id) + v->FPLACA + TxEm(" - Veí.: ", id) + Veiculo(*v) + TxEm(" - Ano: ", id) +
             QString::number(v->FANO);
  return l;
}

std::vector<TLinhaFalhaRelatorio> LinhasFalhas(const TClassBrevantaRelatorio& r, bool sistemas) {
  std::vector<TLinhaFalhaRelatorio> l;
  const QString nenhuma = TxEm(kNenhumaFalha, IdiomaRelatorio(r));
  for (const auto& s : r.FListaLogs) {
    // With sistemas, each log starts with a header row whose only filled field is FSistema.
    if (sistemas) {
      TLinhaFalhaRelatorio t;
      t.FSistema = s.FMONTADORA_STR + " " + s.FMODELO_STR + " - " + s.FSISTEMA_STR;
      l.push_back(t);
    }
    // A log without faults still yields one row, marked FSemFalha and holding the no-fault text.
    if (s.FListaFalhas.IsEmpty()) {
      TLinhaFalhaRelatorio t;
      t.FTexto = nenhuma;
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
  // Faults added by hand come after all logs and are marked FManual.
  for (const auto& x : r.FListaFalhasExtra) {
    TLinhaFalhaRelatorio t;
    t.FTexto = x.FFalhaExtra.FDescricao.toUpper();
    t.FSolucao = x.FSolucao.FDescricao;
    t.FManual = true;
    l.push_back(t);
  }
  return l;
}

QString HoraListaRelatorio(const QString& hora, const QString& idioma) {
  const QString h = hora.trimmed();
  // Example: "9:05:30" has two colons and is parsed with seconds; "9:05" is parsed with "H:mm".
  const bool segundos = h.count(':') == 2;
  const QTime t = QTime::fromString(h, segundos ? "H:mm:ss" : "H:mm");
  // Text that does not parse is returned untouched, not even trimmed.
  if (!t.isValid()) return hora;
  QString r = TFormatoLocal::Hora(t, idioma);
  // The server keeps hours and minutes: the locale's form without the seconds it adds.
  if (!segundos) {
    // Removes the last colon-and-two-digits group before any trailing non-digits, so "09:05:00 AM"
    // becomes "09:05 AM".
    static const QRegularExpression kSegundos(":\\d\\d(?=\\D*$)");
    r.remove(kSegundos);
  }
  return r;
}

QStringList LinhasListaRelatorio(const TClassBrevantaRelatorio& r) {
  const auto& vs = r.FCliente.FListaVeiculos;
  // This uses the client's first vehicle, not the selected one.
  const TClassBrevantaVeiculo* v = vs.IsEmpty() ? nullptr : &vs[0];
  QStringList l;
  // The list's date as the language writes dates, from the server's SQL date or,
  // without one, from its "dd/MM/yyyy" text.
  QDate d = QDate::fromString(r.FDataSQL, "yyyy-MM-dd");
  if (!d.isValid()) d = QDate::fromString(r.FData.trimmed(), "dd/MM/yyyy");
  l << Tx("Data/Hora: ") + (d.isValid() ? TFormatoLocal::Data(d) : r.FData) + " " + HoraListaRelatorio(r.FHora) +
           Tx(" - Cliente: ") + r.FCliente.FNOME;
  l << Tx("Nr. Série: ") + QString::number(r.FNr_Serie) + Tx(" - Placa: ") + (v ? v->FPLACA : QString());
  // There are always three lines. Without a vehicle the plate is empty and the third line is
  // blank.
  l << (v ? v->FMONTADORA_STR + " - " + v->FGRUPO_MODELO_STR + " " + v->FMODELO_STR + Tx(" Ano: ") +
                QString::number(v->FANO)
          : QString());
  return l;
}

QString LinhaQtdRelatorios(int qtd) { return Tx("Qtd. de Relatórios: ") + QString::number(qtd); }

QString TextoCompartilhar(const TClassBrevantaRelatorio& r) {
  const auto& e = r.FEmpresa;
  const QString id = IdiomaRelatorio(r);
  auto T = [&id](const char* pt) { return TxEm(pt, id); };
  QStringList l;
  l << T("RELATÓRIO BREVANTA");
  l << "ID: " + r.FID;
  l << T("OPERADOR: ") + r.FUsuario.FNome;
  l << T("DATA/HORA: ") + DataRelatorio(r) + " " + r.FHora;
  l << T("*** DADOS DA EMPRESA ***");
  l << e.FRazao_Social;
  l << T("CNPJ: ") + e.CNPJFormatado();
  l << T("END.: ") + e.FEndereco + ", " + e.FNumero + " - " + e.FBairro + " - " + e.FCidade + "/" + e.FEstado;
  const QString fones = LinhaTelefones(e, true, id);
  if (!fones.isEmpty()) l << fones;
  // An empty site is left out here.
  if (!e.FSite.isEmpty()) l << T("SITE: ") + e.FSite;
  const auto& c = r.FCliente;
  if (!c.FEMAIL.isEmpty()) {
    l << T("*** DADOS DO CLIENTE ***");
    l << c.FNOME;
    l << T("E-MAIL: ") + c.FEMAIL;
    if (const auto* v = c.VeiculoSelecionado()) {
      l << T("Placa: ") + v->FPLACA;
      l << T("Veí.: ") + Veiculo(*v) + T(" - Ano: ") + QString::number(v->FANO);
    }
  }
  l << T("*** FALHAS / SOLUÇÕES ***");
  const QString separador(43, QLatin1Char('-'));
  // Logs without faults add nothing here, unlike in LinhasFalhas.
  for (const auto& s : r.FListaLogs)
    for (const auto& f : s.FListaFalhas) {
      l << T("FALHA: ") + f.FFALHA_PC + " - " + f.FDESCRICAO.toUpper();
      if (!f.FSolucao.FDescricao.isEmpty()) l << T("SOLUÇÃO: ") + f.FSolucao.FDescricao;
      // Every fault, whether from a log or added by hand, ends with a 43-dash separator line.
      l << separador;
    }
  for (const auto& x : r.FListaFalhasExtra) {
    l << T("FALHA: ") + x.FFalhaExtra.FDescricao.toUpper();
    if (!x.FSolucao.FDescricao.isEmpty()) l << T("SOLUÇÃO: ") + x.FSolucao.FDescricao;
    l << separador;
  }
  // The lines are joined with newlines, with none after the last.
  return l.join('\n');
}

}  // namespace tovra
