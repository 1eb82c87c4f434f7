// The texts of the start page and of the program's opening and closing.
// Each written in the code in Portuguese (Tx("...")), with its Spanish and English.
#include "common/textos.h"

namespace tovra {

// Rows are found by their whole Portuguese text, so each pt string must match the literal given to
// Tx() byte for byte, leading spaces, %1 markers and newlines included. The help row is one string
// joined from adjacent literals and is keyed by all of it: a Portuguese help in the code that
// differs by a single character finds no row, and Tx() then answers it in Portuguese in every
// language. Each translation keeps the %1 of its Portuguese text, so an arg() applied to the
// answer of Tx() fills it in any language.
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
    // tovra's help and its command-line mistakes.
    {"Uso: tovra [opções]\n"
    "Tovra - diagnóstico automotivo: o programa da oficina para o scanner Vexlin.\n"
    "\n"
    "Opções:\n"
    "  --demo             Usa o servidor substituto e o simulador do equipamento\n"
    "                     (pacote tovra-demo).\n"
    "  --exit-when-ready  Termina quando a página inicial aparece e diz quanto levou.\n"
    "  --port CAMINHO     A porta serial do adaptador nesta execução (/dev/ttyUSB0,\n"
    "                     /dev/rfcomm0, um pseudoterminal); sem ela as portas são\n"
    "                     procuradas.\n"
    "  --device TIPO      O adaptador nesta execução: auto (o Vexlin, depois um ELM327;\n"
    "                     o padrão), vexlin ou elm327.\n"
    "  --baud N           A velocidade do ELM327: 38400 (o padrão), 9600 ou 115200.\n"
    "                     --port, --device e --baud substituem a escolha feita\n"
    "                     em Configurações só nesta execução.\n"
    "  -h, --help         Mostra esta ajuda.\n"
    "  -v, --version      Mostra a versão.\n"
    "\n"
    "Ambiente: TOVRA_DOCUMENTS substitui a pasta de documentos; TOVRA_URL_BASE aponta\n"
    "todos os serviços para um servidor; TOVRA_PORTAS acrescenta portas seriais (caminhos\n"
    "separados por ':'); TOVRA_IDIOMA escolhe o idioma (PT, ES ou EN) nesta execução.\n"
    "A ligação com o equipamento, o idioma e os endereços dos serviços ficam em\n"
    "Configurações (menu lateral).\n",
     "Uso: tovra [opciones]\n"
    "Tovra - diagnóstico automotriz: el programa del taller para el escáner Vexlin.\n"
    "\n"
    "Opciones:\n"
    "  --demo             Usa el servidor sustituto y el simulador del equipo\n"
    "                     (paquete tovra-demo).\n"
    "  --exit-when-ready  Termina cuando aparece la página de inicio y dice cuánto tardó.\n"
    "  --port RUTA        El puerto serie del adaptador en esta ejecución (/dev/ttyUSB0,\n"
    "                     /dev/rfcomm0, un pseudoterminal); sin él se buscan los\n"
    "                     puertos.\n"
    "  --device TIPO      El adaptador en esta ejecución: auto (el Vexlin, luego un ELM327;\n"
    "                     el predeterminado), vexlin o elm327.\n"
    "  --baud N           La velocidad del ELM327: 38400 (la predeterminada), 9600 o 115200.\n"
    "                     --port, --device y --baud reemplazan la elección hecha\n"
    "                     en Configuración solo en esta ejecución.\n"
    "  -h, --help         Muestra esta ayuda.\n"
    "  -v, --version      Muestra la versión.\n"
    "\n"
    "Entorno: TOVRA_DOCUMENTS reemplaza la carpeta de documentos; TOVRA_URL_BASE dirige\n"
    "todos los servicios a un servidor; TOVRA_PORTAS agrega puertos serie (rutas\n"
    "separadas por ':'); TOVRA_IDIOMA elige el idioma (PT, ES o EN) en esta ejecución.\n"
    "La conexión con el equipo, el idioma y las direcciones de los servicios están en\n"
    "Configuración (menú lateral).\n",
     "Usage: tovra [options]\n"
    "Tovra - vehicle diagnosis: the workshop program for the Vexlin scan tool.\n"
    "\n"
    "Options:\n"
    "  --demo             Runs against the stand-in server and the device simulator\n"
    "                     (package tovra-demo).\n"
    "  --exit-when-ready  Ends once the start page is shown and prints how long it took.\n"
    "  --port PATH        The adapter's serial port for this run (/dev/ttyUSB0,\n"
    "                     /dev/rfcomm0, a pseudo-terminal); without it the ports are\n"
    "                     searched.\n"
    "  --device KIND      The adapter for this run: auto (the Vexlin, then an ELM327;\n"
    "                     the default), vexlin or elm327.\n"
    "  --baud N           The ELM327's speed: 38400 (the default), 9600 or 115200.\n"
    "                     Any of --port, --device and --baud replaces the choice made\n"
    "                     in Settings for this run only.\n"
    "  -h, --help         Shows this help.\n"
    "  -v, --version      Shows the version.\n"
    "\n"
    "Environment: TOVRA_DOCUMENTS replaces the documents folder; TOVRA_URL_BASE points\n"
    "every service at one server; TOVRA_PORTAS adds serial ports (paths separated\n"
    "by ':'); TOVRA_IDIOMA chooses the language (PT, ES or EN) for this run.\n"
    "The device link, the language and the service addresses are set in Settings\n"
    "(side menu).\n"},
    {"Veja 'tovra --help'.",
     "Vea 'tovra --help'.",
     "Try 'tovra --help'."},
    {"opção desconhecida '%1'",
     "opción desconocida '%1'",
     "unknown option '%1'"},
    {"argumento inesperado '%1'",
     "argumento inesperado '%1'",
     "unexpected argument '%1'"},
    {"a opção '%1' precisa de um valor",
     "la opción '%1' necesita un valor",
     "option '%1' needs a value"},
    {"--device '%1': use auto, vexlin ou elm327",
     "--device '%1': use auto, vexlin o elm327",
     "--device '%1': use auto, vexlin or elm327"},
    {"--baud '%1': um ELM327 trabalha a 9600, 38400 ou 115200",
     "--baud '%1': un ELM327 trabaja a 9600, 38400 o 115200",
     "--baud '%1': an ELM327 runs at 9600, 38400 or 115200"},
    {"--baud é a velocidade do ELM327; o Vexlin trabalha na sua própria",
     "--baud es la velocidad del ELM327; el Vexlin trabaja a la suya",
     "--baud is the ELM327's speed; the Vexlin runs at its own"},
};
// The count comes from the array's size at compile time, so rows can be added or removed without
// touching it. Being a constant expression, it is set before any code runs, so PartesTextos reads
// the right value whatever the order in which files are initialised. The extern gives this
// namespace-scope const external linkage, which textos.cpp needs to reach it.
extern const int kQtdTextosInicio = int(sizeof(kTextosInicio) / sizeof(kTextosInicio[0]));

}  // namespace tovra
