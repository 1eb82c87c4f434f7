#!/usr/bin/python3
# The tour as the package runs it: `tovra-tour OUT` offscreen on a fresh documents
# folder. It must walk every leg (exit 0), and its index must name the states a
# mechanic reaches on the way, each picture a PNG of the window, with no dictionary
# key and no failure on screen except where the walk pulls the cable on purpose,
# and no password in clear.
#
#   tour.py BUILD_DIR SOURCE_DIR
import configparser
import glob
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1])
fonte = os.path.abspath(sys.argv[2])
tour = os.path.join(build, "app", "tovra-tour")
erros = []


def falha(texto):
    erros.append(texto)


if not os.access(tour, os.X_OK):
    print("FAILED: no program at " + tour)
    sys.exit(1)

with tempfile.TemporaryDirectory() as tmp:
    saida = os.path.join(tmp, "tour")
    amb = dict(os.environ, TOVRA_DOCUMENTS=os.path.join(tmp, "documentos"), QT_QPA_PLATFORM="offscreen")
    try:
        r = subprocess.run([tour, saida], env=amb, capture_output=True, text=True, timeout=240)
    except subprocess.TimeoutExpired:
        print("FAILED: the tour did not end within 240 s")
        sys.exit(1)
    if r.returncode != 0:
        falha("the tour ended with %d:\n%s" % (r.returncode, "\n".join(
            l for l in r.stderr.splitlines() if l.startswith("tour:") or l.startswith("  "))))
    indice_arquivo = os.path.join(saida, "tour.json")
    if not os.path.exists(indice_arquivo):
        print("FAILED: no tour.json\n" + r.stderr[-4000:])
        sys.exit(1)
    with open(indice_arquivo, encoding="utf-8") as f:
        indice = json.load(f)
    fotos = {it["file"]: it for it in indice}

    # Each picture is the window, 1280 x 800, as a PNG.
    for it in indice:
        caminho = os.path.join(saida, it["file"])
        try:
            with open(caminho, "rb") as f:
                cabeca = f.read(24)
        except OSError:
            falha("%s is listed but not written" % it["file"])
            continue
        if cabeca[:8] != b"\x89PNG\r\n\x1a\n":
            falha("%s is not a PNG" % it["file"])
        else:
            # A picture named for a size ("inicio_modalidades_1024x640.png") is the
            # window at that size; every other one is the tour's 1280 x 800 window.
            m = re.search(r"_(\d+)x(\d+)\.png$", it["file"])
            tamanho = (int(m.group(1)), int(m.group(2))) if m else (1280, 800)
            if struct.unpack(">II", cabeca[16:24]) != tamanho:
                falha("%s is %dx%d, not the %dx%d window" % ((it["file"],) + struct.unpack(">II", cabeca[16:24]) + tamanho))

    # The states the walk reaches: picture, screen in front, page, dialog over it
    # (None: not checked; "": none), and a text that shows it is that state.
    ESTADOS = [
        ("inicio_modalidades.png", "TfrmSelecao", "tbiModalidades", "", "O que vamos diagnosticar?"),
        ("inicio_modalidades_1024x640.png", "TfrmSelecao", "tbiModalidades", "", "Diagnóstico genérico"),
        ("inicio_modalidades_1920x1080.png", "TfrmSelecao", "tbiModalidades", "", "Diagnóstico genérico"),
        ("inicio_menu.png", "TfrmSelecao", "tbiModalidades", "", "Meu Vexlin"),
        ("meu_vexlin.png", "TfrmMeuVexlin", None, "", "Número de Série"),
        ("selecao_montadoras.png", "TfrmSelecao", "tbiMontadora", "", "FIAT"),
        ("selecao_sistemas.png", "TfrmSelecao", "tbiSistema", "", "MAGNETI MARELLI IAW 4SF"),
        ("selecao_sistema_localizacao.png", "TfrmSelecao", "tbiSistemaSelecionado", "", "Executar Diagnóstico"),
        ("selecao_lista_falhas.png", "TfrmSelecao", "tbiInfoSistema", "", "P0105"),
        ("selecao_busca_sistemas.png", "TfrmSelecao", "tbiSistema", "", "GOL G6 1.6 MSI"),
        ("diagnostico_preparando.png", "TfrmDiagnostico", None, "TfrmStatus", None),
        ("diagnostico_falhas.png", "TfrmDiagnostico", "TframeFalhas/tbiListaFalhas", "",
         "P0105 - Sensor MAP - circuito (versão anterior) - Falha presente"),
        ("tutorial_falhas_1.png", "TfrmTutorial", None, "TfrmTutorial", "Bem vindo à plataforma Brevanta."),
        ("brevanta_login.png", "TfrmLoginBrevanta", "Login", "", "oficina@boaviagem.demo"),
        ("diagnostico_falha_detalhe.png", "TfrmDiagnostico", "TframeFalhas/tbiDetalheFalha", "",
         "Verificar o conector e o chicote do sensor MAP"),
        ("solucao_editor.png", "TfrmBrevantaSolucoes", None, "", "Salvar solução"),
        ("diagnostico_info_sistema.png", None, None, "TfrmPopupInfoSistema", "FLX 00102"),
        ("zintra_estatisticas.png", "TfrmDiagnostico", "tbiZintra", "", "Código de Falha: P0105"),
        ("zintra_solucao.png", "TfrmDiagnostico", "tbiZintra", None, "SOLUÇÕES ZINTRA BREVANTA"),
        ("zintra_relatorio.png", "TfrmDiagnostico", "tbiZintra", "", "Faixa lida no veículo"),
        ("valores_visualgraph.png", "TfrmParamVersao2", None, "", "Rotação do motor (rpm)"),
        ("valores_lista.png", "TfrmParamVersao2", None, "", "Desligado"),
        ("valores_lista_1024x640.png", "TfrmParamVersao2", None, "", "Desligado"),
        ("valores_visualgraph_1920x1080.png", "TfrmParamVersao2", None, "", "Rotação do motor (rpm)"),
        ("valores_um.png", "TfrmParamVersao2", None, "", "Rotação do motor (rpm)"),
        ("valores_um_mostrador_1920x1080.png", "TfrmParamVersao2", None, "", "Rotação do motor (rpm)"),
        ("valores_quatro.png", "TfrmParamVersao2", None, "", "Sonda lambda 1 - tensão (V)"),
        ("selecao_sistema_localizacao_1024x640.png", "TfrmSelecao", "tbiSistemaSelecionado", "", "Executar Diagnóstico"),
        ("diagnostico_falhas_1024x640.png", "TfrmDiagnostico", "TframeFalhas/tbiListaFalhas", "",
         "P0105 - Sensor MAP - circuito (versão anterior) - Falha presente"),
        ("sair_pergunta_1024x640.png", "TfrmSelecao", None, "TfrmMensagem", "Deseja fechar o programa?"),
        ("sair_pergunta_1920x1080.png", "TfrmSelecao", None, "TfrmMensagem", "Deseja fechar o programa?"),
        ("grafico.png", "TfrmParamGrafico", None, "", "Separar"),
        ("atuador_em_teste.png", "TfrmAtuadorAjuste", "atuador", "", "Verifique o funcionamento do componente"),
        ("ajuste_pergunta.png", "TfrmAtuadorAjuste", "ajuste", "TfrmMensagem", "O motor está em marcha lenta, acima de 80 °C?"),
        ("ajuste_entrada_dados.png", "TfrmAtuadorAjuste", "ajuste", "TframeEntradaDados",
         "Informe a nova rotação de marcha lenta (rpm)"),
        ("diagnostico_lembrete_equipamento.png", None, None, "TfrmMensagem", "Não esqueça o equipamento conectado ao veículo"),
        ("ultimos_sistemas.png", "TfrmUltAcessados", None, "", "INJ. MAGNETI MARELLI IAW 4SF (05~16)"),
        ("perda_comunicacao.png", None, None, "TfrmMensagem", "Perda de comunicação com o veículo"),
        ("sem_cabo_pergunta_bluetooth.png", None, None, "TfrmMensagem", "Deseja tentar a conexão por Bluetooth?"),
        ("busca_automatica_fim.png", "TfrmBuscaAutomatica", "resultado", "", "Fim da busca automática"),
        # After the catalogue update the injection's script is asked for as ".v4".
        ("busca_automatica_fim.png", "TfrmBuscaAutomatica", "resultado", "", "INJEÇÃO ELETRÔNICA – BOSCH ME7.5.10 (13 > 16)"),
        ("busca_automatica_diagnostico.png", "TfrmDiagnostico", None, "", "C0040 - Sensor de velocidade da roda"),
        ("busca_automatica_ultima.png", "TfrmBuscaAutomatica", "resultado", "", "GOL G6 1.6 MSI"),
        ("generico_falhas.png", "TfrmDiagnostico", None, "", "P0100 - Sensor de fluxo de massa de ar (MAF)"),
        ("selecao_escolha_adaptador.png", "TfrmSelecao", "tbiEscolherAdaptador", "", "CABO Y AUXILIAR"),
        ("brevanta_relatorio.png", "TfrmRelatorio", None, "", "AUTO MECANICA BOA VIAGEM LTDA"),
        ("brevanta_empresa.png", "TfrmBrevanta", "EMPRESA", "", "Dados da empresa"),
        ("sair_pergunta.png", "TfrmSelecao", None, "TfrmMensagem", "Deseja fechar o programa?"),
        # The generic diagnosis through the demo ELM327 adapter.
        ("configuracoes_elm327.png", "TfrmConfiguracoes", None, "",
         "ELM327 v1.5 em /dev/tovra-demo-elm327, protocolo ISO 15765-4 CAN (11 bit, 500 kbit/s), bateria 12,6 V"),
        ("generico_elm_valores.png", "TfrmParamVersao2", None, "", "Rotação do motor (rpm)"),
        ("generico_elm_grafico.png", "TfrmParamGrafico", None, "", None),
        ("generico_elm_veiculo.png", "TfrmDiagnosticoGenerico", "Veículo", "", "VIN: 9BWAB45U0ET123456"),
        ("generico_elm_prontidao.png", "TfrmDiagnosticoGenerico", "Prontidão", "",
         "Não pronto para inspeção: falta o monitor Sistema evaporativo"),
        ("generico_elm_falhas.png", "TfrmDiagnosticoGenerico", "Falhas", "", "Congelamento de P0300 (ECM-EngineControl)"),
        ("generico_elm_apagar_pergunta.png", "TfrmDiagnosticoGenerico", "Falhas", "TfrmMensagem", None),
        ("generico_elm_testes.png", "TfrmDiagnosticoGenerico", "Testes de monitores", "", "Reprovado"),
        ("generico_elm_relatorio.png", "TfrmDiagnosticoGenerico", "Relatório", "", None),
        ("generico_elm_relatorio_oficina.png", "TfrmBrevantaNovoRelatorio", None, "", "OBD VIN 9BWAB45U0ET123456"),
        # First runs on a workshop PC: the installed program, its services out of reach.
        ("primeira_sem_catalogo.png", "TfrmSelecao", "tbiModalidades", "TfrmMensagem",
         "O catálogo de veículos não está neste computador"),
        ("primeira_sem_catalogo_veiculos.png", "TfrmSelecao", "tbiModalidades", "TfrmMensagem",
         "informe o endereço dos serviços em Configurações"),
        ("primeira_configuracoes.png", "TfrmConfiguracoes", None, "", "Testar conexão"),
        ("primeira_servicos_inacessiveis.png", "TfrmSelecao", "tbiModalidades", "", "Os serviços online não responderam"),
        # The demo in Spanish and in English, as its settings name the language.
        ("inicio_es.png", "TfrmSelecao", "tbiModalidades", "", "¿Qué vamos a diagnosticar?"),
        ("inicio_en.png", "TfrmSelecao", "tbiModalidades", "", "What shall we diagnose?"),
        ("falhas_es.png", "TfrmDiagnostico", "TframeFalhas/tbiListaFalhas", "",
         "P0105 - Sensor MAP - circuito (versión anterior) - Falla presente"),
        ("falhas_en.png", "TfrmDiagnostico", "TframeFalhas/tbiListaFalhas", "",
         "P0105 - MAP sensor - circuit (previous version) - Present fault"),
        ("relatorio_es.png", "TfrmRelatorio", None, "", "Matrícula: ABC1D23 - Veh.: FIAT PALIO PALIO FIRE 1.0 FLEX - Año: 2015"),
        ("relatorio_en.png", "TfrmRelatorio", None, "", "Plate: ABC1D23 - Veh.: FIAT PALIO PALIO FIRE 1.0 FLEX - Year: 2015"),
    ]
    for arquivo, tela, pagina, dialogo, texto in ESTADOS:
        it = fotos.get(arquivo)
        if it is None:
            falha("no picture %s" % arquivo)
            continue
        for chave, esperado in (("screen", tela), ("page", pagina), ("dialog", dialogo)):
            if esperado is not None and it.get(chave, "") != esperado:
                falha("%s: %s is %r, not %r" % (arquivo, chave, it.get(chave, ""), esperado))
        if texto is not None and not any(texto in t for t in it["texts"]):
            falha("%s does not show %r" % (arquivo, texto))

    # No dictionary key on screen: a key of the demo dictionaries whose text differs
    # from it, or a key's shape (words run together, "NaoEsquecaScanner").
    chaves = set()
    for ini in glob.glob(os.path.join(fonte, "data", "demo", "dicionarios", "*.ini")):
        c = configparser.ConfigParser(interpolation=None, strict=False)
        c.optionxform = str
        c.read(ini, encoding="utf-8")
        for s in c.sections():
            if c.get(s, "PT", fallback=s) != s:
                chaves.add(s)
    forma_de_chave = re.compile(r"[A-Z][a-z]+(?:[A-Z][a-z0-9]+)+")
    # No failure: a failure's title or words, but in the picture of the cable pulled.
    TITULOS_DE_FALHA = {"FALHA", "FALHA DE CONEXÃO", "ERRO"}
    PALAVRAS_DE_FALHA = ["Não foi possível", "Falha na programação", "Atualize o equipamento", "Exceção"]
    for it in indice:
        for t in it["texts"]:
            # The index lists what is seen: a password field shows dots, not the
            # password the walk typed (the demo workshop's, which only the demo's
            # own notice on the login page spells out).
            if "tovra123" in t and not t.startswith(("Demonstração:", "Demostración:", "Demo:")):
                falha("%s lists the password in clear" % it["file"])
            if t in chaves or forma_de_chave.fullmatch(t):
                falha("%s shows the dictionary key %r" % (it["file"], t))
            if it["file"] != "perda_comunicacao.png" and (
                    t in TITULOS_DE_FALHA or any(p in t for p in PALAVRAS_DE_FALHA)):
                falha("%s shows a failure: %r" % (it["file"], t))

if erros:
    print("FAILED:\n  " + "\n  ".join(erros))
    sys.exit(1)
print("tour: %d pictures, every state reached" % len(indice))
