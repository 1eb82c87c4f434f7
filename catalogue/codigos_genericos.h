#pragma once
// Texts of the generic OBD codes (P, C, B and U codes read through an ELM327
// adapter): the catalogue's own description from the generic OBD system's fault
// groups first, then the table of standard codes shipped with the program.
#include <QString>

namespace tovra {

class TDmTovra;

namespace codigos_genericos {
// The generic OBD system of the catalogue: model "OBD" and system "J1962".
inline constexpr int kModelo = 1107;
inline constexpr int kSistema = 700;
inline constexpr const char* kSemDescricao = "Código genérico sem descrição";
}  // namespace codigos_genericos

enum class TOrigemTextoCodigo { Catalogo, Tabela, Nenhuma };

struct TTextoCodigo {
  QString texto;  // kSemDescricao when nobody knows the code
  TOrigemTextoCodigo origem = TOrigemTextoCodigo::Nenhuma;
};

// The catalogue's description of the code in the generic system's fault group or
// generic fault group; empty when the catalogue lacks it (or no catalogue is open).
QString TextoCodigoDoCatalogo(TDmTovra& dm, const QString& codigo);
// The shipped table's description; empty when the table lacks the code.
QString TextoCodigoDaTabela(const QString& codigo);
// Catalogue first (dm may be null), then the table, then kSemDescricao.
TTextoCodigo TextoCodigoGenerico(TDmTovra* dm, const QString& codigo);

}  // namespace tovra
