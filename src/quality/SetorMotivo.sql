-- The sector and block reason code fields shared by the quality windows, one
-- section each. Check statements take the typed code as :CHAVE and give the
-- row whatever its state: the field's rules decide what is refused. The
-- reason lists carry a filter block per kind of operation.

-- @ListaSetor
SELECT S.CODIGO_SETOR AS "Código", S.DESCRICAO AS "Descrição"
  FROM SETOR_INDUSTRIA S
 WHERE S.ATIVO = 1
 ORDER BY S.CODIGO_SETOR

-- @Setor
SELECT S.DESCRICAO, S.ID_SETOR_INDUSTRIA AS SEQUENCIAL, COALESCE(S.ATIVO, 0) AS ATIVO
  FROM SETOR_INDUSTRIA S
 WHERE S.CODIGO_SETOR = :CHAVE

-- @ListaMotivo
SELECT M.CODIGO_MOTIVO_BLOQUEIO AS "Código", M.DESCRICAO AS "Descrição"
  FROM MOTIVO_BLOQUEIO M
 WHERE M.ATIVO = 1
   /*P_MOTIVO_BLOQUEIO(I)*/ AND M.TIPO = 'B' /*P_MOTIVO_BLOQUEIO(F)*/
   /*P_MOTIVO_DESBLOQUEIO(I)*/ AND M.TIPO = 'D' /*P_MOTIVO_DESBLOQUEIO(F)*/
 ORDER BY M.CODIGO_MOTIVO_BLOQUEIO

-- @Motivo
SELECT M.DESCRICAO, M.ID_MOTIVO_BLOQUEIO AS SEQUENCIAL, M.TIPO, COALESCE(M.ATIVO, 0) AS ATIVO
  FROM MOTIVO_BLOQUEIO M
 WHERE M.CODIGO_MOTIVO_BLOQUEIO = :CHAVE
