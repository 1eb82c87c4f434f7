#include "app/programa.h"

#include <QApplication>
#include <QPixmapCache>
#include <QScreen>

#include "app/gui_demo.h"
#include "catalogue/dmtovra.h"
#include "common/assinatura.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "common/textos.h"
#include "devserver/oficina_demo.h"
#include "diagnosis/diagvexlin.h"
#include "diagnosis/tovraconexao.h"
#include "online/servicos_config.h"
#include "screens/inicio/frminicial.h"
#include "screens/navegador.h"
#include "screens/base/tema.h"
#include "sim/demo.h"
#include "sim/elm327/loopback_elm.h"
#include "sim/loopback.h"
#include "sim/simvexlin.h"

namespace tovra {

TPrograma::TPrograma(TOpcoesPrograma opcoes)
    : FOpcoes(std::move(opcoes)), FDemo(std::make_unique<TDemo>()), FNavegador(std::make_unique<TNavegador>()) {}

TPrograma::~TPrograma() {
  // The main window's finish runs first (settings, the session), then the catalogue
  // closes and the clock goes back to the wall.
  FInicial.reset();
  // The session ends before the device it talks to (freeing it resets the device).
  try {
    TClassTovraConexao::GetInstance().DestroyDiag();
  } catch (...) {
  }
  TClassTovraConexao::GetInstance().DefineFabricaDiag({});
  TDmTovra::DefineInstancia(nullptr);
  FDm.reset();
  if (FOpcoes.Tempo) DefineTempo(nullptr);
  FDispositivo.reset();
  FDemo.reset();
}

void MostraMaximizada(QWidget& janela) {
  if (QScreen* tela = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen()) {
    const QRect livre = tela->availableGeometry();
    janela.setGeometry(QRect(livre.topLeft(), livre.size().expandedTo(janela.minimumSize())));
  }
  janela.showMaximized();
}

bool TPrograma::Monta() {
  FDemo->DefinePastaPrograma(FOpcoes.PastaPrograma);
  if (FOpcoes.Demo && !FDemo->Inicia(!FOpcoes.DispositivoNoProcesso)) {
    FErro = FDemo->Erro();
    return false;
  }
  if (!FOpcoes.Demo) {
    // The service addresses as this run finds them (settings file, environment).
    Pastas::Inicializa();
    TServicos::Recarrega();
  }
  if (FOpcoes.Tempo) DefineTempo(FOpcoes.Tempo);
  // The style keeps the frames and gradients it drew in Qt's pixmap cache, 10 MB by
  // default, which fills over the first diagnoses of a session; 2 MB holds what a
  // screen shows, and the rest is redrawn cheaply.
  QPixmapCache::setCacheLimit(2048);
  // The program's look: the journeys and the tour see the same style as `tovra`.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyle("Fusion");
    app->setStyleSheet(tema::FolhaDeEstilo());
  }
  // The demo's stand-in server signs its release with the demo key.
  if (FOpcoes.Demo) {
    TChavesConfiaveis::ConfiaChaveDemo();
    // The stand-in server's workshop: the login page says how to get in.
    FNavegador->DefineAvisoLogin([] {
      return Tx("Demonstração: entre com %1 e a senha %2.")
          .arg(QString::fromUtf8(devserver::kEmailOficinaDemo), QString::fromUtf8(devserver::kSenhaOficinaDemo));
    });
  }

  if (FOpcoes.Demo && FOpcoes.DispositivoNoProcesso) {
    // The demo vehicle's device, on the program's own clock: its link takes the
    // serial port's place under the session.
    QString erro;
    std::unique_ptr<sim::TClassSimVexlin> d =
        sim::SimuladorDemo(FDemo->Cenario(), sim::ArmazemDemo(QString::fromUtf8(qgetenv("TOVRA_DOCUMENTS"))), erro);
    if (!d) {
      FErro = "demo vehicle " + FDemo->Cenario() + ": " + erro;
      return false;
    }
    FDispositivo = std::move(d);
    FDispositivo->Relogio = [] { return Tempo().Agora(); };
    std::weak_ptr<sim::TClassSimVexlin> fraco = FDispositivo;
    const QString porta = FDemo->PortaSimulador();
    TClassTovraConexao::GetInstance().DefineFabricaDiag([fraco, porta](const QString& path) {
      auto d = fraco.lock();
      if (!d) return std::unique_ptr<TClassDiagVexlin>();
      auto link = std::make_unique<sim::TClassLoopbackSim>(*d);
      link->Portas = {porta};
      return std::make_unique<TClassDiagVexlin>(path, std::move(link));
    });
  }

  if (FOpcoes.Demo && FOpcoes.DispositivoNoProcesso && !FDemo->CenarioElm().isEmpty()) {
    // The demo ELM327 vehicle, in this process too: its port opens the stand-in,
    // any other port the serial link.
    QString erro;
    const QString arquivo = FOpcoes.CenarioElm.isEmpty() ? FDemo->CenarioElm() : FOpcoes.CenarioElm;
    auto cenario = sim::LeCenarioElmArquivo(arquivo, erro);
    if (!cenario) {
      FErro = "demo ELM327 vehicle " + arquivo + ": " + erro;
      return false;
    }
    FAdaptadorElm = std::make_shared<sim::TClassSimElm327>(*cenario);
    std::weak_ptr<sim::TClassSimElm327> fraco = FAdaptadorElm;
    const QString porta = FDemo->PortaElm();
    FNavegador->DefineFabricaElm([fraco, porta](const QString& p, bool) -> std::unique_ptr<ITransporteVexlin> {
      if (auto a = fraco.lock(); a && p == porta) return std::make_unique<sim::TClassLoopbackElm>(*a);
      return nullptr;
    });
  }

  FNavegador->DefineEscolhaDaExecucao(FOpcoes.Adaptador);

  // The catalogue data module, the image store (resources), the main screen.
  FDm = std::make_unique<TDmTovra>();
  TDmTovra::DefineInstancia(FDm.get());
  TOpcoesInicio inicio;
  inicio.AoFicarPronto = FOpcoes.AoFicarPronto;
  FInicial = std::make_unique<TfrmInicial>(*FNavegador, inicio);
  if (FOpcoes.Demo) FDemo->ConfiguraPrograma();
  return true;
}

void TPrograma::Inicia() { FInicial->Inicia(); }

void TPrograma::DefineAdaptadorDaExecucao(std::optional<TEscolhaAdaptador> escolha) {
  FNavegador->DefineEscolhaDaExecucao(std::move(escolha));
}

}  // namespace tovra
