/*
 * Fixture for a diagnosis session over the in-process simulator through a loopback link, with time
 * read from a virtual clock that does not wait. SetUp installs the clock, gives the simulator the
 * same clock, keeps a raw pointer to the link before the session takes ownership of it, and then
 * connects. TearDown ends the session, which owns the link built on the simulator, before the
 * simulator itself, then unsets the clock.
 */
#pragma once
// A session over the in-process simulator on the virtual clock, connected; its
// transport counts the reads of the link.
#include <memory>

#include "common/pastas.h"
#include "common/tempo.h"
#include "diagnosis/diagvexlin.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"
#include "tests/support/testsupport.h"

namespace tovra::test {

class SessaoLoopback : public DocumentsFixture {
 protected:
  void SetUp() override {
    DocumentsFixture::SetUp();
    tempo.DefineEsperaReal(false);
    DefineTempo(&tempo);
    FSim = std::make_unique<sim::TClassSimVexlin>(sim::TSimCenario{});
    FSim->Relogio = [this] { return tempo.Agora(); };
    auto link = std::make_unique<sim::TClassLoopbackSim>(*FSim);
    FLink = link.get();
    s = std::make_unique<TClassDiagVexlin>(Pastas::Logs(), std::move(link));
    s->Vexlin().Conectar("/dev/ttyUSB0", TTypeConexao::tcUSB);
  }
  void TearDown() override {
    s.reset();
    FSim.reset();
    DefineTempo(nullptr);
    DocumentsFixture::TearDown();
  }

  TTempoVirtual tempo;
  std::unique_ptr<sim::TClassSimVexlin> FSim;
  sim::TClassLoopbackSim* FLink = nullptr;
  std::unique_ptr<TClassDiagVexlin> s;
};

}  // namespace tovra::test
