// tovra-cli catalogue --db PATH <sub>: read-only look inside a catalogue database.
//
//   version                               creation date of the catalogue
//   counts                                rows per table
//   groups  --modelo M --sistema S        association id, group ids and menu counts
//   faults  --modelo M --sistema S        the fault catalogue of the association
//   systems --modelo M                    the systems of a model with adapter and years
//
// --teste reads the tables as test mode does (the twin tables ignored).
#include <QFileInfo>

#include "app/cli.h"
#include "common/idioma.h"
#include "common/textos.h"
#include "catalogue/colunas_idioma.h"
#include "catalogue/controller.h"
#include "catalogue/dmtovra.h"

namespace tovra::cli {
namespace {

bool Inteiro(const TArgs& a, const QString& nome, qint64& v) {
  bool ok = false;
  v = a.Opcao(nome).toLongLong(&ok);
  if (!ok) Err(Tx("--%1 precisa de um número").arg(nome));
  return ok;
}

int Catalogo(const TArgs& a) {
  QString db = a.Opcao("db");
  // "--teste groups" reads as the option teste with the value "groups".
  QString sub = a.Posicionais().isEmpty() ? a.Opcao("teste") : a.Posicionais().first();
  if (db.isEmpty() || sub.isEmpty()) {
    Err(Tx("uso") + ": tovra-cli catalogue --db PATH [--teste] version|counts|groups|faults|systems [--modelo M] [--sistema S]");
    return 2;
  }
  if (QFileInfo(db).isDir()) db = db + "/Tovra.s3db";
  TDmTovra dm;
  if (!dm.AbreSomenteLeitura(db)) {
    Err(Tx("não foi possível abrir %1").arg(db));
    return 1;
  }
  TCatalogo cat(dm);
  cat.DefineModoTeste(a.TemOpcao("teste"));
  try {
    if (sub == "version") {
      Out(TextoVersaoLocal(&dm));
      return 0;
    }
    if (sub == "counts") {
      auto t = dm.Search("SELECT NAME FROM sqlite_master WHERE TYPE = 'table' ORDER BY NAME");
      for (t->First(); !t->Eof(); t->Next()) {
        const QString n = t->Field(0).AsString();
        auto c = dm.Search("SELECT COUNT(*) FROM [" + QString(n).replace("]", "]]") + "]");
        Out(QString("%1 %2").arg(n, -32).arg(c->Field(0).AsInteger()));
      }
      return 0;
    }
    qint64 m = 0, s = 0;
    if (sub == "systems") {
      if (!Inteiro(a, "modelo", m)) return 2;
      // The system's name and its group's title in the run's language (Portuguese
      // where the catalogue has none), the group's title taken off the name.
      const QString idioma = IdiomaDasColunas(dm, TIdioma::Atual());
      auto q = dm.Search(
          "SELECT A.ID_SISTEMA, " + ColunaIdioma("S.", "NOME_SISTEMA_", idioma) +
          ", S.ID_SIGLA, A.ANO_DE, A.ANO_ATE, A.ID_ADAP, " + ColunaIdioma("SS.", "TITULO_", idioma) +
          " FROM ASSOCIACAO_MODELO_SISTEMA A LEFT JOIN SISTEMAS S ON S.ID_SISTEMA = A.ID_SISTEMA "
          "LEFT JOIN SIGLAS_SISTEMA SS ON SS.ID_SIGLA = S.ID_SIGLA WHERE A.ID_MODELO = ? "
          "ORDER BY S.ID_SIGLA, A.ID_SISTEMA",
          {m});
      for (q->First(); !q->Eof(); q->Next()) {
        const QString sigla = q->Field(6).AsString();
        Out(QString("%1 %2 %3%4 ")
                .arg(q->Field(0).AsInteger(), 6)
                .arg(q->Field(2).AsString(), -4)
                .arg(TCatalogo::SistemaSemSigla(sigla, q->Field(1).AsString()))
                .arg(TCatalogo::TextoAnos(q->Field(3).AsString(), q->Field(4).AsString())) +
            Tx("adaptador %1").arg(q->Field(5).AsInteger()));
      }
      return 0;
    }
    if (!Inteiro(a, "modelo", m) || !Inteiro(a, "sistema", s)) return 2;
    TGruposAssociacao g;
    if (!cat.GruposAssociacao(m, s, g)) {
      Err(Tx("sem associação do modelo %1 com o sistema %2").arg(m).arg(s));
      return 1;
    }
    if (sub == "groups") {
      const TAdaptadorAssociacao ad = cat.AdaptadorAssociacao(m, s);
      Out(Tx("associação %1").arg(g.associacao));
      Out(Tx("falhas %1 genérico %2 parâmetros %3 visualgraph %4 ajustes %5 atuadores %6")
              .arg(g.falhas).arg(g.falhasGen).arg(g.parametros).arg(g.visualGraph).arg(g.ajustes).arg(g.atuadores));
      Out(Tx("qtd falhas %1 parâmetros %2 atuadores %3 ajustes %4")
              .arg(cat.QtdFalhas(m, s)).arg(cat.QtdParametros(m, s)).arg(cat.QtdAtuadores(m, s)).arg(cat.QtdAjustes(m, s)));
      Out(Tx("adaptador %1").arg(QString::number(ad.id) + " " + ad.nome));
      return 0;
    }
    if (sub == "faults") {
      for (const TRegFalha& f : cat.CarregaFalhas(g))
        Out(QString("%1 %2 %3 %4 %5").arg(f.falhaPC, -7).arg(f.codHexa, -6).arg(f.scannerID, 5).arg(f.grupoID, 6).arg(f.descricao));
      return 0;
    }
  } catch (const std::exception& e) {
    Err(QString::fromUtf8(e.what()));
    return 1;
  }
  Err(Tx("subcomando desconhecido: %1").arg(sub));
  return 2;
}

TCliRegistro rCatalogo{"catalogue", "examina um banco de catálogo (só leitura): version, counts, groups, faults, systems",
                       &Catalogo};

}  // namespace
}  // namespace tovra::cli
