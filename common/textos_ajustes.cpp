// The texts of the settings, update, Bluetooth list and device pages.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosAjustes[] = {
    {"Atualizar lista",
     "Actualizar lista",
     "Refresh list"},
};
extern const int kQtdTextosAjustes = int(sizeof(kTextosAjustes) / sizeof(kTextosAjustes[0]));

}  // namespace tovra
