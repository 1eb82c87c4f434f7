#pragma once
// Where the demo's data sits and the demo vehicle made from it: the scenario of the
// simulated device (veiculo_demo.json) beside the demo catalogue and release.
//
//   installed   <prefix>/bin/<program>, <prefix>/share/tovra/demo/{veiculo_demo.json, Tovra.s3db, release/}
//   build tree  <build>/<folder>/<program>, <build>/data/demo/{veiculo_demo.json, Tovra.s3db, release/}
#include <QString>
#include <memory>

#include "sim/simvexlin.h"

namespace tovra::sim {

inline constexpr const char* kCenarioDemo = "veiculo_demo.json";

// The demo data folder for a program in pastaPrograma (its own folder, as
// QCoreApplication::applicationDirPath() gives it): the installed layout first,
// then the build tree; empty when neither holds a release.
QString PastaDadosDemo(const QString& pastaPrograma);
// The demo scenario file for that program; empty when there is none.
QString CenarioDemo(const QString& pastaPrograma);
// The folder the demo device keeps its files in, under the demo documents folder.
QString ArmazemDemo(const QString& documentos);

// The in-process device of the demo: the scenario file read, the store loaded (an
// empty armazem: no store). Nothing, with erro, when either fails.
std::unique_ptr<TClassSimVexlin> SimuladorDemo(const QString& cenario, const QString& armazem, QString& erro);

}  // namespace tovra::sim
