#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/assinatura.h"
#include <memory>

// One QCoreApplication for the whole test program: timers, the event loop and
// QSerialPort need it.
int main(int argc, char** argv) {
  // No test reaches a real user's folder: without a documents folder from the
  // environment the whole program runs with a temporary one.
  std::unique_ptr<QTemporaryDir> documentos;
  if (qEnvironmentVariableIsEmpty("TOVRA_DOCUMENTS")) {
    documentos = std::make_unique<QTemporaryDir>();
    if (!documentos->isValid()) return 2;
    qputenv("TOVRA_DOCUMENTS", documentos->path().toUtf8());
  }
  QCoreApplication app(argc, argv);
  // The tests play against the stand-in server, which signs with the demo key.
  tovra::TChavesConfiaveis::ConfiaChaveDemo();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
