UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Cortocircuito a positivo', TITULO_EN = 'Short circuit to battery' WHERE ID_MSG = 1;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Cortocircuito a masa', TITULO_EN = 'Short circuit to ground' WHERE ID_MSG = 2;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Circuito abierto', TITULO_EN = 'Open circuit' WHERE ID_MSG = 3;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Señal no plausible', TITULO_EN = 'Implausible signal' WHERE ID_MSG = 4;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Valor sobre el límite', TITULO_EN = 'Value above the limit' WHERE ID_MSG = 5;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Valor bajo el límite', TITULO_EN = 'Value below the limit' WHERE ID_MSG = 6;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Sin señal', TITULO_EN = 'No signal' WHERE ID_MSG = 7;
UPDATE MSG_ADIC_FALHAS SET TITULO_ES = 'Verifique el mazo de cables y el conector de la ECU (''pin 12'')', TITULO_EN = 'Check the wiring harness and the ECU connector (''pin 12'')' WHERE ID_MSG = 8;
