// tovra-cli's own lines in the language the run names (TOVRA_IDIOMA): Portuguese,
// Spanish and English, the aligned columns lined up in each.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <map>
#include <gtest/gtest.h>

#include "common/jsonini.h"
#include "common/pastas.h"
#include "tests/support/testsupport.h"

namespace tovra {
namespace {

class CliIdiomas : public test::DocumentsFixture {
 protected:
  void TearDown() override {
    if (FSim.state() != QProcess::NotRunning) {
      FSim.terminate();
      FSim.waitForFinished(5000);
    }
    DocumentsFixture::TearDown();
  }
  // The Vexlin's stand-in on a pseudo-terminal; answers the port's path. The port's
  // lock file is named after its last path element: unique on this machine.
  QString Equipamento() {
    const QString link = Documents() + QString("ttyIDIOMAS_%1").arg(QCoreApplication::applicationPid());
    FSim.start(test::BinaryDir() + "/sim/tovra-devicesim", {"--link", link});
    EXPECT_TRUE(FSim.waitForReadyRead(10000));  // the tty's path comes once the link exists
    return link;
  }
  // The lines the command writes (standard output, then standard error) in that
  // language; with none named, the run's environment names none either.
  QStringList Linhas(const QStringList& args, const QString& idioma) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVRA_DOCUMENTS", Documents());
    if (idioma.isEmpty())
      env.remove("TOVRA_IDIOMA");
    else
      env.insert("TOVRA_IDIOMA", idioma);
    p.setProcessEnvironment(env);
    p.start(test::BinaryDir() + "/app/tovra-cli", args);
    p.closeWriteChannel();  // nobody answers a question
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).split('\n');
  }

 private:
  QProcess FSim;
};

TEST_F(CliIdiomas, EachCommandsLinesInTheRunsLanguage) {
  const QString porta = Equipamento();
  const QString nada = Documents() + "ttyNADA";
  const QString demo = test::BinaryDir() + "/data/demo/Tovra.s3db";
  const QStringList grupos = {"catalogue", "--db", demo, "groups", "--modelo", "1001", "--sistema", "101"};
  const QStringList sistemas = {"catalogue", "--db", demo, "systems", "--modelo", "1001"};
  struct Caso {
    const char* idioma;
    QStringList args;
    QString linha;
  };
  const Caso casos[] = {
      // info: each label padded to the longest one plus ":" and a blank, so
      // "pacote de serviço:" (18) gives 19 columns, "paquete de servicio:" (20) 21,
      // "serial number:" (14) 15.
      {"PT", {"info", "--port", porta}, "modelo:            Quadrel2 (5)"},
      {"PT", {"info", "--port", porta}, QString::fromUtf8("diagnósticos:      41")},
      {"ES", {"info", "--port", porta}, "modelo:              Quadrel2 (5)"},
      {"ES", {"info", "--port", porta}, QString::fromUtf8("diagnósticos:        41")},
      {"EN", {"info", "--port", porta}, "model:         Quadrel2 (5)"},
      {"EN", {"info", "--port", porta}, "diagnoses:     41"},
      // A port that is not there, and why.
      {"PT", {"probe", "--port", nada}, QString::fromUtf8("não é possível abrir %1: porta inexistente").arg(nada)},
      {"ES", {"probe", "--port", nada}, QString("no es posible abrir %1: puerto inexistente").arg(nada)},
      {"EN", {"probe", "--port", nada}, QString("cannot open %1: no such port").arg(nada)},
      {"PT", {"info"}, QString::fromUtf8("--port é obrigatório")},
      {"ES", {"info"}, "--port es obligatorio"},
      {"EN", {"info"}, "--port is required"},
      {"PT", {"xyz"}, "tovra-cli: comando desconhecido 'xyz'"},
      {"ES", {"xyz"}, "tovra-cli: comando desconocido 'xyz'"},
      {"EN", {"xyz"}, "tovra-cli: unknown command 'xyz'"},
      // The command list: the second form lines up under the first's "tovra-cli";
      // each command's summary in the language, its name and options as typed.
      {"PT", {"--help"}, QString::fromUtf8("uso: tovra-cli <comando> [opções]")},
      {"PT", {"--help"}, "     tovra-cli --version"},
      {"PT", {"--help"}, QString::fromUtf8("  ports        lista as portas seriais em que um equipamento pode ser alcançado")},
      {"ES", {"--help"}, "uso: tovra-cli <comando> [opciones]"},
      {"ES", {"--help"}, "     tovra-cli --version"},
      {"ES", {"--help"}, "  ports        lista los puertos serie en los que se puede alcanzar un equipo"},
      {"EN", {"--help"}, "usage: tovra-cli <command> [options]"},
      {"EN", {"--help"}, "       tovra-cli --version"},
      {"EN", {"--help"}, "  ports        lists the serial ports a device can be reached on"},
      // connect over the simulated adapter, declining Bluetooth: the outcome, the
      // connection's own text, the remembered link by the settings' names.
      {"PT", {"connect", "--sim"}, QString::fromUtf8("conectado: não")},
      {"PT", {"connect", "--sim"}, QString::fromUtf8("erro: Conexão cancelada")},
      {"PT", {"connect", "--sim"}, QString::fromUtf8("ligação lembrada: type= port= device= serial=")},
      {"ES", {"connect", "--sim"}, "conectado: no"},
      {"ES", {"connect", "--sim"}, QString::fromUtf8("error: Conexión cancelada")},
      {"ES", {"connect", "--sim"}, "enlace recordado: type= port= device= serial="},
      // The demo catalogue (data/demo/sql): model 1001 with system 101 is association 1
      // with groups 101 (generic 9001) on adapter 12 "OBD"; system 681 "CONTROL DE
      // CARROCERÍA BSI" / "BODY CONTROL BSI" is shown without its group's title
      // ("CONTROL DE CARROCERÍA", "BODY CONTROL"), 671 likewise.
      {"PT", grupos, QString::fromUtf8("associação 1")},
      {"PT", grupos, QString::fromUtf8("falhas 101 genérico 9001 parâmetros 101 visualgraph 101 ajustes 101 atuadores 101")},
      {"ES", grupos, QString::fromUtf8("fallas 101 genérico 9001 parámetros 101 visualgraph 101 ajustes 101 actuadores 101")},
      {"EN", grupos, "faults 101 generic 9001 parameters 101 visualgraph 101 adjustments 101 actuators 101"},
      {"EN", grupos, "adapter 12 OBD"},
      {"PT", sistemas, "   681 CC   BSI (08 > 12) adaptador 12"},
      {"ES", sistemas, "   681 CC   BSI (08 > 12) adaptador 12"},
      {"ES", sistemas, "   671 AC   VALEO CLIMATRONIC (08 > 12) adaptador 12"},
      {"EN", sistemas, "   681 CC   BSI (08 > 12) adapter 12"},
      {"EN", sistemas, "   700 ALLT OBD II / EOBD GENERIC (08 > 12) adapter 12"},
  };
  std::map<QString, QStringList> saidas;  // one run per language and command line
  for (const Caso& c : casos) {
    const QString chave = QString(c.idioma) + " " + c.args.join(' ');
    if (!saidas.count(chave)) saidas[chave] = Linhas(c.args, c.idioma);
    const QStringList& l = saidas[chave];
    EXPECT_TRUE(l.contains(c.linha)) << chave.toStdString() << "\nexpected: \"" << c.linha.toStdString()
                                     << "\"\n" << l.join('\n').toStdString();
  }
}

// The language picked on the settings page is kept in the settings file: the command
// line speaks it too, unless the run names another one.
TEST_F(CliIdiomas, TheLanguageChosenInTheProgramUnlessTheRunNamesOne) {
  QDir().mkpath(Pastas::Base());
  TClass_JsonIni conf;
  conf.AddString(conf::kConfiguracoes, conf::kIdioma, "ES");
  conf.SaveToFile(Pastas::ConfLocais());
  ASSERT_TRUE(QFile::exists(Pastas::ConfLocais()));
  struct Caso {
    const char* idioma;  // TOVRA_IDIOMA; empty: not set
    QStringList args;
    QString linha;
  };
  const Caso casos[] = {
      {"", {"xyz"}, "tovra-cli: comando desconocido 'xyz'"},
      {"", {"--help"}, "uso: tovra-cli <comando> [opciones]"},
      {"", {"info"}, "--port es obligatorio"},
      {"EN", {"xyz"}, "tovra-cli: unknown command 'xyz'"},
      {"PT", {"info"}, QString::fromUtf8("--port é obrigatório")},
  };
  for (const Caso& c : casos) {
    const QStringList l = Linhas(c.args, c.idioma);
    EXPECT_TRUE(l.contains(c.linha)) << c.idioma << " " << c.args.join(' ').toStdString() << "\nexpected: \""
                                     << c.linha.toStdString() << "\"\n" << l.join('\n').toStdString();
  }
}

}  // namespace
}  // namespace tovra
