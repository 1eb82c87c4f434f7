/*
 * Turns the JSON text of a scenario into TSimCenario; every section and key is optional, and what
 * is missing keeps the struct's default. Any malformed value throws std::runtime_error or a JSON
 * library exception. LeCenario catches it into erro and nullopt, so no half-read scenario is
 * returned. TSimMovimento::Valor evaluates the movement curves, and Comportamento gives each
 * system its configured behaviour or a shared default.
 */
#include "sim/cenario.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QtMath>
#include <nlohmann/json.hpp>

#include "device/hexa.h"

namespace tovra::sim {

namespace {
using J = nlohmann::ordered_json;

// A number is taken as its JSON text, so "numeroSerie": 5 reads as "5" and 1.5 as "1.5"; any other
// type throws.
QString Texto(const J& o, const char* k, const QString& padrao) {
  if (!o.contains(k)) return padrao;
  const J& v = o[k];
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number()) return QString::fromStdString(v.dump());
  throw std::runtime_error(std::string("campo ") + k + " deve ser texto");
}

// Hex text with spaces trimmed: "80" gives 128, while "1FF" (511), "-1" or text that is not hex
// throws.
int Opcode(const QString& t) {
  bool ok = false;
  const int v = t.trimmed().toInt(&ok, 16);
  if (!ok || v < 0 || v > 255) throw std::runtime_error("opcode inválido: " + t.toStdString());
  return v;
}

// At most two numbers, written in order over the defaults: [12] sets only the first and leaves the
// second as it was. An absent key changes nothing.
void DoisInteiros(const J& o, const char* k, int (&destino)[2]) {
  if (!o.contains(k)) return;
  const J& v = o[k];
  if (!v.is_array() || v.size() > 2) throw std::runtime_error(std::string(k) + " deve ser uma lista de dois números");
  for (size_t i = 0; i < v.size(); ++i) destino[i] = v[i].get<int>();
}

// The type defaults to oscila, and each type reads only its own keys. Conta reads no period and
// keeps 1000, so only a zero or negative period that is given fails the check.
TSimMovimento LeMovimento(const J& o) {
  TSimMovimento m;
  const std::string tipo = o.value("tipo", std::string("oscila"));
  using T = TSimMovimento::TTipo;
  if (tipo == "oscila") {
    m.tipo = T::Oscila;
    m.a = o.value("centro", 0.0);
    m.amplitude = o.value("amplitude", 0.0);
    m.ruido = o.value("ruido", 0.0);
    m.periodoMs = o.value("periodoMs", 1000);
  } else if (tipo == "aquece") {
    m.tipo = T::Aquece;
    m.a = o.value("de", 0.0);
    m.b = o.value("ate", 0.0);
    m.periodoMs = o.value("duracaoMs", 60000);
  } else if (tipo == "alterna") {
    m.tipo = T::Alterna;
    m.a = o.value("baixo", 0.0);
    m.b = o.value("alto", 0.0);
    m.periodoMs = o.value("periodoMs", 1000);
  } else if (tipo == "conta") {
    m.tipo = T::Conta;
    m.a = o.value("de", 0.0);
  } else {
    throw std::runtime_error("movimento: tipo desconhecido " + tipo);
  }
  if (m.periodoMs <= 0) throw std::runtime_error("movimento: o período deve ser positivo");
  return m;
}
}  // namespace

double TSimMovimento::Valor(qint64 t) const {
  const double p = periodoMs;
  switch (tipo) {
    case TTipo::Oscila:
      return a + amplitude * qSin(2 * M_PI * double(t) / p) + ruido * qSin(2 * M_PI * double(t) / (0.37 * p) + 1.0);
    case TTipo::Aquece:
      return a + (b - a) * std::clamp(double(t) / p, 0.0, 1.0);
    case TTipo::Alterna:
      return (t / std::max<qint64>(1, periodoMs / 2)) % 2 == 0 ? a : b;
    case TTipo::Conta:
      return a + double(t / 1000);
  }
  // Reached only by a tipo outside the four cases.
  return a;
}

std::optional<TSimCenario> LeCenario(const QByteArray& json, QString& erro, const QString& pasta) {
  try {
    const J j = J::parse(json.toStdString());
    if (!j.is_object()) throw std::runtime_error("o cenário deve ser um objeto JSON");
    TSimCenario c;
    if (j.contains("identidade")) {
      const J& i = j["identidade"];
      c.identidade.tipoModelo = i.value("tipoModelo", c.identidade.tipoModelo);
      c.identidade.numeroSerie = Texto(i, "numeroSerie", c.identidade.numeroSerie);
      c.identidade.versaoFirmware = Texto(i, "versaoFirmware", c.identidade.versaoFirmware);
      c.identidade.versaoHardware = Texto(i, "versaoHardware", c.identidade.versaoHardware);
      c.identidade.versaoBootloader = Texto(i, "versaoBootloader", c.identidade.versaoBootloader);
      c.identidade.idioma = Texto(i, "idioma", c.identidade.idioma);
    }
    if (j.contains("dispositivo")) {
      const J& d = j["dispositivo"];
      auto& x = c.dispositivo;
      x.servicePack = d.value("servicePack", x.servicePack);
      x.empresaID = d.value("empresaID", x.empresaID);
      x.uuid = Texto(d, "uuid", x.uuid);
      x.relogio = Texto(d, "relogio", x.relogio);
      x.arquivos = Texto(d, "arquivos", x.arquivos);
      x.intervaloContinuoMs = d.value("intervaloContinuoMs", x.intervaloContinuoMs);
      x.layoutFalhas = Texto(d, "layoutFalhas", x.layoutFalhas);
      x.zintra = d.value("zintra", x.zintra);
      for (const J& z : d.value("zintraSistemas", J::array())) x.zintraSistemas << z.get<int>();
      x.falhasGenericas = d.value("falhasGenericas", x.falhasGenericas);
      // A relative folder is resolved against the scenario's folder; with no pasta it stays as
      // written.
      if (!x.arquivos.isEmpty() && !pasta.isEmpty() && QDir::isRelativePath(x.arquivos))
        x.arquivos = QDir(pasta).absoluteFilePath(x.arquivos);
      x.qtdDiagnosticos = d.value("qtdDiagnosticos", x.qtdDiagnosticos);
      x.ackLogJunto = d.value("ackLogJunto", x.ackLogJunto);
      // These checks run only when "dispositivo" is given, and the defaults already pass them.
      // relogio is checked for length only, so any twelve characters pass.
      static const QStringList layouts = {"16", "17", "32", "34", "36"};
      if (!layouts.contains(x.layoutFalhas)) throw std::runtime_error("layoutFalhas deve ser 16, 17, 32, 34 ou 36");
      if (x.relogio.size() != 12) throw std::runtime_error("relogio deve ter 12 dígitos");
    }
    c.pronto = j.value("pronto", c.pronto);
    if (j.contains("falhas")) {
      const J& f = j["falhas"];
      c.falhas.silencio = f.value("silencio", false);
      c.falhas.checksumErradoACada = f.value("checksumErradoACada", 0);
      c.falhas.lixoEntreFrames = Texto(f, "lixoEntreFrames", {});
      c.falhas.dividirEm = f.value("dividirEm", 0);
      c.falhas.fecharNoComando = Texto(f, "fecharNoComando", {});
      // The opcode is only checked here; it is kept as text.
      if (!c.falhas.fecharNoComando.isEmpty()) Opcode(c.falhas.fecharNoComando);
    }
    if (j.contains("reacoes")) {
      for (const J& r : j["reacoes"]) {
        TSimReacao x;
        // A reaction without "comando" reaches Opcode with empty text and throws, so every
        // reaction must name its opcode.
        x.comando = Opcode(Texto(r, "comando", {}));
        for (const J& e : r.value("enviar", J::array())) x.enviar << QString::fromStdString(e.get<std::string>());
        x.antes = r.value("antes", false);
        x.vezes = r.value("vezes", 0);
        c.reacoes << x;
      }
    }
    if (j.contains("sistemas")) {
      const J& ss = j["sistemas"];
      if (!ss.is_object()) throw std::runtime_error("sistemas deve ser um objeto");
      for (auto it = ss.begin(); it != ss.end(); ++it) {
        bool ok = false;
        // Keys are JSON strings that must read as whole numbers: "104" becomes system 104, while
        // "abc" throws.
        const int id = QString::fromStdString(it.key()).toInt(&ok);
        if (!ok) throw std::runtime_error("sistemas: chave não numérica " + it.key());
        const J& o = it.value();
        TSimComportamento b;
        b.semProtocolo = o.value("semProtocolo", false);
        b.falhasCarga = o.value("falhasCarga", 0);
        b.qtd5A = o.value("qtd5A", 2);
        b.mensagem = o.value("mensagem", 0);
        if (o.contains("botoes")) {
          const J& bt = o["botoes"];
          if (bt.size() > 0) b.botao1 = bt[0].get<int>();
          if (bt.size() > 1) b.botao2 = bt[1].get<int>();
        }
        b.paraKeepAlive = o.value("paraKeepAlive", false);
        b.funcaoIndisp = o.value("funcaoIndisp", false);
        b.falhas = o.value("falhas", -1);
        c.sistemas.insert(id, b);
      }
    }
    if (j.contains("movimento")) {
      const J& ms = j["movimento"];
      if (!ms.is_object()) throw std::runtime_error("movimento deve ser um objeto");
      for (auto it = ms.begin(); it != ms.end(); ++it) {
        bool ok = false;
        const int id = QString::fromStdString(it.key()).toInt(&ok);
        if (!ok) throw std::runtime_error("movimento: chave não numérica " + it.key());
        c.movimentos.insert(id, LeMovimento(it.value()));
      }
    }
    if (j.contains("testes")) {
      const J& t = j["testes"];
      auto& x = c.testes;
      if (t.contains("atuador")) {
        const J& a = t["atuador"];
        x.statusAtuador = a.value("status", x.statusAtuador);
        x.sinalAtuador = a.value("sinal", x.sinalAtuador);
        x.comandoAtuador = a.value("comando", x.comandoAtuador);
        x.passoAtuador = a.value("passo", x.passoAtuador);
        DoisInteiros(a, "botoesPasso", x.botoesPassoAtuador);
        x.duracaoAtuadorMs = a.value("duracaoMs", x.duracaoAtuadorMs);
        x.fimAoPararAtuador = a.value("fimAoParar", x.fimAoPararAtuador);
      }
      if (t.contains("ajuste")) {
        const J& a = t["ajuste"];
        x.perguntaAjuste = a.value("pergunta", x.perguntaAjuste);
        DoisInteiros(a, "botoes", x.botoesAjuste);
        x.entradaAjuste = a.value("entrada", x.entradaAjuste);
        x.caracteresAjuste = a.value("caracteres", x.caracteresAjuste);
        x.concluidoAjuste = a.value("concluido", x.concluidoAjuste);
        x.concluidoAjusteMs = a.value("concluidoMs", x.concluidoAjusteMs);
        x.passoAjuste = a.value("passo", x.passoAjuste);
        DoisInteiros(a, "botoesPasso", x.botoesPassoAjuste);
        x.fimAoPararAjuste = a.value("fimAoParar", x.fimAoPararAjuste);
      }
      // Checked only when "testes" is present; the default of 4 already passes.
      if (x.caracteresAjuste < 1 || x.caracteresAjuste > 255)
        throw std::runtime_error("testes: caracteres deve estar entre 1 e 255");
    }
    if (j.contains("ultimosSistemas")) {
      const J& u = j["ultimosSistemas"];
      if (!u.is_array()) throw std::runtime_error("ultimosSistemas deve ser uma lista");
      // Kept as the compact JSON text of the array as given.
      c.ultimosSistemas = QByteArray::fromStdString(u.dump());
    }
    c.transcricao = Texto(j, "transcricao", {});
    return c;
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

// An unknown system gets one default-constructed behaviour, shared by every caller for the
// program's life. A known one is a reference into the map, valid while the map is unchanged.
const TSimComportamento& TSimCenario::Comportamento(int sistemaID) const {
  static const TSimComportamento padrao;
  auto it = sistemas.constFind(sistemaID);
  return it == sistemas.constEnd() ? padrao : it.value();
}

// The file's own folder is passed on, so a relative "arquivos" is found beside the scenario
// wherever the program runs from.
std::optional<TSimCenario> LeCenarioArquivo(const QString& caminho, QString& erro) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) {
    erro = "não foi possível ler " + caminho + ": " + f.errorString();
    return std::nullopt;
  }
  return LeCenario(f.readAll(), erro, QFileInfo(caminho).absolutePath());
}

}  // namespace tovra::sim
