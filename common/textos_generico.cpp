// The texts of the generic diagnosis through an ELM327 and of the command line's OBD lines.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosGenerico[] = {
    {"Aprovado",
     "Aprobado",
     "Passed"},
};
extern const int kQtdTextosGenerico = int(sizeof(kTextosGenerico) / sizeof(kTextosGenerico[0]));

}  // namespace tovra
