// The tour: the demo walked from the start page by clicks and keys, one picture per
// state on the way and tour.json.
#include "app/gui_tour.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/condutor.h"
#include "app/gui_demo.h"
#include "app/programa.h"
#include "common/pastas.h"
#include "common/tempo.h"
#include "screens/base/dialogos_widgets.h"
#include "screens/inicio/frminicial.h"
#include "screens/base/tela.h"
#include "sim/simvexlin.h"

namespace tovra {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Every visible text under w, in the order a reader meets it.
void Coleta(const QWidget* w, QStringList& textos) {
  if (!w->isVisible()) return;
  auto add = [&](const QString& t) {
    const QString s = t.simplified();
    if (!s.isEmpty()) textos << s;
  };
  if (auto* l = qobject_cast<const QLabel*>(w))
    add(l->text());
  else if (auto* b = qobject_cast<const QAbstractButton*>(w))
    add(b->text());
  else if (auto* e = qobject_cast<const QLineEdit*>(w))
    add(e->text().isEmpty() ? e->placeholderText() : e->displayText());  // a password as its dots
  else if (auto* g = qobject_cast<const QGroupBox*>(w))
    add(g->title());
  else if (auto* c = qobject_cast<const QComboBox*>(w))
    add(c->currentText());
  else if (auto* t = qobject_cast<const QTextEdit*>(w))
    add(t->toPlainText());
  else if (auto* pt = qobject_cast<const QPlainTextEdit*>(w))
    add(pt->toPlainText());
  else if (auto* tb = qobject_cast<const QTabBar*>(w)) {
    for (int i = 0; i < tb->count(); ++i)
      if (tb->isTabVisible(i)) add(tb->tabText(i));
  } else if (auto* v = qobject_cast<const QAbstractItemView*>(w)) {
    if (auto* m = v->model()) {
      const int n = std::min(m->rowCount(v->rootIndex()), 200);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < std::min(m->columnCount(v->rootIndex()), 8); ++c)
          add(m->index(r, c, v->rootIndex()).data(Qt::DisplayRole).toString());
    }
  }
  for (QObject* o : w->children())
    if (auto* f = qobject_cast<QWidget*>(o)) Coleta(f, textos);
}

// The walk: a driver over the program, the pictures taken and the legs that stopped.
class TPasseio {
 public:
  TPasseio(TPrograma& programa, TTempoVirtual& tempo, const QString& pasta, const QString& indice = "tour.json")
      : FPrograma(programa), FJanela(programa.Inicial()), FTempo(tempo), FPasta(pasta), FArquivoIndice(indice),
        FC(FJanela, &tempo) {}

  // ---- what a person does
  bool Clica(const QString& t) { return FC.Clica(t); }
  bool Clica(const char* t) { return FC.Clica(U(t)); }
  bool ClicaLinhaCom(const char* t) { return FC.ClicaLinhaCom(U(t)); }
  bool ClicaCampo(const char* prompt) { return FC.ClicaCampo(U(prompt)); }
  bool Visivel(const char* t) const { return FC.Visivel(U(t)); }
  bool Espera(const char* t, int ms = 60000) { return FC.Espera(U(t), ms); }
  bool EsperaQue(const std::function<bool()>& ate, int ms = 60000) { return FC.EsperaQue(ate, ms); }
  // Waits until a text holding t is on screen.
  bool EsperaContendo(const char* t, int ms = 60000) {
    const QString alvo = U(t);
    return EsperaQue([&] { return FC.Textos().join('\n').contains(alvo); }, ms);
  }
  void Digita(const QString& t) { FC.Digita(t); }
  void Tecla(int t) { FC.Tecla(t); }
  void Avanca(int ms) { FC.Avanca(ms); }
  QStringList Textos() const { return FC.Textos(); }
  QString Dialogo() const { return DialogoVisivel(FJanela.CamadaDialogos()); }
  // A fault code is on screen.
  bool HaCodigoDeFalha() const {
    return !FC.Textos().filter(QRegularExpression("^[PCBU][0-9A-F]{4}")).isEmpty();
  }
  // The demo vehicle's device, for what a mechanic does to the car itself.
  sim::TClassSimVexlin* Dispositivo() { return FPrograma.Dispositivo(); }
  TPrograma& Programa() { return FPrograma; }

  // ---- the pictures
  void Foto(const QString& arquivo) {
    FTempo.Processa();
    QCoreApplication::processEvents();
    if (!FJanela.grab().save(FPasta + arquivo + ".png")) {
      std::fprintf(stderr, "tour: %s could not be written in %s\n", qPrintable(arquivo + ".png"), qPrintable(FPasta));
      FParados << arquivo;
    }
    const TFotoTela f = DescreveJanela(FJanela);
    QJsonObject o;
    o["file"] = arquivo + ".png";
    o["screen"] = f.Tela;
    if (!f.Pagina.isEmpty()) o["page"] = f.Pagina;
    if (!f.Dialogo.isEmpty()) o["dialog"] = f.Dialogo;
    o["texts"] = QJsonArray::fromStringList(f.Textos);
    FIndice.append(o);
    std::printf("tour: %s\n", qPrintable(arquivo + ".png"));
    std::fflush(stdout);
  }

  // The same state also at the smallest window the program takes and on a large
  // screen ("inicio_modalidades_1024x640.png"), then back to the tour's size.
  void FotoTamanhos(const QString& arquivo) {
    Foto(arquivo);
    const QSize normal = FJanela.size();
    for (const QSize t : {QSize(1024, 640), QSize(1920, 1080)}) {
      FJanela.resize(t);
      FC.Avanca(200);
      Foto(arquivo + QString("_%1x%2").arg(t.width()).arg(t.height()));
    }
    FJanela.resize(normal);
    FC.Avanca(200);
  }

  // ---- the legs: each starts and ends on the start page
  bool NoInicio() const {
    return Dialogo().isEmpty() && FC.Visivel(U("O que vamos diagnosticar?")) && FC.Visivel(U("Veículos leves"));
  }
  // A leg that stopped: where, and what was on screen.
  bool Parou(const char* trecho, const char* passo) {
    std::fprintf(stderr, "tour: %s stopped at %s\n  on screen: %s\n  dialog: %s\n", trecho, passo,
                 qPrintable(FC.Textos().join(" | ")), qPrintable(Dialogo()));
    FParados << QString::fromUtf8(trecho);
    return false;
  }
  // Back to the start page as a person would: answer what is asked, close, go home.
  void VoltaAoInicio() {
    for (int i = 0; i < 30 && !NoInicio(); ++i) {
      if (!Dialogo().isEmpty()) {
        bool respondeu = false;
        for (const char* b : {"OK", "Cancelar", "Fechar", "Concluir", "Não", "Próximo"})
          if ((respondeu = Clica(b))) break;
        if (!respondeu) Tecla(Qt::Key_Escape);
      } else if (!Clica(U("Início")) && !Clica(U("Fechar o diagnóstico")) && !Clica("Voltar") && !Clica("Fechar")) {
        Tecla(Qt::Key_Escape);
      }
      Avanca(500);
    }
  }
  void Trecho(const char* nome, const std::function<bool()>& passos) {
    std::printf("tour: -- %s\n", nome);
    std::fflush(stdout);
    FTrecho = nome;
    passos();
    VoltaAoInicio();
    if (!NoInicio()) Parou(nome, "the way back to the start page");
  }
  const char* TrechoAtual() const { return FTrecho; }

  bool Escreve() const {
    QFile f(FPasta + FArquivoIndice);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(FIndice).toJson());
    std::printf("tour: %d pictures in %s\n", int(FIndice.size()), qPrintable(FPasta));
    return true;
  }
  QStringList Parados() const { return FParados; }
  // The pictures another program of the tour took (the first runs), in this index.
  void Acrescenta(const QJsonArray& fotos) {
    for (const QJsonValue& v : fotos) FIndice.append(v);
  }

 private:
  TPrograma& FPrograma;
  TfrmInicial& FJanela;
  TTempoVirtual& FTempo;
  QString FPasta;
  QString FArquivoIndice;
  TCondutor FC;
  QJsonArray FIndice;
  QStringList FParados;
  const char* FTrecho = "";
};

// A step of a leg: when it does not happen the leg stops there (and says so).
#define PASSO(x)                                   \
  do {                                             \
    if (!(x)) return p.Parou(p.TrechoAtual(), #x); \
  } while (0)

// ------------------------------------------------------------------ the legs

// The start page, the catalogue update of a first start, the side menu and the
// device's information.
bool Inicio(TPasseio& p) {
  p.FotoTamanhos("inicio_modalidades");
  // A first start offers the demo release's catalogue update: the mechanic takes it.
  if (p.Espera("Existe uma atualização do catálogo. Deseja atualizar agora?", 15000)) {
    p.Foto("atualizacao_pergunta");
    PASSO(p.Clica("OK"));
    PASSO(p.EsperaQue([&] { return !p.Visivel("Atualizando a base de dados"); }, 600000));
    p.Avanca(500);
    if (!p.Dialogo().isEmpty()) {
      p.Foto("atualizacao_fim");
      p.Clica("OK");
    }
  }
  PASSO(p.Clica("Menu"));
  PASSO(p.Espera("Meu Vexlin"));
  p.Foto("inicio_menu");
  // The files checked again against the release, package by package: here the
  // mechanic declines what it offers.
  PASSO(p.Clica("Conferir arquivos"));
  PASSO(p.Espera("Existe uma atualização do catálogo. Deseja atualizar agora?", 60000));
  p.Foto("menu_conferir_arquivos");
  PASSO(p.Clica("Cancelar"));
  p.Avanca(500);
  PASSO(p.Clica("Menu"));
  PASSO(p.Clica("Meu Vexlin"));
  PASSO(p.Espera("Número de Série", 30000));
  p.Avanca(500);
  p.Foto("meu_vexlin");
  PASSO(p.Clica("Voltar"));
  return true;
}

// The catalogue pages down to one system, its connector, cable and lists, and the search.
bool Selecao(TPasseio& p) {
  PASSO(p.Clica("Veículos leves"));
  PASSO(p.Espera("FIAT"));
  p.FotoTamanhos("selecao_montadoras");
  PASSO(p.Clica("FIAT"));
  PASSO(p.Espera("PALIO"));
  p.Foto("selecao_grupos");
  PASSO(p.Clica("PALIO"));
  PASSO(p.Espera("PALIO FIRE 1.0 FLEX"));
  p.Foto("selecao_modelos");
  PASSO(p.Clica("PALIO FIRE 1.0 FLEX"));
  PASSO(p.Espera("INJEÇÃO ELETRÔNICA"));
  p.Foto("selecao_categorias");
  PASSO(p.Clica("INJEÇÃO ELETRÔNICA"));
  PASSO(p.Espera("Sistemas"));
  p.Foto("selecao_sistemas");
  PASSO(p.ClicaLinhaCom("MAGNETI MARELLI IAW 4SF"));
  PASSO(p.Espera("Executar Diagnóstico"));
  p.FotoTamanhos("selecao_sistema_localizacao");
  PASSO(p.Clica("Adaptador"));
  p.Foto("selecao_sistema_adaptador");
  const std::pair<const char*, const char*> listas[] = {{"Falhas", "selecao_lista_falhas"},
                                                        {"Atuadores", "selecao_lista_atuadores"},
                                                        {"Ajustes", "selecao_lista_ajustes"},
                                                        {"Parâmetros", "selecao_lista_parametros"}};
  for (const auto& [botao, foto] : listas) {
    PASSO(p.Clica(botao));
    p.Avanca(300);
    p.Foto(foto);
    PASSO(p.Clica("Voltar"));
    PASSO(p.Espera("Executar Diagnóstico"));
  }
  // The search: a model by its words from the manufacturers' page, then a system
  // from a model group's page.
  PASSO(p.Clica("Início"));
  PASSO(p.Clica("Veículos leves"));
  PASSO(p.Espera("VOLKSWAGEN"));
  PASSO(p.ClicaCampo("Pesquisar"));
  p.Digita("gol 1.0");
  p.Tecla(Qt::Key_Return);
  p.Avanca(500);
  p.Foto("selecao_busca_grupo_modelo");
  PASSO(p.Clica("Início"));
  PASSO(p.Clica("Veículos leves"));
  PASSO(p.Clica("VOLKSWAGEN"));
  PASSO(p.Espera("GOL"));
  PASSO(p.Clica("GOL"));
  PASSO(p.ClicaCampo("Pesquisar"));
  p.Digita(U("gol injeção"));
  p.Tecla(Qt::Key_Return);
  p.Avanca(500);
  p.Foto("selecao_busca_sistemas");
  return true;
}

// From the system page into the diagnosis; ends with the control unit answering.
bool AbreDiagnostico(TPasseio& p, const char* fotoPreparando) {
  PASSO(p.Clica("Executar Diagnóstico"));
  if (fotoPreparando) {
    p.EsperaQue([&] { return !p.Dialogo().isEmpty(); }, 5000);
    p.Foto(fotoPreparando);
  }
  PASSO(p.Espera("Comunicação ativa", 120000));
  PASSO(p.EsperaQue([&] { return !p.Visivel("Comunicação ativa"); }));
  return true;
}

// Closes the diagnosis as the mechanic does: the question, then the reminder.
bool FechaDiagnostico(TPasseio& p, bool fotos) {
  PASSO(p.Clica("Fechar o diagnóstico"));
  PASSO(p.Espera("Deseja encerrar o diagnóstico?"));
  if (fotos) p.Foto("diagnostico_encerrar");
  PASSO(p.Clica("OK"));
  PASSO(p.Espera("Não esqueça o equipamento conectado ao veículo"));
  if (fotos) p.Foto("diagnostico_lembrete_equipamento");
  // After a system of the new script format the device is let go a moment later
  // and the reminder comes again: the mechanic reads it before going on.
  p.Avanca(1000);
  for (int i = 0; i < 3 && p.Visivel("Não esqueça o equipamento conectado ao veículo"); ++i) {
    PASSO(p.Clica("OK"));
    p.Avanca(1000);
  }
  return true;
}

// Goes through a tutorial page by page, photographing each when a prefix is given; ends it.
void Tutorial(TPasseio& p, const QString& prefixo = {}) {
  for (int i = 1; i <= 8; ++i) {
    if (!prefixo.isEmpty()) p.Foto(prefixo + QString::number(i));
    if (!p.Clica("Próximo")) break;
    p.Avanca(200);
  }
  if (!p.Clica("Concluir")) p.Clica("Fechar");
  p.Avanca(200);
}

// Asks for the faults; the tips tutorial that comes over the first list is gone through.
bool SolicitaFalhas(TPasseio& p, const QString& fotosTutorial = {}) {
  if (!p.Clica("Solicitar Falhas")) return false;
  if (!p.EsperaQue([&] { return p.HaCodigoDeFalha() || p.Visivel("Nenhuma falha encontrada no veículo"); })) return false;
  if (p.Espera("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta.",
               3000))
    Tutorial(p, fotosTutorial);
  return true;
}

// The light vehicle's diagnosis: faults, a fault's tips, the web search, the system
// information, Zintra, live values and their graph, an actuator test, an adjustment.
bool Diagnostico(TPasseio& p) {
  PASSO(p.Clica("Veículos leves"));
  for (const char* passo : {"FIAT", "PALIO", "PALIO FIRE 1.0 FLEX", "INJEÇÃO ELETRÔNICA"}) {
    PASSO(p.Espera(passo));
    PASSO(p.Clica(passo));
  }
  PASSO(p.ClicaLinhaCom("MAGNETI MARELLI IAW 4SF"));
  PASSO(p.Espera("Executar Diagnóstico"));
  PASSO(AbreDiagnostico(p, "diagnostico_preparando"));
  p.Foto("diagnostico_inicio");

  // The faults; the first list brings the tips tutorial.
  PASSO(SolicitaFalhas(p, "tutorial_falhas_"));
  p.FotoTamanhos("diagnostico_falhas");

  // A fault's detail: the workshop's account first, then the tips.
  PASSO(p.ClicaLinhaCom("P0105"));
  PASSO(p.Espera("Entrar no Sistema"));
  PASSO(p.Clica("senha"));
  p.Digita("tovra123");
  p.Foto("brevanta_login");
  PASSO(p.Clica("Entrar no Sistema"));
  PASSO(p.Espera("Falha: 001 / 002"));
  if (p.Espera("Clique no botão + para adicionar uma nova dica.", 3000)) Tutorial(p, "tutorial_dicas_");
  p.Foto("diagnostico_falha_detalhe");
  PASSO(p.Clica("Adicionar uma solução"));
  p.Avanca(300);
  p.Digita(U("Trocar o sensor MAP e limpar o conector"));
  p.Foto("solucao_editor");
  PASSO(p.Clica("Fechar"));
  p.Avanca(300);
  PASSO(p.Clica("Pesquisar na web"));
  p.Avanca(1500);
  p.Foto("busca_falhas");
  PASSO(p.Clica("Fechar"));
  p.Avanca(300);
  PASSO(p.Clica("‹ Lista"));
  PASSO(p.Clica("Apagar Falhas"));
  PASSO(p.Espera("Falhas apagadas com sucesso"));
  p.Foto("diagnostico_falhas_apagadas");
  if (!p.Dialogo().isEmpty()) p.Clica("OK");

  // The system information.
  PASSO(p.Clica("Informações do sistema"));
  p.Avanca(300);
  p.Foto("diagnostico_info_sistema");
  PASSO(p.Clica("Fechar"));
  p.Avanca(300);

  // Zintra on this injection system: the fault statistics, then the analysis, which
  // asks first whether the engine runs warm.
  PASSO(p.Clica("ZINTRA"));
  p.Avanca(500);
  p.Foto("zintra_inicio");
  PASSO(p.Clica("Estatísticas"));
  p.Avanca(500);
  p.Foto("zintra_estatisticas");
  // A fault's card opens the tips other workshops gave for it.
  const QString cartao = p.Textos().filter(U("Código de Falha:")).value(0);
  PASSO(!cartao.isEmpty() && p.Clica(cartao));
  PASSO(p.Espera("SOLUÇÕES ZINTRA BREVANTA", 5000));
  p.Foto("zintra_solucao");
  PASSO(p.Clica("Fechar"));
  p.Avanca(300);
  PASSO(p.Clica("Rodar ZINTRA"));
  PASSO(p.Espera("ATENÇÃO!", 5000));
  p.Foto("zintra_pergunta");
  PASSO(p.Clica("OK"));
  p.Avanca(1000);
  p.Foto("zintra_relatorio");

  // Live values: seven parameters (four drawn by Visualgraph, one a state in words), their values in both
  // layouts, four in a graph together and apart.
  PASSO(p.Clica("PARÂMETROS"));
  PASSO(p.Espera("Inicia Contínuo"));
  for (const char* par : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                          "Sonda lambda 1 - tensão (V)", "Avanço de ignição (°)", "Tempo de injeção (ms)",
                          "Estado do compressor do A/C"})
    PASSO(p.Clica(par));
  p.Foto("parametros_selecao");
  PASSO(p.Clica("Inicia Contínuo"));
  PASSO(p.Espera("Finalizar"));
  p.Avanca(3000);
  p.FotoTamanhos("valores_visualgraph");
  PASSO(p.Clica("s/ Visualgraph"));
  p.Avanca(2000);
  p.FotoTamanhos("valores_lista");
  PASSO(p.Clica("c/ Visualgraph"));
  p.Avanca(1000);
  for (const char* par : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                          "Sonda lambda 1 - tensão (V)"})
    PASSO(p.Clica(par));
  p.Avanca(200);
  p.Foto("valores_selecao_grafico");
  PASSO(p.Clica("Gráfico"));
  p.Avanca(15000);
  p.Foto("grafico");
  PASSO(p.Clica("Separar"));
  p.Avanca(2000);
  p.Foto("grafico_separado");
  PASSO(p.Clica("Voltar"));
  PASSO(p.Espera("Finalizar"));
  PASSO(p.Clica("Finalizar"));

  // Few parameters: one card fills the screen, then shown as a gauge; four share it,
  // one of them a gauge.
  PASSO(p.Espera("Inicia Contínuo"));
  for (const char* par : {"Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                          "Sonda lambda 1 - tensão (V)", "Avanço de ignição (°)", "Tempo de injeção (ms)",
                          "Estado do compressor do A/C"})
    PASSO(p.Clica(par));
  PASSO(p.Clica("Inicia Contínuo"));
  PASSO(p.Espera("Finalizar"));
  p.Avanca(3000);
  p.FotoTamanhos("valores_um");
  PASSO(p.Clica("Mostrar como mostrador"));
  p.Avanca(2000);
  p.FotoTamanhos("valores_um_mostrador");
  PASSO(p.Clica("Finalizar"));
  PASSO(p.Espera("Inicia Contínuo"));
  for (const char* par : {"Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                          "Sonda lambda 1 - tensão (V)"})
    PASSO(p.Clica(par));
  PASSO(p.Clica("Inicia Contínuo"));
  PASSO(p.Espera("Finalizar"));
  p.Avanca(3000);
  p.FotoTamanhos("valores_quatro");
  PASSO(p.Clica("Mostrar como mostrador"));
  p.Avanca(2000);
  p.Foto("valores_quatro_mostrador");
  PASSO(p.Clica("Finalizar"));

  // An actuator test running.
  PASSO(p.Espera("ATUADORES"));
  PASSO(p.Clica("ATUADORES"));
  p.Avanca(300);
  p.Foto("diagnostico_atuadores");
  PASSO(p.Clica("Bomba de combustível"));
  PASSO(p.Clica("Iniciar teste"));
  PASSO(p.EsperaQue([&] { return p.Clica("Iniciar"); }, 10000));
  PASSO(p.Espera("Verifique o funcionamento do componente"));
  p.Avanca(800);
  p.Foto("atuador_em_teste");
  p.Avanca(2000);
  PASSO(p.Clica("Fechar"));
  PASSO(p.Espera("Iniciar teste"));

  // An adjustment: its question, then the value typed in.
  PASSO(p.Clica("AJUSTES"));
  PASSO(p.Clica("Ajuste da rotação de marcha lenta"));
  PASSO(p.Clica("Iniciar ajuste"));
  PASSO(p.EsperaQue([&] { return p.Clica("Iniciar"); }, 10000));
  PASSO(p.Espera("O motor está em marcha lenta, acima de 80 °C?"));
  p.Foto("ajuste_pergunta");
  PASSO(p.Clica("Sim"));
  PASSO(p.EsperaContendo("Informe a nova rotação de marcha lenta (rpm)"));
  p.Digita("0850");
  p.Foto("ajuste_entrada_dados");
  PASSO(p.Clica("OK"));
  p.Avanca(1000);
  p.Foto("ajuste_concluindo");
  PASSO(p.Espera("Iniciar ajuste", 10000));

  PASSO(FechaDiagnostico(p, true));
  return true;
}

// A recent system: its tile, its diagnosis, and the cable coming out while the
// values stream; then the recent systems asked for with the cable still out.
bool UltimosSistemas(TPasseio& p) {
  PASSO(p.Clica("Últimos sistemas testados"));
  PASSO(p.Espera("INJ. MAGNETI MARELLI IAW 4SF (05~16)", 60000));
  p.Avanca(300);
  p.Foto("ultimos_sistemas");
  PASSO(p.Clica("Testar a conexão com o equipamento"));
  PASSO(p.EsperaQue([&] { return !p.Dialogo().isEmpty(); }, 30000));
  p.Avanca(300);
  p.Foto("ultimos_sistemas_teste_conexao");
  while (!p.Dialogo().isEmpty() && p.Clica("OK")) p.Avanca(300);
  PASSO(p.Clica("INJ. MAGNETI MARELLI IAW 4SF (05~16)"));
  PASSO(p.Espera("Comunicação ativa", 120000));
  PASSO(p.EsperaQue([&] { return !p.Visivel("Comunicação ativa"); }));
  PASSO(p.Clica("PARÂMETROS"));
  PASSO(p.Espera("Inicia Contínuo"));
  PASSO(p.Clica("Rotação do motor (rpm)"));
  PASSO(p.Clica("Tensão da bateria (V)"));
  PASSO(p.Clica("Inicia Contínuo"));
  PASSO(p.Espera("Finalizar"));
  p.Avanca(2000);
  sim::TClassSimVexlin* d = p.Dispositivo();
  PASSO(d != nullptr);
  d->PuxaCabo();
  // However the leg ends, the cable goes back in before the next one.
  struct TCaboDeVolta {
    sim::TClassSimVexlin* d;
    ~TCaboDeVolta() { d->RecolocaCabo(); }
  } deVolta{d};
  PASSO(p.Espera("Perda de comunicação com o veículo", 30000));
  p.Foto("perda_comunicacao");
  PASSO(p.Clica("OK"));
  p.Avanca(500);
  // With the cable still out the program finds no device on the wire and offers
  // Bluetooth; the mechanic cancels and puts the cable back.
  PASSO(p.Clica("Últimos sistemas testados"));
  PASSO(p.Espera("Deseja tentar a conexão por Bluetooth?", 30000));
  p.Foto("sem_cabo_pergunta_bluetooth");
  PASSO(p.Clica("Cancelar"));
  PASSO(p.Espera("Conexão cancelada", 10000));
  p.Foto("sem_cabo_conexao_cancelada");
  PASSO(p.Clica("OK"));
  return true;
}

// The automatic search of the demo vehicle's model, and its result kept for the
// start page's "Última busca automática".
bool BuscaAutomatica(TPasseio& p) {
  PASSO(p.Clica("Veículos leves"));
  for (const char* passo : {"VOLKSWAGEN", "GOL", "GOL G6 1.6 MSI"}) {
    PASSO(p.Espera(passo));
    PASSO(p.Clica(passo));
  }
  PASSO(p.Espera("Busca automática"));
  p.Foto("busca_automatica_selecao_categorias");
  PASSO(p.Clica("Busca automática"));
  p.Avanca(8000);
  p.Foto("busca_automatica_em_andamento");
  PASSO(p.Espera("Fim da busca automática", 1200000));
  p.Avanca(500);
  p.Foto("busca_automatica_fim");
  // A system the search found, diagnosed from its row; closing it goes back to the list.
  PASSO(p.ClicaLinhaCom("ABS – BOSCH 8.1"));
  PASSO(p.Espera("Solicitar Falhas", 120000));
  PASSO(p.EsperaQue([&] { return !p.Visivel("Comunicação ativa") && p.Dialogo().isEmpty(); }));
  PASSO(SolicitaFalhas(p));
  p.Avanca(500);
  p.Foto("busca_automatica_diagnostico");
  PASSO(FechaDiagnostico(p, false));
  PASSO(p.Espera("Fim da busca automática", 10000));
  PASSO(p.Clica("Voltar"));
  p.Avanca(500);
  p.VoltaAoInicio();
  PASSO(p.Clica("Última busca automática"));
  PASSO(p.Espera("Fim da busca automática", 10000));
  p.Foto("busca_automatica_ultima");
  return true;
}

// The generic OBD diagnosis from its start entry.
bool Generico(TPasseio& p) {
  PASSO(p.Clica("Diagnóstico genérico"));
  PASSO(p.Espera("Comunicação ativa", 120000));
  PASSO(p.EsperaQue([&] { return !p.Visivel("Comunicação ativa"); }));
  PASSO(SolicitaFalhas(p));
  p.Avanca(500);
  p.Foto("generico_falhas");
  PASSO(FechaDiagnostico(p, false));
  return true;
}

// The generic diagnosis through the demo ELM327 adapter (the run's choice, as
// `tovra --device elm327 --port P` gives it): each view, the clear question, the
// values, the report and the workshop's report.
// The settings page with the demo's ELM327 adapter: its port typed and tested.
bool AjustesElm(TPasseio& p) {
  PASSO(p.Clica("Menu"));
  PASSO(p.Clica("Configurações"));
  PASSO(p.Espera("Testar conexão", 10000));
  PASSO(p.Clica("ELM327"));
  PASSO(p.ClicaLinhaCom("Outra porta"));
  PASSO(p.ClicaCampo("Caminho da porta, por exemplo /dev/ttyUSB1"));
  p.Digita(QString::fromUtf8(TDemo::kPortaElmNoProcesso));
  PASSO(p.Clica("Testar conexão"));
  PASSO(p.EsperaContendo("ELM327 v1.5 em", 60000));
  p.Avanca(500);
  p.FotoTamanhos("configuracoes_elm327");
  PASSO(p.Clica("Voltar"));
  PASSO(p.Espera("Diagnóstico genérico", 10000));
  return true;
}

bool GenericoElm(TPasseio& p) {
  p.Programa().DefineAdaptadorDaExecucao(
      TEscolhaAdaptador{TTipoAdaptador::Elm327, QString::fromUtf8(TDemo::kPortaElmNoProcesso), 38400});
  struct Volta {
    TPasseio& p;
    ~Volta() { p.Programa().DefineAdaptadorDaExecucao(std::nullopt); }
  } volta{p};
  PASSO(p.Clica("Diagnóstico genérico"));
  PASSO(p.Espera("VIN: 9BWAB45U0ET123456", 120000));
  p.FotoTamanhos("generico_elm_veiculo");
  PASSO(p.Clica("Prontidão"));
  PASSO(p.EsperaContendo("pronto para inspeção"));
  p.FotoTamanhos("generico_elm_prontidao");
  PASSO(p.Clica("Falhas"));
  PASSO(p.EsperaContendo("Congelamento de P0300"));
  p.FotoTamanhos("generico_elm_falhas");
  PASSO(p.Clica("Apagar falhas"));
  PASSO(p.EsperaQue([&] { return !p.Dialogo().isEmpty(); }, 5000));
  p.Foto("generico_elm_apagar_pergunta");
  PASSO(p.Clica("Cancelar"));
  PASSO(p.Clica("Parâmetros"));
  PASSO(p.Espera("Rotação do motor (rpm)"));
  PASSO(p.Clica("Rotação do motor (rpm)"));
  PASSO(p.Clica("Velocidade do veículo (km/h)"));
  p.FotoTamanhos("generico_elm_parametros");
  PASSO(p.Clica("Ver valores"));
  p.Avanca(2000);
  p.Foto("generico_elm_valores");
  PASSO(p.Clica("Gráfico"));
  p.Avanca(4000);
  p.Foto("generico_elm_grafico");
  PASSO(p.Clica("Voltar"));
  PASSO(p.Espera("Finalizar"));
  PASSO(p.Clica("Finalizar"));
  PASSO(p.Espera("Ver valores"));
  PASSO(p.Clica("Testes de monitores"));
  p.Avanca(500);
  p.FotoTamanhos("generico_elm_testes");
  PASSO(p.Clica("Relatório"));
  PASSO(p.ClicaCampo("Cliente"));
  p.Digita("Maria Conceição");
  PASSO(p.ClicaCampo("Placa"));
  p.Digita("QRS4E56");
  PASSO(p.Clica("Gerar relatório"));
  p.Avanca(500);
  p.FotoTamanhos("generico_elm_relatorio");
  PASSO(p.Clica("Relatório da oficina"));
  if (p.Espera("Entrar no Sistema", 5000)) {
    PASSO(p.ClicaCampo("senha"));
    p.Digita("tovra123");
    PASSO(p.Clica("Entrar no Sistema"));
  }
  PASSO(p.Espera("NOVO RELATÓRIO", 30000));
  p.Foto("generico_elm_relatorio_oficina");
  return true;
}

// A heavy vehicle whose system takes one of two cables.
bool Pesado(TPasseio& p) {
  PASSO(p.Clica("Veículos pesados"));
  PASSO(p.Espera("SCANIA (PESADOS)"));
  p.Foto("selecao_montadoras_pesados");
  for (const char* passo : {"SCANIA (PESADOS)", "SÉRIE R", "R 450 A6X4", "INJEÇÃO DIESEL"}) {
    PASSO(p.Espera(passo));
    PASSO(p.Clica(passo));
  }
  PASSO(p.ClicaLinhaCom("SCANIA EMS S8"));
  PASSO(p.Espera("Executar Diagnóstico"));
  PASSO(p.Clica("Adaptador 2"));
  p.Foto("selecao_sistema_dois_adaptadores");
  PASSO(p.Clica("Executar Diagnóstico"));
  PASSO(p.Espera("Escolha o adaptador", 60000));
  p.Foto("selecao_escolha_adaptador");
  PASSO(p.Clica("CABO Y AUXILIAR"));
  PASSO(p.Espera("Comunicação ativa", 120000));
  PASSO(p.EsperaQue([&] { return !p.Visivel("Comunicação ativa"); }));
  p.Foto("pesado_diagnostico");
  PASSO(FechaDiagnostico(p, false));
  return true;
}

// The workshop's account from the side menu: company, operator, reports, a report.
bool Conta(TPasseio& p) {
  PASSO(p.Clica("Menu"));
  PASSO(p.Clica("Brevanta"));
  PASSO(p.Espera("RELATÓRIOS", 30000));
  p.Avanca(500);
  p.Foto("brevanta_relatorios");
  PASSO(p.ClicaLinhaCom("PEDRO COSTA"));
  PASSO(p.Clica("Abrir relatório ›"));
  PASSO(p.Espera("RELATÓRIO", 10000));
  p.Avanca(500);
  p.Foto("brevanta_relatorio");
  PASSO(p.Clica("Voltar"));
  p.Avanca(500);
  PASSO(p.Clica("EMPRESA"));
  p.Avanca(500);
  p.Foto("brevanta_empresa");
  PASSO(p.Clica("OPERADOR"));
  p.Avanca(500);
  p.Foto("brevanta_operador");
  return true;
}

// The exit icon asks first.
bool Sair(TPasseio& p) {
  PASSO(p.Clica("Sair do programa"));
  PASSO(p.EsperaQue([&] { return !p.Dialogo().isEmpty(); }, 5000));
  p.FotoTamanhos("sair_pergunta");
  PASSO(p.Clica("Cancelar"));
  return true;
}

// ------------------------------------------------------------------ first runs
//
// The installed program (no demo) on a workshop PC whose services are out of reach,
// each case a program of its own on a fresh documents folder: the tour starts it as
// `tovra-tour DIR --first-run CASE` with the service address on a closed port.

// No catalogue on disk and no server: the start says what is missing, the vehicle
// entries say it again, and the settings page is where the address is changed.
bool PrimeiraSemCatalogo(TPasseio& p) {
  PASSO(p.EsperaContendo("O catálogo de veículos não está neste computador", 30000));
  p.Foto("primeira_sem_catalogo");
  PASSO(p.Clica("OK"));
  PASSO(p.Clica("Veículos leves"));
  PASSO(p.EsperaContendo("O catálogo de veículos não está neste computador", 10000));
  p.Foto("primeira_sem_catalogo_veiculos");
  PASSO(p.Clica("OK"));
  PASSO(p.Clica("Menu"));
  PASSO(p.Clica("Configurações"));
  PASSO(p.Espera("Testar conexão", 10000));
  p.Avanca(500);
  p.Foto("primeira_configuracoes");
  return true;
}

// A catalogue on disk and no server: the program goes on offline and says so once.
bool PrimeiraOffline(TPasseio& p) {
  PASSO(p.EsperaContendo("não responderam", 30000));
  p.Foto("primeira_servicos_inacessiveis");
  PASSO(p.Clica("OK"));
  return true;
}

// ------------------------------------------------------------------ languages
//
// The demo in Spanish or English, as a mechanic whose settings say so meets it (the
// tour starts each as a program of its own: `tovra-tour DIR --language ES`): the
// start page, a fault list and a workshop report, each picture named with the
// language ("inicio_es.png", "falhas_es.png", "relatorio_es.png").

// The texts the leg taps and waits for, in Spanish and English.
struct TTextoIdioma {
  const char* es;
  const char* en;
};
struct TTextosTour {
  TTextoIdioma veiculosLeves{"Vehículos livianos", "Light vehicles"};
  TTextoIdioma atualizacao{"Hay una actualización del catálogo. ¿Desea actualizar ahora?",
                           "A catalogue update is available. Update now?"};
  TTextoIdioma cancelar{"Cancelar", "Cancel"};
  TTextoIdioma injecao{"INYECCIÓN ELECTRÓNICA", "ELECTRONIC INJECTION"};
  TTextoIdioma executar{"Ejecutar diagnóstico", "Run diagnosis"};
  TTextoIdioma ativa{"Comunicación activa", "Communication active"};
  TTextoIdioma solicitar{"Solicitar fallas", "Read faults"};
  TTextoIdioma proximo{"Siguiente", "Next"};
  TTextoIdioma concluir{"Concluir", "Done"};
  TTextoIdioma fechar{"Cerrar", "Close"};
  TTextoIdioma relatorio{"Informe", "Report"};
  TTextoIdioma entrar{"Entrar al sistema", "Log in"};
  TTextoIdioma senha{"contraseña", "password"};
  TTextoIdioma novo{"NUEVO INFORME", "NEW REPORT"};
  TTextoIdioma cliente{"Nombre del cliente", "Customer's name"};
  TTextoIdioma email{"E-mail del cliente", "Customer's e-mail"};
  TTextoIdioma placa{"Matrícula", "Plate"};
  TTextoIdioma ano{"Año", "Year"};
  TTextoIdioma aplicada{"Solución aplicada", "Solution applied"};
  TTextoIdioma solucaoMap{"Cambiar el sensor MAP", "Replace the MAP sensor"};
  TTextoIdioma solucaoTps{"Limpiar el cuerpo de mariposa", "Clean the throttle body"};
  TTextoIdioma gerar{"Generar informe", "Make report"};
  TTextoIdioma salvarPdf{"Guardar PDF", "Save PDF"};
};

bool Idioma(TPasseio& p, const QString& idioma) {
  const TTextosTour t;
  const bool es = idioma == "ES";
  const auto em = [es](const TTextoIdioma& x) { return U(es ? x.es : x.en); };
  const QString sufixo = "_" + idioma.toLower();
  // A first start offers the demo release's catalogue update: not now.
  if (p.EsperaQue([&] { return p.Textos().contains(em(t.atualizacao)); }, 15000)) PASSO(p.Clica(em(t.cancelar)));
  p.Avanca(500);
  p.Foto("inicio" + sufixo);
  PASSO(p.Clica(em(t.veiculosLeves)));
  for (const QString& passo : {U("FIAT"), U("PALIO"), U("PALIO FIRE 1.0 FLEX"), em(t.injecao)}) {
    PASSO(p.EsperaQue([&] { return p.Textos().contains(passo); }));
    PASSO(p.Clica(passo));
  }
  PASSO(p.ClicaLinhaCom("MAGNETI MARELLI IAW 4SF"));
  PASSO(p.EsperaQue([&] { return p.Textos().contains(em(t.executar)); }));
  PASSO(p.Clica(em(t.executar)));
  PASSO(p.EsperaQue([&] { return p.Textos().contains(em(t.ativa)); }, 120000));
  PASSO(p.EsperaQue([&] { return !p.Textos().contains(em(t.ativa)); }));
  PASSO(p.Clica(em(t.solicitar)));
  PASSO(p.EsperaQue([&] { return p.HaCodigoDeFalha(); }));
  // The tips tutorial of a first fault list: through it.
  p.Avanca(1000);
  for (int i = 0; i < 8 && p.Clica(em(t.proximo)); ++i) {
  }
  if (!p.Clica(em(t.concluir))) p.Clica(em(t.fechar));
  p.Avanca(500);
  p.Foto("falhas" + sufixo);
  // The workshop's report of these faults, after the workshop's login.
  PASSO(p.Clica(em(t.relatorio)));
  PASSO(p.EsperaQue([&] { return p.Textos().contains(em(t.entrar)); }));
  PASSO(p.Clica(em(t.senha)));
  p.Digita("tovra123");
  PASSO(p.Clica(em(t.entrar)));
  PASSO(p.EsperaQue([&] { return p.Textos().contains(em(t.novo)); }));
  PASSO(p.Clica(em(t.cliente)));
  p.Digita(U("José da Silva"));
  PASSO(p.Clica(em(t.email)));
  p.Digita("jose.silva@cliente.demo");
  PASSO(p.Clica(em(t.placa)));
  p.Digita("abc1d23");
  PASSO(p.Clica(em(t.ano)));
  p.Digita("2015");
  PASSO(p.ClicaLinhaCom("P0105"));
  PASSO(p.Clica(em(t.aplicada)));
  p.Digita(em(t.solucaoMap));
  PASSO(p.ClicaLinhaCom("P0120"));
  PASSO(p.Clica(em(t.aplicada)));
  p.Digita(em(t.solucaoTps));
  PASSO(p.Clica(em(t.gerar)));
  PASSO(p.EsperaQue([&] { return p.Textos().contains(em(t.salvarPdf)); }));
  p.Avanca(500);
  p.Foto("relatorio" + sufixo);
  return true;
}

#undef PASSO

// A port nobody listens on: bound, read and closed again.
int PortaFechada() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 9;  // discard: nobody serves it either
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int porta = 9;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    porta = ntohs(a.sin_port);
  ::close(s);
  return porta;
}

// Runs the tour's language leg as a program of its own (the demo, its own documents
// folder whose settings name the language) and takes its pictures into this tour's
// index; false when it did not reach them.
bool CasoIdioma(TPasseio& p, const QString& pasta, const QString& idioma) {
  const QString docs = pasta + "idioma/" + idioma;
  QDir(docs).removeRecursively();
  QDir().mkpath(docs);
  QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
  amb.insert("TOVRA_DOCUMENTS", docs);
  // The language comes from the settings, as on a mechanic's computer.
  amb.remove("TOVRA_IDIOMA");
  amb.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess filho;
  filho.setProcessEnvironment(amb);
  filho.setProcessChannelMode(QProcess::ForwardedChannels);
  filho.start(QCoreApplication::applicationFilePath(), {pasta, "--language", idioma});
  if (!filho.waitForFinished(180000)) {
    filho.kill();
    filho.waitForFinished();
    return false;
  }
  QFile indice(pasta + "tour_" + idioma.toLower() + ".json");
  if (!indice.open(QIODevice::ReadOnly)) return false;
  p.Acrescenta(QJsonDocument::fromJson(indice.readAll()).array());
  indice.close();
  indice.remove();
  QDir(pasta + "idioma").removeRecursively();
  return filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0;
}

// Runs one first-run case as a program of its own and takes its pictures into this
// tour's index; false when it did not reach them.
bool CasoPrimeiraExecucao(TPasseio& p, const QString& pasta, const QString& caso) {
  const QString docs = pasta + "primeira_execucao/" + caso;
  QDir(docs).removeRecursively();
  const QString files = docs + "/" + nomes::kPastaBase + "/files/";
  QDir().mkpath(files);
  // The offline case finds the catalogue a previous run left on disk.
  if (caso == "offline")
    for (const char* f : {"Tovra.s3db", "conf.json"}) QFile::copy(Pastas::Files() + f, files + f);
  QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
  amb.insert("TOVRA_DOCUMENTS", docs);
  amb.insert("TOVRA_URL_BASE", QString("http://127.0.0.1:%1/").arg(PortaFechada()));
  amb.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess filho;
  filho.setProcessEnvironment(amb);
  filho.setProcessChannelMode(QProcess::ForwardedChannels);
  // This very program (tovra-tour), as one first run.
  filho.start(QCoreApplication::applicationFilePath(), {pasta, "--first-run", caso});
  if (!filho.waitForFinished(180000)) {
    filho.kill();
    filho.waitForFinished();
    return false;
  }
  QFile indice(pasta + "tour_" + caso + ".json");
  if (!indice.open(QIODevice::ReadOnly)) return false;
  p.Acrescenta(QJsonDocument::fromJson(indice.readAll()).array());
  indice.close();
  indice.remove();
  QDir(pasta + "primeira_execucao").removeRecursively();
  return filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0;
}

}  // namespace

int ExecutaTourCaso(TPrograma& programa, TTempoVirtual& tempo, const QString& pastaTour, const QString& caso) {
  const QString pasta = QDir(pastaTour).absolutePath() + "/";
  TfrmInicial& janela = programa.Inicial();
  janela.resize(1280, 800);
  janela.show();
  programa.Inicia();
  TPasseio p(programa, tempo, pasta, "tour_" + caso + ".json");
  bool (*passos)(TPasseio&) = caso == "sem-catalogo" ? PrimeiraSemCatalogo : caso == "offline" ? PrimeiraOffline : nullptr;
  if (!passos) {
    std::fprintf(stderr, "tour: no first-run case %s\n", qPrintable(caso));
    return 2;
  }
  const bool ok = p.Espera("Veículos leves", 120000) && passos(p);
  if (!ok) p.Parou(qPrintable(caso), "the first run");
  p.Escreve();
  return ok ? 0 : 1;
}

int ExecutaTourIdioma(TPrograma& programa, TTempoVirtual& tempo, const QString& pastaTour, const QString& idioma) {
  QDir().mkpath(pastaTour);
  const QString pasta = QDir(pastaTour).absolutePath() + "/";
  TfrmInicial& janela = programa.Inicial();
  janela.resize(1280, 800);
  janela.show();
  programa.Inicia();
  TPasseio p(programa, tempo, pasta, "tour_" + idioma.toLower() + ".json");
  const QString inicio = idioma == "ES" ? U("Vehículos livianos") : U("Light vehicles");
  const bool ok = p.EsperaQue([&] { return p.Textos().contains(inicio); }, 120000) && Idioma(p, idioma);
  if (!ok) p.Parou(qPrintable(idioma), "the language leg");
  p.Escreve();
  return ok ? 0 : 1;
}

TFotoTela DescreveJanela(const TfrmInicial& janela) {
  TFotoTela f;
  const TTela* tela = janela.TelaNaFrente();
  f.Tela = tela ? tela->NomeClasse() : QStringLiteral("TfrmInicial");
  if (tela) f.Pagina = tela->PaginaAtual();
  f.Dialogo = DialogoVisivel(janela.CamadaDialogos());
  Coleta(janela.centralWidget(), f.Textos);
  return f;
}

int ExecutaTour(TPrograma& programa, TTempoVirtual& tempo, const QString& pastaTour) {
  QDir().mkpath(pastaTour);
  const QString pasta = QDir(pastaTour).absolutePath() + "/";
  TfrmInicial& janela = programa.Inicial();
  janela.resize(1280, 800);
  janela.show();
  programa.Inicia();

  TPasseio p(programa, tempo, pasta);
  if (!p.Espera("Veículos leves", 120000)) {
    p.Parou("start", "the start page");
    p.Foto("falha_inicio");
    p.Escreve();
    return 1;
  }
  // The legs in the order a mechanic meets them.
  const std::pair<const char*, bool (*)(TPasseio&)> trechos[] = {
      {"start page", Inicio},          {"selection", Selecao},
      {"diagnosis", Diagnostico},      {"recent systems", UltimosSistemas},
      {"automatic search", BuscaAutomatica}, {"generic diagnosis", Generico},
      {"adapter settings", AjustesElm},
      {"generic diagnosis through an ELM327", GenericoElm},
      {"heavy vehicle", Pesado},       {"account", Conta},
      {"exit", Sair}};
  for (const auto& [nome, passos] : trechos) p.Trecho(nome, [&] { return passos(p); });
  // The first runs on a workshop PC, each a program of its own.
  for (const char* caso : {"sem-catalogo", "offline"})
    if (!CasoPrimeiraExecucao(p, pasta, caso)) p.Parou(caso, "the first-run program");
  // The start page, a fault list and a report in Spanish and in English.
  for (const char* idioma : {"ES", "EN"})
    if (!CasoIdioma(p, pasta, idioma)) p.Parou(idioma, "the language program");
  if (!p.Escreve()) {
    std::fprintf(stderr, "tour: %stour.json could not be written\n", qPrintable(pasta));
    return 1;
  }
  if (!p.Parados().isEmpty()) {
    std::fprintf(stderr, "tour: legs that stopped: %s\n", qPrintable(p.Parados().join(", ")));
    return 1;
  }
  return 0;
}

}  // namespace tovra
