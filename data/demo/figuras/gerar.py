#!/usr/bin/env python3
"""Writes the demo release's pictures (our own line drawings) as SVG files beside
this script: where the diagnostic socket sits (localizacao/LOC_GEN_<code>.svg) and
the adapter cables (adaptadores/<file>.svg, named as the catalogue's picture file).

One style with the program's icons: rounded strokes in near-black #1E1E1E, the
car's surroundings in grey, the socket or the plug face in amber #F7B932 with the
theme's orange #F9963B marking the place. No text: the screens name what is shown.
The places are drawn on a 640 x 400 view box, the cables on 640 x 320;
tovra-monta_catalogo renders them to PNG 1280 pixels wide into the release. Run this after changing a drawing; the SVGs are committed.
"""
import math
import os

AQUI = os.path.dirname(os.path.abspath(__file__))
P, CINZA, CLARO = "#1E1E1E", "#5F6368", "#E0E0DC"
L, A = "#F9963B", "#F7B932"


def svg(corpo, topo=0, altura=400):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 {topo} 640 {altura}" width="640" height="{altura}">'
            f'{corpo}</svg>\n')


def linha(d, cor=P, w=5, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{cor}" stroke-width="{w}" stroke-linecap="round" '
            f'stroke-linejoin="round"{extra}/>')


def forma(d, fundo, cor=P, w=5):
    return f'<path d="{d}" fill="{fundo}" stroke="{cor}" stroke-width="{w}" stroke-linejoin="round"/>'


def circulo(x, y, r, fundo="none", cor=P, w=5):
    return f'<circle cx="{x:g}" cy="{y:g}" r="{r:g}" fill="{fundo}" stroke="{cor}" stroke-width="{w}"/>'


def retangulo(x, y, lw, h, rx, fundo="#FFFFFF", cor=P, w=5):
    return (f'<rect x="{x:g}" y="{y:g}" width="{lw:g}" height="{h:g}" rx="{rx:g}" fill="{fundo}" '
            f'stroke="{cor}" stroke-width="{w}"/>')


# ---- where the socket sits --------------------------------------------------------

# The cab seen from the back seat: windscreen, dashboard with the steering wheel on
# the left, the instrument hood, the centre stack (vents, radio, climate knobs, ash
# tray), the centre console with gear lever and hand brake, the glove box on the
# passenger side, the pedals under the steering column.
def cabine():
    c = []
    # windscreen and pillars
    c.append(forma("M122 22h396l86 118H36z", "#FFFFFF", CINZA, 4))
    c.append(linha("M150 118l56-72 M190 118l38-48 M452 118l40-52", CLARO, 4))
    # rear-view mirror
    c.append(linha("M320 22v10", CINZA, 4) + retangulo(286, 32, 68, 20, 8, "#FFFFFF", CINZA, 4))
    # dashboard: top curve, driver and passenger lower edges
    c.append(forma("M36 140C170 112 470 112 604 140L604 236C520 244 430 250 372 252L268 252C210 250 120 244 36 236z",
                   "#FFFFFF", P, 5))
    # instrument hood and dials
    c.append(linha("M112 150C130 128 240 128 258 150"))
    # steering column shroud, then the wheel over it
    c.append(forma("M170 236h30l6 34h-42z", "#FFFFFF", P, 4.5))
    c.append(circulo(185, 200, 60, "none", P, 9))
    c.append(linha("M127 196h42 M201 196h42 M185 216v43", P, 7))
    c.append(circulo(185, 200, 17, "#FFFFFF", P, 5))
    # centre stack: vents, radio, climate knobs, ash tray
    c.append(retangulo(280, 140, 80, 118, 10, "#FFFFFF", P, 4.5))
    c.append(retangulo(290, 149, 26, 16, 4, "none", CINZA, 3) + retangulo(324, 149, 26, 16, 4, "none", CINZA, 3))
    c.append(retangulo(290, 174, 60, 28, 5, "none", P, 3.5))
    c.append(linha("M300 188h24", CINZA, 3))
    c.append(circulo(338, 188, 5, "none", P, 3))
    for x in (298, 320, 342):
        c.append(circulo(x, 220, 7, "none", P, 3.5))
    c.append(retangulo(296, 236, 48, 14, 4, "none", P, 3.5))
    # centre console with gear lever and hand brake
    c.append(forma("M284 258h72l14 134H270z", "#FFFFFF", P, 5))
    c.append(linha("M320 318v-26", P, 4.5) + circulo(320, 286, 9, "#FFFFFF", P, 4.5))
    c.append(retangulo(308, 340, 24, 42, 8, "none", CINZA, 3.5))
    # glove box and its handle
    c.append(retangulo(432, 180, 112, 44, 10, "none", P, 4.5))
    c.append(linha("M476 194h24", P, 4))
    # passenger vent, driver vent
    c.append(retangulo(556, 152, 30, 18, 5, "none", CINZA, 3) + retangulo(54, 152, 30, 18, 5, "none", CINZA, 3))
    # pedals under the column
    c.append(linha("M150 270v62 M185 270v62 M222 270v56", CINZA, 4))
    c.append(retangulo(138, 330, 24, 14, 4, "#FFFFFF", P, 4) + retangulo(173, 330, 24, 14, 4, "#FFFFFF", P, 4)
             + retangulo(214, 324, 16, 34, 4, "#FFFFFF", P, 4))
    # floor
    c.append(linha("M36 392h230 M374 392h230", CINZA, 3.5))
    return "".join(c)


def tomada(x, y, escala=1.0):
    """The diagnostic socket: a trapezoid face with two rows of contacts."""
    s = escala
    d = (f"M{x - 22 * s:g} {y - 11 * s:g}h{44 * s:g}l{-4 * s:g} {22 * s:g}h{-36 * s:g}z")
    pinos = "".join(f'<circle cx="{x + dx * s:g}" cy="{y + dy * s:g}" r="{1.9 * s:g}" fill="{P}"/>'
                    for dy in (-4, 4) for dx in (-14, -7, 0, 7, 14))
    return forma(d, A, P, 3.5 * s) + pinos


def marca(x, y, de_x, de_y, r=38):
    """The place marked: an amber halo ringed in orange around the socket, and an
    orange arrow coming from (de_x, de_y)."""
    ang = math.atan2(y - de_y, x - de_x)
    fx, fy = x - (r + 10) * math.cos(ang), y - (r + 10) * math.sin(ang)
    ponta = (f"M{fx - 18 * math.cos(ang - 0.5):.1f} {fy - 18 * math.sin(ang - 0.5):.1f}"
             f"L{fx:.1f} {fy:.1f}L{fx - 18 * math.cos(ang + 0.5):.1f} {fy - 18 * math.sin(ang + 0.5):.1f}")
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#FDEBC8" stroke="{L}" stroke-width="6"/>'
            + linha(f"M{de_x} {de_y}L{fx:.1f} {fy:.1f}", L, 8) + linha(ponta, L, 8) + tomada(x, y, 1.3))


LOCALIZACOES = {
    # under the steering column, in the lower dash panel
    "LOC_GEN_A1": marca(185, 286, 70, 350),
    # behind the ash tray of the centre stack (the tray's lid drawn open)
    "LOC_GEN_B2": linha("M296 236l-10-24h48", CINZA, 3.5) + marca(320, 243, 440, 320, 32),
    # in the centre console beside the gear lever
    "LOC_GEN_C3": marca(320, 352, 450, 372),
    # under the glove box, passenger side
    "LOC_GEN_D4": marca(488, 270, 600, 340),
    # behind the fuse-box cover at the driver's end of the dashboard
    "LOC_GEN_E5": retangulo(42, 182, 48, 46, 6, "none", CINZA, 3.5) + marca(66, 205, 120, 320, 34),
}


# ---- adapter cables ---------------------------------------------------------------

def plugue_aparelho():
    """The cable's end that goes into the device: a moulded plug pointing left."""
    return (retangulo(26, 184, 20, 36, 4, CLARO, P, 4) + retangulo(44, 172, 78, 60, 12, "#FFFFFF", P, 5)
            + linha("M62 190v24 M78 190v24", CINZA, 3.5) + retangulo(120, 190, 22, 24, 6, "#FFFFFF", P, 4))


def cabo(d):
    return linha(d, P, 11)


def contato(x, y, r=7):
    return f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="#FFFFFF" stroke="{P}" stroke-width="3.5"/>'


def anel(cx, cy, raio, n, inicio=-90.0, r=7):
    return "".join(contato(cx + raio * math.cos(math.radians(inicio + 360.0 * k / n)),
                           cy + raio * math.sin(math.radians(inicio + 360.0 * k / n)), r) for k in range(n))


def bota(x, y, h):
    """The moulded boot behind a plug face, where the cable enters."""
    return retangulo(x - 44, y - h / 2, 60, h, 12, "#FFFFFF", P, 5)


def face_redonda(cx, cy, raio, contatos):
    chave = forma(f"M{cx - 10} {cy - raio - 10}h20v16h-20z", L, P, 4)
    return circulo(cx, cy, raio + 14, "#FFFFFF", P, 5) + chave + circulo(cx, cy, raio, A, P, 5) + contatos


def obd(cx, cy, s=1.0):
    """The 16-contact trapezoid of the OBD socket, seen face on."""
    w1, w2, h = 250 * s, 206 * s, 104 * s
    d = f"M{cx - w1 / 2:.1f} {cy - h / 2:.1f}h{w1:.1f}l{-(w1 - w2) / 2:.1f} {h:.1f}h{-w2:.1f}z"
    cont = "".join(contato(cx + (k - 3.5) * 26 * s, cy + dy * s, 7 * s) for dy in (-20, 20) for k in range(8))
    return forma(d, A, P, 5) + cont


def garra(x, y, cor):
    """A battery clamp: its handle with the cable behind, the jaws open to the right."""
    return (forma(f"M{x} {y - 12}h52l38-16l5 9-31 19 31 19-5 9-38-16h-52z", cor, P, 4)
            + circulo(x + 52, y, 5, "#FFFFFF", P, 3))


def adaptador(fim_cabo, faces):
    # a cable lies long and low: its drawings are 2:1, the band y 50 to 370
    return svg(plugue_aparelho() + cabo(fim_cabo) + faces, 50, 320)


ADAPTADORES = {
    # the plain OBD cable: the 16-contact trapezoid
    "OBD": adaptador("M142 202C220 202 230 290 300 290C330 290 350 250 372 210",
                     bota(372, 200, 92) + obd(470, 200)),
    # the older 16-contact rectangular socket, screw flanges on both sides
    "scania_16pinos": adaptador("M142 202C220 202 230 290 300 290C330 290 350 250 362 210",
                                bota(362, 200, 100)
                                + retangulo(330, 150, 290, 100, 14, "#FFFFFF", P, 5)
                                + circulo(348, 200, 8, CLARO, P, 4) + circulo(602, 200, 8, CLARO, P, 4)
                                + retangulo(370, 160, 210, 80, 10, A, P, 5)
                                + forma("M455 160v-12h40v12", L, P, 4)
                                + "".join(contato(475 + (k - 3.5) * 24, 200 + dy) for dy in (-18, 18) for k in range(8))),
    # a round three-contact plug
    "fiat_3pinos": adaptador("M142 202C220 202 240 300 320 300C360 300 380 260 392 220",
                             bota(396, 200, 84) + face_redonda(480, 200, 70,
                                                               anel(480, 200, 34, 3, -90, 11))),
    # two separate two-contact plugs: the cable splits in two
    "vw_2x2": adaptador("M142 202C200 202 220 200 262 200 M262 200C320 200 330 130 380 130 M262 200C320 200 330 270 380 270",
                        circulo(262, 200, 14, "#FFFFFF", P, 5)
                        + bota(390, 130, 70) + retangulo(380, 92, 170, 76, 14, A, P, 5)
                        + contato(440, 130, 11) + contato(490, 130, 11)
                        + bota(390, 270, 70) + retangulo(380, 232, 170, 76, 14, A, P, 5)
                        + forma("M452 232v-12h28v12", L, P, 4)
                        + contato(440, 270, 11) + contato(490, 270, 11)),
    # a round fourteen-contact plug: ten round the edge, four in the middle
    "mb_14pinos": adaptador("M142 202C220 202 240 310 320 310C360 310 380 270 392 230",
                            bota(392, 200, 96) + face_redonda(488, 200, 84,
                                                              anel(488, 200, 60, 10) + anel(488, 200, 22, 4, -45))),
    # a round eight-contact plug: six round the edge, two in the middle
    "volvo_8pinos": adaptador("M142 202C220 202 240 300 320 300C360 300 380 260 392 220",
                              bota(396, 200, 88) + face_redonda(484, 200, 74,
                                                                anel(484, 200, 46, 6, -90, 9) + contato(472, 200, 9)
                                                                + contato(496, 200, 9))),
    # a large round thirty-eight-contact plug in three rings and a centre contact
    "iveco_38pinos": adaptador("M142 202C210 202 230 320 310 320C350 320 372 280 380 240",
                               bota(384, 200, 110) + face_redonda(494, 200, 100,
                                                                  anel(494, 200, 80, 17, -90, 6) + anel(494, 200, 55, 13, -90, 6)
                                                                  + anel(494, 200, 30, 7, -90, 6) + contato(494, 200, 6))),
    # the auxiliary Y cable: the vehicle socket on one branch, battery clamps on the other
    "cabo_y": adaptador("M142 202C190 202 210 200 246 200 M246 200C300 200 310 110 360 110 M246 200C300 200 300 270 350 280"
                        " M350 280C380 284 400 306 430 306 M350 280C390 276 410 240 440 240",
                        circulo(246, 200, 16, "#FFFFFF", P, 5)
                        + bota(360, 110, 70) + obd(448, 110, 0.62)
                        # the positive clamp in orange, the negative one in black
                        + garra(440, 240, L) + garra(430, 306, P)),
}


def main():
    for pasta, desenhos, base in (("localizacao", LOCALIZACOES, cabine()), ("adaptadores", ADAPTADORES, None)):
        os.makedirs(os.path.join(AQUI, pasta), exist_ok=True)
        for nome, corpo in desenhos.items():
            texto = svg(base + corpo) if base is not None else corpo
            with open(os.path.join(AQUI, pasta, nome + ".svg"), "w", encoding="utf-8") as f:
                f.write(texto)


if __name__ == "__main__":
    main()
