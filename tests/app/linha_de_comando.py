#!/usr/bin/python3
# The command lines of tovra and tovra-tour that end before any window: the help,
# the version and the mistakes. The tour is tovra-tour's alone: tovra takes its old
# options as any unknown option (exit 2, the option named, the way to the help).
#
#   linha_de_comando.py TOVRA TOVRA_TOUR VERSION
import os
import subprocess
import sys
import tempfile

tovra, tour, versao = sys.argv[1], sys.argv[2], sys.argv[3]

# program, arguments, exit status, texts the output must hold, texts it must not;
# {a} and {b} are folders of the test's own, which no mistake may create.
CASOS = [
    (tovra, ["--tour", "{a}"], 2, ["tovra: unknown option '--tour'", "Try 'tovra --help'."], []),
    (tovra, ["--tour={a}"], 2, ["tovra: unknown option '--tour={a}'"], []),
    (tovra, ["--tour-caso", "offline"], 2, ["tovra: unknown option '--tour-caso'"], []),
    (tovra, ["--help"], 0, ["--demo", "--exit-when-ready", "--port PATH", "--device KIND", "auto", "vexlin",
                            "elm327", "--baud N", "9600", "115200"], ["--tour"]),
    # The adapter options: a bad value ends before any window, named, with the way to the help.
    (tovra, ["--device", "obd"], 2, ["tovra: --device 'obd': use auto, vexlin or elm327", "Try 'tovra --help'."], []),
    (tovra, ["--port"], 2, ["tovra: option '--port' needs a value"], []),
    (tovra, ["--device=elm327", "--baud", "57600"], 2, ["tovra: --baud '57600': an ELM327 runs at 9600, 38400 or 115200"], []),
    (tour, ["--help"], 0, ["Usage: tovra-tour", "DIR", "--first-run"], []),
    (tour, ["--version"], 0, ["tovra-tour " + versao], []),
    (tour, [], 2, ["tovra-tour DIR", "Try 'tovra-tour --help'."], []),
    (tour, ["{a}", "{b}"], 2, ["unexpected argument '{b}'"], []),
    (tour, ["--demo", "{a}"], 2, ["unknown option '--demo'"], []),
    (tour, ["{a}", "--first-run"], 2, ["--first-run needs a case"], []),
    (tour, ["{a}", "--first-run", "garagem"], 2, ["no first-run case 'garagem'"], []),
    (tour, ["{a}", "--first-run=garagem"], 2, ["no first-run case 'garagem'"], []),
]

# The same program in Portuguese and Spanish (TOVRA_IDIOMA, or the desktop's LANG):
# language, LANG, arguments, exit status, texts the output must hold.
CASOS_IDIOMA = [
    ("PT", None, ["--help"], 0, ["Uso: tovra [opções]", "--port CAMINHO", "TOVRA_IDIOMA escolhe o idioma"]),
    ("ES", None, ["--help"], 0, ["Uso: tovra [opciones]", "--port RUTA", "Muestra esta ayuda."]),
    ("PT", None, ["--tour", "{a}"], 2, ["tovra: opção desconhecida '--tour'", "Veja 'tovra --help'."]),
    ("ES", None, ["--device", "obd"], 2, ["tovra: --device 'obd': use auto, vexlin o elm327", "Vea 'tovra --help'."]),
    (None, "es_MX.UTF-8", ["x"], 2, ["tovra: argumento inesperado 'x'", "Vea 'tovra --help'."]),
    (None, "en_GB.UTF-8", ["--help"], 0, ["Usage: tovra [options]", "in Settings for this run only."]),
]

erros = []
with tempfile.TemporaryDirectory() as tmp:
    pastas = {"a": os.path.join(tmp, "fotos"), "b": os.path.join(tmp, "outras")}
    # The English cases in English, whatever the suite's language.
    amb = dict(os.environ, TOVRA_DOCUMENTS=os.path.join(tmp, "documentos"), QT_QPA_PLATFORM="offscreen",
               TOVRA_IDIOMA="EN")
    for programa, args, codigo, tem, nao_tem in CASOS:
        args = [a.format(**pastas) for a in args]
        linha = " ".join([os.path.basename(programa)] + args)
        try:
            r = subprocess.run([programa] + args, env=amb, capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            erros.append("%s did not end: it went on to start the program" % linha)
            continue
        saida = r.stdout + r.stderr
        if r.returncode != codigo:
            erros.append("%s: exit %d, not %d\n%s" % (linha, r.returncode, codigo, saida))
        erros += ["%s does not say %r:\n%s" % (linha, t, saida) for t in (t.format(**pastas) for t in tem) if t not in saida]
        erros += ["%s says %r:\n%s" % (linha, t, saida) for t in nao_tem if t in saida]
    for idioma, lang, args, codigo, tem in CASOS_IDIOMA:
        args = [a.format(**pastas) for a in args]
        a = {k: v for k, v in amb.items() if k not in ("TOVRA_IDIOMA", "LC_ALL", "LC_MESSAGES", "LANG")}
        if idioma:
            a["TOVRA_IDIOMA"] = idioma
        if lang:
            a["LANG"] = lang
        linha = "%s: tovra %s" % (idioma or lang, " ".join(args))
        r = subprocess.run([tovra] + args, env=a, capture_output=True, text=True, timeout=60)
        saida = r.stdout + r.stderr
        if r.returncode != codigo:
            erros.append("%s: exit %d, not %d\n%s" % (linha, r.returncode, codigo, saida))
        erros += ["%s does not say %r:\n%s" % (linha, t, saida) for t in tem if t not in saida]
    for pasta in pastas.values():
        if os.path.exists(pasta):
            erros.append("a mistaken command line made %s" % pasta)

if erros:
    print("FAILED:\n  " + "\n  ".join(erros))
    sys.exit(1)
print("%d command lines answered as expected" % (len(CASOS) + len(CASOS_IDIOMA)))
