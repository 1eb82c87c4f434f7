#!/usr/bin/env python3
"""Picks the AppStream screenshots from the tour and writes the metainfo.

  capturas.py --tour DIR --modelo FILE --url BASE --capturas DIR --metainfo FILE

The tour lists every picture in DIR/tour.json with the screen in front, its page
and the dialog over it. The screenshots are pictures without a dialog, one per
screen named below, in that order (the screens a workshop sees first come
first): the picture named for the screen when the tour took it, else the screen's
first. The first is the default.
"""
import argparse
import json
import shutil
import sys
from pathlib import Path
from xml.sax.saxutils import escape

# Screen class, the tour's picture that shows it best (or None), caption.
LEGENDAS = [
    ("TfrmSelecao", None, "Choosing the vehicle and the system to diagnose"),
    ("TfrmDiagnostico", "diagnostico_falhas.png", "Diagnosing a control unit: fault codes, live values, tests"),
    ("TfrmParamGrafico", "grafico.png", "Live values as time graphs"),
    ("TfrmParamVersao2", "valores_visualgraph.png", "Live values"),
    ("TfrmAtuadorAjuste", "atuador_em_teste.png", "Actuator tests and adjustments"),
    ("TfrmBuscaAutomatica", "busca_automatica_fim.png", "Automatic search of a model's systems"),
    ("TfrmBrevanta", None, "The workshop's Brevanta account"),
    ("TfrmMeuVexlin", None, "The scan tool's information"),
    ("TfrmUltAcessados", None, "Recently tested systems"),
]
MAXIMO = 5


def escolhe(itens):
    """Returns [(file, caption)]: one picture without a dialog per screen."""
    primeiro = {}
    sem_dialogo = set()
    for it in itens:
        tela = it.get("screen", "")
        if it.get("dialog") or not tela:
            continue
        sem_dialogo.add((tela, it["file"]))
        primeiro.setdefault(tela, it["file"])
    escolhidas = []
    for tela, preferida, legenda in LEGENDAS:
        if (tela, preferida) in sem_dialogo:
            escolhidas.append((preferida, legenda))
        elif tela in primeiro:
            escolhidas.append((primeiro[tela], legenda))
    return escolhidas[:MAXIMO]


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--tour", required=True)
    a.add_argument("--modelo", required=True)
    a.add_argument("--url", required=True)
    a.add_argument("--capturas", required=True)
    a.add_argument("--metainfo", required=True)
    o = a.parse_args()

    tour = Path(o.tour)
    itens = json.loads((tour / "tour.json").read_text(encoding="utf-8"))
    escolhidas = escolhe(itens)
    if not escolhidas:
        sys.exit("capturas.py: the tour has no picture without a dialog")

    destino = Path(o.capturas)
    if destino.exists():
        shutil.rmtree(destino)
    destino.mkdir(parents=True)
    base = o.url if o.url.endswith("/") else o.url + "/"
    xml = []
    for n, (arquivo, legenda) in enumerate(escolhidas, 1):
        nome = "tovra-%d.png" % n
        shutil.copyfile(tour / arquivo, destino / nome)
        tipo = ' type="default"' if n == 1 else ""
        xml.append("    <screenshot%s>\n      <caption>%s</caption>\n      <image>%s</image>\n    </screenshot>"
                   % (tipo, escape(legenda), escape(base + nome)))

    texto = Path(o.modelo).read_text(encoding="utf-8").replace("@TOVRA_CAPTURAS_XML@", "\n".join(xml))
    Path(o.metainfo).write_text(texto, encoding="utf-8")


if __name__ == "__main__":
    main()
