#!/usr/bin/python3
# The real program in a real X server: `tovra --demo` under Xvfb, driven through
# its accessibility tree (AT-SPI) and real mouse clicks (xdotool), as a person
# or a screen reader would. J1 up to the fault rows, J7 (the whole-vehicle search)
# to its end, the demo's ELM327 vehicle chosen on the settings page and read by the
# generic diagnosis, then the exit icon; afterwards no stand-in process may be left.
#
#   janela_real.py BUILD_DIR [SHOTS_DIR]
#
# Exit 77 (skipped) with a printed reason where no X server or accessibility bus
# can start.
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def fail(reason):
    print("FAILED: " + reason)
    sys.exit(1)


build = os.path.abspath(sys.argv[1])
shots = sys.argv[2] if len(sys.argv) > 2 else None
tovra = os.path.join(build, "app", "tovra")
if not os.access(tovra, os.X_OK):
    fail("no program at " + tovra)
for tool in ("Xvfb", "dbus-daemon", "xdotool"):
    if not shutil.which(tool):
        skip(tool + " is not installed (scripts/setup installs it)")
try:
    import pyatspi  # noqa: E402
except ImportError:
    skip("python3-pyatspi is not installed (scripts/setup installs it)")

work = tempfile.mkdtemp(prefix="tovra-x-")
procs = []


def start(args, env=None, **kw):
    p = subprocess.Popen(args, env=env, **kw)
    procs.append(p)
    return p


def cleanup():
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    shutil.rmtree(work, ignore_errors=True)


try:
    # The X server on a free display.
    r, w = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                 pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    disp = b""
    t0 = time.time()
    while time.time() - t0 < 10:
        c = os.read(r, 16)
        if not c:
            break
        disp += c
        if b"\n" in disp:
            break
    if not disp.strip():
        skip("Xvfb did not start")
    display = ":" + disp.decode().strip()
    env = dict(os.environ)
    env["DISPLAY"] = display
    # A private session bus with the accessibility bus on it.
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env, stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        skip("dbus-daemon gave no session bus")
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        skip("at-spi-bus-launcher is missing (at-spi2-core)")
    start([launcher, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    if os.path.exists("/usr/libexec/at-spi2-registryd"):
        start(["/usr/libexec/at-spi2-registryd"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    # The program.
    penv = dict(env)
    penv.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                 "TOVRA_DOCUMENTS": os.path.join(work, "docs"), "NO_AT_BRIDGE": "0"})
    os.makedirs(penv["TOVRA_DOCUMENTS"])
    app = start([tovra, "--demo"], env=penv, stdout=open(os.path.join(work, "tovra.log"), "w"),
                stderr=subprocess.STDOUT)

    def children(pid):
        try:
            out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout
        except Exception:
            return []
        return [int(x) for x in out.split()]

    def names(pids):
        r = []
        for p in pids:
            try:
                r.append(open("/proc/%d/comm" % p).read().strip())
            except OSError:
                pass
        return r

    def shot(name):
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(shots, name + ".png")], env=env,
                           stderr=subprocess.DEVNULL)

    def application():
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            if a is not None and a.name and "tovra" in a.name.lower():
                return a
        return None

    def walk(node, found, depth=0):
        if node is None or depth > 60:
            return
        try:
            st = node.getState()
            if not st.contains(pyatspi.STATE_SHOWING):
                return
            found.append(node)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i), found, depth + 1)
        except Exception:
            return

    def nodes():
        a = application()
        found = []
        if a is not None:
            for i in range(a.childCount):
                walk(a.getChildAtIndex(i), found)
        return found

    def text_of(n):
        t = n.name or ""
        if not t:
            try:
                tx = n.queryText()
                t = tx.getText(0, tx.characterCount)
            except Exception:
                pass
        return " ".join(t.split())

    def find(pred, timeout=60):
        t0 = time.time()
        while time.time() - t0 < timeout:
            if app.poll() is not None:
                fail("tovra ended early; its log:\n" + open(os.path.join(work, "tovra.log")).read()[-3000:])
            for n in nodes():
                if pred(text_of(n)):
                    return n
            time.sleep(0.3)
        return None

    def click(label, timeout=60, contains=False):
        n = find((lambda t: label in t) if contains else (lambda t: t == label or t.split("\n")[0] == label),
                 timeout)
        if n is None:
            shot("falha_" + re.sub(r"\W+", "_", label))
            fail("nothing showing " + repr(label) + "; on screen: " + " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
        ext = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = ext.x + ext.width // 2, ext.y + ext.height // 2
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
        time.sleep(0.4)

    if find(lambda t: t == "Veículos leves", timeout=90) is None:
        fail("the start page did not come; its log:\n" + open(os.path.join(work, "tovra.log")).read()[-3000:])
    stand_ins = names(children(app.pid))
    # A first start offers the catalogue update of the demo release: not now.
    if find(lambda t: t.startswith("Existe uma atualização do catálogo"), timeout=20) is not None:
        click("Cancelar")
    shot("j1_inicio")
    for label in ("Veículos leves", "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJEÇÃO ELETRÔNICA"):
        click(label)
    click("MAGNETI MARELLI IAW 4SF", contains=True)
    click("Executar Diagnóstico")
    # The preparation ends with the control unit answering.
    if find(lambda t: t == "Comunicação ativa", timeout=120) is None:
        shot("j1_sem_comunicacao")
        fail("the control unit never answered; on screen: " + " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    for _ in range(100):
        if find(lambda t: t == "Comunicação ativa", timeout=0.2) is None:
            break
        time.sleep(0.2)
    click("Solicitar Falhas", timeout=30)
    row = find(lambda t: re.match(r"^P[0-9A-F]{4}", t) is not None, timeout=60)
    shot("j1_falhas")
    if row is None:
        fail("no fault rows")
    print("fault row: " + text_of(row))
    # The tips tutorial of the first fault list goes by; then out through the exit
    # icon, as a mechanic closes the program at the end of the day.
    for _ in range(8):
        if find(lambda t: t == "Próximo", timeout=3) is None:
            break
        click("Próximo")
    if find(lambda t: t.startswith("Clique na falha"), timeout=2) is not None:
        click("Fechar")
    click("Fechar o diagnóstico", timeout=30)
    click("OK", timeout=30)
    if find(lambda t: t.startswith("Não esqueça o equipamento"), timeout=30) is None:
        fail("no reminder of the device after the diagnosis")
    click("OK", timeout=30)
    shot("j1_fim")
    # J7: the whole-vehicle search of GOL G6 1.6 MSI, to its end.
    click("Início", timeout=30)
    for label in ("Veículos leves", "VOLKSWAGEN", "GOL", "GOL G6 1.6 MSI", "Busca automática"):
        click(label)
    if find(lambda t: t == "Fim da busca automática", timeout=300) is None:
        shot("j7_sem_fim")
        fail("the automatic search did not end; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    rows = sorted({text_of(x).replace("\n", " ") for x in nodes() if "Comunicação estabelecida" in text_of(x)})
    shot("j7_fim")
    print("search rows: " + " / ".join(rows))
    if not rows:
        fail("the search ended without a unit that answered")
    click("Voltar", timeout=30)
    # The demo's ELM327 vehicle: its port chosen and tested on the settings page, then
    # the generic diagnosis reads it: the VIN, the codes, live values.
    click("Menu", timeout=30)
    click("Configurações", timeout=30)
    click("ELM327", timeout=30)
    click("elm327", timeout=30, contains=True)
    click("Testar conexão", timeout=30)
    teste = find(lambda t: t.startswith("ELM327 v1.5 em "), timeout=90)
    shot("elm_configuracoes")
    if teste is None:
        fail("the adapter test said nothing of the ELM327; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    print("adapter test: " + text_of(teste))
    click("Salvar", timeout=30)
    click("OK", timeout=30)
    click("Voltar", timeout=30)
    click("Início", timeout=30)
    click("Diagnóstico genérico", timeout=30)
    if find(lambda t: t == "VIN: 9BWAB45U0ET123456", timeout=120) is None:
        shot("elm_sem_vin")
        fail("the generic diagnosis did not read the VIN; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    shot("elm_veiculo")
    click("Falhas", timeout=30)
    if find(lambda t: t.startswith("P0171 - "), timeout=60) is None:
        fail("no codes in the generic diagnosis")
    shot("elm_falhas")
    click("Parâmetros", timeout=30)
    click("Rotação do motor (rpm)", timeout=60)
    click("Ver valores", timeout=30)
    if find(lambda t: t == "Finalizar", timeout=30) is None:
        fail("no values screen")
    time.sleep(2)
    shot("elm_valores")
    click("Finalizar", timeout=30)
    click("Fechar o diagnóstico", timeout=30)
    click("OK", timeout=30)
    if find(lambda t: t == "Veículos leves", timeout=30) is None:
        fail("the start page did not come back after the generic diagnosis")
    click("Sair do programa", timeout=30)
    confirma = find(lambda t: t in ("Sim", "OK"), timeout=10)
    if confirma is not None:
        click(text_of(confirma))
    try:
        app.wait(30)
    except subprocess.TimeoutExpired:
        fail("tovra did not end after the exit icon")
    time.sleep(1)
    left = [p for p in subprocess.run(["pgrep", "-x", "tovra-devserver|tovra-devicesim|tovra-elm327sim"], capture_output=True,
                                      text=True).stdout.split()]
    left = [p for p in left if os.path.exists("/proc/" + p) and
            open("/proc/%s/environ" % p, "rb").read().find(penv["TOVRA_DOCUMENTS"].encode()) >= 0]
    if left:
        fail("stand-ins left running: " + " ".join(left))
    print("stand-ins started: " + ", ".join(stand_ins))

    # A mechanic whose desktop is in Spanish starts the program for the first time
    # (no TOVRA_IDIOMA, a new documents folder): it comes up in Spanish, a diagnosis
    # reads its faults in Spanish, and English chosen on the settings page holds at once.
    penv = {k: v for k, v in penv.items() if k not in ("TOVRA_IDIOMA", "LC_ALL", "LC_MESSAGES", "LANGUAGE")}
    penv.update({"LANG": "es_ES.UTF-8", "TOVRA_DOCUMENTS": os.path.join(work, "docs_es")})
    os.makedirs(penv["TOVRA_DOCUMENTS"])
    app = start([tovra, "--demo"], env=penv, stdout=open(os.path.join(work, "tovra.log"), "w"),
                stderr=subprocess.STDOUT)
    if find(lambda t: t == "Vehículos livianos", timeout=90) is None:
        fail("the start page did not come in Spanish; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    if find(lambda t: t.startswith("Hay una actualización del catálogo"), timeout=20) is not None:
        click("Cancelar")
    if find(lambda t: t == "¿Qué vamos a diagnosticar?", timeout=10) is None:
        fail("the start page's question is not in Spanish")
    shot("es_inicio")
    for label in ("Vehículos livianos", "FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INYECCIÓN ELECTRÓNICA"):
        click(label)
    click("MAGNETI MARELLI IAW 4SF", contains=True)
    click("Ejecutar diagnóstico")
    if find(lambda t: t == "Comunicación activa", timeout=120) is None:
        shot("es_sin_comunicacion")
        fail("the control unit never answered in the Spanish run")
    for _ in range(100):
        if find(lambda t: t == "Comunicación activa", timeout=0.2) is None:
            break
        time.sleep(0.2)
    click("Solicitar fallas", timeout=30)
    row = find(lambda t: t.startswith("P0105 - Sensor MAP - circuito (versión anterior)"), timeout=60)
    shot("es_fallas")
    if row is None:
        fail("no Spanish fault row; on screen: " + " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    print("Spanish fault row: " + text_of(row))
    for _ in range(8):
        if find(lambda t: t == "Siguiente", timeout=3) is None:
            break
        click("Siguiente")
    if find(lambda t: t.startswith("Haga clic en la falla"), timeout=2) is not None:
        click("Cerrar")
    click("Cerrar el diagnóstico", timeout=30)
    click("OK", timeout=30)
    if find(lambda t: t.startswith("No olvide el equipo"), timeout=30) is None:
        fail("no reminder of the device, in Spanish, after the diagnosis")
    click("OK", timeout=30)
    click("Menú", timeout=30)
    click("Configuración", timeout=30)
    # The language combo reads as the language it shows.
    idioma = find(lambda t: t == "Español", timeout=30)
    if idioma is None:
        shot("es_configuracion")
        fail("no language on the settings page; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    click("Español", timeout=30)
    subprocess.run(["xdotool", "key", "Down", "Return"], env=env, check=True)
    time.sleep(0.5)
    click("Guardar", timeout=30)
    if find(lambda t: t == "Settings saved.", timeout=30) is None:
        shot("en_sin_aviso")
        fail("English chosen and saved, but no English notice; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    click("OK", timeout=30)
    click("Back", timeout=30)
    # Back on the system's page, in English; then home.
    if find(lambda t: t == "Run diagnosis", timeout=30) is None:
        fail("the system's page is not in English")
    click("Home", timeout=30)
    if find(lambda t: t == "What shall we diagnose?", timeout=30) is None:
        shot("en_sin_inicio")
        fail("the start page did not come in English; on screen: " +
             " | ".join(sorted({text_of(x) for x in nodes() if text_of(x)}))[:3000])
    shot("en_inicio")
    click("Quit the program", timeout=30)
    confirma = find(lambda t: t in ("Yes", "OK"), timeout=10)
    if confirma is not None:
        click(text_of(confirma))
    try:
        app.wait(30)
    except subprocess.TimeoutExpired:
        fail("tovra did not end after the exit icon (English)")
    print("4 passed, 0 failed")
finally:
    cleanup()
