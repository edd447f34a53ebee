-- The statements of the block writes, one section each: the locks and
-- checks every write starts with, the block and release procedure, the
-- release or save of one block, then the save of a block's details. The
-- IN-list keys are bound (ChaveClausulaIn): :CHAVE (the labels or blocks the
-- operation was handed), :CHAVE_LIBERADAS (the labels a release of blocks
-- frees), :CHAVE_DEVOLUCOES (the ticked boxes of a return analysis).
-- The list's NUMERO holds any number; these lists hold identifiers, read as
-- integers so that the keys they are compared with keep their indexes.

-- @TravaEtiquetas
-- PostgreSQL only: the labels of the key locked, always in the order of their
-- identifiers so that two writes on overlapping labels cannot deadlock; a
-- write waiting here sees the other's labels as it committed them. SQLite
-- needs no row locks: its immediate transaction lets one writer in at a time.
SELECT ID_LOTE_ENTRADA FROM LOTE_ENTRADA
 WHERE ID_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)
 ORDER BY ID_LOTE_ENTRADA
   FOR UPDATE

-- @TravaBloqueios
-- PostgreSQL only: the blocks of the key, then (next section) every label they
-- ever held, each set in the order of its identifiers; blocks first, always.
SELECT ID_BLOQUEIO_LOTE_ENTRADA FROM BLOQUEIO_LOTE_ENTRADA
 WHERE ID_BLOQUEIO_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)
 ORDER BY ID_BLOQUEIO_LOTE_ENTRADA
   FOR UPDATE

-- @TravaEtiquetasDosBloqueios
SELECT L.ID_LOTE_ENTRADA FROM LOTE_ENTRADA L
 WHERE L.ID_LOTE_ENTRADA IN
       (SELECT H.ID_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA H
         WHERE H.ID_BLOQUEIO_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE))
 ORDER BY L.ID_LOTE_ENTRADA
   FOR UPDATE

-- @EtiquetasAlteradas
-- The labels of the key that are gone or no longer in the state the user
-- listed them in (:BLOQUEADO: 0 free, to be blocked; 1 blocked, to be released).
SELECT COUNT(DISTINCT C.NUMERO) FROM CLAUSULA_IN C
 WHERE C.CHAVE = :CHAVE
   AND NOT EXISTS (SELECT 1 FROM LOTE_ENTRADA L
                    WHERE L.ID_LOTE_ENTRADA = CAST(C.NUMERO AS BIGINT) AND COALESCE(L.BLOQUEADO, 0) = :BLOQUEADO)

-- @BloqueiosAlterados
-- The blocks of the key that are gone (ID_BLOQUEIO_LOTE_ENTRADA null) or
-- released, with who released them and when, and whether they still hold a
-- label (RETEM 1: a return analysed in part keeps its unreleased boxes).
SELECT C.NUMERO, B.ID_BLOQUEIO_LOTE_ENTRADA, B.USUARIO_DESBLOQUEIO, B.DATA_DESBLOQUEIO,
       CASE WHEN EXISTS (SELECT 1 FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                           JOIN LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
                          WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA
                            AND H.BLOQUEADO = 1 AND L.BLOQUEADO = 1
                            AND H.ID_HIST_BLOQUEIO_LOTE_ENTRADA =
                                (SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA U
                                  WHERE U.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
                                  ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1))
            THEN 1 ELSE 0 END AS RETEM
  FROM CLAUSULA_IN C
  LEFT JOIN BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = CAST(C.NUMERO AS BIGINT)
 WHERE C.CHAVE = :CHAVE
   AND (B.ID_BLOQUEIO_LOTE_ENTRADA IS NULL OR B.DATA_DESBLOQUEIO IS NOT NULL)
 ORDER BY C.NUMERO

-- @ProximoBloqueio
SELECT next_id('SQ_BLOQUEIO_LOTE_ENTRADA') AS ID

-- @InsereBloqueio
INSERT INTO BLOQUEIO_LOTE_ENTRADA
  (ID_BLOQUEIO_LOTE_ENTRADA, CODIGO_EMPRESA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO,
   NUMERO_DOCUMENTO, OBSERVACAO, USUARIO_BLOQUEIO, DATA_BLOQUEIO)
VALUES
  (:ID_BLOQUEIO_LOTE_ENTRADA, :CODIGO_EMPRESA, :ID_SETOR_INDUSTRIA, :ID_MOTIVO_BLOQUEIO,
   :NUMERO_DOCUMENTO, :OBSERVACAO_PARECER, db_user(), sysdate())

-- @InsereHistorico
-- One history row per label of the key; next_id gives each row its own
-- identifier, in the order of the labels.
INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA
  (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO,
   DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, OBSERVACAO_PARECER)
SELECT next_id('SQ_HIST_BLOQUEIO_LOTE_ENTRADA'), L.ID_LOTE_ENTRADA, :ID_SETOR_INDUSTRIA, :ID_MOTIVO_BLOQUEIO,
       :BLOQUEADO, sysdate(), db_user(), :ID_BLOQUEIO_LOTE_ENTRADA, :NUMERO_DOCUMENTO, :OBSERVACAO_PARECER
  FROM LOTE_ENTRADA L
 WHERE L.ID_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)
 ORDER BY L.ID_LOTE_ENTRADA

-- @MarcaEtiquetas
UPDATE LOTE_ENTRADA SET BLOQUEADO = :BLOQUEADO
 WHERE ID_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)

-- @LiberaBloqueios
-- Only open blocks get the release, unless the release is a further analysis
-- of a return (:REANALISE 1), whose latest release data the block keeps.
UPDATE BLOQUEIO_LOTE_ENTRADA
   SET ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO,
       PARECER_DESBLOQUEIO = :OBSERVACAO_PARECER, USUARIO_DESBLOQUEIO = db_user(), DATA_DESBLOQUEIO = sysdate()
 WHERE ID_BLOQUEIO_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)
   AND (DATA_DESBLOQUEIO IS NULL OR :REANALISE = 1)

-- @SeparaEtiquetasRetidas
-- The labels still held by the blocks of the key, fixed once: labels
-- released one by one or blocked again by another block since are not; a
-- return analysis (:RESTRITA 1) takes only its ticked boxes. A
-- label is held by a block while its latest history row (latest
-- DATA_OPERACAO, then highest identifier: the rule of the view
-- V_HIST_BLOQUEIO_LOTE_ENTRADA) is that block's BLOQUEADO 1 row and its flag
-- is 1. The latest row is looked up through the label's index rather than
-- through the view: rows of one block share their second, and the view's
-- comparison of dates may lead a planner without fresh statistics through the
-- date index, once per label.
INSERT INTO CLAUSULA_IN (CHAVE, NUMERO)
SELECT :CHAVE_LIBERADAS, H.ID_LOTE_ENTRADA
  FROM HIST_BLOQUEIO_LOTE_ENTRADA H
  JOIN LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE)
   AND H.BLOQUEADO = 1 AND L.BLOQUEADO = 1
   AND (:RESTRITA = 0 OR H.ID_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE_DEVOLUCOES))
   AND H.ID_HIST_BLOQUEIO_LOTE_ENTRADA =
       (SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA U
         WHERE U.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
         ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)

-- @InsereHistoricoBloqueios
-- The release rows of the labels set apart, each with its block and the
-- block's own document number.
INSERT INTO HIST_BLOQUEIO_LOTE_ENTRADA
  (ID_HIST_BLOQUEIO_LOTE_ENTRADA, ID_LOTE_ENTRADA, ID_SETOR_INDUSTRIA, ID_MOTIVO_BLOQUEIO, BLOQUEADO,
   DATA_OPERACAO, USUARIO, ID_BLOQUEIO_LOTE_ENTRADA, NUMERO_DOCUMENTO, OBSERVACAO_PARECER)
SELECT next_id('SQ_HIST_BLOQUEIO_LOTE_ENTRADA'), H.ID_LOTE_ENTRADA, :ID_SETOR_INDUSTRIA, :ID_MOTIVO_BLOQUEIO,
       0, sysdate(), db_user(), H.ID_BLOQUEIO_LOTE_ENTRADA, B.NUMERO_DOCUMENTO, :OBSERVACAO_PARECER
  FROM HIST_BLOQUEIO_LOTE_ENTRADA H
  JOIN BLOQUEIO_LOTE_ENTRADA B ON B.ID_BLOQUEIO_LOTE_ENTRADA = H.ID_BLOQUEIO_LOTE_ENTRADA
 WHERE H.ID_LOTE_ENTRADA IN (SELECT CAST(NUMERO AS BIGINT) FROM CLAUSULA_IN WHERE CHAVE = :CHAVE_LIBERADAS)
   AND H.ID_HIST_BLOQUEIO_LOTE_ENTRADA =
       (SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA U
         WHERE U.ID_LOTE_ENTRADA = H.ID_LOTE_ENTRADA
         ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)
 ORDER BY H.ID_LOTE_ENTRADA

-- @GravaDocumento
-- The save of an open block's texts (the blocked-documents and return
-- dialogs' "Grava"): the block row...
UPDATE BLOQUEIO_LOTE_ENTRADA
   SET NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO, OBSERVACAO = :OBSERVACAO, PARECER_DESBLOQUEIO = :PARECER_DESBLOQUEIO
 WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA
   AND DATA_DESBLOQUEIO IS NULL

-- @GravaHistoricoDocumento
-- ...and the block rows of the labels it still holds (their latest history
-- row is this block's BLOQUEADO 1 row and their flag is 1).
UPDATE HIST_BLOQUEIO_LOTE_ENTRADA
   SET NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO, OBSERVACAO_PARECER = :OBSERVACAO
 WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA
   AND BLOQUEADO = 1
   AND EXISTS (SELECT 1 FROM LOTE_ENTRADA L
                WHERE L.ID_LOTE_ENTRADA = HIST_BLOQUEIO_LOTE_ENTRADA.ID_LOTE_ENTRADA AND L.BLOQUEADO = 1)
   AND ID_HIST_BLOQUEIO_LOTE_ENTRADA =
       (SELECT U.ID_HIST_BLOQUEIO_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA U
         WHERE U.ID_LOTE_ENTRADA = HIST_BLOQUEIO_LOTE_ENTRADA.ID_LOTE_ENTRADA
         ORDER BY U.DATA_OPERACAO DESC, U.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC LIMIT 1)

-- @GravaBloqueio
-- The save of a block's details (the label block detail dialog), first
-- statement: the block itself.
UPDATE BLOQUEIO_LOTE_ENTRADA
   SET ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA,
       ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO,
       NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO,
       OBSERVACAO = :OBSERVACAO
 WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA

-- @GravaHistorico
-- The save, second statement: every history row of the block, block and
-- release rows of all its labels alike. User and date stay.
UPDATE HIST_BLOQUEIO_LOTE_ENTRADA
   SET ID_SETOR_INDUSTRIA = :ID_SETOR_INDUSTRIA,
       ID_MOTIVO_BLOQUEIO = :ID_MOTIVO_BLOQUEIO,
       NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO,
       OBSERVACAO_PARECER = :OBSERVACAO
 WHERE ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA
