/*
 * Finds the demo data beside the program, in the installed or the build-tree layout, and builds
 * the demo's simulated device from its scenario file and store folder.
 */
#include "sim/demo.h"

#include <QDir>
#include <QFileInfo>

namespace tovra::sim {

QString PastaDadosDemo(const QString& pastaPrograma) {
  const QDir dir(pastaPrograma);
  // For a program in /opt/x/bin the first candidate is /opt/x/share/tovra/demo. A folder counts
  // only if it holds a release subfolder.
  for (const QString& c : {dir.absoluteFilePath("../share/tovra/demo"), dir.absoluteFilePath("../data/demo")}) {
    const QString p = QDir::cleanPath(c);
    if (QDir(p + "/release").exists()) return p;
  }
  return QString();
}

QString CenarioDemo(const QString& pastaPrograma) {
  const QString dados = PastaDadosDemo(pastaPrograma);
  if (dados.isEmpty()) return QString();
  const QString c = dados + "/" + kCenarioDemo;
  return QFileInfo::exists(c) ? c : QString();
}

QString ArmazemDemo(const QString& documentos) { return QDir::cleanPath(documentos + "/vexlin-demo"); }

std::unique_ptr<TClassSimVexlin> SimuladorDemo(const QString& cenario, const QString& armazem, QString& erro) {
  auto c = LeCenarioArquivo(cenario, erro);
  if (!c) return nullptr;
  auto s = std::make_unique<TClassSimVexlin>(*c);
  if (!armazem.isEmpty() && !s->UsaArmazem(armazem, erro)) return nullptr;
  return s;
}

}  // namespace tovra::sim
