#!/usr/bin/python3
# The shipped programs hold no test code: tovra and tovra-cli need no Qt test
# library, neither among the libraries their ELF file names (NEEDED) nor among those
# the loader brings in for them (ldd), and they hold neither the driver of the
# journeys (TCondutor) nor the tour (ExecutaTour). tovra-tour, which holds both, is
# checked the other way round: what these checks look for is really there to find.
#
#   sem_codigo_de_teste.py TOVRA_TOUR SHIPPED...
import struct
import subprocess
import sys

BIBLIOTECA_DE_TESTE = "libQt6Test.so"
# Mangled names of the driver and the tour ("_ZN5tovra9TCondutor5ClicaE...").
SIMBOLOS_DE_TESTE = [b"9TCondutor", b"11ExecutaTour"]


def necessarias(caminho):
    """The DT_NEEDED entries of an ELF file, read from its dynamic section."""
    with open(caminho, "rb") as f:
        d = f.read()
    if d[:4] != b"\x7fELF":
        raise ValueError("%s is not an ELF file" % caminho)
    e = "<" if d[5] == 1 else ">"
    if d[4] == 2:  # 64 bits
        phoff, = struct.unpack_from(e + "Q", d, 0x20)
        phentsize, phnum = struct.unpack_from(e + "HH", d, 0x36)
        cab = lambda o: (lambda t, _f, off, va, _pa, fs, _ms, _al: (t, off, va, fs))(*struct.unpack_from(e + "IIQQQQQQ", d, o))
        entrada, tam_entrada = e + "qQ", 16
    else:
        phoff, = struct.unpack_from(e + "I", d, 0x1C)
        phentsize, phnum = struct.unpack_from(e + "HH", d, 0x2A)
        cab = lambda o: (lambda t, off, va, _pa, fs, _ms, _f, _al: (t, off, va, fs))(*struct.unpack_from(e + "IIIIIIII", d, o))
        entrada, tam_entrada = e + "iI", 8
    cabecalhos = [cab(phoff + i * phentsize) for i in range(phnum)]
    cargas = [(va, off, fs) for t, off, va, fs in cabecalhos if t == 1]  # PT_LOAD
    dinamicas = [(off, fs) for t, off, _va, fs in cabecalhos if t == 2]  # PT_DYNAMIC
    if not dinamicas:
        return []
    off, fs = dinamicas[0]
    nomes, strtab = [], None
    for o in range(off, off + fs, tam_entrada):
        tag, valor = struct.unpack_from(entrada, d, o)
        if tag == 0:
            break
        if tag == 1:  # DT_NEEDED
            nomes.append(valor)
        elif tag == 5:  # DT_STRTAB (an address)
            strtab = next(off_c + valor - va for va, off_c, fs_c in cargas if va <= valor < va + fs_c)
    if strtab is None:
        raise ValueError("%s has no string table" % caminho)
    return [d[strtab + n:d.index(b"\0", strtab + n)].decode() for n in nomes]


def carregadas(caminho):
    """The libraries the loader brings in for the program, at every depth."""
    r = subprocess.run(["ldd", caminho], capture_output=True, text=True, check=True)
    return [l.split()[0] for l in r.stdout.splitlines() if l.strip()]


def simbolos(caminho):
    with open(caminho, "rb") as f:
        d = f.read()
    return [s.decode() for s in SIMBOLOS_DE_TESTE if s in d]


tour, entregues = sys.argv[1], sys.argv[2:]
erros = []

# The control: the tour's program needs the test library and holds the driver and the tour.
if not any(n.startswith(BIBLIOTECA_DE_TESTE) for n in necessarias(tour)):
    erros.append("%s does not name %s among %s: the check cannot see it" % (tour, BIBLIOTECA_DE_TESTE, necessarias(tour)))
if not any(n.startswith(BIBLIOTECA_DE_TESTE) for n in carregadas(tour)):
    erros.append("ldd does not list %s for %s: the check cannot see it" % (BIBLIOTECA_DE_TESTE, tour))
if len(simbolos(tour)) != len(SIMBOLOS_DE_TESTE):
    erros.append("%s holds only %s of %s: the check cannot see them"
                 % (tour, simbolos(tour), [s.decode() for s in SIMBOLOS_DE_TESTE]))

for p in entregues:
    diretas = necessarias(p)
    if not any(n.startswith("libQt6Core.so") for n in diretas):
        erros.append("%s names no libQt6Core among %s: its libraries were not read" % (p, diretas))
    for n in diretas:
        if n.startswith(BIBLIOTECA_DE_TESTE):
            erros.append("%s needs %s" % (p, n))
    for n in carregadas(p):
        if n.startswith(BIBLIOTECA_DE_TESTE) and n not in diretas:
            erros.append("%s loads %s through another library" % (p, n))
    for s in simbolos(p):
        erros.append("%s holds %s" % (p, s))
    print("%s: %s" % (p, " ".join(n for n in diretas if n.startswith("libQt6"))))

if erros:
    print("FAILED:\n  " + "\n  ".join(erros))
    sys.exit(1)
print("no test code in %s" % " ".join(entregues))
