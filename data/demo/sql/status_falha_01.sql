INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (0, 'Falha presente', 'Falla presente', 'Present fault');
INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (1, 'Falha memorizada', 'Falla memorizada', 'Stored fault');
INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (2, 'Falha intermitente', 'Falla intermitente', 'Intermittent fault');
INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (3, 'Falha não confirmada', 'Falla no confirmada', 'Unconfirmed fault');
INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (4, 'Falha presente - lâmpada acesa', 'Falla presente - lámpara encendida', 'Present fault - lamp on');
INSERT INTO STATUS_FALHA (ID_STATUS_FALHA, TITULO_PT, TITULO_ES, TITULO_EN) VALUES (8, 'Teste não concluído', 'Prueba no concluida', 'Test not completed');
