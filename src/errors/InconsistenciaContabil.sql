-- The server's accounting inconsistencies, as the error window records,
-- lists and resets them. The list INCONSISTENCIA_CONTABILIZACAO belongs to
-- the database session (Session.cpp): emptying it touches no other
-- workstation's rows.

-- @GravaInconsistencia
SELECT grava_inconsistencia() AS GRAVADAS

-- @ZeraInconsistencia
SELECT zera_inconsistencia() AS ZERADAS

-- @EsvaziaLista
DELETE FROM INCONSISTENCIA_CONTABILIZACAO
