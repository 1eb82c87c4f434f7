UPDATE AJUSTES SET TITULO_ES = 'Adaptación de la mariposa', TITULO_EN = 'Throttle adaptation', ABREV_VX_ES = 'ADAP. TPS', ABREV_VX_EN = 'TPS ADAPT' WHERE ID_AJUSTE = 1;
UPDATE AJUSTES SET TITULO_ES = 'Borrar adaptaciones de la inyección', TITULO_EN = 'Reset injection adaptations', ABREV_VX_ES = 'BORRAR ADAP.', ABREV_VX_EN = 'RESET ADAPT' WHERE ID_AJUSTE = 2;
UPDATE AJUSTES SET TITULO_ES = 'Codificación de los inyectores', TITULO_EN = 'Injector coding', ABREV_VX_ES = 'COD. INY.', ABREV_VX_EN = 'INJ. CODING' WHERE ID_AJUSTE = 3;
UPDATE AJUSTES SET TITULO_ES = 'Ajuste del régimen de ralentí', TITULO_EN = 'Idle speed adjustment', ABREV_VX_ES = 'RALENTÍ', ABREV_VX_EN = 'IDLE' WHERE ID_AJUSTE = 4;
UPDATE AJUSTES SET TITULO_ES = 'Purga del sistema ABS', TITULO_EN = 'ABS bleeding', ABREV_VX_ES = 'PURGA', ABREV_VX_EN = 'BLEED' WHERE ID_AJUSTE = 5;
UPDATE AJUSTES SET TITULO_ES = 'Calibración del sensor de ángulo de dirección', TITULO_EN = 'Steering angle sensor calibration', ABREV_VX_ES = 'CALIB. SAS', ABREV_VX_EN = 'SAS CALIB.' WHERE ID_AJUSTE = 6;
UPDATE AJUSTES SET TITULO_ES = 'Regeneración forzada del filtro de partículas', TITULO_EN = 'Forced particulate filter regeneration', ABREV_VX_ES = 'REGEN. DPF', ABREV_VX_EN = 'DPF REGEN.' WHERE ID_AJUSTE = 7;
UPDATE AJUSTES SET TITULO_ES = 'Reinicio de las adaptaciones de la transmisión', TITULO_EN = 'Transmission adaptation reset', ABREV_VX_ES = 'ADAP. TA', ABREV_VX_EN = 'TRANS. ADAPT' WHERE ID_AJUSTE = 8;
UPDATE AJUSTES SET TITULO_ES = 'Borrar intervalo de servicio', TITULO_EN = 'Reset service interval', ABREV_VX_ES = 'SERVICIO', ABREV_VX_EN = 'SERVICE' WHERE ID_AJUSTE = 9;
