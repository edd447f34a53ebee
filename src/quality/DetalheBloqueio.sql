-- The statements the block detail dialogs share, one section each.

-- @Qr_Lote_Entrada
-- The labels of the block: each label whose latest block operation is the
-- block's, whatever its state now (the return analysis: only those still
-- blocked, P_BLOQUEADAS), from the label row, with the tick of the return
-- analysis' list. The block's history
-- rows lead (their index), so the labels are not scanned. QUANTIDADE_ETIQUETA
-- counts the rows of the list with the same label number.
SELECT 0 AS SELECIONADO,
       LE.ID_LOTE_ENTRADA,
       LE.NUMERO_CAIXA,
       LE.ID_PALLET,
       LE.ID_TABELA_PCP,
       LE.ID_ORDEM_VENDA,
       LE.DATA_PRODUCAO,
       LE.DATA_ABATE,
       LE.ID_LINHA_PRODUCAO,
       LE.PESO,
       LE.CODIGO_PRODUTO,
       LE.DESCRICAO_PRODUTO,
       LE.DESCRICAO_ENDERECO,
       LE.DESCRICAO_CAMARA,
       LE.MERCADO_DESTINO,
       LE.STATUS,
       LE.CODIGO_RASTREABILIDADE,
       LE.SIF_PRODUCAO AS SIF,
       LE.DATA_BLOQUEIO,
       LE.USUARIO_BLOQUEIO,
       LE.DESCRICAO_SETOR_INDUSTRIA,
       LE.DESCRICAO_MOTIVO_BLOQUEIO,
       LE.ID_RECEPCAO_PRODUTO,
       LE.ID_BOLETIM_OCORRENCIA_DEV,
       LE.DS_LINHA_PRODUCAO,
       COUNT(*) OVER (PARTITION BY LE.NUMERO_CAIXA) AS QUANTIDADE_ETIQUETA,
       LE.SITUACAO_BLOQUEIO,
       LE.ID_HIST_BLOQUEIO_LOTE_ENTRADA,
       LE.ID_BLOQUEIO_LOTE_ENTRADA,
       LE.NUMERO_DOCUMENTO_OPERACAO AS NUMERO_DOCUMENTO,
       LE.OBSERVACAO_PARECER
  FROM V_LOTE_ENTRADA LE
 WHERE LE.ID_LOTE_ENTRADA IN (SELECT H.ID_LOTE_ENTRADA FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                               WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA)
   AND LE.ID_BLOQUEIO_LOTE_ENTRADA = :ID_BLOQUEIO_LOTE_ENTRADA
   /*P_BLOQUEADAS(I)*/ AND LE.SITUACAO_BLOQUEIO = 1 /*P_BLOQUEADAS(F)*/
 ORDER BY LE.CODIGO_PRODUTO, LE.DATA_PRODUCAO, LE.ID_LOTE_ENTRADA
