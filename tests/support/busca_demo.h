#pragma once
// The demo vehicle of the automatic search (VOLKSWAGEN GOL G6 1.6 MSI, model 1002,
// with the plain OBD adapter): its candidate list and the scripts of the demo
// release as the device holds them.
#include <QDir>
#include <QFile>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "common/pastas.h"
#include "diagnosis/flx.h"
#include "diagnosis/infodiagnostico.h"
#include "tests/support/testsupport.h"

namespace tovra::test {

inline constexpr const char* kProgObd = "06 01 10 0E 07 01";

// The scripts of the demo release unpacked into pasta; the package list that names
// each system's script (".v4" or ".flx") in the zips folder.
inline void InstalaScriptsDemo(const QString& pasta) {
  const QString zips = BinaryDir() + "/data/demo/release/files/zips/";
  QDir().mkpath(pasta);
  for (const QString& z : QDir(zips).entryList({"00*.zip"})) ExtraiZip(zips + z, pasta, false);
  if (!QFile::exists(Pastas::Zips() + "zinfocrc.json")) QFile::copy(zips + "zinfocrc.json", Pastas::Zips() + "zinfocrc.json");
}

// The candidate list over the demo model's systems (id, text), each with the OBD
// adapter's programming code prog.
inline void ListaGolDemo(TListaDiagnosticos& lista, const std::vector<std::pair<int, QString>>& sistemas,
                         const QString& prog = kProgObd) {
  lista.Clear();
  for (const auto& [id, texto] : sistemas) {
    auto d = std::make_unique<TClassDiagnostico>();
    d->FMontadoraID = 1;
    d->FMontadoraDesc = "VOLKSWAGEN";
    d->FGrupoID = 101;
    d->FGrupoDesc = "GOL";
    d->FModeloID = 1002;
    d->FModeloDesc = "GOL G6 1.6 MSI";
    d->FModeloFlx = 2;
    d->FModeloCF = 32;
    d->FSistemaID = id;
    d->FSistemaDesc = texto;
    d->FDe = "13";
    d->FAte = "16";
    d->FAdaptadorID = 12;
    d->FAdaptadorDesc = "OBD";
    d->FAdaptadorProg = prog;
    lista.Add(std::move(d));
  }
}

// The demo vehicle's systems as the selection lists them.
inline std::vector<std::pair<int, QString>> SistemasGolDemo() {
  return {{101, "INJECAO BOSCH ME7.5.10 (13-16)"}, {104, "INJ. SIEMENS SIMOS 7.3 (13-16)"},
          {301, "ABS BOSCH 8.1 (13-16)"},          {401, "AIRBAG TRW (13-16)"},
          {651, "PAINEL CONTINENTAL VDO (13-16)"}, {681, "CARROCERIA BSI (13-16)"},
          {671, "AC VALEO CLIMATRONIC (13-16)"},   {601, "IMOB. DELPHI (13-16)"}};
}

}  // namespace tovra::test
