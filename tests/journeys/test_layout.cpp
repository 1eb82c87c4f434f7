// The look at every window size: the journeys' screens walked at 1024 x 640,
// 1280 x 800 and 1920 x 1080, and on each state every visible text, button and
// field measured as it is drawn. A text that does not fit its widget (cut, or a word
// broken over two lines), a touch target under 44 px, a widget outside the window
// or cut by the one that holds it, and a dictionary key shown instead of its text
// are failures.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>
#include <map>
#include <set>
#include <vector>

#include <QGuiApplication>
#include <QScreen>

#include "app/programa.h"
#include "tests/journeys/jornada.h"

using namespace tovra;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// What a finger needs.
constexpr int kToqueMinimo = 44;
// A check box's square, to be seen and hit with a finger inside its row.
constexpr int kQuadradoMinimo = 24;

// Failures known and not mended yet, each as "state|kind|widget" (the widget as the
// report below names it). The test passes over them and says when one is gone, so
// the list only ever shrinks. Empty when every screen fits.
const std::set<QString> kFalhasConhecidas = {};

struct TTamanho {
  int largura, altura;
  // The language the program starts in (its settings file says it).
  const char* idioma = "PT";
};

void PrintTo(const TTamanho& t, std::ostream* os) { *os << t.largura << "x" << t.altura << " " << t.idioma; }

// The catalogue's texts the walks tap, in Spanish and English (the demo catalogue's
// _ES and _EN columns), and the pieces of longer texts they look for.
struct TTextoCatalogo {
  const char* pt;
  const char* es;
  const char* en;
};
const TTextoCatalogo kCatalogo[] = {
    {"INJEÇÃO ELETRÔNICA", "INYECCIÓN ELECTRÓNICA", "ELECTRONIC INJECTION"},
    {"INJEÇÃO DIESEL", "INYECCIÓN DIÉSEL", "DIESEL INJECTION"},
    {"Rotação do motor (rpm)", "Régimen del motor (rpm)", "Engine speed (rpm)"},
    {"Temperatura do líquido de arrefecimento (°C)", "Temperatura del refrigerante (°C)", "Coolant temperature (°C)"},
    {"Tensão da bateria (V)", "Tensión de la batería (V)", "Battery voltage (V)"},
    {"Sonda lambda 1 - tensão (V)", "Sonda lambda 1 - tensión (V)", "O2 sensor 1 - voltage (V)"},
    {"Avanço de ignição (°)", "Avance de encendido (°)", "Ignition advance (°)"},
    {"Tempo de injeção (ms)", "Tiempo de inyección (ms)", "Injection time (ms)"},
    {"Estado do compressor do A/C", "Estado del compresor del A/A", "A/C compressor state"},
    {"Avanço de ignição", "Avance de encendido", "Ignition advance"},
    {"Tempo de injeção", "Tiempo de inyección", "Injection time"},
    {"Temperatura do ar admitido", "Temperatura del aire de admisión", "Intake air temperature"},
    {"Pressão no coletor de admissão", "Presión en el múltiple de admisión", "Intake manifold pressure"},
    {"Posição da borboleta", "Posición de la mariposa", "Throttle position"},
    {"Velocidade do veículo", "Velocidad del vehículo", "Vehicle speed"},
    {"Tempo de funcionamento do motor", "Tiempo de funcionamiento del motor", "Engine run time"},
    {"Desligado", "Apagado", "Off"},
    {"Bomba de combustível", "Bomba de combustible", "Fuel pump"},
    {"Verifique o funcionamento do componente", "Verifique el funcionamiento del componente",
     "Check that the component works"},
    {"Ajuste da rotação de marcha lenta", "Ajuste del régimen de ralentí", "Idle speed adjustment"},
    {"O motor está em marcha lenta, acima de 80 °C?", "¿El motor está en ralentí, sobre 80 °C?",
     "Is the engine idling, above 80 °C?"},
    {"Informe a nova rotação de marcha lenta (rpm)", "Informe el nuevo régimen de ralentí (rpm)",
     "Enter the new idle speed (rpm)"},
    {"Sim", "Sí", "Yes"},
    {"pronto para inspeção", "listo para la inspección", "ready for inspection"},
    {"Congelamento de P0300", "Cuadro congelado de P0300", "Freeze frame of P0300"},
    {"Os monitores de prontidão voltam", "Los monitores de preparación vuelven", "The readiness monitors go back"},
};

class Layout : public test::Jornada, public ::testing::WithParamInterface<TTamanho> {
 protected:
  void SetUp() override {
    test::DocumentsFixture::SetUp();
    if (QString(GetParam().idioma) != "PT") FIdioma = QString::fromLatin1(GetParam().idioma);
    ASSERT_TRUE(AbrePrograma(GetParam().largura, GetParam().altura));
  }

  // The walks name what they tap in Portuguese; in another language the same text
  // is looked for as the catalogue, the program's table or the dictionaries give it.
  QStringList Op(const QString& pt) const {
    for (const auto& c : kCatalogo)
      if (pt == U(c.pt)) return {U(Idioma() == "ES" ? c.es : Idioma() == "EN" ? c.en : c.pt)};
    return Traducoes(pt);
  }
  bool Toca(const QString& pt) {
    for (const QString& t : Op(pt))
      if (Clica(t)) return true;
    return false;
  }
  bool TocaLinhaCom(const QString& pt) {
    for (const QString& t : Op(pt))
      if (ClicaLinhaCom(t)) return true;
    return false;
  }
  bool Ve(const QString& pt) const {
    for (const QString& t : Op(pt))
      if (Visivel(t)) return true;
    return false;
  }
  bool VeTrecho(const QString& pt) const {
    const QString tudo = Textos().join('|');
    for (const QString& t : Op(pt))
      if (tudo.contains(t)) return true;
    return false;
  }
  bool Aguarda(const QString& pt, int ms = 60000) { return EsperaQue([&] { return Ve(pt); }, ms); }

  // Where a widget sits: its object names up to the window, unnamed ones by class.
  static QString Caminho(const QWidget* w, const QWidget* janela) {
    QStringList partes;
    for (const QWidget* x = w; x && x != janela; x = x->parentWidget()) {
      if (!x->objectName().isEmpty() && !x->objectName().startsWith("qt_"))
        partes.prepend(x->objectName());
      else if (x == w)
        partes.prepend(x->metaObject()->className());
      if (partes.size() >= 3) break;
    }
    return partes.join('/');
  }

  // Inside a scrolled area a widget may lie beyond what is shown: it is scrolled to.
  static bool DentroDeRolagem(const QWidget* w) {
    for (const QWidget* x = w->parentWidget(); x; x = x->parentWidget())
      if (auto* a = qobject_cast<const QAbstractScrollArea*>(x->parentWidget()); a && a->viewport() == x) return true;
    return false;
  }

  // A widget under a dialog's dimmed layer or behind the page in front is not what
  // the eye meets; what is measured is what is on top.
  static bool Coberto(const QWidget* w, QWidget* janela) {
    const QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    const QPoint centro = r.center();
    if (!janela->rect().contains(centro)) return false;
    QWidget* topo = janela->childAt(centro);
    return topo && topo != w && !w->isAncestorOf(topo) && !topo->isAncestorOf(w);
  }

  void Falha(const QString& tipo, const QWidget* w, const QString& detalhe) {
    const QString chave = FEstado + "|" + tipo + "|" + Caminho(w, Janela());
    if (kFalhasConhecidas.count(chave)) {
      FConhecidasVistas.insert(chave);
      return;
    }
    if (FVistas.insert(chave).second) FProblemas << chave + "  " + detalhe;
  }

  // The keys of the demo dictionaries whose Portuguese text differs from them.
  static const std::set<QString>& Chaves() {
    static const std::set<QString> chaves = [] {
      std::set<QString> r;
      for (const QFileInfo& f : QDir(test::SourceDir() + "/data/demo/dicionarios").entryInfoList({"*.ini"}, QDir::Files)) {
        QFile arquivo(f.filePath());
        if (!arquivo.open(QIODevice::ReadOnly)) continue;
        QString secao;
        for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split('\n')) {
          const QString l = linha.trimmed();
          if (l.startsWith('[') && l.endsWith(']')) secao = l.mid(1, l.size() - 2);
          else if (l.startsWith("PT=") && l.mid(3) != secao && !secao.isEmpty()) r.insert(secao);
        }
      }
      return r;
    }();
    return chaves;
  }

  // A key shown raw: a key of the dictionaries, or words run together as keys are
  // written ("NaoEsquecaScanner").
  void Texto(const QString& texto, const QWidget* w) {
    static const QRegularExpression forma("^[A-Z][a-z]+(?:[A-Z][a-z0-9]+)+$");
    for (const QString& linha : texto.split('\n')) {
      const QString t = linha.simplified();
      if (t.isEmpty()) continue;
      if (Chaves().count(t) || forma.match(t).hasMatch())
        Falha("chave", w, "the dictionary key '" + t + "' is shown as text");
    }
  }

  // A label's text in its box: one line as wide as the box at most; with word wrap,
  // no word wider than the box and every line within its height.
  void Rotulo(QLabel* l) {
    const QString texto = l->text();
    Texto(texto, l);
    if (texto.trimmed().isEmpty() || l->textFormat() == Qt::RichText) return;
    const QFontMetrics fm(l->font());
    const int m = 2 * l->margin() + std::max(0, l->indent());
    const QRect area = l->contentsRect().adjusted(0, 0, -m, -m);
    if (texto.endsWith(U("…")) && !l->toolTip().isEmpty() && l->toolTip() != texto)
      Falha("cortado", l, "'" + l->toolTip() + "' shown as '" + texto + "'");
    if (l->wordWrap()) {
      for (const QString& palavra : texto.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (fm.horizontalAdvance(palavra) > area.width() + 1)
          Falha("quebrado", l,
                QString("the word '%1' (%2 px) is broken in a %3 px box").arg(palavra).arg(fm.horizontalAdvance(palavra)).arg(area.width()));
      const QRect precisa = fm.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap | l->alignment(), texto);
      if (precisa.height() > area.height() + 2)
        Falha("cortado", l,
              QString("'%1' needs %2 px of height, has %3").arg(texto.simplified()).arg(precisa.height()).arg(area.height()));
    } else {
      int largura = 0;
      const QStringList linhas = texto.split('\n');
      for (const QString& linha : linhas) largura = std::max(largura, fm.horizontalAdvance(linha));
      if (largura > area.width() + 1)
        Falha("cortado", l, QString("'%1' is %2 px wide in a %3 px box").arg(texto.simplified()).arg(largura).arg(area.width()));
      const int altura = linhas.size() * fm.lineSpacing() - fm.leading();
      if (altura > area.height() + 2)
        Falha("cortado", l, QString("'%1' is %2 px high in a %3 px box").arg(texto.simplified()).arg(altura).arg(area.height()));
    }
  }

  // A button's text and icon within the room its style leaves inside its border and padding.
  void Botao(QAbstractButton* b) {
    Texto(b->text(), b);
    const QString texto = b->text();
    if (auto* p = qobject_cast<QPushButton*>(b); p && !texto.isEmpty()) {
      QStyleOptionButton o;
      o.initFrom(p);
      o.text = texto;
      o.icon = p->icon();
      o.iconSize = p->iconSize();
      if (p->isFlat()) o.features |= QStyleOptionButton::Flat;
      const QRect area = p->style()->subElementRect(QStyle::SE_PushButtonContents, &o, p);
      const QFontMetrics fm(p->font());
      int largura = 0;
      for (const QString& linha : texto.split('\n')) largura = std::max(largura, fm.horizontalAdvance(linha));
      if (!p->icon().isNull()) largura += p->iconSize().width() + 4;
      if (largura > area.width() + 1)
        Falha("cortado", b, QString("'%1' needs %2 px, the button leaves %3").arg(texto.simplified()).arg(largura).arg(area.width()));
      const int altura = int(texto.split('\n').size()) * fm.lineSpacing() - fm.leading();
      if (altura > area.height() + 2)
        Falha("cortado", b, QString("'%1' needs %2 px of height, the button leaves %3").arg(texto.simplified()).arg(altura).arg(area.height()));
    } else if (auto* c = qobject_cast<QCheckBox*>(b)) {
      QStyleOptionButton o;
      o.initFrom(c);
      o.text = texto;
      const QRect quadrado = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, c);
      if (std::min(quadrado.width(), quadrado.height()) < kQuadradoMinimo)
        Falha("pequeno", b, QString("its box is %1 x %2 px").arg(quadrado.width()).arg(quadrado.height()));
      const QRect area = c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c);
      const int largura = QFontMetrics(c->font()).horizontalAdvance(texto);
      if (!texto.isEmpty() && largura > area.width() + 1)
        Falha("cortado", b, QString("'%1' needs %2 px, has %3").arg(texto).arg(largura).arg(area.width()));
    }
    if (b->isEnabled() && std::min(b->width(), b->height()) < kToqueMinimo)
      Falha("pequeno", b, QString("'%1' is %2 x %3 px").arg(texto.isEmpty() ? b->accessibleName() : texto).arg(b->width()).arg(b->height()));
  }

  void Abas(QTabBar* t) {
    const QFontMetrics fm(t->font());
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i)) continue;
      Texto(t->tabText(i), t);
      const QRect r = t->tabRect(i);
      if (std::min(r.width(), r.height()) < kToqueMinimo)
        Falha("pequeno", t, QString("the tab '%1' is %2 x %3 px").arg(t->tabText(i)).arg(r.width()).arg(r.height()));
      if (fm.horizontalAdvance(t->tabText(i)) > r.width())
        Falha("cortado", t, QString("the tab '%1' is cut").arg(t->tabText(i)));
    }
  }

  void Lista(QAbstractItemView* v) {
    auto* m = v->model();
    if (!m) return;
    const int n = std::min(m->rowCount(v->rootIndex()), 60);
    for (int i = 0; i < n; ++i) {
      const QModelIndex x = m->index(i, 0, v->rootIndex());
      if (auto* lv = qobject_cast<QListView*>(v); lv && lv->isRowHidden(i)) continue;
      Texto(x.data(Qt::DisplayRole).toString(), v);
      const QRect r = v->visualRect(x);
      if (r.isValid() && r.height() < kToqueMinimo && v->isEnabled() && (m->flags(x) & Qt::ItemIsEnabled))
        Falha("pequeno", v, QString("the row '%1' is %2 px high").arg(x.data(Qt::DisplayRole).toString().simplified()).arg(r.height()));
      // A card of an icon view draws its words under its picture: none may be broken.
      if (auto* lv = qobject_cast<QListView*>(v); lv && lv->viewMode() == QListView::IconMode && r.isValid()) {
        // Cards are all seen at once: none lies beyond the view (a second row cut off).
        if (!lv->viewport()->rect().adjusted(-1, -1, 1, 1).contains(r))
          Falha("fora", v, QString("the card '%1' lies beyond the view").arg(x.data(Qt::DisplayRole).toString().simplified()));
        QFont f = v->font();
        if (x.data(Qt::FontRole).canConvert<QFont>()) f = x.data(Qt::FontRole).value<QFont>();
        const QFontMetrics fm(f);
        for (const QString& palavra : x.data(Qt::DisplayRole).toString().split(' ', Qt::SkipEmptyParts))
          if (fm.horizontalAdvance(palavra) > r.width() - 8)
            Falha("quebrado", v, QString("the word '%1' of a card is wider than the card").arg(palavra));
      }
    }
  }

  // The place of a widget: within the window, and within the widget that holds it
  // (a part that lies beyond it is cut off) unless it scrolls there.
  void Lugar(QWidget* w) {
    QWidget* janela = Janela();
    if (DentroDeRolagem(w)) return;
    const QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
    if (!janela->rect().adjusted(-1, -1, 1, 1).contains(r)) {
      Falha("fora", w, QString("at %1,%2 %3 x %4 in a %5 x %6 window").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(janela->width()).arg(janela->height()));
      return;
    }
    QWidget* pai = w->parentWidget();
    if (pai && pai != janela && !w->isWindow() && !pai->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
      Falha("fora", w, QString("cut by %1: at %2,%3 %4 x %5 in %6 x %7").arg(Caminho(pai, janela)).arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()).arg(pai->width()).arg(pai->height()));
  }

  void Percorre(QWidget* w) {
    if (!w->isVisible()) return;
    const bool medido = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                        qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w);
    if (medido && w->width() > 0 && w->height() > 0 && !Coberto(w, Janela())) {
      Lugar(w);
      if (auto* l = qobject_cast<QLabel*>(w)) Rotulo(l);
      else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // The clear button a field draws inside itself is part of the field.
        if (!qobject_cast<QLineEdit*>(w->parentWidget())) Botao(b);
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->isEnabled() && e->height() < kToqueMinimo)
          Falha("pequeno", e, QString("the field is %1 px high").arg(e->height()));
      } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEnabled() && c->height() < kToqueMinimo) Falha("pequeno", c, QString("%1 px high").arg(c->height()));
      } else if (auto* t = qobject_cast<QTabBar*>(w)) Abas(t);
      else if (auto* v = qobject_cast<QAbstractItemView*>(w)) Lista(v);
    }
    if (auto* s = qobject_cast<QScrollBar*>(w); s && s->isEnabled() && s->maximum() > s->minimum()) {
      const int espessura = s->orientation() == Qt::Vertical ? s->width() : s->height();
      if (espessura < kToqueMinimo) Falha("pequeno", s, QString("the scroll bar is %1 px thick").arg(espessura));
    }
    for (QObject* o : w->children())
      if (auto* f = qobject_cast<QWidget*>(o)) Percorre(f);
  }

  // Measures everything on screen now, under the name of this state.
  void Mede(const QString& estado) {
    Avanca(300);
    FEstado = estado;
    FEstadosMedidos << estado;
    Percorre(Janela());
  }

  void Relata() {
    const QString tamanho = QString("%1x%2 %3").arg(GetParam().largura).arg(GetParam().altura).arg(Idioma());
    EXPECT_TRUE(FProblemas.isEmpty()) << "at " << tamanho.toStdString() << ", " << FProblemas.size()
                                      << " things do not fit:\n  " << FProblemas.join("\n  ").toStdString();
    // A known failure whose state was measured but which no longer shows is mended:
    // it leaves the list.
    for (const QString& k : kFalhasConhecidas)
      if (FEstadosMedidos.contains(k.section('|', 0, 0)) && !FConhecidasVistas.count(k))
        std::printf("layout: at %s the known failure %s no longer shows: take it off the list\n", qPrintable(tamanho),
                    qPrintable(k));
  }

  QString FEstado;
  QStringList FProblemas;
  QStringList FEstadosMedidos;
  std::set<QString> FVistas;
  std::set<QString> FConhecidasVistas;
};

// Light vehicle J1's way: the start page and its menu, the catalogue pages, the
// system page and its lists, the diagnosis with its faults, parameters, values in
// both layouts, graph, actuator and adjustment, and the exit question.
TEST_P(Layout, TheLightVehiclesScreensFitTheWindow) {
  Mede("inicio");
  ASSERT_TRUE(Toca(U("Menu"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Meu Vexlin"))) << Tela();
  Mede("menu");
  ASSERT_TRUE(Toca(U("Menu"))) << Tela();

  ASSERT_TRUE(Toca(U("Veículos leves"))) << Tela();
  ASSERT_TRUE(Aguarda(U("FIAT"))) << Tela();
  Mede("montadoras");
  ASSERT_TRUE(Toca(U("FIAT"))) << Tela();
  ASSERT_TRUE(Aguarda(U("PALIO"))) << Tela();
  Mede("grupos");
  ASSERT_TRUE(Toca(U("PALIO"))) << Tela();
  ASSERT_TRUE(Aguarda(U("PALIO FIRE 1.0 FLEX"))) << Tela();
  Mede("modelos");
  ASSERT_TRUE(Toca(U("PALIO FIRE 1.0 FLEX"))) << Tela();
  ASSERT_TRUE(Aguarda(U("INJEÇÃO ELETRÔNICA"))) << Tela();
  Mede("categorias");
  ASSERT_TRUE(Toca(U("INJEÇÃO ELETRÔNICA"))) << Tela();
  ASSERT_TRUE(TocaLinhaCom(U("MAGNETI MARELLI IAW 4SF"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Executar Diagnóstico"))) << Tela();
  Mede("sistema_localizacao");
  ASSERT_TRUE(Toca(U("Adaptador"))) << Tela();
  Mede("sistema_adaptador");
  for (const char* lista : {"Falhas", "Atuadores", "Ajustes", "Parâmetros"}) {
    ASSERT_TRUE(Toca(U(lista))) << lista << Tela();
    Mede(QString("lista_") + U(lista));
    ASSERT_TRUE(Toca(U("Voltar"))) << Tela();
    ASSERT_TRUE(Aguarda(U("Executar Diagnóstico"))) << Tela();
  }

  ASSERT_TRUE(Toca(U("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Comunicação ativa"), 120000)) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Ve(U("Comunicação ativa")); })) << Tela();
  Mede("diagnostico");
  ASSERT_TRUE(Toca(U("Solicitar Falhas"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return !Textos().filter(QRegularExpression("^P[0-9A-F]{4}")).isEmpty(); })) << Tela();
  if (Aguarda(U("Bem vindo à plataforma Brevanta. Vamos apresentar as novas funcionalidades dessa fantástica ferramenta."), 3000)) {
    Mede("tutorial");
    for (int i = 0; i < 8 && Toca(U("Próximo")); ++i) {
    }
    if (!Toca(U("Concluir"))) Toca(U("Fechar"));
  }
  Mede("falhas");

  ASSERT_TRUE(Toca(U("PARÂMETROS"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Inicia Contínuo"))) << Tela();
  Mede("parametros");
  for (const char* p : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)", "Avanço de ignição (°)", "Tempo de injeção (ms)",
                        "Estado do compressor do A/C"})
    ASSERT_TRUE(Toca(U(p))) << p << Tela();
  ASSERT_TRUE(Toca(U("Inicia Contínuo"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Finalizar"))) << Tela();
  Avanca(3000);
  Mede("valores");
  ASSERT_TRUE(Toca(U("s/ Visualgraph"))) << Tela();
  Avanca(2000);
  Mede("valores_lista");
  // A state is shown in the catalogue's words, whole.
  EXPECT_TRUE(Ve(U("Desligado"))) << Tela();
  ASSERT_TRUE(Toca(U("c/ Visualgraph"))) << Tela();
  Avanca(1000);
  for (const char* p : {"Rotação do motor (rpm)", "Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)"})
    ASSERT_TRUE(Toca(U(p))) << p << Tela();
  ASSERT_TRUE(Toca(U("Gráfico"))) << Tela();
  Avanca(5000);
  Mede("grafico");
  ASSERT_TRUE(Toca(U("Voltar"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Finalizar"))) << Tela();
  ASSERT_TRUE(Toca(U("Finalizar"))) << Tela();

  // The values with one parameter (its card fills the area; then as a gauge), four
  // (two by two or a row) and twelve (five drawn by Visualgraph and seven in the
  // list: each view keeps the grid).
  ASSERT_TRUE(Aguarda(U("Inicia Contínuo"))) << Tela();
  for (const char* p : {"Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)", "Avanço de ignição (°)", "Tempo de injeção (ms)",
                        "Estado do compressor do A/C"})
    ASSERT_TRUE(Toca(U(p))) << p << Tela();
  auto valores = [&](const QString& estado) {
    ASSERT_TRUE(Toca(U("Inicia Contínuo"))) << Tela();
    ASSERT_TRUE(Aguarda(U("Finalizar"))) << Tela();
    Avanca(3000);
    Mede(estado);
  };
  auto fim = [&] {
    ASSERT_TRUE(Toca(U("Finalizar"))) << Tela();
    ASSERT_TRUE(Aguarda(U("Inicia Contínuo"))) << Tela();
  };
  valores("valores_um");
  ASSERT_TRUE(Toca(U("Mostrar como mostrador"))) << Tela();
  Avanca(1000);
  Mede("valores_um_mostrador");
  fim();
  for (const char* p : {"Temperatura do líquido de arrefecimento (°C)", "Tensão da bateria (V)",
                        "Sonda lambda 1 - tensão (V)"})
    ASSERT_TRUE(Toca(U(p))) << p << Tela();
  valores("valores_quatro");
  fim();
  for (const char* p : {"Avanço de ignição", "Tempo de injeção", "Estado do compressor do A/C",
                        "Temperatura do ar admitido", "Pressão no coletor de admissão", "Posição da borboleta",
                        "Velocidade do veículo", "Tempo de funcionamento do motor"})
    ASSERT_TRUE(TocaLinhaCom(U(p))) << p << Tela();
  valores("valores_doze");
  ASSERT_TRUE(Toca(U("s/ Visualgraph"))) << Tela();
  Avanca(2000);
  Mede("valores_doze_lista");
  ASSERT_TRUE(Toca(U("Finalizar"))) << Tela();

  ASSERT_TRUE(Aguarda(U("ATUADORES"))) << Tela();
  ASSERT_TRUE(Toca(U("ATUADORES"))) << Tela();
  Mede("atuadores");
  ASSERT_TRUE(Toca(U("Bomba de combustível"))) << Tela();
  ASSERT_TRUE(Toca(U("Iniciar teste"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Toca(U("Iniciar")); }, 10000)) << Tela();
  ASSERT_TRUE(Aguarda(U("Verifique o funcionamento do componente"))) << Tela();
  Mede("atuador_em_teste");
  Avanca(2000);
  ASSERT_TRUE(Toca(U("Fechar"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Iniciar teste"))) << Tela();
  ASSERT_TRUE(Toca(U("AJUSTES"))) << Tela();
  ASSERT_TRUE(Toca(U("Ajuste da rotação de marcha lenta"))) << Tela();
  ASSERT_TRUE(Toca(U("Iniciar ajuste"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return Toca(U("Iniciar")); }, 10000)) << Tela();
  ASSERT_TRUE(Aguarda(U("O motor está em marcha lenta, acima de 80 °C?"))) << Tela();
  Mede("ajuste_pergunta");
  ASSERT_TRUE(Toca(U("Sim"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return VeTrecho(U("Informe a nova rotação de marcha lenta (rpm)")); })) << Tela();
  Mede("ajuste_entrada");
  Digita("0850");
  ASSERT_TRUE(Toca(U("OK"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Iniciar ajuste"), 20000)) << Tela();

  ASSERT_TRUE(Toca(U("Fechar o diagnóstico"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Deseja encerrar o diagnóstico?"))) << Tela();
  Mede("encerrar_pergunta");
  ASSERT_TRUE(Toca(U("OK"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Não esqueça o equipamento conectado ao veículo"))) << Tela();
  ASSERT_TRUE(Toca(U("OK"))) << Tela();
  ASSERT_TRUE(Toca(U("Início"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Veículos leves"))) << Tela();
  Mede("inicio_de_volta");
  Relata();
}

// Heavy vehicle J5's way to the choice of two cables, and the exit question.
TEST_P(Layout, TheHeavyVehiclesCableChoiceFitsTheWindow) {
  ASSERT_TRUE(Toca(U("Veículos pesados"))) << Tela();
  for (const QString& p : {U("SCANIA (PESADOS)"), U("SÉRIE R"), U("R 450 A6X4"), U("INJEÇÃO DIESEL")}) {
    ASSERT_TRUE(Aguarda(p)) << p.toStdString() << Tela();
    if (p.startsWith("SCANIA")) Mede("montadoras_pesados");
    ASSERT_TRUE(Toca(p)) << p.toStdString() << Tela();
  }
  ASSERT_TRUE(TocaLinhaCom(U("SCANIA EMS S8"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Toca(U("Adaptador 2"))) << Tela();
  Mede("sistema_dois_adaptadores");
  ASSERT_TRUE(Toca(U("Executar Diagnóstico"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Escolha o adaptador"), 60000)) << Tela();
  Mede("escolha_adaptador");
  ASSERT_TRUE(Toca(U("Voltar"))) << Tela();
  ASSERT_TRUE(Toca(U("Início"))) << Tela();
  ASSERT_TRUE(Toca(U("Sair do programa"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Deseja fechar o programa?"), 5000)) << Tela();
  Mede("sair_pergunta");
  ASSERT_TRUE(Toca(U("Cancelar"))) << Tela();
  Relata();
}

// The settings page with the adapter's choices: the kind, the ELM327's speed and
// the field of a port typed by hand.
TEST_P(Layout, TheAdapterSettingsFitTheWindow) {
  ASSERT_TRUE(Toca(U("Menu"))) << Tela();
  ASSERT_TRUE(Toca(U("Configurações"))) << Tela();
  ASSERT_TRUE(Aguarda(U("CONFIGURAÇÕES"), 5000)) << Tela();
  Mede("configuracoes");
  ASSERT_TRUE(Toca(U("ELM327"))) << Tela();
  ASSERT_TRUE(TocaLinhaCom(U("Outra porta"))) << Tela();
  ASSERT_TRUE(Toca(U("Caminho da porta, por exemplo /dev/ttyUSB1"))) << Tela();
  Digita("/dev/ttyUSB3");
  Mede("configuracoes_outra_porta");
  Relata();
}

// The generic diagnosis through the demo ELM327 adapter: each view, the clear
// question and the report, read as the mechanic goes through them.
TEST_P(Layout, TheGenericDiagnosisViewsFitTheWindow) {
  FAdaptador = TEscolhaAdaptador{TTipoAdaptador::Elm327, U("/dev/tovra-demo-elm327"), 38400};
  ASSERT_TRUE(AbrePrograma(GetParam().largura, GetParam().altura));
  ASSERT_TRUE(Toca(U("Diagnóstico genérico"))) << Tela();
  ASSERT_TRUE(Aguarda(U("VIN: 9BWAB45U0ET123456"))) << Tela();
  Mede("generico_veiculo");
  ASSERT_TRUE(Toca(U("Prontidão"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return VeTrecho(U("pronto para inspeção")); })) << Tela();
  Mede("generico_prontidao");
  ASSERT_TRUE(Toca(U("Falhas"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return VeTrecho(U("Congelamento de P0300")); })) << Tela();
  Mede("generico_falhas");
  ASSERT_TRUE(Toca(U("Apagar falhas"))) << Tela();
  ASSERT_TRUE(EsperaQue([&] { return VeTrecho(U("Os monitores de prontidão voltam")); })) << Tela();
  Mede("generico_apagar_pergunta");
  ASSERT_TRUE(Toca(U("Cancelar"))) << Tela();
  ASSERT_TRUE(Toca(U("Parâmetros"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Rotação do motor (rpm)"))) << Tela();
  ASSERT_TRUE(Toca(U("Rotação do motor (rpm)"))) << Tela();
  Mede("generico_parametros");
  ASSERT_TRUE(Toca(U("Testes de monitores"))) << Tela();
  Avanca(500);
  Mede("generico_testes");
  ASSERT_TRUE(Toca(U("Relatório"))) << Tela();
  ASSERT_TRUE(Toca(U("Gerar relatório"))) << Tela();
  Mede("generico_relatorio");
  ASSERT_TRUE(Toca(U("Fechar o diagnóstico"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Deseja encerrar o diagnóstico?"))) << Tela();
  ASSERT_TRUE(Toca(U("OK"))) << Tela();
  ASSERT_TRUE(Aguarda(U("Veículos leves"))) << Tela();
  Relata();
}

// The main window opens over the screen's free area even where no window manager
// maximises it, and never smaller than it may be.
TEST(JanelaPrincipal, OpensOverTheScreensFreeAreaWithoutAWindowManager) {
  QScreen* tela = QGuiApplication::primaryScreen();
  ASSERT_NE(tela, nullptr);
  const QRect livre = tela->availableGeometry();
  QWidget pequena;
  pequena.setMinimumSize(320, 200);
  MostraMaximizada(pequena);
  EXPECT_TRUE(pequena.isMaximized());
  EXPECT_EQ(pequena.size(), livre.size());
  // A window whose minimum is larger than the screen keeps its minimum.
  QWidget grande;
  grande.setMinimumSize(livre.width() + 200, livre.height() + 100);
  MostraMaximizada(grande);
  EXPECT_GE(grande.width(), livre.width() + 200);
  EXPECT_GE(grande.height(), livre.height() + 100);
}

// The four sizes in Portuguese, Spanish and English: the Spanish and English texts
// are longer or shorter than the Portuguese ones the screens were drawn for.
std::vector<TTamanho> TamanhosEIdiomas() {
  std::vector<TTamanho> r;
  for (const char* idioma : {"PT", "ES", "EN"})
    for (const auto& [l, a] : {std::pair{1024, 640}, std::pair{1280, 800}, std::pair{1366, 768}, std::pair{1920, 1080}})
      r.push_back(TTamanho{l, a, idioma});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, Layout, ::testing::ValuesIn(TamanhosEIdiomas()),
                         [](const ::testing::TestParamInfo<TTamanho>& i) {
                           const std::string idioma = i.param.idioma;
                           return std::to_string(i.param.largura) + "x" + std::to_string(i.param.altura) +
                                  (idioma == "PT" ? "" : "_" + idioma);
                         });

}  // namespace
