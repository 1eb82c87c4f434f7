#pragma once
// The current selection: what the user has chosen on the selection screen (or the
// automatic search has put in front): vehicle class, manufacturer, group, model,
// category, system with its years, the adapter cable and the association's script
// models and group ids. The diagnosis start of the selection screen holds it; what
// a diagnosis needs of it is handed on as its TSistemaDiagnostico.
#include <QString>

namespace tovra {

struct TSelecaoAtual {
  QString Classe;  // "icon_auto", "icon_diesel" or empty

  qint64 MontadoraID = 0;
  QString MontadoraNome;
  qint64 GrupoID = 0;
  QString GrupoNome;
  qint64 ModeloID = 0;
  QString ModeloNome;
  QString SiglaID;  // the category code, e.g. "IJ"
  QString SiglaNome;
  qint64 SistemaID = 0;
  QString SistemaNome;
  QString SistemaTexto;  // the name without its category, with the year range
  QString AnoDe, AnoAte;  // two digits or "--"

  qint64 AdaptadorID = 0;
  QString AdaptadorNome;
  QString AdaptadorProgramacao;

  qint64 ModeloFlx = 0;
  qint64 ModeloCF = 0;

  qint64 AssociacaoID = 0;
  qint64 GrupoFalhas = 0;
  qint64 GrupoFalhasGen = 0;
  qint64 GrupoParametros = 0;
  qint64 GrupoVisualGraph = 0;
  qint64 GrupoAjustes = 0;
  qint64 GrupoAtuadores = 0;

  // Everything cleared but the vehicle class.
  void LimpaVeiculo();
  // Clears what follows the manufacturer, the group, the model or the category
  // when the user goes a step back and chooses again.
  void LimpaAposMontadora();
  void LimpaAposGrupo();
  void LimpaAposModelo();
  void LimpaAposSigla();
};

}  // namespace tovra
