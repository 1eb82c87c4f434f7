UPDATE STATUS_FALHA SET TITULO_ES = 'Falla presente', TITULO_EN = 'Present fault' WHERE ID_STATUS_FALHA = 0;
UPDATE STATUS_FALHA SET TITULO_ES = 'Falla memorizada', TITULO_EN = 'Stored fault' WHERE ID_STATUS_FALHA = 1;
UPDATE STATUS_FALHA SET TITULO_ES = 'Falla intermitente', TITULO_EN = 'Intermittent fault' WHERE ID_STATUS_FALHA = 2;
UPDATE STATUS_FALHA SET TITULO_ES = 'Falla no confirmada', TITULO_EN = 'Unconfirmed fault' WHERE ID_STATUS_FALHA = 3;
UPDATE STATUS_FALHA SET TITULO_ES = 'Falla presente - lámpara encendida', TITULO_EN = 'Present fault - lamp on' WHERE ID_STATUS_FALHA = 4;
UPDATE STATUS_FALHA SET TITULO_ES = 'Prueba no concluida', TITULO_EN = 'Test not completed' WHERE ID_STATUS_FALHA = 8;
