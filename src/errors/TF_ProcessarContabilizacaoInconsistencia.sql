-- The accounting inconsistency list: every column of the session's list,
-- the error text cut to its first 250 characters for the grid (the report
-- prints it whole).

-- @Q_Inconsistencia
SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) AS DESCRICAO
  FROM INCONSISTENCIA_CONTABILIZACAO I
 ORDER BY I.DATA, I.ESPECIE
