#!/usr/bin/env bash
# The Debian packages, as a workshop gets them: built from the build folder with
# scripts/package, unpacked into a temporary root (dpkg-deb -x) and run from there
# with a clean environment; then the desktop entry, the AppStream metainfo and the
# packages themselves go through Debian's validators.
#   test_pacote.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) only when a tool is missing.
set -uo pipefail
BUILD_DIR=$(cd "$1" && pwd)
SOURCE_DIR=$(cd "$2" && pwd)
ID=br.com.norvik.tovra

missing=()
for tool in dpkg-deb dpkg-shlibdeps cpack rsvg-convert desktop-file-validate appstreamcli lintian python3; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: missing ${missing[*]} (scripts/setup installs dpkg-dev, librsvg2-bin, desktop-file-utils, appstream, lintian)"
  exit 77
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
erros=0
falha() { echo "FAIL: $*"; erros=$((erros + 1)); }

echo "== scripts/package $BUILD_DIR"
if ! "$SOURCE_DIR/scripts/package" "$BUILD_DIR" >"$TMP/pacotes" 2>"$TMP/package.log"; then
  tail -n 40 "$TMP/package.log"
  echo "FAIL: scripts/package failed"
  exit 1
fi
PROG=$(grep '/tovra_[^/]*\.deb$' "$TMP/pacotes")
DEMO=$(grep '/tovra-demo_[^/]*\.deb$' "$TMP/pacotes")
if [ -z "$PROG" ] || [ -z "$DEMO" ]; then
  cat "$TMP/pacotes"
  echo "FAIL: expected tovra_*.deb and tovra-demo_*.deb"
  exit 1
fi
VERSAO=$(dpkg-deb -f "$PROG" Version)
for deb in "$PROG" "$DEMO"; do
  echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
  dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Suggests
  dpkg-deb -c "$deb" | awk '{print $1, $3, $6}'
done

echo "== control fields"
[ "$(dpkg-deb -f "$DEMO" Version)" = "$VERSAO" ] || falha "tovra-demo has version $(dpkg-deb -f "$DEMO" Version), tovra $VERSAO"
dep=$(dpkg-deb -f "$PROG" Depends)
# dpkg-shlibdeps worked the runtime libraries out of the binaries.
for lib in libc6 libqt6widgets6 libqt6serialport6 libsqlite3-0 libcurl4; do
  grep -q "\b$lib\b" <<<"$dep" || falha "tovra does not depend on $lib: $dep"
done
grep -q "tovra (= $VERSAO)" <<<"$(dpkg-deb -f "$DEMO" Depends)" || falha "tovra-demo does not depend on tovra (= $VERSAO)"
# The test driver lives in tovra-tour alone: the program's package needs no Qt test library.
grep -q "libqt6test" <<<"$dep" && falha "tovra depends on Qt's test library: $dep"
grep -q "libqt6test" <<<"$(dpkg-deb -f "$DEMO" Depends)" || falha "tovra-demo does not depend on Qt's test library (tovra-tour): $(dpkg-deb -f "$DEMO" Depends)"

# Each package unpacked alone and both together.
RP="$TMP/so-programa"; RA="$TMP/ambos"
dpkg-deb -x "$PROG" "$RP"
dpkg-deb -x "$PROG" "$RA"
dpkg-deb -x "$DEMO" "$RA"
for f in usr/bin/tovra usr/bin/tovra-cli usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$ID.svg usr/share/man/man1/tovra-cli.1.gz usr/share/man/man1/tovra.1.gz \
         usr/share/doc/tovra/copyright usr/share/doc/tovra/changelog.gz usr/share/doc/tovra/README.Debian \
         usr/share/doc/tovra/obd.md \
         usr/share/tovra/dicionarios/dic_tovra_msgs.ini usr/share/tovra/dicionarios/dic_tovra_frmBrevanta.ini; do
  [ -f "$RP/$f" ] || falha "tovra lacks /$f"
done
for f in usr/bin/tovra-devserver usr/bin/tovra-devicesim usr/share/tovra/demo/Tovra.s3db usr/share/tovra/demo/veiculo_demo.json \
         usr/share/tovra/demo/dispositivo/00700.app usr/share/doc/tovra-demo/copyright \
         usr/bin/tovra-elm327sim usr/share/man/man1/tovra-elm327sim.1.gz usr/share/doc/tovra-demo/elm327/veiculo_can.json \
         usr/bin/tovra-tour usr/share/man/man1/tovra-tour.1.gz; do
  [ -f "$RA/$f" ] && [ ! -f "$RP/$f" ] || falha "/$f is not in tovra-demo alone"
done
[ -d "$RA/usr/share/tovra/demo/release/files" ] || falha "tovra-demo lacks the demo release"
grep -q dialout "$RP/usr/share/doc/tovra/README.Debian" || falha "README.Debian does not explain the group dialout"
zcat "$RP/usr/share/man/man1/tovra-cli.1.gz" | grep -q "^tovra-cli \\\\-" || falha "the man page of tovra-cli has no NAME line"
zcat "$RA/usr/share/man/man1/tovra-elm327sim.1.gz" | grep -q "^tovra-elm327sim \\\\-" || falha "the man page of tovra-elm327sim has no NAME line"
zcat "$RA/usr/share/man/man1/tovra-tour.1.gz" | grep -q "^tovra-tour \\\\-" || falha "the man page of tovra-tour has no NAME line"
zcat "$RP/usr/share/man/man1/tovra.1.gz" | grep -qF -- '\-\-tour' && falha "the man page of tovra still offers --tour"
# The program's page in the reader's language: man picks it by locale (-L stands
# for the reader's LANG, so no locale needs to be installed here), Portuguese for
# any other language; each has its NAME line and its settings' name in it.
# Columns: the reader's locale, the folder, the settings' name, the summary.
if command -v man >/dev/null 2>&1; then
  while read -r loc pasta configuracoes nome; do
    pagina=$(env -i PATH=/usr/bin:/bin MANPATH="$RP/usr/share/man" man -L "$loc" -w tovra 2>&1)
    [ "$pagina" = "$RP/usr/share/man/$pasta/tovra.1.gz" ] || { falha "man -L $loc tovra reads '$pagina', not $pasta"; continue; }
    zcat "$pagina" | grep -qx "tovra \\\\- $nome" || falha "the $pasta page of tovra has not the NAME line 'tovra \\- $nome'"
    zcat "$pagina" | grep -qx ".B $configuracoes" || falha "the $pasta page of tovra does not name the settings '$configuracoes'"
    zcat "$pagina" | grep -qF -- '\-\-tour' && falha "the $pasta page of tovra offers --tour"
    echo "man -L $loc tovra: $pasta"
  done <<'CASOS'
pt_BR.UTF-8 man1 Configurações diagnóstico de veículos com o equipamento Vexlin
es_AR.UTF-8 es/man1 Configuración diagnóstico de vehículos con el equipo Vexlin
es_ES es/man1 Configuración diagnóstico de vehículos con el equipo Vexlin
en_US.UTF-8 en/man1 Settings vehicle diagnosis with the Vexlin scan tool
de_DE.UTF-8 man1 Configurações diagnóstico de veículos com o equipamento Vexlin
C man1 Configurações diagnóstico de veículos com o equipamento Vexlin
CASOS
fi

# The icon at every size, each picture the size its folder names.
python3 - "$RP/usr/share/icons/hicolor" "$ID" <<'PY' || falha "icon sizes"
import struct, sys, pathlib
raiz, nome = pathlib.Path(sys.argv[1]), sys.argv[2]
pngs = sorted(raiz.glob("*/apps/%s.png" % nome))
assert len(pngs) >= 4, "too few icon sizes: %s" % pngs
for p in pngs:
    d = p.read_bytes()
    assert d[:8] == b"\x89PNG\r\n\x1a\n", p
    w, h = struct.unpack(">II", d[16:24])
    assert "%dx%d" % (w, h) == p.parent.parent.name, "%s is %dx%d" % (p, w, h)
print("icons:", " ".join(p.parent.parent.name for p in pngs))
PY

echo "== the programs from the unpacked root, clean environment"
limpo() {  # root, command...
  local raiz=$1; shift
  mkdir -p "$TMP/home" "$TMP/docs" "$TMP/run"
  chmod 700 "$TMP/run"
  (cd "$TMP" && env -i HOME="$TMP/home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$TMP/run" TOVRA_DOCUMENTS="$TMP/docs" \
     QT_QPA_PLATFORM=offscreen \
     timeout 90 "$raiz/usr/bin/$@")
}
out=$(limpo "$RP" tovra-cli --version 2>&1); echo "$out"
[ "$out" = "tovra-cli $VERSAO" ] || falha "tovra-cli --version says '$out', the package is $VERSAO"
out=$(limpo "$RP" tovra --version 2>&1); echo "$out"
grep -q "$VERSAO" <<<"$out" || falha "tovra --version says '$out', the package is $VERSAO"
out=$(limpo "$RP" tovra-cli folders 2>&1); echo "$out"
grep -qx "base: $TMP/docs/{6f2fe5b1-aaff-4898-80b8-eb49fb0d9fd7}/" <<<"$out" || falha "tovra-cli folders: $out"

out=$(limpo "$RP" tovra --help 2>&1); rc=$?; echo "$out"
[ $rc = 0 ] && grep -q -- "--demo" <<<"$out" && grep -q "Configurações" <<<"$out" || falha "tovra --help: exit $rc, '$out'"
out=$(limpo "$RP" tovra --no-such-option 2>&1); rc=$?; echo "$out"
[ $rc = 2 ] && grep -q "no-such-option" <<<"$out" || falha "tovra with an unknown option: exit $rc, '$out'"
out=$(limpo "$RA" tovra-tour --version 2>&1); echo "$out"
[ "$out" = "tovra-tour $VERSAO" ] || falha "tovra-tour --version says '$out', the package is $VERSAO"

# The shipped dictionaries: a first start with no server reaches the start page.
rm -rf "$TMP/docs"
out=$( (cd "$TMP" && env -i HOME="$TMP/home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$TMP/run" TOVRA_DOCUMENTS="$TMP/docs" \
        QT_QPA_PLATFORM=offscreen TOVRA_URL_BASE=http://127.0.0.1:9/ \
        timeout 90 "$RP/usr/bin/tovra" --exit-when-ready) 2>&1); rc=$?; echo "$out"
[ $rc = 0 ] && grep -q "start page shown" <<<"$out" || falha "tovra without a server and catalogue: exit $rc, '$out'"
[ ! -f "$TMP/docs/{6f2fe5b1-aaff-4898-80b8-eb49fb0d9fd7}/dic_tovra_msgs.ini" ] || falha "the start copied the dictionary"
rm -rf "$TMP/docs"

# Without tovra-demo the demo says what is missing and does not start.
out=$(limpo "$RP" tovra --demo --exit-when-ready 2>&1); rc=$?; echo "$out"
[ $rc = 2 ] && grep -q "tovra-demo" <<<"$out" || falha "tovra --demo without tovra-demo: exit $rc, '$out'"
rm -rf "$TMP/docs"
out=$(limpo "$RA" tovra --demo --exit-when-ready 2>&1); rc=$?; echo "$out"
[ $rc = 0 ] && grep -q "start page shown" <<<"$out" || falha "tovra --demo --exit-when-ready from the package: exit $rc"
[ -f "$TMP/docs/{6f2fe5b1-aaff-4898-80b8-eb49fb0d9fd7}/files/Tovra.s3db" ] || falha "the demo did not copy its catalogue into the documents"

echo "== desktop-file-validate"
desktop-file-validate "$RP/usr/share/applications/$ID.desktop" || falha "desktop-file-validate"
grep -qx "Icon=$ID" "$RP/usr/share/applications/$ID.desktop" || falha "the desktop entry names another icon"
grep -qx "StartupWMClass=Tovra" "$RP/usr/share/applications/$ID.desktop" || falha "the desktop entry names no window class"
python3 - "$RP/usr/share/applications/$ID.desktop" <<'PY' || falha "the desktop action Demonstração"
import configparser, sys
d = configparser.ConfigParser(interpolation=None)
d.optionxform = str
d.read(sys.argv[1], encoding="utf-8")
assert "demo" in d["Desktop Entry"]["Actions"].split(";"), d["Desktop Entry"].get("Actions")
a = d["Desktop Action demo"]
assert a["Name"] == "Demonstração" and a["Exec"] == "tovra --demo", dict(a)
print("desktop action:", a["Name"], "->", a["Exec"])
PY
python3 - "$RP/usr/share/applications/$ID.desktop" <<'PY' || falha "the desktop entry is not in the three languages"
import configparser, sys
d = configparser.ConfigParser(interpolation=None)
d.optionxform = str
d.read(sys.argv[1], encoding="utf-8")
e, a = d["Desktop Entry"], d["Desktop Action demo"]
faltam = [f"{k}[{l}]" for k in ("Name", "GenericName", "Comment") for l in ("pt_BR", "es", "en") if f"{k}[{l}]" not in e]
faltam += [f"demo Name[{l}]" for l in ("pt_BR", "es", "en") if f"Name[{l}]" not in a]
assert not faltam, faltam
assert e["Comment[es]"] != e["Comment[pt_BR]"] and a["Name[es]"] != a["Name[pt_BR]"], "Spanish copied from Portuguese"
print("desktop entry languages: pt_BR es en")
PY

echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$RP/usr/share/metainfo/$ID.metainfo.xml" || falha "appstreamcli validate"
python3 - "$RP/usr/share/metainfo/$ID.metainfo.xml" "$VERSAO" "$BUILD_DIR/package/capturas" <<'PY' || falha "metainfo contents"
import sys, pathlib, xml.etree.ElementTree as ET
raiz = ET.parse(sys.argv[1]).getroot()
versoes = [r.get("version") for r in raiz.iter("release")]
assert versoes == [sys.argv[2]], "releases %s, package %s" % (versoes, sys.argv[2])
imagens = [i.text for i in raiz.iter("image")]
assert imagens, "no screenshots"
for u in imagens:
    nome = u.rsplit("/", 1)[-1]
    assert ("/%s/" % sys.argv[2]) in u, u
    assert (pathlib.Path(sys.argv[3]) / nome).is_file(), "screenshot %s not beside the package" % nome
print("screenshots:", " ".join(imagens))
PY

echo "== lintian"
lintian --tag-display-limit 0 "$PROG" "$DEMO" >"$TMP/lintian" 2>&1
cat "$TMP/lintian"
if grep -q '^E: ' "$TMP/lintian"; then falha "lintian reports errors"; fi

if [ $erros -gt 0 ]; then
  echo "$erros failure(s)"
  exit 1
fi
echo "packages OK: $(basename "$PROG") $(basename "$DEMO")"
