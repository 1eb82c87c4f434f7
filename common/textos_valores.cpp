// The texts of the values, graph and recording screens.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosValores[] = {
    {"Avançar no tempo",
     "Avanzar en el tiempo",
     "Forward in time"},
};
extern const int kQtdTextosValores = int(sizeof(kTextosValores) / sizeof(kTextosValores[0]));

}  // namespace tovra
