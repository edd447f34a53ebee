-- The statements of the label block detail dialog, one section each.

-- @Qr_HistBloqueioLoteEntrada
-- The block history row shown by the label block detail dialog, with its
-- sector and reason.
SELECT HIST.ID_SETOR_INDUSTRIA,
       SETOR.CODIGO_SETOR,
       SETOR.DESCRICAO AS DESCRICAO_SETOR,
       HIST.ID_MOTIVO_BLOQUEIO,
       MOTIVO.CODIGO_MOTIVO_BLOQUEIO,
       MOTIVO.DESCRICAO AS DESCRICAO_MOTIVO,
       HIST.DATA_OPERACAO,
       HIST.USUARIO,
       HIST.ID_BLOQUEIO_LOTE_ENTRADA,
       HIST.NUMERO_DOCUMENTO,
       HIST.OBSERVACAO_PARECER,
       HIST.ID_HIST_BLOQUEIO_LOTE_ENTRADA
  FROM HIST_BLOQUEIO_LOTE_ENTRADA HIST
  JOIN MOTIVO_BLOQUEIO MOTIVO ON MOTIVO.ID_MOTIVO_BLOQUEIO = HIST.ID_MOTIVO_BLOQUEIO
  JOIN SETOR_INDUSTRIA SETOR ON SETOR.ID_SETOR_INDUSTRIA = HIST.ID_SETOR_INDUSTRIA
 WHERE HIST.ID_HIST_BLOQUEIO_LOTE_ENTRADA = :id_hist_bloqueio_lote_entrada

-- @Setor
-- Exit check of the sector field.
SELECT S.CODIGO_SETOR, S.DESCRICAO, S.ID_SETOR_INDUSTRIA, COALESCE(S.ATIVO, 0) AS ATIVO
  FROM SETOR_INDUSTRIA S
 WHERE S.CODIGO_SETOR = :CODIGO_SETOR

-- @Motivo
-- Exit check of the reason field.
SELECT M.ID_MOTIVO_BLOQUEIO, M.DESCRICAO, M.TIPO, COALESCE(M.ATIVO, 0) AS ATIVO
  FROM MOTIVO_BLOQUEIO M
 WHERE M.CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO

-- @ListaSetor
-- Search list of the sector field: the active sectors.
SELECT S.CODIGO_SETOR AS "Código", S.DESCRICAO AS "Descrição"
  FROM SETOR_INDUSTRIA S
 WHERE S.ATIVO = 1
 ORDER BY S.CODIGO_SETOR

-- @ListaMotivo
-- Search list of the reason field: the active reasons of the dialog's kind.
-- {TIPO} is the kind's single letter (B block, D release), checked by the
-- dialog before it goes into the text.
SELECT M.CODIGO_MOTIVO_BLOQUEIO AS "Código", M.DESCRICAO AS "Descrição"
  FROM MOTIVO_BLOQUEIO M
 WHERE M.ATIVO = 1
   AND M.TIPO = '{TIPO}'
 ORDER BY M.CODIGO_MOTIVO_BLOQUEIO
