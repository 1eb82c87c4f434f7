#!/usr/bin/env python3
"""Fails when an include runs back up: a library including one above it, a workflow
including a screen, or a screen family including a family above it or the
concrete navigator. Prints every such include as FILE:LINE: INCLUDE.

  camadas.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

# The libraries from the bottom up; each may include only those before it (and
# itself). Families of screens/ likewise, base/ first and the navigator on top.
BIBLIOTECAS = ["common", "device", "catalogue", "diagnosis", "online", "update", "fluxos", "screens"]
# device/elm327 and catalogue sit beside each other: neither includes the other.
IRMAS = {("device", "catalogue"), ("catalogue", "device"), ("online", "device"), ("online", "catalogue"),
         ("online", "diagnosis"), ("device", "online"), ("catalogue", "online"), ("diagnosis", "online")}
FAMILIAS_TELAS = ["base", "conta", "ajustes", "valores", "diagnostico", "generico", "busca", "selecao", "inicio"]
FAMILIAS_FLUXOS = ["base", "valores", "diagnostico", "generico", "busca", "selecao"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def nivel(caminho):
    partes = caminho.split("/")
    return partes[0], (partes[1] if len(partes) > 2 else "")


def proibido(origem, destino):
    lib_o, fam_o = nivel(origem)
    lib_d, fam_d = nivel(destino)
    if lib_d not in BIBLIOTECAS or lib_o not in BIBLIOTECAS:
        return False
    if lib_o != lib_d:
        if (lib_o, lib_d) in IRMAS:
            return True
        return BIBLIOTECAS.index(lib_d) > BIBLIOTECAS.index(lib_o)
    if lib_o == "screens":
        if destino == "screens/navegador.h":
            return origem not in ("screens/navegador.cpp",)
        if fam_o == "":  # the navigator, on top
            return False
        return FAMILIAS_TELAS.index(fam_d) > FAMILIAS_TELAS.index(fam_o) if fam_d else True
    if lib_o == "fluxos":
        if not fam_o or not fam_d:
            return False
        return FAMILIAS_FLUXOS.index(fam_d) > FAMILIAS_FLUXOS.index(fam_o)
    return False


def main():
    raiz = Path(sys.argv[1])
    erros = []
    for lib in BIBLIOTECAS:
        for f in sorted((raiz / lib).rglob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            origem = f.relative_to(raiz).as_posix()
            lib_o, fam_o = nivel(origem)
            if lib_o == "screens" and fam_o and fam_o not in FAMILIAS_TELAS:
                erros.append(f"{origem}: a folder that is no family of screens")
            if lib_o == "fluxos" and fam_o and fam_o not in FAMILIAS_FLUXOS:
                erros.append(f"{origem}: a folder that is no family of workflows")
            for n, linha in enumerate(f.read_text(encoding="utf-8").splitlines(), 1):
                m = INCLUDE.match(linha)
                if m and proibido(origem, m.group(1)):
                    erros.append(f"{origem}:{n}: {m.group(1)}")
    for e in erros:
        print(e)
    print(f"{len(erros)} include(s) running back up")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
