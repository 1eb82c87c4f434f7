// tovra's adapter options: what a run asks for with --port, --device and --baud, and
// the words for a mistake (the exit status and the help are linha_de_comando.py's).
#include <gtest/gtest.h>

#include "app/gui_aplicacao.h"

namespace tovra {
namespace {

// LeOpcoesAdaptador takes and edits a QList<QByteArray>; this builds one from literals.
QList<QByteArray> Args(std::initializer_list<const char*> a) {
  QList<QByteArray> r;
  for (const char* x : a) r << QByteArray(x);
  return r;
}

// Each case gives the line, the expected kind, port and speed, and what must remain of the line
// once the adapter options are taken out.
TEST(OpcoesAdaptador, EachAdapterOptionMakesTheRunsChoiceAndTheOthersStay) {
  const struct {
    QList<QByteArray> args;
    TTipoAdaptador tipo;
    const char* porta;
    int baud;
    QList<QByteArray> resto;
  } casos[] = {
      {Args({"--port", "/dev/ttyUSB1", "--device", "elm327"}), TTipoAdaptador::Elm327, "/dev/ttyUSB1", 38400, {}},
      {Args({"--demo", "--port=/dev/pts/4", "--device=vexlin"}), TTipoAdaptador::Vexlin, "/dev/pts/4", 38400,
       Args({"--demo"})},
      // Only the speed: the kind stays automatic and the ports are searched.
      {Args({"--baud", "9600", "-platform", "offscreen"}), TTipoAdaptador::Automatico, "", 9600,
       Args({"-platform", "offscreen"})},
      {Args({"--device", "AUTO", "--baud=115200", "--port", "/dev/rfcomm0"}), TTipoAdaptador::Automatico,
       "/dev/rfcomm0", 115200, {}},
  };
  for (const auto& c : casos) {
    // A copy, because the adapter options are removed from the list passed in; c.args stays whole
    // for the messages.
    QList<QByteArray> args = c.args;
    const TLinhaAdaptador r = LeOpcoesAdaptador(args);
    const std::string linha = c.args.join(' ').toStdString();
    EXPECT_TRUE(r.erro.isEmpty()) << linha << ": " << r.erro.toStdString();
    ASSERT_TRUE(r.escolha) << linha;
    EXPECT_EQ(r.escolha->tipo, c.tipo) << linha;
    EXPECT_EQ(r.escolha->porta, QString(c.porta)) << linha;
    // Without --baud the first two cases show 38400 as the speed.
    EXPECT_EQ(r.escolha->velocidadeElm, c.baud) << linha;
    // Both the "--opt value" and "--opt=value" forms are taken out; other arguments, such as
    // -platform offscreen, stay in their order.
    EXPECT_EQ(args, c.resto) << linha;
  }
}

TEST(OpcoesAdaptador, WithoutThemTheSettingsChoiceHolds) {
  QList<QByteArray> args = Args({"--demo", "--exit-when-ready"});
  const TLinhaAdaptador r = LeOpcoesAdaptador(args);
  // No choice means the run keeps the one from the settings; the arguments stay untouched.
  EXPECT_FALSE(r.escolha);
  EXPECT_TRUE(r.erro.isEmpty());
  EXPECT_EQ(args, Args({"--demo", "--exit-when-ready"}));
}

TEST(OpcoesAdaptador, AMissingOrBadValueIsNamed) {
  const struct {
    QList<QByteArray> args;
    const char* erro;
  } casos[] = {
      {Args({"--port"}), "option '--port' needs a value"},
      {Args({"--port="}), "option '--port' needs a value"},
      {Args({"--device", "obd"}), "--device 'obd': use auto, vexlin or elm327"},
      {Args({"--baud", "57600"}), "--baud '57600': an ELM327 runs at 9600, 38400 or 115200"},
      {Args({"--baud=fast"}), "--baud 'fast': an ELM327 runs at 9600, 38400 or 115200"},
      {Args({"--device", "vexlin", "--baud", "9600"}), "--baud is the ELM327's speed; the Vexlin runs at its own"},
  };
  for (const auto& c : casos) {
    QList<QByteArray> args = c.args;
    // The language is named so the English words are compared whatever the environment holds.
    const TLinhaAdaptador r = LeOpcoesAdaptador(args, "EN");
    EXPECT_EQ(r.erro, QString(c.erro)) << c.args.join(' ').toStdString();
  }
  // The same mistakes told in Portuguese and Spanish.
  const struct {
    const char* idioma;
    QList<QByteArray> args;
    const char* erro;
  } outros[] = {
      {"PT", Args({"--port"}), "a opção '--port' precisa de um valor"},
      {"PT", Args({"--baud", "57600"}), "--baud '57600': um ELM327 trabalha a 9600, 38400 ou 115200"},
      {"ES", Args({"--device", "obd"}), "--device 'obd': use auto, vexlin o elm327"},
      {"ES", Args({"--device", "vexlin", "--baud", "9600"}),
       "--baud es la velocidad del ELM327; el Vexlin trabaja a la suya"},
  };
  for (const auto& c : outros) {
    QList<QByteArray> args = c.args;
    // Compared as std::string so a mismatch prints readable text.
    EXPECT_EQ(LeOpcoesAdaptador(args, c.idioma).erro.toStdString(), c.erro) << c.idioma;
  }
}

}  // namespace
}  // namespace tovra
