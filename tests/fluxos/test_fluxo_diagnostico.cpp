// The diagnosis screen's workflow against the simulated device: what goes over the
// wire while the device is prepared, the wait for the control unit, supervision
// and keep-alive, the device's messages, and every way the diagnosis ends.
#include "tests/fluxos/diagnostico_teste.h"

namespace tovra {
namespace {

using test::DiagnosticoSim;

constexpr qint64 kModelo = 2001;
constexpr qint64 kSistema = 102;

// Adds helpers over DiagnosticoSim that count the frames the simulated device received. Enviados
// gives each frame as spaced hex that starts with its opcode. A `desde` mark taken with Qtd()
// skips the frames sent before it.
class DiagnosticoFluxo : public DiagnosticoSim {
 protected:
  // Gives the script's model id as a 16-bit hex word. Most diagnosis commands carry it right after
  // the opcode, as the 11, 12 and 14 frames below do.
  QString Flx() const { return Word16(sis.ModeloFlx); }
  // Gives the diesel flag byte that closes the 64 06 record and sits inside the 62 frame.
  QString Diesel() const { return sis.Diesel ? "01" : "00"; }
  // A device that acknowledges the start of communication but whose control unit never answers.
  void ControleMudo() {
    // The handler replaces the simulator's own reaction to 0x12 and only acknowledges it. The
    // start of communication is accepted, but no answer from the unit ever follows, so the flow
    // stays in its wait.
    simv->RegistraComando(0x12, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) { s.EnviaAck(op); });
  }
  // Counts frames whose whole text, opcode and data, equals the argument. A frame with different
  // data does not count.
  int Conta(const QString& comandoEDados, int desde = 0) const { return int(Enviados(desde).count(comandoEDados)); }
  // Compares only the first two characters, the opcode's hex, so every frame of that opcode counts
  // whatever its data.
  int ContaOpcode(const QString& op, int desde = 0) const {
    int n = 0;
    for (const QString& f : Enviados(desde))
      if (f.left(2) == op) ++n;
    return n;
  }
};

TEST_F(DiagnosticoFluxo, PreparaODispositivoNaOrdemEIniciaASupervisao) {
  Liga(kModelo, kSistema);
  Abre();
  // Waits for more than activation: CodigoUCE is only filled once the unit's identification has
  // arrived.
  ASSERT_TRUE(Ate([&] { return Ativo() && !fluxo->CodigoUCE().isEmpty(); })) << dialogos.eventos.join("|").toStdString();
  // The expected 64 00 record is a fixed UTC instant turned into local time, so the comparison
  // holds in any time zone.
  const QString data = QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc()).toLocalTime().toString("dd/MM/yy hh:mm");
  // The frames are expected in this exact order. First comes the reset 74, then records 64 00 to
  // 64 06, each text ended by a 00 byte. The model and system travel as 07 D1 and 00 66 (2001 and
  // 102). The load B3 names the script by the system id padded to five digits.
  const QStringList esperado = {
      "74",
      "64 00 " + Hex(data) + " 00",
      "64 01 " + Hex("VW") + " 00",
      "64 02 " + Hex("GOL") + " 00",
      "64 03 " + Hex("GOL 1.0") + " 00",
      "64 04 " + Hex("INJECAO ELETRONICA") + " 00",
      "64 05 " + Hex("(08~12)") + " 00",
      "64 06 07 D1 00 66 " + Diesel(),
      "62 07 D1 00 66 " + Diesel() + " 0C 01",  // model, system, diesel, adapter 12, programming byte 01
      "61 01 10 0E 07 01",
      "B3 66 00 " + Hex("00102.flx") + " 00",
      "55 00",
      "11 " + Flx(),
      "12 " + Flx(),
      "14 " + Flx(),
  };
  // Only the preparation's prefix is compared, so keep-alive traffic sent after activation does
  // not disturb the check.
  EXPECT_EQ(Enviados().mid(0, esperado.size()), esperado);
  // The control unit's identification as the simulated device builds it from the script.
  QString erro;
  // Reads the same script the simulator serves. The expected identification then follows that
  // script's acronym and version.
  const auto sc = sim::LeScript(Script(kSistema).second, erro);
  ASSERT_TRUE(sc);
  EXPECT_EQ(fluxo->CodigoUCE(), QString("UCE %1 102 SW%2").arg(sc->sigla).arg(sc->versao));
  // The notices of the preparation, in order.
  QStringList status;
  // Keeps the status notices only, cutting the 7 characters of "status:".
  for (const QString& e : dialogos.eventos)
    if (e.startsWith("status:")) status << e.mid(7);
  QStringList chaves = {"ConfigurandoAdaptador", "IniciandoCarga", "ConfigurandoModelo", "IniciandoComunicacao",
                        "ProtocoloAtivo"};
  int de = 0;
  // Each key must appear at or after the previous key's position. A missing key gives indexOf -1
  // and fails the check. max keeps the search from moving back after such a failure.
  for (const QString& c : chaves) {
    const int i = int(status.indexOf(c, de));
    EXPECT_GE(i, de) << c.toStdString() << " in " << status.join("|").toStdString();
    de = std::max(de, i);
  }
  // The timed "ProtocoloAtivo" closes 1.5 s after it showed.
  EXPECT_TRUE(TDialogos::StatusVisivel());
  // Exactly 1500 ms of virtual time must be enough to close the timed notice.
  relogio->Avanca(1500);
  EXPECT_FALSE(TDialogos::StatusVisivel());
  // Neither a fatal end nor a normal close may have happened during preparation.
  EXPECT_EQ(fatal + fechou, 0);
}

TEST_F(DiagnosticoFluxo, PerguntaDeDoisBotoesEnviaOCodigoDaPerguntaEODoBotao) {
  // Model 1001, system 101: one question, code 5 ("45"), options 1 "Sim" and 2 "Não".
  Liga(1001, 101);
  // The recorder answers the next dialog with its second button, "Não", whose code 02 must go out
  // in the 45 frame.
  dialogos.respostas = {2};
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); })) << dialogos.eventos.join("|").toStdString();
  ASSERT_EQ(dialogos.ultima.FModo, TModoMensagem::mmPerson);
  EXPECT_EQ(dialogos.ultima.FTitulo, "INFOADICIONAL");
  EXPECT_EQ(dialogos.ultima.FTexto, QString::fromUtf8("O veículo possui sensor de chuva e 'faróis automáticos'?"));
  EXPECT_EQ(dialogos.ultima.FBotao1Texto, "Sim");
  EXPECT_EQ(dialogos.ultima.FBotao2Codigo, "02");
  const QStringList e = Enviados();
  const int modelo = int(e.indexOf("11 " + Flx()));
  // The answer must go between the model command 11 and the start 12. Sending it after 12 would
  // fail the second ordering check.
  const int resposta = int(e.indexOf("45 " + Flx() + " 02"));
  const int inicio = int(e.indexOf("12 " + Flx()));
  ASSERT_GE(modelo, 0) << e.join("|").toStdString();
  EXPECT_GT(resposta, modelo) << e.join("|").toStdString();
  EXPECT_GT(inicio, resposta) << e.join("|").toStdString();
}

TEST_F(DiagnosticoFluxo, AnoDigitadoVaiComOComando43) {
  // System 107 asks the user for a year before communication starts.
  Liga(kModelo, 107);
  Abre();
  ASSERT_TRUE(Ate([&] { return TDialogos::EntradaAberta(); })) << dialogos.eventos.join("|").toStdString();
  EXPECT_EQ(TDialogos::EntradaAtual().FTipo, TTipoInfo::Ano);
  TDialogos::EntradaOk("2015");
  ASSERT_TRUE(Ate([&] { return Ativo(); })) << dialogos.eventos.join("|").toStdString();
  const QStringList e = Enviados();
  // The typed year 2015 travels as the word 07 DF. The frame must precede 12, and the next check
  // rules out both being -1.
  EXPECT_LT(e.indexOf("43 " + Flx() + " 07 DF"), e.indexOf("12 " + Flx())) << e.join("|").toStdString();
  EXPECT_GE(e.indexOf("43 " + Flx() + " 07 DF"), 0) << e.join("|").toStdString();
}

TEST_F(DiagnosticoFluxo, AnoCanceladoCancelaACarga) {
  Liga(kModelo, 107);
  Abre();
  ASSERT_TRUE(Ate([&] { return TDialogos::EntradaAberta(); }));
  // This answers the failure message that the cancel raises.
  dialogos.respostas = {1};
  TDialogos::EntradaCancel();
  EXPECT_TRUE(dialogos.mensagens.contains("FALHA|CargaCancelada")) << dialogos.mensagens.join("|").toStdString();
  EXPECT_EQ(fechou, 1);
  // No start of communication is sent after the cancel, and every timer is stopped.
  EXPECT_EQ(ContaOpcode("12"), 0);
  EXPECT_TRUE(fluxo->TimersParados());
}

TEST_F(DiagnosticoFluxo, ControleMudoContaAteZeroReseta30sDepoisEAvisaProtocoloInativo) {
  Liga(kModelo, kSistema);
  ControleMudo();
  Abre();
  ASSERT_TRUE(Ate([&] { return fluxo->AguardandoComunicacao(); }));
  // Marks the frames sent from the start of the wait, so the keep-alive check below only sees the
  // waiting period.
  const int inicio = Qtd();
  const int resets = ContaOpcode("74");
  // 30 s of silence: the count goes down to 0, then the device is reset.
  ASSERT_TRUE(Ate([&] { return ContaOpcode("74") > resets; }, 32000));
  QStringList contagem;
  for (const QString& e : dialogos.eventos)
    if (e.startsWith("status:Aguardando ") && (contagem.isEmpty() || contagem.last() != e.mid(18)))
      contagem << e.mid(18);
  QStringList esperado;
  for (int n = 29; n >= 0; --n) esperado << QString::number(n);
  EXPECT_EQ(contagem, esperado);
  EXPECT_EQ(ContaOpcode("DA", inicio), 0) << "no keep-alive while waiting";
  // "ProtocoloInativo" 1.5 s after the reset, then the cancel.
  relogio->Avanca(1400);
  EXPECT_FALSE(dialogos.mensagens.contains("INFORMACAO|ProtocoloInativo"));
  relogio->Avanca(200);
  ASSERT_TRUE(dialogos.mensagens.contains("INFORMACAO|ProtocoloInativo")) << dialogos.mensagens.join("|").toStdString();
  EXPECT_EQ(fechou, 0);
  // Confirming the notice is what closes the diagnosis: fechou stays 0 until OK is pressed.
  TDialogos::PressionaOk();
  EXPECT_EQ(fechou, 1);
  EXPECT_EQ(fatal, 0);
  EXPECT_TRUE(fluxo->TimersParados());
}

TEST_F(DiagnosticoFluxo, MensagemAbertaCongelaOLimiteDaEspera) {
  Liga(kModelo, kSistema);
  ControleMudo();
  Abre();
  ASSERT_TRUE(Ate([&] { return fluxo->AguardandoComunicacao(); }));
  // Opens the message 10 s into the 30 s wait.
  relogio->Avanca(10000);
  const int resets = ContaOpcode("74");
  TDialogos::MensagemShow("Atencao", "Mensagem aberta");
  relogio->Avanca(60000);
  EXPECT_EQ(ContaOpcode("74"), resets) << "no reset while a message is open";
  EXPECT_TRUE(fluxo->AguardandoComunicacao());
  TDialogos::PressionaOk();
  // 31 s covers the rest of the wait whether the limit resumed from 20 s left or restarted at 30
  // s.
  EXPECT_TRUE(Ate([&] { return ContaOpcode("74") > resets; }, 31000));
}

TEST_F(DiagnosticoFluxo, DuasCargasFalhasRepetemATerceiraMostraFalhaCarga) {
  Liga(kModelo, kSistema);
  // The device takes the load but never says it is loaded; its log answers at once.
  simv->RegistraComando(0xB3, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) { s.EnviaAck(op); });
  simv->RegistraComando(0x62, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);
    s.EnviaAck(op);
  });
  relogio->DefineEsperaReal(false);
  dialogos.respostas = {1};
  Abre();
  // Two hundred virtual seconds leave room for three full attempts, each starting again from the
  // reset.
  ASSERT_TRUE(Ate([&] { return fechou > 0; }, 200000)) << dialogos.eventos.join("|").toStdString();
  EXPECT_EQ(ContaOpcode("B3"), 3);
  EXPECT_EQ(ContaOpcode("74"), 3) << "each retry starts from the reset";
  EXPECT_EQ(fluxo->QtdCargas(), 3);
  EXPECT_EQ(dialogos.mensagens, QStringList{"FALHA|FalhaCarga"});
  // After the third failure the model command 11 is never sent.
  EXPECT_EQ(ContaOpcode("11"), 0);
}

TEST_F(DiagnosticoFluxo, SemKeepAliveNenhumaConsultaMesmoComOciosidadeLonga) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  int desde = Qtd();
  // Idle for six seconds: the keep-alive query goes out.
  relogio->Avanca(6000);
  EXPECT_GE(Conta("DA", desde), 1);
  // The device stops the keep-alive: acknowledged, and not one query for two minutes.
  simv->Envia(0x4A, QByteArray(1, '\0'));
  relogio->Avanca(600);
  EXPECT_TRUE(contexto->Estado().FStopKeepAlive);
  EXPECT_GE(Conta("55 4A", desde), 1);
  desde = Qtd();
  // During two minutes with the keep-alive stopped, no DA goes out, yet supervision keeps running.
  relogio->Avanca(120000);
  EXPECT_EQ(Conta("DA", desde), 0);
  EXPECT_TRUE(fluxo->Supervisionando());
  // Started again: the queries come back.
  simv->Envia(0x4A, QByteArray(1, '\1'));
  relogio->Avanca(6000);
  EXPECT_FALSE(contexto->Estado().FStopKeepAlive);
  EXPECT_GE(Conta("DA", desde), 1);
  EXPECT_EQ(fatal, 0);
}

TEST_F(DiagnosticoFluxo, TrocarDeVisaoComAtuadorRodandoFinalizaOAtuador) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  ASSERT_FALSE(sessao->ListaAtuadores().IsEmpty());
  const int id = sessao->ListaAtuadores()[0].FID;
  // Opening the actuator screen pauses supervision until fechaTeste closes it.
  fluxo->IniciaAtuadorAjuste(id, false);
  EXPECT_EQ(testeAberto, QString("atuador:%1").arg(id));
  EXPECT_FALSE(fluxo->Supervisionando()) << "supervision waits while the test screen is open";
  sessao->SetAtuador(id);
  ASSERT_TRUE(sessao->ComandosIniciaAtuador());
  sessao->IniciaAtuador();
  ASSERT_TRUE(sessao->Testes().EmAtuador());
  const int desde = Qtd();
  // Changing the view while the actuator runs must finish it. The test checks this through at
  // least one 24 frame and EmAtuador turning false.
  fluxo->MudaVisao(TVisaoDiagnostico::Parametros);
  EXPECT_FALSE(sessao->Testes().EmAtuador());
  EXPECT_GE(ContaOpcode("24", desde), 1) << Enviados(desde).join("|").toStdString();
  fechaTeste();
  EXPECT_TRUE(fluxo->Supervisionando());
}

TEST_F(DiagnosticoFluxo, SemLinhaSelecionadaPedeUmTeste) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  // Line -1 means no row is selected. The flow then warns and opens no test screen.
  fluxo->IniciaAtuadorAjuste(-1, true);
  EXPECT_EQ(dialogos.mensagens.last(), "ATENCAO|SelecioneTeste");
  EXPECT_TRUE(testeAberto.isEmpty());
}

TEST_F(DiagnosticoFluxo, CaboPuxadoDuranteASupervisaoEncerraComErroFatal) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  // The cable comes out: the next keep-alive query finds no device.
  simv->Cenario().falhas.fecharNoComando = "DA";
  ASSERT_TRUE(Ate([&] { return fatal > 0; }, 20000));
  EXPECT_EQ(fatal, 1);
  EXPECT_EQ(fechou, 0);
  EXPECT_TRUE(fluxo->TimersParados()) << "nothing left running";
  EXPECT_GE(telasFechadas, 1);
  // Ten more seconds must not raise a second fatal end: nothing is left to notice the loss again.
  relogio->Avanca(10000);
  EXPECT_EQ(fatal, 1);
}

TEST_F(DiagnosticoFluxo, FalhasRecebidasPausamASupervisaoPorUmSegundo) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  // Lets the 1.5 s activation notice close first.
  relogio->Avanca(1600);
  // Supervision still running when the faults come: it rests while the view works.
  bool supervisionandoAoReceber = true, pausaAoReceber = false;
  TClass_Vexlin& v = sessao->Vexlin();
  TNotifyEvent antes = v.Event_FalhaRecebida;
  // The previous handler is captured by value and called first, so the flow's own handling still
  // runs. The probe then records supervision's state at the moment the faults arrive.
  v.Event_FalhaRecebida = [&, antes] {
    if (antes) antes();
    supervisionandoAoReceber = fluxo->Supervisionando();
    pausaAoReceber = fluxo->SupervisaoEmPausaFalhas();
  };
  sessao->SolicitaFalhas();
  ASSERT_TRUE(Ate([&] { return falhasRecebidas > 0; }, 5000));
  EXPECT_FALSE(supervisionandoAoReceber);
  EXPECT_TRUE(pausaAoReceber);
  // One second after receipt, supervision is re-armed and the fault pause is over.
  relogio->Avanca(1000);
  EXPECT_TRUE(fluxo->Supervisionando()) << "tmrSolicitaFalhas re-armed supervision";
  EXPECT_FALSE(fluxo->SupervisaoEmPausaFalhas());
  // Restores the handler, because the capture refers to locals of this test.
  v.Event_FalhaRecebida = antes;
}

TEST_F(DiagnosticoFluxo, MensagemDoDispositivoComBotoesRespondeCom50) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  relogio->Avanca(1600);
  dialogos.respostas = {2};
  // Message 3 "Deseja continuar?" with buttons 10 "Sim" and 11 "Não".
  simv->Envia(0x52, ToBytes(Flx() + " 00 03 00 0A 00 0B"));
  const int desde = Qtd();
  ASSERT_TRUE(Ate([&] { return Conta("50 " + Flx() + " 00 0B", desde) > 0; }, 2000)) << Enviados(desde).join("|").toStdString();
  EXPECT_EQ(dialogos.ultima.FTitulo, "INFORMACAO");
  EXPECT_EQ(dialogos.ultima.FTexto, "Deseja continuar?");
  EXPECT_EQ(dialogos.ultima.FBotao1Texto, "Sim");
  EXPECT_EQ(dialogos.ultima.FBotao2Texto, QString::fromUtf8("Não"));
  EXPECT_EQ(fatal, 0);
}

TEST_F(DiagnosticoFluxo, FecharPerguntaEEncerra) {
  Liga(kModelo, kSistema);
  Abre();
  ASSERT_TRUE(Ate([&] { return Ativo(); }));
  dialogos.respostas = {2};
  // Answering the confirmation with its second button keeps the diagnosis open. Answering with the
  // first closes it.
  fluxo->Fechar();
  EXPECT_EQ(dialogos.mensagens.last(), "CONFIRMACAO|ConfirmaFecharDiag");
  EXPECT_EQ(fechou, 0);
  dialogos.respostas = {1};
  fluxo->Fechar();
  EXPECT_EQ(fechou, 1);
  EXPECT_TRUE(fluxo->TimersParados());
}

// However the diagnosis ends, nothing reads the link afterwards: not its supervision
// and not a values screen still subscribed over it.
TEST_F(DiagnosticoFluxo, TerminadoODiagnosticoNadaMaisLeALigacao) {
  // Each case has a name, an action that ends the diagnosis, and the fechou and fatal counts that
  // ending must produce.
  struct Caso {
    const char* nome;
    std::function<void()> termina;
    int fechou, fatal;
  };
  const std::vector<Caso> casos = {
      {"closed by the user",
       [this] {
         dialogos.respostas = {1};
         fluxo->Fechar();
       },
       1, 0},
      {"the keep-alive query goes unanswered",
       [this] {
         // An empty handler leaves DA with neither an acknowledgement nor an answer, so the flow
         // must end fatally within 20 s.
         simv->RegistraComando(0xDA, [](sim::TClassSimVexlin&, quint8, const QByteArray&) {});
         Ate([&] { return fatal > 0; }, 20000);
       },
       0, 1},
      {"the screen closes", [this] { fluxo->FormClose(); }, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Every case starts from zeroed counters and a new simulator, session and flow.
    fechou = fatal = 0;
    Liga(kModelo, kSistema);
    Abre();
    ASSERT_TRUE(Ate([&] { return Ativo(); }));
    TLeituraLigacao::TOuvinte valores;  // a values screen over the diagnosis
    // A 25 ms listener must have read at least once within 200 ms. This shows the subscription is
    // live before the ending.
    valores.IntervaloMs = 25;
    int lidosValores = 0;
    valores.Lido = [&] { ++lidosValores; };
    auto assinatura = sessao->Leitura().Assina(std::move(valores), true);
    relogio->Avanca(200);
    ASSERT_GT(lidosValores, 0);
    c.termina();
    EXPECT_EQ(fechou, c.fechou);
    EXPECT_EQ(fatal, c.fatal);
    const int leituras = link->Leituras;
    const int lidos = lidosValores;
    // Across 10 s of virtual time, neither the link nor the listener may be read again.
    relogio->Avanca(10000);
    EXPECT_EQ(link->Leituras, leituras);
    EXPECT_EQ(lidosValores, lidos);
    EXPECT_FALSE(fluxo->Supervisionando());
    // The subscription is released before the session it was taken from. The remaining objects go
    // in reverse order of building.
    assinatura.reset();
    fluxo.reset();
    contexto.reset();
    sessao.reset();
    simv.reset();
  }
}

// Present views keep the fixed order Zintra, Falhas, Parametros, Atuadores, Ajustes. Each width is
// largura / n in integer division, and x is i times that width. For 1280 with three views the
// width is 426, giving x 0, 426 and 852. For 1001 with two it is 500. With no view present the
// list is empty.
TEST(BotoesVisao, OrdemPresencaELargurasIguais) {
  using V = TVisaoDiagnostico;
  struct Caso {
    bool z, f, p, a, j;
    int largura;
    std::vector<std::pair<V, int>> esperado;  // view and x; width = largura / n
  };
  const std::vector<Caso> casos = {
      {true, true, true, true, true, 1000, {{V::Zintra, 0}, {V::Falhas, 200}, {V::Parametros, 400}, {V::Atuadores, 600}, {V::Ajustes, 800}}},
      {false, true, false, false, true, 1001, {{V::Falhas, 0}, {V::Ajustes, 500}}},
      {true, false, true, true, false, 1280, {{V::Zintra, 0}, {V::Parametros, 426}, {V::Atuadores, 852}}},
      {false, false, false, false, false, 800, {}},
  };
  for (const Caso& c : casos) {
    const auto b = BotoesVisao(c.z, c.f, c.p, c.a, c.j, c.largura);
    ASSERT_EQ(b.size(), c.esperado.size());
    for (size_t i = 0; i < b.size(); ++i) {
      EXPECT_EQ(b[i].Visao, c.esperado[i].first);
      EXPECT_EQ(b[i].X, c.esperado[i].second);
      EXPECT_EQ(b[i].Largura, c.largura / int(b.size()));
    }
  }
}

TEST(RotuloCancela, SistemaEmCincoDigitos) {
  // The system id is zero-padded to five digits. A five-digit id stays as it is.
  EXPECT_EQ(RotuloCancela(102), "Cancela_00102");
  EXPECT_EQ(RotuloCancela(12345), "Cancela_12345");
}

}  // namespace
}  // namespace tovra
