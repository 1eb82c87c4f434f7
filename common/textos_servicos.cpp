// The texts of what the update, the online services, the diagnosis layer and the
// workflows tell the user (refusals, failures, questions), each written in the code
// in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosServicos[] = {
    {"Transferência interrompida",
     "Transferencia interrumpida",
     "Transfer interrupted"},
};
extern const int kQtdTextosServicos = int(sizeof(kTextosServicos) / sizeof(kTextosServicos[0]));

}  // namespace tovra
