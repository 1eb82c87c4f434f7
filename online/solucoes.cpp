/*
 * Helpers of the new-solution editor: they cap and upper-case typed text, build the
 * characters-left message, and save a new solution to the core root before placing it in the list
 * on screen. SalvaNovaSolucao validates before making any request, reports each outcome through a
 * dialog and returns whether the list changed.
 */
#include "online/solucoes.h"

#include <algorithm>
#include <memory>

#include "common/debug.h"
#include "common/dialogos.h"
#include "online/servicos.h"

namespace tovra {

QString FiltraSolucao(const QString& texto) { return texto.left(kMaxSolucao).toUpper(); }

QString TextoCharDisp(const QString& texto) {
  // The first argument is the count of characters left: with 10 typed it is kMaxSolucao minus 10,
  // and it goes negative when the text is longer than kMaxSolucao.
  return TDialogos::TextoMensagem("CharDisp", {QString::number(kMaxSolucao - int(texto.size())),
                                               QString::number(kMaxSolucao)});
}

bool SalvaNovaSolucao(const TNovaSolucao& n, TListaSolucoesComEmpresa& lista) {
  if (!n.Online) {
    TDialogos::MensagemShow("Atencao", "NaoTemInternet");
    return false;
  }
  const QString texto = n.Texto.trimmed();
  // A duplicate is found by a case-insensitive match of the trimmed text against each listed
  // description, before any request is sent.
  for (const auto& s : lista)
    if (s.FDESCRICAO.compare(texto, Qt::CaseInsensitive) == 0) {
      TDialogos::MensagemShow("Atencao", "SolucaoRepetida");
      return false;
    }
  if (n.FalhaID == -1) {
    TDialogos::MensagemShow("Atencao", "ErroLocalizarFalha");
    return false;
  }
  TDialogos::StatusShow("Aguarde");
  std::unique_ptr<TClassSolucaoObj> gravada;
  // Any std::exception that escapes here is logged, so StatusHide below always runs and the
  // failure ends in the save-failed message.
  try {
    TClassEditorSolucaoParaFalhaViewModel e;
    e.FDESCRICAO = texto;
    e.FEMPRESA_ID = n.EmpresaID;
    gravada = TServicosBrevantaCore::PostNovaSolucao(e, n.FalhaID);
  } catch (const std::exception& ex) {
    TDebug::Linha(QString::fromUtf8("Falha ao salvar solução: ") + QString::fromUtf8(ex.what()));
  }
  TDialogos::StatusHide();
  if (!gravada) {
    TDialogos::MensagemShow("Atencao", "FalhaSalvarSolucao");
    return false;
  }
  auto nova = std::make_unique<TClassSolucaoComEmpresaViewModel>();
  nova->FID = gravada->FID;
  // An empty description from the server falls back to the typed text.
  nova->FDESCRICAO = gravada->FDESCRICAO.isEmpty() ? texto : gravada->FDESCRICAO;
  nova->FNOME_EMPRESA = n.NomeEmpresa;
  nova->FLIKES = gravada->FLIKES;
  nova->FLIKED = true;
  // The workshop's own solutions come first: before the first one of another company.
  auto& v = lista.Raw();
  // find_if stops at the first entry of another company, so the new solution goes after the
  // workshop's existing ones; when no such entry exists it is appended at the end.
  auto pos = std::find_if(v.begin(), v.end(), [&](const auto& s) { return s->FNOME_EMPRESA != n.NomeEmpresa; });
  v.insert(pos, std::move(nova));
  return true;
}

}  // namespace tovra
