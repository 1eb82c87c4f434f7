UPDATE INFO_SOLICITADA SET TITULO_ES = '¿El vehículo tiene aire acondicionado?', TITULO_EN = 'Does the vehicle have air conditioning?' WHERE ID_INFO = 1;
UPDATE INFO_SOLICITADA SET TITULO_ES = '¿Qué tipo de caja de cambios tiene el vehículo?', TITULO_EN = 'What kind of gearbox does the vehicle have?' WHERE ID_INFO = 2;
UPDATE INFO_SOLICITADA SET TITULO_ES = '¿Cuántas marchas tiene la transmisión?', TITULO_EN = 'How many gears does the transmission have?' WHERE ID_INFO = 3;
UPDATE INFO_SOLICITADA SET TITULO_ES = '¿El vehículo tiene retardador (freno auxiliar)?', TITULO_EN = 'Does the vehicle have a retarder (auxiliary brake)?' WHERE ID_INFO = 4;
UPDATE INFO_SOLICITADA SET TITULO_ES = '¿El vehículo tiene sensor de lluvia y ''faros automáticos''?', TITULO_EN = 'Does the vehicle have a rain sensor and ''automatic headlamps''?' WHERE ID_INFO = 5;
