// tovra-cli connect: one connection attempt as the diagnosis start makes it, with
// the dialogs on the terminal; prints the outcome and the link remembered for next time.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/cli.h"
#include "common/textos.h"
#include "common/debug.h"
#include "common/dialogos.h"
#include "common/dialogos_texto.h"
#include "common/dicionario.h"
#include "common/jsonini.h"
#include "common/pastas.h"
#include "diagnosis/tovraconexao.h"
#include "sim/bluetooth_sim.h"

namespace tovra::cli {
namespace {

// The device list on the terminal: prints the devices and chooses one, as a person would.
class TListaTerminal : public IListaDispositivosBT {
 public:
  TListaTerminal(TEventosListaBT eventos, QString escolha) : FEventos(std::move(eventos)), FEscolha(std::move(escolha)) {}
  void ListarPortas(const QList<TClass_BTVexlin>& lista) override {
    FLista = lista;
    Err(Tx("dispositivos:"));
    for (const TClass_BTVexlin& d : lista) Err("  " + d.Name + (d.Pareado ? Tx(" (Pareado)") : QString()));
  }
  void Mostra() override {
    QTimer::singleShot(0, [this] {
      QString nome;
      for (const TClass_BTVexlin& d : FLista)
        if (FEscolha.isEmpty() || d.Name == FEscolha) {
          nome = d.Name;
          break;
        }
      if (nome.isEmpty()) {
        Err(Tx("  -> nenhum escolhido"));
        if (FEventos.FEventClose) FEventos.FEventClose();
      } else {
        Err("  -> " + nome);
        if (FEventos.FEventSelected) FEventos.FEventSelected(nome);
      }
    });
  }
  void Fecha() override {}

 private:
  TEventosListaBT FEventos;
  QString FEscolha;
  QList<TClass_BTVexlin> FLista;
};

int Connect(const TArgs& a) {
  Pastas::CriaPastas();
  CarregaConfLocal();
  if (a.TemOpcao("debug")) TDebug::DefineAtivo(true);
  if (a.TemOpcao("sim")) sim::InstalaAdaptadorSimulado();
  if (a.TemOpcao("port")) {  // as if this port had been remembered
    EscreveConfString(conf::kEquipamento, conf::kTipoConexao, "USB");
    EscreveConfString(conf::kEquipamento, conf::kPortaUsb, a.Opcao("port"));
  }
  TApresentadorTexto apresentador(a.TemOpcao("yes") ? kResultadoOk : kResultadoCancel);
  TDialogos::DefineApresentador(&apresentador);

  TClassTovraConexao& c = TClassTovraConexao::GetInstance();
  const QString escolha = a.Opcao("choose");
  c.DefineFabricaListaBT([escolha](const TEventosListaBT& e) { return std::make_unique<TListaTerminal>(e, escolha); });
  QEventLoop loop;
  bool terminou = false, ok = false;
  c.EventConnectionFinished = [&](bool r) {
    terminou = true;
    ok = r;
    loop.quit();
  };
  QTimer limite;
  limite.setSingleShot(true);
  QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
  limite.start(a.Opcao("timeout", "180000").toInt());
  c.Conecta();
  if (!terminou) loop.exec();

  Out(Tx("conectado: %1").arg(!terminou ? Tx("sem resposta") : ok ? Tx("sim") : Tx("não")));
  // The connection's own outcome texts (written in Portuguese) in the run's language;
  // a text the table does not hold (an exception's) as it came.
  if (!c.LastError().isEmpty()) Out(Tx("erro: %1").arg(Tx(c.LastError())));
  // The setting's names (type, port, device, serial) as the settings file writes them.
  Out(Tx("ligação lembrada: %1")
          .arg("type=" + LeConfString(conf::kEquipamento, conf::kTipoConexao) +
               " port=" + LeConfString(conf::kEquipamento, conf::kPortaUsb) +
               " device=" + LeConfString(conf::kEquipamento, conf::kDeviceName) +
               " serial=" + LeConfString(conf::kEquipamento, conf::kNrSerie)));
  SalvaConfLocal();
  c.DestroyDiag();
  TDialogos::HideMensagens();
  TDialogos::DefineApresentador(nullptr);
  TDebug::Finaliza();
  return terminou && ok ? 0 : 1;
}

TCliRegistro rConnect{"connect",
                      "[--port P] [--sim] [--choose NAME] [--yes] [--debug]: uma tentativa de conexão com os diálogos "
                      "no terminal",
                      &Connect};

}  // namespace
}  // namespace tovra::cli
