#pragma once
// The master side of a pseudo-terminal for the stand-ins: the program opens the
// slave side as it would open a USB serial port.
#include <QByteArray>
#include <QString>

namespace tovra::sim {

// Opens a master (non-blocking) and prepares its slave with raw line settings; one
// open and close of the slave leaves the master reporting a hang-up until the
// program opens it. The master's descriptor, or -1 with erro.
int AbreMestrePty(QString& escravo, QString& erro);

// Writes every byte to the master, waiting esperaUs whenever it is full.
void EscreveTudoPty(int mestre, const QByteArray& bytes, int esperaUs);

}  // namespace tovra::sim
