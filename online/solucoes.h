#pragma once
// A new solution (tip) for a fault of the workshop service: what the editor's box
// accepts, its counter, and the store that checks, saves and lists it.
#include <QString>

#include "online/brevanta_registros.h"

namespace tovra {

inline constexpr int kMaxSolucao = 100;
// What typing leaves in the box: capitals, at most 100 characters.
QString FiltraSolucao(const QString& texto);
// The "CharDisp" counter: (characters left, maximum).
QString TextoCharDisp(const QString& texto);

struct TNovaSolucao {
  QString Texto;
  int FalhaID = -1;
  int EmpresaID = 0;
  QString NomeEmpresa;
  bool Online = true;
};
// Checks and stores a new solution and puts it in the list, the company's own
// solutions first. False (the message shown) when refused or not stored.
bool SalvaNovaSolucao(const TNovaSolucao& n, TListaSolucoesComEmpresa& lista);

}  // namespace tovra
