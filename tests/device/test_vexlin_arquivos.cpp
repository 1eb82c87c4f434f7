// Device files, the information block, the diagnosis-log records and Zintra
// against the in-process simulator.
#include <gtest/gtest.h>

#include <QFile>

#include "device/crc.h"
#include "device/zintra.h"
#include "sim/simproprio.h"
#include "tests/device/scriptfixture.h"
#include "tests/support/acesso_vexlin.h"

using namespace tovra;
using namespace tovra::test;

namespace {

class Arquivos : public ScriptSim {
 protected:
  // Every test starts with a connected device that already has its script, through
  // PreparaComScript.
  void SetUp() override {
    ScriptSim::SetUp();
    PreparaComScript();
  }
  // A failed open is only reported through EXPECT, and the path is returned anyway.
  QString Local(const QString& nome, const QByteArray& bytes) {
    const QString p = Documents() + nome;
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
  }
  // Each byte is (i×7 + i/256) mod 256, so consecutive 256-byte blocks differ. For example, i =
  // 300 gives 2101 & 0xFF = 0x35.
  static QByteArray Bytes(int n) {
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) b[i] = char((i * 7 + i / 256) & 0xFF);
    return b;
  }
};

TEST_F(Arquivos, GravaArquivoPrimeiroFramePacotesECrc) {
  const QByteArray conteudo = Bytes(1000);
  const QString origem = Local("origem.bin", conteudo);
  QStringList escritas, progresso;
  Interno(*vexlin).Event_BytesEnviados() = [&](const HexaString& t) { escritas << t; };
  vexlin->Event_StatusTemp = [&](const QString& s, quint16 t) {
    progresso << s;
    EXPECT_EQ(t, 0);
  };
  const int n = Qtd();
  ASSERT_TRUE(vexlin->GravaArquivo(origem, "TESTE.BIN"));
  // The size 1000 = 0x3E8 goes out as the little-endian bytes E8 03 00 00, and the device name
  // follows as ASCII.
  EXPECT_EQ(Enviados(n).first(), "B0 00 00 E8 03 00 00 54 45 53 54 45 2E 42 49 4E");
  // two raw packets after the 0xB0 frame, then the CRC query
  ASSERT_GE(escritas.size(), 4);
  // The 1000 bytes are sent as a 512-byte packet and then a 488-byte remainder.
  EXPECT_EQ(QtdBytes(escritas[1].mid(2)), 512);
  EXPECT_EQ(QtdBytes(escritas[2].mid(2)), 488);
  EXPECT_TRUE(escritas[3].contains(" B2 "));
  // Two packets never reach a tenth packet, so only the closing message is reported.
  EXPECT_EQ(progresso, QStringList{QString::fromUtf8("Finalizando atualização")});
  ASSERT_TRUE(simv().Dispositivo().Arquivo("teste.bin"));
  EXPECT_EQ(*simv().Dispositivo().Arquivo("teste.bin"), conteudo);
  // The CRC the device reports for the stored file must equal the simulator's CRC-64 of the
  // content.
  EXPECT_EQ(vexlin->ReadCRC("TESTE.BIN"), sim::Crc64WeBits(conteudo));
}

TEST_F(Arquivos, ProgressoACadaDezPacotes) {
  QStringList progresso;
  vexlin->Event_StatusTemp = [&](const QString& s, quint16) { progresso << s; };
  // 25 packets of 512 bytes report after packet 10 (10/25 = 40%) and packet 20 (20/25 = 80%), then
  // the closing message.
  ASSERT_TRUE(vexlin->GravaArquivo(Local("a.bin", Bytes(512 * 25)), "A.BIN"));
  EXPECT_EQ(progresso, (QStringList{"Atualizando A.BIN 40%", "Atualizando A.BIN 80%",
                                    QString::fromUtf8("Finalizando atualização")}));
}

TEST_F(Arquivos, NomeForaDaRegra83OuDoConjuntoFalhaAntesDeEnviar) {
  const QString origem = Local("o.bin", Bytes(10));
  struct Caso {
    const char* nome;
    const char* trecho;
  };
  // Each of these names is refused before any frame is sent. The exception text starts with the
  // common header and names the rule broken.
  for (const Caso& c : {Caso{"ABCDEFGHI.flx", "Nome de arquivo acima de 8 caracteres."},
                        Caso{"00512.flxx", "Extensão do arquivo acima de 3 caracteres."},
                        Caso{"漢字.flx", "Windows-1252"}, Caso{".flx", "vazio"}}) {
    const int n = Qtd();
    try {
      vexlin->GravaArquivo(origem, QString::fromUtf8(c.nome));
      ADD_FAILURE() << c.nome;
    } catch (const EVexlin& e) {
      EXPECT_TRUE(e.Texto().startsWith(QString::fromUtf8("Impossível gravar arquivo\r"))) << c.nome;
      EXPECT_TRUE(e.Texto().contains(QString::fromUtf8(c.trecho))) << e.Texto().toStdString();
    }
    EXPECT_EQ(Qtd(), n) << c.nome;
  }
  const int n = Qtd();
  // A missing source file and an empty source file both return false without sending anything.
  EXPECT_FALSE(vexlin->GravaArquivo(Documents() + "nao-existe.bin", "X.BIN"));
  EXPECT_FALSE(vexlin->GravaArquivo(Local("vazio.bin", {}), "X.BIN"));
  EXPECT_EQ(Qtd(), n);
}

TEST_F(Arquivos, CrcZeroDoEquipamentoEFalha) {
  // The device answers the CRC query with eight zero bytes, and a zero CRC fails the upload even
  // though the file arrived.
  simv().RegistraComando(0xB2, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.Envia(op, QByteArray(8, '\0'));
  });
  EXPECT_FALSE(vexlin->GravaArquivo(Local("b.bin", Bytes(100)), "B.BIN"));
  EXPECT_TRUE(simv().Dispositivo().Arquivo("B.BIN"));  // it arrived, but the device's CRC says nothing
}

TEST_F(Arquivos, LinkCaiNoMeioDoEnvio) {
  int pacotes = 0;
  Interno(*vexlin).Event_BytesEnviados() = [&](const HexaString&) {
    // Dropping the link on the fifth write stops the upload, so no more packets follow and the
    // device never stores the file.
    if (++pacotes == 5) loop->Desconectar();  // the cable is pulled
  };
  EXPECT_FALSE(vexlin->GravaArquivo(Local("c.bin", Bytes(512 * 20)), "C.BIN"));
  EXPECT_LE(pacotes, 5);
  EXPECT_FALSE(simv().Dispositivo().Arquivo("C.BIN"));
}

TEST_F(Arquivos, EquipamentoQueParaDeResponderNoFimDoEnvio) {
  // A fast clock lets the missing end-of-file answer time out quickly.
  RelogioRapido();
  simv().RegistraComando(0xB0, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);  // acknowledges the start, then swallows the file without a word
  });
  EXPECT_FALSE(vexlin->GravaArquivo(Local("d.bin", Bytes(700)), "D.BIN"));
}

TEST_F(Arquivos, TamanhoEBytesDeLsysloadComTrafegoAntesEDepois) {
  sim::TSimCenario c;
  // On 0xB1 the simulator also sends a frame carrying "40" right after the file's bytes. The
  // reader must stop at the announced size and leave that frame for the dispatcher.
  c.reacoes.append({0xB1, {"40"}, false, 0});  // a frame right behind the file's bytes
  PreparaComScript(c);
  ASSERT_TRUE(vexlin->CarregarFLX(512)) << QString::fromUtf8(simv().TranscricaoJson()).toStdString();
  // the device files the diagnosis the program describes in its log records
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(test::Arquivos(*vexlin).RequestSetInfoLastSystem(quint8(i), QString("texto %1").arg(i)));
  ASSERT_TRUE(test::Arquivos(*vexlin).RequestSetInfoLastSystemEnd(2001, 512, false));
  const QByteArray inf = *simv().Dispositivo().Arquivo("LSYSLOAD.INF");
  EXPECT_TRUE(inf.contains("\"sistema_id\":512"));
  EXPECT_EQ(vexlin->RequestFileSize("LSYSLOAD.INF"), inf.size());
  // A half frame sits in the buffer before the request. After the read the buffer must be empty
  // and the protocol must have been reported active again.
  vexlin->RecebeBytes(QByteArray("\x09\x35\x01", 3));  // half a frame still in the buffer
  eventos.clear();
  ASSERT_TRUE(vexlin->RequestFileBytes("LSYSLOAD.INF"));
  EXPECT_EQ(ToBytes(vexlin->LastFileReceived()), inf);
  EXPECT_TRUE(eventos.contains("ProtocoloAtivo")) << eventos.join("|").toStdString();
  EXPECT_TRUE(Interno(*vexlin).Buffer().isEmpty());
  // the selection screen's decoding: drop 8 characters, the tabs and line ends
  QStringList pares = vexlin->LastFileReceived().mid(8).split(' ', Qt::SkipEmptyParts);
  pares.removeAll("0A");
  pares.removeAll("09");
  const QString json = ToTexto(pares.join(' '));
  EXPECT_TRUE(json.startsWith("[{\"str_data\":\"texto 0\"")) << json.toStdString();
  EXPECT_TRUE(json.contains("\"sistema_id\":512,\"modelo_id\":2001")) << json.toStdString();
  EXPECT_TRUE(json.endsWith("}]")) << json.toStdString();
  // a file the device does not hold
  EXPECT_EQ(vexlin->RequestFileSize("NADA.TXT"), 0);
  // A file the device lacks has size 0, and the read succeeds with empty content.
  EXPECT_TRUE(vexlin->RequestFileBytes("NADA.TXT"));
  EXPECT_TRUE(vexlin->LastFileReceived().isEmpty());
}

TEST_F(Arquivos, LeituraDeArquivoSemOsBytesTerminaSemTravar) {
  RelogioRapido();
  simv().RegistraComando(0xB1, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.Envia(op, QByteArray("\x10\x00\x00\x00", 4));  // announces 16 bytes, sends 3
    s.EnviaBrutos("abc", "parcial");
  });
  // The read fails once the clock runs out, and the partial bytes are cleared from the buffer.
  EXPECT_FALSE(vexlin->RequestFileBytes("X.TXT"));
  EXPECT_TRUE(Interno(*vexlin).Buffer().isEmpty());
  EXPECT_TRUE(vexlin->ConexaoAtiva());  // the link goes on as before
}

TEST_F(Arquivos, RespostaDeOutroComandoNaoEValor) {
  // a frame that contains "69" ends the wait, but it is not the serial number
  simv().RegistraComando(0x69, [](sim::TClassSimVexlin& s, quint8, const QByteArray&) {
    // The answer comes under opcode 0x50 with 69 in its data. That ends the wait, but the serial
    // number stays 0.
    s.Envia(0x50, QByteArray("\x69\x00\x00\x07", 4));
  });
  EXPECT_EQ(vexlin->NrSerie(), 0u);
  EXPECT_TRUE(vexlin->ComandoAguardado().isEmpty());  // the wait itself was satisfied
}

TEST_F(Arquivos, BlocoDeInformacaoDeCadaModelo) {
  // Each model gets a fresh Prepara. Firmware "1.10" is reported as "0110".
  for (int tipo = 0; tipo <= 11; ++tipo) {
    sim::TSimCenario c;
    c.identidade.tipoModelo = tipo;
    c.identidade.numeroSerie = "123456";
    c.identidade.idioma = tipo % 3 == 0 ? "PT" : tipo % 3 == 1 ? "ES" : "EN";
    c.identidade.versaoFirmware = "1.10";
    Prepara(c);
    EXPECT_EQ(vexlin->TipoEquipamento(), tipo);
    EXPECT_EQ(NomeEquipamento(tipo).isEmpty(), false);
    EXPECT_EQ(vexlin->VersaoFirmware(), "0110");
    EXPECT_EQ(vexlin->VersaoServicePack(), 3);
    EXPECT_EQ(vexlin->Idioma(), c.identidade.idioma);
    EXPECT_EQ(vexlin->EmpresaID(), 1);
    EXPECT_EQ(vexlin->UUID(), "00112233445566AA");
    EXPECT_EQ(vexlin->DataHoraV4(), "11/12/26 12:00:00");
    EXPECT_EQ(vexlin->NrSerie(), 123456u);
    EXPECT_EQ(vexlin->QtdDiagnosticos(), 41u);
    // the generic application's name depends on the model
    const int n = Qtd();
    vexlin->CarregarFLX(700);
    QString b3;
    for (const QString& e : Enviados(n))
      if (e.startsWith("B3")) b3 = e;
    // The model number goes out little-endian, so 700 = 0x02BC becomes BC 02, and the name is
    // zero-padded to five digits. Model 4 names a .app, models 8 to 11 a .V4, and the rest send no
    // name at all.
    const QString esperado = tipo == 4 ? "B3 BC 02 " + TextoToHexa("00700.app") + " 00"
                             : (tipo == 8 || tipo == 9 || tipo == 10 || tipo == 11)
                                 ? "B3 BC 02 " + TextoToHexa("00700.V4") + " 00"
                                 : QString("B3 BC 02 00");
    EXPECT_EQ(b3, esperado) << tipo;
  }
}

TEST_F(Arquivos, RelogioDiagnosticosELogComAckTardio) {
  // The twelve digits are YYMMDDhhmmss and are read back as DD/MM/YY hh:mm:ss. Ten digits raise
  // EVexlin.
  Interno(*vexlin).GravaDataHora("270102030405");
  EXPECT_EQ(vexlin->DataHoraV4(), "02/01/27 03:04:05");
  EXPECT_THROW(Interno(*vexlin).GravaDataHora("2701020304"), EVexlin);
  for (quint8 i = 0; i < 6; ++i) EXPECT_TRUE(test::Arquivos(*vexlin).RequestSetInfoLastSystem(i, "texto"));
  EXPECT_TRUE(test::Arquivos(*vexlin).RequestSetInfoLastSystemEnd(1001, 512, false));
  // After the six records, their end and the log start, the diagnosis count goes from the 41 set
  // up by the simulator to 42, and EndLogV4 is raised.
  EXPECT_TRUE(test::Arquivos(*vexlin).RequestStartLogV4(1001, 512, false, 12, "06 01 10 0E 07 01"));
  EXPECT_TRUE(test::Arquivos(*vexlin).AckComandoRecebido());
  EXPECT_TRUE(eventos.contains("EndLogV4"));
  EXPECT_EQ(vexlin->QtdDiagnosticos(), 42u);
}

TEST_F(Arquivos, ZintraEstatisticaAnaliseERelatorio) {
  ASSERT_TRUE(vexlin->CarregarFLX(512));
  // The same model with script 512 is available, while script 999 is not.
  EXPECT_TRUE(vexlin->RequestCheckZINTRA(300, 512, false));
  EXPECT_TRUE(vexlin->ZintraAvailable());
  EXPECT_TRUE(vexlin->RequestCheckZINTRA(300, 999));
  EXPECT_FALSE(vexlin->ZintraAvailable());

  QStringList progresso;
  vexlin->Event_ProgressZintraRuning = [&](int t, int v) { progresso << QString("%1/%2").arg(v).arg(t); };
  // Type 1 fills the fault list and their solutions. Type 2 reports progress 1 to 5 out of 5. Type
  // 3 fills the report list with values 850 ± 5%.
  ASSERT_TRUE(vexlin->RequestZINTRAType(1));
  const auto& dtc = Zintra(*vexlin).DtcZintraList();
  ASSERT_EQ(dtc.size(), 3u);
  EXPECT_EQ(dtc[0]->FCodeDtc, "P0100");
  EXPECT_EQ(dtc[0]->FCurrentIndex, 1);
  EXPECT_EQ(dtc[0]->FTotal, 3);
  EXPECT_NEAR(dtc[0]->FOcurrence, 30.0, 1e-6);
  EXPECT_TRUE(dtc[0]->FDetail.startsWith("presente em"));
  ASSERT_EQ(dtc[1]->FSolutionList.size(), 2u);
  EXPECT_EQ(dtc[1]->FSolutionList[1]->FDetail, "Substituir o sensor");

  ASSERT_TRUE(vexlin->RequestZINTRAType(2));
  EXPECT_EQ(progresso, (QStringList{"1/5", "2/5", "3/5", "4/5", "5/5"}));
  progresso.clear();
  ASSERT_TRUE(vexlin->RequestZINTRAType(3));
  const auto& rep = Zintra(*vexlin).PidZintraList();
  ASSERT_EQ(rep.size(), 2u);
  EXPECT_EQ(rep[0]->FParamId, 1001);
  EXPECT_NEAR(rep[0]->FMinValue, 850 * 0.95, 0.01);
  EXPECT_NEAR(rep[0]->FMaxValue, 850 * 1.05, 0.01);
  EXPECT_EQ(rep[1]->FClassification, 1);
  EXPECT_EQ(progresso, (QStringList{"1/2", "2/2"}));
  // a second load empties the report list
  ASSERT_TRUE(vexlin->CarregarFLX(512));
  EXPECT_TRUE(Zintra(*vexlin).PidZintraList().empty());

  const int n = Qtd();
  // An unknown type is refused without sending a frame.
  EXPECT_FALSE(vexlin->RequestZINTRAType(4));
  EXPECT_EQ(Qtd(), n);
}

TEST_F(Arquivos, FrameDeProgressoZintra) {
  QStringList progresso;
  vexlin->Event_ProgressZintraRuning = [&](int t, int v) { progresso << QString("%1,%2").arg(t).arg(v); };
  // Data 02 00 0A 03 gives a big-endian total of 0x000A = 10 and a current value of 3, hence the
  // single "10,3".
  Chega("66 02 00 0A 03");
  Chega("66 02 05");   // invalid: only logged
  Chega("66 01 01 07 01 01 41 00");  // a tip without its fault: dropped
  EXPECT_EQ(progresso, QStringList{"10,3"});
  // None of the three frames is left in the frame list.
  EXPECT_TRUE(Interno(*vexlin).ListaFrames().Vazia());
}

TEST(Zintra, RegistrosDeDadosCurtosOuSemDoisPontos) {
  const V1_Dtc_ZintraClass vazio{HexaString()};
  EXPECT_EQ(vazio.FTotal, 0);
  EXPECT_TRUE(vazio.FCodeDtc.isEmpty());
  // The occurrence bytes 41 F0 00 00 are the big-endian IEEE float 30.0. Without a colon in the
  // text, both the code and the detail stay empty.
  const V1_Dtc_ZintraClass semDoisPontos{"01 00 02 01 41 F0 00 00 " + TextoToHexa("P0100 sem") + " 00"};
  EXPECT_EQ(semDoisPontos.FTotal, 2);
  EXPECT_NEAR(semDoisPontos.FOcurrence, 30.0, 1e-6);
  EXPECT_TRUE(semDoisPontos.FCodeDtc.isEmpty());
  EXPECT_TRUE(semDoisPontos.FDetail.isEmpty());
  const V1_SolutionDtc_ZintraClass curta{"01 01 04"};
  EXPECT_EQ(curta.FCurrentDtcIndex, 4);
  EXPECT_EQ(curta.FTotal, 0);
  EXPECT_TRUE(curta.FDetail.isEmpty());
  // Total 0x000A = 10, index 3, parameter 0x03E9 = 1001 and class 2. The limits 44 54 80 00 and 44
  // 5A 40 00 are the big-endian floats 850.0 and 873.0.
  const V1_ReportZintraClass rep{"03 00 00 0A 00 03 03 E9 02 44 54 80 00 44 5A 40 00"};
  EXPECT_EQ(rep.FTotal, 10);
  EXPECT_EQ(rep.FCurrentIndex, 3);
  EXPECT_EQ(rep.FParamId, 1001);
  EXPECT_EQ(rep.FClassification, 2);
  EXPECT_NEAR(rep.FMinValue, 850.0, 1e-6);
  EXPECT_NEAR(rep.FMaxValue, 873.0, 1e-6);
  const V1_ReportZintraClass vazia{HexaString()};
  EXPECT_EQ(vazia.FParamId, 0);
  EXPECT_EQ(vazia.FMaxValue, 0.0);
}

}  // namespace

namespace {

TEST_F(Arquivos, CargaConfirmadaNoMesmoTrechoQueOAck) {
  // a quick device: the acknowledgement and 01 00 FF FF in one read
  simv().RegistraComando(0xB3, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);
    s.Envia(0x00);
  });
  RelogioRapido();
  EXPECT_TRUE(vexlin->CarregarFLX(512));
  // The program acknowledges the load with 55 00 even when the acknowledgement and the loaded
  // frame arrive together.
  EXPECT_TRUE(Enviados(0).contains("55 00"));
  // a frame that only contains 00 does not count as loaded
  simv().RegistraComando(0xB3, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);
    // A 0x52 frame whose data holds 00 bytes is not taken as "loaded", so the load fails when its
    // time runs out.
    s.Agenda(0, 0x52, QByteArray::fromHex("012C0001000200 03"));
  });
  EXPECT_FALSE(vexlin->CarregarFLX(512));
}

}  // namespace

namespace {

// While a script loads the device may still talk: a message, a keep-alive request.
// Both carry a 00 byte, yet they are the dispatcher's, not the load's answer.
TEST_F(Arquivos, FramesDoEquipamentoDuranteACargaVaoAoDespachante) {
  // The message and the keep-alive request arrive 5 units after the acknowledgement, and the
  // loaded frame arrives at 40.
  simv().RegistraComando(0xB3, [](sim::TClassSimVexlin& s, quint8 op, const QByteArray&) {
    s.EnviaAck(op);
    s.Agenda(5, 0x52, QByteArray::fromHex("0000000700080009"));
    s.Agenda(5, 0x4A, QByteArray(1, '\0'));
    s.Agenda(40, 0x00);  // 01 00 FF FF: loaded
  });
  const int n = Qtd();
  EXPECT_TRUE(vexlin->CarregarFLX(512));
  // 0x52 data 0007 0008 0009 becomes message 7 with buttons 8 and 9 and no text. 0x4A with a 00
  // byte stops the keep-alive.
  EXPECT_EQ(eventos, (QStringList{"Msg:7,8,9,", "StopKeepAlive"}));
  const QStringList enviados = Enviados(n);
  EXPECT_TRUE(enviados.contains("55 52")) << enviados.join(" | ").toStdString();
  EXPECT_TRUE(enviados.contains("55 00"));
}

// The device acknowledges a log start twice; a serial line can hand both
// acknowledgements over in one read.
TEST_F(Arquivos, LogV4ComOsDoisAcksNaMesmaLeitura) {
  sim::TSimCenario c;
  // The simulator sends both log-start acknowledgements in one write.
  c.dispositivo.ackLogJunto = true;
  PreparaComScript(c);
  bool fim = false;
  vexlin->Event_EndLogV4 = [&] { fim = true; };
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(test::Arquivos(*vexlin).RequestStartLogV4(1001, 512, false, 12, "06 01 10 0E 07 01"));
  EXPECT_TRUE(fim);
  // Finishing within 200 ms shows the second acknowledgement was found in the same read instead of
  // being waited for until a timeout.
  EXPECT_LT(t.elapsed(), 200);
  EXPECT_TRUE(test::Arquivos(*vexlin).AckComandoRecebido());
}

}  // namespace
