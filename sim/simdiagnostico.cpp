// The simulated control unit: what the device does for a diagnosis once a script
// is loaded. Preparation (adapter, script, model, start of communication), the
// control-unit identification, fault frames in the five layouts, the list of
// available parameters, 0x35 streams, actuator and adjustment dialogues with
// their user messages and keep-alive control, and the Zintra streams.
#include <map>
#include <QtMath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "device/hexa.h"
#include "sim/simvexlin.h"

namespace tovra::sim {

namespace {
using J = nlohmann::ordered_json;
using Sim = TClassSimVexlin;

// Each int keeps only its low byte: B({0x1FF}) gives FF.
QByteArray B(std::initializer_list<int> v) {
  QByteArray r;
  for (int x : v) r.append(char(x & 0xFF));
  return r;
}
// Low 16 bits, high byte first: W(300) gives 01 2C.
QByteArray W(int v) { return B({v >> 8, v}); }
// The float's IEEE single bits, most significant byte first: 1.0f gives 3F 80 00 00.
QByteArray SingleBE(float f) {
  quint32 u;
  std::memcpy(&u, &f, 4);
  return B({int(u >> 24), int(u >> 16), int(u >> 8), int(u)});
}
// Big-endian 16-bit value at i, or -1 when fewer than two bytes remain there.
int Id16(const QByteArray& d, int i) {
  return d.size() >= i + 2 ? (quint8(d[i]) << 8 | quint8(d[i + 1])) : -1;
}
// The code bytes of a catalogue code written in hex digits ("100" -> 01 00).
QByteArray BytesCodigo(QString hexa) {
  if (hexa.size() % 2) hexa.prepend('0');
  return QByteArray::fromHex(hexa.toLatin1());
}
// Strings come out as they are and any other non-null value as its JSON text, so the number 12
// becomes "12"; a missing or null key gives an empty string.
QString Txt(const J& o, const char* k) {
  if (!o.contains(k) || o[k].is_null()) return {};
  return o[k].is_string() ? QString::fromStdString(o[k].get<std::string>()) : QString::fromStdString(o[k].dump());
}
// Zero when the key is missing or its value is not a number.
int Int(const J& o, const char* k) { return o.contains(k) && o[k].is_number() ? o[k].get<int>() : 0; }

// The control unit answers: protocol active, then the parameters it offers, 120
// per frame; a unit that drops the keep-alive says so right away.
void Ativa(TClassSimVexlin& s) {
  auto& x = s.Dispositivo();
  x.comunicando = true;
  // The moment the protocol turned active is the origin of the scenario movements that Transmite
  // plays.
  x.inicioMotor = s.Ms();
  s.Envia(0x40);
  const auto& ps = x.script->parametros;
  // The max with 1 sends one frame even for a script without parameters, and the second byte is 1
  // only on the first frame. Example: 250 parameters make frames of 120, 120 and 10 ids.
  for (qsizetype i = 0; i < std::max<qsizetype>(ps.size(), 1); i += 120) {
    QByteArray d = B({0, i == 0 ? 1 : 0});
    for (qsizetype k = i; k < std::min(ps.size(), i + 120); ++k) d += W(ps[k].id);
    s.Envia(0x1E, d);
  }
  if (s.Cenario().Comportamento(x.script->sistemaID).paraKeepAlive) s.Agenda(50, 0x4A, B({0}));
}
}  // namespace

// The first parameter with that id, or null.
const TSimParamScript* TSimScript::Parametro(int id) const {
  for (const auto& p : parametros)
    if (p.id == id) return &p;
  return nullptr;
}

// Compares only the modeloFlx field of each model.
bool TSimScript::TemModelo(int modeloFlx) const {
  for (const auto& m : modelos)
    if (m.modeloFlx == modeloFlx) return true;
  return false;
}

// Parses a JSON script and requires an object whose formato is "tovra-flx-json". Missing numbers
// read as 0 and missing texts as empty. Parameter formats are hex text ("6F" gives 0x6F), and
// values go through ToBytes. Any parse or type error, such as a test parameter that is not an
// integer, returns nullopt with the message in erro.
std::optional<TSimScript> LeScript(const QByteArray& bytes, QString& erro) {
  try {
    const J j = J::parse(bytes.toStdString());
    if (!j.is_object() || j.value("formato", "") != "tovra-flx-json") throw std::runtime_error("não é um script FLX");
    TSimScript s;
    s.sistemaID = Int(j, "sistemaID");
    s.versao = j.value("versao", 1);
    s.nome = Txt(j, "nome");
    s.sigla = Txt(j, "sigla");
    s.diesel = j.value("diesel", false);
    for (const J& m : j.value("modelos", J::array()))
      s.modelos << TSimModeloScript{Int(m, "modeloID"), Int(m, "modeloFlx"), Int(m, "modeloCF"), Int(m, "adaptador")};
    for (const J& f : j.value("falhas", J::array()))
      s.falhas << TSimFalhaScript{Int(f, "grupoID"), Int(f, "scannerID"), Txt(f, "codHexa"), Txt(f, "falhaPC"),
                                  f.value("presente", false), Int(f, "status")};
    for (const J& p : j.value("parametros", J::array()))
      s.parametros << TSimParamScript{Int(p, "id"), Txt(p, "formato").toInt(nullptr, 16), ToBytes(Txt(p, "valor"))};
    // One loop reads both lists, and the list name decides whether each test goes to atuadores or
    // ajustes.
    for (const char* nome : {"atuadores", "ajustes"}) {
      for (const J& t : j.value(nome, J::array())) {
        TSimTesteScript x{Int(t, "id"), {}};
        for (const J& p : t.value("parametros", J::array())) x.parametros << p.get<int>();
        (std::strcmp(nome, "atuadores") == 0 ? s.atuadores : s.ajustes) << x;
      }
    }
    return s;
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
    return std::nullopt;
  }
}

// Queues the opcode and data to be sent once Ms reaches the current time plus ms; Tick sends them.
void Sim::Agenda(qint64 ms, quint8 op, const QByteArray& dados) {
  QByteArray f(1, char(op));
  f += dados;
  FDisp.agendados.append({Ms() + ms, f});
}

// The runner calls this on every poll step while a client is connected. It first ends a timed
// actuator, then sends every due scheduled frame in the order queued, then one stream pass when
// continuous mode is due.
void Sim::Tick() {
  const qint64 agora = Ms();
  if (FDisp.testeAtivo && FDisp.fimAtuador > 0 && agora >= FDisp.fimAtuador) {
    // the actuator's time is up: it ends on its own
    FDisp.testeAtivo = 0;
    FDisp.fimAtuador = 0;
    Envia(0x4A, QByteArray(1, '\0'));
    Envia(0x43, FDisp.modelo);
  }
  for (qsizetype i = 0; i < FDisp.agendados.size();) {
    if (FDisp.agendados[i].first <= agora) {
      // takeAt shifts the rest down, so i stays where it is after a send.
      const QByteArray f = FDisp.agendados.takeAt(i).second;
      Envia(quint8(f[0]), f.mid(1));
    } else {
      ++i;
    }
  }
  if (FDisp.continuo && agora >= FDisp.proximoContinuo) {
    // The next pass is timed from now, not from the previous due time, so a late tick delays every
    // later pass; a negative interval counts as 0 and sends a pass on every tick.
    FDisp.proximoContinuo = agora + std::max(0, FCenario.dispositivo.intervaloContinuoMs);
    Transmite();
  }
}

// One pass of the stream: every configured parameter, numbers as singles (most
// significant byte first) that move as the scenario says (else a little around the
// script's value), texts in pieces (three characters and FF, the last piece four bytes).
void Sim::Transmite() {
  if (!FDisp.script) return;
  ++FDisp.passo;
  QList<QByteArray> registros;
  for (int id : FDisp.pids) {
    const TSimParamScript* p = FDisp.script->Parametro(id);
    if (!p) continue;
    auto reg = [&](const QByteArray& v4) { registros << (W(id) + char(p->formato) + v4); };
    // A text is cut at its first 00 and sent three characters per record, with FF as the fourth
    // byte, while more than four remain; the last one to four go in a final record padded with 00.
    // "ABCDEFG" gives ABC FF, then DEFG.
    if (p->formato == 0x6F) {
      QByteArray t = p->valor;
      const qsizetype z = t.indexOf('\0');
      if (z >= 0) t.truncate(z);
      qsizetype k = 0;
      while (t.size() - k > 4) {
        reg(t.mid(k, 3) + char(0xFF));
        k += 3;
      }
      QByteArray fim = t.mid(k);
      fim.append(QByteArray(4 - fim.size(), '\0'));
      // A final fourth byte of FF is cleared, so only the three-character pieces end in FF.
      if (quint8(fim[3]) == 0xFF) fim[3] = '\0';
      reg(fim);
    } else if (p->valor.size() == 4 && p->formato != 0x93) {
      float f;
      std::memcpy(&f, p->valor.constData(), 4);
      // A scenario movement computes the value from the milliseconds since the protocol turned
      // active. Otherwise a nonzero value swings by up to 2 percent with the pass count, and zero
      // stays zero.
      const auto m = FCenario.movimentos.constFind(id);
      if (m != FCenario.movimentos.constEnd())
        f = float(m->Valor(Ms() - FDisp.inicioMotor));
      else if (f != 0)
        f = float(f * (1.0 + 0.02 * qSin(FDisp.passo / 5.0)));
      reg(SingleBE(f));
    } else {
      QByteArray v = p->valor.left(4);
      v.append(QByteArray(4 - v.size(), '\0'));
      reg(v);
    }
  }
  constexpr int kPorFrame = 35;  // 2 + 7 * 35 bytes of data fit a frame
  for (qsizetype i = 0; i < registros.size(); i += kPorFrame) {
    // Each frame starts with the selected model's two bytes, or 00 00 before a model is chosen.
    // Records are 7 bytes, so 80 parameters make frames of 35, 35 and 10 records.
    QByteArray d = FDisp.modelo.isEmpty() ? W(0) : FDisp.modelo;
    for (qsizetype k = i; k < std::min(registros.size(), i + kPorFrame); ++k) d += registros[k];
    Envia(0x35, d);
  }
}

// Registers the diagnosis commands. zera is the common reset: 0x74 acknowledges it and 0x76 does
// it silently. It keeps the script, the model and the erased faults.
void Sim::RegistraDiagnostico() {
  auto ack = [](Sim& s, quint8 op, const QByteArray&) { s.EnviaAck(op); };
  auto zera = [](Sim& s) {
    auto& d = s.Dispositivo();
    d.comunicando = false;
    d.continuo = false;
    d.pids.clear();
    d.testeAtivo = 0;
    d.fimAtuador = 0;
    d.aguardaBotao = false;
    d.aguardaRespostaMsg = false;
  };
  RegistraComando(0x74, [zera](Sim& s, quint8 op, const QByteArray&) {
    ++s.Resets;
    zera(s);
    s.EnviaAck(op);
  });
  RegistraComando(0x76, [zera](Sim& s, quint8, const QByteArray&) {
    ++s.HardResets;
    zera(s);
  });
  RegistraComando(0x61, ack);  // adapter programming
  // answers to the additional questions of a model (the year goes with 0x43)
  for (int op : {0x3E, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}) RegistraComando(quint8(op), ack);
  RegistraComando(0x11, [](Sim& s, quint8, const QByteArray& d) {
    auto& x = s.Dispositivo();
    // An id under two bytes is refused. With a script, a model it does not list is refused too,
    // unless the script lists no models at all. Without a script any model is accepted.
    const int m = Id16(d, 0);
    if (m < 0 || (x.script && !x.script->TemModelo(m) && !x.script->modelos.isEmpty())) {
      s.Envia(0xFD, d);  // a model this script does not know
      return;
    }
    // Only the first two bytes are kept; they prefix most later answers.
    x.modelo = d.left(2);
    s.Envia(0x01, x.modelo);
  });
  RegistraComando(0x12, [](Sim& s, quint8 op, const QByteArray&) {
    // Start of communication. It answers 0x41 without a script and 0x3D without a model, and stays
    // silent for a unit without protocol. It sends a 0x52 user message when the scenario sets one,
    // and otherwise calls Ativa.
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    if (!x.script) {
      s.Envia(0x41);
      return;
    }
    if (x.modelo.isEmpty()) {
      s.Envia(0x3D);
      return;
    }
    const TSimComportamento& b = s.Cenario().Comportamento(x.script->sistemaID);
    if (b.semProtocolo) return;  // the control unit never answers
    if (b.mensagem > 0) {
      // the unit needs the user first: the protocol turns active once a button is answered
      x.aguardaRespostaMsg = true;
      s.Envia(0x52, x.modelo + W(b.mensagem) + W(b.botao1) + W(b.botao2));
      return;
    }
    Ativa(s);
  });
  RegistraComando(0x14, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    // Without active communication only the acknowledgement goes out.
    if (!x.comunicando) return;
    const QString id = QString("UCE %1 %2 SW%3").arg(x.script->sigla).arg(x.script->sistemaID).arg(x.script->versao);
    s.Envia(0x14, x.modelo + id.toLatin1() + '\0');
  });
  RegistraComando(0x13, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    if (x.script && s.Cenario().Comportamento(x.script->sistemaID).funcaoIndisp) {
      s.Envia(0x3E);
      return;
    }
    if (x.comunicando) {
      QList<TSimFalhaScript> f;
      // A fault count of zero or more takes that many of the script's faults in order, ignoring
      // presente but skipping erased ones; a negative count sends exactly the faults marked
      // present.
      const int quantas = s.Cenario().Comportamento(x.script->sistemaID).falhas;
      for (const auto& k : x.script->falhas) {
        if (quantas >= 0 ? f.size() < quantas && !x.apagadas.contains(QString("%1:%2").arg(x.script->sistemaID).arg(k.codHexa))
                         : k.presente)
          f << k;
      }
      const QString layout = s.Cenario().dispositivo.layoutFalhas;
      const QByteArray m = x.modelo;
      // Layouts 16 and 17 send one frame per fault: 01 00, the code length, the code bytes, the
      // status, then one 00 byte for 16 or two for 17.
      if (layout == "16" || layout == "17") {
        for (const auto& k : f) {
          const QByteArray c = BytesCodigo(k.codHexa);
          QByteArray d = B({1, 0, int(c.size())}) + c + char(k.status);
          d += layout == "16" ? B({0}) : W(0);
          s.Envia(layout == "16" ? 0x16 : 0x17, d);
        }
      } else if (layout == "34") {
        // Layout 34 sends each code in exactly two bytes: a shorter code is padded with 00 on the
        // left and a longer one keeps its last two bytes.
        for (const auto& k : f) s.Envia(0x34, m + BytesCodigo(k.codHexa).rightJustified(2, '\0').right(2));
      } else {
        // A page holds the scanner ids of one byte: 256 for the generic layout; 128 for
        // the old one, whose top bit is the status (set: present). The generic layout
        // carries the status in the high nibble of its status byte.
        const bool generico = layout == "32";
        const int base = generico ? 256 : 128;
        std::map<int, QByteArray> paginas;
        std::map<int, int> quantos;
        for (const auto& k : f) {
          // Example for the old layout: scanner id 300 with status 0 goes to page 2 as byte 44
          // with the top bit set, 0xAC; in the generic layout it goes to page 1 as byte 44.
          const int pagina = int(k.scannerID) / base;
          const int byte = int(k.scannerID) % base;
          QByteArray& d = paginas[pagina];
          if (generico) {
            d += B({byte, (k.status & 0x0F) << 4, 0});
          } else {
            d += char(byte | (k.status == 0 ? 0x80 : 0));
          }
          ++quantos[pagina];
        }
        // With no faults, one empty page 0 still goes out. Otherwise the pages go out in ascending
        // order, each with its count of ids.
        if (paginas.empty()) s.Envia(generico ? 0x32 : 0x36, m + B({0, 0, 0, 0}));
        for (const auto& [pagina, dados] : paginas)
          s.Envia(generico ? 0x32 : 0x36, m + B({0, 0, pagina, quantos[pagina]}) + dados);
      }
    }
    // 0x37 follows whether or not communication is active, but not after a 0x3E refusal.
    s.Envia(0x37);
  });
  RegistraComando(0x15, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    if (x.script) {
      // Erasing marks every fault of the script absent and records it in apagadas, which outlives
      // reloads of the script; without a script only 0x38 is sent.
      for (auto& k : x.script->falhas) {
        k.presente = false;
        x.apagadas.insert(QString("%1:%2").arg(x.script->sistemaID).arg(k.codHexa));
      }
    }
    s.Envia(0x38);
  });
  // live parameters
  RegistraComando(0x36, [](Sim& s, quint8, const QByteArray&) {
    s.Dispositivo().pids.clear();
    s.Envia(0xF8, s.Dispositivo().modelo);
  });
  RegistraComando(0x35, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    // Selects every parameter of the script, replacing any earlier selection.
    x.pids.clear();
    if (x.script)
      for (const auto& p : x.script->parametros) x.pids << p.id;
    s.EnviaAck(op);
  });
  RegistraComando(0x30, [](Sim& s, quint8 op, const QByteArray& d) {
    auto& x = s.Dispositivo();
    // The parameter id is the big-endian pair at bytes 2 and 3, and the answer echoes the first
    // four bytes; an id added twice is kept once.
    const int id = Id16(d, 2);
    if (!x.script || !x.script->Parametro(id)) {
      s.Envia(0x3E);  // not offered by this control unit
      return;
    }
    if (!x.pids.contains(id)) x.pids << id;
    s.Envia(op, d.left(4));
  });
  RegistraComando(0x31, [](Sim& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);
    s.Dispositivo().continuo = true;
    // Setting the next pass to now makes the first pass go out on the next tick.
    s.Dispositivo().proximoContinuo = s.Ms();
  });
  RegistraComando(0x32, [](Sim& s, quint8 op, const QByteArray&) {
    s.Dispositivo().continuo = false;
    s.EnviaAck(op);
  });
  // actuator tests
  RegistraComando(0x20, [](Sim& s, quint8, const QByteArray& d) {
    auto& x = s.Dispositivo();
    // An actuator missing from the script's list, or any actuator when no script is loaded, gets
    // F4. Starting one clears any timer left from a previous test.
    const int id = Id16(d, 2);
    bool conhecido = false;
    if (x.script)
      for (const auto& t : x.script->atuadores) conhecido |= t.id == id;
    if (!conhecido) {
      s.Envia(0xF4);
      return;
    }
    x.testeAtivo = id;
    x.fimAtuador = 0;
    s.Envia(0x02, d.left(4));
  });
  RegistraComando(0x21, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    const TSimTestes& t = s.Cenario().testes;
    const QByteArray m = x.modelo;
    s.EnviaAck(op);
    s.Envia(0x4A, B({1}));                           // keep the link alive while the test runs
    s.Envia(0x46, m + B({0, 0}) + W(t.statusAtuador));  // status text
    s.Envia(0x4F, m + W(t.sinalAtuador));               // signalling text
    // The timer starts only when a test is active and the scenario gives a duration; Tick then
    // ends the test on its own with 4A 00 and 43.
    if (x.testeAtivo && t.duracaoAtuadorMs > 0) x.fimAtuador = s.Ms() + t.duracaoAtuadorMs;
  });
  // These four opcodes share one answer: the acknowledgement, then 0x47 with the scenario's
  // actuator command text.
  for (quint8 op : {quint8(0x22), quint8(0x23), quint8(0x29), quint8(0x2A)}) {
    RegistraComando(op, [](Sim& s, quint8 o, const QByteArray&) {
      s.EnviaAck(o);
      s.Envia(0x47, s.Dispositivo().modelo + B({0, 0}) + W(s.Cenario().testes.comandoAtuador));
    });
  }
  RegistraComando(0x2D, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    // passo is also advanced by every stream pass and every adjustment step, so the step number
    // shown keeps counting across them.
    ++x.passo;
    const TSimTestes& t = s.Cenario().testes;
    s.Envia(0x57, x.modelo + W(t.passoAtuador) + W(t.botoesPassoAtuador[0]) + W(t.botoesPassoAtuador[1]) +
                      QString("PASSO %1").arg(x.passo).toLatin1() + '\0');
  });
  RegistraComando(0x24, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    // The end message is scheduled only when a test was running, so a repeated stop sends just the
    // acknowledgement and 4A 00.
    const bool rodava = x.testeAtivo != 0;
    x.testeAtivo = 0;
    x.fimAtuador = 0;
    s.EnviaAck(op);
    s.Envia(0x4A, B({0}));
    if (rodava && s.Cenario().testes.fimAoPararAtuador) s.Agenda(20, 0x43, x.modelo);  // the test has ended
  });
  // adjustments: a question with two buttons, then a value to type, then the end
  RegistraComando(0x27, [](Sim& s, quint8, const QByteArray& d) {
    auto& x = s.Dispositivo();
    const int id = Id16(d, 2);
    bool conhecido = false;
    if (x.script)
      for (const auto& t : x.script->ajustes) conhecido |= t.id == id;
    if (!conhecido) {
      s.Envia(0xF9);
      return;
    }
    // An adjustment missing from the script's list, or any adjustment when no script is loaded,
    // has already been refused with F9.
    x.testeAtivo = id;
    s.Envia(0x06, d.left(4));
  });
  RegistraComando(0x28, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    const TSimTestes& t = s.Cenario().testes;
    // aguardaBotao makes the next 0x50 move on to the value entry.
    x.aguardaBotao = true;
    s.Envia(0x52, x.modelo + W(t.perguntaAjuste) + W(t.botoesAjuste[0]) + W(t.botoesAjuste[1]));
  });
  RegistraComando(0x50, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    // 0x50 first serves a pending start-of-communication message, which activates the protocol.
    // Only otherwise does it answer the adjustment question. With neither pending, only the
    // acknowledgement is sent.
    if (x.aguardaRespostaMsg && x.script) {
      x.aguardaRespostaMsg = false;
      s.Envia(0x54);  // the message closes
      Ativa(s);
      return;
    }
    if (!x.aguardaBotao) return;
    x.aguardaBotao = false;
    const TSimTestes& t = s.Cenario().testes;
    s.Envia(0x54);
    s.Envia(0x56, x.modelo + W(t.entradaAjuste) + B({t.caracteresAjuste}));  // that many characters, please
  });
  RegistraComando(0x56, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    const TSimTestes& t = s.Cenario().testes;
    // The duration goes out in whole seconds: 2500 ms gives 2.
    s.Envia(0x53, x.modelo + W(t.concluidoAjuste) + W(t.concluidoAjusteMs / 1000));  // "value stored", for a while
    s.Agenda(20, 0x45);                        // the adjustment ends on its own
    // The adjustment is over here, so a later 0x2B schedules no end message.
    x.testeAtivo = 0;
  });
  RegistraComando(0x2E, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    s.EnviaAck(op);
    ++x.passo;
    const TSimTestes& t = s.Cenario().testes;
    s.Envia(0x58, x.modelo + W(t.passoAjuste) + W(t.botoesPassoAjuste[0]) + W(t.botoesPassoAjuste[1]) +
                      QString("AJUSTE %1").arg(x.passo).toLatin1() + '\0');
  });
  RegistraComando(0x2B, [](Sim& s, quint8 op, const QByteArray&) {
    auto& x = s.Dispositivo();
    const bool rodava = x.testeAtivo != 0;
    x.testeAtivo = 0;
    x.aguardaBotao = false;
    s.EnviaAck(op);
    if (rodava && s.Cenario().testes.fimAoPararAjuste) s.Agenda(20, 0x45, x.modelo);  // the adjustment has ended
  });

  // Zintra: availability, fault statistics with tips, the analysis, the report
  RegistraComando(0x66, [](Sim& s, quint8, const QByteArray& d) {
    auto& x = s.Dispositivo();
    const int tipo = d.isEmpty() ? -1 : quint8(d[0]);
    // Type 0 asks whether Zintra exists for the system at bytes 3 and 4. The answer is yes only
    // when some file name starts with that number, the scenario's switch is on and, if the
    // scenario lists systems, the system is in the list. Type 1 later reads the system remembered
    // here.
    if (tipo == 0) {
      const int sistema = Id16(d, 3);
      bool tem = false;
      for (auto it = x.arquivos.cbegin(); it != x.arquivos.cend(); ++it)
        tem |= it.key().left(5).toInt() == sistema && sistema > 0;
      const QList<int>& so = s.Cenario().dispositivo.zintraSistemas;
      tem &= so.isEmpty() || so.contains(sistema);
      const bool oferece = s.Cenario().dispositivo.zintra && tem;
      x.zintraSistema = oferece ? sistema : 0;
      s.Envia(0x66, B({0, oferece ? 1 : 0}));
      return;
    }
    if (tipo == 1) {
      // The statistics are of the system asked about, whose script the program
      // loads only afterwards: they come from its file when it is not loaded yet.
      std::optional<TSimScript> doArquivo;
      // The loaded script is used only when no system was remembered or when it is that system.
      const TSimScript* script =
          x.script && (x.zintraSistema == 0 || x.script->sistemaID == x.zintraSistema) ? &*x.script : nullptr;
      if (!script && x.zintraSistema > 0) {
        const QString raiz = QString("%1.").arg(x.zintraSistema, 5, 10, QChar('0'));
        for (auto it = x.arquivos.cbegin(); it != x.arquivos.cend() && !doArquivo; ++it) {
          QString erro;
          if (it.key().startsWith(raiz, Qt::CaseInsensitive)) doArquivo = LeScript(it.value(), erro);
        }
        if (doArquivo) script = &*doArquivo;
      }
      // At most five faults go out, each with a falling share (30, 25, 20, 15, 10 percent) and two
      // fixed tips; 1 FF ends the list.
      const int total = script ? int(std::min<qsizetype>(script->falhas.size(), 5)) : 0;
      for (int i = 0; i < total; ++i) {
        const auto& f = script->falhas[i];
        const QByteArray t = (f.falhaPC + ": presente em " + QString::number(30 - 5 * i) + "% dos diagnosticos").toLatin1();
        s.Envia(0x66, B({1, 0, total, i + 1}) + SingleBE(float(30 - 5 * i)) + t + '\0');
        for (int k = 1; k <= 2; ++k) {
          const QByteArray dica = k == 1 ? "Verificar conector e chicote" : "Substituir o sensor";
          s.Envia(0x66, B({1, 1, i + 1, 2, k}) + dica + '\0');
        }
      }
      s.Envia(0x66, B({1, 0xFF}));
    } else if (tipo == 2) {
      // Type 2 sends five numbered entries and ends with 2 FF.
      for (int i = 1; i <= 5; ++i) s.Envia(0x66, B({2, 0, 5, i}));
      s.Envia(0x66, B({2, 0xFF}));
    } else if (tipo == 3) {
      // Type 3 takes up to ten four-byte, non-text parameters. For each it sends a range from 95
      // to 105 percent of the script's value, with a byte cycling 0 to 3.
      QList<const TSimParamScript*> ps;
      if (x.script)
        for (const auto& p : x.script->parametros)
          if (p.formato != 0x6F && p.valor.size() == 4 && ps.size() < 10) ps << &p;
      for (qsizetype i = 0; i < ps.size(); ++i) {
        float f;
        std::memcpy(&f, ps[i]->valor.constData(), 4);
        s.Envia(0x66, B({3, 0}) + W(int(ps.size())) + W(int(i + 1)) + W(ps[i]->id) + char(i % 4) +
                          SingleBE(f * 0.95f) + SingleBE(f * 1.05f));
      }
      s.Envia(0x66, B({3, 0xFF}));
    } else {
      // Any other type, or an empty request, is refused with FF and 66.
      s.Envia(0xFF, B({0x66}));
    }
  });
}

}  // namespace tovra::sim
