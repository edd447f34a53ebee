-- The statements of the return analysis dialog, one section each (its label
-- list is the block detail dialogs' shared Qr_Lote_Entrada).

-- @Qr_HistBloqueioLoteEntrada
-- The return block shown, pending or analysed, with its sector and reason
-- (as recorded at blocking, or by the last analysis), the analysis'
-- situation and result (by the distinct labels of its history and those
-- released under it), the occurrence's order and the return invoice.
SELECT T.*,
       CASE WHEN T.DATA_DESBLOQUEIO IS NULL THEN 'PENDENTE DE ANÁLISE' ELSE 'ANALISADO' END AS SITUACAO_DESCRICAO,
       CASE WHEN T.QTDE_ETIQUETAS_DESBLOQUEADA = 0 THEN 'Não liberado'
            WHEN T.QTDE_ETIQUETAS_DESBLOQUEADA <> T.QTDE_ETIQUETAS THEN 'Liberado parcial'
            ELSE 'Liberado Integral' END AS RESULTADO
  FROM (SELECT B.ID_SETOR_INDUSTRIA,
               SETOR.CODIGO_SETOR,
               SETOR.DESCRICAO AS DESCRICAO_SETOR,
               CAST(SETOR.CODIGO_SETOR AS VARCHAR(20)) || ' ' || SETOR.DESCRICAO AS DESCRICAO_SETOR_BLOQUEADOR,
               B.ID_MOTIVO_BLOQUEIO,
               MOTIVO.CODIGO_MOTIVO_BLOQUEIO,
               MOTIVO.DESCRICAO AS DESCRICAO_MOTIVO,
               CAST(MOTIVO.CODIGO_MOTIVO_BLOQUEIO AS VARCHAR(20)) || ' ' || MOTIVO.DESCRICAO AS DESCRICAO_MOTIVO_BLOQUEADOR,
               B.DATA_BLOQUEIO,
               B.USUARIO_BLOQUEIO,
               B.NUMERO_DOCUMENTO,
               B.OBSERVACAO,
               B.PARECER_DESBLOQUEIO,
               B.DATA_DESBLOQUEIO,
               B.ID_BLOQUEIO_LOTE_ENTRADA,
               B.ID_BOLETIM_OCORRENCIA_DEV,
               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA) AS QTDE_ETIQUETAS,
               (SELECT COUNT(DISTINCT H.ID_LOTE_ENTRADA) FROM HIST_BLOQUEIO_LOTE_ENTRADA H
                 WHERE H.ID_BLOQUEIO_LOTE_ENTRADA = B.ID_BLOQUEIO_LOTE_ENTRADA AND H.BLOQUEADO = 0)
                 AS QTDE_ETIQUETAS_DESBLOQUEADA,
               BO_DEV.CODIGO_CLIENTE,
               BO_DEV.SEQUENCIAL_PEDIDO,
               BO_DEV.SEQUENCIAL_NOTA_ENTRADA,
               BO_DEV.SEQUENCIAL_NOTA_SAIDA,
               BO_DEV.ID_ARMAZEM_EXPORTACAO,
               BO_DEV.ID_REMESSA_ARMAZENAGEM,
               NT.NOTA_ENTRADA,
               NT.SERIE,
               NT.ESPECIE
          FROM BLOQUEIO_LOTE_ENTRADA B
          JOIN MOTIVO_BLOQUEIO MOTIVO ON MOTIVO.ID_MOTIVO_BLOQUEIO = B.ID_MOTIVO_BLOQUEIO
          JOIN SETOR_INDUSTRIA SETOR ON SETOR.ID_SETOR_INDUSTRIA = B.ID_SETOR_INDUSTRIA
          JOIN BOLETIM_OCORRENCIA_DEV BO_DEV ON BO_DEV.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV
          LEFT JOIN NOTA_ENTRADA NT ON NT.SEQUENCIAL_NOTA_ENTRADA = BO_DEV.SEQUENCIAL_NOTA_ENTRADA
         WHERE B.ID_BLOQUEIO_LOTE_ENTRADA = :id_bloqueio_lote_entrada) T
