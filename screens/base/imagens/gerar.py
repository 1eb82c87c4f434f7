#!/usr/bin/env python3
"""Writes the program's pictures (our own drawings) as SVG files beside this script.

One style: 48-unit view box, rounded strokes, the theme's orange #F9963B and amber
#F7B932, near-black #1E1E1E for line icons. Run it after changing a drawing; the SVGs
are committed and compiled into the program's resources.
"""
import os

AQUI = os.path.dirname(os.path.abspath(__file__))
L, A, P = "#F9963B", "#F7B932", "#1E1E1E"
GRAD = f'<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{L}"/><stop offset="1" stop-color="{A}"/></linearGradient></defs>'


def svg(corpo, vb="0 0 48 48", extra=""):
    return f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{vb}">{extra}{corpo}</svg>\n'


def linha(d, cor=P, w=3.5):
    return f'<path d="{d}" fill="none" stroke="{cor}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>'


def tile(corpo):
    # a start-page tile icon: rounded square in the gradient, white drawing on it
    return svg(f'<rect x="2" y="2" width="44" height="44" rx="11" fill="url(#g)"/>' + corpo, extra=GRAD)


def branco(d, w=3.2):
    return linha(d, "#fff", w)


CARRO = "M9 29l3-9c.6-1.8 2-3 4-3h16c2 0 3.4 1.2 4 3l3 9v7h-30z M9 29h30 M14 36v3 M34 36v3"
ICONES = {
    # start page entries
    "icon_auto": tile(branco(CARRO) + '<circle cx="15.5" cy="31.5" r="2" fill="#fff"/><circle cx="32.5" cy="31.5" r="2" fill="#fff"/>'),
    "icon_diesel": tile(branco("M6 33V17h20v16z M26 22h8l6 6v5H26 M10 33v3 M34 33v3") + '<circle cx="13" cy="36" r="3" fill="#fff"/><circle cx="33" cy="36" r="3" fill="#fff"/>'),
    "icon_testados": tile(branco("M12 10h24v28H12z M17 18h14 M17 24h14 M17 30h8") + branco("M27 32l3 3 6-7", 3)),
    "icon_last_buscaautom": tile(branco("M24 12a12 12 0 1 1-11.3 8 M12 11v8h8 M24 18v7l5 3")),
    "icon_generico": tile(branco("M10 16h28v16H10z M15 21h2 M21 21h2 M27 21h2 M33 21h0 M15 27h18")),
    "icon_buscaautomatica": tile(branco("M21 11a10 10 0 1 0 0 20a10 10 0 1 0 0-20z M28.5 28.5L37 37 M17 21h8 M21 17v8")),
    "icon_diag": tile(branco("M8 26h8l4-9 6 17 4-8h10")),
    # states
    "icon_ok": svg(f'<circle cx="24" cy="24" r="21" fill="#2E9E5B"/>' + linha("M14 24.5l7 7 13-14", "#fff", 4.5)),
    "icon_nok": svg(f'<circle cx="24" cy="24" r="21" fill="#D63B30"/>' + linha("M16 16l16 16 M32 16L16 32", "#fff", 4.5)),
    "icon_aguarda": svg(f'<circle cx="24" cy="24" r="21" fill="#9AA0A6"/>' + linha("M24 13v11l7 5", "#fff", 4)),
    "icon_info": svg(f'<circle cx="24" cy="24" r="21" fill="{L}"/>' + linha("M24 22v12", P, 4.5) + f'<circle cx="24" cy="15" r="2.8" fill="{P}"/>'),
    "icon_alerta": svg(f'<path d="M24 4L45 42H3z" fill="{A}" stroke="{P}" stroke-width="2" stroke-linejoin="round"/>' + linha("M24 17v12", P, 4) + f'<circle cx="24" cy="35" r="2.5" fill="{P}"/>'),
    # actions (line icons)
    "download": svg(linha("M24 8v22 M15 21l9 9 9-9 M10 38h28")),
    "upload": svg(linha("M24 30V8 M15 17l9-9 9 9 M10 38h28")),
    "next_black": svg(linha("M18 10l14 14-14 14", P, 4.5)),
    "back_black": svg(linha("M30 10L16 24l14 14", P, 4.5)),
    "close_black": svg(linha("M13 13l22 22 M35 13L13 35", P, 4.5)),
    "check_black": svg(linha("M10 25l9 9 19-20", P, 4.5)),
    "info_black": svg(linha("M24 4a20 20 0 1 0 0 40a20 20 0 1 0 0-40z M24 21v13", P, 3.8) + f'<circle cx="24" cy="14.5" r="2.6" fill="{P}"/>'),
    "menu_black": svg(linha("M9 14h30 M9 24h30 M9 34h30", P, 4)),
    "mostrador_black": svg(linha("M9.9 38.1A20 20 0 1 1 38.1 38.1 M24 30L33 17 M12 24h3 M33 24h3 M24 9v3 M15 15l2 2", P, 3.5) + f'<circle cx="24" cy="30" r="3.2" fill="{P}"/>'),
    "numero_black": svg(linha("M8 17l5-4v24 M19 17a5 5 0 0 1 10 0c0 6-10 11-10 20h10 M34 13h8l-5 9a6 6 0 1 1-4 10", P, 3.5)),
    "exit_black": svg(linha("M20 10H11v28h9 M22 24h17 M32 17l7 7-7 7", P, 3.8)),
    "reload_black": svg(linha("M38 24a14 14 0 1 1-4.1-9.9 M38 8v8h-8", P, 3.8)),
    "search_black": svg(linha("M21 9a12 12 0 1 0 0 24a12 12 0 1 0 0-24z M30 30l10 10", P, 4)),
    "bluetooth": svg(linha("M15 15l18 18-9 8V7l9 8-18 18", P, 3.5)),
    "usb": svg(linha("M24 6v30 M24 12l-4 5h8z M24 36a4 4 0 1 0 0 .1 M24 22l-8-5v-4 M24 27l8-5v-5 M14 11h4v4h-4z") ),
    "settings_black": svg(linha("M24 17a7 7 0 1 0 0 14a7 7 0 1 0 0-14z M24 5v6 M24 37v6 M5 24h6 M37 24h6 M10.5 10.5l4.3 4.3 M33.2 33.2l4.3 4.3 M10.5 37.5l4.3-4.3 M33.2 14.8l4.3-4.3")),
    "vexlin": svg(f'<rect x="8" y="6" width="32" height="36" rx="6" fill="url(#g)"/><rect x="13" y="11" width="22" height="13" rx="2" fill="{P}"/>' + linha("M16 31h16 M16 36h10", P, 3), extra=GRAD),
    "tutorial": svg(linha("M24 42a18 18 0 1 0 0-36a18 18 0 1 0 0 36z M18.5 18.5a5.5 5.5 0 1 1 7.5 5.1c-1.3.6-2 1.6-2 3v1.9", P, 3.5) + f'<circle cx="24" cy="34" r="2.4" fill="{P}"/>'),
    # solutions / cloud marks
    "icon_nuvem": svg(f'<path d="M14 36a8 8 0 0 1-1-15.9A11 11 0 0 1 34 17a9.5 9.5 0 0 1 1 19z" fill="#2D6CDF"/>' + linha("M19 27l4 4 7-8", "#fff", 3.2)),
    "icon_nuvem_vazia": svg(f'<path d="M14 36a8 8 0 0 1-1-15.9A11 11 0 0 1 34 17a9.5 9.5 0 0 1 1 19z" fill="none" stroke="#9AA0A6" stroke-width="3"/>'),
    "icon_like": svg(f'<path d="M8 22h7v18H8z" fill="{L}"/><path d="M17 40h15a4 4 0 0 0 4-3.2l3-11A4 4 0 0 0 35 21h-8l1.5-7a3.3 3.3 0 0 0-6-2.3L17 21z" fill="{L}"/>'),
    "icon_like_vazio": svg(linha("M8 22h7v18H8z M17 40h15a4 4 0 0 0 4-3.2l3-11A4 4 0 0 0 35 21h-8l1.5-7a3.3 3.3 0 0 0-6-2.3L17 21", "#9AA0A6", 3)),
    # the Brevanta account in the title bars: logged in, logged out
    "brevanta_logado": svg(f'<circle cx="22" cy="22" r="20" fill="url(#g)"/><circle cx="22" cy="17" r="6.5" fill="{P}"/>' + linha("M10 35c1.8-6.5 6.4-9.5 12-9.5s10.2 3 12 9.5", P, 3.5) + '<circle cx="37" cy="37" r="9" fill="#2E9E5B" stroke="#fff" stroke-width="2"/>' + linha("M32.8 37.2l3 3 5.4-6", "#fff", 2.8), extra=GRAD),
    "brevanta_deslogado": svg('<circle cx="22" cy="22" r="18.5" fill="none" stroke="#5F6368" stroke-width="3"/><circle cx="22" cy="17" r="6.5" fill="none" stroke="#5F6368" stroke-width="3"/>' + linha("M10 35c1.8-6.5 6.4-9.5 12-9.5s10.2 3 12 9.5", "#5F6368", 3) + '<circle cx="37" cy="37" r="9" fill="#5F6368" stroke="#fff" stroke-width="2"/>' + linha("M33.5 37h7", "#fff", 2.8)),
    # graph split / join
    "separa": svg(linha("M8 8h32v14H8z M8 26h32v14H8z M12 18l6-5 6 3 8-6 M12 36l6-4 6 2 8-6", P, 3)),
    "unir": svg(linha("M8 8h32v32H8z M12 32l7-8 6 4 9-12 M12 24l7 2 6-7 9 4", P, 3)),
    "icon_grafico": svg(linha("M8 8v32h32 M13 32l8-10 6 5 10-14", P, 3.5)),
    "icon_lista": svg(linha("M15 13h25 M15 24h25 M15 35h25", P, 3.5) + f'<circle cx="9" cy="13" r="2.5" fill="{P}"/><circle cx="9" cy="24" r="2.5" fill="{P}"/><circle cx="9" cy="35" r="2.5" fill="{P}"/>'),
    "conector_obd": svg(f'<path d="M6 12h36l-4 24H10z" fill="{A}" stroke="{P}" stroke-width="2.5" stroke-linejoin="round"/>' + "".join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="{P}"/>' for y in (20, 28) for x in range(12, 38, 4))),
    "home_black": svg(linha("M7 23L24 8l17 15 M12 19v21h9V29h6v11h9V19", P, 3.8)),
    # a picture that is not there: an empty frame with its hills and sun, crossed out
    "sem_imagem": svg(linha("M8 11h32v26H8z M8 31l9-9 7 7 5-5 11 11 M6 6l36 36", "#9AA0A6", 3) + '<circle cx="31" cy="18" r="3" fill="none" stroke="#9AA0A6" stroke-width="3"/>'),
}

# The system categories: white drawings on the gradient tile (the list rows).
T = '<text x="24" y="{y}" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="{t}" font-weight="bold" fill="#fff">{s}</text>'
CATEGORIAS = {
    # engine: block, head, intake and the fan belt pulley
    "motorW": branco("M11 21h4v-4h14v4h5l3 4h3v9h-3l-3 4H16l-3-4h-2z M19 17v-4h8v4 M8 26v6 M21 27h6") ,
    "absW": branco("M12 13a15 15 0 0 0 0 22 M36 13a15 15 0 0 1 0 22 M24 11a13 13 0 1 0 0 26a13 13 0 1 0 0-26z", 2.8) + T.format(y=28.5, t=9.5, s="ABS"),
    "airbagW": branco("M16 38l2-10h7l5 10 M18 28l-3-9 M25 28l-1-7") + '<circle cx="17" cy="13" r="3" fill="#fff"/><circle cx="32" cy="19" r="7" fill="#fff"/>',
    "painelW": branco("M9 31a15 15 0 0 1 30 0 M24 31l8-8 M13 31h2 M33 31h2 M24 16v2 M16 21l1.5 1.5 M32 21l-1.5 1.5") + '<circle cx="24" cy="31" r="2.6" fill="#fff"/>',
    "bodyW": branco("M6 30l4-7 7-4h12l7 5 6 1v6H6z M6 30h36") + '<circle cx="14" cy="32" r="3.4" fill="#fff"/><circle cx="34" cy="32" r="3.4" fill="#fff"/>',
    "doorW": branco("M12 38V18l10-8h14v28z M12 24h24 M29 29h4"),
    "acW": branco("M24 9v30 M11 16.5l26 15 M11 31.5l26-15 M20 11l4 4 4-4 M20 37l4-4 4 4", 3),
    "alarmeW": branco("M15 32V23a9 9 0 0 1 18 0v9 M11 32h26 M21 37h6 M9 15l3 2 M39 15l-3 2 M24 9v3"),
    "direcaoW": branco("M24 9a15 15 0 1 0 0 30a15 15 0 1 0 0-30z M10 22h10l4 4 4-4h10 M24 26v13") + '<circle cx="24" cy="25" r="3" fill="#fff"/>',
    "imobW": branco("M17 15a7 7 0 1 0 0 14a7 7 0 1 0 0-14z M23 25l14 9 M31 30l-2 4 M35 32.5l-2 3.5"),
    "parkingW": branco("M24 11a13 13 0 1 0 0 26a13 13 0 1 0 0-26z M9 14a18 18 0 0 0 0 20 M39 14a18 18 0 0 1 0 20", 2.8) + T.format(y=29, t=13, s="P"),
    "radioW": branco("M8 17h32v20H8z M14 17l14-7") + '<circle cx="17" cy="27" r="4.5" fill="#fff"/>' + branco("M27 23h8 M27 27h8 M27 31h8", 2.4),
    "taW": branco("M14 12v24 M24 12v24 M34 12v12 M14 24h20") + '<circle cx="14" cy="12" r="2.6" fill="#fff"/><circle cx="24" cy="12" r="2.6" fill="#fff"/><circle cx="34" cy="12" r="2.6" fill="#fff"/><circle cx="14" cy="36" r="2.6" fill="#fff"/><circle cx="24" cy="36" r="2.6" fill="#fff"/>',
    "tracaoW": branco("M11 26l3-8h20l3 8v5H11z M11 26h26 M10 37c3-3 5 3 8 0 M20 37c3-3 5 3 8 0 M30 37c3-3 5 3 8 0", 2.8),
    "allW": '<rect x="11" y="11" width="11" height="11" rx="2.5" fill="#fff"/><rect x="26" y="11" width="11" height="11" rx="2.5" fill="#fff"/><rect x="11" y="26" width="11" height="11" rx="2.5" fill="#fff"/><rect x="26" y="26" width="11" height="11" rx="2.5" fill="#fff"/>',
    "cruiseW": branco("M9 32a15 15 0 0 1 30 0 M24 32l6-11 M9 37h30") + '<circle cx="24" cy="32" r="2.6" fill="#fff"/>' + branco("M31 12l4 3-4 3", 2.4),
    "arrefecimentoW": branco("M21 10v17 M21 10a3 3 0 0 1 6 0v17 M27 15h4 M27 20h4 M10 38c3-3 5 3 8 0s5 3 8 0 5 3 8 0 5 3 8 0", 2.8) + '<circle cx="24" cy="30" r="5" fill="#fff"/>',
    "multi_funcW": branco("M8 12h32v22H8z M18 40h12 M24 34v6 M13 18h10 M13 23h14 M13 28h8", 3) + '<circle cx="33" cy="21" r="3" fill="#fff"/>',
    "parkAssistW": branco("M14 34V20l3-6h14l3 6v14z M14 26h20 M8 40c5-4 27-4 32 0 M11 44c4-2 22-2 26 0", 2.8),
    "unidadeDosW": branco("M24 8c-6 9-10 14-10 19a10 10 0 0 0 20 0c0-5-4-10-10-19z M24 22v9 M20 27l4 4 4-4", 3),
}


def fundo():
    # the start background, 1920 x 1080: warm gradient, soft road lines and the name
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1920 1080">'
        '<defs><linearGradient id="f" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#2A2A2E"/>'
        '<stop offset="1" stop-color="#141416"/></linearGradient>'
        f'<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{L}"/><stop offset="1" stop-color="{A}"/></linearGradient></defs>'
        '<rect width="1920" height="1080" fill="url(#f)"/>'
        '<path d="M0 900 C 500 760, 900 1000, 1920 780" fill="none" stroke="url(#g)" stroke-width="10" opacity=".9"/>'
        '<path d="M0 950 C 520 820, 940 1050, 1920 840" fill="none" stroke="url(#g)" stroke-width="3" opacity=".5"/>'
        '<g transform="translate(960 470)"><rect x="-120" y="-150" width="240" height="240" rx="56" fill="url(#g)"/>'
        '<path d="M-70 10h40l20-45 30 85 20-40h50" fill="none" stroke="#1E1E1E" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"/>'
        '<text x="0" y="200" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="96" font-weight="bold" fill="#FFFFFF" letter-spacing="12">TOVRA</text>'
        '<text x="0" y="255" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="30" fill="#C8C8C8" letter-spacing="4">DIAGNÓSTICO AUTOMOTIVO</text></g>'
        '</svg>\n'
    )


def main():
    for nome, texto in ICONES.items():
        with open(os.path.join(AQUI, nome + ".svg"), "w", encoding="utf-8") as f:
            f.write(texto)
    for nome, corpo in CATEGORIAS.items():
        with open(os.path.join(AQUI, nome + ".svg"), "w", encoding="utf-8") as f:
            f.write(tile(corpo))
    with open(os.path.join(AQUI, "FundoTovraStart.svg"), "w", encoding="utf-8") as f:
        f.write(fundo())


if __name__ == "__main__":
    main()
