INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (1, 'Curto-circuito ao positivo', 'Cortocircuito a positivo', 'Short circuit to battery');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (2, 'Curto-circuito à massa', 'Cortocircuito a masa', 'Short circuit to ground');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (3, 'Circuito aberto', 'Circuito abierto', 'Open circuit');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (4, 'Sinal implausível', 'Señal no plausible', 'Implausible signal');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (5, 'Valor acima do limite', 'Valor sobre el límite', 'Value above the limit');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (6, 'Valor abaixo do limite', 'Valor bajo el límite', 'Value below the limit');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (7, 'Sem sinal', 'Sin señal', 'No signal');
INSERT INTO MSG_ADIC_FALHAS (ID_MSG, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (8, 'Verifique o chicote e o conector da ECU (''pino 12'')', 'Verifique el mazo de cables y el conector de la ECU (''pin 12'')', 'Check the wiring harness and the ECU connector (''pin 12'')');
