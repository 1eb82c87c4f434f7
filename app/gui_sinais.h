#pragma once
// The program ends the normal way when the system asks it to (SIGTERM, SIGINT,
// SIGHUP): the signal handler only writes the signal's number to a pipe; the event
// loop reads it and runs the finish action (settings saved, the session released),
// which quits the loop, so main's own teardown follows.
namespace tovra {

class TfrmInicial;

// Installs the handlers for the lifetime of the process; inicial must outlive the
// event loop.
void TerminaComSinais(TfrmInicial& inicial);

}  // namespace tovra
