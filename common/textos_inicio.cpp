// The texts of the start page and of the program's opening and closing.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

extern const TTextoPrograma kTextosInicio[] = {
    {"Não foi possível iniciar a atualização do programa.",
     "No se pudo iniciar la actualización del programa.",
     "The program's update could not be started."},
    {"OK",
     "OK",
     "OK"},
    {"Falha ao acessar Dicionário",
     "Falla al acceder al diccionario",
     "Could not read the dictionary"},
    {"Este arquivo é essencial para o funcionamento do aplicativo!",
     "¡Este archivo es esencial para el funcionamiento del programa!",
     "This file is essential for the program to work!"},
    {"O programa não pôde ser encerrado normalmente: ",
     "El programa no pudo cerrarse normalmente: ",
     "The program could not close normally: "},
    {" O programa segue com o catálogo e os arquivos deste computador.",
     " El programa continúa con el catálogo y los archivos de esta computadora.",
     " The program goes on with the catalogue and the files on this computer."},
    {"Os serviços online não responderam (%1). O programa segue sem eles, com o catálogo deste computador. O endereço dos serviços pode ser mudado em Configurações, no menu lateral.",
     "Los servicios en línea no respondieron (%1). El programa continúa sin ellos, con el catálogo de esta computadora. La dirección de los servicios puede cambiarse en Configuración, en el menú lateral.",
     "The online services did not answer (%1). The program goes on without them, with the catalogue on this computer. The services' address can be changed in Settings, in the side menu."},
};
extern const int kQtdTextosInicio = int(sizeof(kTextosInicio) / sizeof(kTextosInicio[0]));

}  // namespace tovra
