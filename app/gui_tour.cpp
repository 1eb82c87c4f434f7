// The tour: the demo offscreen, one picture per screen state and tour.json.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <cstdio>

#include "app/gui_demo.h"
#include "common/dialogos.h"
#include "common/protege.h"
#include "common/tempo.h"
#include "screens/frminicial.h"
#include "screens/tour.h"

namespace tovra {

int ExecutaTour(TfrmInicial& inicial, TTempoVirtual& tempo, TDemo& demo, const QString& pastaTour) {
  QDir().mkpath(pastaTour);
  const QString pasta = QDir(pastaTour).absolutePath() + "/";
  QJsonArray indice;
  inicial.resize(1280, 800);
  inicial.show();

  TContextoTour ctx;
  ctx.Inicial = &inicial;
  ctx.Tempo = &tempo;
  ctx.Pasta = pasta;
  ctx.PortaSimulador = demo.PortaSimulador();
  ctx.UrlServidor = demo.UrlServidor();
  ctx.Avanca = [&](int ms) { tempo.Avanca(ms); };
  ctx.Foto = [&](const QString& arquivo) {
    tempo.Processa();
    const QPixmap px = inicial.grab();
    px.save(pasta + arquivo + ".png");
    const TFotoTela f = DescreveJanela(inicial);
    QJsonObject o;
    o["file"] = arquivo + ".png";
    o["screen"] = f.Tela;
    if (!f.Pagina.isEmpty()) o["page"] = f.Pagina;
    if (!f.Dialogo.isEmpty()) o["dialog"] = f.Dialogo;
    o["texts"] = QJsonArray::fromStringList(f.Textos);
    indice.append(o);
    std::printf("tour: %s\n", qPrintable(arquivo + ".png"));
    std::fflush(stdout);
  };

  // The start, up to the start page.
  inicial.Inicia();
  for (int i = 0; i < 600 && !inicial.Pronto() && !inicial.Encerrado(); ++i) tempo.Avanca(100);
  if (!inicial.Pronto()) {
    std::fprintf(stderr, "tour: the start page was not reached\n");
    ctx.Foto("falha_inicio");
  } else {
    ctx.Foto("inicio");
    for (const TEstadoTour& e : EstadosTour()) {
      const bool ok = Protege("TourErro", [&] { e.Passo(ctx); });
      if (!ok) std::fprintf(stderr, "tour: state group %s failed\n", qPrintable(e.Nome));
      TDialogos::HideMensagens();
      if (TDialogos::EntradaAberta()) TDialogos::EntradaCancel();
      tempo.Processa();
    }
  }
  QFile f(pasta + "tour.json");
  if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(indice).toJson());
  std::printf("tour: %d pictures in %s\n", int(indice.size()), qPrintable(pasta));
  return inicial.Pronto() ? 0 : 1;
}

}  // namespace tovra
