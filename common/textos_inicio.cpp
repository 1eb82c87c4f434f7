// The texts of the start page and of the program's opening and closing.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosInicio[] = {
    {"Não foi possível iniciar a atualização do programa.",
     "No se pudo iniciar la actualización del programa.",
     "The program's update could not be started."},
};
extern const int kQtdTextosInicio = int(sizeof(kTextosInicio) / sizeof(kTextosInicio[0]));

}  // namespace tovra
