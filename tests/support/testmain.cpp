#include <QCoreApplication>
#include <gtest/gtest.h>

// One QCoreApplication for the whole test program: timers, the event loop and
// QSerialPort need it.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
